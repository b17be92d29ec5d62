#include "TextPool.h"

namespace db {

namespace {

// Beyond this many distinct texts a column is taken for one of unique values (names, notes).
constexpr size_t kMaxTexts = 4096;
// Longer texts are seldom repeated.
constexpr int kMaxLength = 512;

} // namespace

QString TextPool::text(int column, const char* utf8, int length) {
    if (column < 0 || column >= static_cast<int>(m_columns.size()) || length > kMaxLength)
        return QString::fromUtf8(utf8, length);
    Column& c = m_columns[static_cast<size_t>(column)];
    if (c.full)
        return QString::fromUtf8(utf8, length);
    const std::string_view key(utf8, static_cast<size_t>(length));
    const auto found = c.texts.find(key);
    if (found != c.texts.end())
        return found->second;
    QString s = QString::fromUtf8(utf8, length);
    if (c.texts.size() >= kMaxTexts) {
        c.full = true;
        c.texts.clear();
    } else {
        c.texts.emplace(std::string(key), s);
    }
    return s;
}

} // namespace db
