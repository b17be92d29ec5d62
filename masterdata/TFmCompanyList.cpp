/*
 * Shows companies joined with their contact persons in one grid grouped by company name, either as
 * a free-standing register window or as a modal picker. The constructor builds the toolbar and the
 * banded grid, then FormCreate binds the grid to the shared TDMCompany list dataset and starts the
 * first read. Toolbar buttons and grid double-clicks go to the click handlers, which read the
 * focused data row through pickOf. In Picker mode Select stores that row's company in m_selected
 * and accepts, and pick() runs the dialog on the stack and returns that value.
 */
#include "TFmCompanyList.h"

#include "TDMCompany.h"
#include "TFmCompanyEntry.h"
#include "app/ToolButtons.h"
#include "db/BackgroundQuery.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/HeaderBand.h"
#include "platform/ui/MessageService.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace masterdata {

TFmCompanyList::TFmCompanyList(Mode mode, QWidget* parent)
    : QDialog(parent), m_dm(TDMCompany::instance()), m_mode(mode) {
    setObjectName(QStringLiteral("FmCompanyList"));
    setWindowTitle(QStringLiteral("Company and Contact List"));
    // Only the register is its own window that deletes itself on close; the picker is built on the
    // stack in pick(), so Qt must not delete it when it closes.
    if (mode == Mode::Register) {
        setWindowFlags(Qt::Window);
        setAttribute(Qt::WA_DeleteOnClose);
    }

    auto* header = new ui::HeaderBand(this);
    header->setObjectName(QStringLiteral("pHeader"));
    header->setCaption(QStringLiteral("Company and Contact List"));

    TBtnCompanyEntry = toolButton("TBtnCompanyEntry", QStringLiteral("&Entry Company"), this);
    TBtnCompanyUpdate = toolButton("TBtnCompanyUpdate", QStringLiteral("&Update Company"), this);
    TBtnCompanyRefresh = toolButton("TBtnCompanyRefresh", QStringLiteral("Refresh"), this);
    ToolButton3 = toolButton("ToolButton3", QStringLiteral("Select"), this);
    TbtnClose = toolButton("TbtnClose", QStringLiteral("Close"), this);
    auto* toolbar = new QHBoxLayout;
    for (QToolButton* b :
         {TBtnCompanyEntry, TBtnCompanyUpdate, TBtnCompanyRefresh, ToolButton3, TbtnClose})
        toolbar->addWidget(b);
    toolbar->addStretch();

    cxGrid1 = new ui::DataGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    buildGrid();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(header);
    layout->addLayout(toolbar);
    layout->addWidget(cxGrid1, 1);
    resize(900, 560);

    // Entry opens the company dialog for a new company, so no row is needed and the ID passed is
    // 0.
    connect(TBtnCompanyEntry, &QToolButton::clicked, this,
            [this] { TFmCompanyEntry::open(EntryMode::Insert, 0, this); });
    connect(TBtnCompanyUpdate, &QToolButton::clicked, this,
            &TFmCompanyList::TBtnCompanyUpdateClick);
    connect(TBtnCompanyRefresh, &QToolButton::clicked, this,
            &TFmCompanyList::TBtnCompanyRefreshClick);
    connect(ToolButton3, &QToolButton::clicked, this, &TFmCompanyList::ToolButton3Click);
    connect(TbtnClose, &QToolButton::clicked, this, &TFmCompanyList::TbtnCloseClick);
    // A double-click behaves like Select: it closes the register, or picks the focused row in the
    // picker.
    connect(cxGrid1, &ui::DataGrid::doubleClicked, this, &TFmCompanyList::ToolButton3Click);

    FormCreate();
}

