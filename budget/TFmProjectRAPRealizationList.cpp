/*
 * Read-only dialog listing the transactions behind one budget line: the constructor opens the data
 * module's list dataset for the project, COA and RAP2ID and binds it to the grid, and the
 * destructor unbinds and closes it again.
 */
#include "TFmProjectRAPRealizationList.h"

#include "TDMRAP.h"
#include "platform/ui/DataGrid.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace budget {

namespace {

TFmTemplateDialog::Frame listFrame() {
    TFmTemplateDialog::Frame f;
    f.okCaption = QStringLiteral("     Simpan     ");
    f.buttonsOnTop = true;
    f.resizable = true;
    return f;
}

} // namespace

TFmProjectRAPRealizationList::TFmProjectRAPRealizationList(int projectID, int coaID, int rap2ID,
                                                           QWidget* parent)
    : TFmTemplateDialog(QStringLiteral("RAP Realization List"), listFrame(), parent),
      m_dm(TDMRAP::instance()) {
    setObjectName(QStringLiteral("FmProjectRAPRealizationList"));
    setWindowTitle(QStringLiteral("FmProjectRAPRealizationList"));
    btnOK->setEnabled(false); // a list: nothing to save

    using namespace ui;
    // Negative amounts show in parentheses, so -1234.5 appears as (1,234.50).
    const char* money = "#,##0.00;(#,##0.00)";
    cxGrid1 = new DataGrid(pClient);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    // One band of thirteen columns: the first seven merge their cells, Total adds a footer sum,
    // and TransactionType is hidden.
    cxGrid1->addColumns(std::vector<GridBandSpec>{
        {"Daftar Transaksi",
         {{"TransactionCode", "No. Transaksi", 110, nullptr, ColMerged},
          {"ReceiptCode", "No. Kwitansi", 110, nullptr, ColMerged},
          {"ReceiptDate", "Tanggal Kwitansi", 90, nullptr, ColMerged | ColDateOnly},
          {"TransactionBy", "Jenis", 100, nullptr, ColMerged},
          {"TransactionBy2", "Lokasi", 100, nullptr, ColMerged},
          {"ReceiptPayee", "Pelaku", 140, nullptr, ColMerged},
          {"ReceiptIndex", "Index", 50, nullptr, ColMerged},
          {"TransactionDesc", "Uraian", 220},
          {"MeasurementCode", "Satuan", 60},
          {"TransactionQuantity", "Volume", 100, "#,##0.000;(#,##0.000)"},
          {"TransactionPriceAmount", "Harga", 110, money},
          {"TransactionTotalAmount", "Total", 120, money, ColFooterSum},
          {"TransactionType", "Tipe Transaksi", 80, nullptr, ColHidden}}},
    });
    auto* layout = new QVBoxLayout(pClient);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(cxGrid1);
    resize(1100, 480);

    // The dataset is opened before it is bound, so the grid's first view already holds the line's
    // rows.
    m_dm->openLineTransactions(projectID, coaID, rap2ID);
    cxGrid1->setDataset(&m_dm->adospProjectRAPRealizationList);
}

TFmProjectRAPRealizationList::~TFmProjectRAPRealizationList() {
    // The grid is unbound before the dataset closes, so it does not keep pointing at a closed
    // dataset of the shared module.
    cxGrid1->setDataset(nullptr);
    m_dm->closeLineTransactions();
}

} // namespace budget
