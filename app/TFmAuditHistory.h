#pragma once

#include "db/Dataset.h"

#include <QDialog>

class QPushButton;
namespace ui {
class DataGrid;
}

// "Riwayat": the read-only audit history of one document (its own changes and
// those of its lines), as procAuditHistory returns it.
class TFmAuditHistory : public QDialog {
    Q_OBJECT
public:
    // Shows the history of table/key modally over parent. A database error is
    // shown in the standard error box and nothing opens.
    static void open(QWidget* parent, const QString& table, const QString& key);

    TFmAuditHistory(QWidget* parent, const QString& table, const QString& key);

    // Reads the history; throws db::DbError.
    void DoLoadData();

    db::Dataset adodsHistory;
    ui::DataGrid* grdHistory = nullptr;
    QPushButton* btnClose = nullptr;
};
