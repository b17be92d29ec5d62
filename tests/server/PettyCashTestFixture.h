/*
 * Gives each petty-cash test a fresh database and wraps each stored procedure in one method. SetUp
 * builds a three-level account chain, two projects, one budget group per project and five budget
 * items, and keeps their ids in fields. Every wrapper declares its parameters, fills the caller
 * fields with fixed test names and runs the call on sa, or on the owner for setStatus. It returns
 * the procedure's Hasil, paired with the output code in a Coded where the call has one. voucher
 * and report build ready-made vouchers and reports on top of save and generate, and voucherState,
 * reportStatus and snapshot read the tables back for the asserts. SetUp must have run before any
 * wrapper, because a projectID below zero stands for the project field.
 */
#pragma once

// Shared set-up of the petty-cash server tests: a fresh database with two
// projects and budget lines of the kinds the procedures tell apart. Procedures
// are called as sa, the client's login, with the parameters in the client's
// order.

#include "db/Dataset.h"
#include "db/Hasil.h"
#include "db/StoredProc.h"
#include "support/TestDatabase.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <gtest/gtest.h>

namespace pctest {

using db::FieldType;
using db::ParamDirection;

// Decimal values are handed over as text, so "1.5" reaches the parameter as written rather than as
// a double.
inline QVariant dec(const char* text) {
    return QString::fromLatin1(text);
}

// Answer of a call that also returns a code (ReceiptCodeOUT / PCCodeOUT).
struct Coded {
    // The call's result as read by p.hasil(); the tests use its ok(), code(), text() and
    // message().
    db::Hasil hasil;
    // The ReceiptCodeOUT or PCCodeOUT output as text. An unset output comes back empty through
    // QVariant::toString.
    QString code;
};

// One voucher line as the client sends it.
struct Line {
    // RAP2ID of a budget item, taken from one of the item fields.
    int rap2;
    // Quantity and price stay text. linesJson writes the quantity as a JSON string but the price
    // as a bare number.
    const char* qty;
    const char* price;
    // MeasurementID. 3 is the unit that itemVolume and itemOther are made with.
    int unit = 3;
    const char* desc = "Uraian";
};

class PettyCashTest : public ::testing::Test {
protected:
    // Provides sa() for the client's login and owner() for the owner connection that setStatus
    // uses.
    skmtest::TestDatabase db;

    // Ids filled in by SetUp; they are 0 until then.
    int project = 0;
    int otherProject = 0;
    int coa = 0;
    int itemVolume = 0;   // labour, flags '11', unit M3, volume 100, model Upah
    int itemLumpSum = 0;  // labour, flags '11', unit 1 (LS), volume 1, model Upah
    int itemNoFlag = 0;   // no element, flags '00', unit M2, volume 10, no model
    int itemMaterial = 0; // material, flags '11', unit M2, volume 10, model Material
    int itemOther = 0;    // labour of the other project

    // Voucher date that save uses when no date is given; report numbers use today's date instead.
    const QDateTime day = QDateTime(QDate(2025, 3, 5), QTime(10, 0));

    // demo is passed straight to TestDatabase.
    explicit PettyCashTest(bool demo = false) : db(demo) {}

