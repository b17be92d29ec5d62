#pragma once

#include "app/TFmTemplateDialog.h"

class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace ui {
class BrowseEdit;
}

namespace budget {

class TDMRAP;

// Exports the realization register's lines and the project's transactions to a
// workbook: a new formatted one (the default) or an existing one the rows are appended
// to. Shows its steps in the message list and a progress bar that can be cancelled;
// a cancelled or failed export leaves an existing workbook untouched.
class TFMRAPToExcel : public TFmTemplateDialog {
    Q_OBJECT
public:
    // projectCode names the new workbook proposed.
    explicit TFMRAPToExcel(const QString& projectCode, QWidget* parent = nullptr);

    QRadioButton* rbNewWorkbook;
    QRadioButton* rbAppend;
    QLineEdit* txtNewFileName;
    ui::BrowseEdit* txtFileName;
    QListWidget* lstMessage;
    QProgressBar* pbExport;
    QPushButton* btnCancelExport;

protected:
    bool DoValidateOK() override;
    bool DoSaveOK() override;
    void DoAfterSave() override;
    void DoSaveFailed() override;

private:
    void txtFileNamePropertiesButtonClick();
    bool fileChosen();
    void addMessage(const QString& text);

    TDMRAP* m_dm;
    bool m_cancel = false;
    bool m_running = false;
    QString m_lastChosen;
};

} // namespace budget
