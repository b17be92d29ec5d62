-- Petty cash: vouchers (mstProjectPC with up to nine lines), petty-cash
-- reports (LPP, mstProjectPCReport), their life cycle, the register and the
-- printouts. Safe to re-run.
--
-- Status of a report, copied onto each of its vouchers: 1 entry, 11 submitted,
-- 2 approved, 5 closed, 3 cancelled; a voucher in no report has status 0.
-- Only vouchers in no report may be changed or deleted; only reports in
-- status 1 may be changed or submitted. Lines of reports in 11 and 2 commit
-- budget volume (FunRAPCommittedVolume).

CREATE OR REPLACE FUNCTION FunPCStatusDesc(StatusID integer)
RETURNS varchar(256)
LANGUAGE sql IMMUTABLE
AS $$
    SELECT CAST(CASE FunPCStatusDesc.StatusID
                    WHEN 0 THEN 'Belum Dilaporkan'
                    WHEN 1 THEN 'Entry'
                    WHEN 11 THEN 'LPP telah diajukan.'
                    WHEN 2 THEN 'LPP telah disetujui.'
                    WHEN 5 THEN 'LPP telah ditutup.'
                    WHEN 3 THEN 'LPP telah dibatalkan.'
                END AS varchar(256));
$$;
COMMENT ON FUNCTION FunPCStatusDesc(integer) IS
    'Status text of a petty-cash voucher or report: 0 "Belum Dilaporkan", 1 "Entry", 11 "LPP telah diajukan.", 2 "LPP telah disetujui.", 5 "LPP telah ditutup.", 3 "LPP telah dibatalkan."; null for any other status.';

CREATE OR REPLACE FUNCTION FunPCStatusOrder(StatusID integer)
RETURNS integer
LANGUAGE sql IMMUTABLE
AS $$
    SELECT CASE FunPCStatusOrder.StatusID
               WHEN 0 THEN 0
               WHEN 1 THEN 1
               WHEN 11 THEN 2
               WHEN 2 THEN 3
               WHEN 5 THEN 4
               WHEN 3 THEN 5
           END;
$$;
COMMENT ON FUNCTION FunPCStatusOrder(integer) IS
    'Place of a petty-cash status in the life cycle, for sorting: 0 -> 0, 1 -> 1, 11 -> 2, 2 -> 3, 5 -> 4, 3 -> 5; null for any other status.';

CREATE OR REPLACE FUNCTION FunIsAutoCode(Code varchar)
RETURNS boolean
LANGUAGE sql IMMUTABLE
AS $$
    SELECT upper(btrim(coalesce(FunIsAutoCode.Code, ''))) IN ('', 'OTOMATIS');
$$;
COMMENT ON FUNCTION FunIsAutoCode(varchar) IS
    'True when a code sent by the client asks the server to assign one: empty, null or "OTOMATIS" (any case, blanks around ignored).';

-- Not SECURITY DEFINER: only the writing functions call it (sa may not write
-- admCodeCounter itself).
CREATE OR REPLACE FUNCTION FunNextCode(Prefix varchar, Digits integer, EntryBy varchar, EntryFrom varchar)
RETURNS varchar(50)
LANGUAGE plpgsql
SET search_path = public
AS $$
DECLARE
    v_number integer;
    v_code varchar(50);
BEGIN
    LOOP
        INSERT INTO admCodeCounter AS c (CodePrefix, LastNumber, EntryBy, EntryFrom, EntryTime)
        VALUES (FunNextCode.Prefix, 1, left(FunNextCode.EntryBy, 100), left(FunNextCode.EntryFrom, 100),
                localtimestamp)
        ON CONFLICT (CodePrefix) DO UPDATE
            SET LastNumber = c.LastNumber + 1,
                ModifyBy = left(FunNextCode.EntryBy, 100),
                ModifyFrom = left(FunNextCode.EntryFrom, 100),
                ModifyTime = localtimestamp
        RETURNING c.LastNumber INTO v_number;
        v_code := FunNextCode.Prefix || lpad(v_number::text, greatest(FunNextCode.Digits, length(v_number::text)), '0');
        -- Codes typed by hand or loaded from elsewhere are skipped.
        EXIT WHEN NOT EXISTS (SELECT 1 FROM mstProjectPC pc WHERE pc.ReceiptCode = v_code)
              AND NOT EXISTS (SELECT 1 FROM mstProjectPCReport r WHERE r.PCCode = v_code);
    END LOOP;
    RETURN v_code;
END;
$$;
COMMENT ON FUNCTION FunNextCode(varchar, integer, varchar, varchar) IS
    'Internal: called by the petty-cash functions only. Next automatic code for a prefix: Prefix followed by the next number of admCodeCounter, zero-padded to Digits; numbers whose code is already a voucher or petty-cash report are skipped. Locks the prefix''s counter row until the transaction ends; a rolled-back transaction gives its number back.';

CREATE OR REPLACE FUNCTION FunProjectPCPrefix(Kind varchar, ProjectID integer, CodeDate timestamp)
RETURNS varchar(50)
LANGUAGE sql STABLE
SET search_path = public
AS $$
    SELECT CAST(FunProjectPCPrefix.Kind || '/'
                || coalesce(nullif(btrim(p.ProjectInitialName), ''), p.ProjectCode) || '/'
                || to_char(FunProjectPCPrefix.CodeDate, 'YYMM') || '/' AS varchar(50))
    FROM mstProject p
    WHERE p.ProjectID = FunProjectPCPrefix.ProjectID;
$$;
COMMENT ON FUNCTION FunProjectPCPrefix(varchar, integer, timestamp) IS
    'Prefix of an automatic petty-cash code: Kind/initials of the project (ProjectCode when it has none)/YYMM of the date/, e.g. "BKK/GSP/2503/"; null for an unknown project.';

-- ---------------------------------------------------------------- vouchers

CREATE OR REPLACE FUNCTION procProjectPCReceiptEntry2(
    EntryCode varchar,
    EntryFrom varchar,
    EntryBy varchar,
    ProjectID integer,
    DepartmentSymbol varchar,
    ReceiptCode varchar,
    ReceiptDate timestamp,
    ReceiptPayee varchar,
    ReceiptType varchar,
    ReceiptDesc varchar,
    OUT ReceiptCodeOUT varchar,
    OUT Hasil varchar)
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = public
AS $$
DECLARE
    v_mode text := upper(btrim(coalesce(procProjectPCReceiptEntry2.EntryCode, '')));
    v_code varchar := btrim(coalesce(procProjectPCReceiptEntry2.ReceiptCode, ''));
    v_payee varchar := btrim(coalesce(procProjectPCReceiptEntry2.ReceiptPayee, ''));
    v_type varchar := coalesce(nullif(btrim(coalesce(procProjectPCReceiptEntry2.ReceiptType, '')), ''), 'Kas Kecil');
    v_department integer;
    v_project integer;
    v_pccode varchar;
