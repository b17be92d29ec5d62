#pragma once

#include "CompanyPick.h"

#include <QDialog>
#include <optional>

class QToolButton;

namespace db {
class Dataset;
}
namespace ui {
class DataGrid;
}

namespace masterdata {

class TDMCompany;

// The company list: the register of companies with their contact persons (the
// "Company" command) and the modal picker of the screens that choose a company.
// As a picker it answers the company of the row the user selected; closing it in
// any other way answers nothing.
class TFmCompanyList : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Register, Picker };
    explicit TFmCompanyList(Mode mode = Mode::Register, QWidget* parent = nullptr);

    // Shows the picker modally: the chosen company, or nothing.
    static std::optional<CompanyPick> pick(QWidget* parent);

    Mode mode() const { return m_mode; }
    // What "Select" chose (picker), nothing before or after any other close.
    const std::optional<CompanyPick>& selected() const { return m_selected; }
    // The company columns of one list row.
    static CompanyPick pickOf(const db::Dataset& list, int row);

    QToolButton* TBtnCompanyEntry;
    QToolButton* TBtnCompanyUpdate;
    QToolButton* TBtnCompanyRefresh;
    QToolButton* ToolButton3; // "Select"
    QToolButton* TbtnClose;
    ui::DataGrid* cxGrid1;

private:
    void FormCreate();
    void readCompanies();
    void buildGrid();
    void TBtnCompanyUpdateClick();
    void TBtnCompanyRefreshClick();
    void ToolButton3Click();
    void TbtnCloseClick();

    TDMCompany* m_dm;
    Mode m_mode;
    std::optional<CompanyPick> m_selected;
};

} // namespace masterdata
