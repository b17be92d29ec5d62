// Progress import: staging of receipts and progress lines, each refusal
// staging nothing; the batch's view with the amounts its payments would get;
// the commit into receipts and payments, whole or not at all; batches of two
// users kept apart.

#include "PaymentTestFixture.h"

#include <functional>

namespace paytest {
namespace {

// Tests the staged progress import, which is built on stored procedures called through
// db::StoredProc. begin() opens a batch and returns its BatchID, head() stages a receipt in it,
// line() stages one progress line under a staged receipt, commit() turns the batch into receipts
// and payments, and clear() drops it. A receipt must be staged before its lines, and the batch
// answers only to the user who began it. Refusals are checked by comparing staged() with the
// fixture's snapshot() before and after each call, and procProjectSPKProgressImportView shows the
// amounts a commit would give.
class ProgressImportTest : public PaymentTest {
protected:
    // Opens a batch for user and returns the output BatchID, which every other helper takes as its
    // first argument.
    int begin(const QString& user = QStringLiteral("Penguji")) {
        db::StoredProc p(&db.sa(), QStringLiteral("procProjectSPKProgressImportB"));
        p.declare("EntryBy", FieldType::Text, ParamDirection::Input, 100)
            .declare("EntryFrom", FieldType::Text, ParamDirection::Input, 100)
            .declare("BatchID", FieldType::Integer, ParamDirection::Output);
        p.setParam("EntryBy", user);
        p.setParam("EntryFrom", QStringLiteral("WS-UJI"));
        p.execute();
        return p.param("BatchID").toInt();
    }

    // A header that passes as it stands once code and company are set, so a case changes one field
    // to trigger one refusal.
    struct Head {
        QString code;
        QVariant company; // null: looked up by name
        QString name = QStringLiteral("CV. MANDOR BAYAR");
        QString date = QStringLiteral("2025-03-17");
        QString periodBegin = QStringLiteral("2025-03-03");
        QString periodEnd = QStringLiteral("2025-03-16");
        // 0 stands for the fixture's project, which head() substitutes.
        int projectID = 0;
    };

    // Dates and codes go in as text, so parsing and checking them is the procedure's work. The
    // sheet name HEADER and the row come back in messages such as "Sheet HEADER, baris 3".
    db::Hasil head(int batchID, const Head& h, int row = 2) {
        db::StoredProc p(&db.sa(), QStringLiteral("procProjectSPKProgressImportM"));
        p.declare("BatchID", FieldType::Integer)
            .declare("ProjectID", FieldType::Integer)
            .declare("INVOICEDate", FieldType::Text, ParamDirection::Input, 10)
            .declare("INVOICECode", FieldType::Text, ParamDirection::Input, 100)
            .declare("PERIODBEGIN", FieldType::Text, ParamDirection::Input, 10)
            .declare("PERIODEND", FieldType::Text, ParamDirection::Input, 10)
            .declare("CompanyID", FieldType::Integer)
            .declare("CompanyName", FieldType::Text, ParamDirection::Input, 100)
            .declare("SheetName", FieldType::Text, ParamDirection::Input, 100)
            .declare("SheetRow", FieldType::Integer)
            .declare("Hasil", FieldType::Text, ParamDirection::Output, 256);
        p.setParam("BatchID", batchID);
        p.setParam("ProjectID", h.projectID ? h.projectID : project);
        p.setParam("INVOICEDate", h.date);
        p.setParam("INVOICECode", h.code);
        p.setParam("PERIODBEGIN", h.periodBegin);
        p.setParam("PERIODEND", h.periodEnd);
        p.setParam("CompanyID", h.company);
        p.setParam("CompanyName", h.name);
        p.setParam("SheetName", QStringLiteral("HEADER"));
        p.setParam("SheetRow", row);
        p.execute();
        return p.hasil();
    }
    // The usual header: the given code with the fixture's firm and the default name and dates.
    db::Hasil head(int batchID, const QString& code, int row = 2) {
        Head h;
        h.code = code;
        h.company = firm;
        return head(batchID, h, row);
    }

