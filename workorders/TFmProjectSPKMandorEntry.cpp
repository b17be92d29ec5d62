/*
 * Entry dialog for one foreman work order: it lays out the header, the two parties, the line grid
 * and the note, total and percentage fields, then loads either a blank order or a stored one
 * through the shared TDMSPK module. The lines live in that module's adodsSPKDetail dataset, which
 * the grid edits in place and whose reset, insert, remove and value signals keep the total field
 * current. Add and the foreman picker each run a modal dialog behind their own reentry flag. On
 * OK, DoValidateOK checks the header fields, DoSaveOK rechecks every line against its budget and
 * saves the draft in one transaction, and DoAfterSave confirms and accepts.
 */
#include "TFmProjectSPKMandorEntry.h"

#include "TDMSPK.h"
#include "TFmProjectSPKMandorEntry2.h"
#include "app/ReentryGuard.h"
#include "app/TDMMain.h"
#include "db/DbError.h"
#include "masterdata/TFmCompanyList.h"
#include "platform/ui/BrowseEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/MemoEdit.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/NumberEdit.h"
#include "platform/ui/UpperCaseEdit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using ui::MessageService;

namespace workorders {

namespace {

// Read-only line edit with an object name, used for the fields that only display values taken from
// the project or the chosen foreman.
QLineEdit* readOnlyEdit(const char* name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    return e;
}

// Number edit with a display mask, set never empty and started at zero, so value() yields a number
// before the user types anything.
ui::NumberEdit* numberEdit(const char* name, const char* mask, QWidget* parent) {
    auto* e = new ui::NumberEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setDisplayFormat(QString::fromLatin1(mask));
    e->setNeverEmpty(true);
    e->setValue(0);
    return e;
}

// Field text of the current row, or an empty string when the dataset has no such field, so a
// project dataset without that column leaves the edit blank.
QString rowText(const db::Dataset& ds, const char16_t* field) {
    return ds.hasField(field) ? ds.asString(field) : QString();
}

} // namespace

// The layout is built first; the data is opened at the end, and DoLoadData's answer is kept in
// m_loaded for showEvent to act on.
TFmProjectSPKMandorEntry::TFmProjectSPKMandorEntry(EntryMode mode, const QString& spkCode,
                                                   QWidget* parent)
    : TFmTemplateDialog(QStringLiteral("SPK Mandor - Entry"), documentFrame(), parent),
      m_dm(TDMSPK::instance()), m_mode(mode) {
    setObjectName(QStringLiteral("FmProjectSPKMandorEntry"));
    setWindowTitle(QStringLiteral("SPK Mandor - Entry"));
    QWidget* const client = pClient;

    // Header fields, in screen order.
    auto* fields = new QGridLayout;
    txtProjectFullName = readOnlyEdit("txtProjectFullName", client);
    txtProjectLocation = new ui::UpperCaseEdit(client);
    txtProjectLocation->setObjectName(QStringLiteral("txtProjectLocation"));
    txtProjectLocation->setReadOnly(true);
    datSPKDate = new ui::DateEdit(client);
    datSPKDate->setObjectName(QStringLiteral("datSPKDate"));
    txtSPKCode = new QLineEdit(client);
    txtSPKCode->setObjectName(QStringLiteral("txtSPKCode"));
    txtSPKCode->setMaxLength(50);
    fields->addWidget(new QLabel(QStringLiteral("Proyek"), client), 0, 0);
    fields->addWidget(txtProjectFullName, 0, 1, 1, 3);
    fields->addWidget(new QLabel(QStringLiteral("Lokasi"), client), 1, 0);
    fields->addWidget(txtProjectLocation, 1, 1, 1, 3);
    fields->addWidget(new QLabel(QStringLiteral("Tanggal Dikeluarkan"), client), 2, 0);
    fields->addWidget(datSPKDate, 2, 1);
    fields->addWidget(new QLabel(QStringLiteral("SPK No."), client), 2, 2);
    fields->addWidget(txtSPKCode, 2, 3);

    auto* party1 = new QGroupBox(QStringLiteral("Pihak Ke I (Yang Memberi Perintah)"), client);
    auto* p1 = new QGridLayout(party1);
    txtProjectManagerName = readOnlyEdit("txtProjectManagerName", party1);
    txtProjectCompany = readOnlyEdit("txtProjectCompany", party1);
    p1->addWidget(new QLabel(QStringLiteral("Nama"), party1), 0, 0);
    p1->addWidget(txtProjectManagerName, 0, 1);
    p1->addWidget(new QLabel(QStringLiteral("Jabatan"), party1), 1, 0);
    p1->addWidget(new QLabel(QStringLiteral("Project Manager"), party1), 1, 1);
    p1->addWidget(new QLabel(QStringLiteral("Perusahaan"), party1), 2, 0);
    p1->addWidget(txtProjectCompany, 2, 1);

    auto* party2 = new QGroupBox(QStringLiteral("Pihak Ke II (Yang Menerima Perintah)"), client);
    auto* p2 = new QGridLayout(party2);
    txtSPKMandorName = new ui::BrowseEdit(party2);
    txtSPKMandorName->setObjectName(QStringLiteral("txtSPKMandorName"));
    txtSPKMandorName->setReadOnly(true);
    txtSPKMandorTelp = readOnlyEdit("txtSPKMandorTelp", party2);
    p2->addWidget(new QLabel(QStringLiteral("Nama"), party2), 0, 0);
    p2->addWidget(txtSPKMandorName, 0, 1);
    p2->addWidget(new QLabel(QStringLiteral("Jabatan"), party2), 1, 0);
    p2->addWidget(new QLabel(QStringLiteral("Mandor"), party2), 1, 1);
    p2->addWidget(new QLabel(QStringLiteral("Telp"), party2), 2, 0);
    p2->addWidget(txtSPKMandorTelp, 2, 1);
    auto* parties = new QHBoxLayout;
    parties->addWidget(party1);
    parties->addWidget(party2);

    auto* caption = new QLabel(
        QStringLiteral("Pekerjaan yang diperintahkan untuk dilaksanankan adalah :"), client);
    grdSPKDetail = new ui::DataGrid(client);
    grdSPKDetail->setObjectName(QStringLiteral("grdSPKDetail"));
    // Columns are defined here, but the dataset is bound only at the end of the constructor, after
    // the lines are open.
    buildGrid();
    btnAdd = new QPushButton(QStringLiteral("Add"), client);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnEdit = new QPushButton(QStringLiteral("Edit"), client);
    btnEdit->setObjectName(QStringLiteral("btnEdit"));
    btnEdit->setEnabled(false);
    btnRemove = new QPushButton(QStringLiteral("Remove"), client);
    btnRemove->setObjectName(QStringLiteral("btnRemove"));
    auto* lineButtons = new QHBoxLayout;
    lineButtons->addWidget(btnAdd);
    lineButtons->addWidget(btnEdit);
    lineButtons->addWidget(btnRemove);
    lineButtons->addStretch();

    // Note, total and percentages below the lines.
    txtSPKDesc = new ui::MemoEdit(client);
    txtSPKDesc->setObjectName(QStringLiteral("txtSPKDesc"));
    txtSPKDesc->setMaxLength(256);
    txtSPKDesc->setFixedHeight(60);
    txtSPKTotalAmount = numberEdit("txtSPKTotalAmount", "#,##0;(#,##0)", client);
    txtSPKTotalAmount->setReadOnly(true); // follows the lines
    txtSPKRetensi = numberEdit("txtSPKRetensi", "#,##0.00;(#,##0.00)", client);
    txtSPKPPh = numberEdit("txtSPKPPh", "#,##0.00;(#,##0.00)", client);
    auto* bottom = new QGridLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Catatan :"), client), 0, 0, Qt::AlignTop);
    bottom->addWidget(txtSPKDesc, 0, 1, 3, 1);
    bottom->addWidget(new QLabel(QStringLiteral("Total SPK"), client), 0, 2);
    bottom->addWidget(txtSPKTotalAmount, 0, 3, 1, 2);
    bottom->addWidget(new QLabel(QStringLiteral("Retensi"), client), 1, 2);
    bottom->addWidget(txtSPKRetensi, 1, 3);
    bottom->addWidget(new QLabel(QStringLiteral("%"), client), 1, 4);
    bottom->addWidget(new QLabel(QStringLiteral("PPh"), client), 2, 2);
    bottom->addWidget(txtSPKPPh, 2, 3);
    bottom->addWidget(new QLabel(QStringLiteral("%"), client), 2, 4);
    bottom->setColumnStretch(1, 1);

    auto* body = new QVBoxLayout(client);
    body->setContentsMargins(8, 4, 8, 8);
    body->addLayout(fields);
    body->addLayout(parties);
    body->addWidget(caption);
    body->addWidget(grdSPKDetail, 1);
    body->addLayout(lineButtons);
    body->addLayout(bottom);
    resize(900, 640);

    connect(btnAdd, &QPushButton::clicked, this, &TFmProjectSPKMandorEntry::btnAddClick);
    connect(btnRemove, &QPushButton::clicked, this, &TFmProjectSPKMandorEntry::btnRemoveClick);
    connect(txtSPKMandorName, &ui::BrowseEdit::browseClicked, this,
            &TFmProjectSPKMandorEntry::txtSPKMandorNameBrowse);
    // The foreman's "..." is reachable with Tab and opens with Enter; F4 or
    // Alt+Down in the field open it too.
    txtSPKMandorName->browseButton()->setFocusPolicy(Qt::StrongFocus);
    // Both the browse button and the line edit report their key presses to eventFilter, which
    // turns Enter, F4 and Alt+Down into the picker.
    txtSPKMandorName->browseButton()->installEventFilter(this);
    txtSPKMandorName->lineEdit()->installEventFilter(this);

    db::Dataset* lines = &m_dm->adodsSPKDetail;
    // Any reset, inserted or removed row and any edited value recalculates txtSPKTotalAmount, so
    // the field follows the in-memory lines, including grid edits.
    connect(lines, &db::Dataset::rowsReset, this, &TFmProjectSPKMandorEntry::updateTotal);
    connect(lines, &db::Dataset::rowInserted, this, &TFmProjectSPKMandorEntry::updateTotal);
    connect(lines, &db::Dataset::rowRemoved, this, &TFmProjectSPKMandorEntry::updateTotal);
    connect(lines, &db::Dataset::valueChanged, this, &TFmProjectSPKMandorEntry::updateTotal);

    // Opening: the budget items first (the grid looks its columns up in them).
    m_projectID = TDMMain::instance() ? TDMMain::instance()->currentProjectID() : 0;
    m_dm->openProjectRAPUpah(m_projectID);
    m_dm->openMeasurement();
    // DoLoadData opens adodsSPKDetail in both modes; it returns false only when a stored work
    // order cannot be read.
    m_loaded = DoLoadData(spkCode);
    // Bound after the lines opened, so every column finds its field.
    if (m_dm->adodsSPKDetail.isOpen())
        grdSPKDetail->setDataset(&m_dm->adodsSPKDetail);
}

// Two bands: the budget item's code and index (name and RAP text hidden), then the line's own
// values. Only description, volume, price and remark are editable; the line total is shown with a
// footer sum.
void TFmProjectSPKMandorEntry::buildGrid() {
    using namespace ui;
    const char* money0 = "#,##0;(#,##0)";
    grdSPKDetail->addColumns(std::vector<GridBandSpec>{
        {"Kode Pekerjaan",
         {{"CoaCode", "Kode", 80},
          {"RAPIndex", "Index", 45},
          {"CoaName", "Pekerjaan", 150, nullptr, ColHidden},
          {"RAPDesc", "RAP", 200, nullptr, ColHidden}}},
        {"SPK Detail",
         {{"SPKDWorkDesc", "Uraian", 240, nullptr, ColEditable},
          {"MeasurementCode", "Satuan", 55},
          {"SPKDQuantity", "Volume", 80, "#,##0.00;(#,##0.00)", ColEditable},
          {"SPKDPriceAmount", "Harga", 95, money0, ColEditable},
          {"SPKDTotalAmount", "Total", 110, money0, ColFooterSum},
          {"SPKDDesc", "Keterangan", 160, nullptr, ColEditable}}},
    });
}

// A failed load is rejected through a zero-delay timer, so the rejection runs from the event loop
// after the dialog has finished showing instead of inside the show event.
void TFmProjectSPKMandorEntry::showEvent(QShowEvent* event) {
    TFmTemplateDialog::showEvent(event);
    if (!m_loaded) {
        // nothing was loaded, so nothing to lose
        QTimer::singleShot(0, this, &TFmProjectSPKMandorEntry::rejectWithoutAsking);
    }
}

// Fills the screen for the mode: project fields always from the current project, then either
// insert defaults or the stored record, and in both cases opens the lines.
bool TFmProjectSPKMandorEntry::DoLoadData(const QString& spkCode) {
    // The project fields come from the current project: a work order is entered
    // and changed only in its own project.
    if (const TDMMain* main = TDMMain::instance()) {
        const db::Dataset& project = main->adodsProject;
        txtProjectFullName->setText(rowText(project, u"ProjectFullName"));
        txtProjectLocation->setText(rowText(project, u"City"));
        txtProjectManagerName->setText(rowText(project, u"ProjectManager"));
        txtProjectCompany->setText(rowText(project, u"ProjectCompanyName"));
    }
    if (m_mode == EntryMode::Insert) {
        datSPKDate->setDate(QDate::currentDate());
        txtSPKCode->clear();
        txtSPKMandorName->clear();
        txtSPKMandorTelp->clear();
        txtSPKDesc->setText(QString());
        txtSPKTotalAmount->setValue(0);
        // Insert defaults: retention 5 and PPh 4, both in percent as the labels show.
        txtSPKRetensi->setValue(5);
        txtSPKPPh->setValue(4);
        m_companyID = 0;
        m_oldSPKCode.clear();
        // A new order has no code yet, so its lines are opened under the literal code AUTOMATIC.
        m_dm->openSPKDetail(QStringLiteral("AUTOMATIC"));
        return true;
    }
    const std::optional<WorkOrderRecord> record = m_dm->read(spkCode);
    if (!record) {
        // The missing code is named to the user here; the dialog is then closed by showEvent.
        MessageService::warning(QStringLiteral("SPK %1 tidak ditemukan.").arg(spkCode));
        return false;
    }
    datSPKDate->setDate(record->date);
    txtSPKCode->setText(record->code);
    txtSPKMandorName->setText(record->foremanName);
    txtSPKMandorTelp->setText(record->foremanPhone);
    txtSPKDesc->setText(record->note);
    txtSPKRetensi->setValue(record->retentionPercentage);
    txtSPKPPh->setValue(record->pphPercentage);
    m_companyID = record->companyID;
    // The stored code is kept apart from txtSPKCode so the draft can carry it as originalCode even
    // after the user changes the number.
    m_oldSPKCode = record->code;
    m_dm->openSPKDetail(record->code);
    return true;
}

// The total is recomputed from editedLines through WorkOrderDraft::total, the same sum the save
// uses.
void TFmProjectSPKMandorEntry::updateTotal() {
    if (m_dm->adodsSPKDetail.rowCount() == 0)
        return; // the footer shows nothing without lines; the field keeps its value
    WorkOrderDraft lines;
    lines.lines = m_dm->editedLines();
    txtSPKTotalAmount->setValue(lines.total());
}

// Only key presses on the browse button or the foreman field are intercepted; a handled key opens
// the picker and is consumed, everything else goes to the base dialog.
bool TFmProjectSPKMandorEntry::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool onButton = watched == txtSPKMandorName->browseButton() &&
                              (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter);
        const bool onField = watched == txtSPKMandorName->lineEdit() &&
                             (key->key() == Qt::Key_F4 ||
                              (key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier)));
        if (onButton || onField) {
            txtSPKMandorNameBrowse();
            return true;
        }
    }
    return TFmTemplateDialog::eventFilter(watched, event);
}

