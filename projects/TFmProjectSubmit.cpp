/*
 * The project dialog for inserting or updating a project, built on the template dialog. The
 * constructor opens the lookups, lays out two grids of fields, and in Update mode loads the stored
 * project; a failed load is remembered, and the dialog closes once it is shown. The client can
 * only be chosen through the company picker, which sets both the shown name and m_clientID.
 * DoValidateOK checks the required fields. DoSaveOK turns the fields into a ProjectDraft for
 * TDMProject::saveProject and reports any failure itself.
 */
#include "TFmProjectSubmit.h"

#include "TDMProject.h"
#include "app/ReentryGuard.h"
#include "app/SessionContext.h"
#include "db/DbError.h"
#include "masterdata/FormFields.h"
#include "masterdata/TFmCompanyList.h"
#include "platform/ui/IntSpinEdit.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/NumberEdit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using ui::MessageService;
namespace form = masterdata::form;

namespace projects {

namespace {

// Counts from 0 to 9999. draft always reads a number from it, so an untouched spin box saves 0.
QSpinBox* spin(const char* name, QWidget* parent) {
    auto* s = new ui::IntSpinEdit(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(0, 9999);
    return s;
}

// Two decimals with thousands separators, and negatives in parentheses: -1234.5 shows as
// (1,234.50).
ui::NumberEdit* area(const char* name, QWidget* parent) {
    auto* e = new ui::NumberEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setDisplayFormat(QStringLiteral("#,##0.00;(#,##0.00)"));
    return e;
}

} // namespace

TFmProjectSubmit::TFmProjectSubmit(EntryMode mode, int projectID, QWidget* parent)
    : TFmTemplateDialog(mode == EntryMode::Insert ? QStringLiteral("Insert Project Data")
                                                  : QStringLiteral("Update Project Data"),
                        parent),
      m_dm(TDMProject::instance()), m_mode(mode), m_projectID(projectID) {
    setObjectName(QStringLiteral("FmProjectSubmit"));
    // The lookups must be open before the combo boxes bound to them are created below.
    m_dm->openProjectLookups();
    auto* box = new QGroupBox(QStringLiteral("[ Data Umum ]"), pClient);
    txtProjectCode = form::text("txtProjectCode", Len::Code, box);
    txtProjectName = form::upper("txtProjectName", Len::Name, box);
    cboProjectOwner = form::lookup("cboProjectOwner", &m_dm->adodsProjectOwner, "ProjectOwnerID",
                                   "ProjectOwnerName", "Company", box);
    txtProjectOwner = form::upper("txtProjectOwner", Len::Client, box);
    txtProjectOwner->setReadOnly(true); // filled by Browse only
    btnSupplierBrowse = new QPushButton(QStringLiteral("Browse"), box);
    btnSupplierBrowse->setObjectName(QStringLiteral("btnSupplierBrowse"));
    btnSupplierBrowse->setAutoDefault(false);
    cboProjectType = form::lookup("cboProjectType", &m_dm->adodsProjectType, "ProjectTypeID",
                                  "ProjectTypeName", "Jenis Kontrak", box);
    cboContractType = form::lookup("cboContractType", &m_dm->adodsContractType, "ContractTypeID",
                                   "ContractTypeName", "Sifat Kontrak", box);
    datScheduleBegin = form::date("datScheduleBegin", box);
    datScheduleEnd = form::date("datScheduleEnd", box);
    intDefect = spin("intDefect", box);
    cboBuildingType = form::lookup("cboBuildingType", &m_dm->adodsBuildingType, "BuildingTypeID",
                                   "BuildingTypeName", "Jenis Bangunan", box);
    txtAddress1 = form::text("txtAddress1", Len::Address, box);
    txtAddress2 = form::text("txtAddress2", Len::Address, box);
    txtCity = form::text("txtCity", Len::Place, box);
    txtProvince = form::text("txtProvince", Len::Place, box);
    txtCountry = form::upper("txtCountry", Len::Place, box);
    txtZipcode = form::text("txtZipcode", Len::Zip, box);
    txtTelp = form::text("txtTelp", Len::Phone, box);
    txtFax = form::text("txtFax", Len::Phone, box);
    txtEmail = form::text("txtEmail", Len::Phone, box);
    decLandArea = area("decLandArea", box);
    decBuildingArea = area("decBuildingArea", box);
    intBasementFloors = spin("intBasementFloors", box);
    intUpFloors = spin("intUpFloors", box);

    // Two columns: the project on the left, its location and size on the right.
    auto* columns = new QHBoxLayout(box);
    auto* leftGrid = new QGridLayout;
    auto* rightGrid = new QGridLayout;
    columns->addLayout(leftGrid);
    columns->addSpacing(12);
    columns->addLayout(rightGrid);
    QGridLayout* g = leftGrid;
    int r = 0;
    // Adds one labelled row at g and r, then advances r. A single field spans columns 1 to 3,
    // while several fields take one column each; an optional unit label goes to column 4 and the
    // required star to column 5. g and r are captured by reference, so reassigning them later
    // sends the same lambda to the right grid.
    auto row = [&](const char* label, std::initializer_list<QWidget*> fields, const char* after,
                   bool star) {
        g->addWidget(new QLabel(QString::fromUtf8(label), box), r, 0);
        int col = 1;
        for (QWidget* f : fields)
            g->addWidget(f, r, col++, 1, fields.size() == 1 ? 3 : 1);
        if (after)
            g->addWidget(new QLabel(QString::fromUtf8(after), box), r, 4);
        if (star)
            g->addWidget(new QLabel(QStringLiteral("*"), box), r, 5);
        ++r;
    };
    row("Kode Proyek", {txtProjectCode}, nullptr, true);
    row("Nama Proyek", {txtProjectName}, nullptr, true);
    row("Project Owner", {cboProjectOwner}, nullptr, true);
    row("Project Client", {txtProjectOwner}, nullptr, true);
    // Browse sits in column 4 of the Project Client row just added, hence r - 1.
    g->addWidget(btnSupplierBrowse, r - 1, 4);
    row("Jenis Kontrak", {cboProjectType}, nullptr, false);
    row("Sifat Kontrak", {cboContractType}, nullptr, false);
    {
        // The schedule row is laid out by hand because two date editors and the "s.d" label share
        // columns 1 to 3. It adds its own star and advances r itself.
        auto* schedule = new QHBoxLayout;
        schedule->addWidget(datScheduleBegin);
        schedule->addWidget(new QLabel(QStringLiteral("s.d"), box));
        schedule->addWidget(datScheduleEnd);
        g->addWidget(new QLabel(QStringLiteral("Jadual Pelaksanaan"), box), r, 0);
        g->addLayout(schedule, r, 1, 1, 3);
        g->addWidget(new QLabel(QStringLiteral("*"), box), r++, 5);
    }
    row("Masa Perawatan", {intDefect}, "Bulan", false);
    row("Jenis Bangunan", {cboBuildingType}, nullptr, false);
    // The stretch below the last row keeps the left column's rows at the top when the right column
    // is taller.
    g->setRowStretch(r, 1);
    g = rightGrid;
    r = 0;
    row("Lokasi Proyek", {txtAddress1}, nullptr, true);
    row("", {txtAddress2}, nullptr, true);
    row("Kota", {txtCity}, nullptr, true);
    row("Provinsi", {txtProvince}, nullptr, true);
    row("Negara", {txtCountry}, nullptr, true);
    row("Kode Pos", {txtZipcode}, nullptr, true);
    row("Telp", {txtTelp}, nullptr, true);
    row("Fax", {txtFax}, nullptr, false);
    row("E-Mail", {txtEmail}, nullptr, false);
    row("Luas Tanah", {decLandArea}, "m²", false);
    row("Luas Bangunan", {decBuildingArea}, "m²", false);
    row("Jumlah Lantai Basement", {intBasementFloors}, "Lantai", false);
    row("Jumlah Lantai Dasar ke atas", {intUpFloors}, "Lantai", false);
    box->setMinimumWidth(980);
    auto* layout = new QVBoxLayout(pClient);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->addWidget(box);
    layout->addWidget(
        new QLabel(QStringLiteral("Keterangan\nField dengan tanda (*) harus diisi."), pClient));

    connect(btnSupplierBrowse, &QPushButton::clicked, this,
            &TFmProjectSubmit::btnSupplierBrowseClick);
    // Loading runs in the constructor, before the dialog is shown. Its result decides in showEvent
    // whether the dialog closes at once.
    m_loaded = DoLoadData(projectID);
}

void TFmProjectSubmit::showEvent(QShowEvent* event) {
    TFmTemplateDialog::showEvent(event);
    // The zero-delay timer defers the close until the show event has finished, so the dialog is
    // rejected after it appears rather than during its own show.
    if (!m_loaded)
        QTimer::singleShot(0, this, &TFmProjectSubmit::rejectWithoutAsking);
}

bool TFmProjectSubmit::DoLoadData(int projectID) {
    // Insert mode loads nothing, so every field starts empty.
    if (m_mode == EntryMode::Insert)
        return true; // every field empty
    const std::optional<ProjectDraft> p = m_dm->readProject(projectID);
    if (!p) {
        MessageService::warning(QStringLiteral("Proyek tidak ditemukan."));
        return false;
    }
    txtProjectCode->setText(p->code);
    txtProjectName->setText(p->name);
    cboProjectOwner->setValue(form::variant(p->ownerCategoryID));
    txtProjectOwner->setText(p->clientName);
    // The stored client ID is kept, so saving without using Browse sends it back unchanged.
    m_clientID = p->clientCompanyID;
    cboProjectType->setValue(form::variant(p->projectTypeID));
    cboContractType->setValue(form::variant(p->contractTypeID));
    datScheduleBegin->setDate(p->begin);
    datScheduleEnd->setDate(p->end);
    // A null defect period or floor count shows as 0. A null area leaves its editor as it was
    // created.
    intDefect->setValue(p->defectPeriod.value_or(0));
    cboBuildingType->setValue(form::variant(p->buildingTypeID));
    txtAddress1->setText(p->address1);
    txtAddress2->setText(p->address2);
    txtCity->setText(p->city);
    txtProvince->setText(p->province);
    txtCountry->setText(p->country);
    txtZipcode->setText(p->zipCode);
    txtTelp->setText(p->telp);
    txtFax->setText(p->fax);
    txtEmail->setText(p->email);
    if (p->landArea)
        decLandArea->setValue(*p->landArea);
    if (p->buildingArea)
        decBuildingArea->setValue(*p->buildingArea);
    intBasementFloors->setValue(p->basementFloors.value_or(0));
    intUpFloors->setValue(p->upFloors.value_or(0));
    return true;
}

// Closing the company list without a choice changes nothing.
void TFmProjectSubmit::btnSupplierBrowseClick() {
    // A click while the picker is still open is ignored.
    if (m_pickerOpen)
        return;
    std::optional<masterdata::CompanyPick> pick;
    {
        // The flag is set only while the picker runs; the braces end the guard as soon as the
        // picker returns.
        ReentryGuard open(m_pickerOpen);
        pick = masterdata::TFmCompanyList::pick(this);
    }
    if (!pick)
        return;
    // The ID and the shown name come from the same pick, so they always describe the same company.
    m_clientID = pick->CompanyID;
    txtProjectOwner->setText(pick->CompanyName);
}

bool TFmProjectSubmit::DoValidateOK() {
    // Blank and whitespace-only text both count as empty.
    auto empty = [](const QLineEdit* e) { return e->text().trimmed().isEmpty(); };
    // Checks run in the listed order, and only the first failure is reported, with focus moved to
    // its field. The client check focuses Browse because the name field is read-only. The date
    // checks focus the editors' line edits.
    const QList<std::tuple<bool, const char*, QWidget*>> checks = {
        {empty(txtProjectCode), "Data Project Code belum diisi", txtProjectCode},
        {empty(txtProjectName), "Data Nama Project belum diisi", txtProjectName},
        {cboProjectOwner->isNull(), "Data Nama Project Owner belum diisi", cboProjectOwner},
        {empty(txtProjectOwner), "Data Nama Project Client belum diisi", btnSupplierBrowse},
        {datScheduleBegin->isNull(), "Data periode awal belum diisi", datScheduleBegin->lineEdit()},
        {datScheduleEnd->isNull(), "Data periode akhir belum diisi", datScheduleEnd->lineEdit()},
        {empty(txtAddress1), "Data lokasi project belum diisi", txtAddress1},
        {empty(txtCity), "Data kota belum diisi", txtCity},
        {empty(txtProvince), "Data propinsi belum diisi", txtProvince},
        {empty(txtCountry), "Data Negara belum diisi", txtCountry},
        {empty(txtTelp), "Data Telp Project belum diisi", txtTelp},
    };
    for (const auto& [failed, message, field] : checks) {
        if (failed) {
            MessageService::warning(QString::fromUtf8(message));
            field->setFocus();
            return false;
        }
    }
    return true;
}

ProjectDraft TFmProjectSubmit::draft() const {
    ProjectDraft p;
    p.mode = m_mode;
    p.projectID = m_projectID;
    // Only the code and name are trimmed; the other texts are sent as typed.
    p.code = txtProjectCode->text().trimmed();
    p.name = txtProjectName->text().trimmed();
    p.ownerCategoryID = form::key(cboProjectOwner);
    p.clientCompanyID = m_clientID;
    p.clientName = txtProjectOwner->text();
    p.projectTypeID = form::key(cboProjectType);
    p.contractTypeID = form::key(cboContractType);
    p.buildingTypeID = form::key(cboBuildingType);
    p.begin = datScheduleBegin->date();
    p.end = datScheduleEnd->date();
    // The spin boxes always yield a number, so the defect period and floor counts are never empty
    // in the draft. The areas stay empty when their editors are null.
    p.defectPeriod = intDefect->value();
    p.address1 = txtAddress1->text();
    p.address2 = txtAddress2->text();
    p.city = txtCity->text();
    p.province = txtProvince->text();
    p.country = txtCountry->text();
    p.zipCode = txtZipcode->text();
    p.telp = txtTelp->text();
    p.fax = txtFax->text();
    p.email = txtEmail->text();
    if (!decLandArea->isNull())
        p.landArea = decLandArea->value();
    if (!decBuildingArea->isNull())
        p.buildingArea = decBuildingArea->value();
    p.basementFloors = intBasementFloors->value();
    p.upFloors = intUpFloors->value();
    return p;
}

// Saves the draft. A database error is shown as an error and a not-ok answer as a warning, and
// either one makes the method return false.
bool TFmProjectSubmit::DoSaveOK() {
    db::Hasil answer;
    try {
        answer = m_dm->saveProject(draft());
    } catch (const db::DbError& e) {
        MessageService::error(e.text());
        return false;
    }
    if (!answer.ok()) {
        MessageService::warning(answer.message());
        return false;
    }
    // The two session flags are set only after a successful save.
    SessionContext.ShowSaveMessage = 1;
    SessionContext.CloseAfterSave = 1;
    return true;
}

} // namespace projects
