/*
 * The monitoring screen for material requests: projects on the left, request lines for the chosen
 * project and period on the right. The right grid reads TDMPKM's view through the grid's
 * background loader. The left grid is bound to the main module's project dataset. The lines are
 * reloaded on Refresh, on a change of current project, on a change of either date, and after the
 * entry dialog closes. Only Entry, Refresh and Close are enabled.
 */
#include "TFmProjectSPBView.h"

#include "TDMPKM.h"
#include "TFmProjectSPBEntry.h"
#include "app/ReentryGuard.h"
#include "app/SessionContext.h"
#include "app/TDMMain.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateEdit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace materials {

namespace {

// Makes a text-only tool button whose object name is taken from `name`.
QToolButton* toolButton(const char* name, const QString& text, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

} // namespace

// m_dm is used below without a check, so TDMPKM must be created before this screen.
TFmProjectSPBView::TFmProjectSPBView(QWidget* parent)
    : TFmTemplateModule(QStringLiteral("Project - Pendataan dan Monitoring SPB"), parent),
      m_dm(TDMPKM::instance()) {
    setObjectName(QStringLiteral("FmProjectSPBView"));

    TbtnEntry = toolButton("TbtnEntry", QStringLiteral("&Entry "), pClient);
    TbtnUpdate = toolButton("TbtnUpdate", QStringLiteral("&Update"), pClient);
    TbtnVoid = toolButton("TbtnVoid", QStringLiteral("Void"), pClient);
    TbtnRefresh = toolButton("TbtnRefresh", QStringLiteral("Refresh"), pClient);
    TbtnPrintPreview = toolButton("TbtnPrintPreview", QStringLiteral(" Print Preview"), pClient);
    TbtnSubmit = toolButton("TbtnSubmit", QStringLiteral(" Submit "), pClient);
    TbtnPrintMonitoring =
        toolButton("TbtnPrintMonitoring", QStringLiteral(" Print Monitoring "), pClient);
    TbtnClose = toolButton("TbtnClose", QStringLiteral("Close"), pClient);
    // Requests are written elsewhere: what would change or print one is disabled.
    for (QToolButton* b : {TbtnUpdate, TbtnVoid, TbtnPrintPreview, TbtnSubmit, TbtnPrintMonitoring})
        b->setEnabled(false);
    auto* toolbar = new QHBoxLayout;
    for (QToolButton* b : {TbtnEntry, TbtnUpdate, TbtnVoid, TbtnRefresh, TbtnPrintPreview,
                           TbtnSubmit, TbtnPrintMonitoring, TbtnClose})
        toolbar->addWidget(b);
    toolbar->addStretch();

    auto* splitter = new QSplitter(Qt::Horizontal, pClient);
    grdProject = new ui::DataGrid(splitter);
    grdProject->setObjectName(QStringLiteral("grdProject"));
    using namespace ui;
    // ProjectYear is hidden but still used for grouping.
    grdProject->addColumns(std::vector<GridBandSpec>{
        {"Project",
         {{"ProjectCode", "Code", 80},
          {"ProjectName", "Name", 160},
          {"ProjectYear", "Tahun", 50, nullptr, ColHidden}}},
    });
    grdProject->setFilterRowVisible(true);

    auto* right = new QWidget(splitter);
    datPeriodStart = new ui::DateEdit(right);
    datPeriodStart->setObjectName(QStringLiteral("datPeriodStart"));
    datPeriodEnd = new ui::DateEdit(right);
    datPeriodEnd->setObjectName(QStringLiteral("datPeriodEnd"));
    auto* period = new QHBoxLayout;
    period->addWidget(new QLabel(QStringLiteral("Period :"), right));
    period->addWidget(datPeriodStart);
    period->addWidget(new QLabel(QStringLiteral("To"), right));
    period->addWidget(datPeriodEnd);
    period->addStretch();
    cxGrid1 = new ui::DataGrid(right);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    // One display format shared by the five quantity columns.
    const char* qty = "#,##0.00;(#,##0.00)";
    std::vector<GridColumnSpec> columns{
        {"ProjectCode", "ProjectCode"},
        {"ProjectName", "ProjectName"},
        {"ProjectFullName", "ProjectFullName"},
        {"PKMCode", "PKMCode", 120},
        {"PKMDate", "PKMDate", 85, nullptr, ColDateOnly},
        {"StatusDesc", "StatusDesc"},
        {"PKMDIndex", "PKMDIndex", 60},
        {"MaterialCode", "MaterialCode"},
        {"MaterialName", "MaterialName", 150},
        {"MeasurementCode", "MeasurementCode", 60},
        {"MeasurementName", "MeasurementName"},
        {"PKMDBrand", "PKMDBrand"},
        {"PKMDModel", "PKMDModel"},
        {"PKMDSpec", "PKMDSpec"},
        {"PKMDFunction", "PKMDFunction"},
        {"PKMDQuantity", "PKMDQuantity", 90, qty},
        {"PKMDDesc", "PKMDDesc"},
        {"PKMDTargetDate", "PKMDTargetDate", 85, nullptr, ColDateOnly},
        {"POQuantity", "POQuantity", 90, qty},
        {"DOQuantity", "DOQuantity", 90, qty},
        {"OSPKMQuantity", "OSPKMQuantity", 90, qty},
        {"OSPOQuantity", "OSPOQuantity", 90, qty},
    };
    cxGrid1->addColumns(columns);
    cxGrid1->setFilterRowVisible(true);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addLayout(period);
    rightLayout->addWidget(cxGrid1, 1);
    splitter->addWidget(grdProject);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 3);

