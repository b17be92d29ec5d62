/*
 * Presents a dataset as a flat Qt table of data rows and up to two levels of group rows, working
 * on the per-column integer codes held by GridColumnCache. setDataset and rebuildCaches fill one
 * cache per column. rebuild() then runs filterRows, orderRows, buildDisplayList and recomputeSums
 * in that order inside one model reset, because each step reads what the previous one produced.
 * Dataset signals keep the caches current: appends are merged into the existing display order with
 * row inserts and a layout change, value changes refresh cells in place, and single inserts or
 * removals trigger a full rebuild.
 */
#include "GridModel.h"

#include "GridFilter.h"
#include "RadixSort.h"
#include "db/Dataset.h"
#include "db/DbError.h"

#include <QDate>
#include <algorithm>
#include <atomic>
#include <bit>
#include <thread>

namespace ui {

namespace {

// Below this many rows the columns are built one after the other.
constexpr int kParallelRows = 20000;

// Bits needed to pack a level's codes into a sort key, at least one. For example, 5 distinct
// values give bit_width(5) = 3 bits for codes 0..4, and 0 or 1 distinct values still get 1 bit.
int bitsFor(int distinct) {
    return std::max(1, static_cast<int>(std::bit_width(static_cast<unsigned>(distinct))));
}

} // namespace

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) {}

// The model is reset because the column count changes. m_caches grows in step so that cache index
// c always belongs to column c; the new cache stays empty until rebuildCaches() runs.
int GridModel::addColumn(const GridColumn& column) {
    beginResetModel();
    m_columns.append(column);
    m_caches.emplace_back();
    endResetModel();
    return m_columns.size() - 1;
}

