/*
 * Keeps one dataset column as a sorted dictionary of distinct values (m_dict) plus one code per
 * row into it (m_codes), with a parallel m_numbers array of raw decimals for number columns. Code
 * 0 is the null entry and codes from 1 rise in the order of less(), so comparing codes compares
 * values. build resets state and calls append for all rows; append adds new distinct values and
 * may renumber existing codes, reporting whether it did; codeFor, updateRow, insertRow and
 * removeRow handle single rows. Display and search texts are made lazily through texts().
 */
#include "GridColumnCache.h"

#include "RadixSort.h"

#include <QHash>
#include <algorithm>
#include <bit>
#include <cmath>
#include <numeric>
#include <string_view>

namespace ui {

namespace {

// Integer, Decimal and Float share the Number kind; Text falls through to the default Text kind.
GridColumnCache::Kind kindOf(db::FieldType type) {
    switch (type) {
    case db::FieldType::Integer:
    case db::FieldType::Decimal:
    case db::FieldType::Float:
        return GridColumnCache::Kind::Number;
    case db::FieldType::DateTime:
        return GridColumnCache::Kind::Date;
    case db::FieldType::Boolean:
        return GridColumnCache::Kind::Bool;
    case db::FieldType::Text:
        break;
    }
    return GridColumnCache::Kind::Text;
}

// A date-only column with a date-time format gets a date-only format in that format's locale; a
// column without a date format gets the default date or date-time format.
DisplayFormat dateFormatFor(const GridColumn& column) {
    if (column.format.isDate())
        return column.dateOnly && column.format.kind() == DisplayFormat::Kind::DateTime
                   ? DisplayFormat::dateOnly(column.format.locale())
                   : column.format;
    return column.dateOnly ? DisplayFormat::dateOnly() : DisplayFormat::dateTime();
}

constexpr qint64 kMsecsPerDay = 86400000;

// Local wall-clock milliseconds from the julian day 0: orders like the date-time and needs no
// time-zone conversion.
qint64 localMsecs(const QDateTime& dt) {
    // Example: noon adds 43,200,000 to the day number times 86,400,000.
    return dt.date().toJulianDay() * kMsecsPerDay + dt.time().msecsSinceStartOfDay();
}

QDateTime fromLocalMsecs(qint64 ms) {
    return QDateTime(QDate::fromJulianDay(ms / kMsecsPerDay),
                     QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms % kMsecsPerDay)));
}

// A date value as QDateTime (invalid when it is none).
QDateTime dateTimeOf(const QVariant& v) {
    // QDateTime and QDate are read in place; a QDate gets midnight.
    switch (v.metaType().id()) {
    case QMetaType::QDateTime:
        return *static_cast<const QDateTime*>(v.constData());
    case QMetaType::QDate:
        return QDateTime(*static_cast<const QDate*>(v.constData()), QTime(0, 0));
    default:
        return v.toDateTime();
    }
}

} // namespace

void GridColumnCache::clear() {
    m_codes.clear();
    m_numbers.clear();
    // Leaves only the null entry, its texts marked ready so texts() never fills it; m_field -1
    // makes append return false until build.
    m_dict.assign(1, Entry{});
    m_dict[0].hasTexts = true;
    m_field = -1;
}

db::Decimal::Raw GridColumnCache::numberOf(const QVariant& value) {
    const int type = value.metaType().id();
    if (type == QMetaType::Double || type == QMetaType::Float) {
        const double d = value.toDouble();
        // NaN and infinities are stored as 0.
        if (!std::isfinite(d))
            return 0;
        // Example: 9.0e10 at 10^8 units each is 9.0e18, just under the largest signed 64-bit value
        // of about 9.22e18.
        if (std::abs(d) < 9.0e10)
            return db::Decimal::fromDouble(d).raw();
        // beyond what fits a 64-bit count of 10^-8 units: go through the exact text form
        return db::Decimal::fromString(QString::number(d, 'f', db::Decimal::Scale)).raw();
    }
    if (value.metaType() == QMetaType::fromType<db::Decimal>())
        return static_cast<const db::Decimal*>(value.constData())->raw();
    return db::Dataset::toDecimal(value).raw();
}

