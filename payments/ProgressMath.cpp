/*
 * Does exact progress arithmetic on raw fixed-point decimals. Every division goes through one
 * half-to-even helper on the raw integers, so each percent, quantity and amount rounds once, and
 * check walks a payment's lines to the first refusal.
 */
#include "ProgressMath.h"

namespace payments::progress {

namespace {

using Raw = db::Decimal::Raw;

constexpr Raw pow10(int n) {
    Raw r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

// Raw form of 1, the factor between a value and its raw integer.
constexpr Raw kOne = pow10(db::Decimal::Scale);

// num / den rounded half to even (den > 0).
Raw divideHalfEven(Raw num, Raw den) {
    const bool negative = num < 0;
    if (negative)
        num = -num;
    Raw q = num / den;
    const Raw rem = num % den;
    // Ties go to the even quotient: 25/10 gives 2 and 35/10 gives 4. The sign is stripped first,
    // so -25/10 gives -2.
    if (rem * 2 > den || (rem * 2 == den && (q % 2) != 0))
        ++q;
    return negative ? -q : q;
}

} // namespace

db::Decimal roundHalfEven(const db::Decimal& value, int decimals) {
    if (decimals >= db::Decimal::Scale)
        return value;
    const Raw unit = pow10(db::Decimal::Scale - decimals);
    return db::Decimal::fromRaw(divideHalfEven(value.raw(), unit) * unit);
}

db::Decimal percentOf(const db::Decimal& quantity, const db::Decimal& volume) {
    if (volume.isZero())
        return {};
    // (q / v) x 100 with 8 places: q.raw x 100 x 10^8 / v.raw
    return db::Decimal::fromRaw(divideHalfEven(quantity.raw() * 100 * kOne, volume.raw()));
}

db::Decimal quantityOf(const db::Decimal& percent, const db::Decimal& volume) {
    // p.raw x v.raw / 10^8 / 100
    return db::Decimal::fromRaw(divideHalfEven(percent.raw() * volume.raw(), kOne * 100));
}

db::Decimal amountOf(const db::Decimal& quantity, const db::Decimal& price) {
    // The exact product first (16 places), rounded once to whole rupiah.
    const Raw exact = quantity.raw() * price.raw();
    // Both scales divide away at once, rounding to whole units: 2.5 gives 2 and 3.5 gives 4.
    return db::Decimal::fromRaw(divideHalfEven(exact, kOne * kOne) * kOne);
}

std::optional<ProgressRefusal> check(const QList<ProgressLine>& lines) {
    for (int i = 0; i < lines.size(); ++i) {
        const ProgressLine& l = lines.at(i);
        if (l.current < db::Decimal() || l.entered < db::Decimal())
            return ProgressRefusal{i, negative()};
        // The test is a strict >, so progress that reaches the volume exactly passes.
        if (l.previous + l.current > l.volume || (l.volume.isZero() && !l.entered.isZero()))
            return ProgressRefusal{i, exceedsVolume()};
    }
    return std::nullopt;
}

} // namespace payments::progress
