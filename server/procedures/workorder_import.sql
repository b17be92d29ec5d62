-- Work-order import from a workbook: a batch is begun (B), its headers (M1)
-- and lines (D) are staged row by row and checked as a whole (M2), shown
-- (View), turned into work orders (Submit) or thrown away (Clear). Safe to
-- re-run. Tables: migration 060.
--
-- A batch belongs to the EntryBy/EntryFrom that began it: every later call
-- names them again (trailing parameters) and a call for a batch that is not
-- theirs is refused (31) and changes nothing. A batch belongs to the project
-- of its first header. Batches older than a day are purged when a batch
-- begins. Staged values are checked against what a work order can hold, so
-- the work orders created by Submit carry exactly what View showed.
--
-- Refusals (Hasil codes); where a work-order function already has a code for
-- the same fault, its code is used:
--   02 number empty or over 50 characters     03 date missing or not yyyy-mm-dd
--   04 percentage outside 0..100, note over 256 characters
--   05 unknown project                        06 company unknown or ambiguous
--   07 number already used by a work order    10 PPn rate missing
--   11-16, 23 a line refused by the work-order line rules (FunProjectSPKBulkLines)
--   17 work order without lines               18 volume over budget
--   22 price over budget
--   31 batch unknown or another user's        32 header of another project
--   33 number twice in the batch              34 more decimals than stored
--   35 line of a work order the batch lacks   36 line number out of order
--   37 empty batch

-- " (sheet DETAIL, baris 7)", or nothing when the row is not known.
CREATE OR REPLACE FUNCTION FunProjectSPKImportWhere(SheetName varchar, SheetRow integer)
RETURNS varchar
LANGUAGE sql IMMUTABLE
SET search_path = public
AS $$
    SELECT CAST(coalesce(' (sheet ' || FunProjectSPKImportWhere.SheetName || ', baris '
                         || FunProjectSPKImportWhere.SheetRow || ')', '') AS varchar);
$$;
COMMENT ON FUNCTION FunProjectSPKImportWhere(varchar, integer) IS
    'Internal: the place of a staged row for a message, " (sheet <name>, baris <row>)", empty when either is null.';

-- The batch's lines with their header, as the work orders will hold them,
-- and the header amounts computed as FunProjectSPKRecalc computes them.
CREATE OR REPLACE FUNCTION FunProjectSPKImportRows(BatchID integer)
RETURNS SETOF typProjectSPKImportView
LANGUAGE sql STABLE
SET search_path = public
AS $$
    WITH hdr AS (
        SELECT h.*,
               t.Amount,
               round(t.Amount, 2) AS Total,
               CASE WHEN h.SPKPPn THEN FunSettingNumeric('PPnPercentage') ELSE 0 END AS Rate
        FROM stgProjectSPKImport h
        CROSS JOIN LATERAL (
            SELECT coalesce(sum(d.SPKDQuantity * d.SPKDPriceAmount), 0) AS Amount
            FROM stgProjectSPKImportDetail d
            WHERE d.BatchID = h.BatchID AND d.SPKCode = h.SPKCode) t
        WHERE h.BatchID = FunProjectSPKImportRows.BatchID
    )
    SELECT b.BatchID,
           b.EntryFrom,
           b.EntryTime,
           CAST(h.SPKCode AS varchar(100)),
           CAST(to_char(h.SPKDate, 'YYYY-MM-DD') AS varchar(10)),
           h.ProjectID,
           p.ProjectCode,
           p.ProjectName,
           CAST(p.ProjectCode || ' - ' || p.ProjectName AS varchar(128)),
           h.CompanyID,
           CAST(c.CompanyName AS varchar(100)),
           h.SPKDesc3,
           CAST(h.Amount AS numeric(24, 8)),
           CAST(h.Total - h.Amount AS numeric(24, 8)),
           CAST(h.Total AS numeric(24, 8)),
           CAST(h.SPKRetensionPercentage AS numeric(24, 8)),
           CAST(h.Total * h.SPKRetensionPercentage / 100 AS numeric(24, 8)),
           CAST(h.SPKPPhPercentage AS numeric(24, 8)),
           CAST(h.Total * h.SPKPPhPercentage / 100 AS numeric(24, 8)),
           CAST(h.Total AS numeric(24, 8)),
           h.SPKPPn,
           CAST(h.Total * h.Rate / 100 AS numeric(24, 8)),
           CAST(h.Total + h.Total * h.Rate / 100 AS numeric(24, 8)),
           d.SPKDIndex,
           d.RAP2ID,
           r2.CoaID,
           co.CoaCode,
           co.CoaName,
           r2.RAP2Desc,
           CAST(left(d.SPKDWorkDesc, 256) AS varchar(256)),
           d.MeasurementID,
           m.MeasurementCode,
           CAST(d.SPKDQuantity AS numeric(24, 8)),
           CAST(d.SPKDPriceAmount AS numeric(24, 8)),
           CAST(d.SPKDQuantity * d.SPKDPriceAmount AS numeric(32, 6)),
           CAST(left(d.SPKDDesc, 256) AS varchar(256)),
           r2.RAPIndex,
           r2.RAP2Index,
           d.SheetName,
           d.SheetRow
    FROM hdr h
    JOIN stgProjectSPKImportBatch b ON b.BatchID = h.BatchID
    JOIN mstProject p ON p.ProjectID = h.ProjectID
    LEFT JOIN mstCompany c ON c.CompanyID = h.CompanyID
    LEFT JOIN stgProjectSPKImportDetail d ON d.BatchID = h.BatchID AND d.SPKCode = h.SPKCode
    LEFT JOIN mstProjectRAP2 r2 ON r2.RAP2ID = d.RAP2ID
    LEFT JOIN prefCOA co ON co.CoaID = r2.CoaID
    LEFT JOIN prefMeasurement m ON m.MeasurementID = d.MeasurementID
    ORDER BY h.HeaderNo, d.SPKDIndex;
