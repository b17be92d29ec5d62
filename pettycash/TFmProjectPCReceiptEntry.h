#pragma once

#include "PettyCashDraft.h"
#include "app/TFmTemplateDialog.h"

#include <QString>

class QComboBox;
class QLineEdit;

namespace ui {
class DataGrid;
class DateEdit;
class LookupBox;
class MemoEdit;
class NumberEdit;
} // namespace ui

namespace pettycash {

class TDMPC;

// The voucher dialog: header and up to nine lines kept in memory
// (TDMPC::adodsProjectPCDetailEntry), each charged to a budget line of the
// voucher's own project. Insert makes a new voucher of the current project with
// the code "OTOMATIS"; Update reads the stored voucher `receiptCode` and keeps its
// project. The save is one call in one transaction (TDMPC::save).
class TFmProjectPCReceiptEntry : public TFmTemplateDialog {
    Q_OBJECT
public:
    TFmProjectPCReceiptEntry(EntryMode mode, const QString& receiptCode = QString(),
                             QWidget* parent = nullptr);

    bool loaded() const { return m_loaded; }
    EntryMode mode() const { return m_mode; }
    int projectID() const { return m_projectID; }
    // The voucher as the fields and lines stand.
    VoucherDraft draft() const;

    bool DoValidateOK() override;

    ui::DateEdit* datReceipt;
    QLineEdit* txtReceiptCode;
    QLineEdit* txtPayee;
    QComboBox* cboReceiptType;
    QLineEdit* txtProject;
    ui::MemoEdit* txtReceiptDesc;
    ui::LookupBox* cboRAP;
    ui::MemoEdit* txtDesc;
    ui::LookupBox* cboUnit;
    ui::NumberEdit* txtQuantity;
    ui::NumberEdit* txtPrice;
    QPushButton* cxButton1; // Add
    QPushButton* btnRemove;
    ui::DataGrid* cxGrid1;

protected:
    bool DoSaveOK() override;
    void DoAfterSave() override;
    void DoSaveFailed() override {}
    void showEvent(QShowEvent* event) override;

private:
    bool DoLoadData(const QString& receiptCode);
    void buildGrid();
    void cboRAPPropertiesEditValueChanged();
    void cxButton1Click();
    void btnRemoveClick();
    QWidget* fieldOf(LineField field);

    TDMPC* m_dm;
    EntryMode m_mode;
    int m_projectID = 0;
    bool m_loaded = false;
};

} // namespace pettycash
