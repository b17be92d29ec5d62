/*
 * Exercises DataGrid over a db::Dataset by reading back what it displays: texts formatted in the
 * Indonesian locale, bands and hidden columns, the filter row's text syntax, two-level grouping
 * with sums, merged cells, sorting, editing, and a focused row kept in step with the dataset's
 * current row. The fixture adds the calculated Total (Qty times Price) before loading six work
 * lines, then configures three bands and their columns, and only then attaches the dataset. Grid
 * accessors take display rows, which include group rows; datasetRowAt and visualRowOf convert
 * between display and dataset rows. The append tests build a second grid from all rows at once and
 * compare the two grids by a text snapshot.
 */
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridDelegate.h"
#include "platform/ui/GridHeader.h"
#include "platform/ui/GridModel.h"

#include "db/Dataset.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <gtest/gtest.h>

using db::Decimal;
using db::FieldDef;
using db::FieldType;
using ui::DataGrid;
using ui::DisplayFormat;
using ui::GridColumn;
using ui::GridSummary;

namespace {

// Records the int argument of every emission of a signal.
template <typename Sender, typename Signal>
QList<int> record(Sender* s, Signal sig, QList<int>* out) {
    // The lambda accepts any argument list, packs it into a tuple and keeps only the first
    // argument, so it fits any signal whose first argument converts to int; the list must outlive
    // the connection.
    QObject::connect(s, sig, [out](auto... args) {
        out->append(static_cast<int>(std::get<0>(std::tuple(args...))));
    });
    return {};
}

// In this locale '.' groups thousands and ',' marks decimals, so 1500 shows as "1.500" and 10 with
// two decimals as "10,00".
const QLocale kId(QLocale::Indonesian, QLocale::Indonesia);

QVariant dec(const char* s) {
    // The source text always uses '.' as its decimal point ("2.5"), whatever the grid's locale.
    return QVariant::fromValue(Decimal::fromString(QString::fromLatin1(s)));
}

QVariant day(int y, int m, int d) {
    // The 9:30 time checks that date-only display drops the time and that a whole-date filter
    // still matches the day.
    return QDateTime(QDate(y, m, d), QTime(9, 30));
}

// Work-order lines: foreman, order code, line text, quantity, price, date, PPn flag.
void loadLines(db::Dataset& ds) {
    const QVector<FieldDef> fields = {{QStringLiteral("MandorName"), FieldType::Text},
                                      {QStringLiteral("SPKCode"), FieldType::Text},
                                      {QStringLiteral("WorkDesc"), FieldType::Text},
                                      {QStringLiteral("Qty"), FieldType::Decimal},
                                      {QStringLiteral("Price"), FieldType::Decimal},
                                      {QStringLiteral("SPKDate"), FieldType::DateTime},
                                      {QStringLiteral("PPn"), FieldType::Boolean},
                                      {QStringLiteral("LineNo"), FieldType::Integer}};
    std::vector<QVector<QVariant>> rows = {
        {"Budi", "SPK-002", "Galian tanah", dec("10"), dec("1500"), day(2024, 3, 4), true, 1},
        {"Agus", "SPK-001", "Urugan pasir", dec("2.5"), dec("-200"), day(2024, 3, 5), QVariant(),
         2},
        {"Budi", "SPK-002", "Bekisting", dec("4"), dec("250000"), day(2024, 3, 6), false, 3},
        {"budi", "SPK-003", "Pembesian", dec("1000"), dec("12.5"), day(2024, 2, 28), true, 4},
        {"Agus", "SPK-001", "Cor beton", dec("3"), dec("1000000"), day(2024, 3, 4), false, 5},
        {"Citra", "SPK-004", QVariant(), QVariant(), dec("0"), QVariant(), QVariant(), 6}};
    ds.loadRows(fields, std::move(rows));
}

class DataGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The calculated field has to exist before rows load, and the columns before the dataset
        // is attached.
        prepare(ds);
        loadLines(ds);
        configure(grid);
        grid.setDataset(&ds);
        grid.resize(900, 400);
    }

    // The computed total of a line, as the work-order data module has it.
    static void prepare(db::Dataset& d) {
        d.setObjectName(QStringLiteral("adodsLines"));
        d.addCalculatedField(QStringLiteral("Total"), FieldType::Decimal,
                             [](const db::Dataset& d, int row) -> QVariant {
                                 return QVariant::fromValue(
                                     db::Dataset::toDecimal(d.value(row, QStringLiteral("Qty"))) *
                                     db::Dataset::toDecimal(d.value(row, QStringLiteral("Price"))));
                             });
    }

    static void configure(DataGrid& grid) {
        const int b1 = grid.addBand(QStringLiteral("SPK"));
        const int b2 = grid.addBand(QStringLiteral("SPK Detail"));
        // With both flags false the band starts hidden and is left out of the column chooser, as
        // the visibility and chooser tests expect.
        const int b3 = grid.addBand(QStringLiteral("Realisasi"), false, false);
        // Display is upper-cased, which also puts "Budi" and "budi" in one group; the count footer
        // is written as the pattern followed by the number of rows.
        add(grid, {"MandorName", "Nama Mandor"}, b1, [](GridColumn& c) {
            c.upperCase = true;
            c.footer = GridSummary::Count;
            c.footerPattern = QStringLiteral("TOTAL = ");
        });
        add(grid, {"SPKCode", "No. SPK"}, b1, [](GridColumn& c) { c.merged = true; });
        add(grid, {"SPKDate", "Tanggal"}, b1, [](GridColumn& c) {
            c.dateOnly = true;
            c.format = DisplayFormat(QStringLiteral("dd/MM/yyyy"), kId);
        });
        // A check-box column shows "1" or "0", and a null flag shows as "0".
        add(grid, {"PPn", "PPn"}, b1, [](GridColumn& c) { c.checkBox = true; });
        add(grid, {"WorkDesc", "Uraian"}, b2, [](GridColumn& c) { c.editable = true; });
        add(grid, {"Qty", "Volume"}, b2, [](GridColumn& c) {
            // The part before ';' formats positive values and the part after it formats negative
            // ones, so negative amounts appear in parentheses without a minus sign.
            c.format = DisplayFormat(QStringLiteral("#,##0.00;(#,##0.00)"), kId);
            c.editable = true;
        });
        add(grid, {"Price", "Harga"}, b2, [](GridColumn& c) {
            // With no decimals, 12.5 shows as "13".
            c.format = DisplayFormat(QStringLiteral("#,##0;(#,##0)"), kId);
            c.editable = true;
        });
        add(grid, {"Total", "Total"}, b2, [](GridColumn& c) {
            c.format = DisplayFormat(QStringLiteral("#,##0.00;(#,##0.00)"), kId);
            c.footer = GridSummary::Sum;
            c.groupSum = true;
        });
        // A band of -1 puts the column in no band; although hidden and not offered, LineNo can
        // still be filtered and sorted on.
        add(grid, {"LineNo", "No"}, -1, [](GridColumn& c) {
            c.visible = false;
            c.offered = false;
        });
        // A second column on the same Qty field, placed in the hidden band, so it is missing from
        // visibleColumns.
        add(grid, {"Qty", "Vol. Real"}, b3, [](GridColumn&) {});
        grid.setFilterRowVisible(true);
        grid.setFooterVisible(true);
    }

    template <typename F> static void add(DataGrid& grid, GridColumn c, int band, F setup) {
        // The column arrives by value, so the band and the lambda's changes apply to this copy
        // before it is added.
        c.band = band;
        setup(c);
        grid.addColumn(c);
    }

    QStringList column(const char* field) const {
        // Only data rows are collected; group rows are skipped so that grouping does not shift the
        // list.
        QStringList out;
        for (int r = 0; r < grid.displayRowCount(); ++r)
            if (!grid.isGroupRow(r))
                out << grid.displayText(r, QString::fromLatin1(field));
        return out;
    }

    // Declared before the grid, so the grid is destroyed first while the dataset it watches still
    // exists.
    db::Dataset ds;
    DataGrid grid;
};

