/*
 * Builds a table widget from a GridModel, GridView and GridHeader with filter editors, plus a
 * footer and a load-progress bar, and keeps the view's focused row in step with a dataset's
 * current row. Typed filter text is collected per column and applied after a single-shot timer;
 * filtering, sorting and grouping all end in m_model->rebuild(), which resets the model. Around
 * each reset the grid saves the current column and sideways scroll, then restoreFocus puts the
 * cursor back on the same dataset row or on the first data row. m_syncing keeps view-to-dataset
 * and dataset-to-view updates from echoing back. Columns go through addColumn so header editors,
 * widths, visibility and edit triggers follow.
 */
#include "DataGrid.h"

#include <QScrollBar>

#include "GridColumnChooser.h"
#include "GridDelegate.h"
#include "GridFooter.h"
#include "GridHeader.h"
#include "GridModel.h"
#include "GridView.h"
#include "MessageService.h"
#include "db/BackgroundQuery.h"
#include "db/Dataset.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace ui {

// The header is given the model and the address of m_bands, a member that lives as long as the
// grid, so later band changes are read by the header without passing them again.
DataGrid::DataGrid(QWidget* parent) : QWidget(parent) {
    m_model = new GridModel(this);
    m_model->setObjectName(QStringLiteral("gridModel"));
    m_view = new GridView(m_model, this);
    m_view->setObjectName(QStringLiteral("gridView"));
    m_header = new GridHeader(m_view);
    m_header->setObjectName(QStringLiteral("gridHeader"));
    m_header->setGridModel(m_model);
    m_header->setBands(&m_bands);
    m_view->setHorizontalHeader(m_header);
    // The user cannot drag sections, so visibleColumns and the band row see a fixed column order.
    m_header->setSectionsMovable(false);
    m_view->setItemDelegate(new GridDelegate(m_view));
    m_footer = new GridFooter(m_view, m_model, this);
    m_footer->setObjectName(QStringLiteral("gridFooter"));
    m_footer->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    layout->addWidget(m_footer);

    m_loadBar = new QWidget(this);
    m_loadBar->setObjectName(QStringLiteral("loadBar"));
    auto* barLayout = new QHBoxLayout(m_loadBar);
    barLayout->setContentsMargins(4, 1, 4, 1);
    m_loadStatus = new QLabel(m_loadBar);
    m_loadStatus->setObjectName(QStringLiteral("loadStatus"));
    auto* cancel = new QToolButton(m_loadBar);
    cancel->setObjectName(QStringLiteral("loadCancel"));
    cancel->setText(QStringLiteral("Cancel"));
    // m_loader is a QPointer, so this check also covers a loader destroyed after it was attached.
    connect(cancel, &QToolButton::clicked, this, [this] {
        if (m_loader)
            m_loader->cancel();
    });
    barLayout->addWidget(m_loadStatus);
    barLayout->addWidget(cancel);
    barLayout->addStretch();
    m_loadBar->hide();
    layout->addWidget(m_loadBar);

    // Each keystroke restarts the 150 ms timer: typing "abc" quickly gives one rebuild 150 ms
    // after the last key instead of three; setFilterDelay changes the interval.
    m_filterTimer.setSingleShot(true);
    m_filterTimer.setInterval(150);
    connect(&m_filterTimer, &QTimer::timeout, this, &DataGrid::flushFilter);
    connect(m_header, &GridHeader::filterEdited, this, [this](int column, const QString& text) {
        // insert replaces an earlier pending text for the same column, so only the latest text per
        // column is applied.
        m_pendingFilters.insert(column, text);
        m_filterTimer.start();
    });
    connect(m_header, &QHeaderView::sectionClicked, this, &DataGrid::onHeaderClicked);
    m_header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_header, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // WA_DeleteOnClose frees the menu once it closes, so a menu is not left behind for each
        // right-click.
        QMenu* menu = createColumnChooserMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(m_header->mapToGlobal(pos));
    });
    // A filter, sort or grouping change rebuilds the rows: keep the column the user is
    // in and the sideways scroll, so the view does not jump back to the first column.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        m_keptScroll = m_view->horizontalScrollBar()->value();
        // With no valid current cell the previous m_keptColumn stays as it was.
        if (const QModelIndex cur = m_view->currentIndex(); cur.isValid())
            m_keptColumn = cur.column();
    });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        // restoreFocus runs first because its scrollTo can move the horizontal bar; the saved
        // position is then written over that.
        restoreFocus();
        if (m_keptScroll >= 0)
            m_view->horizontalScrollBar()->setValue(m_keptScroll);
        // -1 marks that no scroll position is saved.
        m_keptScroll = -1;
    });
    connect(m_model, &GridModel::editRejected, this, &DataGrid::editRejected);
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { onCurrentChanged(current); });
    connect(m_view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        // Display rows that map to no dataset row give a negative value and emit nothing.
        const int r = m_model->datasetRow(index.row());
        if (r >= 0)
            emit doubleClicked(r);
    });
    connect(m_view, &GridView::enterPressed, this, [this](int displayRow) {
        const int r = m_model->datasetRow(displayRow);
        if (r >= 0)
            emit enterPressed(r);
    });
}

