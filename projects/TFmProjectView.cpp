/*
 * Shows the project list beside tabs with the focused project's details and team. The constructor
 * builds the toolbar menus and the project grid, grouped by year. It adds one read-only detail
 * edit for each field in a label table, kept in m_details by field name, and the team grid, then
 * starts a background read of the projects. When the focused row changes, dsProjectDataChange
 * refills the details and reopens the team if the project differs. After each read, projectsRead
 * restores the focus that DoReloadData remembered. The menu actions open modal dialogs one at a
 * time, guarded by m_dialogOpen, and reload after an accepted one.
 */
#include "TFmProjectView.h"

#include "TDMProject.h"
#include "TFmProjectSubmit.h"
#include "TFmProjectTeamSubmit.h"
#include "TFmProjectTeamUpdate.h"
#include "app/ReentryGuard.h"
#include "db/BackgroundQuery.h"
#include "db/DbError.h"
#include "masterdata/FormFields.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DisplayFormat.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using ui::MessageService;
namespace form = masterdata::form;

namespace projects {

TFmProjectView::TFmProjectView(QWidget* parent)
    : TFmTemplateModule(QStringLiteral("Project Information"), parent),
      m_dm(TDMProject::instance()) {
    setObjectName(QStringLiteral("FmProjectView"));
    QWidget* const c = pClient;
    TBtnProject = form::toolButton("TBtnProject", QStringLiteral("&Project"), c);
    auto* projectMenu = new QMenu(TBtnProject);
    PO1 = projectMenu->addAction(QStringLiteral("Insert"));
    PO1->setObjectName(QStringLiteral("PO1"));
    Initial1 = projectMenu->addAction(QStringLiteral("Update"));
    Initial1->setObjectName(QStringLiteral("Initial1"));
    TBtnProject->setMenu(projectMenu);
    // InstantPopup opens the menu on a plain click, because the button has no action of its own.
    TBtnProject->setPopupMode(QToolButton::InstantPopup);
    TBtnProjectTeam = form::toolButton("TBtnProjectTeam", QStringLiteral("&Project Team"), c);
    auto* teamMenu = new QMenu(TBtnProjectTeam);
    MenuItem1 = teamMenu->addAction(QStringLiteral("Entry"));
    MenuItem1->setObjectName(QStringLiteral("MenuItem1"));
    MenuItem2 = teamMenu->addAction(QStringLiteral("Update"));
    MenuItem2->setObjectName(QStringLiteral("MenuItem2"));
    TBtnProjectTeam->setMenu(teamMenu);
    TBtnProjectTeam->setPopupMode(QToolButton::InstantPopup);
    TBtnCompanyRefresh = form::toolButton("TBtnCompanyRefresh", QStringLiteral("Refresh"), c);
    TbtnClose = form::toolButton("TbtnClose", QStringLiteral("Close"), c);
    auto* toolbar = new QHBoxLayout;
    for (QToolButton* b : {TBtnProject, TBtnProjectTeam, TBtnCompanyRefresh, TbtnClose})
        toolbar->addWidget(b);
    toolbar->addStretch();

    cxGrid1 = new ui::DataGrid(c);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    {
        using namespace ui;
        // Only ProjectCode and ProjectName lack ColHidden, so they are the columns shown at first.
        const unsigned h = ColHidden;
        const std::vector<GridColumnSpec> columns = {
            {"ProjectYear", "Year", 60, "0", h},
            {"ProjectID", "ProjectID", 60, nullptr, h | ColNotOffered},
            {"ProjectCode", "Code", 110},
            {"ProjectName", "Name", 220},
            {"ContractTypeName", "Contract Type", 120, nullptr, h},
            {"BeginDate", "Begin Date", 90, nullptr, h | ColDateOnly},
            {"EndDate", "End Date", 90, nullptr, h | ColDateOnly},
            {"Duration", "Duration", 70, nullptr, h},
            {"StatusName", "Status", 100, nullptr, h},
            {"ProjectManager", "Project Manager", 140, nullptr, h},
            {"GeneralManager", "General Manager", 140, nullptr, h},
            {"ProjectTypeName", "Project Type", 120, nullptr, h},
            {"BuildingTypeName", "Building Type", 120, nullptr, h},
            {"City", "City", 100, nullptr, h}};
        const int band = cxGrid1->addBand(QStringLiteral("Project"));
        for (const GridColumnSpec& spec : columns) {
            GridColumn column = spec.toColumn(band);
            // The code column's footer counts rows through the pattern; for example, 12 projects
            // would show as "TOTAL PROJECT = 12".
            if (column.fieldName == QLatin1String("ProjectCode")) {
                column.footer = GridSummary::Count;
                column.footerPattern = QStringLiteral("TOTAL PROJECT = %1");
            }
            cxGrid1->addColumn(column);
        }
    }
    cxGrid1->setFilterRowVisible(true);
    cxGrid1->setFilterDelay(0);
    cxGrid1->setFooterVisible(true);

    pcProject = new QTabWidget(c);
    pcProject->setObjectName(QStringLiteral("pcProject"));
    auto* general = new QWidget(pcProject);
    general->setObjectName(QStringLiteral("tsGeneral"));
    auto* g = new QGridLayout(general);
    // Each entry is a label, one or two project dataset field names, and an optional unit label;
    // the field names are also the keys dsProjectDataChange reads from the project dataset.
    const QList<std::tuple<const char*, QList<const char*>, const char*>> rows = {
        {"Kode Proyek", {"ProjectCode"}, nullptr},
        {"Nama Proyek", {"ProjectName"}, nullptr},
        {"Project Client", {"Company"}, nullptr},
        {"Jenis Kontrak", {"ProjectTypeName"}, nullptr},
        {"Sifat Kontrak", {"ContractTypeName"}, nullptr},
        {"Jadual Pelaksanaan", {"BeginDate", "EndDate"}, nullptr},
        {"Masa Perawatan", {"DefectPeriod"}, "Bulan"},
        {"Jenis Bangunan", {"BuildingTypeName"}, nullptr},
        {"Lokasi Proyek", {"Address1"}, nullptr},
        {"", {"Address2"}, nullptr},
        {"Kota", {"City"}, nullptr},
        {"Provinsi", {"Province"}, nullptr},
        {"Negara", {"Country"}, nullptr},
        {"Kode Pos", {"zipCode"}, nullptr},
        {"Telp", {"Telp"}, nullptr},
        {"Fax", {"Fax"}, nullptr},
        {"E-Mail", {"Email"}, nullptr},
        {"Luas Tanah", {"LandArea"}, "m²"},
        {"Luas Bangunan", {"BuildingArea"}, "m²"},
        {"Jumlah Lantai Basement", {"BasementFloor"}, "Lantai"},
        {"Jumlah Lantai Dasar ke atas", {"UpGroundFloor"}, "Lantai"},
    };
    int r = 0;
    for (const auto& [label, fields, unit] : rows) {
        g->addWidget(new QLabel(QString::fromUtf8(label), general), r, 0);
        int col = 1;
        for (const char* field : fields) {
            // A second field gets a "s.d" label before it; for example, the schedule row puts its
            // label in column 0, BeginDate in 1, "s.d" in 2 and EndDate in 3.
            if (col > 1)
                g->addWidget(new QLabel(QStringLiteral("s.d"), general), r, col++);
            auto* e = form::readOnly(field, general);
            m_details.insert(QString::fromLatin1(field), e);
            // A lone field spans columns 1 to 3, so single and paired rows end at the same edge
            // and the unit label always lands in column 4.
            g->addWidget(e, r, col++, 1, fields.size() == 1 ? 3 : 1);
        }
        if (unit)
            g->addWidget(new QLabel(QString::fromUtf8(unit), general), r, 4);
        ++r;
    }
    // The stretch row after the last entry keeps the rows at the top; stretching columns 1 and 3
    // widens only the edit columns.
    g->setRowStretch(r, 1);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);

