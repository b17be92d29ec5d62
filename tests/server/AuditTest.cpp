// The audit trail: triggers on documents and master data, the actor they
// record, and procAuditHistory.

#include "WorkOrderTestFixture.h"
#include "db/DbError.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>

namespace wotest {
namespace {

class AuditTest : public WorkOrderTest {
protected:
    // One history entry: table, key, action and actor as returned, with the old and new column
    // values as JSON objects.
    struct Row {
        QString table, key, action, by, from;
        QJsonObject oldValues, newValues;
    };
    // The history as the client reads it: procAuditHistory as sa.
    std::vector<Row> history(const QString& table, const QString& key) {
        // Reads as sa with both arguments cast to varchar. Rows are kept in the order the function
        // returns them, which the tests index as oldest first.
        QSqlQuery q = db.sa().exec(
            QStringLiteral("SELECT TableName, RowKey, Action, EntryBy, EntryFrom, "
                           "OldValues::text, NewValues::text "
                           "FROM procAuditHistory(CAST(:t AS varchar), CAST(:k AS varchar))"),
            {{"t", table}, {"k", key}});
        std::vector<Row> rows;
        while (q.next()) {
            // A NULL value column parses to an empty JSON object. That is how an insert's old
            // values and a delete's new values are checked.
            rows.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                            q.value(3).toString(), q.value(4).toString(),
                            QJsonDocument::fromJson(q.value(5).toString().toUtf8()).object(),
                            QJsonDocument::fromJson(q.value(6).toString().toUtf8()).object()});
        }
        return rows;
    }
    // Counts every audit row, so a before/after pair shows whether a statement wrote any.
    int auditRows() { return id("SELECT count(*) FROM admAuditLog"); }
};

TEST_F(AuditTest, AWorkOrderSaveIsRecordedWithItsActorAndTheChangedColumnsOnly) {
    ASSERT_TRUE(insert("SPK-A").ok());
    ASSERT_TRUE(line("SPK-A", itemVolume, dec("10"), dec("1000")).ok());
    ASSERT_TRUE(line("SPK-A", itemVolume, dec("5"), dec("2000")).ok());
    // ModifyBy and ModifyFrom, set in the same update, are what the trail records as this change's
    // actor.
    db.exec("UPDATE mstProjectSPK SET SPKDesc3 = 'Baru', ModifyBy = 'Editor', "
            "ModifyFrom = 'WS-EDIT' WHERE SPKCode = 'SPK-A'");

    const auto rows = history(QStringLiteral("mstProjectSPK"), QStringLiteral("SPK-A"));
    ASSERT_GE(rows.size(), 4u);
    // Table names are recorded in lower case, whatever case the history was asked for in.
    EXPECT_EQ(rows[0].table, QStringLiteral("mstprojectspk"));
    EXPECT_EQ(rows[0].action, QStringLiteral("INSERT"));
    EXPECT_EQ(rows[0].by, QStringLiteral("Penguji"));
    EXPECT_EQ(rows[0].from, QStringLiteral("WS-UJI"));
    EXPECT_TRUE(rows[0].oldValues.isEmpty());
    EXPECT_EQ(rows[0].newValues.value("spkcode").toString(), QStringLiteral("SPK-A"));

    int lineInserts = 0;
    // Line rows appear in the same history as the work order, with keys of the form code/number
    // such as SPK-A/2.
    for (const Row& r : rows)
        if (r.table == QLatin1String("mstprojectspkdetail") && r.action == QLatin1String("INSERT"))
            ++lineInserts;
    EXPECT_EQ(lineInserts, 2);
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(),
                            [](const Row& r) { return r.key == QLatin1String("SPK-A/2"); }));

    const Row& last = rows.back();
    EXPECT_EQ(last.action, QStringLiteral("UPDATE"));
    EXPECT_EQ(last.by, QStringLiteral("Editor"));
    EXPECT_EQ(last.from, QStringLiteral("WS-EDIT"));
    EXPECT_EQ(last.newValues.value("spkdesc3").toString(), QStringLiteral("Baru"));
    EXPECT_EQ(last.oldValues.value("spkdesc3").toString(), QStringLiteral("Catatan"));
    EXPECT_FALSE(last.newValues.contains("spkdate")) << "unchanged columns are left out";
    EXPECT_FALSE(last.newValues.contains("companyid"));

    // An update that changes nothing writes nothing.
    const int before = auditRows();
    // Sets SPKDesc3 to the value it already holds, so no column differs.
    db.exec("UPDATE mstProjectSPK SET SPKDesc3 = 'Baru' WHERE SPKCode = 'SPK-A'");
    EXPECT_EQ(auditRows(), before);
}

