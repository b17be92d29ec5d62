// Work-order import: staging a batch header by header and line by line, the
// checks of the batch as a whole, and its submission into work orders, all or
// nothing, per user.

#include "WorkOrderTestFixture.h"

#include "db/Dataset.h"
#include "support/QtPrinters.h"

#include <functional>

namespace wotest {
namespace {

// Lets EXPECT_EQ print both sides of a failed comparison as readable text.
std::string std(const QString& s) {
    return s.toStdString();
}

// The owner a staging call acts for, sent as EntryBy and EntryFrom. Batch calls made by the other
// user are refused with code 31.
struct User {
    QString by;
    QString from;
};
const User budi{QStringLiteral("Budi"), QStringLiteral("WS-1")};
const User sari{QStringLiteral("Sari"), QStringLiteral("WS-2")};

class WorkOrderImportTest : public WorkOrderTest {
protected:
    // Opens an empty batch for the user and returns its BatchID. ClearAndStaleBatches shows that
    // opening one drops a batch 25 hours old, even another user's, with its staged rows, but keeps
    // one 23 hours old.
    int begin(const User& u = budi) {
        db::StoredProc p(&db.sa(), QStringLiteral("procProjectSPKImportB"));
        p.declare("EntryBy", FieldType::Text, ParamDirection::Input, 100)
            .declare("EntryFrom", FieldType::Text, ParamDirection::Input, 100)
            .declare("BatchID", FieldType::Integer, ParamDirection::Output);
        p.setParam("EntryBy", u.by);
        p.setParam("EntryFrom", u.from);
        p.execute();
        return p.param("BatchID").toInt();
    }

    // Tests fill this positionally, so the field order is relied on by every brace initialiser
    // below.
    struct Header {
        QString code;
        QVariant date = QStringLiteral("2025-03-05");
        QVariant companyID; // null: resolved from the name
        QString companyName = QStringLiteral("CV. MANDOR UJI");
        QVariant retension = dec("5");
        QVariant pph = dec("2.5");
        bool ppn = false;
        int sheetRow = 2;
        QVariant projectID; // null: the test project
        QString note = QStringLiteral("Catatan");
    };
    // Stages one header and returns the Hasil; a refused header leaves staging untouched.
    // SheetName is fixed to HEADER, the sheet that later refusals name as "(sheet HEADER, baris
    // N)".
    db::Hasil header(int batch, const Header& h, const User& u = budi) {
        db::StoredProc p(&db.sa(), QStringLiteral("procProjectSPKImportM1"));
        p.declare("BatchID", FieldType::Integer)
            .declare("SPKCode", FieldType::Text, ParamDirection::Input, 100)
            .declare("SPKDate", FieldType::Text, ParamDirection::Input, 10)
            .declare("SPKDesc3", FieldType::Text, ParamDirection::Input, 256)
            .declare("ProjectID", FieldType::Integer)
            .declare("CompanyID", FieldType::Integer)
            .declare("CompanyName", FieldType::Text, ParamDirection::Input, 100)
            .declare("SPKRetensionPercentage", FieldType::Decimal)
            .declare("SPKPPhPercentage", FieldType::Decimal)
            .declare("SPKPPn", FieldType::Boolean)
            .declare("Hasil", FieldType::Text, ParamDirection::Output, 255)
            .declare("EntryBy", FieldType::Text, ParamDirection::Input, 100)
            .declare("EntryFrom", FieldType::Text, ParamDirection::Input, 100)
            .declare("SheetName", FieldType::Text, ParamDirection::Input, 100)
            .declare("SheetRow", FieldType::Integer);
        p.setParam("BatchID", batch);
        p.setParam("SPKCode", h.code);
        p.setParam("SPKDate", h.date);
        p.setParam("SPKDesc3", h.note);
        // Only an invalid QVariant falls back to the fixture project; a valid value, such as
        // 999999, is sent as is.
        p.setParam("ProjectID", h.projectID.isValid() ? h.projectID : QVariant(project));
        p.setParam("CompanyID", h.companyID);
        p.setParam("CompanyName", h.companyName);
        p.setParam("SPKRetensionPercentage", h.retension);
        p.setParam("SPKPPhPercentage", h.pph);
        p.setParam("SPKPPn", h.ppn);
        p.setParam("EntryBy", u.by);
        p.setParam("EntryFrom", u.from);
        p.setParam("SheetName", QStringLiteral("HEADER"));
        p.setParam("SheetRow", h.sheetRow);
        p.execute();
        return p.hasil();
    }

