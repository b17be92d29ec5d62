#pragma once

#include "WorkOrderDraft.h"
#include "app/TFmTemplateDialog.h"

#include <optional>

class QLineEdit;

namespace ui {
class LookupBox;
class NumberEdit;
class UpperCaseEdit;
} // namespace ui

namespace workorders {

class TDMSPK;

// The line dialog: the user picks a budget labour item of the project, sees its
// budget and committed volume, and the line is checked against the item's own
// flags. It answers the line; the work-order dialog adds it to its lines.
class TFmProjectSPKMandorEntry2 : public TFmTemplateDialog {
    Q_OBJECT
public:
    explicit TFmProjectSPKMandorEntry2(int projectID, QWidget* parent = nullptr);

    // Shows the dialog; the line when one was confirmed, nothing otherwise.
    static std::optional<WorkOrderLine> addLine(int projectID, QWidget* parent);
    // The confirmed line (after a successful save).
    const std::optional<WorkOrderLine>& line() const { return m_line; }

    // Each failing check shows its warning and takes the focus; false when any failed.
    bool DoValidateOK() override;

    ui::LookupBox* cboRAPUpah;
    QLineEdit* txtCOAName;
    ui::UpperCaseEdit* txtRAPDesc;
    ui::UpperCaseEdit* txtRAPLocation;
    ui::UpperCaseEdit* txtMeasurement;
    ui::NumberEdit* txtRAPQuantity;
    ui::NumberEdit* txtRAPPriceAmount;
    ui::NumberEdit* txtPreviousQuantity;

    QLineEdit* txtProjectSPKUraian;
    ui::NumberEdit* txtProjectSPKQuantity;
    ui::LookupBox* cboMeasurement;
    ui::NumberEdit* txtProjectSPKPriceAmount;
    ui::NumberEdit* txtProjectSPKTotalAmount;
    QLineEdit* txtProjectSPKDesc;

protected:
    bool DoSaveOK() override;
    void DoAfterSave() override { accept(); }
    void DoSaveFailed() override {}

private:
    void cboRAPUpahChange();
    void DoCalc();

    TDMSPK* m_dm;
    std::optional<BudgetItem> m_item; // the chosen item as read from the single-item query
    std::optional<WorkOrderLine> m_line;
};

} // namespace workorders
