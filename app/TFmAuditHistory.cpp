/*
 * Shows the audit history of one row in a modal dialog. The static open builds the dialog for a
 * table and key, loads adodsHistory through DoLoadData and runs the dialog only if loading
 * succeeded. The constructor binds table and key as query parameters and attaches the grid to the
 * dataset, so reloading needs only DoLoadData. The Changes column is built on the server from each
 * audit row's JSON values, keyed by the new values or, when there are none, the old ones.
 */
#include "TFmAuditHistory.h"

#include "TDMMain.h"
#include "db/DbError.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/HeaderBand.h"
#include "platform/ui/MessageService.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// One row per audit row; "Perubahan" lists the values: old -> new for an update,
// the new values of an insert, the old ones of a delete.
const char* const kHistorySql = R"(
SELECT h.AuditID, h.EntryTime, h.Action, h.TableName, h.RowKey, h.EntryBy, h.EntryFrom,
       CAST((SELECT string_agg(
                        k.key || ': ' ||
                        CASE h.Action
                            WHEN 'UPDATE' THEN coalesce(h.OldValues ->> k.key, '') || ' -> '
                                               || coalesce(h.NewValues ->> k.key, '')
                            WHEN 'INSERT' THEN coalesce(h.NewValues ->> k.key, '')
                            ELSE coalesce(h.OldValues ->> k.key, '')
                        END, '; ' ORDER BY k.key)
             FROM jsonb_object_keys(coalesce(h.NewValues, h.OldValues)) AS k(key))
            AS varchar) AS Changes
FROM procAuditHistory(CAST(:pTable AS varchar), CAST(:pKey AS varchar)) h
ORDER BY h.AuditID)";
} // namespace

TFmAuditHistory::TFmAuditHistory(QWidget* parent, const QString& table, const QString& key)
    : QDialog(parent), adodsHistory(this) {
    setObjectName(QStringLiteral("FmAuditHistory"));
    setWindowTitle(QStringLiteral("Riwayat"));
    resize(900, 480);

    auto* header = new ui::HeaderBand;
    header->setObjectName(QStringLiteral("pHeader"));
    header->setText(QStringLiteral("[ Riwayat - %1 ]").arg(key));
    header->setTextColor(Qt::yellow);

    adodsHistory.setObjectName(QStringLiteral("adodsHistory"));
    // TDMMain::instance() is dereferenced here, so the main data module must already exist; its
    // connection must be open when DoLoadData runs.
    adodsHistory.setConnection(&TDMMain::instance()->ADOConn);
    adodsHistory.setSql(QString::fromLatin1(kHistorySql));
    adodsHistory.setParam(QStringLiteral("pTable"), table);
    adodsHistory.setParam(QStringLiteral("pKey"), key);

    grdHistory = new ui::DataGrid;
    grdHistory->setObjectName(QStringLiteral("grdHistory"));
    const int band = grdHistory->addBand(QStringLiteral("Riwayat"));
    const ui::GridColumn columns[] = {
        {QStringLiteral("EntryTime"), QStringLiteral("Waktu"), 130},
        {QStringLiteral("Action"), QStringLiteral("Aksi"), 60},
        {QStringLiteral("TableName"), QStringLiteral("Tabel"), 150},
        {QStringLiteral("RowKey"), QStringLiteral("Kunci"), 100},
        {QStringLiteral("EntryBy"), QStringLiteral("Oleh"), 110},
        {QStringLiteral("EntryFrom"), QStringLiteral("Dari"), 100},
        {QStringLiteral("Changes"), QStringLiteral("Perubahan"), 420},
    };
    // Each column is copied, so setting its band leaves the array untouched; all columns share the
    // one band.
    for (ui::GridColumn c : columns) {
        c.band = band;
        grdHistory->addColumn(c);
    }
    grdHistory->setDataset(&adodsHistory);

    btnClose = new QPushButton(QStringLiteral("Tutup"));
    btnClose->setObjectName(QStringLiteral("btnClose"));
    // Keeps the button from becoming the default button when it takes focus.
    btnClose->setAutoDefault(false);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 4, 8, 8);
    buttons->addStretch();
    buttons->addWidget(btnClose);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    // Stretch 1 gives the grid all extra height; header and button row keep their size.
    layout->addWidget(grdHistory, 1);
    layout->addLayout(buttons);
}

void TFmAuditHistory::DoLoadData() {
    adodsHistory.close();
    adodsHistory.open();
    adodsHistory.first();
}

void TFmAuditHistory::open(QWidget* parent, const QString& table, const QString& key) {
    // The dialog lives on the stack, so it is destroyed on return whether loading failed or exec
    // finished.
    TFmAuditHistory dialog(parent, table, key);
    try {
        dialog.DoLoadData();
    } catch (const db::DbError& e) {
        ui::MessageService::error(e.text());
        return;
    }
    dialog.exec();
}