// Picks the foreman from the company list; cancelling leaves the name, phone and m_companyID as
// they were.
void TFmProjectSPKMandorEntry::txtSPKMandorNameBrowse() {
    // A second request while the picker is already open, for example a click during a
    // key-triggered pick, is ignored.
    if (m_pickerOpen)
        return;
    std::optional<masterdata::CompanyPick> pick;
    {
        // The guard clears m_pickerOpen when this block ends, before the pick is applied, even if
        // the picker throws.
        ReentryGuard open(m_pickerOpen);
        pick = masterdata::TFmCompanyList::pick(this);
    }
    if (!pick)
        return;
    // m_companyID is what the draft saves; the name and phone are only shown.
    m_companyID = pick->CompanyID;
    txtSPKMandorName->setText(pick->CompanyName);
    txtSPKMandorTelp->setText(pick->CompanyFixedPhone);
}

// Runs the line dialog for the current project and appends its line to adodsSPKDetail; the append
// fires rowInserted, which updates the total.
void TFmProjectSPKMandorEntry::btnAddClick() {
    if (m_lineDialogOpen)
        return;
    std::optional<WorkOrderLine> line;
    {
        ReentryGuard open(m_lineDialogOpen);
        // The line dialog does its own budget check against the project's items; a cancelled
        // dialog returns nothing and no row is added.
        line = TFmProjectSPKMandorEntry2::addLine(m_projectID, this);
    }
    if (!line)
        return;
    m_dm->adodsSPKDetail.appendRow(
        {{QStringLiteral("RAP2ID"), line->rap2ID},
         {QStringLiteral("SPKDWorkDesc"), line->workDesc},
         {QStringLiteral("MeasurementID"),
          line->measurementID ? QVariant(*line->measurementID) : QVariant()},
         {QStringLiteral("SPKDQuantity"), QVariant::fromValue(line->quantity)},
         {QStringLiteral("SPKDPriceAmount"), QVariant::fromValue(line->price)},
         {QStringLiteral("SPKDDesc"), line->desc}});
}

