/*
 * Builds and runs the modal company entry dialog on top of TFmTemplateDialog. The constructor
 * opens the company lookups and lays out editors in four group boxes. Beside them is a grid of the
 * company's persons whose add, edit and remove buttons stay disabled, and DoLoadData then fills
 * the editors. DoValidateOK checks required fields in order, DoSaveOK turns the editors into a
 * CompanyDraft for TDMCompany::saveCompany, and DoAfterSave reports and accepts. open() lets only
 * one dialog run at a time through a file-level flag, and showEvent closes a dialog whose company
 * could not be loaded.
 */
#include "TFmCompanyEntry.h"

#include "FormFields.h"
#include "TDMCompany.h"
#include "app/ReentryGuard.h"
#include "db/DbError.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MemoEdit.h"
#include "platform/ui/MessageService.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using ui::MessageService;

namespace masterdata {

namespace {

// Only the OK caption and the save question are set; the other Frame fields keep their defaults.
TFmTemplateDialog::Frame companyFrame() {
    TFmTemplateDialog::Frame f;
    f.okCaption = QStringLiteral("Save");
    f.saveQuestion = QStringLiteral("Apakah data akan disimpan ?");
    return f;
}

// A group box of label/editor rows; a star marks required fields.
QGroupBox* group(const QString& caption, QWidget* parent,
                 const QList<std::tuple<QString, QWidget*, QWidget*, bool>>& rows) {
    // Each tuple holds a label, an editor, an optional second editor and a required flag. A second
    // editor goes on the next grid row in column 1 with no label, so the row counter advances
    // twice. For example, the address row puts Address1 on row 0 and Address2 on row 1, and City
    // starts at row 2. The star sits in column 2 of the first editor's row.
    auto* box = new QGroupBox(caption, parent);
    auto* g = new QGridLayout(box);
    int r = 0;
    for (const auto& [label, first, second, required] : rows) {
        g->addWidget(new QLabel(label, box), r, 0);
        g->addWidget(first, r, 1);
        if (required)
            g->addWidget(new QLabel(QStringLiteral("[*]"), box), r, 2);
        if (second)
            g->addWidget(second, ++r, 1);
        ++r;
    }
    return box;
}

// Only open() checks and holds this flag. Constructing the dialog directly, as the screenshot
// entries do, is not limited.
bool s_open = false;

} // namespace

// Needs TDMCompany::instance() to be non-null, because it is used at once to open the lookups and
// to bind the two lookup editors.
TFmCompanyEntry::TFmCompanyEntry(EntryMode mode, int companyID, QWidget* parent)
    : TFmTemplateDialog(QStringLiteral("Perusahaan - Pendataan"), companyFrame(), parent),
      m_dm(TDMCompany::instance()), m_mode(mode), m_companyID(companyID) {
    setObjectName(QStringLiteral("FmCompanyEntry"));
    btnClose->setText(QStringLiteral("Cancel"));
    QWidget* const c = pClient;
    // The lookups are reopened before the combo boxes below are bound to them.
    m_dm->openCompanyLookups();

    txtCompanyName = form::upper("txtCompanyName", Len::CompanyName, c);
    cboCompanyType = form::lookup("cboCompanyType", &m_dm->adodsCompanyType, "CompanyTypeID",
                                  "CompanyTypeName", "Type", c);
    cboCoreBusiness = form::lookup("cboCoreBusiness", &m_dm->adodsCoreBusiness, "CoreBusinessID",
                                   "CoreBusinessName", "Core Business", c);
    txtNPWP = form::upper("txtNPWP", Len::CompanyText, c);
    txtDesc = new ui::MemoEdit(c);
    txtDesc->setObjectName(QStringLiteral("txtDesc"));
    txtDesc->setMaxLength(Len::CompanyDesc);
    txtDesc->setFixedHeight(48);
    txtCompanyPhone = form::text("txtCompanyPhone", Len::CompanyText, c);
    txtCompanyFax = form::text("txtCompanyFax", Len::CompanyText, c);
    txtCompanyWebsite = form::text("txtCompanyWebsite", Len::CompanyText, c);
    txtCompanyEmail = form::text("txtCompanyEmail", Len::CompanyText, c);
    txtCompanyAddress1 = form::text("txtCompanyAddress1", Len::CompanyAddress, c);
    txtCompanyAddress2 = form::text("txtCompanyAddress2", Len::CompanyAddress, c);
    txtCompanyCity = form::text("txtCompanyCity", Len::CompanyText, c);
    txtCompanyProvince = form::upper("txtCompanyProvince", Len::CompanyText, c);
    txtCompanyCountry = form::upper("txtCompanyCountry", Len::CompanyText, c);
    txtCompanyZipCode = form::text("txtCompanyZipCode", Len::CompanyZip, c);
    txtBankName = form::text("txtBankName", Len::BankName, c);
    txtBankAccountNo = form::text("txtBankAccountNo", Len::CompanyText, c);
    txtBankAccountName = form::text("txtBankAccountName", Len::CompanyText, c);

    auto* left = new QVBoxLayout;
    auto* middle = new QVBoxLayout;
    left->addWidget(group(QStringLiteral("[ Informasi - Umum ]"), c,
                          {{QStringLiteral("Nama"), txtCompanyName, nullptr, true},
                           {QStringLiteral("Jenis"), cboCompanyType, nullptr, true},
                           {QStringLiteral("Jenis Usaha"), cboCoreBusiness, nullptr, true},
                           {QStringLiteral("NPWP"), txtNPWP, nullptr, false},
                           {QStringLiteral("Keterangan"), txtDesc, nullptr, false}}));
    left->addWidget(group(QStringLiteral("[ Informasi - Kontak ]"), c,
                          {{QStringLiteral("No. Telepon"), txtCompanyPhone, nullptr, true},
                           {QStringLiteral("No. Fax"), txtCompanyFax, nullptr, true},
                           {QStringLiteral("Website"), txtCompanyWebsite, nullptr, false},
                           {QStringLiteral("E-mail"), txtCompanyEmail, nullptr, false}}));
    left->addStretch();
    middle->addWidget(
        group(QStringLiteral("[ Informasi - Alamat ]"), c,
              {{QStringLiteral("Alamat"), txtCompanyAddress1, txtCompanyAddress2, true},
               {QStringLiteral("Kota/Kabupaten"), txtCompanyCity, nullptr, true},
               {QStringLiteral("Provinsi"), txtCompanyProvince, nullptr, true},
               {QStringLiteral("Negara"), txtCompanyCountry, nullptr, true},
               {QStringLiteral("Kode Pos :"), txtCompanyZipCode, nullptr, true}}));
    middle->addWidget(group(QStringLiteral("[ Informasi - Data Bank ]"), c,
                            {{QStringLiteral("Nama Bank"), txtBankName, nullptr, true},
                             {QStringLiteral("No. Rekening"), txtBankAccountNo, nullptr, true},
                             {QStringLiteral("Nama"), txtBankAccountName, nullptr, true}}));
    middle->addWidget(new QLabel(
        QStringLiteral("Keterangan :\nField yang terdapat tanda '[*]' harus diisi."), c));
    middle->addStretch();

    grdContact = new ui::DataGrid(c);
    grdContact->setObjectName(QStringLiteral("grdContact"));
    {
        using namespace ui;
        grdContact->addColumns(std::vector<GridBandSpec>{
            {"General", {{"JobTitleName", "Job Title", 130}, {"ContactName", "Name", 160}}},
            {"Identity",
             {{"ContactTypeName", "Type"},
              {"ContactCode", "Number"},
              {"ContactPOB", "Place of Birth", 100, nullptr, ColHidden | ColNotOffered},
              {"ContactDOB", "Date of Birth", 100, nullptr, ColDateOnly},
              {"ReligionName", "Religion"},
              {"GenderName", "Gender"}},
             false},
            {"Contact",
             {{"ContactPhoneBusiness", "Phone", 100, nullptr, ColHidden},
              {"ContactPhoneMobile", "Mobile"},
              {"ContactFaxBusiness", "Fax", 100, nullptr, ColHidden},
              {"ContactEmail", "Email", 140}}},
            {"Address",
             {{"ContactAddress1", "Line #1"},
              {"ContactAddress2", "Line #2"},
              {"ContactCity", "City"},
              {"ContactProvince", "Province"},
              {"ContactCountry", "Country"},
              {"ContactZIPCode", "Zip Code"}},
             false},
        });
    }
    btnAdd = new QPushButton(QStringLiteral("Add"), c);
    btnEdit = new QPushButton(QStringLiteral("Edit"), c);
    btnRemove = new QPushButton(QStringLiteral("Remove"), c);
    auto* personButtons = new QHBoxLayout;
    for (auto [b, name] :
         {std::pair{btnAdd, "btnAdd"}, {btnEdit, "btnEdit"}, {btnRemove, "btnRemove"}}) {
        b->setObjectName(QString::fromLatin1(name));
        b->setEnabled(false); // persons are not written by this dialog
        personButtons->addWidget(b);
    }
    personButtons->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(grdContact, 1);
    right->addLayout(personButtons);

    auto* body = new QHBoxLayout(c);
    body->setContentsMargins(8, 4, 8, 8);
    body->addLayout(left);
    body->addLayout(middle);
    body->addLayout(right, 1);
    setMinimumSize(1160, 500);

    // Loading happens in the constructor, before the dialog is shown. A failure is only recorded
    // here and acted on in showEvent. The grid is bound only if DoLoadData left
    // adodsCompanyContact open.
    m_loaded = DoLoadData(companyID);
    if (m_dm->adodsCompanyContact.isOpen())
        grdContact->setDataset(&m_dm->adodsCompanyContact);
}

// Returns false without building a dialog while another one is running through open(). Otherwise
// it runs the dialog modally, with ReentryGuard handed s_open, and returns true only when the
// dialog is accepted, which DoAfterSave does.
bool TFmCompanyEntry::open(EntryMode mode, int companyID, QWidget* parent) {
    if (s_open)
        return false;
    ReentryGuard guard(s_open);
    TFmCompanyEntry dialog(mode, companyID, parent);
    return dialog.exec() == QDialog::Accepted;
}

// When the load failed, the dialog is rejected on the next event-loop turn through a zero-time
// single shot, after DoLoadData has shown its warning.
void TFmCompanyEntry::showEvent(QShowEvent* event) {
    TFmTemplateDialog::showEvent(event);
    if (!m_loaded)
        QTimer::singleShot(0, this, &TFmCompanyEntry::rejectWithoutAsking);
}

// Insert mode ignores companyID. It preselects key 1 in both lookups and opens the persons with
// -1, the ID used for a company not yet saved. Update mode warns and returns false when
// readCompany finds nothing, which leaves the editors empty.
bool TFmCompanyEntry::DoLoadData(int companyID) {
    if (m_mode == EntryMode::Insert) {
        cboCompanyType->setValue(1);
        cboCoreBusiness->setValue(1);
        m_dm->openCompanyContact(-1);
        return true;
    }
    const std::optional<CompanyDraft> company = m_dm->readCompany(companyID);
    if (!company) {
        MessageService::warning(QStringLiteral("Perusahaan tidak ditemukan."));
        return false;
    }
    txtCompanyName->setText(company->name);
    cboCompanyType->setValue(form::variant(company->companyTypeID));
    cboCoreBusiness->setValue(form::variant(company->coreBusinessID));
    txtNPWP->setText(company->npwp);
    txtDesc->setText(company->desc);
    txtCompanyPhone->setText(company->phone);
    txtCompanyFax->setText(company->fax);
    txtCompanyWebsite->setText(company->website);
    txtCompanyEmail->setText(company->email);
    txtCompanyAddress1->setText(company->address1);
    txtCompanyAddress2->setText(company->address2);
    txtCompanyCity->setText(company->city);
    txtCompanyProvince->setText(company->province);
    txtCompanyCountry->setText(company->country);
    txtCompanyZipCode->setText(company->zipcode);
    txtBankName->setText(company->bankName);
    txtBankAccountNo->setText(company->bankAccountNo);
    txtBankAccountName->setText(company->bankAccountName);
    // Persons are opened only after the fields are filled; the constructor then binds the grid to
    // this dataset.
    m_dm->openCompanyContact(companyID);
    return true;
}

// Every condition is evaluated when the list is built, but only the first failure in list order is
// reported, with its message and focus on its field. Text counts as empty after trimming, so a
// field holding only spaces fails. For example, an empty name and an empty phone report only the
// name. The five address and city/province/country checks share one message, while the zip code
// has its own.
bool TFmCompanyEntry::DoValidateOK() {
    const QString incomplete = QStringLiteral("Alamat perusahaan belum lengkap.");
    const QList<std::tuple<bool, QString, QWidget*>> checks = {
        {txtCompanyName->text().trimmed().isEmpty(), QStringLiteral("Nama Perusahaan belum diisi."),
         txtCompanyName},
        {cboCompanyType->isNull(), QStringLiteral("Badan usaha perusahaan belum diisi."),
         cboCompanyType},
        {cboCoreBusiness->isNull(), QStringLiteral("Jenis usaha perusahaan belum diisi."),
         cboCoreBusiness},
        {txtCompanyPhone->text().trimmed().isEmpty(),
         QStringLiteral("Nomor telepon perusahaan belum diisi."), txtCompanyPhone},
        {txtCompanyFax->text().trimmed().isEmpty(),
         QStringLiteral("Nomor fax perusahaan belum diisi."), txtCompanyFax},
        {txtCompanyAddress1->text().trimmed().isEmpty(), incomplete, txtCompanyAddress1},
        {txtCompanyAddress2->text().trimmed().isEmpty(), incomplete, txtCompanyAddress2},
        {txtCompanyCity->text().trimmed().isEmpty(), incomplete, txtCompanyCity},
        {txtCompanyProvince->text().trimmed().isEmpty(), incomplete, txtCompanyProvince},
        {txtCompanyCountry->text().trimmed().isEmpty(), incomplete, txtCompanyCountry},
        {txtCompanyZipCode->text().trimmed().isEmpty(),
         QStringLiteral("Alamat perusahaan belum diisi."), txtCompanyZipCode},
    };
    for (const auto& [failed, message, field] : checks) {
        if (failed) {
            MessageService::warning(message);
            field->setFocus();
            return false;
        }
    }
    return true;
}

// Only the name is trimmed; the other texts are passed as typed. Mode and ID come from
// construction, and saveCompany replaces the ID with -1 on insert.
CompanyDraft TFmCompanyEntry::draft() const {
    CompanyDraft d;
    d.mode = m_mode;
    d.companyID = m_companyID;
    d.name = txtCompanyName->text().trimmed();
    d.companyTypeID = form::key(cboCompanyType);
    d.coreBusinessID = form::key(cboCoreBusiness);
    d.npwp = txtNPWP->text();
    d.desc = txtDesc->text();
    d.phone = txtCompanyPhone->text();
    d.fax = txtCompanyFax->text();
    d.website = txtCompanyWebsite->text();
    d.email = txtCompanyEmail->text();
    d.address1 = txtCompanyAddress1->text();
    d.address2 = txtCompanyAddress2->text();
    d.city = txtCompanyCity->text();
    d.province = txtCompanyProvince->text();
    d.country = txtCompanyCountry->text();
    d.zipcode = txtCompanyZipCode->text();
    d.bankName = txtBankName->text();
    d.bankAccountNo = txtBankAccountNo->text();
    d.bankAccountName = txtBankAccountName->text();
    return d;
}

// Both failure paths return false, which keeps the dialog open. A db::DbError is shown as an
// error, and a not-ok answer is shown as information with its message. m_savedID is written only
// by a committed save.
bool TFmCompanyEntry::DoSaveOK() {
    db::Hasil answer;
    try {
        answer = m_dm->saveCompany(draft(), &m_savedID);
    } catch (const db::DbError& e) {
        MessageService::error(e.text());
        return false;
    }
    if (!answer.ok()) {
        MessageService::information(answer.message());
        return false;
    }
    return true;
}

// accept() makes exec return Accepted, which open() reports as true.
void TFmCompanyEntry::DoAfterSave() {
    MessageService::information(QStringLiteral("Data telah disimpan."));
    accept();
}

} // namespace masterdata
