/*
 * Sets up the master-data server tests, which call stored procedures through call(). call()
 * declares every parameter of a signature vector in order, then any requested integer outputs,
 * then a 150-character text output Hasil. It fills the inputs from a helper's valid values with a
 * case's changes merged over them, executes the procedure and returns p.hasil(). Each helper
 * (company, employee, resign, project, team) pairs one signature vector with one static values
 * function. runCases() drives a list of Case records through a helper and compares snapshot() of
 * the five master tables before and after each call, so a refused call is shown to have written
 * nothing.
 */
#pragma once

// Shared set-up of the master-data server tests: a fresh database (reference
// data only), and calls of the master-data functions as the client makes them,
// as sa. Each function has a signature (its parameters in order) and a map of
// valid values; a test case overrides some of them.

#include "db/Hasil.h"
#include "db/StoredProc.h"
#include "support/TestDatabase.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <gtest/gtest.h>

#include <vector>

namespace mdtest {

using db::FieldType;
using db::ParamDirection;

// One input parameter as call() declares it: a name, a FieldType and a size that goes to declare()
// unchanged. The vectors give a length for text, 18 for Decimal and 0 for integer, date and
// boolean parameters.
struct Param {
    const char* name;
    FieldType type;
    int size;
};

// Parameters in the order the client sends them, outputs last.
inline const std::vector<Param> kCompanyParams = {
    {"EntryCode", FieldType::Text, 10},
    {"EntryFrom", FieldType::Text, 100},
    {"EntryBy", FieldType::Text, 100},
    {"CompanyID", FieldType::Integer, 0},
    {"CompanyName", FieldType::Text, 100},
    {"CompanyTypeID", FieldType::Integer, 0},
    {"CoreBusinessID", FieldType::Integer, 0},
    {"CompanyNPWP", FieldType::Text, 100},
    {"CompanyDesc", FieldType::Text, 256},
    {"CompanyFixedPhone", FieldType::Text, 100},
    {"CompanyFax", FieldType::Text, 100},
    {"CompanyEmail", FieldType::Text, 100},
    {"CompanyWebsite", FieldType::Text, 100},
    {"CompanyAddress1", FieldType::Text, 256},
    {"CompanyAddress2", FieldType::Text, 256},
    {"CompanyCity", FieldType::Text, 100},
    {"CompanyProvince", FieldType::Text, 100},
    {"CompanyCountry", FieldType::Text, 100},
    {"CompanyZipcode", FieldType::Text, 10},
    {"CompanyBankName", FieldType::Text, 256},
    {"CompanyBankAccountNo", FieldType::Text, 100},
    {"CompanyBankAccountName", FieldType::Text, 100},
};

// Here EntryCode is first and EmployeeID is last. The output ContactID is not listed in this
// vector: employee() adds it through call()'s outputs argument, so it is declared after every
// input.
inline const std::vector<Param> kEmployeeParams = {
    {"EntryCode", FieldType::Text, 10},
    {"EntryFrom", FieldType::Text, 100},
    {"EntryBy", FieldType::Text, 100},
    {"ContactTypeID", FieldType::Integer, 0},
    {"ContactCode", FieldType::Text, 100},
    {"ContactName", FieldType::Text, 100},
    {"ContactPOB", FieldType::Text, 100},
    {"ContactDOB", FieldType::Text, 100},
    {"ReligionID", FieldType::Integer, 0},
    {"GenderID", FieldType::Integer, 0},
    {"ContactAddress1", FieldType::Text, 255},
    {"ContactAddress2", FieldType::Text, 255},
    {"ContactCity", FieldType::Text, 100},
    {"ContactProvince", FieldType::Text, 100},
    {"ContactCountry", FieldType::Text, 100},
    {"ContactZIPCode", FieldType::Text, 50},
    {"MaritalID", FieldType::Integer, 0},
    {"ContactPhoneHome", FieldType::Text, 100},
    {"ContactPhoneMobile", FieldType::Text, 100},
    {"ContactEmail", FieldType::Text, 100},
    {"JobTitleID", FieldType::Integer, 0},
    {"GradeID", FieldType::Integer, 0},
    {"DepartmentID", FieldType::Integer, 0},
    {"EmployeeCode", FieldType::Text, 50},
    {"EmployeeAttendanceCode", FieldType::Text, 50},
    {"EmployeeJoinDate", FieldType::DateTime, 0},
    {"EmployeeTypeID", FieldType::Integer, 0},
    {"EmployeeTypeBeginDate", FieldType::DateTime, 0},
    {"EmployeeTypeEndDate", FieldType::DateTime, 0},
    {"EmployeeID", FieldType::Integer, 0},
};

// Resign has no EntryCode, and resign() asks for no outputs, so Hasil is the only parameter call()
// adds after these six.
inline const std::vector<Param> kResignParams = {
    {"EntryFrom", FieldType::Text, 100},   {"EntryBy", FieldType::Text, 100},
    {"EmployeeID", FieldType::Integer, 0}, {"ResignTypeID", FieldType::Integer, 0},
    {"ResignDesc", FieldType::Text, 255},  {"ResignDate", FieldType::DateTime, 0},
};

// EntryCode sits near the end here, not first as for company and employee. call() declares the
// parameters in exactly the order of this vector.
inline const std::vector<Param> kProjectParams = {
    {"EntryFrom", FieldType::Text, 100},
    {"EntryBy", FieldType::Text, 100},
    {"ProjectTypeID", FieldType::Integer, 0},
    {"BuildingTypeID", FieldType::Integer, 0},
    {"ContractTypeID", FieldType::Integer, 0},
    {"ProjectCode", FieldType::Text, 25},
    {"ProjectName", FieldType::Text, 100},
    {"BeginDate", FieldType::DateTime, 0},
    {"EndDate", FieldType::DateTime, 0},
    {"DefectPeriod", FieldType::Integer, 0},
    {"Address1", FieldType::Text, 255},
    {"City", FieldType::Text, 100},
    {"Province", FieldType::Text, 100},
    {"Country", FieldType::Text, 100},
    {"Zipcode", FieldType::Text, 10},
    {"LandArea", FieldType::Decimal, 18},
    {"BuildingArea", FieldType::Decimal, 18},
    {"BasementFloor", FieldType::Integer, 0},
    {"UpGroundFloor", FieldType::Integer, 0},
    {"ContractAmount", FieldType::Decimal, 18},
    {"DepartmentSymbol", FieldType::Text, 10},
    {"ProjectOwner", FieldType::Text, 255},
    {"UserID", FieldType::Integer, 0},
    {"CurrencyID", FieldType::Integer, 0},
    {"Telp", FieldType::Text, 50},
    {"Fax", FieldType::Text, 50},
    {"Email", FieldType::Text, 150},
    {"Address2", FieldType::Text, 255},
    {"CurrencyRateAmount", FieldType::Decimal, 18},
    {"ProjectClientID", FieldType::Integer, 0},
    {"EntryCode", FieldType::Text, 100},
    {"ProjectOwnerID", FieldType::Integer, 0},
    {"ProjectID", FieldType::Integer, 0},
};

// The team call reads no output, so Hasil is the only parameter call() adds after these twenty.
inline const std::vector<Param> kTeamParams = {
    {"EntryFrom", FieldType::Text, 100},          {"EntryBy", FieldType::Text, 100},
    {"EntryCode", FieldType::Text, 100},          {"ProjectID", FieldType::Integer, 0},
    {"EmployeeID", FieldType::Integer, 0},        {"JobTitleID", FieldType::Integer, 0},
    {"StatusID", FieldType::Integer, 0},          {"PeriodStart", FieldType::DateTime, 0},
    {"PeriodEnd", FieldType::DateTime, 0},        {"ConsumptionAmount", FieldType::Decimal, 18},
    {"AllowanceProject", FieldType::Decimal, 18}, {"IsCalculation", FieldType::Boolean, 0},
    {"IsOTFee", FieldType::Boolean, 0},           {"IsOTWithSPL", FieldType::Boolean, 0},
    {"IsOTConsumption", FieldType::Boolean, 0},   {"OffInFee", FieldType::Decimal, 18},
    {"IsHolidayInFee", FieldType::Boolean, 0},    {"HolidayInFee", FieldType::Decimal, 18},
    {"AttendanceTypeID", FieldType::Integer, 0},  {"OldJobTitleID", FieldType::Integer, 0},
};

// Positions of the reference data.
constexpr int kGM = 1;
// These are JobTitleID values as the tests pass them. employeeValues() and teamValues() both
// default to kSiteEngineer, and addStaff() takes any of them as its third argument.
constexpr int kProjectDirector = 2;
constexpr int kProjectManager = 3;
constexpr int kSiteManager = 4;
constexpr int kSiteEngineer = 5;
constexpr int kMandor = 10;
constexpr int kCashier = 14; // department 2

// Returns a null QVariant that carries type int, unlike QVariant(), which has no type;
// projectValues() uses both kinds for its empty parameters.
inline QVariant nullInt() {
    return QVariant(QMetaType::fromType<int>());
}
// The same as nullInt(), but typed QDateTime, for date parameters left empty.
inline QVariant nullDate() {
    return QVariant(QMetaType::fromType<QDateTime>());
}
// Midnight of the given day as a QDateTime; for example, day(2025, 1, 6) is 2025-01-06 00:00:00.
inline QVariant day(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}
// Decimal values are given as text, so "1200.50" keeps its digits as written instead of going
// through a double.
inline QVariant dec(const char* text) {
    return QString::fromLatin1(text);
}
// A string of n 'x' characters for length-limit cases; for example, repeat(101) is one character
// over a text parameter of size 100.
inline QString repeat(int n) {
    return QString(n, QLatin1Char('x'));
}

// A test case of a function: the values that differ from the valid call and the
// expected code ("00" for success).
struct Case {
    // runCases() passes this to SCOPED_TRACE, so a failing expectation names its case.
    const char* name;
    // call() merges these over the helper's valid values; an empty map makes the valid call
    // itself.
    QVariantMap values;
    // Compared with Hasil::code() as a std::string.
    const char* code;
};

// Base of the master-data tests: the per-procedure helpers build on call(), and runCases() builds
// on snapshot().
class MasterDataTest : public ::testing::Test {
protected:
    skmtest::TestDatabase db;

