/*
 * Builds the budget-against-realization screen for the current project: a toolbar, a bar of
 * project totals, and a grid of budget lines above a chart in a vertical splitter. The constructor
 * lays out the widgets, wires the buttons, binds the grid to the data module's realization dataset
 * and starts reading it through the grid's loader. The destructor calls closeRealization on the
 * data module. The chart is rebuilt when the grid's model resets or when either the grid's loader
 * or the monthly loader finishes, and it is narrowed to the RAP2 ids of the rows the grid shows.
 * Print and export first wait for the grid's loader so that every line is in, and the transaction
 * list and the export dialog cannot be opened twice at once.
 */
#include "TFmProjectRAPRealizationView.h"

#include "RealizationChartPanel.h"
#include "TDMRAP.h"
#include "TFMRAPToExcel.h"
#include "TFmProjectRAPRealizationList.h"
#include "app/DocumentsFolder.h"
#include "app/ReentryGuard.h"
#include "app/SessionContext.h"
#include "app/TDMMain.h"
#include "app/ToolButtons.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportPrinter.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DisplayFormat.h"
#include "platform/ui/GridModel.h"
#include "platform/ui/MessageService.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QSplitter>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

namespace budget {

namespace {

// The part after the semicolon formats negatives, so -1234.5 shows as (1,234.50).
const char* const kMoney = "#,##0.00;(#,##0.00)";
// Volumes use the same pattern with three decimals.
const char* const kVolume = "#,##0.000;(#,##0.000)";

// Makes one read-only, right-aligned, bold field for a total. It is 150 wide unless given, and the
// percentage field passes 70.
QLineEdit* totalField(const char* name, QWidget* parent, int width = 150) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    QFont f = e->font();
    f.setBold(true);
    e->setFont(f);
    e->setMinimumWidth(width);
    return e;
}

// Falls back to project 0 when no TDMMain exists, so the queries still get a project id.
int currentProject() {
    return TDMMain::instance() ? TDMMain::instance()->currentProjectID() : 0;
}

} // namespace

TFmProjectRAPRealizationView::TFmProjectRAPRealizationView(QWidget* parent)
    : TFmTemplateModule(QStringLiteral("RAP vs Realization"), parent), m_dm(TDMRAP::instance()) {
    setObjectName(QStringLiteral("FmProjectRAPRealizationView"));

    // Every widget is parented to pClient and laid out in it below.
    TBtnCompanyRefresh = toolButton("TBtnCompanyRefresh", QStringLiteral("Refresh"), pClient);
    ToolButton7 = toolButton("ToolButton7", QStringLiteral("Print "), pClient);
    ToolButton5 = toolButton("ToolButton5", QStringLiteral(" Export To Excel "), pClient);
    TbtnClose = toolButton("TbtnClose", QStringLiteral("    Close    "), pClient);
    auto* toolbar = new QHBoxLayout;
    // Buttons keep this order, and the stretch after them holds them to the left.
    for (QToolButton* b : {TBtnCompanyRefresh, ToolButton7, ToolButton5, TbtnClose})
        toolbar->addWidget(b);
    toolbar->addStretch();

    txtProjectContractTotalAmount = totalField("txtProjectContractTotalAmount", pClient);
    txtProjectRAPTotalAmount = totalField("txtProjectRAPTotalAmount", pClient);
    txtProjectRAPContAmount = totalField("txtProjectRAPContAmount", pClient);
    txtProjectRAPContPercentage = totalField("txtProjectRAPContPercentage", pClient, 70);
    auto* totals = new QHBoxLayout;
    totals->addWidget(new QLabel(QStringLiteral("Nilai Kontrak :"), pClient));
    totals->addWidget(txtProjectContractTotalAmount);
    totals->addSpacing(12);
    totals->addWidget(new QLabel(QStringLiteral("Nilai RAP :"), pClient));
    totals->addWidget(txtProjectRAPTotalAmount);
    totals->addSpacing(12);
    totals->addWidget(new QLabel(QStringLiteral("Nilai Kontribusi :"), pClient));
    totals->addWidget(txtProjectRAPContAmount);
    totals->addWidget(new QLabel(QStringLiteral(" / "), pClient));
    totals->addWidget(txtProjectRAPContPercentage);
    totals->addWidget(new QLabel(QStringLiteral(" %"), pClient));
    totals->addStretch();

    cxGrid1 = new ui::DataGrid(pClient);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    // The bands and columns are defined before the dataset is attached further down.
    buildGrid();
    pnlChart = new RealizationChartPanel(pClient);
    m_splitter = new QSplitter(Qt::Vertical, pClient);
    m_splitter->setObjectName(QStringLiteral("splChart"));
    m_splitter->addWidget(cxGrid1);
    m_splitter->addWidget(pnlChart);
    // With 3 to 1, the grid takes three quarters of any extra height and the chart a quarter.
    m_splitter->setStretchFactor(0, 3);
    m_splitter->setStretchFactor(1, 1);

    auto* layout = new QVBoxLayout(pClient);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(toolbar);
    layout->addLayout(totals);
    // Only the splitter gets stretch, so the toolbar and totals keep their natural height.
    layout->addWidget(m_splitter, 1);

    connect(TBtnCompanyRefresh, &QToolButton::clicked, this,
            &TFmProjectRAPRealizationView::DoReloadData);
    connect(ToolButton7, &QToolButton::clicked, this,
            &TFmProjectRAPRealizationView::ToolButton7Click);
    connect(ToolButton5, &QToolButton::clicked, this,
            &TFmProjectRAPRealizationView::ToolButton5Click);
    // Close goes through the module template's closeScreen.
    connect(TbtnClose, &QToolButton::clicked, this, &TFmProjectRAPRealizationView::closeScreen);
    connect(cxGrid1, &ui::DataGrid::doubleClicked, this,
            &TFmProjectRAPRealizationView::cxGrid1CellDblClick);
    connect(pnlChart, &RealizationChartPanel::saveRequested, this,
            &TFmProjectRAPRealizationView::saveChart);
    // The chart follows the grid's filter, and draws the months once they are read.
    connect(&m_dm->monthlyLoader, &db::BackgroundQuery::finished, this,
            &TFmProjectRAPRealizationView::updateChart);
    connect(cxGrid1->model(), &QAbstractItemModel::modelReset, this,
            &TFmProjectRAPRealizationView::updateChart);
    // The lines are read in the background; the chart takes them all once they are in.
    connect(cxGrid1->loader(), &db::BackgroundQuery::finished, this,
            &TFmProjectRAPRealizationView::updateChart);

    // The columns find their fields when the first rows arrive.
    cxGrid1->setDataset(&m_dm->adospProjectRAPRealizationView);
    // RAPModel is a hidden column, so the model appears only as the group rows.
    cxGrid1->setGroupColumns({QStringLiteral("RAPModel")});
    // The read runs in the background, so the rows may still be arriving when the two calls below
    // run. The chart is redrawn again when the loader finishes.
    m_dm->openRealization(currentProject(), cxGrid1->loader());
    showTotals();
    updateChart();
}