$$;
COMMENT ON FUNCTION FunProjectSPKImportRows(integer) IS
    'Internal: the staged lines of batch BatchID with their header repeated, in staging order (header, line); a header without lines gives one row with empty line columns. Amounts: SPKAmount = sum of volume x price; SPKSubtotalAmount = SPKSubtotal2Amount = that sum rounded to 2 places (the work order''s SPKTotalAmount), SPKRoundingAmount = the difference; SPKRetensionAmount and SPKPPhAmount = subtotal x percentage / 100 (withheld from payments, not from the work order); SPKPPnAmount = subtotal x admSetting PPnPercentage / 100 when SPKPPn, else 0; SPKGrandTotalAmount = subtotal + PPn: the amounts FunProjectSPKRecalc gives the created work order.';

-- The batch as a whole: the first reason it cannot become work orders, with
-- the sheet row at fault where there is one. Lines: the work-order line rules
-- (FunProjectSPKBulkLines) over every staged line in one pass, in staging
-- order. Budget: every line of an item with the volume flag (unit not 1) must
-- fit, together with the batch's earlier lines of the item and what is
-- committed (vwProjectRAPCommitted), within the item's RAPQuantity; with the
-- price flag its price may not exceed RAPPriceAmount: the flags
-- procProjectSPKMandorSubmit checks.
CREATE OR REPLACE FUNCTION FunProjectSPKImportCheck(
    BatchID integer,
    OUT Hasil varchar,
    OUT SheetName varchar,
    OUT SheetRow integer,
    OUT Reason varchar)
LANGUAGE plpgsql STABLE
SET search_path = public
AS $$
DECLARE
    v_batch integer := FunProjectSPKImportCheck.BatchID;
    v_project integer;
    v_rate numeric := FunSettingNumeric('PPnPercentage');
    v_line record;
    v_empty record;
    v_big record;
    v_over record;
