-- Progress payments of foreman work orders: receipts, payments by volume or
-- percentage, the register, submission, the office's status changes and the
-- statement. Safe to re-run.
--
-- A receipt (mstProjectSPKPaymentBatch) belongs to one project and one foreman
-- and holds at most one payment per work order; its payments carry the
-- receipt's status and move with it: 1 entry, 11 submitted, 2 approved,
-- 5 closed, 3 cancelled. Only status 1 may be changed by the site.
--
-- Paid quantity of a work-order line: the sum of PaymentQuantity over the
-- payments of the line that are not cancelled (status 3 counts nowhere).
--
-- Amounts of a payment (whole rupiah; every rounding is half to even):
--   (14) PaymentAmount          = sum over lines of round(quantity x price)
--   (15) PaymentRetensionAmount = -round((14) x SPKRetensionPercentage / 100)
--   (16) PaymentSubTotalAmount  = (14) + (15)
--   (17) PaymentPPnAmount       = round((16) x PPnPercentage / 100) when SPKPPn, else 0
--   (18) PaymentGrandTotalAmount = (16) + (17)
--   (19) PaymentPPhAmount       = -round((16) x SPKPPhPercentage / 100)
--   (20) PaymentTotalAmount     = (18) + (19)
-- Deductions are stored negative, so each total is the plain sum of the
-- lines above it.

-- One expression without FROM and without SET, so the planner inlines it.
CREATE OR REPLACE FUNCTION FunRoundHalfEven(Amount numeric, Places integer DEFAULT 0)
RETURNS numeric
LANGUAGE sql IMMUTABLE
AS $$
    SELECT round(round(Amount, Places)
                 - CASE WHEN abs(Amount * power(10::numeric, Places)
                                 - trunc(Amount * power(10::numeric, Places))) = 0.5
                             AND mod(round(Amount * power(10::numeric, Places)), 2) <> 0
                        THEN sign(Amount) * power(10::numeric, -Places)
                        ELSE 0
                   END, Places);
$$;
COMMENT ON FUNCTION FunRoundHalfEven(numeric, integer) IS
    'Rounds Amount to Places decimals (default 0), an exact half going to the even neighbour: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2, -2.5 -> -2. Null for null.';

CREATE OR REPLACE FUNCTION FunSPKPaymentStatusDesc(StatusID integer)
RETURNS varchar(256)
LANGUAGE sql IMMUTABLE
SET search_path = public
AS $$
    SELECT CAST(CASE FunSPKPaymentStatusDesc.StatusID
                    WHEN 1 THEN 'Entry'
                    WHEN 11 THEN 'Risalah pembayaran SPK telah diajukan.'
                    WHEN 2 THEN 'Risalah pembayaran SPK telah disetujui.'
                    WHEN 5 THEN 'Risalah pembayaran SPK telah ditutup.'
                    WHEN 3 THEN 'Risalah pembayaran SPK telah dibatalkan.'
                END AS varchar(256));
$$;
COMMENT ON FUNCTION FunSPKPaymentStatusDesc(integer) IS
    'Status text of a receipt and its payments: 1 "Entry", 11 "Risalah pembayaran SPK telah diajukan.", 2 "... telah disetujui.", 5 "... telah ditutup.", 3 "... telah dibatalkan."; null for any other status.';

CREATE OR REPLACE FUNCTION FunSPKPaymentStatusOrder(StatusID integer)
RETURNS integer
LANGUAGE sql IMMUTABLE
SET search_path = public
AS $$
    SELECT CASE FunSPKPaymentStatusOrder.StatusID
               WHEN 1 THEN 1 WHEN 11 THEN 2 WHEN 2 THEN 3 WHEN 5 THEN 4 WHEN 3 THEN 9
           END;
$$;
COMMENT ON FUNCTION FunSPKPaymentStatusOrder(integer) IS
    'Internal: sort order of a receipt status along its road (mstProjectSPKPaymentBatch.StatusOrder): 1 -> 1, 11 -> 2, 2 -> 3, 5 -> 4, 3 -> 9.';

CREATE OR REPLACE FUNCTION FunPaymentDateText(DateText varchar)
RETURNS date
LANGUAGE plpgsql IMMUTABLE
SET search_path = public
AS $$
DECLARE
    v_text text := btrim(coalesce(FunPaymentDateText.DateText, ''));
BEGIN
    IF v_text !~ '^[0-9]{4}-[0-9]{2}-[0-9]{2}([T ].*)?$' THEN
        RETURN NULL;
    END IF;
    BEGIN
        RETURN CAST(left(v_text, 10) AS date);
    EXCEPTION WHEN data_exception THEN
        RETURN NULL;
    END;
END;
$$;
COMMENT ON FUNCTION FunPaymentDateText(varchar) IS
    'Internal: the date of a period text as the payment procedures accept it: "YYYY-MM-DD", optionally followed by "T" or a space and a time that is ignored. Null for an empty, malformed or impossible date.';

-- Not SECURITY DEFINER and in no role: called only inside the writing functions.
CREATE OR REPLACE FUNCTION FunProjectSPKPaymentCompute(SPKCode varchar, PaymentIndex integer)
RETURNS varchar(255)
LANGUAGE plpgsql
SET search_path = public
AS $$
DECLARE
    v_receipt varchar(50);
    v_by varchar(100);
    v_from varchar(100);
    v_ret numeric;
    v_pph numeric;
    v_ppn boolean;
    v_rate numeric := 0;
    v_progress boolean;
    v_amount numeric;
    v_retension numeric;
    v_sub numeric;
    v_ppnamt numeric;
    v_grand numeric;
    v_pphamt numeric;
BEGIN
    SELECT p.ReceiptCode, coalesce(p.ModifyBy, p.EntryBy), coalesce(p.ModifyFrom, p.EntryFrom),
           s.SPKRetensionPercentage, s.SPKPPhPercentage, s.SPKPPn
    INTO v_receipt, v_by, v_from, v_ret, v_pph, v_ppn
    FROM mstProjectSPKPayment p
    JOIN mstProjectSPK s ON s.SPKCode = p.SPKCode
    WHERE p.SPKCode = FunProjectSPKPaymentCompute.SPKCode
      AND p.PaymentIndex = FunProjectSPKPaymentCompute.PaymentIndex;
    IF NOT FOUND THEN
        RETURN FunHasil('43', 'Pembayaran SPK ' || coalesce(FunProjectSPKPaymentCompute.SPKCode, '')
                              || ' opname ke-' || coalesce(FunProjectSPKPaymentCompute.PaymentIndex::text, '')
                              || ' tidak ditemukan.');
    END IF;

    SELECT bool_or(pd.PaymentQuantity > 0),
           coalesce(sum(FunRoundHalfEven(pd.PaymentQuantity * d.SPKDPriceAmount)), 0)
    INTO v_progress, v_amount
    FROM mstProjectSPKPaymentDetail pd
    JOIN mstProjectSPKDetail d ON d.SPKCode = pd.SPKCode AND d.SPKDIndex = pd.SPKDIndex
    WHERE pd.SPKCode = FunProjectSPKPaymentCompute.SPKCode
      AND pd.PaymentIndex = FunProjectSPKPaymentCompute.PaymentIndex;
    IF NOT coalesce(v_progress, false) THEN
        RETURN FunHasil('48', 'Pembayaran SPK ' || FunProjectSPKPaymentCompute.SPKCode
                              || ' opname ke-' || FunProjectSPKPaymentCompute.PaymentIndex
                              || ' belum memiliki progress.');
    END IF;
    IF v_ppn THEN
        v_rate := FunSettingNumeric('PPnPercentage');
        IF v_rate IS NULL THEN
            RETURN FunHasil('49', 'Tarif PPn (PPnPercentage) belum diatur di server.');
        END IF;
    END IF;

    v_retension := -FunRoundHalfEven(v_amount * v_ret / 100);
    v_sub := v_amount + v_retension;
    v_ppnamt := FunRoundHalfEven(v_sub * v_rate / 100);
    v_grand := v_sub + v_ppnamt;
    v_pphamt := -FunRoundHalfEven(v_sub * v_pph / 100);

    -- Lines not sent are stored as no progress, so the statement lists every line.
    INSERT INTO mstProjectSPKPaymentDetail (ReceiptCode, SPKCode, PaymentIndex, SPKDIndex,
                                            PaymentPercentage, PaymentQuantity, EntryBy, EntryFrom,
                                            EntryTime)
    SELECT v_receipt, d.SPKCode, FunProjectSPKPaymentCompute.PaymentIndex, d.SPKDIndex, 0, 0,
           v_by, v_from, localtimestamp
    FROM mstProjectSPKDetail d
    WHERE d.SPKCode = FunProjectSPKPaymentCompute.SPKCode
      AND NOT EXISTS (SELECT 1
                      FROM mstProjectSPKPaymentDetail pd
                      WHERE pd.SPKCode = d.SPKCode
                        AND pd.PaymentIndex = FunProjectSPKPaymentCompute.PaymentIndex
                        AND pd.SPKDIndex = d.SPKDIndex);

    UPDATE mstProjectSPKPayment p
    SET PaymentAmount = v_amount,
        PaymentRetensionAmount = v_retension,
        PaymentSubTotalAmount = v_sub,
        PaymentPPnAmount = v_ppnamt,
        PaymentGrandTotalAmount = v_grand,
        PaymentPPhAmount = v_pphamt,
        PaymentTotalAmount = v_grand + v_pphamt
    WHERE p.SPKCode = FunProjectSPKPaymentCompute.SPKCode
      AND p.PaymentIndex = FunProjectSPKPaymentCompute.PaymentIndex;
    RETURN NULL;
