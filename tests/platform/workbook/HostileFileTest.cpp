/*
 * Feeds Workbook::open broken, disguised, oversized and protected files. Each must fail with a
 * WorkbookError whose reason is one allowed for the case, whose message contains the file name,
 * and whose fileName is the full path. Each case builds its input through a make function at a
 * path in a fresh temporary folder, sometimes with tightened Limits. The other tests check that
 * XlsxAppender refuses a CSV and an ods without touching the file, and that a missing sheet is
 * reported by both sheet and file name.
 */
#include "WorkbookFixtures.h"

#include "platform/workbook/Workbook.h"
#include "platform/workbook/XlsxAppender.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace workbook;
using Reason = WorkbookError::Reason;

namespace {

// name labels the trace, fileName is the last path component and must appear in the message, and
// make creates the input or leaves the path absent.
struct HostileCase {
    const char* name;
    const char* fileName;
    std::function<void(const QString& path)> make;
    QList<Reason> reasons; // any of these
    // Default Limits unless a case lowers one field through withLimit.
    Limits limits = Limits();
};

// Writes the sample for ext into dir and returns its bytes. Any extension other than xlsx or ods
// gives the xls sample.
QByteArray sampleBytes(const char* ext, const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("source.") + QString::fromLatin1(ext));
    if (QByteArray(ext) == "xlsx")
        wbtest::writeSampleXlsx(path);
    else if (QByteArray(ext) == "ods")
        wbtest::writeSampleOds(path);
    else
        wbtest::writeSampleXls(path);
    return wbtest::readFile(path);
}

// Starts from default Limits and lets a case change single fields inline.
Limits withLimit(const std::function<void(Limits&)>& set) {
    Limits l;
    set(l);
    return l;
}

// Replaces one part of the sample .xlsx.
void sampleXlsxWithPart(const QString& path, const QString& part, const QByteArray& data) {
    // The sample is built in its own temporary folder so only the rebuilt package lands at path.
    // If no entry has the given name, nothing is replaced.
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("s.xlsx"));
    wbtest::writeSampleXlsx(source);
    QList<wbtest::ZipEntry> entries = wbtest::readZip(source);
    for (auto& e : entries)
        if (e.name == part)
            e.data = data;
    wbtest::writeZip(path, entries);
}