BEGIN
    SELECT b.ProjectID INTO v_project
    FROM stgProjectSPKImportBatch b
    WHERE b.BatchID = v_batch;
    IF NOT EXISTS (SELECT 1 FROM stgProjectSPKImport h WHERE h.BatchID = v_batch) THEN
        Reason := 'Tidak ada SPK untuk diimport.';
        Hasil := FunHasil('37', Reason);
        RETURN;
    END IF;

    WITH l AS (
        SELECT d.SPKCode, d.SPKDIndex, d.SheetName, d.SheetRow,
               CAST(row_number() OVER (ORDER BY h.HeaderNo, d.SPKDIndex) AS integer) AS LineNo,
               jsonb_build_object('RAP2ID', d.RAP2ID,
                                  'SPKDWorkDesc', d.SPKDWorkDesc,
                                  'MeasurementID', d.MeasurementID,
                                  'SPKDQuantity', CAST(d.SPKDQuantity AS text),
                                  'SPKDPriceAmount', CAST(d.SPKDPriceAmount AS text),
                                  'SPKDDesc', d.SPKDDesc) AS j
        FROM stgProjectSPKImportDetail d
        JOIN stgProjectSPKImport h ON h.BatchID = d.BatchID AND h.SPKCode = d.SPKCode
        WHERE d.BatchID = v_batch
    )
    SELECT l.SPKCode, l.SPKDIndex, l.SheetName, l.SheetRow, c.Code, c.Message INTO v_line
    FROM FunProjectSPKBulkLines(coalesce((SELECT jsonb_agg(x.j ORDER BY x.LineNo) FROM l x), '[]'),
                                v_project) c
    JOIN l ON l.LineNo = c.LineNo
    WHERE c.Code IS NOT NULL
    ORDER BY c.LineNo
    LIMIT 1;
    IF FOUND THEN
        SheetName := v_line.SheetName;
        SheetRow := v_line.SheetRow;
        Reason := v_line.Message;
        Hasil := FunHasil(v_line.Code, 'SPK ' || v_line.SPKCode || ' item pekerjaan ' || v_line.SPKDIndex
                                       || FunProjectSPKImportWhere(v_line.SheetName, v_line.SheetRow)
                                       || ': ' || v_line.Message);
        RETURN;
    END IF;

    SELECT h.SPKCode, h.SheetName, h.SheetRow INTO v_empty
    FROM stgProjectSPKImport h
    WHERE h.BatchID = v_batch
      AND NOT EXISTS (SELECT 1 FROM stgProjectSPKImportDetail d
                      WHERE d.BatchID = h.BatchID AND d.SPKCode = h.SPKCode)
    ORDER BY h.HeaderNo
    LIMIT 1;
    IF FOUND THEN
        SheetName := v_empty.SheetName;
        SheetRow := v_empty.SheetRow;
        Reason := 'SPK ' || v_empty.SPKCode || ' belum memiliki item pekerjaan.';
        Hasil := FunHasil('17', 'SPK ' || v_empty.SPKCode || FunProjectSPKImportWhere(v_empty.SheetName, v_empty.SheetRow)
                                || ' belum memiliki item pekerjaan.');
        RETURN;
    END IF;

    IF v_rate IS NULL AND EXISTS (SELECT 1 FROM stgProjectSPKImport h
                                  WHERE h.BatchID = v_batch AND h.SPKPPn) THEN
        Reason := 'Tarif PPn (PPnPercentage) belum diatur di server.';
        Hasil := FunHasil('10', Reason);
        RETURN;
    END IF;

    -- Totals as FunProjectSPKRecalc will store them, checked before any cast could overflow.
    SELECT h.SPKCode, h.SheetName, h.SheetRow INTO v_big
    FROM stgProjectSPKImport h
    CROSS JOIN LATERAL (
        SELECT round(coalesce(sum(d.SPKDQuantity * d.SPKDPriceAmount), 0), 2) AS Total
        FROM stgProjectSPKImportDetail d
        WHERE d.BatchID = h.BatchID AND d.SPKCode = h.SPKCode) t
    WHERE h.BatchID = v_batch
      AND (t.Total >= 1e16
           OR t.Total + t.Total * CASE WHEN h.SPKPPn THEN v_rate ELSE 0 END / 100 >= 1e16)
    ORDER BY h.HeaderNo
    LIMIT 1;
    IF FOUND THEN
        SheetName := v_big.SheetName;
        SheetRow := v_big.SheetRow;
        Reason := 'Volume atau harga SPK terlalu besar.';
        Hasil := FunHasil('16', 'SPK ' || v_big.SPKCode || FunProjectSPKImportWhere(v_big.SheetName, v_big.SheetRow)
                                || ': ' || Reason);
        RETURN;
    END IF;

    SELECT l.SPKCode, l.SPKDIndex, l.SheetName, l.SheetRow, l.BatchQuantity, l.Price,
           r2.RAP2ID, r2.RAP2Desc, r2.RAPQuantity, r2.RAPPriceAmount,
           coalesce(cv.CommittedQuantity, 0) AS Committed,
           left(r2.IsValidateType, 1) = '1' AND r2.MeasurementID IS DISTINCT FROM 1
               AND r2.RAPQuantity < coalesce(cv.CommittedQuantity, 0) + l.BatchQuantity AS OverVolume
    INTO v_over
    FROM (SELECT d.SPKCode, d.SPKDIndex, d.SheetName, d.SheetRow, d.RAP2ID,
                 d.SPKDPriceAmount AS Price, h.HeaderNo,
                 sum(d.SPKDQuantity) OVER (PARTITION BY d.RAP2ID
                                           ORDER BY h.HeaderNo, d.SPKDIndex) AS BatchQuantity
          FROM stgProjectSPKImportDetail d
          JOIN stgProjectSPKImport h ON h.BatchID = d.BatchID AND h.SPKCode = d.SPKCode
          WHERE d.BatchID = v_batch) l
    JOIN mstProjectRAP2 r2 ON r2.RAP2ID = l.RAP2ID
    LEFT JOIN vwProjectRAPCommitted cv ON cv.RAP2ID = l.RAP2ID AND cv.ProjectID = v_project
    WHERE (left(r2.IsValidateType, 1) = '1' AND r2.MeasurementID IS DISTINCT FROM 1
           AND r2.RAPQuantity < coalesce(cv.CommittedQuantity, 0) + l.BatchQuantity)
       OR (substr(r2.IsValidateType, 2, 1) = '1' AND l.Price > r2.RAPPriceAmount)
    ORDER BY l.HeaderNo, l.SPKDIndex
    LIMIT 1;
    IF FOUND THEN
        SheetName := v_over.SheetName;
        SheetRow := v_over.SheetRow;
        IF v_over.OverVolume THEN
            Reason := 'Volume SPK melebihi RAP: ' || coalesce(v_over.RAP2Desc, 'item ' || v_over.RAP2ID)
                      || ' (RAP ' || v_over.RAPQuantity::text
                      || ', terpakai ' || v_over.Committed::text
                      || ', import s.d. baris ini ' || v_over.BatchQuantity::text || ').';
            Hasil := FunHasil('18', 'SPK ' || v_over.SPKCode || ' item pekerjaan ' || v_over.SPKDIndex
                                    || FunProjectSPKImportWhere(v_over.SheetName, v_over.SheetRow)
                                    || ': ' || Reason);
            RETURN;
        END IF;
        Reason := 'Harga SPK melebihi RAP: ' || coalesce(v_over.RAP2Desc, 'item ' || v_over.RAP2ID)
                  || ' (RAP ' || v_over.RAPPriceAmount::text || ', SPK ' || v_over.Price::text || ').';
        Hasil := FunHasil('22', 'SPK ' || v_over.SPKCode || ' item pekerjaan ' || v_over.SPKDIndex
                                || FunProjectSPKImportWhere(v_over.SheetName, v_over.SheetRow)
                                || ': ' || Reason);
    END IF;
