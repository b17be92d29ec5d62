-- Progress import from a workbook: a batch of receipts and progress volumes
-- is staged row by row (each row keeping its sheet and row number), shown
-- with the amounts its payments would get, and committed whole as receipts
-- with payments in status 1 through the payment functions themselves, or
-- cleared. Safe to re-run.
--
-- Staging refusals (one meaning each):
--   60 batch not found            61 receipt code empty or too long
--   62 receipt code twice in the batch
--   63 receipt code already exists
--   64 receipt date empty or not YYYY-MM-DD
--   65 period begin empty or not YYYY-MM-DD
--   66 period end empty, not YYYY-MM-DD or before the begin
--   67 unknown project            68 unknown foreman
--   69 foreman name matching more than one company
--   70 receipt not in the batch   71 work order not found
--   72 work order of another project than the receipt
--   73 work order of another foreman than the receipt
--   74 work order not approved    75 a payment of the work order in progress
--   76 work order already in another receipt of the batch
--   77 line not in the work order 78 line twice in the receipt
--   79 volume missing, zero or negative
--   80 volume with more than 8 decimals or too large
--   81 progress above the line volume
--   82 batch of another user      83 batch without receipts
--   84 receipt without progress

-- "Sheet DETAIL, baris 7: " before a message, or nothing without a row.
CREATE OR REPLACE FUNCTION FunProgressImportPlace(SheetName varchar, SheetRow integer)
RETURNS text
LANGUAGE sql IMMUTABLE
SET search_path = public
AS $$
    SELECT CASE WHEN FunProgressImportPlace.SheetRow IS NULL THEN ''
                ELSE 'Sheet ' || coalesce(FunProgressImportPlace.SheetName, '') || ', baris '
                     || FunProgressImportPlace.SheetRow || ': '
           END;
$$;
COMMENT ON FUNCTION FunProgressImportPlace(varchar, integer) IS
    'Internal: the place of a staged row as a message prefix, "Sheet <name>, baris <row>: ", or an empty text when the row is unknown.';

-- Not SECURITY DEFINER and in no role: called only inside the import functions.
CREATE OR REPLACE FUNCTION FunProjectSPKProgressImportCommit(BatchID integer, EntryBy varchar,
                                                            EntryFrom varchar)
RETURNS varchar(255)
LANGUAGE plpgsql
SET search_path = public
AS $$
DECLARE
    r record;
    w record;
    v_text varchar;
    v_index integer;