TEST_F(DataGridTest, ShowsFormattedValues) {
    EXPECT_EQ(grid.rowCountVisible(), 6);
    EXPECT_EQ(column("MandorName"), QStringList({"BUDI", "AGUS", "BUDI", "BUDI", "AGUS", "CITRA"}));
    // 12.5 rounds to "13" and -200 is shown as "(200)".
    EXPECT_EQ(column("Price"), QStringList({"1.500", "(200)", "250.000", "13", "1.000.000", "0"}));
    // A null Qty gives an empty text, not "0,00".
    EXPECT_EQ(column("Qty"), QStringList({"10,00", "2,50", "4,00", "1.000,00", "3,00", ""}));
    EXPECT_EQ(column("SPKDate").first(), QStringLiteral("04/03/2024"));
    EXPECT_EQ(column("SPKDate").last(), QString());
    EXPECT_EQ(column("PPn"), QStringList({"1", "0", "0", "1", "0", "0"})); // empty unchecked
    EXPECT_EQ(column("Total").at(1), QStringLiteral("(500,00)"));
}

TEST_F(DataGridTest, BandsAndNotOfferedColumnsStartHidden) {
    // Columns come back in the order they were added, without LineNo and without the hidden band's
    // Vol. Real.
    EXPECT_EQ(grid.visibleColumns(), QStringList({"MandorName", "SPKCode", "SPKDate", "PPn",
                                                  "WorkDesc", "Qty", "Price", "Total"}));
    EXPECT_FALSE(grid.isColumnVisible(QStringLiteral("LineNo")));
    EXPECT_GT(grid.header()->bandHeight(), 0);
    // Hiding band 0 hides only that band's columns; Total in band 1 stays visible.
    grid.setBandVisible(0, false);
    EXPECT_FALSE(grid.isColumnVisible(QStringLiteral("SPKCode")));
    EXPECT_TRUE(grid.isColumnVisible(QStringLiteral("Total")));
    grid.setBandVisible(0, true);
    EXPECT_TRUE(grid.isColumnVisible(QStringLiteral("SPKCode")));
}

struct FilterCase {
    const char* field;
    const char* text;
    // No sort is applied, so the rows left appear in dataset order.
    QList<int> lineNos; // LineNo of the rows left, in dataset order
};

class DataGridFilterTest : public DataGridTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(DataGridFilterTest, FiltersRows) {
    const FilterCase& c = GetParam();
    // setFilterText filters at once; only typing in the filter row waits for the delay.
    grid.setFilterText(QString::fromLatin1(c.field), QString::fromUtf8(c.text));
    QList<int> got;
    for (int r = 0; r < grid.displayRowCount(); ++r)
        got << ds.value(grid.datasetRowAt(r), QStringLiteral("LineNo")).toInt();
    EXPECT_EQ(got, c.lineNos) << c.field << " " << c.text;
    EXPECT_EQ(grid.rowCountVisible(), c.lineNos.size());
    // The count footer follows the filter, e.g. "TOTAL = 3" for the three Budi lines.
    EXPECT_EQ(grid.footerText(QStringLiteral("MandorName")),
              QStringLiteral("TOTAL = %1").arg(c.lineNos.size()));
    grid.setFilterText(QString::fromLatin1(c.field), QString());
    EXPECT_EQ(grid.rowCountVisible(), 6);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DataGridFilterTest,
    ::testing::Values(
        FilterCase{"MandorName", "bud", {1, 3, 4}}, // case-insensitive
        FilterCase{"MandorName", "BUDI", {1, 3, 4}},
        FilterCase{"WorkDesc", "AN", {1, 2, 4}}, // substring, any case
        FilterCase{"WorkDesc", "zzz", {}}, FilterCase{"Price", ">1000", {1, 3, 5}}, // comparisons
        FilterCase{"Price", "<=0", {2, 6}}, FilterCase{"Price", "<>0", {1, 2, 3, 4, 5}},
        FilterCase{"Price", "1000", {5}},  // shown text, no grouping
        FilterCase{"Price", "1.000", {5}}, // typed with grouping
        FilterCase{"Price", "-200", {2}},  // "(200)" by value
        FilterCase{"Qty", ">=4", {1, 3, 4}}, FilterCase{"Qty", "2,5", {2}}, // locale decimal comma
        FilterCase{"Qty", ">abc", {}},                                      // unreadable: nothing
        FilterCase{"SPKDate", "04/03/2024", {1, 5}},                        // full date: that day
        FilterCase{"SPKDate", ">=05/03/2024", {2, 3}}, FilterCase{"SPKDate", "<01/03/2024", {4}},
        FilterCase{"SPKDate", "/02/", {4}}, // part of the text
        FilterCase{"PPn", "1", {1, 4}}, FilterCase{"PPn", "0", {2, 3, 5, 6}},
        FilterCase{"LineNo", "6", {6}},
        FilterCase{"MandorName", ">", {1, 2, 3, 4, 5, 6}})); // bare operator