    // Returns the query's value from TestDatabase::scalar converted with toInt(), which yields 0
    // for a null or non-numeric value.
    int id(const QString& sql, const db::ParamList& params = {}) {
        return db.scalar(sql, params).toInt();
    }
    // The same value as text; snapshot() uses it to fetch the whole comparison string.
    QString text(const QString& sql, const db::ParamList& params = {}) {
        return db.scalar(sql, params).toString();
    }

    // Calls proc with the parameters of sig: values from base, overridden by
    // changes; the outputs named in outputs are read back into *out.
    db::Hasil call(const char* proc, const std::vector<Param>& sig, QVariantMap values,
                   const QVariantMap& changes, const QStringList& outputs = {},
                   QVariantMap* out = nullptr, db::Connection* on = nullptr) {
        // values is taken by copy, so these overrides never touch the map the helper built. A key
        // in changes that is not in the signature is merged but never bound.
        for (auto it = changes.begin(); it != changes.end(); ++it)
            values.insert(it.key(), it.value());
        // Runs on the connection passed by team() when one is given, otherwise on the sa
        // connection.
        db::StoredProc p(on ? on : &db.sa(), QString::fromLatin1(proc));
        // Inputs are declared first, in signature order, each with its listed size.
        for (const Param& prm : sig)
            p.declare(QString::fromLatin1(prm.name), prm.type, ParamDirection::Input, prm.size);
        // Every requested output is declared as an integer, after all inputs and before Hasil.
        for (const QString& o : outputs)
            p.declare(o, FieldType::Integer, ParamDirection::Output);
        // Hasil is declared last on every call, as a 150-character text output.
        p.declare(QStringLiteral("Hasil"), FieldType::Text, ParamDirection::Output, 150);
        for (const Param& prm : sig) {
            const QString name = QString::fromLatin1(prm.name);
            // A name missing from both maps fails the test but is still bound, with the invalid
            // QVariant that value() returns.
            EXPECT_TRUE(values.contains(name)) << prm.name;
            p.setParam(name, values.value(name));
        }
        p.execute();
        // Outputs are copied into *out only when a map is given; otherwise they are declared but
        // never read.
        if (out)
            for (const QString& o : outputs)
                out->insert(o, p.param(o));
        return p.hasil();
    }