    // index and volume are QVariants so a null can be sent. The volume travels as text of up to 40
    // characters, so the procedure sees the digits as typed and can count decimals.
    db::Hasil line(int batchID, const QString& receipt, const QString& spk, const QVariant& index,
                   const QVariant& volume, int row = 2) {
        db::StoredProc p(&db.sa(), QStringLiteral("procProjectSPKProgressImportD"));
        p.declare("BatchID", FieldType::Integer)
            .declare("INVOICECode", FieldType::Text, ParamDirection::Input, 100)
            .declare("SPKCode", FieldType::Text, ParamDirection::Input, 100)
            .declare("SPKDIndex", FieldType::Integer)
            .declare("PaymentQuantity", FieldType::Text, ParamDirection::Input, 40)
            .declare("SheetName", FieldType::Text, ParamDirection::Input, 100)
            .declare("SheetRow", FieldType::Integer)
            .declare("Hasil", FieldType::Text, ParamDirection::Output, 256);
        p.setParam("BatchID", batchID);
        p.setParam("INVOICECode", receipt);
        p.setParam("SPKCode", spk);
        p.setParam("SPKDIndex", index);
        p.setParam("PaymentQuantity", volume);
        p.setParam("SheetName", QStringLiteral("DETAIL"));
        p.setParam("SheetRow", row);
        p.execute();
        return p.hasil();
    }

    // Only the user who began the batch may commit it; another user gets 82.
    db::Hasil commit(int batchID, const QString& user = QStringLiteral("Penguji")) {
        db::StoredProc p(&db.sa(), QStringLiteral("procProjectSPKProgressImportSubmit"));
        p.declare("BatchID", FieldType::Integer)
            .declare("EntryBy", FieldType::Text, ParamDirection::Input, 100)
            .declare("EntryFrom", FieldType::Text, ParamDirection::Input, 100)
            .declare("Hasil", FieldType::Text, ParamDirection::Output, 256);
        p.setParam("BatchID", batchID);
        p.setParam("EntryBy", user);
        p.setParam("EntryFrom", QStringLiteral("WS-UJI"));
        p.execute();
        return p.hasil();
    }

    // Like commit(), clear() is refused with 82 for another user, and on a batch already cleared
    // it gives 60, the unknown-batch code.
    db::Hasil clear(int batchID, const QString& user = QStringLiteral("Penguji")) {
        db::StoredProc p(&db.sa(), QStringLiteral("procProjectSPKProgressImportClear"));
        p.declare("BatchID", FieldType::Integer)
            .declare("EntryBy", FieldType::Text, ParamDirection::Input, 100)
            .declare("Hasil", FieldType::Text, ParamDirection::Output, 256);
        p.setParam("BatchID", batchID);
        p.setParam("EntryBy", user);
        p.execute();
        return p.hasil();
    }

