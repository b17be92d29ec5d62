// Writing material requests: header, lines, submission and void, each refusal
// leaving everything as it was.

#include "db/Hasil.h"
#include "support/TestDatabase.h"

#include <QDateTime>
#include <QSqlQuery>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Fixture for the material-request procedures. SetUp() builds a three-level account chain, two
// projects, one material element, one labour element and one budget line per project. Each call
// goes through SQL as sa and returns the first column as a Hasil.
class MaterialRequestEntryTest : public ::testing::Test {
protected:
    skmtest::TestDatabase db;
    // Set in SetUp(); otherProject and otherBudgetLine serve the cross-project refusals.
    int project = 0;
    int otherProject = 0;
    int material = 0;
    int labour = 0;
    int budgetLine = 0;
    int otherBudgetLine = 0;

    int id(const QString& sql, const db::ParamList& params = {}) {
        return db.scalar(sql, params).toInt();
    }
    // Inserts a project with StatusID 2 and its code as its name, and returns the new ProjectID.
    int addProject(const QString& code) {
        return id("INSERT INTO mstProject (ProjectCode, ProjectName, StatusID) VALUES (:c, :c2, 2) "
                  "RETURNING ProjectID",
                  {{"c", code}, {"c2", code}});
    }
    // Inserts the mstProjectRAP row first, then the mstProjectRAP2 row with the same ProjectID,
    // CoaID and RAPIndex 1 for the material element. It reads coa and material, so SetUp() must
    // set both before calling it.
    int addBudgetLine(int projectID) {
        db.exec("INSERT INTO mstProjectRAP (ProjectID, CoaID, RAPIndex) VALUES (:p, :c, 1)",
                {{"p", projectID}, {"c", coa}});
        return id("INSERT INTO mstProjectRAP2 (ProjectID, CoaID, RAPIndex, RAP2Index, ElementID) "
                  "VALUES (:p, :c, 1, 1, :e) RETURNING RAP2ID",
                  {{"p", projectID}, {"c", coa}, {"e", material}});
    }
    // The level-3 account of the chain, used by every budget line.
    int coa = 0;

    void SetUp() override {
        // M9 is the parent of M9.1, which is the parent of M9.1.01; each insert passes the
        // previous id as CoaParentID.
        const int cat =
            id("INSERT INTO prefCOA (CoaCode, CoaName, CoaLevel) VALUES ('M9', 'Bahan', "
               "1) RETURNING CoaID");
        const int sub = id("INSERT INTO prefCOA (CoaCode, CoaName, CoaParentID, CoaLevel) VALUES "
                           "('M9.1', 'Sub', :p, 2) RETURNING CoaID",
                           {{"p", cat}});
        coa = id("INSERT INTO prefCOA (CoaCode, CoaName, CoaParentID, CoaLevel) VALUES "
                 "('M9.1.01', 'Akun', :p, 3) RETURNING CoaID",
                 {{"p", sub}});
        project = addProject("SP-1");
        otherProject = addProject("SP-2");
        material =
            id("INSERT INTO mstElement (ElementType, ElementCode, ElementName) VALUES ('01', "
               "'B-1', 'Semen') RETURNING ElementID");
        labour = id("INSERT INTO mstElement (ElementType, ElementCode, ElementName) VALUES ('02', "
                    "'U-1', 'Upah') RETURNING ElementID");
        // Runs after coa and material are set; each project gets its own RAP2ID.
        budgetLine = addBudgetLine(project);
        otherBudgetLine = addBudgetLine(otherProject);
    }