BEGIN
    -- Whatever the answer, the client gets back the code it sent; only a "00"
    -- answer carries the voucher's (possibly new) code.
    ReceiptCodeOUT := procProjectPCReceiptEntry2.ReceiptCode;

    IF v_mode NOT IN ('INSERT', 'UPDATE') THEN
        Hasil := FunHasil('01', 'Mode entry kwitansi tidak dikenal: ' || coalesce(procProjectPCReceiptEntry2.EntryCode, '') || '.');
        RETURN;
    END IF;
    v_department := FunDepartmentID(procProjectPCReceiptEntry2.DepartmentSymbol);
    IF v_department IS NULL THEN
        Hasil := FunHasil('02', 'Departemen ' || coalesce(procProjectPCReceiptEntry2.DepartmentSymbol, '') || ' tidak dikenal.');
        RETURN;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM mstProject p WHERE p.ProjectID = procProjectPCReceiptEntry2.ProjectID) THEN
        Hasil := FunHasil('03', 'Proyek tidak ditemukan.');
        RETURN;
    END IF;
    IF procProjectPCReceiptEntry2.ReceiptDate IS NULL THEN
        Hasil := FunHasil('04', 'Tanggal Kwitansi belum diisi.');
        RETURN;
    END IF;
    IF v_payee = '' THEN
        Hasil := FunHasil('05', 'Pelaku Kwitansi belum diisi.');
        RETURN;
    END IF;
    IF length(v_payee) > 100 THEN
        Hasil := FunHasil('05', 'Pelaku Kwitansi terlalu panjang (maksimal 100 karakter).');
        RETURN;
    END IF;
    IF v_type NOT IN ('Kas Kecil', 'Pengeluaran Rutin', 'Kasbon Khusus', 'Suplier') THEN
        Hasil := FunHasil('06', 'Jenis kwitansi tidak dikenal: ' || v_type || '.');
        RETURN;
    END IF;
    IF length(coalesce(procProjectPCReceiptEntry2.ReceiptDesc, '')) > 256 THEN
        Hasil := FunHasil('07', 'Keterangan pembayaran terlalu panjang (maksimal 256 karakter).');
        RETURN;
    END IF;

    IF v_mode = 'INSERT' THEN
        IF NOT FunIsAutoCode(v_code) THEN
            IF length(v_code) > 50 THEN
                Hasil := FunHasil('08', 'No. Kwitansi terlalu panjang (maksimal 50 karakter).');
                RETURN;
            END IF;
            IF EXISTS (SELECT 1 FROM mstProjectPC pc WHERE pc.ReceiptCode = v_code) THEN
                Hasil := FunHasil('08', 'No. Kwitansi ' || v_code || ' sudah terdaftar.');
                RETURN;
            END IF;
        END IF;
        -- The number is taken inside the block, so a refused insert gives it back.
        BEGIN
            IF FunIsAutoCode(v_code) THEN
                v_code := FunNextCode(FunProjectPCPrefix('BKK', procProjectPCReceiptEntry2.ProjectID,
                                                         procProjectPCReceiptEntry2.ReceiptDate),
                                      4, procProjectPCReceiptEntry2.EntryBy, procProjectPCReceiptEntry2.EntryFrom);
            END IF;
            INSERT INTO mstProjectPC (ReceiptCode, ReceiptDate, ReceiptPayee, ReceiptType, ReceiptDesc,
                                      ProjectID, DepartmentID, PCCode, PCDate, StatusID, StatusDesc,
                                      StatusOrder, EntryBy, EntryFrom, EntryTime)
            VALUES (v_code, procProjectPCReceiptEntry2.ReceiptDate, v_payee, v_type,
                    procProjectPCReceiptEntry2.ReceiptDesc, procProjectPCReceiptEntry2.ProjectID,
                    v_department, NULL, NULL, 0, FunPCStatusDesc(0), FunPCStatusOrder(0),
                    left(procProjectPCReceiptEntry2.EntryBy, 100),
                    left(procProjectPCReceiptEntry2.EntryFrom, 100), localtimestamp);
        EXCEPTION WHEN unique_violation THEN
            Hasil := FunHasil('08', 'No. Kwitansi ' || v_code || ' sudah terdaftar.');
            RETURN;
        END;
        ReceiptCodeOUT := v_code;
        Hasil := FunHasil('00', 'Kwitansi ' || v_code || ' telah disimpan.');
        RETURN;
    END IF;

    SELECT pc.ProjectID, pc.PCCode INTO v_project, v_pccode
    FROM mstProjectPC pc
    WHERE pc.ReceiptCode = v_code
    FOR UPDATE;
    IF NOT FOUND THEN
        Hasil := FunHasil('09', 'Kwitansi ' || v_code || ' tidak ditemukan.');
        RETURN;
    END IF;
    IF v_pccode IS NOT NULL THEN
        Hasil := FunHasil('10', 'Kwitansi ' || v_code || ' tidak dapat diubah karena sudah masuk LPP ' || v_pccode || '.');
        RETURN;
    END IF;
    IF v_project <> procProjectPCReceiptEntry2.ProjectID THEN
        Hasil := FunHasil('11', 'Kwitansi ' || v_code || ' bukan milik proyek ini.');
        RETURN;
    END IF;
    UPDATE mstProjectPC pc
    SET ReceiptDate = procProjectPCReceiptEntry2.ReceiptDate,
        ReceiptPayee = v_payee,
        ReceiptType = v_type,
        ReceiptDesc = procProjectPCReceiptEntry2.ReceiptDesc,
        ModifyBy = left(procProjectPCReceiptEntry2.EntryBy, 100),
        ModifyFrom = left(procProjectPCReceiptEntry2.EntryFrom, 100),
        ModifyTime = localtimestamp
    WHERE pc.ReceiptCode = v_code;
    ReceiptCodeOUT := v_code;
    Hasil := FunHasil('00', 'Kwitansi ' || v_code || ' telah disimpan.');
END;
$$;
COMMENT ON FUNCTION procProjectPCReceiptEntry2(varchar, varchar, varchar, integer, varchar, varchar, timestamp, varchar, varchar, varchar) IS
    'Voucher header. INSERT creates a voucher of ProjectID in no report (status 0) under the code ReceiptCode, or under a new code BKK/<project initials>/<YYMM of ReceiptDate>/<nnnn> when ReceiptCode is "OTOMATIS" or empty; UPDATE changes date, payee, type and description of voucher ReceiptCode (project and department stay). Lines are not touched: the client deletes them and sends them again (or use procProjectPCReceiptSave). An empty type means "Kas Kecil". ReceiptCodeOUT is the voucher''s code on "00" and the code as sent on a refusal. Refuses with nothing changed: unknown mode (01), unknown department symbol (02), unknown project (03), no date (04), payee empty or over 100 characters (05), unknown type (06), description over 256 characters (07), code taken or over-long (08), voucher not found (09) or in a petty-cash report (10), voucher of another project (11).';

CREATE OR REPLACE FUNCTION procProjectPCReceiptDetailEntry(
    EntryCode varchar,
    EntryFrom varchar,
    EntryBy varchar,
    ReceiptCode varchar,
    PCDIndex integer,
    ProjectID integer,
    RAP2ID integer,
    MeasurementID integer,
    PCDDesc varchar,
    PCDQuantity numeric,
    PCDPriceAmount numeric,
    OUT Hasil varchar)
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = public
AS $$
DECLARE
    v_mode text := upper(btrim(coalesce(procProjectPCReceiptDetailEntry.EntryCode, '')));
    v_code varchar := btrim(coalesce(procProjectPCReceiptDetailEntry.ReceiptCode, ''));
    v_index integer := procProjectPCReceiptDetailEntry.PCDIndex;
    v_desc varchar := btrim(coalesce(procProjectPCReceiptDetailEntry.PCDDesc, ''));
    v_quantity numeric := round(procProjectPCReceiptDetailEntry.PCDQuantity, 3);
    v_price numeric := round(procProjectPCReceiptDetailEntry.PCDPriceAmount, 2);
    v_project integer;
    v_pccode varchar;
    v_lines integer;
