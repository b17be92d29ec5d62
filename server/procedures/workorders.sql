-- Foreman work orders (SPK Mandor): entry, lines, submission, deletion,
-- status changes of the approving office, and the register. Safe to re-run.
--
-- Status of a work order: 1 entry, 11 submitted, 2 approved, 5 terminated,
-- 3 cancelled. Only status 1 may be edited, deleted or submitted.
-- Committed budget volume of an item: FunRAPCommittedVolume (10_budget_common.sql).

CREATE OR REPLACE FUNCTION FunSPKStatusDesc(StatusID integer)
RETURNS varchar(255)
LANGUAGE sql IMMUTABLE
SET search_path = public
AS $$
    SELECT CAST(CASE FunSPKStatusDesc.StatusID
                    WHEN 1 THEN 'Entry'
                    WHEN 11 THEN 'SPK telah diajukan.'
                    WHEN 2 THEN 'SPK telah disetujui.'
                    WHEN 5 THEN 'SPK telah diputus.'
                    WHEN 3 THEN 'SPK telah dibatalkan.'
                END AS varchar(255));
$$;
COMMENT ON FUNCTION FunSPKStatusDesc(integer) IS
    'Status text of a work order as stored in mstProjectSPK.StatusDesc: 1 "Entry", 11 "SPK telah diajukan.", 2 "SPK telah disetujui.", 5 "SPK telah diputus.", 3 "SPK telah dibatalkan."; null for any other status.';

-- Not SECURITY DEFINER: callable only from the writing functions (sa may not
-- update mstProjectSPK itself).
CREATE OR REPLACE FUNCTION FunProjectSPKRecalc(SPKCode varchar)
RETURNS varchar(255)
LANGUAGE plpgsql
SET search_path = public
AS $$
DECLARE
    v_ppn boolean;
    v_total numeric;
    v_rate numeric;
BEGIN
    SELECT s.SPKPPn INTO v_ppn
    FROM mstProjectSPK s
    WHERE s.SPKCode = FunProjectSPKRecalc.SPKCode;
    IF NOT FOUND THEN
        RETURN 'SPK tidak ditemukan.';
    END IF;

    SELECT round(coalesce(sum(d.SPKDQuantity * d.SPKDPriceAmount), 0), 2) INTO v_total
    FROM mstProjectSPKDetail d
    WHERE d.SPKCode = FunProjectSPKRecalc.SPKCode;

    v_rate := 0;
    IF v_ppn THEN
        v_rate := FunSettingNumeric('PPnPercentage');
        IF v_rate IS NULL THEN
            RETURN 'Tarif PPn (PPnPercentage) belum diatur di server.';
        END IF;
    END IF;

    UPDATE mstProjectSPK s
    SET SPKTotalAmount = v_total,
        SPKPPnAmount = v_total * v_rate / 100,
        SPKGrandTotalAmount = v_total + v_total * v_rate / 100
    WHERE s.SPKCode = FunProjectSPKRecalc.SPKCode;
    RETURN NULL;
END;
$$;
COMMENT ON FUNCTION FunProjectSPKRecalc(varchar) IS
    'Internal: called by the work-order functions only. Recomputes the header totals of a work order from its lines: SPKTotalAmount = sum of SPKDQuantity x SPKDPriceAmount rounded to 2 places; SPKPPnAmount = total x admSetting PPnPercentage / 100 when SPKPPn is set, else 0; SPKGrandTotalAmount = total + PPn. Returns null on success, else the reason (unknown work order, PPn rate missing) with nothing changed.';

-- Not SECURITY DEFINER: called only from the writing functions, which run as
-- the owner.
CREATE OR REPLACE FUNCTION FunProjectSPKLock(
    SPKCode varchar,
    Action varchar,
    ExpectedProjectID integer,
    OUT Refusal varchar,
    OUT CurrentStatusID integer,
    OUT CurrentProjectID integer,
    OUT LastBy varchar,
    OUT LastFrom varchar)
LANGUAGE plpgsql
SET search_path = public
AS $$
BEGIN
    SELECT s.StatusID, s.ProjectID, coalesce(s.ModifyBy, s.EntryBy), coalesce(s.ModifyFrom, s.EntryFrom)
    INTO CurrentStatusID, CurrentProjectID, LastBy, LastFrom
    FROM mstProjectSPK s
    WHERE s.SPKCode = FunProjectSPKLock.SPKCode
    FOR UPDATE;
    IF NOT FOUND THEN
        Refusal := FunHasil('08', 'SPK ' || FunProjectSPKLock.SPKCode || ' tidak ditemukan.');
    ELSIF FunProjectSPKLock.ExpectedProjectID IS NOT NULL
          AND CurrentProjectID IS DISTINCT FROM FunProjectSPKLock.ExpectedProjectID THEN
        Refusal := FunHasil('05', 'SPK ' || FunProjectSPKLock.SPKCode || ' bukan milik proyek ini.');
    ELSIF FunProjectSPKLock.Action IS NOT NULL AND CurrentStatusID <> 1 THEN
        Refusal := FunHasil('09', 'SPK ' || FunProjectSPKLock.SPKCode || ' tidak dapat '
                                  || FunProjectSPKLock.Action || ': '
                                  || coalesce(FunSPKStatusDesc(CurrentStatusID), 'status ' || CurrentStatusID));
    END IF;
END;
$$;
COMMENT ON FUNCTION FunProjectSPKLock(varchar, varchar, integer) IS
    'Internal: called by the work-order functions only. Locks the header of work order SPKCode (FOR UPDATE) and returns its StatusID, ProjectID and last writer (ModifyBy/From, else EntryBy/From). Refusal is null when the caller may go on, else a Hasil text: not found (08); ExpectedProjectID given and another project (05); Action given (the verb of the message, e.g. "diubah") and the work order not in status 1 (09).';

CREATE OR REPLACE FUNCTION procProjectSPKMandorEntry(
    EntryCode varchar,
    EntryBy varchar,
    EntryFrom varchar,
    SPKCode varchar,
    SPKCodeNew varchar,
    SPKDate timestamp,
    ProjectID integer,
    CompanyID integer,
    SPKTotalAmount numeric,
    SPKRetensionPercentage numeric,
    SPKPPhPercentage numeric,
    SPKDesc3 varchar,
    OUT Hasil varchar)
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = public
AS $$
DECLARE
    v_mode text := upper(btrim(coalesce(procProjectSPKMandorEntry.EntryCode, '')));
    v_old varchar := btrim(coalesce(procProjectSPKMandorEntry.SPKCode, ''));
    v_new varchar := btrim(coalesce(procProjectSPKMandorEntry.SPKCodeNew, ''));
    v_retension numeric := coalesce(procProjectSPKMandorEntry.SPKRetensionPercentage, 0);
    v_pph numeric := coalesce(procProjectSPKMandorEntry.SPKPPhPercentage, 0);
    v_refusal varchar;
    v_taken varchar;
    v_error varchar;
