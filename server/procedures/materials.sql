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
SECURITY DEFINER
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
SECURITY DEFINER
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

-- ---------------------------------------------------------------- writing requests
-- No screen of the client writes material requests; these functions are
-- the database's interface for it. Status of a request: 1 entry, 11
-- submitted, 2 approved, 3 void. Only status 1 may be edited or submitted.

CREATE OR REPLACE FUNCTION FunPKMStatusDesc(StatusID integer)
RETURNS varchar(256)
LANGUAGE sql IMMUTABLE
AS $$
    SELECT CAST(CASE FunPKMStatusDesc.StatusID
                    WHEN 1 THEN 'Entry'
                    WHEN 11 THEN 'SPB telah diajukan.'
                    WHEN 2 THEN 'SPB telah disetujui.'
                    WHEN 3 THEN 'SPB telah dibatalkan.'
                    WHEN 5 THEN 'SPB telah ditutup.'
                END AS varchar(256));
$$;
COMMENT ON FUNCTION FunPKMStatusDesc(integer) IS
    'Status text of a material request: 1 "Entry", 11 "SPB telah diajukan.", 2 "SPB telah disetujui.", 3 "SPB telah dibatalkan.", 5 "SPB telah ditutup."; null for any other status.';

CREATE OR REPLACE FUNCTION procProjectPKMEntry(
    EntryCode varchar,
    EntryBy varchar,
    EntryFrom varchar,
    PKMCode varchar,
    PKMDate timestamp,
    ProjectID integer,
    DepartmentSymbol varchar,
    OUT Hasil varchar)
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = public
AS $$
DECLARE
    v_mode text := upper(btrim(coalesce(procProjectPKMEntry.EntryCode, '')));
    v_code varchar := btrim(coalesce(procProjectPKMEntry.PKMCode, ''));
    v_department integer;
    v_status integer;
    v_project integer;
BEGIN
    IF v_mode NOT IN ('INSERT', 'UPDATE') THEN
        Hasil := FunHasil('01', 'Mode entry SPB tidak dikenal: ' || coalesce(procProjectPKMEntry.EntryCode, '') || '.');
        RETURN;
    END IF;
    IF v_code = '' THEN
        Hasil := FunHasil('02', 'No. SPB belum diisi.');
        RETURN;
    END IF;
    IF length(v_code) > 50 THEN
        Hasil := FunHasil('02', 'No. SPB terlalu panjang (maksimal 50 karakter).');
        RETURN;
    END IF;
    IF procProjectPKMEntry.PKMDate IS NULL THEN
        Hasil := FunHasil('03', 'Tanggal SPB belum diisi.');
        RETURN;
    END IF;
    v_department := FunDepartmentID(procProjectPKMEntry.DepartmentSymbol);
    IF v_department IS NULL THEN
        Hasil := FunHasil('04', 'Departemen ' || coalesce(procProjectPKMEntry.DepartmentSymbol, '') || ' tidak dikenal.');
        RETURN;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM mstProject p WHERE p.ProjectID = procProjectPKMEntry.ProjectID) THEN
        Hasil := FunHasil('05', 'Proyek tidak ditemukan.');
        RETURN;
    END IF;

    IF v_mode = 'INSERT' THEN
        IF EXISTS (SELECT 1 FROM mstProjectPKM k WHERE k.PKMCode = v_code) THEN
            Hasil := FunHasil('06', 'No. SPB ' || v_code || ' sudah terdaftar.');
            RETURN;
        END IF;
        BEGIN
            INSERT INTO mstProjectPKM (PKMCode, PKMDate, DepartmentID, ProjectID, StatusID, StatusDesc,
                                       EntryBy, EntryFrom, EntryTime)
            VALUES (v_code, procProjectPKMEntry.PKMDate, v_department, procProjectPKMEntry.ProjectID, 1,
                    FunPKMStatusDesc(1), left(procProjectPKMEntry.EntryBy, 100),
                    left(procProjectPKMEntry.EntryFrom, 100), localtimestamp);
        EXCEPTION WHEN unique_violation THEN
            Hasil := FunHasil('06', 'No. SPB ' || v_code || ' sudah terdaftar.');
            RETURN;
        END;
        Hasil := FunHasil('00', 'SPB ' || v_code || ' telah disimpan.');
        RETURN;
    END IF;

    SELECT k.StatusID, k.ProjectID INTO v_status, v_project
    FROM mstProjectPKM k
    WHERE k.PKMCode = v_code
    FOR UPDATE;
    IF NOT FOUND THEN
        Hasil := FunHasil('07', 'SPB ' || v_code || ' tidak ditemukan.');
        RETURN;
    END IF;
    IF v_project <> procProjectPKMEntry.ProjectID THEN
        Hasil := FunHasil('05', 'SPB ' || v_code || ' bukan milik proyek ini.');
        RETURN;
    END IF;
    IF v_status <> 1 THEN
        Hasil := FunHasil('08', 'SPB ' || v_code || ' tidak dapat diubah: '
                                || coalesce(FunPKMStatusDesc(v_status), 'status ' || v_status));
        RETURN;
    END IF;
    -- The lines sent after this call replace the stored ones.
    DELETE FROM mstProjectPKMDetail kd WHERE kd.PKMCode = v_code;
    UPDATE mstProjectPKM k
    SET PKMDate = procProjectPKMEntry.PKMDate,
        ModifyBy = left(procProjectPKMEntry.EntryBy, 100),
        ModifyFrom = left(procProjectPKMEntry.EntryFrom, 100),
        ModifyTime = localtimestamp
    WHERE k.PKMCode = v_code;
    Hasil := FunHasil('00', 'SPB ' || v_code || ' telah disimpan.');
