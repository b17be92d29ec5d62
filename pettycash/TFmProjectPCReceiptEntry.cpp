/*
 * Enters or edits one petty-cash voucher: a header (date, code, payee, type, project, payment
 * text) and its lines, which stay in TDMPC::adodsProjectPCDetailEntry until the save. The
 * constructor builds the form, opens the measurement list and calls DoLoadData. That fills the
 * header and opens the budget lines and voucher lines for the voucher's project; the budget lookup
 * and the grid are bound to those datasets only afterwards. "Add" checks one line with checkLine
 * and appends it to the dataset, and "Remove" deletes the grid's current row. DoValidateOK checks
 * the header and every line, DoSaveOK sends draft() to TDMPC::save, and DoAfterSave offers to go
 * on with another voucher.
 */
#include "TFmProjectPCReceiptEntry.h"

#include "TDMPC.h"
#include "app/SessionContext.h"
#include "app/TDMMain.h"
#include "db/DbError.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/LookupBox.h"
#include "platform/ui/MemoEdit.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/NumberEdit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

using ui::MessageService;

namespace pettycash {

namespace {

// Reads the current row's field as text. When the dataset has no such field it gives an empty
// string, so the edit is left blank.
QString rowText(const db::Dataset& ds, const char16_t* field) {
    return ds.hasField(field) ? ds.asString(field) : QString();
}

// The standard document frame, with this dialog's own question asked before a save.
TFmTemplateDialog::Frame voucherFrame() {
    TFmTemplateDialog::Frame f = TFmTemplateDialog::documentFrame();
    f.saveQuestion = QStringLiteral("Apakah data akan disimpan ?");
    return f;
}

} // namespace

TFmProjectPCReceiptEntry::TFmProjectPCReceiptEntry(EntryMode mode, const QString& receiptCode,
                                                   QWidget* parent)
    : TFmTemplateDialog(QStringLiteral("Project Cost - Pendataan Kwitansi"), voucherFrame(),
                        parent),
      m_dm(TDMPC::instance()), m_mode(mode) {
    setObjectName(QStringLiteral("FmProjectPCReceiptEntry"));
    setWindowTitle(QStringLiteral("Project Cost - Pendataan Kwitansi"));

    auto* splitter = new QSplitter(Qt::Horizontal, pClient);
    auto* left = new QWidget(splitter);

    auto* voucher = new QGroupBox(QStringLiteral("[ Voucher ]"), left);
    auto* v = new QGridLayout(voucher);
    datReceipt = new ui::DateEdit(voucher);
    datReceipt->setObjectName(QStringLiteral("datReceipt"));
    txtReceiptCode = new QLineEdit(voucher);
    txtReceiptCode->setObjectName(QStringLiteral("txtReceiptCode"));
    // The code is never typed. It shows autoCode() for a new voucher, the stored code in Update,
    // and the code the server answered after a save.
    txtReceiptCode->setReadOnly(true);
    txtPayee = new QLineEdit(voucher);
    txtPayee->setObjectName(QStringLiteral("txtPayee"));
    txtPayee->setMaxLength(100);
    cboReceiptType = new QComboBox(voucher);
    cboReceiptType->setObjectName(QStringLiteral("cboReceiptType"));
    cboReceiptType->addItems(receiptTypes());
    txtProject = new QLineEdit(voucher);
    txtProject->setObjectName(QStringLiteral("txtProject"));
    txtProject->setReadOnly(true);
    txtReceiptDesc = new ui::MemoEdit(voucher);
    txtReceiptDesc->setObjectName(QStringLiteral("txtReceiptDesc"));
    txtReceiptDesc->setMaxLength(256);
    txtReceiptDesc->setFixedHeight(54);
    // Puts captions in column 0 and editors in column 1, one row each, in the order listed.
    int r = 0;
    for (auto [caption, w] :
         std::initializer_list<std::pair<const char*, QWidget*>>{{"Tanggal", datReceipt},
                                                                 {"Kode", txtReceiptCode},
                                                                 {"Pelaku", txtPayee},
                                                                 {"Jenis", cboReceiptType},
                                                                 {"Project", txtProject},
                                                                 {"Pembayaran", txtReceiptDesc}}) {
        v->addWidget(new QLabel(QString::fromLatin1(caption), voucher), r, 0, Qt::AlignTop);
        v->addWidget(w, r++, 1);
    }

    auto* item = new QGroupBox(QStringLiteral("[ Add Item ]"), left);
    auto* it = new QGridLayout(item);
    cboRAP = new ui::LookupBox(item);
    cboRAP->setObjectName(QStringLiteral("cboRAP"));
    txtDesc = new ui::MemoEdit(item);
    txtDesc->setObjectName(QStringLiteral("txtDesc"));
    txtDesc->setMaxLength(256);
    txtDesc->setFixedHeight(54);
    cboUnit = new ui::LookupBox(item);
    cboUnit->setObjectName(QStringLiteral("cboUnit"));
    txtQuantity = new ui::NumberEdit(item);
    txtQuantity->setObjectName(QStringLiteral("txtQuantity"));
    txtQuantity->setDisplayFormat(QStringLiteral("#,##0.0000;(#,##0.0000)"));
    txtQuantity->setNeverEmpty(true);
    txtQuantity->setValue(0);
    txtPrice = new ui::NumberEdit(item);
    txtPrice->setObjectName(QStringLiteral("txtPrice"));
    txtPrice->setDisplayFormat(QStringLiteral("#,##0.00;(#,##0.00)"));
    txtPrice->setNeverEmpty(true);
    txtPrice->setValue(0);
    cxButton1 = new QPushButton(QStringLiteral("Add"), item);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    r = 0;
    for (auto [caption, w] :
         std::initializer_list<std::pair<const char*, QWidget*>>{{"RAP", cboRAP},
                                                                 {"Uraian", txtDesc},
                                                                 {"Satuan", cboUnit},
                                                                 {"Volume", txtQuantity},
                                                                 {"Harga", txtPrice}}) {
        it->addWidget(new QLabel(QString::fromLatin1(caption), item), r, 0, Qt::AlignTop);
        it->addWidget(w, r++, 1);
    }
    // The Add button sits in the editor column, on the row after the last editor.
    it->addWidget(cxButton1, r, 1, Qt::AlignRight);

    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(voucher);
    leftLayout->addWidget(item);
    leftLayout->addStretch();

    auto* right = new QWidget(splitter);
    cxGrid1 = new ui::DataGrid(right);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    buildGrid();
    btnRemove = new QPushButton(QStringLiteral("Remove"), right);
    btnRemove->setObjectName(QStringLiteral("btnRemove"));
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(cxGrid1, 1);
    auto* rowButtons = new QHBoxLayout;
    rowButtons->addStretch();
    rowButtons->addWidget(btnRemove);
    rightLayout->addLayout(rowButtons);

    splitter->addWidget(left);
    splitter->addWidget(right);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 2);
    auto* body = new QVBoxLayout(pClient);
    body->setContentsMargins(6, 4, 6, 6);
    body->addWidget(splitter);
    resize(1180, 580);
    splitter->setSizes({360, 820});

