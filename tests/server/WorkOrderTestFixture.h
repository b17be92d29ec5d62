/*
 * Gives each test a seeded database and thin wrappers that call the work-order stored procedures
 * with fixed audit values, each returning the procedure's Hasil output. SetUp builds a three-level
 * account chain, two projects, a firm, two elements, one group row per project and six budget
 * items whose ids the tests later pass to line() and workOrder(). The entry, line, submit and
 * remove wrappers run on the sa connection, while setStatus runs on the owner connection.
 * workOrder chains insert and line and may then force a status with a direct UPDATE. status and
 * snapshot read the tables back, so a test can compare state before and after a call.
 */
#pragma once

// Shared set-up of the work-order server tests: a fresh database with two
// projects, a foreman's firm, and budget items of every kind the procedures
// tell apart. Procedures are called as sa, the client's login.

#include "db/Dataset.h"
#include "db/Hasil.h"
#include "db/StoredProc.h"
#include "support/TestDatabase.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <gtest/gtest.h>

namespace wotest {

using db::FieldType;
using db::ParamDirection;

// Decimal arguments travel as Latin-1 text inside the QVariant, not as a double, so dec("12.5")
// carries exactly the digits written. How that text binds to a Decimal parameter is left to
// StoredProc.
inline QVariant dec(const char* text) {
    return QString::fromLatin1(text);
}

// gtest builds a new fixture object for every test, so each SetUp assigns the id fields below
// again, for that test's rows.
class WorkOrderTest : public ::testing::Test {
protected:
    // Every helper goes through this member; its sa() and owner() connections are the only two
    // logins the fixture uses.
    skmtest::TestDatabase db;

    // All ids stay 0 until SetUp fills them from the RETURNING clauses.
    int project = 0;
    int otherProject = 0;
    int firm = 0;
    int coa = 0;
    int labour = 0;        // mstElement, type '02'
    int material = 0;      // mstElement, type '01'
    int itemVolume = 0;    // labour, flags '11', unit M3, volume 100
    int itemLumpSum = 0;   // labour, flags '11', unit 1 (LS), volume 1
    int itemNoFlag = 0;    // no element, flags '00', unit M2, volume 10
    int itemPriceOnly = 0; // labour, flags '01', unit M2, volume 10
    int itemMaterial = 0;  // material, flags '11'
    int itemOther = 0;     // labour of the other project

    // The order is forced by references. Each account level needs its parent's returned id, coa is
    // needed by the group rows and by addItem, and the projects and elements must exist before the
    // items that name them.
    void SetUp() override {
        // Level 1 account, whose id becomes the parent of the level 2 row, whose id in turn
        // becomes the parent of coa at level 3.
        const int cat =
            id("INSERT INTO prefCOA (CoaCode, CoaName, CoaLevel) VALUES ('T9', 'PEKERJAAN UJI', 1) "
               "RETURNING CoaID");
        const int sub = id("INSERT INTO prefCOA (CoaCode, CoaName, CoaParentID, CoaLevel) "
                           "VALUES ('T9.1', 'Sub Uji', :p, 2) RETURNING CoaID",
                           {{"p", cat}});
        coa = id("INSERT INTO prefCOA (CoaCode, CoaName, CoaParentID, CoaLevel) "
                 "VALUES ('T9.1.01', 'Akun Uji', :p, 3) RETURNING CoaID",
                 {{"p", sub}});
        project = addProject("TP-1", "Proyek Uji");
        otherProject = addProject("TP-2", "Proyek Lain");
        firm =
            id("INSERT INTO mstCompany (CompanyName, CompanyFixedPhone) VALUES ('CV. MANDOR UJI', "
               "'021-555') RETURNING CompanyID");
        labour = id("INSERT INTO mstElement (ElementType, ElementCode, ElementName) "
                    "VALUES ('02', 'T-UPH', 'Upah Uji') RETURNING ElementID");
        material = id("INSERT INTO mstElement (ElementType, ElementCode, ElementName) "
                      "VALUES ('01', 'T-MAT', 'Material Uji') RETURNING ElementID");
        // One group row per project with RAPIndex 1 and the shared coa. addItem always writes
        // RAPIndex 1 and this same CoaID, so every item falls under its project's group row.
        for (int p : {project, otherProject})
            db.exec("INSERT INTO mstProjectRAP (ProjectID, CoaID, RAPIndex, RAPDesc, RAPLocation) "
                    "VALUES (:p, :c, 1, 'Grup Uji', 'Lantai 1')",
                    {{"p", p}, {"c", coa}});
        itemVolume = addItem(project, 1, labour, 3, "100", "50000", "11");
        itemLumpSum = addItem(project, 2, labour, 1, "1", "1000000", "11");
        // An invalid QVariant makes addItem bind a typed null integer, giving this item no element
        // at all.
        itemNoFlag = addItem(project, 3, QVariant(), 2, "10", "20000", "00");
        itemPriceOnly = addItem(project, 4, labour, 2, "10", "20000", "01");
        itemMaterial = addItem(project, 5, material, 2, "10", "20000", "11");
        // Same values as itemVolume; only the project differs.
        itemOther = addItem(otherProject, 1, labour, 3, "100", "50000", "11");
    }

