/*
 * Checks the material-request monitor against a database seeded before each test. MaterialsTest
 * inserts two projects, three materials, requests, orders and a delivery through raw SQL. The
 * monitor test opens TDMPKM's project request view and checks, line by line, the ordered,
 * delivered and outstanding quantities. SpbScreenTest adds a user with full project access, opens
 * TDMMain's project scope and focuses MP-1 before each screen is built. The screen tests drive the
 * request register and the entry dialog, then read the results back through the fixture's own
 * TDMPKM, which shares TDMMain's connection.
 */
#include "materials/TDMPKM.h"
#include "app/SessionContext.h"
#include "app/TDMMain.h"
#include "materials/TFmProjectSPBEntry.h"
#include "materials/TFmProjectSPBView.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateEdit.h"
#include "support/MessageScript.h"
#include "support/ScreenDriver.h"
#include "support/TestDatabase.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

using materials::TDMPKM;
using materials::TFmProjectSPBEntry;
using materials::TFmProjectSPBView;
using skmtest::ScreenDriver;

namespace {

// Two projects with requests this month: one line never ordered, one partly
// delivered, one over-ordered; an older request, and one of another department.
class MaterialsTest : public ::testing::Test {
protected:
    // Runs a statement that yields one value, such as an INSERT ... RETURNING, and returns it as
    // an int; the helpers below use it to get generated keys.
    int id(const char* sql, const db::ParamList& params = {}) {
        return db.scalar(QString::fromLatin1(sql), params).toInt();
    }
    int addProject(const char* code) {
        // The name is built from the code, so MP-1 is stored with the name 'Proyek MP-1', which
        // the entry dialog test expects to see.
        return id("INSERT INTO mstProject (ProjectCode, ProjectName, StatusID, BeginDate) "
                  "VALUES (:c, 'Proyek ' || :c, 2, '2025-01-06') RETURNING ProjectID",
                  {{"c", QString::fromLatin1(code)}});
    }
    int addMaterial(const char* code, int unit) {
        return id("INSERT INTO mstElement (ElementType, ElementCode, ElementName, MeasurementID) "
                  "VALUES ('01', :c, 'Bahan ' || :c, :u) RETURNING ElementID",
                  {{"c", QString::fromLatin1(code)}, {"u", unit}});
    }
    // Every request is stored at 14:30 on the given date, with status 11 and the same status text,
    // so only the date, department and project tell requests apart.
    void request(const char* code, const QDate& date, int department, int projectID) {
        db.exec(QStringLiteral("INSERT INTO mstProjectPKM (PKMCode, PKMDate, DepartmentID, "
                               "ProjectID, StatusID, StatusDesc) VALUES (:c, :d, :dep, :p, 11, "
                               "'Diajukan')"),
                {{"c", QString::fromLatin1(code)},
                 {"d", QDateTime(date, QTime(14, 30))},
                 {"dep", department},
                 {"p", projectID}});
    }
    // Quantities are passed as text and cast to numeric in SQL, so the value reaches the column
    // exactly as written.
    void requestLine(const char* code, int index, int material, const char* qty) {
        db.exec(QStringLiteral("INSERT INTO mstProjectPKMDetail (PKMCode, PKMDIndex, MaterialID, "
                               "PKMDQuantity) VALUES (:c, :i, :m, CAST(:q AS numeric))"),
                {{"c", QString::fromLatin1(code)},
                 {"i", index},
                 {"m", material},
                 {"q", QString::fromLatin1(qty)}});
    }
    // ON CONFLICT DO NOTHING stores the order header only once per PO code, so two calls for PO-1
    // add two detail lines under one header; orders always belong to the fixture's main project.
    void order(const char* po, int index, const char* pkm, int material, const char* qty) {
        db.exec(QStringLiteral("INSERT INTO mstProjectPO (POCode, PODate, ProjectID) VALUES (:po, "
                               "localtimestamp, :p) ON CONFLICT (POCode) DO NOTHING"),
                {{"po", QString::fromLatin1(po)}, {"p", project}});
        db.exec(QStringLiteral("INSERT INTO mstProjectPODetail (POCode, PODIndex, PKMCode, "
                               "MaterialID, PODQuantity) VALUES (:po, :i, :pkm, :m, "
                               "CAST(:q AS numeric))"),
                {{"po", QString::fromLatin1(po)},
                 {"i", index},
                 {"pkm", QString::fromLatin1(pkm)},
                 {"m", material},
                 {"q", QString::fromLatin1(qty)}});
    }
    // Records an incoming movement whose DocumentNo is the PO code, with one detail line numbered
    // 1, so each call needs a new movement code.
    void delivery(const char* movement, const char* po, int material, const char* qty) {
        db.exec(
            QStringLiteral("INSERT INTO mstMaterialMovement (MovementCode, MovementDate, "
                           "MovementType, ProjectID, DocumentNo) VALUES (:m, localtimestamp, "
                           "'IN', :p, :d)"),
            {{"m", QString::fromLatin1(movement)}, {"p", project}, {"d", QString::fromLatin1(po)}});
        db.exec(QStringLiteral("INSERT INTO mstMaterialMovementDetail (MovementCode, MDIndex, "
                               "MaterialID, MDQuantity) VALUES (:m, 1, :mat, CAST(:q AS numeric))"),
                {{"m", QString::fromLatin1(movement)},
                 {"mat", material},
                 {"q", QString::fromLatin1(qty)}});
    }