TEST_F(DataGridTest, TypingInFilterRowAppliesAfterDebounce) {
    // Each filter box is named "filter_" followed by its field.
    QLineEdit* edit = grid.findChild<QLineEdit*>(QStringLiteral("filter_MandorName"));
    ASSERT_NE(edit, nullptr);
    grid.setFilterDelay(20);
    edit->setText(QStringLiteral("agu"));
    // setText does not emit textEdited, so the signal is emitted by hand as if the user had typed.
    emit edit->textEdited(edit->text());
    EXPECT_EQ(grid.rowCountVisible(), 6); // not yet
    int resets = 0;
    // The counter is connected before the quit, so it is called first and has counted the reset
    // when the loop stops.
    QObject::connect(grid.model(), &QAbstractItemModel::modelReset, [&resets] { ++resets; });
    QEventLoop loop;
    QObject::connect(grid.model(), &QAbstractItemModel::modelReset, &loop, &QEventLoop::quit);
    // The two-second timer stops the loop if no reset ever arrives, and the checks below then fail
    // instead of hanging.
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    loop.exec();
    // "agu" matches the two Agus lines.
    EXPECT_EQ(grid.rowCountVisible(), 2);
    EXPECT_EQ(resets, 1); // one reset for the whole filter
    EXPECT_EQ(grid.filterText(QStringLiteral("MandorName")), QStringLiteral("agu"));
}

TEST_F(DataGridTest, CombinedFiltersAndFooterSum) {
    grid.setFilterText(QStringLiteral("MandorName"), QStringLiteral("budi"));
    grid.setFilterText(QStringLiteral("Price"), QStringLiteral("<100000"));
    EXPECT_EQ(grid.rowCountVisible(), 2);
    // 10 * 1500 + 1000 * 12.5
    EXPECT_EQ(grid.footerText(QStringLiteral("Total")), QStringLiteral("27.500,00"));
    EXPECT_EQ(grid.footerValue(QStringLiteral("Total")).value<Decimal>(), Decimal::fromInt(27500));
    grid.setFilterText(QStringLiteral("WorkDesc"), QStringLiteral("nothing like this"));
    // With no rows left, the sum footer is empty while the count footer still shows 0.
    EXPECT_EQ(grid.footerText(QStringLiteral("Total")), QString()); // no rows: no sum
    EXPECT_EQ(grid.footerText(QStringLiteral("MandorName")), QStringLiteral("TOTAL = 0"));
}

TEST_F(DataGridTest, GroupsByTwoColumnsWithSums) {
    // Rows nest: each foreman group row is followed by the group rows of its codes, and each code
    // group row by its lines.
    grid.setGroupColumns({QStringLiteral("MandorName"), QStringLiteral("SPKCode")});
    QStringList groups;
    QStringList sums;
    for (int r = 0; r < grid.displayRowCount(); ++r) {
        if (grid.isGroupRow(r)) {
            groups << grid.groupRowText(r);
            sums << grid.groupSumText(r, QStringLiteral("Total"));
        }
    }
    // upper-case display makes "Budi" and "budi" one group; groups sorted by value
    EXPECT_EQ(groups, QStringList({"Nama Mandor: AGUS", "No. SPK: SPK-001", "Nama Mandor: BUDI",
                                   "No. SPK: SPK-002", "No. SPK: SPK-003", "Nama Mandor: CITRA",
                                   "No. SPK: SPK-004"}));
    // AGUS: -500 + 3,000,000 = 2,999,500; BUDI: 15,000 + 1,000,000 + 12,500 = 1,027,500, of which
    // SPK-002 holds 1,015,000.
    EXPECT_EQ(sums, QStringList({"2.999.500,00", "2.999.500,00", "1.027.500,00", "1.015.000,00",
                                 "12.500,00", "0,00", "0,00"}));
    EXPECT_EQ(grid.rowCountVisible(), 6);
    // 6 lines plus 3 foreman groups plus 4 code groups make 13 display rows.
    EXPECT_EQ(grid.displayRowCount(), 13);

    // collapse BUDI: its lines and sub-groups go, the sums stay
    const int budi = groups.indexOf(QStringLiteral("Nama Mandor: BUDI"));
    int budiRow = -1;
    // Counts group rows to find the display row of the budi-th group.
    for (int r = 0, g = 0; r < grid.displayRowCount(); ++r)
        if (grid.isGroupRow(r) && g++ == budi)
            budiRow = r;
    grid.setGroupExpanded(budiRow, false);
    // Collapsing BUDI removes its 3 lines and its 2 code groups.
    EXPECT_EQ(grid.displayRowCount(), 13 - 5);
    EXPECT_EQ(grid.groupSumText(budiRow, QStringLiteral("Total")), QStringLiteral("1.027.500,00"));
    grid.setGroupExpanded(budiRow, true);
    EXPECT_EQ(grid.displayRowCount(), 13);
}

TEST_F(DataGridTest, GroupKeysAndCollapsedGroupViaKeyboard) {
    grid.setGroupColumns({QStringLiteral("MandorName")});
    ASSERT_TRUE(grid.isGroupRow(0));
    // Row 0 is the AGUS group row, which holds the current index when the key arrives.
    grid.view()->setCurrentIndex(grid.model()->index(0, 0));
    grid.view()->setFocus();
    QKeyEvent minus(QEvent::KeyPress, Qt::Key_Minus, Qt::NoModifier, QStringLiteral("-"));
    // sendEvent delivers the key synchronously, so the effect can be checked on the next line.
    QApplication::sendEvent(grid.view(), &minus);
    // AGUS collapsed: its two lines are gone, BUDI's group row follows
    EXPECT_TRUE(grid.isGroupRow(1));
    EXPECT_EQ(grid.groupRowText(1), QStringLiteral("Nama Mandor: BUDI"));
    // 3 group rows plus the 4 lines of BUDI and CITRA.
    EXPECT_EQ(grid.displayRowCount(), 3 + 4);
    grid.view()->setCurrentIndex(grid.model()->index(0, 0));
    QKeyEvent plus(QEvent::KeyPress, Qt::Key_Plus, Qt::NoModifier, QStringLiteral("+"));
    QApplication::sendEvent(grid.view(), &plus);
    EXPECT_EQ(grid.displayRowCount(), 3 + 6);
}