END;
$$;
COMMENT ON FUNCTION FunProjectSPKPaymentCompute(varchar, integer) IS
    'Internal: computes and stores the seven amounts of payment (SPKCode, PaymentIndex) from its lines: (14) sum of round(PaymentQuantity x SPKDPriceAmount); (15) -round((14) x retention %); (16) = (14)+(15); (17) round((16) x admSetting PPnPercentage %) when SPKPPn, else 0; (18) = (16)+(17); (19) -round((16) x PPh %); (20) = (18)+(19); whole rupiah, half to even. Adds a zero line for every work-order line not sent. Returns null on success, else a result text with nothing changed: payment not found (43), no line with progress (48), PPn rate missing (49).';

-- ---------------------------------------------------------------- receipts

CREATE OR REPLACE FUNCTION procProjectSPKPaymentBatchEntry(
    EntryCode varchar,
    EntryBy varchar,
    EntryFrom varchar,
    ReceiptCode varchar,
    ProjectID integer,
    CompanyID integer,
    PaymentPeriodBegin varchar,
    PaymentPeriodEnd varchar,
    OUT Hasil varchar)
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = public
AS $$
DECLARE
    v_mode text := upper(btrim(coalesce(procProjectSPKPaymentBatchEntry.EntryCode, '')));
    v_code varchar := btrim(coalesce(procProjectSPKPaymentBatchEntry.ReceiptCode, ''));
    v_begin date := FunPaymentDateText(procProjectSPKPaymentBatchEntry.PaymentPeriodBegin);
    v_end date := FunPaymentDateText(procProjectSPKPaymentBatchEntry.PaymentPeriodEnd);
    v_status integer;
    v_project integer;
    v_company integer;
BEGIN
    IF v_mode NOT IN ('INSERT', 'UPDATE') THEN
        Hasil := FunHasil('01', 'Mode entry kwitansi tidak dikenal: '
                                || coalesce(procProjectSPKPaymentBatchEntry.EntryCode, '') || '.');
        RETURN;
    END IF;
    IF v_code = '' THEN
        Hasil := FunHasil('30', 'Nomor Kwitansi belum diisi.');
        RETURN;
    END IF;
    IF length(v_code) > 50 THEN
        Hasil := FunHasil('30', 'Nomor Kwitansi terlalu panjang (maksimal 50 karakter).');
        RETURN;
    END IF;
    IF btrim(coalesce(procProjectSPKPaymentBatchEntry.PaymentPeriodBegin, '')) = ''
       OR btrim(coalesce(procProjectSPKPaymentBatchEntry.PaymentPeriodEnd, '')) = '' THEN
        Hasil := FunHasil('31', 'Tanggal belum diisi.');
        RETURN;
    END IF;
    IF v_begin IS NULL OR v_end IS NULL THEN
        Hasil := FunHasil('31', 'Tanggal periode tidak sah (format YYYY-MM-DD).');
        RETURN;
    END IF;
    IF v_end < v_begin THEN
        Hasil := FunHasil('31', 'Tanggal tidak sesuai.');
        RETURN;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM mstProject p WHERE p.ProjectID = procProjectSPKPaymentBatchEntry.ProjectID) THEN
        Hasil := FunHasil('32', 'Proyek tidak ditemukan.');
        RETURN;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM mstCompany c WHERE c.CompanyID = procProjectSPKPaymentBatchEntry.CompanyID) THEN
        Hasil := FunHasil('33', 'Mandor (perusahaan) tidak ditemukan.');
        RETURN;
    END IF;

    IF v_mode = 'INSERT' THEN
        BEGIN
            INSERT INTO mstProjectSPKPaymentBatch (ReceiptCode, ProjectID, CompanyID, PaymentPeriodBegin,
                                                   PaymentPeriodEnd, PaymentDate, StatusID, StatusDesc,
                                                   StatusOrder, EntryBy, EntryFrom, EntryTime)
            VALUES (v_code, procProjectSPKPaymentBatchEntry.ProjectID, procProjectSPKPaymentBatchEntry.CompanyID,
                    v_begin, v_end, CAST(current_date AS timestamp), 1, FunSPKPaymentStatusDesc(1),
                    FunSPKPaymentStatusOrder(1), left(procProjectSPKPaymentBatchEntry.EntryBy, 100),
                    left(procProjectSPKPaymentBatchEntry.EntryFrom, 100), localtimestamp);
        EXCEPTION WHEN unique_violation THEN
            Hasil := FunHasil('34', 'Nomor Kwitansi ' || v_code || ' sudah terdaftar.');
            RETURN;
        END;
        Hasil := FunHasil('00', 'Kwitansi ' || v_code || ' telah disimpan.');
        RETURN;
    END IF;

    SELECT b.StatusID, b.ProjectID, b.CompanyID INTO v_status, v_project, v_company
    FROM mstProjectSPKPaymentBatch b
    WHERE b.ReceiptCode = v_code
    FOR UPDATE;
    IF NOT FOUND THEN
        Hasil := FunHasil('35', 'Kwitansi ' || v_code || ' tidak ditemukan.');
        RETURN;
    END IF;
    IF v_status <> 1 THEN
        Hasil := FunHasil('36', coalesce(FunSPKPaymentStatusDesc(v_status), 'Status kwitansi ' || v_status || '.'));
        RETURN;
    END IF;
    IF v_project <> procProjectSPKPaymentBatchEntry.ProjectID THEN
        Hasil := FunHasil('32', 'Kwitansi ' || v_code || ' bukan milik proyek ini.');
        RETURN;
    END IF;
    IF v_company <> procProjectSPKPaymentBatchEntry.CompanyID
       AND EXISTS (SELECT 1 FROM mstProjectSPKPayment p WHERE p.ReceiptCode = v_code) THEN
        Hasil := FunHasil('54', 'Mandor kwitansi ' || v_code || ' tidak dapat diganti karena sudah ada pembayaran.');
        RETURN;
    END IF;
    UPDATE mstProjectSPKPaymentBatch b
    SET CompanyID = procProjectSPKPaymentBatchEntry.CompanyID,
        PaymentPeriodBegin = v_begin,
        PaymentPeriodEnd = v_end,
        ModifyBy = left(procProjectSPKPaymentBatchEntry.EntryBy, 100),
        ModifyFrom = left(procProjectSPKPaymentBatchEntry.EntryFrom, 100),
        ModifyTime = localtimestamp
    WHERE b.ReceiptCode = v_code;
    UPDATE mstProjectSPKPayment p
    SET PaymentPeriodBegin = v_begin,
        PaymentPeriodEnd = v_end
    WHERE p.ReceiptCode = v_code;
    Hasil := FunHasil('00', 'Kwitansi ' || v_code || ' telah disimpan.');
END;
$$;
COMMENT ON FUNCTION procProjectSPKPaymentBatchEntry(varchar, varchar, varchar, varchar, integer, integer, varchar, varchar) IS
    'Receipt header. INSERT creates receipt ReceiptCode for project ProjectID and foreman CompanyID in status 1, period from the two date texts ("YYYY-MM-DD", a time part is ignored), PaymentDate = today. UPDATE changes the foreman and period of a receipt in status 1 of the same project (its payments take the new period). Refuses with nothing changed: unknown mode (01), empty or over-long code (30), period empty, malformed or ending before it begins (31), unknown project or another project''s receipt (32), unknown company (33), duplicate code (34), receipt not found (35) or not in status 1 (36), foreman change of a receipt with payments (54). Answers "00- Kwitansi <code> telah disimpan.".';

CREATE OR REPLACE FUNCTION procProjectSPKPaymentDelete2(
    ReceiptCode varchar,
    OUT Hasil varchar)
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = public
AS $$
DECLARE
    v_code varchar := btrim(coalesce(procProjectSPKPaymentDelete2.ReceiptCode, ''));
    v_status integer;
BEGIN
    SELECT b.StatusID INTO v_status
    FROM mstProjectSPKPaymentBatch b
    WHERE b.ReceiptCode = v_code
    FOR UPDATE;
    IF NOT FOUND THEN
        Hasil := FunHasil('35', 'Kwitansi ' || v_code || ' tidak ditemukan.');
        RETURN;
    END IF;
    IF v_status <> 1 THEN
        Hasil := FunHasil('36', coalesce(FunSPKPaymentStatusDesc(v_status), 'Status kwitansi ' || v_status || '.'));
        RETURN;
    END IF;
    DELETE FROM mstProjectSPKPaymentDetail pd WHERE pd.ReceiptCode = v_code;
    DELETE FROM mstProjectSPKPayment p WHERE p.ReceiptCode = v_code;
    DELETE FROM mstProjectSPKPaymentBatch b WHERE b.ReceiptCode = v_code;
    Hasil := FunHasil('00', 'Kwitansi ' || v_code || ' telah dihapus.');
END;
$$;
COMMENT ON FUNCTION procProjectSPKPaymentDelete2(varchar) IS
    'Deletes receipt ReceiptCode with its payments and their lines when it is in status 1. Refuses with nothing changed: not found (35), not in status 1 (36, the text of its status). Answers "00- Kwitansi <code> telah dihapus.".';

-- ---------------------------------------------------------------- payments

