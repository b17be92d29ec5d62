/*
 * Imports work orders from a workbook in two steps held together by one server batch. "Process"
 * stages the chosen file through SpkImport into a batch and shows it in cxGrid through m_view;
 * "Simpan" submits that batch. m_batchID is the shared state: clearBatch drops the batch before
 * each new staging, after a submit, from done() and from the destructor, so the dialog refers to
 * at most one batch at a time. m_processed is set only after a batch is staged and its view
 * opened, and it gates "Simpan".
 */
#include "TFmProjectSPKMandorExcel.h"

#include "SpkImportTemplate.h"
#include "TDMSPK.h"
#include "app/SessionContext.h"
#include "app/TDMMain.h"
#include "app/WorkbookOpenDialog.h"
#include "app/XlsxSaveDialog.h"
#include "db/DbError.h"
#include "platform/ui/BrowseEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/MessageService.h"
#include "platform/workbook/WorkbookError.h"

#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>

using ui::MessageService;

namespace workorders {

namespace {

// Relabels OK as "Simpan", puts the buttons on top and lets the window be resized for the wide
// grid.
TFmTemplateDialog::Frame importFrame() {
    TFmTemplateDialog::Frame f;
    f.okCaption = QStringLiteral("     Simpan     ");
    f.buttonsOnTop = true;
    f.resizable = true;
    return f;
}

// Null when no TDMSPK instance exists; both SpkImport and the template's budget list get this
// connection.
db::Connection* connectionOf() {
    TDMSPK* dm = TDMSPK::instance();
    return dm ? dm->connection() : nullptr;
}

// Shown by btnProcessClick when staging failed and nothing has told the user why yet.
const char* const kAbort = "Import data abort, please contact your system administrator.";

} // namespace

// m_import carries the connection plus the session's user and workstation names for every staging
// and submit.
TFmProjectSPKMandorExcel::TFmProjectSPKMandorExcel(QWidget* parent)
    : TFmTemplateDialog(QStringLiteral("SPK Mandor - Entry"), importFrame(), parent),
      m_import(connectionOf(), SessionContext.UserName, SessionContext.WorkstationName) {
    setObjectName(QStringLiteral("FmProjectSPKMandorExcel"));
    setWindowTitle(QStringLiteral("SPK Mandor - Import"));
    btnOK->setObjectName(QStringLiteral("TbtnSimpan"));
    btnClose->setObjectName(QStringLiteral("TbtnClose"));

    auto* fileGroup = new QGroupBox(QStringLiteral("[ Filename ]"), pClient);
    txtFileName = new ui::BrowseEdit(fileGroup);
    txtFileName->setObjectName(QStringLiteral("txtFileName"));
    btnProcess = new QPushButton(QStringLiteral("Process"), fileGroup);
    btnProcess->setObjectName(QStringLiteral("btnProcess"));
    btnTemplate = new QPushButton(QStringLiteral("Template"), fileGroup);
    btnTemplate->setObjectName(QStringLiteral("btnTemplate"));
    btnTemplate->setToolTip(
        QStringLiteral("Simpan workbook kosong dengan sheet HEADER, DETAIL dan daftar RAP proyek"));
    auto* fl = new QHBoxLayout(fileGroup);
    fl->addWidget(txtFileName, 1);
    fl->addWidget(btnProcess);
    fl->addWidget(btnTemplate);

    cxGrid = new ui::DataGrid(pClient);
    cxGrid->setObjectName(QStringLiteral("cxGrid"));
    buildGrid();

    auto* layout = new QVBoxLayout(pClient);
    layout->addWidget(fileGroup);
    layout->addWidget(cxGrid, 1);
    resize(1000, 600);

    // "     Simpan     " has its own flow: no template question first.
    disconnect(btnOK, &QPushButton::clicked, nullptr, nullptr);
    // All three buttons run their handler inside ui::guarded.
    connect(btnOK, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnSimpanClick(); }); });
    connect(btnProcess, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnProcessClick(); }); });
    connect(btnTemplate, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnTemplateClick(); }); });
    connect(txtFileName, &ui::BrowseEdit::browseClicked, this,
            &TFmProjectSPKMandorExcel::txtFileNamePropertiesButtonClick);
}

TFmProjectSPKMandorExcel::~TFmProjectSPKMandorExcel() {
    clearBatch();
}

