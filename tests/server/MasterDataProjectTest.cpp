// procProjectGeneralSubmit: insert, update by ID, the client company and owner
// category, and the refusals; the register view.

#include "MasterDataTestFixture.h"

namespace mdtest {
namespace {

// Each test starts with two client companies: client has a phone number and is the default
// ProjectClientID, while otherClient has none and is used as the alternative.
class MasterDataProjectTest : public MasterDataTest {
protected:
    int client = 0;
    int otherClient = 0;

    // Runs before each test, so every test sees fresh IDs for both companies.
    void SetUp() override {
        client = id("INSERT INTO mstCompany (CompanyName, CompanyFixedPhone) VALUES "
                    "('PT. PEMILIK UJI', '021-777') RETURNING CompanyID");
        otherClient = id("INSERT INTO mstCompany (CompanyName) VALUES ('PT. PEMILIK LAIN') "
                         "RETURNING CompanyID");
    }

    // Merges the overrides over the code and client and submits an insert. It uses EXPECT rather
    // than ASSERT so the calling test continues. It returns OUTProjectID, or 0 when the out map
    // lacks it.
    int insertProject(const QString& code, const QVariantMap& more = {}) {
        QVariantMap v = {{"ProjectCode", code}, {"ProjectClientID", client}};
        for (auto it = more.begin(); it != more.end(); ++it)
            v.insert(it.key(), it.value());
        QVariantMap out;
        const db::Hasil h = project(v, &out);
        EXPECT_TRUE(h.ok()) << h.text().toStdString();
        return out.value("OUTProjectID").toInt();
    }