    void SetUp() override {
        // The accounts form a chain of levels 1, 2 and 3. Only the level-3 account, coa, is used
        // by the budget rows.
        const int cat =
            id("INSERT INTO prefCOA (CoaCode, CoaName, CoaLevel) VALUES ('T8', 'BIAYA UJI', 1) "
               "RETURNING CoaID");
        const int sub = id("INSERT INTO prefCOA (CoaCode, CoaName, CoaParentID, CoaLevel) "
                           "VALUES ('T8.1', 'Sub Biaya', :p, 2) RETURNING CoaID",
                           {{"p", cat}});
        coa = id("INSERT INTO prefCOA (CoaCode, CoaName, CoaParentID, CoaLevel) "
                 "VALUES ('T8.1.01', 'Akun Kas', :p, 3) RETURNING CoaID",
                 {{"p", sub}});
        project = addProject("TP-1", "Proyek Uji", "TPU");
        // addProject's nullif stores the empty initials as NULL, so the other project has no
        // initials.
        otherProject = addProject("TP-2", "Proyek Lain", "");
        const int labour = id("INSERT INTO mstElement (ElementType, ElementCode, ElementName) "
                              "VALUES ('02', 'T-UPH', 'Upah Uji') RETURNING ElementID");
        const int material = id("INSERT INTO mstElement (ElementType, ElementCode, ElementName) "
                                "VALUES ('01', 'T-MAT', 'Material Uji') RETURNING ElementID");
        // Each project gets budget group 1 on coa, and every item below hangs from RAPIndex 1.
        for (int p : {project, otherProject})
            db.exec("INSERT INTO mstProjectRAP (ProjectID, CoaID, RAPIndex, RAPDesc, RAPLocation) "
                    "VALUES (:p, :c, 1, 'Grup Kas', 'Lantai 1')",
                    {{"p", p}, {"c", coa}});
        // The arguments are project, item index, element, unit, quantity, flags and model.
        // QVariant() gives a NULL element or model.
        itemVolume = addItem(project, 1, labour, 3, "100", "11", "Upah");
        itemLumpSum = addItem(project, 2, labour, 1, "1", "11", "Upah");
        itemNoFlag = addItem(project, 3, QVariant(), 2, "10", "00", QVariant());
        itemMaterial = addItem(project, 4, material, 2, "10", "11", "Material");
        itemOther = addItem(otherProject, 1, labour, 3, "100", "11", "Upah");
    }

    int id(const QString& sql, const db::ParamList& params = {}) {
        // A NULL scalar gives 0 through toInt.
        return db.scalar(sql, params).toInt();
    }
    QString text(const QString& sql, const db::ParamList& params = {}) {
        // Returns a single value as text; the report tests compare whole rows folded by concat_ws
        // through it.
        return db.scalar(sql, params).toString();
    }

    int addProject(const QString& code, const QString& name, const QString& initials) {
        // New projects get StatusID 2 and a fixed begin date.
        return id("INSERT INTO mstProject (ProjectCode, ProjectName, ProjectInitialName, City, "
                  "Province, StatusID, BeginDate) "
                  "VALUES (:c, :n, nullif(:i, ''), 'Kota Uji', 'Provinsi Uji', 2, '2025-01-06') "
                  "RETURNING ProjectID",
                  {{"c", code}, {"n", name}, {"i", initials}});
    }

    int addItem(int projectID, int index, const QVariant& element, int unit, const char* qty,
                const char* flags, const QVariant& model) {
        // Price is fixed at 1000 and the total at 0. An absent element or model is bound as a
        // typed null of int or QString, which the CAST turns into a NULL integer or varchar.
        return id("INSERT INTO mstProjectRAP2 (ProjectID, CoaID, RAPIndex, RAP2Index, RAP2Desc, "
                  "ElementID, MeasurementID, RAPQuantity, RAPPriceAmount, RAPTotalAmount, "
                  "IsValidateType, RAPModel) "
                  "VALUES (:p, :c, 1, :i, :d, CAST(:e AS integer), :u, CAST(:q AS numeric), "
                  "1000, 0, :f, CAST(:m AS varchar)) RETURNING RAP2ID",
                  {{"p", projectID},
                   {"c", coa},
                   {"i", index},
                   {"d", QStringLiteral("Item %1").arg(index)},
                   {"e", element.isValid() ? element : QVariant(QMetaType::fromType<int>())},
                   {"u", unit},
                   {"q", QString::fromLatin1(qty)},
                   {"f", QString::fromLatin1(flags)},
                   {"m", model.isValid() ? model : QVariant(QMetaType::fromType<QString>())}});
    }

    // ---- procedure calls, as the client makes them