CREATE OR REPLACE FUNCTION procProjectSPKMandorPaymentEntry2(
    EntryCode varchar,
    EntryBy varchar,
    EntryFrom varchar,
    ReceiptCode varchar,
    SPKCode varchar,
    PaymentIndex integer,
    PaymentPeriodBegin varchar,
    PaymentPeriodEnd varchar,
    OUT Hasil varchar)
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = public
AS $$
DECLARE
    v_mode text := upper(btrim(coalesce(procProjectSPKMandorPaymentEntry2.EntryCode, '')));
    v_receipt varchar := btrim(coalesce(procProjectSPKMandorPaymentEntry2.ReceiptCode, ''));
    v_code varchar := btrim(coalesce(procProjectSPKMandorPaymentEntry2.SPKCode, ''));
    v_batch record;
    v_spk record;
    v_next integer;
BEGIN
    IF v_mode <> 'INSERT' THEN
        Hasil := FunHasil('01', 'Mode entry pembayaran tidak dikenal: '
                                || coalesce(procProjectSPKMandorPaymentEntry2.EntryCode, '') || '.');
        RETURN;
    END IF;
    SELECT b.StatusID, b.ProjectID, b.CompanyID, b.PaymentDate, b.PaymentPeriodBegin, b.PaymentPeriodEnd
    INTO v_batch
    FROM mstProjectSPKPaymentBatch b
    WHERE b.ReceiptCode = v_receipt
    FOR UPDATE;
    IF NOT FOUND THEN
        Hasil := FunHasil('35', 'Kwitansi ' || v_receipt || ' tidak ditemukan.');
        RETURN;
    END IF;
    IF v_batch.StatusID <> 1 THEN
        Hasil := FunHasil('36', coalesce(FunSPKPaymentStatusDesc(v_batch.StatusID),
                                         'Status kwitansi ' || v_batch.StatusID || '.'));
        RETURN;
    END IF;
    SELECT s.StatusID, s.ProjectID, s.CompanyID INTO v_spk
    FROM mstProjectSPK s
    WHERE s.SPKCode = v_code
    FOR UPDATE;
    IF NOT FOUND THEN
        Hasil := FunHasil('37', 'SPK ' || v_code || ' tidak ditemukan.');
        RETURN;
    END IF;
    IF v_spk.ProjectID <> v_batch.ProjectID OR v_spk.CompanyID <> v_batch.CompanyID THEN
        Hasil := FunHasil('38', 'SPK ' || v_code || ' bukan SPK mandor dan proyek kwitansi ini.');
        RETURN;
    END IF;
    IF v_spk.StatusID <> 2 THEN
        Hasil := FunHasil('39', 'SPK ' || v_code || ' belum disetujui: '
                                || coalesce(FunSPKStatusDesc(v_spk.StatusID), 'status ' || v_spk.StatusID));
        RETURN;
    END IF;
    IF EXISTS (SELECT 1 FROM mstProjectSPKPayment p
               WHERE p.SPKCode = v_code AND p.StatusID NOT IN (5, 3)) THEN
        Hasil := FunHasil('40', 'SPK ini tidak dapat diproses karena dalam proses pembayaran.');
        RETURN;
    END IF;
    SELECT coalesce(max(p.PaymentIndex), 0) + 1 INTO v_next
    FROM mstProjectSPKPayment p
    WHERE p.SPKCode = v_code;
    IF procProjectSPKMandorPaymentEntry2.PaymentIndex IS DISTINCT FROM v_next THEN
        Hasil := FunHasil('41', 'Opname ke-' || coalesce(procProjectSPKMandorPaymentEntry2.PaymentIndex::text, '(kosong)')
                                || ' tidak sesuai: SPK ' || v_code || ' berikutnya opname ke-' || v_next || '.');
        RETURN;
    END IF;
    IF NOT EXISTS (SELECT 1
                   FROM mstProjectSPKDetail d
                   WHERE d.SPKCode = v_code
                     AND d.SPKDQuantity > coalesce((SELECT sum(pd.PaymentQuantity)
                                                    FROM mstProjectSPKPaymentDetail pd
                                                    JOIN mstProjectSPKPayment p
                                                      ON p.SPKCode = pd.SPKCode AND p.PaymentIndex = pd.PaymentIndex
                                                    WHERE pd.SPKCode = d.SPKCode
                                                      AND pd.SPKDIndex = d.SPKDIndex
                                                      AND p.StatusID <> 3), 0)) THEN
        Hasil := FunHasil('42', 'SPK ' || v_code || ' telah dibayar penuh.');
        RETURN;
    END IF;

    -- The period of a payment is its receipt's; the two texts are not needed.
    BEGIN
        INSERT INTO mstProjectSPKPayment (ReceiptCode, SPKCode, PaymentIndex, PaymentDate, PaymentPeriodBegin,
                                          PaymentPeriodEnd, StatusID, StatusDesc, EntryBy, EntryFrom, EntryTime)
        VALUES (v_receipt, v_code, v_next, v_batch.PaymentDate, v_batch.PaymentPeriodBegin,
                v_batch.PaymentPeriodEnd, 1, FunSPKPaymentStatusDesc(1),
                left(procProjectSPKMandorPaymentEntry2.EntryBy, 100),
                left(procProjectSPKMandorPaymentEntry2.EntryFrom, 100), localtimestamp);
    EXCEPTION WHEN unique_violation THEN
        Hasil := FunHasil('40', 'SPK ini tidak dapat diproses karena dalam proses pembayaran.');
        RETURN;
    END;
    Hasil := FunHasil('00', 'Pembayaran SPK ' || v_code || ' opname ke-' || v_next || ' telah disimpan.');
END;
$$;
COMMENT ON FUNCTION procProjectSPKMandorPaymentEntry2(varchar, varchar, varchar, varchar, varchar, integer, varchar, varchar) IS
    'First call of a payment save: creates the header of payment PaymentIndex of work order SPKCode in receipt ReceiptCode, status 1, amounts 0, with the receipt''s date and period (the two period texts are accepted and ignored). Refuses with nothing changed: mode other than INSERT (01), receipt not found (35) or not in status 1 (36), work order not found (37), of another project or another foreman than the receipt (38), not approved (39), a payment of it not closed (5) nor cancelled (3) exists (40, "SPK ini tidak dapat diproses karena dalam proses pembayaran."), PaymentIndex not the highest index so far + 1 (41), no line with paid quantity (payments not cancelled) below its volume (42).';

CREATE OR REPLACE FUNCTION procProjectSPKMandorPaymentDetailEntry(
    EntryCode varchar,
    ReceiptCode varchar,
    SPKCode varchar,
    PaymentIndex integer,
    SPKDIndex integer,
    PaymentPercentage numeric,
    PaymentQuantity numeric,
    OUT Hasil varchar)
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = public
AS $$
DECLARE
    v_mode text := upper(btrim(coalesce(procProjectSPKMandorPaymentDetailEntry.EntryCode, '')));
    v_receipt varchar := btrim(coalesce(procProjectSPKMandorPaymentDetailEntry.ReceiptCode, ''));
    v_code varchar := btrim(coalesce(procProjectSPKMandorPaymentDetailEntry.SPKCode, ''));
    v_index integer := procProjectSPKMandorPaymentDetailEntry.PaymentIndex;
    v_line integer := procProjectSPKMandorPaymentDetailEntry.SPKDIndex;
    v_qty numeric;
    v_status integer;
    v_by varchar(100);
    v_from varchar(100);
    v_volume numeric;
    v_previous numeric;
BEGIN
    IF v_mode <> 'INSERT' THEN
        Hasil := FunHasil('01', 'Mode entry pembayaran tidak dikenal: '
                                || coalesce(procProjectSPKMandorPaymentDetailEntry.EntryCode, '') || '.');
        RETURN;
    END IF;
    SELECT b.StatusID, coalesce(p.ModifyBy, p.EntryBy), coalesce(p.ModifyFrom, p.EntryFrom)
    INTO v_status, v_by, v_from
    FROM mstProjectSPKPayment p
    JOIN mstProjectSPKPaymentBatch b ON b.ReceiptCode = p.ReceiptCode
    WHERE p.SPKCode = v_code
      AND p.PaymentIndex = v_index
      AND p.ReceiptCode = v_receipt
    FOR UPDATE OF p;
    IF NOT FOUND THEN
        Hasil := FunHasil('43', 'Pembayaran SPK ' || v_code || ' opname ke-' || coalesce(v_index::text, '')
                                || ' tidak ditemukan di kwitansi ' || v_receipt || '.');
        RETURN;
    END IF;
    IF v_status <> 1 THEN
        Hasil := FunHasil('36', coalesce(FunSPKPaymentStatusDesc(v_status), 'Status kwitansi ' || v_status || '.'));
        RETURN;
    END IF;
    SELECT d.SPKDQuantity INTO v_volume
    FROM mstProjectSPKDetail d
    WHERE d.SPKCode = v_code AND d.SPKDIndex = v_line;
    IF NOT FOUND THEN
        Hasil := FunHasil('44', 'Item ' || coalesce(v_line::text, '(kosong)') || ' SPK ' || v_code || ' tidak ditemukan.');
        RETURN;
    END IF;
    IF procProjectSPKMandorPaymentDetailEntry.PaymentQuantity IS NULL THEN
        Hasil := FunHasil('45', 'Progress item ' || v_line || ' belum diisi.');
        RETURN;
    END IF;
    v_qty := round(procProjectSPKMandorPaymentDetailEntry.PaymentQuantity, 8);
    IF v_qty < 0 THEN
        Hasil := FunHasil('45', 'Progress tidak boleh negatif.');
        RETURN;
    END IF;
    IF EXISTS (SELECT 1 FROM mstProjectSPKPaymentDetail pd
               WHERE pd.SPKCode = v_code AND pd.PaymentIndex = v_index AND pd.SPKDIndex = v_line) THEN
        Hasil := FunHasil('47', 'Item ' || v_line || ' sudah tersimpan dalam pembayaran ini.');
        RETURN;
    END IF;
    SELECT coalesce(sum(pd.PaymentQuantity), 0) INTO v_previous
    FROM mstProjectSPKPaymentDetail pd
    JOIN mstProjectSPKPayment p ON p.SPKCode = pd.SPKCode AND p.PaymentIndex = pd.PaymentIndex
    WHERE pd.SPKCode = v_code
      AND pd.SPKDIndex = v_line
      AND pd.PaymentIndex < v_index
      AND p.StatusID <> 3;
    IF v_previous + v_qty > v_volume THEN
        Hasil := FunHasil('46', 'Progress melebihi volume SPK.');
        RETURN;
    END IF;

    BEGIN
        INSERT INTO mstProjectSPKPaymentDetail (ReceiptCode, SPKCode, PaymentIndex, SPKDIndex, PaymentPercentage,
                                                PaymentQuantity, EntryBy, EntryFrom, EntryTime)
        VALUES (v_receipt, v_code, v_index, v_line,
                CASE WHEN v_volume = 0 THEN 0 ELSE round(v_qty / v_volume * 100, 8) END,
                v_qty, v_by, v_from, localtimestamp);
    EXCEPTION WHEN numeric_value_out_of_range THEN
        Hasil := FunHasil('55', 'Progress item ' || v_line || ' terlalu besar.');
        RETURN;
    END;
    Hasil := FunHasil('00', 'Progress item ' || v_line || ' telah disimpan.');
