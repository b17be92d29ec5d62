// The workbook layer against its floors: reading a 50,000-row .xlsx (target under
// 2 s) next to unzipping its sheet XML and tokenizing it with no cells built; writing
// a 20,000-row formatted .xlsx next to deflating the same amount of sheet XML;
// appending 20,000 rows to a template.
#include "BenchLines.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/XlsxAppender.h"
#include "platform/workbook/XlsxStreamWriter.h"
#include "platform/workbook/XlsxWriter.h"
#include "platform/workbook/ZipArchive.h"

#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <benchmark/benchmark.h>
#include <zip.h>

namespace {

using namespace workbook;

// A single temporary folder shared by all benchmarks, removed when the program exits.
QTemporaryDir& tempDir() {
    static QTemporaryDir dir;
    return dir;
}

// Nineteen headings for columns 0 to 18. rapRow returns one value per heading in the same order.
const QStringList kHeadings = {"No",
                               "Kategori",
                               "Sub_Kategori",
                               "Kode_Pekerjaan",
                               "Jenis_Pekerjaan",
                               "Index",
                               "Uraian_RAP",
                               "Uraian_RAPDetail",
                               "Lokasi",
                               "Satuan",
                               "RAP_Volume",
                               "RAP_Harga",
                               "RAP_Total",
                               "Realisasi_Volume",
                               "Realisasi_Harga",
                               "Realisasi_Total",
                               "Balance_Volume",
                               "Balance_Total",
                               "Balance_Persentase"};

// For i = 5: volume = 10 + 5 × 0.25 = 11.25, price = 15000 + 5 × 125.5 = 15627.5, done = 11.25 × 5
// / 10 = 5.625. The balance is then 5.625 and the percentage 50. Columns 0 to 9 are text and 10 to
// 18 are numbers.
QList<Value> rapRow(int i) {
    const double volume = 10 + i % 97 * 0.25;
    const double price = 15000 + i % 1013 * 125.5;
    const double done = volume * (i % 10) / 10.0;
    return {QString::number(i),
            QStringLiteral("Kategori %1").arg(i % 7),
            QStringLiteral("Sub %1").arg(i % 31),
            QStringLiteral("4.%1.%2").arg(i % 50).arg(i % 9),
            QStringLiteral("Pekerjaan struktur lantai %1").arg(i % 40),
            QString::number(i % 300),
            QStringLiteral("Uraian pekerjaan nomor %1 untuk blok %2").arg(i).arg(i % 12),
            QStringLiteral("Detail %1").arg(i),
            QStringLiteral("Blok %1").arg(i % 12),
            QStringLiteral("m3"),
            volume,
            price,
            volume * price,
            done,
            price,
            done * price,
            volume - done,
            (volume - done) * price,
            volume > 0 ? (volume - done) / volume * 100 : 0.0};
}

// Rows are 1-based, with the headings in row 1 and data from row 2. Columns are 0-based. Columns
// 10, 13 and 16 (volumes) get four decimals, and the other numeric columns get whole numbers. The
// autofilter spans rows 1 to rows + 1 over columns 0 to 18.
void writeRap(const QString& path, int rows) {
    XlsxWriter w(path);
    w.addSheet(QStringLiteral("RAP"));
    w.writeHeadings(1, kHeadings);
    w.setColumnWidth(6, 45);
    for (int c = 10; c < 19; ++c)
        w.setColumnFormat(c, c == 10 || c == 13 || c == 16
                                 ? QStringLiteral("#,##0.0000;(#,##0.0000)")
                                 : QStringLiteral("#,##0;(#,##0)"));
    for (int r = 0; r < rows; ++r)
        w.writeRow(r + 2, rapRow(r));
    w.freezeRows(1);
    w.setAutoFilter({1, 0, rows + 1, 18});
    w.close();
}

// Writes the 50,000-row file once, on the first call, so no timed loop pays for it.
QString readFixture() {
    static const QString path = [] {
        const QString p = tempDir().filePath(QStringLiteral("read50k.xlsx"));
        writeRap(p, 50000);
        return p;
    }();
    return path;
}

void BM_ReadXlsx50k(benchmark::State& state) {
    const QString path = readFixture();
    for (auto _ : state) {
        const Workbook wb = Workbook::open(path);
        const Table t(wb.sheet(QStringLiteral("RAP")));
        double sum = 0;
        // Reads column 12 as a number and the length of column 6's text, so both numeric and
        // shared-string cells are touched.
        for (int r = 0; r < t.recordCount(); ++r)
            sum += t.value(r, 12).toNumber().value + t.value(r, 6).text().size();
        benchmark::DoNotOptimize(sum);
    }
    // Lets the library report rows per second.
    state.SetItemsProcessed(state.iterations() * 50000);
}

// Floor: inflating the parts the reader needs, nothing parsed.
void BM_ReadXlsx50kFloorUnzip(benchmark::State& state) {
    const QString path = readFixture();
    for (auto _ : state) {
        // Inflates only the sheet and shared-strings parts the reader uses.
        ZipArchive zip(path, Limits());
        qint64 n = zip.read(QStringLiteral("xl/worksheets/sheet1.xml")).size();
        n += zip.read(QStringLiteral("xl/sharedStrings.xml")).size();
        benchmark::DoNotOptimize(n);
    }
}

// Floor: inflating and tokenizing the sheet XML with Qt's reader, no cells built.
void BM_ReadXlsx50kFloorTokenize(benchmark::State& state) {
    const QString path = readFixture();
    for (auto _ : state) {
        ZipArchive zip(path, Limits());
        QXmlStreamReader xml(zip.read(QStringLiteral("xl/worksheets/sheet1.xml")));
        qint64 n = 0;
        // readNext returns the token type, and summing it keeps the loop from being optimised
        // away. main uses this as the floor for the read benchmark.
        while (!xml.atEnd())
            n += xml.readNext();
        benchmark::DoNotOptimize(n);
    }
}

void BM_WriteXlsx20k(benchmark::State& state) {
    // Each round rewrites the same path.
    const QString path = tempDir().filePath(QStringLiteral("write20k.xlsx"));
    for (auto _ : state)
        writeRap(path, 20000);
    state.SetItemsProcessed(state.iterations() * 20000);
}

// Floor: deflating the sheet XML of the same rows into a zip, nothing else.
void BM_WriteXlsx20kFloorDeflate(benchmark::State& state) {
    // The source file is written before the loop, so the floor deflates exactly the XML the writer
    // produced for the same 20,000 rows.
    const QString source = tempDir().filePath(QStringLiteral("write20k-floor-source.xlsx"));
    writeRap(source, 20000);
    ZipArchive zip(source, Limits());
    const QByteArray sheet = zip.read(QStringLiteral("xl/worksheets/sheet1.xml"));
    const QByteArray strings = zip.read(QStringLiteral("xl/sharedStrings.xml"));
    const QByteArray out = QFile::encodeName(tempDir().filePath(QStringLiteral("floor.zip")));
    for (auto _ : state) {
        int error = 0;
        // ZIP_TRUNCATE starts each round from an empty archive. zip_source_buffer is given 0 for
        // freep, so libzip never frees the QByteArray data.
        zip_t* z = zip_open(out.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        const zip_int64_t a =
            zip_file_add(z, "sheet1.xml",
                         zip_source_buffer(z, sheet.constData(), zip_uint64_t(sheet.size()), 0), 0);
        const zip_int64_t b = zip_file_add(
            z, "sharedStrings.xml",
            zip_source_buffer(z, strings.constData(), zip_uint64_t(strings.size()), 0), 0);
        // zlib's default level, as libxlsxwriter uses.
        zip_set_file_compression(z, zip_uint64_t(a), ZIP_CM_DEFLATE, 6);
        zip_set_file_compression(z, zip_uint64_t(b), ZIP_CM_DEFLATE, 6);
        // libzip compresses and writes the archive on zip_close, so this call carries the deflate
        // time.
        zip_close(z);
    }
}

// The same rows through the streaming writer the budget export uses.
void BM_WriteXlsx20kStream(benchmark::State& state) {
    const QString path = tempDir().filePath(QStringLiteral("stream20k.xlsx"));
    for (auto _ : state) {
        // Same sheet, widths, formats, headings, rows and filter as writeRap, through the
        // streaming writer. Here the freeze and formats are set before any row.
        XlsxStreamWriter w(path);
        w.addSheet(QStringLiteral("RAP"));
        w.setColumnWidth(6, 45);
        for (int c = 10; c < 19; ++c)
            w.setColumnFormat(c, c == 10 || c == 13 || c == 16
                                     ? QStringLiteral("#,##0.0000;(#,##0.0000)")
                                     : QStringLiteral("#,##0;(#,##0)"));
        w.freezeRows(1);
        w.writeHeadings(1, kHeadings);
        for (int r = 0; r < 20000; ++r)
            w.writeRow(r + 2, rapRow(r));
        w.setAutoFilter({1, 0, 20001, 18});
        w.close();
    }
    state.SetItemsProcessed(state.iterations() * 20000);
}

void BM_Append20k(benchmark::State& state) {
    // A zero-row RAP file gives a template with only headings, widths, formats, freeze and filter.
    const QString templ = tempDir().filePath(QStringLiteral("template.xlsx"));
    writeRap(templ, 0);
    const QString path = tempDir().filePath(QStringLiteral("append20k.xlsx"));
    for (auto _ : state) {
        // Restoring the template copy is left out of the timing, so only the appends and the
        // commit are measured.
        state.PauseTiming();
        QFile::remove(path);
        QFile::copy(templ, path);
        state.ResumeTiming();
        XlsxAppender a(path);
        for (int r = 0; r < 20000; ++r)
            a.appendRow(QStringLiteral("RAP"), rapRow(r));
        a.commit();
    }
    state.SetItemsProcessed(state.iterations() * 20000);
}

} // namespace

// Counts are fixed because each round reads or writes tens of thousands of rows.
BENCHMARK(BM_ReadXlsx50k)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadXlsx50kFloorUnzip)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadXlsx50kFloorTokenize)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WriteXlsx20k)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WriteXlsx20kFloorDeflate)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WriteXlsx20kStream)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Append20k)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    // The read target <2000 is the 2 s goal. The append line has neither a floor nor a target.
    benchline::run(
        argc, argv,
        {{"workbook.read_50k_rows", "BM_ReadXlsx50k", "BM_ReadXlsx50kFloorTokenize", "<2000"},
         {"workbook.write_20k_rows", "BM_WriteXlsx20k", "BM_WriteXlsx20kFloorDeflate", nullptr},
         {"workbook.write_20k_rows_streamed", "BM_WriteXlsx20kStream",
          "BM_WriteXlsx20kFloorDeflate", nullptr},
         {"workbook.append_20k_rows", "BM_Append20k", nullptr, nullptr}});
    return 0;
}
