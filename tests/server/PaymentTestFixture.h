/*
 * Shared fixture for the payment server tests. SetUp builds a three-level account, two projects
 * with one budget item each, and two firms; workOrder then writes work orders and their lines
 * straight into the tables. The wrappers call the payment procedures through db::StoredProc, as sa
 * except setStatus, which runs as owner, and return the procedure's db::Hasil. receipt and close
 * chain the calls in the order they need: a receipt (batch) before its payments, and submit before
 * approve before close. rows, text, id, amounts and snapshot read results back as text for exact
 * comparison.
 */
#pragma once

// Shared set-up of the payment server tests: a fresh database with two
// projects, two foremen's firms and a budget item, approved work orders written
// directly (as the office would leave them), and the payment procedures called
// as sa, the client's login.

#include "db/Hasil.h"
#include "db/StoredProc.h"
#include "support/TestDatabase.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <gtest/gtest.h>
#include <tuple>
#include <utility>
#include <vector>

namespace paytest {

using db::FieldType;
using db::ParamDirection;

// One work-order line: volume and unit price as decimal texts.
struct Line {
    // Passed as text and cast to numeric in SQL, so decimals like 333.33 reach the database
    // unchanged.
    const char* volume;
    const char* price;
};

// One line's progress in a payment: work-order line index and quantity.
using Progress = std::vector<std::pair<int, const char*>>;

// Base of the payment test fixtures; every test gets its ids from SetUp and builds data through
// the helpers below.
class PaymentTest : public ::testing::Test {
protected:
    // Every helper reaches the database through this: scalar for single values, sa() for the
    // client's calls and owner() for the office's.
    skmtest::TestDatabase db;

    // Zero until SetUp runs. workOrder, batch and receipt read 0 in a company or project argument
    // as the test firm or project.
    int project = 0;
    int otherProject = 0;
    int firm = 0;
    int otherFirm = 0;
    // The budget item of each project. workOrder picks one by the order's project, so a line
    // always points at its own project's item.
    int item = 0;
    int itemOther = 0;

    // The chain P9 -> P9.1 -> P9.1.01 is what the statement shows as CoaCode P9.1.01 and
    // CategorySub P9.1 - Sub Bayar.
    void SetUp() override {
        const int cat = id(
            "INSERT INTO prefCOA (CoaCode, CoaName, CoaLevel) VALUES ('P9', 'PEKERJAAN BAYAR', 1) "
            "RETURNING CoaID");
        const int sub = id("INSERT INTO prefCOA (CoaCode, CoaName, CoaParentID, CoaLevel) "
                           "VALUES ('P9.1', 'Sub Bayar', :p, 2) RETURNING CoaID",
                           {{"p", cat}});
        const int coa = id("INSERT INTO prefCOA (CoaCode, CoaName, CoaParentID, CoaLevel) "
                           "VALUES ('P9.1.01', 'Akun Bayar', :p, 3) RETURNING CoaID",
                           {{"p", sub}});
        project = addProject("PP-1", "Proyek Bayar");
        otherProject = addProject("PP-2", "Proyek Lain");
        // Only this firm gets NPWP and bank details, which the statement test reads back.
        firm = id("INSERT INTO mstCompany (CompanyName, CompanyFixedPhone, CompanyNPWP, "
                  "CompanyBankName, CompanyBankAccountNo, CompanyBankAccountName) VALUES "
                  "('CV. MANDOR BAYAR', '021-777', '01.111', 'BRI', '123', 'Pak Mandor') "
                  "RETURNING CompanyID");
        otherFirm = id("INSERT INTO mstCompany (CompanyName, CompanyFixedPhone) "
                       "VALUES ('UD. MANDOR LAIN', '021-888') RETURNING CompanyID");
        // Each project gets a budget group with RAPIndex 1, the index that addItem's item also
        // uses.
        for (int p : {project, otherProject})
            db.exec("INSERT INTO mstProjectRAP (ProjectID, CoaID, RAPIndex, RAPDesc, RAPLocation) "
                    "VALUES (:p, :c, 1, 'Grup Bayar', 'Lantai 1')",
                    {{"p", p}, {"c", coa}});
        item = addItem(project, coa);
        itemOther = addItem(otherProject, coa);
    }