    connect(cboRAP, &ui::LookupBox::valueChanged, this,
            &TFmProjectPCReceiptEntry::cboRAPPropertiesEditValueChanged);
    connect(cxButton1, &QPushButton::clicked, this, &TFmProjectPCReceiptEntry::cxButton1Click);
    connect(btnRemove, &QPushButton::clicked, this, &TFmProjectPCReceiptEntry::btnRemoveClick);

    m_dm->openMeasurement();
    cboUnit->setDataset(&m_dm->adodsMeasurement);
    cboUnit->setFields(QStringLiteral("MeasurementID"), QStringLiteral("MeasurementCode"),
                       {{QStringLiteral("MeasurementCode"), QStringLiteral("Satuan"), 80}});
    // DoLoadData runs before cboRAP is bound because it is the step that opens adodsProjectRAP2
    // for the voucher's project. A failed load is only remembered here; showEvent closes the
    // dialog afterwards.
    m_loaded = DoLoadData(receiptCode);
    // setText leaves the cursor at the end of the text; moving it to 0 shows the start of a long
    // project name.
    txtProject->setCursorPosition(0);
    cboRAP->setDataset(&m_dm->adodsProjectRAP2);
    cboRAP->setFields(QStringLiteral("RAP2ID"), QStringLiteral("RAPFullName"),
                      {{QStringLiteral("COAFullName"), QStringLiteral("Kode Pekerjaan"), 200},
                       {QStringLiteral("RAPFullName"), QStringLiteral("Uraian"), 320}});
    // The grid is bound only when the lines were opened. That does not happen when a stored
    // voucher was not found.
    if (m_dm->adodsProjectPCDetailEntry.isOpen())
        cxGrid1->setDataset(&m_dm->adodsProjectPCDetailEntry);
}