// Seven bands mirror the staged view's fields. Volumes show four decimals, percentages two,
// amounts none. Only the Subtotal column sums into the footer, which is made visible below.
void TFmProjectSPKMandorExcel::buildGrid() {
    using namespace ui;
    const char* money0 = "#,##0;(#,##0)";
    const char* money2 = "#,##0.00;(#,##0.00)";
    const char* vol4 = "#,##0.0000;(#,##0.0000)";
    cxGrid->addColumns(std::vector<GridBandSpec>{
        {"SPK",
         {{"SPKCode", "No. SPK"},
          {"SPKDate", "Tanggal"},
          {"CompanyName", "Mandor", 150},
          {"SPKDesc3", "Catatan", 150}}},
        {"Kode Pekerjaan",
         {{"CoaCode", "Cost Code"},
          {"CoaName", "Jenis Pekerjaan", 150},
          {"RAPIndex", "RAP Index"},
          {"RAP2Index", "RAP2 Index"},
          {"RAP2Desc", "RAP (Uraian)", 200}}},
        {"SPK Detail",
         {{"SPKDWorkDesc", "Item Pekerjaan", 200},
          {"SPKDQuantity", "Volume", 100, vol4},
          {"MeasurementCode", "Satuan"},
          {"SPKDPriceAmount", "Harga", 100, money0},
          {"SPKDSubTotalAmount", "Subtotal", 100, money0, ColFooterSum},
          {"SPKDDesc", "Keterangan", 150}}},
        {"NILAI SPK - Subtotal", {{"SPKAmount", "Nilai", 100, money0}}},
        {"NILAI SPK - Retensi",
         {{"SPKRetensionPercentage", "Retensi (%)", 100, money2},
          {"SPKRetensionAmount", "Retensi (Nilai)", 100, money0}}},
        {"NILAI SPK - PPh",
         {{"SPKPPhPercentage", "PPh (%)", 100, money2},
          {"SPKPPhAmount", "Pph (Nilai)", 100, money0}}},
        {"NILAI SPK - Total",
         {{"SPKSubtotal2Amount", "Total", 100, money0},
          {"SPKPPnAmount", "PPN", 100, money0},
          {"SPKGrandTotalAmount", "Grand Total", 100, money0}}},
    });
    cxGrid->setFilterRowVisible(true);
    cxGrid->setFooterVisible(true);
}

// The chooser returns an empty name on cancel, so the earlier choice stays. With no earlier choice
// the user is told and the field is left unchanged, e.g. cancelling first shows the message, but
// after choosing a.xlsx a cancel keeps a.xlsx.
void TFmProjectSPKMandorExcel::txtFileNamePropertiesButtonClick() {
    QString file =
        WorkbookOpenDialog::ask(this, QStringLiteral("Excel Workbook File (*.xlsx *.xls *.ods)"));
    if (file.isEmpty())
        file = m_lastChosen; // a cancelled chooser keeps the earlier choice
    if (file.isEmpty()) {
        MessageService::information(QStringLiteral("Tidak ada data yang dipilih."));
        return;
    }
    m_lastChosen = file;
    txtFileName->setText(file);
}

// Cancelling the save chooser does nothing. The project is 0 when no TDMMain instance exists. A
// WorkbookError is shown and leaves the file field as it was; on success the new file becomes the
// chosen one, ready to be filled and processed.
void TFmProjectSPKMandorExcel::btnTemplateClick() {
    const QString file = XlsxSaveDialog::ask(this, QStringLiteral(" Simpan Template "),
                                             QStringLiteral("Import SPK.xlsx"));
    if (file.isEmpty())
        return;
    const int projectID = TDMMain::instance() ? TDMMain::instance()->currentProjectID() : 0;
    try {
        SpkImportTemplate(SpkImportTemplate::budgetItems(connectionOf(), projectID)).write(file);
    } catch (const workbook::WorkbookError& e) {
        MessageService::error(e.message());
        return;
    }
    m_lastChosen = file;
    txtFileName->setText(file);
    MessageService::information(
        QStringLiteral("Template disimpan di %1.\nIsi sheet HEADER dan DETAIL, lalu tekan Process.")
            .arg(QDir::toNativeSeparators(file)));
}

// Zero means no batch. m_batchID is reset before the server call, so even when clear throws a
// DbError the dialog no longer refers to the batch, and a later call, e.g. done() followed by the
// destructor, does nothing. Exceptions other than DbError pass on.
void TFmProjectSPKMandorExcel::clearBatch() {
    if (m_batchID == 0)
        return;
    const int batch = m_batchID;
    m_batchID = 0;
    try {
        m_import.clear(batch);
    } catch (const db::DbError&) {
        // A batch left behind is purged by the server after a day.
    }
}