    // Returns the first value of the query converted with toInt. An empty result or NULL gives 0,
    // the same value as an unset field.
    int id(const QString& sql, const db::ParamList& params = {}) {
        return db.scalar(sql, params).toInt();
    }
    // An empty result or NULL comes back as an empty string.
    QString text(const QString& sql, const db::ParamList& params = {}) {
        return db.scalar(sql, params).toString();
    }

    // The register of a project for the days begin to end, as procProjectSPKMandorViewR2
    // gives it.
    void openRegister(db::Dataset& ds, int projectID, QDate begin, QDate end) {
        // Both bounds are passed as midnight of their day. The procedure's result is opened into
        // the caller's dataset.
        db::StoredProc p(&db.sa(), QStringLiteral("procProjectSPKMandorViewR2"));
        p.declare("ProjectID", FieldType::Integer)
            .declare("PeriodBegin", FieldType::DateTime)
            .declare("PeriodEnd", FieldType::DateTime);
        p.setParam("ProjectID", projectID);
        p.setParam("PeriodBegin", QDateTime(begin, QTime(0, 0)));
        p.setParam("PeriodEnd", QDateTime(end, QTime(0, 0)));
        p.open(ds);
    }

    // City, province, StatusID 2 and the begin date are the same for every project; only the code
    // and name vary.
    int addProject(const QString& code, const QString& name) {
        return id(
            "INSERT INTO mstProject (ProjectCode, ProjectName, City, Province, StatusID, "
            "BeginDate) "
            "VALUES (:c, :n, 'Kota Uji', 'Provinsi Uji', 2, '2025-01-06') RETURNING ProjectID",
            {{"c", code}, {"n", name}});
    }

    // Quantity and price are sent as text and cast to numeric in SQL, and RAPTotalAmount is always
    // written as 0. Example: addItem(project, 1, labour, 3, "100", "50000", "11") stores quantity
    // 100, price 50000, total 0 and description "Item 1".
    int addItem(int projectID, int index, const QVariant& element, int unit, const char* qty,
                const char* price, const char* flags) {
        // CAST(:e AS integer) gives the element parameter a type even when it is bound as null.
        return id("INSERT INTO mstProjectRAP2 (ProjectID, CoaID, RAPIndex, RAP2Index, RAP2Desc, "
                  "ElementID, "
                  "MeasurementID, RAPQuantity, RAPPriceAmount, RAPTotalAmount, IsValidateType) "
                  "VALUES (:p, :c, 1, :i, :d, CAST(:e AS integer), :u, CAST(:q AS numeric), "
                  "CAST(:pr AS numeric), 0, :f) RETURNING RAP2ID",
                  {{"p", projectID},
                   {"c", coa},
                   {"i", index},
                   {"d", QStringLiteral("Item %1").arg(index)},
                   {"e", element.isValid() ? element : QVariant(QMetaType::fromType<int>())},
                   {"u", unit},
                   {"q", QString::fromLatin1(qty)},
                   {"pr", QString::fromLatin1(price)},
                   {"f", QString::fromLatin1(flags)}});
    }

    // ---- procedure calls, as the client makes them

