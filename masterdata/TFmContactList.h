#pragma once

#include "MasterDataDraft.h"
#include "app/TFmTemplateDialog.h"

#include <optional>

class QToolButton;

namespace ui {
class DataGrid;
}

namespace masterdata {

class TDMCompany;

// The contact picker: the active staff of one company (company 1: the company's
// own staff), by staff number. "Select" or a double-click answers the focused
// person; on an empty list or a hidden row it says so and stays open. Any other
// close answers nothing.
class TFmContactList : public TFmTemplateDialog {
    Q_OBJECT
public:
    explicit TFmContactList(int companyID, QWidget* parent = nullptr);

    // Shows the picker modally: the chosen person, or nothing.
    static std::optional<EmployeePick> pick(int companyID, QWidget* parent);

    const std::optional<EmployeePick>& selected() const { return m_selected; }

    QToolButton* TBtnCompanyRefresh;
    QToolButton* ToolButton3; // "Select"
    QToolButton* TbtnClose;
    ui::DataGrid* cxGrid1;

protected:
    bool DoValidateOK() override { return true; }
    bool DoSaveOK() override { return false; }

private:
    void TBtnCompanyRefreshClick();
    void ToolButton3Click();
    void TbtnCloseClick();

    TDMCompany* m_dm;
    int m_companyID;
    std::optional<EmployeePick> m_selected;
};

} // namespace masterdata