END;
$$;
COMMENT ON FUNCTION procProjectPKMEntry(varchar, varchar, varchar, varchar, timestamp, integer, varchar) IS
    'Material-request header. INSERT creates request PKMCode of ProjectID and the department of DepartmentSymbol in status 1 without lines; UPDATE changes the date of request PKMCode (status 1, same project) and deletes its stored lines: the lines sent next replace them. Refuses with nothing changed: unknown mode (01), number empty or over 50 characters (02), no date (03), unknown department symbol (04), unknown project or another project''s request (05), number taken (06), request not found (07) or not in status 1 (08).';

CREATE OR REPLACE FUNCTION procProjectPKMDetailEntry(
    EntryCode varchar,
    PKMCode varchar,
    ProjectID integer,
    RAP2ID integer,
    MaterialID integer,
    PKMDBrand varchar,
    PKMDModel varchar,
    PKMDSpec varchar,
    PKMDFunction varchar,
    PKMDQuantity numeric,
    PKMDTargetDate timestamp,
    PKMDDesc varchar,
    OUT Hasil varchar)
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = public
AS $$
DECLARE
    v_mode text := upper(btrim(coalesce(procProjectPKMDetailEntry.EntryCode, '')));
    v_code varchar := btrim(coalesce(procProjectPKMDetailEntry.PKMCode, ''));
    v_quantity numeric := round(procProjectPKMDetailEntry.PKMDQuantity, 2);
    v_status integer;
    v_project integer;
    v_by varchar(100);
    v_from varchar(100);
    v_index integer;