// Deletes the grid's current row after a Yes; with no current row, or on Cancel, nothing changes.
void TFmProjectSPKMandorEntry::btnRemoveClick() {
    db::Dataset& lines = m_dm->adodsSPKDetail;
    if (lines.currentRow() < 0)
        return;
    if (!MessageService::confirmYesCancel(
            QStringLiteral("Apakah anda akan menghapus item pekerjaan ini?")))
        return;
    lines.deleteRow(lines.currentRow());
}

// Checks date, number, foreman and at least one line, in that order; the first failure warns and
// moves focus to the field to fix.
bool TFmProjectSPKMandorEntry::DoValidateOK() {
    auto fail = [](const QString& message, QWidget* field) {
        MessageService::warning(message);
        field->setFocus();
        return false;
    };
    if (datSPKDate->isNull())
        return fail(QStringLiteral("Tanggal SPK belum diisi."), datSPKDate->lineEdit());
    // The number is checked trimmed, as draft() sends it, so a number of spaces alone counts as
    // empty.
    if (txtSPKCode->text().trimmed().isEmpty())
        return fail(QStringLiteral("No. SPK belum diisi."), txtSPKCode);
    // The foreman field is read-only and filled only by the picker, so an empty name means no
    // foreman was chosen.
    if (txtSPKMandorName->text().isEmpty())
        return fail(QStringLiteral("Nama mandor belum diisi."), txtSPKMandorName->lineEdit());
    // Focus goes to Add, since an empty grid has no cell to focus.
    if (m_dm->adodsSPKDetail.rowCount() == 0)
        return fail(QStringLiteral("Item pekerjaan belum diisi."), btnAdd);
    return true;
}