END;
$$;
COMMENT ON FUNCTION FunProjectSPKImportCheck(integer) IS
    'Internal: Hasil is null when staged batch BatchID may become work orders, else the first refusal as a Hasil text, with SheetName/SheetRow of the row at fault (when there is one) and Reason (the message without the place): no headers (37); the first line, in staging order, the work-order line rules refuse (FunProjectSPKBulkLines over all lines in one pass: 11, 12, 13, 14, 15, 16, 23); a header without lines (17, first by staging order); PPn wanted and admSetting PPnPercentage missing (10); a work order''s total or grand total too large (16); then the lines in staging order against the budget: volume flag (first character of IsValidateType "1", unit not 1) and committed volume (vwProjectRAPCommitted) plus the batch''s lines of the item up to and including this one above RAPQuantity (18); price flag (second character "1") and price above RAPPriceAmount (22). Hasil messages name the work order, the line and the sheet row.';

CREATE OR REPLACE FUNCTION procProjectSPKImportB(
    EntryBy varchar,
    EntryFrom varchar,
    OUT BatchID integer)
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = public
AS $$
BEGIN
    DELETE FROM stgProjectSPKImportBatch b WHERE b.EntryTime < localtimestamp - interval '1 day';
    INSERT INTO stgProjectSPKImportBatch AS b (EntryBy, EntryFrom)
    VALUES (left(coalesce(procProjectSPKImportB.EntryBy, ''), 100),
            left(coalesce(procProjectSPKImportB.EntryFrom, ''), 100))
    RETURNING b.BatchID INTO procProjectSPKImportB.BatchID;
END;
$$;
COMMENT ON FUNCTION procProjectSPKImportB(varchar, varchar) IS
    'Begins an import batch owned by EntryBy/EntryFrom (cut to 100 characters) and answers its BatchID. First purges every batch (any user''s) begun more than a day ago, with its staged rows.';

-- The batch row, locked, when it is the caller's; null otherwise.
CREATE OR REPLACE FUNCTION FunProjectSPKImportOwn(BatchID integer, EntryBy varchar, EntryFrom varchar,
                                                  OUT IsOwn boolean, OUT ProjectID integer)
LANGUAGE plpgsql
SET search_path = public
AS $$
BEGIN
    SELECT true, b.ProjectID
    INTO FunProjectSPKImportOwn.IsOwn, FunProjectSPKImportOwn.ProjectID
    FROM stgProjectSPKImportBatch b
    WHERE b.BatchID = FunProjectSPKImportOwn.BatchID
      AND b.EntryBy = left(coalesce(FunProjectSPKImportOwn.EntryBy, ''), 100)
      AND b.EntryFrom = left(coalesce(FunProjectSPKImportOwn.EntryFrom, ''), 100)
    FOR UPDATE;
    IsOwn := coalesce(IsOwn, false);
END;
$$;
COMMENT ON FUNCTION FunProjectSPKImportOwn(integer, varchar, varchar) IS
    'Internal: locks import batch BatchID (FOR UPDATE) when EntryBy/EntryFrom began it; IsOwn is false for an unknown batch or another user''s. ProjectID is the batch''s project (null before its first header).';

CREATE OR REPLACE FUNCTION procProjectSPKImportM1(
    BatchID integer,
    SPKCode varchar,
    SPKDate varchar,
    SPKDesc3 varchar,
    ProjectID integer,
    CompanyID integer,
    CompanyName varchar,
    SPKRetensionPercentage numeric,
    SPKPPhPercentage numeric,
    SPKPPn boolean,
    OUT Hasil varchar,
    EntryBy varchar DEFAULT NULL,
    EntryFrom varchar DEFAULT NULL,
    SheetName varchar DEFAULT NULL,
    SheetRow integer DEFAULT NULL)
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = public
AS $$
DECLARE
    v_batch integer := procProjectSPKImportM1.BatchID;
    v_code varchar := btrim(coalesce(procProjectSPKImportM1.SPKCode, ''));
    v_datetext varchar := btrim(coalesce(procProjectSPKImportM1.SPKDate, ''));
    v_date date;
    v_retension numeric := coalesce(procProjectSPKImportM1.SPKRetensionPercentage, 0);
    v_pph numeric := coalesce(procProjectSPKImportM1.SPKPPhPercentage, 0);
    v_name varchar := btrim(coalesce(procProjectSPKImportM1.CompanyName, ''));
    v_company integer := procProjectSPKImportM1.CompanyID;
    v_matches integer;
    v_found boolean;
    v_project integer;
    v_taken varchar;