    Coded header(const QString& mode, const QString& code, int projectID, const QVariant& date,
                 const QString& payee = QStringLiteral("Budi"),
                 const QString& type = QStringLiteral("Kas Kecil"),
                 const QString& desc = QStringLiteral("Belanja lapangan"),
                 const QString& department = QStringLiteral("00")) {
        // Voucher header only; the returned Coded carries the voucher number in code.
        db::StoredProc p(&db.sa(), QStringLiteral("procProjectPCReceiptEntry2"));
        p.declare("EntryCode", FieldType::Text, ParamDirection::Input, 10)
            .declare("EntryFrom", FieldType::Text, ParamDirection::Input, 100)
            .declare("EntryBy", FieldType::Text, ParamDirection::Input, 100)
            .declare("ProjectID", FieldType::Integer)
            .declare("DepartmentSymbol", FieldType::Text, ParamDirection::Input, 2)
            .declare("ReceiptCode", FieldType::Text, ParamDirection::Input, 50)
            .declare("ReceiptDate", FieldType::DateTime)
            .declare("ReceiptPayee", FieldType::Text, ParamDirection::Input, 100)
            .declare("ReceiptType", FieldType::Text, ParamDirection::Input, 50)
            .declare("ReceiptDesc", FieldType::Text, ParamDirection::Input, 256)
            .declare("ReceiptCodeOUT", FieldType::Text, ParamDirection::Output, 50)
            .declare("Hasil", FieldType::Text, ParamDirection::Output, 100);
        // Caller name and workstation are fixed test values, which report assertions read back
        // through EntryBy.
        p.setParam("EntryCode", mode);
        p.setParam("EntryFrom", QStringLiteral("WS-UJI"));
        p.setParam("EntryBy", QStringLiteral("Penguji"));
        p.setParam("ProjectID", projectID);
        p.setParam("DepartmentSymbol", department);
        p.setParam("ReceiptCode", code);
        p.setParam("ReceiptDate", date);
        p.setParam("ReceiptPayee", payee);
        p.setParam("ReceiptType", type);
        p.setParam("ReceiptDesc", desc);
        p.execute();
        return {p.hasil(), p.param("ReceiptCodeOUT").toString()};
    }

    db::Hasil detail(const QString& code, const QVariant& index, int rap2, const QVariant& qty,
                     const QVariant& price, int unit = 3, int projectID = -1,
                     const QString& desc = QStringLiteral("Uraian"),
                     const QString& mode = QStringLiteral("INSERT")) {
        // Writes one voucher line per call. PCDIndex is the line's number within the voucher, the
        // same key the snapshot orders detail rows by.
        db::StoredProc p(&db.sa(), QStringLiteral("procProjectPCReceiptDetailEntry"));
        p.declare("EntryCode", FieldType::Text, ParamDirection::Input, 10)
            .declare("EntryFrom", FieldType::Text, ParamDirection::Input, 100)
            .declare("EntryBy", FieldType::Text, ParamDirection::Input, 100)
            .declare("ReceiptCode", FieldType::Text, ParamDirection::Input, 50)
            .declare("PCDIndex", FieldType::Integer)
            .declare("ProjectID", FieldType::Integer)
            .declare("RAP2ID", FieldType::Integer)
            .declare("MeasurementID", FieldType::Integer)
            .declare("PCDDesc", FieldType::Text, ParamDirection::Input, 512)
            .declare("PCDQuantity", FieldType::Decimal, ParamDirection::Input, 18)
            .declare("PCDPriceAmount", FieldType::Decimal, ParamDirection::Input, 18)
            .declare("Hasil", FieldType::Text, ParamDirection::Output, 100);
        p.setParam("EntryCode", mode);
        p.setParam("EntryFrom", QStringLiteral("WS-UJI"));
        p.setParam("EntryBy", QStringLiteral("Penguji"));
        p.setParam("ReceiptCode", code);
        p.setParam("PCDIndex", index);
        // A negative projectID stands for the test project, here and in the other wrappers.
        p.setParam("ProjectID", projectID < 0 ? project : projectID);
        p.setParam("RAP2ID", rap2);
        p.setParam("MeasurementID", unit);
        p.setParam("PCDDesc", desc);
        p.setParam("PCDQuantity", qty);
        p.setParam("PCDPriceAmount", price);
        p.execute();
        return p.hasil();
    }

    // Example: {itemVolume, "1", "10"} gives {"RAP2ID": <itemVolume>, "MeasurementID": 3,
    // "PCDDesc": "Uraian", "PCDQuantity": "1", "PCDPriceAmount": 10}, and the items are joined
    // inside [ ].
    static QString linesJson(std::initializer_list<Line> lines) {
        QStringList items;
        for (const Line& l : lines)
            items << QStringLiteral("{\"RAP2ID\": %1, \"MeasurementID\": %2, \"PCDDesc\": \"%3\", "
                                    "\"PCDQuantity\": \"%4\", \"PCDPriceAmount\": %5}")
                         .arg(l.rap2)
                         .arg(l.unit)
                         .arg(QString::fromLatin1(l.desc), QString::fromLatin1(l.qty),
                              QString::fromLatin1(l.price));
        return QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']');
    }