BEGIN
    IF v_mode NOT IN ('INSERT', 'UPDATE') THEN
        Hasil := FunHasil('01', 'Mode entry SPB tidak dikenal: ' || coalesce(procProjectPKMDetailEntry.EntryCode, '') || '.');
        RETURN;
    END IF;
    SELECT k.StatusID, k.ProjectID, coalesce(k.ModifyBy, k.EntryBy), coalesce(k.ModifyFrom, k.EntryFrom)
    INTO v_status, v_project, v_by, v_from
    FROM mstProjectPKM k
    WHERE k.PKMCode = v_code
    FOR UPDATE;
    IF NOT FOUND THEN
        Hasil := FunHasil('07', 'SPB ' || v_code || ' tidak ditemukan.');
        RETURN;
    END IF;
    IF v_project IS DISTINCT FROM procProjectPKMDetailEntry.ProjectID THEN
        Hasil := FunHasil('05', 'SPB ' || v_code || ' bukan milik proyek ini.');
        RETURN;
    END IF;
    IF v_status <> 1 THEN
        Hasil := FunHasil('08', 'SPB ' || v_code || ' tidak dapat diubah: '
                                || coalesce(FunPKMStatusDesc(v_status), 'status ' || v_status));
        RETURN;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM mstElement e
                   WHERE e.ElementID = procProjectPKMDetailEntry.MaterialID AND e.ElementType = '01') THEN
        Hasil := FunHasil('09', 'Material belum diisi atau bukan material.');
        RETURN;
    END IF;
    IF procProjectPKMDetailEntry.RAP2ID IS NOT NULL
       AND NOT EXISTS (SELECT 1 FROM mstProjectRAP2 r2
                       WHERE r2.RAP2ID = procProjectPKMDetailEntry.RAP2ID AND r2.ProjectID = v_project) THEN
        Hasil := FunHasil('10', 'Kode RAP tidak ditemukan pada proyek ini.');
        RETURN;
    END IF;
    IF v_quantity IS NULL OR v_quantity <= 0 THEN
        Hasil := FunHasil('11', 'Volume SPB harus lebih besar dari 0 (dua desimal).');
        RETURN;
    END IF;
    IF length(coalesce(procProjectPKMDetailEntry.PKMDBrand, '')) > 256
       OR length(coalesce(procProjectPKMDetailEntry.PKMDModel, '')) > 256
       OR length(coalesce(procProjectPKMDetailEntry.PKMDSpec, '')) > 256
       OR length(coalesce(procProjectPKMDetailEntry.PKMDFunction, '')) > 512
       OR length(coalesce(procProjectPKMDetailEntry.PKMDDesc, '')) > 512 THEN
        Hasil := FunHasil('12', 'Keterangan material terlalu panjang.');
        RETURN;
    END IF;

    SELECT coalesce(max(kd.PKMDIndex), 0) + 1 INTO v_index
    FROM mstProjectPKMDetail kd
    WHERE kd.PKMCode = v_code;
    BEGIN
        INSERT INTO mstProjectPKMDetail (PKMCode, PKMDIndex, RAP2ID, MaterialID, PKMDBrand, PKMDModel, PKMDSpec,
                                         PKMDFunction, PKMDQuantity, PKMDDesc, PKMDTargetDate, EntryBy,
                                         EntryFrom, EntryTime)
        VALUES (v_code, v_index, procProjectPKMDetailEntry.RAP2ID, procProjectPKMDetailEntry.MaterialID,
                procProjectPKMDetailEntry.PKMDBrand, procProjectPKMDetailEntry.PKMDModel,
                procProjectPKMDetailEntry.PKMDSpec, procProjectPKMDetailEntry.PKMDFunction, v_quantity,
                procProjectPKMDetailEntry.PKMDDesc, procProjectPKMDetailEntry.PKMDTargetDate, v_by, v_from,
                localtimestamp);
    EXCEPTION WHEN numeric_value_out_of_range THEN
        Hasil := FunHasil('13', 'Volume SPB terlalu besar.');
        RETURN;
    END;
    Hasil := FunHasil('00', 'Item ' || v_index || ' SPB ' || v_code || ' telah disimpan.');
END;
$$;
COMMENT ON FUNCTION procProjectPKMDetailEntry(varchar, varchar, integer, integer, integer, varchar, varchar, varchar, varchar, numeric, timestamp, varchar) IS
    'Adds one line to material request PKMCode with the next PKMDIndex; the quantity is kept with 2 decimals. Refuses with nothing changed: unknown mode (01), another project''s request (05), request not found (07) or not in status 1 (08), MaterialID not an element of type ''01'' (09), RAP2ID given but not of the request''s project (10), quantity not above 0 after rounding to 2 decimals (11), over-long texts (12), quantity too large (13).';

CREATE OR REPLACE FUNCTION FunProjectPKMSetStatus(
    EntryBy varchar,
    EntryFrom varchar,
    ProjectID integer,
    PKMCode varchar,
    NewStatusID integer,
    AllowedFrom integer[])
RETURNS varchar(255)
LANGUAGE plpgsql
SET search_path = public
AS $$
DECLARE
    v_code varchar := btrim(coalesce(FunProjectPKMSetStatus.PKMCode, ''));
    v_status integer;
    v_project integer;
