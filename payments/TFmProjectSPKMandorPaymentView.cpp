/*
 * Lists the payments of the current project between two dates, grouped into receipts by the hidden
 * ReceiptCode column. Update, Delete, Submit and Print start from focusedReceipt, which turns the
 * grid's current row into a ReceiptContext or warns and returns nothing. Entry, Import and Update
 * open modal dialogs under m_dialogOpen and reload when those close. Delete, Submit and Print call
 * the shared TDMSPKPayment directly. DoReloadData also runs on Refresh and when TDMMain reports a
 * new current project.
 */
#include "TFmProjectSPKMandorPaymentView.h"

#include "TDMSPKPayment.h"
#include "TFmProjectSPKMandorPaymentBatch.h"
#include "TFmProjectSPKMandorPaymentEntry.h"
#include "TFmProjectSPKMandorProgressExcel.h"
#include "app/ReentryGuard.h"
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

namespace payments {

namespace {

QToolButton* toolButton(const char* name, const QString& text, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

} // namespace

TFmProjectSPKMandorPaymentView::TFmProjectSPKMandorPaymentView(QWidget* parent)
    : TFmTemplateModule(QStringLiteral("SPK Mandor - Payment List"), parent),
      m_dm(TDMSPKPayment::instance()) {
    setObjectName(QStringLiteral("FmProjectSPKMandorPaymentView"));

    TBtnCompanyEntry = toolButton("TBtnCompanyEntry", QStringLiteral("&Entry "), pClient);
    ToolButton11 = toolButton("ToolButton11", QStringLiteral("Update"), pClient);
    ToolButton14 = toolButton("ToolButton14", QStringLiteral("Delete"), pClient);
    ToolButton9 = toolButton("ToolButton9", QStringLiteral("     Submit     "), pClient);
    TBtnCompanyRefresh = toolButton("TBtnCompanyRefresh", QStringLiteral("Refresh"), pClient);
    ToolButton7 = toolButton("ToolButton7", QStringLiteral("Print "), pClient);
    TbtnClose = toolButton("TbtnClose", QStringLiteral("Close"), pClient);
    ToolButton3 = toolButton("ToolButton3", QStringLiteral("Import"), pClient);
    auto* toolbar = new QHBoxLayout;
    // The buttons appear in this order, and the stretch after the last keeps them to the left.
    for (QToolButton* b : {TBtnCompanyEntry, ToolButton11, ToolButton14, ToolButton9,
                           TBtnCompanyRefresh, ToolButton7, TbtnClose, ToolButton3})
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
            &TFmProjectSPKMandorPaymentView::TBtnCompanyEntryClick);
    connect(ToolButton11, &QToolButton::clicked, this,
            &TFmProjectSPKMandorPaymentView::ToolButton11Click);
    connect(ToolButton14, &QToolButton::clicked, this,
            &TFmProjectSPKMandorPaymentView::ToolButton14Click);
    connect(ToolButton9, &QToolButton::clicked, this,
            &TFmProjectSPKMandorPaymentView::ToolButton9Click);
    connect(TBtnCompanyRefresh, &QToolButton::clicked, this,
            &TFmProjectSPKMandorPaymentView::DoReloadData);
    connect(ToolButton7, &QToolButton::clicked, this,
            &TFmProjectSPKMandorPaymentView::ToolButton7Click);
    connect(TbtnClose, &QToolButton::clicked, this, &TFmProjectSPKMandorPaymentView::closeScreen);
    connect(ToolButton3, &QToolButton::clicked, this,
            &TFmProjectSPKMandorPaymentView::ToolButton3Click);
    // Without a TDMMain instance this signal is not connected, and openQuery reads project 0.
    if (TDMMain* main = TDMMain::instance())
        connect(main, &TDMMain::currentProjectChanged, this,
                &TFmProjectSPKMandorPaymentView::DoReloadData);