// Builds two bands: the budget line a row is booked against, which is read-only, and the
// transaction fields. In the transaction band, description, quantity and price can be edited in
// place, and Total is summed in the footer. Quantity is shown here with three decimals, matching
// the rounding in Add, although the Add editor shows four.
void TFmProjectPCReceiptEntry::buildGrid() {
    using namespace ui;
    const char* money2 = "#,##0.00;(#,##0.00)";
    cxGrid1->addColumns(std::vector<GridBandSpec>{
        {"RAP",
         {{"CoaFullName", "Pekerjaan", 120},
          {"RAPFullName", "Uraian", 160},
          {"RAPLocation", "Lokasi", 70},
          {"ProjectFullName", "Project", 100, nullptr, ColHidden | ColNotOffered}}},
        {"Transaksi",
         {{"PCDDesc", "Uraian", 150, nullptr, ColEditable},
          {"MeasurementCode", "Satuan", 50},
          {"PCDQuantity", "Volume", 70, "#,##0.000;(#,##0.000)", ColEditable},
          {"PCDPriceAmount", "Harga", 85, money2, ColEditable},
          {"PCDTotalAmount", "Total", 95, money2, ColFooterSum}}},
    });
    cxGrid1->setFooterVisible(true);
}

// A failed load is closed through a zero-delay timer, so the close happens from the event loop
// once the show has finished, rather than inside the show.
void TFmProjectPCReceiptEntry::showEvent(QShowEvent* event) {
    TFmTemplateDialog::showEvent(event);
    if (!m_loaded)
        QTimer::singleShot(0, this, &TFmProjectPCReceiptEntry::rejectWithoutAsking);
}

// In Insert mode the project comes from TDMMain's current project, or 0 when there is no TDMMain;
// the header gets its defaults and the lines are opened under autoCode(). Other modes read the
// stored voucher and fail with a warning when it is missing. The result says whether the form can
// be used, and callers store it in m_loaded.
bool TFmProjectPCReceiptEntry::DoLoadData(const QString& receiptCode) {
    if (m_mode == EntryMode::Insert) {
        const TDMMain* main = TDMMain::instance();
        m_projectID = main ? main->currentProjectID() : 0;
        txtReceiptCode->setText(autoCode());
        datReceipt->setDate(QDate::currentDate());
        if (main) {
            txtProject->setText(rowText(main->adodsProject, u"ProjectFullName"));
            // Only in department "00" is the payee set to the project's manager; elsewhere the
            // payee edit is left as it is.
            if (SessionContext.DepartmentCode == QLatin1String("00"))
                txtPayee->setText(rowText(main->adodsProject, u"ProjectManager"));
        }
        m_dm->openProjectRAP2(m_projectID);
        // New lines are opened under autoCode(), the same code shown in txtReceiptCode and written
        // on each added row.
        m_dm->openProjectPCDetailEntry(autoCode());
        return true;
    }
    const std::optional<VoucherRecord> record = m_dm->read(receiptCode);
    if (!record) {
        MessageService::warning(QStringLiteral("Kwitansi %1 tidak ditemukan.").arg(receiptCode));
        return false;
    }
    // The voucher keeps its own project whatever the current project is now.
    m_projectID = record->projectID;
    txtProject->setText(record->projectFullName);
    txtReceiptCode->setText(record->code);
    datReceipt->setDate(record->date);
    txtPayee->setText(record->payee);
    const int type = cboReceiptType->findText(record->type);
    // A stored type missing from the list falls back to the first entry, and the draft then sends
    // that entry. The box is locked afterwards.
    cboReceiptType->setCurrentIndex(type >= 0 ? type : 0);
    txtReceiptDesc->setText(record->desc);
    cboReceiptType->setEnabled(false);
    m_dm->openProjectRAP2(m_projectID);
    m_dm->openProjectPCDetailEntry(record->code);
    return true;
}