// m_dm is null when TDMRAP::instance() returned none; only then is there nothing to close.
TFmProjectRAPRealizationView::~TFmProjectRAPRealizationView() {
    if (m_dm)
        m_dm->closeRealization();
}

void TFmProjectRAPRealizationView::buildGrid() {
    using namespace ui;
    // Flagged columns get both a grand total in the footer and a subtotal per model group.
    const unsigned sum = ColFooterSum | ColGroupSum;
    // Each column gives the field, caption, width, display format and flags. CoaCode, CoaName,
    // RAPDesc and RAPModel start hidden.
    cxGrid1->addColumns(std::vector<GridBandSpec>{
        {"Pekerjaan",
         {{"Category", "Kategori", 100, nullptr, ColMerged},
          {"CategorySub", "Sub Kategori", 100, nullptr, ColMerged},
          {"CoaFullName", "Pekerjaan", 200, nullptr, ColMerged},
          {"RAPIndex", "Index", 50, nullptr, ColMerged},
          {"CoaCode", "Kode Pekerjaan", 100, nullptr, ColHidden},
          {"CoaName", "Uraian Pekerjaan", 150, nullptr, ColHidden}}},
        {"Elemen",
         {{"ElementCode", "Kode", 80},
          {"ElementName", "Elemen", 150},
          {"ElementTypeName", "Tipe", 90, nullptr, ColMerged}},
         false},
        {"RAP",
         {{"RAP2Index", "Index #2", 60},
          {"RAP2Desc", "Uraian #2", 200},
          {"RAPLocation", "Lokasi", 100},
          {"MeasurementCode", "Satuan", 60},
          {"RAPQuantity", "Volume", 100, kVolume},
          {"RAPPriceAmount", "Harga", 110, kMoney},
          {"RAPTotalAmount", "Total", 120, kMoney, sum},
          {"RAPDesc", "Uraian #1", 150, nullptr, ColHidden | ColMerged},
          {"RAPModel", "Model", 100, nullptr, ColHidden}}},
        {"Realisasi",
         {{"TransactionQuantity", "Volume", 100, kVolume},
          {"TransactionPriceAmount", "Harga", 110, kMoney},
          {"TransactionTotalAmount", "Total", 120, kMoney, sum}}},
        {"Balance",
         {{"BalanceQuantity", "Volume", 100, kVolume},
          {"BalanceTotalAmount", "Nilai", 120, kMoney, sum},
          {"BalancePercentage", "%", 70, kMoney}}},
        // Beyond the register's own bands: what approved and submitted work orders
        // still promise, and what remains after it.
        {"Komitmen",
         {{"CommittedQuantity", "Volume", 100, kVolume},
          {"CommittedTotalAmount", "Nilai", 120, kMoney, sum},
          {"RemainingQuantity", "Sisa Volume", 100, kVolume},
          {"RemainingTotalAmount", "Sisa Nilai", 120, kMoney, sum}}},
    });
    cxGrid1->setFilterRowVisible(true);
}