    // Used both for RETURNING ids and for counts.
    int id(const QString& sql, const db::ParamList& params = {}) {
        return db.scalar(sql, params).toInt();
    }
    QString text(const QString& sql, const db::ParamList& params = {}) {
        return db.scalar(sql, params).toString();
    }

    // Every project starts in status 2, with the same begin date, city and province.
    int addProject(const QString& code, const QString& name) {
        return id("INSERT INTO mstProject (ProjectCode, ProjectName, City, Province, StatusID, "
                  "BeginDate) VALUES (:c, :n, 'Kota Bayar', 'Provinsi Bayar', 2, '2025-01-06') "
                  "RETURNING ProjectID",
                  {{"c", code}, {"n", name}});
    }
    // One budget item under the given account, placed in the RAPIndex 1 group that SetUp made.
    int addItem(int projectID, int coa) {
        return id("INSERT INTO mstProjectRAP2 (ProjectID, CoaID, RAPIndex, RAP2Index, RAP2Desc, "
                  "MeasurementID, RAPQuantity, RAPPriceAmount, RAPTotalAmount, IsValidateType) "
                  "VALUES (:p, :c, 1, 1, 'Item Bayar', 3, 100000, 1000, 0, '00') "
                  "RETURNING RAP2ID",
                  {{"p", projectID}, {"c", coa}});
    }

    // A work order with the given lines, percentages and PPn flag, in the given
    // status, for the test project and firm unless told otherwise.
    void workOrder(const QString& code, std::initializer_list<Line> lines,
                   const char* retension = "5", const char* pph = "4", bool ppn = false,
                   int status = 2, int company = 0, int projectID = 0) {
        // 0 picks the test project.
        const int p = projectID ? projectID : project;
        // SPKDate is fixed, so the lists show 2025-03-03. The status defaults to 2, the only one
        // the open-work-order list accepts.
        db.exec("INSERT INTO mstProjectSPK (SPKCode, SPKDate, ProjectID, CompanyID, "
                "SPKRetensionPercentage, SPKPPhPercentage, SPKPPn, StatusID) VALUES (:c, "
                "'2025-03-03 09:00', :p, :f, CAST(:r AS numeric), CAST(:h AS numeric), :n, :s)",
                {{"c", code},
                 {"p", p},
                 {"f", company ? company : firm},
                 {"r", QString::fromLatin1(retension)},
                 {"h", QString::fromLatin1(pph)},
                 {"n", ppn},
                 {"s", status}});
        // Lines are numbered from 1 in the order given, and line n gets the description Pekerjaan
        // n.
        int index = 0;
        for (const Line& l : lines)
            db.exec("INSERT INTO mstProjectSPKDetail (SPKCode, SPKDIndex, RAP2ID, SPKDWorkDesc, "
                    "MeasurementID, SPKDQuantity, SPKDPriceAmount) VALUES (:c, :i, :r, :d, 3, "
                    "CAST(:q AS numeric), CAST(:pr AS numeric))",
                    {{"c", code},
                     {"i", ++index},
                     {"r", p == project ? item : itemOther},
                     {"d", QStringLiteral("Pekerjaan %1").arg(index)},
                     {"q", QString::fromLatin1(l.volume)},
                     {"pr", QString::fromLatin1(l.price)}});
        // The total is written here because the lines skip the procedures: the sum of volume times
        // price, rounded to 2 places, or 0 with no lines. For example, 3 x 333.33 + 1 x 100 =
        // 1099.99.
        db.exec("UPDATE mstProjectSPK s SET SPKTotalAmount = (SELECT round(coalesce(sum("
                "d.SPKDQuantity * d.SPKDPriceAmount), 0), 2) FROM mstProjectSPKDetail d WHERE "
                "d.SPKCode = s.SPKCode) WHERE s.SPKCode = :c",
                {{"c", code}});
    }

    // ---- procedure calls, as the client makes them

