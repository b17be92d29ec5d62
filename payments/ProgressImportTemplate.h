#pragma once

#include "db/Decimal.h"

#include <QList>
#include <QString>

namespace db {
class Connection;
}

namespace payments {

// A blank progress workbook for a project: the sheets HEADER and DETAIL with their column
// headings, a sheet "SPK" listing every line of the project's approved work orders that can
// take a payment now, with what is paid of it so far (the codes DETAIL refers to), and a sheet
// "PETUNJUK" saying what each column takes.
class ProgressImportTemplate {
public:
    struct WorkOrderLine {
        QString spkCode;
        int index = 0;
        QString foreman;
        QString description;
        QString unit;
        db::Decimal quantity; // the line's volume
        db::Decimal paid;     // progress in payments that are not cancelled
    };

    explicit ProgressImportTemplate(QList<WorkOrderLine> lines) : m_lines(std::move(lines)) {}
    // The lines of the project's approved work orders that have no payment still open.
    static QList<WorkOrderLine> payableLines(db::Connection* connection, int projectID);

    // Throws workbook::WorkbookError when the file cannot be written.
    void write(const QString& path) const;

private:
    QList<WorkOrderLine> m_lines;
};

} // namespace payments
