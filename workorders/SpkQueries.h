#pragma once

// SQL text of the work-order queries of TDMSPK. Parameters are named
// placeholders bound by value; each query first copies them into a one-row
// "prm" set and uses only that afterwards.
//
// Committed volume of a budget item (TrxPreviousQuantity) is the server's
// rule: vwProjectRAPCommitted / FunRAPCommittedVolume (work-order lines in
// status 2, 11 or 5 and petty-cash lines whose voucher is in 2 or 11).
namespace SpkQueries {

// Budget labour items of a project (element type '02' or no element), with
// their committed volume. Parameter :ProjectID.
inline constexpr const char* kProjectRAPUpah = R"sql(
WITH prm AS (SELECT CAST(:ProjectID AS integer) AS ProjectID)
SELECT r2.RAP2ID,
       r2.ProjectID,
       r2.CoaID,
       co.CoaCode,
       co.CoaName,
       CAST(co.CoaCode || ' - ' || co.CoaName AS varchar(153)) AS COAFullName,
       r2.RAPIndex,
       r2.RAP2Index,
       r2.RAP2Desc,
       r.RAPDesc,
       r.RAPLocation,
       CAST(r2.RAP2Desc || ' (' || r.RAPLocation || ')' AS varchar(359)) AS RAPFullName,
       r2.ElementID,
       r2.MeasurementID,
       m.MeasurementCode,
       r2.RAPQuantity,
       r2.RAPPriceAmount,
       r2.RAPTotalAmount,
       r2.IsValidateType,
       CAST(coalesce(v.CommittedQuantity, 0) AS numeric(32, 3)) AS TrxPreviousQuantity
FROM mstProjectRAP2 r2
CROSS JOIN prm
LEFT JOIN mstProjectRAP r
  ON r.ProjectID = r2.ProjectID AND r.CoaID = r2.CoaID AND r.RAPIndex = r2.RAPIndex
LEFT JOIN prefCOA co ON co.CoaID = r2.CoaID
LEFT JOIN mstElement e ON e.ElementID = r2.ElementID
LEFT JOIN prefMeasurement m ON m.MeasurementID = r2.MeasurementID
LEFT JOIN vwProjectRAPCommitted v ON v.RAP2ID = r2.RAP2ID AND v.ProjectID = r2.ProjectID
WHERE r2.ProjectID = prm.ProjectID
  AND (e.ElementType = '02' OR e.ElementType IS NULL)
)sql";

// One budget item (no element-type filter) with its committed volume: what a
// new line is checked against. Parameter :RAP2ID.
inline constexpr const char* kProjectRAPUpahDetail = R"sql(
WITH prm AS (SELECT CAST(:RAP2ID AS integer) AS RAP2ID)
SELECT r2.RAP2ID,
       r2.ProjectID,
       r2.CoaID,
       co.CoaCode,
       co.CoaName,
       CAST(co.CoaCode || ' - ' || co.CoaName AS varchar(153)) AS COAFullName,
       r2.RAPIndex,
       r2.RAP2Index,
       r2.RAP2Desc,
       r.RAPLocation,
       CAST(r2.RAP2Desc || ' (' || r.RAPLocation || ')' AS varchar(359)) AS RAPFullName,
       r2.ElementID,
       r2.MeasurementID,
       m.MeasurementCode,
       r2.RAPQuantity,
       r2.RAPPriceAmount,
       r2.RAPTotalAmount,
       r2.IsValidateType,
       CAST(FunRAPCommittedVolume(r2.RAP2ID) AS numeric(32, 3)) AS TrxPreviousQuantity
FROM mstProjectRAP2 r2
CROSS JOIN prm
LEFT JOIN mstProjectRAP r
  ON r.ProjectID = r2.ProjectID AND r.CoaID = r2.CoaID AND r.RAPIndex = r2.RAPIndex
LEFT JOIN prefCOA co ON co.CoaID = r2.CoaID
LEFT JOIN mstElement e ON e.ElementID = r2.ElementID
LEFT JOIN prefMeasurement m ON m.MeasurementID = r2.MeasurementID
WHERE r2.RAP2ID = prm.RAP2ID
)sql";