void TFmCompanyList::buildGrid() {
    using namespace ui;
    // A local alias keeps the hidden company columns short; the NPWP column combines ColHidden
    // with ColNotOffered instead.
    const unsigned hidden = ColHidden;
    // Six bands over the one joined dataset: the company's own fields, the employee's job and
    // name, identity, address, contact channels and bank data. Each field name must match a column
    // of adodsCompanyContactList, including the lower-case "Companyaddress2" that pickOf also
    // uses.
    cxGrid1->addColumns(std::vector<GridBandSpec>{
        {"Perusahaan",
         {{"CompanyName", "Nama", 220, nullptr, ColUpperCase},
          {"CompanyTypeName", "Jenis Usaha", 140},
          {"CompanyCity", "Kota", 140},
          {"CoreBusinessName", "Core Business", 140, nullptr, hidden},
          {"CompanyNPWP", "NPWP", 140, nullptr, ColHidden | ColNotOffered},
          {"CompanyFixedPhone", "Phone", 140, nullptr, hidden},
          {"CompanyFax", "Fax", 140, nullptr, hidden},
          {"CompanyWebsite", "Website", 140, nullptr, hidden},
          {"CompanyEmail", "Email", 140, nullptr, hidden},
          {"CompanyAddress1", "Address #1", 140, nullptr, hidden},
          {"Companyaddress2", "Address #2", 140, nullptr, hidden},
          {"CompanyProvince", "Province", 140, nullptr, hidden},
          {"CompanyCountry", "Country", 140, nullptr, hidden},
          {"CompanyZipCode", "Zipcode", 140, nullptr, hidden}}},
        {"Karyawan", {{"JobTitleName", "Jabatan", 140}, {"ContactName", "Nama", 140}}, false},
        {"Identitas",
         {{"ContactTypeName", "Type", 140},
          {"ContactCode", "No", 140},
          {"ContactPOB", "Place of Birth", 140},
          {"ContactDOB", "Date of Birth", 140, nullptr, ColDateOnly},
          {"GenderName", "Gender", 140},
          {"ReligionName", "Religion", 140}},
         false,
         false},
        {"Alamat",
         {{"ContactAddress1", "Line #1", 140},
          {"ContactAddress2", "Line #2", 140},
          {"ContactCity", "City", 140},
          {"ContactProvince", "Province", 140},
          {"ContactCountry", "Country", 140},
          {"ContactZipCode", "ZipCode", 140}},
         false,
         false},
        {"Kontak",
         {{"ContactPhoneBusiness", "Phone", 140},
          {"ContactPhoneMobile", "Mobile", 140},
          {"ContactFaxBusiness", "Fax", 140},
          {"ContactEmail", "Email", 140}},
         false},
        {"Data Bank",
         {{"CompanyBankName", "Nama Bank", 140},
          {"CompanyBankAccountNo", "No. Rekening", 140},
          {"CompanyBankAccountName", "Nama Nasabah", 140}}},
    });
    cxGrid1->setFilterRowVisible(true);
    cxGrid1->setFilterDelay(0);
}

void TFmCompanyList::FormCreate() {
    // The columns find their fields when the first rows arrive.
    cxGrid1->setDataset(&m_dm->adodsCompanyContactList);
    // Grouping by company name gathers each company's contact rows under one group row;
    // currentDataRow reports a negative row there, which the handlers below turn away.
    cxGrid1->setGroupColumns({QStringLiteral("CompanyName")});
    readCompanies();
}

void TFmCompanyList::readCompanies() {
    // The register reads in the background (a running read is cancelled by the new one);
    // the picker is a modal choice made from the keyboard, so it opens with every row.
    if (m_mode == Mode::Register)
        cxGrid1->loader()->start(&m_dm->adodsCompanyContactList);
    else
        m_dm->adodsCompanyContactList.reopen();
}

std::optional<CompanyPick> TFmCompanyList::pick(QWidget* parent) {
    // The picker lives on the stack. exec blocks until Select accepts or the dialog is closed, and
    // selected() is read before the object is destroyed.
    TFmCompanyList picker(Mode::Picker, parent);
    picker.exec();
    return picker.selected();
}

