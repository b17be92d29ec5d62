/*
 * Dialog that picks the target workbook and runs RealizationExport over the data module's lines
 * and project transactions, showing each step and a cancellable progress bar. The template
 * dialog's save hooks drive it: DoValidateOK refuses a save while one runs, DoSaveOK runs the
 * export synchronously, and the progress callback pumps events so the cancel button can set
 * m_cancel. The transactions start reading in the background before the export and are awaited
 * through the ready callback, so writing the budget lines overlaps the read.
 */
#include "TFMRAPToExcel.h"

#include "RealizationExport.h"
#include "TDMRAP.h"
#include "app/DocumentsFolder.h"
#include "app/WorkbookOpenDialog.h"
#include "platform/ui/BrowseEdit.h"
#include "platform/ui/MessageService.h"
#include "platform/workbook/WorkbookError.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace budget {

using ui::MessageService;

namespace {

// Shown by DoSaveFailed, both as a warning and in the message list.
const char* const kAbort = "Export Data abort, please contact your system administrator.";

// Puts the buttons on top and gives the template dialog the question to ask before saving.
TFmTemplateDialog::Frame exportFrame() {
    TFmTemplateDialog::Frame f;
    f.okCaption = QStringLiteral("     Simpan     ");
    f.buttonsOnTop = true;
    f.saveQuestion = QStringLiteral("Apakah anda akan meng-export data ke Excel?");
    return f;
}

} // namespace

TFMRAPToExcel::TFMRAPToExcel(const QString& projectCode, QWidget* parent)
    : TFmTemplateDialog(QStringLiteral("Export RAP vs Realisasi"), exportFrame(), parent),
      m_dm(TDMRAP::instance()) {
    setObjectName(QStringLiteral("FMRAPToExcel"));
    setWindowTitle(QStringLiteral("FMRAPToExcel"));
    btnOK->setObjectName(QStringLiteral("TbtnSelect"));
    btnClose->setObjectName(QStringLiteral("TbtnClose"));

    auto* fileGroup = new QGroupBox(QStringLiteral("[ Filename ]"), pClient);
    rbNewWorkbook = new QRadioButton(QStringLiteral("Workbook baru"), fileGroup);
    rbNewWorkbook->setObjectName(QStringLiteral("rbNewWorkbook"));
    rbAppend = new QRadioButton(QStringLiteral("Tambahkan ke workbook"), fileGroup);
    rbAppend->setObjectName(QStringLiteral("rbAppend"));
    txtNewFileName = new QLineEdit(fileGroup);
    txtNewFileName->setObjectName(QStringLiteral("txtNewFileName"));
    const QString docs = documentsFolder();
    QString safeCode = projectCode;
    // Any character other than a letter, digit, underscore, dot or hyphen becomes a hyphen, so
    // "P/01 A" gives "P-01-A"; an empty code proposes the name "proyek".
    safeCode.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("-"));
    txtNewFileName->setText(
        QDir(docs).filePath(QStringLiteral("RAP-vs-Realisasi-%1.xlsx")
                                .arg(safeCode.isEmpty() ? QStringLiteral("proyek") : safeCode)));
    txtFileName = new ui::BrowseEdit(fileGroup);
    txtFileName->setObjectName(QStringLiteral("txtFileName"));
    auto* fl = new QGridLayout(fileGroup);
    fl->addWidget(rbNewWorkbook, 0, 0);
    fl->addWidget(txtNewFileName, 0, 1);
    fl->addWidget(rbAppend, 1, 0);
    fl->addWidget(txtFileName, 1, 1);
    fl->setColumnMinimumWidth(1, 380);
    rbNewWorkbook->setChecked(true);
    // Picking a workbook means appending to it.
    connect(txtFileName, &ui::BrowseEdit::textChanged, this, [this](const QString& t) {
        // Clearing the field leaves the selected option as it was.
        if (!t.isEmpty())
            rbAppend->setChecked(true);
    });

    auto* messageGroup = new QGroupBox(QStringLiteral("[ Message ]"), pClient);
    lstMessage = new QListWidget(messageGroup);
    lstMessage->setObjectName(QStringLiteral("lstMessage"));
    lstMessage->setMinimumHeight(140);
    pbExport = new QProgressBar(messageGroup);
    pbExport->setObjectName(QStringLiteral("pbExport"));
    // A 0..1 range at value 0 shows an empty bar; a 0..0 range would show QProgressBar's busy
    // indicator instead.
    pbExport->setRange(0, 1);
    pbExport->setValue(0);
    btnCancelExport = new QPushButton(QStringLiteral("Batal"), messageGroup);
    btnCancelExport->setObjectName(QStringLiteral("btnCancelExport"));
    btnCancelExport->setEnabled(false);
    auto* ml = new QGridLayout(messageGroup);
    ml->addWidget(lstMessage, 0, 0, 1, 2);
    ml->addWidget(pbExport, 1, 0);
    ml->addWidget(btnCancelExport, 1, 1);

    auto* layout = new QVBoxLayout(pClient);
    layout->addWidget(fileGroup);
    layout->addWidget(messageGroup);

    connect(txtFileName, &ui::BrowseEdit::browseClicked, this,
            &TFMRAPToExcel::txtFileNamePropertiesButtonClick);
    // Only raises the flag; the export stops when the next progress callback returns it.
    connect(btnCancelExport, &QPushButton::clicked, this, [this] { m_cancel = true; });
}