END;
$$;
COMMENT ON FUNCTION procProjectSPKMandorPaymentDetailEntry(varchar, varchar, varchar, integer, integer, numeric, numeric) IS
    'Stores the progress of line SPKDIndex in payment (SPKCode, PaymentIndex) of receipt ReceiptCode. The quantity is kept to 8 decimals; PaymentPercentage is ignored and stored as quantity / line volume x 100 (0 for a zero-volume line). Refuses with nothing changed: mode other than INSERT (01), payment not in that receipt (43), receipt not in status 1 (36), line not found (44), quantity missing or negative (45), earlier progress (payments with a lower index, not cancelled) plus this quantity above the line volume, which includes any progress on a zero-volume line (46, "Progress melebihi volume SPK."), line already stored in this payment (47), quantity too large (55).';

CREATE OR REPLACE FUNCTION procProjectSPKMandorPaymentEntry2Update(
    ReceiptCode varchar,
    SPKCode varchar,
    PaymentIndex integer,
    OUT Hasil varchar)
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = public
AS $$
DECLARE
    v_receipt varchar := btrim(coalesce(procProjectSPKMandorPaymentEntry2Update.ReceiptCode, ''));
    v_code varchar := btrim(coalesce(procProjectSPKMandorPaymentEntry2Update.SPKCode, ''));
    v_index integer := procProjectSPKMandorPaymentEntry2Update.PaymentIndex;
    v_status integer;
    v_error varchar;
BEGIN
    SELECT b.StatusID INTO v_status
    FROM mstProjectSPKPayment p
    JOIN mstProjectSPKPaymentBatch b ON b.ReceiptCode = p.ReceiptCode
    WHERE p.SPKCode = v_code
      AND p.PaymentIndex = v_index
      AND p.ReceiptCode = v_receipt
    FOR UPDATE OF p;
    IF NOT FOUND THEN
        Hasil := FunHasil('43', 'Pembayaran SPK ' || v_code || ' opname ke-' || coalesce(v_index::text, '')
                                || ' tidak ditemukan di kwitansi ' || v_receipt || '.');
        RETURN;
    END IF;
    IF v_status <> 1 THEN
        Hasil := FunHasil('36', coalesce(FunSPKPaymentStatusDesc(v_status), 'Status kwitansi ' || v_status || '.'));
        RETURN;
    END IF;
    BEGIN
        v_error := FunProjectSPKPaymentCompute(v_code, v_index);
        IF v_error IS NOT NULL THEN
            RAISE EXCEPTION USING ERRCODE = 'SKM02', MESSAGE = v_error;
        END IF;
    EXCEPTION
        WHEN SQLSTATE 'SKM02' THEN
            Hasil := SQLERRM;
            RETURN;
        WHEN numeric_value_out_of_range THEN
            Hasil := FunHasil('55', 'Nilai pembayaran terlalu besar.');
            RETURN;
    END;
    Hasil := FunHasil('00', 'Pembayaran SPK ' || v_code || ' opname ke-' || v_index || ' telah disimpan.');
END;
$$;
COMMENT ON FUNCTION procProjectSPKMandorPaymentEntry2Update(varchar, varchar, integer) IS
    'Last call of a payment save: computes and stores the seven amounts of payment (SPKCode, PaymentIndex) of receipt ReceiptCode (see FunProjectSPKPaymentCompute) and stores lines not sent with no progress. Refuses with nothing changed: payment not in that receipt (43), receipt not in status 1 (36), no line with progress (48), PPn rate missing (49), amounts too large (55).';

CREATE OR REPLACE FUNCTION procProjectSPKMandorPaymentSave(
    EntryBy varchar,
    EntryFrom varchar,
    ReceiptCode varchar,
    SPKCode varchar,
    PaymentIndex integer,
    Lines jsonb,
    OUT Hasil varchar)
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = public
AS $$
DECLARE
    v_receipt varchar := btrim(coalesce(procProjectSPKMandorPaymentSave.ReceiptCode, ''));
    v_code varchar := btrim(coalesce(procProjectSPKMandorPaymentSave.SPKCode, ''));
    v_index integer := procProjectSPKMandorPaymentSave.PaymentIndex;
    v_text varchar;
    v_bad record;
BEGIN
    IF procProjectSPKMandorPaymentSave.Lines IS NULL
       OR jsonb_typeof(procProjectSPKMandorPaymentSave.Lines) <> 'array' THEN
        Hasil := FunHasil('53', 'Daftar progress tidak sah: harus berupa array JSON.');
        RETURN;
    END IF;

    BEGIN
        SELECT e.Hasil INTO v_text
        FROM procProjectSPKMandorPaymentEntry2('INSERT', procProjectSPKMandorPaymentSave.EntryBy,
                                               procProjectSPKMandorPaymentSave.EntryFrom, v_receipt, v_code,
                                               v_index, NULL, NULL) e;
        IF left(v_text, 2) <> '00' THEN
            RAISE EXCEPTION USING ERRCODE = 'SKM02', MESSAGE = v_text;
        END IF;

        -- The first faulty element, worst fault first.
        WITH src AS (
            SELECT x.ord AS Ord,
                   CAST(x.e ->> 'SPKDIndex' AS integer) AS SPKDIndex,
                   round(CAST(x.e ->> 'PaymentQuantity' AS numeric), 8) AS Quantity
            FROM jsonb_array_elements(procProjectSPKMandorPaymentSave.Lines) WITH ORDINALITY AS x(e, ord)
        ),
        chk AS (
            SELECT t.Ord, t.SPKDIndex, t.Quantity,
                   CASE WHEN t.SPKDIndex IS NULL THEN 1
                        WHEN d.SPKCode IS NULL THEN 2
                        WHEN t.Quantity IS NULL OR t.Quantity < 0 THEN 3
                        WHEN count(*) OVER (PARTITION BY t.SPKDIndex) > 1 THEN 4
                        WHEN coalesce(prev.Quantity, 0) + t.Quantity > d.SPKDQuantity THEN 5
                        ELSE 0
                   END AS Fault
            FROM src t
            LEFT JOIN mstProjectSPKDetail d ON d.SPKCode = v_code AND d.SPKDIndex = t.SPKDIndex
            LEFT JOIN LATERAL (SELECT sum(pd.PaymentQuantity) AS Quantity
                               FROM mstProjectSPKPaymentDetail pd
                               JOIN mstProjectSPKPayment p
                                 ON p.SPKCode = pd.SPKCode AND p.PaymentIndex = pd.PaymentIndex
                               WHERE pd.SPKCode = d.SPKCode
                                 AND pd.SPKDIndex = d.SPKDIndex
                                 AND pd.PaymentIndex < v_index
                                 AND p.StatusID <> 3) prev ON true
        )
        SELECT chk.Ord, chk.SPKDIndex, chk.Quantity, chk.Fault INTO v_bad
        FROM chk
        WHERE chk.Fault > 0
        ORDER BY chk.Fault, chk.Ord
        LIMIT 1;
        IF FOUND THEN
            v_text := CASE v_bad.Fault
                WHEN 1 THEN FunHasil('53', 'Daftar progress tidak sah: baris ' || v_bad.Ord || ' tanpa SPKDIndex.')
                WHEN 2 THEN FunHasil('44', 'Item ' || v_bad.SPKDIndex || ' SPK ' || v_code || ' tidak ditemukan.')
                WHEN 3 THEN CASE WHEN v_bad.Quantity IS NULL
                                 THEN FunHasil('45', 'Progress item ' || v_bad.SPKDIndex || ' belum diisi.')
                                 ELSE FunHasil('45', 'Progress tidak boleh negatif.') END
                WHEN 4 THEN FunHasil('47', 'Item ' || v_bad.SPKDIndex || ' dikirim lebih dari sekali.')
                ELSE FunHasil('46', 'Progress melebihi volume SPK.')
            END;
            RAISE EXCEPTION USING ERRCODE = 'SKM02', MESSAGE = v_text;
        END IF;

        INSERT INTO mstProjectSPKPaymentDetail (ReceiptCode, SPKCode, PaymentIndex, SPKDIndex, PaymentPercentage,
                                                PaymentQuantity, EntryBy, EntryFrom, EntryTime)
        SELECT v_receipt, d.SPKCode, v_index, d.SPKDIndex,
               CASE WHEN d.SPKDQuantity = 0 THEN 0 ELSE round(t.Quantity / d.SPKDQuantity * 100, 8) END,
               t.Quantity, left(procProjectSPKMandorPaymentSave.EntryBy, 100),
               left(procProjectSPKMandorPaymentSave.EntryFrom, 100), localtimestamp
        FROM (SELECT CAST(x.e ->> 'SPKDIndex' AS integer) AS SPKDIndex,
                     round(CAST(x.e ->> 'PaymentQuantity' AS numeric), 8) AS Quantity
              FROM jsonb_array_elements(procProjectSPKMandorPaymentSave.Lines) AS x(e)) t
        JOIN mstProjectSPKDetail d ON d.SPKCode = v_code AND d.SPKDIndex = t.SPKDIndex;

        v_text := FunProjectSPKPaymentCompute(v_code, v_index);
        IF v_text IS NOT NULL THEN
            RAISE EXCEPTION USING ERRCODE = 'SKM02', MESSAGE = v_text;
        END IF;
    EXCEPTION
        WHEN SQLSTATE 'SKM02' THEN
            Hasil := SQLERRM;
            RETURN;
        WHEN numeric_value_out_of_range THEN
            Hasil := FunHasil('55', 'Progress atau nilai pembayaran terlalu besar.');
            RETURN;
        WHEN data_exception THEN
            Hasil := FunHasil('53', 'Daftar progress tidak sah: SPKDIndex harus bilangan bulat dan PaymentQuantity angka.');
            RETURN;
    END;
    Hasil := FunHasil('00', 'Pembayaran SPK ' || v_code || ' opname ke-' || v_index || ' telah disimpan.');