    db::Hasil batch(const QString& code, const QVariant& begin = QStringLiteral("2025-03-03"),
                    const QVariant& end = QStringLiteral("2025-03-16"), int company = 0,
                    int projectID = 0, const QString& mode = QStringLiteral("INSERT")) {
        // Opens or edits a receipt (batch) for a project, firm and period. begin and end are
        // QVariants so a test can pass null or a malformed date; mode defaults to INSERT.
        db::StoredProc p(&db.sa(), QStringLiteral("procProjectSPKPaymentBatchEntry"));
        p.declare("EntryCode", FieldType::Text, ParamDirection::Input, 50)
            .declare("EntryBy", FieldType::Text, ParamDirection::Input, 100)
            .declare("EntryFrom", FieldType::Text, ParamDirection::Input, 100)
            .declare("ReceiptCode", FieldType::Text, ParamDirection::Input, 50)
            .declare("ProjectID", FieldType::Integer)
            .declare("CompanyID", FieldType::Integer)
            .declare("PaymentPeriodBegin", FieldType::Text, ParamDirection::Input, 10)
            .declare("PaymentPeriodEnd", FieldType::Text, ParamDirection::Input, 10)
            .declare("Hasil", FieldType::Text, ParamDirection::Output, 100);
        p.setParam("EntryCode", mode);
        p.setParam("EntryBy", QStringLiteral("Penguji"));
        p.setParam("EntryFrom", QStringLiteral("WS-UJI"));
        p.setParam("ReceiptCode", code);
        // 0 for projectID or company means the test project or the test firm.
        p.setParam("ProjectID", projectID ? projectID : project);
        p.setParam("CompanyID", company ? company : firm);
        p.setParam("PaymentPeriodBegin", begin);
        p.setParam("PaymentPeriodEnd", end);
        p.execute();
        return p.hasil();
    }

    // First step of the per-call save: the payment header for a work order and index under the
    // receipt, with the period fixed to 3 to 16 March. index is a QVariant so null can be sent.
    db::Hasil entry2(const QString& receipt, const QString& spk, const QVariant& index,
                     const QString& mode = QStringLiteral("INSERT")) {
        db::StoredProc p(&db.sa(), QStringLiteral("procProjectSPKMandorPaymentEntry2"));
        p.declare("EntryCode", FieldType::Text, ParamDirection::Input, 50)
            .declare("EntryBy", FieldType::Text, ParamDirection::Input, 100)
            .declare("EntryFrom", FieldType::Text, ParamDirection::Input, 100)
            .declare("ReceiptCode", FieldType::Text, ParamDirection::Input, 50)
            .declare("SPKCode", FieldType::Text, ParamDirection::Input, 50)
            .declare("PaymentIndex", FieldType::Integer)
            .declare("PaymentPeriodBegin", FieldType::Text, ParamDirection::Input, 10)
            .declare("PaymentPeriodEnd", FieldType::Text, ParamDirection::Input, 10)
            .declare("Hasil", FieldType::Text, ParamDirection::Output, 100);
        p.setParam("EntryCode", mode);
        p.setParam("EntryBy", QStringLiteral("Penguji"));
        p.setParam("EntryFrom", QStringLiteral("WS-UJI"));
        p.setParam("ReceiptCode", receipt);
        p.setParam("SPKCode", spk);
        p.setParam("PaymentIndex", index);
        p.setParam("PaymentPeriodBegin", QStringLiteral("2025-03-03"));
        p.setParam("PaymentPeriodEnd", QStringLiteral("2025-03-16"));
        p.execute();
        return p.hasil();
    }