BEGIN
    PERFORM FunAuditActor(procProjectSPKMandorEntry.EntryBy, procProjectSPKMandorEntry.EntryFrom);
    IF v_mode NOT IN ('INSERT', 'UPDATE') THEN
        Hasil := FunHasil('01', 'Mode entry SPK tidak dikenal: ' || coalesce(procProjectSPKMandorEntry.EntryCode, '') || '.');
        RETURN;
    END IF;
    IF v_new = '' AND v_mode = 'INSERT' THEN
        v_new := v_old;
    END IF;
    IF v_new = '' OR (v_mode = 'UPDATE' AND v_old = '') THEN
        Hasil := FunHasil('02', 'No. SPK belum diisi.');
        RETURN;
    END IF;
    IF length(v_new) > 50 THEN
        Hasil := FunHasil('02', 'No. SPK terlalu panjang (maksimal 50 karakter).');
        RETURN;
    END IF;
    IF procProjectSPKMandorEntry.SPKDate IS NULL THEN
        Hasil := FunHasil('03', 'Tanggal SPK belum diisi.');
        RETURN;
    END IF;
    IF v_retension < 0 OR v_retension > 100 OR v_pph < 0 OR v_pph > 100 THEN
        Hasil := FunHasil('04', 'Persentase retensi dan PPh harus antara 0 dan 100.');
        RETURN;
    END IF;
    IF length(coalesce(procProjectSPKMandorEntry.SPKDesc3, '')) > 256 THEN
        Hasil := FunHasil('04', 'Catatan SPK terlalu panjang (maksimal 256 karakter).');
        RETURN;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM mstProject p WHERE p.ProjectID = procProjectSPKMandorEntry.ProjectID) THEN
        Hasil := FunHasil('05', 'Proyek tidak ditemukan.');
        RETURN;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM mstCompany c WHERE c.CompanyID = procProjectSPKMandorEntry.CompanyID) THEN
        Hasil := FunHasil('06', 'Mandor (perusahaan) tidak ditemukan.');
        RETURN;
    END IF;

    IF v_mode = 'INSERT' THEN
        SELECT s.SPKCode INTO v_taken FROM mstProjectSPK s WHERE lower(s.SPKCode) = lower(v_new);
        IF FOUND THEN
            Hasil := FunHasil('07', 'No. SPK ' || v_new || ' sudah terdaftar'
                                    || CASE WHEN v_taken <> v_new THEN ' sebagai ' || v_taken ELSE '' END || '.');
            RETURN;
        END IF;
        BEGIN
            INSERT INTO mstProjectSPK (SPKCode, SPKDate, ProjectID, CompanyID, SPKTotalAmount,
                                       SPKRetensionPercentage, SPKPPhPercentage, SPKPPn,
                                       SPKPPnAmount, SPKGrandTotalAmount, SPKDesc3, StatusID,
                                       StatusDesc, EntryBy, EntryFrom, EntryTime)
            VALUES (v_new, procProjectSPKMandorEntry.SPKDate, procProjectSPKMandorEntry.ProjectID,
                    procProjectSPKMandorEntry.CompanyID, 0, v_retension, v_pph, false, 0, 0,
                    procProjectSPKMandorEntry.SPKDesc3, 1, FunSPKStatusDesc(1),
                    left(procProjectSPKMandorEntry.EntryBy, 100),
                    left(procProjectSPKMandorEntry.EntryFrom, 100), localtimestamp);
        EXCEPTION WHEN unique_violation THEN
            Hasil := FunHasil('07', 'No. SPK ' || v_new || ' sudah terdaftar.');
            RETURN;
        END;
        Hasil := FunHasil('00', 'SPK ' || v_new || ' telah disimpan.');
        RETURN;
    END IF;

    SELECT l.Refusal INTO v_refusal
    FROM FunProjectSPKLock(v_old, 'diubah', procProjectSPKMandorEntry.ProjectID) l;
    IF v_refusal IS NOT NULL THEN
        Hasil := v_refusal;
        RETURN;
    END IF;
    -- Another work order with the number in any letter case; changing only the
    -- case of its own number is allowed.
    SELECT s.SPKCode INTO v_taken
    FROM mstProjectSPK s
    WHERE lower(s.SPKCode) = lower(v_new) AND s.SPKCode <> v_old;
    IF FOUND THEN
        Hasil := FunHasil('07', 'No. SPK ' || v_new || ' sudah terdaftar'
                                || CASE WHEN v_taken <> v_new THEN ' sebagai ' || v_taken ELSE '' END || '.');
        RETURN;
    END IF;

    -- The lines sent after this call replace the stored ones. A refusal in
    -- this block undoes the delete with it.
    BEGIN
        DELETE FROM mstProjectSPKDetail d WHERE d.SPKCode = v_old;
        UPDATE mstProjectSPK s
        SET SPKCode = v_new,
            SPKDate = procProjectSPKMandorEntry.SPKDate,
            CompanyID = procProjectSPKMandorEntry.CompanyID,
            SPKRetensionPercentage = v_retension,
            SPKPPhPercentage = v_pph,
            SPKDesc3 = procProjectSPKMandorEntry.SPKDesc3,
            ModifyBy = left(procProjectSPKMandorEntry.EntryBy, 100),
            ModifyFrom = left(procProjectSPKMandorEntry.EntryFrom, 100),
            ModifyTime = localtimestamp
        WHERE s.SPKCode = v_old;
        v_error := FunProjectSPKRecalc(v_new);
        IF v_error IS NOT NULL THEN
            RAISE EXCEPTION USING ERRCODE = 'SKM01', MESSAGE = v_error;
        END IF;
    EXCEPTION
        WHEN unique_violation THEN
            Hasil := FunHasil('07', 'No. SPK ' || v_new || ' sudah terdaftar.');
            RETURN;
        WHEN SQLSTATE 'SKM01' THEN
            Hasil := FunHasil('10', SQLERRM);
            RETURN;
    END;
    Hasil := FunHasil('00', 'SPK ' || v_new || ' telah disimpan.');
END;
$$;
COMMENT ON FUNCTION procProjectSPKMandorEntry(varchar, varchar, varchar, varchar, varchar, timestamp, integer, integer, numeric, numeric, numeric, varchar) IS
    'Work-order header. INSERT creates work order SPKCodeNew (or SPKCode when empty) in status 1 with no lines; UPDATE changes work order SPKCode (status 1, same project), renames it to SPKCodeNew and deletes its stored lines: the lines sent next replace them. Header totals are always computed from the lines; SPKTotalAmount is ignored. Refuses with nothing changed: unknown mode (01), empty or over-long number (02), no date (03), percentages outside 0..100 or over-long note (04), unknown project or another project''s work order (05), unknown company (06), number already used by another work order in any letter case (07), work order not found (08) or not in status 1 (09). Answers "00- SPK <code> telah disimpan.".';

CREATE OR REPLACE FUNCTION procProjectSPKMandorDetailEntry(
    EntryCode varchar,
    SPKCode varchar,
    RAP2ID integer,
    SPKDWorkDesc varchar,
    MeasurementID integer,
    SPKDQuantity numeric,
    SPKDPriceAmount numeric,
    SPKDDesc varchar,
    OUT Hasil varchar)
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = public
AS $$
DECLARE
    v_mode text := upper(btrim(coalesce(procProjectSPKMandorDetailEntry.EntryCode, '')));
    v_code varchar := btrim(coalesce(procProjectSPKMandorDetailEntry.SPKCode, ''));
    v_refusal varchar;
    v_project integer;
    v_by varchar(100);
    v_from varchar(100);
    v_index integer;
    v_error varchar;
