/*
 * Checks the privileges of the sa and skm_office roles, partly by running statements under those
 * roles and partly by reading the PostgreSQL catalogue. The fixture's tryAsSa runs one statement
 * as sa inside a transaction that it then rolls back, and returns the server's error text. The
 * tests compare that text with a "permission denied" refusal or with empty success. Rights that no
 * plain statement can try are read through has_*_privilege and pg_proc instead. The function tests
 * walk every public function that no extension owns, and check its roles, its owner and settings,
 * and its comment.
 */
#include "db/DbError.h"
#include "support/TestCluster.h"
#include "support/TestDatabase.h"
#include "tools/SqlSession.h"

#include <QSqlQuery>
#include <gtest/gtest.h>
#include <iostream>

using skmtest::TestDatabase;

namespace {

// Every statement is tried inside a transaction that is rolled back, so a grant
// that is wrongly present cannot change the data seen by later statements.
class GrantsTest : public ::testing::Test {
protected:
    // Returns the server's error text, or an empty text when the statement ran.
    QString tryAsSa(const QString& sql) {
        db::Connection& sa = db.sa();
        sa.begin();
        QString error;
        try {
            sa.exec(sql);
        } catch (const db::DbError& e) {
            error = e.text();
        }
        // The rollback follows success and caught error alike; a failed statement leaves a
        // PostgreSQL transaction aborted, and ending it here lets the next call begin a fresh one.
        sa.rollback();
        return error;
    }
    TestDatabase db;
};

TEST_F(GrantsTest, SaCannotWriteBusinessTablesDirectly) {
    // Each statement must be refused for lack of privilege. nextval needs rights on the sequence
    // behind CompanyID, and SELECT * reaches admUser's password column, so both are refused
    // although sa reads the other admUser columns.
    const char* statements[] = {
        "INSERT INTO mstCompany (CompanyName) VALUES ('X')",
        "UPDATE mstCompany SET CompanyName = 'X' WHERE CompanyID = 1",
        "DELETE FROM mstCompany WHERE CompanyID = 1",
        "INSERT INTO prefStatus (StatusID, StatusName) VALUES (99, 'X')",
        "UPDATE admUser SET UserPassword = 'X'",
        "DELETE FROM admUser",
        "INSERT INTO admUser (UserCode, UserName, UserPassword) VALUES ('x', 'x', 'x')",
        "UPDATE admVersion SET VersionMinor = 16",
        "UPDATE admSetting SET SettingValue = '0'",
        "DELETE FROM mstProjectSPK",
        "UPDATE mstProjectSPK SET StatusID = 2",
        "DELETE FROM mstProjectSPKDetail",
        "DELETE FROM mstProjectSPKPayment",
        "DELETE FROM mstProjectPC",
        "UPDATE mstProjectPCDetail SET PCDQuantity = 0",
        "INSERT INTO mstProjectTeam (ProjectID, EmployeeID, JobTitleID) VALUES (1, 1, 1)",
        "UPDATE mstProjectTeam SET StatusID = 8",
        "DELETE FROM mstProjectRAP2",
        "SELECT nextval(pg_get_serial_sequence('mstcompany', 'companyid'))",
        "INSERT INTO admAuditLog (TableName, RowKey, DocumentTable, DocumentKey, Action) "
        "VALUES ('x', 'x', 'x', 'x', 'INSERT')",
        "UPDATE admAuditLog SET EntryBy = 'x'",
        "DELETE FROM admAuditLog",
        "INSERT INTO admLoginAttempt (UserCode) VALUES ('x')",
        "DELETE FROM admLoginAttempt",
        "SELECT UserPassword FROM admUser",
        "SELECT * FROM admUser",
        "SELECT skm_crypto.gen_salt('bf')",
    };
    for (const char* sql : statements) {
        const QString error = tryAsSa(QString::fromLatin1(sql));
        // Any other error, such as a constraint failure, fails the check too; the message shows
        // the statement and either the server's text or "succeeded".
        EXPECT_TRUE(error.contains(QLatin1String("permission denied"), Qt::CaseInsensitive))
            << sql << " -> " << (error.isEmpty() ? "succeeded" : error.toStdString());
    }
}

// Utility statements cannot be prepared, so these rights are read from the catalogue.
TEST_F(GrantsTest, SaCannotCreateOrTruncate) {
    EXPECT_FALSE(db.scalar(QStringLiteral("SELECT has_schema_privilege('sa', 'public', 'CREATE')"))
                     .toBool());
    EXPECT_FALSE(db.scalar(QStringLiteral("SELECT has_database_privilege('sa', current_database(), "
                                          "'CREATE')"))
                     .toBool());
    for (const char* table :
         {"mstprojectteam", "mstprojectpcdetail", "mstprojectspk", "admuser", "admauditlog"}) {
        // The cast selects the text-name form of has_table_privilege. With a list of rights the
        // result is true if any one of them is held, so false means sa holds none of the three.
        EXPECT_FALSE(db.scalar(QStringLiteral("SELECT has_table_privilege('sa', CAST(:t AS text), "
                                              "'TRUNCATE, REFERENCES, TRIGGER')"),
                               {{QStringLiteral("t"), QString::fromLatin1(table)}})
                         .toBool())
            << table;
    }
    // A superuser would pass every privilege check in this file, so all three role attributes must
    // be off.
    EXPECT_FALSE(db.scalar(QStringLiteral("SELECT rolsuper OR rolcreaterole OR rolcreatedb "
                                          "FROM pg_roles WHERE rolname = 'sa'"))
                     .toBool());
}

TEST_F(GrantsTest, SaDeletesFromTeamAndPettyCashLines) {
    // Unlike the other project tables refused above, these two grant DELETE to sa; whatever the
    // WHERE matches is rolled back.
    EXPECT_EQ(tryAsSa(QStringLiteral("DELETE FROM mstProjectTeam WHERE ProjectID = 0")), QString());
    EXPECT_EQ(tryAsSa(QStringLiteral("DELETE FROM mstProjectPCDetail WHERE ReceiptCode = 'none'")),
              QString());
}

TEST_F(GrantsTest, SaReadsEveryTableAndViewButNotThePasswordHashes) {
    QStringList tables;
    // Read as the owner. information_schema.tables lists views as well as base tables, and admuser
    // is left out because sa reads it only column by column, which is checked below.
    QSqlQuery q = db.owner().exec(QStringLiteral(
        "SELECT table_name FROM information_schema.tables WHERE table_schema = 'public' "
        "AND table_name <> 'admuser'"));
    while (q.next())
        tables << q.value(0).toString();
    q.finish();
    // Keeps the loop from passing with an empty or short list.
    ASSERT_GE(tables.size(), 40);
    for (const QString& table : tables) {
        // The name comes from the catalogue, quoted by the server itself.
        const QString sql =
            db.scalar(QStringLiteral("SELECT format('SELECT count(*) FROM %I', CAST(:t AS text))"),
                      {{QStringLiteral("t"), table}})
                .toString();
        EXPECT_EQ(tryAsSa(sql), QString()) << table.toStdString();
    }
    // Every column of admUser but the password, which is what the scope query and
    // the screens read.
    EXPECT_EQ(tryAsSa(QStringLiteral(
                  "SELECT UserID, UserCode, UserName, PolicyID, ProjectAccess, EmployeeID, "
                  "IsActive, EntryBy, EntryFrom, EntryTime, ModifyBy, ModifyFrom, ModifyTime "
                  "FROM admUser")),
              QString());
    EXPECT_FALSE(db.scalar(QStringLiteral("SELECT has_column_privilege('sa', 'admuser', "
                                          "'userpassword', 'SELECT')"))
                     .toBool());
    EXPECT_FALSE(
        db.scalar(QStringLiteral("SELECT has_schema_privilege('sa', 'skm_crypto', 'USAGE')"))
            .toBool());
}

TEST_F(GrantsTest, SaExecutesFunctionsAndSeesTheirEffect) {
    db.exec(QStringLiteral("INSERT INTO admUser (UserCode, UserName, UserPassword) "
                           "VALUES ('grant', 'Grant', 'AA')"));
    // sa cannot update admUser directly, so a 00 answer shows that the write went through the
    // function's own rights.
    QSqlQuery q = db.sa().exec(
        QStringLiteral("SELECT Hasil FROM procChangePassword('ws', 'Grant', 'grant', 'AA', 'BB')"));
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(q.value(0).toString().startsWith(QLatin1String("00")));
    q.finish();
    // The new password is the current one now.
    QSqlQuery again = db.sa().exec(
        QStringLiteral("SELECT Hasil FROM procChangePassword('ws', 'Grant', 'grant', 'BB', 'CC')"));
    ASSERT_TRUE(again.next());
    EXPECT_TRUE(again.value(0).toString().startsWith(QLatin1String("00")));
    again.finish();
    EXPECT_EQ(tryAsSa(QStringLiteral("SELECT FunTerbilangReal(5)")), QString());
    EXPECT_EQ(tryAsSa(QStringLiteral("SELECT FunStatusName(1)")), QString());
}

// The catalogue of functions and the roles that may execute them. A function is
// in a role when a grants file placed it there; it may be in none only when it
// is a trigger function or its comment says "Internal:" (a helper called only
// inside SECURITY DEFINER functions). The approving office's status changes
// (proc...SetStatus) are executable by skm_office and never by sa, and
// skm_office executes nothing else.
TEST_F(GrantsTest, EveryFunctionIsInARoleAndOfficeFunctionsAreNotSas) {
    // Helpers of other modules whose comment does not say "Internal:" yet.
    const QStringList internalPending;
    // Returns one row per public function outside extensions; pg_depend entries of type 'e' mark
    // extension members. Each row holds the signature, the name, the trigger flag, the "Internal:"
    // marker, and the execute rights of sa and skm_office. It also says whether the ACL text has
    // an entry with an empty grantee and X, which is how PostgreSQL writes EXECUTE granted to
    // PUBLIC.
    QSqlQuery q = db.owner().exec(QStringLiteral(
        "SELECT p.oid::regprocedure::text, p.proname, p.prorettype = 'trigger'::regtype, "
        "       coalesce(obj_description(p.oid, 'pg_proc'), '') LIKE '%Internal:%', "
        "       has_function_privilege('sa', p.oid, 'EXECUTE'), "
        "       has_function_privilege('skm_office', p.oid, 'EXECUTE'), "
        "       coalesce(p.proacl::text, '') ~ '(^|[{,])=X' "
        "FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
        "LEFT JOIN pg_depend d ON d.objid = p.oid AND d.deptype = 'e' "
        "WHERE n.nspname = 'public' AND d.objid IS NULL ORDER BY 1"));
    int count = 0;
    int office = 0;
    std::string catalogue;
    while (q.next()) {
        const std::string sig = q.value(0).toString().toStdString();
        const QString name = q.value(1).toString();
        const bool trigger = q.value(2).toBool();
        const bool internal = q.value(3).toBool() || internalPending.contains(name);
        const bool sa = q.value(4).toBool();
        const bool off = q.value(5).toBool();
        // Unquoted names are stored lower-case, so procProjectSPKMandorSetStatus is seen as
        // procprojectspkmandorsetstatus and matches these case-sensitive tests.
        const bool isOffice =
            name.startsWith(QLatin1String("proc")) && name.endsWith(QLatin1String("setstatus"));
        // Builds one line per function, e.g. "f(integer): sa " or "g(): (trigger)", which is
        // printed only if a check failed.
        catalogue += sig + ": " + (sa ? "sa " : "") + (off ? "skm_office " : "") +
                     (trigger    ? "(trigger)"
                      : internal ? "(internal)"
                                 : "") +
                     "\n";
        EXPECT_FALSE(q.value(6).toBool()) << sig << " is executable by PUBLIC";
        // Trigger and internal functions are judged first, so an office-like name that carries the
        // "Internal:" marker must still be in no role.
        if (trigger || internal) {
            EXPECT_FALSE(sa || off) << sig << " should be executable by nobody";
        } else if (isOffice) {
            ++office;
            EXPECT_TRUE(off) << sig << " is an office function outside skm_office";
            EXPECT_FALSE(sa) << sig << " is an office function executable by sa";
        } else {
            EXPECT_TRUE(sa) << sig << " is in no role";
            EXPECT_FALSE(off) << sig << " is not an office function but skm_office has it";
        }
        ++count;
    }
    // The lower bounds keep the test from passing when the query matches too little.
    EXPECT_GE(count, 20);
    EXPECT_GE(office, 1) << "procProjectSPKMandorSetStatus at least";
    if (HasFailure())
        std::cerr << "Function catalogue:\n" << catalogue;
}

TEST_F(GrantsTest, SaIsRefusedTheOfficeFunctionsWhichTheOfficeRoleRuns) {
    const QString error = tryAsSa(
        QStringLiteral("SELECT * FROM procProjectSPKMandorSetStatus('SPK-X', 2, 'a', 'b')"));
    EXPECT_TRUE(error.contains(QLatin1String("permission denied"), Qt::CaseInsensitive))
        << (error.isEmpty() ? "succeeded" : error.toStdString());
    // As the office: the function runs and answers (no such work order).
    admin::SqlSession office(skmtest::TestCluster::instance().superLogin(db.name()));
    // SET ROLE makes the rest of this session run with skm_office's privileges, so the calls below
    // are checked against that role alone.
    office.execScript(QStringLiteral("SET ROLE skm_office"), QStringLiteral("role"));
    // The 08 answer can only come from the function body, which proves that skm_office holds
    // EXECUTE; a refused call throws db::DbError instead, as the last check shows.
    EXPECT_TRUE(office
                    .scalar(QStringLiteral("SELECT Hasil FROM procProjectSPKMandorSetStatus("
                                           "'SPK-X', 2, 'a', 'b')"))
                    .toString()
                    .startsWith(QLatin1String("08")));
    // The office reads nothing directly.
    EXPECT_THROW(office.scalar(QStringLiteral("SELECT count(*) FROM mstProjectSPK")), db::DbError);
}

// Only SECURITY DEFINER functions are listed, and each runs with its owner's rights. So the owner
// must be skm_owner, and proconfig must set search_path, e.g. {search_path=public} joined to
// "search_path=public".
TEST_F(GrantsTest, WritingFunctionsRunAsOwnerWithFixedSearchPath) {
    QSqlQuery q = db.owner().exec(
        QStringLiteral("SELECT p.proname, pg_get_userbyid(p.proowner), p.prosecdef, "
                       "coalesce(array_to_string(p.proconfig, ','), '') FROM pg_proc p "
                       "JOIN pg_namespace n ON n.oid = p.pronamespace WHERE n.nspname = 'public' "
                       "AND p.prosecdef"));
    int count = 0;
    while (q.next()) {
        const std::string name = q.value(0).toString().toStdString();
        EXPECT_EQ(q.value(1).toString(), QStringLiteral("skm_owner")) << name;
        EXPECT_TRUE(q.value(3).toString().contains(QLatin1String("search_path=public"))) << name;
        ++count;
    }
    EXPECT_GE(count, 1) << "procChangePassword at least";
}

// Each public non-extension function with a missing or empty comment adds one failure, so the test
// passes only when the query returns no rows.
TEST_F(GrantsTest, EveryFunctionIsDocumented) {
    QSqlQuery q = db.owner().exec(QStringLiteral(
        "SELECT p.oid::regprocedure::text FROM pg_proc p JOIN pg_namespace n "
        "ON n.oid = p.pronamespace LEFT JOIN pg_depend d ON d.objid = p.oid AND d.deptype = 'e' "
        "WHERE n.nspname = 'public' AND d.objid IS NULL "
        "AND coalesce(obj_description(p.oid, 'pg_proc'), '') = ''"));
    while (q.next())
        ADD_FAILURE() << "no COMMENT ON FUNCTION for " << q.value(0).toString().toStdString();
}

} // namespace