    Coded save(const QString& mode, const QString& code, const QString& lines, int projectID = -1,
               const QVariant& date = QVariant(), const QString& payee = QStringLiteral("Budi")) {
        // Saves a whole voucher, header and all lines, in one call; Lines is the JSON built by
        // linesJson.
        db::StoredProc p(&db.sa(), QStringLiteral("procProjectPCReceiptSave"));
        p.declare("EntryCode", FieldType::Text, ParamDirection::Input, 10)
            .declare("EntryFrom", FieldType::Text, ParamDirection::Input, 100)
            .declare("EntryBy", FieldType::Text, ParamDirection::Input, 100)
            .declare("ProjectID", FieldType::Integer)
            .declare("DepartmentSymbol", FieldType::Text, ParamDirection::Input, 2)
            .declare("ReceiptCode", FieldType::Text, ParamDirection::Input, 50)
            .declare("ReceiptDate", FieldType::DateTime)
            .declare("ReceiptPayee", FieldType::Text, ParamDirection::Input, 100)
            .declare("ReceiptType", FieldType::Text, ParamDirection::Input, 50)
            .declare("ReceiptDesc", FieldType::Text, ParamDirection::Input, 256)
            .declare("Lines", FieldType::Text)
            .declare("ReceiptCodeOUT", FieldType::Text, ParamDirection::Output, 50)
            .declare("Hasil", FieldType::Text, ParamDirection::Output, 100);
        p.setParam("EntryCode", mode);
        p.setParam("EntryFrom", QStringLiteral("WS-UJI"));
        p.setParam("EntryBy", QStringLiteral("Penguji"));
        p.setParam("ProjectID", projectID < 0 ? project : projectID);
        p.setParam("DepartmentSymbol", QStringLiteral("00"));
        p.setParam("ReceiptCode", code);
        // The date defaults to the fixed day.
        p.setParam("ReceiptDate", date.isValid() ? date : QVariant(day));
        p.setParam("ReceiptPayee", payee);
        p.setParam("ReceiptType", QStringLiteral("Pengeluaran Rutin"));
        p.setParam("ReceiptDesc", QStringLiteral("Pembayaran uji"));
        p.setParam("Lines", lines);
        p.execute();
        return {p.hasil(), p.param("ReceiptCodeOUT").toString()};
    }

    // A new voucher of the test project through the whole-voucher call.
    QString voucher(std::initializer_list<Line> lines, const QVariant& date = QVariant()) {
        // Uses EXPECT rather than ASSERT, so a failed save is reported but the test carries on
        // with the returned, possibly empty, code.
        const Coded c = save(QStringLiteral("INSERT"), QStringLiteral("OTOMATIS"), linesJson(lines),
                             project, date);
        EXPECT_TRUE(c.hasil.ok()) << c.hasil.text().toStdString();
        return c.code;
    }

    db::Hasil remove(const QString& code, const QString& mode = QStringLiteral("DELETE")) {
        // mode is DELETE unless a test passes another.
        db::StoredProc p(&db.sa(), QStringLiteral("procProjectPCReceiptDelete"));
        p.declare("EntryCode", FieldType::Text, ParamDirection::Input, 10)
            .declare("EntryFrom", FieldType::Text, ParamDirection::Input, 100)
            .declare("EntryBy", FieldType::Text, ParamDirection::Input, 100)
            .declare("ReceiptCode", FieldType::Text, ParamDirection::Input, 50)
            .declare("Hasil", FieldType::Text, ParamDirection::Output, 100);
        p.setParam("EntryCode", mode);
        p.setParam("EntryFrom", QStringLiteral("WS-UJI"));
        p.setParam("EntryBy", QStringLiteral("Penguji"));
        p.setParam("ReceiptCode", code);
        p.execute();
        return p.hasil();
    }