END;
$$;
COMMENT ON FUNCTION procProjectSPKMandorPaymentSave(varchar, varchar, varchar, varchar, integer, jsonb) IS
    'A whole payment in one call: header as procProjectSPKMandorPaymentEntry2, one line per element of Lines (a JSON array of objects {"SPKDIndex": n, "PaymentQuantity": q}, q a number or numeric text), lines not listed stored with no progress, then the amounts as procProjectSPKMandorPaymentEntry2Update. All or nothing: any refusal leaves nothing stored. Refusals: those of procProjectSPKMandorPaymentEntry2 (01, 35-42), Lines not an array or an element without a whole SPKDIndex or with a non-numeric quantity (53), unknown line (44), quantity missing or negative (45), line listed twice (47), progress above the line volume (46, "Progress melebihi volume SPK."), no line with progress (48), PPn rate missing (49), values too large (55).';

CREATE OR REPLACE FUNCTION procProjectSPKMandorPaymentDelete2(
    ReceiptCode varchar,
    SPKCode varchar,
    PaymentIndex integer,
    OUT Hasil varchar)
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = public
AS $$
DECLARE
    v_receipt varchar := btrim(coalesce(procProjectSPKMandorPaymentDelete2.ReceiptCode, ''));
    v_code varchar := btrim(coalesce(procProjectSPKMandorPaymentDelete2.SPKCode, ''));
    v_index integer := procProjectSPKMandorPaymentDelete2.PaymentIndex;
    v_status integer;
BEGIN
    SELECT b.StatusID INTO v_status
    FROM mstProjectSPKPaymentBatch b
    WHERE b.ReceiptCode = v_receipt
    FOR UPDATE;
    IF NOT FOUND THEN
        Hasil := FunHasil('35', 'Kwitansi ' || v_receipt || ' tidak ditemukan.');
        RETURN;
    END IF;
    IF v_status <> 1 THEN
        Hasil := FunHasil('36', coalesce(FunSPKPaymentStatusDesc(v_status), 'Status kwitansi ' || v_status || '.'));
        RETURN;
    END IF;
    DELETE FROM mstProjectSPKPayment p
    WHERE p.ReceiptCode = v_receipt
      AND p.SPKCode = v_code
      AND p.PaymentIndex = v_index;
    IF NOT FOUND THEN
        Hasil := FunHasil('43', 'Pembayaran SPK ' || v_code || ' opname ke-' || coalesce(v_index::text, '')
                                || ' tidak ditemukan di kwitansi ' || v_receipt || '.');
        RETURN;
    END IF;
    Hasil := FunHasil('00', 'Pembayaran SPK ' || v_code || ' opname ke-' || v_index || ' telah dihapus dari kwitansi.');
END;
$$;
COMMENT ON FUNCTION procProjectSPKMandorPaymentDelete2(varchar, varchar, integer) IS
    'Removes payment (SPKCode, PaymentIndex) with its lines from receipt ReceiptCode in status 1. Refuses with nothing changed: receipt not found (35) or not in status 1 (36), no such payment in the receipt (43).';

-- ---------------------------------------------------------------- status

CREATE OR REPLACE FUNCTION procProjectSPKMandorPaymentSubmit(
    EntryCode varchar,
    EntryBy varchar,
    EntryFrom varchar,
    ReceiptCode varchar,
    OUT Hasil varchar)
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = public
AS $$
DECLARE
    v_receipt varchar := btrim(coalesce(procProjectSPKMandorPaymentSubmit.ReceiptCode, ''));
    v_status integer;
    v_error varchar;
    r record;
BEGIN
    SELECT b.StatusID INTO v_status
    FROM mstProjectSPKPaymentBatch b
    WHERE b.ReceiptCode = v_receipt
    FOR UPDATE;
    IF NOT FOUND THEN
        Hasil := FunHasil('35', 'Kwitansi ' || v_receipt || ' tidak ditemukan.');
        RETURN;
    END IF;
    IF v_status <> 1 THEN
        Hasil := FunHasil('36', coalesce(FunSPKPaymentStatusDesc(v_status), 'Status kwitansi ' || v_status || '.'));
        RETURN;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM mstProjectSPKPayment p WHERE p.ReceiptCode = v_receipt) THEN
        Hasil := FunHasil('50', 'Kwitansi ' || v_receipt || ' belum memiliki pembayaran.');
        RETURN;
    END IF;
    -- Amounts are recomputed, so a save that never reached its last call
    -- cannot go out with zero amounts.
    BEGIN
        FOR r IN SELECT p.SPKCode, p.PaymentIndex
                 FROM mstProjectSPKPayment p
                 WHERE p.ReceiptCode = v_receipt
                 ORDER BY p.SPKCode, p.PaymentIndex
        LOOP
            v_error := FunProjectSPKPaymentCompute(r.SPKCode, r.PaymentIndex);
            IF v_error IS NOT NULL THEN
                RAISE EXCEPTION USING ERRCODE = 'SKM02', MESSAGE = v_error;
            END IF;
        END LOOP;
        UPDATE mstProjectSPKPayment p
        SET StatusID = 11,
            StatusDesc = FunSPKPaymentStatusDesc(11),
            ModifyBy = left(procProjectSPKMandorPaymentSubmit.EntryBy, 100),
            ModifyFrom = left(procProjectSPKMandorPaymentSubmit.EntryFrom, 100),
            ModifyTime = localtimestamp
        WHERE p.ReceiptCode = v_receipt;
        UPDATE mstProjectSPKPaymentBatch b
        SET StatusID = 11,
            StatusDesc = FunSPKPaymentStatusDesc(11),
            StatusOrder = FunSPKPaymentStatusOrder(11),
            ModifyBy = left(procProjectSPKMandorPaymentSubmit.EntryBy, 100),
            ModifyFrom = left(procProjectSPKMandorPaymentSubmit.EntryFrom, 100),
            ModifyTime = localtimestamp
        WHERE b.ReceiptCode = v_receipt;
    EXCEPTION
        WHEN SQLSTATE 'SKM02' THEN
            Hasil := SQLERRM;
            RETURN;
        WHEN numeric_value_out_of_range THEN
            Hasil := FunHasil('55', 'Nilai pembayaran terlalu besar.');
            RETURN;
    END;
    Hasil := FunHasil('00', 'Kwitansi ' || v_receipt || ' telah diajukan.');
END;
$$;
COMMENT ON FUNCTION procProjectSPKMandorPaymentSubmit(varchar, varchar, varchar, varchar) IS
    'Submits receipt ReceiptCode: the receipt and all its payments move from status 1 to 11; the amounts of every payment are recomputed first. Refuses with nothing changed: not found (35), not in status 1 (36), no payments (50), a payment without progress (48), PPn rate missing (49), amounts too large (55). Answers "00- Kwitansi <code> telah diajukan.".';

CREATE OR REPLACE FUNCTION procProjectSPKMandorPaymentSetStatus(
    ReceiptCode varchar,
    StatusID integer,
    EntryBy varchar,
    EntryFrom varchar,
    OUT Hasil varchar)
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = public
AS $$
DECLARE
    v_receipt varchar := btrim(coalesce(procProjectSPKMandorPaymentSetStatus.ReceiptCode, ''));
    v_new integer := procProjectSPKMandorPaymentSetStatus.StatusID;
    v_status integer;
    v_allowed integer[];