BEGIN
    FOR r IN
        SELECT pr.ReceiptCode, pr.ProjectID, pr.CompanyID, pr.ReceiptDate, pr.PeriodBegin,
               pr.PeriodEnd, pr.SheetName, pr.SheetRow
        FROM impProjectSPKProgressReceipt pr
        WHERE pr.BatchID = FunProjectSPKProgressImportCommit.BatchID
        ORDER BY pr.SheetRow NULLS LAST, pr.ReceiptCode
    LOOP
        IF NOT EXISTS (SELECT 1 FROM impProjectSPKProgressLine l
                       WHERE l.BatchID = FunProjectSPKProgressImportCommit.BatchID
                         AND l.ReceiptCode = r.ReceiptCode) THEN
            RETURN FunHasil('84', FunProgressImportPlace(r.SheetName, r.SheetRow) || 'Kwitansi '
                                  || r.ReceiptCode || ' tidak memiliki progress.');
        END IF;
        SELECT b.Hasil INTO v_text
        FROM procProjectSPKPaymentBatchEntry('INSERT', FunProjectSPKProgressImportCommit.EntryBy,
                                             FunProjectSPKProgressImportCommit.EntryFrom, r.ReceiptCode,
                                             r.ProjectID, r.CompanyID, to_char(r.PeriodBegin, 'YYYY-MM-DD'),
                                             to_char(r.PeriodEnd, 'YYYY-MM-DD')) b;
        IF left(v_text, 2) <> '00' THEN
            RETURN FunHasil(left(v_text, 2), FunProgressImportPlace(r.SheetName, r.SheetRow)
                                             || substr(v_text, 5));
        END IF;
        -- The receipt date is the workbook's; its payments take it from the receipt.
        UPDATE mstProjectSPKPaymentBatch b
        SET PaymentDate = CAST(r.ReceiptDate AS timestamp)
        WHERE b.ReceiptCode = r.ReceiptCode;

        FOR w IN
            SELECT l.SPKCode, min(l.SheetRow) AS SheetRow, min(l.SheetName) AS SheetName,
                   jsonb_agg(jsonb_build_object('SPKDIndex', l.SPKDIndex,
                                                'PaymentQuantity', l.PaymentQuantity)
                             ORDER BY l.SPKDIndex) AS Lines
            FROM impProjectSPKProgressLine l
            WHERE l.BatchID = FunProjectSPKProgressImportCommit.BatchID
              AND l.ReceiptCode = r.ReceiptCode
            GROUP BY l.SPKCode
            ORDER BY min(l.SheetRow) NULLS LAST, l.SPKCode
        LOOP
            SELECT coalesce(max(p.PaymentIndex), 0) + 1 INTO v_index
            FROM mstProjectSPKPayment p
            WHERE p.SPKCode = w.SPKCode;
            SELECT s.Hasil INTO v_text
            FROM procProjectSPKMandorPaymentSave(FunProjectSPKProgressImportCommit.EntryBy,
                                                 FunProjectSPKProgressImportCommit.EntryFrom, r.ReceiptCode,
                                                 w.SPKCode, v_index, w.Lines) s;
            IF left(v_text, 2) <> '00' THEN
                RETURN FunHasil(left(v_text, 2), FunProgressImportPlace(w.SheetName, w.SheetRow)
                                                 || 'SPK ' || w.SPKCode || ': ' || substr(v_text, 5));
            END IF;
        END LOOP;
    END LOOP;
    RETURN NULL;
END;
$$;
COMMENT ON FUNCTION FunProjectSPKProgressImportCommit(integer, varchar, varchar) IS
    'Internal: writes the staged batch BatchID as receipts (procProjectSPKPaymentBatchEntry, in sheet order, PaymentDate = the staged receipt date) each with one payment per work order (procProjectSPKMandorPaymentSave, next index, the staged lines). Returns null when everything was written, else the first refusal with its code and its sheet row; the caller rolls back what was written before it. A receipt without lines is refused (84).';

CREATE OR REPLACE FUNCTION procProjectSPKProgressImportB(
    EntryBy varchar,
    EntryFrom varchar,
    OUT BatchID integer)
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = public
AS $$
BEGIN
    -- Batches another session is still busy with are left for a later purge.
    DELETE FROM impProjectSPKProgress i
    WHERE i.BatchID IN (SELECT o.BatchID
                        FROM impProjectSPKProgress o
                        WHERE o.EntryTime < localtimestamp - interval '1 day'
                        FOR UPDATE SKIP LOCKED);
    INSERT INTO impProjectSPKProgress (EntryBy, EntryFrom, EntryTime)
    VALUES (left(procProjectSPKProgressImportB.EntryBy, 100), left(procProjectSPKProgressImportB.EntryFrom, 100),
            localtimestamp)
    RETURNING impProjectSPKProgress.BatchID INTO procProjectSPKProgressImportB.BatchID;
END;
$$;
COMMENT ON FUNCTION procProjectSPKProgressImportB(varchar, varchar) IS
    'Starts a progress import batch for user EntryBy at workstation EntryFrom and answers its BatchID. Purges every batch started more than a day ago.';

