/*
 * Models a spreadsheet cell value: a kind plus either a double or a text, with dates kept as
 * serial day numbers counted from kEpoch and the time of day as a fraction. The to... readers
 * convert any kind into the wanted type and report through Source whether the value was typed as
 * that kind, parsed from text, empty or a mismatch, so callers can tell a blank from a bad entry.
 * Static helpers build and parse A1-style references, print numbers in shortest form and convert
 * between serials and date-times. plainDecimal rewrites numeric text without an exponent.
 */
#include "Cell.h"

#include <QLocale>
#include <QTimeZone>

#include <cmath>

namespace workbook {

namespace {

// Serial 0 is this day, so serial 1 is the next day and 1.5 is noon on that day.
const QDate kEpoch(1899, 12, 30);

// Plain C-locale number: optional sign, digits with an optional decimal point, optional
// exponent. No thousands separators: "1.234" and "1,234" are ambiguous between locales.
bool parsePlainNumber(QStringView text, double* value) {
    if (text.isEmpty())
        return false;
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (text[i] == u'+' || text[i] == u'-')
        ++i;
    qsizetype digits = 0;
    // Only ASCII digits count, since isDigit also accepts digits of other scripts.
    while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == u'.') {
        ++i;
        while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
            ++i;
            ++digits;
        }
    }
    // The mantissa needs a digit on either side of the point: '5.' and '.5' pass, while '.' and
    // '+' fail.
    if (digits == 0)
        return false;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        qsizetype expDigits = 0;
        while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
            ++i;
            ++expDigits;
        }
        // An 'e' without exponent digits, as in '1e', means the text is not a number.
        if (expDigits == 0)
            return false;
    }
    // Trailing characters of any kind reject the whole text.
    if (i != n)
        return false;
    bool ok = false;
    *value = QLocale::c().toDouble(text, &ok);
    // An overflow such as '1e999' gives infinity and is rejected.
    return ok && std::isfinite(*value);
}

// Dates typed as text: ISO "yyyy-MM-dd" or day first "d/M/yyyy", "d-M-yyyy",
// "d.M.yyyy", each optionally followed by a time "H:mm" or "H:mm:ss".
bool parseTextDate(const QString& text, QDateTime* value) {
    static const char* const dateForms[] = {"yyyy-MM-dd", "d/M/yyyy", "d-M-yyyy", "d.M.yyyy"};
    static const char* const timeForms[] = {"", " H:mm", " H:mm:ss", "THH:mm:ss", "THH:mm:ss.zzz"};
    // Every date form is tried with every time form, in order, and the first valid parse wins; a
    // text matching none is not a date.
    for (const char* d : dateForms) {
        for (const char* t : timeForms) {
            const QString form = QString::fromLatin1(d) + QString::fromLatin1(t);
            QDateTime dt = QDateTime::fromString(text, form);
            if (dt.isValid()) {
                // The fields are kept as read and only labelled UTC; nothing is shifted.
                dt.setTimeSpec(Qt::UTC);
                *value = dt;
                return true;
            }
        }
    }
    return false;
}

} // namespace

Cell Cell::makeText(const QString& text) {
    Cell c;
    c.m_kind = CellKind::Text;
    c.m_text = text;
    return c;
}

Cell Cell::makeNumber(double value) {
    Cell c;
    c.m_kind = CellKind::Number;
    c.m_number = value;
    return c;
}

Cell Cell::makeDateSerial(double serial) {
    Cell c;
    c.m_kind = CellKind::Date;
    c.m_number = serial;
    return c;
}

Cell Cell::makeDate(const QDateTime& value) {
    return makeDateSerial(serialFromDateTime(value));
}

Cell Cell::makeBoolean(bool value) {
    Cell c;
    c.m_kind = CellKind::Boolean;
    // Booleans live in m_number as 1 or 0, which toBoolean and text() read back.
    c.m_number = value ? 1 : 0;
    return c;
}

Cell Cell::makeError(const QString& code) {
    Cell c;
    c.m_kind = CellKind::Error;
    c.m_text = code;
    return c;
}

QString Cell::reference() const {
    return reference(m_row, m_column);
}

QString Cell::columnName(int column) {
    QString name;
    // Columns are zero-based and named in bijective base 26: 0 is A and 25 is Z, while 26 runs
    // n=27, r=0 'A', n=1, r=0 'A' to give AA.
    int n = column + 1;
    while (n > 0) {
        const int r = (n - 1) % 26;
        name.prepend(QChar(u'A' + r));
        n = (n - 1) / 26;
    }
    return name;
}

