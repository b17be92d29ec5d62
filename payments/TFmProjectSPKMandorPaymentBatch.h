#pragma once

#include "PaymentDraft.h"
#include "app/TFmTemplateDialog.h"

#include <optional>

class QLineEdit;

namespace ui {
class BrowseEdit;
class DateEdit;
class UpperCaseEdit;
} // namespace ui

namespace payments {

class TDMSPKPayment;

// Creates a receipt of the current project: the foreman picked in the company
// list, the receipt code and a period of fourteen days from its first day. After
// the save the receipt screen opens for the new receipt; this dialog closes with it.
class TFmProjectSPKMandorPaymentBatch : public TFmTemplateDialog {
    Q_OBJECT
public:
    explicit TFmProjectSPKMandorPaymentBatch(QWidget* parent = nullptr);

    // The receipt as the fields stand.
    ReceiptDraft draft() const;
    // The receipt created (after a successful save).
    const std::optional<ReceiptContext>& created() const { return m_created; }

    bool DoValidateOK() override;
    void txtSPKMandorNamePropertiesButtonClick();

    QLineEdit* txtProjectFullName;
    ui::UpperCaseEdit* txtProjectLocation;
    ui::DateEdit* datSPKPaymentPeriodBegin;
    ui::DateEdit* datSPKPaymentPeriodEnd;
    ui::BrowseEdit* txtSPKMandorName;
    QLineEdit* txtSPKMandorTelp;
    ui::UpperCaseEdit* txtReceiptCode;

protected:
    bool DoSaveOK() override;
    void DoAfterSave() override;
    void DoSaveFailed() override {}

private:
    void datSPKPaymentPeriodBeginPropertiesEditValueChanged();

    TDMSPKPayment* m_dm;
    int m_projectID = 0;
    int m_companyID = 0;
    std::optional<ReceiptContext> m_created;
    bool m_pickerOpen = false;
    bool m_receiptOpen = false;
};

} // namespace payments
