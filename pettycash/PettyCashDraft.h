#pragma once

#include "app/EntryMode.h"
#include "db/Decimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace pettycash {

// Status of a petty-cash report (LPP) as its vouchers carry it (mstProjectPC.StatusID).
enum class PcStatus : int {
    None = 0, // the voucher is in no report
    Entry = 1,
    Submitted = 11,
    Approved = 2,
    Closed = 5,
    Cancelled = 3,
};

constexpr bool is(int statusID, PcStatus s) {
    return statusID == static_cast<int>(s);
}

// The placeholder a new voucher or report carries until the server numbers it.
inline QString autoCode() {
    return QStringLiteral("OTOMATIS");
}

// Voucher types offered by the voucher dialog, the default first.
QStringList receiptTypes();

// Most lines a voucher may have.
constexpr int kMaxLines = 9;

// One line of a voucher as the dialog holds it.
struct VoucherLine {
    int rap2ID = 0;
    std::optional<int> measurementID;
    QString desc;
    db::Decimal quantity;
    db::Decimal price;

    // Volume x price, not rounded.
    db::Decimal total() const { return quantity * price; }
};

// Which field a line check found wrong.
enum class LineField { Budget, Desc, Unit, Quantity, Price };

// Why a line cannot be taken.
struct LineRefusal {
    LineField field;
    QString message;
};

// The checks of "Add", also run on lines edited in the grid before a save. The
// volume must be above 0 once kept with three decimals.
std::optional<LineRefusal> checkLine(const VoucherLine& line);

// A voucher as the dialog gathers it for a save.
struct VoucherDraft {
    EntryMode mode = EntryMode::Insert;
    QString code; // "OTOMATIS" for a new voucher
    QDate date;
    int projectID = 0; // the voucher's own project
    QString departmentSymbol;
    QString payee;
    QString type;
    QString desc;
    QList<VoucherLine> lines;

    db::Decimal total() const;
};

// A stored voucher as the dialog shows it for an update.
struct VoucherRecord {
    QString code;
    QDate date;
    int projectID = 0;
    QString projectFullName;
    QString payee;
    QString type;
    QString desc;
    QString pcCode;
    int statusID = 0;
};

// One voucher offered for a petty-cash report, with the user's tick.
struct GenerateItem {
    QString receiptCode;
    bool selected = false;
};

// A petty-cash report as the generation dialog sends it.
struct GenerateDraft {
    QString pcCode; // empty or "OTOMATIS": a new report
    int projectID = 0;
    QString departmentSymbol;
    QList<GenerateItem> items;

    bool isNew() const;
    int selectedCount() const;
};

} // namespace pettycash
