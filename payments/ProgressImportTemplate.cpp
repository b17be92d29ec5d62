/*
 * Builds the import workbook. payableLines queries the project's work-order lines that can be paid
 * now, together with their progress so far. write streams four sheets: empty HEADER and DETAIL
 * sheets with headings, an SPK sheet listing those lines with the volume still open, and a
 * PETUNJUK sheet of column help taken from kHelp. The SPK sheet supplies the SPKNO and SPKDINDEX
 * values that DETAIL rows refer to.
 */
#include "ProgressImportTemplate.h"

#include "db/Dataset.h"
#include "platform/workbook/XlsxStreamWriter.h"

namespace payments {

namespace {

// Lines of approved work orders (status 2) that can take a payment now (none open: every
// earlier one closed or cancelled), with the progress of payments not cancelled.
const char* const kPayableLines = R"sql(
SELECT s.SPKCode, d.SPKDIndex, c.CompanyName, d.SPKDWorkDesc, m.MeasurementCode,
       d.SPKDQuantity,
       coalesce((SELECT sum(pd.PaymentQuantity)
                 FROM mstProjectSPKPaymentDetail pd
                 JOIN mstProjectSPKPayment p
                   ON p.SPKCode = pd.SPKCode AND p.PaymentIndex = pd.PaymentIndex
                 WHERE pd.SPKCode = d.SPKCode AND pd.SPKDIndex = d.SPKDIndex
                   AND p.StatusID <> 3), 0) AS PaidQuantity
FROM mstProjectSPK s
JOIN mstProjectSPKDetail d ON d.SPKCode = s.SPKCode
LEFT JOIN mstCompany c ON c.CompanyID = s.CompanyID
LEFT JOIN prefMeasurement m ON m.MeasurementID = d.MeasurementID
WHERE s.ProjectID = :ProjectID AND s.StatusID = 2
  AND NOT EXISTS (SELECT 1 FROM mstProjectSPKPayment o
                  WHERE o.SPKCode = s.SPKCode AND o.StatusID NOT IN (5, 3))
ORDER BY c.CompanyName, s.SPKCode, d.SPKDIndex
)sql";

// An entry with empty text is written alone in column 0 with a CellStyle. The all-empty entry
// produces an empty row between the two sheet sections.
const QList<std::pair<QString, QString>> kHelp = {
    {"Sheet HEADER", QString()},
    {"HEADERID", "Nomor urut kwitansi di file ini (bilangan bulat, tidak boleh kembar)."},
    {"INVOICEDATE", "Tanggal kwitansi (sel tanggal, atau teks yyyy-mm-dd)."},
    {"INVOICENO", "Nomor kwitansi."},
    {"PERIODBEGIN", "Awal periode pembayaran."},
    {"PERIODEND", "Akhir periode pembayaran."},
    {"MANDORCODE", "Nama mandor persis seperti di daftar perusahaan."},
    {QString(), QString()},
    {"Sheet DETAIL", QString()},
    {"HEADERID", "HEADERID dari kwitansi di sheet HEADER."},
    {"SPKNO", "Nomor SPK (lihat sheet SPK); SPK harus milik mandor kwitansi."},
    {"SPKDINDEX", "Nomor item SPK (lihat sheet SPK)."},
    {"VOLUME", "Volume progress periode ini; jumlah dengan yang sudah dibayar tidak melebihi "
               "volume SPK."},
};

} // namespace

QList<ProgressImportTemplate::WorkOrderLine>
ProgressImportTemplate::payableLines(db::Connection* connection, int projectID) {
    db::Dataset ds(connection, QString::fromUtf8(kPayableLines));
    ds.reopen({{QStringLiteral("ProjectID"), projectID}});
    QList<WorkOrderLine> lines;
    // Every row becomes one WorkOrderLine in query order (company, work order, line index).
    // PaidQuantity is coalesced to 0 for lines with no payments.
    for (ds.first(); !ds.atEnd(); ds.next())
        lines.append({ds.asString(u"SPKCode"), ds.asInt(u"SPKDIndex"), ds.asString(u"CompanyName"),
                      ds.asString(u"SPKDWorkDesc"), ds.asString(u"MeasurementCode"),
                      ds.asDecimal(u"SPKDQuantity"), ds.asDecimal(u"PaidQuantity")});
    return lines;
}

void ProgressImportTemplate::write(const QString& path) const {
    using namespace workbook;
    XlsxStreamWriter w(path);
    w.addHeadedSheet(
        QStringLiteral("HEADER"),
        {"HEADERID", "INVOICEDATE", "INVOICENO", "PERIODBEGIN", "PERIODEND", "MANDORCODE"},
        {14, 14, 14, 14, 14, 30});
    w.addHeadedSheet(QStringLiteral("DETAIL"), {"HEADERID", "SPKNO", "SPKDINDEX", "VOLUME"},
                     {12, 20, 12, 12});

    const QStringList spk = {"SPKNO", "SPKDINDEX",  "MANDOR",        "URAIAN",
                             "UNIT",  "VOLUME SPK", "SUDAH DIBAYAR", "SISA"};
    const QString volume = QStringLiteral("#,##0.0000;(#,##0.0000)");
    w.addHeadedSheet(QStringLiteral("SPK"), spk, {20, 10, 30, 40, 8, 14, 14, 14},
                     {{5, volume}, {6, volume}, {7, volume}});
    // Example: five lines go to rows 2 to 6, leaving row at 7, so the filter spans rows 1 to 6 and
    // columns 0 to 7.
    int row = 2;
    for (const WorkOrderLine& l : m_lines)
        w.writeRow(row++, {l.spkCode, double(l.index), l.foreman, l.description, l.unit,
                           ExactNumber{l.quantity.toString()}, ExactNumber{l.paid.toString()},
                           ExactNumber{(l.quantity - l.paid).toString()}});
    // An empty list gets no auto-filter.
    if (!m_lines.isEmpty())
        w.setAutoFilter({1, 0, row - 1, int(spk.size()) - 1});

    w.addSheet(QStringLiteral("PETUNJUK"));
    w.setColumnWidth(0, 14);
    w.setColumnWidth(1, 80);
    // Help rows restart at row 1 on the new sheet.
    row = 1;
    for (const auto& [column, text] : kHelp) {
        if (text.isEmpty())
            w.write(row, 0, column, CellStyle{QString(), true});
        else
            w.writeRow(row, {column, text});
        ++row;
    }
    // close completes the file. Per the header, a failure to write surfaces as WorkbookError.
    w.close();
}

} // namespace payments
