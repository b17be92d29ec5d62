#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QToolButton;

namespace ui {
class BrowseEdit;
class DataGrid;
} // namespace ui

namespace payments {

class TDMSPKPayment;

// Progress import: reads receipts (sheet HEADER) and progress volumes (sheet
// DETAIL) from a workbook, stages them on the server as one batch and shows the
// batch with the amounts its payments would get. "Simpan" commits the batch as
// receipts with payments in status 1; closing the window drops the batch.
class TFmProjectSPKMandorProgressExcel : public QDialog {
    Q_OBJECT
public:
    explicit TFmProjectSPKMandorProgressExcel(QWidget* parent = nullptr);
    ~TFmProjectSPKMandorProgressExcel() override;

    // The import run: reads the workbook and stages it; true when a batch is staged.
    bool DoImportDataFromExcel();
    int batchID() const { return m_batchID; }

    QLabel* lblTitle;
    ui::BrowseEdit* txtFileName;
    QPushButton* cxButton1; // Process
    QPushButton* btnTemplate;
    ui::DataGrid* cxGrid1;
    QLabel* lblImportMessage;
    QToolButton* TBtnSave;
    QToolButton* TBtnClose;

    void done(int result) override;

private:
    void txtFileNamePropertiesButtonClick();
    void cxButton1Click();
    void btnTemplateClick();
    void TBtnSaveClick();
    void buildGrid();
    void dropBatch();
    void showBatch();

    TDMSPKPayment* m_dm;
    int m_batchID = 0;
    QString m_lastChosen;
    QString m_failure; // what the last run's failure told, shown before the abort message
    bool m_running = false;
};

} // namespace payments