QString Cell::reference(int row, int column) {
    // The row is printed as given, one-based, so column 1 with row 3 is 'B3'.
    return columnName(column) + QString::number(row);
}

bool Cell::parseReference(QStringView ref, int* row, int* column) {
    qsizetype i = 0;
    qint64 col = 0;
    while (i < ref.size() &&
           ((ref[i] >= u'A' && ref[i] <= u'Z') || (ref[i] >= u'a' && ref[i] <= u'z'))) {
        // Letters are case-insensitive; the column value stops at 1,000,000 and the row at
        // 100,000,000, so neither can overflow.
        col = col * 26 + (ref[i].toUpper().unicode() - u'A' + 1);
        if (col > 1'000'000)
            return false;
        ++i;
    }
    // At least one letter and at least one digit are required, so 'A' or '12' alone fails.
    if (i == 0 || i == ref.size())
        return false;
    qint64 r = 0;
    for (; i < ref.size(); ++i) {
        if (ref[i] < u'0' || ref[i] > u'9')
            return false;
        r = r * 10 + (ref[i].unicode() - u'0');
        if (r > 100'000'000)
            return false;
    }
    // Row 0 is rejected, while leading zeros as in 'A01' are accepted; the column goes back
    // zero-based, so 'B3' gives row 3, column 1.
    if (r < 1)
        return false;
    *row = int(r);
    *column = int(col - 1);
    return true;
}

