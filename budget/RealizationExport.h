#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace db {
class Dataset;
}

namespace budget {

// Writes the realization register's lines to the sheet "RAP" and the project's
// transactions to the sheet "Detail":
// - into an existing .xlsx, appended below what the sheets hold; the file is replaced
//   only when everything was written, so a failure or a cancel leaves it as it was;
// - from an .xls, which nothing here can write: its content and the new rows go into a
//   new .xlsx beside it;
// - into a new formatted .xlsx (headings, number formats, frozen headings, filters,
//   totals) when asked for one.
// Commitments follow the register's own columns at the right of "RAP".
class RealizationExport {
public:
    enum class Target { Append, NewWorkbook };

    struct Result {
        QString writtenFile; // where the rows went
        bool convertedFromXls = false;
        int linesWritten = 0;
        int transactionsWritten = 0;
    };

    // Called with rows done and rows in all; returning false cancels.
    using Progress = std::function<bool(int done, int total)>;
    // Called with each step's message ("Export Data RAP Succeed.", ...).
    using Log = std::function<void(const QString&)>;

    RealizationExport(const db::Dataset& lines, const db::Dataset& transactions)
        : m_lines(lines), m_transactions(transactions) {}

    // Called once before the transactions are first read: the caller may still be reading
    // them (in the background) when the export starts, and wait for them here.
    void setTransactionsReady(std::function<void()> ready) { m_ready = std::move(ready); }

    // Throws workbook::WorkbookError (its message names the file); Cancelled when the
    // progress callback said stop.
    Result run(const QString& path, Target target, const Progress& progress = {},
               const Log& log = {});

    // Headings the sheets must carry in their first row to be appended to.
    static QStringList rapHeadings();
    static QStringList detailHeadings();
    static QStringList committedHeadings();
    // The .xlsx written in place of an .xls: same folder and name, extension .xlsx;
    // " (2)", " (3)", ... when that file exists.
    static QString xlsxBeside(const QString& xlsPath);

private:
    Result appendTo(const QString& path, const Progress& progress, const Log& log);
    Result convertXls(const QString& path, const Progress& progress, const Log& log);
    Result writeNew(const QString& path, const Progress& progress, const Log& log);

    void awaitTransactions();

    const db::Dataset& m_lines;
    const db::Dataset& m_transactions;
    std::function<void()> m_ready;
};

} // namespace budget
