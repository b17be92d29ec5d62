#pragma once

#include "GridColumn.h"
#include "GridColumnSpec.h"

#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVector>
#include <QWidget>

class QLabel;
class QMenu;
class QTableView;

namespace db {
class BackgroundQuery;
class Dataset;
} // namespace db

namespace ui {

class GridFooter;
class GridHeader;
class GridModel;
class GridView;

// The data grid every register and dialog uses: columns bound to dataset fields, bands,
// grouping by one or two columns with sums, a filter row, a footer, merged equal cells,
// display formats, a column chooser, check-box and editable columns. The focused row
// follows and moves the dataset's current row.
//
// Inner widgets: "gridView" (the table), its header, filter editors "filter_<Field>",
// "gridFooter".
class DataGrid : public QWidget {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    // Set-up
    int addBand(const QString& caption, bool visible = true, bool offered = true);
    int addColumn(const GridColumn& column);
    // Declares the columns in the table form, band by band or without bands.
    void addColumns(const std::vector<GridBandSpec>& bands);
    void addColumns(const std::vector<GridColumnSpec>& columns);
    void setDataset(db::Dataset* dataset);
    db::Dataset* dataset() const;
    void setGroupColumns(const QStringList& fieldNames); // at most two
    void setFilterRowVisible(bool visible);
    bool isFilterRowVisible() const;
    void setFooterVisible(bool visible);
    bool isFooterVisible() const;
    void setFilterDelay(int ms) { m_filterTimer.setInterval(ms); }
    // Shows the progress of a background read into the grid's dataset under the rows
    // ("loadBar": the count of rows read in "loadStatus", "loadCancel" stops it) and reports
    // a failed read in the standard error box.
    void setLoader(db::BackgroundQuery* loader);
    bool isLoadBarVisible() const;
    // The grid's own background reader ("gridLoader"), made and attached on first use;
    // registers start their reads with it.
    db::BackgroundQuery* loader();
    // A background read into the grid is running.
    bool isLoading() const;

    // Columns and bands
    int columnCount() const;
    const GridColumn& column(int index) const;
    int columnIndex(const QString& fieldName) const;
    int bandCount() const { return m_bands.size(); }
    const GridBand& band(int index) const { return m_bands.at(index); }
    QStringList visibleColumns() const;                   // field names in display order
    bool isColumnVisible(const QString& fieldName) const; // shown, its band shown too
    void setColumnVisible(const QString& fieldName, bool visible);
    void setBandVisible(int band, bool visible);
    void setColumnWidth(const QString& fieldName, int width);

    // Rows
    int rowCountVisible() const; // data rows after the filter
    int displayRowCount() const; // data and group rows shown
    bool isGroupRow(int visualRow) const;
    int datasetRowAt(int visualRow) const;
    int visualRowOf(int datasetRow) const;
    QString displayText(int visualRow, const QString& fieldName) const;
    QString groupRowText(int visualRow) const;
    QString groupSumText(int visualRow, const QString& fieldName) const;
    void setGroupExpanded(int visualRow, bool expanded);
    QString footerText(const QString& fieldName) const;
    QVariant footerValue(const QString& fieldName) const; // sum as db::Decimal, count as int

    // Filtering and sorting
    void setFilterText(const QString& fieldName, const QString& text); // as typed, applied now
    QString filterText(const QString& fieldName) const;
    void clearFilters();
    void flushFilter(); // applies a pending typed filter at once
    void sortBy(const QString& fieldName, Qt::SortOrder order);
    void clearSort();

    // Focus
    void focusDatasetRow(int datasetRow);
    int focusedDatasetRow() const;
    // The dataset row of the cell the user sees focused: -1 on a group row, when
    // the focused row is filtered out, or when nothing is focused. Commands that act
    // on "the current record" use this.
    int currentDataRow() const;

    QMenu* createColumnChooserMenu(QWidget* parent = nullptr);
    QTableView* view() const;
    GridHeader* header() const { return m_header; }
    GridModel* model() const { return m_model; }

signals:
    void focusedRowChanged(int datasetRow);
    void doubleClicked(int datasetRow);
    void enterPressed(int datasetRow);
    void editRejected(const QString& message);

private:
    void applyColumnVisibility();
    void onHeaderClicked(int section);
    void onCurrentChanged(const QModelIndex& current);
    void onDatasetCurrentChanged(int row);
    void restoreFocus();
    void updateEditTriggers();

    GridModel* m_model;
    GridView* m_view;
    GridHeader* m_header;
    GridFooter* m_footer;
    QWidget* m_loadBar = nullptr;
    QLabel* m_loadStatus = nullptr;
    QPointer<db::BackgroundQuery> m_loader;
    QList<QMetaObject::Connection> m_loaderConnections;
    QVector<GridBand> m_bands;
    QTimer m_filterTimer;
    QHash<int, QString> m_pendingFilters;
    int m_focused = -1;
    int m_wanted = -1;     // focused row to restore once it is shown again
    int m_keptColumn = -1; // the current column across a rebuild of the rows
    int m_keptScroll = -1; // the sideways scroll across a rebuild of the rows
    bool m_syncing = false;
};

} // namespace ui
