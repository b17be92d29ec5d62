#pragma once

#include "app/TFmTemplateModule.h"

#include <QDate>
#include <optional>

class QToolButton;

namespace ui {
class DataGrid;
class DateEdit;
} // namespace ui

namespace pettycash {

class TDMPC;

// The petty-cash register: one row per voucher line of the current project in a
// period (Monday to Sunday of this week at first), re-queried when a date changes.
// Commands act on the row the user sees focused; on an empty register they do
// nothing.
class TFmProjectPCView2 : public TFmTemplateModule {
    Q_OBJECT
public:
    explicit TFmProjectPCView2(QWidget* parent = nullptr);

    void DoReloadData();
    static QDate weekStart(const QDate& day) { return day.addDays(1 - day.dayOfWeek()); }

    QToolButton* TBtnCompanyEntry;
    QToolButton* ToolButton11; // Update
    QToolButton* ToolButton14; // Delete
    QToolButton* TBtnCompanyRefresh;
    QToolButton* ToolButton13; // Print Voucher
    QToolButton* ToolButton3;  // Generate LPP
    QToolButton* ToolButton9;  // Submit
    QToolButton* ToolButton7;  // Print LPP
    QToolButton* TbtnClose;
    ui::DateEdit* datPeriodStart;
    ui::DateEdit* datPeriodEnd;
    ui::DataGrid* cxGrid1;

private:
    struct Focused {
        QString receiptCode;
        QString pcCode;
        int statusID = 0;
        int projectID = 0;
    };
    std::optional<Focused> focused() const;
    void buildGrid();
    void openQuery();
    void openEntry(bool update, const Focused& row);
    void TBtnCompanyEntryClick();
    void ToolButton11Click();
    void ToolButton14Click();
    void ToolButton13Click();
    void ToolButton3Click();
    void ToolButton9Click();
    void ToolButton7Click();

    TDMPC* m_dm;
    bool m_dialogOpen = false;
};

} // namespace pettycash
