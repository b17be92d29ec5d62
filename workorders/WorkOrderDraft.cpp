/*
 * Totals a draft and tests a line against its budget item; each check applies only when its
 * validateType flag is set, and the volume check never applies to unit 1.
 */
#include "WorkOrderDraft.h"

namespace workorders {

db::Decimal WorkOrderDraft::total() const {
    db::Decimal sum;
    for (const WorkOrderLine& l : lines)
        sum += l.total();
    return sum;
}

bool BudgetItem::checksVolume() const {
    // Items counted in unit 1 (lump sum) are never checked for volume.
    return validateType.left(1) == QLatin1String("1") && measurementID.value_or(0) != 1;
}

bool BudgetItem::checksPrice() const {
    return validateType.mid(1, 1) == QLatin1String("1");
}

bool BudgetItem::volumeExceeded(const db::Decimal& lineQuantity,
                                const db::Decimal& otherLines) const {
    return checksVolume() && quantity < committed + otherLines + lineQuantity;
}

bool BudgetItem::priceExceeded(const db::Decimal& linePrice) const {
    return checksPrice() && price < linePrice;
}

} // namespace workorders