TEST_F(DataGridTest, MergesEqualNeighboursWithinAGroupOnly) {
    grid.sortBy(QStringLiteral("SPKCode"), Qt::AscendingOrder);
    auto merged = [&](int row) {
        const int c = grid.columnIndex(QStringLiteral("SPKCode"));
        // MergedAboveRole is true where the cell shows the same value as the cell above it.
        return grid.model()->index(row, c).data(ui::GridModel::MergedAboveRole).toBool();
    };
    // SPK-001, SPK-001, SPK-002, SPK-002, SPK-003, SPK-004
    EXPECT_FALSE(merged(0));
    EXPECT_TRUE(merged(1));
    EXPECT_FALSE(merged(2));
    EXPECT_TRUE(merged(3));
    EXPECT_FALSE(merged(4));
    // a column not marked merged never merges
    const int m = grid.columnIndex(QStringLiteral("MandorName"));
    EXPECT_FALSE(grid.model()->index(1, m).data(ui::GridModel::MergedAboveRole).toBool());
    // a group row between equal values breaks the merge
    grid.setGroupColumns({QStringLiteral("MandorName")});
    // With grouping, a row right under a group row never merges, even if its value equals the row
    // before that group.
    for (int r = 1; r < grid.displayRowCount(); ++r)
        if (grid.isGroupRow(r - 1))
            EXPECT_FALSE(merged(r)) << r;
}

struct SortCase {
    const char* field;
    Qt::SortOrder order;
    QList<int> lineNos;
};

class DataGridSortTest : public DataGridTest, public ::testing::WithParamInterface<SortCase> {};

TEST_P(DataGridSortTest, SortsOnTypedKeys) {
    const SortCase& c = GetParam();
    grid.sortBy(QString::fromLatin1(c.field), c.order);
    QList<int> got;
    for (int r = 0; r < grid.displayRowCount(); ++r)
        got << ds.value(grid.datasetRowAt(r), QStringLiteral("LineNo")).toInt();
    EXPECT_EQ(got, c.lineNos);
}

// MandorName sorts case-folded and stably: Agus (2, 5), then Budi and budi in dataset order (1, 3,
// 4), then Citra; a null WorkDesc comes last in descending order.
INSTANTIATE_TEST_SUITE_P(
    Cases, DataGridSortTest,
    ::testing::Values(
        SortCase{"Price", Qt::AscendingOrder, {2, 6, 4, 1, 3, 5}}, // numbers, not text
        SortCase{"Price", Qt::DescendingOrder, {5, 3, 1, 4, 6, 2}},
        SortCase{"MandorName", Qt::AscendingOrder, {2, 5, 1, 3, 4, 6}}, // case-folded, stable
        SortCase{"SPKDate", Qt::AscendingOrder, {6, 4, 1, 5, 2, 3}},    // null first
        SortCase{"WorkDesc", Qt::DescendingOrder, {2, 4, 1, 5, 3, 6}}));

TEST_F(DataGridTest, HeaderClickTogglesSortOrder) {
    const int c = grid.columnIndex(QStringLiteral("Qty"));
    emit grid.header()->sectionClicked(c);
    EXPECT_EQ(ds.value(grid.datasetRowAt(0), QStringLiteral("LineNo")).toInt(), 6); // null first
    emit grid.header()->sectionClicked(c);
    EXPECT_EQ(ds.value(grid.datasetRowAt(0), QStringLiteral("LineNo")).toInt(), 4); // 1000
}

TEST_F(DataGridTest, EditingPostsToDatasetAndUpdatesSums) {
    const QString before = grid.footerText(QStringLiteral("Total"));
    const int c = grid.columnIndex(QStringLiteral("Qty"));
    // visualRowOf maps dataset row 0 to the display row that setData and displayText expect.
    const int visual = grid.visualRowOf(0);
    ASSERT_TRUE(grid.model()->flags(grid.model()->index(visual, c)) & Qt::ItemIsEditable);
    // Edit text is read in the grid's locale, so "20,5" becomes 20.5; Total follows as 20.5 x 1500
    // = 30,750.
    ASSERT_TRUE(grid.model()->setData(grid.model()->index(visual, c), QStringLiteral("20,5"),
                                      Qt::EditRole));
    EXPECT_EQ(ds.value(0, QStringLiteral("Qty")).value<Decimal>(), Decimal::fromString(u"20.5"));
    EXPECT_EQ(grid.displayText(visual, QStringLiteral("Total")), QStringLiteral("30.750,00"));
    EXPECT_NE(grid.footerText(QStringLiteral("Total")), before);
    // 30750 - 500 + 1000000 + 12500 + 3000000 + 0
    EXPECT_EQ(grid.footerText(QStringLiteral("Total")), QStringLiteral("4.042.750,00"));
    // The dataset marks a row edited through the grid as Modified.
    EXPECT_EQ(ds.rowState(0), db::Dataset::RowState::Modified);
}

TEST_F(DataGridTest, BadEditIsRejectedAndNothingChanges) {
    int rejected = 0;
    // The rejection message has to contain the text that could not be read.
    QObject::connect(&grid, &DataGrid::editRejected, [&](const QString& m) {
        ++rejected;
        EXPECT_TRUE(m.contains(QStringLiteral("dua ratus")));
    });
    const int c = grid.columnIndex(QStringLiteral("Price"));
    // An unreadable amount makes setData return false and leaves the value and the row state as
    // they were.
    EXPECT_FALSE(grid.model()->setData(grid.model()->index(grid.visualRowOf(1), c),
                                       QStringLiteral("dua ratus"), Qt::EditRole));
    EXPECT_EQ(rejected, 1);
    EXPECT_EQ(ds.value(1, QStringLiteral("Price")).value<Decimal>(), Decimal::fromInt(-200));
    EXPECT_EQ(ds.rowState(1), db::Dataset::RowState::Unchanged);
    // read-only columns refuse edits
    const int t = grid.columnIndex(QStringLiteral("Total"));
    // Total has no editable flag, so setData refuses it.
    EXPECT_FALSE(
        grid.model()->setData(grid.model()->index(0, t), QStringLiteral("1"), Qt::EditRole));
}