DataGrid::~DataGrid() = default;

// Drops every connection to the previous loader before attaching the new one, so an old loader no
// longer drives the bar; the old loader is not deleted here. Passing nullptr hides the bar and
// stops there.
void DataGrid::setLoader(db::BackgroundQuery* loader) {
    for (const auto& c : m_loaderConnections)
        disconnect(c);
    m_loaderConnections.clear();
    m_loader = loader;
    m_loadBar->setVisible(loader && loader->isRunning());
    if (!loader)
        return;
    auto show = [this](int rows) {
        // QLocale() is the default locale, so the count is shown with its digit grouping.
        m_loadStatus->setText(QStringLiteral("Reading rows: %1").arg(QLocale().toString(rows)));
    };
    // Shows the count already read, so a loader attached mid-read starts from its current figure
    // rather than an empty label.
    show(loader->rowsRead());
    m_loaderConnections << connect(loader, &db::BackgroundQuery::progress, this, show);
    m_loaderConnections << connect(loader, &db::BackgroundQuery::runningChanged, this,
                                   [this, show](bool running) {
                                       // A new run resets the label to 0 before its first progress
                                       // signal arrives.
                                       if (running)
                                           show(0);
                                       m_loadBar->setVisible(running);
                                   });
    m_loaderConnections << connect(loader, &db::BackgroundQuery::failed, this,
                                   [](const QString& message) { MessageService::error(message); });
}

// Creates a loader owned by this widget only when none is attached or the attached one was
// destroyed; otherwise returns whatever setLoader was last given.
db::BackgroundQuery* DataGrid::loader() {
    if (!m_loader) {
        auto* own = new db::BackgroundQuery(this);
        own->setObjectName(QStringLiteral("gridLoader"));
        setLoader(own);
    }
    return m_loader;
}

bool DataGrid::isLoading() const {
    return m_loader && m_loader->isRunning();
}

bool DataGrid::isLoadBarVisible() const {
    return !m_loadBar->isHidden();
}

// Visibility is reapplied because columns may already carry this band's index: before the band
// existed they counted as shown, and a band added with visible false now hides them.
int DataGrid::addBand(const QString& caption, bool visible, bool offered) {
    m_bands.append(GridBand{caption, visible, offered});
    applyColumnVisibility();
    return m_bands.size() - 1;
}

// With a dataset attached, caches and rows are rebuilt so the new column has values at once;
// without one this waits for setDataset. The header's editors are rebuilt so the filter row gets
// an editor for the column.
int DataGrid::addColumn(const GridColumn& column) {
    const int index = m_model->addColumn(column);
    if (m_model->dataset()) {
        m_model->rebuildCaches();
        m_model->rebuild();
    }
    m_header->rebuildEditors();
    m_view->setColumnWidth(index, column.width);
    applyColumnVisibility();
    updateEditTriggers();
    return index;
}

void DataGrid::addColumns(const std::vector<GridBandSpec>& bands) {
    for (const GridBandSpec& b : bands) {
        // Each band is added before its columns so they receive its index.
        const int band = addBand(QString::fromLatin1(b.caption), b.visible, b.offered);
        for (const GridColumnSpec& c : b.columns)
            addColumn(c.toColumn(band));
    }
}

void DataGrid::addColumns(const std::vector<GridColumnSpec>& columns) {
    // Band -1 means no band, which applyColumnVisibility counts as always shown.
    for (const GridColumnSpec& c : columns)
        addColumn(c.toColumn(-1));
}