CREATE OR REPLACE FUNCTION procProjectSPKProgressImportM(
    BatchID integer,
    ProjectID integer,
    INVOICEDate varchar,
    INVOICECode varchar,
    PERIODBEGIN varchar,
    PERIODEND varchar,
    CompanyID integer,
    CompanyName varchar,
    SheetName varchar DEFAULT NULL,
    SheetRow integer DEFAULT NULL,
    OUT Hasil varchar)
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = public
AS $$
DECLARE
    v_code varchar := btrim(coalesce(procProjectSPKProgressImportM.INVOICECode, ''));
    v_name varchar := btrim(coalesce(procProjectSPKProgressImportM.CompanyName, ''));
    v_date date := FunPaymentDateText(procProjectSPKProgressImportM.INVOICEDate);
    v_begin date := FunPaymentDateText(procProjectSPKProgressImportM.PERIODBEGIN);
    v_end date := FunPaymentDateText(procProjectSPKProgressImportM.PERIODEND);
    v_company integer := procProjectSPKProgressImportM.CompanyID;
    v_found varchar;
    v_count integer;
BEGIN
    IF NOT EXISTS (SELECT 1 FROM impProjectSPKProgress i
                   WHERE i.BatchID = procProjectSPKProgressImportM.BatchID) THEN
        Hasil := FunHasil('60', 'Batch import tidak ditemukan.');
        RETURN;
    END IF;
    IF v_code = '' THEN
        Hasil := FunHasil('61', 'Nomor Kwitansi belum diisi.');
        RETURN;
    END IF;
    IF length(v_code) > 50 THEN
        Hasil := FunHasil('61', 'Nomor Kwitansi terlalu panjang (maksimal 50 karakter).');
        RETURN;
    END IF;
    IF EXISTS (SELECT 1 FROM impProjectSPKProgressReceipt pr
               WHERE pr.BatchID = procProjectSPKProgressImportM.BatchID AND pr.ReceiptCode = v_code) THEN
        Hasil := FunHasil('62', 'Nomor Kwitansi ' || v_code || ' ada lebih dari sekali.');
        RETURN;
    END IF;
    IF EXISTS (SELECT 1 FROM mstProjectSPKPaymentBatch b WHERE b.ReceiptCode = v_code) THEN
        Hasil := FunHasil('63', 'Nomor Kwitansi ' || v_code || ' sudah terdaftar.');
        RETURN;
    END IF;
    IF v_date IS NULL THEN
        Hasil := FunHasil('64', 'Tanggal kwitansi kosong atau tidak sah (format YYYY-MM-DD).');
        RETURN;
    END IF;
    IF v_begin IS NULL THEN
        Hasil := FunHasil('65', 'Tanggal awal periode kosong atau tidak sah (format YYYY-MM-DD).');
        RETURN;
    END IF;
    IF v_end IS NULL THEN
        Hasil := FunHasil('66', 'Tanggal akhir periode kosong atau tidak sah (format YYYY-MM-DD).');
        RETURN;
    END IF;
    IF v_end < v_begin THEN
        Hasil := FunHasil('66', 'Tanggal tidak sesuai: akhir periode sebelum awal periode.');
        RETURN;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM mstProject p WHERE p.ProjectID = procProjectSPKProgressImportM.ProjectID) THEN
        Hasil := FunHasil('67', 'Proyek tidak ditemukan.');
        RETURN;
    END IF;
    IF v_company IS NULL THEN
        SELECT count(*), min(c.CompanyID) INTO v_count, v_company
        FROM mstCompany c
        WHERE upper(btrim(c.CompanyName)) = upper(v_name);
        IF v_count > 1 THEN
            Hasil := FunHasil('69', 'Nama mandor ' || v_name || ' dimiliki lebih dari satu perusahaan.');
            RETURN;
        END IF;
    END IF;
    SELECT c.CompanyName INTO v_found FROM mstCompany c WHERE c.CompanyID = v_company;
    IF NOT FOUND OR (v_name <> '' AND upper(v_name) <> upper(btrim(v_found))) THEN
        Hasil := FunHasil('68', 'Mandor ' || v_name || ' tidak ditemukan.');
        RETURN;
    END IF;

    INSERT INTO impProjectSPKProgressReceipt (BatchID, ReceiptCode, ProjectID, CompanyID, CompanyName,
                                              ReceiptDate, PeriodBegin, PeriodEnd, SheetName, SheetRow)
    VALUES (procProjectSPKProgressImportM.BatchID, v_code, procProjectSPKProgressImportM.ProjectID, v_company,
            v_found, v_date, v_begin, v_end, left(procProjectSPKProgressImportM.SheetName, 100),
            procProjectSPKProgressImportM.SheetRow);
    Hasil := FunHasil('00', 'Kwitansi ' || v_code || ' telah diimport.');