TEST_F(DataGridTest, EditUpdatesGroupSumsAndKeepsOrderOfCodes) {
    grid.setGroupColumns({QStringLiteral("MandorName")});
    // A change made on the dataset, not through the grid, updates the group sums: AGUS becomes
    // -500 + 3 x 2,000,000 = 5,999,500.
    ds.setValue(4, QStringLiteral("Price"), dec("2000000")); // Agus, Cor beton
    EXPECT_EQ(grid.groupSumText(0, QStringLiteral("Total")), QStringLiteral("5.999.500,00"));
    // a value new to the column still sorts in place
    ds.setValue(0, QStringLiteral("Price"), dec("5"));
    grid.sortBy(QStringLiteral("Price"), Qt::AscendingOrder);
    grid.setGroupColumns({});
    QList<int> got;
    for (int r = 0; r < grid.displayRowCount(); ++r)
        got << ds.value(grid.datasetRowAt(r), QStringLiteral("LineNo")).toInt();
    EXPECT_EQ(got, QList<int>({2, 6, 1, 4, 3, 5}));
}

TEST_F(DataGridTest, ColumnChooserOffersOnlyOfferedColumnsAndBands) {
    // The caller owns the menu; actions are named "column_" plus the field or "band_" plus the
    // index, and triggering one toggles that column or band.
    std::unique_ptr<QMenu> menu(grid.createColumnChooserMenu());
    QStringList names;
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            names << a->objectName();
    EXPECT_TRUE(names.contains(QStringLiteral("column_WorkDesc")));
    EXPECT_TRUE(names.contains(QStringLiteral("band_0")));
    EXPECT_FALSE(names.contains(QStringLiteral("column_LineNo"))); // not offered
    EXPECT_FALSE(names.contains(QStringLiteral("band_2")));        // band not offered
    for (QAction* a : menu->actions())
        if (a->objectName() == QStringLiteral("column_WorkDesc"))
            a->trigger();
    EXPECT_FALSE(grid.isColumnVisible(QStringLiteral("WorkDesc")));
    for (QAction* a : menu->actions())
        if (a->objectName() == QStringLiteral("column_WorkDesc"))
            a->trigger();
    EXPECT_TRUE(grid.isColumnVisible(QStringLiteral("WorkDesc")));
}

TEST_F(DataGridTest, FocusFollowsCurrentRowBothWays) {
    QList<int> focus;
    record(&grid, &DataGrid::focusedRowChanged, &focus);
    // Moving the dataset's current row moves both the grid's focused row and the view's current
    // index.
    ds.setCurrentRow(3);
    EXPECT_EQ(grid.focusedDatasetRow(), 3);
    EXPECT_EQ(grid.view()->currentIndex().row(), grid.visualRowOf(3));
    // Re-sorting changes the display row but keeps the focus on dataset row 3.
    grid.sortBy(QStringLiteral("Price"), Qt::DescendingOrder);
    EXPECT_EQ(grid.focusedDatasetRow(), 3); // kept through the re-sort
    EXPECT_EQ(grid.view()->currentIndex().row(), grid.visualRowOf(3));
    // Focusing through the grid sets the dataset's current row and emits focusedRowChanged with
    // the dataset row.
    grid.focusDatasetRow(4);
    EXPECT_EQ(ds.currentRow(), 4);
    ASSERT_FALSE(focus.isEmpty());
    EXPECT_EQ(focus.last(), 4);
    // keyboard: Down moves to the next shown row and the dataset follows
    const int next = grid.datasetRowAt(grid.visualRowOf(4) + 1);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(grid.view(), &down);
    EXPECT_EQ(ds.currentRow(), next);
}

TEST_F(DataGridTest, FilterMovesFocusToFirstRowAndBackWhenShownAgain) {
    grid.focusDatasetRow(2);
    // Dataset row 2 (a Budi line) is filtered out, so focus moves to the first row left, dataset
    // row 1.
    grid.setFilterText(QStringLiteral("MandorName"), QStringLiteral("agus"));
    EXPECT_EQ(grid.focusedDatasetRow(), 1);
    EXPECT_EQ(ds.currentRow(), 1);
    grid.setFilterText(QStringLiteral("MandorName"), QStringLiteral("zzz"));
    // With no rows shown, nothing is focused.
    EXPECT_EQ(grid.focusedDatasetRow(), -1);
    grid.setFilterText(QStringLiteral("MandorName"), QString());
    // Clearing the filter gives the focus back to dataset row 1, the last row focused, not to row
    // 2.
    EXPECT_EQ(grid.focusedDatasetRow(), 1);
}

TEST_F(DataGridTest, RefocusesAfterReload) {
    grid.focusDatasetRow(4);
    // Closing the dataset empties the grid; reloading the same rows brings the focus back to
    // dataset row 4.
    ds.close();
    EXPECT_EQ(grid.rowCountVisible(), 0);
    loadLines(ds);
    EXPECT_EQ(grid.rowCountVisible(), 6);
    EXPECT_EQ(grid.focusedDatasetRow(), 4);
    EXPECT_EQ(ds.currentRow(), 4);
    // a reload with fewer rows and fields falls back to the first row; the calculated
    // field now fails and its column stays empty instead of taking the program down
    ds.close();
    // One text field and one row: Qty and Price no longer exist.
    ds.loadRows({{QStringLiteral("MandorName"), FieldType::Text}}, {{"X"}});
    EXPECT_EQ(grid.focusedDatasetRow(), 0);
    EXPECT_EQ(grid.displayText(0, QStringLiteral("Qty")), QString()); // missing field: empty
    EXPECT_EQ(grid.displayText(0, QStringLiteral("Total")), QString());
    EXPECT_EQ(grid.displayText(0, QStringLiteral("MandorName")), QStringLiteral("X"));
}