BEGIN
    IF v_mode NOT IN ('INSERT', 'UPDATE') THEN
        Hasil := FunHasil('01', 'Mode entry kwitansi tidak dikenal: ' || coalesce(procProjectPCReceiptDetailEntry.EntryCode, '') || '.');
        RETURN;
    END IF;
    SELECT pc.ProjectID, pc.PCCode INTO v_project, v_pccode
    FROM mstProjectPC pc
    WHERE pc.ReceiptCode = v_code
    FOR UPDATE;
    IF NOT FOUND THEN
        Hasil := FunHasil('09', 'Kwitansi ' || v_code || ' tidak ditemukan.');
        RETURN;
    END IF;
    IF v_pccode IS NOT NULL THEN
        Hasil := FunHasil('10', 'Kwitansi ' || v_code || ' tidak dapat diubah karena sudah masuk LPP ' || v_pccode || '.');
        RETURN;
    END IF;
    IF v_project IS DISTINCT FROM procProjectPCReceiptDetailEntry.ProjectID THEN
        Hasil := FunHasil('11', 'Kwitansi ' || v_code || ' bukan milik proyek ini.');
        RETURN;
    END IF;
    SELECT count(*) INTO v_lines FROM mstProjectPCDetail d WHERE d.ReceiptCode = v_code;
    IF v_index IS NULL OR v_index < 1 OR v_index > 9 THEN
        Hasil := FunHasil('12', 'Nomor item harus 1 sampai 9.');
        RETURN;
    END IF;
    IF v_lines >= 9 THEN
        Hasil := FunHasil('12', 'Maaf, item sudah tidak dapat ditambahkan, karena sudah mencapai batas (9 item per kwitansi).');
        RETURN;
    END IF;
    IF EXISTS (SELECT 1 FROM mstProjectPCDetail d WHERE d.ReceiptCode = v_code AND d.PCDIndex = v_index) THEN
        Hasil := FunHasil('13', 'Item ' || v_index || ' kwitansi ' || v_code || ' sudah ada.');
        RETURN;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM mstProjectRAP2 r2
                   WHERE r2.RAP2ID = procProjectPCReceiptDetailEntry.RAP2ID
                     AND r2.ProjectID = v_project) THEN
        Hasil := FunHasil('14', 'Kode RAP tidak ditemukan pada proyek ini.');
        RETURN;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM prefMeasurement m
                   WHERE m.MeasurementID = procProjectPCReceiptDetailEntry.MeasurementID) THEN
        Hasil := FunHasil('15', 'Satuan belum diisi.');
        RETURN;
    END IF;
    IF v_desc = '' THEN
        Hasil := FunHasil('16', 'Uraian belum diisi.');
        RETURN;
    END IF;
    IF length(v_desc) > 512 THEN
        Hasil := FunHasil('16', 'Uraian terlalu panjang (maksimal 512 karakter).');
        RETURN;
    END IF;
    IF v_quantity IS NULL OR v_quantity <= 0 THEN
        Hasil := FunHasil('17', 'Volume harus lebih besar dari 0 (tiga desimal).');
        RETURN;
    END IF;
    IF v_price IS NULL OR v_price < 0 THEN
        Hasil := FunHasil('18', 'Harga tidak boleh negatif.');
        RETURN;
    END IF;
    BEGIN
        INSERT INTO mstProjectPCDetail (ReceiptCode, PCDIndex, ProjectID, RAP2ID, MeasurementID, PCDDesc,
                                        PCDQuantity, PCDPriceAmount, EntryBy, EntryFrom, EntryTime)
        VALUES (v_code, v_index, v_project, procProjectPCReceiptDetailEntry.RAP2ID,
                procProjectPCReceiptDetailEntry.MeasurementID, v_desc, v_quantity, v_price,
                left(procProjectPCReceiptDetailEntry.EntryBy, 100),
                left(procProjectPCReceiptDetailEntry.EntryFrom, 100), localtimestamp);
    EXCEPTION WHEN numeric_value_out_of_range THEN
        Hasil := FunHasil('19', 'Volume atau harga terlalu besar.');
        RETURN;
    END;
    Hasil := FunHasil('00', 'Item ' || v_index || ' kwitansi ' || v_code || ' telah disimpan.');
END;
$$;
COMMENT ON FUNCTION procProjectPCReceiptDetailEntry(varchar, varchar, varchar, varchar, integer, integer, integer, integer, varchar, numeric, numeric) IS
    'Adds line PCDIndex to voucher ReceiptCode. The volume is kept with 3 decimals and the price with 2 (rounded half away from zero); the line total is volume x price. Volume is not checked against the budget here: lines commit budget volume once their report is submitted. Refuses with nothing changed: unknown mode (01), voucher not found (09) or in a petty-cash report (10), ProjectID not the voucher''s project (11), PCDIndex outside 1..9 or the voucher already has 9 lines (12), PCDIndex already used (13), budget line not of the voucher''s project (14), unknown unit (15), description empty or over 512 characters (16), volume not above 0 after rounding to 3 decimals (17), negative price (18), amounts too large (19).';

CREATE OR REPLACE FUNCTION procProjectPCReceiptSave(
    EntryCode varchar,
    EntryFrom varchar,
    EntryBy varchar,
    ProjectID integer,
    DepartmentSymbol varchar,
    ReceiptCode varchar,
    ReceiptDate timestamp,
    ReceiptPayee varchar,
    ReceiptType varchar,
    ReceiptDesc varchar,
    Lines jsonb,
    OUT ReceiptCodeOUT varchar,
    OUT Hasil varchar)
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = public
AS $$
DECLARE
    v_mode text := upper(btrim(coalesce(procProjectPCReceiptSave.EntryCode, '')));
    v_count integer;
    v_code varchar;
    v_hasil varchar;
    v_line jsonb;
    v_n integer := 0;
    v_rap2 integer;
    v_unit integer;
    v_quantity numeric;
    v_price numeric;
BEGIN
    ReceiptCodeOUT := procProjectPCReceiptSave.ReceiptCode;
    IF procProjectPCReceiptSave.Lines IS NULL OR jsonb_typeof(procProjectPCReceiptSave.Lines) <> 'array' THEN
        Hasil := FunHasil('20', 'Data item kwitansi tidak valid.');
        RETURN;
    END IF;
    v_count := jsonb_array_length(procProjectPCReceiptSave.Lines);
    IF v_count = 0 THEN
        Hasil := FunHasil('21', 'Data belum diisi.');
        RETURN;
    END IF;
    IF v_count > 9 THEN
        Hasil := FunHasil('12', 'Maaf, item sudah tidak dapat ditambahkan, karena sudah mencapai batas (9 item per kwitansi).');
        RETURN;
    END IF;

    BEGIN
        SELECT h.ReceiptCodeOUT, h.Hasil INTO v_code, v_hasil
        FROM procProjectPCReceiptEntry2(v_mode, procProjectPCReceiptSave.EntryFrom,
                                        procProjectPCReceiptSave.EntryBy, procProjectPCReceiptSave.ProjectID,
                                        procProjectPCReceiptSave.DepartmentSymbol,
                                        procProjectPCReceiptSave.ReceiptCode, procProjectPCReceiptSave.ReceiptDate,
                                        procProjectPCReceiptSave.ReceiptPayee, procProjectPCReceiptSave.ReceiptType,
                                        procProjectPCReceiptSave.ReceiptDesc) h;
        IF left(v_hasil, 2) <> '00' THEN
            RAISE EXCEPTION USING ERRCODE = 'SKM20', MESSAGE = v_hasil;
        END IF;

        DELETE FROM mstProjectPCDetail d WHERE d.ReceiptCode = v_code;

        FOR v_line IN SELECT e.value FROM jsonb_array_elements(procProjectPCReceiptSave.Lines) e LOOP
            v_n := v_n + 1;
            IF jsonb_typeof(v_line) <> 'object' THEN
                RAISE EXCEPTION USING ERRCODE = 'SKM20',
                    MESSAGE = FunHasil('20', 'Item ' || v_n || ': data tidak valid.');
            END IF;
            BEGIN
                v_rap2 := CAST(v_line ->> 'RAP2ID' AS integer);
                v_unit := CAST(v_line ->> 'MeasurementID' AS integer);
                v_quantity := CAST(v_line ->> 'PCDQuantity' AS numeric);
                v_price := CAST(v_line ->> 'PCDPriceAmount' AS numeric);
            EXCEPTION WHEN invalid_text_representation OR numeric_value_out_of_range THEN
                RAISE EXCEPTION USING ERRCODE = 'SKM20',
                    MESSAGE = FunHasil('20', 'Item ' || v_n || ': angka tidak valid.');
            END;
            SELECT d.Hasil INTO v_hasil
            FROM procProjectPCReceiptDetailEntry(v_mode, procProjectPCReceiptSave.EntryFrom,
                                                 procProjectPCReceiptSave.EntryBy, v_code, v_n,
                                                 procProjectPCReceiptSave.ProjectID, v_rap2, v_unit,
                                                 v_line ->> 'PCDDesc', v_quantity, v_price) d;
            IF left(v_hasil, 2) <> '00' THEN
                RAISE EXCEPTION USING ERRCODE = 'SKM20',
                    MESSAGE = FunHasil(left(v_hasil, 2), 'Item ' || v_n || ': ' || substr(v_hasil, 5));
            END IF;
        END LOOP;
    EXCEPTION WHEN SQLSTATE 'SKM20' THEN
        Hasil := SQLERRM;
        RETURN;
    END;
    ReceiptCodeOUT := v_code;
    Hasil := FunHasil('00', 'Kwitansi ' || v_code || ' telah disimpan (' || v_count || ' item).');