// Returns the first column whose field name matches, so with duplicate names the earlier column
// wins.
int GridModel::columnIndex(const QString& fieldName) const {
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Drops the previous dataset's connections first, so an old dataset can no longer update this
// model.
void GridModel::setDataset(db::Dataset* dataset) {
    for (const auto& c : m_connections)
        disconnect(c);
    m_connections.clear();
    m_dataset = dataset;
    if (dataset) {
        // A reset of the dataset's rows invalidates every cached value, so the caches are rebuilt
        // before the display list.
        m_connections << connect(dataset, &db::Dataset::rowsReset, this, [this] {
            rebuildCaches();
            rebuild();
        });
        m_connections << connect(dataset, &db::Dataset::valueChanged, this,
                                 &GridModel::onValueChanged);
        m_connections << connect(dataset, &db::Dataset::rowInserted, this,
                                 &GridModel::onRowInserted);
        m_connections << connect(dataset, &db::Dataset::rowsAppended, this,
                                 &GridModel::onRowsAppended);
        m_connections << connect(dataset, &db::Dataset::rowRemoved, this, &GridModel::onRowRemoved);
        // When the dataset is deleted, the caches are rebuilt with zero rows, which leaves an
        // empty grid rather than codes for rows that no longer exist.
        m_connections << connect(dataset, &QObject::destroyed, this, [this] {
            m_dataset = nullptr;
            rebuildCaches();
            rebuild();
        });
    }
    rebuildCaches();
    rebuild();
}

// An out-of-range column is ignored. Text that is only whitespace removes the column's condition,
// so filterRows never evaluates a blank filter.
void GridModel::setFilterText(int column, const QString& text) {
    if (column < 0 || column >= m_columns.size())
        return;
    if (text.trimmed().isEmpty())
        m_filters.remove(column);
    else
        m_filters.insert(column, text);
}

// Any column outside the column range means no sort column, and rows then keep dataset order
// inside their groups.
void GridModel::setSortColumn(int column, Qt::SortOrder order) {
    m_sortColumn = column >= 0 && column < m_columns.size() ? column : -1;
    m_sortOrder = order;
}

// Invalid and repeated columns are dropped and the order is kept, up to two levels; for example
// {3, 3, 1, 5} becomes {3, 1}. buildDisplayList relies on this two-level limit.
void GridModel::setGroupColumns(const QVector<int>& columns) {
    m_groupColumns.clear();
    for (int c : columns)
        if (c >= 0 && c < m_columns.size() && !m_groupColumns.contains(c) &&
            m_groupColumns.size() < 2)
            m_groupColumns.append(c);
}

// Resolves each column's field in the dataset and rebuilds its cache. With a null dataset, rows is
// 0 and every column becomes an empty null column.
void GridModel::rebuildCaches() {
    const int rows = m_dataset ? m_dataset->rowCount() : 0;
    std::vector<int> fields(static_cast<size_t>(m_columns.size()), -1);
    std::vector<int> parallel; // columns over data fields: built side by side
    for (int c = 0; c < m_columns.size(); ++c) {
        const int field = m_dataset ? m_dataset->fieldIndex(m_columns[c].fieldName) : -1;
        fields[static_cast<size_t>(c)] = field;
        // Only columns over fields below dataFieldCount() are eligible for parallel building; all
        // other columns are always built in the sequential loop below.
        if (field >= 0 && field < m_dataset->dataFieldCount())
            parallel.push_back(c);
    }
    // Threads are used only when at least two eligible columns exist and the dataset has
    // kParallelRows rows or more; otherwise startup costs outweigh the gain.
    if (parallel.size() > 1 && rows >= kParallelRows) {
        std::atomic<size_t> next{0};
        // Each thread takes the next unclaimed position from the shared atomic counter, so every
        // eligible column is built by exactly one thread.
        auto work = [&] {
            for (size_t i = next++; i < parallel.size(); i = next++) {
                const int c = parallel[i];
                m_caches[static_cast<size_t>(c)].build(*m_dataset, fields[static_cast<size_t>(c)],
                                                       m_columns[c]);
            }
        };
        // Helper count leaves a core for the calling thread, which also runs work(), and never
        // exceeds the number of columns minus one. For example, 8 cores and 3 columns give 2
        // helpers plus the caller. If hardware_concurrency() reports 0, it is treated as 1, which
        // gives no helpers.
        const unsigned helpers =
            std::min<unsigned>(std::max(1u, std::thread::hardware_concurrency()) - 1,
                               static_cast<unsigned>(parallel.size()) - 1);
        std::vector<std::thread> threads;
        for (unsigned t = 0; t < helpers; ++t)
            threads.emplace_back(work);
        work();
        for (auto& t : threads)
            t.join();
    } else {
        // Emptying the list makes the sequential loop build every column, including the data ones.
        parallel.clear();
    }
    for (int c = 0; c < m_columns.size(); ++c) {
        GridColumnCache& cache = m_caches[static_cast<size_t>(c)];
        const int field = fields[static_cast<size_t>(c)];
        // Columns already built by the threads are skipped.
        if (std::find(parallel.begin(), parallel.end(), c) != parallel.end())
            continue;
        bool built = false;
        if (field >= 0) {
            try {
                cache.build(*m_dataset, field, m_columns[c]);
                built = true;
            } catch (const std::exception& e) {
                // a failing calculated or lookup field leaves its column empty
                qWarning("Grid column '%s': %s", qPrintable(m_columns[c].fieldName), e.what());
            }
        }
        // A column that could not be built still gets one null entry per dataset row, so every
        // cache keeps the same row count as the dataset and codes() can be indexed by any dataset
        // row.
        if (!built) {
            if (m_dataset && m_dataset->isOpen() && field < 0) // closed: fields come later
                qWarning("Grid column '%s' has no field in dataset '%s'",
                         qPrintable(m_columns[c].fieldName), qPrintable(m_dataset->objectName()));
            cache.clear();
            cache.appendNulls(rows);
        }
    }
}

// Returns, in ascending dataset order, the rows in [first, last) that pass every filter. Each
// filter is evaluated once over the column's distinct values, and a row then needs only one lookup
// per filter through its code.
std::vector<int> GridModel::filterRows(int first, int last) const {
    // One match flag per distinct value, then one pass over the rows.
    std::vector<std::vector<char>> matches;
    std::vector<const std::vector<int>*> codes;
    for (auto it = m_filters.constBegin(); it != m_filters.constEnd(); ++it) {
        const GridColumn& col = m_columns[it.key()];
        const QLocale locale = col.format.locale();
        std::vector<char> m =
            GridFilter::evaluate(m_caches[static_cast<size_t>(it.key())], it.value(), locale,
                                 DisplayFormat::dateOnly(locale).datePattern());
        // An empty result from evaluate is treated as imposing no condition for that column.
        if (m.empty())
            continue;
        matches.push_back(std::move(m));
        codes.push_back(&m_caches[static_cast<size_t>(it.key())].codes());
    }
    std::vector<int> rows;
    rows.reserve(static_cast<size_t>(std::max(0, last - first)));
    const size_t active = matches.size();
    for (int r = first; r < last; ++r) {
        bool ok = true;
        for (size_t f = 0; f < active && ok; ++f)
            ok = matches[f][static_cast<size_t>((*codes[f])[static_cast<size_t>(r)])] != 0;
        if (ok)
            rows.push_back(r);
    }
    return rows;
}

// Builds the sort levels: group columns are always ascending so that equal group codes become
// contiguous for buildDisplayList, followed by the sort column with its direction.
std::vector<GridModel::Level> GridModel::orderLevels() const {
    // Order: group codes, then the sort column, then the dataset order.
    std::vector<Level> levels;
    for (int g : m_groupColumns)
        levels.push_back({&m_caches[static_cast<size_t>(g)].codes(), false,
                          m_caches[static_cast<size_t>(g)].distinctCount()});
    if (m_sortColumn >= 0)
        levels.push_back({&m_caches[static_cast<size_t>(m_sortColumn)].codes(),
                          m_sortOrder == Qt::DescendingOrder,
                          m_caches[static_cast<size_t>(m_sortColumn)].distinctCount()});
    return levels;
}

namespace {

// Flips codes for descending levels so that a smaller result always sorts first. For example, with
// 5 distinct values, code 1 becomes 3.
int levelCode(const std::vector<int>& codes, bool descending, int distinct, int row) {
    const int c = codes[static_cast<size_t>(row)];
    return descending ? distinct - 1 - c : c;
}

} // namespace

// Compares two dataset rows level by level. Ties fall back to the dataset row index, so distinct
// rows are never equal and the order matches the key sort in orderRows.
bool GridModel::rowLess(const std::vector<Level>& levels, int a, int b) {
    for (const Level& l : levels) {
        const int ca = levelCode(*l.codes, l.descending, l.distinct, a);
        const int cb = levelCode(*l.codes, l.descending, l.distinct, b);
        if (ca != cb)
            return ca < cb;
    }
    return a < b;
}

// Sorts rows into display order by packing the codes of all levels into one 64-bit key per row,
// with the outer levels in the high bits.
void GridModel::orderRows(std::vector<int>& rows) const {
    const std::vector<Level> levels = orderLevels();
    if (levels.empty() || rows.size() < 2)
        return;
    int bits = 0;
    for (const Level& l : levels)
        bits += bitsFor(l.distinct);
    // If the keys do not fit into 64 bits, the code compares level by level instead.
    if (bits > 64) {
        std::sort(rows.begin(), rows.end(), [&](int a, int b) { return rowLess(levels, a, b); });
        return;
    }
    // For example, a group level with 3 distinct values uses 2 bits and a sort level with 10
    // values uses 4 bits, so key = (group << 4) | sort and bits = 6.
    std::vector<quint64> keys(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        quint64 key = 0;
        for (const Level& l : levels)
            key = (key << bitsFor(l.distinct)) |
                  static_cast<quint64>(levelCode(*l.codes, l.descending, l.distinct, rows[i]));
        keys[i] = key;
    }
    // rows come in dataset order, so a stable sort by key keeps it among equal keys
    if (bits <= 44) {
        radixSort(keys, rows, bits);
    } else {
        // Pairs compare by key and then by row index, which keeps dataset order among equal keys
        // just as rowLess does.
        std::vector<std::pair<quint64, int>> keyed(rows.size());
        for (size_t i = 0; i < rows.size(); ++i)
            keyed[i] = {keys[i], rows[i]};
        std::sort(keyed.begin(), keyed.end());
        for (size_t i = 0; i < keyed.size(); ++i)
            rows[i] = keyed[i].second;
    }
}

// Walks m_filtered, which orderRows has grouped by code, and opens a new Group whenever a level's
// code changes. This fills m_groups, the visible m_rows, m_displayOf and m_rowGroup; dataset rows
// that never appear stay at -1 and kHidden.
void GridModel::buildDisplayList() {
    const int n =
        m_caches.empty() ? (m_dataset ? m_dataset->rowCount() : 0) : m_caches.front().rowCount();
    m_rows.clear();
    m_groups.clear();
    m_displayOf.assign(static_cast<size_t>(n), -1);
    m_rowGroup.assign(static_cast<size_t>(n), kHidden);
    m_rows.reserve(m_filtered.size() + 16);
    const int depth = m_groupColumns.size();
    const std::vector<int>* groupCodes[2] = {nullptr, nullptr};
    for (int l = 0; l < depth; ++l)
        groupCodes[l] = &m_caches[static_cast<size_t>(m_groupColumns[l])].codes();
    int current[2] = {-1, -1};
    int currentCode[2] = {-1, -1};
    for (int r : m_filtered) {
        int changedFrom = depth;
        for (int l = 0; l < depth; ++l) {
            // Finds the outermost level whose code differs from the previous row; that level and
            // every inner level get new groups. For example, rows (A,x), (A,y), (B,x) open A and
            // x, then only y under A, then B and x.
            if ((*groupCodes[l])[static_cast<size_t>(r)] != currentCode[l]) {
                changedFrom = l;
                break;
            }
        }
        for (int l = changedFrom; l < depth; ++l) {
            Group g;
            g.level = l;
            g.column = m_groupColumns[l];
            g.code = (*groupCodes[l])[static_cast<size_t>(r)];
            g.parent = l > 0 ? current[l - 1] : -1;
            g.firstRow = r;
            current[l] = static_cast<int>(m_groups.size());
            m_groups.push_back(g);
            // Collapse state is looked up by the group's value path rather than by its index,
            // because indices change with every rebuild.
            if (!m_collapsed.isEmpty())
                m_groups.back().expanded = !m_collapsed.contains(groupKey(current[l]));
            // A header is shown if it is outer or its outer group is expanded; checking current[0]
            // is enough because there are at most two levels.
            const bool parentsOpen = l == 0 || (m_groups[static_cast<size_t>(current[0])].expanded);
            currentCode[l] = g.code;
            if (parentsOpen)
                m_rows.push_back({-1, current[l]});
        }
        // The innermost group is recorded even for rows hidden by a collapsed group, so
        // recomputeSums still counts them; only filtered-out rows stay kHidden.
        m_rowGroup[static_cast<size_t>(r)] = depth > 0 ? current[depth - 1] : kUngrouped;
        bool open = true;
        for (int l = 0; l < depth; ++l)
            open = open && m_groups[static_cast<size_t>(current[l])].expanded;
        if (open) {
            m_displayOf[static_cast<size_t>(r)] = static_cast<int>(m_rows.size());
            m_rows.push_back({r, depth > 0 ? current[depth - 1] : -1});
        }
    }
}

// Recomputes everything from the caches inside one model reset. The filtered count is taken before
// ordering, and sums come last because they read m_rowGroup and m_groups from buildDisplayList.
void GridModel::rebuild() {
    beginResetModel();
    const int n =
        m_caches.empty() ? (m_dataset ? m_dataset->rowCount() : 0) : m_caches.front().rowCount();
    m_filtered = filterRows(0, n);
    m_filteredCount = static_cast<int>(m_filtered.size());
    orderRows(m_filtered);
    buildDisplayList();
    recomputeSums();
    endResetModel();
    emit rebuilt();
    emit summariesChanged();
}

// Tells whether two display rows from different builds show the same thing. Data rows match by
// dataset row. Group rows match if they have the same level and the same codes at that level and
// every outer level, read through each group's first member in the current caches.
bool GridModel::sameDisplayRow(const DisplayRow& a, const std::vector<Group>& groupsA,
                               const DisplayRow& b, const std::vector<Group>& groupsB) const {
    if ((a.datasetRow < 0) != (b.datasetRow < 0))
        return false;
    if (a.datasetRow >= 0)
        return a.datasetRow == b.datasetRow;
    const Group& ga = groupsA[static_cast<size_t>(a.group)];
    const Group& gb = groupsB[static_cast<size_t>(b.group)];
    if (ga.level != gb.level)
        return false;
    for (int l = 0; l <= ga.level; ++l) {
        const GridColumnCache& cache = m_caches[static_cast<size_t>(m_groupColumns[l])];
        if (cache.code(ga.firstRow) != cache.code(gb.firstRow))
            return false;
    }
    return true;
}

// Extends every cache by the appended rows, then places those that pass the filters into the
// existing display order without a full reset, so views keep their scroll position, current row
// and selection.
void GridModel::onRowsAppended(int first, int count) {
    if (!m_dataset || count <= 0)
        return;
    for (size_t c = 0; c < m_caches.size(); ++c) {
        GridColumnCache& cache = m_caches[c];
        const int before = cache.rowCount();
        try {
            if (cache.field() >= 0) {
                cache.append(*m_dataset, first, count);
                continue;
            }
        } catch (const std::exception& e) {
            qWarning("Grid column '%s': %s", qPrintable(m_columns[int(c)].fieldName), e.what());
        }
        // Tops the cache up with nulls to before + count rows, whether append failed part way or
        // the column has no field, so the row counts of all caches stay equal.
        cache.appendNulls(before + count - cache.rowCount());
    }

    // The new rows in display order, merged into the shown ones.
    std::vector<int> added = filterRows(first, first + count);
    orderRows(added);
    std::vector<int> merged;
    merged.reserve(m_filtered.size() + added.size());
    const std::vector<Level> levels = orderLevels();
    // Both lists are in rowLess order, m_filtered from earlier ordering and added from orderRows,
    // so a merge produces the same order that a full sort would.
    std::merge(m_filtered.begin(), m_filtered.end(), added.begin(), added.end(),
               std::back_inserter(merged), [&](int a, int b) { return rowLess(levels, a, b); });
    m_filtered = std::move(merged);
    m_filteredCount = static_cast<int>(m_filtered.size());

    const std::vector<DisplayRow> oldRows = std::move(m_rows);
    const std::vector<Group> oldGroups = std::move(m_groups);
    buildDisplayList();
    recomputeSums();

    // The shown rows keep their order; find where the new ones go.
    std::vector<int> oldAt(m_rows.size(), -1); // new display row -> old one, -1 when new
    size_t j = 0;
    // Greedy in-order matching: each new display row takes the next old row only if it shows the
    // same thing, so oldAt is -1 exactly for the rows to insert.
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (j < oldRows.size() && sameDisplayRow(m_rows[i], m_groups, oldRows[j], oldGroups))
            oldAt[i] = static_cast<int>(j++);
    // If some old row found no match, the model falls back to a full reset.
    if (j != oldRows.size()) { // cannot happen while rows only come after; keep it right anyway
        beginResetModel();
        endResetModel();
        emit rebuilt();
        emit summariesChanged();
        return;
    }
    const int oldCount = static_cast<int>(oldRows.size());
    const int newCount = static_cast<int>(m_rows.size());
    // True when every old row kept its index, so all new rows lie after them.
    bool atEnd = true; // every new row after the last old one
    for (int i = 0; i < oldCount && atEnd; ++i)
        atEnd = oldAt[static_cast<size_t>(i)] == i;

    if (newCount > oldCount) {
        if (atEnd) {
            const std::vector<DisplayRow> finalRows = std::move(m_rows);
            // While beginInsertRows runs, the model must still report only the old rows, so m_rows
            // is cut back to them until the insert is announced.
            m_rows.assign(finalRows.begin(), finalRows.begin() + oldCount);
            beginInsertRows({}, oldCount, newCount - 1);
            m_rows = finalRows;
            endInsertRows();
        } else {
            // Add the new rows at the end, then move every row to its place in one layout
            // change: the view keeps its current row and position.
            std::vector<DisplayRow> finalRows = std::move(m_rows);
            // For example, old [a,b,c] and new [a,n,b,c] give oldAt [0,-1,1,2], interim [a,b,c,n]
            // and finalAt [0,2,3,1].
            std::vector<int> finalAt(finalRows.size()); // interim row -> final row
            std::vector<DisplayRow> interim(finalRows.size());
            int tail = oldCount;
            for (int i = 0; i < newCount; ++i) {
                const int at =
                    oldAt[static_cast<size_t>(i)] >= 0 ? oldAt[static_cast<size_t>(i)] : tail++;
                interim[static_cast<size_t>(at)] = finalRows[static_cast<size_t>(i)];
                finalAt[static_cast<size_t>(at)] = i;
            }
            m_rows.assign(interim.begin(), interim.begin() + oldCount);
            beginInsertRows({}, oldCount, newCount - 1);
            m_rows = std::move(interim);
            endInsertRows();
            // Persistent indices that point into the interim list are moved to their final rows;
            // anything past the interim list becomes invalid.
            emit layoutAboutToBeChanged({}, QAbstractItemModel::NoLayoutChangeHint);
            const QModelIndexList from = persistentIndexList();
            QModelIndexList to;
            to.reserve(from.size());
            for (const QModelIndex& index : from)
                to.append(
                    index.isValid() && index.row() < newCount
                        ? createIndex(finalAt[static_cast<size_t>(index.row())], index.column())
                        : QModelIndex());
            m_rows = std::move(finalRows);
            changePersistentIndexList(from, to);
            emit layoutChanged({}, QAbstractItemModel::NoLayoutChangeHint);
        }
    }
    // Group rows show counts and sums that the append may have changed, so with grouping every
    // cell is refreshed. When no rows became visible (all filtered out or collapsed), this and
    // summariesChanged are the only notifications.
    if (!m_groups.empty() && rowCount() > 0) // group sums changed
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    emit summariesChanged();
}

// Totals the footer and group sums in raw decimal units over every row that passed the filters,
// including rows inside collapsed groups.
void GridModel::recomputeSums() {
    const size_t cols = static_cast<size_t>(m_columns.size());
    m_footerSums.assign(cols, 0);
    m_groupSumIndex.assign(cols, -1);
    std::vector<const db::Decimal::Raw*> footer, grouped;
    std::vector<int> footerCols;
    for (int c = 0; c < m_columns.size(); ++c) {
        const GridColumnCache& cache = m_caches[static_cast<size_t>(c)];
        // Only number columns with exactly one raw number per row are summed; any other column
        // keeps a footer sum of 0 and a group sum index of -1.
        if (cache.kind() != GridColumnCache::Kind::Number ||
            cache.rowNumbers().size() != cache.codes().size())
            continue;
        if (m_columns[c].footer == GridSummary::Sum) {
            footerCols.push_back(c);
            footer.push_back(cache.rowNumbers().data());
        }
        if (m_columns[c].groupSum) {
            m_groupSumIndex[static_cast<size_t>(c)] = static_cast<int>(grouped.size());
            grouped.push_back(cache.rowNumbers().data());
        }
    }
    const size_t width = grouped.size();
    m_groupSumWidth = static_cast<int>(width);
    // m_groupSums is flat, group * width + k. For example, with width 2, group 3's second summed
    // column is at index 7.
    m_groupSums.assign(m_groups.size() * width, 0);
    for (Group& g : m_groups)
        g.count = 0;

    // One pass in dataset order over the shown rows: footer sums and the innermost groups.
    const size_t n = m_rowGroup.size();
    std::vector<db::Decimal::Raw> footerSums(footer.size(), 0);
    for (size_t r = 0; r < n; ++r) {
        const int g = m_rowGroup[r];
        if (g == kHidden)
            continue;
        for (size_t k = 0; k < footer.size(); ++k)
            footerSums[k] += footer[k][r];
        // Ungrouped rows (-1) count toward the footer only.
        if (g < 0)
            continue;
        ++m_groups[static_cast<size_t>(g)].count;
        db::Decimal::Raw* sums = m_groupSums.data() + static_cast<size_t>(g) * width;
        for (size_t k = 0; k < width; ++k)
            sums[k] += grouped[k][r];
    }
    for (size_t k = 0; k < footer.size(); ++k)
        m_footerSums[static_cast<size_t>(footerCols[k])] = footerSums[k];
    // Inner groups follow their parent in the list: add them up from the back.
    for (size_t g = m_groups.size(); g-- > 0;) {
        const Group& grp = m_groups[g];
        if (grp.parent < 0)
            continue;
        m_groups[static_cast<size_t>(grp.parent)].count += grp.count;
        for (size_t k = 0; k < width; ++k)
            m_groupSums[static_cast<size_t>(grp.parent) * width + k] += m_groupSums[g * width + k];
    }
}

bool GridModel::isGroupRow(int displayRow) const {
    return displayRow >= 0 && displayRow < static_cast<int>(m_rows.size()) &&
           m_rows[static_cast<size_t>(displayRow)].datasetRow < 0;
}

int GridModel::datasetRow(int displayRow) const {
    if (displayRow < 0 || displayRow >= static_cast<int>(m_rows.size()))
        return -1;
    return m_rows[static_cast<size_t>(displayRow)].datasetRow;
}

int GridModel::displayRowOf(int datasetRow) const {
    if (datasetRow < 0 || datasetRow >= static_cast<int>(m_displayOf.size()))
        return -1;
    return m_displayOf[static_cast<size_t>(datasetRow)];
}

// Shows the column caption and the group's display value, for example "Caption: value".
QString GridModel::groupText(int displayRow) const {
    if (!isGroupRow(displayRow))
        return {};
    const Group& g = m_groups[static_cast<size_t>(m_rows[static_cast<size_t>(displayRow)].group)];
    return m_columns[g.column].caption + QStringLiteral(": ") +
           m_caches[static_cast<size_t>(g.column)].display(g.code);
}

QString GridModel::groupSumText(int displayRow, int column) const {
    if (!isGroupRow(displayRow) || column < 0 || column >= m_columns.size() ||
        !m_columns[column].groupSum)
        return {};
    const int group = m_rows[static_cast<size_t>(displayRow)].group;
    // k is -1 for a column flagged groupSum whose cache is not summable, and then no text is
    // shown.
    const int k = m_groupSumIndex[static_cast<size_t>(column)];
    if (k < 0)
        return {};
    return formatSum(column,
                     m_groupSums[static_cast<size_t>(group) * static_cast<size_t>(m_groupSumWidth) +
                                 static_cast<size_t>(k)]);
}

bool GridModel::isGroupExpanded(int displayRow) const {
    return isGroupRow(displayRow) &&
           m_groups[static_cast<size_t>(m_rows[static_cast<size_t>(displayRow)].group)].expanded;
}

// The change is stored by value path in m_collapsed and applied with a full rebuild(), because
// showing or hiding a group shifts every later display row.
void GridModel::setGroupExpanded(int displayRow, bool expanded) {
    if (!isGroupRow(displayRow) || isGroupExpanded(displayRow) == expanded)
        return;
    const QString key = groupKey(m_rows[static_cast<size_t>(displayRow)].group);
    if (expanded)
        m_collapsed.remove(key);
    else
        m_collapsed.insert(key);
    rebuild();
}

// Builds the path from the outermost group down, with every value prefixed by the 0x1f character;
// for example B under A becomes 0x1f A 0x1f B. Groups whose display texts are equal at every level
// share a key and therefore one collapse state.
QString GridModel::groupKey(int group) const {
    QString key;
    for (int g = group; g >= 0; g = m_groups[static_cast<size_t>(g)].parent) {
        const Group& grp = m_groups[static_cast<size_t>(g)];
        key.prepend(QChar(0x1f) + m_caches[static_cast<size_t>(grp.column)].display(grp.code));
    }
    return key;
}

QString GridModel::formatSum(int column, db::Decimal::Raw sum) const {
    const GridColumn& col = m_columns[column];
    const db::Decimal d = db::Decimal::fromRaw(sum);
    return col.format.isNumber() ? col.format.formatNumber(d) : d.toString();
}

db::Decimal GridModel::footerSum(int column) const {
    if (column < 0 || column >= static_cast<int>(m_footerSums.size()))
        return {};
    return db::Decimal::fromRaw(m_footerSums[static_cast<size_t>(column)]);
}

// The footer text is formed as follows. With None, the pattern is returned as it stands. With
// Count, it is the number of rows that passed the filters, collapsed ones included. With Sum, it
// is empty when no rows passed. A pattern containing %1 receives the value in its place; otherwise
// the value is appended, for example "Total: " plus "12".
QString GridModel::footerText(int column) const {
    if (column < 0 || column >= m_columns.size())
        return {};
    const GridColumn& col = m_columns[column];
    QString value;
    switch (col.footer) {
    case GridSummary::None:
        return col.footerPattern;
    case GridSummary::Count:
        value = QString::number(m_filteredCount);
        break;
    case GridSummary::Sum:
        if (m_filteredCount == 0) // no rows, no sum
            return {};
        value = formatSum(column, m_footerSums[static_cast<size_t>(column)]);
        break;
    }
    if (col.footerPattern.isEmpty())
        return value;
    return col.footerPattern.contains(QLatin1String("%1")) ? col.footerPattern.arg(value)
                                                           : col.footerPattern + value;
}

// Takes a dataset row, not a display row, so it works for rows that are filtered out or collapsed.
QString GridModel::cellText(int datasetRow, int column) const {
    if (column < 0 || column >= m_columns.size())
        return {};
    const GridColumnCache& cache = m_caches[static_cast<size_t>(column)];
    if (datasetRow < 0 || datasetRow >= cache.rowCount())
        return {};
    return cache.displayAt(datasetRow);
}

// Compares the cached codes of this row and the one at displayRow + step. If either row is a group
// row or out of range, the values count as different, so merging never crosses a group header.
bool GridModel::sameAsNeighbour(int displayRow, int column, int step) const {
    const int other = displayRow + step;
    const int a = datasetRow(displayRow);
    const int b = datasetRow(other);
    if (a < 0 || b < 0)
        return false;
    const GridColumnCache& cache = m_caches[static_cast<size_t>(column)];
    return cache.code(a) == cache.code(b);
}

int GridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_columns.size();
}