void TFMRAPToExcel::txtFileNamePropertiesButtonClick() {
    QString file = WorkbookOpenDialog::ask(this, QStringLiteral("database files (*.xlsx *.xls)"));
    if (file.isEmpty())
        file = m_lastChosen; // a cancelled chooser keeps the earlier choice
    // Reached only when nothing was ever chosen, because an earlier choice is reused above.
    if (file.isEmpty()) {
        MessageService::information(QStringLiteral("Pilih file dibatalkan."));
        return;
    }
    // Remembered so a later cancelled chooser falls back to this file.
    m_lastChosen = file;
    txtFileName->setText(file);
    rbAppend->setChecked(true);
}

void TFMRAPToExcel::addMessage(const QString& text) {
    lstMessage->addItem(text);
    lstMessage->scrollToBottom();
}

void TFMRAPToExcel::DoAfterSave() {
    // The export told the user how it went; the dialog stays open for another one.
}

void TFMRAPToExcel::DoSaveFailed() {
    MessageService::warning(QString::fromLatin1(kAbort));
    addMessage(QString::fromLatin1(kAbort));
}

bool TFMRAPToExcel::DoValidateOK() {
    // Checked inside the save, so an empty name ends with the abort message too.
    return !m_running;
}

bool TFMRAPToExcel::fileChosen() {
    const QString file = rbAppend->isChecked() ? txtFileName->text() : txtNewFileName->text();
    if (file.trimmed().isEmpty()) {
        MessageService::warning(QStringLiteral("File excel belum dipilih."));
        return false;
    }
    return true;
}

bool TFMRAPToExcel::DoSaveOK() {
    if (!fileChosen())
        return false;
    const bool append = rbAppend->isChecked();
    // Trimmed the same way fileChosen tested it, so surrounding spaces never reach the export.
    const QString file = (append ? txtFileName->text() : txtNewFileName->text()).trimmed();
    // The transactions are read in the background while the budget lines are written.
    m_dm->startProjectTransactions();
    RealizationExport exporter(m_dm->adospProjectRAPRealizationView,
                               m_dm->adospProjectRAPRealizationDetailView);
    // The exporter calls this once, before it first reads the transactions, so the wait happens
    // only after the budget lines are written.
    exporter.setTransactionsReady([this] { m_dm->finishProjectTransactions(); });
    m_cancel = false;
    m_running = true;
    btnCancelExport->setEnabled(true);
    // OK is disabled while running; DoValidateOK also refuses while m_running is set.
    btnOK->setEnabled(false);
    pbExport->setRange(0, 1);
    pbExport->setValue(0);
    RealizationExport::Result result;
    QString error;
    bool cancelled = false;
    try {
        result = exporter.run(
            file,
            append ? RealizationExport::Target::Append : RealizationExport::Target::NewWorkbook,
            [this](int done, int total) {
                // The total is known only through the callback, so the range is set again on each
                // call.
                pbExport->setRange(0, total);
                pbExport->setValue(done);
                // The export runs on this thread; pumping events here repaints the bar and
                // delivers the cancel click.
                QApplication::processEvents();
                return !m_cancel;
            },
            [this](const QString& line) { addMessage(line); });
    } catch (const workbook::WorkbookError& e) {
        // A cancel is told apart from a real failure, since both arrive as WorkbookError.
        cancelled = e.reason() == workbook::WorkbookError::Reason::Cancelled;
        error = e.message();
    }
    m_running = false;
    btnCancelExport->setEnabled(false);
    btnOK->setEnabled(true);
    // A cancel returns true like a success, with its own message; only a failure returns false.
    if (cancelled) {
        addMessage(QStringLiteral("Export dibatalkan; workbook tidak diubah."));
        MessageService::information(QStringLiteral("Export dibatalkan; workbook tidak diubah."));
        return true;
    }
    if (!error.isEmpty()) {
        addMessage(error);
        MessageService::warning(error);
        return false;
    }
    // An .xls source cannot be written, so the user is told the path of the new .xlsx the rows
    // went to.
    if (result.convertedFromXls) {
        const QString where =
            QStringLiteral("File .xls tidak dapat ditulis; isi workbook dan data export disimpan "
                           "di %1")
                .arg(QDir::toNativeSeparators(result.writtenFile));
        addMessage(where);
        MessageService::information(QStringLiteral("Export Data done.\n") + where);
    } else {
        addMessage(
            QStringLiteral("Data ditulis ke %1").arg(QDir::toNativeSeparators(result.writtenFile)));
        MessageService::information(QStringLiteral("Export Data done."));
    }
    return true;
}

} // namespace budget