void DataGrid::setDataset(db::Dataset* dataset) {
    // Disconnects every signal from the old dataset to this grid, not only currentRowChanged.
    if (m_model->dataset())
        disconnect(m_model->dataset(), nullptr, this, nullptr);
    // Cleared so a row number left over from the old dataset is not taken as already focused by
    // onCurrentChanged.
    m_focused = -1;
    m_model->setDataset(dataset);
    if (dataset) {
        connect(dataset, &db::Dataset::currentRowChanged, this, &DataGrid::onDatasetCurrentChanged);
        if (dataset->currentRow() >= 0)
            focusDatasetRow(dataset->currentRow());
    }
}

db::Dataset* DataGrid::dataset() const {
    return m_model->dataset();
}

// Unknown field names are skipped: {"A", "Missing"} groups by column A only.
void DataGrid::setGroupColumns(const QStringList& fieldNames) {
    QVector<int> columns;
    for (const QString& f : fieldNames) {
        const int c = m_model->columnIndex(f);
        if (c >= 0)
            columns.append(c);
    }
    m_model->setGroupColumns(columns);
    m_model->rebuild();
}

void DataGrid::setFilterRowVisible(bool visible) {
    m_header->setFilterRowVisible(visible);
    applyColumnVisibility();
}

bool DataGrid::isFilterRowVisible() const {
    return m_header->isFilterRowVisible();
}

void DataGrid::setFooterVisible(bool visible) {
    m_footer->setVisible(visible);
}

bool DataGrid::isFooterVisible() const {
    return !m_footer->isHidden();
}

int DataGrid::columnCount() const {
    return m_model->gridColumnCount();
}

const GridColumn& DataGrid::column(int index) const {
    return m_model->gridColumn(index);
}

int DataGrid::columnIndex(const QString& fieldName) const {
    return m_model->columnIndex(fieldName);
}

QStringList DataGrid::visibleColumns() const {
    QStringList out;
    // Walks sections in on-screen order and maps each to its logical column, so the list follows
    // what the user sees and leaves out columns hidden by their own flag or by their band.
    for (int v = 0; v < m_header->count(); ++v) {
        const int logical = m_header->logicalIndex(v);
        if (!m_header->isSectionHidden(logical))
            out << m_model->gridColumn(logical).fieldName;
    }
    return out;
}

bool DataGrid::isColumnVisible(const QString& fieldName) const {
    const int c = columnIndex(fieldName);
    return c >= 0 && !m_header->isSectionHidden(c);
}

void DataGrid::setColumnVisible(const QString& fieldName, bool visible) {
    const int c = columnIndex(fieldName);
    if (c < 0)
        return;
    // Only the column's own flag changes; a hidden band still keeps it hidden.
    m_model->gridColumn(c).visible = visible;
    applyColumnVisibility();
}

void DataGrid::setBandVisible(int band, bool visible) {
    // An out-of-range band index is ignored.
    if (band < 0 || band >= m_bands.size())
        return;
    m_bands[band].visible = visible;
    applyColumnVisibility();
}

void DataGrid::setColumnWidth(const QString& fieldName, int width) {
    const int c = columnIndex(fieldName);
    if (c >= 0)
        m_view->setColumnWidth(c, width);
}

// A column is shown only when its own flag is on and its band is shown; a negative or unknown band
// index counts as shown. Example: a visible column in band 2 whose band has visible false is
// hidden.
void DataGrid::applyColumnVisibility() {
    for (int c = 0; c < m_model->gridColumnCount(); ++c) {
        const GridColumn& col = m_model->gridColumn(c);
        const bool bandShown =
            col.band < 0 || col.band >= m_bands.size() || m_bands[col.band].visible;
        m_view->setColumnHidden(c, !(col.visible && bandShown));
    }
    m_header->updateGeometry();
    m_view->updateGeometry();
    // the band row may have appeared or gone: let the view re-lay its header out
    QMetaObject::invokeMethod(m_view, "updateGeometries");
    m_header->layoutEditors();
    m_header->viewport()->update();
    m_footer->update();
}

// Edit triggers turn on once any column is editable and not a check box; check-box columns alone
// leave NoEditTriggers.
void DataGrid::updateEditTriggers() {
    bool editable = false;
    for (int c = 0; c < m_model->gridColumnCount(); ++c)
        editable =
            editable || (m_model->gridColumn(c).editable && !m_model->gridColumn(c).checkBox);
    m_view->setEditTriggers(
        editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                       QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked
                 : QAbstractItemView::NoEditTriggers);
}

int DataGrid::rowCountVisible() const {
    return m_model->dataRowCount();
}

int DataGrid::displayRowCount() const {
    return m_model->rowCount();
}

bool DataGrid::isGroupRow(int visualRow) const {
    return m_model->isGroupRow(visualRow);
}