GridColumnCache::Entry GridColumnCache::makeEntry(const QVariant& value) const {
    Entry e;
    // Null, invalid or empty-text values return the default entry, which codeFor maps to code 0.
    if (!value.isValid() || value.isNull())
        return e;
    switch (m_kind) {
    case Kind::Text: {
        QString s = db::Dataset::toString(value);
        if (s.isEmpty())
            return e;
        fillTexts(e, s);
        break;
    }
    case Kind::Number:
        e.number = numberOf(value);
        break;
    case Kind::Date: {
        const QDateTime dt = dateTimeOf(value);
        if (!dt.isValid())
            return e;
        e.day = dt.date().toJulianDay();
        // Date-only columns key on the day number, others on local milliseconds, so two times on
        // one day are distinct only in the second case.
        e.key = m_column.dateOnly ? e.day : localMsecs(dt);
        break;
    }
    case Kind::Bool:
        e.key = db::Dataset::toBool(value) ? 1 : 0;
        // Boolean texts are made at once.
        fillTexts(e, QVariant());
        break;
    }
    e.null = false;
    return e;
}

QVariant GridColumnCache::valueOf(const Entry& e) const {
    switch (m_kind) {
    case Kind::Number:
        return QVariant::fromValue(db::Decimal::fromRaw(e.number));
    case Kind::Date:
        return m_column.dateOnly ? QDateTime(QDate::fromJulianDay(e.day), QTime(0, 0))
                                 : fromLocalMsecs(e.key);
    case Kind::Text:
    case Kind::Bool:
        break;
    }
    return {};
}

void GridColumnCache::fillTexts(const Entry& e, const QVariant& value) const {
    e.hasTexts = true;
    switch (m_kind) {
    case Kind::Text: {
        const QString s = value.toString();
        e.display = m_column.upperCase ? s.toUpper() : s;
        e.search = e.display.toCaseFolded();
        break;
    }
    case Kind::Number: {
        const db::Decimal d = db::Decimal::fromRaw(e.number);
        e.display = m_column.format.isNumber() ? m_column.format.formatNumber(d) : d.toString();
        QString search = e.display;
        // The group separator is removed from the search text, so with "," as separator "1,234" is
        // found by typing "1234".
        if (!m_groupSeparator.isEmpty())
            search.remove(m_groupSeparator);
        e.search = search.toCaseFolded();
        break;
    }
    case Kind::Date:
        e.display = dateFormatFor(m_column).format(value);
        e.search = e.display.toCaseFolded();
        break;
    case Kind::Bool:
        // Check-box columns get no display text.
        if (!m_column.checkBox)
            e.display = e.key ? QStringLiteral("Ya") : QStringLiteral("Tidak");
        e.search = e.display.toCaseFolded();
        break;
    }
}

// Fills texts on first use; a null entry keeps empty texts.
const GridColumnCache::Entry& GridColumnCache::texts(int code) const {
    const Entry& e = m_dict[static_cast<size_t>(code)];
    if (!e.hasTexts) {
        if (e.null)
            e.hasTexts = true;
        else
            fillTexts(e, valueOf(e));
    }
    return e;
}

bool GridColumnCache::less(const Entry& a, const Entry& b) const {
    // Null sorts before every value.
    if (a.null != b.null)
        return a.null;
    switch (m_kind) {
    case Kind::Text: {
        const std::u16string_view as(reinterpret_cast<const char16_t*>(a.search.utf16()),
                                     static_cast<size_t>(a.search.size()));
        const std::u16string_view bs(reinterpret_cast<const char16_t*>(b.search.utf16()),
                                     static_cast<size_t>(b.search.size()));
        const int c = as.compare(bs);
        // Case-folded texts compare code unit by code unit; ties fall back to the display text, so
        // "abc" and "ABC" stay separate entries in a fixed order.
        return c != 0 ? c < 0 : a.display < b.display;
    }
    case Kind::Number:
        return a.number < b.number;
    case Kind::Date:
    case Kind::Bool:
        return a.key < b.key;
    }
    return false;
}