// Snapshot of the screen and the edited lines as one value for checkLines and save; nothing in the
// dataset is changed.
WorkOrderDraft TFmProjectSPKMandorEntry::draft() const {
    WorkOrderDraft d;
    d.mode = m_mode;
    d.originalCode = m_oldSPKCode;
    d.code = txtSPKCode->text().trimmed();
    d.date = datSPKDate->date();
    d.projectID = m_projectID;
    d.companyID = m_companyID;
    d.retentionPercentage = txtSPKRetensi->value();
    d.pphPercentage = txtSPKPPh->value();
    d.note = txtSPKDesc->text();
    d.lines = m_dm->editedLines();
    return d;
}

// Lines are checked against their budget as "Add" checks them before anything is
// sent; the save itself is one transaction in the data module, and its answer is
// shown only after it was rolled back or committed.
bool TFmProjectSPKMandorEntry::DoSaveOK() {
    const WorkOrderDraft work = draft();
    // A refusal's line index selects that row in adodsSPKDetail, so the grid shows the offending
    // line when it takes focus.
    if (const std::optional<LineRefusal> refusal = m_dm->checkLines(work.lines)) {
        MessageService::warning(refusal->message);
        m_dm->adodsSPKDetail.setCurrentRow(refusal->line);
        grdSPKDetail->setFocus();
        return false;
    }
    db::Hasil answer;
    // Only db::DbError is caught and shown as an error; the data module has already rolled the
    // transaction back before it throws.
    try {
        answer = m_dm->save(work);
    } catch (const db::DbError& e) {
        MessageService::error(e.text());
        return false;
    }
    // A refused save was rolled back as a whole, so the dialog stays open with every line still in
    // memory.
    if (!answer.ok()) {
        MessageService::warning(answer.message());
        return false;
    }
    return true;
}

// Reports success and closes the dialog with accept.
void TFmProjectSPKMandorEntry::DoAfterSave() {
    MessageService::information(QStringLiteral("SPK telah berhasil didata."));
    accept();
}

} // namespace workorders
