#pragma once

#include "app/EntryMode.h"
#include "app/TFmTemplateModule.h"

#include <QHash>
#include <optional>

class QAction;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace ui {
class DataGrid;
}

namespace masterdata {

class TDMCompany;

// The employee register: the staff of company 1 by staff number, resigned ones
// included, with the focused employee's data beside the list. Update and
// Non-Active act on the row the user sees focused; on an empty list, a hidden
// row or nothing focused they say so and open nothing. The list is re-read by
// "Refresh" and after a saved dialog.
class TFmEmployee : public TFmTemplateModule {
    Q_OBJECT
public:
    explicit TFmEmployee(QWidget* parent = nullptr);

    void DoReloadData();
    // The shown value of a detail field (by its field name).
    QString detailText(const QString& field) const;

    QToolButton* TBtnEmployee;
    QAction* PO1;                   // "Insert"
    QAction* Initial1;              // "Update"
    QToolButton* TBtnCompanyUpdate; // "&Non-Active"
    QToolButton* TBtnCompanyRefresh;
    QToolButton* TbtnClose;
    ui::DataGrid* cxGrid1;

private:
    void showDetails();
    std::optional<int> focusedEmployee() const;
    void PO1Click();
    void Initial1Click();
    void TBtnCompanyUpdateClick();

    TDMCompany* m_dm;
    QHash<QString, QLineEdit*> m_details;
    QPlainTextEdit* m_resignDesc = nullptr;
    bool m_dialogOpen = false;
};

} // namespace masterdata