    // Reads the first column of the first row; when there is no row, Hasil is built from an empty
    // QString.
    db::Hasil call(const QString& sql, const db::ParamList& params) {
        QSqlQuery q = db.sa().exec(sql, params);
        return db::Hasil(q.next() ? q.value(0).toString() : QString());
    }
    // 'Penguji' and 'WS' are fixed. The department defaults to "00", and the refusal cases pass
    // "99" for an unknown one.
    db::Hasil entry(const QString& mode, const QString& code, const QVariant& date, int projectID,
                    const QString& department = QStringLiteral("00")) {
        return call(QStringLiteral("SELECT Hasil FROM procProjectPKMEntry(:m, 'Penguji', 'WS', :c, "
                                   ":d, :p, :dep)"),
                    {{QStringLiteral("m"), mode},
                     {QStringLiteral("c"), code},
                     {QStringLiteral("d"), date},
                     {QStringLiteral("p"), projectID},
                     {QStringLiteral("dep"), department}});
    }
    // Always uses INSERT. The casts let a typed null budget line and quantity text such as
    // "12.345" reach the procedure as integer and numeric; the other text arguments and the target
    // date 2025-03-20 are fixed.
    db::Hasil line(const QString& code, int projectID, const QVariant& rap2, int materialID,
                   const QVariant& qty, const QString& brand = QStringLiteral("Merek")) {
        return call(QStringLiteral("SELECT Hasil FROM procProjectPKMDetailEntry('INSERT', :c, :p, "
                                   "CAST(:r AS integer), :m, :b, 'Model', 'Spek', 'Untuk', "
                                   "CAST(:q AS numeric), '2025-03-20', 'Ket')"),
                    {{QStringLiteral("c"), code},
                     {QStringLiteral("p"), projectID},
                     {QStringLiteral("r"), rap2},
                     {QStringLiteral("m"), materialID},
                     {QStringLiteral("b"), brand},
                     {QStringLiteral("q"), qty}});
    }
    // Calls the submit or void procedure named by proc, which takes the project before the code.
    // 'Kantor' is what the life-cycle test later reads back as ModifyBy.
    db::Hasil status(const char* proc, const QString& code, int projectID) {
        return call(QStringLiteral("SELECT Hasil FROM %1('', 'Kantor', 'HO', :p, :c)")
                        .arg(QString::fromLatin1(proc)),
                    {{QStringLiteral("p"), projectID}, {QStringLiteral("c"), code}});
    }
    // Orders headers by PKMCode and lines by PKMCode and PKMDIndex, so the text depends only on
    // what the tables hold.
    QString snapshot() {
        return db
            .scalar("SELECT concat_ws('#', (SELECT string_agg(k::text, '|' ORDER BY k.PKMCode) "
                    "FROM mstProjectPKM k), (SELECT string_agg(d::text, '|' ORDER BY d.PKMCode, "
                    "d.PKMDIndex) FROM mstProjectPKMDetail d))")
            .toString();
    }
    // Sets the status directly, without the procedures, to put a request into the state a case
    // needs.
    void force(const QString& code, int st) {
        db.exec("UPDATE mstProjectPKM SET StatusID = :s WHERE PKMCode = :c",
                {{"s", st}, {"c", code}});
    }
};

TEST_F(MaterialRequestEntryTest, RequestWithLinesThroughItsLifeCycle) {
    const QVariant day = QDateTime(QDate(2025, 3, 5), QTime(9, 0));
    ASSERT_TRUE(entry("INSERT", "SPB-1", day, project).ok());
    // The quantity 12.345 is expected back as 12.35, with line index 1.
    ASSERT_TRUE(line("SPB-1", project, budgetLine, material, "12.345").ok());
    // A typed null budget line is still accepted, and this line gets index 2.
    ASSERT_TRUE(line("SPB-1", project, QVariant(QMetaType::fromType<int>()), material, "3").ok());
    // EntryBy of each line is 'Penguji', the user given in the header call.
    EXPECT_EQ(db.scalar("SELECT string_agg(PKMDIndex || ':' || PKMDQuantity || ':' || EntryBy, ',' "
                        "ORDER BY PKMDIndex) FROM mstProjectPKMDetail WHERE PKMCode = 'SPB-1'")
                  .toString(),
              "1:12.35:Penguji,2:3.00:Penguji");
    // An update replaces the lines with those sent after it.
    ASSERT_TRUE(entry("UPDATE", "SPB-1", QDateTime(QDate(2025, 3, 6), QTime()), project).ok());
    // Only this line remains after the update: the count is 1, not 3.
    ASSERT_TRUE(line("SPB-1", project, budgetLine, material, "7").ok());
    EXPECT_EQ(id("SELECT count(*) FROM mstProjectPKMDetail WHERE PKMCode = 'SPB-1'"), 1);

    // Submission sets StatusID 11, the description shown, and ModifyBy 'Kantor' from status().
    ASSERT_TRUE(status("procProjectPKMSubmit", "SPB-1", project).ok());
    EXPECT_EQ(db.scalar("SELECT StatusID || '|' || StatusDesc || '|' || ModifyBy FROM "
                        "mstProjectPKM WHERE PKMCode = 'SPB-1'")
                  .toString(),
              "11|SPB telah diajukan.|Kantor");
    // Voiding after submission sets StatusID 3.
    ASSERT_TRUE(status("procProjectPKMVoid", "SPB-1", project).ok());
    EXPECT_EQ(id("SELECT StatusID FROM mstProjectPKM WHERE PKMCode = 'SPB-1'"), 3);
}

