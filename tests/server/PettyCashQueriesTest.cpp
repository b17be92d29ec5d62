// Petty-cash reads: the register, the vouchers offered for a report, the
// report and voucher printouts, and the budget lines of the voucher dialog.

#include "PettyCashTestFixture.h"

namespace pctest {
namespace {

// Adds a register opener and formatting helpers for comparing whole columns.
class PettyCashQueriesTest : public PettyCashTest {
protected:
    // A negative projectID selects the fixture's project. The dataset is returned so a call can
    // chain rowCount.
    db::Dataset& view(db::Dataset& rows, const QDateTime& begin, const QDateTime& end,
                      const QString& department = QStringLiteral("00"), int projectID = -1) {
        open(rows, "SELECT * FROM procProjectPCView(:d, :p, :b, :e)",
             {{"d", department},
              {"p", projectID < 0 ? project : projectID},
              {"b", begin},
              {"e", end}});
        return rows;
    }
    // Builds a time on day d of March 2025.
    static QDateTime at(int d, int h = 0, int m = 0) {
        return QDateTime(QDate(2025, 3, d), QTime(h, m));
    }
    // Joins one column over all rows with commas. Null values become empty strings, which is why
    // "1,2,,1,1" shows a gap.
    static QString column(const db::Dataset& rows, const char16_t* name) {
        QStringList out;
        for (int r = 0; r < rows.rowCount(); ++r)
            out << rows.value(r, name).toString();
        return out.join(QLatin1Char(','));
    }
};

TEST_F(PettyCashQueriesTest, RegisterHasOneRowPerLineInThePeriodByDate) {
    // Gives every budget item of the project the description 'Item 1'. The first line then shares
    // its item's description.
    db.exec("UPDATE mstProjectRAP SET RAPDesc = 'Item 1' WHERE ProjectID = :p", {{"p", project}});
    // On the first day at 00:00, with two lines. The first line is 2.5 × 1000.50 = 2501.25.
    const QString first =
        voucher({{itemVolume, "2.5", "1000.50"}, {itemNoFlag, "1", "10", 2}}, at(3, 0, 0));
    // At 23:59 on the last day, so the end day is included in full.
    const QString last = voucher({{itemVolume, "1", "10"}}, at(9, 23, 59));
    // Placed into a report, so its row shows status Entry and the report's code.
    const QString reported = voucher({{itemMaterial, "1", "10", 2}}, at(5, 12));
    const QString pcCode = report({reported});
    voucher({{itemVolume, "1", "10"}}, at(2, 23, 59)); // the day before
    voucher({{itemVolume, "1", "10"}}, at(10, 0, 0));  // the day after
    // Belongs to the other project, so it appears only in the register opened for that project.
    save("INSERT", "OTOMATIS", linesJson({{itemOther, "1", "10"}}), otherProject, at(5));
    // A header without lines still shows as one row, with an empty line index.
    const Coded empty = header("INSERT", "OTOMATIS", project, at(4));
    // Uses DepartmentID 3 and has no lines. It is absent from the five "00" rows and is the only
    // row under "03".
    db.exec("INSERT INTO mstProjectPC (ReceiptCode, ReceiptDate, ProjectID, DepartmentID) "
            "VALUES ('BKK-LOGISTIK', '2025-03-05', :p, 3)",
            {{"p", project}});

    // Times of day in the parameters do not matter; both days are included.
    db::Dataset rows;
    // Begin 15:00 on the 3rd and end 08:00 on the 9th still include the vouchers at 00:00 on the
    // 3rd and 23:59 on the 9th.
    view(rows, at(3, 15), at(9, 8));
    ASSERT_EQ(rows.rowCount(), 5);
    // Rows are ordered by date (3rd, 4th, 5th, 9th), then by line within a voucher.
    EXPECT_EQ(column(rows, u"ReceiptCode"),
              QStringList({first, first, empty.code, reported, last}).join(QLatin1Char(',')));
    EXPECT_EQ(column(rows, u"PCDIndex"), "1,2,,1,1");
    EXPECT_EQ(column(rows, u"StatusDesc"), "Belum Dilaporkan,Belum Dilaporkan,Belum "
                                           "Dilaporkan,Entry,Belum Dilaporkan");
    EXPECT_EQ(column(rows, u"PCCode"), ",,," + pcCode + ",");
    EXPECT_EQ(rows.value(0, u"PCDTotalAmount").toString(), "2501.25");
    EXPECT_EQ(rows.value(0, u"PCDQuantity").toString(), "2.5");
    // Budget item and line with the same description: "desc (location)".
    EXPECT_EQ(rows.value(0, u"RAPFullName").toString(), "Item 1 (Lantai 1)");
    // A line whose description differs from its item shows "item - line (location)".
    EXPECT_EQ(rows.value(1, u"RAPFullName").toString(), "Item 1 - Item 3 (Lantai 1)");
    EXPECT_EQ(rows.value(0, u"Category").toString(), "T8 - BIAYA UJI");
    EXPECT_EQ(rows.value(0, u"CategorySub").toString(), "T8.1 - Sub Biaya");
    EXPECT_EQ(rows.value(0, u"CoaCode").toString(), "T8.1.01");
    EXPECT_EQ(rows.value(0, u"MeasurementCode").toString(), "M3");
    EXPECT_EQ(rows.value(0, u"ProjectFullName").toString(), "TP-1 - Proyek Uji");
    EXPECT_EQ(rows.value(0, u"ReceiptType").toString(), "Pengeluaran Rutin");
    // Shows the voucher's own department, 1, even though the query asked for "00".
    EXPECT_EQ(rows.value(0, u"DepartmentID").toInt(), 1);
    EXPECT_EQ(rows.value(3, u"StatusID").toInt(), 1);
    EXPECT_EQ(rows.value(3, u"StatusOrder").toInt(), 1);

    // Only the voucher inserted with department 3 matches "03". An unknown department gives
    // nothing.
    EXPECT_EQ(view(rows, at(3), at(9), QStringLiteral("03")).rowCount(), 1);
    EXPECT_EQ(view(rows, at(3), at(9), QStringLiteral("99")).rowCount(), 0);
    EXPECT_EQ(view(rows, at(3), at(9), QStringLiteral("00"), otherProject).rowCount(), 1);
}

// The register takes the manager and director from team members by job title.
TEST_F(PettyCashQueriesTest, RegisterCarriesTheProjectsLeaders) {
    // Creates a contact, an employee of company 1, and a team row with status 7. The title is
    // found by its name in prefJobTitle.
    auto person = [&](const char* name, const char* title) {
        const int contact =
            id("INSERT INTO mstContact (ContactName) VALUES (:n) RETURNING ContactID",
               {{"n", QString::fromLatin1(name)}});
        const int employee = id("INSERT INTO mstEmployee (CompanyID, ContactID) VALUES (1, :c) "
                                "RETURNING EmployeeID",
                                {{"c", contact}});
        db.exec("INSERT INTO mstProjectTeam (ProjectID, EmployeeID, JobTitleID, StatusID) "
                "VALUES (:p, :e, (SELECT JobTitleID FROM prefJobTitle WHERE JobTitleName = :t), 7)",
                {{"p", project}, {"e", employee}, {"t", QString::fromLatin1(title)}});
    };
    person("Budi Manajer", "Project Manager");
    person("Hendra Direktur", "Project Director");
    voucher({{itemVolume, "1", "10"}}, at(5));
    db::Dataset rows;
    // Begin and end on the same day still return that day's voucher.
    view(rows, at(5), at(5));
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.value(0, u"ProjectManager").toString(), "Budi Manajer");
    EXPECT_EQ(rows.value(0, u"ProjectDirector").toString(), "Hendra Direktur");
}

TEST_F(PettyCashQueriesTest, GenerateListOffersFreeVouchersAndThoseOfTheReport) {
    // Its total is 2 × 10 + 1 × 0.5 = 20.5, which is checked below as the second row.
    const QString a = voucher({{itemVolume, "2", "10"}, {itemNoFlag, "1", "0.5", 2}}, at(4));
    const QString b = voucher({{itemVolume, "1", "10"}}, at(3));
    const QString mine = voucher({{itemVolume, "1", "7"}}, at(6));
    const QString theirs = voucher({{itemVolume, "1", "10"}}, at(6));
    const QString pcCode = report({mine});
    // This voucher sits in another report, so it is never offered for this one.
    report({theirs});
    save("INSERT", "OTOMATIS", linesJson({{itemOther, "1", "10"}}), otherProject, at(5));

    // The 'OTOMATIS' and empty codes both offer only free vouchers, unticked. An existing report's
    // code also offers its own voucher, ticked. Rows are ordered by date: b (3rd), a (4th), mine
    // (6th).
    struct Case {
        const char* name;
        QString pcCode;
        QString receipts;
        QString ticks;
    } const cases[] = {
        {"new report", "OTOMATIS", b + "," + a, "false,false"},
        {"no code", "", b + "," + a, "false,false"},
        {"existing report", pcCode, b + "," + a + "," + mine, "false,false,true"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db::Dataset rows;
        open(rows, "SELECT * FROM procProjectPCGenerateList('00', :p, :c)",
             {{"p", project}, {"c", c.pcCode}});
        EXPECT_EQ(column(rows, u"ReceiptCode"), c.receipts);
        EXPECT_EQ(column(rows, u"SelectItem"), c.ticks);
    }
    db::Dataset rows;
    open(rows, "SELECT * FROM procProjectPCGenerateList('00', :p, '')", {{"p", project}});
    EXPECT_EQ(rows.value(1, u"PCDTotalAmount").toString(), "20.5");
    EXPECT_EQ(rows.value(1, u"StatusDesc").toString(), "Belum Dilaporkan");
    EXPECT_EQ(rows.value(1, u"EntryBy").toString(), "Penguji");
    // No voucher belongs to department 3, so none is offered.
    open(rows, "SELECT * FROM procProjectPCGenerateList('03', :p, '')", {{"p", project}});
    EXPECT_EQ(rows.rowCount(), 0);
}

TEST_F(PettyCashQueriesTest, ReportPrintoutWithTotalInWordsAndSummaryByModel) {
    // The totals are a = 2.5 × 1000.50 + 498.75 = 3000 and b = 3 × 1000 + 2 × 250 = 3500. The
    // report total is 6500.
    const QString a =
        voucher({{itemVolume, "2.5", "1000.50"}, {itemMaterial, "1", "498.75", 2}}, at(4));
    const QString b = voucher({{itemNoFlag, "3", "1000", 2}, {itemMaterial, "2", "250", 2}}, at(3));
    voucher({{itemVolume, "9", "9"}}, at(3)); // in no report
    const QString pcCode = report({a, b});

    db::Dataset rows;
    open(rows, "SELECT * FROM procProjectPCPrint(:c)", {{"c", pcCode}});
    // There is one row per line, with b's lines first because b is dated earlier.
    ASSERT_EQ(rows.rowCount(), 4);
    EXPECT_EQ(column(rows, u"ReceiptCode"), QStringList({b, b, a, a}).join(QLatin1Char(',')));
    for (int r = 0; r < rows.rowCount(); ++r) {
        EXPECT_EQ(rows.value(r, u"PCTotalAmount").toString(), "6500");
        EXPECT_EQ(rows.value(r, u"PCTotalAmountSays").toString(), "enam ribu lima ratus");
        EXPECT_EQ(rows.value(r, u"ProjectInitialName").toString(), "TPU");
        EXPECT_EQ(rows.value(r, u"StatusID").toInt(), 1);
        EXPECT_EQ(rows.value(r, u"PCCode").toString(), pcCode);
    }
    // The checks fix the position of these columns in the result, not only their names.
    EXPECT_EQ(rows.field(0).name.toLower(), "receiptcode");
    EXPECT_EQ(rows.field(40).name.toLower(), "pctotalamount");
    EXPECT_EQ(rows.field(42).name.toLower(), "projectinitialname");

    db::Dataset summary;
    open(summary, "SELECT * FROM procProjectPCSummaryPrint(:c)", {{"c", pcCode}});
    // One row per model in alphabetical order. Lain-lain = 3000, Material = 498.75 + 500 = 998.75,
    // and Upah = 2501.25.
    EXPECT_EQ(column(summary, u"RAPModel"), "Lain-lain,Material,Upah");
    EXPECT_EQ(column(summary, u"RAP2TotalAmount"), "3000,998.75,2501.25");

    // An unknown report code yields no rows.
    open(rows, "SELECT * FROM procProjectPCPrint('LPP-NONE')");
    EXPECT_EQ(rows.rowCount(), 0);
}

TEST_F(PettyCashQueriesTest, VoucherPrintoutWithAmountInWords) {
    // 2.5 × 1000.50 + 1 × 498.75 = 3000, which prints as "tiga ribu".
    const QString code = voucher({{itemVolume, "2.5", "1000.50"}, {itemNoFlag, "1", "498.75", 2}});
    db::Dataset rows;
    open(rows, "SELECT * FROM procProjectReceiptPrint(:c)", {{"c", code}});
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(column(rows, u"PCDIndex"), "1,2");
    EXPECT_EQ(rows.value(0, u"ReceiptTotalAmount").toString(), "3000");
    EXPECT_EQ(rows.value(0, u"Terbilang").toString(), "tiga ribu");
    EXPECT_EQ(rows.value(0, u"CoaCode").toString(), "T8.1.01");
    EXPECT_EQ(rows.value(0, u"ProjectFullName").toString(), "TP-1 - Proyek Uji");
    EXPECT_EQ(rows.value(1, u"MeasurementCode").toString(), "M2");
    EXPECT_EQ(rows.field(18).name.toLower(), "terbilang");

    // Any status prints; a voucher without lines gives one row and "nol".
    const Coded empty = header("INSERT", "OTOMATIS", project, day);
    open(rows, "SELECT * FROM procProjectReceiptPrint(:c)", {{"c", empty.code}});
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.value(0, u"Terbilang").toString(), "nol");
    report({code});
    // The report code is read back from the voucher, because report's return value is discarded
    // here.
    ASSERT_TRUE(
        submit(text("SELECT PCCode FROM mstProjectPC WHERE ReceiptCode = :c", {{"c", code}})).ok());
    // A submitted voucher still prints both of its lines.
    open(rows, "SELECT * FROM procProjectReceiptPrint(:c)", {{"c", code}});
    EXPECT_EQ(rows.rowCount(), 2);
}

TEST_F(PettyCashQueriesTest, VoucherDialogLookups) {
    db::Dataset rows;
    // Lists the project's four budget lines ordered by account, item and line index.
    open(rows,
         "SELECT RAP2ID, CoaFullName, RAPFullName, RAPLocation, MeasurementCode FROM "
         "vwProjectPCRAP2 WHERE ProjectID = :p ORDER BY CoaCode, RAPIndex, RAP2Index",
         {{"p", project}});
    ASSERT_EQ(rows.rowCount(), 4);
    EXPECT_EQ(rows.value(0, u"CoaFullName").toString(), "T8.1.01 - Akun Kas");
    EXPECT_EQ(rows.value(0, u"RAPFullName").toString(), "Grup Kas - Item 1 (Lantai 1)");

    // A material line with its own description. 1.5 × 10 gives the total of 15.
    const QString code = voucher({{itemMaterial, "1.5", "10", 2, "Paku"}});
    open(rows, "SELECT * FROM vwProjectPCDetail WHERE ReceiptCode = :c ORDER BY PCDIndex",
         {{"c", code}});
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.value(0, u"PCDDesc").toString(), "Paku");
    EXPECT_EQ(rows.value(0, u"PCDTotalAmount").toString(), "15");
    EXPECT_EQ(rows.value(0, u"MeasurementCode").toString(), "M2");
    EXPECT_EQ(rows.value(0, u"RAPFullName").toString(), "Grup Kas - Item 4 (Lantai 1)");
    EXPECT_EQ(rows.value(0, u"ProjectFullName").toString(), "TP-1 - Proyek Uji");
}

} // namespace
} // namespace pctest