END;
$$;
COMMENT ON FUNCTION procProjectPCReceiptSave(varchar, varchar, varchar, integer, varchar, varchar, timestamp, varchar, varchar, varchar, jsonb) IS
    'Whole voucher in one call: the header as procProjectPCReceiptEntry2, then the stored lines are replaced by Lines, a JSON array of 1 to 9 objects {RAP2ID, MeasurementID, PCDDesc, PCDQuantity, PCDPriceAmount} (numbers as JSON numbers or as text), numbered 1, 2, ... in array order and checked as procProjectPCReceiptDetailEntry. All or nothing: any refusal leaves the stored voucher as it was (a new code is not used up) and answers the refusal''s code; a line''s refusal names it ("Item n: ..."). ReceiptCodeOUT is the voucher''s code on "00", the code as sent otherwise. Codes: those of the two functions, plus Lines not an array of objects or a value not a number (20), no lines (21), more than 9 lines (12).';

CREATE OR REPLACE FUNCTION procProjectPCReceiptDelete(
    EntryCode varchar,
    EntryFrom varchar,
    EntryBy varchar,
    ReceiptCode varchar,
    OUT Hasil varchar)
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = public
AS $$
DECLARE
    v_code varchar := btrim(coalesce(procProjectPCReceiptDelete.ReceiptCode, ''));
    v_pccode varchar;
BEGIN
    IF upper(btrim(coalesce(procProjectPCReceiptDelete.EntryCode, ''))) <> 'DELETE' THEN
        Hasil := FunHasil('01', 'Mode hapus kwitansi tidak dikenal: ' || coalesce(procProjectPCReceiptDelete.EntryCode, '') || '.');
        RETURN;
    END IF;
    SELECT pc.PCCode INTO v_pccode
    FROM mstProjectPC pc
    WHERE pc.ReceiptCode = v_code
    FOR UPDATE;
    IF NOT FOUND THEN
        Hasil := FunHasil('09', 'Kwitansi ' || v_code || ' tidak ditemukan.');
        RETURN;
    END IF;
    IF v_pccode IS NOT NULL THEN
        Hasil := FunHasil('10', 'Kwitansi ' || v_code || ' tidak dapat dihapus karena sudah masuk LPP ' || v_pccode || '.');
        RETURN;
    END IF;
    DELETE FROM mstProjectPCDetail d WHERE d.ReceiptCode = v_code;
    DELETE FROM mstProjectPC pc WHERE pc.ReceiptCode = v_code;
    Hasil := FunHasil('00', 'Kwitansi ' || v_code || ' telah dihapus.');
END;
$$;
COMMENT ON FUNCTION procProjectPCReceiptDelete(varchar, varchar, varchar, varchar) IS
    'Deletes voucher ReceiptCode with its lines when it is in no petty-cash report. EntryCode must be "DELETE". Refuses with nothing changed: other EntryCode (01), voucher not found (09), voucher in a petty-cash report (10, the message names the report). Answers "00- Kwitansi <code> telah dihapus.".';

-- ---------------------------------------------------------------- petty-cash reports

CREATE OR REPLACE FUNCTION procProjectPCGenerateEntry(
    EntryCode varchar,
    EntryFrom varchar,
    EntryBy varchar,
    PCCode varchar,
    ProjectID integer,
    DepartmentSymbol varchar,
    ReceiptCode varchar,
    SelectItem boolean,
    OUT PCCodeOUT varchar,
    OUT Hasil varchar)
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = public
AS $$
DECLARE
    v_mode text := upper(btrim(coalesce(procProjectPCGenerateEntry.EntryCode, '')));
    v_code varchar := btrim(coalesce(procProjectPCGenerateEntry.PCCode, ''));
    v_receipt varchar := btrim(coalesce(procProjectPCGenerateEntry.ReceiptCode, ''));
    v_select boolean := coalesce(procProjectPCGenerateEntry.SelectItem, false);
    v_department integer;
    v_voucher_project integer;
    v_voucher_pccode varchar;
    v_report_project integer;
    v_report_status integer;
    v_report_date timestamp;
BEGIN
    PCCodeOUT := procProjectPCGenerateEntry.PCCode;
    IF v_mode NOT IN ('INSERT', 'UPDATE') THEN
        Hasil := FunHasil('01', 'Mode pembuatan LPP tidak dikenal: ' || coalesce(procProjectPCGenerateEntry.EntryCode, '') || '.');
        RETURN;
    END IF;
    v_department := FunDepartmentID(procProjectPCGenerateEntry.DepartmentSymbol);
    IF v_department IS NULL THEN
        Hasil := FunHasil('02', 'Departemen ' || coalesce(procProjectPCGenerateEntry.DepartmentSymbol, '') || ' tidak dikenal.');
        RETURN;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM mstProject p WHERE p.ProjectID = procProjectPCGenerateEntry.ProjectID) THEN
        Hasil := FunHasil('03', 'Proyek tidak ditemukan.');
        RETURN;
    END IF;

    IF NOT FunIsAutoCode(v_code) THEN
        SELECT r.ProjectID, r.StatusID, r.PCDate INTO v_report_project, v_report_status, v_report_date
        FROM mstProjectPCReport r
        WHERE r.PCCode = v_code
        FOR UPDATE;
        IF NOT FOUND THEN
            Hasil := FunHasil('22', 'LPP ' || v_code || ' tidak ditemukan.');
            RETURN;
        END IF;
        IF v_report_project <> procProjectPCGenerateEntry.ProjectID THEN
            Hasil := FunHasil('11', 'LPP ' || v_code || ' bukan milik proyek ini.');
            RETURN;
        END IF;
        IF v_report_status <> 1 THEN
            Hasil := FunHasil('23', 'LPP ' || v_code || ' tidak dapat diubah: '
                                    || coalesce(FunPCStatusDesc(v_report_status), 'status ' || v_report_status));
            RETURN;
        END IF;
    END IF;

    SELECT pc.ProjectID, pc.PCCode INTO v_voucher_project, v_voucher_pccode
    FROM mstProjectPC pc
    WHERE pc.ReceiptCode = v_receipt
    FOR UPDATE;
    IF NOT FOUND THEN
        Hasil := FunHasil('09', 'Kwitansi ' || v_receipt || ' tidak ditemukan.');
        RETURN;
    END IF;
    IF v_voucher_project <> procProjectPCGenerateEntry.ProjectID THEN
        Hasil := FunHasil('11', 'Kwitansi ' || v_receipt || ' bukan milik proyek ini.');
        RETURN;
    END IF;
    IF v_select AND v_voucher_pccode IS NOT NULL AND v_voucher_pccode IS DISTINCT FROM v_code THEN
        Hasil := FunHasil('24', 'Kwitansi ' || v_receipt || ' sudah masuk LPP ' || v_voucher_pccode || '.');
        RETURN;
    END IF;

    -- A new report is made by the first call, ticked or not: the client sends
    -- the returned code with the following vouchers.
    IF FunIsAutoCode(v_code) THEN
        v_report_date := CAST(localtimestamp AS date);
        v_code := FunNextCode(FunProjectPCPrefix('LPP', procProjectPCGenerateEntry.ProjectID, v_report_date),
                              3, procProjectPCGenerateEntry.EntryBy, procProjectPCGenerateEntry.EntryFrom);
        INSERT INTO mstProjectPCReport (PCCode, PCDate, ProjectID, DepartmentID, StatusID, StatusDesc,
                                        EntryBy, EntryFrom, EntryTime)
        VALUES (v_code, v_report_date, procProjectPCGenerateEntry.ProjectID, v_department, 1,
                FunPCStatusDesc(1), left(procProjectPCGenerateEntry.EntryBy, 100),
                left(procProjectPCGenerateEntry.EntryFrom, 100), localtimestamp);
    END IF;
    PCCodeOUT := v_code;

    IF v_select AND v_voucher_pccode IS NULL THEN
        UPDATE mstProjectPC pc
        SET PCCode = v_code,
            PCDate = v_report_date,
            StatusID = 1,
            StatusDesc = FunPCStatusDesc(1),
            StatusOrder = FunPCStatusOrder(1),
            ModifyBy = left(procProjectPCGenerateEntry.EntryBy, 100),
            ModifyFrom = left(procProjectPCGenerateEntry.EntryFrom, 100),
            ModifyTime = localtimestamp
        WHERE pc.ReceiptCode = v_receipt;
        Hasil := FunHasil('00', 'Kwitansi ' || v_receipt || ' masuk LPP ' || v_code || '.');
    ELSIF NOT v_select AND v_voucher_pccode = v_code THEN
        UPDATE mstProjectPC pc
        SET PCCode = NULL,
            PCDate = NULL,
            StatusID = 0,
            StatusDesc = FunPCStatusDesc(0),
            StatusOrder = FunPCStatusOrder(0),
            ModifyBy = left(procProjectPCGenerateEntry.EntryBy, 100),
            ModifyFrom = left(procProjectPCGenerateEntry.EntryFrom, 100),
            ModifyTime = localtimestamp
        WHERE pc.ReceiptCode = v_receipt;
        Hasil := FunHasil('00', 'Kwitansi ' || v_receipt || ' dikeluarkan dari LPP ' || v_code || '.');
    ELSE
        Hasil := FunHasil('00', 'LPP ' || v_code || ': kwitansi ' || v_receipt || ' tidak berubah.');
    END IF;
    UPDATE mstProjectPCReport r
    SET ModifyBy = left(procProjectPCGenerateEntry.EntryBy, 100),
        ModifyFrom = left(procProjectPCGenerateEntry.EntryFrom, 100),
        ModifyTime = localtimestamp
    WHERE r.PCCode = v_code;