    // Everything staged, as one text.
    QString staged() {
        // Whole rows as text, ordered by their keys so two calls over the same data give the same
        // string, with '#' separating receipts from lines.
        return text("SELECT concat_ws('#', "
                    "(SELECT string_agg(r::text, '|' ORDER BY r.BatchID, r.ReceiptCode) FROM "
                    "impProjectSPKProgressReceipt r), "
                    "(SELECT string_agg(l::text, '|' ORDER BY l.BatchID, l.ReceiptCode, "
                    "l.SPKCode, l.SPKDIndex) FROM impProjectSPKProgressLine l))");
    }
};

TEST_F(ProgressImportTest, StagingRefusalsStageNothing) {
    workOrder("SPK-1", {{"10", "1000"}, {"4", "500"}});
    workOrder("SPK-FOREIGN", {{"10", "1000"}}, "5", "4", false, 2, otherFirm);
    workOrder("SPK-OTHERPROJ", {{"10", "1000"}}, "5", "4", false, 2, 0, otherProject);
    workOrder("SPK-ENTRY", {{"10", "1000"}}, "5", "4", false, 1);
    workOrder("SPK-SUBMITTED", {{"10", "1000"}}, "5", "4", false, 11);
    workOrder("SPK-PAID", {{"10", "1000"}});
    workOrder("SPK-OPEN", {{"10", "1000"}});
    workOrder("SPK-ZERO", {{"0", "1000"}});
    // KW-OLD pays 6 of SPK-PAID's 10 and is closed, leaving 4, so 4.5 is refused below and
    // 4.0000000000 accepted.
    receipt("KW-OLD", {{"SPK-PAID", 1, {{1, "6"}}}});
    close("KW-OLD");
    // KW-OPEN stays open, so SPK-OPEN cannot take progress and gives 75.
    receipt("KW-OPEN", {{"SPK-OPEN", 1, {{1, "1"}}}});
    // Two companies with the same name, so a lookup by that name is ambiguous and gives 69.
    id("INSERT INTO mstCompany (CompanyName) VALUES ('CV. KEMBAR') RETURNING CompanyID");
    id("INSERT INTO mstCompany (CompanyName) VALUES ('CV. KEMBAR') RETURNING CompanyID");

    const int b = begin();
    ASSERT_TRUE(head(b, "KW-1").ok());
    ASSERT_TRUE(line(b, "KW-1", "SPK-1", 1, QStringLiteral("2")).ok());
    Head other;
    other.code = QStringLiteral("KW-2");
    other.company = firm;
    ASSERT_TRUE(head(b, other, 3).ok());

    // Builds a valid KW-NEW header, applies one change and stages it.
    auto withHead = [&](std::function<void(Head&)> change) {
        Head h;
        h.code = QStringLiteral("KW-NEW");
        h.company = firm;
        change(h);
        return head(b, h);
    };
    const std::vector<std::tuple<const char*, const char*, std::function<db::Hasil()>>> cases = {
        {"60", "receipt in an unknown batch", [&] { return head(b + 1000, "KW-9"); }},
        {"60", "line in an unknown batch",
         [&] { return line(b + 1000, "KW-1", "SPK-1", 1, QStringLiteral("1")); }},
        {"61", "receipt code empty", [&] { return head(b, QStringLiteral("  ")); }},
        {"61", "receipt code too long", [&] { return head(b, QString(51, u'K')); }},
        {"62", "receipt code twice in the batch", [&] { return head(b, " KW-1 "); }},
        {"63", "receipt code already a receipt", [&] { return head(b, "KW-OLD"); }},
        {"64", "receipt date malformed",
         [&] { return withHead([](Head& h) { h.date = QStringLiteral("17/03/2025"); }); }},
        {"64", "receipt date empty", [&] { return withHead([](Head& h) { h.date.clear(); }); }},
        {"65", "period begin impossible",
         [&] { return withHead([](Head& h) { h.periodBegin = QStringLiteral("2025-02-30"); }); }},
        {"66", "period end before begin",
         [&] { return withHead([](Head& h) { h.periodEnd = QStringLiteral("2025-03-02"); }); }},
        {"67", "unknown project", [&] { return withHead([](Head& h) { h.projectID = 999999; }); }},
        {"68", "unknown foreman id", [&] { return withHead([](Head& h) { h.company = 999999; }); }},
        {"68", "foreman name of no company",
         [&] {
             return withHead([](Head& h) {
                 h.company = QVariant();
                 h.name = QStringLiteral("CV. TIDAK ADA");
             });
         }},
        {"68", "foreman id and name disagree",
         [&] { return withHead([&](Head& h) { h.name = QStringLiteral("UD. MANDOR LAIN"); }); }},
        {"69", "foreman name of two companies",
         [&] {
             return withHead([](Head& h) {
                 h.company = QVariant();
                 h.name = QStringLiteral("CV. KEMBAR");
             });
         }},
        {"70", "receipt not in the batch",
         [&] { return line(b, "KW-9", "SPK-1", 2, QStringLiteral("1")); }},
        {"70", "no receipt", [&] { return line(b, QString(), "SPK-1", 2, QStringLiteral("1")); }},
        {"71", "unknown work order",
         [&] { return line(b, "KW-1", "SPK-X", 1, QStringLiteral("1")); }},
        {"72", "work order of another project",
         [&] { return line(b, "KW-1", "SPK-OTHERPROJ", 1, QStringLiteral("1")); }},
        {"73", "work order of another foreman",
         [&] { return line(b, "KW-1", "SPK-FOREIGN", 1, QStringLiteral("1")); }},
        {"74", "work order in entry",
         [&] { return line(b, "KW-1", "SPK-ENTRY", 1, QStringLiteral("1")); }},
        {"74", "work order submitted",
         [&] { return line(b, "KW-1", "SPK-SUBMITTED", 1, QStringLiteral("1")); }},
        {"75", "a payment of the work order is open",
         [&] { return line(b, "KW-1", "SPK-OPEN", 1, QStringLiteral("1")); }},
        {"76", "work order under another receipt of the batch",
         [&] { return line(b, "KW-2", "SPK-1", 2, QStringLiteral("1")); }},
        {"77", "line not in the work order",
         [&] { return line(b, "KW-1", "SPK-1", 3, QStringLiteral("1")); }},
        {"77", "no line",
         [&] { return line(b, "KW-1", "SPK-1", QVariant(), QStringLiteral("1")); }},
        {"78", "line twice in the receipt",
         [&] { return line(b, "KW-1", "SPK-1", 1, QStringLiteral("1")); }},
        {"79", "volume zero", [&] { return line(b, "KW-1", "SPK-1", 2, QStringLiteral("0")); }},
        {"79", "volume negative",
         [&] { return line(b, "KW-1", "SPK-1", 2, QStringLiteral("-1")); }},
        {"79", "volume missing", [&] { return line(b, "KW-1", "SPK-1", 2, QVariant()); }},
        {"80", "volume with 9 decimals",
         [&] { return line(b, "KW-1", "SPK-1", 2, QStringLiteral("0.000000001")); }},
        {"81", "above the line volume",
         [&] { return line(b, "KW-1", "SPK-1", 2, QStringLiteral("4.00000001")); }},
        {"81", "above what earlier payments left",
         [&] { return line(b, "KW-2", "SPK-PAID", 1, QStringLiteral("4.5")); }},
        {"81", "any progress on a zero-volume line",
         [&] { return line(b, "KW-2", "SPK-ZERO", 1, QStringLiteral("0.1")); }},
    };
    for (const auto& [code, what, call] : cases) {
        SCOPED_TRACE(what);
        // Both the staging tables and the stored data must be unchanged.
        const QString before = staged() + snapshot();
        const db::Hasil h = call();
        EXPECT_EQ(h.code(), QString::fromLatin1(code)) << h.text().toStdString();
        EXPECT_FALSE(h.message().trimmed().isEmpty());
        EXPECT_EQ(staged() + snapshot(), before);
    }

    // The limits themselves pass: the whole volume, 8 decimals, what earlier
    // payments left, trailing zeros beyond 8 decimals.
    EXPECT_TRUE(line(b, "KW-1", "SPK-1", 2, QStringLiteral("3.99999999")).ok());
    // Ten decimals pass here because the digits past the eighth are zeros, and the value equals
    // the 4 left after KW-OLD.
    EXPECT_TRUE(line(b, "KW-2", "SPK-PAID", 1, QStringLiteral("4.0000000000")).ok());
    // No company id is set, so the default name must resolve to firm, which the query below
    // confirms.
    Head byName;
    byName.code = QStringLiteral("KW-3");
    EXPECT_TRUE(head(b, byName).ok()) << "the foreman found by its name";
    EXPECT_EQ(id("SELECT CompanyID FROM impProjectSPKProgressReceipt WHERE ReceiptCode = 'KW-3'"),
              firm);
}

// SPK-1's lines come to 2.5 of 10 at 1000 (25 %) and round(1.5 x 333.33) = 500 (37.5 % of 4),
// together 3000. Retention of -150 is 5 %, and -114 is 4 % of 2850, which gives 2736. SPK-3
// already had 2 of 5 paid, so this is its payment 2 with previous 2: 70 % in total in the view,
// but 30 % stored for this payment. 1500 - 75 - 57 gives 1368.
TEST_F(ProgressImportTest, AGoodBatchBecomesReceiptsWithPaymentsAndServerAmounts) {
    workOrder("SPK-1", {{"10", "1000"}, {"4", "333.33"}});
    workOrder("SPK-2", {{"8", "2500"}}, "10", "2", true);
    workOrder("SPK-3", {{"5", "1000"}});
    receipt("KW-OLD", {{"SPK-3", 1, {{1, "2"}}}});
    close("KW-OLD");

    const int b = begin();
    ASSERT_TRUE(head(b, "KW-A", 2).ok());
    ASSERT_TRUE(head(b, "KW-B", 3).ok());
    ASSERT_TRUE(line(b, "KW-A", "SPK-1", 1, QStringLiteral("2.5"), 2).ok());
    ASSERT_TRUE(line(b, "KW-A", "SPK-1", 2, QStringLiteral("1.5"), 3).ok());
    ASSERT_TRUE(line(b, "KW-A", "SPK-2", 1, QStringLiteral("2"), 4).ok());
    ASSERT_TRUE(line(b, "KW-B", "SPK-3", 1, QStringLiteral("1.5"), 5).ok());

    const QString grid = QStringLiteral(
        "SELECT concat_ws('|', SheetName, SheetRow, ReceiptCode, SPKCode, PaymentIndex, "
        "SPKDIndex, RAP2Desc, trim_scale(PaymentPreviousQuantity), "
        "trim_scale(PaymentQuantity), trim_scale(PaymentTotalPercentage), "
        "trim_scale(PaymentLineAmount), trim_scale(PaymentAmount), "
        "trim_scale(PaymentRetensionAmount), trim_scale(PaymentPPnAmount), "
        "trim_scale(PaymentPPhAmount), trim_scale(PaymentTotalAmount), "
        "coalesce(ImportMessage, '-')) FROM procProjectSPKProgressImportView(:b)");
    // 2.5 x 1000 + round(1.5 x 333.33) = 2500 + 500; SPK-2 with PPn 11 %:
    // 5000, -500, 4500, +495, -90 -> 4905.
    const QStringList expected = {
        "DETAIL|2|KW-A|SPK-1|1|1|Item Bayar|0|2.5|25|2500|3000|-150|0|-114|2736|-",
        "DETAIL|3|KW-A|SPK-1|1|2|Item Bayar|0|1.5|37.5|500|3000|-150|0|-114|2736|-",
        "DETAIL|4|KW-A|SPK-2|1|1|Item Bayar|0|2|25|5000|5000|-500|495|-90|4905|-",
        "DETAIL|5|KW-B|SPK-3|2|1|Item Bayar|2|1.5|70|1500|1500|-75|0|-57|1368|-",
    };
    // Both SPK-1 rows show the same 3000 and the amounts after it, because those belong to the one
    // payment of that work order under KW-A.
    EXPECT_EQ(rows(grid, {{"b", b}}), expected);
    // The count of 1 is KW-OLD alone.
    EXPECT_EQ(text("SELECT count(*) FROM mstProjectSPKPaymentBatch"), "1")
        << "the view's trial commit leaves nothing behind";

    const db::Hasil h = commit(b);
    ASSERT_TRUE(h.ok()) << h.text().toStdString();
    // Two receipts, and three payments, one per work order under a receipt.
    EXPECT_EQ(h.message(), "Progress berhasil disimpan: 2 kwitansi, 3 pembayaran.");
    EXPECT_EQ(rows("SELECT concat_ws('|', ReceiptCode, CompanyID = :f, ProjectID = :p, StatusID, "
                   "PaymentDate::date, PaymentPeriodBegin::date, PaymentPeriodEnd::date, EntryBy) "
                   "FROM mstProjectSPKPaymentBatch WHERE ReceiptCode LIKE 'KW-_' ORDER BY 1",
                   {{"f", firm}, {"p", project}}),
              QStringList({"KW-A|t|t|1|2025-03-17|2025-03-03|2025-03-16|Penguji",
                           "KW-B|t|t|1|2025-03-17|2025-03-03|2025-03-16|Penguji"}));
    // In the fields, 3000 less 150 is 2850, plus PPn 0, less 114 gives 2736. For SPK-2, 4500 plus
    // 495 is 4995, less 90 gives 4905.
    EXPECT_EQ(amounts("SPK-1", 1), "3000|-150|2850|0|2850|-114|2736");
    EXPECT_EQ(amounts("SPK-2", 1), "5000|-500|4500|495|4995|-90|4905");
    EXPECT_EQ(amounts("SPK-3", 2), "1500|-75|1425|0|1425|-57|1368");
    EXPECT_EQ(rows("SELECT concat_ws('|', ReceiptCode, SPKCode, PaymentIndex, SPKDIndex, "
                   "trim_scale(PaymentQuantity), trim_scale(PaymentPercentage), "
                   "PaymentDate::date) FROM mstProjectSPKPaymentDetail JOIN mstProjectSPKPayment "
                   "USING (ReceiptCode, SPKCode, PaymentIndex) WHERE ReceiptCode LIKE 'KW-_' "
                   "ORDER BY 1"),
              QStringList({"KW-A|SPK-1|1|1|2.5|25|2025-03-17", "KW-A|SPK-1|1|2|1.5|37.5|2025-03-17",
                           "KW-A|SPK-2|1|1|2|25|2025-03-17", "KW-B|SPK-3|2|1|1.5|30|2025-03-17"}));
    EXPECT_EQ(text("SELECT count(*) FROM impProjectSPKProgress WHERE BatchID = :b", {{"b", b}}),
              "0")
        << "a committed batch is removed";
    // The receipts go on as any other: submitted like the dialogs' receipts.
    EXPECT_TRUE(submit("KW-A").ok());
}

// The staging checks run again at commit. A work order cancelled after staging is reported row by
// row in the view and refuses the commit as a whole, and the batch stays. Each refusal keeps
// staged() and snapshot() unchanged.
TEST_F(ProgressImportTest, ACommitRefusedAnywhereWritesNothing) {
    workOrder("SPK-1", {{"10", "1000"}});
    workOrder("SPK-2", {{"10", "1000"}});
    const int b = begin();
    ASSERT_TRUE(head(b, "KW-A", 2).ok());
    ASSERT_TRUE(head(b, "KW-B", 3).ok());
    ASSERT_TRUE(line(b, "KW-A", "SPK-1", 1, QStringLiteral("1"), 2).ok());
    ASSERT_TRUE(line(b, "KW-B", "SPK-2", 1, QStringLiteral("1"), 7).ok());
    // The office cancels the second work order after staging.
    db.exec("UPDATE mstProjectSPK SET StatusID = 3 WHERE SPKCode = 'SPK-2'");

    const QString before = staged() + snapshot();
    const QStringList view =
        rows("SELECT concat_ws('|', ReceiptCode, PaymentAmount, ImportMessage) FROM "
             "procProjectSPKProgressImportView(:b)",
             {{"b", b}});
    ASSERT_EQ(view.size(), 2);
    // The view's message carries code 39 and sheet row 7, which was passed when the line was
    // staged.
    EXPECT_TRUE(view[1].startsWith("KW-B|39- Sheet DETAIL, baris 7: SPK SPK-2: "))
        << view[1].toStdString();

    const db::Hasil h = commit(b);
    EXPECT_EQ(h.code(), "39");
    EXPECT_TRUE(
        h.message().startsWith("Sheet DETAIL, baris 7: SPK SPK-2: SPK SPK-2 belum disetujui"))
        << h.text().toStdString();
    EXPECT_EQ(staged() + snapshot(), before) << "nothing written, the batch kept";

    // A receipt code taken meanwhile refuses the commit the same way.
    db.exec("UPDATE mstProjectSPK SET StatusID = 2 WHERE SPKCode = 'SPK-2'");
    // batch() stores a receipt KW-B outside the import, so the staged KW-B header now clashes (34)
    // at HEADER row 3.
    ASSERT_TRUE(batch("KW-B").ok());
    const QString before2 = staged() + snapshot();
    const db::Hasil taken = commit(b);
    EXPECT_EQ(taken.code(), "34");
    EXPECT_TRUE(taken.message().startsWith("Sheet HEADER, baris 3: "))
        << taken.text().toStdString();
    EXPECT_EQ(staged() + snapshot(), before2);

    // A receipt without progress is not committed either.
    ASSERT_TRUE(deleteReceipt("KW-B").ok());
    // KW-C has no lines, and its 84 refuses the commit even though KW-A and KW-B could be written,
    // so nothing is written.
    ASSERT_TRUE(head(b, "KW-C", 4).ok());
    const db::Hasil empty = commit(b);
    EXPECT_EQ(empty.code(), "84") << empty.text().toStdString();
    EXPECT_EQ(text("SELECT count(*) FROM mstProjectSPKPaymentBatch"), "0");
}

// The two batches get different ids. Each sees only its own rows in the view, and the other user
// can neither commit nor clear them.
TEST_F(ProgressImportTest, TwoUsersBatchesStayApart) {
    workOrder("SPK-1", {{"10", "1000"}});
    workOrder("SPK-2", {{"10", "1000"}});
    const int mine = begin(QStringLiteral("Ani"));
    const int theirs = begin(QStringLiteral("Budi"));
    ASSERT_NE(mine, theirs);
    // The same receipt code and work order may be staged by both; the first
    // commit wins and the second is refused whole.
    for (int b : {mine, theirs}) {
        ASSERT_TRUE(head(b, "KW-1").ok());
        ASSERT_TRUE(line(b, "KW-1", "SPK-1", 1, QStringLiteral("1")).ok());
    }
    ASSERT_TRUE(head(theirs, "KW-2", 3).ok());
    ASSERT_TRUE(line(theirs, "KW-2", "SPK-2", 1, QStringLiteral("3")).ok());

    EXPECT_EQ(rows("SELECT concat_ws('|', ReceiptCode, SPKCode) FROM "
                   "procProjectSPKProgressImportView(:b)",
                   {{"b", mine}}),
              QStringList({"KW-1|SPK-1"}));
    EXPECT_EQ(commit(mine, QStringLiteral("Budi")).code(), "82");
    EXPECT_EQ(clear(mine, QStringLiteral("Budi")).code(), "82");
    ASSERT_TRUE(commit(mine, QStringLiteral("Ani")).ok());
    EXPECT_EQ(text("SELECT EntryBy FROM mstProjectSPKPaymentBatch WHERE ReceiptCode = 'KW-1'"),
              "Ani");

    const QString before = snapshot();
    // The first user's commit has taken KW-1, so this whole batch, KW-2 included, is refused with
    // 34 and writes nothing.
    EXPECT_EQ(commit(theirs, QStringLiteral("Budi")).code(), "34");
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(clear(theirs, QStringLiteral("Budi")).ok());
    // Once cleared, the batch is unknown, so clear and commit both give 60.
    EXPECT_EQ(clear(theirs, QStringLiteral("Budi")).code(), "60");
    EXPECT_EQ(commit(theirs, QStringLiteral("Budi")).code(), "60");
    EXPECT_EQ(text("SELECT count(*) FROM impProjectSPKProgressReceipt"), "0");
}

// The third begin() purges batches whose EntryTime is more than a day old. The batch aged 25 hours
// goes together with its staged receipt, and the one aged 23 hours stays.
TEST_F(ProgressImportTest, BatchesOlderThanADayArePurged) {
    const int old = begin();
    ASSERT_TRUE(head(old, "KW-1").ok());
    const int recent = begin();
    db.exec("UPDATE impProjectSPKProgress SET EntryTime = localtimestamp - interval '25 hours' "
            "WHERE BatchID = :b",
            {{"b", old}});
    db.exec("UPDATE impProjectSPKProgress SET EntryTime = localtimestamp - interval '23 hours' "
            "WHERE BatchID = :b",
            {{"b", recent}});
    begin();
    EXPECT_EQ(text("SELECT string_agg(BatchID::text, ',') FROM impProjectSPKProgress WHERE "
                   "BatchID IN (:a, :b)",
                   {{"a", old}, {"b", recent}}),
              QString::number(recent));
    EXPECT_EQ(text("SELECT count(*) FROM impProjectSPKProgressReceipt"), "0");
}

} // namespace
} // namespace paytest