QString Cell::numberText(double value) {
    // Also catches negative zero, which compares equal to 0 and would otherwise print with a minus
    // sign.
    if (value == 0)
        return QStringLiteral("0");
    // The shortest text that reads back as the same double.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

double Cell::serialFromDateTime(const QDateTime& value) {
    // The date and time fields are used as they are, ignoring the time zone; an invalid time
    // counts as midnight.
    const qint64 days = kEpoch.daysTo(value.date());
    const qint64 ms = value.time().isValid() ? value.time().msecsSinceStartOfDay() : 0;
    return double(days) + double(ms) / 86'400'000.0;
}

QDateTime Cell::dateTimeFromSerial(double serial) {
    // Non-finite or far-out serials give an invalid QDateTime.
    if (!std::isfinite(serial) || serial < -700'000 || serial > 3'000'000)
        return {};
    // Flooring keeps the fraction positive for negative serials: -0.25 is day -1 at 18:00, the
    // evening before kEpoch.
    double days = std::floor(serial);
    qint64 ms = qint64(std::llround((serial - days) * 86'400'000.0));
    // Rounding can reach a full day when the fraction is just under 1; that carries into the next
    // day at midnight.
    if (ms >= 86'400'000) {
        days += 1;
        ms = 0;
    }
    return QDateTime(kEpoch.addDays(qint64(days)), QTime::fromMSecsSinceStartOfDay(int(ms)),
                     Qt::UTC);
}

QDateTime Cell::dateTime() const {
    if (m_kind != CellKind::Date)
        return {};
    return dateTimeFromSerial(m_number);
}

QString Cell::text() const {
    switch (m_kind) {
    case CellKind::Empty:
        return {};
    case CellKind::Text:
    case CellKind::Error:
        return m_text;
    case CellKind::Number:
        return numberText(m_number);
    case CellKind::Boolean:
        return m_number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case CellKind::Date: {
        const QDateTime dt = dateTime();
        // A serial outside the convertible range shows as its number.
        if (!dt.isValid())
            return numberText(m_number);
        // Midnight shows the date alone in ISO form.
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(Qt::ISODate);
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    }
    return {};
}

Reading<double> Cell::toNumber() const {
    switch (m_kind) {
    case CellKind::Empty:
        return {0, Source::Empty};
    case CellKind::Number:
        return {m_number, Source::Typed};
    case CellKind::Text: {
        double v = 0;
        // Text reads as a number when its trimmed form fits parsePlainNumber.
        if (parsePlainNumber(QStringView(m_text).trimmed(), &v))
            return {v, Source::FromText};
        // Whitespace-only text counts as empty, not as a mismatch.
        if (m_text.trimmed().isEmpty())
            return {0, Source::Empty};
        return {0, Source::Mismatch};
    }
    // Dates, booleans and errors are not numbers.
    default:
        return {0, Source::Mismatch};
    }
}

Reading<QString> Cell::toNumberText() const {
    const Reading<double> n = toNumber();
    // When the number reading fails, its source goes back with empty text.
    if (!n.ok())
        return {QString(), n.source};
    // Text keeps its own digits, so '1.50' stays '1.50' rather than becoming '1.5'.
    if (n.source == Source::FromText)
        return {m_text.trimmed(), Source::FromText};
    return {numberText(m_number), Source::Typed};
}

Reading<QDateTime> Cell::toDateTime() const {
    switch (m_kind) {
    case CellKind::Empty:
        return {{}, Source::Empty};
    case CellKind::Date: {
        const QDateTime dt = dateTime();
        // A stored serial outside the convertible range reads as a mismatch.
        return {dt, dt.isValid() ? Source::Typed : Source::Mismatch};
    }
    case CellKind::Text: {
        const QString t = m_text.trimmed();
        if (t.isEmpty())
            return {{}, Source::Empty};
        QDateTime dt;
        if (parseTextDate(t, &dt))
            return {dt, Source::FromText};
        return {{}, Source::Mismatch};
    }
    // Numbers are not read as date serials here; only Date cells and date text qualify.
    default:
        return {{}, Source::Mismatch};
    }
}

Reading<QDate> Cell::toDate() const {
    const Reading<QDateTime> dt = toDateTime();
    // Keeps only the date part of the reading; an invalid date-time gives an invalid date.
    return {dt.value.date(), dt.source};
}

Reading<bool> Cell::toBoolean() const {
    switch (m_kind) {
    case CellKind::Empty:
        return {false, Source::Empty};
    case CellKind::Boolean:
        return {m_number != 0, Source::Typed};
    case CellKind::Text: {
        const QString t = m_text.trimmed().toUpper();
        if (t.isEmpty())
            return {false, Source::Empty};
        // Matching is case-insensitive after trimming; of the numeric texts only '1' and '0' are
        // accepted.
        if (t == u"TRUE" || t == u"YA" || t == u"YES" || t == u"Y" || t == u"1")
            return {true, Source::FromText};
        if (t == u"FALSE" || t == u"TIDAK" || t == u"NO" || t == u"N" || t == u"0")
            return {false, Source::FromText};
        return {false, Source::Mismatch};
    }
    // Number cells, 1 and 0 among them, are mismatches.
    default:
        return {false, Source::Mismatch};
    }
}

namespace {
constexpr int kMaxDecimalExponent = 40; // beyond this a value is no amount or volume anyone types
} // namespace

// Rewrites a C-locale number with an optional exponent as plain decimal text without redundant
// zeros, or returns an empty string when the text is not such a number.
QString plainDecimal(QStringView text) {
    text = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    QString intDigits, fracDigits;
    while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128)
        intDigits.append(text[i++]);
    if (i < text.size() && text[i] == u'.') {
        ++i;
        while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128)
            fracDigits.append(text[i++]);
    }
    if (intDigits.isEmpty() && fracDigits.isEmpty())
        return {};
    int exponent = 0;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool expNegative = false;
        if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
            expNegative = text[i++] == u'-';
        const qsizetype start = i;
        while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128) {
            exponent = exponent * 10 + text[i++].digitValue();
            // The exponent cap bounds the zero padding done below.
            if (exponent > kMaxDecimalExponent)
                return {};
        }
        if (i == start)
            return {};
        if (expNegative)
            exponent = -exponent;
    }
    if (i != text.size())
        return {};

    // Move the decimal point by the exponent.
    QString digits = intDigits + fracDigits;
    // Trace '-5e-3': the digits are '5' and point is 1 - 3 = -2, so two zeros are prepended to
    // give '005' with point 0; whole becomes '0', fraction '005', and the result '-0.005'.
    qsizetype point = intDigits.size() + exponent;
    if (point < 0) {
        digits.prepend(QString(-point, u'0'));
        point = 0;
    } else if (point > digits.size()) {
        // For '1.25e4' the digits '125' and point 5 are padded to '12500'.
        digits.append(QString(point - digits.size(), u'0'));
    }
    QString whole = digits.left(point);
    QString fraction = digits.mid(point);
    while (whole.size() > 1 && whole.front() == u'0')
        whole.remove(0, 1);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    while (!fraction.isEmpty() && fraction.back() == u'0')
        fraction.chop(1);
    QString result = fraction.isEmpty() ? whole : whole + u'.' + fraction;
    // Zero never gets a sign, so '-0.0' gives '0'.
    if (negative && result != u"0")
        result.prepend(u'-');
    return result;
}

} // namespace workbook