TEST_F(MaterialRequestEntryTest, RefusalsChangeNothing) {
    const QVariant day = QDateTime(QDate(2025, 3, 5), QTime(9, 0));
    ASSERT_TRUE(entry("INSERT", "SPB-1", day, project).ok());
    ASSERT_TRUE(line("SPB-1", project, budgetLine, material, "1").ok());
    // SPB-EMPTY gets no lines, for the submit-without-lines case.
    ASSERT_TRUE(entry("INSERT", "SPB-EMPTY", day, project).ok());
    ASSERT_TRUE(entry("INSERT", "SPB-ORDERED", day, project).ok());
    // SPB-ORDERED is named by a purchase-order line, for the void-when-ordered case.
    db.exec(
        "INSERT INTO mstProjectPO (POCode, PODate, ProjectID) VALUES ('PO-1', '2025-03-06', :p)",
        {{"p", project}});
    db.exec("INSERT INTO mstProjectPODetail (POCode, PODIndex, PKMCode, MaterialID, PODQuantity) "
            "VALUES ('PO-1', 1, 'SPB-ORDERED', :m, 1)",
            {{"m", material}});
    // Typed nulls: a date-time for the no-date case, and an integer for lines with no budget line.
    const QVariant noDate(QMetaType::fromType<QDateTime>());
    const QVariant noLine(QMetaType::fromType<int>());

    // status is forced onto SPB-1 before each call; for example, 11 for the submitted cases, 2 for
    // the approved case and 3 for void twice. The limits the cases trace: a 51-character number, a
    // 257-character brand and a 17-digit quantity are refused, and 0.004 is refused like a zero
    // quantity.
    struct Case {
        const char* name;
        std::function<db::Hasil()> call;
        int status; // of SPB-1 before the call
        const char* expected;
    } const cases[] = {
        {"unknown mode", [&] { return entry("DELETE", "SPB-2", day, project); }, 1, "01"},
        {"no number", [&] { return entry("INSERT", " ", day, project); }, 1, "02"},
        {"number too long", [&] { return entry("INSERT", QString(51, 'x'), day, project); }, 1,
         "02"},
        {"no date", [&] { return entry("INSERT", "SPB-2", noDate, project); }, 1, "03"},
        {"unknown department", [&] { return entry("INSERT", "SPB-2", day, project, "99"); }, 1,
         "04"},
        {"unknown project", [&] { return entry("INSERT", "SPB-2", day, 0); }, 1, "05"},
        {"number taken", [&] { return entry("INSERT", "SPB-1", day, project); }, 1, "06"},
        {"update of an unknown request", [&] { return entry("UPDATE", "SPB-X", day, project); }, 1,
         "07"},
        {"update from another project", [&] { return entry("UPDATE", "SPB-1", day, otherProject); },
         1, "05"},
        {"update when submitted", [&] { return entry("UPDATE", "SPB-1", day, project); }, 11, "08"},
        {"line of an unknown request",
         [&] { return line("SPB-X", project, budgetLine, material, "1"); }, 1, "07"},
        {"line from another project",
         [&] { return line("SPB-1", otherProject, budgetLine, material, "1"); }, 1, "05"},
        {"line when approved", [&] { return line("SPB-1", project, budgetLine, material, "1"); }, 2,
         "08"},
        {"labour instead of material",
         [&] { return line("SPB-1", project, budgetLine, labour, "1"); }, 1, "09"},
        {"budget line of another project",
         [&] { return line("SPB-1", project, otherBudgetLine, material, "1"); }, 1, "10"},
        {"quantity 0", [&] { return line("SPB-1", project, noLine, material, "0.004"); }, 1, "11"},
        {"negative quantity", [&] { return line("SPB-1", project, noLine, material, "-1"); }, 1,
         "11"},
        {"brand too long",
         [&] { return line("SPB-1", project, noLine, material, "1", QString(257, 'b')); }, 1, "12"},
        {"quantity too large",
         [&] { return line("SPB-1", project, noLine, material, "12345678901234567"); }, 1, "13"},
        {"submit unknown", [&] { return status("procProjectPKMSubmit", "SPB-X", project); }, 1,
         "07"},
        {"submit from another project",
         [&] { return status("procProjectPKMSubmit", "SPB-1", otherProject); }, 1, "05"},
        {"submit twice", [&] { return status("procProjectPKMSubmit", "SPB-1", project); }, 11,
         "08"},
        {"submit without lines",
         [&] { return status("procProjectPKMSubmit", "SPB-EMPTY", project); }, 1, "14"},
        {"void twice", [&] { return status("procProjectPKMVoid", "SPB-1", project); }, 3, "08"},
        {"void when ordered", [&] { return status("procProjectPKMVoid", "SPB-ORDERED", project); },
         1, "15"},
    };
    // Every case here is a refusal, so unlike runCases() each one is checked for no change.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Forced before the snapshot, so the forced status is part of the state being compared.
        force("SPB-1", c.status);
        const QString before = snapshot();
        // The cases share SPB-1, SPB-EMPTY and SPB-ORDERED, so "number taken" relies on SPB-1
        // having been inserted above.
        const db::Hasil h = c.call();
        EXPECT_EQ(h.code().toStdString(), c.expected) << h.text().toStdString();
        EXPECT_FALSE(h.message().trimmed().isEmpty());
        EXPECT_EQ(snapshot(), before);
    }
}

} // namespace
