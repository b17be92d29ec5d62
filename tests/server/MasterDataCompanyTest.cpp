// procCompanyEntry: insert, update (the company only), and its refusals.

#include "MasterDataTestFixture.h"

namespace mdtest {
namespace {

class MasterDataCompanyTest : public MasterDataTest {};

TEST_F(MasterDataCompanyTest, InsertStoresEveryFieldAndReturnsTheID) {
    QVariantMap out;
    // Surrounding spaces are trimmed from the name, and a blank website is stored as NULL, which
    // is shown as <null> below.
    const db::Hasil h =
        company({{"CompanyName", "  CV. UJI COBA "}, {"CompanyWebsite", "  "}}, &out);
    ASSERT_TRUE(h.ok()) << h.text().toStdString();
    const int cid = out.value("OUTCompanyID").toInt();
    // The ID is above 1 because CompanyID 1 already exists; it is the own company updated in a
    // later test.
    ASSERT_GT(cid, 1);
    // Fields the call does not pass still appear in the expected row, so company() supplies them.
    // EntryTime is set and ModifyTime stays NULL on insert.
    EXPECT_EQ(text("SELECT concat_ws('|', CompanyName, CompanyTypeID, CoreBusinessID, CompanyNPWP, "
                   "CompanyDesc, CompanyFixedPhone, CompanyFax, CompanyEmail, "
                   "coalesce(CompanyWebsite, '<null>'), CompanyAddress1, CompanyAddress2, "
                   "CompanyCity, CompanyProvince, CompanyCountry, CompanyZipcode, "
                   "CompanyBankName, CompanyBankAccountNo, CompanyBankAccountName, EntryBy, "
                   "EntryFrom, EntryTime IS NOT NULL, ModifyTime IS NULL) "
                   "FROM mstCompany WHERE CompanyID = :c",
                   {{"c", cid}}),
              "CV. UJI COBA|2|2|01.111.222.3-444.000|Mandor uji|021-111|021-112|uji@contoh.id|"
              "<null>|Jl. Uji No. 1|RT 1 RW 2|Depok|JAWA BARAT|INDONESIA|16411|Bank Uji|123-456|"
              "CV. UJI COBA|Penguji|WS-UJI|t|t");
}

TEST_F(MasterDataCompanyTest, UpdateChangesOnlyTheCompanyAndKeepsItsPersons) {
    QVariantMap out;
    ASSERT_TRUE(company({}, &out).ok());
    const int cid = out.value("OUTCompanyID").toInt();
    const int person =
        id("INSERT INTO mstContact (ContactName) VALUES ('Pak Mandor') RETURNING ContactID");
    db.exec("INSERT INTO mstEmployee (CompanyID, ContactID, JobTitleID) VALUES (:c, :p, :j)",
            {{"c", cid}, {"p", person}, {"j", kMandor}});
    // Every employee row as text, to show that the update leaves mstEmployee untouched.
    const QString staffBefore = text("SELECT string_agg(t::text, '|' ORDER BY t.EmployeeID) "
                                     "FROM mstEmployee t");

    // The lower-case "update" mode is accepted like "UPDATE" below. CompanyTypeID 0 and an empty
    // bank name are stored as NULL, EntryBy is kept, and the Modify columns are filled.
    const db::Hasil h = company({{"EntryCode", "update"},
                                 {"CompanyID", cid},
                                 {"CompanyName", "CV. UJI BARU"},
                                 {"CompanyTypeID", 0},
                                 {"CompanyBankName", ""}},
                                &out);
    ASSERT_TRUE(h.ok()) << h.text().toStdString();
    EXPECT_EQ(out.value("OUTCompanyID").toInt(), cid);
    EXPECT_EQ(text("SELECT concat_ws('|', CompanyName, coalesce(CompanyTypeID::text, '<null>'), "
                   "coalesce(CompanyBankName, '<null>'), EntryBy, ModifyBy, ModifyFrom, "
                   "ModifyTime IS NOT NULL) FROM mstCompany WHERE CompanyID = :c",
                   {{"c", cid}}),
              "CV. UJI BARU|<null>|<null>|Penguji|Penguji|WS-UJI|t");
    EXPECT_EQ(text("SELECT string_agg(t::text, '|' ORDER BY t.EmployeeID) FROM mstEmployee t"),
              staffBefore);
    // The own company plus this one: the update added no row.
    EXPECT_EQ(id("SELECT count(*) FROM mstCompany"), 2);
}

TEST_F(MasterDataCompanyTest, TheOwnCompanyCanBeUpdatedWithoutLosingItsStaff) {
    addStaff("NIP-1", "STAF SATU");
    // Updating company 1 must keep its one employee linked to it.
    ASSERT_TRUE(company({{"EntryCode", "UPDATE"},
                         {"CompanyID", 1},
                         {"CompanyName", "PT. KALVEO KONSTRUKSI"},
                         {"CompanyTypeID", 1},
                         {"CoreBusinessID", 1}})
                    .ok());
    EXPECT_EQ(id("SELECT count(*) FROM mstEmployee WHERE CompanyID = 1"), 1);
}

TEST_F(MasterDataCompanyTest, RefusalsChangeNothing) {
    QVariantMap out;
    ASSERT_TRUE(company({}, &out).ok());
    const int cid = out.value("OUTCompanyID").toInt();
    // Each case gives the two-digit code it must be refused with: 01 for a bad mode, 02 for a
    // missing name, 03 for a text over its limit, 04 for an unknown company on update, 05 for a
    // duplicate name, and 06 for an unknown type or line of business. The lengths are one past the
    // limits stored whole in the last test, e.g. 101 against 100. The duplicate check ignores case
    // and surrounding spaces, as "cv. uji coba " shows, and an update may not take the name of
    // company 1.
    const std::vector<Case> cases = {
        {"unknown mode", {{"EntryCode", "DELETE"}}, "01"},
        {"empty mode", {{"EntryCode", ""}}, "01"},
        {"blank name", {{"CompanyName", "   "}}, "02"},
        {"no name", {{"CompanyName", QVariant()}}, "02"},
        {"name too long", {{"CompanyName", repeat(101)}}, "03"},
        {"description too long", {{"CompanyName", "CV. B"}, {"CompanyDesc", repeat(513)}}, "03"},
        {"zip code too long", {{"CompanyName", "CV. B"}, {"CompanyZipcode", repeat(11)}}, "03"},
        {"bank name too long", {{"CompanyName", "CV. B"}, {"CompanyBankName", repeat(257)}}, "03"},
        {"account name too long",
         {{"CompanyName", "CV. B"}, {"CompanyBankAccountName", repeat(101)}},
         "03"},
        {"update of unknown company",
         {{"EntryCode", "UPDATE"}, {"CompanyID", 999999}, {"CompanyName", "CV. B"}},
         "04"},
        {"update without company", {{"EntryCode", "UPDATE"}, {"CompanyID", nullInt()}}, "04"},
        {"duplicate name on insert", {{"CompanyName", "cv. uji coba "}}, "05"},
        {"duplicate name on update",
         {{"EntryCode", "UPDATE"}, {"CompanyID", cid}, {"CompanyName", "PT. KALVEO KONSTRUKSI"}},
         "05"},
        {"unknown company type", {{"CompanyName", "CV. B"}, {"CompanyTypeID", 99}}, "06"},
        {"unknown line of business", {{"CompanyName", "CV. B"}, {"CoreBusinessID", 99}}, "06"},
    };
    // Each case is run through company() with the lambda, and the cases pass only the values they
    // change.
    runCases(cases, [&](const QVariantMap& v) { return company(v); });
}

TEST_F(MasterDataCompanyTest, LongestTextsOfEveryColumnAreStoredWhole) {
    QVariantMap out;
    // Each length is the largest one accepted, as the refusal cases one character longer show, and
    // the lengths read back prove that nothing was cut.
    const db::Hasil h = company({{"CompanyName", repeat(100)},
                                 {"CompanyDesc", repeat(512)},
                                 {"CompanyAddress1", repeat(256)},
                                 {"CompanyZipcode", repeat(10)},
                                 {"CompanyBankName", repeat(256)}},
                                &out);
    ASSERT_TRUE(h.ok()) << h.text().toStdString();
    EXPECT_EQ(text("SELECT concat_ws('|', length(CompanyName), length(CompanyDesc), "
                   "length(CompanyAddress1), length(CompanyZipcode), length(CompanyBankName)) "
                   "FROM mstCompany WHERE CompanyID = :c",
                   {{"c", out.value("OUTCompanyID")}}),
              "100|512|256|10|256");
}

} // namespace
} // namespace mdtest
