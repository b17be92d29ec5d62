/*
 * Builds a sample workbook per format and mutates it round after round with a seeded generator.
 * Each mutant is written to one path and opened, and up to 50 rows by 20 columns of every sheet
 * are read. For xlsx and ods, two rounds in three mutate one XML part inside the zip and rezip it,
 * and the third mutates the raw file bytes. For xls, odd rounds mutate the BIFF stream and wrap it
 * in a fresh compound file, and even rounds mutate the whole file. FuzzFixtures replays stored
 * inputs through the same check.
 */
#include "WorkbookFixtures.h"

#include "platform/workbook/Workbook.h"

#include <QDir>
#include <QDirIterator>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Mutated copies of the test workbooks must open or fail with a WorkbookError, never
// crash or throw anything else. SKM_WORKBOOK_FUZZ_ITERATIONS raises the number of
// rounds, SKM_WORKBOOK_FUZZ_SEED changes the mutations; SKM_WORKBOOK_FUZZ_KEEP names a folder where
// each input is written before it is read (the last one written is the one that crashed). Inputs
// that found faults are kept under tests/fixtures/workbook/fuzz and replayed by FuzzFixtures.

using namespace workbook;

namespace {

// Uses the environment value if it is positive, else 150 rounds. An unset or non-numeric variable
// reads as 0.
int iterations() {
    const int n = qEnvironmentVariableIntValue("SKM_WORKBOOK_FUZZ_ITERATIONS");
    return n > 0 ? n : 150;
}

// Picks one of five mutations with equal chance. Empty data is returned as is, since every case
// indexes into it.
void mutateBytes(QByteArray& b, QRandomGenerator& rng) {
    if (b.isEmpty())
        return;
    switch (rng.bounded(5)) {
    case 0: // flip bytes
        // Overwrites 1 to 8 random positions with random byte values.
        for (int i = 0, n = 1 + int(rng.bounded(8)); i < n; ++i)
            b[qsizetype(rng.bounded(quint32(b.size())))] = char(rng.bounded(256));
        break;
    case 1: // truncate
        // Keeps a prefix of 0 to size-1 bytes, so at least one byte is lost.
        b.truncate(qsizetype(rng.bounded(quint32(b.size()))));
        break;
    case 2: { // duplicate a chunk
        const qsizetype at = qsizetype(rng.bounded(quint32(b.size())));
        // Repeats up to 64 bytes in place, capped at the end: for size 10 and at 8, the chunk is
        // at most 2 bytes.
        const qsizetype len = std::min<qsizetype>(b.size() - at, 1 + rng.bounded(64));
        b.insert(at, b.mid(at, len));
        break;
    }
    case 3: { // an interesting 32-bit value
        static const quint32 values[] = {0,      0xFFFFFFFF, 0x7FFFFFFF, 0x80000000,
                                         0xFFFE, 0x10000,    4096};
        // Needs four bytes. The start is drawn below size-3 so the write stays inside, so for size
        // 4 only position 0 is possible.
        if (b.size() < 4)
            return;
        const qsizetype at = qsizetype(rng.bounded(quint32(b.size() - 3)));
        const quint32 v = values[rng.bounded(7)];
        // Written lowest byte first.
        for (int i = 0; i < 4; ++i)
            b[at + i] = char((v >> (8 * i)) & 0xFF);
        break;
    }
    default: // delete a range
        // Removes 1 to 32 bytes from a random start, capped at the end of the data.
        const qsizetype at = qsizetype(rng.bounded(quint32(b.size())));
        b.remove(at, std::min<qsizetype>(b.size() - at, 1 + rng.bounded(32)));
    }
}

// Text mutations that keep the XML nearly valid: these reach the parsers' logic.
void mutateXml(QByteArray& x, QRandomGenerator& rng) {
    // Replacements draw from the first eight tokens, insertions from all eighteen.
    static const char* const tokens[] = {"\"99999999\"",
                                         "\"-1\"",
                                         "\"ZZZZ99999999\"",
                                         "\"A0\"",
                                         "<",
                                         "&#0;",
                                         "\"1e308\"",
                                         "\"NaN\"",
                                         "<c r=\"A1\">",
                                         "</row>",
                                         "t=\"s\"",
                                         "t=\"b\"",
                                         "t=\"d\"",
                                         "\"\"",
                                         "office:value-type=\"date\"",
                                         "table:number-columns-repeated=\"1000000\"",
                                         "table:number-rows-spanned=\"70000\"",
                                         "<!DOCTYPE x [<!ENTITY a \"aaaa\">]>"};
    if (x.isEmpty())
        return;
    const int kind = int(rng.bounded(3));
    if (kind == 0) { // replace a quoted attribute value
        // Finds the next quote after a random start and the quote after it, then replaces both and
        // the text between. Nothing changes when no pair is found. The pair may run from a closing
        // quote to the next opening one.
        qsizetype at = x.indexOf('"', qsizetype(rng.bounded(quint32(x.size()))));
        const qsizetype end = at >= 0 ? x.indexOf('"', at + 1) : -1;
        if (end > at)
            x.replace(at, end - at + 1, tokens[rng.bounded(8)]);
    } else if (kind == 1) { // insert a token
        x.insert(qsizetype(rng.bounded(quint32(x.size()))), tokens[rng.bounded(18)]);
    } else {
        mutateBytes(x, rng);
    }
}

// Opens the file and reads the text and date of a bounded window of every sheet, so cell
// conversion runs too. A WorkbookError counts as clean only with a message and this exact path as
// fileName. Any other std::exception is recorded as a failure.
void openOrFail(const QString& path, const QString& what) {
    try {
        const Workbook wb = Workbook::open(path);
        for (const QString& name : wb.sheetNames()) {
            const Sheet& s = wb.sheet(name);
            // The cap of 50 rows and 20 columns keeps each round cheap even when a mutant claims a
            // huge sheet.
            for (int r = 1; r <= std::min(s.lastRow(), 50); ++r)
                for (int c = 0; c < std::min(s.columnCount(), 20); ++c) {
                    const Cell cell = s.cell(r, c);
                    (void)cell.text();
                    (void)cell.toDate();
                }
        }
    } catch (const WorkbookError& e) {
        if (e.message().isEmpty() || e.fileName() != path)
            ADD_FAILURE() << what.toStdString() << ": error without a message";
    } catch (const std::exception& e) {
        ADD_FAILURE() << what.toStdString() << ": " << e.what();
    }
}

class FuzzTest : public ::testing::TestWithParam<const char*> {};

} // namespace

