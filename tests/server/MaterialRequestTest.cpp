// The material-request monitor: ordered, delivered and outstanding quantities
// per request line, the period by date part, the department filter, and the
// material list.

#include "db/Dataset.h"
#include "support/TestDatabase.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

// Fixture for procProjectPKMView and procMaterialList. Rows are inserted straight into the tables
// as sa, not through the entry procedures, so each test sets exactly the quantities it traces.
class MaterialRequestTest : public ::testing::Test {
protected:
    skmtest::TestDatabase db;
    int project = 0;
    int otherProject = 0;
    // Three materials with measurement ids 3, 5 and 6. The tests expect the reference data to give
    // M3 for matA and Kilogram, code KG, for matB.
    int matA = 0, matB = 0, matC = 0;

    int id(const QString& sql, const db::ParamList& params = {}) {
        return db.scalar(sql, params).toInt();
    }
    // The name is 'Proyek ' followed by the code, which the monitor returns as ProjectFullName
    // 'MP-1 - Proyek MP-1'.
    int addProject(const QString& code) {
        return id("INSERT INTO mstProject (ProjectCode, ProjectName, StatusID, BeginDate) "
                  "VALUES (:c, 'Proyek ' || :n, 2, '2025-01-06') RETURNING ProjectID",
                  {{"c", code}, {"n", code}});
    }
    // Always ElementType '01'; the list test adds a '02' element to show that it is left out.
    int addMaterial(const QString& code, int unit) {
        return id("INSERT INTO mstElement (ElementType, ElementCode, ElementName, MeasurementID) "
                  "VALUES ('01', :c, 'Bahan ' || :n, :u) RETURNING ElementID",
                  {{"c", code}, {"n", code}, {"u", unit}});
    }
    // Every request is inserted with StatusID 11 and StatusDesc 'Diajukan'; the date text is cast
    // to timestamp.
    void request(const QString& code, const QString& date, int department, int projectID) {
        db.exec("INSERT INTO mstProjectPKM (PKMCode, PKMDate, DepartmentID, ProjectID, StatusID, "
                "StatusDesc) VALUES (:c, CAST(:d AS timestamp), :dep, :p, 11, 'Diajukan')",
                {{"c", code}, {"d", date}, {"dep", department}, {"p", projectID}});
    }
    // The quantity is text cast to numeric, so fractional values stay exact.
    void requestLine(const QString& code, int index, int material, const char* qty) {
        db.exec("INSERT INTO mstProjectPKMDetail (PKMCode, PKMDIndex, MaterialID, PKMDBrand, "
                "PKMDQuantity, PKMDTargetDate) VALUES (:c, :i, :m, 'Merek', CAST(:q AS numeric), "
                "'2025-03-20')",
                {{"c", code}, {"i", index}, {"m", material}, {"q", QString::fromLatin1(qty)}});
    }
    // ON CONFLICT inserts the PO header on first use only, so several lines can share one POCode.
    // Every header belongs to project, whatever request the line names.
    void order(const QString& po, int index, const QString& pkm, int material, const char* qty) {
        db.exec("INSERT INTO mstProjectPO (POCode, PODate, ProjectID) VALUES (:po, '2025-03-06', "
                ":p) ON CONFLICT (POCode) DO NOTHING",
                {{"po", po}, {"p", project}});
        db.exec("INSERT INTO mstProjectPODetail (POCode, PODIndex, PKMCode, MaterialID, "
                "PODQuantity) VALUES (:po, :i, :pkm, :m, CAST(:q AS numeric))",
                {{"po", po},
                 {"i", index},
                 {"pkm", pkm},
                 {"m", material},
                 {"q", QString::fromLatin1(qty)}});
    }
    // Inserts an IN movement whose DocumentNo is the PO code it delivers against. Its lines get
    // MDIndex 1, 2, ... in the order given.
    void delivery(const QString& movement, const QString& document,
                  std::initializer_list<std::pair<int, const char*>> lines) {
        db.exec("INSERT INTO mstMaterialMovement (MovementCode, MovementDate, MovementType, "
                "ProjectID, DocumentNo) VALUES (:m, '2025-03-10', 'IN', :p, :d)",
                {{"m", movement}, {"p", project}, {"d", document}});
        int i = 0;
        for (const auto& [material, qty] : lines)
            db.exec(
                "INSERT INTO mstMaterialMovementDetail (MovementCode, MDIndex, MaterialID, "
                "MDQuantity) VALUES (:m, :i, :mat, CAST(:q AS numeric))",
                {{"m", movement}, {"i", ++i}, {"mat", material}, {"q", QString::fromLatin1(qty)}});
    }

