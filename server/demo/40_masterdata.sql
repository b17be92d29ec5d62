-- Demo data for master data, on top of 10_workorders.sql: companies of every
-- legal form and line of business with their contact persons, the company's
-- staff in all four departments (one of them resigned), projects begun over
-- three years with their teams, and the client company of every project.
-- Written through the server's own functions where one exists. Loaded once on
-- a fresh database, after 10_*.sql.

DO $demo$
DECLARE
    v_year integer := CAST(extract(year FROM current_date) AS integer);
    v_hasil varchar;
    v_id integer;
    v_contact integer;
    v_company integer;
    v_project integer;
    r record;
BEGIN
    -- ------------------------------------------------------------ companies
    -- The legal forms and lines of business the foremen and owners of
    -- 10_workorders.sql do not cover yet.
    FOR r IN SELECT * FROM (VALUES
            ('PT. SINAR BAJA PERKASA', 1, 3, '021-4601234', 'Jl. Daan Mogot Km. 12', 'Jakarta Barat', 'DKI Jakarta',
             '11840', 'Bank BCA Cabang Daan Mogot', '0123-456-789', 'PT. SINAR BAJA PERKASA', 'Andi Wijaya', 'Direktur'),
            ('CV. ALAT BERAT SENTOSA', 2, 4, '021-8891122', 'Jl. Raya Narogong Km. 7', 'Bekasi', 'Jawa Barat',
             '17116', 'Bank BRI Cabang Cileungsi', '0341-01-000777-30-2', 'CV. ALAT BERAT SENTOSA', 'Bambang Sutejo', 'Direktur'),
            ('PT. CIPTA REKAYASA KONSULTAN', 1, 5, '022-2501188', 'Jl. Dago No. 120', 'Bandung', 'Jawa Barat',
             '40135', 'Bank Mandiri Cabang Dago', '130-00-1122334-5', 'PT. CIPTA REKAYASA KONSULTAN', 'Ir. Dewi Lestari', 'Direktur'),
            ('KOPERASI TUKANG BANGUN SEJAHTERA', 4, 2, '021-7781212', 'Jl. Raya Bogor Km. 30', 'Depok', 'Jawa Barat',
             '16451', 'Bank BNI Cabang Depok', '0998877665', 'KOPERASI TUKANG BANGUN SEJAHTERA', 'Sumarno', 'Mandor'),
            ('UD. BAROKAH MATERIAL', 3, 3, '0251-8312345', 'Jl. Pajajaran No. 45', 'Bogor', 'Jawa Barat',
             '16143', 'Bank BRI Cabang Bogor', '0095-01-004455-50-9', 'H. Mahmud', 'H. Mahmud', 'Direktur'),
            ('PT. MEDIKA SEHAT NUSANTARA', 1, 6, '021-3912345', 'Jl. Kramat Raya No. 98', 'Jakarta Pusat', 'DKI Jakarta',
             '10450', NULL, NULL, NULL, 'dr. Ratna Sari', 'Direktur'),
            ('PT. KERETA PROPERTI INDONESIA', 1, 6, '021-2351100', 'Jl. Ir. H. Juanda No. 1', 'Jakarta Pusat', 'DKI Jakarta',
             '10120', NULL, NULL, NULL, 'Ir. Taufik Hidayat', 'Direktur'),
            ('PT. LOGISTIK GUDANG PRIMA', 1, 6, '021-5907788', 'Jl. Industri Raya Blok B No. 3', 'Tangerang', 'Banten',
             '15135', NULL, NULL, NULL, 'Hartono Gunawan', 'Direktur'))
        AS t(name, ctype, business, phone, address, city, province, zip, bank, account, holder, person, title)
    LOOP
        SELECT e.OUTCompanyID, e.Hasil INTO v_company, v_hasil
        FROM procCompanyEntry('INSERT', 'install', 'demo', -1, r.name, r.ctype, r.business,
                              '02.345.678.9-' || lpad(length(r.name)::text, 3, '0') || '.000',
                              NULL, r.phone, r.phone, NULL, NULL, r.address, 'Kav. ' || length(r.name),
                              r.city, r.province, 'Indonesia', r.zip, r.bank, r.account, r.holder) e;
        IF left(v_hasil, 2) <> '00' THEN
            RAISE EXCEPTION 'demo company %: %', r.name, v_hasil;
        END IF;
        -- Its contact person (persons are not written by the company dialog).
        INSERT INTO mstContact (ContactCode, ContactTypeID, ContactName, ContactPOB, ReligionID, GenderID,
                                ContactCity, ContactProvince, ContactCountry, ContactPhoneBusiness,
                                ContactPhoneMobile, EntryBy, EntryFrom)
        VALUES ('3170' || lpad(v_company::text, 12, '0'), 1, r.person, r.city, 1, 1, r.city, r.province,
                'Indonesia', r.phone, '0812-' || (7000 + v_company) || '-' || (8000 + v_company), 'demo', 'install')
        RETURNING ContactID INTO v_contact;
        INSERT INTO mstEmployee (CompanyID, ContactID, JobTitleID, EntryBy, EntryFrom)
        VALUES (v_company, v_contact, (SELECT j.JobTitleID FROM prefJobTitle j WHERE j.JobTitleName = r.title),
                'demo', 'install');
    END LOOP;

    -- ------------------------------------------------------------ staff
    -- Staff of company 1 in all four departments, through the employee
    -- function: (identity no., name, birthplace, birth date, gender, marital,
    -- position, grade, department, staff no., employment type, joined).
    FOR r IN SELECT * FROM (VALUES
            ('3174061002850006', 'FAJAR NUGROHO', 'SEMARANG', '1985-02-10', 1, 2, 'Site Manager', 4, 1, 'KLV-0006', 1, DATE '2012-03-01'),
            ('3174071506880007', 'SITI RAHMAWATI', 'YOGYAKARTA', '1988-06-15', 2, 2, 'Quantity Surveyor', 3, 1, 'KLV-0007', 1, DATE '2014-07-14'),
            ('3174080101920008', 'ARIF SETIAWAN', 'MALANG', '1992-01-01', 1, 1, 'Pelaksana', 2, 1, 'KLV-0008', 2, DATE '2019-02-04'),
            ('3174092303940009', 'YUDI PRATAMA', 'CIREBON', '1994-03-23', 1, 1, 'Pelaksana', 2, 1, 'KLV-0009', 2, DATE '2020-08-17'),
            ('3174101208950010', 'NOVI ANGGRAINI', 'BOGOR', '1995-08-12', 2, 1, 'Administrasi Proyek', 1, 1, 'KLV-0010', 2, DATE '2021-01-11'),
            ('3174112011870011', 'RUDI HARTONO', 'MEDAN', '1987-11-20', 1, 2, 'Logistik Proyek', 2, 1, 'KLV-0011', 1, DATE '2013-05-06'),
            ('3174120404800012', 'LINDA KUSUMA', 'JAKARTA', '1980-04-04', 2, 2, 'Manajer Keuangan', 5, 2, 'KLV-0012', 1, DATE '2008-09-01'),
            ('3174131707930013', 'DIAN PERMATA', 'DEPOK', '1993-07-17', 2, 1, 'Kasir', 1, 2, 'KLV-0013', 2, DATE '2018-10-01'),
            ('3174142509830014', 'HERU SUSANTO', 'SOLO', '1983-09-25', 1, 2, 'Manajer Logistik', 4, 3, 'KLV-0014', 1, DATE '2011-02-14'),
            ('3174150812900015', 'AGUNG PRASETYO', 'KLATEN', '1990-12-08', 1, 2, 'Staf Pengadaan', 2, 3, 'KLV-0015', 1, DATE '2016-06-20'),
            ('3174160303860016', 'MAYA SAFITRI', 'BANDUNG', '1986-03-03', 2, 2, 'Manajer Personalia', 4, 4, 'KLV-0016', 1, DATE '2010-11-01'),
            ('3174171010910017', 'TONI GUNAWAN', 'SURABAYA', '1991-10-10', 1, 1, 'Pelaksana', 2, 1, 'KLV-0017', 2, DATE '2017-04-03'))
        AS t(idno, name, pob, dob, gender, marital, title, grade, dept, code, etype, joined)
    LOOP
        SELECT e.ContactID, e.Hasil INTO v_contact, v_hasil
        FROM procEmployeeEntry('INSERT', 'install', 'demo', 1, r.idno, r.name, r.pob, r.dob, 1, r.gender,
                               'Jl. Kemanggisan Raya No. ' || right(r.code, 2), 'RT 003 / RW 00' || (r.dept + 1),
                               'JAKARTA BARAT', 'DKI JAKARTA', 'INDONESIA', '11480', r.marital,
                               '021-53' || right(r.idno, 5), '0813-' || right(r.idno, 4) || '-' || left(r.idno, 4),
                               lower(replace(r.name, ' ', '.')) || '@kalveo.co.id',
                               (SELECT j.JobTitleID FROM prefJobTitle j WHERE j.JobTitleName = r.title),
                               r.grade, r.dept, r.code, 'ABS-' || right(r.code, 4), r.joined, r.etype,
                               r.joined, CASE WHEN r.etype = 2 THEN r.joined + interval '2 years' END, 0) e;
        IF left(v_hasil, 2) <> '00' THEN
            RAISE EXCEPTION 'demo employee %: %', r.name, v_hasil;
        END IF;
    END LOOP;

    -- ------------------------------------------------------------ clients of the work-order projects
    -- 10_workorders.sql put the owner company into ProjectOwnerID; it holds the
    -- owner category now, and the company goes to the client column.
    UPDATE mstProject p
    SET ProjectOwnerID = 1,
        ProjectClientCompanyID = c.CompanyID,
        Company = c.CompanyName
    FROM (VALUES ('PRJ-GSP-01', 'PT. GRAHA SEJAHTERA PROPERTINDO'),
                 ('PRJ-MHN-02', 'PT. MITRA HUNIAN NUSANTARA')) AS v(code, company)
    JOIN mstCompany c ON c.CompanyName = v.company
    WHERE p.ProjectCode = v.code;

    -- ------------------------------------------------------------ projects over three years
    FOR r IN SELECT * FROM (VALUES
            ('PRJ-RSM-' || (v_year - 2), 'RUMAH SAKIT MEDIKA SEHAT 5 LANTAI', 'PT. MEDIKA SEHAT NUSANTARA', 1, 1, 7, 1,
             make_date(v_year - 2, 2, 1), make_date(v_year - 1, 3, 31), 'Jl. Kramat Raya No. 98', 'Jakarta Pusat',
             'DKI Jakarta', '10450', 3200.00, 14500.00, 1, 5, 5),
            ('PRJ-KPI-' || (v_year - 1), 'GEDUNG KANTOR STASIUN TERPADU', 'PT. KERETA PROPERTI INDONESIA', 3, 1, 1, 2,
             make_date(v_year - 1, 4, 15), make_date(v_year, 10, 31), 'Jl. Ir. H. Juanda No. 1', 'Jakarta Pusat',
             'DKI Jakarta', '10120', 1800.00, 9600.00, 2, 6, 2),
            ('PRJ-LGP-' || v_year, 'GUDANG DISTRIBUSI LOGISTIK PRIMA', 'PT. LOGISTIK GUDANG PRIMA', 1, 1, 6, 1,
             make_date(v_year, 1, 8), make_date(v_year + 1, 2, 28), 'Jl. Industri Raya Blok B No. 3', 'Tangerang',
             'Banten', '15135', 12000.00, 8400.00, 0, 2, 2))
        AS t(code, name, client, ownercat, ptype, btype, ctype, b, e, address, city, province, zip, land, building,
             basement, floors, status)
    LOOP
        SELECT c.CompanyID INTO v_company FROM mstCompany c WHERE c.CompanyName = r.client;
        SELECT g.OUTProjectID, g.Hasil INTO v_project, v_hasil
        FROM procProjectGeneralSubmit('install', 'demo', r.ptype, r.btype, r.ctype, r.code, r.name,
                                      CAST(r.b AS timestamp), CAST(r.e AS timestamp), 12, r.address, r.city,
                                      r.province, 'INDONESIA', r.zip, r.land, r.building, r.basement, r.floors,
                                      NULL, NULL, r.client, NULL, NULL, '021-' || (5600000 + length(r.name)),
                                      NULL, NULL, NULL, NULL, v_company, 'INSERT', r.ownercat) g;
        IF left(v_hasil, 2) <> '00' THEN
            RAISE EXCEPTION 'demo project %: %', r.code, v_hasil;
        END IF;
        IF r.status <> 2 THEN
            UPDATE mstProject p
            SET StatusID = r.status, StatusDesc = 'Proyek telah selesai dan ditutup.'
            WHERE p.ProjectID = v_project;
        END IF;
    END LOOP;

    -- ------------------------------------------------------------ teams
    -- (project, staff no., position, status); the closed project's members are
    -- inactive. The GM. Construction leads several projects, one per project.
    FOR r IN SELECT t.*, p.ProjectID, p.BeginDate, p.EndDate
             FROM (VALUES
                ('PRJ-GSP-01', 'KLV-0003', 'GM. Construction', 7),
                ('PRJ-GSP-01', 'KLV-0005', 'Site Engineer', 7),
                ('PRJ-GSP-01', 'KLV-0006', 'Site Manager', 7),
                ('PRJ-GSP-01', 'KLV-0007', 'Quantity Surveyor', 7),
                ('PRJ-GSP-01', 'KLV-0008', 'Pelaksana', 7),
                ('PRJ-GSP-01', 'KLV-0010', 'Administrasi Proyek', 7),
                ('PRJ-MHN-02', 'KLV-0003', 'GM. Construction', 7),
                ('PRJ-MHN-02', 'KLV-0009', 'Pelaksana', 7),
                ('PRJ-MHN-02', 'KLV-0011', 'Logistik Proyek', 7),
                ('PRJ-RSM-' || (v_year - 2), 'KLV-0003', 'GM. Construction', 8),
                ('PRJ-RSM-' || (v_year - 2), 'KLV-0004', 'Project Manager', 8),
                ('PRJ-RSM-' || (v_year - 2), 'KLV-0017', 'Pelaksana', 8),
                ('PRJ-RSM-' || (v_year - 2), 'KLV-0007', 'Quantity Surveyor', 8),
                ('PRJ-KPI-' || (v_year - 1), 'KLV-0003', 'GM. Construction', 7),
                ('PRJ-KPI-' || (v_year - 1), 'KLV-0006', 'Project Manager', 7),
                ('PRJ-KPI-' || (v_year - 1), 'KLV-0017', 'Pelaksana', 7),
                ('PRJ-KPI-' || (v_year - 1), 'KLV-0011', 'Logistik Proyek', 7),
                ('PRJ-LGP-' || v_year, 'KLV-0001', 'Project Manager', 7),
                ('PRJ-LGP-' || v_year, 'KLV-0002', 'Project Director', 7),
                ('PRJ-LGP-' || v_year, 'KLV-0008', 'Pelaksana', 7),
                ('PRJ-LGP-' || v_year, 'KLV-0010', 'Administrasi Proyek', 7))
                AS t(code, staff, title, status)
             JOIN mstProject p ON p.ProjectCode = t.code
    LOOP
        SELECT e.EmployeeID INTO v_id FROM mstEmployee e WHERE e.CompanyID = 1 AND e.EmployeeCode = r.staff;
        SELECT s.Hasil INTO v_hasil
        FROM procProjectTeamSubmit('install', 'demo', 'INSERT', r.ProjectID, v_id,
                                   (SELECT j.JobTitleID FROM prefJobTitle j WHERE j.JobTitleName = r.title),
                                   r.status, r.BeginDate, r.EndDate,
                                   CASE WHEN r.title IN ('Pelaksana', 'Administrasi Proyek', 'Logistik Proyek') THEN 35000 ELSE 50000 END,
                                   CASE WHEN r.title IN ('GM. Construction', 'Project Manager', 'Project Director') THEN 2500000 ELSE 1000000 END,
                                   true, r.title IN ('Pelaksana', 'Site Engineer', 'Logistik Proyek'), r.title = 'Pelaksana',
                                   r.title = 'Pelaksana', CASE WHEN r.title = 'Pelaksana' THEN 150000 ELSE 0 END,
                                   r.title IN ('Pelaksana', 'Site Manager'),
                                   CASE WHEN r.title IN ('Pelaksana', 'Site Manager') THEN 250000 ELSE 0 END, 2) s;
        IF left(v_hasil, 2) <> '00' THEN
            RAISE EXCEPTION 'demo team member % on %: %', r.staff, r.code, v_hasil;
        END IF;
    END LOOP;

    -- One of the staff has left: after the hospital project, he resigned.
    SELECT e.EmployeeID INTO v_id FROM mstEmployee e WHERE e.CompanyID = 1 AND e.EmployeeCode = 'KLV-0017';
    SELECT s.Hasil INTO v_hasil
    FROM procEmployeeResign('install', 'demo', v_id, 1, 'Pindah ke perusahaan lain.',
                            CAST(current_date - 30 AS timestamp)) s;
    IF left(v_hasil, 2) <> '00' THEN
        RAISE EXCEPTION 'demo resignation: %', v_hasil;
    END IF;
    UPDATE mstProjectTeam t
    SET StatusID = 8, PeriodEnd = current_date - 30
    WHERE t.EmployeeID = v_id AND t.StatusID = 7;
END;
$demo$;
