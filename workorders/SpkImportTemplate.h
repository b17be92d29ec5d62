#pragma once

#include "db/Decimal.h"

#include <QList>
#include <QString>

namespace db {
class Connection;
}

namespace workorders {

// A blank import workbook for a project: the sheets HEADER and DETAIL with their column
// headings, a sheet "RAP" listing the project's labour budget items with the codes DETAIL
// refers to, and a sheet "PETUNJUK" saying what each column takes. Filled in a spreadsheet
// program, it is what "Process" reads.
class SpkImportTemplate {
public:
    struct BudgetItem {
        QString costCode;
        QString costName;
        int rapIndex = 0;
        int rap2Index = 0;
        QString description;
        QString unit;
        db::Decimal quantity;  // budget volume
        db::Decimal committed; // volume already in work orders and petty cash
        db::Decimal price;
    };

    explicit SpkImportTemplate(QList<BudgetItem> items) : m_items(std::move(items)) {}
    // The labour budget items of a project, as the work-order lines may use them.
    static QList<BudgetItem> budgetItems(db::Connection* connection, int projectID);

    // Throws workbook::WorkbookError when the file cannot be written.
    void write(const QString& path) const;

private:
    QList<BudgetItem> m_items;
};

} // namespace workorders