int DataGrid::datasetRowAt(int visualRow) const {
    return m_model->datasetRow(visualRow);
}

int DataGrid::visualRowOf(int datasetRow) const {
    return m_model->displayRowOf(datasetRow);
}

// An unknown field gives an empty string; a group row gives that column's group sum; a check-box
// column gives "1" or "0" from its check state; any other cell gives the model's text for its
// dataset row.
QString DataGrid::displayText(int visualRow, const QString& fieldName) const {
    const int c = columnIndex(fieldName);
    if (c < 0)
        return {};
    if (m_model->isGroupRow(visualRow))
        return m_model->groupSumText(visualRow, c);
    const int r = m_model->datasetRow(visualRow);
    if (r < 0)
        return {};
    if (m_model->gridColumn(c).checkBox)
        return m_model->data(m_model->index(visualRow, c), Qt::CheckStateRole).toInt() ==
                       Qt::Checked
                   ? QStringLiteral("1")
                   : QStringLiteral("0");
    return m_model->cellText(r, c);
}

QString DataGrid::groupRowText(int visualRow) const {
    return m_model->groupText(visualRow);
}

QString DataGrid::groupSumText(int visualRow, const QString& fieldName) const {
    // An unknown field passes -1 on to the model unchanged.
    return m_model->groupSumText(visualRow, columnIndex(fieldName));
}

void DataGrid::setGroupExpanded(int visualRow, bool expanded) {
    m_model->setGroupExpanded(visualRow, expanded);
}

QString DataGrid::footerText(const QString& fieldName) const {
    return m_model->footerText(columnIndex(fieldName));
}

// Sum wraps the model's footer sum; Count is the number of data rows after the filter, group rows
// not counted; no summary or an unknown field gives an invalid QVariant.
QVariant DataGrid::footerValue(const QString& fieldName) const {
    const int c = columnIndex(fieldName);
    if (c < 0)
        return {};
    switch (m_model->gridColumn(c).footer) {
    case GridSummary::Sum:
        return QVariant::fromValue(m_model->footerSum(c));
    case GridSummary::Count:
        return m_model->dataRowCount();
    case GridSummary::None:
        break;
    }
    return {};
}

void DataGrid::setFilterText(const QString& fieldName, const QString& text) {
    const int c = columnIndex(fieldName);
    if (c < 0)
        return;
    if (QLineEdit* e = m_header->filterEditor(c))
        e->setText(text);
    // Applied at once through flushFilter instead of waiting for the timer.
    m_pendingFilters.insert(c, text);
    flushFilter();
}

QString DataGrid::filterText(const QString& fieldName) const {
    const int c = columnIndex(fieldName);
    // A pending typed text wins over the applied one, so callers see what was typed before the
    // timer fires; applied texts are stored trimmed.
    return m_pendingFilters.contains(c) ? m_pendingFilters.value(c) : m_model->filterText(c);
}

// Clears editors and model filters for every column, drops pending texts and rebuilds once,
// whether or not any filter was set.
void DataGrid::clearFilters() {
    for (int c = 0; c < m_model->gridColumnCount(); ++c) {
        if (QLineEdit* e = m_header->filterEditor(c))
            e->clear();
        m_model->setFilterText(c, QString());
    }
    m_pendingFilters.clear();
    m_model->rebuild();
}

void DataGrid::flushFilter() {
    // Stopped so a timeout already pending does not run this a second time.
    m_filterTimer.stop();
    if (m_pendingFilters.isEmpty())
        return;
    bool changed = false;
    for (auto it = m_pendingFilters.constBegin(); it != m_pendingFilters.constEnd(); ++it) {
        // Texts are trimmed before comparing: typing "abc " after "abc" changes no filter and
        // causes no rebuild.
        if (m_model->filterText(it.key()) != it.value().trimmed()) {
            m_model->setFilterText(it.key(), it.value().trimmed());
            changed = true;
        }
    }
    m_pendingFilters.clear();
    if (changed)
        m_model->rebuild();
}

void DataGrid::sortBy(const QString& fieldName, Qt::SortOrder order) {
    const int c = columnIndex(fieldName);
    if (c < 0)
        return;
    m_model->setSortColumn(c, order);
    m_header->setSortIndicator(c, order);
    m_model->rebuild();
}

void DataGrid::clearSort() {
    m_model->setSortColumn(-1, Qt::AscendingOrder);
    m_header->setSortIndicator(-1, Qt::AscendingOrder);
    m_model->rebuild();
}