END;
$$;
COMMENT ON FUNCTION procProjectPCGenerateEntry(varchar, varchar, varchar, varchar, integer, varchar, varchar, boolean) IS
    'One voucher of a petty-cash report generation. PCCode "OTOMATIS" or empty makes a new report of ProjectID in status 1, dated today, coded LPP/<project initials>/<YYMM>/<nnn> (also when the voucher is not ticked: the client sends the returned code with the next vouchers); any other PCCode names an existing report. Ticked (SelectItem true), the voucher joins the report (status 1, PCCode/PCDate set); not ticked, a voucher of this report leaves it (status 0); anything else stays as it is. EntryCode "INSERT" or "UPDATE" only labels the call. PCCodeOUT is the report''s code on "00", PCCode as sent otherwise. Refuses with nothing changed: unknown mode (01), unknown department symbol (02), unknown project (03), voucher not found (09), voucher or report of another project (11), report not found (22) or not in status 1 (23), ticked voucher already in another report (24). For a generation that stops at the first refusal use procProjectPCGenerateSave.';

CREATE OR REPLACE FUNCTION procProjectPCGenerateSave(
    EntryCode varchar,
    EntryFrom varchar,
    EntryBy varchar,
    PCCode varchar,
    ProjectID integer,
    DepartmentSymbol varchar,
    Vouchers jsonb,
    OUT PCCodeOUT varchar,
    OUT Hasil varchar)
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = public
AS $$
DECLARE
    v_code varchar := procProjectPCGenerateSave.PCCode;
    v_item jsonb;
    v_hasil varchar;
    v_out varchar;
    v_receipt varchar;
    v_select boolean;
    v_count integer;
BEGIN
    PCCodeOUT := procProjectPCGenerateSave.PCCode;
    IF procProjectPCGenerateSave.Vouchers IS NULL OR jsonb_typeof(procProjectPCGenerateSave.Vouchers) <> 'array'
       OR EXISTS (SELECT 1 FROM jsonb_array_elements(procProjectPCGenerateSave.Vouchers) e
                  WHERE jsonb_typeof(e.value) <> 'object'
                     OR jsonb_typeof(e.value -> 'ReceiptCode') IS DISTINCT FROM 'string'
                     OR jsonb_typeof(coalesce(e.value -> 'SelectItem', 'false'::jsonb)) NOT IN ('boolean', 'null')) THEN
        Hasil := FunHasil('20', 'Daftar kwitansi tidak valid.');
        RETURN;
    END IF;
    IF jsonb_array_length(procProjectPCGenerateSave.Vouchers) = 0 THEN
        Hasil := FunHasil('25', 'Tidak terdapat kwitansi untuk dijadikan PC.');
        RETURN;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM jsonb_array_elements(procProjectPCGenerateSave.Vouchers) e
                   WHERE e.value -> 'SelectItem' = 'true'::jsonb) THEN
        Hasil := FunHasil('25', 'Pilih kwitansi yang akan dijadikan PC');
        RETURN;
    END IF;

    BEGIN
        FOR v_item IN SELECT e.value FROM jsonb_array_elements(procProjectPCGenerateSave.Vouchers) e LOOP
            v_receipt := v_item ->> 'ReceiptCode';
            v_select := coalesce(CAST(v_item ->> 'SelectItem' AS boolean), false);
            SELECT g.PCCodeOUT, g.Hasil INTO v_out, v_hasil
            FROM procProjectPCGenerateEntry(procProjectPCGenerateSave.EntryCode, procProjectPCGenerateSave.EntryFrom,
                                            procProjectPCGenerateSave.EntryBy, v_code,
                                            procProjectPCGenerateSave.ProjectID,
                                            procProjectPCGenerateSave.DepartmentSymbol, v_receipt, v_select) g;
            IF left(v_hasil, 2) <> '00' THEN
                RAISE EXCEPTION USING ERRCODE = 'SKM20', MESSAGE = v_hasil;
            END IF;
            v_code := v_out;
        END LOOP;
        SELECT count(*) INTO v_count FROM mstProjectPC pc WHERE pc.PCCode = v_code;
        IF v_count = 0 THEN
            RAISE EXCEPTION USING ERRCODE = 'SKM20',
                MESSAGE = FunHasil('25', 'Pilih kwitansi yang akan dijadikan PC');
        END IF;
    EXCEPTION WHEN SQLSTATE 'SKM20' THEN
        Hasil := SQLERRM;
        RETURN;
    END;
    PCCodeOUT := v_code;
    Hasil := FunHasil('00', 'LPP ' || v_code || ' telah disimpan (' || v_count || ' kwitansi).');
END;
$$;
COMMENT ON FUNCTION procProjectPCGenerateSave(varchar, varchar, varchar, varchar, integer, varchar, jsonb) IS
    'Whole petty-cash report generation in one call: Vouchers is a JSON array of {ReceiptCode (text), SelectItem (boolean)}, each applied as procProjectPCGenerateEntry in array order, the first with PCCode ("OTOMATIS" for a new report) and the rest with the code it returned. All or nothing: the first refusal undoes every voucher (and a new report) and is answered as is. PCCodeOUT is the report''s code on "00", PCCode as sent otherwise. Codes: those of procProjectPCGenerateEntry, plus Vouchers not such an array (20), no vouchers, none ticked or an empty report at the end (25).';

CREATE OR REPLACE FUNCTION procProjectPCSubmit(
    EntryCode varchar,
    EntryBy varchar,
    EntryFrom varchar,
    PCCode varchar,
    OUT Hasil varchar)
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = public
AS $$
DECLARE
    v_code varchar := btrim(coalesce(procProjectPCSubmit.PCCode, ''));
    v_status integer;
    v_over record;