    // Second step of the per-call save: one line's quantity. The percentage defaults to "0", and
    // line and quantity are QVariants so null can be sent.
    db::Hasil detail(const QString& receipt, const QString& spk, int index, const QVariant& line,
                     const QVariant& quantity, const QVariant& percentage = QStringLiteral("0"),
                     const QString& mode = QStringLiteral("INSERT")) {
        db::StoredProc p(&db.sa(), QStringLiteral("procProjectSPKMandorPaymentDetailEntry"));
        p.declare("EntryCode", FieldType::Text, ParamDirection::Input, 50)
            .declare("ReceiptCode", FieldType::Text, ParamDirection::Input, 50)
            .declare("SPKCode", FieldType::Text, ParamDirection::Input, 50)
            .declare("PaymentIndex", FieldType::Integer)
            .declare("SPKDIndex", FieldType::Integer)
            .declare("PaymentPercentage", FieldType::Decimal, ParamDirection::Input, 18)
            .declare("PaymentQuantity", FieldType::Decimal, ParamDirection::Input, 18)
            .declare("Hasil", FieldType::Text, ParamDirection::Output, 256);
        p.setParam("EntryCode", mode);
        p.setParam("ReceiptCode", receipt);
        p.setParam("SPKCode", spk);
        p.setParam("PaymentIndex", index);
        p.setParam("SPKDIndex", line);
        p.setParam("PaymentPercentage", percentage);
        p.setParam("PaymentQuantity", quantity);
        p.execute();
        return p.hasil();
    }

    // Third step, called once all lines are in.
    db::Hasil entry2Update(const QString& receipt, const QString& spk, int index) {
        db::StoredProc p(&db.sa(), QStringLiteral("procProjectSPKMandorPaymentEntry2Update"));
        p.declare("ReceiptCode", FieldType::Text, ParamDirection::Input, 50)
            .declare("SPKCode", FieldType::Text, ParamDirection::Input, 50)
            .declare("PaymentIndex", FieldType::Integer)
            .declare("Hasil", FieldType::Text, ParamDirection::Output, 100);
        p.setParam("ReceiptCode", receipt);
        p.setParam("SPKCode", spk);
        p.setParam("PaymentIndex", index);
        p.execute();
        return p.hasil();
    }

    // Builds the Lines argument of the one-call save, keeping quantities as strings so their
    // decimals are not rounded. {{1, "2"}, {3, "1"}} becomes [{"SPKDIndex": 1, "PaymentQuantity":
    // "2"}, {"SPKDIndex": 3, "PaymentQuantity": "1"}], and an empty list gives [].
    static QString json(const Progress& lines) {
        QStringList items;
        for (const auto& [line, qty] : lines)
            items << QStringLiteral("{\"SPKDIndex\": %1, \"PaymentQuantity\": \"%2\"}")
                         .arg(line)
                         .arg(QString::fromLatin1(qty));
        return u'[' + items.join(QStringLiteral(", ")) + u']';
    }

    // Takes raw text so a test can send hand-written or malformed JSON.
    db::Hasil saveJson(const QString& receipt, const QString& spk, int index,
                       const QString& lines) {
        return saveOn(db.sa(), receipt, spk, index, lines);
    }
    // Static and taking a connection, so a test can run the save on a session other than sa.
    static db::Hasil saveOn(db::Connection& c, const QString& receipt, const QString& spk,
                            int index, const QString& lines) {
        db::StoredProc p(&c, QStringLiteral("procProjectSPKMandorPaymentSave"));
        p.declare("EntryBy", FieldType::Text, ParamDirection::Input, 100)
            .declare("EntryFrom", FieldType::Text, ParamDirection::Input, 100)
            .declare("ReceiptCode", FieldType::Text, ParamDirection::Input, 50)
            .declare("SPKCode", FieldType::Text, ParamDirection::Input, 50)
            .declare("PaymentIndex", FieldType::Integer)
            .declare("Lines", FieldType::Text)
            .declare("Hasil", FieldType::Text, ParamDirection::Output, 256);
        p.setParam("EntryBy", QStringLiteral("Penguji"));
        p.setParam("EntryFrom", QStringLiteral("WS-UJI"));
        p.setParam("ReceiptCode", receipt);
        p.setParam("SPKCode", spk);
        p.setParam("PaymentIndex", index);
        p.setParam("Lines", lines);
        p.execute();
        return p.hasil();
    }
    // The form receipt() uses: one call with the lines as JSON.
    db::Hasil save(const QString& receipt, const QString& spk, int index, const Progress& lines) {
        return saveJson(receipt, spk, index, json(lines));
    }