BEGIN
    IF v_mode NOT IN ('INSERT', 'UPDATE') THEN
        Hasil := FunHasil('01', 'Mode entry SPK tidak dikenal: ' || coalesce(procProjectSPKMandorDetailEntry.EntryCode, '') || '.');
        RETURN;
    END IF;

    SELECT l.Refusal, l.CurrentProjectID, l.LastBy, l.LastFrom
    INTO v_refusal, v_project, v_by, v_from
    FROM FunProjectSPKLock(v_code, 'diubah', NULL) l;
    IF v_refusal IS NOT NULL THEN
        Hasil := v_refusal;
        RETURN;
    END IF;
    IF NOT EXISTS (SELECT 1
                   FROM mstProjectRAP2 r2
                   LEFT JOIN mstElement e ON e.ElementID = r2.ElementID
                   WHERE r2.RAP2ID = procProjectSPKMandorDetailEntry.RAP2ID
                     AND r2.ProjectID = v_project
                     AND (e.ElementType = '02' OR e.ElementType IS NULL)) THEN
        Hasil := FunHasil('11', 'Item RAP bukan pekerjaan upah proyek ini.');
        RETURN;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM prefMeasurement m
                   WHERE m.MeasurementID = procProjectSPKMandorDetailEntry.MeasurementID) THEN
        Hasil := FunHasil('12', 'Satuan tidak dikenal.');
        RETURN;
    END IF;
    IF procProjectSPKMandorDetailEntry.SPKDPriceAmount IS NULL
       OR procProjectSPKMandorDetailEntry.SPKDPriceAmount <= 0 THEN
        Hasil := FunHasil('13', 'Harga SPK harus lebih besar dari 0.');
        RETURN;
    END IF;
    IF procProjectSPKMandorDetailEntry.SPKDQuantity IS NULL
       OR procProjectSPKMandorDetailEntry.SPKDQuantity < 0 THEN
        Hasil := FunHasil('14', 'Volume SPK tidak boleh negatif.');
        RETURN;
    END IF;
    IF length(coalesce(procProjectSPKMandorDetailEntry.SPKDWorkDesc, '')) > 256
       OR length(coalesce(procProjectSPKMandorDetailEntry.SPKDDesc, '')) > 256 THEN
        Hasil := FunHasil('15', 'Uraian atau keterangan terlalu panjang (maksimal 256 karakter).');
        RETURN;
    END IF;

    SELECT coalesce(max(d.SPKDIndex), 0) + 1 INTO v_index
    FROM mstProjectSPKDetail d
    WHERE d.SPKCode = v_code;

    BEGIN
        INSERT INTO mstProjectSPKDetail (SPKCode, SPKDIndex, RAP2ID, SPKDWorkDesc, MeasurementID,
                                         SPKDQuantity, SPKDPriceAmount, SPKDDesc, EntryBy,
                                         EntryFrom, EntryTime)
        VALUES (v_code, v_index, procProjectSPKMandorDetailEntry.RAP2ID,
                procProjectSPKMandorDetailEntry.SPKDWorkDesc,
                procProjectSPKMandorDetailEntry.MeasurementID,
                procProjectSPKMandorDetailEntry.SPKDQuantity,
                procProjectSPKMandorDetailEntry.SPKDPriceAmount,
                procProjectSPKMandorDetailEntry.SPKDDesc, v_by, v_from, localtimestamp);
        v_error := FunProjectSPKRecalc(v_code);
        IF v_error IS NOT NULL THEN
            RAISE EXCEPTION USING ERRCODE = 'SKM01', MESSAGE = v_error;
        END IF;
    EXCEPTION
        WHEN numeric_value_out_of_range THEN
            Hasil := FunHasil('16', 'Volume atau harga SPK terlalu besar.');
            RETURN;
        WHEN SQLSTATE 'SKM01' THEN
            Hasil := FunHasil('10', SQLERRM);
            RETURN;
    END;
    Hasil := FunHasil('00', 'Item pekerjaan ' || v_index || ' telah disimpan.');
END;
$$;
COMMENT ON FUNCTION procProjectSPKMandorDetailEntry(varchar, varchar, integer, varchar, integer, numeric, numeric, varchar) IS
    'Adds one line to work order SPKCode with the next SPKDIndex and recomputes the header totals (see FunProjectSPKRecalc). Refuses with nothing changed: unknown mode (01), work order not found (08) or not in status 1 (09), item not a labour item (element type 02 or none) of the work order''s project (11), unknown unit (12), price not above 0 (13), negative volume (14), over-long texts (15), amounts too large (16), PPn rate missing (10). Volume is not checked against the budget here: lines of status-1 work orders commit nothing until submitted.';

-- The lines of a work order in one call, checked as procProjectSPKMandorDetailEntry
-- checks one line, set-wise: one validation query over all lines, one insert,
-- the header totals computed once. Lines is a JSON array of objects with the
-- keys RAP2ID, SPKDWorkDesc, MeasurementID, SPKDQuantity, SPKDPriceAmount,
-- SPKDDesc; numbers may be JSON numbers or texts ("1250.5"), so decimals need
-- not pass through floating point on the client.
CREATE OR REPLACE FUNCTION procProjectSPKMandorDetailEntryBulk(
    EntryCode varchar,
    SPKCode varchar,
    Lines jsonb,
    OUT Hasil varchar)
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = public
AS $$
DECLARE
    v_mode text := upper(btrim(coalesce(procProjectSPKMandorDetailEntryBulk.EntryCode, '')));
    v_code varchar := btrim(coalesce(procProjectSPKMandorDetailEntryBulk.SPKCode, ''));
    v_lines jsonb := procProjectSPKMandorDetailEntryBulk.Lines;
    v_refusal varchar;
    v_project integer;
    v_by varchar(100);
    v_from varchar(100);
    v_ppn boolean;
    v_rate numeric;
    v_base integer;
    v_stored numeric;
    v_count integer;
    v_bad record;
    v_error varchar;
