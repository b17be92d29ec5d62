#pragma once

#include "MasterDataDraft.h"
#include "app/TFmTemplateDialog.h"

class QLineEdit;

namespace ui {
class DateEdit;
class LookupBox;
class MemoEdit;
} // namespace ui

namespace masterdata {

class TDMCompany;

// Marks the employee `employeeID` non-active with the date, reason and
// description entered; date, reason and description start empty.
class TFmEmployeeNonAktif : public TFmTemplateDialog {
    Q_OBJECT
public:
    explicit TFmEmployeeNonAktif(int employeeID, QWidget* parent = nullptr);

    bool loaded() const { return m_loaded; }
    ResignDraft draft() const;
    bool DoValidateOK() override;

    QLineEdit* txtNIPPegawai;
    QLineEdit* txtContactList;
    ui::DateEdit* datResign;
    ui::LookupBox* cboResignType;
    ui::MemoEdit* txtDesc;

protected:
    bool DoSaveOK() override;
    void DoSaveFailed() override {}
    void showEvent(QShowEvent* event) override;

private:
    TDMCompany* m_dm;
    int m_employeeID;
    bool m_loaded = false;
};

} // namespace masterdata