BEGIN
    v_allowed := CASE v_new
                     WHEN 2 THEN ARRAY[11]
                     WHEN 5 THEN ARRAY[2]
                     WHEN 3 THEN ARRAY[1, 11, 2]
                 END;
    IF v_allowed IS NULL THEN
        Hasil := FunHasil('51', 'Status kwitansi tujuan tidak dikenal: ' || coalesce(v_new::text, '(kosong)') || '.');
        RETURN;
    END IF;
    SELECT b.StatusID INTO v_status
    FROM mstProjectSPKPaymentBatch b
    WHERE b.ReceiptCode = v_receipt
    FOR UPDATE;
    IF NOT FOUND THEN
        Hasil := FunHasil('35', 'Kwitansi ' || v_receipt || ' tidak ditemukan.');
        RETURN;
    END IF;
    IF NOT (v_status = ANY (v_allowed)) THEN
        Hasil := FunHasil('52', 'Status kwitansi ' || v_receipt || ' tidak dapat diubah dari '
                                || v_status || ' (' || coalesce(FunSPKPaymentStatusDesc(v_status), '') || ') ke '
                                || v_new || '.');
        RETURN;
    END IF;
    UPDATE mstProjectSPKPayment p
    SET StatusID = v_new,
        StatusDesc = FunSPKPaymentStatusDesc(v_new),
        ModifyBy = left(procProjectSPKMandorPaymentSetStatus.EntryBy, 100),
        ModifyFrom = left(procProjectSPKMandorPaymentSetStatus.EntryFrom, 100),
        ModifyTime = localtimestamp
    WHERE p.ReceiptCode = v_receipt;
    UPDATE mstProjectSPKPaymentBatch b
    SET StatusID = v_new,
        StatusDesc = FunSPKPaymentStatusDesc(v_new),
        StatusOrder = FunSPKPaymentStatusOrder(v_new),
        ModifyBy = left(procProjectSPKMandorPaymentSetStatus.EntryBy, 100),
        ModifyFrom = left(procProjectSPKMandorPaymentSetStatus.EntryFrom, 100),
        ModifyTime = localtimestamp
    WHERE b.ReceiptCode = v_receipt;
    Hasil := FunHasil('00', 'Kwitansi ' || v_receipt || ': ' || FunSPKPaymentStatusDesc(v_new));
END;
$$;
COMMENT ON FUNCTION procProjectSPKMandorPaymentSetStatus(varchar, integer, varchar, varchar) IS
    'Status change of a receipt by the approving office; the receipt and all its payments move together: approve 11 -> 2; close 2 -> 5; cancel 1, 11 or 2 -> 3 (a cancelled payment counts nowhere and frees its work order). StatusDesc follows FunSPKPaymentStatusDesc; ModifyBy/ModifyFrom/ModifyTime are set. Refuses with nothing changed: unknown target status (51), receipt not found (35), transition not allowed (52).';

-- ---------------------------------------------------------------- reads

CREATE OR REPLACE FUNCTION procProjectSPKMandorPaymentView3(
    ProjectID integer,
    PeriodBegin timestamp,
    PeriodEnd timestamp)
RETURNS SETOF typProjectSPKMandorPaymentView
LANGUAGE sql
STABLE
SECURITY DEFINER
SET search_path = public
AS $$
    WITH prm AS (
        SELECT procProjectSPKMandorPaymentView3.ProjectID AS ProjectID,
               CAST(procProjectSPKMandorPaymentView3.PeriodBegin AS date) AS DayFirst,
               CAST(procProjectSPKMandorPaymentView3.PeriodEnd AS date) + 1 AS DayAfter
    ),
    lead AS MATERIALIZED (
        SELECT (SELECT pl.ProjectManager FROM vwProjectLeader pl WHERE pl.ProjectID = prm.ProjectID) AS Manager,
               (SELECT pl.ProjectDirector FROM vwProjectLeader pl WHERE pl.ProjectID = prm.ProjectID) AS Director
        FROM prm
    )
    SELECT b.ReceiptCode,
           sp.SPKCode,
           sp.PaymentIndex,
           CAST(sp.PaymentAmount AS numeric(24, 8)),
           CAST(sp.PaymentRetensionAmount AS numeric(24, 8)),
           CAST(sp.PaymentSubTotalAmount AS numeric(24, 8)),
           CAST(sp.PaymentPPhAmount AS numeric(24, 8)),
           CAST(sp.PaymentTotalAmount AS numeric(24, 8)),
           CAST(sp.PaymentPPnAmount AS numeric(24, 8)),
           CAST(sp.PaymentGrandTotalAmount AS numeric(24, 8)),
           b.StatusID,
           b.StatusDesc,
           s.SPKDate,
           b.ProjectID,
           CAST(p.ProjectCode || ' - ' || p.ProjectName AS varchar(128)),
           p.ProjectCode,
           p.ProjectName,
           p.City,
           p.Province,
           CAST(lead.Manager AS varchar(100)),
           CAST(lead.Director AS varchar(100)),
           CAST(po.CompanyName AS varchar(100)),
           b.CompanyID,
           CAST(c.CompanyName AS varchar(100)),
           CAST(c.CompanyFixedPhone AS varchar(100)),
           CAST(s.SPKRetensionPercentage AS numeric(24, 8)),
           CAST(s.SPKPPhPercentage AS numeric(24, 8)),
           CAST(s.SPKTotalAmount AS numeric(32, 6)),
           s.SPKPPn,
           b.BatchID,
           b.PaymentDate,
           b.PaymentPeriodBegin,
           b.PaymentPeriodEnd,
           p.ProjectYear
    FROM prm
    JOIN mstProjectSPKPaymentBatch b
      ON b.ProjectID = prm.ProjectID
     AND b.PaymentPeriodBegin < prm.DayAfter
     AND coalesce(b.PaymentPeriodEnd, b.PaymentPeriodBegin) >= prm.DayFirst
    CROSS JOIN lead
    JOIN mstProject p ON p.ProjectID = b.ProjectID
    LEFT JOIN mstCompany po ON po.CompanyID = p.ProjectClientCompanyID
    LEFT JOIN mstCompany c ON c.CompanyID = b.CompanyID
    LEFT JOIN mstProjectSPKPayment sp ON sp.ReceiptCode = b.ReceiptCode
    LEFT JOIN mstProjectSPK s ON s.SPKCode = sp.SPKCode
    ORDER BY b.PaymentPeriodBegin, b.ReceiptCode, sp.SPKCode, sp.PaymentIndex;
$$;
COMMENT ON FUNCTION procProjectSPKMandorPaymentView3(integer, timestamp, timestamp) IS
    'Payment register: one row per payment of the receipts of ProjectID whose period (PaymentPeriodBegin..PaymentPeriodEnd, days) overlaps PeriodBegin..PeriodEnd (days, both included); a receipt without payments gives one row with empty payment and work-order columns. StatusID/StatusDesc, CompanyID (the foreman: MandorName, MandorPhone), PaymentDate and the period are the receipt''s. ProjectManager/ProjectDirector: the active (status 7) team member with that title, latest PeriodStart first, then by name. Ordered by period begin, receipt, work order, index.';

CREATE OR REPLACE FUNCTION procProjectSPKMandorPaymentEntry2View(ReceiptCode varchar)
RETURNS SETOF typProjectSPKMandorPaymentEntry2View
LANGUAGE sql
STABLE
SECURITY DEFINER
SET search_path = public
AS $$
    SELECT sp.ReceiptCode, sp.SPKCode, sp.PaymentIndex, sp.PaymentDate, sp.PaymentPeriodBegin,
           sp.PaymentPeriodEnd, sp.PaymentAmount, sp.PaymentRetensionAmount, sp.PaymentSubTotalAmount,
           sp.PaymentPPhAmount, sp.PaymentTotalAmount, sp.PaymentPPnAmount, sp.PaymentGrandTotalAmount,
           sp.StatusID, sp.StatusDesc
    FROM mstProjectSPKPayment sp
    WHERE sp.ReceiptCode = btrim(procProjectSPKMandorPaymentEntry2View.ReceiptCode)
    ORDER BY sp.SPKCode, sp.PaymentIndex;
$$;
COMMENT ON FUNCTION procProjectSPKMandorPaymentEntry2View(varchar) IS
    'The payments of receipt ReceiptCode with their seven stored amounts and status, ordered by work order and index; no rows for an unknown or empty receipt.';

CREATE OR REPLACE FUNCTION procProjectSPKMandorPaymentSPKList(ProjectID integer, CompanyID integer)
RETURNS TABLE (
    SPKCode varchar(100),
    SPKDate timestamp,
    SPKTotalAmount numeric(18, 2))
LANGUAGE sql
STABLE
SECURITY DEFINER
SET search_path = public
AS $$
    SELECT CAST(s.SPKCode AS varchar(100)), s.SPKDate, s.SPKTotalAmount
    FROM mstProjectSPK s
    WHERE s.ProjectID = procProjectSPKMandorPaymentSPKList.ProjectID
      AND s.CompanyID = procProjectSPKMandorPaymentSPKList.CompanyID
      AND s.StatusID = 2
      AND EXISTS (SELECT 1
                  FROM mstProjectSPKDetail d
                  WHERE d.SPKCode = s.SPKCode
                    AND d.SPKDQuantity > coalesce((SELECT sum(pd.PaymentQuantity)
                                                   FROM mstProjectSPKPaymentDetail pd
                                                   JOIN mstProjectSPKPayment p
                                                     ON p.SPKCode = pd.SPKCode AND p.PaymentIndex = pd.PaymentIndex
                                                   WHERE pd.SPKCode = d.SPKCode
                                                     AND pd.SPKDIndex = d.SPKDIndex
                                                     AND p.StatusID <> 3), 0))
    ORDER BY s.SPKCode;