    // ---- valid calls

    static QVariantMap companyValues() {
        // Every key here matches a name in kCompanyParams, as call() checks. CompanyID -1 with
        // EntryCode INSERT is the valid call that the cases change.
        return {{"EntryCode", "INSERT"},
                {"EntryFrom", "WS-UJI"},
                {"EntryBy", "Penguji"},
                {"CompanyID", -1},
                {"CompanyName", "CV. UJI COBA"},
                {"CompanyTypeID", 2},
                {"CoreBusinessID", 2},
                {"CompanyNPWP", "01.111.222.3-444.000"},
                {"CompanyDesc", "Mandor uji"},
                {"CompanyFixedPhone", "021-111"},
                {"CompanyFax", "021-112"},
                {"CompanyEmail", "uji@contoh.id"},
                {"CompanyWebsite", "www.contoh.id"},
                {"CompanyAddress1", "Jl. Uji No. 1"},
                {"CompanyAddress2", "RT 1 RW 2"},
                {"CompanyCity", "Depok"},
                {"CompanyProvince", "JAWA BARAT"},
                {"CompanyCountry", "INDONESIA"},
                {"CompanyZipcode", "16411"},
                {"CompanyBankName", "Bank Uji"},
                {"CompanyBankAccountNo", "123-456"},
                {"CompanyBankAccountName", "CV. UJI COBA"}};
    }
    // Reads the procedure's OUTCompanyID output into *out when out is given.
    db::Hasil company(const QVariantMap& changes, QVariantMap* out = nullptr) {
        return call("procCompanyEntry", kCompanyParams, companyValues(), changes,
                    {QStringLiteral("OUTCompanyID")}, out);
    }