END;
$$;
COMMENT ON FUNCTION procProjectSPKProgressImportM(integer, integer, varchar, varchar, varchar, varchar, integer, varchar, varchar, integer) IS
    'Stages receipt INVOICECode of batch BatchID for project ProjectID and foreman CompanyID (when null, the one company named CompanyName, compared trimmed and case-insensitively; when both are given the names must agree), receipt date and period from "YYYY-MM-DD" texts, remembering SheetName/SheetRow. Refuses with nothing staged: batch not found (60), code empty or over 50 characters (61), twice in the batch (62), already a receipt (63), receipt date (64), period begin (65) or period end empty, malformed or before the begin (66), unknown project (67), unknown foreman (68), name of several companies (69). Answers "00- Kwitansi <code> telah diimport.".';

CREATE OR REPLACE FUNCTION procProjectSPKProgressImportD(
    BatchID integer,
    INVOICECode varchar,
    SPKCode varchar,
    SPKDIndex integer,
    PaymentQuantity numeric,
    SheetName varchar DEFAULT NULL,
    SheetRow integer DEFAULT NULL,
    OUT Hasil varchar)
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = public
AS $$
DECLARE
    v_batch integer := procProjectSPKProgressImportD.BatchID;
    v_receipt varchar := btrim(coalesce(procProjectSPKProgressImportD.INVOICECode, ''));
    v_code varchar := btrim(coalesce(procProjectSPKProgressImportD.SPKCode, ''));
    v_line integer := procProjectSPKProgressImportD.SPKDIndex;
    v_qty numeric := procProjectSPKProgressImportD.PaymentQuantity;
    v_head record;
    v_spk record;
    v_volume numeric;
    v_previous numeric;
    v_other varchar;