BEGIN
    IF v_mode NOT IN ('INSERT', 'UPDATE') THEN
        Hasil := FunHasil('01', 'Mode entry SPK tidak dikenal: ' || coalesce(procProjectSPKMandorDetailEntryBulk.EntryCode, '') || '.');
        RETURN;
    END IF;

    SELECT l.Refusal, l.CurrentProjectID, l.LastBy, l.LastFrom
    INTO v_refusal, v_project, v_by, v_from
    FROM FunProjectSPKLock(v_code, 'diubah', NULL) l;
    IF v_refusal IS NOT NULL THEN
        Hasil := v_refusal;
        RETURN;
    END IF;
    IF v_lines IS NULL OR jsonb_typeof(v_lines) <> 'array' THEN
        Hasil := FunHasil('23', 'Daftar item pekerjaan tidak valid (harus array JSON).');
        RETURN;
    END IF;

    SELECT s.SPKPPn INTO v_ppn FROM mstProjectSPK s WHERE s.SPKCode = v_code;
    v_rate := CASE WHEN v_ppn THEN FunSettingNumeric('PPnPercentage') ELSE 0 END;
    SELECT coalesce(max(d.SPKDIndex), 0), coalesce(sum(d.SPKDQuantity * d.SPKDPriceAmount), 0)
    INTO v_base, v_stored
    FROM mstProjectSPKDetail d
    WHERE d.SPKCode = v_code;

    -- The first line a run of single calls would refuse, and why: the checks in
    -- the order of procProjectSPKMandorDetailEntry, then the header totals as
    -- they would stand after the line (rate missing, amounts too large).
    SELECT c.LineNo, c.Code, c.Message INTO v_bad
    FROM FunProjectSPKBulkLines(v_lines, v_project) c
    CROSS JOIN LATERAL (SELECT round(v_stored + c.RunningTotal, 2) AS Total) t
    WHERE c.Code IS NOT NULL
       OR v_rate IS NULL
       OR t.Total >= 1e16
       OR abs(round(t.Total * v_rate / 100, 8)) >= 1e16
       OR abs(round(t.Total + t.Total * v_rate / 100, 8)) >= 1e16
    ORDER BY c.LineNo
    LIMIT 1;
    IF FOUND THEN
        IF v_bad.Code IS NULL AND v_rate IS NULL THEN
            v_bad.Code := '10';
            v_bad.Message := 'Tarif PPn (PPnPercentage) belum diatur di server.';
        ELSIF v_bad.Code IS NULL THEN
            v_bad.Code := '16';
            v_bad.Message := 'Volume atau harga SPK terlalu besar.';
        END IF;
        Hasil := FunHasil(v_bad.Code, 'Item pekerjaan ' || v_bad.LineNo || ': ' || v_bad.Message);
        RETURN;
    END IF;

    BEGIN
        INSERT INTO mstProjectSPKDetail (SPKCode, SPKDIndex, RAP2ID, SPKDWorkDesc, MeasurementID,
                                         SPKDQuantity, SPKDPriceAmount, SPKDDesc, EntryBy,
                                         EntryFrom, EntryTime)
        SELECT v_code, v_base + c.LineNo, c.RAP2ID, c.SPKDWorkDesc, c.MeasurementID,
               c.SPKDQuantity, c.SPKDPriceAmount, c.SPKDDesc, v_by, v_from, localtimestamp
        FROM FunProjectSPKBulkLines(v_lines, v_project) c
        ORDER BY c.LineNo;
        GET DIAGNOSTICS v_count = ROW_COUNT;
        v_error := CASE WHEN v_count > 0 THEN FunProjectSPKRecalc(v_code) END;
        IF v_error IS NOT NULL THEN
            RAISE EXCEPTION USING ERRCODE = 'SKM01', MESSAGE = v_error;
        END IF;
    EXCEPTION
        WHEN numeric_value_out_of_range THEN
            Hasil := FunHasil('16', 'Volume atau harga SPK terlalu besar.');
            RETURN;
        WHEN SQLSTATE 'SKM01' THEN
            Hasil := FunHasil('10', SQLERRM);
            RETURN;
    END;
    Hasil := FunHasil('00', v_count || ' item pekerjaan telah disimpan.');
END;
$$;
COMMENT ON FUNCTION procProjectSPKMandorDetailEntryBulk(varchar, varchar, jsonb) IS
    'Adds all lines of work order SPKCode in one call: Lines is a JSON array of objects {RAP2ID, SPKDWorkDesc, MeasurementID, SPKDQuantity, SPKDPriceAmount, SPKDDesc} (numbers as JSON numbers or texts). Applies to each line, in array order, the checks of procProjectSPKMandorDetailEntry; the lines take the next SPKDIndex values in array order and the header totals are computed once. All or nothing: the first line a run of single calls would refuse is answered as "<code>- Item pekerjaan <n>: <the single call''s message>" (n = position in the array from 1; codes 11-16 and 10 as the single call) and nothing is written. Refuses before the lines: unknown mode (01), work order not found (08) or not in status 1 (09), Lines not a JSON array (23); a line that is not an object or carries a value that is not a number where one is expected answers 23 with its number. Answers "00- <count> item pekerjaan telah disimpan.".';

-- Lines of a bulk save parsed and checked one by one (not SECURITY DEFINER:
-- called by procProjectSPKMandorDetailEntryBulk only). Code/Message is the
-- first refusal of procProjectSPKMandorDetailEntry that applies to the line
-- alone (null when none); RunningTotal is the total of this line and the ones
-- before it, as the stored values (3 and 2 decimals) give it.
CREATE OR REPLACE FUNCTION FunProjectSPKBulkLines(Lines jsonb, ProjectID integer)
RETURNS TABLE (LineNo integer, RAP2ID integer, SPKDWorkDesc varchar, MeasurementID integer,
               SPKDQuantity numeric, SPKDPriceAmount numeric, SPKDDesc varchar,
               Code varchar, Message varchar, RunningTotal numeric)
