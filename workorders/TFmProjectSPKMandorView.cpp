/*
 * Lists the current project's work orders with their lines and realisation for a chosen period,
 * grouped by foreman and then by work-order number. Rows come from adospProjectSPKMandorView,
 * opened by openQuery and re-read by DoReloadData after each change, after the toolbar's Refresh
 * and when the current project changes. Update, Delete, Submit, Print and History act on the row
 * focused() reads, and the row's status decides which of Update, Delete and Submit may go ahead.
 * The entry and import dialogs share m_entryOpen, so only one of them is open at a time.
 */
#include "TFmProjectSPKMandorView.h"

#include "TDMSPK.h"
#include "TFmProjectSPKMandorEntry.h"
#include "TFmProjectSPKMandorExcel.h"
#include "app/ReentryGuard.h"
#include "app/TDMMain.h"
#include "app/TFmAuditHistory.h"
#include "app/ToolButtons.h"
#include "db/DbError.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/MessageService.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

using ui::MessageService;

namespace workorders {

// The period starts as the current week. The grid is bound, grouped and sorted before openQuery,
// so the first rows arrive into a grid that is already set up.
TFmProjectSPKMandorView::TFmProjectSPKMandorView(QWidget* parent)
    : TFmTemplateModule(QStringLiteral("SPK Mandor - List"), parent), m_dm(TDMSPK::instance()) {
    setObjectName(QStringLiteral("FmProjectSPKMandorView"));

    TbtnEntry = toolButton("TbtnEntry", QStringLiteral("&Entry "), pClient);
    TbtnUpdate = toolButton("TbtnUpdate", QStringLiteral("Update"), pClient);
    TbtnDelete = toolButton("TbtnDelete", QStringLiteral("Delete"), pClient);
    TbtnSubmit = toolButton("TbtnSubmit", QStringLiteral("     Submit     "), pClient);
    TbtnRefresh = toolButton("TbtnRefresh", QStringLiteral("Refresh"), pClient);
    TbtnImport = toolButton("TbtnImport", QStringLiteral("Import"), pClient);
    TbtnPrint = toolButton("TbtnPrint", QStringLiteral("Print "), pClient);
    TbtnHistory = toolButton("TbtnHistory", QStringLiteral("Riwayat"), pClient);
    TbtnClose = toolButton("TbtnClose", QStringLiteral("Close"), pClient);
    auto* toolbar = new QHBoxLayout;
    for (QToolButton* b : {TbtnEntry, TbtnUpdate, TbtnDelete, TbtnSubmit, TbtnRefresh, TbtnImport,
                           TbtnPrint, TbtnHistory, TbtnClose})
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

    connect(TbtnEntry, &QToolButton::clicked, this, &TFmProjectSPKMandorView::TbtnEntryClick);
    connect(TbtnUpdate, &QToolButton::clicked, this, &TFmProjectSPKMandorView::TbtnUpdateClick);
    connect(TbtnDelete, &QToolButton::clicked, this, &TFmProjectSPKMandorView::TbtnDeleteClick);
    connect(TbtnSubmit, &QToolButton::clicked, this, &TFmProjectSPKMandorView::TbtnSubmitClick);
    connect(TbtnRefresh, &QToolButton::clicked, this, &TFmProjectSPKMandorView::DoReloadData);
    connect(TbtnImport, &QToolButton::clicked, this, &TFmProjectSPKMandorView::TbtnImportClick);
    connect(TbtnPrint, &QToolButton::clicked, this, &TFmProjectSPKMandorView::TbtnPrintClick);
    connect(TbtnHistory, &QToolButton::clicked, this, &TFmProjectSPKMandorView::TbtnHistoryClick);
    connect(TbtnClose, &QToolButton::clicked, this, &TFmProjectSPKMandorView::closeScreen);
    if (TDMMain* main = TDMMain::instance())
        connect(main, &TDMMain::currentProjectChanged, this,
                &TFmProjectSPKMandorView::DoReloadData);

    const QDate today = QDate::currentDate();
    datPeriodStart->setDate(weekStart(today));
    datPeriodEnd->setDate(weekEnd(today));
    // The columns find their fields when the first rows arrive.
    cxGrid1->setDataset(&m_dm->adospProjectSPKMandorView);
    cxGrid1->setGroupColumns({QStringLiteral("MandorName"), QStringLiteral("SPKCode")});
    // rows come as the server makes them: each work order's lines in their order
    cxGrid1->sortBy(QStringLiteral("SPKDIndex"), Qt::AscendingOrder);
    openQuery();
}

// Qt numbers Monday 1 to Sunday 7, so this gives the Monday: a Wednesday (3) goes back 2 days, a
// Monday stays and a Sunday (7) goes back 6.
QDate TFmProjectSPKMandorView::weekStart(const QDate& day) {
    return day.addDays(1 - day.dayOfWeek());
}

// Columns marked head are merged, and the two Total columns sum both in the footer and in each
// group. Volumes show three decimals.
void TFmProjectSPKMandorView::buildGrid() {
    using namespace ui;
    const char* money0 = "#,##0;(#,##0)";
    const char* money2 = "#,##0.00;(#,##0.00)";
    const char* vol3 = "#,##0.000;(#,##0.000)";
    // Header cells are shown once per work order.
    const unsigned head = ColMerged;
    const unsigned sum = ColFooterSum | ColGroupSum;
    cxGrid1->addColumns(std::vector<GridBandSpec>{
        {"SPK",
         {{"MandorName", "Nama Mandor", 100, nullptr, head},
          {"SPKCode", "No. SPK", 100, nullptr, head},
          {"StatusDesc", "Status", 100, nullptr, head},
          {"MandorTelp", "Telp. Mandor", 100, nullptr, head},
          {"SPKDate", "Tanggal", 100, nullptr, head | ColDateOnly},
          {"SPKTotalAmount", "Nilai SPK", 100, money0, head},
          {"SPKRetensionPercentage", "Retensi (%)", 100, money2, head},
          {"SPKPPhPercentage", "PPh (%)", 100, money2, head},
          {"SPKPPn", "PPn", 100, nullptr, head | ColCheckBox},
          {"SPKDesc3", "Catatan", 100, nullptr, head}}},
        {"Kode Pekerjaan",
         {{"Category", "Kategori"},
          {"CategorySub", "Sub. Kategori"},
          {"CoaFullName", "Pekerjaan", 100, nullptr, ColNotOffered},
          {"RAPIndex", "Index"},
          {"RAP2Desc", "RAP (Uraian)", 200},
          {"RAPLocation", "Lokasi"},
          {"CoaCode", "Kode Pekerjaan", 100, nullptr, ColNotOffered | ColHidden},
          {"CoaName", "Jenis Pekerjaan", 100, nullptr, ColNotOffered | ColHidden},
          {"RAPDesc", "Uraian RAP", 100, nullptr, ColNotOffered | ColHidden},
          {"RAP2Index", "RAP2Index", 100, nullptr, ColNotOffered | ColHidden}}},
        {"SPK Detail",
         {{"SPKDIndex", "Index"},
          {"SPKDWorkDesc", "Item Pekerjaan", 200},
          {"SPKDQuantity", "Volume", 100, vol3},
          {"MeasurementCode", "Satuan"},
          {"SPKDPriceAmount", "Harga", 100, money2},
          {"SPKDTotalAmount", "Total", 100, money2, sum},
          {"SPKDDesc", "Keterangan"}}},
        {"Realisasi",
         {{"RealisasiQuantity", "Volume", 100, vol3},
          {"RealisasiTotalAmount", "Total", 100, money2, sum},
          {"RealisasiPercentage", "%", 100, money2}},
         true,
         false},
    });
    cxGrid1->setFilterRowVisible(true);
}

// The project is 0 when no TDMMain instance exists; the period comes from the two date fields, and
// cxGrid1's loader is passed with them.
void TFmProjectSPKMandorView::openQuery() {
    const int projectID = TDMMain::instance() ? TDMMain::instance()->currentProjectID() : 0;
    m_dm->openProjectSPKMandorView(projectID, datPeriodStart->date(), datPeriodEnd->date(),
                                   cxGrid1->loader());
}

// Re-reads only when the dataset is open or a load is still running, so a dataset that was never
// opened stays closed.
void TFmProjectSPKMandorView::DoReloadData() {
    // a read still running is cancelled by the new one
    if (m_dm->adospProjectSPKMandorView.isOpen() || cxGrid1->isLoading())
        openQuery();
}

// A negative row means nothing is focused: the user is warned and no row is returned. Otherwise
// the number, status and project are read from that data row.
std::optional<TFmProjectSPKMandorView::Focused> TFmProjectSPKMandorView::focused() const {
    const int row = cxGrid1->currentDataRow();
    if (row < 0) {
        MessageService::warning(QStringLiteral("Tidak ada SPK yang dipilih."));
        return std::nullopt;
    }
    const db::Dataset& ds = m_dm->adospProjectSPKMandorView;
    return Focused{db::Dataset::toString(ds.value(row, u"SPKCode")),
                   db::Dataset::toInt(ds.value(row, u"StatusID")),
                   db::Dataset::toInt(ds.value(row, u"ProjectID"))};
}

// A second call while a dialog is open returns at once. The inner braces end the dialog and the
// guard before the reload, which runs whatever exec returned.
void TFmProjectSPKMandorView::openEntry(EntryMode mode, const QString& code) {
    if (m_entryOpen)
        return;
    {
        ReentryGuard open(m_entryOpen);
        TFmProjectSPKMandorEntry dialog(mode, code, this);
        dialog.exec();
    }
    DoReloadData();
}

void TFmProjectSPKMandorView::TbtnEntryClick() {
    openEntry(EntryMode::Insert, QString());
}

// Shares m_entryOpen with openEntry, so an import and an entry can never be open together.
void TFmProjectSPKMandorView::TbtnImportClick() {
    if (m_entryOpen)
        return;
    {
        ReentryGuard open(m_entryOpen);
        TFmProjectSPKMandorExcel dialog(this);
        dialog.exec();
    }
    DoReloadData();
}

// Only a work order in Entry status opens for update; every other known status just tells the user
// why, and a value outside these cases does nothing.
void TFmProjectSPKMandorView::TbtnUpdateClick() {
    const std::optional<Focused> f = focused();
    if (!f)
        return;
    switch (static_cast<SpkStatus>(f->status)) {
    case SpkStatus::Entry:
        openEntry(EntryMode::Update, f->code);
        break;
    case SpkStatus::Submitted:
        MessageService::information(QStringLiteral("SPK telah diajukan."));
        break;
    case SpkStatus::Approved:
        MessageService::information(QStringLiteral("SPK telah disetujui."));
        break;
    case SpkStatus::Terminated:
    case SpkStatus::Cancelled:
        MessageService::information(QStringLiteral("SPK telah diputus atau dibatalkan."));
        break;
    }
}

// Only Entry status can be deleted, after a Yes. The server's message is shown on both outcomes,
// but the list is reloaded only on success.
void TFmProjectSPKMandorView::TbtnDeleteClick() {
    const std::optional<Focused> f = focused();
    if (!f)
        return;
    if (!is(f->status, SpkStatus::Entry)) {
        MessageService::warning(QStringLiteral("SPK ini tidak dapat dihapus."));
        return;
    }
    if (!MessageService::confirmYesNo(
            QStringLiteral("Apakah anda benar-benar akan menhapus SPK ini ?\n%1").arg(f->code)))
        return;
    const db::Hasil answer = m_dm->remove(f->code);
    if (!answer.ok()) {
        MessageService::warning(answer.message());
        return;
    }
    MessageService::information(answer.message());
    DoReloadData();
}

// An Entry work order is submitted with its own ProjectID, then printed and the list reloaded. Any
// other status only offers a reprint.
void TFmProjectSPKMandorView::TbtnSubmitClick() {
    const std::optional<Focused> f = focused();
    if (!f)
        return;
    if (is(f->status, SpkStatus::Entry)) {
        if (!MessageService::confirmYesNo(
                QStringLiteral("Apakah anda benar-benar akan mengajukan SPK ini ?")))
            return;
        const db::Hasil answer = m_dm->submit(f->code, f->projectID);
        if (!answer.ok()) {
            MessageService::warning(answer.message());
            return;
        }
        // Printed before the reload, with the status the row had.
        m_dm->DoPrintSPKMandor(f->code, f->status);
        DoReloadData();
        return;
    }
    if (!MessageService::confirmYesNo(
            QStringLiteral("SPK ini telah diajukan, apakah hendak mencetak ulang?")))
        return;
    m_dm->DoPrintSPKMandor(f->code, f->status);
    DoReloadData();
}

// Prints the focused work order with the status it shows in the list.
void TFmProjectSPKMandorView::TbtnPrintClick() {
    if (const std::optional<Focused> f = focused())
        m_dm->DoPrintSPKMandor(f->code, f->status);
}

// Opens the audit history of table mstProjectSPK for the focused work-order number.
void TFmProjectSPKMandorView::TbtnHistoryClick() {
    if (const std::optional<Focused> f = focused())
        TFmAuditHistory::open(this, QStringLiteral("mstProjectSPK"), f->code);
}

} // namespace workorders
