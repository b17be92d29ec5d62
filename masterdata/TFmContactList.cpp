/*
 * Lists the staff of one company in a grid and lets the user choose one person, who is returned as
 * an EmployeePick. It reuses the template dialog but hides that dialog's OK, Close and menu, and
 * puts its own toolbar and grid into the client area. The constructor opens TDMCompany's contact
 * list for the company before binding the grid. pick() runs the dialog modally on the stack and
 * returns selected().
 */
#include "TFmContactList.h"

#include "FormFields.h"
#include "TDMCompany.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MessageService.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace masterdata {

TFmContactList::TFmContactList(int companyID, QWidget* parent)
    : TFmTemplateDialog(QStringLiteral("Contact List"), parent), m_dm(TDMCompany::instance()),
      m_companyID(companyID) {
    setObjectName(QStringLiteral("FmContactList"));
    // The template's own buttons are hidden, and the Select and Close buttons below take their
    // place.
    btnOK->hide();
    btnClose->hide();
    pMenu->hide();
    QWidget* const c = pClient;
    TBtnCompanyRefresh = form::toolButton("TBtnCompanyRefresh", QStringLiteral("Refresh"), c);
    ToolButton3 = form::toolButton("ToolButton3", QStringLiteral("Select"), c);
    TbtnClose = form::toolButton("TbtnClose", QStringLiteral("Close"), c);
    auto* toolbar = new QHBoxLayout;
    toolbar->addWidget(TBtnCompanyRefresh);
    toolbar->addWidget(ToolButton3);
    toolbar->addWidget(TbtnClose);
    toolbar->addStretch();

    cxGrid1 = new ui::DataGrid(c);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    using ui::ColHidden;
    cxGrid1->addColumns(std::vector<ui::GridColumnSpec>{
        {"ContactName", "Nama", 200},
        {"EmployeeCode", "Kode", 90},
        {"ContactAddress1", "Alamat 1", 150, nullptr, ColHidden},
        {"ContactAddress2", "Alamat 2", 150, nullptr, ColHidden},
        {"ContactPhoneHome", "Telepon", 110, nullptr, ColHidden},
        {"ContactPhoneMobile", "Mobile Phone", 110},
        {"ContactEmail", "E-Mail", 160},
    });
    cxGrid1->setFilterRowVisible(true);
    cxGrid1->setFilterDelay(0);

    auto* layout = new QVBoxLayout(c);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(toolbar);
    layout->addWidget(cxGrid1, 1);
    c->setMinimumSize(620, 380);

    connect(TBtnCompanyRefresh, &QToolButton::clicked, this,
            &TFmContactList::TBtnCompanyRefreshClick);
    connect(ToolButton3, &QToolButton::clicked, this, &TFmContactList::ToolButton3Click);
    connect(TbtnClose, &QToolButton::clicked, this, &TFmContactList::TbtnCloseClick);
    connect(cxGrid1, &ui::DataGrid::doubleClicked, this, &TFmContactList::ToolButton3Click);

    // Refresh later rereads with the same m_companyID, so the picker shows one company for its
    // whole life.
    m_dm->openContactList(m_companyID);
    cxGrid1->setDataset(&m_dm->adodsContactList);
}

std::optional<EmployeePick> TFmContactList::pick(int companyID, QWidget* parent) {
    TFmContactList picker(companyID, parent);
    picker.exec();
    return picker.selected();
}

void TFmContactList::TBtnCompanyRefreshClick() {
    // Rereads only a list that is open; otherwise Refresh does nothing.
    if (m_dm->adodsContactList.isOpen())
        m_dm->openContactList(m_companyID);
}

void TFmContactList::ToolButton3Click() {
    // A negative row means no data row is focused; the dialog warns and stays open.
    const int row = cxGrid1->currentDataRow();
    if (row < 0) {
        ui::MessageService::warning(QStringLiteral("Tidak ada pegawai yang dipilih."));
        return;
    }
    const db::Dataset& ds = m_dm->adodsContactList;
    // EmployeeID, ContactID, name and job title are copied in the member order of EmployeePick.
    m_selected = EmployeePick{db::Dataset::toInt(ds.value(row, u"EmployeeID")),
                              db::Dataset::toInt(ds.value(row, u"ContactID")),
                              db::Dataset::toString(ds.value(row, u"ContactName")),
                              db::Dataset::toString(ds.value(row, u"JobTitleName"))};
    accept();
}

void TFmContactList::TbtnCloseClick() {
    m_selected.reset();
    // Rejects through the template without asking, so exec() in pick() returns and selected()
    // stays empty.
    rejectWithoutAsking();
}

} // namespace masterdata
