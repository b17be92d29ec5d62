/*
 * Builds the petty-cash register screen: a toolbar, a period of two dates and a grid bound to
 * TDMPC::adospProjectPCView, which openQuery fills for the session's department, the current
 * project and the period. Each command reads the focused grid row through focused() and then acts.
 * It either calls the shared TDMPC instance (remove, submit, print) or opens a modal dialog, and
 * afterwards calls DoReloadData so the grid shows the stored result. m_dialogOpen stops a second
 * entry or generate dialog from opening while one is up. A change of either date, or of the
 * current project, re-queries the grid.
 */
#include "TFmProjectPCView2.h"

#include "TDMPC.h"
#include "TFmProjectPCGenerateEntry.h"
#include "TFmProjectPCReceiptEntry.h"
#include "app/ReentryGuard.h"
#include "app/SessionContext.h"
#include "app/TDMMain.h"
#include "db/DbError.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/MessageService.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

using ui::MessageService;

namespace pettycash {

namespace {

// Makes a text-only tool button owned by parent, with an object name that matches the member it is
// stored in.
QToolButton* toolButton(const char* name, const QString& text, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

} // namespace

TFmProjectPCView2::TFmProjectPCView2(QWidget* parent)
    : TFmTemplateModule(QStringLiteral("LPP - Pendataan Voucher"), parent),
      m_dm(TDMPC::instance()) {
    setObjectName(QStringLiteral("FmProjectPCView2"));

    TBtnCompanyEntry = toolButton("TBtnCompanyEntry", QStringLiteral("&Entry "), pClient);
    ToolButton11 = toolButton("ToolButton11", QStringLiteral("Update"), pClient);
    ToolButton14 = toolButton("ToolButton14", QStringLiteral("Delete"), pClient);
    TBtnCompanyRefresh = toolButton("TBtnCompanyRefresh", QStringLiteral("Refresh"), pClient);
    ToolButton13 = toolButton("ToolButton13", QStringLiteral("Print Voucher"), pClient);
    ToolButton3 = toolButton("ToolButton3", QStringLiteral(" Generate LPP "), pClient);
    ToolButton9 = toolButton("ToolButton9", QStringLiteral("     Submit     "), pClient);
    ToolButton7 = toolButton("ToolButton7", QStringLiteral("Print LPP"), pClient);
    TbtnClose = toolButton("TbtnClose", QStringLiteral("Close"), pClient);
    auto* toolbar = new QHBoxLayout;
    // Buttons appear left to right in this list's order, and the stretch keeps them packed to the
    // left.
    for (QToolButton* b : {TBtnCompanyEntry, ToolButton11, ToolButton14, TBtnCompanyRefresh,
                           ToolButton13, ToolButton3, ToolButton9, ToolButton7, TbtnClose})
        toolbar->addWidget(b);
    toolbar->addStretch();

    datPeriodStart = new ui::DateEdit(pClient);
    datPeriodStart->setObjectName(QStringLiteral("datPeriodStart"));
    datPeriodEnd = new ui::DateEdit(pClient);
    datPeriodEnd->setObjectName(QStringLiteral("datPeriodEnd"));
    auto* period = new QHBoxLayout;
    period->addWidget(new QLabel(QStringLiteral("Period :"), pClient));
    period->addWidget(datPeriodStart);
    period->addWidget(new QLabel(QStringLiteral("To"), pClient));
    period->addWidget(datPeriodEnd);
    period->addStretch();

    cxGrid1 = new ui::DataGrid(pClient);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    buildGrid();

    auto* layout = new QVBoxLayout(pClient);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(toolbar);
    layout->addLayout(period);
    layout->addWidget(cxGrid1, 1);

    connect(TBtnCompanyEntry, &QToolButton::clicked, this,
            &TFmProjectPCView2::TBtnCompanyEntryClick);
    connect(ToolButton11, &QToolButton::clicked, this, &TFmProjectPCView2::ToolButton11Click);
    connect(ToolButton14, &QToolButton::clicked, this, &TFmProjectPCView2::ToolButton14Click);
    connect(TBtnCompanyRefresh, &QToolButton::clicked, this, &TFmProjectPCView2::DoReloadData);
    connect(ToolButton13, &QToolButton::clicked, this, &TFmProjectPCView2::ToolButton13Click);
    connect(ToolButton3, &QToolButton::clicked, this, &TFmProjectPCView2::ToolButton3Click);
    connect(ToolButton9, &QToolButton::clicked, this, &TFmProjectPCView2::ToolButton9Click);
    connect(ToolButton7, &QToolButton::clicked, this, &TFmProjectPCView2::ToolButton7Click);
    connect(TbtnClose, &QToolButton::clicked, this, &TFmProjectPCView2::closeScreen);
    // Switching project re-queries the grid. Without a TDMMain instance no such link is made, and
    // openQuery then asks for project 0.
    if (TDMMain* main = TDMMain::instance())
        connect(main, &TDMMain::currentProjectChanged, this, &TFmProjectPCView2::DoReloadData);

    // weekStart gives the Monday of today's week, and six days on is its Sunday: on a Wednesday
    // the 12th, the period runs from Monday the 10th to Sunday the 16th.
    const QDate today = QDate::currentDate();
    datPeriodStart->setDate(weekStart(today));
    datPeriodEnd->setDate(weekStart(today).addDays(6));
    // The columns find their fields when the first rows arrive.
    cxGrid1->setDataset(&m_dm->adospProjectPCView);
    // The first query is made directly. The date signals are connected only after both dates are
    // set, so setting them above fires no reload.
    openQuery();
    // Every change of either date re-queries at once.
    connect(datPeriodStart, &ui::DateEdit::dateChanged, this, &TFmProjectPCView2::DoReloadData);
    connect(datPeriodEnd, &ui::DateEdit::dateChanged, this, &TFmProjectPCView2::DoReloadData);
}

void TFmProjectPCView2::buildGrid() {
    using namespace ui;
    // Two-section formats use the part after ';' for negatives, so -1234.5 shows as (1,234.50)
    // under money2 and 2.5 shows as 2.500 under vol3.
    const char* money2 = "#,##0.00;(#,##0.00)";
    const char* vol3 = "#,##0.000;(#,##0.000)";
    const unsigned merged = ColMerged;
    // Each band groups columns under a caption. A column gives field, caption, width, display
    // format (nullptr for none) and flags. Voucher and LPP header columns are merged across rows,
    // only the line total is summed in the footer and in groups, and the category columns are
    // hidden.
    cxGrid1->addColumns(std::vector<GridBandSpec>{
        {"LPP",
         {{"StatusDesc", "Status", 110, nullptr, merged},
          {"PCCode", "No. LPP", 130, nullptr, merged},
          {"PCDate", "Tanggal", 85, nullptr, merged | ColDateOnly}}},
        {"Voucher",
         {{"ReceiptCode", "No. Voucher", 130, nullptr, merged},
          {"ReceiptDate", "Tanggal", 85, nullptr, merged | ColDateOnly},
          {"ReceiptPayee", "Pelaku Transaksi", 120, nullptr, merged},
          {"ReceiptDesc", "Pembayaran", 150, nullptr, merged},
          {"PCDDesc", "Uraian", 180},
          {"MeasurementCode", "Satuan", 55},
          {"PCDQuantity", "Volume", 80, vol3},
          {"PCDPriceAmount", "Harga", 95, money2},
          {"PCDTotalAmount", "Total", 110, money2, ColFooterSum | ColGroupSum}}},
        {"Kode Pekerjaan",
         {{"CoaCode", "Kode", 70},
          {"Category", "Kategori", 100, nullptr, ColHidden},
          {"CategorySub", "Sub. Kategori", 100, nullptr, ColHidden},
          {"CoaName", "Uraian", 150}}},
        {"RAP",
         {{"RAPFullName", "Uraian", 200},
          {"RAPQuantity", "Volume", 80, vol3},
          {"RAPPriceAmount", "Harga", 95, money2},
          {"RAPTotalAmount", "Total", 110, money2}}},
    });
    // The filter row lets the user narrow the loaded rows, and the footer shows the ColFooterSum
    // total.
    cxGrid1->setFilterRowVisible(true);
    cxGrid1->setFooterVisible(true);
}

void TFmProjectPCView2::openQuery() {
    // With no TDMMain instance the query runs for project 0. The grid's loader receives the rows
    // as they arrive.
    const int projectID = TDMMain::instance() ? TDMMain::instance()->currentProjectID() : 0;
    m_dm->openProjectPCView(SessionContext.DepartmentCode, projectID, datPeriodStart->date(),
                            datPeriodEnd->date(), cxGrid1->loader());
}

// Re-queries only when the register has already been opened or a read is in progress; otherwise it
// does nothing.
void TFmProjectPCView2::DoReloadData() {
    // a read still running is cancelled by the new one
    if (m_dm->adospProjectPCView.isOpen() || cxGrid1->isLoading())
        openQuery();
}

// Reads the focused data row's key values. No row (row < 0, as on an empty register) gives
// nullopt, which every command treats as nothing to do. PCCode is trimmed, so a code of only
// spaces counts as empty in the LPP checks.
std::optional<TFmProjectPCView2::Focused> TFmProjectPCView2::focused() const {
    const int row = cxGrid1->currentDataRow();
    if (row < 0)
        return std::nullopt;
    const db::Dataset& ds = m_dm->adospProjectPCView;
    return Focused{db::Dataset::toString(ds.value(row, u"ReceiptCode")),
                   db::Dataset::toString(ds.value(row, u"PCCode")).trimmed(),
                   db::Dataset::toInt(ds.value(row, u"StatusID")),
                   db::Dataset::toInt(ds.value(row, u"ProjectID"))};
}

// Runs the voucher dialog modally, either for a new voucher or for row.receiptCode, and returns at
// once if a dialog is already open. The inner block ends the guard and destroys the dialog before
// the reload, so the grid is re-queried whether the dialog saved or was cancelled.
void TFmProjectPCView2::openEntry(bool update, const Focused& row) {
    if (m_dialogOpen)
        return;
    {
        ReentryGuard open(m_dialogOpen);
        TFmProjectPCReceiptEntry dialog(update ? EntryMode::Update : EntryMode::Insert,
                                        row.receiptCode, this);
        dialog.exec();
    }
    DoReloadData();
}

void TFmProjectPCView2::TBtnCompanyEntryClick() {
    // Insert mode needs no focused row; the empty Focused passes an empty receipt code.
    openEntry(false, Focused{});
}

// The user confirms first, and only then is a voucher already bound to an LPP (non-empty pcCode)
// refused.
void TFmProjectPCView2::ToolButton11Click() {
    const std::optional<Focused> f = focused();
    if (!f)
        return;
    if (!MessageService::confirmYesCancel(QStringLiteral("Apakah kwitansi akan di-update?")))
        return;
    if (!f->pcCode.isEmpty()) {
        MessageService::warning(
            QStringLiteral("Kwitansi tidak dapat di-update karena masih terikat pada PC."));
        return;
    }
    openEntry(true, *f);
}

void TFmProjectPCView2::ToolButton14Click() {
    const std::optional<Focused> f = focused();
    if (!f)
        return;
    if (!MessageService::confirmYesCancel(QStringLiteral("Apakah kwitansi akan dihapus?")))
        return;
    if (!f->pcCode.isEmpty()) {
        MessageService::warning(
            QStringLiteral("Kwitansi tidak dapat dihapus karena masih terikat pada PC %1.")
                .arg(f->pcCode));
        return;
    }
    // Delete has three outcomes. A DbError shows its text, a refused answer shows its message as a
    // warning, and success reloads the grid before showing the message.
    db::Hasil answer;
    try {
        answer = m_dm->remove(f->receiptCode);
    } catch (const db::DbError& e) {
        MessageService::error(e.text());
        return;
    }
    if (!answer.ok()) {
        MessageService::warning(answer.message());
        return;
    }
    DoReloadData();
    MessageService::information(answer.message());
}

void TFmProjectPCView2::ToolButton13Click() {
    if (const std::optional<Focused> f = focused())
        m_dm->DoPrintVoucher(f->receiptCode);
}

// Opens the generate dialog for the focused row's project and LPP code. Nothing happens for a
// Closed LPP or while another dialog is open.
void TFmProjectPCView2::ToolButton3Click() {
    const std::optional<Focused> f = focused();
    if (!f || m_dialogOpen)
        return;
    if (is(f->statusID, PcStatus::Closed))
        return;
    {
        ReentryGuard open(m_dialogOpen);
        TFmProjectPCGenerateEntry dialog(f->projectID, f->pcCode, this);
        dialog.exec();
    }
    DoReloadData();
}

// An LPP in Entry status is submitted, then printed and reloaded; a failed or refused submit
// neither prints nor reloads. Any other status only offers to print the LPP again and reload.
void TFmProjectPCView2::ToolButton9Click() {
    const std::optional<Focused> f = focused();
    if (!f)
        return;
    if (is(f->statusID, PcStatus::Entry)) {
        if (!MessageService::confirmYesNo(
                QStringLiteral("Apakah anda benar-benar akan mengajukan PC ini ?")))
            return;
        db::Hasil answer;
        try {
            answer = m_dm->submit(f->pcCode);
        } catch (const db::DbError& e) {
            MessageService::error(e.text());
            return;
        }
        if (!answer.ok()) {
            MessageService::warning(answer.message());
            return;
        }
        m_dm->DoPrintPC(f->pcCode);
        DoReloadData();
        return;
    }
    if (!MessageService::confirmYesNo(
            QStringLiteral("Pembayaran ini telah diajukan, apakah hendak mencetak ulang?")))
        return;
    m_dm->DoPrintPC(f->pcCode);
    DoReloadData();
}

// Prints the focused row's LPP with no status check, unlike Submit.
void TFmProjectPCView2::ToolButton7Click() {
    if (const std::optional<Focused> f = focused())
        m_dm->DoPrintPC(f->pcCode);
}

} // namespace pettycash