BEGIN
    SELECT r.StatusID INTO v_status
    FROM mstProjectPCReport r
    WHERE r.PCCode = v_code
    FOR UPDATE;
    IF NOT FOUND THEN
        Hasil := FunHasil('22', 'LPP ' || v_code || ' tidak ditemukan.');
        RETURN;
    END IF;
    IF v_status <> 1 THEN
        Hasil := FunHasil('23', 'LPP ' || v_code || ' tidak dapat diajukan: '
                                || coalesce(FunPCStatusDesc(v_status), 'status ' || v_status));
        RETURN;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM mstProjectPC pc WHERE pc.PCCode = v_code) THEN
        Hasil := FunHasil('26', 'LPP ' || v_code || ' belum memiliki kwitansi.');
        RETURN;
    END IF;

    -- Submissions and work-order submissions touching the same budget lines
    -- serialize on them; the committed volume is read after the locks.
    PERFORM 1
    FROM mstProjectRAP2 r2
    WHERE r2.RAP2ID IN (SELECT d.RAP2ID
                        FROM mstProjectPCDetail d
                        JOIN mstProjectPC pc ON pc.ReceiptCode = d.ReceiptCode
                        WHERE pc.PCCode = v_code)
    ORDER BY r2.RAP2ID
    FOR NO KEY UPDATE;

    SELECT r2.RAP2ID, r2.RAP2Desc, r2.RAPQuantity, own.Quantity, cv.Quantity AS Committed
    INTO v_over
    FROM (SELECT d.RAP2ID, sum(d.PCDQuantity) AS Quantity
          FROM mstProjectPCDetail d
          JOIN mstProjectPC pc ON pc.ReceiptCode = d.ReceiptCode
          WHERE pc.PCCode = v_code
          GROUP BY d.RAP2ID) own
    JOIN mstProjectRAP2 r2 ON r2.RAP2ID = own.RAP2ID
    CROSS JOIN LATERAL (SELECT FunRAPCommittedVolume(own.RAP2ID) AS Quantity) cv
    WHERE left(r2.IsValidateType, 1) = '1'
      AND r2.MeasurementID IS DISTINCT FROM 1
      AND r2.RAPQuantity < cv.Quantity + own.Quantity
    ORDER BY r2.RAP2ID
    LIMIT 1;
    IF FOUND THEN
        Hasil := FunHasil('27', 'Volume LPP melebihi RAP: ' || coalesce(v_over.RAP2Desc, 'item ' || v_over.RAP2ID)
                                || ' (RAP ' || v_over.RAPQuantity::text
                                || ', terpakai ' || v_over.Committed::text
                                || ', LPP ini ' || v_over.Quantity::text || ').');
        RETURN;
    END IF;

    UPDATE mstProjectPCReport r
    SET StatusID = 11,
        StatusDesc = FunPCStatusDesc(11),
        ModifyBy = left(procProjectPCSubmit.EntryBy, 100),
        ModifyFrom = left(procProjectPCSubmit.EntryFrom, 100),
        ModifyTime = localtimestamp
    WHERE r.PCCode = v_code;
    UPDATE mstProjectPC pc
    SET StatusID = 11,
        StatusDesc = FunPCStatusDesc(11),
        StatusOrder = FunPCStatusOrder(11),
        ModifyBy = left(procProjectPCSubmit.EntryBy, 100),
        ModifyFrom = left(procProjectPCSubmit.EntryFrom, 100),
        ModifyTime = localtimestamp
    WHERE pc.PCCode = v_code;
    Hasil := FunHasil('00', 'LPP ' || v_code || ' telah diajukan.');
END;
$$;
COMMENT ON FUNCTION procProjectPCSubmit(varchar, varchar, varchar, varchar) IS
    'Submits petty-cash report PCCode: status 1 -> 11, on the report and each of its vouchers. EntryBy comes before EntryFrom here; EntryCode is not read. Re-checks the budget volume of every budget line of its lines with the volume flag (first character of IsValidateType "1") whose unit is not 1: FunRAPCommittedVolume (approved, submitted and terminated work orders; submitted and approved petty cash) plus this report''s volume of the line must not exceed RAPQuantity. Locks the budget lines involved so that concurrent submissions serialize. Refuses with nothing changed: report not found (22), not in status 1 (23), without vouchers (26), volume over budget (27).';

CREATE OR REPLACE FUNCTION procProjectPCSetStatus(
    PCCode varchar,
    StatusID integer,
    EntryBy varchar,
    EntryFrom varchar,
    OUT Hasil varchar)
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = public
AS $$
DECLARE
    v_code varchar := btrim(coalesce(procProjectPCSetStatus.PCCode, ''));
    v_new integer := procProjectPCSetStatus.StatusID;
    v_status integer;
    v_allowed integer[];
BEGIN
    v_allowed := CASE v_new
                     WHEN 2 THEN ARRAY[11]
                     WHEN 5 THEN ARRAY[11, 2]
                     WHEN 3 THEN ARRAY[1, 11, 2]
                 END;
    IF v_allowed IS NULL THEN
        Hasil := FunHasil('20', 'Status LPP tujuan tidak dikenal: ' || coalesce(v_new::text, '(kosong)') || '.');
        RETURN;
    END IF;
    SELECT r.StatusID INTO v_status
    FROM mstProjectPCReport r
    WHERE r.PCCode = v_code
    FOR UPDATE;
    IF NOT FOUND THEN
        Hasil := FunHasil('22', 'LPP ' || v_code || ' tidak ditemukan.');
        RETURN;
    END IF;
    IF NOT (v_status = ANY (v_allowed)) THEN
        Hasil := FunHasil('21', 'Status LPP ' || v_code || ' tidak dapat diubah dari '
                                || v_status || ' (' || coalesce(FunPCStatusDesc(v_status), '') || ') ke '
                                || v_new || '.');
        RETURN;
    END IF;
    UPDATE mstProjectPCReport r
    SET StatusID = v_new,
        StatusDesc = FunPCStatusDesc(v_new),
        ModifyBy = left(procProjectPCSetStatus.EntryBy, 100),
        ModifyFrom = left(procProjectPCSetStatus.EntryFrom, 100),
        ModifyTime = localtimestamp
    WHERE r.PCCode = v_code;
    UPDATE mstProjectPC pc
    SET StatusID = v_new,
        StatusDesc = FunPCStatusDesc(v_new),
        StatusOrder = FunPCStatusOrder(v_new),
        ModifyBy = left(procProjectPCSetStatus.EntryBy, 100),
        ModifyFrom = left(procProjectPCSetStatus.EntryFrom, 100),
        ModifyTime = localtimestamp
    WHERE pc.PCCode = v_code;
    Hasil := FunHasil('00', 'LPP ' || v_code || ': ' || FunPCStatusDesc(v_new));
END;
$$;
COMMENT ON FUNCTION procProjectPCSetStatus(varchar, integer, varchar, varchar) IS
    'Status change of petty-cash report PCCode by the approving office, on the report and each of its vouchers: approve 11 -> 2; close 11 or 2 -> 5; cancel 1, 11 or 2 -> 3 (the vouchers stay in the cancelled report and commit no budget volume). StatusDesc follows FunPCStatusDesc; ModifyBy/ModifyFrom/ModifyTime are set. Refuses with nothing changed: unknown target status (20), report not found (22), transition not allowed (21).';

-- ---------------------------------------------------------------- reading

CREATE OR REPLACE FUNCTION FunProjectLeaderName(ProjectID integer, JobTitleName varchar)
RETURNS varchar(100)
LANGUAGE sql STABLE
SET search_path = public
AS $$
    SELECT CASE FunProjectLeaderName.JobTitleName
               WHEN 'Project Manager' THEN pl.ProjectManager
               WHEN 'Project Director' THEN pl.ProjectDirector
           END
    FROM vwProjectLeader pl
    WHERE pl.ProjectID = FunProjectLeaderName.ProjectID;
