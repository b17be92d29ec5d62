/*
 * Gives the master-data tests a test database, an sa connection and a company data module bound to
 * that connection, plus helpers that build drafts and insert staff. SetUp resets the global
 * session and gives it a user and workstation name before the connection opens. TearDown resets
 * the session again so nothing carries into the next test. addStaff writes contact and employee
 * rows straight through the test database, bypassing the data module. employee and company return
 * drafts with every required field filled, so a test changes only the field it checks.
 */
#pragma once

#include "app/SessionContext.h"
#include "db/Connection.h"
#include "masterdata/TDMCompany.h"
#include "support/TestDatabase.h"

#include <QDate>
#include <gtest/gtest.h>

namespace mdtest {

// A fresh database, the company data module on an sa connection and helpers that
// write staff directly as the owner.
class MasterDataFixture : public ::testing::Test {
protected:
    // The session is reset before the names are set, so values left by an earlier test never
    // remain, and the connection opens only after the session is filled.
    void SetUp() override {
        SessionContext.reset();
        SessionContext.UserName = QStringLiteral("Tester");
        SessionContext.WorkstationName = QStringLiteral("WS-1");
        conn.open(db.saSettings());
    }
    void TearDown() override { SessionContext.reset(); }

    // A staff member of company 1 in department 1 with the given position.
    int addStaff(const QString& code, const QString& name, int jobTitleID = 7,
                 bool resigned = false) {
        // The contact row is written first because the employee row points at it through the
        // returned ContactID.
        const int contact =
            db.scalar(QStringLiteral("INSERT INTO mstContact (ContactName, ContactPhoneMobile) "
                                     "VALUES (:n, '0812') RETURNING ContactID"),
                      {{QStringLiteral("n"), name}})
                .toInt();
        // ResignTypeID gets 1 for a resigned member and a typed null int otherwise, which binds as
        // SQL NULL. Company 1, department 1 and a join date of 2015-01-05 are fixed, and the new
        // EmployeeID is returned.
        return db
            .scalar(QStringLiteral("INSERT INTO mstEmployee (CompanyID, ContactID, JobTitleID, "
                                   "DepartmentID, EmployeeCode, EmployeeJoinDate, ResignTypeID) "
                                   "VALUES (1, :c, :j, 1, :code, DATE '2015-01-05', :r) "
                                   "RETURNING EmployeeID"),
                    {{QStringLiteral("c"), contact},
                     {QStringLiteral("j"), jobTitleID},
                     {QStringLiteral("code"), code},
                     {QStringLiteral("r"),
                      resigned ? QVariant(1) : QVariant(QMetaType::fromType<int>())}})
            .toInt();
    }

    // A complete new employee as the dialog would send it.
    static masterdata::EmployeeDraft employee(const QString& code, const QString& name) {
        // Fields not set here, such as gradeID and the contract dates, keep whatever default
        // EmployeeDraft gives them. Tests set those fields where they matter.
        masterdata::EmployeeDraft e;
        e.name = name;
        e.birthPlace = QStringLiteral("BANDUNG");
        e.birthDate = QDate(1990, 5, 17);
        e.religionID = 1;
        e.genderID = 1;
        e.maritalID = 1;
        e.address1 = QStringLiteral("Jl. Merdeka 1");
        e.address2 = QStringLiteral("RT 1 / RW 2");
        e.departmentID = 1;
        e.jobTitleID = 7;
        e.employeeCode = code;
        e.employeeTypeID = 1;
        e.joinDate = QDate(2020, 2, 3);
        return e;
    }

    // A complete new company as the dialog would send it.
    static masterdata::CompanyDraft company(const QString& name) {
        // The zip code is filled here because the company dialog refuses a save without it, using
        // the address warning.
        masterdata::CompanyDraft c;
        c.name = name;
        c.companyTypeID = 1;
        c.coreBusinessID = 1;
        c.phone = QStringLiteral("022-1");
        c.fax = QStringLiteral("022-2");
        c.address1 = QStringLiteral("Jl. Braga 5");
        c.address2 = QStringLiteral("Sumur Bandung");
        c.city = QStringLiteral("Bandung");
        c.province = QStringLiteral("JAWA BARAT");
        c.country = QStringLiteral("INDONESIA");
        c.zipcode = QStringLiteral("40111");
        return c;
    }

    // Returns the single value of a one-value query as text. Tests use it with concat_ws to
    // compare several columns in one string.
    QString text(const QString& sql, const db::ParamList& params = {}) {
        return db.scalar(sql, params).toString();
    }

    // db is declared first and dm last, so the database exists before the connection and the
    // connection before the module that takes its address. They are destroyed in reverse order.
    skmtest::TestDatabase db;
    db::Connection conn;
    masterdata::TDMCompany dm{&conn};
};

} // namespace mdtest