    // Filled positionally like Header. The index must be the next free line number of that code in
    // the batch.
    struct Detail {
        QString code;
        int index = 1;
        QVariant item; // RAP2ID
        QVariant qty = dec("1");
        QVariant price = dec("1000");
        QVariant unit = 3;
        int sheetRow = 2;
    };
    // Stages one line under the staged header with the same SPKCode, matched regardless of case,
    // so "imp-2" joins IMP-2. SheetName is fixed to DETAIL. Unit, price, volume and budget rules
    // are left to the batch check.
    db::Hasil detail(int batch, const Detail& d, const User& u = budi) {
        db::StoredProc p(&db.sa(), QStringLiteral("procProjectSPKImportD"));
        p.declare("BatchID", FieldType::Integer)
            .declare("SPKCode", FieldType::Text, ParamDirection::Input, 100)
            .declare("SPKDIndex", FieldType::Integer)
            .declare("RAP2ID", FieldType::Integer)
            .declare("SPKDWorkDesc", FieldType::Text, ParamDirection::Input, 255)
            .declare("MeasurementID", FieldType::Integer)
            .declare("SPKDQuantity", FieldType::Decimal)
            .declare("SPKDPriceAmount", FieldType::Decimal)
            .declare("SPKDDesc", FieldType::Text, ParamDirection::Input, 255)
            .declare("Hasil", FieldType::Text, ParamDirection::Output, 255)
            .declare("EntryBy", FieldType::Text, ParamDirection::Input, 100)
            .declare("EntryFrom", FieldType::Text, ParamDirection::Input, 100)
            .declare("SheetName", FieldType::Text, ParamDirection::Input, 100)
            .declare("SheetRow", FieldType::Integer);
        p.setParam("BatchID", batch);
        p.setParam("SPKCode", d.code);
        p.setParam("SPKDIndex", d.index);
        // Only an invalid QVariant falls back to itemVolume. A null int QVariant counts as valid
        // and sends a null RAP2ID.
        p.setParam("RAP2ID", d.item.isValid() ? d.item : QVariant(itemVolume));
        p.setParam("SPKDWorkDesc", QStringLiteral("Galian"));
        p.setParam("MeasurementID", d.unit);
        p.setParam("SPKDQuantity", d.qty);
        p.setParam("SPKDPriceAmount", d.price);
        p.setParam("SPKDDesc", QStringLiteral("Ket"));
        p.setParam("EntryBy", u.by);
        p.setParam("EntryFrom", u.from);
        p.setParam("SheetName", QStringLiteral("DETAIL"));
        p.setParam("SheetRow", d.sheetRow);
        p.execute();
        return p.hasil();
    }

    // Shared by check(), submitBatch() and clear(), whose procedures take the same four
    // parameters.
    db::Hasil batchCall(const char* name, int batch, const User& u = budi) {
        db::StoredProc p(&db.sa(), QString::fromLatin1(name));
        p.declare("BatchID", FieldType::Integer)
            .declare("Hasil", FieldType::Text, ParamDirection::Output, 255)
            .declare("EntryBy", FieldType::Text, ParamDirection::Input, 100)
            .declare("EntryFrom", FieldType::Text, ParamDirection::Input, 100);
        p.setParam("BatchID", batch);
        p.setParam("EntryBy", u.by);
        p.setParam("EntryFrom", u.from);
        p.execute();
        return p.hasil();
    }
    // The batch check with the place and reason of its refusal.
    struct Checked {
        db::Hasil hasil;
        QString sheet;
        QVariant row;
        QString reason;
    };
    // Runs the same procedure as check(), always as budi, and also reads the output parameters
    // that place a refusal: the sheet, the row, and the bare reason without the place prefix.
    Checked checkWhere(int batch) {
        db::StoredProc p(&db.sa(), QStringLiteral("procProjectSPKImportM2"));
        p.declare("BatchID", FieldType::Integer)
            .declare("Hasil", FieldType::Text, ParamDirection::Output, 255)
            .declare("EntryBy", FieldType::Text, ParamDirection::Input, 100)
            .declare("EntryFrom", FieldType::Text, ParamDirection::Input, 100)
            .declare("SheetName", FieldType::Text, ParamDirection::Output, 100)
            .declare("SheetRow", FieldType::Integer, ParamDirection::Output)
            .declare("Reason", FieldType::Text, ParamDirection::Output, 255);
        p.setParam("BatchID", batch);
        p.setParam("EntryBy", budi.by);
        p.setParam("EntryFrom", budi.from);
        p.execute();
        return {p.hasil(), p.param("SheetName").toString(), p.param("SheetRow"),
                p.param("Reason").toString()};
    }
    // Checks the batch as a whole. Lines that staged without complaint can still be refused here,
    // since line and budget rules are applied over all lines together.
    db::Hasil check(int batch, const User& u = budi) {
        return batchCall("procProjectSPKImportM2", batch, u);
    }
    // Creates every work order of the batch or none, checking again against the database as it is
    // then. On success it removes the batch.
    db::Hasil submitBatch(int batch, const User& u = budi) {
        return batchCall("procProjectSPKImportSubmit", batch, u);
    }
    // Removes the batch with its staged rows. A second clear of the same batch gives 31, while
    // clear(0) answers 00.
    db::Hasil clear(int batch, const User& u = budi) {
        return batchCall("procProjectSPKImportClear", batch, u);
    }

