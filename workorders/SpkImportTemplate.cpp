/*
 * Writes the blank import workbook for a project. budgetItems reads the project's labour budget
 * items with their committed volume, and write streams four sheets in this order: HEADER, DETAIL,
 * RAP and PETUNJUK. HEADER and DETAIL take their headings from SpkImport's column lists, so the
 * template carries the same headings the import reads. The RAP sheet lists each item with its
 * budget volume, remaining volume and price, and PETUNJUK pairs each HEADER and DETAIL column with
 * a help text.
 */
#include "SpkImportTemplate.h"

#include "SpkImport.h"
#include "SpkQueries.h"
#include "db/Dataset.h"
#include "platform/workbook/XlsxStreamWriter.h"

namespace workorders {

namespace {

// Column name and help text pairs for PETUNJUK, built once on first call; the list order is the
// row order on that sheet.
const QList<std::pair<QString, QString>>& headerHelp() {
    static const QList<std::pair<QString, QString>> help = {
        {"HEADERID", "Nomor urut SPK di file ini (bilangan bulat, tidak boleh kembar)."},
        {"SPKNO", "Nomor SPK; baris tanpa nomor dilewati."},
        {"MANDORCODE", "Nama mandor persis seperti di daftar perusahaan."},
        {"RETENTION", "Retensi dalam persen, misalnya 5."},
        {"PPH", "PPh dalam persen, misalnya 2."},
        {"SPKDESC", "Catatan SPK (boleh kosong)."},
        {"SPKDATE", "Tanggal SPK (sel tanggal, atau teks yyyy-mm-dd)."},
        {"PPN", "TRUE bila SPK dikenai PPN, FALSE bila tidak."},
    };
    return help;
}

const QList<std::pair<QString, QString>>& detailHelp() {
    static const QList<std::pair<QString, QString>> help = {
        {"HEADERID", "HEADERID dari SPK di sheet HEADER."},
        {"COSTCODE", "Cost code item RAP (lihat sheet RAP)."},
        {"RAPINDEX", "RAP index item RAP (lihat sheet RAP)."},
        {"RAP2INDEX", "RAP2 index item RAP (lihat sheet RAP)."},
        {"WORKDESC", "Uraian pekerjaan."},
        {"UNIT", "Kode satuan, misalnya m3."},
        {"VOLUME", "Volume, lebih dari 0."},
        {"PRICE", "Harga satuan."},
        {"SUBTOTAL", "Tidak dibaca; boleh diisi rumus VOLUME x PRICE."},
        {"COMMENT", "Keterangan baris (boleh kosong)."},
    };
    return help;
}

} // namespace

QList<SpkImportTemplate::BudgetItem> SpkImportTemplate::budgetItems(db::Connection* connection,
                                                                    int projectID) {
    // kProjectRAPUpah ends with its WHERE clause, so the appended ORDER BY sorts by cost code,
    // then RAPIndex, then RAP2Index.
    db::Dataset ds(connection,
                   QString::fromUtf8(SpkQueries::kProjectRAPUpah) +
                       QStringLiteral(" ORDER BY co.CoaCode, r2.RAPIndex, r2.RAP2Index"));
    ds.reopen({{QStringLiteral("ProjectID"), projectID}});
    QList<BudgetItem> items;
    // The braced values fill BudgetItem in its field order, so TrxPreviousQuantity lands in
    // committed; reordering the struct's fields would misplace them.
    for (ds.first(); !ds.atEnd(); ds.next())
        items.append({ds.asString(u"CoaCode"), ds.asString(u"CoaName"), ds.asInt(u"RAPIndex"),
                      ds.asInt(u"RAP2Index"), ds.asString(u"RAP2Desc"),
                      ds.asString(u"MeasurementCode"), ds.asDecimal(u"RAPQuantity"),
                      ds.asDecimal(u"TrxPreviousQuantity"), ds.asDecimal(u"RAPPriceAmount")});
    return items;
}

void SpkImportTemplate::write(const QString& path) const {
    using namespace workbook;
    XlsxStreamWriter w(path);
    w.addHeadedSheet(QStringLiteral("HEADER"), SpkImport::headerColumns(),
                     {14, 14, 30, 14, 14, 30, 14, 14});
    w.addHeadedSheet(QStringLiteral("DETAIL"), SpkImport::detailColumns(),
                     {12, 12, 12, 12, 35, 12, 12, 12, 12, 35});

    const QStringList rapHeadings = {"COSTCODE",   "JENIS PEKERJAAN", "RAPINDEX",
                                     "RAP2INDEX",  "URAIAN",          "UNIT",
                                     "VOLUME RAP", "SISA VOLUME",     "HARGA RAP"};
    // Formats are keyed by zero-based column: 6 and 7 (the two volumes) get three decimals and 8
    // (the price) none, each with negatives in parentheses.
    w.addHeadedSheet(QStringLiteral("RAP"), rapHeadings, {12, 30, 10, 10, 40, 8, 14, 14, 16},
                     {{6, QStringLiteral("#,##0.000;(#,##0.000)")},
                      {7, QStringLiteral("#,##0.000;(#,##0.000)")},
                      {8, QStringLiteral("#,##0;(#,##0)")}});
    // Rows are one-based and row 1 holds the headings, so items start at row 2.
    int row = 2;
    // Decimals go in as ExactNumber text rather than doubles. The remaining volume is quantity
    // minus committed, for example 100 - 120 = -20, which the format shows as (20.000).
    for (const BudgetItem& item : m_items)
        w.writeRow(row++,
                   {item.costCode, item.costName, double(item.rapIndex), double(item.rap2Index),
                    item.description, item.unit, ExactNumber{item.quantity.toString()},
                    ExactNumber{(item.quantity - item.committed).toString()},
                    ExactNumber{item.price.toString()}});
    // After the loop, row is one past the last item, so three items fill rows 2 to 4 and the
    // filter spans rows 1 to 4, columns 0 to 8; with no items no filter is set.
    if (!m_items.isEmpty())
        w.setAutoFilter({1, 0, row - 1, int(rapHeadings.size()) - 1});

    w.addSheet(QStringLiteral("PETUNJUK"));
    w.setColumnWidth(0, 14);
    w.setColumnWidth(1, 70);
    row = 1;
    // Each sheet gets a styled title row, one row per column and an empty row: HEADER's title is
    // row 1, its eight help rows are 2 to 9, row 10 stays empty and DETAIL's title is row 11.
    for (const auto& [sheet, help] : {std::pair{QStringLiteral("HEADER"), &headerHelp()},
                                      {QStringLiteral("DETAIL"), &detailHelp()}}) {
        w.write(row++, 0, QStringLiteral("Sheet %1").arg(sheet), CellStyle{QString(), true});
        for (const auto& [column, text] : *help)
            w.writeRow(row++, {column, text});
        ++row;
    }
    w.close();
}

} // namespace workorders