    auto* team = new QWidget(pcProject);
    team->setObjectName(QStringLiteral("tsTeam"));
    grdTeam = new ui::DataGrid(team);
    grdTeam->setObjectName(QStringLiteral("grdTeam"));
    grdTeam->addColumns(std::vector<ui::GridBandSpec>{
        {"Project Team",
         {{"JobTitleName", "Jabatan", 150},
          {"EmployeeCode", "Kode", 90},
          {"ContactName", "Nama", 200},
          {"StatusName", "Status", 100}}},
        {"General",
         {{"PeriodStart", "Period Start", 90, nullptr, ui::ColDateOnly},
          {"PeriodEnd", "Period End", 90, nullptr, ui::ColDateOnly}},
         false},
    });
    btnSupplierBrowse = new QPushButton(QStringLiteral("Delete From List"), team);
    btnSupplierBrowse->setObjectName(QStringLiteral("btnSupplierBrowse"));
    auto* teamLayout = new QVBoxLayout(team);
    teamLayout->addWidget(grdTeam, 1);
    auto* teamButtons = new QHBoxLayout;
    teamButtons->addWidget(btnSupplierBrowse);
    teamButtons->addStretch();
    teamLayout->addLayout(teamButtons);
    pcProject->addTab(general, QStringLiteral("General Information"));
    pcProject->addTab(team, QStringLiteral("Project Team"));