CompanyPick TFmCompanyList::pickOf(const db::Dataset& ds, int row) {
    // Both helpers look up a field of the given row by name and convert it with the Dataset
    // helpers, so the row must already be a non-negative data row.
    auto text = [&](const char16_t* field) { return db::Dataset::toString(ds.value(row, field)); };
    auto number = [&](const char16_t* field) { return db::Dataset::toInt(ds.value(row, field)); };
    CompanyPick p;
    p.CompanyID = number(u"CompanyID");
    p.CompanyTypeID = number(u"CompanyTypeID");
    p.CoreBusinessID = number(u"CoreBusinessID");
    p.CompanyName = text(u"CompanyName");
    p.CompanyTypeName = text(u"CompanyTypeName");
    p.CoreBusinessName = text(u"CoreBusinessName");
    p.CompanyNPWP = text(u"CompanyNPWP");
    p.CompanyDesc = text(u"CompanyDesc");
    p.CompanyFixedPhone = text(u"CompanyFixedPhone");
    p.CompanyFax = text(u"CompanyFax");
    p.CompanyWebsite = text(u"CompanyWebsite");
    p.CompanyEmail = text(u"CompanyEmail");
    p.CompanyAddress1 = text(u"CompanyAddress1");
    // The field name is spelled with a lower-case a, the same as the grid column for this field.
    p.CompanyAddress2 = text(u"Companyaddress2");
    p.CompanyCity = text(u"CompanyCity");
    p.CompanyProvince = text(u"CompanyProvince");
    p.CompanyCountry = text(u"CompanyCountry");
    p.CompanyZipcode = text(u"CompanyZipCode");
    p.CompanyBankName = text(u"CompanyBankName");
    p.CompanyBankAccountNo = text(u"CompanyBankAccountNo");
    p.CompanyBankAccountName = text(u"CompanyBankAccountName");
    p.ContactName = text(u"ContactName");
    p.ContactPhoneMobile = text(u"ContactPhoneMobile");
    return p;
}

// Update edits the company of the row the user sees focused.
void TFmCompanyList::TBtnCompanyUpdateClick() {
    // Focus on a group row, or an empty list, gives a negative row, so Update warns instead of
    // opening the dialog.
    const int row = cxGrid1->currentDataRow();
    if (row < 0) {
        ui::MessageService::warning(QStringLiteral("Tidak ada perusahaan yang dipilih."));
        return;
    }
    // Only the CompanyID of the focused row is passed; the entry dialog reads the rest of the
    // company itself.
    TFmCompanyEntry::open(EntryMode::Update, pickOf(m_dm->adodsCompanyContactList, row).CompanyID,
                          this);
}

void TFmCompanyList::TBtnCompanyRefreshClick() {
    // Refresh rereads only a list that was read once or is still loading. In the register, a read
    // that is still running is replaced by the new one.
    if (m_dm->adodsCompanyContactList.isOpen() || cxGrid1->isLoading())
        readCompanies();
}

// Select acts on the row the user sees focused; on a group row or with nothing
// focused it says so and chooses nothing.
void TFmCompanyList::ToolButton3Click() {
    // The register has nothing to hand back, so Select there just closes the window, which also
    // deletes it.
    if (m_mode == Mode::Register) {
        close();
        return;
    }
    const int row = cxGrid1->currentDataRow();
    if (row < 0) {
        ui::MessageService::warning(QStringLiteral("Tidak ada perusahaan yang dipilih."));
        return;
    }
    // All company columns of the row are copied before accept() ends exec() in pick().
    m_selected = pickOf(m_dm->adodsCompanyContactList, row);
    accept();
}

void TFmCompanyList::TbtnCloseClick() {
    // Clearing first makes pick() return nothing when the picker is closed this way.
    m_selected.reset();
    close();
}

} // namespace masterdata
