/*
 * Shared fixture for the petty-cash tests. SetUp builds a logged-in session, two projects and
 * three budget lines on a test database. Helpers make voucher drafts, save them through TDMPC,
 * gather saved vouchers into a report and run scalar SQL. Tests call voucher, then saved, then
 * gathered, so a report is only ever made from vouchers already stored.
 */
#pragma once

#include "app/SessionContext.h"
#include "pettycash/TDMPC.h"
#include "support/TestDatabase.h"
#include "workorders/SpkFixture.h"

#include <gtest/gtest.h>

namespace pctest {

using namespace pettycash;

// Exact decimal from a literal, avoiding binary floating point.
inline db::Decimal dec(const char* text) {
    return db::Decimal::fromString(QString::fromLatin1(text));
}

// Budget line, quantity and price vary per call; description and unit have defaults. The arguments
// are reordered into VoucherLine's order: line, unit, description, quantity, price.
inline VoucherLine line(int rap2, const char* qty, const char* price, const char* desc = "Semen",
                        int unit = 2) {
    return VoucherLine{rap2, unit, QString::fromLatin1(desc), dec(qty), dec(price)};
}

// A project with two budget lines, a second project with one, a logged-in user
// and the petty-cash data module on the sa connection.
class PcTest : public ::testing::Test {
protected:
    void SetUp() override {
        SessionContext.reset();
        SessionContext.UserName = QStringLiteral("Tester");
        SessionContext.WorkstationName = QStringLiteral("WS-1");
        SessionContext.DepartmentCode = QStringLiteral("00");
        // The first project gets two budget lines and the second gets one. otherItem belongs to
        // the other project, so tests can mix projects.
        project = fx.addProject(QStringLiteral("PRJ-C"), QStringLiteral("Gudang Cimahi"));
        other = fx.addProject(QStringLiteral("PRJ-O"), QStringLiteral("Ruko Lain"));
        item = fx.addBudgetItem(project, QStringLiteral("7.1"), QStringLiteral("Bahan bantu"),
                                QStringLiteral("Lantai 1"), 2, QStringLiteral("100"),
                                QStringLiteral("20000"), QStringLiteral("11"));
        item2 = fx.addBudgetItem(project, QStringLiteral("7.2"), QStringLiteral("Transport"),
                                 QStringLiteral("Site"), 2, QStringLiteral("50"),
                                 QStringLiteral("150000"), QStringLiteral("00"));
        otherItem = fx.addBudgetItem(other, QStringLiteral("7.3"), QStringLiteral("Lain"),
                                     QStringLiteral("Site"), 2, QStringLiteral("10"),
                                     QStringLiteral("1000"), QStringLiteral("11"));
    }
    void TearDown() override { SessionContext.reset(); }

    // A projectID of 0 selects the fixture's first project. The other fields are fixed, so drafts
    // differ only in their lines.
    VoucherDraft voucher(QList<VoucherLine> lines, int projectID = 0) const {
        VoucherDraft d;
        d.code = autoCode();
        d.date = QDate(2026, 12, 9);
        d.projectID = projectID ? projectID : project;
        d.departmentSymbol = QStringLiteral("00");
        d.payee = QStringLiteral("Asep");
        d.type = QStringLiteral("Kas Kecil");
        d.desc = QStringLiteral("Belanja bahan");
        d.lines = std::move(lines);
        return d;
    }
    // Saves a voucher that must be accepted; its code.
    QString saved(const VoucherDraft& d) {
        // Uses EXPECT rather than ASSERT so that it can still return a value. A refused save fails
        // the test but returns whatever code the answer holds.
        const SaveAnswer a = dm.save(d);
        EXPECT_TRUE(a.ok()) << a.hasil.text().toStdString();
        return a.code;
    }
    QString gathered(const QStringList& ticked, const QStringList& unticked = {},
                     const QString& pcCode = QString()) {
        // Ticked codes are sent with the flag true and unticked ones with false; pcCode stays
        // empty in every call shown. The returned code is the report's.
        GenerateDraft g;
        g.pcCode = pcCode;
        g.projectID = project;
        g.departmentSymbol = QStringLiteral("00");
        for (const QString& c : ticked)
            g.items << GenerateItem{c, true};
        for (const QString& c : unticked)
            g.items << GenerateItem{c, false};
        const SaveAnswer a = dm.generate(g);
        EXPECT_TRUE(a.ok()) << a.hasil.text().toStdString();
        return a.code;
    }
    int count(const char* sql, const db::ParamList& params = {}) {
        return db.scalar(QString::fromLatin1(sql), params).toInt();
    }
    QString text(const char* sql, const db::ParamList& params = {}) {
        return db.scalar(QString::fromLatin1(sql), params).toString();
    }

    // dm runs on db's sa connection, so db is declared before both fx and dm.
    skmtest::TestDatabase db;
    skmtest::SpkFixture fx{db};
    TDMPC dm{&db.sa()};
    int project = 0;
    int other = 0;
    int item = 0;
    int item2 = 0;
    int otherItem = 0;
};

} // namespace pctest