TEST_F(DataGridTest, AppendAndDeleteRowsUpdateTheGrid) {
    // The appended row becomes dataset row 6 and takes the focus.
    ds.appendRow({{QStringLiteral("MandorName"), QStringLiteral("Dedi")},
                  {QStringLiteral("Qty"), 2},
                  {QStringLiteral("Price"), 50},
                  {QStringLiteral("LineNo"), 7}});
    EXPECT_EQ(grid.rowCountVisible(), 7);
    EXPECT_EQ(grid.focusedDatasetRow(), 6);
    EXPECT_EQ(grid.displayText(grid.visualRowOf(6), QStringLiteral("MandorName")),
              QStringLiteral("DEDI"));
    EXPECT_EQ(grid.footerText(QStringLiteral("Total")), QStringLiteral("4.027.100,00"));
    ds.deleteRow(0);
    EXPECT_EQ(grid.rowCountVisible(), 6);
    EXPECT_EQ(grid.footerText(QStringLiteral("Total")), QStringLiteral("4.012.100,00"));
    // After the delete, dataset row 0 is the former second line.
    EXPECT_EQ(grid.displayText(grid.visualRowOf(0), QStringLiteral("WorkDesc")),
              QStringLiteral("Urugan pasir"));
}

TEST_F(DataGridTest, DoubleClickAndEnterReportTheDatasetRow) {
    QList<int> dbl, enter;
    record(&grid, &DataGrid::doubleClicked, &dbl);
    record(&grid, &DataGrid::enterPressed, &enter);
    grid.sortBy(QStringLiteral("LineNo"), Qt::DescendingOrder);
    emit grid.view()->doubleClicked(grid.model()->index(0, 0));
    EXPECT_EQ(dbl, QList<int>({5}));
    grid.view()->setCurrentIndex(grid.model()->index(1, 0));
    QKeyEvent ret(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(grid.view(), &ret);
    EXPECT_EQ(enter, QList<int>({4}));
}

TEST_F(DataGridTest, PaintsWithoutErrors) {
    grid.setGroupColumns({QStringLiteral("MandorName"), QStringLiteral("SPKCode")});
    grid.show();
    // grab renders the grouped grid offscreen; a null pixmap or a wrong size would point to a
    // failed paint.
    const QPixmap shot = grid.grab();
    EXPECT_FALSE(shot.isNull());
    EXPECT_EQ(shot.size(), grid.size());
}

} // namespace

namespace {

// Everything the grid shows, row by row, with the footer: equal snapshots, equal screens.
QStringList snapshot(const DataGrid& grid) {
    // Group rows give their text and Total sum; data rows give five fields; the two footers come
    // last.
    QStringList out;
    for (int r = 0; r < grid.displayRowCount(); ++r) {
        if (grid.isGroupRow(r)) {
            out << grid.groupRowText(r) + u'|' + grid.groupSumText(r, QStringLiteral("Total"));
            continue;
        }
        QString line;
        for (const char* f : {"MandorName", "SPKCode", "WorkDesc", "SPKDate", "Total"})
            line += grid.displayText(r, QString::fromLatin1(f)) + u'|';
        out << line;
    }
    out << grid.footerText(QStringLiteral("MandorName"))
        << grid.footerText(QStringLiteral("Total"));
    return out;
}

// A page of lines whose foremen, codes and dates fall before, between and after the rows
// already shown, so new groups and codes land everywhere.
std::vector<QVector<QVariant>> page(int index) {
    // Foremen repeat every 6 rows and include a lower-case "agus"; codes are k*7 mod 9
    // zero-padded, e.g. k=2 gives "SPK-005"; prices run -1500, -500, 500, 1500, 2500; LineNo is
    // 100 + k.
    static const char* foremen[] = {"Aan", "Budi", "Zaki", "agus", "Citra", "Eko"};
    std::vector<QVector<QVariant>> rows;
    for (int i = 0; i < 5; ++i) {
        const int k = index * 5 + i;
        rows.push_back({QString::fromLatin1(foremen[k % 6]),
                        QStringLiteral("SPK-%1").arg(k * 7 % 9, 3, 10, QChar(u'0')),
                        QStringLiteral("Pekerjaan %1").arg(k % 4), dec("1.5"),
                        QVariant::fromValue(Decimal::fromInt(1000 * (k % 5) - 1500)),
                        day(2024, 1 + k % 3, 1 + k % 27), k % 2 == 0, 100 + k});
    }
    return rows;
}

struct AppendCase {
    const char* name;
    QStringList groups;
    // The sort is always descending.
    const char* sortField; // nullptr: dataset order
    const char* filterField;
    const char* filterText;
};

class DataGridAppendTest : public DataGridTest, public ::testing::WithParamInterface<AppendCase> {};

} // namespace