// The work-order register of a period: the columns of procProjectSPKMandorViewR2, read
// from FunProjectSPKMandorViewRows without its sort; the grid groups them by foreman and
// number and orders the lines. Parameters :ProjectID, :PeriodBegin, :PeriodEnd (days, both
// included). kProjectSPKMandorView reads every row; the register's reader takes the same
// rows in two parts, the first few work orders (rows at once) and then the rest in parts
// joined on the client.
#define SKM_SPK_REGISTER_SELECT(slice)                                                             \
    "SELECT v.SPKCode, v.SPKDate, v.ProjectID, v.ProjectCode, v.ProjectName, v.ProjectYear,\n"     \
    "       v.City, v.Province, v.ProjectManager, v.ProjectCompanyName, v.CompanyID,\n"            \
    "       v.MandorName, v.MandorTelp, v.SPKRetensionPercentage, v.SPKPPhPercentage,\n"           \
    "       v.SPKTotalAmount, v.SPKDesc3, v.StatusID, v.StatusDesc, v.SPKDIndex, v.RAP2ID,\n"      \
    "       v.CoaID, v.Category, v.CategorySub, v.CoaFullName, v.CoaCode, v.CoaName,\n"            \
    "       v.RAPIndex, v.RAPDesc, v.RAPLocation, v.RAP2Index, v.RAP2Desc, v.SPKDWorkDesc,\n"      \
    "       v.MeasurementID, v.MeasurementCode, v.SPKDQuantity, v.SPKDPriceAmount,\n"              \
    "       v.SPKDTotalAmount, v.SPKDDesc, v.RealisasiQuantity, v.RealisasiTotalAmount,\n"         \
    "       v.RealisasiPercentage, v.SPKPPn\n"                                                     \
    "FROM FunProjectSPKMandorViewRows(CAST(:ProjectID AS integer),\n"                              \
    "    CAST(:PeriodBegin AS timestamp), CAST(:PeriodEnd AS timestamp), " slice ") v\n"

inline constexpr const char* kProjectSPKMandorView = SKM_SPK_REGISTER_SELECT("0, NULL");
// The first work orders of the period's order: enough lines for a screenful.
inline constexpr const char* kProjectSPKMandorViewFirst = SKM_SPK_REGISTER_SELECT("0, 10");

#undef SKM_SPK_REGISTER_SELECT

// The rest as its parts, joined on the client (db::ClientJoin): the lines, completed by their
// work order's header, their budget item and the project, each read once.
#define SKM_SPK_REGISTER_PART(fn)                                                                  \
    "SELECT * FROM " fn "(CAST(:ProjectID AS integer), CAST(:PeriodBegin AS timestamp),\n"         \
    "    CAST(:PeriodEnd AS timestamp), 10, NULL)\n"

inline constexpr const char* kProjectSPKMandorViewRestLines =
    SKM_SPK_REGISTER_PART("FunProjectSPKMandorViewLines");
inline constexpr const char* kProjectSPKMandorViewRestHeaders =
    SKM_SPK_REGISTER_PART("FunProjectSPKMandorViewHeaders");
inline constexpr const char* kProjectSPKMandorViewRestItems =
    SKM_SPK_REGISTER_PART("FunProjectSPKMandorViewItems");
inline constexpr const char* kProjectSPKMandorViewProject =
    "SELECT * FROM FunProjectSPKMandorViewProject(CAST(:ProjectID AS integer))\n";

#undef SKM_SPK_REGISTER_PART

// The rows of one work order's printout (dataset frxSPKPrint): one row per
// line in line order, one row with empty line columns for a work order
// without lines. Project manager and director as vwProjectLeader names them.
// Parameter :SPKCode.
inline constexpr const char* kSPKPrint = R"sql(
WITH prm AS (SELECT CAST(:SPKCode AS varchar(50)) AS SPKCode)
SELECT p.ProjectID, p.ProjectCode, p.ProjectName, c.CompanyName AS ProjectCompanyName,
       pl.ProjectManager, pl.ProjectDirector,
       p.Address1, p.Address2, p.City, p.Province,
       s.SPKCode, s.SPKDate, c2.CompanyName AS MandorName, c2.CompanyFixedPhone AS MandorTelp,
       s.SPKTotalAmount, s.SPKRetensionPercentage, s.SPKPPhPercentage, s.SPKPPn,
       s.SPKPPnAmount, s.SPKGrandTotalAmount, s.SPKDesc3, s.StatusID,
       sd.SPKDIndex, sd.RAP2ID, r.CoaID, r.RAPIndex, sd.MeasurementID,
       co.CoaCode, co.CoaName, m.MeasurementCode, sd.SPKDWorkDesc, sd.SPKDQuantity,
       sd.SPKDPriceAmount, sd.SPKDDesc,
       CAST(sd.SPKDQuantity * sd.SPKDPriceAmount AS numeric(32, 5)) AS SPKDTotalAmount,
       FunTerbilangReal(s.SPKGrandTotalAmount) AS SPKTotalAmountSays
FROM prm
JOIN mstProjectSPK s ON s.SPKCode = prm.SPKCode
LEFT OUTER JOIN mstProject p ON p.ProjectID = s.ProjectID
LEFT OUTER JOIN vwProjectLeader pl ON pl.ProjectID = s.ProjectID
LEFT OUTER JOIN mstCompany c ON c.CompanyID = p.ProjectClientCompanyID
LEFT OUTER JOIN mstCompany c2 ON c2.CompanyID = s.CompanyID
LEFT OUTER JOIN mstProjectSPKDetail sd ON sd.SPKCode = s.SPKCode
LEFT OUTER JOIN mstProjectRAP2 r ON r.RAP2ID = sd.RAP2ID
LEFT OUTER JOIN prefCOA co ON co.CoaID = r.CoaID
LEFT OUTER JOIN prefMeasurement m ON m.MeasurementID = sd.MeasurementID
ORDER BY sd.SPKDIndex
)sql";

} // namespace SpkQueries
