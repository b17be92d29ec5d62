#pragma once

#include "SpkImport.h"
#include "app/TFmTemplateDialog.h"
#include "db/Dataset.h"

class QPushButton;

namespace ui {
class BrowseEdit;
class DataGrid;
} // namespace ui

namespace workorders {

// Work orders from a workbook: "Process" stages the chosen workbook into an
// import batch and shows it with the server's amounts; "     Simpan     " turns
// the batch into work orders, all or none. Closing the window in any way throws
// the batch away.
class TFmProjectSPKMandorExcel : public TFmTemplateDialog {
    Q_OBJECT
public:
    explicit TFmProjectSPKMandorExcel(QWidget* parent = nullptr);
    ~TFmProjectSPKMandorExcel() override;

    ui::BrowseEdit* txtFileName;
    QPushButton* btnProcess;
    QPushButton* btnTemplate;
    ui::DataGrid* cxGrid;

    // The staged batch shown (0 when none).
    int importBatchID() const { return m_batchID; }
    const db::Dataset& stagedView() const { return m_view; }

    // Reads the workbook named in txtFileName and stages it; true when the batch
    // is staged. Tells the user what went wrong otherwise.
    bool DoImportDataFromExcel();

    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildGrid();
    void txtFileNamePropertiesButtonClick();
    void btnProcessClick();
    void btnTemplateClick();
    void btnSimpanClick();
    void clearBatch();

    SpkImport m_import;
    db::Dataset m_view;
    int m_batchID = 0;
    bool m_processed = false;
    bool m_bound = false;
    bool m_reported = false; // the last failure was already told in full
    QString m_lastChosen;
};

} // namespace workorders