TEST_P(FuzzTest, MutatedWorkbooksOpenOrFailCleanly) {
    const QString ext = QString::fromLatin1(GetParam());
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.") + ext);
    if (ext == u"xlsx")
        wbtest::writeSampleXlsx(source);
    else if (ext == u"ods")
        wbtest::writeSampleOds(source);
    else
        wbtest::writeSampleXls(source);
    const QByteArray original = wbtest::readFile(source);
    const QList<wbtest::ZipEntry> entries =
        ext == u"xls" ? QList<wbtest::ZipEntry>() : wbtest::readZip(source);
    const QString keep = qEnvironmentVariable("SKM_WORKBOOK_FUZZ_KEEP");
    const quint32 seed = quint32(qEnvironmentVariableIntValue("SKM_WORKBOOK_FUZZ_SEED"));
    // A fixed base plus the environment seed and the extension length, so equal settings give the
    // same mutations and a failing round can be replayed.
    QRandomGenerator rng(20261212u + seed + quint32(ext.size()));
    const QString path = dir.filePath(QStringLiteral("fuzz.") + ext);
    for (int i = 0; i < iterations(); ++i) {
        QByteArray data;
        if (ext == u"xls" && i % 2 == 1) {
            // Mutate the BIFF records inside a sound compound file.
            QByteArray stream = wbtest::sampleBiffStream();
            mutateBytes(stream, rng);
            // One round in four, with a stream under 4096 bytes, goes into the mini stream, and
            // the rest into regular sectors.
            data = i % 4 == 3 && stream.size() < 4096
                       ? wbtest::compoundFileWithMiniStream(QStringLiteral("Workbook"), stream)
                       : wbtest::compoundFile(QStringLiteral("Workbook"), stream);
        } else if (ext == u"xls" || i % 3 == 0) {
            data = original;
            mutateBytes(data, rng);
        } else {
            // Mutate one part of the package and zip it again.
            QList<wbtest::ZipEntry> mutated = entries;
            wbtest::ZipEntry& e = mutated[qsizetype(rng.bounded(quint32(mutated.size())))];
            mutateXml(e.data, rng);
            // Rezipped at the path and read back as bytes, so every branch ends with data written
            // below.
            wbtest::writeZip(path, mutated);
            data = wbtest::readFile(path);
        }
        wbtest::writeFile(path, data);
        // Written before opening, so after a crash the kept file holds the input that caused it.
        if (!keep.isEmpty())
            wbtest::writeFile(QDir(keep).filePath(QStringLiteral("last.") + ext), data);
        openOrFail(path, QStringLiteral("%1 round %2").arg(ext).arg(i));
    }
}

// Each format runs as its own parameterised test.
INSTANTIATE_TEST_SUITE_P(Formats, FuzzTest, ::testing::Values("xlsx", "ods", "xls"));

TEST(FuzzFixtures, InputsThatFoundFaultsOpenOrFailCleanly) {
    // Walks every file under the fixture folder recursively, not only its fuzz subfolder, and
    // skips .md notes. With no inputs found, the test is skipped rather than passed.
    QDirIterator it(QStringLiteral(SKM_SOURCE_DIR "/tests/fixtures/workbook"), QDir::Files,
                    QDirIterator::Subdirectories);
    int count = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(u".md"))
            continue;
        ++count;
        openOrFail(path, path);
    }
    if (count == 0)
        GTEST_SKIP() << "no kept inputs";
}