BEGIN
    SELECT k.StatusID, k.ProjectID INTO v_status, v_project
    FROM mstProjectPKM k
    WHERE k.PKMCode = v_code
    FOR UPDATE;
    IF NOT FOUND THEN
        RETURN FunHasil('07', 'SPB ' || v_code || ' tidak ditemukan.');
    END IF;
    IF v_project IS DISTINCT FROM FunProjectPKMSetStatus.ProjectID THEN
        RETURN FunHasil('05', 'SPB ' || v_code || ' bukan milik proyek ini.');
    END IF;
    IF NOT (v_status = ANY (FunProjectPKMSetStatus.AllowedFrom)) THEN
        RETURN FunHasil('08', 'SPB ' || v_code || ' tidak dapat diubah: '
                              || coalesce(FunPKMStatusDesc(v_status), 'status ' || v_status));
    END IF;
    IF FunProjectPKMSetStatus.NewStatusID = 11
       AND NOT EXISTS (SELECT 1 FROM mstProjectPKMDetail kd WHERE kd.PKMCode = v_code) THEN
        RETURN FunHasil('14', 'SPB ' || v_code || ' belum memiliki item material.');
    END IF;
    IF FunProjectPKMSetStatus.NewStatusID = 3
       AND EXISTS (SELECT 1 FROM mstProjectPODetail pod WHERE pod.PKMCode = v_code) THEN
        RETURN FunHasil('15', 'SPB ' || v_code || ' sudah dipesan (PO) dan tidak dapat dibatalkan.');
    END IF;
    UPDATE mstProjectPKM k
    SET StatusID = FunProjectPKMSetStatus.NewStatusID,
        StatusDesc = FunPKMStatusDesc(FunProjectPKMSetStatus.NewStatusID),
        ModifyBy = left(FunProjectPKMSetStatus.EntryBy, 100),
        ModifyFrom = left(FunProjectPKMSetStatus.EntryFrom, 100),
        ModifyTime = localtimestamp
    WHERE k.PKMCode = v_code;
    RETURN FunHasil('00', 'SPB ' || v_code || ': ' || FunPKMStatusDesc(FunProjectPKMSetStatus.NewStatusID));
END;
$$;
COMMENT ON FUNCTION FunProjectPKMSetStatus(varchar, varchar, integer, varchar, integer, integer[]) IS
    'Internal: called by the material-request functions only. Status change of a material request shared by procProjectPKMSubmit and procProjectPKMVoid: moves request PKMCode of ProjectID from one of AllowedFrom to NewStatusID and answers with a result text. Refuses with nothing changed: not found (07), another project (05), status not in AllowedFrom (08), submitting a request without lines (14), voiding a request that purchase orders name (15).';

CREATE OR REPLACE FUNCTION procProjectPKMSubmit(
    EntryCode varchar,
    EntryBy varchar,
    EntryFrom varchar,
    ProjectID integer,
    PKMCode varchar,
    OUT Hasil varchar)
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = public
AS $$
BEGIN
    Hasil := FunProjectPKMSetStatus(procProjectPKMSubmit.EntryBy, procProjectPKMSubmit.EntryFrom,
                                    procProjectPKMSubmit.ProjectID, procProjectPKMSubmit.PKMCode, 11,
                                    ARRAY[1]);
END;
$$;
COMMENT ON FUNCTION procProjectPKMSubmit(varchar, varchar, varchar, integer, varchar) IS
    'Submits material request PKMCode of ProjectID: status 1 -> 11. EntryCode is not read. Refuses with nothing changed: not found (07), another project (05), not in status 1 (08), without lines (14).';

CREATE OR REPLACE FUNCTION procProjectPKMVoid(
    EntryCode varchar,
    EntryBy varchar,
    EntryFrom varchar,
    ProjectID integer,
    PKMCode varchar,
    OUT Hasil varchar)
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = public
AS $$
BEGIN
    Hasil := FunProjectPKMSetStatus(procProjectPKMVoid.EntryBy, procProjectPKMVoid.EntryFrom,
                                    procProjectPKMVoid.ProjectID, procProjectPKMVoid.PKMCode, 3,
                                    ARRAY[1, 11, 2]);
END;
$$;
COMMENT ON FUNCTION procProjectPKMVoid(varchar, varchar, varchar, integer, varchar) IS
    'Voids material request PKMCode of ProjectID: status 1, 11 or 2 -> 3, unless a purchase-order line names it. EntryCode is not read. Refuses with nothing changed: not found (07), another project (05), not in status 1, 11 or 2 (08), ordered already (15).';
