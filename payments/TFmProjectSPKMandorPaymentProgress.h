#pragma once

#include "PaymentDraft.h"
#include "TDMSPKPayment.h"
#include "app/TFmTemplateDialog.h"

class QLineEdit;
class QPushButton;

namespace ui {
class DataGrid;
class LookupBox;
} // namespace ui

namespace payments {

// Adds one payment of one work order to a receipt. The work orders offered are
// the approved, still payable ones of the receipt's own foreman and project;
// "Set" fixes one and lists its lines with their earlier progress, the user types
// this period's progress per line (by volume or by percentage) and the save sends
// the whole payment in one call. Entry2 and Entry3 are the two kinds.
class TFmProjectSPKMandorPaymentProgress : public TFmTemplateDialog {
    Q_OBJECT
public:
    TFmProjectSPKMandorPaymentProgress(ProgressKind kind, const ReceiptContext& receipt,
                                       QWidget* parent = nullptr);
    ~TFmProjectSPKMandorPaymentProgress() override;

    ProgressKind kind() const { return m_kind; }
    bool isFixed() const { return m_fixed; }
    // The work order fixed by "Set" (empty before).
    const QString& spkCode() const { return m_spkCode; }
    int paymentIndex() const { return m_paymentIndex; }

    bool DoValidateOK() override;
    void cxButton1Click();
    // Asks before discarding only when a work order is fixed (progress may be typed).
    void reject() override;

    ui::LookupBox* cboSPKNo;
    QPushButton* cxButton1;
    QLineEdit* txtSPKPaymentIndex;
    QLineEdit* txtSPKMandorName;
    QLineEdit* txtSPKMandorTelp;
    ui::DataGrid* cxGrid1;

protected:
    bool DoSaveOK() override;
    void DoAfterSave() override { accept(); }
    void DoSaveFailed() override {}

private:
    void buildGrid();
    void setFixed(bool fixed);

    TDMSPKPayment* m_dm;
    ProgressKind m_kind;
    ReceiptContext m_receipt;
    QString m_spkCode;
    int m_paymentIndex = 0;
    bool m_fixed = false;
};

// Progress by volume.
class TFmProjectSPKMandorPaymentEntry2 : public TFmProjectSPKMandorPaymentProgress {
    Q_OBJECT
public:
    explicit TFmProjectSPKMandorPaymentEntry2(const ReceiptContext& receipt,
                                              QWidget* parent = nullptr)
        : TFmProjectSPKMandorPaymentProgress(ProgressKind::ByVolume, receipt, parent) {
        setObjectName(QStringLiteral("FmProjectSPKMandorPaymentEntry2"));
    }
};

// Progress by percentage.
class TFmProjectSPKMandorPaymentEntry3 : public TFmProjectSPKMandorPaymentProgress {
    Q_OBJECT
public:
    explicit TFmProjectSPKMandorPaymentEntry3(const ReceiptContext& receipt,
                                              QWidget* parent = nullptr)
        : TFmProjectSPKMandorPaymentProgress(ProgressKind::ByPercentage, receipt, parent) {
        setObjectName(QStringLiteral("FmProjectSPKMandorPaymentEntry3"));
    }
};

} // namespace payments