    // The period opens on today's week, from weekStart to weekEnd.
    const QDate today = QDate::currentDate();
    datPeriodStart->setDate(weekStart(today));
    datPeriodEnd->setDate(weekEnd(today));
    // The print datasets are closed on opening, as the receipt screen closes them in its
    // destructor.
    m_dm->adodsSPKPaymentPrint.close();
    m_dm->adodsSPKPaymentPrint2.close();
    // The columns find their fields when the first rows arrive.
    cxGrid1->setDataset(&m_dm->adospProjectSPKMandorPaymentView);
    // Grouping by ReceiptCode makes each group one receipt. Columns flagged ColGroupSum give a
    // total per receipt as well as in the footer.
    cxGrid1->setGroupColumns({QStringLiteral("ReceiptCode")});
    openQuery();
}

// The receipt-level columns are flagged ColMerged. ReceiptCode is hidden; the grid groups by it.
// ProjectID, CompanyID and StatusID have no column, yet focusedReceipt reads them from the dataset
// row.
void TFmProjectSPKMandorPaymentView::buildGrid() {
    using namespace ui;
    const char* money = "#,##0;(#,##0)";
    const char* pct = "#,##0.00;(#,##0.00)";
    const unsigned sum = ColFooterSum | ColGroupSum;
    cxGrid1->addColumns(std::vector<GridBandSpec>{
        {"Kwitansi",
         {{"StatusDesc", "Status", 120, nullptr, ColMerged},
          {"ReceiptCode", "No. Kwitansi", 120, nullptr, ColHidden},
          {"PaymentDate", "Tanggal", 80, nullptr, ColDateOnly | ColMerged},
          {"PaymentPeriodBegin", "Periode Awal", 80, nullptr, ColDateOnly | ColMerged},
          {"PaymentPeriodEnd", "Periode Akhir", 80, nullptr, ColDateOnly | ColMerged}}},
        {"SPK",
         {{"SPKDate", "Tanggal SPK", 80, nullptr, ColDateOnly | ColHidden},
          {"MandorPhone", "Mandor - Telp", 100, nullptr, ColHidden},
          {"SPKCode", "No. SPK", 120},
          {"MandorName", "Mandor - Nama", 150, nullptr, ColMerged},
          {"SPKTotalAmount", "Nilai SPK", 100, money}}},
        {"Pembayaran",
         {{"PaymentIndex", "Index", 45},
          {"PaymentAmount", "Nilai Progress", 100, money, sum},
          {"SPKRetensionPercentage", "Retensi (%)", 70, pct},
          {"PaymentRetensionAmount", "Nilai Retensi", 90, money, sum},
          {"PaymentSubTotalAmount", "Sub Total", 100, money, sum},
          {"SPKPPhPercentage", "PPh (%)", 60, pct},
          {"PaymentPPhAmount", "Nilai PPh", 90, money, sum},
          {"PaymentPPnAmount", "PPn", 90, money, sum},
          {"PaymentGrandTotalAmount", "Grand Total", 100, money, sum},
          {"PaymentTotalAmount", "Nilai Dibayarkan", 100, money, sum}}},
    });
    cxGrid1->setFilterRowVisible(true);
    cxGrid1->setFooterVisible(true);
}

// Project 0 is used when there is no TDMMain instance. The dates are read from the edits as they
// stand; nothing here connects the date edits, so a changed period takes effect on Refresh. The
// grid's loader is passed in, and DoReloadData asks the grid whether it is still loading.
void TFmProjectSPKMandorPaymentView::openQuery() {
    const int projectID = TDMMain::instance() ? TDMMain::instance()->currentProjectID() : 0;
    m_dm->openPaymentView(projectID, datPeriodStart->date(), datPeriodEnd->date(),
                          cxGrid1->loader());
}

// Reads again only when the view is open or still loading; with neither, the call does nothing.
void TFmProjectSPKMandorPaymentView::DoReloadData() {
    // a read still running is cancelled by the new one
    if (m_dm->adospProjectSPKMandorPaymentView.isOpen() || cxGrid1->isLoading())
        openQuery();
}

// Reads receipt code, project, company, foreman, period and status from the current row; the
// period values are date-times cut to their date. The warning is shown here, and every caller
// returns at once on nullopt.
std::optional<ReceiptContext> TFmProjectSPKMandorPaymentView::focusedReceipt() const {
    const int row = cxGrid1->currentDataRow();
    if (row < 0) {
        MessageService::warning(QStringLiteral("Tidak ada kwitansi yang dipilih."));
        return std::nullopt;
    }
    const db::Dataset& ds = m_dm->adospProjectSPKMandorPaymentView;
    ReceiptContext r;
    r.receiptCode = db::Dataset::toString(ds.value(row, u"ReceiptCode"));
    r.projectID = db::Dataset::toInt(ds.value(row, u"ProjectID"));
    r.companyID = db::Dataset::toInt(ds.value(row, u"CompanyID"));
    r.foremanName = db::Dataset::toString(ds.value(row, u"MandorName"));
    r.foremanPhone = db::Dataset::toString(ds.value(row, u"MandorPhone"));
    r.periodBegin = ds.value(row, u"PaymentPeriodBegin").toDateTime().date();
    r.periodEnd = ds.value(row, u"PaymentPeriodEnd").toDateTime().date();
    r.statusID = db::Dataset::toInt(ds.value(row, u"StatusID"));
    return r;
}

// The list reloads after the batch dialog closes, whether or not a receipt was created.
void TFmProjectSPKMandorPaymentView::TBtnCompanyEntryClick() {
    if (m_dialogOpen)
        return;
    {
        ReentryGuard open(m_dialogOpen);
        TFmProjectSPKMandorPaymentBatch dialog(this);
        dialog.exec();
    }
    DoReloadData();
}

// Progress import from a workbook; the receipts it creates show after it closes.
void TFmProjectSPKMandorPaymentView::ToolButton3Click() {
    if (m_dialogOpen)
        return;
    {
        ReentryGuard open(m_dialogOpen);
        TFmProjectSPKMandorProgressExcel dialog(this);
        dialog.exec();
    }
    DoReloadData();
}

// Only a receipt still in Entry opens for editing, in the receipt screen; each later status only
// tells the user where the receipt stands. A status value outside the five cases matches none, and
// nothing happens.
void TFmProjectSPKMandorPaymentView::ToolButton11Click() {
    const std::optional<ReceiptContext> r = focusedReceipt();
    if (!r)
        return;
    switch (static_cast<PaymentStatus>(r->statusID)) {
    case PaymentStatus::Entry:
        if (m_dialogOpen)
            return;
        {
            ReentryGuard open(m_dialogOpen);
            TFmProjectSPKMandorPaymentEntry dialog(*r, this);
            dialog.exec();
        }
        DoReloadData();
        break;
    case PaymentStatus::Submitted:
        MessageService::information(QStringLiteral("Risalah pembayaran SPK telah diajukan."));
        break;
    case PaymentStatus::Approved:
        MessageService::information(QStringLiteral("Risalah pembayaran SPK telah disetujui."));
        break;
    case PaymentStatus::Cancelled:
        MessageService::information(QStringLiteral("Risalah pembayaran SPK telah dibatalkan."));
        break;
    case PaymentStatus::Closed:
        MessageService::information(QStringLiteral("Risalah pembayaran SPK telah ditutup."));
        break;
    }
}

// Nothing here checks the status before remove. Its answer's message is shown as a warning in both
// outcomes, and only success reloads.
void TFmProjectSPKMandorPaymentView::ToolButton14Click() {
    const std::optional<ReceiptContext> r = focusedReceipt();
    if (!r)
        return;
    if (!MessageService::confirmYesNo(
            QStringLiteral("Apakah pembayaran ini akan benar-benar dihapus?")))
        return;
    const db::Hasil answer = m_dm->remove(r->receiptCode);
    MessageService::warning(answer.message());
    if (answer.ok())
        DoReloadData();
}

// An Entry receipt is submitted after a yes and printed only when the submit succeeds; a refused
// submit shows its message and stops. Any other status, Cancelled and Closed included, gets only
// the reprint question. Both paths reload after printing. Example: a Submitted receipt is printed
// again without a second submit.
void TFmProjectSPKMandorPaymentView::ToolButton9Click() {
    const std::optional<ReceiptContext> r = focusedReceipt();
    if (!r)
        return;
    if (is(r->statusID, PaymentStatus::Entry)) {
        if (!MessageService::confirmYesNo(
                QStringLiteral("Apakah anda benar-benar akan mengajukan pembayaran ini ?")))
            return;
        const db::Hasil answer = m_dm->submit(r->receiptCode);
        if (!answer.ok()) {
            MessageService::warning(answer.message());
            return;
        }
        m_dm->DoPrintSPKMandorPayment(r->receiptCode);
        DoReloadData();
        return;
    }
    if (!MessageService::confirmYesNo(
            QStringLiteral("Pembayaran ini telah diajukan, apakah hendak mencetak ulang?")))
        return;
    m_dm->DoPrintSPKMandorPayment(r->receiptCode);
    DoReloadData();
}

// Prints at once, without asking and without reloading the list.
void TFmProjectSPKMandorPaymentView::ToolButton7Click() {
    if (const std::optional<ReceiptContext> r = focusedReceipt())
        m_dm->DoPrintSPKMandorPayment(r->receiptCode);
}

} // namespace payments