// Roles that apply to both kinds of row are answered first. A group row then shows only its sum
// text for the column, and data rows read their values from the cache.
QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(m_rows.size()))
        return {};
    const int c = index.column();
    const GridColumn& col = m_columns[c];
    const GridColumnCache& cache = m_caches[static_cast<size_t>(c)];
    const int r = m_rows[static_cast<size_t>(index.row())].datasetRow;
    switch (role) {
    case DatasetRowRole:
        return r;
    case IsGroupRole:
        return r < 0;
    case GroupLevelRole:
        return r < 0 ? m_groups[static_cast<size_t>(m_rows[static_cast<size_t>(index.row())].group)]
                           .level
                     : -1;
    case CheckBoxRole:
        return col.checkBox;
    case Qt::TextAlignmentRole:
        if (col.alignment)
            return QVariant::fromValue(col.alignment);
        return QVariant::fromValue(
            (cache.kind() == GridColumnCache::Kind::Number ? Qt::AlignRight : Qt::AlignLeft) |
            Qt::AlignVCenter);
    default:
        break;
    }
    if (r < 0) {
        if (role == Qt::DisplayRole)
            return groupSumText(index.row(), c);
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
        return col.checkBox ? QVariant() : QVariant(cache.displayAt(r));
    case Qt::CheckStateRole:
        if (!col.checkBox)
            return {};
        return cache.checkedAt(r) ? Qt::Checked : Qt::Unchecked;
    case Qt::EditRole: {
        if (!m_dataset || cache.field() < 0)
            return {};
        const QVariant v = m_dataset->value(r, cache.field());
        // A number is returned as a plain decimal string with the column locale's decimal point,
        // for example 1234.5 becomes "1234,5" under a comma locale, so it matches what parseNumber
        // accepts in setData.
        if (cache.kind() == GridColumnCache::Kind::Number && !v.isNull()) {
            QString s = db::Dataset::toDecimal(v).toString();
            return s.replace(u'.', col.format.locale().decimalPoint());
        }
        if (cache.kind() == GridColumnCache::Kind::Date)
            return v.toDateTime().date();
        return db::Dataset::toString(v);
    }
    case MergedAboveRole:
        return col.merged && sameAsNeighbour(index.row(), c, -1);
    case MergedBelowRole:
        return col.merged && sameAsNeighbour(index.row(), c, +1);
    default:
        return {};
    }
}

