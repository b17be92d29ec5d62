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

} // namespace SpkQueries