    Coded generate(const QString& mode, const QString& pcCode, const QString& receipt,
                   const QVariant& select, int projectID = -1) {
        // One dialog row per call: a voucher and its tick. PCCode "OTOMATIS" with INSERT asks for
        // a new report.
        db::StoredProc p(&db.sa(), QStringLiteral("procProjectPCGenerateEntry"));
        p.declare("EntryCode", FieldType::Text, ParamDirection::Input, 10)
            .declare("EntryFrom", FieldType::Text, ParamDirection::Input, 100)
            .declare("EntryBy", FieldType::Text, ParamDirection::Input, 100)
            .declare("PCCode", FieldType::Text, ParamDirection::Input, 50)
            .declare("ProjectID", FieldType::Integer)
            .declare("DepartmentSymbol", FieldType::Text, ParamDirection::Input, 2)
            .declare("ReceiptCode", FieldType::Text, ParamDirection::Input, 50)
            .declare("SelectItem", FieldType::Boolean)
            .declare("PCCodeOUT", FieldType::Text, ParamDirection::Output, 50)
            .declare("Hasil", FieldType::Text, ParamDirection::Output, 100);
        p.setParam("EntryCode", mode);
        p.setParam("EntryFrom", QStringLiteral("WS-UJI"));
        p.setParam("EntryBy", QStringLiteral("Penguji"));
        p.setParam("PCCode", pcCode);
        p.setParam("ProjectID", projectID < 0 ? project : projectID);
        p.setParam("DepartmentSymbol", QStringLiteral("00"));
        p.setParam("ReceiptCode", receipt);
        // select is a QVariant, so a test can also pass a null tick.
        p.setParam("SelectItem", select);
        p.execute();
        return {p.hasil(), p.param("PCCodeOUT").toString()};
    }

    Coded generateSave(const QString& mode, const QString& pcCode, const QString& vouchers,
                       int projectID = -1) {
        // Sends the whole dialog list in one call; Vouchers is the JSON built by ticks.
        db::StoredProc p(&db.sa(), QStringLiteral("procProjectPCGenerateSave"));
        p.declare("EntryCode", FieldType::Text, ParamDirection::Input, 10)
            .declare("EntryFrom", FieldType::Text, ParamDirection::Input, 100)
            .declare("EntryBy", FieldType::Text, ParamDirection::Input, 100)
            .declare("PCCode", FieldType::Text, ParamDirection::Input, 50)
            .declare("ProjectID", FieldType::Integer)
            .declare("DepartmentSymbol", FieldType::Text, ParamDirection::Input, 2)
            .declare("Vouchers", FieldType::Text)
            .declare("PCCodeOUT", FieldType::Text, ParamDirection::Output, 50)
            .declare("Hasil", FieldType::Text, ParamDirection::Output, 100);
        p.setParam("EntryCode", mode);
        p.setParam("EntryFrom", QStringLiteral("WS-UJI"));
        p.setParam("EntryBy", QStringLiteral("Penguji"));
        p.setParam("PCCode", pcCode);
        p.setParam("ProjectID", projectID < 0 ? project : projectID);
        p.setParam("DepartmentSymbol", QStringLiteral("00"));
        p.setParam("Vouchers", vouchers);
        p.execute();
        return {p.hasil(), p.param("PCCodeOUT").toString()};
    }