// Picking a budget line sets the unit box to value 1 and enables it. Clearing the budget line
// changes nothing.
void TFmProjectPCReceiptEntry::cboRAPPropertiesEditValueChanged() {
    if (cboRAP->isNull())
        return;
    cboUnit->setValue(1);
    cboUnit->setEnabled(true);
}

// Maps the field named by a refusal to the editor that gets the focus. nullptr comes only for a
// value outside the enum.
QWidget* TFmProjectPCReceiptEntry::fieldOf(LineField field) {
    switch (field) {
    case LineField::Budget:
        return cboRAP;
    case LineField::Desc:
        return txtDesc;
    case LineField::Unit:
        return cboUnit;
    case LineField::Quantity:
        return txtQuantity;
    case LineField::Price:
        return txtPrice;
    }
    return nullptr;
}

// commit() comes first so numbers still being typed are taken into the line. An unpicked budget
// line becomes 0 and an unpicked unit becomes no value; checkLine decides whether either is
// refused, and a refusal focuses the editor it names. The row count is checked before appending,
// so Add stops at kMaxLines rows. Quantity is rounded to 3 decimals and price to 2; for example, a
// quantity of 1.23456 is stored as 1.235.
void TFmProjectPCReceiptEntry::cxButton1Click() {
    txtQuantity->commit();
    txtPrice->commit();
    VoucherLine line;
    line.rap2ID = cboRAP->isNull() ? 0 : cboRAP->value().toInt();
    line.desc = txtDesc->toPlainText();
    line.measurementID =
        cboUnit->isNull() ? std::nullopt : std::optional<int>(cboUnit->value().toInt());
    line.quantity = txtQuantity->value();
    line.price = txtPrice->value();
    if (const std::optional<LineRefusal> refusal = checkLine(line)) {
        MessageService::warning(refusal->message);
        fieldOf(refusal->field)->setFocus();
        return;
    }
    db::Dataset& lines = m_dm->adodsProjectPCDetailEntry;
    if (lines.rowCount() >= kMaxLines) {
        MessageService::warning(QStringLiteral(
            "Maaf, item sudah tidak dapat ditambahkan, karena sudah mencapai batas."));
        return;
    }
    // The row carries the code shown in txtReceiptCode and the dialog's project, which ties it to
    // the voucher being edited.
    const int row = lines.appendRow(
        {{QStringLiteral("ReceiptCode"), txtReceiptCode->text()},
         {QStringLiteral("ProjectID"), m_projectID},
         {QStringLiteral("RAP2ID"), line.rap2ID},
         {QStringLiteral("MeasurementID"), *line.measurementID},
         {QStringLiteral("PCDDesc"), line.desc},
         {QStringLiteral("PCDQuantity"), QVariant::fromValue(line.quantity.rounded(3))},
         {QStringLiteral("PCDPriceAmount"), QVariant::fromValue(line.price.rounded(2))}});
    lines.setCurrentRow(row);
}

// Deletes the grid's current data row after a Yes. Nothing happens when no row is current (row <
// 0) or on Cancel.
void TFmProjectPCReceiptEntry::btnRemoveClick() {
    db::Dataset& lines = m_dm->adodsProjectPCDetailEntry;
    const int row = cxGrid1->currentDataRow();
    if (row < 0)
        return;
    if (!MessageService::confirmYesCancel(QStringLiteral("Apakah item ini akan dihapus?")))
        return;
    lines.deleteRow(row);
}