$$;
COMMENT ON FUNCTION procProjectSPKMandorPaymentSPKList(integer, integer) IS
    'Work orders open for payment: approved (status 2) work orders of ProjectID and foreman CompanyID with at least one line whose paid quantity (payments not cancelled) is below its volume; ordered by code.';

CREATE OR REPLACE FUNCTION procProjectSPKMandorPaymentSPKInfo(SPKCode varchar)
RETURNS SETOF typProjectSPKMandorPaymentSPKInfo
LANGUAGE sql
STABLE
SECURITY DEFINER
SET search_path = public
AS $$
    SELECT CAST(s.SPKCode AS varchar(100)), s.SPKDate, s.ProjectID, s.CompanyID, s.SPKRetensionPercentage,
           s.SPKPPhPercentage, s.SPKTotalAmount, CAST(s.SPKDesc3 AS varchar(512)), s.StatusID, s.StatusDesc,
           (SELECT max(p.PaymentIndex) FROM mstProjectSPKPayment p WHERE p.SPKCode = s.SPKCode)
    FROM mstProjectSPK s
    WHERE s.SPKCode = btrim(procProjectSPKMandorPaymentSPKInfo.SPKCode);
$$;
COMMENT ON FUNCTION procProjectSPKMandorPaymentSPKInfo(varchar) IS
    'One work order with PaymentIndexLatest, the highest PaymentIndex of its payments in any status (null when it has none); the next payment takes that + 1.';

CREATE OR REPLACE FUNCTION procProjectSPKMandorPaymentDetailList(SPKCode varchar, PaymentIndex integer)
RETURNS SETOF typProjectSPKMandorPaymentDetailList
LANGUAGE sql
STABLE
SECURITY DEFINER
SET search_path = public
AS $$
    SELECT d.RAP2ID, d.SPKCode, d.SPKDIndex, d.SPKDWorkDesc, d.MeasurementID, m.MeasurementCode,
           CAST(d.SPKDQuantity AS numeric(24, 8)), CAST(d.SPKDPriceAmount AS numeric(24, 8)), d.SPKDDesc,
           CAST(CASE WHEN d.SPKDQuantity = 0 THEN 0
                     ELSE coalesce(prev.Quantity, 0) / d.SPKDQuantity * 100 END AS numeric(32, 8)),
           CAST(coalesce(prev.Quantity, 0) AS numeric(32, 8)),
           CAST(0 AS numeric(24, 8)),
           CAST(0 AS numeric(24, 8))
    FROM mstProjectSPKDetail d
    LEFT JOIN prefMeasurement m ON m.MeasurementID = d.MeasurementID
    LEFT JOIN LATERAL (SELECT sum(pd.PaymentQuantity) AS Quantity
                       FROM mstProjectSPKPaymentDetail pd
                       JOIN mstProjectSPKPayment p ON p.SPKCode = pd.SPKCode AND p.PaymentIndex = pd.PaymentIndex
                       WHERE pd.SPKCode = d.SPKCode
                         AND pd.SPKDIndex = d.SPKDIndex
                         AND pd.PaymentIndex < procProjectSPKMandorPaymentDetailList.PaymentIndex
                         AND p.StatusID <> 3) prev ON true
    WHERE d.SPKCode = btrim(procProjectSPKMandorPaymentDetailList.SPKCode)
      AND NOT EXISTS (SELECT 1 FROM mstProjectSPKPayment p
                      WHERE p.SPKCode = d.SPKCode AND p.StatusID NOT IN (5, 3))
    ORDER BY d.SPKDIndex;
$$;
COMMENT ON FUNCTION procProjectSPKMandorPaymentDetailList(varchar, integer) IS
    'Lines of work order SPKCode for a new payment with index PaymentIndex: earlier progress (PaymentPreviousQuantity) sums the line''s payments with a lower index that are not cancelled; PaymentPreviousPercentage is that quantity / line volume x 100 (0 for a zero-volume line); the entry columns PaymentQuantity and PaymentPercentage are 0. Empty while a payment of the work order is neither closed (5) nor cancelled (3). Ordered by SPKDIndex.';

CREATE OR REPLACE FUNCTION procProjectSPKMandorPaymentPrint(ReceiptCode varchar)
RETURNS SETOF typProjectSPKMandorPaymentPrint
LANGUAGE plpgsql
STABLE
SECURITY DEFINER
SET search_path = public
AS $$
BEGIN
    -- plpgsql: FunTerbilangReal is loaded after this file.
    RETURN QUERY
        WITH b AS (
            SELECT b.*
            FROM mstProjectSPKPaymentBatch b
            WHERE b.ReceiptCode = btrim(procProjectSPKMandorPaymentPrint.ReceiptCode)
        ),
        lead AS MATERIALIZED (
            SELECT (SELECT pl.ProjectManager FROM vwProjectLeader pl WHERE pl.ProjectID = b.ProjectID) AS Manager,
                   (SELECT pl.ProjectDirector FROM vwProjectLeader pl WHERE pl.ProjectID = b.ProjectID) AS Director
            FROM b
        ),
        pay AS (
            SELECT sp.*,
                   coalesce(prev.Amount, 0) AS PrevAmount,
                   coalesce(prev.Retension, 0) AS PrevRetension,
                   coalesce(prev.SubTotal, 0) AS PrevSubTotal,
                   coalesce(prev.PPh, 0) AS PrevPPh,
                   coalesce(prev.PPn, 0) AS PrevPPn,
                   coalesce(prev.Total, 0) AS PrevTotal,
                   coalesce(prev.GrandTotal, 0) AS PrevGrandTotal,
                   FunTerbilangReal(sp.PaymentGrandTotalAmount) AS Says
            FROM mstProjectSPKPayment sp
            LEFT JOIN LATERAL (SELECT sum(sp2.PaymentAmount) AS Amount,
                                      sum(sp2.PaymentRetensionAmount) AS Retension,
                                      sum(sp2.PaymentSubTotalAmount) AS SubTotal,
                                      sum(sp2.PaymentPPhAmount) AS PPh,
                                      sum(sp2.PaymentPPnAmount) AS PPn,
                                      sum(sp2.PaymentTotalAmount) AS Total,
                                      sum(sp2.PaymentGrandTotalAmount) AS GrandTotal
                               FROM mstProjectSPKPayment sp2
                               WHERE sp2.SPKCode = sp.SPKCode
                                 AND sp2.PaymentIndex < sp.PaymentIndex
                                 AND sp2.StatusID <> 3) prev ON true
            WHERE sp.ReceiptCode = (SELECT b.ReceiptCode FROM b)
        )
        SELECT b.ReceiptCode,
               b.PaymentPeriodBegin,
               b.PaymentPeriodEnd,
               b.PaymentDate,
               b.ProjectID,
               CAST(p.ProjectCode AS varchar(100)),
               p.ProjectName,
               p.City,
               p.Province,
               p.ProjectOwnerID,
               CAST(po.CompanyName AS varchar(100)),
               CAST(lead.Manager AS varchar(100)),
               CAST(lead.Director AS varchar(100)),
               b.CompanyID,
               CAST(c.CompanyName AS varchar(100)),
               CAST(c.CompanyNPWP AS varchar(100)),
               CAST(c.CompanyFixedPhone AS varchar(100)),
               CAST(c.CompanyBankName AS varchar(256)),
               CAST(c.CompanyBankAccountNo AS varchar(100)),
               CAST(c.CompanyBankAccountName AS varchar(100)),
               b.StatusID,
               b.StatusDesc,
               b.StatusOrder,
               CAST(pay.SPKCode AS varchar(100)),
               CAST(s.SPKRetensionPercentage AS numeric(24, 8)),
               CAST(s.SPKPPhPercentage AS numeric(24, 8)),
               pay.PaymentIndex,
               CAST(pay.PrevAmount AS numeric(32, 8)),
               CAST(pay.PrevRetension AS numeric(32, 8)),
               CAST(pay.PrevSubTotal AS numeric(32, 8)),
               CAST(pay.PrevPPh AS numeric(32, 8)),
               CAST(pay.PrevPPn AS numeric(32, 8)),
               CAST(pay.PrevTotal AS numeric(32, 8)),
               CAST(pay.PrevGrandTotal AS numeric(32, 8)),
               CAST(pay.PaymentAmount AS numeric(24, 8)),
               CAST(pay.PaymentRetensionAmount AS numeric(24, 8)),
               CAST(pay.PaymentSubTotalAmount AS numeric(24, 8)),
               CAST(pay.PaymentPPhAmount AS numeric(24, 8)),
               CAST(pay.PaymentPPnAmount AS numeric(24, 8)),
               CAST(pay.PaymentTotalAmount AS numeric(24, 8)),
               CAST(pay.PaymentGrandTotalAmount AS numeric(24, 8)),
               CAST(pay.Says AS varchar(255)),
               spd.SPKDIndex,
               sd.RAP2ID,
               r2.CoaID,
               co.Category,
               co.CategorySub,
               co.CoaFullName,
               CAST(co.CoaCode AS varchar(100)),
               CAST(co.CoaName AS varchar(100)),
               r2.RAP2Index,
               CAST(r2.RAP2Desc AS varchar(100)),
               CAST(r2.RAPQuantity AS numeric(24, 8)),
               CAST(r2.RAPPriceAmount AS numeric(24, 8)),
               CAST(r2.RAPTotalAmount AS numeric(24, 8)),
               CAST(sd.SPKDWorkDesc AS varchar(100)),
               sd.MeasurementID,
               CAST(m.MeasurementCode AS varchar(100)),
               CAST(sd.SPKDQuantity AS numeric(24, 8)),
               CAST(sd.SPKDPriceAmount AS numeric(24, 8)),
               CAST(ln.PrevQuantity AS numeric(32, 8)),
               CAST(spd.PaymentPercentage AS numeric(24, 8)),
               CAST(spd.PaymentQuantity AS numeric(24, 8)),
               CAST(ln.PrevQuantity + spd.PaymentQuantity AS numeric(32, 8)),
               CAST(CASE WHEN sd.SPKDQuantity = 0 THEN 0
                         ELSE ln.PrevQuantity / sd.SPKDQuantity * 100 END AS numeric(32, 8)),
               CAST(CASE WHEN sd.SPKDQuantity = 0 THEN 0
                         ELSE (ln.PrevQuantity + spd.PaymentQuantity) / sd.SPKDQuantity * 100 END AS numeric(32, 8)),
               CAST(sd.SPKDQuantity * sd.SPKDPriceAmount AS numeric(32, 8)),
               CAST(FunRoundHalfEven(ln.PrevQuantity * sd.SPKDPriceAmount) AS numeric(32, 8)),
               CAST(FunRoundHalfEven(spd.PaymentQuantity * sd.SPKDPriceAmount) AS numeric(32, 8)),
               CAST(FunRoundHalfEven((ln.PrevQuantity + spd.PaymentQuantity) * sd.SPKDPriceAmount) AS numeric(32, 8)),
               CAST(pay.PrevAmount + pay.PaymentAmount AS numeric(32, 8)),
               CAST(pay.PrevRetension + pay.PaymentRetensionAmount AS numeric(32, 8)),
               CAST(pay.PrevSubTotal + pay.PaymentSubTotalAmount AS numeric(32, 8)),
               CAST(pay.PrevPPh + pay.PaymentPPhAmount AS numeric(32, 8)),
               CAST(pay.PrevPPn + pay.PaymentPPnAmount AS numeric(32, 8)),
               CAST(pay.PrevTotal + pay.PaymentTotalAmount AS numeric(32, 8)),
               CAST(pay.PrevGrandTotal + pay.PaymentGrandTotalAmount AS numeric(32, 8))
        FROM b
        CROSS JOIN lead
        LEFT JOIN pay ON true
        LEFT JOIN mstProjectSPKPaymentDetail spd
          ON spd.SPKCode = pay.SPKCode AND spd.PaymentIndex = pay.PaymentIndex
        LEFT JOIN LATERAL (SELECT coalesce(sum(pd2.PaymentQuantity), 0) AS PrevQuantity
                           FROM mstProjectSPKPaymentDetail pd2
                           JOIN mstProjectSPKPayment sp2
                             ON sp2.SPKCode = pd2.SPKCode AND sp2.PaymentIndex = pd2.PaymentIndex
                           WHERE pd2.SPKCode = spd.SPKCode
                             AND pd2.SPKDIndex = spd.SPKDIndex
                             AND pd2.PaymentIndex < spd.PaymentIndex
                             AND sp2.StatusID <> 3) ln ON true
        LEFT JOIN mstProjectSPK s ON s.SPKCode = pay.SPKCode
        LEFT JOIN mstProject p ON p.ProjectID = b.ProjectID
        LEFT JOIN mstCompany c ON c.CompanyID = b.CompanyID
        LEFT JOIN mstCompany po ON po.CompanyID = p.ProjectClientCompanyID
        LEFT JOIN mstProjectSPKDetail sd ON sd.SPKCode = spd.SPKCode AND sd.SPKDIndex = spd.SPKDIndex
        LEFT JOIN mstProjectRAP2 r2 ON r2.RAP2ID = sd.RAP2ID
        LEFT JOIN vwCOA co ON co.CoaID = r2.CoaID
        LEFT JOIN prefMeasurement m ON m.MeasurementID = sd.MeasurementID
        ORDER BY pay.SPKCode, co.CoaCode, spd.SPKDIndex, r2.RAP2Index;