// Writes through the dataset and returns false for group rows, read-only columns, columns without
// a field and unsupported roles. Text for number and date columns is parsed in the column's
// locale, and blank text is written as null.
bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || !m_dataset)
        return false;
    const int c = index.column();
    const GridColumn& col = m_columns[c];
    const GridColumnCache& cache = m_caches[static_cast<size_t>(c)];
    const int r = datasetRow(index.row());
    if (r < 0 || !col.editable || cache.field() < 0)
        return false;
    QVariant v = value;
    if (role == Qt::CheckStateRole && col.checkBox) {
        // A check box value is stored as a bool: true only for Qt::Checked.
        v = value.toInt() == Qt::Checked;
    } else if (role != Qt::EditRole) {
        return false;
    } else if (cache.kind() == GridColumnCache::Kind::Number &&
               value.metaType().id() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        db::Decimal d;
        if (text.isEmpty()) {
            v = QVariant();
        } else if (GridFilter::parseNumber(text, col.format.locale(), &d)) {
            v = QVariant::fromValue(d);
        } else {
            emit editRejected(tr("'%1' is not a valid number.").arg(text));
            return false;
        }
    } else if (cache.kind() == GridColumnCache::Kind::Date &&
               value.metaType().id() == QMetaType::QString) {
        QDate d;
        const QString text = value.toString().trimmed();
        if (text.isEmpty()) {
            v = QVariant();
        } else if (GridFilter::parseDate(text, col.format.locale(),
                                         DisplayFormat::dateOnly(col.format.locale()).datePattern(),
                                         &d)) {
            v = QDateTime(d, QTime(0, 0));
        } else {
            emit editRejected(tr("'%1' is not a valid date.").arg(text));
            return false;
        }
    }
    // Errors from the dataset reach the user through editRejected, and the edit is then reported
    // as failed.
    try {
        m_dataset->setValue(r, cache.field(), v);
    } catch (const std::exception& e) {
        emit editRejected(QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return {};
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const GridColumn& col = m_columns[index.column()];
    // Group rows are never editable. Editable check box columns are checkable rather than
    // editable, so a view can toggle them but never opens a text editor on them.
    if (col.editable && !isGroupRow(index.row()))
        f |= col.checkBox ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return f;
}

// Only horizontal sections inside the column range get captions; every other request goes to the
// base class.
QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_columns[section].caption;
    return {};
}