BEGIN
    IF NOT EXISTS (SELECT 1 FROM impProjectSPKProgress i WHERE i.BatchID = v_batch) THEN
        Hasil := FunHasil('60', 'Batch import tidak ditemukan.');
        RETURN;
    END IF;
    SELECT pr.ProjectID, pr.CompanyID INTO v_head
    FROM impProjectSPKProgressReceipt pr
    WHERE pr.BatchID = v_batch AND pr.ReceiptCode = v_receipt;
    IF NOT FOUND THEN
        Hasil := FunHasil('70', 'Kwitansi ' || CASE WHEN v_receipt = '' THEN '(kosong)' ELSE v_receipt END
                                || ' tidak ada di sheet HEADER.');
        RETURN;
    END IF;
    SELECT s.ProjectID, s.CompanyID, s.StatusID INTO v_spk
    FROM mstProjectSPK s
    WHERE s.SPKCode = v_code;
    IF NOT FOUND THEN
        Hasil := FunHasil('71', 'SPK ' || v_code || ' tidak ditemukan.');
        RETURN;
    END IF;
    IF v_spk.ProjectID <> v_head.ProjectID THEN
        Hasil := FunHasil('72', 'SPK ' || v_code || ' bukan SPK proyek ini.');
        RETURN;
    END IF;
    IF v_spk.CompanyID <> v_head.CompanyID THEN
        Hasil := FunHasil('73', 'SPK ' || v_code || ' bukan SPK mandor kwitansi ' || v_receipt || '.');
        RETURN;
    END IF;
    IF v_spk.StatusID <> 2 THEN
        Hasil := FunHasil('74', 'SPK ' || v_code || ' belum disetujui: '
                                || coalesce(FunSPKStatusDesc(v_spk.StatusID), 'status ' || v_spk.StatusID));
        RETURN;
    END IF;
    IF EXISTS (SELECT 1 FROM mstProjectSPKPayment p
               WHERE p.SPKCode = v_code AND p.StatusID NOT IN (5, 3)) THEN
        Hasil := FunHasil('75', 'SPK ini tidak dapat diproses karena dalam proses pembayaran.');
        RETURN;
    END IF;
    SELECT l.ReceiptCode INTO v_other
    FROM impProjectSPKProgressLine l
    WHERE l.BatchID = v_batch AND l.SPKCode = v_code AND l.ReceiptCode <> v_receipt
    LIMIT 1;
    IF FOUND THEN
        Hasil := FunHasil('76', 'SPK ' || v_code || ' sudah ada di kwitansi ' || v_other || '.');
        RETURN;
    END IF;
    SELECT d.SPKDQuantity INTO v_volume
    FROM mstProjectSPKDetail d
    WHERE d.SPKCode = v_code AND d.SPKDIndex = v_line;
    IF NOT FOUND THEN
        Hasil := FunHasil('77', 'Item ' || coalesce(v_line::text, '(kosong)') || ' SPK ' || v_code
                                || ' tidak ditemukan.');
        RETURN;
    END IF;
    IF EXISTS (SELECT 1 FROM impProjectSPKProgressLine l
               WHERE l.BatchID = v_batch AND l.ReceiptCode = v_receipt
                 AND l.SPKCode = v_code AND l.SPKDIndex = v_line) THEN
        Hasil := FunHasil('78', 'Item ' || v_line || ' SPK ' || v_code || ' ada lebih dari sekali.');
        RETURN;
    END IF;
    IF v_qty IS NULL OR v_qty <= 0 THEN
        Hasil := FunHasil('79', 'Volume progress harus lebih dari 0.');
        RETURN;
    END IF;
    IF scale(trim_scale(v_qty)) > 8 THEN
        Hasil := FunHasil('80', 'Volume progress maksimal 8 angka di belakang koma.');
        RETURN;
    END IF;
    IF v_qty >= 1e16 THEN
        Hasil := FunHasil('80', 'Volume progress terlalu besar.');
        RETURN;
    END IF;
    SELECT coalesce(sum(pd.PaymentQuantity), 0) INTO v_previous
    FROM mstProjectSPKPaymentDetail pd
    JOIN mstProjectSPKPayment p ON p.SPKCode = pd.SPKCode AND p.PaymentIndex = pd.PaymentIndex
    WHERE pd.SPKCode = v_code AND pd.SPKDIndex = v_line AND p.StatusID <> 3;
    IF v_previous + v_qty > v_volume THEN
        Hasil := FunHasil('81', 'Progress melebihi volume SPK: item ' || v_line || ' SPK ' || v_code
                                || ' sudah ' || trim_scale(v_previous) || ' dari ' || trim_scale(v_volume) || '.');
        RETURN;
    END IF;

    INSERT INTO impProjectSPKProgressLine (BatchID, ReceiptCode, SPKCode, SPKDIndex, PaymentQuantity,
                                           SheetName, SheetRow)
    VALUES (v_batch, v_receipt, v_code, v_line, v_qty, left(procProjectSPKProgressImportD.SheetName, 100),
            procProjectSPKProgressImportD.SheetRow);
    Hasil := FunHasil('00', 'Progress item ' || v_line || ' SPK ' || v_code || ' telah diimport.');
END;
$$;
COMMENT ON FUNCTION procProjectSPKProgressImportD(integer, varchar, varchar, integer, numeric, varchar, integer) IS
    'Stages the progress PaymentQuantity of line SPKDIndex of work order SPKCode under receipt INVOICECode of batch BatchID, remembering SheetName/SheetRow. Refuses with nothing staged: batch not found (60), receipt not staged in the batch (70), work order not found (71), of another project (72) or another foreman (73) than the receipt, not approved (74), a payment of it in status 1, 11 or 2 (75), already under another receipt of the batch (76), line not in the work order (77), line twice in the receipt (78), quantity missing, zero or negative (79), more than 8 decimals or too large (80), earlier progress (payments not cancelled) plus this quantity above the line volume (81). Answers "00- Progress item <n> SPK <code> telah diimport.".';

