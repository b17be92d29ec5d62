#pragma once

#include "app/EntryMode.h"
#include "db/Decimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace workorders {

// One line of a work order as the entry dialog holds it.
struct WorkOrderLine {
    int rap2ID = 0;
    QString workDesc;
    std::optional<int> measurementID;
    db::Decimal quantity;
    db::Decimal price;
    QString desc;

    db::Decimal total() const { return quantity * price; }
};

// A work order as the entry dialog gathers it for a save.
struct WorkOrderDraft {
    EntryMode mode = EntryMode::Insert;
    QString originalCode; // the number before the edit (Update)
    QString code;
    QDate date;
    int projectID = 0;
    int companyID = 0;
    db::Decimal retentionPercentage;
    db::Decimal pphPercentage;
    QString note;
    QList<WorkOrderLine> lines;

    // Sum of the line totals.
    db::Decimal total() const;
};

// A stored work order as the entry dialog shows it for an update.
struct WorkOrderRecord {
    QString code;
    QDate date;
    int projectID = 0;
    int companyID = 0;
    QString foremanName;
    QString foremanPhone;
    db::Decimal retentionPercentage;
    db::Decimal pphPercentage;
    QString note;
    int statusID = 0;
};

// A budget labour item as the line checks see it.
struct BudgetItem {
    int rap2ID = 0;
    std::optional<int> measurementID;
    QString validateType; // "1" first: volume checked; "1" second: price checked
    db::Decimal quantity;
    db::Decimal price;
    db::Decimal committed; // volume of submitted, approved and terminated work orders

    bool checksVolume() const;
    bool checksPrice() const;
    // Volume still free for lines of a new work order, ignoring its own lines.
    db::Decimal remaining() const { return quantity - committed; }
    // True when `quantity` plus `otherLines` of this work order exceeds the budget.
    bool volumeExceeded(const db::Decimal& lineQuantity, const db::Decimal& otherLines) const;
    bool priceExceeded(const db::Decimal& linePrice) const;
};

// Why a line of a work order cannot be saved.
struct LineRefusal {
    int line = -1; // index into the checked lines
    QString message;
};

} // namespace workorders