    // The seed is relative to today: requests on the first of the current month fall in the
    // monitor's month, while SPB-OLD, dated the day before, falls in the previous month.
    void SetUp() override {
        SessionContext.reset();
        SessionContext.UserName = QStringLiteral("Tester");
        SessionContext.DepartmentCode = QStringLiteral("00");
        project = addProject("MP-1");
        other = addProject("MP-2");
        const int a = addMaterial("M-A", 3);
        const int b = addMaterial("M-B", 5);
        const int c = addMaterial("M-C", 6);
        const QDate today = QDate::currentDate();
        const QDate first(today.year(), today.month(), 1);
        // SPB-1 and SPB-OLD use department 1 and SPB-LOG uses department 3; with the symbol "00"
        // the monitor is expected to return only department 1 rows.
        request("SPB-1", first, 1, project);
        requestLine("SPB-1", 1, a, "10"); // never ordered
        requestLine("SPB-1", 2, b, "20"); // ordered 15, delivered 6
        requestLine("SPB-1", 3, c, "5");  // ordered 8
        order("PO-1", 1, "SPB-1", b, "15");
        order("PO-1", 2, "SPB-1", c, "8");
        delivery("MV-1", "PO-1", b, "6");
        request("SPB-OLD", first.addDays(-1), 1, project);
        requestLine("SPB-OLD", 1, a, "1");
        request("SPB-LOG", first, 3, project); // logistics
        requestLine("SPB-LOG", 1, a, "1");
        // SPB-2 belongs to the other project, so it appears only once that project is current.
        request("SPB-2", first.addDays(1), 1, other);
        requestLine("SPB-2", 1, a, "7");
    }
    // SessionContext is global, so it is cleared after each test as well as before.
    void TearDown() override { SessionContext.reset(); }

    // Renders each row as code/index, e.g. SPB-1/2; a request stored without lines is expected to
    // show as "SPB-NEW/", with an empty index.
    QStringList codes(const db::Dataset& ds) {
        QStringList c;
        for (int r = 0; r < ds.rowCount(); ++r)
            c << ds.value(r, u"PKMCode").toString() + u'/' + ds.value(r, u"PKMDIndex").toString();
        return c;
    }