    auto* layout = new QVBoxLayout(pClient);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(toolbar);
    layout->addWidget(splitter, 1);

    connect(TbtnEntry, &QToolButton::clicked, this, &TFmProjectSPBView::TbtnEntryClick);
    connect(TbtnRefresh, &QToolButton::clicked, this, &TFmProjectSPBView::DoReloadData);
    connect(TbtnClose, &QToolButton::clicked, this, &TFmProjectSPBView::closeScreen);

    // The period defaults to the current month: from day 1 to daysInMonth, for example 1 to 30 in
    // a 30-day month.
    const QDate today = QDate::currentDate();
    datPeriodStart->setDate(QDate(today.year(), today.month(), 1));
    datPeriodEnd->setDate(QDate(today.year(), today.month(), today.daysInMonth()));
    m_dm->openMaterial();
    // The columns find their fields when the first rows arrive.
    cxGrid1->setDataset(&m_dm->adodsProjectPKMView);
    // The first read starts before the project grid is bound, using whatever project is current in
    // the main module.
    openQuery();
    if (TDMMain* main = TDMMain::instance()) {
        grdProject->setDataset(&main->adodsProject);
        grdProject->setGroupColumns({QStringLiteral("ProjectYear")});
        // Focuses the current project's row so the list matches the lines being read.
        if (main->adodsProject.currentRow() >= 0)
            grdProject->focusDatasetRow(main->adodsProject.currentRow());
        // Focusing a project in the list moves the current project.
        connect(main, &TDMMain::currentProjectChanged, this, &TFmProjectSPBView::DoReloadData);
    }
    // The date signals are connected only after the default dates are set, so setting them does
    // not start more reads.
    connect(datPeriodStart, &ui::DateEdit::dateChanged, this, &TFmProjectSPBView::DoReloadData);
    connect(datPeriodEnd, &ui::DateEdit::dateChanged, this, &TFmProjectSPBView::DoReloadData);
}

// Without a main module the project ID is 0. The grid's loader runs the read in the background.
void TFmProjectSPBView::openQuery() {
    const int projectID = TDMMain::instance() ? TDMMain::instance()->currentProjectID() : 0;
    m_dm->openProjectPKMView(SessionContext.DepartmentCode, projectID, datPeriodStart->date(),
                             datPeriodEnd->date(), cxGrid1->loader());
}

// Nothing is read unless the view is already open or loading. The first read in the constructor is
// what starts the later reloads.
void TFmProjectSPBView::DoReloadData() {
    // a read still running is cancelled by the new one
    if (m_dm->adodsProjectPKMView.isOpen() || cxGrid1->isLoading())
        openQuery();
}

// m_entryOpen blocks a second dialog while one is running. The inner block ends the guard and
// destroys the dialog before the reload.
void TFmProjectSPBView::TbtnEntryClick() {
    if (m_entryOpen)
        return;
    {
        ReentryGuard open(m_entryOpen);
        TFmProjectSPBEntry dialog(this);
        dialog.exec();
    }
    DoReloadData();
}

} // namespace materials