// Re-reads for the project current now, through the same loader, so a running read is replaced
// rather than doubled.
void TFmProjectRAPRealizationView::DoReloadData() {
    m_dm->reloadRealization(currentProject(), cxGrid1->loader());
    showTotals();
    updateChart();
}

// All four totals use the money format, the percentage too, so 12.5 shows as 12.50 and -3 as
// (3.00).
void TFmProjectRAPRealizationView::showTotals() {
    const ProjectBudgetTotals t = m_dm->totals();
    const ui::DisplayFormat money(QString::fromLatin1(kMoney));
    txtProjectContractTotalAmount->setText(money.formatNumber(t.contract));
    txtProjectRAPTotalAmount->setText(money.formatNumber(t.budget));
    txtProjectRAPContAmount->setText(money.formatNumber(t.contribution));
    txtProjectRAPContPercentage->setText(money.formatNumber(t.contributionPercentage));
}

void TFmProjectRAPRealizationView::updateChart() {
    QSet<int> visible;
    const db::Dataset& ds = m_dm->adospProjectRAPRealizationView;
    // A closed dataset, or one without RAP2ID, leaves the set empty.
    const int idField = ds.isOpen() ? ds.fieldIndex(u"RAP2ID") : -1;
    if (idField >= 0) {
        for (int v = 0; v < cxGrid1->displayRowCount(); ++v) {
            if (cxGrid1->isGroupRow(v))
                continue;
            const int row = cxGrid1->datasetRowAt(v);
            // Rows that map to no dataset row come back negative and are skipped.
            if (row >= 0)
                visible.insert(ds.value(row, idField).toInt());
        }
    }
    pnlChart->setSummary(RealizationSummary::build(
        m_dm->realizationLines(), m_dm->realizationTransactions(), visible, false));
}

// A negative row is ignored, and so is a second double click while a list is already open.
void TFmProjectRAPRealizationView::cxGrid1CellDblClick(int datasetRow) {
    if (m_listOpen || datasetRow < 0)
        return;
    const db::Dataset& ds = m_dm->adospProjectRAPRealizationView;
    // The project is taken from the clicked row, not from the current project.
    const int project = ds.value(datasetRow, u"ProjectID").toInt();
    const int coa = ds.value(datasetRow, u"CoaID").toInt();
    const int rap2 = ds.value(datasetRow, u"RAP2ID").toInt();
    ReentryGuard guard(m_listOpen);
    // The dialog lives on the stack, and exec blocks until it closes. The guard keeps m_listOpen
    // set for that whole time.
    TFmProjectRAPRealizationList list(project, coa, rap2, this);
    list.exec();
}

// Waits by running the event loop, up to the loader's default timeout. After a timeout it goes on
// with the rows read so far.
void TFmProjectRAPRealizationView::waitForLines() {
    if (cxGrid1->isLoading())
        cxGrid1->loader()->waitForFinished();
}

// With the sum dataset closed, the project code is empty and the document name is just
// "RAP-vs-Realisasi-". The report gets the realization dataset under its report name, plus the
// user and workstation.
void TFmProjectRAPRealizationView::ToolButton7Click() {
    waitForLines(); // the printout lists every line
    const QString name = m_dm->printTemplateName();
    try {
        const db::Dataset& sum = m_dm->adodsProjectRAPSum;
        const QString project = sum.isOpen() ? sum.asString(u"ProjectCode") : QString();
        report::ReportPrinter::printDocument(
            this, name,
            {{QStringLiteral("frxProjectRAPRealizationView"),
              &m_dm->adospProjectRAPRealizationView}},
            {{QStringLiteral("Petugas"), SessionContext.UserName},
             {QStringLiteral("Workstation"), SessionContext.WorkstationName}},
            true, QStringLiteral("RAP-vs-Realisasi-") + project);
    } catch (const report::ReportError& e) {
        // Only report errors are caught and shown here; other exceptions pass on.
        ui::MessageService::warning(e.message());
    }
}

void TFmProjectRAPRealizationView::ToolButton5Click() {
    if (m_exportOpen)
        return;
    // The guard is taken before waiting because waiting runs the event loop, where another click
    // could arrive.
    ReentryGuard guard(m_exportOpen);
    waitForLines(); // the workbook lists every line
    const db::Dataset& sum = m_dm->adodsProjectRAPSum;
    TFMRAPToExcel dialog(sum.isOpen() ? sum.asString(u"ProjectCode") : QString(), this);
    dialog.exec();
}

// Suggests RAP-vs-Realisasi.png in the documents folder. Cancelling returns an empty name and
// nothing is saved.
void TFmProjectRAPRealizationView::saveChart() {
    const QString dir = documentsFolder();
    const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Simpan Grafik"),
                                                      dir + QStringLiteral("/RAP-vs-Realisasi.png"),
                                                      QStringLiteral("PNG (*.png)"));
    if (file.isEmpty())
        return;
    // A failed write shows the target path in a warning.
    if (!pnlChart->savePng(file))
        ui::MessageService::warning(QStringLiteral("Grafik tidak dapat disimpan ke %1.").arg(file));
}

} // namespace budget