    auto* split = new QSplitter(Qt::Horizontal, c);
    split->addWidget(cxGrid1);
    split->addWidget(pcProject);
    split->setStretchFactor(1, 1);
    split->setSizes({360, 700});
    auto* layout = new QVBoxLayout(c);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(toolbar);
    layout->addWidget(split, 1);

    connect(PO1, &QAction::triggered, this, &TFmProjectView::PO1Click);
    connect(Initial1, &QAction::triggered, this, &TFmProjectView::Initial1Click);
    connect(MenuItem1, &QAction::triggered, this, &TFmProjectView::MenuItem1Click);
    connect(MenuItem2, &QAction::triggered, this, &TFmProjectView::MenuItem2Click);
    connect(TBtnCompanyRefresh, &QToolButton::clicked, this, &TFmProjectView::DoReloadData);
    connect(TbtnClose, &QToolButton::clicked, this, &TFmProjectView::closeScreen);
    connect(btnSupplierBrowse, &QPushButton::clicked, this,
            &TFmProjectView::btnSupplierBrowseClick);
    connect(cxGrid1, &ui::DataGrid::focusedRowChanged, this, &TFmProjectView::dsProjectDataChange);

    // Opens the team for 0, the ID that focusedProjectID gives when no project is focused, before
    // the grid is bound to that dataset.
    m_dm->openTeam(0);
    // The columns find their fields when the first rows arrive.
    cxGrid1->setDataset(&m_dm->adodsProject);
    cxGrid1->setGroupColumns({QStringLiteral("ProjectYear")});
    grdTeam->setDataset(&m_dm->adodsProjectTeam);
    // Connected before openProjects starts the read, so the first read's finished signal also
    // reaches projectsRead.
    connect(cxGrid1->loader(), &db::BackgroundQuery::finished, this, &TFmProjectView::projectsRead);
    m_dm->openProjects(cxGrid1->loader());
    // Runs once now, so the details and team match whatever row is current before any read
    // finishes.
    dsProjectDataChange();
}

int TFmProjectView::focusedProjectID() const {
    const int row = cxGrid1->currentDataRow();
    // Returns 0 when no row is focused, and callers take 0 to mean no project.
    return row < 0 ? 0 : db::Dataset::toInt(m_dm->adodsProject.value(row, u"ProjectID"));
}

QString TFmProjectView::detailText(const QString& field) const {
    QLineEdit* e = m_details.value(field);
    // An unknown field gives an empty string.
    return e ? e->text() : QString();
}

void TFmProjectView::DoReloadData() {
    // With the project dataset neither open nor loading there is nothing to re-read; setting
    // m_teamProjectID to -1 makes the next dsProjectDataChange reopen the team.
    if (!m_dm->adodsProject.isOpen() && !cxGrid1->isLoading()) {
        m_teamProjectID = -1;
        dsProjectDataChange();
        return;
    }
    // a reload during a read keeps the project focused before the first one
    if (!cxGrid1->isLoading())
        m_refocusProject = focusedProjectID();
    m_dm->openProjects(cxGrid1->loader());
}

void TFmProjectView::projectsRead() {
    const int project = m_refocusProject;
    // Cleared before scanning, so a later read refocuses only if DoReloadData records a project
    // again.
    m_refocusProject = 0;
    // If the remembered project is gone, the grid keeps the focus the read left it with.
    for (int r = 0; project != 0 && r < m_dm->adodsProject.rowCount(); ++r)
        if (m_dm->adodsProject.value(r, u"ProjectID").toInt() == project)
            cxGrid1->focusDatasetRow(r);
    // -1 forces the team to be reopened even when the same project stays focused, so team edits
    // made in a dialog show after the reload.
    m_teamProjectID = -1;
    dsProjectDataChange();
}

