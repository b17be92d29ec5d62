/*
 * Turns the text typed into a grid filter box into a match table for one GridColumnCache, indexed
 * by dictionary code, so a row is tested by looking up its code. evaluate splits off a leading
 * comparison operator, then reads the rest as a number, date, yes/no word or case-folded text
 * according to the column kind, and checks it once against each dictionary entry. An empty result
 * means no condition. parseNumber and parseDate try the workstation's locale first, then fixed
 * fallbacks.
 */
#include "GridFilter.h"

#include <QDate>
#include <QStringList>

namespace ui {

namespace {

// Contains acts as equality here because substring matching is done separately in evaluate. Only <
// and == are used, so LessEqual and GreaterEqual are built from them.
template <typename T> bool compare(GridFilter::Op op, const T& a, const T& b) {
    switch (op) {
    case GridFilter::Op::Equal:
    case GridFilter::Op::Contains:
        return a == b;
    case GridFilter::Op::NotEqual:
        return !(a == b);
    case GridFilter::Op::Less:
        return a < b;
    case GridFilter::Op::LessEqual:
        return a < b || a == b;
    case GridFilter::Op::Greater:
        return b < a;
    case GridFilter::Op::GreaterEqual:
        return b < a || a == b;
    }
    return false;
}

} // namespace

// Two-character operators come before their one-character prefixes, so ">=5" reads as GreaterEqual
// with "5", not Greater with "=5". Text with no leading operator is left as it is and means
// Contains.
GridFilter::Op GridFilter::splitOperator(QString& text) {
    static const std::pair<const char*, Op> ops[] = {
        {">=", Op::GreaterEqual}, {"<=", Op::LessEqual}, {"<>", Op::NotEqual},
        {">", Op::Greater},       {"<", Op::Less},       {"=", Op::Equal}};
    for (const auto& [token, op] : ops) {
        const QLatin1String t(token);
        if (text.startsWith(t)) {
            text = text.mid(t.size()).trimmed();
            return op;
        }
    }
    return Op::Contains;
}

bool GridFilter::parseNumber(const QString& text, const QLocale& locale, db::Decimal* out) {
    QString s = text.trimmed();
    bool negative = false;
    // Accounting-style parentheses mean a negative: "(12)" parses 12 and the sign is applied after
    // parsing.
    if (s.startsWith(u'(') && s.endsWith(u')')) {
        negative = true;
        s = s.mid(1, s.size() - 2).trimmed();
    }
    if (s.isEmpty())
        return false;
    bool ok = false;
    // the workstation's separators first ("1.234,5" in Indonesian), then a plain number
    QString local = s;
    // Example with group separator '.' and decimal point ',': "1.234,5" becomes "1234.5". If that
    // does not parse, the untouched text is tried.
    local.remove(locale.groupSeparator());
    local.replace(locale.decimalPoint(), QStringLiteral("."));
    db::Decimal d = db::Decimal::fromString(local, &ok);
    if (!ok)
        d = db::Decimal::fromString(s, &ok);
    if (!ok)
        return false;
    *out = negative ? -d : d;
    return true;
}

bool GridFilter::parseDate(const QString& text, const QLocale& locale, const QString& datePattern,
                           QDate* out) {
    const QString s = text.trimmed();
    // The column's own pattern comes first, then the locale's short format, then fixed day-first
    // and ISO forms; the first pattern that yields a valid date wins.
    QStringList patterns;
    if (!datePattern.isEmpty())
        patterns << datePattern;
    patterns << locale.dateFormat(QLocale::ShortFormat) << QStringLiteral("dd/MM/yyyy")
             << QStringLiteral("d/M/yyyy") << QStringLiteral("yyyy-MM-dd")
             << QStringLiteral("dd-MM-yyyy") << QStringLiteral("dd.MM.yyyy");
    for (const QString& p : patterns) {
        const QDate d = QDate::fromString(s, p);
        if (d.isValid()) {
            *out = d;
            return true;
        }
    }
    return false;
}

std::vector<char> GridFilter::evaluate(const GridColumnCache& cache, const QString& text,
                                       const QLocale& locale, const QString& datePattern) {
    // An empty vector means no filter at all, not that nothing matches.
    QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    const int n = cache.distinctCount();
    // Index 0 is the null entry; it stays unmatched unless a kind below sets it.
    std::vector<char> match(static_cast<size_t>(n), 0);
    const Op op = splitOperator(t);
    if (t.isEmpty()) // a bare operator sets no condition yet
        return {};
    const QString needle = t.toCaseFolded();
    auto containsAll = [&](const QString& what) {
        for (int c = 1; c < n; ++c)
            match[static_cast<size_t>(c)] = cache.search(c).contains(what);
    };

    switch (cache.kind()) {
    case GridColumnCache::Kind::Number: {
        db::Decimal value;
        const bool parsed = parseNumber(t, locale, &value);
        if (op == Op::Contains) {
            QString plain = needle;
            plain.remove(locale.groupSeparator());
            containsAll(plain);
            if (parsed) // "-5" finds "(5)" too
                for (int c = 1; c < n; ++c)
                    match[static_cast<size_t>(c)] |= cache.entry(c).number == value.raw();
        } else if (parsed) {
            for (int c = 1; c < n; ++c)
                match[static_cast<size_t>(c)] = compare(op, cache.entry(c).number, value.raw());
        }
        break;
    }
    case GridColumnCache::Kind::Date: {
        QDate date;
        const bool parsed = parseDate(t, locale, datePattern, &date);
        // A text that is a full date is compared by julian day even under Contains, so the time of
        // day is ignored; only non-dates fall back to a substring search.
        if (op == Op::Contains && !parsed) {
            containsAll(needle);
        } else if (parsed) {
            const qint64 day = date.toJulianDay();
            for (int c = 1; c < n; ++c)
                match[static_cast<size_t>(c)] = compare(op, cache.entry(c).day, day);
        }
        break;
    }
    case GridColumnCache::Kind::Bool: {
        static const QStringList yes = {QStringLiteral("1"),  QStringLiteral("true"),
                                        QStringLiteral("ya"), QStringLiteral("y"),
                                        QStringLiteral("x"),  QStringLiteral("v")};
        static const QStringList no = {QStringLiteral("0"), QStringLiteral("false"),
                                       QStringLiteral("tidak"), QStringLiteral("n")};
        // Only whole words from these lists count. Anything else falls back to a substring search,
        // and the operator is then ignored.
        int wanted = yes.contains(needle) ? 1 : no.contains(needle) ? 0 : -1;
        if (wanted < 0) {
            containsAll(needle);
            break;
        }
        // Only <> inverts the wanted state; every other operator acts as equality here.
        if (op == Op::NotEqual)
            wanted = 1 - wanted;
        // an empty check box reads as unchecked
        match[0] = wanted == 0;
        for (int c = 1; c < n; ++c)
            match[static_cast<size_t>(c)] = cache.entry(c).key == wanted;
        break;
    }
    case GridColumnCache::Kind::Text:
        if (op == Op::Contains) {
            containsAll(needle);
        } else {
            // QString's < compares Unicode code units of the folded texts, not locale order.
            for (int c = 1; c < n; ++c)
                match[static_cast<size_t>(c)] = compare(op, cache.search(c), needle);
            if (op == Op::NotEqual || op == Op::Less || op == Op::LessEqual)
                match[0] = 1; // empty cells differ from and sort before any text
        }
        break;
    }
    return match;
}

} // namespace ui
