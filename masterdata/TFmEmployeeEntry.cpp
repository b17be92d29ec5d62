/*
 * Builds the employee dialog and saves it through the company data module. The constructor opens
 * the lookup lists, lays out a personal group and an employment group, and wires the department
 * box. For Update it then fills every field from the stored employee. If that read fails,
 * showEvent closes the dialog as soon as it appears. On OK, DoValidateOK stops at the first
 * missing required field, draft collects the fields into an EmployeeDraft, and DoSaveOK passes it
 * to saveEmployee and turns a database error or a refused answer into a message.
 */
#include "TFmEmployeeEntry.h"

#include "FormFields.h"
#include "TDMCompany.h"
#include "app/SessionContext.h"
#include "db/DbError.h"
#include "platform/ui/IntSpinEdit.h"
#include "platform/ui/MessageService.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

using ui::MessageService;

namespace masterdata {

namespace {

// Puts the label in column 0 and the fields from column 1 on. A single field spans columns 1 to 3,
// while two fields take one column each: {cboContactType, txtContactCode} land in columns 1 and 2.
// A required row adds the "(*)" marker in column 4, so every marker lines up in one column.
void addRow(QGridLayout* g, int row, const QString& label, std::initializer_list<QWidget*> fields,
            bool required) {
    auto* parent = g->parentWidget();
    g->addWidget(new QLabel(label, parent), row, 0);
    int col = 1;
    for (QWidget* f : fields)
        g->addWidget(f, row, col++, 1, fields.size() == 1 ? 3 : 1);
    if (required)
        g->addWidget(new QLabel(QStringLiteral("(*)"), parent), row, 4);
}

} // namespace

// The caption depends on the mode, and both datasets are opened before the lookup boxes are bound
// to them. openJobTitles gets no department here. That is what cboDepartmentChanged replaces once
// a department is chosen.
TFmEmployeeEntry::TFmEmployeeEntry(EntryMode mode, int employeeID, QWidget* parent)
    : TFmTemplateDialog(mode == EntryMode::Insert ? QStringLiteral(" Entry Data Karyawan ")
                                                  : QStringLiteral(" Update Data Karyawan "),
                        parent),
      m_dm(TDMCompany::instance()), m_mode(mode), m_employeeID(employeeID) {
    setObjectName(QStringLiteral("FmEmployeeEntry"));
    QWidget* const c = pClient;
    m_dm->openEmployeeLookups();
    m_dm->openJobTitles(std::nullopt);

    auto* general = new QGroupBox(QStringLiteral("[ Data umum ]"), c);
    cboContactType = form::lookup("cboContactType", &m_dm->adodsContactType, "ContactTypeID",
                                  "ContactTypeName", "Tipe Kontak", general);
    txtContactCode = form::upper("txtContactCode", Len::ContactCode, general);
    txtContactName = form::upper("txtContactName", Len::ContactName, general);
    txtContactPOB = form::upper("txtContactPOB", Len::ContactPOB, general);
    datContactDOB = form::date("datContactDOB", general);
    cboContactReligion = form::lookup("cboContactReligion", &m_dm->adodsReligion, "ReligionID",
                                      "ReligionName", "Agama", general);
    cboContactGender = form::lookup("cboContactGender", &m_dm->adodsGender, "GenderID",
                                    "GenderName", "Jenis Kelamin", general);
    cboContactMarital = form::lookup("cboContactMarital", &m_dm->adodsMarital, "MaritalID",
                                     "MaritalName", "Status Marital", general);
    txtContactAddress1 = form::text("txtContactAddress1", Len::ContactAddress, general);
    txtContactAddress2 = form::text("txtContactAddress2", Len::ContactAddress, general);
    txtContactCity = form::upper("txtContactCity", Len::ContactPlace, general);
    txtContactProvince = form::upper("txtContactProvince", Len::ContactPlace, general);
    txtContactCountry = form::upper("txtContactCountry", Len::ContactPlace, general);
    txtContactZIPCode = form::upper("txtContactZIPCode", Len::ContactZip, general);
    txtContactPhoneHome = form::text("txtContactPhoneHome", Len::ContactPhone, general);
    txtContactHandphone = form::text("txtContactHandphone", Len::ContactPhone, general);
    txtContactEmail = form::text("txtContactEmail", Len::ContactPhone, general);
    auto* g1 = new QGridLayout(general);
    int r = 0;
    addRow(g1, r++, QStringLiteral("No Identitas"), {cboContactType, txtContactCode}, false);
    addRow(g1, r++, QStringLiteral("Nama"), {txtContactName}, true);
    addRow(g1, r++, QStringLiteral("Tempat dan Tanggal Lahir"), {txtContactPOB, datContactDOB},
           true);
    addRow(g1, r++, QStringLiteral("Agama"), {cboContactReligion}, true);
    addRow(g1, r++, QStringLiteral("Jenis Kelamin"), {cboContactGender}, true);
    addRow(g1, r++, QStringLiteral("Status Marital"), {cboContactMarital}, true);
    addRow(g1, r++, QStringLiteral("Alamat"), {txtContactAddress1}, true);
    addRow(g1, r++, QString(), {txtContactAddress2}, true);
    addRow(g1, r++, QStringLiteral("Kota"), {txtContactCity}, false);
    addRow(g1, r++, QStringLiteral("Propinsi"), {txtContactProvince}, false);
    addRow(g1, r++, QStringLiteral("Negara"), {txtContactCountry}, false);
    addRow(g1, r++, QStringLiteral("Kode Pos"), {txtContactZIPCode}, false);
    addRow(g1, r++, QStringLiteral("Telepon"), {txtContactPhoneHome}, false);
    addRow(g1, r++, QStringLiteral("Handphone"), {txtContactHandphone}, false);
    addRow(g1, r++, QStringLiteral("E-Mail"), {txtContactEmail}, false);

    auto* work = new QGroupBox(QStringLiteral("[ Data Kepegawaian ]"), c);
    txtNIPPegawai = form::upper("txtNIPPegawai", Len::EmployeeCode, work);
    txtNoAbsen = form::upper("txtNoAbsen", Len::EmployeeCode, work);
    cboEmployeeType = form::lookup("cboEmployeeType", &m_dm->adodsEmployeeType, "EmployeeTypeID",
                                   "EmployeeTypeName", "Tipe Kepegawaian", work);
    cboDepartment = form::lookup("cboDepartment", &m_dm->adodsDepartment, "DepartmentID",
                                 "DepartmentName", "Departemen", work);
    cboJobTitle = form::lookup("cboJobTitle", &m_dm->adodsJobTitle, "JobTitleID", "JobTitleName",
                               "Jabatan", work);
    intDefect = new ui::IntSpinEdit(work);
    intDefect->setObjectName(QStringLiteral("intDefect"));
    intDefect->setRange(0, 999);
    intDefect->setValue(0);
    datTglMasuk = form::date("datTglMasuk", work);
    datAwalKontrak = form::date("datAwalKontrak", work);
    datAkhirKontrak = form::date("datAkhirKontrak", work);
    auto* g2 = new QGridLayout(work);
    r = 0;
    addRow(g2, r++, QStringLiteral("Nomor Induk Pegawai"), {txtNIPPegawai}, true);
    addRow(g2, r++, QStringLiteral("Nomor Absen"), {txtNoAbsen}, false);
    addRow(g2, r++, QStringLiteral("Tipe Kepegawaian"), {cboEmployeeType}, true);
    addRow(g2, r++, QStringLiteral("Departemen"), {cboDepartment}, true);
    addRow(g2, r++, QStringLiteral("Jabatan"), {cboJobTitle}, true);
    addRow(g2, r++, QStringLiteral("Grade"), {intDefect}, false);
    addRow(g2, r++, QStringLiteral("Tanggal Masuk"), {datTglMasuk}, false);
    // This row is built by hand because it needs a "s.d" label in column 2 between the two dates,
    // which addRow cannot place. Stretching the empty row two below it keeps the rows packed at
    // the top when the group grows taller.
    g2->addWidget(new QLabel(QStringLiteral("Periode Kepegawaian"), work), r, 0);
    g2->addWidget(datAwalKontrak, r, 1);
    g2->addWidget(new QLabel(QStringLiteral("s.d"), work), r, 2);
    g2->addWidget(datAkhirKontrak, r, 3);
    g2->setRowStretch(r + 2, 1);

    auto* groups = new QHBoxLayout;
    groups->addWidget(general, 1);
    groups->addWidget(work, 1);
    auto* body = new QVBoxLayout(c);
    body->setContentsMargins(8, 4, 8, 4);
    body->addLayout(groups);
    body->addWidget(
        new QLabel(QStringLiteral("Keterangan\nField dengan tanda (*) harus diisi."), c));

    // This must be connected before DoLoadData runs. Setting the stored department then re-reads
    // its positions before the stored position is set, so that position can be found in the box.
    connect(cboDepartment, &ui::LookupBox::valueChanged, this,
            &TFmEmployeeEntry::cboDepartmentChanged);
    // m_loaded is false only when an Update read finds no employee. A dialog cannot close itself
    // while it is still being built, so the result is kept for showEvent.
    m_loaded = DoLoadData(employeeID);
}

// The close is deferred with a zero timer so it runs after the dialog is shown and exec has
// started. Rejecting earlier would be lost when exec begins.
void TFmEmployeeEntry::showEvent(QShowEvent* event) {
    TFmTemplateDialog::showEvent(event);
    if (!m_loaded)
        QTimer::singleShot(0, this, &TFmEmployeeEntry::rejectWithoutAsking);
}

// Only the positions of the chosen department can be picked; a position of
// another department is dropped.
void TFmEmployeeEntry::cboDepartmentChanged() {
    // The chosen position is taken before the dataset is reopened, because reopening the positions
    // replaces the rows the box is bound to.
    const QVariant position = cboJobTitle->value();
    m_dm->openJobTitles(form::key(cboDepartment));
    // When no position was chosen there is nothing to restore, and the box stays empty.
    if (!position.isNull())
        cboJobTitle->setValue(position); // empty when it belongs to another department
}

// Insert reads nothing and keeps the empty fields. Update reads the stored employee and, if none
// is found, warns and returns false, which makes showEvent close the dialog. The department is set
// before the position, because of the connection made in the constructor.
bool TFmEmployeeEntry::DoLoadData(int employeeID) {
    if (m_mode == EntryMode::Insert)
        return true; // every field starts empty, grade 0
    const std::optional<EmployeeDraft> e = m_dm->readEmployee(employeeID);
    if (!e) {
        MessageService::warning(QStringLiteral("Karyawan tidak ditemukan."));
        return false;
    }
    cboContactType->setValue(form::variant(e->contactTypeID));
    txtContactCode->setText(e->contactCode);
    txtContactName->setText(e->name);
    txtContactPOB->setText(e->birthPlace);
    datContactDOB->setDate(e->birthDate);
    cboContactReligion->setValue(form::variant(e->religionID));
    cboContactGender->setValue(form::variant(e->genderID));
    cboContactMarital->setValue(form::variant(e->maritalID));
    txtContactAddress1->setText(e->address1);
    txtContactAddress2->setText(e->address2);
    txtContactCity->setText(e->city);
    txtContactProvince->setText(e->province);
    txtContactCountry->setText(e->country);
    txtContactZIPCode->setText(e->zipCode);
    txtContactPhoneHome->setText(e->phoneHome);
    txtContactHandphone->setText(e->phoneMobile);
    txtContactEmail->setText(e->email);
    txtNIPPegawai->setText(e->employeeCode);
    txtNoAbsen->setText(e->attendanceCode);
    cboEmployeeType->setValue(form::variant(e->employeeTypeID));
    cboDepartment->setValue(form::variant(e->departmentID)); // re-reads the positions
    cboJobTitle->setValue(form::variant(e->jobTitleID));
    intDefect->setValue(e->gradeID);
    datTglMasuk->setDate(e->joinDate);
    datAwalKontrak->setDate(e->typeBegin);
    datAkhirKontrak->setDate(e->typeEnd);
    return true;
}

// The checks run in the on-screen order and only the first failure is reported, so a form with
// several gaps takes several OKs. Text fields count as empty when they hold only spaces. For the
// birth date, focus goes to its inner line edit. Contact type and code, city, phone, attendance
// number, grade and the dates are not checked.
bool TFmEmployeeEntry::DoValidateOK() {
    auto empty = [](QLineEdit* e) { return e->text().trimmed().isEmpty(); };
    const QList<std::tuple<bool, const char*, QWidget*>> checks = {
        {empty(txtContactName), "Data Nama belum diisi", txtContactName},
        {empty(txtContactPOB), "Data Tempat Kelahiran belum diisi", txtContactPOB},
        {datContactDOB->isNull(), "Data Tanggal Lahir belum diisi", datContactDOB->lineEdit()},
        {cboContactReligion->isNull(), "Data Agama belum diisi", cboContactReligion},
        {cboContactGender->isNull(), "Data Jenis Kelamin belum diisi", cboContactGender},
        {cboContactMarital->isNull(), "Data Status Marital belum diisi", cboContactMarital},
        {empty(txtContactAddress1), "Data Alamat belum diisi", txtContactAddress1},
        {empty(txtContactAddress2), "Data Alamat belum diisi", txtContactAddress2},
        {empty(txtNIPPegawai), "Data Nomor Induk Pegawai belum diisi", txtNIPPegawai},
        {cboEmployeeType->isNull(), "Data Tipe Kepegawaian belum diisi", cboEmployeeType},
        {cboDepartment->isNull(), "Data Department belum diisi", cboDepartment},
        {cboJobTitle->isNull(), "Data Jabatan belum diisi", cboJobTitle},
    };
    // Each failing check shows its message, focuses its field and returns false, leaving the
    // dialog open.
    for (const auto& [failed, message, field] : checks) {
        if (failed) {
            MessageService::warning(QString::fromUtf8(message));
            field->setFocus();
            return false;
        }
    }
    return true;
}

// The mode and employeeID travel with the draft, so saveEmployee can tell an insert from an update
// of `m_employeeID`. Only the name and the employee code are trimmed; the other texts go as typed.
// Empty lookups give whatever form::key returns for no value.
EmployeeDraft TFmEmployeeEntry::draft() const {
    EmployeeDraft e;
    e.mode = m_mode;
    e.employeeID = m_employeeID;
    e.contactTypeID = form::key(cboContactType);
    e.contactCode = txtContactCode->text();
    e.name = txtContactName->text().trimmed();
    e.birthPlace = txtContactPOB->text();
    e.birthDate = datContactDOB->date();
    e.religionID = form::key(cboContactReligion);
    e.genderID = form::key(cboContactGender);
    e.maritalID = form::key(cboContactMarital);
    e.address1 = txtContactAddress1->text();
    e.address2 = txtContactAddress2->text();
    e.city = txtContactCity->text();
    e.province = txtContactProvince->text();
    e.country = txtContactCountry->text();
    e.zipCode = txtContactZIPCode->text();
    e.phoneHome = txtContactPhoneHome->text();
    e.phoneMobile = txtContactHandphone->text();
    e.email = txtContactEmail->text();
    e.departmentID = form::key(cboDepartment);
    e.jobTitleID = form::key(cboJobTitle);
    e.gradeID = intDefect->value();
    e.employeeCode = txtNIPPegawai->text().trimmed();
    e.attendanceCode = txtNoAbsen->text();
    e.joinDate = datTglMasuk->date();
    e.employeeTypeID = form::key(cboEmployeeType);
    e.typeBegin = datAwalKontrak->date();
    e.typeEnd = datAkhirKontrak->date();
    return e;
}

// A DbError thrown by saveEmployee is shown as an error, and a returned answer that is not ok is
// shown as a warning. Both return false, so the dialog stays open with its input. Only a
// successful save sets both session flags to 1 before returning true.
bool TFmEmployeeEntry::DoSaveOK() {
    db::Hasil answer;
    try {
        answer = m_dm->saveEmployee(draft());
    } catch (const db::DbError& e) {
        MessageService::error(e.text());
        return false;
    }
    if (!answer.ok()) {
        MessageService::warning(answer.message());
        return false;
    }
    SessionContext.ShowSaveMessage = 1;
    SessionContext.CloseAfterSave = 1;
    return true;
}

} // namespace masterdata
