// Work-order numbers are unique regardless of letter case: the entry function
// refuses, the schema enforces it, and the migration handles existing clashes.

#include "WorkOrderTestFixture.h"
#include "db/DbError.h"

#include <QFile>

namespace wotest {
namespace {

// Fixed date passed to every entry() call in this file.
const QDateTime kDate(QDate(2025, 3, 5), QTime(10, 0));

class WorkOrderNumberTest : public WorkOrderTest {
protected:
    // Reads the migration script from the source tree. EXPECT is used because googletest's ASSERT
    // macros cannot appear in a function that returns a value; if the file fails to open, the text
    // is empty.
    static QString migration() {
        QFile f(QStringLiteral(SKM_SOURCE_DIR "/server/migrations/011_workorder_numbers.sql"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QString::fromUtf8(f.readAll());
    }
    bool indexExists() {
        // The name is lowercase because PostgreSQL folds unquoted identifiers, so the index
        // dropped as uqSPKCodeLower is listed as uqspkcodelower.
        return id("SELECT count(*) FROM pg_indexes WHERE indexname = 'uqspkcodelower'") == 1;
    }
};

// Two numbers exist. Every attempt below must be refused with code 07, name SPK/GSP/009 in its
// message and change nothing, including renaming 010 onto a case variant of 009.
TEST_F(WorkOrderNumberTest, ANumberInAnotherLetterCaseIsTheSameNumber) {
    workOrder("SPK/GSP/009", {{itemVolume, "1"}});
    workOrder("SPK/GSP/010", {{itemVolume, "1"}});
    struct Case {
        const char* name;
        const char* mode;
        const char* code;
        const char* codeNew;
        const char* expected;
    } const cases[] = {
        {"insert in lower case", "INSERT", "spk/gsp/009", "spk/gsp/009", "07"},
        {"insert in mixed case", "INSERT", "Spk/Gsp/009", "Spk/Gsp/009", "07"},
        {"insert exactly", "INSERT", "SPK/GSP/009", "SPK/GSP/009", "07"},
        {"rename onto another in other case", "UPDATE", "SPK/GSP/010", "spk/gsp/009", "07"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Snapshot of the data before the attempt, compared after it to show that a refused entry
        // writes nothing.
        const QString before = snapshot();
        const db::Hasil h = entry(c.mode, c.code, c.codeNew, kDate, project, firm);
        EXPECT_EQ(h.code().toStdString(), c.expected) << h.text().toStdString();
        EXPECT_TRUE(h.message().contains("SPK/GSP/009")) << h.text().toStdString();
        EXPECT_EQ(snapshot(), before);
    }
    // Changing only the case of its own number is a plain edit.
    const db::Hasil h = entry("UPDATE", "SPK/GSP/010", "spk/gsp/010", kDate, project, firm);
    // Renaming SPK/GSP/010 to spk/gsp/010 clashes only with itself, so it must succeed.
    ASSERT_TRUE(h.ok()) << h.text().toStdString();
    EXPECT_EQ(status("spk/gsp/010"), 1);
    EXPECT_EQ(status("SPK/GSP/010"), -1);
}

TEST_F(WorkOrderNumberTest, TheSchemaRefusesACaseVariantWrittenDirectly) {
    workOrder("SPK-A", {{itemVolume, "1"}});
    // Bypasses entry(): the unique index on the lowered code must reject 'spk-a' next to SPK-A
    // with a DbError.
    EXPECT_THROW(db.exec("INSERT INTO mstProjectSPK (SPKCode, SPKDate, ProjectID, CompanyID) "
                         "VALUES ('spk-a', '2025-03-05', :p, :f)",
                         {{"p", project}, {"f", firm}}),
                 db::DbError);
}

TEST_F(WorkOrderNumberTest, MigrationStopsOnExistingClashesAndNamesThem) {
    // Data of an installation from before the rule, written directly.
    db.exec("DROP INDEX uqSPKCodeLower");
    // Two codes that differ only in case and one unrelated code, each with one detail line,
    // inserted after the index is dropped.
    for (const char* code : {"SPK/GSP/009", "spk/gsp/009", "SPK/GSP/011"}) {
        db.exec("INSERT INTO mstProjectSPK (SPKCode, SPKDate, ProjectID, CompanyID) "
                "VALUES (:c, '2025-03-05', :p, :f)",
                {{"c", QString::fromLatin1(code)}, {"p", project}, {"f", firm}});
        db.exec("INSERT INTO mstProjectSPKDetail (SPKCode, SPKDIndex, RAP2ID) VALUES (:c, 1, :i)",
                {{"c", QString::fromLatin1(code)}, {"i", itemVolume}});
    }

    QString error;
    try {
        // The migration must throw. If it does not, error stays empty and the checks below fail.
        db.exec(migration());
    } catch (const db::DbError& e) {
        error = e.text();
    }
    // Either order of the pair is accepted, but the unrelated SPK/GSP/011 must not be listed.
    EXPECT_TRUE(error.contains("SPK/GSP/009 = spk/gsp/009") ||
                error.contains("spk/gsp/009 = SPK/GSP/009"))
        << error.toStdString();
    EXPECT_FALSE(error.contains("SPK/GSP/011")) << error.toStdString();
    // The failed run creates no index and deletes no work order.
    EXPECT_FALSE(indexExists());
    EXPECT_EQ(id("SELECT count(*) FROM mstProjectSPK"), 3);

    // Once the administrator has renamed one of the pair, the upgrade goes through.
    db.exec("UPDATE mstProjectSPK SET SPKCode = 'spk/gsp/009-B' WHERE SPKCode = 'spk/gsp/009'");
    // With the pair resolved, the same script runs to the end and creates the index.
    EXPECT_NO_THROW(db.exec(migration()));
    EXPECT_TRUE(indexExists());
    // The detail line follows its header to the new code.
    EXPECT_EQ(id("SELECT count(*) FROM mstProjectSPKDetail WHERE SPKCode = 'spk/gsp/009-B'"), 1);
}

} // namespace
} // namespace wotest