    db::Hasil entry(const QString& mode, const QString& code, const QString& codeNew,
                    const QVariant& date, int projectID, int companyID,
                    const QVariant& retension = dec("5"), const QVariant& pph = dec("4"),
                    const QString& note = QStringLiteral("Catatan")) {
        // Every call sends fixed EntryBy and EntryFrom values and a fixed total. Only mode, codes,
        // date, project, firm, the two percentages and the note come from the caller.
        db::StoredProc p(&db.sa(), QStringLiteral("procProjectSPKMandorEntry"));
        p.declare("EntryCode", FieldType::Text, ParamDirection::Input, 50)
            .declare("EntryBy", FieldType::Text, ParamDirection::Input, 100)
            .declare("EntryFrom", FieldType::Text, ParamDirection::Input, 100)
            .declare("SPKCode", FieldType::Text, ParamDirection::Input, 50)
            .declare("SPKCodeNew", FieldType::Text, ParamDirection::Input, 50)
            .declare("SPKDate", FieldType::DateTime)
            .declare("ProjectID", FieldType::Integer)
            .declare("CompanyID", FieldType::Integer)
            .declare("SPKTotalAmount", FieldType::Decimal, ParamDirection::Input, 18)
            .declare("SPKRetensionPercentage", FieldType::Decimal, ParamDirection::Input, 18)
            .declare("SPKPPhPercentage", FieldType::Decimal, ParamDirection::Input, 18)
            .declare("SPKDesc3", FieldType::Text, ParamDirection::Input, 256)
            .declare("Hasil", FieldType::Text, ParamDirection::Output, 100);
        p.setParam("EntryCode", mode);
        p.setParam("EntryBy", QStringLiteral("Penguji"));
        p.setParam("EntryFrom", QStringLiteral("WS-UJI"));
        p.setParam("SPKCode", code);
        p.setParam("SPKCodeNew", codeNew);
        p.setParam("SPKDate", date);
        p.setParam("ProjectID", projectID);
        p.setParam("CompanyID", companyID);
        // Fixed at 999 for every call, whatever the lines hold.
        p.setParam("SPKTotalAmount", dec("999"));
        p.setParam("SPKRetensionPercentage", retension);
        p.setParam("SPKPPhPercentage", pph);
        p.setParam("SPKDesc3", note);
        // Hasil is declared as an output parameter, so it is read only after execute.
        p.execute();
        return p.hasil();
    }

    // INSERT mode with the same text as old and new code, on the test project and firm. The
    // default date carries a time of day of 10:00.
    db::Hasil insert(const QString& code,
                     const QDateTime& date = QDateTime(QDate(2025, 3, 5), QTime(10, 0))) {
        return entry(QStringLiteral("INSERT"), code, code, date, project, firm);
    }

    db::Hasil line(const QString& code, int rap2, const QVariant& qty, const QVariant& price,
                   int unit = 3, const QString& mode = QStringLiteral("INSERT"),
                   const QString& desc = QStringLiteral("Uraian")) {
        // The item's unit defaults to 3 and SPKDDesc is always "Ket". Only mode, code, item, work
        // description, unit, quantity and price vary.
        db::StoredProc p(&db.sa(), QStringLiteral("procProjectSPKMandorDetailEntry"));
        p.declare("EntryCode", FieldType::Text, ParamDirection::Input, 50)
            .declare("SPKCode", FieldType::Text, ParamDirection::Input, 100)
            .declare("RAP2ID", FieldType::Integer)
            .declare("SPKDWorkDesc", FieldType::Text, ParamDirection::Input, 256)
            .declare("MeasurementID", FieldType::Integer)
            .declare("SPKDQuantity", FieldType::Decimal, ParamDirection::Input, 18)
            .declare("SPKDPriceAmount", FieldType::Decimal, ParamDirection::Input, 18)
            .declare("SPKDDesc", FieldType::Text, ParamDirection::Input, 256)
            .declare("Hasil", FieldType::Text, ParamDirection::Output, 100);
        p.setParam("EntryCode", mode);
        p.setParam("SPKCode", code);
        p.setParam("RAP2ID", rap2);
        p.setParam("SPKDWorkDesc", desc);
        p.setParam("MeasurementID", unit);
        p.setParam("SPKDQuantity", qty);
        p.setParam("SPKDPriceAmount", price);
        p.setParam("SPKDDesc", QStringLiteral("Ket"));
        p.execute();
        return p.hasil();
    }