BEGIN
    SELECT o.IsOwn, o.ProjectID INTO v_found, v_project
    FROM FunProjectSPKImportOwn(v_batch, procProjectSPKImportM1.EntryBy, procProjectSPKImportM1.EntryFrom) o;
    IF NOT v_found THEN
        Hasil := FunHasil('31', 'Batch import ' || coalesce(v_batch::text, '(kosong)') || ' tidak ditemukan.');
        RETURN;
    END IF;
    IF v_code = '' THEN
        Hasil := FunHasil('02', 'No. SPK belum diisi.');
        RETURN;
    END IF;
    IF length(v_code) > 50 THEN
        Hasil := FunHasil('02', 'No. SPK terlalu panjang (maksimal 50 karakter).');
        RETURN;
    END IF;
    SELECT h.SPKCode INTO v_taken
    FROM stgProjectSPKImport h
    WHERE h.BatchID = v_batch AND lower(h.SPKCode) = lower(v_code);
    IF FOUND THEN
        Hasil := FunHasil('33', 'No. SPK ' || v_code || ' sudah ada di file import'
                                || CASE WHEN v_taken <> v_code THEN ' sebagai ' || v_taken ELSE '' END || '.');
        RETURN;
    END IF;
    SELECT s.SPKCode INTO v_taken FROM mstProjectSPK s WHERE lower(s.SPKCode) = lower(v_code);
    IF FOUND THEN
        Hasil := FunHasil('07', 'No. SPK ' || v_code || ' sudah terdaftar'
                                || CASE WHEN v_taken <> v_code THEN ' sebagai ' || v_taken ELSE '' END || '.');
        RETURN;
    END IF;
    IF v_datetext = '' THEN
        Hasil := FunHasil('03', 'Tanggal SPK belum diisi.');
        RETURN;
    END IF;
    IF v_datetext !~ '^[0-9]{4}-[0-9]{2}-[0-9]{2}$' THEN
        Hasil := FunHasil('03', 'Tanggal SPK ' || v_datetext || ' tidak valid (format yyyy-mm-dd).');
        RETURN;
    END IF;
    BEGIN
        v_date := CAST(v_datetext AS date);
    EXCEPTION WHEN datetime_field_overflow OR invalid_datetime_format THEN
        Hasil := FunHasil('03', 'Tanggal SPK ' || v_datetext || ' tidak valid (format yyyy-mm-dd).');
        RETURN;
    END;
    IF v_retension < 0 OR v_retension > 100 OR v_pph < 0 OR v_pph > 100 THEN
        Hasil := FunHasil('04', 'Persentase retensi dan PPh harus antara 0 dan 100.');
        RETURN;
    END IF;
    IF v_retension <> round(v_retension, 2) OR v_pph <> round(v_pph, 2) THEN
        Hasil := FunHasil('34', 'Persentase retensi dan PPh maksimal 2 angka desimal.');
        RETURN;
    END IF;
    IF length(coalesce(procProjectSPKImportM1.SPKDesc3, '')) > 256 THEN
        Hasil := FunHasil('04', 'Catatan SPK terlalu panjang (maksimal 256 karakter).');
        RETURN;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM mstProject p WHERE p.ProjectID = procProjectSPKImportM1.ProjectID) THEN
        Hasil := FunHasil('05', 'Proyek tidak ditemukan.');
        RETURN;
    END IF;
    IF v_project IS NOT NULL AND v_project <> procProjectSPKImportM1.ProjectID THEN
        Hasil := FunHasil('32', 'SPK dalam satu import harus untuk proyek yang sama.');
        RETURN;
    END IF;
    IF v_company IS NULL THEN
        SELECT count(*), min(c.CompanyID) INTO v_matches, v_company
        FROM mstCompany c
        WHERE c.CompanyName = v_name;
        IF v_matches = 0 THEN
            Hasil := FunHasil('06', 'Mandor (perusahaan) ' || v_name || ' tidak ditemukan.');
            RETURN;
        END IF;
        IF v_matches > 1 THEN
            Hasil := FunHasil('06', 'Nama mandor ' || v_name || ' dipakai oleh ' || v_matches
                                    || ' perusahaan; tidak jelas yang mana.');
            RETURN;
        END IF;
    ELSIF NOT EXISTS (SELECT 1 FROM mstCompany c WHERE c.CompanyID = v_company) THEN
        Hasil := FunHasil('06', 'Mandor (perusahaan) tidak ditemukan.');
        RETURN;
    END IF;

    UPDATE stgProjectSPKImportBatch b
    SET ProjectID = procProjectSPKImportM1.ProjectID
    WHERE b.BatchID = v_batch AND b.ProjectID IS NULL;
    INSERT INTO stgProjectSPKImport (BatchID, SPKCode, HeaderNo, SPKDate, SPKDesc3, ProjectID,
                                     CompanyID, CompanyName, SPKRetensionPercentage,
                                     SPKPPhPercentage, SPKPPn, SheetName, SheetRow)
    SELECT v_batch, v_code, coalesce(max(h.HeaderNo), 0) + 1, v_date,
           procProjectSPKImportM1.SPKDesc3, procProjectSPKImportM1.ProjectID, v_company,
           left(v_name, 100), v_retension, v_pph, coalesce(procProjectSPKImportM1.SPKPPn, false),
           left(procProjectSPKImportM1.SheetName, 100), procProjectSPKImportM1.SheetRow
    FROM stgProjectSPKImport h
    WHERE h.BatchID = v_batch;
    Hasil := FunHasil('00', 'SPK ' || v_code || ' telah dibaca.');