// Refreshes the column over the changed field and every column over a non-Data field, since such
// fields may depend on the changed value. The row keeps its place and filter status until the next
// rebuild().
void GridModel::onValueChanged(int row, int field) {
    if (!m_dataset)
        return;
    bool changed = false;
    for (size_t c = 0; c < m_caches.size(); ++c) {
        GridColumnCache& cache = m_caches[c];
        const int f = cache.field();
        if (f < 0)
            continue;
        if (f != field && m_dataset->field(f).kind == db::FieldKind::Data)
            continue;
        QVariant v;
        try {
            // If reading the value fails, v stays null and the cache is set to null for this row.
            v = m_dataset->value(row, f);
        } catch (const std::exception& e) {
            qWarning("Grid column '%s': %s", qPrintable(m_columns[int(c)].fieldName), e.what());
        }
        changed |= cache.updateRow(row, v);
    }
    if (!changed)
        return;
    recomputeSums();
    if (m_rows.empty())
        return;
    const int shown = displayRowOf(row);
    // Without grouping, only the changed row and its two neighbours are refreshed, because their
    // Merged roles depend on this row. With grouping, group sums may change too, so everything is
    // refreshed.
    if (m_groups.empty() && shown >= 0)
        emit dataChanged(index(std::max(0, shown - 1), 0),
                         index(std::min(rowCount() - 1, shown + 1), columnCount() - 1));
    else
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    emit summariesChanged();
}

// Inserts a null into columns without a field or whose value could not be read, so all caches
// shift equally. The full rebuild is needed because every later dataset row index has moved.
void GridModel::onRowInserted(int row) {
    for (size_t c = 0; c < m_caches.size(); ++c) {
        const int f = m_caches[c].field();
        QVariant v;
        try {
            if (m_dataset && f >= 0)
                v = m_dataset->value(row, f);
        } catch (const std::exception& e) {
            qWarning("Grid column '%s': %s", qPrintable(m_columns[int(c)].fieldName), e.what());
        }
        m_caches[c].insertRow(row, v);
    }
    rebuild();
}

// Every cache drops the row so that indices stay aligned, and then the display list is rebuilt
// against the shifted dataset rows.
void GridModel::onRowRemoved(int row) {
    for (auto& cache : m_caches)
        cache.removeRow(row);
    rebuild();
}

} // namespace ui
