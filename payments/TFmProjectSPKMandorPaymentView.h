#pragma once

#include "PaymentDraft.h"
#include "app/TFmTemplateModule.h"

#include <QDate>
#include <optional>

class QToolButton;

namespace ui {
class DataGrid;
class DateEdit;
} // namespace ui

namespace payments {

class TDMSPKPayment;

// The payment register: the payments of the current project's receipts whose
// period overlaps the chosen one (this week at first), grouped by receipt; a
// receipt without payments shows as one row. Update, delete, submit and print act
// on the receipt of the row the user sees focused; on a group row or with nothing
// focused they say so and do nothing.
class TFmProjectSPKMandorPaymentView : public TFmTemplateModule {
    Q_OBJECT
public:
    explicit TFmProjectSPKMandorPaymentView(QWidget* parent = nullptr);

    void DoReloadData();
    static QDate weekStart(const QDate& day) { return day.addDays(1 - day.dayOfWeek()); }
    static QDate weekEnd(const QDate& day) { return weekStart(day).addDays(6); }

    // The receipt of the focused data row; nothing (and a warning) otherwise.
    std::optional<ReceiptContext> focusedReceipt() const;

    QToolButton* TBtnCompanyEntry;
    QToolButton* ToolButton11; // Update
    QToolButton* ToolButton14; // Delete
    QToolButton* ToolButton9;  // Submit
    QToolButton* TBtnCompanyRefresh;
    QToolButton* ToolButton7; // Print
    QToolButton* TbtnClose;
    QToolButton* ToolButton3; // Import
    ui::DateEdit* datPeriodStart;
    ui::DateEdit* datPeriodEnd;
    ui::DataGrid* cxGrid1;

private:
    void buildGrid();
    void openQuery();
    void TBtnCompanyEntryClick();
    void ToolButton11Click();
    void ToolButton14Click();
    void ToolButton9Click();
    void ToolButton7Click();
    void ToolButton3Click();

    TDMSPKPayment* m_dm;
    bool m_dialogOpen = false;
};

} // namespace payments