END;
$$;
COMMENT ON FUNCTION procProjectSPKImportM1(integer, varchar, varchar, varchar, integer, integer, varchar, numeric, numeric, boolean, varchar, varchar, varchar, integer) IS
    'Stages one work-order header into batch BatchID of EntryBy/EntryFrom (trailing parameters), with its sheet and row. SPKDate is text yyyy-mm-dd. CompanyID when given must exist; when null, CompanyName must match exactly one company. Refuses with nothing changed: batch unknown or another user''s (31), number empty or over 50 (02), number twice in the batch in any letter case (33), number of an existing work order (07), date missing or not yyyy-mm-dd (03), percentages outside 0..100 or note over 256 (04), percentages with more than 2 decimals (34), unknown project (05), project other than the batch''s (32), company unknown or name matching several (06). Answers "00- SPK <code> telah dibaca.".';

CREATE OR REPLACE FUNCTION procProjectSPKImportD(
    BatchID integer,
    SPKCode varchar,
    SPKDIndex integer,
    RAP2ID integer,
    SPKDWorkDesc varchar,
    MeasurementID integer,
    SPKDQuantity numeric,
    SPKDPriceAmount numeric,
    SPKDDesc varchar,
    OUT Hasil varchar,
    EntryBy varchar DEFAULT NULL,
    EntryFrom varchar DEFAULT NULL,
    SheetName varchar DEFAULT NULL,
    SheetRow integer DEFAULT NULL)
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = public
AS $$
DECLARE
    v_batch integer := procProjectSPKImportD.BatchID;
    v_code varchar := btrim(coalesce(procProjectSPKImportD.SPKCode, ''));
    v_found boolean;
    v_project integer;
    v_header varchar;
    v_next integer;
BEGIN
    SELECT o.IsOwn, o.ProjectID INTO v_found, v_project
    FROM FunProjectSPKImportOwn(v_batch, procProjectSPKImportD.EntryBy, procProjectSPKImportD.EntryFrom) o;
    IF NOT v_found THEN
        Hasil := FunHasil('31', 'Batch import ' || coalesce(v_batch::text, '(kosong)') || ' tidak ditemukan.');
        RETURN;
    END IF;
    SELECT h.SPKCode INTO v_header
    FROM stgProjectSPKImport h
    WHERE h.BatchID = v_batch AND lower(h.SPKCode) = lower(v_code);
    IF NOT FOUND THEN
        Hasil := FunHasil('35', CASE WHEN v_code = '' THEN 'Item pekerjaan tanpa SPK di file import.'
                                     ELSE 'SPK ' || v_code || ' tidak ada di header import.' END);
        RETURN;
    END IF;
    SELECT coalesce(max(d.SPKDIndex), 0) + 1 INTO v_next
    FROM stgProjectSPKImportDetail d
    WHERE d.BatchID = v_batch AND d.SPKCode = v_header;
    IF procProjectSPKImportD.SPKDIndex IS DISTINCT FROM v_next THEN
        Hasil := FunHasil('36', 'Nomor item pekerjaan SPK ' || v_header || ' harus ' || v_next
                                || ', bukan ' || coalesce(procProjectSPKImportD.SPKDIndex::text, '(kosong)') || '.');
        RETURN;
    END IF;

    IF procProjectSPKImportD.SPKDQuantity <> round(procProjectSPKImportD.SPKDQuantity, 3) THEN
        Hasil := FunHasil('34', 'Volume SPK maksimal 3 angka desimal.');
        RETURN;
    END IF;
    IF procProjectSPKImportD.SPKDPriceAmount <> round(procProjectSPKImportD.SPKDPriceAmount, 2) THEN
        Hasil := FunHasil('34', 'Harga SPK maksimal 2 angka desimal.');
        RETURN;
    END IF;

    INSERT INTO stgProjectSPKImportDetail (BatchID, SPKCode, SPKDIndex, RAP2ID, SPKDWorkDesc,
                                           MeasurementID, SPKDQuantity, SPKDPriceAmount, SPKDDesc,
                                           SheetName, SheetRow)
    VALUES (v_batch, v_header, v_next, procProjectSPKImportD.RAP2ID,
            procProjectSPKImportD.SPKDWorkDesc, procProjectSPKImportD.MeasurementID,
            procProjectSPKImportD.SPKDQuantity, procProjectSPKImportD.SPKDPriceAmount,
            procProjectSPKImportD.SPKDDesc, left(procProjectSPKImportD.SheetName, 100),
            procProjectSPKImportD.SheetRow);
    Hasil := FunHasil('00', 'Item pekerjaan ' || v_next || ' SPK ' || v_header || ' telah dibaca.');
END;
$$;
COMMENT ON FUNCTION procProjectSPKImportD(integer, varchar, integer, integer, varchar, integer, numeric, numeric, varchar, varchar, varchar, varchar, integer) IS
    'Stages one line of the staged work order SPKCode (any letter case) into batch BatchID of EntryBy/EntryFrom (trailing parameters), with its sheet and row, values as sent. SPKDIndex must be the work order''s next line number (1, 2, ...). The line rules of the work-order functions (item, unit, price, volume, texts, sizes) are applied to all lines at once by procProjectSPKImportM2. Refuses with nothing changed: batch unknown or another user''s (31), no such staged header (35), line number not the next one (36), volume with more than 3 or price with more than 2 decimals (34). Answers "00- Item pekerjaan <n> SPK <code> telah dibaca.".';

