/*
 * Drives the petty-cash data module end to end through the PcTest fixture: saving new and updated
 * vouchers, the per-line checks, gathering ticked vouchers into a report, submitting and deleting.
 * Each test calls dm and checks the returned result code, and where stated that no transaction is
 * left open. It then reads the stored rows back with the fixture's count and text SQL helpers. The
 * fixture's item and item2 budget lines belong to the voucher's project, while otherItem and the
 * other project are used to provoke cross-project refusals.
 */
#include "PcFixture.h"

#include "db/Connection.h"

using namespace pctest;

namespace {

using TDMPCTest = PcTest;

// A new voucher gets a code with the voucher prefix, both lines are stored, and the quantity keeps
// three decimals on the round trip; the save leaves no transaction open.
TEST_F(TDMPCTest, NewVoucherGetsItsCodeAndKeepsThreeDecimals) {
    const SaveAnswer a = dm.save(
        voucher({line(item, "2.5", "1000.50"), line(item2, "1.25", "4000", "Ongkos angkut")}));
    ASSERT_TRUE(a.ok()) << a.hasil.text().toStdString();
    EXPECT_TRUE(a.code.startsWith(QStringLiteral("BKK/"))) << a.code.toStdString();
    EXPECT_FALSE(dm.connection()->inTransaction());
    EXPECT_EQ(
        count("SELECT count(*) FROM mstProjectPCDetail WHERE ReceiptCode = :c", {{"c", a.code}}),
        2);
    // A three-decimal quantity times the price prints with five decimals: 2.5 × 1000.50 gives
    // 2501.25000, so a quantity stored with fewer decimals would change this text.
    EXPECT_EQ(text("SELECT CAST(sum(PCDQuantity * PCDPriceAmount) AS text) FROM "
                   "mstProjectPCDetail WHERE ReceiptCode = :c AND PCDIndex = 1",
                   {{"c", a.code}}),
              QStringLiteral("2501.25000"));
    // Reopening the entry reads the lines back in the order sent; row 0 of the entry dataset
    // carries the first line's total, 2501.25.
    dm.openProjectPCDetailEntry(a.code);
    const QList<VoucherLine> lines = dm.editedLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.at(1).quantity, dec("1.25"));
    EXPECT_EQ(lines.at(1).desc, QStringLiteral("Ongkos angkut"));
    EXPECT_EQ(dm.adodsProjectPCDetailEntry.value(0, u"PCDTotalAmount").value<db::Decimal>(),
              dec("2501.25"));
}

