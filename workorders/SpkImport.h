#pragma once

#include "db/Dataset.h"
#include "db/Hasil.h"

#include <QString>
#include <functional>

namespace db {
class Connection;
}

namespace workorders {

// Work orders from a workbook with the sheets HEADER (one row per work order)
// and DETAIL (one row per line): reads and checks the rows, resolves names and
// codes to keys, and stages them into a new import batch on the server in one
// transaction, so a refused workbook leaves no batch behind. A batch belongs to
// the user and workstation given here; submit and clear act on it.
class SpkImport {
public:
    enum class Outcome {
        Staged,    // batchID is the new batch
        Format,    // a sheet or column is missing
        Refused,   // a row (or the batch) was refused: sheet and message say where and why
        Cancelled, // stopped through the progress callback
    };
    struct Result {
        Outcome outcome = Outcome::Refused;
        int batchID = 0;
        QString sheet;   // the sheet at fault, when refused
        QString message; // "Sheet DETAIL, baris 7, kolom VOLUME: <reason>" or the server's reason
        int headers = 0;
        int lines = 0;
    };
    // A workbook read and resolved to keys, ready to stage.
    struct Header {
        int sheetRow = 0;
        QString code;
        QString date; // yyyy-MM-dd
        QString note;
        int companyID = 0;
        QString companyName;
        QString retention; // exact decimal text
        QString pph;
        bool ppn = false;
    };
    struct Line {
        int sheetRow = 0;
        QString code; // its work order's number
        int index = 0;
        int rap2ID = 0;
        QString workDesc;
        int unitID = 0;
        QString quantity; // exact decimal text
        QString price;
        QString desc;
    };
    struct Prepared {
        int projectID = 0;
        QString headerSheet;
        QString detailSheet;
        QList<Header> headers;
        QList<Line> lines;
    };

    // Called while staging with the rows done and the rows in all; false cancels.
    using Progress = std::function<bool(int done, int total)>;

    SpkImport(db::Connection* connection, QString entryBy, QString entryFrom);

    static const QStringList& headerColumns();
    static const QStringList& detailColumns();

    // Reads the workbook at `path` and stages it for project `projectID`. Throws
    // workbook::WorkbookError for a file that cannot be read, db::DbError for a
    // database failure (rolled back).
    Result stage(const QString& path, int projectID, const Progress& progress = {});
    // The two halves of stage(): reading (outcome Staged when `out` is ready, batchID 0)
    // and staging what was read.
    Result read(const QString& path, int projectID, Prepared* out);
    Result stage(const Prepared& prepared, const Progress& progress = {});

    // The server's check of the staged batch as a whole (part of stage()): its
    // answer, and for a refused row its sheet, row and the reason alone.
    struct Checked {
        db::Hasil hasil;
        QString sheet;
        int row = 0;
        QString reason;
    };
    Checked check(int batchID);
    // Creates the batch's work orders, all or none.
    db::Hasil submit(int batchID);
    // Throws the batch away; batch 0 does nothing.
    db::Hasil clear(int batchID);
    // The staged lines with the server's amounts.
    void openView(db::Dataset& into, int batchID);

private:
    db::Hasil batchCall(const QString& procedure, int batchID);

    db::Connection* m_connection;
    QString m_entryBy;
    QString m_entryFrom;
};

} // namespace workorders
