/*
 * Writes the RAP lines (m_lines) and their transactions (m_transactions) to Excel in one of three
 * ways. run either streams a new formatted workbook, or checks that an existing workbook has
 * sheets "RAP" and "Detail" with every expected heading, then appends rows to an .xlsx in place or
 * copies an .xls into a new .xlsx beside it with the new rows below each sheet's last row. The
 * Column tables map headings to dataset fields and a kind, and appendValues turns one dataset row
 * into cell values through them. A Counter reports progress and aborts with a Cancelled
 * WorkbookError; awaitTransactions runs a pending m_ready callback before transactions are read.
 */
#include "RealizationExport.h"

#include "db/Dataset.h"
#include "db/Decimal.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/WorkbookError.h"
#include "platform/workbook/XlsxAppender.h"
#include "platform/workbook/XlsxStreamWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLocale>

namespace budget {

namespace {

using workbook::Value;
using workbook::WorkbookError;

// How a field is written: Text as its string, IntText as the text of its integer value, Number as
// an exact decimal string, DateText as the locale's short date text.
enum class Kind { Text, IntText, Number, DateText };

struct Column {
    const char* heading;
    const char* field; // nullptr: the running number
    Kind kind;
};

// The order here is the column order in the sheet, and run checks existing workbooks for these
// headings.
const Column kRap[] = {
    {"No", nullptr, Kind::Text},
    {"Kategori", "Category", Kind::Text},
    {"Sub_Kategori", "CategorySub", Kind::Text},
    {"Kode_Pekerjaan", "CoaCode", Kind::Text},
    {"Jenis_Pekerjaan", "CoaName", Kind::Text},
    {"Index", "RAPIndex", Kind::IntText},
    {"Uraian_RAP", "RAPDesc", Kind::Text},
    {"Uraian_RAPDetail", "RAP2Desc", Kind::Text},
    {"Lokasi", "RAPLocation", Kind::Text},
    {"Satuan", "MeasurementCode", Kind::Text},
    {"RAP_Volume", "RAPQuantity", Kind::Number},
    {"RAP_Harga", "RAPPriceAmount", Kind::Number},
    {"RAP_Total", "RAPTotalAmount", Kind::Number},
    {"Realisasi_Volume", "TransactionQuantity", Kind::Number},
    {"Realisasi_Harga", "TransactionPriceAmount", Kind::Number},
    {"Realisasi_Total", "TransactionTotalAmount", Kind::Number},
    {"Balance_Volume", "BalanceQuantity", Kind::Number},
    {"Balance_Total", "BalanceTotalAmount", Kind::Number},
    {"Balance_Persentase", "BalancePercentage", Kind::Number},
};

// After the register's own columns: what is promised but not yet realized.
const Column kCommitted[] = {
    {"Komitmen_Volume", "CommittedQuantity", Kind::Number},
    {"Komitmen_Total", "CommittedTotalAmount", Kind::Number},
    {"Sisa_Volume", "RemainingQuantity", Kind::Number},
    {"Sisa_Total", "RemainingTotalAmount", Kind::Number},
};

// The "Detail" sheet's columns, in the same form as kRap.
const Column kDetail[] = {
    {"No", nullptr, Kind::Text},
    {"Kode_Transaksi", "TransactionCode", Kind::Text},
    {"Tipe_Transaksi", "TransactionType", Kind::Text},
    {"No_Kwitansi", "ReceiptCode", Kind::Text},
    {"Tgl_Kwitansi", "ReceiptDate", Kind::DateText},
    {"Jenis_Biaya", "TransactionBy", Kind::Text},
    {"Beban_Unit", "TransactionBy2", Kind::Text},
    {"Pelaku_Transaksi", "ReceiptPayee", Kind::Text},
    {"Kategori", "Category", Kind::Text},
    {"Sub_Kategori", "CategorySub", Kind::Text},
    {"Kode_Pekerjaan", "CoaCode", Kind::Text},
    {"Jenis_Pekerjaan", "CoaName", Kind::Text},
    {"Index", "RAPIndex", Kind::IntText},
    {"Uraian_RAP", "RAPDesc", Kind::Text},
    {"Uraian_RAPDetail", "RAP2Desc", Kind::Text},
    {"Lokasi", "RAPLocation", Kind::Text},
    {"Uraian_Transaksi", "TransactionDesc", Kind::Text},
    {"Satuan", "MeasurementCode", Kind::Text},
    {"Volume", "TransactionQuantity", Kind::Number},
    {"Harga", "TransactionPriceAmount", Kind::Number},
    {"Total", "TransactionTotalAmount", Kind::Number},
};

// The array size N comes from the reference, so the table is never passed as a bare pointer.
template <size_t N> QStringList headingsOf(const Column (&cols)[N]) {
    QStringList h;
    for (const Column& c : cols)
        h << QString::fromLatin1(c.heading);
    return h;
}

// The dataset's field index of each column (-1 for the running number or a missing field).
template <size_t N> QVector<int> fieldsOf(const db::Dataset& ds, const Column (&cols)[N]) {
    QVector<int> idx;
    idx.reserve(int(N));
    for (const Column& c : cols)
        idx << (c.field ? ds.fieldIndex(QString::fromLatin1(c.field)) : -1);
    return idx;
}

// Dates as the locale's short text, each day formatted once per export.
class DateTexts {
public:
    // Formats a date only on a miss, so a date repeated over many transactions is formatted once
    // per DateTexts.
    const QString& text(const QDate& date) {
        auto it = m_texts.constFind(date);
        if (it == m_texts.constEnd())
            it = m_texts.insert(date, m_locale.toString(date, QLocale::ShortFormat));
        return it.value();
    }

private:
    // A default-constructed QLocale takes the default locale current when this object is built.
    QLocale m_locale;
    QHash<QDate, QString> m_texts;
};

// One dataset row as sheet values; amounts and volumes stay exact decimals.
template <size_t N>
void appendValues(QList<Value>& values, const db::Dataset& ds, const QVector<int>& fields, int row,
                  int number, const Column (&cols)[N], DateTexts& dates) {
    // fields must be parallel to cols, built by fieldsOf from the same table.
    for (size_t i = 0; i < N; ++i) {
        const Column& c = cols[i];
        // The running number is written as text, like the "No" heading's other text columns.
        if (!c.field) {
            values << Value(QString::number(number));
            continue;
        }
        // A missing field (index -1) is read as a null QVariant, so it writes an empty cell just
        // like a null value.
        const QVariant v = fields[int(i)] >= 0 ? ds.value(row, fields[int(i)]) : QVariant();
        if (v.isNull()) {
            values << Value();
            continue;
        }
        switch (c.kind) {
        case Kind::Text:
            values << Value(v.toString());
            break;
        case Kind::IntText:
            // The cell holds text, not a number, so Excel does not sum or reformat the index.
            values << Value(QString::number(v.toInt()));
            break;
        case Kind::DateText:
            // Only the date part is kept; any time of day is dropped.
            values << Value(dates.text(v.toDateTime().date()));
            break;
        case Kind::Number:
            // Goes through db::Decimal and its string form, so the amount is never rounded through
            // a double.
            values << Value(workbook::ExactNumber{db::Dataset::toDecimal(v).toString()});
            break;
        }
    }
}

// Rows of the sheet "RAP" (the register's columns, then the commitments).
class RapRows {
public:
    // Field indexes are looked up once per dataset here, not once per row.
    explicit RapRows(const db::Dataset& ds)
        : m_ds(ds), m_rap(fieldsOf(ds, kRap)), m_committed(fieldsOf(ds, kCommitted)) {}
    // The running number is row + 1, so the first data row is numbered 1; commitment columns
    // follow the register's columns in the same row.
    QList<Value> operator()(int row) const {
        QList<Value> v;
        v.reserve(int(std::size(kRap) + std::size(kCommitted)));
        appendValues(v, m_ds, m_rap, row, row + 1, kRap, m_dates);
        appendValues(v, m_ds, m_committed, row, row + 1, kCommitted, m_dates);
        return v;
    }

private:
    // Only a reference is kept: the dataset must outlive this object.
    const db::Dataset& m_ds;
    QVector<int> m_rap, m_committed;
    // Mutable because operator() is const but fills the date cache.
    mutable DateTexts m_dates;
};

// Rows of the sheet "Detail".
class DetailRows {
public:
    explicit DetailRows(const db::Dataset& ds) : m_ds(ds), m_fields(fieldsOf(ds, kDetail)) {}
    QList<Value> operator()(int row) const {
        QList<Value> v;
        v.reserve(int(std::size(kDetail)));
        appendValues(v, m_ds, m_fields, row, row + 1, kDetail, m_dates);
        return v;
    }

private:
    const db::Dataset& m_ds;
    QVector<int> m_fields;
    mutable DateTexts m_dates;
};

// Counts written rows and calls progress every 200 rows and at the last one; with a total of 450
// it reports at 200, 400 and 450. A false reply throws from step, leaving the writing loop.
class Counter {
public:
    Counter(int total, const RealizationExport::Progress& progress, const QString& file)
        : m_total(total), m_progress(progress), m_file(file) {}
    // writeNew counts transactions before awaitTransactions has run, so it corrects the total
    // afterwards.
    void setTotal(int total) { m_total = total; }
    void step() {
        ++m_done;
        if (m_progress && (m_done % 200 == 0 || m_done == m_total) && !m_progress(m_done, m_total))
            throw WorkbookError(WorkbookError::Reason::Cancelled, m_file,
                                QStringLiteral("Export ke %1 dibatalkan.").arg(m_file));
    }

private:
    int m_total;
    int m_done = 0;
    // A reference to the caller's callable, which must outlive the Counter.
    const RealizationExport::Progress& m_progress;
    QString m_file;
};

void say(const RealizationExport::Log& log, const char* text) {
    if (log)
        log(QString::fromLatin1(text));
}

} // namespace

// The callback is moved out and m_ready cleared before it runs, so it runs at most once and a
// nested or later call returns at once; a moved-from std::function is not guaranteed empty, hence
// the explicit reset.
void RealizationExport::awaitTransactions() {
    if (!m_ready)
        return;
    const std::function<void()> ready = std::move(m_ready);
    m_ready = {};
    ready();
}

QStringList RealizationExport::rapHeadings() {
    return headingsOf(kRap);
}
QStringList RealizationExport::detailHeadings() {
    return headingsOf(kDetail);
}
QStringList RealizationExport::committedHeadings() {
    return headingsOf(kCommitted);
}

// Example: for "report.xls" it tries "report.xlsx", then "report (2).xlsx", "report (3).xlsx" and
// so on until a name is free; completeBaseName keeps dots other than the last suffix.
QString RealizationExport::xlsxBeside(const QString& xlsPath) {
    const QFileInfo info(xlsPath);
    const QString base = info.dir().filePath(info.completeBaseName());
    QString candidate = base + QStringLiteral(".xlsx");
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = QStringLiteral("%1 (%2).xlsx").arg(base).arg(n);
    return candidate;
}

// A new workbook skips every check; an existing one is checked for both sheets and all headings
// first, then for its format, each failure throwing a WorkbookError before any row is written.
RealizationExport::Result RealizationExport::run(const QString& path, Target target,
                                                 const Progress& progress, const Log& log) {
    if (target == Target::NewWorkbook)
        return writeNew(path, progress, log);
    // Opened here only to check it; convertXls opens it again to copy it.
    const workbook::Workbook book = workbook::Workbook::open(path);
    const QString shown = QFileInfo(path).fileName();
    for (const auto& [sheet, headings] : {std::pair{QStringLiteral("RAP"), rapHeadings()},
                                          std::pair{QStringLiteral("Detail"), detailHeadings()}}) {
        const workbook::Sheet* s = book.findSheet(sheet);
        if (!s)
            throw WorkbookError(
                WorkbookError::Reason::NoSuchSheet, path,
                QStringLiteral("%1 tidak memiliki sheet \"%2\".").arg(shown, sheet));
        const QStringList missing = workbook::Table(*s).missingColumns(headings);
        if (!missing.isEmpty())
            throw WorkbookError(WorkbookError::Reason::InvalidValue, path,
                                QStringLiteral("Sheet \"%1\" di %2 tidak memiliki kolom %3.")
                                    .arg(sheet, shown, missing.join(QStringLiteral(", "))));
    }
    say(log, "File Excel Connected.");
    // An .xls is never written in place; its contents and the new rows go to a new .xlsx beside
    // it.
    if (book.format() == workbook::Format::Xls)
        return convertXls(path, progress, log);
    if (book.format() != workbook::Format::Xlsx)
        throw WorkbookError(WorkbookError::Reason::CannotWrite, path,
                            QStringLiteral("%1 bukan workbook .xlsx atau .xls; pilih workbook "
                                           "Excel untuk export.")
                                .arg(shown));
    return appendTo(path, progress, log);
}

// Awaits transactions first, because the counter's total and the Detail rows need them.
RealizationExport::Result RealizationExport::appendTo(const QString& path, const Progress& progress,
                                                      const Log& log) {
    awaitTransactions();
    workbook::XlsxAppender out(path);
    const QString rap = QStringLiteral("RAP"), detail = QStringLiteral("Detail");
    // The sheets' own spelling of their names.
    QString rapName = rap, detailName = detail;
    // Each target sheet is addressed by its own spelling in the file; if several names match, the
    // last one wins.
    for (const QString& n : out.sheetNames()) {
        if (workbook::sameSheetName(n, rap))
            rapName = n;
        if (workbook::sameSheetName(n, detail))
            detailName = n;
    }
    Counter counter(m_lines.rowCount() + m_transactions.rowCount(), progress, path);
    Result r;
    const RapRows rapRow(m_lines);
    const DetailRows detailRow(m_transactions);
    for (int row = 0; row < m_lines.rowCount(); ++row) {
        out.appendRow(rapName, rapRow(row));
        counter.step();
    }
    r.linesWritten = m_lines.rowCount();
    for (int row = 0; row < m_transactions.rowCount(); ++row) {
        out.appendRow(detailName, detailRow(row));
        counter.step();
    }
    r.transactionsWritten = m_transactions.rowCount();
    // Commit runs only after every row; a cancel thrown from counter.step skips it.
    out.commit();
    say(log, "Export Data RAP Succeed.");
    say(log, "Export Data Detail Succeed.");
    say(log, "Export Data Done.");
    r.writtenFile = path;
    return r;
}

// Copies every sheet in file order; "RAP" and "Detail" get the new rows starting one past
// sheet.lastRow(), so a sheet whose last row is 10 gets them from 11.
RealizationExport::Result RealizationExport::convertXls(const QString& path,
                                                        const Progress& progress, const Log& log) {
    awaitTransactions();
    const workbook::Workbook book = workbook::Workbook::open(path);
    const QString target = xlsxBeside(path);
    workbook::XlsxStreamWriter out(target); // each sheet as read, then its new rows below
    Counter counter(m_lines.rowCount() + m_transactions.rowCount(), progress, path);
    Result r;
    const RapRows rapRow(m_lines);
    const DetailRows detailRow(m_transactions);
    // Sheets other than "RAP" and "Detail" are copied unchanged.
    for (const QString& name : book.sheetNames()) {
        const workbook::Sheet& sheet = book.sheet(name);
        out.addSheet(sheet.name());
        out.writeSheet(sheet);
        const bool isRap = workbook::sameSheetName(name, QStringLiteral("RAP"));
        const bool isDetail = workbook::sameSheetName(name, QStringLiteral("Detail"));
        int next = sheet.lastRow() + 1;
        if (isRap) {
            for (int row = 0; row < m_lines.rowCount(); ++row, ++next) {
                out.writeRow(next, rapRow(row));
                counter.step();
            }
            r.linesWritten = m_lines.rowCount();
        } else if (isDetail) {
            for (int row = 0; row < m_transactions.rowCount(); ++row, ++next) {
                out.writeRow(next, detailRow(row));
                counter.step();
            }
            r.transactionsWritten = m_transactions.rowCount();
        }
    }
    out.close();
    say(log, "Export Data RAP Succeed.");
    say(log, "Export Data Detail Succeed.");
    say(log, "Export Data Done.");
    r.writtenFile = target;
    // Tells the caller the rows went to a new file, whose name is in writtenFile.
    r.convertedFromXls = true;
    return r;
}

// Streams "RAP" before waiting for transactions, so reading them can overlap with writing the
// first sheet.
RealizationExport::Result RealizationExport::writeNew(const QString& path, const Progress& progress,
                                                      const Log& log) {
    workbook::XlsxStreamWriter out(path); // every sheet top to bottom, streamed
    Counter counter(m_lines.rowCount() + m_transactions.rowCount(), progress, path);
    const QString money = QStringLiteral("#,##0.00;(#,##0.00)");
    const QString volume = QStringLiteral("#,##0.000;(#,##0.000)");
    const workbook::CellStyle bold{QString(), true};

    // One formatted sheet: headings, formats by heading, rows, totals of the amounts.
    auto sheet = [&](const QString& name, const QList<const Column*>& cols, const db::Dataset& ds,
                     const std::function<QList<Value>(int)>& rows) {
        QStringList headings;
        for (const Column* c : cols)
            headings << QString::fromLatin1(c->heading);
        QList<int> totals;
        QList<double> widths;
        QList<std::pair<int, QString>> formats;
        for (int i = 0; i < cols.size(); ++i) {
            const QString h = headings[i];
            // Formats go by heading suffix: "Volume" gets three decimals, "Harga", "Total" and
            // "Persentase" two, both with negatives in parentheses; "Index" and text columns get
            // none.
            const bool isVolume = h.endsWith(QLatin1String("Volume"));
            const bool isMoney = h.endsWith(QLatin1String("Harga")) ||
                                 h.endsWith(QLatin1String("Total")) ||
                                 h.endsWith(QLatin1String("Persentase"));
            // "Uraian" description columns are 40 wide, the others 16.
            widths << (h.startsWith(QLatin1String("Uraian")) ? 40 : 16);
            if (isVolume)
                formats.append({i, volume});
            else if (isMoney)
                formats.append({i, money});
            // Totals go only under headings ending in "Total", such as RAP_Total, Komitmen_Total,
            // Sisa_Total and the Detail sheet's Total.
            if (h.endsWith(QLatin1String("Total")))
                totals << i;
        }
        out.addHeadedSheet(name, headings, widths, formats);
        const int count = ds.rowCount();
        for (int row = 0; row < count; ++row) {
            // Headings take row 1, so dataset row r lands on sheet row r + 2.
            out.writeRow(row + 2, rows(row));
            counter.step();
        }
        // The filter covers the heading row and every data row; an empty sheet gets it over the
        // headings alone.
        out.setAutoFilter(workbook::CellRange{1, 0, count + 1, int(headings.size()) - 1});
        // An empty sheet gets no TOTAL row.
        if (count == 0)
            return;
        // One blank row separates data from totals: 10 rows fill 2 to 11 and TOTAL goes on 13.
        const int totalRow = count + 3;
        out.write(totalRow, 0, Value(QStringLiteral("TOTAL")), bold);
        for (int i : totals) {
            // The cached result comes from the exact sum.
            db::Decimal sum;
            const int field = ds.fieldIndex(QString::fromLatin1(cols[i]->field));
            // Only values held as db::Decimal are summed; a missing field leaves the sum at its
            // default.
            for (int row = 0; field >= 0 && row < count; ++row) {
                const QVariant v = ds.value(row, field);
                if (v.metaType() == QMetaType::fromType<db::Decimal>())
                    sum += v.value<db::Decimal>();
            }
            const QString col = workbook::Cell::columnName(i);
            // SUBTOTAL(9, ...) sums only the rows left visible by the filter, e.g. for column C
            // and 10 rows it reads SUBTOTAL(9,C2:C11); the cached value is the unfiltered exact
            // sum.
            out.writeFormula(
                totalRow, i, QStringLiteral("SUBTOTAL(9,%1%2:%1%3)").arg(col).arg(2).arg(count + 1),
                workbook::ExactNumber{sum.toString()}, workbook::CellStyle{money, true});
        }
    };

    // Pointers into the static tables, so they stay valid; the RAP sheet lists kRap then
    // kCommitted, the same order RapRows writes.
    QList<const Column*> rapCols, detailCols;
    for (const Column& c : kRap)
        rapCols << &c;
    for (const Column& c : kCommitted)
        rapCols << &c;
    for (const Column& c : kDetail)
        detailCols << &c;

    Result r;
    sheet(QStringLiteral("RAP"), rapCols, m_lines, RapRows(m_lines));
    r.linesWritten = m_lines.rowCount();
    awaitTransactions(); // read meanwhile, in the background when the caller chose so
    // The total is reset now that m_transactions holds its rows, so progress reaches exactly the
    // final count.
    counter.setTotal(m_lines.rowCount() + m_transactions.rowCount());
    sheet(QStringLiteral("Detail"), detailCols, m_transactions, DetailRows(m_transactions));
    r.transactionsWritten = m_transactions.rowCount();
    // Closed only after both sheets; a cancel thrown earlier skips it.
    out.close();
    say(log, "Export Data RAP Succeed.");
    say(log, "Export Data Detail Succeed.");
    say(log, "Export Data Done.");
    r.writtenFile = path;
    return r;
}

} // namespace budget
