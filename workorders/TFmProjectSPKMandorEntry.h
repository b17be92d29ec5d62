#pragma once

#include "WorkOrderDraft.h"
#include "app/TFmTemplateDialog.h"

#include <QString>

class QLineEdit;

namespace ui {
class BrowseEdit;
class DataGrid;
class DateEdit;
class MemoEdit;
class NumberEdit;
class UpperCaseEdit;
} // namespace ui

namespace workorders {

class TDMSPK;

// The work-order dialog: header, foreman, percentages and the lines kept in
// memory (TDMSPK::adodsSPKDetail). Opened for a new work order of the current
// project (Insert) or for the stored work order `spkCode` (Update), which it reads
// itself. The save goes through TDMSPK::save: the header and every line in one
// transaction.
class TFmProjectSPKMandorEntry : public TFmTemplateDialog {
    Q_OBJECT
public:
    TFmProjectSPKMandorEntry(EntryMode mode, const QString& spkCode = QString(),
                             QWidget* parent = nullptr);

    // False when the work order to update was not found (the dialog then closes
    // when shown).
    bool loaded() const { return m_loaded; }
    EntryMode mode() const { return m_mode; }
    // The work order as the fields and lines stand.
    WorkOrderDraft draft() const;

    bool DoValidateOK() override;

    QLineEdit* txtProjectFullName;
    ui::UpperCaseEdit* txtProjectLocation;
    ui::DateEdit* datSPKDate;
    QLineEdit* txtSPKCode;
    QLineEdit* txtProjectManagerName;
    QLineEdit* txtProjectCompany;
    ui::BrowseEdit* txtSPKMandorName;
    QLineEdit* txtSPKMandorTelp;
    ui::MemoEdit* txtSPKDesc;
    ui::NumberEdit* txtSPKTotalAmount;
    ui::NumberEdit* txtSPKRetensi;
    ui::NumberEdit* txtSPKPPh;
    ui::DataGrid* grdSPKDetail;
    QPushButton* btnAdd;
    QPushButton* btnEdit;
    QPushButton* btnRemove;

protected:
    bool DoSaveOK() override;
    void DoAfterSave() override;
    void DoSaveFailed() override {}
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool DoLoadData(const QString& spkCode);
    void buildGrid();
    void updateTotal();
    void txtSPKMandorNameBrowse();
    void btnAddClick();
    void btnRemoveClick();

    TDMSPK* m_dm;
    EntryMode m_mode;
    int m_projectID = 0;
    int m_companyID = 0;
    QString m_oldSPKCode; // the number before the edit (Update)
    bool m_loaded = false;
    bool m_lineDialogOpen = false;
    bool m_pickerOpen = false;
};

} // namespace workorders