void GridColumnCache::build(const db::Dataset& dataset, int field, const GridColumn& column) {
    m_column = column;
    m_field = field;
    m_kind = kindOf(dataset.field(field).type);
    // A check-box column is read as boolean whatever its field type.
    if (column.checkBox)
        m_kind = Kind::Bool;
    // The separator is only kept when the number format groups digits; fillTexts removes it from
    // search texts.
    m_groupSeparator = column.format.isNumber() && column.format.grouping()
                           ? column.format.locale().groupSeparator()
                           : QString();
    m_codes.clear();
    m_numbers.clear();
    m_dict.assign(1, Entry{});
    m_dict[0].hasTexts = true;
    append(dataset, 0, dataset.rowCount());
}

namespace {

// Reads a column's values without copying data fields.
class ValueReader {
public:
    // Fields below dataFieldCount are returned by reference; others are copied into m_tmp, which
    // the next call overwrites, so each result must be used before reading again.
    ValueReader(const db::Dataset& ds, int field)
        : m_ds(ds), m_field(field), m_data(field < ds.dataFieldCount()) {}
    const QVariant& operator()(int row) {
        if (m_data)
            return m_ds.dataValue(row, m_field);
        m_tmp = m_ds.value(row, m_field);
        return m_tmp;
    }

private:
    const db::Dataset& m_ds;
    int m_field;
    bool m_data;
    QVariant m_tmp;
};

} // namespace

