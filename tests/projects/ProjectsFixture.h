/*
 * Shared base for the projects tests. Each test gets a fresh TestDatabase, an sa connection opened
 * in SetUp for the company and project data modules, and a session with a fixed user and
 * workstation. Insert helpers return the new row's id from RETURNING, so tests can key later rows
 * and queries on it. text and count read a single scalar back for assertions.
 */
#pragma once

#include "app/SessionContext.h"
#include "db/Connection.h"
#include "masterdata/TDMCompany.h"
#include "projects/TDMProject.h"
#include "support/TestDatabase.h"

#include <QDate>
#include <gtest/gtest.h>

namespace projtest {

// A fresh database, both master-data modules on an sa connection, and helpers
// that write projects, staff and team rows directly as the owner.
class ProjectsFixture : public ::testing::Test {
protected:
    // The session is reset before the user and workstation are set, so nothing leaks from another
    // test. The connection is opened only here, after company and dm were already constructed on
    // its address.
    void SetUp() override {
        SessionContext.reset();
        SessionContext.UserName = QStringLiteral("Tester");
        SessionContext.WorkstationName = QStringLiteral("WS-1");
        conn.open(db.saSettings());
    }
    void TearDown() override { SessionContext.reset(); }

    int addProject(const QString& code, const QVariant& begin = QDate(2025, 3, 1),
                   const QString& model = QStringLiteral("External")) {
        // A null begin is bound as a null QDate rather than an untyped null, so the parameter
        // keeps its date type. Every project ends 2026-12-31, has StatusID 2, and is named PROYEK
        // followed by its code.
        return db
            .scalar(QStringLiteral("INSERT INTO mstProject (ProjectCode, ProjectName, BeginDate, "
                                   "EndDate, StatusID, ProjectModel) VALUES (:c, :n, :b, "
                                   "DATE '2026-12-31', 2, :m) RETURNING ProjectID"),
                    {{QStringLiteral("c"), code},
                     {QStringLiteral("n"), QStringLiteral("PROYEK ") + code},
                     {QStringLiteral("b"),
                      begin.isNull() ? QVariant(QMetaType::fromType<QDate>()) : begin},
                     {QStringLiteral("m"), model}})
            .toInt();
    }
    int addStaff(const QString& code, const QString& name) {
        // Two inserts: a contact carrying the name, then an employee on it with fixed CompanyID 1,
        // JobTitleID 7 and DepartmentID 1. The EmployeeID is returned.
        const int contact =
            db.scalar(QStringLiteral("INSERT INTO mstContact (ContactName) VALUES (:n) "
                                     "RETURNING ContactID"),
                      {{QStringLiteral("n"), name}})
                .toInt();
        return db
            .scalar(QStringLiteral("INSERT INTO mstEmployee (CompanyID, ContactID, JobTitleID, "
                                   "DepartmentID, EmployeeCode) VALUES (1, :c, 7, 1, :code) "
                                   "RETURNING EmployeeID"),
                    {{QStringLiteral("c"), contact}, {QStringLiteral("code"), code}})
            .toInt();
    }
    void addMember(int project, int employee, int jobTitle, int status = 7,
                   const QString& offIn = QStringLiteral("0"), bool holiday = false,
                   const QString& holidayFee = QStringLiteral("0")) {
        // Fee amounts arrive as strings cast to numeric, so values like 150000 are stored exactly.
        // The period, consumption 25000, allowance 500000 and IsOTFee true are the same for every
        // member.
        db.exec(QStringLiteral("INSERT INTO mstProjectTeam (ProjectID, EmployeeID, JobTitleID, "
                               "StatusID, PeriodStart, PeriodEnd, ConsumptionAmount, "
                               "AllowanceProject, OffInFee, IsHolidayInFee, HolidayInFee, IsOTFee) "
                               "VALUES (:p, :e, :j, :s, DATE '2025-03-01', DATE '2026-12-31', "
                               "25000, 500000, CAST(:o AS numeric), :h, CAST(:hf AS numeric), "
                               "true)"),
                {{QStringLiteral("p"), project},
                 {QStringLiteral("e"), employee},
                 {QStringLiteral("j"), jobTitle},
                 {QStringLiteral("s"), status},
                 {QStringLiteral("o"), offIn},
                 {QStringLiteral("h"), holiday},
                 {QStringLiteral("hf"), holidayFee}});
    }
    QString text(const QString& sql, const db::ParamList& params = {}) {
        // A NULL result reads as an empty string here and as 0 in count.
        return db.scalar(sql, params).toString();
    }
    int count(const QString& sql, const db::ParamList& params = {}) {
        return db.scalar(sql, params).toInt();
    }
    // A complete new project as the dialog would send it.
    static projects::ProjectDraft project(const QString& code, int client) {
        projects::ProjectDraft p;
        p.code = code;
        p.name = QStringLiteral("GEDUNG ") + code;
        p.ownerCategoryID = 1;
        p.clientCompanyID = client;
        p.begin = QDate(2026, 1, 5);
        // End lies after begin; the refusal test moves it before begin to get code 07.
        p.end = QDate(2027, 6, 30);
        p.address1 = QStringLiteral("Jl. Asia Afrika 8");
        p.city = QStringLiteral("Bandung");
        p.province = QStringLiteral("Jawa Barat");
        p.country = QStringLiteral("INDONESIA");
        p.telp = QStringLiteral("022-5");
        // Built from a string so the decimal compares exactly when read back.
        p.landArea = db::Decimal::fromString(u"1250.50");
        return p;
    }
    int addCompany(const QString& name) {
        return db
            .scalar(QStringLiteral("INSERT INTO mstCompany (CompanyName, CompanyFixedPhone) "
                                   "VALUES (:n, '022-9') RETURNING CompanyID"),
                    {{QStringLiteral("n"), name}})
            .toInt();
    }

    skmtest::TestDatabase db;
    db::Connection conn;
    masterdata::TDMCompany company{&conn};
    projects::TDMProject dm{&conn};
};

} // namespace projtest
