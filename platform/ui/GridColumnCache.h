#pragma once

#include "GridColumn.h"
#include "db/Dataset.h"

#include <QString>
#include <vector>

namespace ui {

// The values of one grid column held as integer codes into a dictionary of the column's
// distinct values, sorted by value. Sorting and grouping compare codes; filters are
// evaluated once per distinct value; display texts are formatted once per distinct value,
// when first shown or searched. Code 0 is always the null value (empty text).
class GridColumnCache {
public:
    enum class Kind { Text, Number, Date, Bool };

    struct Entry {
        db::Decimal::Raw number = 0; // numbers: the exact value
        qint64 key = 0;              // dates: msecs (or julian day when date-only); booleans: 0/1
        qint64 day = 0;              // dates: julian day
        bool null = true;
        // Texts: filled at once for text and boolean columns, on first use for the rest.
        mutable bool hasTexts = false;
        mutable QString display; // text shown in the cell
        mutable QString search;  // case-folded text matched by the filter row
    };

    void build(const db::Dataset& dataset, int field, const GridColumn& column);
    // Extends the codes by the dataset's rows first .. first + count - 1 (appended rows).
    // New distinct values join the dictionary in value order; codes of earlier rows are
    // renumbered when a new value sorts before theirs. Returns true when that happened.
    bool append(const db::Dataset& dataset, int first, int count);
    void clear();
    void appendNulls(int count) {
        m_codes.resize(m_codes.size() + static_cast<size_t>(count), 0);
        if (m_kind == Kind::Number)
            m_numbers.resize(m_codes.size(), 0);
    }

    Kind kind() const { return m_kind; }
    int field() const { return m_field; }
    int rowCount() const { return static_cast<int>(m_codes.size()); }
    int code(int row) const { return m_codes[static_cast<size_t>(row)]; }
    const std::vector<int>& codes() const { return m_codes; }
    int distinctCount() const { return static_cast<int>(m_dict.size()); }
    const Entry& entry(int code) const { return m_dict[static_cast<size_t>(code)]; }
    db::Decimal::Raw number(int code) const { return m_dict[static_cast<size_t>(code)].number; }
    // Number columns: each row's exact value (null as 0), in dataset order.
    const std::vector<db::Decimal::Raw>& rowNumbers() const { return m_numbers; }
    const QString& display(int code) const { return texts(code).display; }
    const QString& search(int code) const { return texts(code).search; }
    const QString& displayAt(int row) const { return display(code(row)); }
    bool checkedAt(int row) const { return m_kind == Kind::Bool && entry(code(row)).key != 0; }

    // Keeps the codes in value order through local edits. Returns true when the row's
    // code changed.
    bool updateRow(int row, const QVariant& value);
    void insertRow(int row, const QVariant& value);
    void removeRow(int row);

    // A number value as exact Decimal raw; doubles of any magnitude convert without overflow.
    static db::Decimal::Raw numberOf(const QVariant& value);

private:
    Entry makeEntry(const QVariant& value) const; // key fields only
    const Entry& texts(int code) const;           // formats the entry's texts when missing
    void fillTexts(const Entry& e, const QVariant& value) const;
    QVariant valueOf(const Entry& e) const; // the value an entry stands for
    bool less(const Entry& a, const Entry& b) const;
    int codeFor(const QVariant& value); // finds or inserts the value's dictionary entry

    Kind m_kind = Kind::Text;
    int m_field = -1;
    GridColumn m_column;
    QString m_groupSeparator;
    std::vector<int> m_codes;
    std::vector<db::Decimal::Raw> m_numbers; // number columns only
    std::vector<Entry> m_dict = std::vector<Entry>(1);
};

} // namespace ui