// Returns true when codes of earlier rows were renumbered, so anything holding old codes must
// reread them.
bool GridColumnCache::append(const db::Dataset& dataset, int first, int count) {
    if (m_field < 0 || count <= 0)
        return false;
    ValueReader read(dataset, m_field);

    // Distinct values of the new rows, each made into an entry once.
    std::vector<Entry> entries;
    // -1 marks a null or empty value; such rows end with code 0.
    std::vector<int> rowDistinct(static_cast<size_t>(count), -1);
    if (m_kind == Kind::Text) {
        QHash<QString, int> ids;
        ids.reserve(count / 4 + 16);
        // Rows completed from one lookup share the value's text: known texts are found by
        // their storage first, without hashing or comparing characters.
        QHash<const QChar*, std::pair<qsizetype, int>> byStorage;
        QString previous;
        int previousId = -1;
        for (int i = 0; i < count; ++i) {
            const QVariant& v = read(first + i);
            if (v.isNull())
                continue;
            // Plain QString values are read in place; anything else, or any upper-case column, is
            // converted first.
            const bool isText = v.metaType().id() == QMetaType::QString && !m_column.upperCase;
            const QString converted = isText
                                          ? QString()
                                          : (m_column.upperCase ? db::Dataset::toString(v).toUpper()
                                                                : db::Dataset::toString(v));
            const QString& s = isText ? *static_cast<const QString*>(v.constData()) : converted;
            if (s.isEmpty())
                continue;
            // Consecutive rows sharing one string buffer and length are known equal without
            // comparing characters; otherwise the text is compared with the previous row's.
            const bool sameStorage = previousId >= 0 && s.constData() == previous.constData() &&
                                     s.size() == previous.size();
            if (sameStorage || (previousId >= 0 && s == previous)) { // runs are common
                rowDistinct[static_cast<size_t>(i)] = previousId;
                continue;
            }
            int id = -1;
            if (isText) {
                // Same buffer and length as an earlier text means the same text, found without
                // hashing.
                const auto known = byStorage.constFind(s.constData());
                if (known != byStorage.constEnd() && known->first == s.size())
                    id = known->second;
            }
            if (id < 0) {
                auto it = ids.constFind(s);
                if (it == ids.constEnd()) {
                    it = ids.insert(s, static_cast<int>(entries.size()));
                    Entry e;
                    e.null = false;
                    fillTexts(e, s);
                    entries.push_back(std::move(e));
                    // the first storage of each text only: texts stored row by row would
                    // fill the table with one entry per row
                    if (isText) // the dataset keeps the text alive through this call
                        byStorage.insert(s.constData(), {s.size(), it.value()});
                }
                id = it.value();
            }
            previous = s;
            previousId = id;
            rowDistinct[static_cast<size_t>(i)] = id;
        }
    } else {
        // Each non-null value becomes a (key, row) pair; dates that do not convert are left out
        // and keep code 0.
        std::vector<std::pair<db::Decimal::Raw, int>> keyed;
        keyed.reserve(static_cast<size_t>(count));
        bool narrow = true; // every key fits 64 bits: sort those instead
        for (int i = 0; i < count; ++i) {
            const QVariant& v = read(first + i);
            if (!v.isValid() || v.isNull())
                continue;
            if (m_kind == Kind::Number) {
                const db::Decimal::Raw n = numberOf(v);
                // narrow stays true only while each raw number survives a round trip through
                // qint64.
                narrow = narrow && n == static_cast<db::Decimal::Raw>(static_cast<qint64>(n));
                keyed.emplace_back(n, i);
            } else if (m_kind == Kind::Bool) {
                keyed.emplace_back(db::Dataset::toBool(v) ? 1 : 0, i);
            } else {
                const QDateTime dt = dateTimeOf(v);
                if (dt.isValid())
                    keyed.emplace_back(m_column.dateOnly ? dt.date().toJulianDay() : localMsecs(dt),
                                       i);
            }
        }
        if (narrow && !keyed.empty()) {
            // keys as distances from the least, sorted by digits; rows stay in order
            // among equal keys, as the pairs' order had them
            auto [low, high] =
                std::minmax_element(keyed.begin(), keyed.end(),
                                    [](const auto& a, const auto& b) { return a.first < b.first; });
            // Example: keys 100, 105, 103 give least 100 and span 5; the shifted keys 0, 5, 3 need
            // bit_width(5) = 3 bits, and sorting gives 0, 3, 5 with their rows carried along.
            const qint64 least = static_cast<qint64>(low->first);
            const quint64 span = static_cast<quint64>(static_cast<qint64>(high->first)) -
                                 static_cast<quint64>(least);
            std::vector<quint64> keys(keyed.size());
            std::vector<int> rows(keyed.size());
            bool sorted = true;
            for (size_t k = 0; k < keyed.size(); ++k) {
                keys[k] = static_cast<quint64>(static_cast<qint64>(keyed[k].first)) -
                          static_cast<quint64>(least);
                rows[k] = keyed[k].second;
                // Keys already ascending, such as dates read in order, skip the radix sort.
                sorted = sorted && (k == 0 || keys[k - 1] <= keys[k]);
            }
            if (!sorted) {
                radixSort(keys, rows, static_cast<int>(std::bit_width(span)));
                for (size_t k = 0; k < keyed.size(); ++k)
                    keyed[k] = {static_cast<db::Decimal::Raw>(
                                    static_cast<qint64>(keys[k] + static_cast<quint64>(least))),
                                rows[k]};
            }
        } else {
            // Wide keys are sorted as pairs, by key and then row.
            std::sort(keyed.begin(), keyed.end());
        }
        entries.reserve(keyed.size());
        for (size_t k = 0; k < keyed.size(); ++k) {
            // Each run of equal keys becomes one entry, and every row in the run points to it.
            if (k == 0 || keyed[k].first != keyed[k - 1].first) {
                Entry e;
                e.null = false;
                if (m_kind == Kind::Number) {
                    e.number = keyed[k].first;
                } else {
                    e.key = static_cast<qint64>(keyed[k].first);
                    if (m_kind == Kind::Date)
                        e.day = m_column.dateOnly ? e.key : e.key / kMsecsPerDay;
                    else
                        fillTexts(e, QVariant());
                }
                entries.push_back(std::move(e));
            }
            rowDistinct[static_cast<size_t>(keyed[k].second)] =
                static_cast<int>(entries.size()) - 1;
        }
    }

    // Order of the new entries (numbers, dates and booleans are in order already).
    std::vector<int> order(entries.size());
    // Only text entries need sorting; the others were made from sorted keys.
    std::iota(order.begin(), order.end(), 0);
    if (m_kind == Kind::Text) {
        auto byValue = [&](int a, int b) { return less(entries[a], entries[b]); };
        if (!std::is_sorted(order.begin(), order.end(), byValue)) // codes often come in order
            std::sort(order.begin(), order.end(), byValue);
    }

    // Merge into the dictionary; remap[old code] = new code.
    std::vector<int> codeOf(entries.size());
    std::vector<int> remap;
    bool shifted = false;
    const size_t oldSize = m_dict.size();
    std::vector<Entry> merged;
    merged.reserve(oldSize + entries.size());
    merged.push_back(std::move(m_dict[0]));
    remap.assign(oldSize, 0);
    size_t o = 1;
    for (int idx : order) {
        Entry& e = entries[static_cast<size_t>(idx)];
        while (o < oldSize && less(m_dict[o], e)) {
            remap[o] = static_cast<int>(merged.size());
            shifted = shifted || remap[o] != static_cast<int>(o);
            merged.push_back(std::move(m_dict[o++]));
        }
        // On a match the old entry, with any texts it already has, is kept and the new one
        // dropped.
        if (o < oldSize && !less(e, m_dict[o])) { // already known
            codeOf[static_cast<size_t>(idx)] = static_cast<int>(merged.size());
            remap[o] = static_cast<int>(merged.size());
            shifted = shifted || remap[o] != static_cast<int>(o);
            merged.push_back(std::move(m_dict[o++]));
        } else {
            codeOf[static_cast<size_t>(idx)] = static_cast<int>(merged.size());
            merged.push_back(std::move(e));
        }
    }
    for (; o < oldSize; ++o) {
        remap[o] = static_cast<int>(merged.size());
        shifted = shifted || remap[o] != static_cast<int>(o);
        merged.push_back(std::move(m_dict[o]));
    }
    m_dict = std::move(merged);
    if (shifted)
        for (int& c : m_codes)
            c = remap[static_cast<size_t>(c)];

    // The new rows' codes are placed after all existing rows, whatever first is.
    const size_t base = m_codes.size();
    m_codes.resize(base + static_cast<size_t>(count), 0);
    for (int i = 0; i < count; ++i) {
        const int d = rowDistinct[static_cast<size_t>(i)];
        if (d >= 0)
            m_codes[base + static_cast<size_t>(i)] = codeOf[static_cast<size_t>(d)];
    }
    if (m_kind == Kind::Number) {
        // m_numbers mirrors each new row's number so sums need no dictionary lookup.
        m_numbers.resize(m_codes.size());
        for (size_t r = base; r < m_codes.size(); ++r)
            m_numbers[r] = m_dict[static_cast<size_t>(m_codes[r])].number;
    }
    return shifted;
}