    void SetUp() override {
        project = addProject("MP-1");
        otherProject = addProject("MP-2");
        matA = addMaterial("M-A", 3);
        matB = addMaterial("M-B", 5);
        matC = addMaterial("M-C", 6);
    }

    // Closes the dataset first so one Dataset can be reopened with new parameters; start and end
    // are parsed as ISO date-times.
    void open(db::Dataset& rows, const QString& department, int projectID, const QString& start,
              const QString& end) {
        rows.close();
        rows.setConnection(&db.sa());
        rows.setSql(QStringLiteral("SELECT * FROM procProjectPKMView(:d, :p, :s, :e)"));
        rows.setParam(QStringLiteral("d"), department);
        rows.setParam(QStringLiteral("p"), projectID);
        rows.setParam(QStringLiteral("s"), QDateTime::fromString(start, Qt::ISODate));
        rows.setParam(QStringLiteral("e"), QDateTime::fromString(end, Qt::ISODate));
        rows.open();
    }
    // "PKMCode/PKMDIndex" of each row.
    static QString keys(const db::Dataset& rows) {
        // A request without lines has a null PKMDIndex, which gives a key such as "SPB-FIRST/".
        QStringList out;
        for (int r = 0; r < rows.rowCount(); ++r)
            out << rows.value(r, u"PKMCode").toString() + QLatin1Char('/') +
                       rows.value(r, u"PKMDIndex").toString();
        return out.join(QLatin1Char(','));
    }
};

TEST_F(MaterialRequestTest, QuantitiesOrderedDeliveredAndOutstanding) {
    request("SPB-1", "2025-03-05 09:00", 1, project);
    requestLine("SPB-1", 1, matA, "100");
    requestLine("SPB-1", 2, matB, "50");
    requestLine("SPB-1", 3, matC, "10");
    request("SPB-2", "2025-03-06 09:00", 1, project);
    requestLine("SPB-2", 1, matA, "40");

    // PO-1 orders A twice for SPB-1; its deliveries must count once.
    order("PO-1", 1, "SPB-1", matA, "60");
    order("PO-1", 2, "SPB-1", matB, "30");
    order("PO-1", 3, "SPB-1", matA, "20");
    order("PO-2", 1, "SPB-1", matB, "40"); // B over-ordered: 70 of 50
    order("PO-3", 1, "SPB-2", matA, "40");
    delivery("MV-1", "PO-1", {{matA, "30"}, {matB, "10"}});
    delivery("MV-2", "PO-1", {{matA, "25"}, {matC, "5"}}); // C was not ordered for SPB-1
    delivery("MV-3", "PO-2", {{matB, "15"}, {matB, "0.5"}});
    delivery("MV-4", "PO-X", {{matA, "99"}}); // another document
    delivery("MV-5", "PO-3", {{matA, "40"}});

    db::Dataset rows;
    open(rows, "00", project, "2025-03-01T00:00:00", "2025-03-31T00:00:00");
    // Rows come back ordered by request code, then line index.
    ASSERT_EQ(keys(rows), "SPB-1/1,SPB-1/2,SPB-1/3,SPB-2/1");
    struct Expected {
        const char* po;
        const char* delivered;
        const char* osRequest;
        const char* osOrder;
    } const expected[] = {
        {"80", "55", "20", "25"},
        {"70", "25.5", "-20", "44.5"},
        {"", "", "10", "0"},
        {"40", "40", "0", "0"},
    };
    for (int r = 0; r < 4; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(rows.value(r, u"POQuantity").toString().toStdString(), expected[r].po);
        // An empty expected order quantity means the column must be null, not an empty string or
        // 0.
        EXPECT_EQ(rows.value(r, u"POQuantity").isNull(), *expected[r].po == 0);
        EXPECT_EQ(rows.value(r, u"DOQuantity").toString().toStdString(), expected[r].delivered);
        EXPECT_EQ(rows.value(r, u"OSPKMQuantity").toString().toStdString(), expected[r].osRequest);
        EXPECT_EQ(rows.value(r, u"OSPOQuantity").toString().toStdString(), expected[r].osOrder);
    }
    EXPECT_EQ(rows.value(0, u"MaterialCode").toString(), "M-A");
    EXPECT_EQ(rows.value(0, u"MaterialName").toString(), "Bahan M-A");
    EXPECT_EQ(rows.value(0, u"MeasurementCode").toString(), "M3");
    EXPECT_EQ(rows.value(1, u"MeasurementName").toString(), "Kilogram");
    // The project code and name are joined with ' - '.
    EXPECT_EQ(rows.value(0, u"ProjectFullName").toString(), "MP-1 - Proyek MP-1");
    EXPECT_EQ(rows.value(0, u"StatusDesc").toString(), "Diajukan");
    EXPECT_EQ(rows.value(0, u"PKMDBrand").toString(), "Merek");
    EXPECT_EQ(rows.value(0, u"PKMDQuantity").toString(), "100");
}

