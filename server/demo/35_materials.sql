-- Demo data for the material-request monitor: requests of the site office
-- this month and last month, one of the logistics department, purchase orders
-- and deliveries that show every case: nothing ordered, partly delivered
-- (several deliveries per order), fully delivered, over-ordered, and a request
-- without lines. Loaded after 10_workorders.sql.

DO $demo$
DECLARE
    v_month date := CAST(date_trunc('month', current_date) AS date);
    v_p1 integer;
    v_p2 integer;
    v_supplier integer;
BEGIN
    SELECT p.ProjectID INTO v_p1 FROM mstProject p WHERE p.ProjectCode = 'PRJ-GSP-01';
    SELECT p.ProjectID INTO v_p2 FROM mstProject p WHERE p.ProjectCode = 'PRJ-MHN-02';
    IF v_p1 IS NULL OR v_p2 IS NULL THEN
        RETURN;
    END IF;

    INSERT INTO mstCompany (CompanyName, CompanyTypeID, CoreBusinessID, CompanyFixedPhone, CompanyAddress1,
                            CompanyCity, CompanyProvince, CompanyCountry, EntryBy, EntryFrom)
    VALUES ('PT. SUMBER BANGUNAN JAYA', 1, 3, '021-4501234', 'Jl. Pangeran Jayakarta No. 45',
            'Jakarta Pusat', 'DKI Jakarta', 'Indonesia', 'demo', 'install')
    RETURNING CompanyID INTO v_supplier;

    -- Requests (department 1 = site office '00', 3 = logistics '03').
    INSERT INTO mstProjectPKM (PKMCode, PKMDate, DepartmentID, ProjectID, PKMLocation, StatusID, StatusDesc,
                               EntryBy, EntryFrom)
    VALUES ('SPB/GSP/000', v_month - 20 + time '09:00', 1, v_p1, 'Gudang proyek', 2, 'Disetujui', 'demo', 'install'),
           ('SPB/GSP/001', v_month + 1 + time '08:30', 1, v_p1, 'Gudang proyek', 2, 'Disetujui', 'demo', 'install'),
           ('SPB/GSP/002', v_month + 3 + time '10:00', 1, v_p1, 'Lantai 1-2', 11, 'Diajukan', 'demo', 'install'),
           ('SPB/GSP/003', v_month + 5 + time '14:00', 1, v_p1, 'Lantai 3', 1, 'Entry', 'demo', 'install'),
           ('SPB/LOG/001', v_month + 2 + time '09:00', 3, v_p1, 'Gudang pusat', 2, 'Disetujui', 'demo', 'install'),
           ('SPB/THB/001', v_month + 2 + time '11:00', 1, v_p2, 'Basement', 11, 'Diajukan', 'demo', 'install');

    INSERT INTO mstProjectPKMDetail (PKMCode, PKMDIndex, RAP2ID, MaterialID, PKMDBrand, PKMDModel, PKMDSpec,
                                     PKMDFunction, PKMDQuantity, PKMDDesc, PKMDTargetDate, EntryBy, EntryFrom)
    SELECT l.code, l.idx,
           (SELECT r2.RAP2ID FROM mstProjectRAP2 r2
            WHERE r2.ElementID = e.ElementID AND r2.ProjectID = pkm.ProjectID
            ORDER BY r2.RAP2ID LIMIT 1),
           e.ElementID, l.brand, l.model, l.spec, l.purpose, l.qty, l.note,
           CAST(pkm.PKMDate AS date) + l.lead, 'demo', 'install'
    FROM (VALUES
            ('SPB/GSP/000', 1, 'MAT-KAYU', 'Lokal', 'Kaso 5/7', 'Kayu kamper', 'Bekisting kolom', 12.00, NULL, 7),
            ('SPB/GSP/001', 1, 'MAT-SEMEN', 'Tiga Roda', 'PCC 50 kg', 'SNI 7064', 'Plesteran dan acian', 200.00, NULL, 7),
            ('SPB/GSP/001', 2, 'MAT-PASIR', 'Lumajang', 'Pasir beton', 'Kadar lumpur < 5%', 'Adukan plester', 30.00, NULL, 5),
            ('SPB/GSP/001', 3, 'MAT-BESI', 'Krakatau', 'Ulir D16', 'BJTS 420', 'Kolom lantai 5-8', 2000.00, 'Menunggu harga', 14),
            ('SPB/GSP/002', 1, 'MAT-KERAMIK', 'Roman', '60x60 polished', 'Grade A', 'Lantai lobby', 500.00, NULL, 10),
            ('SPB/GSP/002', 2, 'MAT-GYPSUM', 'Jayaboard', '9 mm', '1200x2400', 'Plafond lantai 1-2', 200.00, NULL, 10),
            ('SPB/LOG/001', 1, 'MAT-SEMEN', 'Tiga Roda', 'PCC 50 kg', 'SNI 7064', 'Stok gudang pusat', 500.00, NULL, 7),
            ('SPB/THB/001', 1, 'MAT-BESI', 'Krakatau', 'Ulir D19', 'BJTS 420', 'Kolom basement', 5000.00, NULL, 14))
        AS l(code, idx, material, brand, model, spec, purpose, qty, note, lead)
    JOIN mstProjectPKM pkm ON pkm.PKMCode = l.code
    JOIN mstElement e ON e.ElementCode = l.material;

    -- Purchase orders: semen and pasir in one order; keramik and gypsum spread
    -- over two orders, keramik beyond what was requested.
    INSERT INTO mstProjectPO (POCode, PODate, ProjectID, DepartmentID, CompanyID, PODesc, StatusID, StatusDesc,
                              EntryBy, EntryFrom)
    VALUES ('PO/GSP/000', v_month - 18, v_p1, 3, v_supplier, 'Kayu bekisting', 2, 'Disetujui', 'demo', 'install'),
           ('PO/GSP/001', v_month + 2, v_p1, 3, v_supplier, 'Semen dan pasir', 2, 'Disetujui', 'demo', 'install'),
           ('PO/GSP/002', v_month + 4, v_p1, 3, v_supplier, 'Keramik dan gypsum tahap 1', 2, 'Disetujui', 'demo', 'install'),
           ('PO/GSP/003', v_month + 5, v_p1, 3, v_supplier, 'Keramik dan gypsum tahap 2', 2, 'Disetujui', 'demo', 'install');

    INSERT INTO mstProjectPODetail (POCode, PODIndex, PKMCode, MaterialID, PODQuantity, PODPriceAmount, PODDesc,
                                    EntryBy, EntryFrom)
    SELECT o.po, o.idx, o.pkm, e.ElementID, o.qty, o.price, NULL, 'demo', 'install'
    FROM (VALUES
            ('PO/GSP/000', 1, 'SPB/GSP/000', 'MAT-KAYU', 12.00, 4400000.00),
            ('PO/GSP/001', 1, 'SPB/GSP/001', 'MAT-SEMEN', 200.00, 67500.00),
            ('PO/GSP/001', 2, 'SPB/GSP/001', 'MAT-PASIR', 30.00, 280000.00),
            ('PO/GSP/002', 1, 'SPB/GSP/002', 'MAT-KERAMIK', 300.00, 132000.00),
            ('PO/GSP/002', 2, 'SPB/GSP/002', 'MAT-GYPSUM', 120.00, 71000.00),
            ('PO/GSP/003', 1, 'SPB/GSP/002', 'MAT-KERAMIK', 250.00, 132000.00),
            ('PO/GSP/003', 2, 'SPB/GSP/002', 'MAT-GYPSUM', 80.00, 71000.00))
        AS o(po, idx, pkm, material, qty, price)
    JOIN mstElement e ON e.ElementCode = o.material;

    -- Deliveries against the orders, some orders in several deliveries.
    INSERT INTO mstMaterialMovement (MovementCode, MovementDate, MovementType, ProjectID, DocumentNo, MovementDesc,
                                     StatusID, EntryBy, EntryFrom)
    VALUES ('DO/GSP/000', v_month - 15, 'IN', v_p1, 'PO/GSP/000', 'Kayu tahap 1', 2, 'demo', 'install'),
           ('DO/GSP/001', v_month + 3, 'IN', v_p1, 'PO/GSP/001', 'Semen dan pasir tahap 1', 2, 'demo', 'install'),
           ('DO/GSP/002', v_month + 4, 'IN', v_p1, 'PO/GSP/001', 'Semen tahap 2', 2, 'demo', 'install'),
           ('DO/GSP/003', v_month + 5, 'IN', v_p1, 'PO/GSP/002', 'Keramik dan gypsum', 2, 'demo', 'install'),
           ('DO/GSP/004', v_month + 6, 'IN', v_p1, 'PO/GSP/003', 'Keramik dan gypsum', 2, 'demo', 'install');

    INSERT INTO mstMaterialMovementDetail (MovementCode, MDIndex, MaterialID, MDQuantity, MDDesc, EntryBy, EntryFrom)
    SELECT d.mv, d.idx, e.ElementID, d.qty, NULL, 'demo', 'install'
    FROM (VALUES
            ('DO/GSP/000', 1, 'MAT-KAYU', 8.00),
            ('DO/GSP/001', 1, 'MAT-SEMEN', 80.00),
            ('DO/GSP/001', 2, 'MAT-PASIR', 30.00),
            ('DO/GSP/002', 1, 'MAT-SEMEN', 40.00),
            ('DO/GSP/003', 1, 'MAT-KERAMIK', 300.00),
            ('DO/GSP/003', 2, 'MAT-GYPSUM', 80.00),
            ('DO/GSP/004', 1, 'MAT-KERAMIK', 250.00),
            ('DO/GSP/004', 2, 'MAT-GYPSUM', 70.00))
        AS d(mv, idx, material, qty)
    JOIN mstElement e ON e.ElementCode = d.material;
END;
$demo$;