int GridColumnCache::codeFor(const QVariant& value) {
    Entry e = makeEntry(value);
    if (e.null)
        return 0;
    // Binary search from code 1, relying on the dictionary being sorted.
    auto it = std::lower_bound(m_dict.begin() + 1, m_dict.end(), e,
                               [this](const Entry& a, const Entry& b) { return less(a, b); });
    const int pos = static_cast<int>(it - m_dict.begin());
    if (it != m_dict.end() && !less(e, *it))
        return pos;
    // A new value is inserted at its sorted place and every code at or above it moves up one,
    // which touches all rows.
    m_dict.insert(it, std::move(e));
    for (int& c : m_codes)
        if (c >= pos)
            ++c;
    return pos;
}

bool GridColumnCache::updateRow(int row, const QVariant& value) {
    // Out-of-range rows are ignored; true only when the row's code changed, though codeFor may
    // already have renumbered other rows.
    if (row < 0 || row >= rowCount())
        return false;
    const int c = codeFor(value);
    int& current = m_codes[static_cast<size_t>(row)];
    if (current == c)
        return false;
    current = c;
    if (m_kind == Kind::Number)
        m_numbers[static_cast<size_t>(row)] = m_dict[static_cast<size_t>(c)].number;
    return true;
}

void GridColumnCache::insertRow(int row, const QVariant& value) {
    // The position is clamped: -3 inserts at the start, anything past the end appends.
    row = std::clamp(row, 0, rowCount());
    const int c = codeFor(value);
    m_codes.insert(m_codes.begin() + row, c);
    if (m_kind == Kind::Number)
        m_numbers.insert(m_numbers.begin() + row, m_dict[static_cast<size_t>(c)].number);
}

void GridColumnCache::removeRow(int row) {
    // Out-of-range rows are ignored; dictionary entries stay, so a value no row uses keeps its
    // code.
    if (row >= 0 && row < rowCount()) {
        m_codes.erase(m_codes.begin() + row);
        if (m_kind == Kind::Number)
            m_numbers.erase(m_numbers.begin() + row);
    }
}

} // namespace ui