TEST_F(MaterialRequestTest, PeriodByDatePartDepartmentAndProject) {
    request("SPB-FIRST", "2025-03-01 00:00", 1, project);
    request("SPB-LAST", "2025-03-31 23:59", 1, project);
    // SPB-BEFORE and SPB-AFTER lie one minute outside March on either side and must be left out.
    request("SPB-BEFORE", "2025-02-28 23:59", 1, project);
    request("SPB-AFTER", "2025-04-01 00:00", 1, project);
    // Department 3 and another project, for the filter calls below.
    request("SPB-LOGISTIK", "2025-03-10 10:00", 3, project);
    request("SPB-LAIN", "2025-03-10 10:00", 1, otherProject);
    requestLine("SPB-LAST", 1, matA, "1");
    requestLine("SPB-LAST", 2, matB, "2");

    db::Dataset rows;
    // Times of day in the parameters do not matter; both days are included.
    open(rows, "00", project, "2025-03-01T12:00:00", "2025-03-31T08:00:00");
    // SPB-LOGISTIK, in department 3, is absent under "00", while the department-1 requests appear.
    EXPECT_EQ(keys(rows), "SPB-FIRST/,SPB-LAST/1,SPB-LAST/2");
    // A request without lines: one row, empty line columns, nothing outstanding.
    EXPECT_TRUE(rows.value(0, u"MaterialID").isNull());
    EXPECT_TRUE(rows.value(0, u"POQuantity").isNull());
    // A request with no lines shows outstanding quantities of 0 rather than null. SPB-LAST/1 has
    // no order, so its whole quantity of 1 is outstanding.
    EXPECT_EQ(rows.value(0, u"OSPKMQuantity").toString(), "0");
    EXPECT_EQ(rows.value(0, u"OSPOQuantity").toString(), "0");
    EXPECT_EQ(rows.value(1, u"OSPKMQuantity").toString(), "1");

    // "03" selects department 3 only, and "99" matches no request at all.
    open(rows, "03", project, "2025-03-01T00:00:00", "2025-03-31T00:00:00");
    EXPECT_EQ(keys(rows), "SPB-LOGISTIK/");
    open(rows, "99", project, "2025-03-01T00:00:00", "2025-03-31T00:00:00");
    EXPECT_EQ(rows.rowCount(), 0);
    // Only the other project's request, which is in department 1.
    open(rows, "00", otherProject, "2025-03-01T00:00:00", "2025-03-31T00:00:00");
    EXPECT_EQ(keys(rows), "SPB-LAIN/");
}

TEST_F(MaterialRequestTest, MaterialListHoldsMaterialsOnly) {
    // A labour element, type '02', next to the three materials from SetUp().
    id("INSERT INTO mstElement (ElementType, ElementCode, ElementName) VALUES ('02', 'U-1', "
       "'Upah') RETURNING ElementID");
    db::Dataset rows;
    rows.setConnection(&db.sa());
    rows.setSql(QStringLiteral("SELECT * FROM procMaterialList()"));
    rows.open();
    QStringList codes;
    for (int r = 0; r < rows.rowCount(); ++r)
        codes << rows.value(r, u"ElementCode").toString();
    // Only the '01' elements appear, in code order.
    EXPECT_EQ(codes.join(QLatin1Char(',')), "M-A,M-B,M-C");
    // Row 1 is M-B, with measurement 5.
    EXPECT_EQ(rows.value(1, u"MeasurementCode").toString(), "KG");
}

} // namespace