CREATE OR REPLACE FUNCTION procProjectSPKImportM2(
    BatchID integer,
    OUT Hasil varchar,
    EntryBy varchar DEFAULT NULL,
    EntryFrom varchar DEFAULT NULL,
    OUT SheetName varchar,
    OUT SheetRow integer,
    OUT Reason varchar)
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = public
AS $$
DECLARE
    v_batch integer := procProjectSPKImportM2.BatchID;
    v_found boolean;
    v_headers integer;
    v_lines integer;
BEGIN
    SELECT o.IsOwn INTO v_found
    FROM FunProjectSPKImportOwn(v_batch, procProjectSPKImportM2.EntryBy, procProjectSPKImportM2.EntryFrom) o;
    IF NOT v_found THEN
        Reason := 'Batch import ' || coalesce(v_batch::text, '(kosong)') || ' tidak ditemukan.';
        Hasil := FunHasil('31', Reason);
        RETURN;
    END IF;
    SELECT c.Hasil, c.SheetName, c.SheetRow, c.Reason
    INTO procProjectSPKImportM2.Hasil, procProjectSPKImportM2.SheetName,
         procProjectSPKImportM2.SheetRow, procProjectSPKImportM2.Reason
    FROM FunProjectSPKImportCheck(v_batch) c;
    IF Hasil IS NOT NULL THEN
        RETURN;
    END IF;
    SELECT count(*) INTO v_headers FROM stgProjectSPKImport h WHERE h.BatchID = v_batch;
    SELECT count(*) INTO v_lines FROM stgProjectSPKImportDetail d WHERE d.BatchID = v_batch;
    Hasil := FunHasil('00', v_headers || ' SPK dengan ' || v_lines || ' item pekerjaan siap disimpan.');
END;
$$;
COMMENT ON FUNCTION procProjectSPKImportM2(integer, varchar, varchar) IS
    'Checks staged batch BatchID of EntryBy/EntryFrom as a whole (FunProjectSPKImportCheck); changes nothing. Refuses: batch unknown or another user''s (31), and the refusals of FunProjectSPKImportCheck (37; the line rules 11-16, 23; 17, 10, 16, 18, 22), with SheetName/SheetRow of the row at fault and Reason, the message without the place. Answers "00- <n> SPK dengan <m> item pekerjaan siap disimpan.".';

CREATE OR REPLACE FUNCTION procProjectSPKImportView(
    BatchID integer,
    EntryBy varchar DEFAULT NULL,
    EntryFrom varchar DEFAULT NULL)
RETURNS SETOF typProjectSPKImportView
LANGUAGE sql
STABLE
SECURITY DEFINER
SET search_path = public
AS $$
    SELECT r.*
    FROM stgProjectSPKImportBatch b
    CROSS JOIN LATERAL FunProjectSPKImportRows(b.BatchID) r
    WHERE b.BatchID = procProjectSPKImportView.BatchID
      AND b.EntryBy = left(coalesce(procProjectSPKImportView.EntryBy, ''), 100)
      AND b.EntryFrom = left(coalesce(procProjectSPKImportView.EntryFrom, ''), 100);
$$;
COMMENT ON FUNCTION procProjectSPKImportView(integer, varchar, varchar) IS
    'The staged lines of batch BatchID of EntryBy/EntryFrom with the header repeated, in staging order, and the amounts the created work orders will have (see FunProjectSPKImportRows); SheetName/SheetRow of the line. No rows for another user''s or an unknown batch.';

CREATE OR REPLACE FUNCTION procProjectSPKImportSubmit(
    BatchID integer,
    OUT Hasil varchar,
    EntryBy varchar DEFAULT NULL,
    EntryFrom varchar DEFAULT NULL)
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = public
AS $$
DECLARE
    v_batch integer := procProjectSPKImportSubmit.BatchID;
    v_found boolean;
    v_by varchar(100);
    v_from varchar(100);
    v_refusal varchar;
    v_header record;
    v_answer varchar;
    v_count integer := 0;
