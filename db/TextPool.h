#pragma once

#include <QString>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace db {

// Texts read from one result, shared between the rows that hold the same text of a column:
// a column of few distinct values keeps one string each, and whoever compares the rows'
// values (the grid grouping them) finds equal ones by their storage. A column that shows
// many distinct values stops being pooled.
class TextPool {
public:
    explicit TextPool(int columns) : m_columns(static_cast<size_t>(columns)) {}

    // The UTF-8 text as a QString, the pooled one when the column has seen it.
    QString text(int column, const char* utf8, int length);

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    struct Column {
        std::unordered_map<std::string, QString, Hash, std::equal_to<>> texts;
        bool full = false;
    };
    std::vector<Column> m_columns;
};

} // namespace db