LANGUAGE sql STABLE
SET search_path = public
AS $$
    WITH raw AS (
        SELECT CAST(e.ord AS integer) AS LineNo, e.val AS j, jsonb_typeof(e.val) = 'object' AS IsObject
        FROM jsonb_array_elements(FunProjectSPKBulkLines.Lines) WITH ORDINALITY AS e(val, ord)
    ),
    txt AS (
        -- Scalars as text (null for a missing key or JSON null); objects and
        -- arrays inside a line make it invalid.
        SELECT r.LineNo, r.IsObject,
               CASE WHEN r.IsObject THEN r.j -> 'RAP2ID' END AS jRap,
               CASE WHEN r.IsObject THEN r.j -> 'MeasurementID' END AS jUnit,
               CASE WHEN r.IsObject THEN r.j -> 'SPKDQuantity' END AS jQty,
               CASE WHEN r.IsObject THEN r.j -> 'SPKDPriceAmount' END AS jPrice,
               CASE WHEN r.IsObject THEN r.j -> 'SPKDWorkDesc' END AS jWork,
               CASE WHEN r.IsObject THEN r.j -> 'SPKDDesc' END AS jDesc
        FROM raw r
    ),
    val AS MATERIALIZED (
        SELECT t.LineNo, t.IsObject,
               t.jRap #>> '{}' AS tRap, t.jUnit #>> '{}' AS tUnit,
               t.jQty #>> '{}' AS tQty, t.jPrice #>> '{}' AS tPrice,
               t.jWork #>> '{}' AS tWork, t.jDesc #>> '{}' AS tDesc,
               t.IsObject
               AND coalesce(jsonb_typeof(t.jRap), 'null') IN ('null', 'number', 'string')
               AND coalesce(jsonb_typeof(t.jUnit), 'null') IN ('null', 'number', 'string')
               AND coalesce(jsonb_typeof(t.jQty), 'null') IN ('null', 'number', 'string')
               AND coalesce(jsonb_typeof(t.jPrice), 'null') IN ('null', 'number', 'string')
               AND coalesce(jsonb_typeof(t.jWork), 'null') IN ('null', 'number', 'string', 'boolean')
               AND coalesce(jsonb_typeof(t.jDesc), 'null') IN ('null', 'number', 'string', 'boolean')
               AND coalesce(t.jRap #>> '{}' ~ '^\s*[-+]?[0-9]{1,9}\s*$', true)
               AND coalesce(t.jUnit #>> '{}' ~ '^\s*[-+]?[0-9]{1,9}\s*$', true)
               AND coalesce(t.jQty #>> '{}' ~ '^\s*[-+]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][-+]?[0-9]{1,3})?\s*$', true)
               AND coalesce(t.jPrice #>> '{}' ~ '^\s*[-+]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][-+]?[0-9]{1,3})?\s*$', true)
                   AS Parsable
        FROM txt t
    ),
    typed AS (
        SELECT v.LineNo, v.Parsable,
               CASE WHEN v.Parsable THEN CAST(v.tRap AS integer) END AS RAP2ID,
               CASE WHEN v.Parsable THEN CAST(v.tUnit AS integer) END AS MeasurementID,
               CASE WHEN v.Parsable THEN CAST(v.tQty AS numeric) END AS Quantity,
               CASE WHEN v.Parsable THEN CAST(v.tPrice AS numeric) END AS Price,
               v.tWork, v.tDesc
        FROM val v
    ),
    chk AS (
        SELECT y.*,
               CASE
                   WHEN NOT y.Parsable THEN '23'
                   WHEN r2.RAP2ID IS NULL
                        OR r2.ProjectID <> FunProjectSPKBulkLines.ProjectID
                        OR NOT (e.ElementType = '02' OR e.ElementType IS NULL) THEN '11'
                   WHEN m.MeasurementID IS NULL THEN '12'
                   WHEN y.Price IS NULL OR y.Price <= 0 THEN '13'
                   WHEN y.Quantity IS NULL OR y.Quantity < 0 THEN '14'
                   WHEN length(coalesce(y.tWork, '')) > 256 OR length(coalesce(y.tDesc, '')) > 256 THEN '15'
                   WHEN round(y.Quantity, 3) >= 1e15 OR round(y.Price, 2) >= 1e16 THEN '16'
               END AS Code
        FROM typed y
        LEFT JOIN mstProjectRAP2 r2 ON r2.RAP2ID = y.RAP2ID
        LEFT JOIN mstElement e ON e.ElementID = r2.ElementID
        LEFT JOIN prefMeasurement m ON m.MeasurementID = y.MeasurementID
    )
    SELECT c.LineNo, c.RAP2ID, CAST(c.tWork AS varchar), c.MeasurementID, c.Quantity, c.Price,
           CAST(c.tDesc AS varchar),
           CAST(c.Code AS varchar),
           CAST(CASE c.Code
                    WHEN '23' THEN 'data tidak valid (RAP2ID, MeasurementID, SPKDQuantity dan SPKDPriceAmount harus angka).'
                    WHEN '11' THEN 'Item RAP bukan pekerjaan upah proyek ini.'
                    WHEN '12' THEN 'Satuan tidak dikenal.'
                    WHEN '13' THEN 'Harga SPK harus lebih besar dari 0.'
                    WHEN '14' THEN 'Volume SPK tidak boleh negatif.'
                    WHEN '15' THEN 'Uraian atau keterangan terlalu panjang (maksimal 256 karakter).'
                    WHEN '16' THEN 'Volume atau harga SPK terlalu besar.'
                END AS varchar),
           sum(CASE WHEN c.Code IS NULL THEN round(c.Quantity, 3) * round(c.Price, 2) ELSE 0 END)
               OVER (ORDER BY c.LineNo)
    FROM chk c;
$$;
COMMENT ON FUNCTION FunProjectSPKBulkLines(jsonb, integer) IS
    'Internal: called by the work-order functions only. The lines of a bulk work-order line save, one row per array element in order (LineNo from 1): the parsed values, the first refusal of procProjectSPKMandorDetailEntry that applies to the line alone (Code/Message: 23 not parsable, 11 not a labour item of ProjectID, 12 unknown unit, 13 price not above 0, 14 volume negative or missing, 15 texts over 256, 16 volume or price too large for its column; null when none) and RunningTotal, the sum of volume x price (3 and 2 decimals) of the good lines up to this one.';

CREATE OR REPLACE FUNCTION procProjectSPKMandorSubmit(
    EntryCode varchar,
    EntryBy varchar,
    EntryFrom varchar,
    ProjectID integer,
    SPKCode varchar,
    OUT Hasil varchar)
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = public
AS $$
DECLARE
    v_code varchar := btrim(coalesce(procProjectSPKMandorSubmit.SPKCode, ''));
    v_refusal varchar;
    v_over record;
    v_price record;
BEGIN
    PERFORM FunAuditActor(procProjectSPKMandorSubmit.EntryBy, procProjectSPKMandorSubmit.EntryFrom);
    -- An empty project matches no work order (project IDs start at 1).
    SELECT l.Refusal INTO v_refusal
    FROM FunProjectSPKLock(v_code, 'diajukan', coalesce(procProjectSPKMandorSubmit.ProjectID, 0)) l;
    IF v_refusal IS NOT NULL THEN
        Hasil := v_refusal;
        RETURN;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM mstProjectSPKDetail d WHERE d.SPKCode = v_code) THEN
        Hasil := FunHasil('17', 'SPK ' || v_code || ' belum memiliki item pekerjaan.');
        RETURN;
    END IF;

    -- Serialize submissions that touch the same budget items; the sums below
    -- are read after the locks are held, so they see every committed change.
    PERFORM 1
    FROM mstProjectRAP2 r2
    WHERE r2.RAP2ID IN (SELECT d.RAP2ID FROM mstProjectSPKDetail d WHERE d.SPKCode = v_code)
    ORDER BY r2.RAP2ID
    FOR NO KEY UPDATE;

    SELECT r2.RAP2ID, r2.RAP2Desc, r2.RAPQuantity, own.Quantity,
           cv.Quantity AS Committed
    INTO v_over
    FROM (SELECT d.RAP2ID, sum(d.SPKDQuantity) AS Quantity
          FROM mstProjectSPKDetail d
          WHERE d.SPKCode = v_code
          GROUP BY d.RAP2ID) own
    JOIN mstProjectRAP2 r2 ON r2.RAP2ID = own.RAP2ID
    CROSS JOIN LATERAL (SELECT FunRAPCommittedVolume(own.RAP2ID) AS Quantity) cv
    WHERE left(r2.IsValidateType, 1) = '1'
      AND r2.MeasurementID IS DISTINCT FROM 1
      AND r2.RAPQuantity < cv.Quantity + own.Quantity
    ORDER BY r2.RAP2ID
    LIMIT 1;
    IF FOUND THEN
        Hasil := FunHasil('18', 'Volume SPK melebihi RAP: ' || coalesce(v_over.RAP2Desc, 'item ' || v_over.RAP2ID)
                                || ' (RAP ' || v_over.RAPQuantity::text
                                || ', terpakai ' || v_over.Committed::text
                                || ', SPK ini ' || v_over.Quantity::text || ').');
        RETURN;
    END IF;

    -- Price flag (second character of IsValidateType "1"): no line above the
    -- item's budget price; equal passes.
    SELECT d.SPKDIndex, r2.RAP2ID, r2.RAP2Desc, r2.RAPPriceAmount, d.SPKDPriceAmount
    INTO v_price
    FROM mstProjectSPKDetail d
    JOIN mstProjectRAP2 r2 ON r2.RAP2ID = d.RAP2ID
    WHERE d.SPKCode = v_code
      AND substr(r2.IsValidateType, 2, 1) = '1'
      AND d.SPKDPriceAmount > r2.RAPPriceAmount
    ORDER BY d.SPKDIndex
    LIMIT 1;
    IF FOUND THEN
        Hasil := FunHasil('22', 'Harga SPK melebihi RAP: ' || coalesce(v_price.RAP2Desc, 'item ' || v_price.RAP2ID)
                                || ' (item pekerjaan ' || v_price.SPKDIndex
                                || ': RAP ' || v_price.RAPPriceAmount::text
                                || ', SPK ' || v_price.SPKDPriceAmount::text || ').');
        RETURN;
    END IF;

    UPDATE mstProjectSPK s
    SET StatusID = 11,
        StatusDesc = FunSPKStatusDesc(11),
        ModifyBy = left(procProjectSPKMandorSubmit.EntryBy, 100),
        ModifyFrom = left(procProjectSPKMandorSubmit.EntryFrom, 100),
        ModifyTime = localtimestamp
    WHERE s.SPKCode = v_code;
    Hasil := FunHasil('00', 'SPK ' || v_code || ' telah diajukan.');
END;
$$;
COMMENT ON FUNCTION procProjectSPKMandorSubmit(varchar, varchar, varchar, integer, varchar) IS
    'Submits work order SPKCode of project ProjectID: status 1 -> 11. Re-checks the budget volume of every item with the volume flag (first character of IsValidateType "1") whose unit is not 1: committed volume (lines of other work orders in 2, 11, 5 and petty-cash lines in 2, 11) plus this work order''s lines of the item must not exceed RAPQuantity. Locks the items involved so concurrent submissions serialize. Then the price of every line whose item has the price flag (second character of IsValidateType "1"): not above the item''s RAPPriceAmount. Refuses with nothing changed: not found (08), another project (05), not in status 1 (09), no lines (17), volume over budget (18), price over budget (22, the first such line).';

CREATE OR REPLACE FUNCTION procProjectSPKMandorDelete(
    SPKCode varchar,
    OUT Hasil varchar)
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = public
AS $$
DECLARE
    v_code varchar := btrim(coalesce(procProjectSPKMandorDelete.SPKCode, ''));
    v_refusal varchar;
BEGIN
    SELECT l.Refusal INTO v_refusal
    FROM FunProjectSPKLock(v_code, 'dihapus', NULL) l;
    IF v_refusal IS NOT NULL THEN
        Hasil := v_refusal;
        RETURN;
    END IF;
    BEGIN
        DELETE FROM mstProjectSPKDetail d WHERE d.SPKCode = v_code;
        DELETE FROM mstProjectSPK s WHERE s.SPKCode = v_code;
    EXCEPTION WHEN foreign_key_violation THEN
        Hasil := FunHasil('19', 'SPK ' || v_code || ' sudah memiliki pembayaran dan tidak dapat dihapus.');
        RETURN;
    END;
    Hasil := FunHasil('00', 'SPK ' || v_code || ' telah dihapus.');
END;
$$;
COMMENT ON FUNCTION procProjectSPKMandorDelete(varchar) IS
    'Deletes work order SPKCode and its lines when it is in status 1. Refuses with nothing changed: not found (08), not in status 1 (09), payments recorded against it (19). Answers "00- SPK <code> telah dihapus.".';

CREATE OR REPLACE FUNCTION procProjectSPKMandorSetStatus(
    SPKCode varchar,
    NewStatusID integer,
    EntryBy varchar,
    EntryFrom varchar,
    OUT Hasil varchar)
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = public
AS $$
DECLARE
    v_code varchar := btrim(coalesce(procProjectSPKMandorSetStatus.SPKCode, ''));
    v_new integer := procProjectSPKMandorSetStatus.NewStatusID;
    v_refusal varchar;
    v_status integer;
    v_allowed integer[];
BEGIN
    PERFORM FunAuditActor(procProjectSPKMandorSetStatus.EntryBy, procProjectSPKMandorSetStatus.EntryFrom);
    v_allowed := CASE v_new
                     WHEN 2 THEN ARRAY[11]
                     WHEN 5 THEN ARRAY[11, 2]
                     WHEN 3 THEN ARRAY[1, 11, 2]
                 END;
    IF v_allowed IS NULL THEN
        Hasil := FunHasil('20', 'Status SPK tujuan tidak dikenal: ' || coalesce(v_new::text, '(kosong)') || '.');
        RETURN;
    END IF;
    SELECT l.Refusal, l.CurrentStatusID INTO v_refusal, v_status
    FROM FunProjectSPKLock(v_code, NULL, NULL) l;
    IF v_refusal IS NOT NULL THEN
        Hasil := v_refusal;
        RETURN;
    END IF;
    IF NOT (v_status = ANY (v_allowed)) THEN
        Hasil := FunHasil('21', 'Status SPK ' || v_code || ' tidak dapat diubah dari '
                                || v_status || ' (' || coalesce(FunSPKStatusDesc(v_status), '') || ') ke '
                                || v_new || '.');
        RETURN;
    END IF;
    UPDATE mstProjectSPK s
    SET StatusID = v_new,
        StatusDesc = FunSPKStatusDesc(v_new),
        ModifyBy = left(procProjectSPKMandorSetStatus.EntryBy, 100),
        ModifyFrom = left(procProjectSPKMandorSetStatus.EntryFrom, 100),
        ModifyTime = localtimestamp
    WHERE s.SPKCode = v_code;
    Hasil := FunHasil('00', 'SPK ' || v_code || ': ' || FunSPKStatusDesc(v_new));
END;
$$;
COMMENT ON FUNCTION procProjectSPKMandorSetStatus(varchar, integer, varchar, varchar) IS
    'Status change by the approving office: approve 11 -> 2; terminate 11 or 2 -> 5; cancel 1, 11 or 2 -> 3. StatusDesc follows FunSPKStatusDesc; ModifyBy/ModifyFrom/ModifyTime are set. Refuses with nothing changed: unknown target status (20), not found (08), transition not allowed (21).';

-- The register of a period in parts, for a reader that joins them itself: the header columns
-- come once per work order, the budget-item columns once per item and the project's once,
-- instead of on every line (a year of a large project is 100,000 lines of 5,000 work orders).
-- Each part takes the same slice of ranked work orders as FunProjectSPKMandorViewRows, and
-- together they give exactly its rows (Lines has one row per line, and one with empty line
-- columns for a work order without lines).
CREATE OR REPLACE FUNCTION FunProjectSPKMandorViewHeaders(
    ForProjectID integer,
    FromDate timestamp,
    ToDate timestamp,
    SkipHeaders bigint,
    TakeHeaders bigint)
RETURNS TABLE (
    SPKCode varchar(100),
    SPKDate timestamp,
    CompanyID integer,
    MandorName varchar(100),
    MandorTelp varchar(100),
    SPKRetensionPercentage numeric(24, 8),
    SPKPPhPercentage numeric(24, 8),
    SPKTotalAmount numeric(32, 6),
    SPKDesc3 varchar(512),
    StatusID integer,
    StatusDesc varchar(255),
    SPKPPn boolean,
    HeaderOrder bigint)
LANGUAGE sql
STABLE
AS $$
    SELECT CAST(s.SPKCode AS varchar(100)), s.SPKDate, s.CompanyID,
           CAST(c.CompanyName AS varchar(100)), CAST(c.CompanyFixedPhone AS varchar(100)),
           CAST(s.SPKRetensionPercentage AS numeric(24, 8)),
           CAST(s.SPKPPhPercentage AS numeric(24, 8)), CAST(s.SPKTotalAmount AS numeric(32, 6)),
           CAST(s.SPKDesc3 AS varchar(512)), s.StatusID, s.StatusDesc, s.SPKPPn,
           row_number() OVER (ORDER BY c.CompanyName, s.SPKCode)
    FROM mstProjectSPK s
    LEFT JOIN mstCompany c ON c.CompanyID = s.CompanyID
    WHERE s.ProjectID = FunProjectSPKMandorViewHeaders.ForProjectID
      AND s.SPKDate >= CAST(CAST(FunProjectSPKMandorViewHeaders.FromDate AS date) AS timestamp)
      AND s.SPKDate < CAST(CAST(FunProjectSPKMandorViewHeaders.ToDate AS date) + 1 AS timestamp)
    ORDER BY c.CompanyName, s.SPKCode
    OFFSET coalesce(FunProjectSPKMandorViewHeaders.SkipHeaders, 0)
    LIMIT FunProjectSPKMandorViewHeaders.TakeHeaders
$$;
COMMENT ON FUNCTION FunProjectSPKMandorViewHeaders(integer, timestamp, timestamp, bigint, bigint) IS
    'The work orders of a slice of FunProjectSPKMandorViewRows (same parameters), once each, with their header columns of the register and HeaderOrder, ordered by HeaderOrder.';

CREATE OR REPLACE FUNCTION FunProjectSPKMandorViewLines(
    ForProjectID integer,
    FromDate timestamp,
    ToDate timestamp,
    SkipHeaders bigint,
    TakeHeaders bigint)
RETURNS TABLE (
    SPKCode varchar(100),
    SPKDIndex integer,
    RAP2ID integer,
    SPKDWorkDesc varchar(256),
    MeasurementID integer,
    MeasurementCode varchar(25),
    SPKDQuantity numeric(24, 8),
    SPKDPriceAmount numeric(24, 8),
    SPKDTotalAmount numeric(32, 6),
    SPKDDesc varchar(256),
    RealisasiQuantity numeric(32, 8),
    RealisasiTotalAmount numeric(32, 6),
    RealisasiPercentage numeric(32, 6))
LANGUAGE sql
STABLE
AS $$
    WITH hdr AS MATERIALIZED (
        SELECT h.SPKCode
        FROM FunProjectSPKMandorViewHeaders(FunProjectSPKMandorViewLines.ForProjectID,
                                            FunProjectSPKMandorViewLines.FromDate,
                                            FunProjectSPKMandorViewLines.ToDate,
                                            FunProjectSPKMandorViewLines.SkipHeaders,
                                            FunProjectSPKMandorViewLines.TakeHeaders) h
    )
    SELECT h.SPKCode,
           d.SPKDIndex,
           d.RAP2ID,
           d.SPKDWorkDesc,
           d.MeasurementID,
           m.MeasurementCode,
           CAST(d.SPKDQuantity AS numeric(24, 8)),
           CAST(d.SPKDPriceAmount AS numeric(24, 8)),
           CAST(d.SPKDQuantity * d.SPKDPriceAmount AS numeric(32, 6)),
           d.SPKDDesc,
           CAST(coalesce(paid.PaidQuantity, 0) AS numeric(32, 8)),
           CAST(CASE WHEN paid.PaidQuantity IS NULL THEN 0
                     ELSE paid.PaidQuantity * d.SPKDPriceAmount
                END AS numeric(32, 6)),
           CAST(CASE WHEN paid.PaidQuantity IS NULL OR coalesce(d.SPKDQuantity, 0) = 0 THEN 0
                     ELSE paid.PaidQuantity / d.SPKDQuantity * 100
                END AS numeric(32, 6))
    FROM hdr h
    LEFT JOIN mstProjectSPKDetail d ON d.SPKCode = h.SPKCode
    LEFT JOIN prefMeasurement m ON m.MeasurementID = d.MeasurementID
    LEFT JOIN sumProjectSPKDetailPaid paid
      ON paid.SPKCode = d.SPKCode AND paid.SPKDIndex = d.SPKDIndex
$$;
COMMENT ON FUNCTION FunProjectSPKMandorViewLines(integer, timestamp, timestamp, bigint, bigint) IS
    'The lines of the work orders of a slice of FunProjectSPKMandorViewRows (same parameters) with their line and realization columns of the register, in no particular order; a work order without lines gives one row with only SPKCode. Realisasi*: the volume paid against the line (payments not cancelled), that volume x the line price, and its percentage of the line volume (0 when the line volume is 0), never null.';

CREATE OR REPLACE FUNCTION FunProjectSPKMandorViewItems(
    ForProjectID integer,
    FromDate timestamp,
    ToDate timestamp,
    SkipHeaders bigint,
    TakeHeaders bigint)
RETURNS TABLE (
    RAP2ID integer,
    CoaID integer,
    Category varchar(100),
    CategorySub varchar(100),
    CoaFullName varchar(153),
    CoaCode varchar(50),
    CoaName varchar(100),
    RAPIndex integer,
    RAPDesc varchar(256),
    RAPLocation varchar(100),
    RAP2Index integer,
    RAP2Desc varchar(256))
LANGUAGE sql
STABLE
AS $$
    SELECT r2.RAP2ID, r2.CoaID, CAST(co.CategoryName AS varchar(100)),
           CAST(co.CategorySubName AS varchar(100)), co.CoaFullName, co.CoaCode, co.CoaName,
           r2.RAPIndex, r.RAPDesc, r.RAPLocation, r2.RAP2Index, r2.RAP2Desc
    FROM mstProjectRAP2 r2
    LEFT JOIN mstProjectRAP r
      ON r.ProjectID = r2.ProjectID AND r.CoaID = r2.CoaID AND r.RAPIndex = r2.RAPIndex
    LEFT JOIN vwCOA co ON co.CoaID = r2.CoaID
    WHERE r2.ProjectID = FunProjectSPKMandorViewItems.ForProjectID
      AND (
        -- Many work orders (one for every ten items, say a year's): every item of the
        -- project, cheaper to send than to pick out from all their lines. The set of
        -- referenced items below is then never built.
        (SELECT count(*)
         FROM FunProjectSPKMandorViewHeaders(FunProjectSPKMandorViewItems.ForProjectID,
                                             FunProjectSPKMandorViewItems.FromDate,
                                             FunProjectSPKMandorViewItems.ToDate,
                                             FunProjectSPKMandorViewItems.SkipHeaders,
                                             FunProjectSPKMandorViewItems.TakeHeaders)) * 10
            >= (SELECT count(*) FROM mstProjectRAP2 a
                WHERE a.ProjectID = FunProjectSPKMandorViewItems.ForProjectID)
        OR r2.RAP2ID IN (
            SELECT d.RAP2ID
            FROM FunProjectSPKMandorViewHeaders(FunProjectSPKMandorViewItems.ForProjectID,
                                                FunProjectSPKMandorViewItems.FromDate,
                                                FunProjectSPKMandorViewItems.ToDate,
                                                FunProjectSPKMandorViewItems.SkipHeaders,
                                                FunProjectSPKMandorViewItems.TakeHeaders) h
            JOIN mstProjectSPKDetail d ON d.SPKCode = h.SPKCode))
$$;
COMMENT ON FUNCTION FunProjectSPKMandorViewItems(integer, timestamp, timestamp, bigint, bigint) IS
    'The budget items the lines of FunProjectSPKMandorViewLines (same parameters) refer to, once each, with their budget-item columns of the register. When the slice has at least one work order for every ten budget items of the project, every item of the project instead (a superset, cheaper than picking the referenced ones out of that many lines).';

CREATE OR REPLACE FUNCTION FunProjectSPKMandorViewProject(ForProjectID integer)
RETURNS TABLE (
    ProjectID integer,
    ProjectCode varchar(25),
    ProjectName varchar(100),
    ProjectYear integer,
    City varchar(100),
    Province varchar(100),
    ProjectManager varchar(100),
    ProjectCompanyName varchar(100))
LANGUAGE sql
STABLE
AS $$
    SELECT p.ProjectID, p.ProjectCode, p.ProjectName, p.ProjectYear, p.City, p.Province,
           pl.ProjectManager, CAST(po.CompanyName AS varchar(100))
    FROM mstProject p
    LEFT JOIN mstCompany po ON po.CompanyID = p.ProjectClientCompanyID
    LEFT JOIN vwProjectLeader pl ON pl.ProjectID = p.ProjectID
    WHERE p.ProjectID = FunProjectSPKMandorViewProject.ForProjectID
$$;
COMMENT ON FUNCTION FunProjectSPKMandorViewProject(integer) IS
    'The project columns of the register rows of ForProjectID: one row, none for an unknown project.';

-- The register's rows of a period, in no particular order, each with the rank of its work
-- order by foreman and number (HeaderOrder); SkipHeaders and TakeHeaders (null: all) take a
-- slice of the ranked work orders. Made of the parts above: each line joined to its header,
-- the project and its budget item. A plain SQL function, so it is planned inside the query
-- that reads it, with that query's values: a slice of a few work orders takes key lookups, a
-- year hash joins. procProjectSPKMandorViewR2 reads it sorted; the register screen reads its
-- first slice and then the parts.
CREATE OR REPLACE FUNCTION FunProjectSPKMandorViewRows(
    ForProjectID integer,
    FromDate timestamp,
    ToDate timestamp,
    SkipHeaders bigint,
    TakeHeaders bigint)
RETURNS SETOF typProjectSPKMandorViewRow
LANGUAGE sql
STABLE
AS $$
    SELECT h.SPKCode, h.SPKDate, pr.ProjectID, pr.ProjectCode, pr.ProjectName, pr.ProjectYear,
           pr.City, pr.Province, pr.ProjectManager, pr.ProjectCompanyName, h.CompanyID,
           h.MandorName, h.MandorTelp, h.SPKRetensionPercentage, h.SPKPPhPercentage,
           h.SPKTotalAmount, h.SPKDesc3, h.StatusID, h.StatusDesc, l.SPKDIndex, l.RAP2ID,
           r2.CoaID, CAST(co.CategoryName AS varchar(100)),
           CAST(co.CategorySubName AS varchar(100)), co.CoaFullName, co.CoaCode, co.CoaName,
           r2.RAPIndex, r.RAPDesc, r.RAPLocation, r2.RAP2Index, r2.RAP2Desc, l.SPKDWorkDesc,
           l.MeasurementID, l.MeasurementCode, l.SPKDQuantity, l.SPKDPriceAmount,
           l.SPKDTotalAmount, l.SPKDDesc, l.RealisasiQuantity, l.RealisasiTotalAmount,
           l.RealisasiPercentage, h.SPKPPn, h.HeaderOrder
    FROM FunProjectSPKMandorViewHeaders(FunProjectSPKMandorViewRows.ForProjectID,
                                        FunProjectSPKMandorViewRows.FromDate,
                                        FunProjectSPKMandorViewRows.ToDate,
                                        FunProjectSPKMandorViewRows.SkipHeaders,
                                        FunProjectSPKMandorViewRows.TakeHeaders) h
    CROSS JOIN FunProjectSPKMandorViewProject(FunProjectSPKMandorViewRows.ForProjectID) pr
    JOIN FunProjectSPKMandorViewLines(FunProjectSPKMandorViewRows.ForProjectID,
                                      FunProjectSPKMandorViewRows.FromDate,
                                      FunProjectSPKMandorViewRows.ToDate,
                                      FunProjectSPKMandorViewRows.SkipHeaders,
                                      FunProjectSPKMandorViewRows.TakeHeaders) l
      ON l.SPKCode = h.SPKCode
    LEFT JOIN mstProjectRAP2 r2 ON r2.RAP2ID = l.RAP2ID
    LEFT JOIN mstProjectRAP r
      ON r.ProjectID = r2.ProjectID AND r.CoaID = r2.CoaID AND r.RAPIndex = r2.RAPIndex
    LEFT JOIN vwCOA co ON co.CoaID = r2.CoaID
$$;
COMMENT ON FUNCTION FunProjectSPKMandorViewRows(integer, timestamp, timestamp, bigint, bigint) IS
    'The rows of procProjectSPKMandorViewR2 for ForProjectID and the days FromDate to ToDate (date parts, both included), in no particular order, each with HeaderOrder: the rank (from 1) of its work order by foreman name and number among the period''s work orders. Only the work orders ranked after the first SkipHeaders (null: 0), at most TakeHeaders of them (null: all). Read by the register screen (the grid groups and orders the rows) and, sorted by HeaderOrder and SPKDIndex, by procProjectSPKMandorViewR2.';

-- The register of a period, ordered: the rows of FunProjectSPKMandorViewRows sorted by two
-- integers (the work order's rank, the line). Custom plans see the real period, so a week
-- takes index lookups and a year hash joins; work_mem lets the year sort in memory; JIT only
-- adds compile time here. Without merge joins a year's lines meet their headers in a hash
-- instead of being sorted by number first (100,000 text comparisons).
CREATE OR REPLACE FUNCTION procProjectSPKMandorViewR2(
    ProjectID integer,
    PeriodBegin timestamp,
    PeriodEnd timestamp)
RETURNS SETOF typProjectSPKMandorView
LANGUAGE plpgsql
STABLE
SECURITY DEFINER
SET search_path = public
SET plan_cache_mode = force_custom_plan
SET work_mem = '64MB'
SET jit = off
SET enable_mergejoin = off
AS $$
BEGIN
    RETURN QUERY
    SELECT v.SPKCode, v.SPKDate, v.ProjectID, v.ProjectCode, v.ProjectName, v.ProjectYear,
           v.City, v.Province, v.ProjectManager, v.ProjectCompanyName, v.CompanyID,
           v.MandorName, v.MandorTelp, v.SPKRetensionPercentage, v.SPKPPhPercentage,
           v.SPKTotalAmount, v.SPKDesc3, v.StatusID, v.StatusDesc, v.SPKDIndex, v.RAP2ID,
           v.CoaID, v.Category, v.CategorySub, v.CoaFullName, v.CoaCode, v.CoaName,
           v.RAPIndex, v.RAPDesc, v.RAPLocation, v.RAP2Index, v.RAP2Desc, v.SPKDWorkDesc,
           v.MeasurementID, v.MeasurementCode, v.SPKDQuantity, v.SPKDPriceAmount,
           v.SPKDTotalAmount, v.SPKDDesc, v.RealisasiQuantity, v.RealisasiTotalAmount,
           v.RealisasiPercentage, v.SPKPPn
    FROM FunProjectSPKMandorViewRows(procProjectSPKMandorViewR2.ProjectID,
                                     procProjectSPKMandorViewR2.PeriodBegin,
                                     procProjectSPKMandorViewR2.PeriodEnd, 0, NULL) v
    ORDER BY v.HeaderOrder, v.SPKDIndex;
END;
$$;
COMMENT ON FUNCTION procProjectSPKMandorViewR2(integer, timestamp, timestamp) IS
    'Work-order register: one row per line of the work orders of ProjectID whose SPKDate (date part) lies between PeriodBegin and PeriodEnd, both days included, with the header repeated; a work order without lines gives one row with empty line columns. Category/CategorySub are the account''s category and sub-category names; ProjectManager is the project manager of vwProjectLeader; Realisasi* are the volume paid against the line (payments not cancelled), that volume x the line price, and its percentage of the line volume (0 when the line volume is 0), never null. Ordered by foreman, number, line.';
