#pragma once

#include "PaymentDraft.h"
#include "db/Decimal.h"

#include <QList>
#include <optional>

namespace payments {

// Exact progress arithmetic on 8-decimal values. Amounts are whole rupiah rounded
// half to even, as the server rounds them.
namespace progress {

// Rounds to `decimals` places, an exact half going to the even neighbour.
db::Decimal roundHalfEven(const db::Decimal& value, int decimals = 0);
// quantity / volume x 100 to 8 places (half to even); 0 for a zero volume.
db::Decimal percentOf(const db::Decimal& quantity, const db::Decimal& volume);
// percent / 100 x volume to 8 places (half to even).
db::Decimal quantityOf(const db::Decimal& percent, const db::Decimal& volume);
// round(quantity x price), whole rupiah.
db::Decimal amountOf(const db::Decimal& quantity, const db::Decimal& price);

inline const QString& exceedsVolume() {
    static const QString text = QStringLiteral("Progress melebihi volume SPK.");
    return text;
}
inline const QString& negative() {
    static const QString text = QStringLiteral("Progress tidak boleh negatif.");
    return text;
}

// The first line whose progress is negative, or whose earlier plus current
// quantity exceeds its volume (a zero-volume line takes no progress); exactly the
// volume passes. Nothing when every line passes.
std::optional<ProgressRefusal> check(const QList<ProgressLine>& lines);

} // namespace progress
} // namespace payments
