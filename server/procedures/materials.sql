-- Material requests (SPB, records named PKM): the monitor of request lines
-- against purchase orders and deliveries, and the material list. Requests,
-- purchase orders and material movements are written elsewhere; this file
-- only reads them. Safe to re-run.

CREATE OR REPLACE FUNCTION procProjectPKMView(
    DepartmentSymbol varchar,
    ProjectID integer,
    PeriodStart timestamp,
    PeriodEnd timestamp)
RETURNS SETOF typProjectPKMView
LANGUAGE sql
STABLE
SET search_path = public
AS $$
    WITH prm AS (
        SELECT procProjectPKMView.ProjectID AS ProjectID,
               FunDepartmentID(procProjectPKMView.DepartmentSymbol) AS DepartmentID,
               CAST(procProjectPKMView.PeriodStart AS date) AS DayFirst,
               CAST(procProjectPKMView.PeriodEnd AS date) + 1 AS DayAfter
    ),
    req AS (
        SELECT pkm.*
        FROM mstProjectPKM pkm, prm
        WHERE pkm.ProjectID = prm.ProjectID
          AND pkm.DepartmentID = prm.DepartmentID
          AND pkm.PKMDate >= prm.DayFirst
          AND pkm.PKMDate < prm.DayAfter
    ),
    -- Ordered: purchase-order lines of the request and material.
    ordered AS (
        SELECT pod.PKMCode, pod.MaterialID, sum(pod.PODQuantity) AS Quantity
        FROM mstProjectPODetail pod
        WHERE pod.PKMCode IN (SELECT req.PKMCode FROM req)
        GROUP BY pod.PKMCode, pod.MaterialID
    ),
    -- Delivered: movement lines of the material whose document is one of
    -- those purchase orders. Each purchase order appears once per request and
    -- material, so a movement line is counted once however many order lines
    -- it answers.
    orders AS (
        SELECT DISTINCT pod.PKMCode, pod.MaterialID, pod.POCode
        FROM mstProjectPODetail pod
        WHERE pod.PKMCode IN (SELECT req.PKMCode FROM req)
    ),
    delivered AS (
        SELECT o.PKMCode, o.MaterialID, sum(md.MDQuantity) AS Quantity
        FROM orders o
        JOIN mstMaterialMovement mm ON mm.DocumentNo = o.POCode
        JOIN mstMaterialMovementDetail md
          ON md.MovementCode = mm.MovementCode AND md.MaterialID = o.MaterialID
        GROUP BY o.PKMCode, o.MaterialID
    )
    SELECT req.DepartmentID,
           req.ProjectID,
           p.ProjectCode,
           p.ProjectName,
           CAST(p.ProjectCode || ' - ' || p.ProjectName AS varchar(128)),
           CAST(req.PKMCode AS varchar(100)),
           req.PKMDate,
           req.StatusID,
           req.StatusDesc,
           pkmd.MaterialID,
           m.ElementCode,
           m.ElementName,
           m.MeasurementID,
           me.MeasurementCode,
           me.MeasurementName,
           pkmd.PKMDIndex,
           pkmd.PKMDBrand,
           pkmd.PKMDModel,
           pkmd.PKMDSpec,
           pkmd.PKMDQuantity,
           pkmd.PKMDFunction,
           pkmd.PKMDDesc,
           pkmd.PKMDTargetDate,
           CAST(o.Quantity AS numeric(32, 8)),
           CAST(dl.Quantity AS numeric(32, 8)),
           CAST(coalesce(pkmd.PKMDQuantity, 0) - coalesce(o.Quantity, 0) AS numeric(32, 8)),
           CAST(coalesce(o.Quantity, 0) - coalesce(dl.Quantity, 0) AS numeric(32, 8))
    FROM req
    LEFT JOIN mstProject p ON p.ProjectID = req.ProjectID
    LEFT JOIN mstProjectPKMDetail pkmd ON pkmd.PKMCode = req.PKMCode
    LEFT JOIN mstElement m ON m.ElementID = pkmd.MaterialID
    LEFT JOIN prefMeasurement me ON me.MeasurementID = m.MeasurementID
    LEFT JOIN ordered o ON o.PKMCode = pkmd.PKMCode AND o.MaterialID = pkmd.MaterialID
    LEFT JOIN delivered dl ON dl.PKMCode = pkmd.PKMCode AND dl.MaterialID = pkmd.MaterialID
    ORDER BY req.PKMCode, pkmd.PKMDIndex;
$$;
COMMENT ON FUNCTION procProjectPKMView(varchar, integer, timestamp, timestamp) IS
    'Material-request monitor: one row per line of the requests of ProjectID and of the department whose symbol is DepartmentSymbol, dated (date part) from PeriodStart to PeriodEnd, both days included; a request without lines gives one row with empty line columns. POQuantity = sum of PODQuantity over purchase-order lines of this request and material; DOQuantity = sum of MDQuantity over movement lines of this material whose movement''s DocumentNo is one of those purchase orders, each movement line counted once (both null when none). OSPKMQuantity = PKMDQuantity - POQuantity (negative when over-ordered), OSPOQuantity = POQuantity - DOQuantity, nulls read as 0. Two lines of one request for the same material each show the request''s totals for that material. Unknown department: no rows. Ordered by request and line.';

CREATE OR REPLACE FUNCTION procMaterialList()
RETURNS TABLE (
    ElementID integer,
    ElementType varchar(5),
    ElementCode varchar(20),
    ElementName varchar(100),
    MeasurementID integer,
    MeasurementCode varchar(25),
    ElementDesc varchar(256))
LANGUAGE sql
STABLE
SET search_path = public
AS $$
    SELECT e.ElementID, e.ElementType, e.ElementCode, e.ElementName, e.MeasurementID,
           m.MeasurementCode, e.ElementDesc
    FROM mstElement e
    LEFT JOIN prefMeasurement m ON m.MeasurementID = e.MeasurementID
    WHERE e.ElementType = '01'
    ORDER BY e.ElementCode;
$$;
COMMENT ON FUNCTION procMaterialList() IS
    'The material list: elements of type ''01'' with their unit code, ordered by ElementCode.';