BEGIN
    SELECT o.IsOwn INTO v_found
    FROM FunProjectSPKImportOwn(v_batch, procProjectSPKImportSubmit.EntryBy, procProjectSPKImportSubmit.EntryFrom) o;
    IF NOT v_found THEN
        Hasil := FunHasil('31', 'Batch import ' || coalesce(v_batch::text, '(kosong)') || ' tidak ditemukan.');
        RETURN;
    END IF;
    SELECT b.EntryBy, b.EntryFrom INTO v_by, v_from
    FROM stgProjectSPKImportBatch b WHERE b.BatchID = v_batch;

    -- Serialize with submissions touching the same budget items; the budget
    -- check below reads the committed volume after the locks are held.
    PERFORM 1
    FROM mstProjectRAP2 r2
    WHERE r2.RAP2ID IN (SELECT d.RAP2ID FROM stgProjectSPKImportDetail d WHERE d.BatchID = v_batch)
    ORDER BY r2.RAP2ID
    FOR NO KEY UPDATE;
    SELECT c.Hasil INTO v_refusal FROM FunProjectSPKImportCheck(v_batch) c;
    IF v_refusal IS NOT NULL THEN
        Hasil := v_refusal;
        RETURN;
    END IF;

    -- Every work order through the work-order functions; the first refusal
    -- undoes the ones created before it.
    BEGIN
        FOR v_header IN
            SELECT h.SPKCode, h.SPKDate, h.ProjectID, h.CompanyID, h.SPKRetensionPercentage,
                   h.SPKPPhPercentage, h.SPKPPn, h.SPKDesc3, h.SheetName, h.SheetRow,
                   (SELECT jsonb_agg(jsonb_build_object(
                               'RAP2ID', d.RAP2ID,
                               'SPKDWorkDesc', d.SPKDWorkDesc,
                               'MeasurementID', d.MeasurementID,
                               'SPKDQuantity', CAST(d.SPKDQuantity AS text),
                               'SPKDPriceAmount', CAST(d.SPKDPriceAmount AS text),
                               'SPKDDesc', d.SPKDDesc) ORDER BY d.SPKDIndex)
                    FROM stgProjectSPKImportDetail d
                    WHERE d.BatchID = h.BatchID AND d.SPKCode = h.SPKCode) AS Lines
            FROM stgProjectSPKImport h
            WHERE h.BatchID = v_batch
            ORDER BY h.HeaderNo
        LOOP
            v_answer := procProjectSPKMandorEntry('INSERT', v_by, v_from, v_header.SPKCode,
                                                  v_header.SPKCode, v_header.SPKDate,
                                                  v_header.ProjectID, v_header.CompanyID, 0,
                                                  v_header.SPKRetensionPercentage,
                                                  v_header.SPKPPhPercentage, v_header.SPKDesc3);
            IF left(v_answer, 2) = '00' THEN
                UPDATE mstProjectSPK s SET SPKPPn = v_header.SPKPPn WHERE s.SPKCode = v_header.SPKCode;
                v_answer := procProjectSPKMandorDetailEntryBulk('INSERT', v_header.SPKCode, v_header.Lines);
            END IF;
            IF left(v_answer, 2) <> '00' THEN
                RAISE EXCEPTION USING ERRCODE = 'SKM02',
                    MESSAGE = FunHasil(left(v_answer, 2),
                                       'SPK ' || v_header.SPKCode
                                       || FunProjectSPKImportWhere(v_header.SheetName, v_header.SheetRow)
                                       || ': ' || substr(v_answer, 5));
            END IF;
            v_count := v_count + 1;
        END LOOP;
    EXCEPTION WHEN SQLSTATE 'SKM02' THEN
        Hasil := SQLERRM;
        RETURN;
    END;

    DELETE FROM stgProjectSPKImportBatch b WHERE b.BatchID = v_batch;
    Hasil := FunHasil('00', v_count || ' SPK telah disimpan.');
END;
$$;
COMMENT ON FUNCTION procProjectSPKImportSubmit(integer, varchar, varchar) IS
    'Turns staged batch BatchID of EntryBy/EntryFrom into work orders in status 1, all or none, in staging order: re-checks the batch (FunProjectSPKImportCheck, budget included, under a lock of the budget items involved), then creates each work order through procProjectSPKMandorEntry (INSERT, by the batch''s EntryBy/EntryFrom) with its PPn flag and its lines through procProjectSPKMandorDetailEntryBulk, so the totals are the server''s (FunProjectSPKRecalc). On success the batch is gone. Refuses with nothing changed: batch unknown or another user''s (31), the refusals of FunProjectSPKImportCheck (37, 11-16, 23, 17, 10, 18, 22), and the first refusal of the work-order functions as "<code>- SPK <code> (sheet <name>, baris <row>): <their message>" (e.g. 07 number taken meanwhile). Answers "00- <n> SPK telah disimpan.".';

CREATE OR REPLACE FUNCTION procProjectSPKImportClear(
    BatchID integer,
    OUT Hasil varchar,
    EntryBy varchar DEFAULT NULL,
    EntryFrom varchar DEFAULT NULL)
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = public
AS $$
DECLARE
    v_batch integer := procProjectSPKImportClear.BatchID;
    v_found boolean;
BEGIN
    IF coalesce(v_batch, 0) = 0 THEN
        Hasil := FunHasil('00', 'Tidak ada batch import.');
        RETURN;
    END IF;
    SELECT o.IsOwn INTO v_found
    FROM FunProjectSPKImportOwn(v_batch, procProjectSPKImportClear.EntryBy, procProjectSPKImportClear.EntryFrom) o;
    IF NOT v_found THEN
        Hasil := FunHasil('31', 'Batch import ' || v_batch || ' tidak ditemukan.');
        RETURN;
    END IF;
    DELETE FROM stgProjectSPKImportBatch b WHERE b.BatchID = v_batch;
    Hasil := FunHasil('00', 'Batch import ' || v_batch || ' telah dihapus.');
END;
$$;
COMMENT ON FUNCTION procProjectSPKImportClear(integer, varchar, varchar) IS
    'Deletes staged batch BatchID of EntryBy/EntryFrom with all its rows. BatchID 0 or null: nothing to do, "00- Tidak ada batch import.". Another user''s or an unknown batch is left alone: 31. Answers "00- Batch import <n> telah dihapus.".';
