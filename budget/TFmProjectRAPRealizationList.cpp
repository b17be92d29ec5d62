#include "TFmProjectRAPRealizationList.h"

#include "TDMRAP.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DisplayFormat.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace budget {

TFmProjectRAPRealizationList::TFmProjectRAPRealizationList(int projectID, int coaID, int rap2ID,
                                                           QWidget* parent)
    : TFmTemplateDialog(QStringLiteral("RAP Realization List"), parent), m_dm(TDMRAP::instance()) {
    setObjectName(QStringLiteral("FmProjectRAPRealizationList"));
    setWindowTitle(QStringLiteral("FmProjectRAPRealizationList"));
    btnOK->setText(QStringLiteral("     Simpan     "));
    btnOK->setEnabled(false); // nothing to save here
    setSizeGripEnabled(true);

    cxGrid1 = new ui::DataGrid(pClient);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    const int band = cxGrid1->addBand(QStringLiteral("Daftar Transaksi"));
    struct Col {
        const char* field;
        const char* caption;
        const char* format;
        bool merged;
        bool visible;
    };
    const Col cols[] = {
        {"TransactionCode", "No. Transaksi", nullptr, true, true},
        {"ReceiptCode", "No. Kwitansi", nullptr, true, true},
        {"ReceiptDate", "Tanggal Kwitansi", nullptr, true, true},
        {"TransactionBy", "Jenis", nullptr, true, true},
        {"TransactionBy2", "Lokasi", nullptr, true, true},
        {"ReceiptPayee", "Pelaku", nullptr, true, true},
        {"ReceiptIndex", "Index", nullptr, true, true},
        {"TransactionDesc", "Uraian", nullptr, false, true},
        {"MeasurementCode", "Satuan", nullptr, false, true},
        {"TransactionQuantity", "Volume", "#,##0.000;(#,##0.000)", false, true},
        {"TransactionPriceAmount", "Harga", "#,##0.00;(#,##0.00)", false, true},
        {"TransactionTotalAmount", "Total", "#,##0.00;(#,##0.00)", false, true},
        {"TransactionType", "Tipe Transaksi", nullptr, false, false},
    };
    for (const Col& c : cols) {
        ui::GridColumn col(QString::fromLatin1(c.field), QString::fromLatin1(c.caption), 100);
        col.band = band;
        col.merged = c.merged;
        col.visible = c.visible;
        if (c.format)
            col.format = ui::DisplayFormat(QString::fromLatin1(c.format));
        if (col.fieldName == QLatin1String("ReceiptDate")) {
            col.dateOnly = true;
            col.format = ui::DisplayFormat::dateOnly();
        }
        if (col.fieldName == QLatin1String("TransactionDesc"))
            col.width = 220;
        if (col.fieldName == QLatin1String("TransactionTotalAmount"))
            col.footer = ui::GridSummary::Sum;
        cxGrid1->addColumn(col);
    }
    auto* layout = new QVBoxLayout(pClient);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(cxGrid1);
    resize(1000, 480);

    m_dm->openLineTransactions(projectID, coaID, rap2ID);
    cxGrid1->setDataset(&m_dm->adospProjectRAPRealizationList);
}

TFmProjectRAPRealizationList::~TFmProjectRAPRealizationList() {
    cxGrid1->setDataset(nullptr);
    m_dm->closeLineTransactions();
}

} // namespace budget