    static QVariantMap employeeValues() {
        // ContactDOB is a plain QDate, while the employee dates are day() values. EmployeeID 0
        // goes with EntryCode INSERT.
        return {{"EntryCode", "INSERT"},
                {"EntryFrom", "WS-UJI"},
                {"EntryBy", "Penguji"},
                {"ContactTypeID", 1},
                {"ContactCode", "3174000000000001"},
                {"ContactName", "BUDI UJI"},
                {"ContactPOB", "JAKARTA"},
                {"ContactDOB", QDate(1985, 2, 10)},
                {"ReligionID", 1},
                {"GenderID", 1},
                {"ContactAddress1", "Jl. Pegawai No. 1"},
                {"ContactAddress2", "RT 2 RW 3"},
                {"ContactCity", "JAKARTA"},
                {"ContactProvince", "DKI JAKARTA"},
                {"ContactCountry", "INDONESIA"},
                {"ContactZIPCode", "11480"},
                {"MaritalID", 2},
                {"ContactPhoneHome", "021-222"},
                {"ContactPhoneMobile", "0812-222"},
                {"ContactEmail", "budi@contoh.id"},
                {"JobTitleID", kSiteEngineer},
                {"GradeID", 3},
                {"DepartmentID", 1},
                {"EmployeeCode", "NIP-001"},
                {"EmployeeAttendanceCode", "ABS-001"},
                {"EmployeeJoinDate", day(2015, 3, 2)},
                {"EmployeeTypeID", 2},
                {"EmployeeTypeBeginDate", day(2015, 3, 2)},
                {"EmployeeTypeEndDate", day(2017, 3, 1)},
                {"EmployeeID", 0}};
    }
    // Reads only ContactID back. The new EmployeeID is not an output, which is why addStaff()
    // looks it up with a query.
    db::Hasil employee(const QVariantMap& changes, QVariantMap* out = nullptr) {
        return call("procEmployeeEntry", kEmployeeParams, employeeValues(), changes,
                    {QStringLiteral("ContactID")}, out);
    }
    // A new staff member of company 1; returns the EmployeeID.
    int addStaff(const QString& code, const QString& name, int jobTitle = kSiteEngineer) {
        // Only the code, name and job title differ from employeeValues(), so each staff member in
        // one test needs its own code for the lookup below to find a single row.
        const db::Hasil h =
            employee({{"EmployeeCode", code}, {"ContactName", name}, {"JobTitleID", jobTitle}});
        // EXPECT rather than ASSERT: a refused insert is reported with Hasil's text, and the
        // lookup still runs.
        EXPECT_TRUE(h.ok()) << h.text().toStdString();
        // Finds the new EmployeeID in mstEmployee by company 1 and the employee code just sent.
        return id("SELECT EmployeeID FROM mstEmployee WHERE CompanyID = 1 AND EmployeeCode = :c",
                  {{"c", code}});
    }

    static QVariantMap resignValues() {
        // EmployeeID 0 is a default that cases override with an id such as the one addStaff()
        // returns.
        return {{"EntryFrom", "WS-UJI"},
                {"EntryBy", "Penguji"},
                {"EmployeeID", 0},
                {"ResignTypeID", 1},
                {"ResignDesc", "Pindah kerja"},
                {"ResignDate", day(2024, 6, 30)}};
    }
    // Resign reads no outputs, so only Hasil comes back.
    db::Hasil resign(const QVariantMap& changes) {
        return call("procEmployeeResign", kResignParams, resignValues(), changes);
    }