CREATE OR REPLACE FUNCTION procProjectSPKProgressImportView(BatchID integer)
RETURNS SETOF typProjectSPKProgressImportView
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = public
AS $$
DECLARE
    v_batch integer := procProjectSPKProgressImportView.BatchID;
    v_by varchar(100);
    v_from varchar(100);
    v_text varchar;
    v_existing varchar[];
    v_amounts jsonb;
BEGIN
    SELECT i.EntryBy, i.EntryFrom INTO v_by, v_from
    FROM impProjectSPKProgress i
    WHERE i.BatchID = v_batch;
    IF NOT FOUND THEN
        RETURN;
    END IF;

    -- The amounts are those of a trial commit, rolled back at once.
    SELECT array_agg(b.ReceiptCode) INTO v_existing
    FROM mstProjectSPKPaymentBatch b
    JOIN impProjectSPKProgressReceipt pr ON pr.ReceiptCode = b.ReceiptCode
    WHERE pr.BatchID = v_batch;
    IF EXISTS (SELECT 1 FROM impProjectSPKProgressReceipt pr WHERE pr.BatchID = v_batch) THEN
        BEGIN
            v_text := FunProjectSPKProgressImportCommit(v_batch, v_by, v_from);
            -- jsonb_to_recordset matches keys exactly: lower case, as the unquoted columns below.
            SELECT jsonb_agg(jsonb_build_object(
                       'receiptcode', p.ReceiptCode, 'spkcode', p.SPKCode, 'paymentindex', p.PaymentIndex,
                       'paymentamount', p.PaymentAmount, 'paymentretensionamount', p.PaymentRetensionAmount,
                       'paymentsubtotalamount', p.PaymentSubTotalAmount, 'paymentppnamount', p.PaymentPPnAmount,
                       'paymentgrandtotalamount', p.PaymentGrandTotalAmount,
                       'paymentpphamount', p.PaymentPPhAmount, 'paymenttotalamount', p.PaymentTotalAmount))
            INTO v_amounts
            FROM mstProjectSPKPayment p
            JOIN impProjectSPKProgressReceipt pr ON pr.ReceiptCode = p.ReceiptCode
            WHERE pr.BatchID = v_batch
              AND p.ReceiptCode <> ALL (coalesce(v_existing, '{}'));
            RAISE EXCEPTION USING ERRCODE = 'SKM03', MESSAGE = 'trial commit rolled back';
        EXCEPTION WHEN SQLSTATE 'SKM03' THEN
            NULL;
        END;
    END IF;

    RETURN QUERY
    SELECT pr.BatchID, coalesce(l.SheetName, pr.SheetName), coalesce(l.SheetRow, pr.SheetRow), pr.ReceiptCode,
           CAST(pr.ReceiptDate AS timestamp), CAST(pr.PeriodBegin AS timestamp), CAST(pr.PeriodEnd AS timestamp),
           pr.ProjectID, pr.CompanyID, CAST(c.CompanyName AS varchar(100)), l.SPKCode, s.StatusID, a.PaymentIndex,
           l.SPKDIndex, CAST(d.SPKDWorkDesc AS varchar(256)), d.RAP2ID, CAST(i.RAP2Desc AS varchar(256)),
           CAST(m.MeasurementCode AS varchar(25)), CAST(d.SPKDQuantity AS numeric(24, 8)),
           CAST(d.SPKDPriceAmount AS numeric(24, 8)), CAST(prev.Quantity AS numeric(32, 8)),
           CAST(CASE WHEN d.SPKDQuantity > 0 THEN round(prev.Quantity / d.SPKDQuantity * 100, 8) ELSE 0 END
                AS numeric(32, 8)),
           l.PaymentQuantity,
           CAST(CASE WHEN d.SPKDQuantity > 0 THEN round(l.PaymentQuantity / d.SPKDQuantity * 100, 8) ELSE 0 END
                AS numeric(32, 8)),
           CAST(prev.Quantity + l.PaymentQuantity AS numeric(32, 8)),
           CAST(CASE WHEN d.SPKDQuantity > 0
                     THEN round((prev.Quantity + l.PaymentQuantity) / d.SPKDQuantity * 100, 8) ELSE 0 END
                AS numeric(32, 8)),
           CAST(FunRoundHalfEven(l.PaymentQuantity * d.SPKDPriceAmount) AS numeric(32, 8)),
           CAST(a.PaymentAmount AS numeric(24, 8)), CAST(a.PaymentRetensionAmount AS numeric(24, 8)),
           CAST(a.PaymentSubTotalAmount AS numeric(24, 8)), CAST(a.PaymentPPnAmount AS numeric(24, 8)),
           CAST(a.PaymentGrandTotalAmount AS numeric(24, 8)), CAST(a.PaymentPPhAmount AS numeric(24, 8)),
           CAST(a.PaymentTotalAmount AS numeric(24, 8)), CAST(v_text AS varchar(255))
    FROM impProjectSPKProgressReceipt pr
    LEFT JOIN mstCompany c ON c.CompanyID = pr.CompanyID
    LEFT JOIN impProjectSPKProgressLine l ON l.BatchID = pr.BatchID AND l.ReceiptCode = pr.ReceiptCode
    LEFT JOIN mstProjectSPK s ON s.SPKCode = l.SPKCode
    LEFT JOIN mstProjectSPKDetail d ON d.SPKCode = l.SPKCode AND d.SPKDIndex = l.SPKDIndex
    LEFT JOIN mstProjectRAP2 i ON i.RAP2ID = d.RAP2ID
    LEFT JOIN prefMeasurement m ON m.MeasurementID = d.MeasurementID
    LEFT JOIN LATERAL (SELECT coalesce(sum(pd.PaymentQuantity), 0) AS Quantity
                       FROM mstProjectSPKPaymentDetail pd
                       JOIN mstProjectSPKPayment p
                         ON p.SPKCode = pd.SPKCode AND p.PaymentIndex = pd.PaymentIndex
                       WHERE pd.SPKCode = l.SPKCode AND pd.SPKDIndex = l.SPKDIndex
                         AND p.StatusID <> 3) prev ON true
    LEFT JOIN jsonb_to_recordset(coalesce(v_amounts, '[]'::jsonb))
              AS a(ReceiptCode varchar, SPKCode varchar, PaymentIndex integer, PaymentAmount numeric,
                   PaymentRetensionAmount numeric, PaymentSubTotalAmount numeric, PaymentPPnAmount numeric,
                   PaymentGrandTotalAmount numeric, PaymentPPhAmount numeric, PaymentTotalAmount numeric)
           ON a.ReceiptCode = pr.ReceiptCode AND a.SPKCode = l.SPKCode
    WHERE pr.BatchID = v_batch
    ORDER BY pr.SheetRow NULLS LAST, pr.ReceiptCode, l.SheetRow NULLS LAST, l.SPKCode, l.SPKDIndex;
