/*
 * Drives the progress import dialog. The file chooser or the template button fills the path;
 * Process reads the workbook with ProgressImport and stages it on the server under a batch number;
 * the grid then shows that batch through the data module's import view. m_batchID is the shared
 * state: a run started from Process first drops the earlier batch, Save commits the batch and
 * zeroes it, and done() and the destructor drop any batch still held. While m_running is set,
 * Process, Save and closing all do nothing, and a run's failure is kept in m_failure for Process
 * to show.
 */
#include "TFmProjectSPKMandorProgressExcel.h"

#include "ProgressImport.h"
#include "ProgressImportTemplate.h"
#include "TDMSPKPayment.h"
#include "app/ReentryGuard.h"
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

#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using ui::MessageService;

namespace payments {

namespace {

// Shown when ProgressImport reports a format error; kAbort follows every failed run, after any
// more specific message.
const QString kFormat = QStringLiteral("Import data dibatalkan, format file tidak sesuai.");
const QString kAbort =
    QStringLiteral("Import data abort, please contact your system administrator.");

// Builds a named, text-only toolbar button owned by parent, so Qt deletes it with the dialog.
QToolButton* toolButton(const char* name, const QString& text, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

} // namespace

// The data module instance is taken once here, and every later query and server call goes through
// m_dm.
TFmProjectSPKMandorProgressExcel::TFmProjectSPKMandorProgressExcel(QWidget* parent)
    : QDialog(parent), m_dm(TDMSPKPayment::instance()) {
    setObjectName(QStringLiteral("FmProjectSPKMandorProgressExcel"));
    setWindowTitle(QStringLiteral("Progress SPK Mandor - Entry"));

    // The padding spaces make the save button wider than its label alone would.
    TBtnSave = toolButton("TBtnSave", QStringLiteral("     Simpan     "), this);
    TBtnClose = toolButton("TBtnClose", QStringLiteral("Tutup"), this);
    auto* toolbar = new QHBoxLayout;
    toolbar->addWidget(TBtnSave);
    toolbar->addWidget(TBtnClose);
    toolbar->addStretch();

    lblTitle = new QLabel(QStringLiteral(" [ Progress SPK Mandor - Entry ]"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont bold = lblTitle->font();
    bold.setBold(true);
    lblTitle->setFont(bold);

    auto* fileGroup = new QGroupBox(QStringLiteral("[ Filename ]"), this);
    fileGroup->setObjectName(QStringLiteral("grpFileName"));
    txtFileName = new ui::BrowseEdit(fileGroup);
    txtFileName->setObjectName(QStringLiteral("txtFileName"));
    txtFileName->setReadOnly(false); // a path may be typed as well as picked
    cxButton1 = new QPushButton(QStringLiteral("Process"), fileGroup);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    btnTemplate = new QPushButton(QStringLiteral("Template"), fileGroup);
    btnTemplate->setObjectName(QStringLiteral("btnTemplate"));
    btnTemplate->setToolTip(QStringLiteral(
        "Simpan workbook kosong dengan sheet HEADER, DETAIL dan daftar SPK yang sudah disetujui"));
    auto* fileLayout = new QHBoxLayout(fileGroup);
    fileLayout->addWidget(txtFileName, 1);
    fileLayout->addWidget(cxButton1);
    fileLayout->addWidget(btnTemplate);

    cxGrid1 = new ui::DataGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    buildGrid();
    // Hidden until showBatch finds a note on the staged batch; showBatch clears and hides it again
    // before each load.
    lblImportMessage = new QLabel(this);
    lblImportMessage->setObjectName(QStringLiteral("lblImportMessage"));
    lblImportMessage->setWordWrap(true);
    lblImportMessage->setStyleSheet(QStringLiteral("color: #b00000;"));
    lblImportMessage->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(toolbar);
    layout->addWidget(lblTitle);
    layout->addWidget(fileGroup);
    layout->addWidget(cxGrid1, 1);
    layout->addWidget(lblImportMessage);
    resize(1000, 560);

    connect(txtFileName, &ui::BrowseEdit::browseClicked, this,
            &TFmProjectSPKMandorProgressExcel::txtFileNamePropertiesButtonClick);
    connect(cxButton1, &QPushButton::clicked, this,
            &TFmProjectSPKMandorProgressExcel::cxButton1Click);
    // Only the template handler is wrapped in ui::guarded; the other handlers are connected
    // directly.
    connect(btnTemplate, &QPushButton::clicked, this,
            [this] { ui::guarded([this] { btnTemplateClick(); }); });
    connect(TBtnSave, &QToolButton::clicked, this,
            &TFmProjectSPKMandorProgressExcel::TBtnSaveClick);
    // reject() goes through the overridden done(), which drops the staged batch.
    connect(TBtnClose, &QToolButton::clicked, this, &QDialog::reject);
}

// Drops a batch still held when the dialog is destroyed without done(); after done() m_batchID is
// already 0 and this does nothing.
TFmProjectSPKMandorProgressExcel::~TFmProjectSPKMandorProgressExcel() {
    dropBatch();
}

// Writes an empty workbook filled with the lines payableLines reads for the current project
// (project 0 when no main module exists), then puts its path in the file field so Process can read
// it once it is filled in. A workbook error is shown and leaves both the field and m_lastChosen
// unchanged.
void TFmProjectSPKMandorProgressExcel::btnTemplateClick() {
    const QString file = XlsxSaveDialog::ask(this, QStringLiteral(" Simpan Template "),
                                             QStringLiteral("Progress SPK.xlsx"));
    // A cancelled save dialog gives an empty name, and nothing is written.
    if (file.isEmpty())
        return;
    const int projectID = TDMMain::instance() ? TDMMain::instance()->currentProjectID() : 0;
    try {
        ProgressImportTemplate(ProgressImportTemplate::payableLines(m_dm->connection(), projectID))
            .write(file);
    } catch (const workbook::WorkbookError& e) {
        ui::MessageService::error(e.message());
        return;
    }
    m_lastChosen = file;
    txtFileName->setText(file);
    ui::MessageService::information(
        QStringLiteral("Template disimpan di %1.\nIsi sheet HEADER dan DETAIL, lalu tekan Process.")
            .arg(QDir::toNativeSeparators(file)));
}

// Five bands group the columns. Money shows whole units, volumes four decimals and percentages
// two, each with negatives in parentheses. Only PaymentLineAmount gets a footer sum.
void TFmProjectSPKMandorProgressExcel::buildGrid() {
    using namespace ui;
    const char* money = "#,##0;(#,##0)";
    const char* qty = "#,##0.0000;(#,##0.0000)";
    const char* pct = "#,##0.00;(#,##0.00)";
    cxGrid1->addColumns(std::vector<GridBandSpec>{
        {"Workbook", {{"SheetName", "Sheet", 60}, {"SheetRow", "Baris", 45}}},
        {"Kwitansi",
         {{"ReceiptCode", "No. Kwitansi", 110},
          {"ReceiptDate", "Tanggal", 90, nullptr, ColDateOnly},
          {"PaymentPeriodBegin", "Periode Awal", 90, nullptr, ColDateOnly},
          {"PaymentPeriodEnd", "Periode Akhir", 90, nullptr, ColDateOnly},
          {"CompanyName", "Mandor", 150}}},
        {"SPK",
         {{"SPKCode", "No. SPK", 110},
          {"PaymentIndex", "Opname", 50},
          {"SPKDIndex", "Item", 40},
          {"RAP2Desc", "RAP (Uraian)", 150},
          {"SPKDWorkDesc", "Item Pekerjaan", 150},
          {"SPKDQuantity", "Volume", 80, qty},
          {"MeasurementCode", "Satuan", 50},
          {"SPKDPriceAmount", "Harga", 90, money}}},
        {"Progress",
         {{"PaymentPreviousQuantity", "Lalu", 80, qty},
          {"PaymentPreviousPercentage", "Lalu (%)", 60, pct},
          {"PaymentQuantity", "Saat Ini", 80, qty},
          {"PaymentPercentage", "Saat Ini (%)", 60, pct},
          {"PaymentTotalQuantity", "Kumulatif", 80, qty},
          {"PaymentTotalPercentage", "Kumulatif (%)", 70, pct},
          {"PaymentLineAmount", "Nilai", 90, money, ColFooterSum}}},
        {"Pembayaran",
         {{"PaymentAmount", "Nilai Progress", 100, money},
          {"PaymentRetensionAmount", "Nilai Retensi", 90, money},
          {"PaymentSubTotalAmount", "Sub Total", 100, money},
          {"PaymentPPnAmount", "PPn", 90, money},
          {"PaymentGrandTotalAmount", "Grand Total", 100, money},
          {"PaymentPPhAmount", "Nilai PPh", 90, money},
          {"PaymentTotalAmount", "Nilai Dibayarkan", 100, money}}},
    });
    cxGrid1->setFilterRowVisible(true);
    cxGrid1->setFooterVisible(true);
}

// Only remembers and shows the chosen path; nothing is read until Process.
void TFmProjectSPKMandorProgressExcel::txtFileNamePropertiesButtonClick() {
    QString file =
        WorkbookOpenDialog::ask(this, QStringLiteral("Excel Workbook File (*.xls *.xlsx *.ods);;"
                                                     "Excel 97-2003 Workbook File (*.xls)"));
    if (file.isEmpty())
        file = m_lastChosen; // a cancelled chooser keeps the earlier choice
    // Reached only when nothing was ever chosen, so both the chooser's answer and m_lastChosen are
    // empty.
    if (file.isEmpty()) {
        MessageService::information(QStringLiteral("Tidak ada data yang dipilih."));
        return;
    }
    m_lastChosen = file;
    txtFileName->setText(file);
}

// Ignored during a run. It needs a non-blank path and the user's confirmation before anything is
// dropped.
void TFmProjectSPKMandorProgressExcel::cxButton1Click() {
    if (m_running)
        return;
    if (txtFileName->text().trimmed().isEmpty()) {
        MessageService::warning(QStringLiteral("File excel belum dipilih."));
        return;
    }
    if (!MessageService::confirmYesCancel(
            QStringLiteral("Apakah anda akan mengimport data dari Excel?")))
        return;
    // A new run replaces the batch shown, whether it succeeds or not.
    dropBatch();
    // With m_batchID now 0, this call only detaches and clears the grid, so a failed run leaves
    // the grid empty.
    showBatch();
    if (DoImportDataFromExcel()) {
        // The second call loads the rows of the newly staged batch.
        showBatch();
        return;
    }
    // A specific reason, when the run left one, is shown before the general abort message.
    if (!m_failure.isEmpty())
        MessageService::warning(m_failure);
    MessageService::warning(kAbort);
}

// Reads the workbook, then looks up the foremen and stages the batch, reporting progress. Every
// failure sets m_failure and returns false without showing anything, and m_batchID changes only on
// success.
bool TFmProjectSPKMandorProgressExcel::DoImportDataFromExcel() {
    // m_running is what Process, Save and done() check, so they stay inert while this run holds
    // the guard.
    ReentryGuard running(m_running);
    m_failure.clear();
    ProgressImport import;
    // The path is trimmed the same way as in Process's blank check.
    switch (import.read(txtFileName->text().trimmed())) {
    case ProgressImport::Outcome::FormatError:
        m_failure = kFormat;
        return false;
    case ProgressImport::Outcome::Refused:
        m_failure = import.error();
        return false;
    case ProgressImport::Outcome::Ok:
        break;
    }

    db::Connection& connection = *m_dm->connection();
    const int projectID = TDMMain::instance() ? TDMMain::instance()->currentProjectID() : 0;
    // The range counts receipts and lines together, matching the done count the staging callback
    // reports. The null cancel text leaves the dialog without a cancel button.
    QProgressDialog progress(QStringLiteral("Import progress SPK Mandor ..."), QString(), 0,
                             static_cast<int>(import.receipts().size() + import.lines().size()),
                             this);
    progress.setObjectName(QStringLiteral("dlgImportProgress"));
    progress.setWindowModality(Qt::NonModal);
    // A run shorter than 300 ms finishes before the dialog would appear, so it never shows.
    progress.setMinimumDuration(300);
    progress.setAutoClose(true);
    bool staged = false;
    try {
        // The && means staging runs only when lookUpForemen returns true; a false from either step
        // leaves its reason in import.error().
        staged =
            import.lookUpForemen(connection) &&
            import.stage(connection, projectID, SessionContext.UserName,
                         SessionContext.WorkstationName, [&progress](int done, int) {
                             progress.setValue(done);
                             // Lets the dialog repaint during the run while holding back clicks
                             // and keys, which could otherwise start another action.
                             QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                         });
    } catch (const db::DbError& e) {
        // The dialog is reset on both the error path and the normal path, so it is closed before
        // the caller shows any message.
        progress.reset();
        m_failure = e.text();
        return false;
    }
    progress.reset();
    if (!staged) {
        m_failure = import.error();
        return false;
    }
    // Only a successful run records the batch; Process then shows it, and it can be committed or
    // dropped.
    m_batchID = import.batchID();
    return true;
}

// Detaches the grid and closes the view first, so no old rows remain. With no batch it stops
// there. A load error is shown and leaves the grid empty.
void TFmProjectSPKMandorProgressExcel::showBatch() {
    db::Dataset& view = m_dm->adospProjectSPKProgressImportView;
    cxGrid1->setDataset(nullptr);
    view.close();
    lblImportMessage->clear();
    lblImportMessage->hide();
    if (m_batchID <= 0)
        return;
    try {
        m_dm->openProgressImportView(m_batchID);
    } catch (const db::DbError& e) {
        MessageService::error(e.text());
        return;
    }
    cxGrid1->setDataset(&view);
    // The refusal the commit would meet, when the data changed since staging.
    if (view.rowCount() > 0) {
        // Only the first row's note is read, and its first four characters are left out of the
        // label.
        const QString note = db::Dataset::toString(view.value(0, u"ImportMessage"));
        if (!note.isEmpty()) {
            lblImportMessage->setText(note.mid(4));
            lblImportMessage->show();
        }
    }
}

// Commits the staged batch. A refusal keeps the batch and reloads the grid. Success zeroes
// m_batchID before accept(), so the done() that follows drops nothing.
void TFmProjectSPKMandorProgressExcel::TBtnSaveClick() {
    if (m_running)
        return;
    // Both a batch number and rows in the view are needed, so a batch whose view failed to load
    // counts as nothing to process.
    if (m_batchID <= 0 || m_dm->adospProjectSPKProgressImportView.rowCount() == 0) {
        MessageService::warning(QStringLiteral("Tidak ada data untuk diproses."));
        return;
    }
    if (!MessageService::confirmYesCancel(QStringLiteral("Apakah data akan diproses?")))
        return;
    db::Hasil answer;
    try {
        // A database error is shown, and the batch stays staged with m_batchID unchanged.
        answer = ProgressImport::commit(*m_dm->connection(), m_batchID, SessionContext.UserName,
                                        SessionContext.WorkstationName);
    } catch (const db::DbError& e) {
        MessageService::error(e.text());
        return;
    }
    if (!answer.ok()) {
        // The batch stays staged; the grid shows where the refusal stands.
        MessageService::warning(answer.message());
        showBatch();
        return;
    }
    m_batchID = 0; // committed batches are gone from the server
    MessageService::information(QStringLiteral("Progress berhasil disimpan."));
    accept();
}

// m_batchID is zeroed before the server call, so even a failed clear leaves the dialog holding no
// batch, and later calls return at once.
void TFmProjectSPKMandorProgressExcel::dropBatch() {
    if (m_batchID <= 0)
        return;
    const int batchID = m_batchID;
    m_batchID = 0;
    try {
        ProgressImport::clear(*m_dm->connection(), batchID, SessionContext.UserName);
    } catch (const db::DbError&) {
        // A batch left behind is purged by the server after a day.
    }
}

// During a run it returns without calling QDialog::done, which keeps the dialog open. Otherwise
// the grid lets go of the view before the view closes, and then the batch is dropped.
void TFmProjectSPKMandorProgressExcel::done(int result) {
    if (m_running)
        return;
    cxGrid1->setDataset(nullptr);
    m_dm->adospProjectSPKProgressImportView.close();
    dropBatch();
    QDialog::done(result);
}

} // namespace payments