END;
$$;
COMMENT ON FUNCTION procProjectSPKMandorPaymentPrint(varchar) IS
    'Payment statement of receipt ReceiptCode: one row per line of each of its payments (a receipt without payments gives one row of receipt columns). Earlier figures (*Previous*) sum the same work order''s payments with a lower index that are not cancelled; current figures are the payment''s own; cumulative figures (PaymentTotalQuantity, PaymentTotalPercentage, PaymentTotalLineAmount, *Cumulative*) are earlier + current, so a reprint of an older opname never counts later ones. Line amounts (11) PaymentPreviousLineAmount, (12) PaymentLineAmount, (13) PaymentTotalLineAmount are round(quantity x price), half to even; the sum of (12) is PaymentAmount. Percentages are of the line volume (0 for a zero-volume line). PaymentAmountSays is FunTerbilangReal(PaymentGrandTotalAmount). Ordered by work order, account code, line.';

CREATE OR REPLACE FUNCTION procProjectSPKMandorPaymentPrint2(ReceiptCode varchar)
RETURNS SETOF typProjectSPKMandorPaymentPrint2
LANGUAGE plpgsql
STABLE
SECURITY DEFINER
SET search_path = public
AS $$
BEGIN
    -- plpgsql: FunTerbilangReal is loaded after this file.
    RETURN QUERY
        WITH pay AS (
            SELECT sp.*
            FROM mstProjectSPKPayment sp
            WHERE sp.ReceiptCode = btrim(procProjectSPKMandorPaymentPrint2.ReceiptCode)
        ),
        tot AS (
            SELECT sum(pay.PaymentGrandTotalAmount) AS GrandTotal FROM pay
        ),
        lead AS MATERIALIZED (
            SELECT (SELECT pl.ProjectManager FROM vwProjectLeader pl WHERE pl.ProjectID = b.ProjectID) AS Manager,
                   (SELECT pl.ProjectDirector FROM vwProjectLeader pl WHERE pl.ProjectID = b.ProjectID) AS Director
            FROM mstProjectSPKPaymentBatch b
            WHERE b.ReceiptCode = btrim(procProjectSPKMandorPaymentPrint2.ReceiptCode)
        )
        SELECT pay.ReceiptCode,
               pay.PaymentPeriodBegin,
               pay.PaymentPeriodEnd,
               CAST(pay.SPKCode AS varchar(100)),
               s.SPKDate,
               s.ProjectID,
               CAST(p.ProjectCode AS varchar(100)),
               p.ProjectName,
               p.City,
               p.Province,
               p.ProjectOwnerID,
               CAST(po.CompanyName AS varchar(100)),
               CAST(lead.Manager AS varchar(100)),
               CAST(lead.Director AS varchar(100)),
               s.CompanyID,
               CAST(c.CompanyName AS varchar(100)),
               CAST(c.CompanyFixedPhone AS varchar(100)),
               CAST(s.SPKRetensionPercentage AS numeric(24, 8)),
               CAST(s.SPKPPhPercentage AS numeric(24, 8)),
               CAST((SELECT sum(d.SPKDQuantity * d.SPKDPriceAmount)
                     FROM mstProjectSPKDetail d WHERE d.SPKCode = pay.SPKCode) AS numeric(32, 8)),
               pay.PaymentIndex,
               CAST(pay.PaymentAmount AS numeric(24, 8)),
               CAST(pay.PaymentRetensionAmount AS numeric(24, 8)),
               CAST(pay.PaymentSubTotalAmount AS numeric(24, 8)),
               CAST(pay.PaymentPPhAmount AS numeric(24, 8)),
               CAST(pay.PaymentTotalAmount AS numeric(24, 8)),
               pay.StatusID,
               pay.StatusDesc,
               CAST(tot.GrandTotal AS numeric(32, 8)),
               CAST(FunTerbilangReal(tot.GrandTotal) AS varchar(255)),
               CAST(pay.PaymentGrandTotalAmount AS numeric(24, 8)),
               CAST(pay.PaymentPPnAmount AS numeric(24, 8))
        FROM pay
        CROSS JOIN tot
        LEFT JOIN lead ON true
        LEFT JOIN mstProjectSPK s ON s.SPKCode = pay.SPKCode
        LEFT JOIN mstProject p ON p.ProjectID = s.ProjectID
        LEFT JOIN mstCompany c ON c.CompanyID = s.CompanyID
        LEFT JOIN mstCompany po ON po.CompanyID = p.ProjectClientCompanyID
        ORDER BY pay.SPKCode, pay.PaymentIndex;
END;
$$;
COMMENT ON FUNCTION procProjectSPKMandorPaymentPrint2(varchar) IS
    'Receipt page of receipt ReceiptCode: one row per payment (none for a receipt without payments), ordered by work order. ReceiptGrandTotalAmount is the sum of PaymentGrandTotalAmount over the receipt''s payments, ReceiptGrandTotalAmountSays its FunTerbilangReal; SPKTotalAmount is the sum of the work order''s line totals; StatusID/StatusDesc are the payment''s.';
