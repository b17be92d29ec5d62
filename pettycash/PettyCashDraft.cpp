/*
 * The plain rules of petty-cash drafts: the voucher types, the line check, the voucher total, and
 * a report draft's new-ness and tick count.
 */
#include "PettyCashDraft.h"

#include <QStringList>

namespace pettycash {

QStringList receiptTypes() {
    return {QStringLiteral("Kas Kecil"), QStringLiteral("Pengeluaran Rutin"),
            QStringLiteral("Kasbon Khusus"), QStringLiteral("Suplier")};
}

std::optional<LineRefusal> checkLine(const VoucherLine& line) {
    if (line.rap2ID <= 0)
        return LineRefusal{LineField::Budget, QStringLiteral("Kode RAP belum diisi.")};
    if (line.desc.trimmed().isEmpty())
        return LineRefusal{LineField::Desc, QStringLiteral("Uraian belum diisi.")};
    // The length is checked on the untrimmed text.
    if (line.desc.size() > 256)
        return LineRefusal{LineField::Desc, QStringLiteral("Uraian paling banyak 256 karakter.")};
    if (!line.measurementID)
        return LineRefusal{LineField::Unit, QStringLiteral("Satuan belum diisi.")};
    // A zero or negative volume would lower the budget volume already committed.
    if (line.quantity.rounded(3).isZero())
        return LineRefusal{LineField::Quantity, QStringLiteral("Volume belum diisi.")};
    if (line.quantity < db::Decimal())
        return LineRefusal{LineField::Quantity, QStringLiteral("Volume tidak benar.")};
    // A zero price is accepted.
    if (line.price < db::Decimal())
        return LineRefusal{LineField::Price, QStringLiteral("harga tidak benar.")};
    return std::nullopt;
}

// Sums the unrounded line totals.
db::Decimal VoucherDraft::total() const {
    db::Decimal sum;
    for (const VoucherLine& l : lines)
        sum += l.total();
    return sum;
}

bool GenerateDraft::isNew() const {
    // The comparison with the placeholder is exact and untrimmed.
    return pcCode.trimmed().isEmpty() || pcCode == autoCode();
}

int GenerateDraft::selectedCount() const {
    int n = 0;
    for (const GenerateItem& i : items)
        n += i.selected ? 1 : 0;
    return n;
}

} // namespace pettycash