    // Static and given its connection, it can submit on any connection. submit() is the sa form
    // for the test project.
    static db::Hasil submitOn(db::Connection& c, int projectID, const QString& code) {
        db::StoredProc p(&c, QStringLiteral("procProjectSPKMandorSubmit"));
        p.declare("EntryCode", FieldType::Text, ParamDirection::Input, 50)
            .declare("EntryBy", FieldType::Text, ParamDirection::Input, 100)
            .declare("EntryFrom", FieldType::Text, ParamDirection::Input, 100)
            .declare("ProjectID", FieldType::Integer)
            .declare("SPKCode", FieldType::Text, ParamDirection::Input, 50)
            .declare("Hasil", FieldType::Text, ParamDirection::Output, 100);
        // EntryCode is sent as a null QString.
        p.setParam("EntryCode", QString());
        p.setParam("EntryBy", QStringLiteral("Pengaju"));
        p.setParam("EntryFrom", QStringLiteral("WS-AJU"));
        p.setParam("ProjectID", projectID);
        p.setParam("SPKCode", code);
        p.execute();
        return p.hasil();
    }
    db::Hasil submit(const QString& code) { return submitOn(db.sa(), project, code); }

    db::Hasil remove(const QString& code) {
        db::StoredProc p(&db.sa(), QStringLiteral("procProjectSPKMandorDelete"));
        p.declare("SPKCode", FieldType::Text, ParamDirection::Input, 50)
            .declare("Hasil", FieldType::Text, ParamDirection::Output, 100);
        p.setParam("SPKCode", code);
        p.execute();
        return p.hasil();
    }

    // The status is a QVariant, so a test can also pass null or a value of another type to the
    // procedure.
    db::Hasil setStatus(const QString& code, const QVariant& status) {
        // The approving office's change: not the site client's.
        db::StoredProc p(&db.owner(), QStringLiteral("procProjectSPKMandorSetStatus"));
        p.declare("SPKCode", FieldType::Text, ParamDirection::Input, 50)
            .declare("NewStatusID", FieldType::Integer)
            .declare("EntryBy", FieldType::Text, ParamDirection::Input, 100)
            .declare("EntryFrom", FieldType::Text, ParamDirection::Input, 100)
            .declare("Hasil", FieldType::Text, ParamDirection::Output, 100);
        p.setParam("SPKCode", code);
        p.setParam("NewStatusID", status);
        p.setParam("EntryBy", QStringLiteral("Kantor Pusat"));
        p.setParam("EntryFrom", QStringLiteral("HO"));
        p.execute();
        return p.hasil();
    }

    // A work order of the test project with one line per (item, volume), left
    // in the given status (set directly, as the approving office would).
    void workOrder(const QString& code, std::initializer_list<std::pair<int, const char*>> lines,
                   int status = 1) {
        // An ASSERT failure here returns only from this void helper, not from the test. A caller
        // that must stop has to check HasFatalFailure afterwards.
        ASSERT_TRUE(insert(code).ok());
        for (const auto& [item, qty] : lines)
            ASSERT_TRUE(line(code, item, dec(qty), dec("1000")).ok()) << code.toStdString();
        // For status 1 no UPDATE runs, so the row keeps whatever status insert gave it. Example:
        // workOrder("A", {{itemVolume, "10"}}, 2) inserts A, adds one line of volume 10 at 1000,
        // then sets StatusID 2 directly, bypassing setStatus.
        if (status != 1)
            db.exec("UPDATE mstProjectSPK SET StatusID = :s WHERE SPKCode = :c",
                    {{"s", status}, {"c", code}});
    }

    int status(const QString& code) {
        const QVariant v =
            db.scalar("SELECT StatusID FROM mstProjectSPK WHERE SPKCode = :c", {{"c", code}});
        // Returns -1 when no row has this code.
        return v.isValid() ? v.toInt() : -1;
    }

    // Everything the procedures may write, as one text: "nothing changed"
    // means this text is the same before and after.
    QString snapshot() {
        // Each part is every row of its table as row text, in a fixed order, joined by '|', and
        // '#' joins the two tables. A table with no rows yields NULL, which concat_ws drops, so an
        // empty pair of tables snapshots as empty text.
        return text("SELECT concat_ws('#', "
                    "(SELECT string_agg(t::text, '|' ORDER BY t.SPKCode) FROM mstProjectSPK t), "
                    "(SELECT string_agg(d::text, '|' ORDER BY d.SPKCode, d.SPKDIndex) FROM "
                    "mstProjectSPKDetail d))");
    }
};

} // namespace wotest
