/*
 * Seeds the test database with the rows the work-order tests need. Each helper sends parameterised
 * SQL through the shared m_db and mostly returns the key the insert produced via RETURNING.
 * addProject is built from addCompany and addPerson, and addBudgetItem from coaFor and elementFor,
 * so callers pass only codes and plain values. coaFor and elementFor look a code up before
 * creating it, so a repeated code reuses its row. m_counter is shared by addBudgetItem and
 * addPettyCashLine, so RAP indexes and petty-cash codes keep advancing across both within one
 * fixture.
 */
#include "workorders/SpkFixture.h"

namespace skmtest {

namespace {
// Turns the UTF-8 literals into QString for each SQL text and parameter name below. A placeholder
// such as :n in a statement is bound by the name given here without its colon.
QString n(const char* s) {
    return QString::fromUtf8(s);
}
} // namespace

// Inserts a company with the given name and phone, fixed type and core-business ids and a fixed
// city, and returns the generated CompanyID.
int SpkFixture::addCompany(const QString& name, const QString& phone) {
    return m_db
        .scalar(n("INSERT INTO mstCompany (CompanyName, CompanyTypeID, CoreBusinessID, "
                  "CompanyFixedPhone, "
                  "CompanyCity) VALUES (:n, 1, 1, :p, 'Bandung') RETURNING CompanyID"),
                {{n("n"), name}, {n("p"), phone}})
        .toInt();
}

// Creates a person in two steps: a contact row, then an employee row that ties that contact to the
// company and job title. The EmployeeID is returned, not the ContactID.
int SpkFixture::addPerson(int companyID, const QString& name, int jobTitleID,
                          const QString& mobile) {
    const int contact =
        m_db.scalar(n("INSERT INTO mstContact (ContactName, ContactPhoneMobile) VALUES (:n, :m) "
                      "RETURNING ContactID"),
                    {{n("n"), name}, {n("m"), mobile}})
            .toInt();
    // This insert must come second because it needs the ContactID produced by the insert above.
    return m_db
        .scalar(n("INSERT INTO mstEmployee (CompanyID, ContactID, JobTitleID) VALUES (:c, :p, :j) "
                  "RETURNING EmployeeID"),
                {{n("c"), companyID}, {n("p"), contact}, {n("j"), jobTitleID}})
        .toInt();
}

// Builds a ready project: an owner company named after the code, the project row itself, and two
// team members. Returns the ProjectID.
int SpkFixture::addProject(const QString& code, const QString& name, const QString& city) {
    // Appending the code gives each project code its own owner name, e.g. code PRJ-I gives a name
    // ending in PRJ-I.
    const int owner = addCompany(n("PT. PEMILIK ") + code);
    // date_trunc('year', localtimestamp) sets BeginDate to the first moment of the current year on
    // the server clock.
    const int project =
        m_db.scalar(
                n("INSERT INTO mstProject (ProjectCode, ProjectName, ProjectClientCompanyID, "
                  "BeginDate, City, Province, Address1, StatusID) VALUES (:c, :n, :o, "
                  "date_trunc('year', localtimestamp), :city, 'Jawa Barat', 'Jl. Asia Afrika 1', "
                  "2) RETURNING ProjectID"),
                {{n("c"), code}, {n("n"), name}, {n("o"), owner}, {n("city"), city}})
            .toInt();
    // Both people are employees of CompanyID 1, not of the owner created above. The job title ids
    // 3 and 2 passed here are the same ones written to their team rows below.
    const int pm = addPerson(1, n("Budi Santoso ") + code, 3);
    const int pd = addPerson(1, n("Hendra Wijaya ") + code, 2);
    // Each pair links an employee with the job title it was created with, and every team row gets
    // StatusID 7.
    for (auto [emp, job] : {std::pair{pm, 3}, std::pair{pd, 2}})
        m_db.exec(n("INSERT INTO mstProjectTeam (ProjectID, EmployeeID, JobTitleID, StatusID) "
                    "VALUES (:p, :e, :j, 7)"),
                  {{n("p"), project}, {n("e"), emp}, {n("j"), job}});
    return project;
}

// Returns the CoaID for a code, reusing an existing row. Otherwise it creates the code at level 3
// under a level-2 row T1.1, which sits under a level-1 row T1, and creates each parent only when
// it is missing. So after the first new code, each further new code adds exactly one row.
int SpkFixture::coaFor(const QString& coaCode) {
    const QVariant id =
        m_db.scalar(n("SELECT CoaID FROM prefCOA WHERE CoaCode = :c"), {{n("c"), coaCode}});
    // A result that is invalid or SQL NULL both count as not found, and both fall through to
    // creation.
    if (id.isValid() && !id.isNull())
        return id.toInt();
    QVariant cat = m_db.scalar(n("SELECT CoaID FROM prefCOA WHERE CoaCode = 'T1'"));
    if (!cat.isValid() || cat.isNull())
        cat = m_db.scalar(n("INSERT INTO prefCOA (CoaCode, CoaName, CoaLevel) VALUES ('T1', "
                            "'PEKERJAAN STRUKTUR', 1) RETURNING CoaID"));
    QVariant sub = m_db.scalar(n("SELECT CoaID FROM prefCOA WHERE CoaCode = 'T1.1'"));
    if (!sub.isValid() || sub.isNull())
        sub = m_db.scalar(
            n("INSERT INTO prefCOA (CoaCode, CoaName, CoaLevel, CoaParentID) VALUES ('T1.1', "
              "'PEKERJAAN BETON', 2, :p) RETURNING CoaID"),
            {{n("p"), cat}});
    // The new account is named from its code with a fixed prefix, e.g. code 8.1 gives Upah 8.1.
    return m_db
        .scalar(n("INSERT INTO prefCOA (CoaCode, CoaName, CoaLevel, CoaParentID) VALUES (:c, :nm, "
                  "3, :p) "
                  "RETURNING CoaID"),
                {{n("c"), coaCode}, {n("nm"), n("Upah ") + coaCode}, {n("p"), sub}})
        .toInt();
}

// Maps a type to the code EL followed by the type, e.g. type A gives ELA. Returns the existing
// ElementID, or inserts an element whose name equals its code.
int SpkFixture::elementFor(const QString& type) {
    const QString code = n("EL") + type;
    const QVariant id =
        m_db.scalar(n("SELECT ElementID FROM mstElement WHERE ElementCode = :c"), {{n("c"), code}});
    if (id.isValid() && !id.isNull())
        return id.toInt();
    return m_db
        .scalar(
            n("INSERT INTO mstElement (ElementType, ElementCode, ElementName) VALUES (:t, :c, :c) "
              "RETURNING ElementID"),
            {{n("t"), type}, {n("c"), code}})
        .toInt();
}

// Adds one budget item as a pair of rows: a mstProjectRAP row keyed by project, CoA and a new
// RAPIndex, and a mstProjectRAP2 row under it with RAP2Index 1 that holds the measures. Returns
// the RAP2ID.
int SpkFixture::addBudgetItem(int projectID, const QString& coaCode, const QString& desc,
                              const QString& location, int measurementID, const QString& quantity,
                              const QString& price, const QString& flags,
                              const QString& elementType) {
    const int coa = coaFor(coaCode);
    // Each call takes the next m_counter value. addPettyCashLine also advances that counter, so
    // indexes are never reused within a fixture but can have gaps.
    const int rapIndex = ++m_counter;
    m_db.exec(n("INSERT INTO mstProjectRAP (ProjectID, CoaID, RAPIndex, RAPDesc, RAPLocation) "
                "VALUES (:p, :c, :i, :d, :l)"),
              {{n("p"), projectID},
               {n("c"), coa},
               {n("i"), rapIndex},
               {n("d"), desc},
               {n("l"), location}});
    // Quantity and price arrive as text and are cast to numeric in SQL, so the total is exact
    // decimal arithmetic, e.g. 100 × 55000 = 5500000. flags goes to IsValidateType unchanged.
    return m_db
        .scalar(n("INSERT INTO mstProjectRAP2 (ProjectID, CoaID, RAPIndex, RAP2Index, RAP2Desc, "
                  "ElementID, "
                  "MeasurementID, RAPQuantity, RAPPriceAmount, RAPTotalAmount, IsValidateType) "
                  "VALUES (:p, :c, "
                  ":i, 1, :d, :e, :m, CAST(:q AS numeric), CAST(:pr AS numeric), "
                  "CAST(:q AS numeric) * CAST(:pr AS numeric), :f) RETURNING RAP2ID"),
                {{n("p"), projectID},
                 {n("c"), coa},
                 {n("i"), rapIndex},
                 {n("d"), desc},
                 {n("e"), elementFor(elementType)},
                 {n("m"), measurementID},
                 {n("q"), quantity},
                 {n("pr"), price},
                 {n("f"), flags}})
        .toInt();
}

// Inserts a work-order header with no lines: retention 5 and PPh 4 are fixed, and the date is
// stored at midnight. The totals are not set here; addLine recomputes them.
void SpkFixture::addWorkOrder(const QString& code, int projectID, int companyID, const QDate& date,
                              int statusID) {
    m_db.exec(
        n("INSERT INTO mstProjectSPK (SPKCode, SPKDate, ProjectID, CompanyID, "
          "SPKRetensionPercentage, "
          "SPKPPhPercentage, StatusID, StatusDesc) VALUES (:c, :d, :p, :co, 5, 4, :s, 'fixture')"),
        {{n("c"), code},
         {n("d"), QDateTime(date, QTime(0, 0))},
         {n("p"), projectID},
         {n("co"), companyID},
         {n("s"), statusID}});
}

// Appends one line and then recomputes the header totals. The UPDATE only touches an existing
// header, so addWorkOrder must run first or the totals never change.
void SpkFixture::addLine(const QString& code, int rap2ID, const QString& quantity,
                         const QString& price, const QString& workDesc) {
    // The aggregate without GROUP BY always yields one row, so with no lines yet COALESCE turns
    // the NULL max into 0 and the first index is 1. The next line gets 2, and so on. The unit is
    // copied from the budget item.
    m_db.exec(
        n("INSERT INTO mstProjectSPKDetail (SPKCode, SPKDIndex, RAP2ID, SPKDWorkDesc, "
          "MeasurementID, "
          "SPKDQuantity, SPKDPriceAmount) SELECT :c, COALESCE(max(SPKDIndex), 0) + 1, :r, :w, "
          "(SELECT MeasurementID FROM mstProjectRAP2 WHERE RAP2ID = :r), CAST(:q AS numeric), "
          "CAST(:p AS numeric) FROM mstProjectSPKDetail WHERE SPKCode = :c"),
        {{n("c"), code},
         {n("r"), rap2ID},
         {n("w"), workDesc},
         {n("q"), quantity},
         {n("p"), price}});
    m_db.exec(n("UPDATE mstProjectSPK s SET SPKTotalAmount = (SELECT round(sum(SPKDQuantity * "
                "SPKDPriceAmount), "
                "2) FROM mstProjectSPKDetail d WHERE d.SPKCode = s.SPKCode), SPKGrandTotalAmount = "
                "(SELECT "
                "round(sum(SPKDQuantity * SPKDPriceAmount), 2) FROM mstProjectSPKDetail d WHERE "
                "d.SPKCode = "
                "s.SPKCode) WHERE s.SPKCode = :c"),
              {{n("c"), code}});
}

// Records a petty-cash use of a budget item. Its receipt code and PC code are both PC- plus the
// next m_counter value, e.g. PC-3, and it has a single detail line with index 1.
void SpkFixture::addPettyCashLine(int projectID, int rap2ID, const QString& quantity,
                                  int statusID) {
    const QString code = n("PC-") + QString::number(++m_counter);
    m_db.exec(n("INSERT INTO mstProjectPC (ReceiptCode, ReceiptDate, ProjectID, PCCode, StatusID) "
                "VALUES (:c, "
                "localtimestamp, :p, :c, :s)"),
              {{n("c"), code}, {n("p"), projectID}, {n("s"), statusID}});
    m_db.exec(n("INSERT INTO mstProjectPCDetail (ReceiptCode, PCDIndex, ProjectID, RAP2ID, "
                "PCDQuantity) VALUES "
                "(:c, 1, :p, :r, CAST(:q AS numeric))"),
              {{n("c"), code}, {n("p"), projectID}, {n("r"), rap2ID}, {n("q"), quantity}});
}

// count(*) always returns one row, so an unknown code gives 0.
int SpkFixture::lineCount(const QString& code) {
    return m_db
        .scalar(n("SELECT count(*) FROM mstProjectSPKDetail WHERE SPKCode = :c"), {{n("c"), code}})
        .toInt();
}

// Tested with count(*) > 0, so an unknown code gives false.
bool SpkFixture::workOrderExists(const QString& code) {
    return m_db.scalar(n("SELECT count(*) FROM mstProjectSPK WHERE SPKCode = :c"), {{n("c"), code}})
               .toInt() > 0;
}

} // namespace skmtest