    // Opens the batch's staged lines into ds, one row per line with the computed amounts; for
    // another user it opens no rows.
    void view(db::Dataset& ds, int batch, const User& u = budi) {
        db::StoredProc p(&db.sa(), QStringLiteral("procProjectSPKImportView"));
        p.declare("BatchID", FieldType::Integer)
            .declare("EntryBy", FieldType::Text, ParamDirection::Input, 100)
            .declare("EntryFrom", FieldType::Text, ParamDirection::Input, 100);
        p.setParam("BatchID", batch);
        p.setParam("EntryBy", u.by);
        p.setParam("EntryFrom", u.from);
        p.open(ds);
    }

    // What is staged, as one text.
    QString staged() {
        // Spans every batch, not only one, so a comparison also catches a change in another user's
        // staging.
        return text(
            "SELECT concat_ws('#', "
            "(SELECT string_agg(concat_ws(':', h.BatchID, h.SPKCode, h.HeaderNo, h.SPKDate, "
            "h.CompanyID, h.SPKRetensionPercentage, h.SPKPPhPercentage, h.SPKPPn, "
            "h.SheetRow), '|' ORDER BY h.BatchID, h.HeaderNo) FROM stgProjectSPKImport h), "
            "(SELECT string_agg(concat_ws(':', d.BatchID, d.SPKCode, d.SPKDIndex, d.RAP2ID, "
            "d.SPKDQuantity, d.SPKDPriceAmount, d.SheetRow), '|' "
            "ORDER BY d.BatchID, d.SPKCode, d.SPKDIndex) FROM stgProjectSPKImportDetail d))");
    }
    int stagedHeaders(int batch) {
        return id("SELECT count(*) FROM stgProjectSPKImport WHERE BatchID = :b", {{"b", batch}});
    }
    int batches() { return id("SELECT count(*) FROM stgProjectSPKImportBatch"); }
};

TEST_F(WorkOrderImportTest, RefusesBadRowsWithTheirReasonAndStagesNothingOfThem) {
    // A second company with the same name makes "CV. KEMBAR" ambiguous; its id is not needed.
    const int second =
        id("INSERT INTO mstCompany (CompanyName) VALUES ('CV. KEMBAR') RETURNING CompanyID");
    db.exec("INSERT INTO mstCompany (CompanyName) VALUES ('CV. KEMBAR')");
    Q_UNUSED(second);
    // An existing work order whose number a staged header may not reuse.
    workOrder("SPK-LAMA", {{itemVolume, "1"}});

    struct Case {
        const char* name;
        std::function<db::Hasil(int batch)> call;
        const char* code;
        const char* message; // start of the message
    };
    // Wrap a Header or Detail into a call on the case's batch, copying it so each case keeps its
    // own values.
    auto h = [this](Header x) { return [this, x](int b) { return header(b, x); }; };
    auto d = [this](Detail x) { return [this, x](int b) { return detail(b, x); }; };
    const Case cases[] = {
        {"another user's batch", [this](int b) { return header(b, Header{"IMP-9"}, sari); }, "31",
         "Batch import"},
        {"unknown batch", [this](int b) { return header(b + 1000, Header{"IMP-9"}); }, "31",
         "Batch import"},
        {"empty number", h({"  "}), "02", "No. SPK belum diisi."},
        {"number over 50", h({QString(51, QLatin1Char('N'))}), "02", "No. SPK terlalu panjang"},
        {"number twice in the batch", h({"imp-a"}), "33",
         "No. SPK imp-a sudah ada di file import sebagai IMP-A."},
        {"number of a work order", h({"spk-lama"}), "07",
         "No. SPK spk-lama sudah terdaftar sebagai SPK-LAMA."},
        {"no date", h({"IMP-9", QVariant()}), "03", "Tanggal SPK belum diisi."},
        {"date not ISO", h({"IMP-9", "05/03/2025"}), "03", "Tanggal SPK 05/03/2025 tidak valid"},
        {"date that does not exist", h({"IMP-9", "2025-02-30"}), "03",
         "Tanggal SPK 2025-02-30 tidak valid"},
        {"retention above 100", h({"IMP-9", "2025-03-05", {}, "CV. MANDOR UJI", dec("100.01")}),
         "04", "Persentase retensi"},
        {"negative PPh", h({"IMP-9", "2025-03-05", {}, "CV. MANDOR UJI", dec("5"), dec("-1")}),
         "04", "Persentase retensi"},
        {"retention with 3 decimals",
         h({"IMP-9", "2025-03-05", {}, "CV. MANDOR UJI", dec("5.125")}), "34",
         "Persentase retensi dan PPh maksimal 2 angka desimal."},
        {"note over 256",
         h({"IMP-9",
            "2025-03-05",
            {},
            "CV. MANDOR UJI",
            dec("5"),
            dec("2"),
            false,
            2,
            {},
            QString(257, QLatin1Char('c'))}),
         "04", "Catatan SPK terlalu panjang"},
        {"unknown project",
         h({"IMP-9", "2025-03-05", {}, "CV. MANDOR UJI", dec("5"), dec("2"), false, 2, 999999}),
         "05", "Proyek tidak ditemukan."},
        {"another project than the batch's",
         h({"IMP-9",
            "2025-03-05",
            {},
            "CV. MANDOR UJI",
            dec("5"),
            dec("2"),
            false,
            2,
            QVariant(otherProject)}),
         "32", "SPK dalam satu import"},
        {"company name of no company", h({"IMP-9", "2025-03-05", {}, "CV. TIDAK ADA"}), "06",
         "Mandor (perusahaan) CV. TIDAK ADA tidak ditemukan."},
        {"company name of two companies", h({"IMP-9", "2025-03-05", {}, "CV. KEMBAR"}), "06",
         "Nama mandor CV. KEMBAR dipakai oleh 2 perusahaan"},
        {"unknown company id", h({"IMP-9", "2025-03-05", 999999}), "06",
         "Mandor (perusahaan) tidak ditemukan."},
        {"line of another user",
         [this](int b) {
             // Sari staging into Budi's batch is refused with the same 31 as a batch that does not
             // exist.
             return detail(b, Detail{"IMP-A", 2}, sari);
         },
         "31", "Batch import"},
        {"line of a header not staged", d({"IMP-X", 1}), "35",
         "SPK IMP-X tidak ada di header import."},
        {"line without a header", d({"", 1}), "35", "Item pekerjaan tanpa SPK"},
        {"line number taken", d({"IMP-A", 1}), "36",
         "Nomor item pekerjaan SPK IMP-A harus 2, bukan 1."},
        {"line number skipped", d({"IMP-A", 3}), "36", "Nomor item pekerjaan SPK IMP-A harus 2"},
        {"volume with 4 decimals", d({"IMP-A", 2, itemVolume, dec("1.0005")}), "34",
         "Volume SPK maksimal 3 angka desimal."},
        {"price with 3 decimals", d({"IMP-A", 2, itemVolume, dec("1"), dec("1000.005")}), "34",
         "Harga SPK maksimal 2 angka desimal."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int batch = begin();
        ASSERT_TRUE(header(batch, Header{"IMP-A"}).ok());
        ASSERT_TRUE(detail(batch, Detail{"IMP-A", 1}).ok());
        const QString before = staged();
        const db::Hasil r = c.call(batch);
        EXPECT_EQ(r.code(), QLatin1String(c.code)) << r.text().toStdString();
        EXPECT_TRUE(r.message().startsWith(QString::fromUtf8(c.message))) << r.text().toStdString();
        // A refused call must stage nothing, in this batch or any other.
        EXPECT_EQ(staged(), before);
        // Clearing keeps a case's batch out of later cases.
        ASSERT_TRUE(clear(batch).ok());
    }
}

TEST_F(WorkOrderImportTest, LineRulesOfWorkOrdersAreCheckedOverTheWholeBatch) {
    // Each case's line stages without complaint, and only the batch check refuses it.
    struct Case {
        const char* name;
        Detail line; // staged as line 2, sheet row 7
        const char* code;
        const char* reason;
    } const cases[] = {
        {"material item",
         {"IMP-A", 2, itemMaterial},
         "11",
         "Item RAP bukan pekerjaan upah proyek ini."},
        {"item of another project",
         {"IMP-A", 2, itemOther},
         "11",
         "Item RAP bukan pekerjaan upah proyek ini."},
        {"no item",
         {"IMP-A", 2, QVariant(QMetaType::fromType<int>())},
         "11",
         "Item RAP bukan pekerjaan upah proyek ini."},
        {"unknown unit",
         {"IMP-A", 2, itemVolume, dec("1"), dec("1"), 9999},
         "12",
         "Satuan tidak dikenal."},
        {"zero price",
         {"IMP-A", 2, itemVolume, dec("1"), dec("0")},
         "13",
         "Harga SPK harus lebih besar dari 0."},
        {"no volume",
         {"IMP-A", 2, itemVolume, QVariant()},
         "14",
         "Volume SPK tidak boleh negatif."},
        {"negative volume",
         {"IMP-A", 2, itemVolume, dec("-1")},
         "14",
         "Volume SPK tidak boleh negatif."},
        {"volume too large",
         {"IMP-A", 2, itemVolume, dec("1000000000000000")},
         "16",
         "Volume atau harga SPK terlalu besar."},
    };
    // A null volume gets code 14 like a negative one, and the volume limit gives 16. The no-item
    // case needs a null int QVariant so that detail() sends null instead of itemVolume.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int batch = begin();
        ASSERT_TRUE(header(batch, Header{"IMP-A"}).ok());
        ASSERT_TRUE(detail(batch, Detail{"IMP-A", 1}).ok());
        Detail bad = c.line;
        bad.sheetRow = 7;
        ASSERT_TRUE(detail(batch, bad).ok());
        const Checked r = checkWhere(batch);
        // The full text places the refusal before the reason: work order, line number, sheet and
        // row.
        EXPECT_EQ(std(r.hasil.text()),
                  std(QStringLiteral("%1- SPK IMP-A item pekerjaan 2 (sheet DETAIL, baris 7): %2")
                          .arg(QLatin1String(c.code), QString::fromUtf8(c.reason))));
        EXPECT_EQ(std(r.sheet), "DETAIL");
        EXPECT_EQ(r.row.toInt(), 7);
        EXPECT_EQ(std(r.reason), c.reason);
        const QString before = snapshot();
        // Submission repeats the check, refusing with the same code and creating nothing.
        EXPECT_EQ(submitBatch(batch).code(), QLatin1String(c.code));
        EXPECT_EQ(snapshot(), before);
        ASSERT_TRUE(clear(batch).ok());
    }

    // Totals too large only together.
    const int batch = begin();
    ASSERT_TRUE(header(batch, Header{"IMP-A"}).ok());
    // Each line is 999999999 × 9999999 = 9999998990000001 at unit 2. One line alone passes the
    // check; two together exceed the limit.
    ASSERT_TRUE(
        detail(batch, Detail{"IMP-A", 1, itemNoFlag, dec("999999999"), dec("9999999"), 2}).ok());
    ASSERT_TRUE(check(batch).ok());
    ASSERT_TRUE(
        detail(batch, Detail{"IMP-A", 2, itemNoFlag, dec("999999999"), dec("9999999"), 2, 3}).ok());
    // The refusal points at the header row, not at a line, since the amount that overflows is the
    // work order's total.
    EXPECT_EQ(std(check(batch).text()),
              "16- SPK IMP-A (sheet HEADER, baris 2): Volume atau harga SPK terlalu besar.");
}

TEST_F(WorkOrderImportTest, AGoodBatchBecomesWorkOrdersWithTheAmountsTheViewShowed) {
    const int batch = begin();
    ASSERT_TRUE(
        header(batch,
               Header{"IMP-1", "2025-03-05", {}, "CV. MANDOR UJI", dec("5"), dec("2.5"), true, 2})
            .ok());
    // IMP-2 gives its company by id (firm) and has no retention, PPh or PPn.
    ASSERT_TRUE(header(batch, Header{"IMP-2", "2025-03-07", firm, "CV. MANDOR UJI", dec("0"),
                                     dec("0"), false, 3})
                    .ok());
    // Line rows of the two work orders interleave in the sheet.
    ASSERT_TRUE(
        detail(batch, Detail{"IMP-1", 1, itemVolume, dec("10.555"), dec("41999.99"), 3, 2}).ok());
    // The lowercase code still attaches to the IMP-2 header.
    ASSERT_TRUE(
        detail(batch, Detail{"imp-2", 1, itemNoFlag, dec("1.333"), dec("1500.75"), 2, 3}).ok());
    ASSERT_TRUE(detail(batch, Detail{"IMP-1", 2, itemLumpSum, dec("1"), dec("0.01"), 1, 4}).ok());
    const db::Hasil m2 = check(batch);
    ASSERT_TRUE(m2.ok()) << m2.text().toStdString();
    EXPECT_EQ(m2.message(), "2 SPK dengan 3 item pekerjaan siap disimpan.");

    db::Dataset ds;
    view(ds, batch);
    // One row per staged line, ordered by work order and line number rather than by sheet row, so
    // the rows come out 2, 4, 3.
    ASSERT_EQ(ds.rowCount(), 3);
    QStringList rows;
    for (int r = 0; r < ds.rowCount(); ++r)
        rows << QStringList{ds.value(r, u"SPKCode").toString(),
                            ds.value(r, u"SPKDate").toString(),
                            ds.value(r, u"CompanyName").toString(),
                            ds.value(r, u"SPKDIndex").toString(),
                            ds.value(r, u"RAP2ID").toString(),
                            ds.value(r, u"SPKDSubTotalAmount").toString(),
                            ds.value(r, u"SPKAmount").toString(),
                            ds.value(r, u"SPKRoundingAmount").toString(),
                            ds.value(r, u"SPKSubtotalAmount").toString(),
                            ds.value(r, u"SPKRetensionAmount").toString(),
                            ds.value(r, u"SPKPPhAmount").toString(),
                            ds.value(r, u"SPKSubtotal2Amount").toString(),
                            ds.value(r, u"SPKPPnAmount").toString(),
                            ds.value(r, u"SPKGrandTotalAmount").toString(),
                            ds.value(r, u"SheetRow").toString()}
                    .join(';');
    // 10.555 x 41999.99 = 443309.89445, + 0.01 = 443309.90445 -> 443309.90;
    // PPn 11 %: 48764.089; retention 5 %, PPh 2.5 % of the subtotal.
    const QString one = "IMP-1;2025-03-05;CV. MANDOR UJI;%1;%2;%3;443309.90445;-0.00445;"
                        "443309.9;22165.495;11082.7475;443309.9;48764.089;492073.989;%4";
    // For IMP-2, 1.333 × 1500.75 = 2000.49975, rounded by 0.00025 to 2000.5; with no rates,
    // subtotal 2 and the grand total are also 2000.5. For IMP-1 the grand total is 443309.9 +
    // 48764.089 = 492073.989. Subtotal 2 equals the subtotal here, and each row repeats its work
    // order's header amounts.
    EXPECT_EQ(rows, (QStringList{one.arg(1).arg(itemVolume).arg("443309.89445").arg(2),
                                 one.arg(2).arg(itemLumpSum).arg("0.01").arg(4),
                                 QStringLiteral("IMP-2;2025-03-07;CV. MANDOR UJI;1;%1;2000.49975;"
                                                "2000.49975;0.00025;2000.5;0;0;2000.5;0;2000.5;3")
                                     .arg(itemNoFlag)}));

    const db::Hasil s = submitBatch(batch);
    ASSERT_TRUE(s.ok()) << s.text().toStdString();
    EXPECT_EQ(s.message(), "2 SPK telah disimpan.");
    // The saved headers carry the batch owner's EntryBy and EntryFrom, status 1, and the totals
    // the view showed.
    EXPECT_EQ(
        std(text("SELECT string_agg(concat_ws(':', SPKCode, SPKDate::date, ProjectID, CompanyID, "
                 "SPKRetensionPercentage, SPKPPhPercentage, SPKPPn, SPKTotalAmount, "
                 "SPKPPnAmount::numeric(24,3), SPKGrandTotalAmount::numeric(24,3), StatusID, "
                 "EntryBy, EntryFrom), '|' ORDER BY SPKCode) FROM mstProjectSPK "
                 "WHERE SPKCode LIKE 'IMP-%'")),
        std(QStringLiteral("IMP-1:2025-03-05:%1:%2:5.00:2.50:t:443309.90:48764.089:492073.989:"
                           "1:Budi:WS-1|IMP-2:2025-03-07:%1:%2:0.00:0.00:f:2000.50:0.000:"
                           "2000.500:1:Budi:WS-1")
                .arg(project)
                .arg(firm)));
    // Quantities keep three decimals and prices two. IMP-2's line is stored under the header's
    // spelling, though it was staged as imp-2.
    EXPECT_EQ(text("SELECT string_agg(concat_ws(':', SPKCode, SPKDIndex, RAP2ID, SPKDQuantity, "
                   "SPKDPriceAmount), '|' ORDER BY SPKCode, SPKDIndex) FROM mstProjectSPKDetail "
                   "WHERE SPKCode LIKE 'IMP-%'"),
              QStringLiteral("IMP-1:1:%1:10.555:41999.99|IMP-1:2:%2:1.000:0.01|IMP-2:1:%3:1.333:"
                             "1500.75")
                  .arg(itemVolume)
                  .arg(itemLumpSum)
                  .arg(itemNoFlag));
    // The submitted batch is gone together with its staging.
    EXPECT_EQ(batches(), 0);
}

TEST_F(WorkOrderImportTest, SubmitCreatesEveryWorkOrderOrNone) {
    const int batch = begin();
    for (int i = 1; i <= 3; ++i) {
        const QString code = QStringLiteral("IMP-%1").arg(i);
        ASSERT_TRUE(header(batch, Header{code}).ok());
        ASSERT_TRUE(detail(batch, Detail{code, 1, itemNoFlag, dec("1"), dec("1000"), 2}).ok());
    }
    ASSERT_TRUE(check(batch).ok());
    // The third number is taken by a work order saved after the batch was checked.
    workOrder("imp-3", {{itemVolume, "1"}});
    const QString before = snapshot();
    const QString stagedBefore = staged();
    const db::Hasil s = submitBatch(batch);
    // The refusal places the header by its sheet row and names both spellings of the number.
    EXPECT_EQ(s.text(), "07- SPK IMP-3 (sheet HEADER, baris 2): No. SPK IMP-3 sudah terdaftar "
                        "sebagai imp-3.");
    EXPECT_EQ(snapshot(), before);
    // The refused batch stays staged, so it can be corrected and submitted again.
    EXPECT_EQ(staged(), stagedBefore);
    // No audit row for any IMP- number: IMP-1 and IMP-2, fine on their own, were not created
    // either.
    EXPECT_EQ(id("SELECT count(*) FROM admAuditLog WHERE RowKey LIKE 'IMP-%'"), 0);

    // Empty batch and a header without lines are refused as well.
    const int empty = begin();
    // A batch with no headers is refused with 37.
    EXPECT_EQ(submitBatch(empty).code(), "37");
    ASSERT_TRUE(
        header(empty,
               Header{"IMP-9", "2025-03-05", {}, "CV. MANDOR UJI", dec("5"), dec("2"), false, 7})
            .ok());
    EXPECT_EQ(check(empty).text(),
              "17- SPK IMP-9 (sheet HEADER, baris 7) belum memiliki item pekerjaan.");
    // Submission refuses a header without lines with the same 17 as the check.
    EXPECT_EQ(submitBatch(empty).code(), "17");
    // before was taken after imp-3 existed, so this shows neither refused submission added
    // anything.
    EXPECT_EQ(snapshot(), before);
}

TEST_F(WorkOrderImportTest, TwoUsersKeepTheirBatchesApart) {
    const int a = begin(budi);
    const int b = begin(sari);
    ASSERT_NE(a, b);
    ASSERT_TRUE(header(a, Header{"IMP-A"}, budi).ok());
    ASSERT_TRUE(detail(a, Detail{"IMP-A", 1}, budi).ok());
    ASSERT_TRUE(header(b, Header{"IMP-B"}, sari).ok());
    ASSERT_TRUE(detail(b, Detail{"IMP-B", 1}, sari).ok());
    // The same number in two users' batches: each batch is checked on its own.
    ASSERT_TRUE(header(b, Header{"IMP-A"}, sari).ok());
    ASSERT_TRUE(detail(b, Detail{"IMP-A", 1}, sari).ok());

    db::Dataset ds;
    // Each user sees only their own batch: one line in Budi's, two in Sari's, none when Sari views
    // Budi's.
    view(ds, a, budi);
    ASSERT_EQ(ds.rowCount(), 1);
    EXPECT_EQ(ds.value(0, u"SPKCode").toString(), "IMP-A");
    view(ds, a, sari);
    EXPECT_EQ(ds.rowCount(), 0);
    view(ds, b, sari);
    EXPECT_EQ(ds.rowCount(), 2);

    const QString before = staged();
    // Sari can neither clear, submit nor check Budi's batch; each gives 31 and staging stays as it
    // was.
    EXPECT_EQ(clear(a, sari).code(), "31");
    EXPECT_EQ(submitBatch(a, sari).code(), "31");
    EXPECT_EQ(check(a, sari).code(), "31");
    EXPECT_EQ(staged(), before);

    ASSERT_TRUE(submitBatch(a, budi).ok());
    // Sari's IMP-A now meets Budi's work order and her batch is refused whole.
    const db::Hasil s = submitBatch(b, sari);
    EXPECT_EQ(s.code(), "07") << s.text().toStdString();
    // IMP-B had no fault of its own, yet status() must give -1 for it as well.
    EXPECT_EQ(status("IMP-B"), -1);
    ASSERT_TRUE(clear(b, sari).ok());
    // Budi's batch went with its submission, Sari's with the clear.
    EXPECT_EQ(batches(), 0);
}

TEST_F(WorkOrderImportTest, BudgetIsCheckedCountingTheBatchsOwnLinesAndWhatIsCommitted) {
    // itemVolume: volume 100, price 50000, both flags; 30 committed by an approved work order.
    workOrder("SPK-OK", {{itemVolume, "30"}}, 2);
    workOrder("SPK-ENTRY", {{itemVolume, "50"}}); // status 1 commits nothing
    const int batch = begin();
    ASSERT_TRUE(header(batch, Header{"IMP-1"}).ok());
    ASSERT_TRUE(header(batch, Header{"IMP-2"}).ok());
    ASSERT_TRUE(detail(batch, Detail{"IMP-1", 1, itemVolume, dec("40"), dec("50000"), 3, 2}).ok());
    ASSERT_TRUE(detail(batch, Detail{"IMP-2", 1, itemVolume, dec("30"), dec("50000"), 3, 3}).ok());
    ASSERT_TRUE(check(batch).ok()); // 30 + 40 + 30 = 100: fits exactly
    ASSERT_TRUE(detail(batch, Detail{"IMP-2", 2, itemVolume, dec("0.001"), dec("1"), 3, 4}).ok());
    // The message sums up to this row: the batch's 40 + 30 + 0.001 = 70.001 plus 30 committed is
    // more than the budget of 100.
    EXPECT_EQ(std(check(batch).text()),
              "18- SPK IMP-2 item pekerjaan 2 (sheet DETAIL, baris 4): Volume SPK melebihi RAP: "
              "Item 1 (RAP 100.000, terpakai 30.000, import s.d. baris ini 70.001).");
    const QString before = snapshot();
    // Submission refuses with the same code and creates nothing.
    EXPECT_EQ(submitBatch(batch).code(), "18");
    EXPECT_EQ(snapshot(), before);

    // Price flag: above the budget price is refused; the lump-sum item's volume is not checked.
    const int price = begin();
    ASSERT_TRUE(header(price, Header{"IMP-P"}).ok());
    ASSERT_TRUE(
        detail(price, Detail{"IMP-P", 1, itemLumpSum, dec("5"), dec("1000000"), 1, 2}).ok());
    ASSERT_TRUE(check(price).ok());
    ASSERT_TRUE(
        detail(price, Detail{"IMP-P", 2, itemPriceOnly, dec("1"), dec("20000.01"), 2, 3}).ok());
    // The price of 20000.01 on itemPriceOnly is refused by the check with 22.
    EXPECT_EQ(check(price).code(), "22");
}

TEST_F(WorkOrderImportTest, SubmitRechecksTheBudgetAgainstWhatWasCommittedMeanwhile) {
    // Made without a status, like SPK-ENTRY, so it commits nothing yet, and 70 fits the budget of
    // 100 when the batch is checked.
    workOrder("SPK-LATER", {{itemVolume, "31"}});
    const int batch = begin();
    ASSERT_TRUE(header(batch, Header{"IMP-1"}).ok());
    ASSERT_TRUE(detail(batch, Detail{"IMP-1", 1, itemVolume, dec("70"), dec("50000")}).ok());
    ASSERT_TRUE(check(batch).ok());
    ASSERT_TRUE(submit("SPK-LATER").ok()); // 31 committed now
    const QString before = snapshot();
    const db::Hasil s = submitBatch(batch);
    // Once SPK-LATER is submitted, 31 + 70 = 101 exceeds 100, so submission refuses what the check
    // had passed.
    EXPECT_EQ(s.code(), "18") << s.text().toStdString();
    EXPECT_EQ(snapshot(), before);
    // The refused batch stays staged.
    EXPECT_EQ(stagedHeaders(batch), 1);
}

TEST_F(WorkOrderImportTest, ClearAndStaleBatches) {
    EXPECT_EQ(clear(0).text(), "00- Tidak ada batch import.");
    const int old = begin(sari);
    ASSERT_TRUE(header(old, Header{"IMP-OLD"}, sari).ok());
    const int recent = begin(sari);
    // The batch ages are set directly: old becomes 25 hours and recent 23 hours.
    db.exec("UPDATE stgProjectSPKImportBatch SET EntryTime = localtimestamp - interval '25 hours' "
            "WHERE BatchID = :b",
            {{"b", old}});
    db.exec("UPDATE stgProjectSPKImportBatch SET EntryTime = localtimestamp - interval '23 hours' "
            "WHERE BatchID = :b",
            {{"b", recent}});
    // Budi opening a batch removes Sari's 25-hour-old batch and its header, but keeps the 23-hour
    // one.
    const int mine = begin(budi);
    EXPECT_EQ(id("SELECT count(*) FROM stgProjectSPKImportBatch WHERE BatchID = :b", {{"b", old}}),
              0);
    EXPECT_EQ(stagedHeaders(old), 0);
    // recent and mine remain.
    EXPECT_EQ(batches(), 2);
    EXPECT_EQ(clear(recent, sari).text(),
              QStringLiteral("00- Batch import %1 telah dihapus.").arg(recent));
    // A cleared batch counts as unknown even to its owner.
    EXPECT_EQ(clear(recent, sari).code(), "31");
    EXPECT_EQ(batches(), 1);
    Q_UNUSED(mine);
}

} // namespace
} // namespace wotest