QList<HostileCase> hostileCases() {
    QList<HostileCase> cases;
    // make does nothing, so the path does not exist.
    cases.append({"missing file", "missing.xlsx", [](const QString&) {}, {Reason::CannotOpen}});
    cases.append({"empty file",
                  "empty.xlsx",
                  [](const QString& p) { wbtest::writeFile(p, {}); },
                  {Reason::Empty}});
    // Text saved under a workbook extension must be recognised by its content, once for each
    // container the extension suggests.
    cases.append({"csv called xlsx",
                  "table.xlsx",
                  [](const QString& p) { wbtest::writeFile(p, "HEADERID;SPKNO\n1;SPK-01\n"); },
                  {Reason::NotAWorkbook}});
    cases.append({"csv called xls",
                  "table.xls",
                  [](const QString& p) { wbtest::writeFile(p, "HEADERID,SPKNO\n1,SPK-01\n"); },
                  {Reason::NotAWorkbook}});
    // A valid zip that has no workbook parts.
    cases.append({"zip that is no workbook",
                  "archive.xlsx",
                  [](const QString& p) {
                      wbtest::writeZip(p, {{"readme.txt", "hello"}});
                  },
                  {Reason::NotAWorkbook}});
    // A well-formed package whose main part is a word-processing document; being a valid package
    // is not enough.
    cases.append(
        {"a word-processing document called xlsx",
         "letter.xlsx",
         [](const QString& p) {
             wbtest::writeZip(
                 p,
                 {{"[Content_Types].xml",
                   "<Types "
                   "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
                  {"_rels/.rels",
                   "<Relationships "
                   "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                   "<Relationship Id=\"rId1\" "
                   "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                   "relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>"},
                  {"word/document.xml",
                   "<w:document "
                   "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                   "<w:body/></w:document>"}});
         },
         {Reason::NotAWorkbook}});
    // Half of the zip may read as corrupt, or, with the archive's end gone, as no workbook at all,
    // so both reasons are allowed.
    cases.append({"truncated xlsx",
                  "half.xlsx",
                  [](const QString& p) {
                      QTemporaryDir d;
                      const QByteArray b = sampleBytes("xlsx", d);
                      wbtest::writeFile(p, b.left(b.size() / 2));
                  },
                  {Reason::Corrupt, Reason::NotAWorkbook}});
    cases.append({"truncated ods",
                  "half.ods",
                  [](const QString& p) {
                      QTemporaryDir d;
                      const QByteArray b = sampleBytes("ods", d);
                      wbtest::writeFile(p, b.left(b.size() - 30));
                  },
                  {Reason::Corrupt, Reason::NotAWorkbook}});
    cases.append({"truncated xls",
                  "half.xls",
                  [](const QString& p) {
                      QTemporaryDir d;
                      const QByteArray b = sampleBytes("xls", d);
                      // Only the first 3000 bytes of the compound file.
                      wbtest::writeFile(p, b.left(3000));
                  },
                  {Reason::Corrupt}});
    cases.append(
        {"malformed sheet xml",
         "broken.xlsx",
         [](const QString& p) {
             // The c element, sheetData and worksheet are left unclosed.
             sampleXlsxWithPart(
                 p, "xl/worksheets/sheet1.xml",
                 "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                 "<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></row>");
         },
         {Reason::Corrupt}});
    cases.append({"shared string index out of range",
                  "strings.xlsx",
                  [](const QString& p) {
                      wbtest::writeMinimalXlsx(
                          p, "S", "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>99</v></c></row>");
                  },
                  {Reason::Corrupt}});
    cases.append({"number that is no number",
                  "number.xlsx",
                  [](const QString& p) {
                      wbtest::writeMinimalXlsx(p, "S",
                                               "<row r=\"1\"><c r=\"A1\"><v>12abc</v></c></row>");
                  },
                  {Reason::Corrupt}});
    // Row 2000000 lies beyond the 1048576 rows a sheet can address, and ZZZZ below lies beyond the
    // last column XFD.
    cases.append({"row beyond the sheet",
                  "rows.xlsx",
                  [](const QString& p) {
                      wbtest::writeMinimalXlsx(
                          p, "S", "<row r=\"2000000\"><c r=\"A2000000\"><v>1</v></c></row>");
                  },
                  {Reason::TooLarge}});
    cases.append({"column beyond the sheet",
                  "columns.xlsx",
                  [](const QString& p) {
                      wbtest::writeMinimalXlsx(p, "S",
                                               "<row r=\"1\"><c r=\"ZZZZ1\"><v>1</v></c></row>");
                  },
                  {Reason::TooLarge}});
    cases.append({"zip bomb part",
                  "bomb.xlsx",
                  [](const QString& p) {
                      // 64 MB of blanks compress to some 64 KB.
                      wbtest::writeMinimalXlsx(p, "S", QString(64 * 1024 * 1024, u' '));
                  },
                  {Reason::TooLarge},
                  withLimit([](Limits& l) { l.maxPartBytes = 8 * 1024 * 1024; })});
    cases.append(
        {"zip bomb total",
         "bombs.xlsx",
         [](const QString& p) { wbtest::writeMinimalXlsx(p, "S", QString(4 * 1024 * 1024, u' ')); },
         {Reason::TooLarge},
         withLimit([](Limits& l) { l.maxTotalBytes = 1024 * 1024; })});
    // The cap of 1000 bytes is below the sample's size, and the same kind of limits are checked
    // for the ods and xls readers in the next two cases.
    cases.append({"file over the size limit",
                  "big.xlsx",
                  [](const QString& p) { wbtest::writeSampleXlsx(p); },
                  {Reason::TooLarge},
                  withLimit([](Limits& l) { l.maxFileBytes = 1000; })});
    cases.append({"rows over the limit",
                  "many.ods",
                  [](const QString& p) { wbtest::writeSampleOds(p); },
                  {Reason::TooLarge},
                  withLimit([](Limits& l) { l.maxRowsPerSheet = 3; })});
    cases.append({"cells over the limit",
                  "cells.xls",
                  [](const QString& p) { wbtest::writeSampleXls(p); },
                  {Reason::TooLarge},
                  withLimit([](Limits& l) { l.maxCells = 5; })});
    // One row repeated a million times, each with 16000 repeated cells, describes 16 billion cells
    // in a tiny file. Under default Limits, repeat counts must be counted rather than just read.
    cases.append({"repeated ods cells over the limit",
                  "repeat.ods",
                  [](const QString& p) {
                      const QByteArray content =
                          "<?xml version=\"1.0\"?><office:document-content "
                          "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                          "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                          "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:"
                          "body><office:spreadsheet>"
                          "<table:table table:name=\"S\"><table:table-row "
                          "table:number-rows-repeated=\"1000000\">"
                          "<table:table-cell table:number-columns-repeated=\"16000\" "
                          "office:value-type=\"float\" "
                          "office:value=\"1\"/></table:table-row></table:table></"
                          "office:spreadsheet></office:body>"
                          "</office:document-content>";
                      wbtest::writeZip(
                          p, {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet", true},
                              {"content.xml", content}});
                  },
                  {Reason::TooLarge}});
    // The second argument asks for the protected sample, which must be reported as Protected
    // rather than Corrupt.
    cases.append({"password-protected xls",
                  "secret.xls",
                  [](const QString& p) { wbtest::writeSampleXls(p, true); },
                  {Reason::Protected}});
    // A compound file holding an EncryptedPackage stream, under an .xlsx name, must be reported as
    // Protected.
    cases.append({"encrypted xlsx",
                  "secret.xlsx",
                  [](const QString& p) {
                      wbtest::writeFile(
                          p, wbtest::compoundFile("EncryptedPackage", QByteArray(5000, 'x')));
                  },
                  {Reason::Protected}});
    // content.xml holds bytes that are not XML, and only the manifest's encryption-data entry
    // tells that it is encrypted, so the manifest must be consulted to give Protected.
    cases.append(
        {"encrypted ods",
         "secret.ods",
         [](const QString& p) {
             wbtest::writeZip(
                 p,
                 {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet", true},
                  {"content.xml", QByteArray(100, '\x7f')},
                  {"META-INF/manifest.xml",
                   "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:"
                   "xmlns:manifest:1.0\"><manifest:file-entry manifest:full-path=\"content.xml\">"
                   "<manifest:encryption-data/></manifest:file-entry></manifest:manifest>"}});
         },
         {Reason::Protected}});
    // A compound file with a WordDocument stream and no Workbook stream.
    cases.append({"compound file without a workbook",
                  "letter.xls",
                  [](const QString& p) {
                      wbtest::writeFile(
                          p, wbtest::compoundFile("WordDocument", QByteArray(5000, 'w')));
                  },
                  {Reason::Corrupt}});
    // Ten entity levels, each repeating the one before ten times: a0 is 10 characters, so a9 would
    // expand to 10^10. The file must be refused as Corrupt, not expanded.
    cases.append(
        {"entity expansion",
         "laughs.xlsx",
         [](const QString& p) {
             QString dtd = QStringLiteral("<!DOCTYPE worksheet [<!ENTITY a0 \"aaaaaaaaaa\">");
             for (int i = 1; i < 10; ++i)
                 dtd += QStringLiteral(
                            "<!ENTITY a%1 \"&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;\">")
                            .arg(i)
                            .arg(i - 1);
             dtd += QStringLiteral("]>");
             sampleXlsxWithPart(
                 p, "xl/worksheets/sheet1.xml",
                 (dtd + QStringLiteral("<worksheet xmlns=\"http://schemas.openxmlformats.org/"
                                       "spreadsheetml/2006/main\"><sheetData><row r=\"1\">"
                                       "<c r=\"A1\" t=\"inlineStr\"><is><t>&a9;</t></is></c>"
                                       "</row></sheetData></worksheet>"))
                     .toUtf8());
         },
         {Reason::Corrupt}});
    // A directory at the path cannot be opened as a file.
    cases.append({"a folder",
                  "folder.xlsx",
                  [](const QString& p) { QDir().mkpath(p); },
                  {Reason::CannotOpen}});
    return cases;
}

} // namespace

TEST(HostileFileTest, EveryCaseGivesAClearErrorNamingTheFile) {
    for (const HostileCase& c : hostileCases()) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QString::fromLatin1(c.fileName));
        c.make(path);
        try {
            // Opening must throw; reaching the next line counts as a failure.
            Workbook::open(path, c.limits);
            ADD_FAILURE() << "opened without error";
        } catch (const WorkbookError& e) {
            EXPECT_TRUE(c.reasons.contains(e.reason())) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.fileName)))
                << e.message().toStdString();
            EXPECT_EQ(e.fileName(), path);
        }
    }
}