    // Unlike the employee row, there is no coalesce here, so NULL columns simply vanish from the
    // string. The helper is meant for whole-row equality, not for reading single fields.
    QString projectRow(int projectID) {
        return text(
            "SELECT concat_ws('|', ProjectCode, ProjectName, Company, ProjectOwnerID, "
            "ProjectClientCompanyID, ProjectTypeID, BuildingTypeID, ContractTypeID, BeginDate, "
            "EndDate, ProjectYear, Duration, DefectPeriod, Address1, Address2, City, Province, "
            "Country, zipCode, Telp, Fax, Email, LandArea, BuildingArea, BasementFloor, "
            "UpGroundFloor, StatusID, ProjectModel) FROM mstProject WHERE ProjectID = :p",
            {{"p", projectID}});
    }
};

TEST_F(MasterDataProjectTest, InsertStoresOwnerCategoryAndClientCompanySeparately) {
    // The BeginDate is sent with a time of 08:00, and the expected row shows it stored at
    // midnight.
    const int pid =
        insertProject("PRJ-UJI", {{"BeginDate", QDateTime(QDate(2025, 1, 6), QTime(8, 0))}});
    ASSERT_GT(pid, 0);
    // ProjectYear 2025 comes from the begin date. Duration 359 is the number of days from
    // 2025-01-06 to 2025-12-31 (day 365 minus day 6). Company holds the client's name,
    // ProjectOwnerID the category, and ProjectClientCompanyID the picked company.
    EXPECT_EQ(projectRow(pid),
              QStringLiteral("PRJ-UJI|GEDUNG UJI|PT. PEMILIK UJI|1|%1|1|1|1|2025-01-06 00:00:00|"
                             "2025-12-31 00:00:00|2025|359|6|Jl. Proyek No. 1|Blok A|Jakarta|"
                             "DKI Jakarta|INDONESIA|12345|021-333|021-334|proyek@contoh.id|"
                             "1200.50|4800.00|1|4|2|External")
                  .arg(client));
    // The owner's company name comes from the client column, the category from
    // prefProjectOwner.
    EXPECT_EQ(text("SELECT concat_ws('|', ProjectOwnerName, ProjectCompanyName, "
                   "ProjectCompanyPhone) FROM vwProjectCompany WHERE ProjectID = :p",
                   {{"p", pid}}),
              "Swasta|PT. PEMILIK UJI|021-777");
}

TEST_F(MasterDataProjectTest, UpdateFindsTheProjectByIDAndMayChangeItsCode) {
    const int pid = insertProject("PRJ-A");
    const int other = insertProject("PRJ-B");
    const QString otherBefore = projectRow(other);

    QVariantMap out;
    // ContractTypeID 0 is sent to clear the contract type. The new EndDate of 2026-06-30 lengthens
    // the duration to 540 days, which is 359 days to the end of 2025 plus 181 days into 2026.
    const db::Hasil h = project({{"EntryCode", "UPDATE"},
                                 {"ProjectID", pid},
                                 {"ProjectCode", "PRJ-A2"},
                                 {"ProjectName", "GEDUNG DIUBAH"},
                                 {"ProjectClientID", otherClient},
                                 {"ProjectOwner", "PT. PEMILIK LAIN"},
                                 {"ProjectOwnerID", 2},
                                 {"ContractTypeID", 0},
                                 {"EndDate", day(2026, 6, 30)}},
                                &out);
    ASSERT_TRUE(h.ok()) << h.text().toStdString();
    EXPECT_EQ(out.value("OUTProjectID").toInt(), pid);
    // EntryBy survives the update while ModifyBy and ModifyTime are filled. The client is compared
    // as a boolean so the expected string does not depend on the generated ID.
    EXPECT_EQ(
        text("SELECT concat_ws('|', ProjectCode, ProjectName, Company, ProjectOwnerID, "
             "ProjectClientCompanyID = :c, ContractTypeID IS NULL, Duration, StatusID, "
             "EntryBy, ModifyBy, ModifyTime IS NOT NULL) FROM mstProject WHERE ProjectID = :p",
             {{"p", pid}, {"c", otherClient}}),
        "PRJ-A2|GEDUNG DIUBAH|PT. PEMILIK LAIN|2|t|t|540|2|Penguji|Penguji|t");
    // Checks that the update of PRJ-A left the other project's row byte-for-byte the same.
    EXPECT_EQ(projectRow(other), otherBefore);
}

TEST_F(MasterDataProjectTest, UpdateWithoutAPickedCompanyKeepsTheClient) {
    const int pid = insertProject("PRJ-A");
    // Both 0 and a null integer mean that no company was picked. Together with an empty
    // ProjectOwner, each must keep the stored client and name. The same project is updated twice.
    for (const QVariant& none : {QVariant(0), nullInt()}) {
        const db::Hasil h = project({{"EntryCode", "UPDATE"},
                                     {"ProjectID", pid},
                                     {"ProjectCode", "PRJ-A"},
                                     {"ProjectClientID", none},
                                     {"ProjectOwner", ""}});
        ASSERT_TRUE(h.ok()) << h.text().toStdString();
        EXPECT_EQ(text("SELECT concat_ws('|', ProjectClientCompanyID = :c, Company) FROM "
                       "mstProject WHERE ProjectID = :p",
                       {{"p", pid}, {"c", client}}),
                  "t|PT. PEMILIK UJI");
    }
}

TEST_F(MasterDataProjectTest, ClientNameDefaultsToThePickedCompanysName) {
    // ProjectOwner is a single space, which counts as blank, so Company takes the name of the
    // company picked in ProjectClientID.
    const int pid =
        insertProject("PRJ-A", {{"ProjectOwner", " "}, {"ProjectClientID", otherClient}});
    EXPECT_EQ(text("SELECT Company FROM mstProject WHERE ProjectID = :p", {{"p", pid}}),
              "PT. PEMILIK LAIN");
}

TEST_F(MasterDataProjectTest, RefusalsChangeNothing) {
    const int pid = insertProject("PRJ-A");
    insertProject("PRJ-B");
    // Codes: 01 mode, 02 missing, 03 too long, 04 not found, 05 code taken, 06 unknown reference,
    // 07 dates, 08 negative or too large number. Each length case is one over its limit. The
    // update without ProjectID is refused with 04 even though PRJ-A exists, which shows that
    // updates find the project by ID and not by code. Cases that need to pass the code check use
    // the unused PRJ-C. An area of 10^16 is refused as too large.
    const std::vector<Case> cases = {
        {"unknown mode", {{"EntryCode", "DELETE"}}, "01"},
        {"empty code", {{"ProjectCode", " "}}, "02"},
        {"empty name", {{"ProjectName", ""}}, "02"},
        {"code too long", {{"ProjectCode", repeat(26)}}, "03"},
        {"name too long", {{"ProjectName", repeat(101)}}, "03"},
        {"client name too long", {{"ProjectOwner", repeat(256)}}, "03"},
        {"zip code too long", {{"Zipcode", repeat(11)}}, "03"},
        {"e-mail longer than its column", {{"Email", repeat(51)}}, "03"},
        {"telephone too long", {{"Telp", repeat(51)}}, "03"},
        {"update without project", {{"EntryCode", "UPDATE"}, {"ProjectCode", "PRJ-A"}}, "04"},
        {"update of unknown project",
         {{"EntryCode", "UPDATE"}, {"ProjectID", 999999}, {"ProjectCode", "PRJ-A"}},
         "04"},
        {"code taken on insert", {{"ProjectCode", "PRJ-A"}}, "05"},
        {"code of another project on update",
         {{"EntryCode", "UPDATE"}, {"ProjectID", pid}, {"ProjectCode", "PRJ-B"}},
         "05"},
        {"unknown owner category", {{"ProjectCode", "PRJ-C"}, {"ProjectOwnerID", 99}}, "06"},
        {"unknown client company", {{"ProjectCode", "PRJ-C"}, {"ProjectClientID", 999999}}, "06"},
        {"unknown project type", {{"ProjectCode", "PRJ-C"}, {"ProjectTypeID", 99}}, "06"},
        {"unknown contract type", {{"ProjectCode", "PRJ-C"}, {"ContractTypeID", 99}}, "06"},
        {"unknown building type", {{"ProjectCode", "PRJ-C"}, {"BuildingTypeID", 99}}, "06"},
        {"end before begin", {{"ProjectCode", "PRJ-C"}, {"EndDate", day(2025, 1, 5)}}, "07"},
        {"negative defect period", {{"ProjectCode", "PRJ-C"}, {"DefectPeriod", -1}}, "08"},
        {"negative floors", {{"ProjectCode", "PRJ-C"}, {"BasementFloor", -2}}, "08"},
        {"negative area", {{"ProjectCode", "PRJ-C"}, {"LandArea", dec("-0.01")}}, "08"},
        {"area too large",
         {{"ProjectCode", "PRJ-C"}, {"BuildingArea", dec("10000000000000000")}},
         "08"},
    };
    runCases(cases, [&](const QVariantMap& v) { return project(v); });
}

TEST_F(MasterDataProjectTest, EmptyOptionalValuesAreStoredAsNull) {
    // A zero ID, a null ID, null dates, an empty Fax and an invalid QVariant must all become NULL.
    // Without a BeginDate, ProjectYear and Duration have nothing to derive from and are NULL as
    // well.
    const int pid = insertProject("PRJ-N", {{"ProjectTypeID", 0},
                                            {"BuildingTypeID", nullInt()},
                                            {"BeginDate", nullDate()},
                                            {"EndDate", nullDate()},
                                            {"Fax", ""},
                                            {"LandArea", QVariant()}});
    EXPECT_EQ(text("SELECT concat_ws('|', ProjectTypeID IS NULL, BuildingTypeID IS NULL, "
                   "BeginDate IS NULL, ProjectYear IS NULL, Duration IS NULL, Fax IS NULL, "
                   "LandArea IS NULL) FROM mstProject WHERE ProjectID = :p",
                   {{"p", pid}}),
              "t|t|t|t|t|t|t");
}

} // namespace
} // namespace mdtest