// The first click on a column sorts ascending, a click on the same column while ascending sorts
// descending, and a click on a descending column goes back to ascending.
void DataGrid::onHeaderClicked(int section) {
    const Qt::SortOrder order =
        m_model->sortColumn() == section && m_model->sortOrder() == Qt::AscendingOrder
            ? Qt::DescendingOrder
            : Qt::AscendingOrder;
    m_model->setSortColumn(section, order);
    m_header->setSortIndicator(section, order);
    m_model->rebuild();
}

void DataGrid::focusDatasetRow(int datasetRow) {
    const int display = m_model->displayRowOf(datasetRow);
    // A dataset row with no display position is left alone.
    if (display < 0)
        return;
    const QModelIndex cur = m_view->currentIndex();
    // Column choice: the current column if still shown, then the column kept across the last
    // rebuild, then the first shown column, then 0.
    int column = cur.isValid() && !m_view->isColumnHidden(cur.column()) ? cur.column() : -1;
    if (column < 0 && m_keptColumn >= 0 && m_keptColumn < m_model->columnCount() &&
        !m_view->isColumnHidden(m_keptColumn))
        column = m_keptColumn;
    if (column < 0)
        for (int c = 0; c < m_model->columnCount() && column < 0; ++c)
            if (!m_view->isColumnHidden(c))
                column = c;
    if (column < 0)
        column = 0;
    const QModelIndex index = m_model->index(display, column);
    m_view->setCurrentIndex(index);
    m_view->scrollTo(index);
}

// The dataset row the grid last reported as focused, or -1.
int DataGrid::focusedDatasetRow() const {
    return m_focused;
}

// Reads the view directly, so it can differ from focusedDatasetRow: with the cursor on a group row
// this gives -1 while m_focused still holds the last data row.
int DataGrid::currentDataRow() const {
    const QModelIndex cur = m_view->currentIndex();
    if (!cur.isValid() || m_model->isGroupRow(cur.row()))
        return -1;
    return m_model->datasetRow(cur.row());
}

void DataGrid::onCurrentChanged(const QModelIndex& current) {
    const int r = m_model->datasetRow(current.row());
    // Moves onto rows with no dataset row, or onto the row already focused, change nothing.
    if (r < 0 || r == m_focused)
        return;
    m_focused = r;
    // The user picked a row, so a row remembered for restoring is dropped.
    m_wanted = -1;
    if (auto* ds = m_model->dataset()) {
        // m_syncing makes onDatasetCurrentChanged return early on the dataset's echo instead of
        // moving the view again.
        m_syncing = true;
        ds->setCurrentRow(r);
        m_syncing = false;
    }
    emit focusedRowChanged(r);
}

void DataGrid::onDatasetCurrentChanged(int row) {
    if (m_syncing)
        return;
    focusDatasetRow(row);
}

void DataGrid::restoreFocus() {
    // Tries the focused row, else the row remembered in m_wanted, else the first row that is not a
    // group row.
    const int target = m_focused >= 0 ? m_focused : m_wanted;
    int display = m_model->displayRowOf(target);
    if (display < 0)
        for (int i = 0; i < m_model->rowCount() && display < 0; ++i)
            if (!m_model->isGroupRow(i))
                display = i;
    // Example: row 7 was focused and a filter leaves no data rows; 7 goes to m_wanted, -1 is
    // emitted, and when the filter is cleared restoreFocus finds row 7 again.
    if (display < 0) {
        // nothing to focus: remember the row for when it comes back
        if (m_focused >= 0)
            m_wanted = m_focused;
        if (m_focused != -1) {
            m_focused = -1;
            emit focusedRowChanged(-1);
        }
        return;
    }
    const int r = m_model->datasetRow(display);
    // onCurrentChanged sees r equal to m_focused and returns, so neither the dataset nor
    // focusedRowChanged is touched.
    if (r == m_focused) {
        // same dataset row, new display position: move the view without signals
        m_syncing = true;
        focusDatasetRow(r);
        m_syncing = false;
        return;
    }
    // Cleared so onCurrentChanged treats r as a new row, updates the dataset and emits
    // focusedRowChanged.
    m_focused = -1;
    focusDatasetRow(r);
}

QMenu* DataGrid::createColumnChooserMenu(QWidget* parent) {
    // Without a parent the menu is parented to the grid.
    return GridColumnChooser::createMenu(this, parent ? parent : this);
}

QTableView* DataGrid::view() const {
    return m_view;
}

} // namespace ui