// The focused project's data and team.
void TFmProjectView::dsProjectDataChange() {
    const int row = cxGrid1->currentDataRow();
    const db::Dataset& ds = m_dm->adodsProject;
    // Two decimals with grouping, negatives in parentheses.
    const ui::DisplayFormat area(QStringLiteral("#,##0.00;(#,##0.00)"));
    for (auto it = m_details.begin(); it != m_details.end(); ++it) {
        QString text;
        // With no focused row every detail is set to empty text.
        if (row >= 0) {
            const QVariant v = ds.value(row, it.key());
            // The format is chosen by field-name suffix: BeginDate and EndDate become short local
            // dates, and LandArea and BuildingArea use the area pattern. Nulls of both become
            // empty text, and every other field shows as text.
            if (it.key().endsWith(QLatin1String("Date")))
                text =
                    v.isNull() ? QString() : QLocale().toString(v.toDate(), QLocale::ShortFormat);
            else if (it.key().endsWith(QLatin1String("Area")))
                text = v.isNull() ? QString() : area.format(v);
            else
                text = db::Dataset::toString(v);
        }
        it.value()->setText(text);
    }
    const int project = focusedProjectID();
    // Refocusing the same project does not re-query the team; callers force a reopen by setting
    // m_teamProjectID to -1 first.
    if (project != m_teamProjectID) {
        m_teamProjectID = project;
        m_dm->openTeam(project);
    }
}

// Builds the key of the focused team row from project, employee and position, or shows the
// caller's refusal text and returns nothing when no team row is focused.
std::optional<TeamMemberKey> TFmProjectView::focusedMember(const QString& refusal) const {
    const int row = grdTeam->currentDataRow();
    if (row < 0) {
        MessageService::warning(refusal);
        return std::nullopt;
    }
    const db::Dataset& t = m_dm->adodsProjectTeam;
    return TeamMemberKey{db::Dataset::toInt(t.value(row, u"ProjectID")),
                         db::Dataset::toInt(t.value(row, u"EmployeeID")),
                         db::Dataset::toInt(t.value(row, u"JobTitleID"))};
}

void TFmProjectView::PO1Click() {
    // m_dialogOpen drops a second menu activation while a modal dialog from this screen is still
    // open; the guard holds it until the function returns.
    if (m_dialogOpen)
        return;
    ReentryGuard open(m_dialogOpen);
    TFmProjectSubmit dialog(EntryMode::Insert, 0, this);
    // Only an accepted dialog triggers a reload; a cancelled dialog, or one rejected because its
    // data could not be read, changes nothing here.
    if (dialog.exec() == QDialog::Accepted)
        DoReloadData();
}

void TFmProjectView::Initial1Click() {
    if (m_dialogOpen)
        return;
    const int project = focusedProjectID();
    // Update needs a focused project, because the dialog is opened for that project's ID.
    if (project == 0) {
        MessageService::warning(QStringLiteral("Tidak ada proyek yang dipilih."));
        return;
    }
    ReentryGuard open(m_dialogOpen);
    TFmProjectSubmit dialog(EntryMode::Update, project, this);
    if (dialog.exec() == QDialog::Accepted)
        DoReloadData();
}

void TFmProjectView::MenuItem1Click() {
    if (m_dialogOpen)
        return;
    const int project = focusedProjectID();
    // The new member is tied to the focused project, so entry is refused without one.
    if (project == 0) {
        MessageService::warning(QStringLiteral("Tidak ada proyek yang dipilih."));
        return;
    }
    ReentryGuard open(m_dialogOpen);
    TFmProjectTeamSubmit dialog(project, this);
    if (dialog.exec() == QDialog::Accepted)
        DoReloadData();
}

void TFmProjectView::MenuItem2Click() {
    if (m_dialogOpen)
        return;
    // The update dialog receives the key of the focused team row, not just the project.
    const std::optional<TeamMemberKey> member =
        focusedMember(QStringLiteral("Tidak terdapat data untuk di-Update"));
    if (!member)
        return;
    ReentryGuard open(m_dialogOpen);
    TFmProjectTeamUpdate dialog(*member, this);
    if (dialog.exec() == QDialog::Accepted)
        DoReloadData();
}

// Deletes exactly the focused member row (project, employee, position).
void TFmProjectView::btnSupplierBrowseClick() {
    const std::optional<TeamMemberKey> member =
        focusedMember(QStringLiteral("Tidak ada data yang dihapus."));
    if (!member)
        return;
    // Nothing is removed unless the user answers yes.
    if (!MessageService::confirmYesNo(QStringLiteral("Apakah data benar-benar akan dihapus?")))
        return;
    RemoveResult result;
    try {
        result = m_dm->removeMember(*member);
    } catch (const db::DbError& e) {
        MessageService::error(e.text());
        return;
    }
    // The team is re-read for the project it was loaded for, whether or not a row was removed,
    // before the outcome is reported.
    m_dm->openTeam(m_teamProjectID);
    // Any result other than Removed is reported as nothing deleted.
    if (result == RemoveResult::Removed)
        MessageService::information(QStringLiteral("Data telah dihapus"));
    else
        MessageService::warning(QStringLiteral("Tidak ada data yang dihapus."));
}

} // namespace projects