TEST_F(AuditTest, TheActorOfTheTransactionWinsAndADeleteNamesItsActor) {
    const int contact =
        id("INSERT INTO mstContact (ContactName) VALUES ('Pegawai Uji') RETURNING ContactID");
    const int employee = id("INSERT INTO mstEmployee (CompanyID, ContactID) VALUES (:f, :c) "
                            "RETURNING EmployeeID",
                            {{"f", firm}, {"c", contact}});
    // The team row takes the lowest JobTitleID, so the insert needs no known position.
    db.exec("INSERT INTO mstProjectTeam (ProjectID, EmployeeID, JobTitleID) "
            "SELECT :p, :e, min(JobTitleID) FROM prefJobTitle",
            {{"p", project}, {"e", employee}});
    // The team key is project, employee and position joined by slashes, the form the history is
    // looked up by.
    const QString teamKey =
        text("SELECT concat_ws('/', ProjectID, EmployeeID, JobTitleID) FROM mstProjectTeam "
             "WHERE EmployeeID = :e",
             {{"e", employee}});

    // sa deletes team members directly; without a named actor the role is recorded.
    db::Connection& sa = db.sa();
    sa.begin();
    sa.exec(QStringLiteral("DELETE FROM mstProjectTeam WHERE EmployeeID = :e"), {{"e", employee}});
    sa.commit();
    auto rows = history(QStringLiteral("mstProjectTeam"), teamKey);
    // Two entries: the earlier insert and this delete.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].action, QStringLiteral("DELETE"));
    EXPECT_EQ(rows[1].by, QStringLiteral("sa"));
    EXPECT_EQ(rows[1].oldValues.value("employeeid").toInt(), employee);
    EXPECT_TRUE(rows[1].newValues.isEmpty());

    // A function names the actor for its whole transaction (FunAuditActor).
    db.exec("INSERT INTO mstProjectTeam (ProjectID, EmployeeID, JobTitleID) "
            "SELECT :p, :e, min(JobTitleID) FROM prefJobTitle",
            {{"p", project}, {"e", employee}});
    db::Connection& owner = db.owner();
    owner.begin();
    // Set inside the owner's transaction before the delete, so the delete is recorded with this
    // name and workstation.
    owner.exec(QStringLiteral("SELECT FunAuditActor('Budi Santoso', 'SITE-PC-07')"));
    owner.exec(QStringLiteral("DELETE FROM mstProjectTeam WHERE EmployeeID = :e"),
               {{"e", employee}});
    owner.commit();
    // Read under the project's own key; its last entry must be the team delete.
    rows = history(QStringLiteral("mstProject"), QString::number(project));
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back().action, QStringLiteral("DELETE"));
    EXPECT_EQ(rows.back().by, QStringLiteral("Budi Santoso"));
    EXPECT_EQ(rows.back().from, QStringLiteral("SITE-PC-07"));

    // The setting lasts for its transaction only.
    db.exec("UPDATE mstProject SET City = 'Bandung', ModifyBy = 'Lain', ModifyFrom = 'WS-2' "
            "WHERE ProjectID = :p",
            {{"p", project}});
    // Outside that transaction, ModifyBy decides the actor again.
    rows = history(QStringLiteral("mstProject"), QString::number(project));
    EXPECT_EQ(rows.back().by, QStringLiteral("Lain"));
}