// m_reported tells btnProcessClick whether the user has already heard the reason. The empty path,
// a WorkbookError and a cancel set it, the cancel without any message. Format and Refused show
// their own warning but leave it false, so kAbort follows them.
bool TFmProjectSPKMandorExcel::DoImportDataFromExcel() {
    m_reported = false;
    // Whatever happens next, the previous batch is gone and the grid is empty.
    m_view.close();
    m_processed = false;
    clearBatch();

    const QString path = txtFileName->text().trimmed();
    if (path.isEmpty()) {
        MessageService::warning(QStringLiteral("File excel belum dipilih."));
        m_reported = true;
        return false;
    }
    const int projectID = TDMMain::instance() ? TDMMain::instance()->currentProjectID() : 0;

    // The range starts at 0..1 and the callback widens it to the real total. The value is updated
    // every 25 rows and at the last, e.g. with 60 rows at 25, 50 and 60. Returning false once
    // Batal is pressed asks stage to stop. The bar appears only after 500 ms, and with auto close
    // and auto reset off, reaching the maximum neither hides nor resets it; it is closed
    // explicitly after the call and in the WorkbookError path.
    QProgressDialog bar(QStringLiteral("Membaca SPK dari file..."), QStringLiteral("Batal"), 0, 1,
                        this);
    bar.setObjectName(QStringLiteral("pbImport"));
    bar.setWindowModality(Qt::WindowModal);
    bar.setMinimumDuration(500);
    bar.setAutoClose(false);
    bar.setAutoReset(false);
    SpkImport::Result result;
    try {
        result = m_import.stage(path, projectID, [&bar](int done, int total) {
            if (bar.maximum() != total)
                bar.setMaximum(total);
            if (done % 25 == 0 || done == total)
                bar.setValue(done);
            return !bar.wasCanceled();
        });
    } catch (const workbook::WorkbookError& e) {
        bar.close();
        MessageService::error(e.message());
        m_reported = true;
        return false;
    }
    bar.close();

    // Only Staged keeps a batch id; Refused falls through to the warning that names the sheet and
    // the message stage returned.
    switch (result.outcome) {
    case SpkImport::Outcome::Staged:
        m_batchID = result.batchID;
        return true;
    case SpkImport::Outcome::Format:
        MessageService::warning(
            QStringLiteral("Import data dibatalkan, format file tidak sesuai."));
        return false;
    case SpkImport::Outcome::Cancelled:
        m_reported = true;
        return false;
    case SpkImport::Outcome::Refused:
        break;
    }
    MessageService::warning(
        QStringLiteral("Proses dibatalkan, karena ada ketidaksesuaian data pada sheet %1.\n%2")
            .arg(result.sheet, result.message));
    return false;
}

// An exception from staging clears the view and m_processed before it is rethrown. A failure adds
// kAbort only when nothing was reported yet. m_processed is set last, so an exception from
// openView leaves Simpan refused.
void TFmProjectSPKMandorExcel::btnProcessClick() {
    if (!MessageService::confirmYesCancel(
            QStringLiteral("Apakah anda akan mengimport data dari Excel?")))
        return;
    bool staged = false;
    try {
        staged = DoImportDataFromExcel();
    } catch (...) {
        m_view.close();
        m_processed = false;
        throw;
    }
    if (!staged) {
        if (!m_reported)
            MessageService::warning(QString::fromLatin1(kAbort));
        return;
    }
    m_import.openView(m_view, m_batchID);
    // Bound after the first open, so every column finds its field.
    if (!m_bound) {
        cxGrid->setDataset(&m_view);
        m_bound = true;
    }
    m_processed = true;
}

// Needs a staged, shown batch with at least one row. After Yes the batch is cleared whatever
// submit answered; success accepts, failure shows the server's message. A failure or a Cancel on
// the question both close the window through rejectWithoutAsking.
void TFmProjectSPKMandorExcel::btnSimpanClick() {
    if (!m_processed || m_batchID == 0 || m_view.rowCount() == 0) {
        MessageService::warning(QStringLiteral("Tidak ada data untuk diproses."));
        return;
    }
    if (MessageService::confirmYesCancel(QStringLiteral("Apakah data akan diproses?"))) {
        const db::Hasil answer = m_import.submit(m_batchID);
        clearBatch();
        m_processed = false;
        if (answer.ok()) {
            MessageService::information(QStringLiteral("SPK berhasil disimpan."));
            accept();
            return;
        }
        MessageService::warning(answer.message());
    }
    rejectWithoutAsking();
}

// Escape is consumed and rejects directly; every other key goes to the template dialog.
void TFmProjectSPKMandorExcel::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        reject();
        return;
    }
    TFmTemplateDialog::keyPressEvent(event);
}

// accept() and reject() both end here, so the view is closed and the batch cleared before the
// dialog finishes.
void TFmProjectSPKMandorExcel::done(int result) {
    m_view.close();
    m_processed = false;
    clearBatch();
    TFmTemplateDialog::done(result);
}

} // namespace workorders