// Checks code, date and payee first, then the lines, and stops at the first failure. The lines
// come from editedLines(), so values edited in the grid are checked too. The row count is checked
// again here because Add checks it only before appending.
bool TFmProjectPCReceiptEntry::DoValidateOK() {
    if (txtReceiptCode->text().trimmed().isEmpty()) {
        MessageService::warning(QStringLiteral("No. Kwitansi belum diisi."));
        return false;
    }
    if (datReceipt->isNull()) {
        MessageService::warning(QStringLiteral("Tanggal Kwitansi belum diisi."));
        datReceipt->setFocus();
        return false;
    }
    if (txtPayee->text().trimmed().isEmpty()) {
        MessageService::warning(QStringLiteral("Pelaku Kwitansi belum diisi."));
        txtPayee->setFocus();
        return false;
    }
    const QList<VoucherLine> lines = m_dm->editedLines();
    if (lines.isEmpty()) {
        MessageService::warning(QStringLiteral("Data belum diisi."));
        return false;
    }
    if (lines.size() > kMaxLines) {
        MessageService::warning(QStringLiteral(
            "Maaf, item sudah tidak dapat ditambahkan, karena sudah mencapai batas."));
        return false;
    }
    // Lines edited in the grid pass the checks of "Add" too.
    for (int i = 0; i < lines.size(); ++i) {
        if (const std::optional<LineRefusal> refusal = checkLine(lines.at(i))) {
            // Items are numbered from 1, so a refusal on the third row reads "Item 3: …" and that
            // row becomes current.
            MessageService::warning(QStringLiteral("Item %1: %2").arg(i + 1).arg(refusal->message));
            m_dm->adodsProjectPCDetailEntry.setCurrentRow(i);
            cxGrid1->setFocus();
            return false;
        }
    }
    return true;
}

// Code and payee are trimmed, but the payment text is sent as typed. The lines are taken from the
// dataset in grid order.
VoucherDraft TFmProjectPCReceiptEntry::draft() const {
    VoucherDraft d;
    d.mode = m_mode;
    d.code = txtReceiptCode->text().trimmed();
    d.date = datReceipt->date();
    d.projectID = m_projectID;
    d.departmentSymbol = SessionContext.DepartmentCode;
    d.payee = txtPayee->text().trimmed();
    d.type = cboReceiptType->currentText();
    d.desc = txtReceiptDesc->toPlainText();
    d.lines = m_dm->editedLines();
    return d;
}

bool TFmProjectPCReceiptEntry::DoSaveOK() {
    // The draft is built once and kept, so that after a refusal an Update can show its own code
    // again. A DbError means the save was rolled back; its text is shown as an error.
    const VoucherDraft work = draft();
    SaveAnswer answer;
    try {
        answer = m_dm->save(work);
    } catch (const db::DbError& e) {
        MessageService::error(e.text());
        return false;
    }
    if (!answer.ok()) {
        // Everything typed stays; a new voucher keeps "OTOMATIS".
        txtReceiptCode->setText(m_mode == EntryMode::Insert ? autoCode() : work.code);
        MessageService::warning(answer.hasil.message());
        return false;
    }
    // The code the server answered replaces the shown one, so DoAfterSave reloads by the real
    // number.
    txtReceiptCode->setText(answer.code);
    return true;
}

// No accepts the dialog. Yes reloads through DoLoadData, and a reload that fails rejects the
// dialog. In Insert mode the reload leaves the type, the payment text and, outside department
// "00", the payee as they were.
void TFmProjectPCReceiptEntry::DoAfterSave() {
    MessageService::information(QStringLiteral("Kwitansi telah berhasil didata."));
    if (!MessageService::confirmYesNo(QStringLiteral("Apakah anda masih akan mendata voucher?"))) {
        accept();
        return;
    }
    // Another voucher: a fresh one in Insert, the saved one again in Update.
    m_loaded = DoLoadData(txtReceiptCode->text());
    if (!m_loaded)
        reject();
}

} // namespace pettycash