    // JSON list of the generation dialog: every voucher with its tick.
    static QString ticks(std::initializer_list<std::pair<QString, bool>> rows) {
        // Example: {{"X", true}} gives [{"ReceiptCode": "X", "SelectItem": true}], with the tick
        // as a JSON boolean.
        QStringList items;
        for (const auto& [code, ticked] : rows)
            items << QStringLiteral("{\"ReceiptCode\": \"%1\", \"SelectItem\": %2}")
                         .arg(code, ticked ? QStringLiteral("true") : QStringLiteral("false"));
        return QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']');
    }

    // A new petty-cash report of the given vouchers, all ticked.
    QString report(std::initializer_list<QString> receipts) {
        // Starts from the placeholder and chains each returned number into the next call. With no
        // receipts, the placeholder itself is returned.
        QString code = QStringLiteral("OTOMATIS");
        for (const QString& r : receipts) {
            const Coded c = generate(QStringLiteral("INSERT"), code, r, true);
            EXPECT_TRUE(c.hasil.ok()) << c.hasil.text().toStdString();
            code = c.code;
        }
        return code;
    }

    static db::Hasil submitOn(db::Connection& c, const QString& pcCode) {
        // Static and given the connection, so the same submit can run on any login.
        db::StoredProc p(&c, QStringLiteral("procProjectPCSubmit"));
        // Here EntryBy is declared before EntryFrom and EntryCode is 50 wide, unlike in the entry
        // calls; the declaration order is the order of the call's parameters.
        p.declare("EntryCode", FieldType::Text, ParamDirection::Input, 50)
            .declare("EntryBy", FieldType::Text, ParamDirection::Input, 100)
            .declare("EntryFrom", FieldType::Text, ParamDirection::Input, 100)
            .declare("PCCode", FieldType::Text, ParamDirection::Input, 50)
            .declare("Hasil", FieldType::Text, ParamDirection::Output, 100);
        // EntryCode is sent as an empty string.
        p.setParam("EntryCode", QString());
        p.setParam("EntryBy", QStringLiteral("Pengaju"));
        p.setParam("EntryFrom", QStringLiteral("WS-AJU"));
        p.setParam("PCCode", pcCode);
        p.execute();
        return p.hasil();
    }
    db::Hasil submit(const QString& pcCode) { return submitOn(db.sa(), pcCode); }

    // The office's status change; not the client's role, so called as the owner.
    db::Hasil setStatus(const QString& pcCode, const QVariant& status) {
        // Runs on the owner connection, not on sa like the other wrappers.
        db::StoredProc p(&db.owner(), QStringLiteral("procProjectPCSetStatus"));
        p.declare("PCCode", FieldType::Text, ParamDirection::Input, 50)
            .declare("StatusID", FieldType::Integer)
            .declare("EntryBy", FieldType::Text, ParamDirection::Input, 100)
            .declare("EntryFrom", FieldType::Text, ParamDirection::Input, 100)
            .declare("Hasil", FieldType::Text, ParamDirection::Output, 100);
        p.setParam("PCCode", pcCode);
        p.setParam("StatusID", status);
        // These are the names the status test expects to find in ModifyBy and ModifyFrom.
        p.setParam("EntryBy", QStringLiteral("Kantor Pusat"));
        p.setParam("EntryFrom", QStringLiteral("HO"));
        p.execute();
        return p.hasil();
    }

    // Rows of a set-returning function, called as sa.
    void open(db::Dataset& rows, const QString& sql, const db::ParamList& params = {}) {
        // Closing first lets one Dataset be reopened with new SQL and parameters.
        rows.close();
        rows.setConnection(&db.sa());
        rows.setSql(sql);
        for (const auto& [name, value] : params)
            rows.setParam(name, value);
        rows.open();
    }

    int reportStatus(const QString& pcCode) {
        const QVariant v =
            db.scalar("SELECT StatusID FROM mstProjectPCReport WHERE PCCode = :c", {{"c", pcCode}});
        // Returns -1 when no report has that code.
        return v.isValid() ? v.toInt() : -1;
    }
    // "status:PCCode" of a voucher; "missing" when it does not exist.
    QString voucherState(const QString& receipt) {
        const QVariant v =
            db.scalar("SELECT StatusID || ':' || coalesce(PCCode, '') FROM mstProjectPC "
                      "WHERE ReceiptCode = :c",
                      {{"c", receipt}});
        return v.isValid() ? v.toString() : QStringLiteral("missing");
    }

    // Everything the procedures may write, as one text: "nothing changed"
    // means this text is the same before and after.
    QString snapshot() {
        // Each table is folded into one text in key order, and the four texts are joined by '#'.
        // admCodeCounter is included, so a used number counts as a change; concat_ws skips a NULL
        // part, so an empty table adds nothing.
        return text(
            "SELECT concat_ws('#', "
            "(SELECT string_agg(t::text, '|' ORDER BY t.ReceiptCode) FROM mstProjectPC t), "
            "(SELECT string_agg(d::text, '|' ORDER BY d.ReceiptCode, d.PCDIndex) FROM "
            "mstProjectPCDetail d), "
            "(SELECT string_agg(r::text, '|' ORDER BY r.PCCode) FROM mstProjectPCReport r), "
            "(SELECT string_agg(c::text, '|' ORDER BY c.CodePrefix) FROM admCodeCounter c))");
    }
};

} // namespace pctest
