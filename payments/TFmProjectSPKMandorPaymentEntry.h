#pragma once

#include "PaymentDraft.h"
#include "app/TFmTemplateDialog.h"

class QAction;
class QLineEdit;
class QPushButton;

namespace ui {
class DataGrid;
class DateEdit;
class UpperCaseEdit;
} // namespace ui

namespace payments {

class TDMSPKPayment;

// The receipt screen: one receipt (code, foreman, period) with its payments, one
// per work order. Payments are added by volume or by percentage and removed here;
// the screen itself saves nothing else, so its save button stays disabled.
class TFmProjectSPKMandorPaymentEntry : public TFmTemplateDialog {
    Q_OBJECT
public:
    explicit TFmProjectSPKMandorPaymentEntry(const ReceiptContext& receipt,
                                             QWidget* parent = nullptr);
    ~TFmProjectSPKMandorPaymentEntry() override;

    const ReceiptContext& receipt() const { return m_receipt; }
    void DoLoadData();
    void ProgressByVolume1Click();
    void ProgressByPercentage1Click();
    void cxButton4Click();

    QLineEdit* txtProjectFullName;
    ui::UpperCaseEdit* txtProjectLocation;
    ui::DateEdit* datSPKPaymentPeriodBegin;
    ui::DateEdit* datSPKPaymentPeriodEnd;
    ui::UpperCaseEdit* txtReceiptCode;
    QLineEdit* txtSPKMandorName;
    QLineEdit* txtSPKMandorTelp;
    ui::DataGrid* cxGrid1;
    QPushButton* cxButton3; // "Add"
    QAction* ProgressByVolume1;
    QAction* ProgressByPercentage1;
    QPushButton* cxButton4; // "Remove"

private:
    template <class Dialog> void addPayment();

    TDMSPKPayment* m_dm;
    ReceiptContext m_receipt;
    bool m_progressOpen = false;
};

} // namespace payments