    // The three-step save of the dialogs, every call checked; stops at the first refusal.
    db::Hasil savePerCall(const QString& receipt, const QString& spk, int index,
                          const Progress& lines) {
        db::Hasil h = entry2(receipt, spk, index);
        if (!h.ok())
            return h;
        for (const auto& [line, qty] : lines) {
            h = detail(receipt, spk, index, line, QString::fromLatin1(qty));
            if (!h.ok())
                return h;
        }
        // Runs only after every line was accepted.
        return entry2Update(receipt, spk, index);
    }

    // index is a QVariant so a null index can be sent.
    db::Hasil deletePayment(const QString& receipt, const QString& spk, const QVariant& index) {
        db::StoredProc p(&db.sa(), QStringLiteral("procProjectSPKMandorPaymentDelete2"));
        p.declare("ReceiptCode", FieldType::Text, ParamDirection::Input, 50)
            .declare("SPKCode", FieldType::Text, ParamDirection::Input, 50)
            .declare("PaymentIndex", FieldType::Integer)
            .declare("Hasil", FieldType::Text, ParamDirection::Output, 100);
        p.setParam("ReceiptCode", receipt);
        p.setParam("SPKCode", spk);
        p.setParam("PaymentIndex", index);
        p.execute();
        return p.hasil();
    }

    db::Hasil deleteReceipt(const QString& receipt) {
        db::StoredProc p(&db.sa(), QStringLiteral("procProjectSPKPaymentDelete2"));
        p.declare("ReceiptCode", FieldType::Text, ParamDirection::Input, 50)
            .declare("Hasil", FieldType::Text, ParamDirection::Output, 100);
        p.setParam("ReceiptCode", receipt);
        p.execute();
        return p.hasil();
    }

    // EntryCode goes as a null QString. The status test expects EntryBy and EntryFrom back as the
    // modifier of the receipt and its payments.
    db::Hasil submit(const QString& receipt) {
        db::StoredProc p(&db.sa(), QStringLiteral("procProjectSPKMandorPaymentSubmit"));
        p.declare("EntryCode", FieldType::Text, ParamDirection::Input, 50)
            .declare("EntryBy", FieldType::Text, ParamDirection::Input, 100)
            .declare("EntryFrom", FieldType::Text, ParamDirection::Input, 100)
            .declare("ReceiptCode", FieldType::Text, ParamDirection::Input, 50)
            .declare("Hasil", FieldType::Text, ParamDirection::Output, 100);
        p.setParam("EntryCode", QString());
        p.setParam("EntryBy", QStringLiteral("Pengaju"));
        p.setParam("EntryFrom", QStringLiteral("WS-AJU"));
        p.setParam("ReceiptCode", receipt);
        p.execute();
        return p.hasil();
    }

    // The approving office's call; sa may not make it, so it runs as the owner.
    db::Hasil setStatus(const QString& receipt, const QVariant& status) {
        db::StoredProc p(&db.owner(), QStringLiteral("procProjectSPKMandorPaymentSetStatus"));
        p.declare("ReceiptCode", FieldType::Text, ParamDirection::Input, 50)
            .declare("StatusID", FieldType::Integer)
            .declare("EntryBy", FieldType::Text, ParamDirection::Input, 100)
            .declare("EntryFrom", FieldType::Text, ParamDirection::Input, 100)
            .declare("Hasil", FieldType::Text, ParamDirection::Output, 100);
        p.setParam("ReceiptCode", receipt);
        // A QVariant, so a null status can be sent.
        p.setParam("StatusID", status);
        // The status test expects these as ModifyBy and ModifyFrom on the receipt and on each
        // payment.
        p.setParam("EntryBy", QStringLiteral("Kantor Pusat"));
        p.setParam("EntryFrom", QStringLiteral("HO"));
        p.execute();
        return p.hasil();
    }

    // Submitted, approved and closed: the work order may take its next payment.
    void close(const QString& receipt) {
        // An ASSERT here returns only from close, so the calling test keeps running after a
        // failure.
        ASSERT_TRUE(submit(receipt).ok());
        ASSERT_TRUE(setStatus(receipt, 2).ok());
        ASSERT_TRUE(setStatus(receipt, 5).ok());
    }