    static QVariantMap projectValues() {
        // Empty values use two kinds of null: untyped QVariant() for ContractAmount,
        // DepartmentSymbol and CurrencyRateAmount, and nullInt() for UserID, CurrencyID and
        // ProjectID.
        return {{"EntryFrom", "WS-UJI"},
                {"EntryBy", "Penguji"},
                {"ProjectTypeID", 1},
                {"BuildingTypeID", 1},
                {"ContractTypeID", 1},
                {"ProjectCode", "PRJ-UJI"},
                {"ProjectName", "GEDUNG UJI"},
                {"BeginDate", day(2025, 1, 6)},
                {"EndDate", day(2025, 12, 31)},
                {"DefectPeriod", 6},
                {"Address1", "Jl. Proyek No. 1"},
                {"City", "Jakarta"},
                {"Province", "DKI Jakarta"},
                {"Country", "INDONESIA"},
                {"Zipcode", "12345"},
                {"LandArea", dec("1200.50")},
                {"BuildingArea", dec("4800")},
                {"BasementFloor", 1},
                {"UpGroundFloor", 4},
                {"ContractAmount", QVariant()},
                {"DepartmentSymbol", QVariant()},
                {"ProjectOwner", "PT. PEMILIK UJI"},
                {"UserID", nullInt()},
                {"CurrencyID", nullInt()},
                {"Telp", "021-333"},
                {"Fax", "021-334"},
                {"Email", "proyek@contoh.id"},
                {"Address2", "Blok A"},
                {"CurrencyRateAmount", QVariant()},
                {"ProjectClientID", 0},
                {"EntryCode", "INSERT"},
                {"ProjectOwnerID", 1},
                {"ProjectID", nullInt()}};
    }
    // Returns the new project's id through OUTProjectID when out is given.
    db::Hasil project(const QVariantMap& changes, QVariantMap* out = nullptr) {
        return call("procProjectGeneralSubmit", kProjectParams, projectValues(), changes,
                    {QStringLiteral("OUTProjectID")}, out);
    }

    static QVariantMap teamValues() {
        // ProjectID and EmployeeID 0 are for cases to replace. The period matches the BeginDate
        // and EndDate of projectValues(), 2025-01-06 to 2025-12-31.
        return {{"EntryFrom", "WS-UJI"},
                {"EntryBy", "Penguji"},
                {"EntryCode", "INSERT"},
                {"ProjectID", 0},
                {"EmployeeID", 0},
                {"JobTitleID", kSiteEngineer},
                {"StatusID", 7},
                {"PeriodStart", day(2025, 1, 6)},
                {"PeriodEnd", day(2025, 12, 31)},
                {"ConsumptionAmount", dec("35000")},
                {"AllowanceProject", dec("1000000")},
                {"IsCalculation", true},
                {"IsOTFee", true},
                {"IsOTWithSPL", false},
                {"IsOTConsumption", true},
                {"OffInFee", dec("150000")},
                {"IsHolidayInFee", true},
                {"HolidayInFee", dec("250000")},
                {"AttendanceTypeID", 2},
                {"OldJobTitleID", nullInt()}};
    }
    db::Hasil team(const QVariantMap& changes, db::Connection* on = nullptr) {
        // Hands on through to call(), so a test can submit a team on a connection other than sa;
        // no outputs are read.
        return call("procProjectTeamSubmit", kTeamParams, teamValues(), changes, {}, nullptr, on);
    }

    // Everything the master-data functions may write, as one text: "nothing
    // changed" means this text is the same before and after.
    QString snapshot() {
        // Each row is cast to text with t::text, rows are joined by '|' in key order, and tables
        // are joined by '#'. ORDER BY keeps the text the same whatever order rows are read in.
        // concat_ws leaves out a table with no rows, since string_agg gives NULL for it.
        return text(
            "SELECT concat_ws('#', "
            "(SELECT string_agg(t::text, '|' ORDER BY t.CompanyID) FROM mstCompany t), "
            "(SELECT string_agg(t::text, '|' ORDER BY t.ContactID) FROM mstContact t), "
            "(SELECT string_agg(t::text, '|' ORDER BY t.EmployeeID) FROM mstEmployee t), "
            "(SELECT string_agg(t::text, '|' ORDER BY t.ProjectID) FROM mstProject t), "
            "(SELECT string_agg(t::text, '|' ORDER BY t.ProjectID, t.EmployeeID, t.JobTitleID) "
            "FROM mstProjectTeam t))");
    }

    // Runs each case, expecting its code, a message, and for a refusal no change.
    template <typename Fn> void runCases(const std::vector<Case>& cases, Fn fn) {
        // Cases run in order on one database, so a successful case leaves its rows for the cases
        // after it.
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Taken per case, so each refusal is checked against the state just before it.
            const QString before = snapshot();
            const db::Hasil h = fn(c.values);
            EXPECT_EQ(h.code().toStdString(), c.code) << h.text().toStdString();
            // Success and refusal alike must carry a non-blank message.
            EXPECT_FALSE(h.message().trimmed().isEmpty());
            // Only a refusal is checked for no change; a success, code "00", may write.
            if (!h.ok())
                EXPECT_EQ(snapshot(), before);
        }
    }
};

} // namespace mdtest