$$;
COMMENT ON FUNCTION FunProjectLeaderName(integer, varchar) IS
    'Name of the active (status 7) team member of a project holding a position (e.g. "Project Manager"): the one with the latest PeriodStart (empty = earliest), then the lowest EmployeeID; null when none. Read from vwProjectLeader (Project Manager and Project Director; null for other positions).';

CREATE OR REPLACE FUNCTION procProjectPCView(
    DepartmentCode varchar,
    ProjectID integer,
    PeriodBegin timestamp,
    PeriodEnd timestamp)
RETURNS SETOF typProjectPCView
LANGUAGE sql
STABLE
SECURITY DEFINER
SET search_path = public
-- A year of a large project sorts some 40,000 wide rows (about 26 MB): keep the sort in
-- memory (see docs/server.md).
SET work_mem = '64MB'
AS $$
    WITH prm AS (
        SELECT procProjectPCView.ProjectID AS ProjectID,
               FunDepartmentID(procProjectPCView.DepartmentCode) AS DepartmentID,
               CAST(procProjectPCView.PeriodBegin AS date) AS DayFirst,
               CAST(procProjectPCView.PeriodEnd AS date) + 1 AS DayAfter
    ),
    prj AS MATERIALIZED (
        SELECT p.ProjectID, p.ProjectCode, p.ProjectName, p.ProjectYear, p.City, p.Province,
               CAST(p.ProjectCode || ' - ' || p.ProjectName AS varchar(128)) AS ProjectFullName,
               CAST(FunProjectLeaderName(p.ProjectID, 'Project Manager') AS varchar(100)) AS ProjectManager,
               CAST(FunProjectLeaderName(p.ProjectID, 'Project Director') AS varchar(100)) AS ProjectDirector,
               CAST(po.CompanyName AS varchar(100)) AS ProjectCompanyName
        FROM mstProject p
        JOIN prm ON prm.ProjectID = p.ProjectID
        LEFT JOIN mstCompany po ON po.CompanyID = p.ProjectClientCompanyID
    )
    SELECT pc.ReceiptCode,
           d.RAP2ID,
           r2.CoaID,
           co.Category,
           co.CategorySub,
           co.CoaCode,
           co.CoaName,
           r2.RAPIndex,
           r.RAPDesc,
           r.RAPLocation,
           r2.RAP2Desc,
           r2.RAPQuantity,
           r2.RAPPriceAmount,
           r2.RAPTotalAmount,
           d.MeasurementID,
           m.MeasurementCode,
           d.PCDDesc,
           d.PCDQuantity,
           d.PCDPriceAmount,
           CAST(d.PCDQuantity * d.PCDPriceAmount AS numeric(32, 5)),
           pc.PCCode,
           pc.PCDate,
           pc.DepartmentID,
           pc.ProjectID,
           prj.ProjectFullName,
           prj.ProjectCode,
           prj.ProjectName,
           prj.ProjectYear,
           prj.City,
           prj.Province,
           prj.ProjectManager,
           prj.ProjectDirector,
           prj.ProjectCompanyName,
           pc.ReceiptDate,
           pc.ReceiptPayee,
           FunPCStatusOrder(pc.StatusID),
           pc.StatusID,
           CAST(FunPCStatusDesc(pc.StatusID) AS varchar(256)),
           r2.RAP2Index,
           CASE WHEN r2.RAP2ID IS NOT NULL THEN
               CAST(CASE WHEN r.RAPDesc IS NOT DISTINCT FROM r2.RAP2Desc
                         THEN coalesce(r.RAPDesc, '') || ' (' || coalesce(r.RAPLocation, '') || ')'
                         ELSE coalesce(r.RAPDesc, '') || ' - ' || coalesce(r2.RAP2Desc, '')
                              || ' (' || coalesce(r.RAPLocation, '') || ')'
                    END AS varchar(618))
           END,
           pc.ReceiptType,
           pc.ReceiptDesc,
           d.PCDIndex
    FROM prm
    JOIN mstProjectPC pc
      ON pc.ProjectID = prm.ProjectID
     AND pc.DepartmentID = prm.DepartmentID
     AND pc.ReceiptDate >= prm.DayFirst
     AND pc.ReceiptDate < prm.DayAfter
    JOIN prj ON prj.ProjectID = pc.ProjectID
    LEFT JOIN mstProjectPCDetail d ON d.ReceiptCode = pc.ReceiptCode
    -- The budget line's columns as vwProjectPCRAP2 gives them, joined directly so that a
    -- short period looks up only its own lines instead of building the whole view.
    LEFT JOIN mstProjectRAP2 r2 ON r2.RAP2ID = d.RAP2ID
    LEFT JOIN mstProjectRAP r
      ON r.ProjectID = r2.ProjectID AND r.CoaID = r2.CoaID AND r.RAPIndex = r2.RAPIndex
    LEFT JOIN vwCOA co ON co.CoaID = r2.CoaID
    LEFT JOIN prefMeasurement m ON m.MeasurementID = d.MeasurementID
    ORDER BY pc.ReceiptDate, pc.ReceiptCode, d.PCDIndex;
$$;
COMMENT ON FUNCTION procProjectPCView(varchar, integer, timestamp, timestamp) IS
    'Petty-cash register: one row per line of the vouchers of ProjectID and of the department whose symbol is DepartmentCode, dated (date part) from PeriodBegin to PeriodEnd, both days included; a voucher without lines gives one row with empty line columns. Each row carries its voucher, its report (PCCode/PCDate empty and status 0 "Belum Dilaporkan" when in none), its budget line (RAPFullName as vwProjectPCRAP2) and the project (ProjectManager/ProjectDirector as FunProjectLeaderName, ProjectCompanyName = the project owner). PCDTotalAmount = volume x price. Unknown department: no rows. Ordered by voucher date, voucher, line.';

CREATE OR REPLACE FUNCTION procProjectPCGenerateList(
    DepartmentCode varchar,
    ProjectID integer,
    PCCode varchar)
RETURNS SETOF typProjectPCGenerateList
LANGUAGE sql
STABLE
SECURITY DEFINER
SET search_path = public
AS $$
    SELECT pc.PCCode,
           pc.PCDate,
           pc.DepartmentID,
           pc.ProjectID,
           pc.ReceiptCode,
           pc.ReceiptDate,
           pc.ReceiptPayee,
           FunPCStatusOrder(pc.StatusID),
           pc.StatusID,
           CAST(FunPCStatusDesc(pc.StatusID) AS varchar(256)),
           pc.EntryFrom,
           pc.EntryBy,
           pc.EntryTime,
           pc.ModifyBy,
           pc.ModifyFrom,
           pc.ModifyTime,
           pc.PCCode IS NOT NULL,
           CAST(coalesce((SELECT sum(d.PCDQuantity * d.PCDPriceAmount)
                          FROM mstProjectPCDetail d
                          WHERE d.ReceiptCode = pc.ReceiptCode), 0) AS numeric(32, 5))
    FROM mstProjectPC pc
    WHERE pc.ProjectID = procProjectPCGenerateList.ProjectID
      AND pc.DepartmentID = (SELECT FunDepartmentID(procProjectPCGenerateList.DepartmentCode))
      AND (pc.PCCode IS NULL
           OR (NOT FunIsAutoCode(procProjectPCGenerateList.PCCode)
               AND pc.PCCode = btrim(procProjectPCGenerateList.PCCode)))
    ORDER BY pc.ReceiptDate, pc.ReceiptCode;
$$;
COMMENT ON FUNCTION procProjectPCGenerateList(varchar, integer, varchar) IS
    'Vouchers offered for a petty-cash report of ProjectID and the department whose symbol is DepartmentCode: every voucher in no report (SelectItem false), and when PCCode names a report, that report''s vouchers (SelectItem true). PCDTotalAmount is the voucher''s total (0 without lines). Ordered by date and code.';