// Pages appended to a shown grid: the screen equals a grid loaded with all rows at once
// after every page, rows come as insertions (never a reset), the focused row stays.
TEST_P(DataGridAppendTest, AppendedPagesShowAsIfLoadedAtOnce) {
    const AppendCase& c = GetParam();
    // Grouping, sort and filter go on in the same order on the tested grid and on the reference.
    auto setUp = [&](DataGrid& g) {
        g.setGroupColumns(c.groups);
        if (c.sortField)
            g.sortBy(QString::fromLatin1(c.sortField), Qt::DescendingOrder);
        if (c.filterField)
            g.setFilterText(QString::fromLatin1(c.filterField), QString::fromLatin1(c.filterText));
    };
    setUp(grid);
    grid.focusDatasetRow(0);
    ASSERT_EQ(grid.focusedDatasetRow(), 0);
    int resets = 0, inserted = 0;
    // Counters are connected after setup, so they count only what the appends cause.
    QObject::connect(grid.model(), &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(
        grid.model(), &QAbstractItemModel::rowsInserted,
        [&](const QModelIndex&, int first, int last) { inserted += last - first + 1; });

    db::Dataset all;
    prepare(all);
    loadLines(all);
    const int shownFirst = grid.displayRowCount();
    for (int p = 0; p < 3; ++p) {
        // all receives the same pages as ds and is used only to build each page's reference.
        ds.appendRows(page(p));
        all.appendRows(page(p));
        // reference: the same rows loaded in one go
        db::Dataset ref;
        prepare(ref);
        std::vector<QVector<QVariant>> rows;
        // Copies the stored fields and their values; prepare(ref) adds Total again as a calculated
        // field.
        for (int r = 0; r < all.rowCount(); ++r) {
            QVector<QVariant> row;
            for (int f = 0; f < all.dataFieldCount(); ++f)
                row << all.value(r, f);
            rows.push_back(row);
        }
        QVector<FieldDef> fields;
        for (int f = 0; f < all.dataFieldCount(); ++f)
            fields << all.field(f);
        ref.loadRows(fields, std::move(rows));
        DataGrid expected;
        configure(expected);
        expected.setDataset(&ref);
        setUp(expected);
        EXPECT_EQ(snapshot(grid), snapshot(expected)) << c.name << " page " << p;
        EXPECT_EQ(grid.rowCountVisible(), expected.rowCountVisible());
        // Every new display row, group rows included, must have arrived through rowsInserted.
        EXPECT_EQ(inserted, grid.displayRowCount() - shownFirst) << c.name;
        EXPECT_EQ(grid.focusedDatasetRow(), 0) << c.name;
        const QModelIndex current = grid.view()->currentIndex();
        EXPECT_EQ(grid.datasetRowAt(current.row()), 0) << c.name;
    }
    EXPECT_EQ(resets, 0) << c.name;
    // 6 loaded lines plus 3 pages of 5.
    EXPECT_EQ(ds.rowCount(), 6 + 15);
    EXPECT_EQ(ds.currentRow(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, DataGridAppendTest,
    ::testing::Values(
        AppendCase{"plain", {}, nullptr, nullptr, nullptr},
        AppendCase{"filtered", {}, nullptr, "MandorName", "i"},
        AppendCase{"sorted by date", {}, "SPKDate", nullptr, nullptr},
        AppendCase{
            "two groups, sorted, filtered", {"MandorName", "SPKCode"}, "Total", "Total", "<>0"},
        AppendCase{"one group", {"MandorName"}, nullptr, nullptr, nullptr}),
    [](const auto& info) {
        // Test names may hold only letters and digits, so everything else is removed: "two groups,
        // sorted, filtered" becomes "twogroupssortedfiltered".
        QString n = QString::fromLatin1(info.param.name);
        n.remove(QRegularExpression(QStringLiteral("[^A-Za-z]")));
        return n.toStdString();
    });

// Texts that share their storage (rows completed from one lookup, a pooled text) group by
// what they say: one storage read to two lengths is two texts, equal texts in separate
// storage are one. Appended pages also bring amounts before, between and after the known ones.
TEST_F(DataGridTest, AppendedTextsGroupByContentWhateverTheirStorage) {
    // Both strings read from this static array without copying it, so it must outlive them: the
    // first 9 characters give "Bekisting" and all 15 give "Bekisting kolom".
    static const char16_t kChars[] = u"Bekisting kolom";
    const auto chars = reinterpret_cast<const QChar*>(kChars);
    const QString bekisting = QString::fromRawData(chars, 9);
    const QString bekistingKolom = QString::fromRawData(chars, 15);
    const QString galian = QStringLiteral("Galian tanah");
    // With a quantity of 1, each line's Total equals its price.
    auto line = [](const QString& text, const char* price) {
        return QVector<QVariant>{"Eko",      "SPK-009",       text,  dec("1"),
                                 dec(price), day(2024, 4, 1), false, 9};
    };
    grid.setGroupColumns({QStringLiteral("WorkDesc")});
    std::vector<QVector<QVariant>> first;
    first.push_back(line(bekisting, "-7"));
    first.push_back(line(bekistingKolom, "90000000000"));
    first.push_back(line(galian, "3"));
    ds.appendRows(std::move(first));
    std::vector<QVector<QVariant>> second;
    second.push_back(line(galian, "-1000000"));
    // Built by concatenation, so it holds its own storage but equals galian.
    second.push_back(line(QString::fromLatin1("Galian") + QString::fromLatin1(" tanah"), "5"));
    second.push_back(line(bekisting, "0.5"));
    second.push_back(line(QString::fromLatin1("Bekisting"), "2"));
    ds.appendRows(std::move(second));

    QStringList groups, sums;
    for (int r = 0; r < grid.displayRowCount(); ++r)
        if (grid.isGroupRow(r)) {
            groups << grid.groupRowText(r);
            sums << grid.groupSumText(r, QStringLiteral("Total"));
        }
    EXPECT_EQ(groups, QStringList({"Uraian: ", "Uraian: Bekisting", "Uraian: Bekisting kolom",
                                   "Uraian: Cor beton", "Uraian: Galian tanah", "Uraian: Pembesian",
                                   "Uraian: Urugan pasir"}));
    // Bekisting: 1,000,000 from the first load, then -7, 0.5 and 2
    EXPECT_EQ(sums[1], QStringLiteral("999.995,50"));
    EXPECT_EQ(sums[2], QStringLiteral("90.000.000.000,00"));
    // Galian tanah: 15,000 loaded, then 3, -1,000,000 and 5
    EXPECT_EQ(sums[4], QStringLiteral("(984.992,00)"));

    grid.setGroupColumns({});
    grid.sortBy(QStringLiteral("Price"), Qt::AscendingOrder);
    // All 13 prices in ascending order, the appended ones included; 0.5 shows as "1" with no
    // decimals.
    EXPECT_EQ(column("Price"),
              QStringList({"(1.000.000)", "(200)", "(7)", "0", "1", "2", "3", "5", "13", "1.500",
                           "250.000", "1.000.000", "90.000.000.000"}));
}

// A group sum wider than its column is set smaller instead of losing its first digits; one
// that fits keeps the bold font, and the smallest is 60 %.
TEST(GridGroupSum, WideSumIsSetSmallerNotCut) {
    // sumFont returns a bold font at the base size if the sum fits the width, and otherwise a
    // smaller one that fits.
    QFont base;
    base.setPointSizeF(10);
    const QString sum = QStringLiteral("115.953.201,00");
    QFont bold = base;
    bold.setBold(true);
    const int needed = QFontMetrics(bold).horizontalAdvance(sum);

    const QFont fits = ui::GridDelegate::sumFont(base, sum, needed + 2);
    EXPECT_TRUE(fits.bold());
    EXPECT_DOUBLE_EQ(fits.pointSizeF(), 10);

    const QFont smaller = ui::GridDelegate::sumFont(base, sum, needed * 85 / 100);
    EXPECT_TRUE(smaller.bold());
    EXPECT_LT(smaller.pointSizeF(), 10);
    EXPECT_GE(smaller.pointSizeF(), 6);
    // The width may overshoot by at most 3 pixels after shrinking.
    EXPECT_LE(QFontMetrics(smaller).horizontalAdvance(sum), needed * 85 / 100 + 3);

    // A quarter of the width cannot be met, so the size stops at 6 pt, 60 % of 10.
    EXPECT_DOUBLE_EQ(ui::GridDelegate::sumFont(base, sum, needed / 4).pointSizeF(), 6);
}

// Amounts past what a 64-bit count of 10^-8 rupiah holds (about Rp 92 billion) stay exact in
// cells, group sums and the footer, whether the field is a numeric or a computed double.
TEST(DataGridMoney, SumsAboveNinetyTwoBillionAreExact) {
    // Estimate is a double worked out per row from Units, to test exact sums of a computed
    // floating-point field.
    db::Dataset ds;
    ds.addCalculatedField(QStringLiteral("Estimate"), FieldType::Float,
                          [](const db::Dataset& d, int row) -> QVariant {
                              return db::Dataset::toDouble(d.value(row, u"Units")) * 5.0e10;
                          });
    ds.loadRows({{"Project", FieldType::Text},
                 {"Amount", FieldType::Decimal},
                 {"Units", FieldType::Integer}},
                {{"A", dec("99999999999.99"), 3},
                 {"A", dec("99999999999.99"), 1},
                 {"B", dec("123456789012345.67"), 2},
                 {"B", dec("-0.01"), 0}});
    DataGrid grid;
    const DisplayFormat money(QStringLiteral("#,##0.00;(#,##0.00)"), kId);
    grid.addColumn(GridColumn(QStringLiteral("Project"), QStringLiteral("Proyek")));
    for (const char* f : {"Amount", "Estimate"}) {
        GridColumn c(QString::fromLatin1(f), QString::fromLatin1(f));
        c.format = money;
        c.footer = GridSummary::Sum;
        c.groupSum = true;
        grid.addColumn(c);
    }
    grid.setDataset(&ds);
    grid.setGroupColumns({QStringLiteral("Project")});

    // 199,999,999,999.98 + 123,456,789,012,345.67 - 0.01 = 123,656,789,012,345.64.
    EXPECT_EQ(grid.footerValue(QStringLiteral("Amount")).value<Decimal>(),
              Decimal::fromString(u"123656789012345.64"));
    EXPECT_EQ(grid.footerText(QStringLiteral("Amount")), QStringLiteral("123.656.789.012.345,64"));
    // Display row 0 is group A and row 3 group B, after A's two lines.
    EXPECT_EQ(grid.groupSumText(0, QStringLiteral("Amount")), QStringLiteral("199.999.999.999,98"));
    EXPECT_EQ(grid.groupSumText(3, QStringLiteral("Amount")),
              QStringLiteral("123.456.789.012.345,66"));
    // 3 x 5e10 as a double: Rp 150 billion, not an overflowed negative figure
    EXPECT_EQ(grid.displayText(1, QStringLiteral("Estimate")),
              QStringLiteral("150.000.000.000,00"));
    // Group A holds 3 + 1 units, i.e. 200 billion; the footer adds B's 2 + 0, giving 300 billion.
    EXPECT_EQ(grid.groupSumText(0, QStringLiteral("Estimate")),
              QStringLiteral("200.000.000.000,00"));
    EXPECT_EQ(grid.footerValue(QStringLiteral("Estimate")).value<Decimal>(),
              Decimal::fromInt(300000000000LL));
    // a filter compares the exact value
    grid.setFilterText(QStringLiteral("Amount"), QStringLiteral(">99.999.999.999,98"));
    EXPECT_EQ(grid.rowCountVisible(), 3);
}

// The filter boxes stay over their columns after a column is resized and when the
// grid is scrolled sideways; filtering does not move the view back to the first column.
TEST_F(DataGridTest, FilterBoxesFollowTheirColumnsAndFilteringKeepsTheScroll) {
    // A 300-pixel width leaves columns off screen, so the horizontal scroll bar has a range.
    grid.resize(300, 300);
    grid.show();
    QApplication::processEvents();
    ui::GridHeader* header = grid.header();
    QScrollBar* bar = grid.view()->horizontalScrollBar();
    // Each filter box's left edge, mapped into header coordinates, must equal the section's
    // viewport position plus the viewport's own offset in the header, and its width the section's
    // width.
    auto aligned = [&](const char* step) {
        for (const QString& f :
             {QStringLiteral("SPKCode"), QStringLiteral("WorkDesc"), QStringLiteral("Price")}) {
            const int c = grid.columnIndex(f);
            QLineEdit* edit = header->filterEditor(c);
            ASSERT_NE(edit, nullptr);
            const QPoint at = edit->mapTo(header, QPoint(0, 0));
            const int expected = header->sectionViewportPosition(c) +
                                 header->viewport()->mapTo(header, QPoint(0, 0)).x();
            EXPECT_EQ(at.x(), expected) << step << " " << f.toStdString();
            EXPECT_EQ(edit->width(), header->sectionSize(c)) << step << " " << f.toStdString();
        }
    };
    aligned("at first");
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    QApplication::processEvents();
    aligned("scrolled");
    grid.setColumnWidth(QStringLiteral("SPKCode"), 40);
    QApplication::processEvents();
    aligned("resized");

    // Making a Price cell current scrolls that column into view, which sets the scroll value
    // recorded below.
    grid.view()->setCurrentIndex(grid.model()->index(0, grid.columnIndex(QStringLiteral("Price"))));
    QApplication::processEvents();
    const int scrolled = bar->value();
    ASSERT_GT(scrolled, 0);
    // The filter keeps the scroll position and the current column instead of going back to the
    // first column.
    grid.setFilterText(QStringLiteral("Price"), QStringLiteral(">0"));
    QApplication::processEvents();
    EXPECT_EQ(bar->value(), scrolled);
    EXPECT_EQ(grid.view()->currentIndex().column(), grid.columnIndex(QStringLiteral("Price")));
    aligned("filtered");
}