END;
$$;
COMMENT ON FUNCTION procProjectSPKProgressImportView(integer) IS
    'Rows of progress batch BatchID, nothing for an unknown batch: one per staged line (a receipt without lines is one row with empty line columns) with its sheet and row, receipt, foreman, work order and its status, line, budget item, unit, volume and price, earlier progress of payments not cancelled (PaymentPrevious*), this volume and its percentage, the resulting cumulative quantity and percentage (PaymentTotal*), the line amount, and the payment index and seven amounts the payment of the work order in that receipt would get. The amounts come from a trial commit through the payment functions that is rolled back at once; when the commit would be refused, ImportMessage holds the refusal (on every row) and the payments it did not reach have empty amounts.';

CREATE OR REPLACE FUNCTION procProjectSPKProgressImportSubmit(
    BatchID integer,
    EntryBy varchar,
    EntryFrom varchar,
    OUT Hasil varchar)
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = public
AS $$
DECLARE
    v_batch integer := procProjectSPKProgressImportSubmit.BatchID;
    v_owner varchar(100);
    v_text varchar;
    v_receipts integer;
    v_payments integer;
BEGIN
    SELECT i.EntryBy INTO v_owner
    FROM impProjectSPKProgress i
    WHERE i.BatchID = v_batch
    FOR UPDATE;
    IF NOT FOUND THEN
        Hasil := FunHasil('60', 'Batch import tidak ditemukan.');
        RETURN;
    END IF;
    IF v_owner IS DISTINCT FROM left(procProjectSPKProgressImportSubmit.EntryBy, 100) THEN
        Hasil := FunHasil('82', 'Batch import milik pengguna lain.');
        RETURN;
    END IF;
    SELECT count(*) INTO v_receipts FROM impProjectSPKProgressReceipt pr WHERE pr.BatchID = v_batch;
    IF v_receipts = 0 THEN
        Hasil := FunHasil('83', 'Tidak ada data progress untuk disimpan.');
        RETURN;
    END IF;
    SELECT count(DISTINCT (l.ReceiptCode, l.SPKCode)) INTO v_payments
    FROM impProjectSPKProgressLine l
    WHERE l.BatchID = v_batch;

    PERFORM FunAuditActor(procProjectSPKProgressImportSubmit.EntryBy, procProjectSPKProgressImportSubmit.EntryFrom);
    BEGIN
        v_text := FunProjectSPKProgressImportCommit(v_batch, procProjectSPKProgressImportSubmit.EntryBy,
                                                    procProjectSPKProgressImportSubmit.EntryFrom);
        IF v_text IS NOT NULL THEN
            RAISE EXCEPTION USING ERRCODE = 'SKM02', MESSAGE = v_text;
        END IF;
    EXCEPTION WHEN SQLSTATE 'SKM02' THEN
        Hasil := SQLERRM;
        RETURN;
    END;
    DELETE FROM impProjectSPKProgress i WHERE i.BatchID = v_batch;
    Hasil := FunHasil('00', 'Progress berhasil disimpan: ' || v_receipts || ' kwitansi, ' || v_payments
                            || ' pembayaran.');