// Each refusal comes back with its code, the code sent, and nothing stored.
TEST_F(TDMPCTest, RefusedSavesStoreNothing) {
    // Ten identical lines, enough to go past the line limit.
    QList<VoucherLine> ten;
    for (int i = 0; i < 10; ++i)
        ten << line(item, "1", "100");
    struct Case {
        const char* name;
        VoucherDraft draft;
        const char* code;
    };
    // Otherwise valid, but with the payee cleared, so only the payee check can refuse it.
    VoucherDraft noPayee = voucher({line(item, "1", "100")});
    noPayee.payee.clear();
    // 0.0004 becomes zero at three decimals and is refused like a zero volume.
    const std::vector<Case> cases{
        {"no payee", noPayee, "05"},
        {"budget line of another project", voucher({line(otherItem, "1", "100")}), "14"},
        {"volume zero after rounding", voucher({line(item, "0.0004", "100")}), "17"},
        {"negative volume", voucher({line(item, "-2", "100")}), "17"},
        {"negative price", voucher({line(item, "1", "-1")}), "18"},
        {"ten lines", voucher(ten), "12"},
        {"no lines", voucher({}), "21"},
    };
    // Each case must return its own code and hand back the code it was sent unchanged. It must
    // also leave no transaction open, so one refusal cannot leak into the next save.
    for (const Case& c : cases) {
        const SaveAnswer a = dm.save(c.draft);
        EXPECT_EQ(a.hasil.code(), QString::fromLatin1(c.code))
            << c.name << ": " << a.hasil.text().toStdString();
        EXPECT_EQ(a.code, autoCode()) << c.name;
        EXPECT_FALSE(dm.connection()->inTransaction()) << c.name;
    }
    // None of the seven refusals left a header row or a detail row.
    EXPECT_EQ(count("SELECT count(*) FROM mstProjectPC"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM mstProjectPCDetail"), 0);
    // The refused saves gave their numbers back.
    const QString first = saved(voucher({line(item, "1", "100")}));
    // Seven refusals came first, yet the first accepted voucher is still numbered 0001.
    EXPECT_TRUE(first.endsWith(QStringLiteral("/0001"))) << first.toStdString();
}

// An update whose second line has zero volume is refused with 17. Neither its new payee nor its
// new quantities reach the tables: the old payee and the quantities 3.000,1.000 remain.
TEST_F(TDMPCTest, RefusedUpdateLeavesTheStoredVoucherAsItWas) {
    const QString code = saved(voucher({line(item, "3", "500"), line(item2, "1", "700")}));
    VoucherDraft d = voucher({line(item, "4", "500"), line(item2, "0", "700")});
    d.mode = EntryMode::Update;
    d.code = code;
    d.payee = QStringLiteral("Ujang");
    const SaveAnswer a = dm.save(d);
    EXPECT_EQ(a.hasil.code(), QStringLiteral("17"));
    EXPECT_EQ(text("SELECT ReceiptPayee FROM mstProjectPC WHERE ReceiptCode = :c", {{"c", code}}),
              QStringLiteral("Asep"));
    EXPECT_EQ(text("SELECT string_agg(CAST(PCDQuantity AS text), ',' ORDER BY PCDIndex) FROM "
                   "mstProjectPCDetail WHERE ReceiptCode = :c",
                   {{"c", code}}),
              QStringLiteral("3.000,1.000"));

    // Accepted, the lines are numbered again in the order sent.
    d.lines = {line(item2, "2", "700"), line(item, "4", "500")};
    ASSERT_TRUE(dm.save(d).ok());
    // item2 was index 2 before and is now index 1, so indices are rewritten from the list rather
    // than kept per budget line.
    EXPECT_EQ(text("SELECT string_agg(PCDIndex || ':' || RAP2ID, ',' ORDER BY PCDIndex) FROM "
                   "mstProjectPCDetail WHERE ReceiptCode = :c",
                   {{"c", code}}),
              QStringLiteral("1:%1,2:%2").arg(item2).arg(item));
}

// Updating a stored voucher with a draft of another project is refused with 11; reading it back
// still gives the original project and its full name.
TEST_F(TDMPCTest, VoucherKeepsItsProject) {
    const QString code = saved(voucher({line(item, "1", "100")}));
    VoucherDraft d = voucher({line(item, "1", "100")}, other);
    d.mode = EntryMode::Update;
    d.code = code;
    EXPECT_EQ(dm.save(d).hasil.code(), QStringLiteral("11"));
    const std::optional<VoucherRecord> r = dm.read(code);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->projectID, project);
    EXPECT_EQ(r->projectFullName, QStringLiteral("PRJ-C - Gudang Cimahi"));
}

// Four vouchers are made, one of them in the other project. Generation must refuse as a whole when
// any ticked voucher is foreign, then gather and regather the three that belong.
TEST_F(TDMPCTest, GenerationGathersTickedVouchersAndStopsAtTheFirstRefusal) {
    const QString a = saved(voucher({line(item, "1", "100")}));
    const QString b = saved(voucher({line(item, "2", "100")}));
    const QString c = saved(voucher({line(item, "3", "100")}));
    const QString foreign = saved(voucher({line(otherItem, "1", "100")}, other));

    // A voucher of another project among the ticked ones: nothing happens at all.
    GenerateDraft g;
    g.pcCode = autoCode();
    g.projectID = project;
    g.departmentSymbol = QStringLiteral("00");
    // One good and one foreign voucher are ticked together: the refusal comes before any write, so
    // neither a report row nor a PCCode on a appears.
    g.items = {{a, true}, {foreign, true}};
    const SaveAnswer refused = dm.generate(g);
    EXPECT_EQ(refused.hasil.code(), QStringLiteral("11")) << refused.hasil.text().toStdString();
    EXPECT_EQ(count("SELECT count(*) FROM mstProjectPCReport"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM mstProjectPC WHERE PCCode IS NOT NULL AND PCCode <> ''"),
              0);

    // An empty report code lists the vouchers free to gather for this project; the foreign one is
    // not among the three.
    dm.openProjectPCGenerate(QStringLiteral("00"), project, QString());
    EXPECT_EQ(dm.generateItems().size(), 3);
    // With a and c ticked and b left out, exactly the two gathered vouchers carry the report code
    // with StatusID 1.
    const QString lpp = gathered({a, c}, {b});
    EXPECT_TRUE(lpp.startsWith(QStringLiteral("LPP/"))) << lpp.toStdString();
    EXPECT_EQ(
        count("SELECT count(*) FROM mstProjectPC WHERE PCCode = :p AND StatusID = 1", {{"p", lpp}}),
        2);

    // Opened again for that report: its vouchers ticked, the free one not.
    dm.openProjectPCGenerate(QStringLiteral("00"), project, lpp);
    QList<GenerateItem> items = dm.generateItems();
    ASSERT_EQ(items.size(), 3);
    for (const GenerateItem& i : items)
        EXPECT_EQ(i.selected, i.receiptCode != b) << i.receiptCode.toStdString();
    // Untick a, tick b: the report keeps its code.
    EXPECT_EQ(gathered({b, c}, {a}, lpp), lpp);
    // The expected b,c relies on b's code sorting before c's, as their issue order gives.
    EXPECT_EQ(text("SELECT string_agg(ReceiptCode, ',' ORDER BY ReceiptCode) FROM mstProjectPC "
                   "WHERE PCCode = :p",
                   {{"p", lpp}}),
              QStringList({b, c}).join(u','));
}

// Submitting a report changes its vouchers' StatusID to 11. A second submit, or gathering into the
// submitted report, gives 23, and an unknown report code gives 22.
TEST_F(TDMPCTest, SubmitOnlyFromEntryAndNoChangeAfterwards) {
    const QString a = saved(voucher({line(item, "1", "100")}));
    const QString b = saved(voucher({line(item, "1", "100")}));
    const QString lpp = gathered({a});
    EXPECT_TRUE(dm.submit(lpp).ok());
    // count returns the first column as an integer, so here it reads the status value itself, not
    // a number of rows.
    EXPECT_EQ(count("SELECT StatusID FROM mstProjectPC WHERE ReceiptCode = :c", {{"c", a}}), 11);
    EXPECT_EQ(dm.submit(lpp).code(), QStringLiteral("23"));
    // A submitted report takes no more vouchers.
    GenerateDraft g;
    g.pcCode = lpp;
    g.projectID = project;
    g.departmentSymbol = QStringLiteral("00");
    g.items = {{b, true}};
    EXPECT_EQ(dm.generate(g).hasil.code(), QStringLiteral("23"));
    EXPECT_EQ(dm.submit(QStringLiteral("LPP/NONE")).code(), QStringLiteral("22"));
}

// A voucher already gathered into a report is refused with 10 and stays. A free one is removed
// together with its detail lines, leaving one header row.
TEST_F(TDMPCTest, DeleteOnlyOfAVoucherInNoReport) {
    const QString a = saved(voucher({line(item, "1", "100")}));
    const QString b = saved(voucher({line(item, "1", "100")}));
    gathered({a});
    const db::Hasil refused = dm.remove(a);
    EXPECT_EQ(refused.code(), QStringLiteral("10"));
    EXPECT_TRUE(dm.remove(b).ok());
    EXPECT_EQ(count("SELECT count(*) FROM mstProjectPC"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM mstProjectPCDetail WHERE ReceiptCode = :c", {{"c", b}}),
              0);
}

// checkLine returns at most one refusal, naming the field and its message. Each case breaks
// exactly one rule; the last case expects no refusal at all.
TEST_F(TDMPCTest, LineChecksOfAdd) {
    struct Case {
        VoucherLine line;
        std::optional<LineField> field;
        const char* message;
    };
    // Otherwise valid, but with its unit unset.
    VoucherLine noUnit = line(item, "1", "1");
    noUnit.measurementID.reset();
    // 0.0005 passes where 0.0004 fails, so it keeps a nonzero volume at three decimals. A zero
    // price is accepted; only a negative price is refused.
    const std::vector<Case> cases{
        {line(0, "1", "1"), LineField::Budget, "Kode RAP belum diisi."},
        {line(item, "1", "1", "  "), LineField::Desc, "Uraian belum diisi."},
        {noUnit, LineField::Unit, "Satuan belum diisi."},
        {line(item, "0", "1"), LineField::Quantity, "Volume belum diisi."},
        {line(item, "0.0004", "1"), LineField::Quantity, "Volume belum diisi."},
        {line(item, "-1", "1"), LineField::Quantity, "Volume tidak benar."},
        {line(item, "1", "-0.01"), LineField::Price, "harga tidak benar."},
        {line(item, "0.0005", "0"), std::nullopt, ""},
    };
    for (const Case& c : cases) {
        const std::optional<LineRefusal> r = checkLine(c.line);
        // has_value is compared first, so a case that wrongly gets no refusal fails here instead
        // of reading field from an empty optional.
        ASSERT_EQ(r.has_value(), c.field.has_value()) << c.message;
        if (r) {
            EXPECT_EQ(r->field, *c.field);
            EXPECT_EQ(r->message, QString::fromLatin1(c.message));
        }
    }
}

} // namespace