CREATE OR REPLACE FUNCTION procProjectPCPrint(PCCode varchar)
RETURNS SETOF typProjectPCPrint
LANGUAGE plpgsql
STABLE
SECURITY DEFINER
SET search_path = public
AS $$
BEGIN
    RETURN QUERY
    WITH rpt AS (
        SELECT CAST(btrim(procProjectPCPrint.PCCode) AS varchar(50)) AS PCCode,
               (SELECT sum(d.PCDQuantity * d.PCDPriceAmount)
                FROM mstProjectPCDetail d
                JOIN mstProjectPC v ON v.ReceiptCode = d.ReceiptCode
                WHERE v.PCCode = btrim(procProjectPCPrint.PCCode)) AS Total
    ),
    prj AS MATERIALIZED (
        SELECT p.ProjectID, p.ProjectCode, p.ProjectName, p.ProjectYear, p.City, p.Province,
               p.ProjectInitialName,
               CAST(p.ProjectCode || ' - ' || p.ProjectName AS varchar(128)) AS ProjectFullName,
               CAST(FunProjectLeaderName(p.ProjectID, 'Project Manager') AS varchar(100)) AS ProjectManager,
               CAST(FunProjectLeaderName(p.ProjectID, 'Project Director') AS varchar(100)) AS ProjectDirector,
               CAST(po.CompanyName AS varchar(100)) AS ProjectCompanyName
        FROM mstProject p
        LEFT JOIN mstCompany po ON po.CompanyID = p.ProjectClientCompanyID
        WHERE p.ProjectID IN (SELECT v.ProjectID FROM mstProjectPC v
                              WHERE v.PCCode = btrim(procProjectPCPrint.PCCode))
    )
    SELECT pc.ReceiptCode,
           d.RAP2ID,
           b.CoaID,
           b.Category,
           b.CategorySub,
           b.CoaCode,
           b.CoaName,
           b.RAPIndex,
           b.RAPDesc,
           b.RAPLocation,
           b.RAP2Index,
           b.RAP2Desc,
           b.RAPFullName,
           b.RAPQuantity,
           b.RAPPriceAmount,
           b.RAPTotalAmount,
           d.MeasurementID,
           m.MeasurementCode,
           d.PCDDesc,
           d.PCDQuantity,
           d.PCDPriceAmount,
           CAST(d.PCDQuantity * d.PCDPriceAmount AS numeric(32, 5)),
           pc.PCCode,
           pc.PCDate,
           pc.DepartmentID,
           pc.ProjectID,
           prj.ProjectFullName,
           prj.ProjectCode,
           prj.ProjectName,
           prj.ProjectYear,
           prj.City,
           prj.Province,
           prj.ProjectManager,
           prj.ProjectDirector,
           prj.ProjectCompanyName,
           pc.ReceiptDate,
           pc.ReceiptPayee,
           FunPCStatusOrder(pc.StatusID),
           pc.StatusID,
           CAST(FunPCStatusDesc(pc.StatusID) AS varchar(256)),
           CAST(coalesce(rpt.Total, 0) AS numeric(32, 5)),
           CAST(FunTerbilangReal(coalesce(rpt.Total, 0)) AS varchar(255)),
           CAST(prj.ProjectInitialName AS varchar(5)),
           d.PCDIndex,
           b.RAPModel
    FROM rpt
    JOIN mstProjectPC pc ON pc.PCCode = rpt.PCCode
    JOIN prj ON prj.ProjectID = pc.ProjectID
    LEFT JOIN mstProjectPCDetail d ON d.ReceiptCode = pc.ReceiptCode
    LEFT JOIN vwProjectPCRAP2 b ON b.RAP2ID = d.RAP2ID
    LEFT JOIN prefMeasurement m ON m.MeasurementID = d.MeasurementID
    ORDER BY pc.ReceiptDate, pc.ReceiptCode, d.PCDIndex;
END;
$$;
COMMENT ON FUNCTION procProjectPCPrint(varchar) IS
    'Lines of petty-cash report PCCode for its printout, one row per voucher line (columns of procProjectPCView without ReceiptType/ReceiptDesc, in the printout''s order), with PCTotalAmount = the report''s total, PCTotalAmountSays = FunTerbilangReal of it, ProjectInitialName, then PCDIndex and the line''s RAPModel. No rows for an unknown report or one without vouchers. Ordered by voucher date, voucher, line.';

CREATE OR REPLACE FUNCTION procProjectPCSummaryPrint(PCCode varchar)
RETURNS TABLE (RAPModel varchar(50), RAP2TotalAmount numeric(32, 5))
LANGUAGE sql
STABLE
SECURITY DEFINER
SET search_path = public
AS $$
    SELECT CAST(coalesce(nullif(btrim(r2.RAPModel), ''), 'Lain-lain') AS varchar(50)),
           CAST(sum(d.PCDQuantity * d.PCDPriceAmount) AS numeric(32, 5))
    FROM mstProjectPC pc
    JOIN mstProjectPCDetail d ON d.ReceiptCode = pc.ReceiptCode
    JOIN mstProjectRAP2 r2 ON r2.RAP2ID = d.RAP2ID
    WHERE pc.PCCode = btrim(procProjectPCSummaryPrint.PCCode)
    GROUP BY 1
    ORDER BY 1;
$$;
COMMENT ON FUNCTION procProjectPCSummaryPrint(varchar) IS
    'Summary of petty-cash report PCCode by budget model: one row per RAPModel of the budget lines its lines are charged to ("Lain-lain" for lines whose budget line has none) with the sum of volume x price. Ordered by RAPModel.';

CREATE OR REPLACE FUNCTION procProjectReceiptPrint(ReceiptCode varchar)
RETURNS SETOF typProjectReceiptPrint
LANGUAGE plpgsql
STABLE
SECURITY DEFINER
SET search_path = public
AS $$
BEGIN
    RETURN QUERY
    WITH v AS (
        SELECT pc.*,
               (SELECT sum(d.PCDQuantity * d.PCDPriceAmount)
                FROM mstProjectPCDetail d
                WHERE d.ReceiptCode = pc.ReceiptCode) AS Total
        FROM mstProjectPC pc
        WHERE pc.ReceiptCode = btrim(procProjectReceiptPrint.ReceiptCode)
    )
    SELECT v.DepartmentID,
           v.ProjectID,
           v.ReceiptCode,
           v.ReceiptDate,
           v.ReceiptPayee,
           v.ReceiptType,
           d.RAP2ID,
           r2.CoaID,
           co.CoaCode,
           co.CoaName,
           r2.RAP2Index,
           d.PCDIndex,
           d.PCDDesc,
           d.PCDQuantity,
           d.MeasurementID,
           m.MeasurementCode,
           d.PCDPriceAmount,
           CAST(coalesce(v.Total, 0) AS numeric(32, 5)),
           CAST(FunTerbilangReal(coalesce(v.Total, 0)) AS varchar(255)),
           CAST(p.ProjectCode || ' - ' || p.ProjectName AS varchar(128)),
           p.ProjectCode,
           p.ProjectName,
           v.ReceiptDesc,
           CAST(d.PCDQuantity * d.PCDPriceAmount AS numeric(32, 5))
    FROM v
    LEFT JOIN mstProjectPCDetail d ON d.ReceiptCode = v.ReceiptCode
    LEFT JOIN mstProject p ON p.ProjectID = v.ProjectID
    LEFT JOIN prefMeasurement m ON m.MeasurementID = d.MeasurementID
    LEFT JOIN mstProjectRAP2 r2 ON r2.RAP2ID = d.RAP2ID
    LEFT JOIN prefCOA co ON co.CoaID = r2.CoaID
    ORDER BY v.ReceiptCode, d.PCDIndex;
END;
$$;
COMMENT ON FUNCTION procProjectReceiptPrint(varchar) IS
    'Voucher ReceiptCode for its printout, one row per line (one row with empty line columns when it has none): voucher, line, account and project columns in the printout''s order, ReceiptTotalAmount = sum of volume x price over its lines (0 without lines), Terbilang = FunTerbilangReal of that total, and last the line total. No rows for an unknown voucher; any status prints.';