END;
$$;
COMMENT ON FUNCTION procProjectSPKProgressImportSubmit(integer, varchar, varchar) IS
    'Commits progress batch BatchID of user EntryBy: every staged receipt becomes a receipt in status 1 (procProjectSPKPaymentBatchEntry, its date the staged one) with one payment per work order at its next index (procProjectSPKMandorPaymentSave, the payment rules and amounts of the payment dialogs), then the batch is removed. All or nothing: a refusal leaves nothing written and the batch as it was. Refuses: batch not found (60), of another user (82), without receipts (83), a receipt without progress (84), and any refusal of the two payment functions with its own code, the message led by the sheet and row ("Sheet DETAIL, baris 7: SPK ...: ..."). Answers "00- Progress berhasil disimpan: <n> kwitansi, <m> pembayaran.".';

CREATE OR REPLACE FUNCTION procProjectSPKProgressImportClear(
    BatchID integer,
    EntryBy varchar,
    OUT Hasil varchar)
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = public
AS $$
DECLARE
    v_owner varchar(100);
BEGIN
    SELECT i.EntryBy INTO v_owner
    FROM impProjectSPKProgress i
    WHERE i.BatchID = procProjectSPKProgressImportClear.BatchID
    FOR UPDATE;
    IF NOT FOUND THEN
        Hasil := FunHasil('60', 'Batch import tidak ditemukan.');
        RETURN;
    END IF;
    IF v_owner IS DISTINCT FROM left(procProjectSPKProgressImportClear.EntryBy, 100) THEN
        Hasil := FunHasil('82', 'Batch import milik pengguna lain.');
        RETURN;
    END IF;
    DELETE FROM impProjectSPKProgress i WHERE i.BatchID = procProjectSPKProgressImportClear.BatchID;
    Hasil := FunHasil('00', 'Batch import telah dihapus.');
END;
$$;
COMMENT ON FUNCTION procProjectSPKProgressImportClear(integer, varchar) IS
    'Removes progress batch BatchID of user EntryBy with everything staged in it. Refuses with nothing changed: batch not found (60), of another user (82). Answers "00- Batch import telah dihapus.".';