TEST_F(AuditTest, ARolledBackSaveLeavesNoAuditRows) {
    const int before = auditRows();
    db::Connection& sa = db.sa();
    // The helpers' writes must fall inside sa's open transaction for the rollback to discard both
    // them and their audit rows.
    sa.begin();
    ASSERT_TRUE(insert("SPK-R").ok());
    ASSERT_TRUE(line("SPK-R", itemVolume, dec("10"), dec("1000")).ok());
    sa.rollback();
    EXPECT_EQ(auditRows(), before);
    EXPECT_TRUE(history(QStringLiteral("mstProjectSPK"), QStringLiteral("SPK-R")).empty());
}

TEST_F(AuditTest, MasterDataAndUsersAreAuditedButPasswordsNeverCopied) {
    // EntryBy on the insert is recorded as the actor.
    const int company = id("INSERT INTO mstCompany (CompanyName, EntryBy, EntryFrom) "
                           "VALUES ('PT. AUDIT', 'Admin', 'WS-1') RETURNING CompanyID");
    auto rows = history(QStringLiteral("mstCompany"), QString::number(company));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].by, QStringLiteral("Admin"));

    db.exec("INSERT INTO admUser (UserCode, UserName, UserPassword) VALUES ('aud', 'Aud', 'AABB')");
    const int user = id("SELECT UserID FROM admUser WHERE UserCode = 'aud'");
    // The result text is expected to start with 00. finish() releases the query before the history
    // is read on the same connection.
    QSqlQuery q = db.sa().exec(QStringLiteral(
        "SELECT Hasil FROM procChangePassword('WS-9', 'Aud', 'aud', 'AABB', 'CCDD')"));
    ASSERT_TRUE(q.next());
    ASSERT_TRUE(q.value(0).toString().startsWith(QLatin1String("00")));
    q.finish();
    rows = history(QStringLiteral("admUser"), QString::number(user));
    ASSERT_EQ(rows.size(), 2u);
    // The inserted value and both sides of the change are all masked as ***.
    EXPECT_EQ(rows[0].newValues.value("userpassword").toString(), QStringLiteral("***"));
    EXPECT_EQ(rows[1].action, QStringLiteral("UPDATE"));
    EXPECT_EQ(rows[1].by, QStringLiteral("Aud"));
    EXPECT_EQ(rows[1].from, QStringLiteral("WS-9"));
    EXPECT_EQ(rows[1].oldValues.value("userpassword").toString(), QStringLiteral("***"));
    EXPECT_EQ(rows[1].newValues.value("userpassword").toString(), QStringLiteral("***"));
    // No hash anywhere in the trail.
    EXPECT_EQ(id("SELECT count(*) FROM admAuditLog WHERE OldValues::text LIKE '%$2a$%' "
                 "OR NewValues::text LIKE '%$2a$%'"),
              0);
}

TEST_F(AuditTest, EveryDocumentAndMasterDataTableHasTheTrigger) {
    const char* tables[] = {"mstprojectspk",
                            "mstprojectspkdetail",
                            "mstprojectspkpaymentbatch",
                            "mstprojectspkpayment",
                            "mstprojectspkpaymentdetail",
                            "mstprojectpc",
                            "mstprojectpcdetail",
                            "mstcompany",
                            "mstcontact",
                            "mstemployee",
                            "mstproject",
                            "mstprojectteam",
                            "admuser"};
    for (const char* t : tables) {
        // Exactly one trigger calling funauditrow per table, so a missing or a doubled trigger
        // both fail. The text-to-regclass cast resolves the name, and an unknown table makes the
        // query fail.
        EXPECT_EQ(id("SELECT count(*) FROM pg_trigger g JOIN pg_proc p ON p.oid = g.tgfoid "
                     "WHERE g.tgrelid = CAST(CAST(:t AS text) AS regclass) "
                     "AND p.proname = 'funauditrow'",
                     {{"t", QString::fromLatin1(t)}}),
                  1)
            << t;
    }
}

} // namespace
} // namespace wotest
