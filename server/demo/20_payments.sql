-- Demo data for the payment module: receipts of the office-building project in
-- every status. CV. KARYA MANDIRI is paid for SPK/GSP/001 in two opnames (the
-- first closed, the second submitted), UD. SUMBER REJEKI has a cancelled
-- opname followed by an approved one, and this week's period holds a receipt
-- in entry and an empty one. Loaded once, after 10_workorders.sql.

DO $demo$
DECLARE
    v_project integer := (SELECT p.ProjectID FROM mstProject p WHERE p.ProjectCode = 'PRJ-GSP-01');
    v_week date := CAST(date_trunc('week', current_date) AS date);
    v_hasil varchar;
    r record;
BEGIN
    FOR r IN SELECT * FROM (VALUES
            ('KW/GSP/001', 'CV. KARYA MANDIRI', -28, 5),
            ('KW/GSP/003', 'UD. SUMBER REJEKI', -28, 3),
            ('KW/GSP/002', 'CV. KARYA MANDIRI', -14, 11),
            ('KW/GSP/004', 'UD. SUMBER REJEKI', -14, 2),
            ('KW/GSP/005', 'CV. KARYA MANDIRI', 0, 1),
            ('KW/GSP/006', 'UD. SUMBER REJEKI', 0, 1))
        AS t(code, firm, day, status)
    LOOP
        SELECT b.Hasil INTO v_hasil
        FROM procProjectSPKPaymentBatchEntry('INSERT', 'demo', 'install', r.code, v_project,
                                             (SELECT c.CompanyID FROM mstCompany c WHERE c.CompanyName = r.firm),
                                             to_char(v_week + r.day, 'YYYY-MM-DD'),
                                             to_char(v_week + r.day + 13, 'YYYY-MM-DD')) b;
        IF left(v_hasil, 2) <> '00' THEN
            RAISE EXCEPTION 'demo receipt %: %', r.code, v_hasil;
        END IF;

        FOR v_hasil IN
            SELECT s.Hasil
            FROM (VALUES
                    ('KW/GSP/001', 'SPK/GSP/001', 1, '[{"SPKDIndex": 1, "PaymentQuantity": 1},
                                                       {"SPKDIndex": 2, "PaymentQuantity": 60},
                                                       {"SPKDIndex": 3, "PaymentQuantity": 320}]'),
                    ('KW/GSP/001', 'SPK/GSP/003', 1, '[{"SPKDIndex": 1, "PaymentQuantity": 10000},
                                                       {"SPKDIndex": 2, "PaymentQuantity": 400}]'),
                    ('KW/GSP/003', 'SPK/GSP/002', 1, '[{"SPKDIndex": 1, "PaymentQuantity": 200},
                                                       {"SPKDIndex": 2, "PaymentQuantity": 50}]'),
                    ('KW/GSP/002', 'SPK/GSP/001', 2, '[{"SPKDIndex": 2, "PaymentQuantity": 60},
                                                       {"SPKDIndex": 3, "PaymentQuantity": 200}]'),
                    ('KW/GSP/002', 'SPK/GSP/003', 2, '[{"SPKDIndex": 1, "PaymentQuantity": 8000},
                                                       {"SPKDIndex": 2, "PaymentQuantity": 290.5}]'),
                    ('KW/GSP/004', 'SPK/GSP/002', 2, '[{"SPKDIndex": 1, "PaymentQuantity": 250},
                                                       {"SPKDIndex": 2, "PaymentQuantity": 40}]'),
                    ('KW/GSP/005', 'SPK/GSP/006', 1, '[{"SPKDIndex": 1, "PaymentQuantity": 300}]'))
                AS l(receipt, spk, idx, lines)
            CROSS JOIN LATERAL procProjectSPKMandorPaymentSave('demo', 'install', l.receipt, l.spk, l.idx,
                                                               CAST(l.lines AS jsonb)) s
            WHERE l.receipt = r.code
        LOOP
            IF left(v_hasil, 2) <> '00' THEN
                RAISE EXCEPTION 'demo payment of %: %', r.code, v_hasil;
            END IF;
        END LOOP;

        IF r.status <> 1 THEN
            SELECT s.Hasil INTO v_hasil FROM procProjectSPKMandorPaymentSubmit('', 'demo', 'install', r.code) s;
            IF left(v_hasil, 2) <> '00' THEN
                RAISE EXCEPTION 'demo submit of %: %', r.code, v_hasil;
            END IF;
        END IF;
        IF r.status IN (2, 5) THEN
            SELECT s.Hasil INTO v_hasil
            FROM procProjectSPKMandorPaymentSetStatus(r.code, 2, 'Agus Salim', 'kantor-pusat') s;
            IF left(v_hasil, 2) <> '00' THEN
                RAISE EXCEPTION 'demo approval of %: %', r.code, v_hasil;
            END IF;
        END IF;
        IF r.status IN (5, 3) THEN
            SELECT s.Hasil INTO v_hasil
            FROM procProjectSPKMandorPaymentSetStatus(r.code, r.status, 'Agus Salim', 'kantor-pusat') s;
            IF left(v_hasil, 2) <> '00' THEN
                RAISE EXCEPTION 'demo status of %: %', r.code, v_hasil;
            END IF;
        END IF;

        -- Past receipts are dated the day after their period.
        IF r.day < 0 THEN
            UPDATE mstProjectSPKPaymentBatch b SET PaymentDate = b.PaymentPeriodEnd + interval '1 day'
            WHERE b.ReceiptCode = r.code;
            UPDATE mstProjectSPKPayment p SET PaymentDate = p.PaymentPeriodEnd + interval '1 day'
            WHERE p.ReceiptCode = r.code;
        END IF;
    END LOOP;
END;
$demo$;
