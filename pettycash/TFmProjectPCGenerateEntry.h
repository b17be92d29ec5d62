#pragma once

#include "PettyCashDraft.h"
#include "app/TFmTemplateDialog.h"

#include <QString>

namespace ui {
class DataGrid;
}

namespace pettycash {

class TDMPC;

// Gathers ticked vouchers of a project into a petty-cash report (LPP): a new one
// when `pcCode` is empty, else that report (unticked vouchers leave it). The save
// is one transaction that stops at the first refusal; the report is printed only
// when it was saved.
class TFmProjectPCGenerateEntry : public TFmTemplateDialog {
    Q_OBJECT
public:
    TFmProjectPCGenerateEntry(int projectID, const QString& pcCode, QWidget* parent = nullptr);

    GenerateDraft draft() const;
    // The report's code after a successful save.
    const QString& savedCode() const { return m_savedCode; }

    bool DoValidateOK() override;

    ui::DataGrid* cxGrid1;

protected:
    bool DoSaveOK() override;
    void DoAfterSave() override;
    void DoSaveFailed() override {}

private:
    TDMPC* m_dm;
    int m_projectID;
    QString m_pcCode;
    QString m_savedCode;
};

} // namespace pettycash
