-- Demo data for petty cash: vouchers of both demo projects, some in no
-- petty-cash report and the rest in reports of every status (1 entry,
-- 11 submitted, 2 approved, 5 closed, 3 cancelled), dated this week and the
-- weeks before. Made through the server's own functions, so codes, statuses and
-- the budget check are what a user would get. Loaded after 10_workorders.sql.

DO $demo$
DECLARE
    v_week date := CAST(date_trunc('week', current_date) AS date);
    v_keys text[] := '{}';
    v_codes varchar[] := '{}';
    v_code varchar;
    v_pccode varchar;
    v_hasil varchar;
    v_lines jsonb;
    v_list jsonb;
    v record;
    r record;
BEGIN
    IF NOT EXISTS (SELECT 1 FROM mstProject p WHERE p.ProjectCode = 'PRJ-GSP-01') THEN
        RETURN;
    END IF;

    -- Vouchers with their lines, charged to budget lines of their project.
    FOR v IN
        SELECT t.*, p.ProjectID
        FROM (VALUES
                ('V01', 'PRJ-GSP-01', -20, 'Budi Santoso', 'Kas Kecil', 'Pembelian semen dan pasir untuk perbaikan lantai kerja'),
                ('V02', 'PRJ-GSP-01', -18, 'Dedi Kurniawan', 'Pengeluaran Rutin', 'Kayu bekisting tambahan direksi keet'),
                ('V03', 'PRJ-GSP-01', -13, 'Budi Santoso', 'Kas Kecil', 'Sewa alat ukur dan patok'),
                ('V04', 'PRJ-GSP-01', -12, 'Dedi Kurniawan', 'Suplier', 'Besi beton untuk stek kolom'),
                ('V05', 'PRJ-GSP-01', -8, 'Budi Santoso', 'Kasbon Khusus', 'Pembersihan puing setelah hujan'),
                ('V06', 'PRJ-GSP-01', -6, 'Dedi Kurniawan', 'Kas Kecil', 'Salah catat, diganti kwitansi lain'),
                ('V07', 'PRJ-GSP-01', 0, 'Budi Santoso', 'Kas Kecil', 'Belanja material kecil minggu ini'),
                ('V08', 'PRJ-GSP-01', 1, 'Dedi Kurniawan', 'Pengeluaran Rutin', 'Pasir urug untuk lantai kerja'),
                ('V09', 'PRJ-GSP-01', 1, 'Budi Santoso', 'Kas Kecil', 'Perlengkapan kerja dan bahan habis pakai'),
                ('V10', 'PRJ-GSP-01', 2, 'Dedi Kurniawan', 'Suplier', 'Semen tambahan plesteran lantai 1'),
                ('V11', 'PRJ-GSP-01', -4, 'Budi Santoso', 'Kas Kecil', 'Ongkos angkut gypsum'),
                ('V21', 'PRJ-MHN-02', -3, 'Rina Kartika', 'Kas Kecil', 'Kawat bendrat dan besi sisa'),
                ('V22', 'PRJ-MHN-02', 1, 'Rina Kartika', 'Pengeluaran Rutin', 'Upah lembur galian zona A'))
            AS t(vkey, project, day, payee, kind, descr)
        JOIN mstProject p ON p.ProjectCode = t.project
        ORDER BY t.vkey
    LOOP
        SELECT jsonb_agg(jsonb_build_object('RAP2ID', r2.RAP2ID,
                                            'MeasurementID', m.MeasurementID,
                                            'PCDDesc', l.descr,
                                            'PCDQuantity', l.qty,
                                            'PCDPriceAmount', l.price) ORDER BY l.n)
        INTO v_lines
        FROM (VALUES
                ('V01', 1, '3.1.02', 1, 2, 'ZAK', 'Semen portland 50 kg', 20.000, 68000.00),
                ('V01', 2, '2.1.02', 1, 2, 'M3', 'Pasir urug', 2.000, 285000.00),
                ('V02', 1, '1.1.02', 1, 2, 'M3', 'Kayu kaso 5/7', 0.500, 4400000.00),
                ('V03', 1, '1.1.03', 1, 1, 'HARI', 'Sewa waterpass', 3.000, 150000.00),
                ('V03', 2, '1.1.03', 1, 1, 'BH', 'Patok kayu', 120.000, 2500.00),
                ('V04', 1, '2.2.01', 1, 5, 'KG', 'Besi ulir D13', 150.500, 13250.00),
                ('V05', 1, '1.1.01', 1, 1, 'LS', 'Pembersihan puing', 1.000, 750000.00),
                ('V06', 1, '3.1.02', 1, 2, 'ZAK', 'Semen portland 50 kg', 5.000, 68000.00),
                ('V07', 1, '3.1.02', 1, 2, 'ZAK', 'Semen portland 50 kg', 10.000, 68500.00),
                ('V07', 2, '3.3.01', 1, 2, 'LBR', 'Gypsum board 9 mm', 12.000, 71000.00),
                ('V08', 1, '2.1.02', 1, 2, 'M3', 'Pasir urug', 3.500, 280000.00),
                ('V09', 1, '1.1.03', 1, 1, 'BH', 'Benang ukur', 4.000, 15000.00),
                ('V09', 2, '1.1.03', 1, 1, 'BH', 'Paku 5 cm (kg)', 2.000, 22000.00),
                ('V09', 3, '1.1.03', 1, 1, 'BH', 'Kapur tulis tukang', 10.000, 3500.00),
                ('V09', 4, '1.1.03', 1, 1, 'BH', 'Sarung tangan', 12.000, 8500.00),
                ('V09', 5, '1.1.03', 1, 1, 'BH', 'Helm proyek', 3.000, 45000.00),
                ('V09', 6, '1.1.03', 1, 1, 'BH', 'Sepatu boot', 2.000, 95000.00),
                ('V09', 7, '1.1.03', 1, 1, 'BH', 'Ember cor', 6.000, 17500.00),
                ('V09', 8, '1.1.03', 1, 1, 'BH', 'Sekop', 2.000, 65000.00),
                ('V09', 9, '1.1.03', 1, 1, 'BH', 'Terpal 4x6', 1.000, 120000.00),
                ('V10', 1, '3.1.02', 1, 2, 'ZAK', 'Semen portland 50 kg', 15.000, 68500.00),
                ('V11', 1, '3.3.01', 1, 2, 'LS', 'Ongkos angkut gypsum', 1.000, 350000.00),
                ('V21', 1, '2.2.02', 1, 1, 'KG', 'Kawat bendrat', 25.000, 21000.00),
                ('V21', 2, '2.2.02', 1, 1, 'KG', 'Besi sisa potongan', 40.250, 9500.00),
                ('V22', 1, '2.1.01', 1, 1, 'OH', 'Lembur galian zona A', 6.000, 150000.00))
            AS l(vkey, n, coa, idx, idx2, unit, descr, qty, price)
        JOIN prefCOA c ON c.CoaCode = l.coa
        JOIN mstProjectRAP2 r2
          ON r2.ProjectID = v.ProjectID AND r2.CoaID = c.CoaID AND r2.RAPIndex = l.idx AND r2.RAP2Index = l.idx2
        JOIN prefMeasurement m ON m.MeasurementCode = l.unit
        WHERE l.vkey = v.vkey;

        SELECT s.ReceiptCodeOUT, s.Hasil INTO v_code, v_hasil
        FROM procProjectPCReceiptSave('INSERT', 'install', 'demo', v.ProjectID, '00', 'OTOMATIS',
                                      CAST(v_week + v.day AS timestamp), v.payee, v.kind, v.descr,
                                      v_lines) s;
        IF left(v_hasil, 2) <> '00' THEN
            RAISE EXCEPTION 'demo voucher %: %', v.vkey, v_hasil;
        END IF;
        v_keys := v_keys || v.vkey;
        v_codes := v_codes || v_code;
    END LOOP;

    -- Petty-cash reports, each carried to its status by the office.
    FOR r IN
        SELECT t.*, p.ProjectID
        FROM (VALUES
                ('PRJ-GSP-01', ARRAY['V01', 'V02'], -16, 5),
                ('PRJ-GSP-01', ARRAY['V03', 'V04'], -11, 2),
                ('PRJ-GSP-01', ARRAY['V05'], -7, 11),
                ('PRJ-GSP-01', ARRAY['V06'], -5, 3),
                ('PRJ-GSP-01', ARRAY['V07', 'V08'], 2, 1),
                ('PRJ-MHN-02', ARRAY['V21'], -2, 1))
            AS t(project, vkeys, day, status)
        JOIN mstProject p ON p.ProjectCode = t.project
        ORDER BY t.day
    LOOP
        SELECT jsonb_agg(jsonb_build_object('ReceiptCode', v_codes[array_position(v_keys, k.vkey)],
                                            'SelectItem', true) ORDER BY k.n)
        INTO v_list
        FROM unnest(r.vkeys) WITH ORDINALITY AS k(vkey, n);
        SELECT g.PCCodeOUT, g.Hasil INTO v_pccode, v_hasil
        FROM procProjectPCGenerateSave('INSERT', 'install', 'demo', 'OTOMATIS', r.ProjectID, '00', v_list) g;
        IF left(v_hasil, 2) <> '00' THEN
            RAISE EXCEPTION 'demo petty-cash report %: %', r.vkeys, v_hasil;
        END IF;
        -- The report is dated when it was made, not today.
        UPDATE mstProjectPCReport pr SET PCDate = v_week + r.day WHERE pr.PCCode = v_pccode;
        UPDATE mstProjectPC pc SET PCDate = v_week + r.day WHERE pc.PCCode = v_pccode;

        IF r.status IN (11, 2, 5) THEN
            SELECT s.Hasil INTO v_hasil FROM procProjectPCSubmit('', 'demo', 'install', v_pccode) s;
            IF left(v_hasil, 2) <> '00' THEN
                RAISE EXCEPTION 'demo submit of %: %', v_pccode, v_hasil;
            END IF;
        END IF;
        IF r.status IN (2, 5) THEN
            SELECT s.Hasil INTO v_hasil FROM procProjectPCSetStatus(v_pccode, 2, 'Agus Salim', 'kantor-pusat') s;
            IF left(v_hasil, 2) <> '00' THEN
                RAISE EXCEPTION 'demo approval of %: %', v_pccode, v_hasil;
            END IF;
        END IF;
        IF r.status IN (5, 3) THEN
            SELECT s.Hasil INTO v_hasil FROM procProjectPCSetStatus(v_pccode, r.status, 'Agus Salim', 'kantor-pusat') s;
            IF left(v_hasil, 2) <> '00' THEN
                RAISE EXCEPTION 'demo status of %: %', v_pccode, v_hasil;
            END IF;
        END IF;
    END LOOP;
END;
$demo$;