// The appender must apply the same content check as the reader, and the CSV's bytes must be
// unchanged after the refusal.
TEST(HostileFileTest, TheAppenderRefusesWhatTheReaderRefuses) {
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("table.xlsx"));
    wbtest::writeFile(csv, "a;b\n1;2\n");
    try {
        XlsxAppender a(csv);
        ADD_FAILURE() << "opened a csv";
    } catch (const WorkbookError& e) {
        EXPECT_EQ(e.reason(), Reason::NotAWorkbook);
        EXPECT_TRUE(e.message().contains(u"table.xlsx"));
    }
    const QString ods = dir.filePath(QStringLiteral("book.ods"));
    wbtest::writeSampleOds(ods);
    // An ods is a real workbook, but not one the appender accepts. The braces make this a
    // temporary construction.
    EXPECT_THROW(XlsxAppender{ods}, WorkbookError);
    EXPECT_EQ(wbtest::readFile(csv), QByteArray("a;b\n1;2\n"));
}

TEST(HostileFileTest, AMissingSheetNamesSheetAndFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.xlsx"));
    wbtest::writeSampleXlsx(path);
    const Workbook wb = Workbook::open(path);
    try {
        // HEADER is not among the sample's sheets, so sheet() throws NoSuchSheet naming both the
        // sheet and the file.
        wb.sheet(QStringLiteral("HEADER"));
        ADD_FAILURE();
    } catch (const WorkbookError& e) {
        EXPECT_EQ(e.reason(), Reason::NoSuchSheet);
        EXPECT_TRUE(e.message().contains(u"HEADER"));
        EXPECT_TRUE(e.message().contains(u"book.xlsx"));
    }
}
