/*
 * Implements the fixed-point Decimal. A value is a 128-bit count of 10^-8 units, so parsing,
 * rounding, multiplying and printing all work on that integer. Text is the common way in:
 * fromDouble formats the double and hands the text to fromString. Every rounding step goes through
 * divideRounded, so ties always move away from zero. registerMetaType lets a QVariant holding a
 * Decimal convert to double, text and integers.
 */
#include "Decimal.h"

#include <QLocale>

#include <cmath>

namespace db {

namespace {
// Multiplying a whole number by this gives its raw form: 3 becomes 300000000.
constexpr Decimal::Raw kOne = 100000000; // 10^Scale

Decimal::Raw pow10(int n) {
    Decimal::Raw r = 1;
    for (int i = 0; i < n; ++i)
        r *= 10;
    return r;
}
} // namespace

Decimal Decimal::fromInt(qint64 v) {
    return fromRaw(static_cast<Raw>(v) * kOne);
}

// Non-finite input (NaN, infinity) gives zero instead of failing.
Decimal Decimal::fromDouble(double v) {
    if (!std::isfinite(v))
        return {};
    // Through the shortest text that reads back as the same double (v * 1e8 would
    // overflow a 64-bit rounding above about 92 billion); rounded to the scale when
    // that text has more places.
    QString text = QString::number(v, 'f', QLocale::FloatingPointShortest);
    const qsizetype point = text.indexOf(u'.');
    // Only texts with more than 8 decimals are formatted again, with QString::number rounding them
    // to 8 places.
    if (point >= 0 && text.size() - point - 1 > Scale)
        text = QString::number(v, 'f', Scale);
    return fromString(text);
}

Decimal Decimal::fromString(QStringView text, bool* ok) {
    auto fail = [&]() {
        if (ok)
            *ok = false;
        return Decimal();
    };
    QStringView s = text.trimmed();
    if (s.isEmpty())
        return fail();
    // The sign is applied only at the end, to the magnitude. The rounding step therefore adds one
    // unit away from zero for negative values too.
    bool negative = false;
    qsizetype i = 0;
    if (s[0] == u'-' || s[0] == u'+') {
        negative = s[0] == u'-';
        ++i;
    }
    Raw intPart = 0;
    Raw frac = 0;
    int fracDigits = 0;
    // At least one digit is needed somewhere. "5." and ".5" parse, but "", "-" and "." fail.
    bool anyDigit = false;
    bool roundUp = false;
    for (; i < s.size() && s[i] != u'.'; ++i) {
        const QChar c = s[i];
        if (!c.isDigit())
            return fail();
        intPart = intPart * 10 + (c.unicode() - '0');
        anyDigit = true;
    }
    if (i < s.size() && s[i] == u'.') {
        for (++i; i < s.size(); ++i) {
            const QChar c = s[i];
            if (!c.isDigit())
                return fail();
            anyDigit = true;
            // The first 8 fraction digits are kept, and the ninth decides rounding. Any later
            // digits are ignored. For example, "1.234567895" keeps 23456789, rounds up on the 5,
            // and ends as raw 123456790.
            if (fracDigits < Scale) {
                frac = frac * 10 + (c.unicode() - '0');
                ++fracDigits;
            } else if (fracDigits == Scale) {
                roundUp = c.unicode() >= '5';
                ++fracDigits;
            }
        }
    }
    if (!anyDigit)
        return fail();
    const int used = fracDigits > Scale ? Scale : fracDigits;
    // A shorter fraction is shifted up to the full scale. "2.5" has frac 5 and used 1, so it
    // becomes 5 * 10^7 and raw 250000000.
    Raw raw = intPart * kOne + frac * pow10(Scale - used);
    if (roundUp)
        raw += 1;
    if (ok)
        *ok = true;
    return fromRaw(negative ? -raw : raw);
}

// Whole and fractional parts are converted separately. Both keep the sign because % truncates
// toward zero: raw -150000000 gives -1 + -0.5.
double Decimal::toDouble() const {
    const Raw whole = raw() / kOne;
    const Raw part = raw() % kOne;
    return static_cast<double>(whole) + static_cast<double>(part) / 1e8;
}

qint64 Decimal::toInt64() const {
    return static_cast<qint64>(raw() / kOne);
}

namespace {
// value / divisor, rounded half away from zero
Decimal::Raw divideRounded(Decimal::Raw value, Decimal::Raw divisor) {
    const Decimal::Raw half = divisor / 2;
    // Rounding is done on the magnitude. 150 / 100 gives 2, and -150 / 100 gives -2.
    return value >= 0 ? (value + half) / divisor : -((-value + half) / divisor);
}
} // namespace

// Negative decimals clamp to 0. 1.23456789 rounded to 2 uses unit 10^6: raw 123456789 becomes 123,
// then 123000000, which is 1.23.
Decimal Decimal::rounded(int decimals) const {
    if (decimals >= Scale)
        return *this;
    if (decimals < 0)
        decimals = 0;
    const Raw unit = pow10(Scale - decimals);
    return fromRaw(divideRounded(raw(), unit) * unit);
}

Decimal Decimal::scaledDown(int powerOfTen) const {
    // The result stays at scale 8, so scaledDown(6) of 2500000 gives 2.5.
    return powerOfTen <= 0 ? *this : fromRaw(divideRounded(raw(), pow10(powerOfTen)));
}

// The raw product is at scale 16, so one rounded division by 10^8 brings it back to scale 8.
Decimal Decimal::operator*(const Decimal& o) const {
    // the product fits for the magnitudes this system handles
    return fromRaw(divideRounded(raw() * o.raw(), kOne));
}

QString Decimal::toString(int decimals) const {
    // The sign is taken after rounding. A value of -0.001 printed with 2 decimals reads "0", not
    // "-0".
    const Decimal v = decimals >= 0 ? rounded(decimals) : *this;
    Raw a = v.raw() < 0 ? -v.raw() : v.raw();
    Raw whole = a / kOne;
    Raw part = a % kOne;
    QString w;
    if (whole == 0)
        w = QStringLiteral("0");
    // Integer digits are built one at a time from the 128-bit magnitude.
    while (whole > 0) {
        w.prepend(QChar(u'0' + static_cast<int>(whole % 10)));
        whole /= 10;
    }
    // The fraction is padded to 8 digits, so raw part 5000000 reads "05000000". It is then cut to
    // the requested decimals, or stripped of trailing zeros; if nothing is left, no point is
    // printed.
    QString f = QString::number(static_cast<qint64>(part)).rightJustified(Scale, u'0');
    if (decimals >= 0) {
        f.truncate(decimals);
    } else {
        while (f.endsWith(u'0'))
            f.chop(1);
    }
    QString out = (v.raw() < 0 ? QStringLiteral("-") : QString()) + w;
    if (!f.isEmpty())
        out += u'.' + f;
    return out;
}

void Decimal::registerMetaType() {
    // The static initializer runs the registration once, even when called from several places.
    static const bool done = [] {
        qRegisterMetaType<Decimal>();
        QMetaType::registerConverter<Decimal, double>(&Decimal::toDouble);
        QMetaType::registerConverter<Decimal, QString>(
            [](const Decimal& d) { return d.toString(); });
        QMetaType::registerConverter<Decimal, qlonglong>(
            [](const Decimal& d) { return static_cast<qlonglong>(d.toInt64()); });
        // Conversion to int goes through toInt64, so it truncates toward zero.
        QMetaType::registerConverter<Decimal, int>(
            [](const Decimal& d) { return static_cast<int>(d.toInt64()); });
        return true;
    }();
    (void)done;
}

} // namespace db