    // A receipt with one payment per (work order, index, progress), all saved.
    void receipt(const QString& code,
                 std::initializer_list<std::tuple<const char*, int, Progress>> payments,
                 int company = 0) {
        // The period is always 3 to 16 March, and company 0 means the test firm.
        const db::Hasil b =
            batch(code, QStringLiteral("2025-03-03"), QStringLiteral("2025-03-16"), company);
        ASSERT_TRUE(b.ok()) << b.text().toStdString();
        // Payments are saved in the listed order with the one-call save. The first refusal stops
        // the loop with a failure naming the work order.
        for (const auto& [spk, index, lines] : payments) {
            const db::Hasil h = save(code, QString::fromLatin1(spk), index, lines);
            ASSERT_TRUE(h.ok()) << spk << ": " << h.text().toStdString();
        }
    }

    // The seven amounts of a payment as whole rupiah, in statement order
    // (14)|(15)|(16)|(17)|(18)|(19)|(20).
    QString amounts(const QString& spk, int index) {
        // The cast to numeric(20, 0) rounds to whole rupiah, so a PPn of 679.25 compares as 679.
        return text("SELECT concat_ws('|', CAST(PaymentAmount AS numeric(20, 0)), "
                    "CAST(PaymentRetensionAmount AS numeric(20, 0)), "
                    "CAST(PaymentSubTotalAmount AS numeric(20, 0)), "
                    "CAST(PaymentPPnAmount AS numeric(20, 0)), "
                    "CAST(PaymentGrandTotalAmount AS numeric(20, 0)), "
                    "CAST(PaymentPPhAmount AS numeric(20, 0)), "
                    "CAST(PaymentTotalAmount AS numeric(20, 0))) "
                    "FROM mstProjectSPKPayment WHERE SPKCode = :c AND PaymentIndex = :i",
                    {{"c", spk}, {"i", index}});
    }

    // Rows of a query run as sa, columns joined by '|', null as "~". Cast
    // numerics to text in the query (trim_scale) so they compare exactly.
    QStringList rows(const QString& sql, const db::ParamList& params = {}) {
        // Runs as sa, so the rows are what the client's login may read. A query sa may not run
        // throws instead, as the status test shows.
        QSqlQuery q = db.sa().exec(sql, params);
        QStringList out;
        while (q.next()) {
            QStringList cols;
            for (int i = 0; i < q.record().count(); ++i)
                cols << (q.isNull(i) ? QStringLiteral("~") : q.value(i).toString());
            out << cols.join(u'|');
        }
        return out;
    }

    int receiptStatus(const QString& code) {
        const QVariant v = db.scalar(
            "SELECT StatusID FROM mstProjectSPKPaymentBatch WHERE ReceiptCode = :c", {{"c", code}});
        // Returns -1 when the query yields no valid value.
        return v.isValid() ? v.toInt() : -1;
    }

    // Everything the payment procedures may write, as one text: "nothing
    // changed" means this text is the same before and after.
    QString snapshot() {
        // Whole rows of receipts, payments, payment lines and work orders as text, each table
        // ordered by its keys and the four joined by '#'. Any written column therefore changes the
        // result.
        return text("SELECT concat_ws('#', "
                    "(SELECT string_agg(b::text, '|' ORDER BY b.ReceiptCode) FROM "
                    "mstProjectSPKPaymentBatch b), "
                    "(SELECT string_agg(p::text, '|' ORDER BY p.SPKCode, p.PaymentIndex) FROM "
                    "mstProjectSPKPayment p), "
                    "(SELECT string_agg(d::text, '|' ORDER BY d.SPKCode, d.PaymentIndex, "
                    "d.SPKDIndex) FROM mstProjectSPKPaymentDetail d), "
                    "(SELECT string_agg(s::text, '|' ORDER BY s.SPKCode) FROM mstProjectSPK s))");
    }
};

} // namespace paytest