    skmtest::TestDatabase db;
    int project = 0;
    int other = 0;
};

TEST_F(MaterialsTest, MonitorShowsOrderedDeliveredAndOutstanding) {
    TDMPKM dm(&db.sa());
    const QDate today = QDate::currentDate();
    // The period covers the whole current month. SPB-OLD, dated the day before the first, and
    // SPB-2, of the other project, fall outside it, and SPB-LOG is left out by department.
    dm.openProjectPKMView(QStringLiteral("00"), project, QDate(today.year(), today.month(), 1),
                          QDate(today.year(), today.month(), today.daysInMonth()));
    const db::Dataset& ds = dm.adodsProjectPKMView;
    ASSERT_EQ(codes(ds), QStringList({"SPB-1/1", "SPB-1/2", "SPB-1/3"}));
    struct Row {
        const char* po;
        const char* delivered;
        const char* osRequest;
        const char* osOrder;
    };
    const Row rows[] = {
        {nullptr, nullptr, "10", "0"}, {"15", "6", "5", "9"}, {"8", nullptr, "-3", "8"}};
    for (int r = 0; r < 3; ++r) {
        const auto decimal = [&](const char16_t* f) {
            return db::Dataset::toDecimal(ds.value(r, f));
        };
        const auto expect = [](const char* t) {
            return db::Decimal::fromString(QString::fromLatin1(t));
        };
        if (rows[r].po)
            EXPECT_EQ(decimal(u"POQuantity"), expect(rows[r].po)) << r;
        else
            EXPECT_TRUE(ds.value(r, u"POQuantity").isNull()) << r;
        if (rows[r].delivered)
            EXPECT_EQ(decimal(u"DOQuantity"), expect(rows[r].delivered)) << r;
        else
            EXPECT_TRUE(ds.value(r, u"DOQuantity").isNull()) << r;
        EXPECT_EQ(decimal(u"OSPKMQuantity"), expect(rows[r].osRequest)) << r;
        EXPECT_EQ(decimal(u"OSPOQuantity"), expect(rows[r].osOrder)) << r;
    }
    // A department symbol that matches nothing: no rows.
    dm.openProjectPKMView(QStringLiteral("ZZ"), project, QDate(2000, 1, 1), QDate(2100, 1, 1));
    // ds refers to the same dataset object, so its row count reflects the re-query.
    EXPECT_EQ(ds.rowCount(), 0);
    // SetUp inserted exactly three materials.
    dm.openMaterial();
    EXPECT_EQ(dm.adodsMaterial.rowCount(), 3);
}

// Adds what the screens need on top of the seed: an open connection on TDMMain, a user whose
// project scope is loaded, and MP-1 as the current project row.
class SpbScreenTest : public MaterialsTest {
protected:
    void SetUp() override {
        MaterialsTest::SetUp();
        main.ADOConn.open(db.saSettings());
        // The test later asserts that the other project is in the list, so this user must be able
        // to see both projects.
        const int user = id("INSERT INTO admUser (UserCode, UserName, UserPassword, ProjectAccess) "
                            "VALUES ('t', 'Tester', 'x', 'FULL') RETURNING UserID");
        main.OpenProjectScope(user);
        focus(main.adodsProject, project);
    }
    // Maps a project id to its row in TDMMain's project list, or -1 when the list does not hold
    // it.
    int rowOf(int projectID) const {
        for (int r = 0; r < main.adodsProject.rowCount(); ++r)
            if (main.adodsProject.value(r, u"ProjectID").toInt() == projectID)
                return r;
        return -1;
    }
    // Sets the current row to the matching project. With duplicate ids the last match wins, and an
    // absent id leaves the current row unchanged.
    static void focus(db::Dataset& ds, int projectID) {
        for (int r = 0; r < ds.rowCount(); ++r)
            if (ds.value(r, u"ProjectID").toInt() == projectID)
                ds.setCurrentRow(r);
    }
    TDMMain main;
    // Shares TDMMain's connection, and the assertions read its datasets after the screens act, so
    // they rely on the screens filling this same object.
    TDMPKM dm{&main.ADOConn};
};

TEST_F(SpbScreenTest, ProjectListPeriodAndRefreshReQuery) {
    TFmProjectSPBView view;
    ScreenDriver drv(&view);
    drv.show();
    // the requests are read in the background
    const QString requests = QStringLiteral("cxGrid1");
    // The grid is filled by a background read, so every check on the dataset waits for that read
    // first.
    ASSERT_TRUE(drv.waitForGrid(requests));
    const QDate today = QDate::currentDate();
    EXPECT_EQ(view.datPeriodStart->date(), QDate(today.year(), today.month(), 1));
    // The default period ends on the last day of the month.
    EXPECT_EQ(view.datPeriodEnd->date().day(), today.daysInMonth());
    EXPECT_EQ(codes(dm.adodsProjectPKMView).size(), 3);

    // Focusing the other project in the list makes it current and re-queries.
    const int row = rowOf(other);
    ASSERT_GE(row, 0);
    // Focusing the row, not pressing a button, both switches the current project and starts a new
    // read.
    view.grdProject->focusDatasetRow(row);
    EXPECT_EQ(main.currentProjectID(), other);
    ASSERT_TRUE(drv.waitForGrid(requests));
    EXPECT_EQ(codes(dm.adodsProjectPKMView), QStringList{"SPB-2/1"});

    view.grdProject->focusDatasetRow(rowOf(project));
    // Moving the start back one day, to the last day of the previous month, brings SPB-OLD into
    // the period; no Refresh is pressed, so the date change itself re-queries.
    view.datPeriodStart->setDate(QDate(today.year(), today.month(), 1).addDays(-1));
    ASSERT_TRUE(drv.waitForGrid(requests));
    EXPECT_TRUE(codes(dm.adodsProjectPKMView).contains(QStringLiteral("SPB-OLD/1")));

    // A request added elsewhere shows after Refresh.
    request("SPB-NEW", today, 1, project);
    view.TbtnRefresh->click();
    ASSERT_TRUE(drv.waitForGrid(requests));
    EXPECT_TRUE(codes(dm.adodsProjectPKMView).contains(QStringLiteral("SPB-NEW/")));
    // Void stays disabled after the refresh.
    EXPECT_FALSE(view.TbtnVoid->isEnabled());
}

// Date changes while the requests are read: each starts a new read that cancels the one
// running, and the register ends with the last period's rows, never one of a cancelled read.
TEST_F(SpbScreenTest, DateChangesDuringTheReadShowOnlyTheLastPeriod) {
    TFmProjectSPBView view;
    // The read starts in the constructor, before the view is shown.
    EXPECT_TRUE(view.cxGrid1->isLoading());
    const db::Dataset& ds = dm.adodsProjectPKMView;
    QStringList seen;
    auto record = [&](int first, int count) {
        for (int r = first; r < first + count; ++r)
            seen << ds.value(r, u"PKMCode").toString();
    };
    // Every row that ever reaches the dataset, through a reset or an append, lands in seen, so
    // rows from a cancelled read would show up there.
    QObject::connect(&ds, &db::Dataset::rowsReset, &view, [&] { record(0, ds.rowCount()); });
    QObject::connect(&ds, &db::Dataset::rowsAppended, &view, record);
    const QDate first(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    // Setting both dates in turn starts two reads. The final period is the single day before the
    // first of the month, which holds only SPB-OLD.
    view.datPeriodStart->setDate(first.addDays(-1));
    view.datPeriodEnd->setDate(first.addDays(-1));
    ASSERT_TRUE(ScreenDriver(&view).waitForGrid(QStringLiteral("cxGrid1")));
    // The load bar is hidden once the last read is complete.
    EXPECT_FALSE(view.cxGrid1->isLoadBarVisible());
    EXPECT_EQ(seen, QStringList{QStringLiteral("SPB-OLD")});
    EXPECT_EQ(codes(ds), QStringList{QStringLiteral("SPB-OLD/1")});
}

TEST_F(SpbScreenTest, EntryDialogOffersNothingToSave) {
    TFmProjectSPBEntry dlg;
    // The dialog shows the current project as code and name, both built from MP-1 in SetUp.
    EXPECT_EQ(dlg.txtProject->text(), QStringLiteral("MP-1 - Proyek MP-1"));
    // Only Close is usable.
    EXPECT_FALSE(dlg.btnOK->isEnabled());
    EXPECT_FALSE(dlg.btnAdd->isEnabled());
    EXPECT_FALSE(dlg.btnRemove->isEnabled());
    EXPECT_TRUE(dlg.btnClose->isEnabled());
}

} // namespace
