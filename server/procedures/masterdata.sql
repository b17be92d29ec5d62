-- Master data: companies, employees and their resignation, projects and
-- project teams. Safe to re-run.
--
-- Refusal codes shared by the functions of this file (nothing is changed):
--   01 unknown entry mode        02 required value empty
--   03 text longer than column   04 record to change not found
--   05 duplicate                 06 unknown key / key not allowed here
--   07 invalid date or dates out of order
--   08 number out of range       09 employee has resigned
--   10 position already held by another active member of the project
-- A key of 0 counts as "none" (stored as null); texts are trimmed and an
-- empty text is stored as null.

CREATE OR REPLACE FUNCTION FunNullIfBlank(Value varchar)
RETURNS varchar
LANGUAGE sql IMMUTABLE
SET search_path = public
AS $$
    SELECT nullif(btrim(FunNullIfBlank.Value), '');
$$;
COMMENT ON FUNCTION FunNullIfBlank(varchar) IS
    'The text without leading and trailing blanks; null for null or a blank text.';

CREATE OR REPLACE FUNCTION FunTextToDate(Value varchar)
RETURNS date
LANGUAGE plpgsql IMMUTABLE
SET search_path = public
AS $$
DECLARE
    v_text varchar := btrim(coalesce(FunTextToDate.Value, ''));
    v_part text[];
BEGIN
    IF v_text = '' THEN
        RETURN NULL;
    END IF;
    v_part := regexp_match(v_text, '^(\d{4})-(\d{1,2})-(\d{1,2})([ T].*)?$');
    IF v_part IS NOT NULL THEN
        RETURN make_date(v_part[1]::integer, v_part[2]::integer, v_part[3]::integer);
    END IF;
    v_part := regexp_match(v_text, '^(\d{1,2})[-/.](\d{1,2})[-/.](\d{4})$');
    IF v_part IS NOT NULL THEN
        RETURN make_date(v_part[3]::integer, v_part[2]::integer, v_part[1]::integer);
    END IF;
    RAISE EXCEPTION USING ERRCODE = 'invalid_datetime_format',
                          MESSAGE = 'Tanggal tidak dikenal: ' || v_text;
END;
$$;
COMMENT ON FUNCTION FunTextToDate(varchar) IS
    'Date of a text: "YYYY-MM-DD" (optionally followed by a time after a blank or "T", which is ignored) or "DD-MM-YYYY" / "DD/MM/YYYY" / "DD.MM.YYYY"; null for a blank text. Raises invalid_datetime_format for any other text and datetime_field_overflow for a day that does not exist.';

-- ---------------------------------------------------------------- companies

CREATE OR REPLACE FUNCTION procCompanyEntry(
    EntryCode varchar,
    EntryFrom varchar,
    EntryBy varchar,
    CompanyID integer,
    CompanyName varchar,
    CompanyTypeID integer,
    CoreBusinessID integer,
    CompanyNPWP varchar,
    CompanyDesc varchar,
    CompanyFixedPhone varchar,
    CompanyFax varchar,
    CompanyEmail varchar,
    CompanyWebsite varchar,
    CompanyAddress1 varchar,
    CompanyAddress2 varchar,
    CompanyCity varchar,
    CompanyProvince varchar,
    CompanyCountry varchar,
    CompanyZipcode varchar,
    CompanyBankName varchar,
    CompanyBankAccountNo varchar,
    CompanyBankAccountName varchar,
    OUT OUTCompanyID integer,
    OUT Hasil varchar)
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = public
AS $$
DECLARE
    v_mode text := upper(btrim(coalesce(procCompanyEntry.EntryCode, '')));
    v_name varchar := FunNullIfBlank(procCompanyEntry.CompanyName);
    v_type integer := nullif(procCompanyEntry.CompanyTypeID, 0);
    v_business integer := nullif(procCompanyEntry.CoreBusinessID, 0);
    v_id integer;
    v_label text;
    v_max integer;
BEGIN
    IF v_mode NOT IN ('INSERT', 'UPDATE') THEN
        Hasil := FunHasil('01', 'Mode entry perusahaan tidak dikenal: ' || coalesce(procCompanyEntry.EntryCode, '') || '.');
        RETURN;
    END IF;
    IF v_name IS NULL THEN
        Hasil := FunHasil('02', 'Nama Perusahaan belum diisi.');
        RETURN;
    END IF;

    SELECT f.label, f.maxlen INTO v_label, v_max
    FROM (VALUES (1, 'Nama perusahaan', length(v_name), 100),
                 (2, 'NPWP', length(FunNullIfBlank(procCompanyEntry.CompanyNPWP)), 100),
                 (3, 'Keterangan', length(FunNullIfBlank(procCompanyEntry.CompanyDesc)), 512),
                 (4, 'No. Telepon', length(FunNullIfBlank(procCompanyEntry.CompanyFixedPhone)), 100),
                 (5, 'No. Fax', length(FunNullIfBlank(procCompanyEntry.CompanyFax)), 100),
                 (6, 'E-mail', length(FunNullIfBlank(procCompanyEntry.CompanyEmail)), 100),
                 (7, 'Website', length(FunNullIfBlank(procCompanyEntry.CompanyWebsite)), 100),
                 (8, 'Alamat baris 1', length(FunNullIfBlank(procCompanyEntry.CompanyAddress1)), 256),
                 (9, 'Alamat baris 2', length(FunNullIfBlank(procCompanyEntry.CompanyAddress2)), 256),
                 (10, 'Kota/Kabupaten', length(FunNullIfBlank(procCompanyEntry.CompanyCity)), 100),
                 (11, 'Provinsi', length(FunNullIfBlank(procCompanyEntry.CompanyProvince)), 100),
                 (12, 'Negara', length(FunNullIfBlank(procCompanyEntry.CompanyCountry)), 100),
                 (13, 'Kode Pos', length(FunNullIfBlank(procCompanyEntry.CompanyZipcode)), 10),
                 (14, 'Nama Bank', length(FunNullIfBlank(procCompanyEntry.CompanyBankName)), 256),
                 (15, 'No. Rekening', length(FunNullIfBlank(procCompanyEntry.CompanyBankAccountNo)), 100),
                 (16, 'Nama pemilik rekening', length(FunNullIfBlank(procCompanyEntry.CompanyBankAccountName)), 100))
         AS f(ord, label, len, maxlen)
    WHERE f.len > f.maxlen
    ORDER BY f.ord
    LIMIT 1;
    IF FOUND THEN
        Hasil := FunHasil('03', v_label || ' terlalu panjang (maksimal ' || v_max || ' karakter).');
        RETURN;
    END IF;

    IF v_type IS NOT NULL AND NOT EXISTS (SELECT 1 FROM prefCompanyType t WHERE t.CompanyTypeID = v_type) THEN
        Hasil := FunHasil('06', 'Badan usaha perusahaan tidak dikenal.');
        RETURN;
    END IF;
    IF v_business IS NOT NULL AND NOT EXISTS (SELECT 1 FROM prefCoreBusiness b WHERE b.CoreBusinessID = v_business) THEN
        Hasil := FunHasil('06', 'Jenis usaha perusahaan tidak dikenal.');
        RETURN;
    END IF;

    IF v_mode = 'UPDATE' THEN
        SELECT c.CompanyID INTO v_id
        FROM mstCompany c
        WHERE c.CompanyID = procCompanyEntry.CompanyID
        FOR UPDATE;
        IF NOT FOUND THEN
            Hasil := FunHasil('04', 'Perusahaan tidak ditemukan.');
            RETURN;
        END IF;
    END IF;

    -- Entries of the same name wait for each other, so the check below holds.
    PERFORM pg_advisory_xact_lock(hashtext('mstCompany.CompanyName:' || upper(v_name)));
    IF EXISTS (SELECT 1 FROM mstCompany c
               WHERE upper(btrim(c.CompanyName)) = upper(v_name)
                 AND c.CompanyID IS DISTINCT FROM v_id) THEN
        Hasil := FunHasil('05', 'Perusahaan ' || v_name || ' sudah terdaftar.');
        RETURN;
    END IF;

    BEGIN
        IF v_mode = 'INSERT' THEN
            INSERT INTO mstCompany (CompanyName, CompanyTypeID, CoreBusinessID, CompanyNPWP, CompanyDesc,
                                    CompanyFixedPhone, CompanyFax, CompanyWebsite, CompanyEmail,
                                    CompanyAddress1, CompanyAddress2, CompanyCity, CompanyProvince,
                                    CompanyCountry, CompanyZipcode, CompanyBankName, CompanyBankAccountNo,
                                    CompanyBankAccountName, EntryBy, EntryFrom, EntryTime)
            VALUES (v_name, v_type, v_business,
                    FunNullIfBlank(procCompanyEntry.CompanyNPWP),
                    FunNullIfBlank(procCompanyEntry.CompanyDesc),
                    FunNullIfBlank(procCompanyEntry.CompanyFixedPhone),
                    FunNullIfBlank(procCompanyEntry.CompanyFax),
                    FunNullIfBlank(procCompanyEntry.CompanyWebsite),
                    FunNullIfBlank(procCompanyEntry.CompanyEmail),
                    FunNullIfBlank(procCompanyEntry.CompanyAddress1),
                    FunNullIfBlank(procCompanyEntry.CompanyAddress2),
                    FunNullIfBlank(procCompanyEntry.CompanyCity),
                    FunNullIfBlank(procCompanyEntry.CompanyProvince),
                    FunNullIfBlank(procCompanyEntry.CompanyCountry),
                    FunNullIfBlank(procCompanyEntry.CompanyZipcode),
                    FunNullIfBlank(procCompanyEntry.CompanyBankName),
                    FunNullIfBlank(procCompanyEntry.CompanyBankAccountNo),
                    FunNullIfBlank(procCompanyEntry.CompanyBankAccountName),
                    left(procCompanyEntry.EntryBy, 100), left(procCompanyEntry.EntryFrom, 100), localtimestamp)
            RETURNING mstCompany.CompanyID INTO v_id;
        ELSE
            -- The company only: its persons (employee rows) are left as they are.
            UPDATE mstCompany c
            SET CompanyName = v_name,
                CompanyTypeID = v_type,
                CoreBusinessID = v_business,
                CompanyNPWP = FunNullIfBlank(procCompanyEntry.CompanyNPWP),
                CompanyDesc = FunNullIfBlank(procCompanyEntry.CompanyDesc),
                CompanyFixedPhone = FunNullIfBlank(procCompanyEntry.CompanyFixedPhone),
                CompanyFax = FunNullIfBlank(procCompanyEntry.CompanyFax),
                CompanyWebsite = FunNullIfBlank(procCompanyEntry.CompanyWebsite),
                CompanyEmail = FunNullIfBlank(procCompanyEntry.CompanyEmail),
                CompanyAddress1 = FunNullIfBlank(procCompanyEntry.CompanyAddress1),
                CompanyAddress2 = FunNullIfBlank(procCompanyEntry.CompanyAddress2),
                CompanyCity = FunNullIfBlank(procCompanyEntry.CompanyCity),
                CompanyProvince = FunNullIfBlank(procCompanyEntry.CompanyProvince),
                CompanyCountry = FunNullIfBlank(procCompanyEntry.CompanyCountry),
                CompanyZipcode = FunNullIfBlank(procCompanyEntry.CompanyZipcode),
                CompanyBankName = FunNullIfBlank(procCompanyEntry.CompanyBankName),
                CompanyBankAccountNo = FunNullIfBlank(procCompanyEntry.CompanyBankAccountNo),
                CompanyBankAccountName = FunNullIfBlank(procCompanyEntry.CompanyBankAccountName),
                ModifyBy = left(procCompanyEntry.EntryBy, 100),
                ModifyFrom = left(procCompanyEntry.EntryFrom, 100),
                ModifyTime = localtimestamp
            WHERE c.CompanyID = v_id;
        END IF;
    EXCEPTION WHEN foreign_key_violation THEN
        Hasil := FunHasil('06', 'Badan usaha atau jenis usaha perusahaan tidak dikenal.');
        RETURN;
    END;
    OUTCompanyID := v_id;
    Hasil := FunHasil('00', 'Data telah disimpan.');
END;
$$;
COMMENT ON FUNCTION procCompanyEntry(varchar, varchar, varchar, integer, varchar, integer, integer, varchar, varchar, varchar, varchar, varchar, varchar, varchar, varchar, varchar, varchar, varchar, varchar, varchar, varchar, varchar) IS
    'Company entry. INSERT creates a company (CompanyID is ignored); UPDATE changes company CompanyID and nothing else (its persons are kept). Texts are trimmed, blank ones stored as null; type and line of business 0 count as none. OUTCompanyID is the company''s ID. Refuses with nothing changed: unknown mode (01), empty name (02), a text longer than its column (03; name 100, description 512, addresses and bank name 256, zip code 10, others 100), company to update not found (04), another company with the same name, ignoring case and blanks (05), unknown company type or line of business (06). Answers "00- Data telah disimpan.".';

-- ---------------------------------------------------------------- employees

CREATE OR REPLACE FUNCTION procEmployeeEntry(
    EntryCode varchar,
    EntryFrom varchar,
    EntryBy varchar,
    ContactTypeID integer,
    ContactCode varchar,
    ContactName varchar,
    ContactPOB varchar,
    ContactDOB varchar,
    ReligionID integer,
    GenderID integer,
    ContactAddress1 varchar,
    ContactAddress2 varchar,
    ContactCity varchar,
    ContactProvince varchar,
    ContactCountry varchar,
    ContactZIPCode varchar,
    MaritalID integer,
    ContactPhoneHome varchar,
    ContactPhoneMobile varchar,
    ContactEmail varchar,
    JobTitleID integer,
    GradeID integer,
    DepartmentID integer,
    EmployeeCode varchar,
    EmployeeAttendanceCode varchar,
    EmployeeJoinDate timestamp,
    EmployeeTypeID integer,
    EmployeeTypeBeginDate timestamp,
    EmployeeTypeEndDate timestamp,
    EmployeeID integer,
    OUT ContactID integer,
    OUT Hasil varchar)
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = public
AS $$
DECLARE
    v_mode text := upper(btrim(coalesce(procEmployeeEntry.EntryCode, '')));
    v_name varchar := FunNullIfBlank(procEmployeeEntry.ContactName);
    v_code varchar := FunNullIfBlank(procEmployeeEntry.EmployeeCode);
    v_contacttype integer := nullif(procEmployeeEntry.ContactTypeID, 0);
    v_religion integer := nullif(procEmployeeEntry.ReligionID, 0);
    v_gender integer := nullif(procEmployeeEntry.GenderID, 0);
    v_marital integer := nullif(procEmployeeEntry.MaritalID, 0);
    v_jobtitle integer := nullif(procEmployeeEntry.JobTitleID, 0);
    v_grade integer := nullif(procEmployeeEntry.GradeID, 0);
    v_department integer := nullif(procEmployeeEntry.DepartmentID, 0);
    v_emptype integer := nullif(procEmployeeEntry.EmployeeTypeID, 0);
    v_join date := CAST(procEmployeeEntry.EmployeeJoinDate AS date);
    v_begin date := CAST(procEmployeeEntry.EmployeeTypeBeginDate AS date);
    v_end date := CAST(procEmployeeEntry.EmployeeTypeEndDate AS date);
    v_dob date;
    v_employee integer;
    v_contact integer;
    v_jobdept integer;
    v_label text;
    v_max integer;
BEGIN
    IF v_mode NOT IN ('INSERT', 'UPDATE') THEN
        Hasil := FunHasil('01', 'Mode entry karyawan tidak dikenal: ' || coalesce(procEmployeeEntry.EntryCode, '') || '.');
        RETURN;
    END IF;
    IF v_name IS NULL THEN
        Hasil := FunHasil('02', 'Data Nama belum diisi.');
        RETURN;
    END IF;
    IF v_code IS NULL THEN
        Hasil := FunHasil('02', 'Data Nomor Induk Pegawai belum diisi.');
        RETURN;
    END IF;

    SELECT f.label, f.maxlen INTO v_label, v_max
    FROM (VALUES (1, 'No Identitas', length(FunNullIfBlank(procEmployeeEntry.ContactCode)), 25),
                 (2, 'Nama', length(v_name), 100),
                 (3, 'Tempat lahir', length(FunNullIfBlank(procEmployeeEntry.ContactPOB)), 100),
                 (4, 'Alamat baris 1', length(FunNullIfBlank(procEmployeeEntry.ContactAddress1)), 150),
                 (5, 'Alamat baris 2', length(FunNullIfBlank(procEmployeeEntry.ContactAddress2)), 150),
                 (6, 'Kota', length(FunNullIfBlank(procEmployeeEntry.ContactCity)), 50),
                 (7, 'Propinsi', length(FunNullIfBlank(procEmployeeEntry.ContactProvince)), 50),
                 (8, 'Negara', length(FunNullIfBlank(procEmployeeEntry.ContactCountry)), 50),
                 (9, 'Kode Pos', length(FunNullIfBlank(procEmployeeEntry.ContactZIPCode)), 50),
                 (10, 'Telepon', length(FunNullIfBlank(procEmployeeEntry.ContactPhoneHome)), 100),
                 (11, 'Handphone', length(FunNullIfBlank(procEmployeeEntry.ContactPhoneMobile)), 100),
                 (12, 'E-Mail', length(FunNullIfBlank(procEmployeeEntry.ContactEmail)), 100),
                 (13, 'Nomor Induk Pegawai', length(v_code), 25),
                 (14, 'Nomor Absen', length(FunNullIfBlank(procEmployeeEntry.EmployeeAttendanceCode)), 25))
         AS f(ord, label, len, maxlen)
    WHERE f.len > f.maxlen
    ORDER BY f.ord
    LIMIT 1;
    IF FOUND THEN
        Hasil := FunHasil('03', v_label || ' terlalu panjang (maksimal ' || v_max || ' karakter).');
        RETURN;
    END IF;

    BEGIN
        v_dob := FunTextToDate(procEmployeeEntry.ContactDOB);
    EXCEPTION WHEN invalid_datetime_format OR datetime_field_overflow THEN
        Hasil := FunHasil('07', 'Tanggal lahir tidak valid: ' || btrim(procEmployeeEntry.ContactDOB) || '.');
        RETURN;
    END;
    IF v_dob > current_date THEN
        Hasil := FunHasil('07', 'Tanggal lahir tidak boleh setelah hari ini.');
        RETURN;
    END IF;
    IF v_begin > v_end THEN
        Hasil := FunHasil('07', 'Akhir periode kepegawaian tidak boleh sebelum awalnya.');
        RETURN;
    END IF;
    IF v_dob IS NOT NULL AND v_join < v_dob THEN
        Hasil := FunHasil('07', 'Tanggal masuk tidak boleh sebelum tanggal lahir.');
        RETURN;
    END IF;

    SELECT f.label INTO v_label
    FROM (VALUES (1, 'Tipe identitas', v_contacttype IS NULL OR EXISTS (SELECT 1 FROM prefContactType x WHERE x.ContactTypeID = v_contacttype)),
                 (2, 'Agama', v_religion IS NULL OR EXISTS (SELECT 1 FROM prefReligion x WHERE x.ReligionID = v_religion)),
                 (3, 'Jenis kelamin', v_gender IS NULL OR EXISTS (SELECT 1 FROM prefGender x WHERE x.GenderID = v_gender)),
                 (4, 'Status marital', v_marital IS NULL OR EXISTS (SELECT 1 FROM prefMarital x WHERE x.MaritalID = v_marital)),
                 (5, 'Tipe kepegawaian', v_emptype IS NULL OR EXISTS (SELECT 1 FROM prefEmployeeType x WHERE x.EmployeeTypeID = v_emptype)),
                 (6, 'Departemen', v_department IS NULL OR EXISTS (SELECT 1 FROM mstDepartment x WHERE x.DepartmentID = v_department)),
                 (7, 'Jabatan', v_jobtitle IS NULL OR EXISTS (SELECT 1 FROM prefJobTitle x WHERE x.JobTitleID = v_jobtitle)),
                 (8, 'Grade', v_grade IS NULL OR EXISTS (SELECT 1 FROM prefGrade x WHERE x.GradeID = v_grade)))
         AS f(ord, label, known)
    WHERE NOT f.known
    ORDER BY f.ord
    LIMIT 1;
    IF FOUND THEN
        Hasil := FunHasil('06', v_label || ' tidak dikenal.');
        RETURN;
    END IF;
    IF v_jobtitle IS NOT NULL AND v_department IS NOT NULL THEN
        SELECT j.DepartmentID INTO v_jobdept FROM prefJobTitle j WHERE j.JobTitleID = v_jobtitle;
        IF v_jobdept IS DISTINCT FROM v_department THEN
            Hasil := FunHasil('06', 'Jabatan tidak termasuk departemen yang dipilih.');
            RETURN;
        END IF;
    END IF;

    IF v_mode = 'UPDATE' THEN
        SELECT e.EmployeeID, e.ContactID INTO v_employee, v_contact
        FROM mstEmployee e
        WHERE e.EmployeeID = procEmployeeEntry.EmployeeID
          AND e.CompanyID = 1
        FOR UPDATE;
        IF NOT FOUND THEN
            Hasil := FunHasil('04', 'Karyawan tidak ditemukan.');
            RETURN;
        END IF;
    END IF;

    -- The staff number is unique among the company's staff; entries of the
    -- same number wait for each other, so the check holds.
    PERFORM pg_advisory_xact_lock(hashtext('mstEmployee.EmployeeCode:' || upper(v_code)));
    IF EXISTS (SELECT 1 FROM mstEmployee e
               WHERE e.CompanyID = 1
                 AND upper(e.EmployeeCode) = upper(v_code)
                 AND e.EmployeeID IS DISTINCT FROM v_employee) THEN
        Hasil := FunHasil('05', 'Nomor Induk Pegawai ' || v_code || ' sudah dipakai karyawan lain.');
        RETURN;
    END IF;

    BEGIN
        IF v_mode = 'INSERT' THEN
            INSERT INTO mstContact (ContactCode, ContactTypeID, ContactName, ContactPOB, ContactDOB, ReligionID,
                                    GenderID, MaritalID, ContactAddress1, ContactAddress2, ContactCity,
                                    ContactProvince, ContactCountry, ContactZIPCode, ContactPhoneHome,
                                    ContactPhoneMobile, ContactEmail, EntryBy, EntryFrom, EntryTime)
            VALUES (FunNullIfBlank(procEmployeeEntry.ContactCode), v_contacttype, v_name,
                    FunNullIfBlank(procEmployeeEntry.ContactPOB), v_dob, v_religion, v_gender, v_marital,
                    FunNullIfBlank(procEmployeeEntry.ContactAddress1),
                    FunNullIfBlank(procEmployeeEntry.ContactAddress2),
                    FunNullIfBlank(procEmployeeEntry.ContactCity),
                    FunNullIfBlank(procEmployeeEntry.ContactProvince),
                    FunNullIfBlank(procEmployeeEntry.ContactCountry),
                    FunNullIfBlank(procEmployeeEntry.ContactZIPCode),
                    FunNullIfBlank(procEmployeeEntry.ContactPhoneHome),
                    FunNullIfBlank(procEmployeeEntry.ContactPhoneMobile),
                    FunNullIfBlank(procEmployeeEntry.ContactEmail),
                    left(procEmployeeEntry.EntryBy, 100), left(procEmployeeEntry.EntryFrom, 100), localtimestamp)
            RETURNING mstContact.ContactID INTO v_contact;
            INSERT INTO mstEmployee (CompanyID, ContactID, JobTitleID, DepartmentID, GradeID, EmployeeCode,
                                     EmployeeAttendanceCode, EmployeeJoinDate, EmployeeTypeID,
                                     EmployeeTypeBeginDate, EmployeeTypeEndDate, EntryBy, EntryFrom, EntryTime)
            VALUES (1, v_contact, v_jobtitle, v_department, v_grade, v_code,
                    FunNullIfBlank(procEmployeeEntry.EmployeeAttendanceCode), v_join, v_emptype, v_begin, v_end,
                    left(procEmployeeEntry.EntryBy, 100), left(procEmployeeEntry.EntryFrom, 100), localtimestamp);
        ELSE
            UPDATE mstContact c
            SET ContactCode = FunNullIfBlank(procEmployeeEntry.ContactCode),
                ContactTypeID = v_contacttype,
                ContactName = v_name,
                ContactPOB = FunNullIfBlank(procEmployeeEntry.ContactPOB),
                ContactDOB = v_dob,
                ReligionID = v_religion,
                GenderID = v_gender,
                MaritalID = v_marital,
                ContactAddress1 = FunNullIfBlank(procEmployeeEntry.ContactAddress1),
                ContactAddress2 = FunNullIfBlank(procEmployeeEntry.ContactAddress2),
                ContactCity = FunNullIfBlank(procEmployeeEntry.ContactCity),
                ContactProvince = FunNullIfBlank(procEmployeeEntry.ContactProvince),
                ContactCountry = FunNullIfBlank(procEmployeeEntry.ContactCountry),
                ContactZIPCode = FunNullIfBlank(procEmployeeEntry.ContactZIPCode),
                ContactPhoneHome = FunNullIfBlank(procEmployeeEntry.ContactPhoneHome),
                ContactPhoneMobile = FunNullIfBlank(procEmployeeEntry.ContactPhoneMobile),
                ContactEmail = FunNullIfBlank(procEmployeeEntry.ContactEmail),
                ModifyBy = left(procEmployeeEntry.EntryBy, 100),
                ModifyFrom = left(procEmployeeEntry.EntryFrom, 100),
                ModifyTime = localtimestamp
            WHERE c.ContactID = v_contact;
            UPDATE mstEmployee e
            SET JobTitleID = v_jobtitle,
                DepartmentID = v_department,
                GradeID = v_grade,
                EmployeeCode = v_code,
                EmployeeAttendanceCode = FunNullIfBlank(procEmployeeEntry.EmployeeAttendanceCode),
                EmployeeJoinDate = v_join,
                EmployeeTypeID = v_emptype,
                EmployeeTypeBeginDate = v_begin,
                EmployeeTypeEndDate = v_end,
                ModifyBy = left(procEmployeeEntry.EntryBy, 100),
                ModifyFrom = left(procEmployeeEntry.EntryFrom, 100),
                ModifyTime = localtimestamp
            WHERE e.EmployeeID = v_employee;
        END IF;
    EXCEPTION WHEN foreign_key_violation THEN
        Hasil := FunHasil('06', 'Data referensi karyawan tidak dikenal.');
        RETURN;
    END;
    ContactID := v_contact;
    Hasil := FunHasil('00', 'Data karyawan ' || v_name || ' telah disimpan.');
END;
$$;
COMMENT ON FUNCTION procEmployeeEntry(varchar, varchar, varchar, integer, varchar, varchar, varchar, varchar, integer, integer, varchar, varchar, varchar, varchar, varchar, varchar, integer, varchar, varchar, varchar, integer, integer, integer, varchar, varchar, timestamp, integer, timestamp, timestamp, integer) IS
    'Employee of company 1 with its person. INSERT creates the person (mstContact) and the employee row under company 1; UPDATE changes employee EmployeeID of company 1 and its person (resignation data, business phone and fax are kept). ContactDOB is a text: "YYYY-MM-DD[ time]" or "DD-MM-YYYY"/"DD/MM/YYYY". Dates are stored without time; empty dates, blank texts and keys of 0 (grade included) are stored as null. ContactID returns the person''s ID. Refuses with nothing changed: unknown mode (01), empty name or staff number (02), a text longer than its column (03), employee not found in company 1 (04), staff number used by another employee of company 1, ignoring case (05), unknown key or a position outside the chosen department (06), invalid date of birth, birth after today, employment period end before begin, join date before birth (07).';

CREATE OR REPLACE FUNCTION procEmployeeResign(
    EntryFrom varchar,
    EntryBy varchar,
    EmployeeID integer,
    ResignTypeID integer,
    ResignDesc varchar,
    ResignDate timestamp DEFAULT NULL,
    OUT Hasil varchar)
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = public
AS $$
DECLARE
    v_type integer := nullif(procEmployeeResign.ResignTypeID, 0);
    v_date date := CAST(procEmployeeResign.ResignDate AS date);
    v_desc varchar := FunNullIfBlank(procEmployeeResign.ResignDesc);
    v_join date;
BEGIN
    IF v_date IS NULL THEN
        Hasil := FunHasil('02', 'Data tanggal pengunduran diri belum diisi.');
        RETURN;
    END IF;
    IF v_type IS NULL THEN
        Hasil := FunHasil('02', 'Data Alasan Pengunduran diri belum diisi.');
        RETURN;
    END IF;
    IF length(v_desc) > 255 THEN
        Hasil := FunHasil('03', 'Keterangan terlalu panjang (maksimal 255 karakter).');
        RETURN;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM prefResignType r WHERE r.ResignTypeID = v_type) THEN
        Hasil := FunHasil('06', 'Alasan pengunduran diri tidak dikenal.');
        RETURN;
    END IF;
    SELECT CAST(e.EmployeeJoinDate AS date) INTO v_join
    FROM mstEmployee e
    WHERE e.EmployeeID = procEmployeeResign.EmployeeID
    FOR UPDATE;
    IF NOT FOUND THEN
        Hasil := FunHasil('04', 'Karyawan tidak ditemukan.');
        RETURN;
    END IF;
    IF v_date < v_join THEN
        Hasil := FunHasil('07', 'Tanggal pengunduran diri tidak boleh sebelum tanggal masuk.');
        RETURN;
    END IF;
    UPDATE mstEmployee e
    SET ResignDate = v_date,
        ResignTypeID = v_type,
        ResignDesc = v_desc,
        ModifyBy = left(procEmployeeResign.EntryBy, 100),
        ModifyFrom = left(procEmployeeResign.EntryFrom, 100),
        ModifyTime = localtimestamp
    WHERE e.EmployeeID = procEmployeeResign.EmployeeID;
    Hasil := FunHasil('00', 'Data telah disimpan.');
END;
$$;
COMMENT ON FUNCTION procEmployeeResign(varchar, varchar, integer, integer, varchar, timestamp) IS
    'Marks employee EmployeeID non-active: stores ResignDate (date part), ResignTypeID and ResignDesc (blank = null), overwriting an earlier resignation. The employee then drops out of the contact picker (vwEmployee.IsActive). Refuses with nothing changed: no date or no reason (02), description over 255 characters (03), employee not found (04), unknown reason (06), date before the join date (07).';

-- ---------------------------------------------------------------- projects

CREATE OR REPLACE FUNCTION procProjectGeneralSubmit(
    EntryFrom varchar,
    EntryBy varchar,
    ProjectTypeID integer,
    BuildingTypeID integer,
    ContractTypeID integer,
    ProjectCode varchar,
    ProjectName varchar,
    BeginDate timestamp,
    EndDate timestamp,
    DefectPeriod integer,
    Address1 varchar,
    City varchar,
    Province varchar,
    Country varchar,
    Zipcode varchar,
    LandArea numeric,
    BuildingArea numeric,
    BasementFloor integer,
    UpGroundFloor integer,
    ContractAmount numeric,
    DepartmentSymbol varchar,
    ProjectOwner varchar,
    UserID integer,
    CurrencyID integer,
    Telp varchar,
    Fax varchar,
    Email varchar,
    Address2 varchar,
    CurrencyRateAmount numeric,
    ProjectClientID integer,
    EntryCode varchar,
    ProjectOwnerID integer,
    ProjectID integer DEFAULT NULL,
    OUT OUTProjectID integer,
    OUT Hasil varchar)
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = public
AS $$
DECLARE
    v_mode text := upper(btrim(coalesce(procProjectGeneralSubmit.EntryCode, '')));
    v_code varchar := FunNullIfBlank(procProjectGeneralSubmit.ProjectCode);
    v_name varchar := FunNullIfBlank(procProjectGeneralSubmit.ProjectName);
    v_clientname varchar := FunNullIfBlank(procProjectGeneralSubmit.ProjectOwner);
    v_client integer := nullif(procProjectGeneralSubmit.ProjectClientID, 0);
    v_owner integer := nullif(procProjectGeneralSubmit.ProjectOwnerID, 0);
    v_ptype integer := nullif(procProjectGeneralSubmit.ProjectTypeID, 0);
    v_btype integer := nullif(procProjectGeneralSubmit.BuildingTypeID, 0);
    v_ctype integer := nullif(procProjectGeneralSubmit.ContractTypeID, 0);
    v_begin date := CAST(procProjectGeneralSubmit.BeginDate AS date);
    v_end date := CAST(procProjectGeneralSubmit.EndDate AS date);
    v_id integer;
    v_oldclient integer;
    v_oldname varchar;
    v_label text;
    v_max integer;
BEGIN
    IF v_mode NOT IN ('INSERT', 'UPDATE') THEN
        Hasil := FunHasil('01', 'Mode entry proyek tidak dikenal: ' || coalesce(procProjectGeneralSubmit.EntryCode, '') || '.');
        RETURN;
    END IF;
    IF v_code IS NULL THEN
        Hasil := FunHasil('02', 'Data Project Code belum diisi.');
        RETURN;
    END IF;
    IF v_name IS NULL THEN
        Hasil := FunHasil('02', 'Data Nama Project belum diisi.');
        RETURN;
    END IF;

    SELECT f.label, f.maxlen INTO v_label, v_max
    FROM (VALUES (1, 'Kode Proyek', length(v_code), 25),
                 (2, 'Nama Proyek', length(v_name), 100),
                 (3, 'Project Client', length(v_clientname), 255),
                 (4, 'Lokasi proyek baris 1', length(FunNullIfBlank(procProjectGeneralSubmit.Address1)), 255),
                 (5, 'Lokasi proyek baris 2', length(FunNullIfBlank(procProjectGeneralSubmit.Address2)), 255),
                 (6, 'Kota', length(FunNullIfBlank(procProjectGeneralSubmit.City)), 100),
                 (7, 'Provinsi', length(FunNullIfBlank(procProjectGeneralSubmit.Province)), 100),
                 (8, 'Negara', length(FunNullIfBlank(procProjectGeneralSubmit.Country)), 100),
                 (9, 'Kode Pos', length(FunNullIfBlank(procProjectGeneralSubmit.Zipcode)), 10),
                 (10, 'Telp', length(FunNullIfBlank(procProjectGeneralSubmit.Telp)), 50),
                 (11, 'Fax', length(FunNullIfBlank(procProjectGeneralSubmit.Fax)), 50),
                 (12, 'E-Mail', length(FunNullIfBlank(procProjectGeneralSubmit.Email)), 50))
         AS f(ord, label, len, maxlen)
    WHERE f.len > f.maxlen
    ORDER BY f.ord
    LIMIT 1;
    IF FOUND THEN
        Hasil := FunHasil('03', v_label || ' terlalu panjang (maksimal ' || v_max || ' karakter).');
        RETURN;
    END IF;

    IF v_begin > v_end THEN
        Hasil := FunHasil('07', 'Akhir jadual pelaksanaan tidak boleh sebelum awalnya.');
        RETURN;
    END IF;
    IF procProjectGeneralSubmit.DefectPeriod < 0
       OR procProjectGeneralSubmit.BasementFloor < 0
       OR procProjectGeneralSubmit.UpGroundFloor < 0
       OR procProjectGeneralSubmit.LandArea < 0
       OR procProjectGeneralSubmit.BuildingArea < 0 THEN
        Hasil := FunHasil('08', 'Masa perawatan, luas dan jumlah lantai tidak boleh negatif.');
        RETURN;
    END IF;
    IF procProjectGeneralSubmit.LandArea >= 1e16 OR procProjectGeneralSubmit.BuildingArea >= 1e16 THEN
        Hasil := FunHasil('08', 'Luas tanah atau bangunan terlalu besar.');
        RETURN;
    END IF;

    SELECT f.label INTO v_label
    FROM (VALUES (1, 'Project Owner', v_owner IS NULL OR EXISTS (SELECT 1 FROM prefProjectOwner x WHERE x.ProjectOwnerID = v_owner)),
                 (2, 'Project Client', v_client IS NULL OR EXISTS (SELECT 1 FROM mstCompany x WHERE x.CompanyID = v_client)),
                 (3, 'Jenis Kontrak', v_ptype IS NULL OR EXISTS (SELECT 1 FROM prefProjectType x WHERE x.ProjectTypeID = v_ptype)),
                 (4, 'Sifat Kontrak', v_ctype IS NULL OR EXISTS (SELECT 1 FROM prefContractType x WHERE x.ContractTypeID = v_ctype)),
                 (5, 'Jenis Bangunan', v_btype IS NULL OR EXISTS (SELECT 1 FROM prefBuildingType x WHERE x.BuildingTypeID = v_btype)))
         AS f(ord, label, known)
    WHERE NOT f.known
    ORDER BY f.ord
    LIMIT 1;
    IF FOUND THEN
        Hasil := FunHasil('06', v_label || ' tidak dikenal.');
        RETURN;
    END IF;

    IF v_mode = 'UPDATE' THEN
        SELECT p.ProjectID, p.ProjectClientCompanyID, p.Company INTO v_id, v_oldclient, v_oldname
        FROM mstProject p
        WHERE p.ProjectID = procProjectGeneralSubmit.ProjectID
        FOR UPDATE;
        IF NOT FOUND THEN
            Hasil := FunHasil('04', 'Proyek tidak ditemukan.');
            RETURN;
        END IF;
        -- No company picked in this session: the project keeps its client.
        IF v_client IS NULL THEN
            v_client := v_oldclient;
            v_clientname := coalesce(v_clientname, v_oldname);
        END IF;
    END IF;
    IF v_clientname IS NULL AND v_client IS NOT NULL THEN
        SELECT c.CompanyName INTO v_clientname FROM mstCompany c WHERE c.CompanyID = v_client;
    END IF;

    IF EXISTS (SELECT 1 FROM mstProject p
               WHERE p.ProjectCode = v_code
                 AND p.ProjectID IS DISTINCT FROM v_id) THEN
        Hasil := FunHasil('05', 'Kode Proyek ' || v_code || ' sudah dipakai proyek lain.');
        RETURN;
    END IF;

    BEGIN
        IF v_mode = 'INSERT' THEN
            INSERT INTO mstProject (ProjectCode, ProjectName, Company, ProjectOwnerID, ProjectClientCompanyID,
                                    ProjectTypeID, BuildingTypeID, ContractTypeID, BeginDate, EndDate,
                                    Duration, DefectPeriod, Address1, Address2, City, Province, Country,
                                    zipCode, Telp, Fax, Email, LandArea, BuildingArea, BasementFloor,
                                    UpGroundFloor, StatusID, StatusDesc, ProjectModel,
                                    EntryBy, EntryFrom, EntryTime)
            VALUES (v_code, v_name, v_clientname, v_owner, v_client, v_ptype, v_btype, v_ctype, v_begin, v_end,
                    v_end - v_begin, procProjectGeneralSubmit.DefectPeriod,
                    FunNullIfBlank(procProjectGeneralSubmit.Address1),
                    FunNullIfBlank(procProjectGeneralSubmit.Address2),
                    FunNullIfBlank(procProjectGeneralSubmit.City),
                    FunNullIfBlank(procProjectGeneralSubmit.Province),
                    FunNullIfBlank(procProjectGeneralSubmit.Country),
                    FunNullIfBlank(procProjectGeneralSubmit.Zipcode),
                    FunNullIfBlank(procProjectGeneralSubmit.Telp),
                    FunNullIfBlank(procProjectGeneralSubmit.Fax),
                    FunNullIfBlank(procProjectGeneralSubmit.Email),
                    procProjectGeneralSubmit.LandArea, procProjectGeneralSubmit.BuildingArea,
                    procProjectGeneralSubmit.BasementFloor, procProjectGeneralSubmit.UpGroundFloor,
                    2, 'Proyek telah disetujui.', 'External',
                    left(procProjectGeneralSubmit.EntryBy, 100), left(procProjectGeneralSubmit.EntryFrom, 100),
                    localtimestamp)
            RETURNING mstProject.ProjectID INTO v_id;
        ELSE
            UPDATE mstProject p
            SET ProjectCode = v_code,
                ProjectName = v_name,
                Company = v_clientname,
                ProjectOwnerID = v_owner,
                ProjectClientCompanyID = v_client,
                ProjectTypeID = v_ptype,
                BuildingTypeID = v_btype,
                ContractTypeID = v_ctype,
                BeginDate = v_begin,
                EndDate = v_end,
                Duration = v_end - v_begin,
                DefectPeriod = procProjectGeneralSubmit.DefectPeriod,
                Address1 = FunNullIfBlank(procProjectGeneralSubmit.Address1),
                Address2 = FunNullIfBlank(procProjectGeneralSubmit.Address2),
                City = FunNullIfBlank(procProjectGeneralSubmit.City),
                Province = FunNullIfBlank(procProjectGeneralSubmit.Province),
                Country = FunNullIfBlank(procProjectGeneralSubmit.Country),
                zipCode = FunNullIfBlank(procProjectGeneralSubmit.Zipcode),
                Telp = FunNullIfBlank(procProjectGeneralSubmit.Telp),
                Fax = FunNullIfBlank(procProjectGeneralSubmit.Fax),
                Email = FunNullIfBlank(procProjectGeneralSubmit.Email),
                LandArea = procProjectGeneralSubmit.LandArea,
                BuildingArea = procProjectGeneralSubmit.BuildingArea,
                BasementFloor = procProjectGeneralSubmit.BasementFloor,
                UpGroundFloor = procProjectGeneralSubmit.UpGroundFloor,
                ModifyBy = left(procProjectGeneralSubmit.EntryBy, 100),
                ModifyFrom = left(procProjectGeneralSubmit.EntryFrom, 100),
                ModifyTime = localtimestamp
            WHERE p.ProjectID = v_id;
        END IF;
    EXCEPTION
        WHEN unique_violation THEN
            Hasil := FunHasil('05', 'Kode Proyek ' || v_code || ' sudah dipakai proyek lain.');
            RETURN;
        WHEN foreign_key_violation THEN
            Hasil := FunHasil('06', 'Data referensi proyek tidak dikenal.');
            RETURN;
    END;
    OUTProjectID := v_id;
    Hasil := FunHasil('00', 'Proyek ' || v_code || ' telah disimpan.');
END;
$$;
COMMENT ON FUNCTION procProjectGeneralSubmit(varchar, varchar, integer, integer, integer, varchar, varchar, timestamp, timestamp, integer, varchar, varchar, varchar, varchar, varchar, numeric, numeric, integer, integer, numeric, varchar, varchar, integer, integer, varchar, varchar, varchar, varchar, numeric, integer, varchar, integer, integer) IS
    'Project entry. INSERT creates an External project in status 2 (approved, so it enters the scope of users with full access); UPDATE changes project ProjectID (found by its ID, never by its code; code and status may differ). ProjectOwnerID stores the owner category (prefProjectOwner); ProjectClientID the client company (mstProject.ProjectClientCompanyID) and ProjectOwner its name (mstProject.Company, the company''s name when empty). On UPDATE a ProjectClientID of 0 or null keeps the stored client. Duration = EndDate - BeginDate in days; dates are stored without time; keys of 0 and blank texts as null. ContractAmount, DepartmentSymbol, UserID, CurrencyID and CurrencyRateAmount are ignored. OUTProjectID returns the ID. Refuses with nothing changed: unknown mode (01), empty code or name (02), a text longer than its column (03; code 25, name 100, client 255, location 255, city/province/country 100, zip 10, telp/fax/e-mail 50), project to update not found or not given (04), code used by another project (05), unknown owner category, client company, project, contract or building type (06), end before begin (07), negative defect period, areas or floors, or an area of 10^16 or more (08).';

-- ---------------------------------------------------------------- project teams

CREATE OR REPLACE FUNCTION procProjectTeamSubmit(
    EntryFrom varchar,
    EntryBy varchar,
    EntryCode varchar,
    ProjectID integer,
    EmployeeID integer,
    JobTitleID integer,
    StatusID integer,
    PeriodStart timestamp,
    PeriodEnd timestamp,
    ConsumptionAmount numeric,
    AllowanceProject numeric,
    IsCalculation boolean,
    IsOTFee boolean,
    IsOTWithSPL boolean,
    IsOTConsumption boolean,
    OffInFee numeric,
    IsHolidayInFee boolean,
    HolidayInFee numeric,
    AttendanceTypeID integer,
    OldJobTitleID integer DEFAULT NULL,
    OUT Hasil varchar)
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = public
AS $$
DECLARE
    v_mode text := upper(btrim(coalesce(procProjectTeamSubmit.EntryCode, '')));
    v_project integer := procProjectTeamSubmit.ProjectID;
    v_employee integer := nullif(procProjectTeamSubmit.EmployeeID, 0);
    v_jobtitle integer := nullif(procProjectTeamSubmit.JobTitleID, 0);
    v_old integer := coalesce(nullif(procProjectTeamSubmit.OldJobTitleID, 0), nullif(procProjectTeamSubmit.JobTitleID, 0));
    v_status integer := procProjectTeamSubmit.StatusID;
    v_begin date := CAST(procProjectTeamSubmit.PeriodStart AS date);
    v_end date := CAST(procProjectTeamSubmit.PeriodEnd AS date);
    v_meal numeric := coalesce(procProjectTeamSubmit.ConsumptionAmount, 0);
    v_allowance numeric := coalesce(procProjectTeamSubmit.AllowanceProject, 0);
    v_offin numeric := coalesce(procProjectTeamSubmit.OffInFee, 0);
    v_holiday numeric := coalesce(procProjectTeamSubmit.HolidayInFee, 0);
    v_company integer;
    v_resign integer;
    v_dept integer;
    v_title varchar;
    v_holder varchar;
BEGIN
    IF v_mode NOT IN ('INSERT', 'UPDATE') THEN
        Hasil := FunHasil('01', 'Mode entry tim proyek tidak dikenal: ' || coalesce(procProjectTeamSubmit.EntryCode, '') || '.');
        RETURN;
    END IF;
    IF v_jobtitle IS NULL THEN
        Hasil := FunHasil('02', 'Data jabatan belum diisi.');
        RETURN;
    END IF;
    IF v_employee IS NULL THEN
        Hasil := FunHasil('02', 'Data nama pegawai belum diisi.');
        RETURN;
    END IF;
    IF v_status IS NULL OR v_status NOT IN (7, 8) THEN
        Hasil := FunHasil('06', 'Status anggota tim harus 7 (Aktif) atau 8 (Tidak Aktif).');
        RETURN;
    END IF;
    IF v_begin > v_end THEN
        Hasil := FunHasil('07', 'Akhir periode tidak boleh sebelum awalnya.');
        RETURN;
    END IF;
    IF v_meal < 0 OR v_allowance < 0 OR v_offin < 0 OR v_holiday < 0 THEN
        Hasil := FunHasil('08', 'Uang makan, tunjangan dan uang piket tidak boleh negatif.');
        RETURN;
    END IF;
    IF v_meal >= 1e16 OR v_allowance >= 1e16 OR v_offin >= 1e16 OR v_holiday >= 1e16 THEN
        Hasil := FunHasil('08', 'Uang makan, tunjangan atau uang piket terlalu besar.');
        RETURN;
    END IF;

    SELECT j.DepartmentID, j.JobTitleName INTO v_dept, v_title
    FROM prefJobTitle j
    WHERE j.JobTitleID = v_jobtitle;
    IF NOT FOUND OR v_dept IS DISTINCT FROM 1 THEN
        Hasil := FunHasil('06', 'Jabatan tidak dapat diberikan kepada anggota tim proyek.');
        RETURN;
    END IF;
    SELECT e.CompanyID, e.ResignTypeID INTO v_company, v_resign
    FROM mstEmployee e
    WHERE e.EmployeeID = v_employee;
    IF NOT FOUND OR v_company <> 1 THEN
        Hasil := FunHasil('06', 'Pegawai bukan karyawan perusahaan.');
        RETURN;
    END IF;

    -- One team change of a project at a time, so the check of the unique
    -- positions below sees every committed member.
    PERFORM 1 FROM mstProject p WHERE p.ProjectID = v_project FOR NO KEY UPDATE;
    IF NOT FOUND THEN
        Hasil := FunHasil('04', 'Proyek tidak ditemukan.');
        RETURN;
    END IF;

    IF v_mode = 'INSERT' THEN
        IF coalesce(v_resign, 0) <> 0 THEN
            Hasil := FunHasil('09', 'Pegawai sudah tidak aktif (mengundurkan diri).');
            RETURN;
        END IF;
        IF EXISTS (SELECT 1 FROM mstProjectTeam t
                   WHERE t.ProjectID = v_project AND t.EmployeeID = v_employee AND t.JobTitleID = v_jobtitle) THEN
            Hasil := FunHasil('05', 'Pegawai sudah terdaftar pada jabatan ini di proyek.');
            RETURN;
        END IF;
    ELSE
        PERFORM 1 FROM mstProjectTeam t
        WHERE t.ProjectID = v_project AND t.EmployeeID = v_employee AND t.JobTitleID = v_old
        FOR UPDATE;
        IF NOT FOUND THEN
            Hasil := FunHasil('04', 'Anggota tim proyek tidak ditemukan.');
            RETURN;
        END IF;
        IF v_jobtitle <> v_old AND EXISTS (SELECT 1 FROM mstProjectTeam t
                                           WHERE t.ProjectID = v_project AND t.EmployeeID = v_employee
                                             AND t.JobTitleID = v_jobtitle) THEN
            Hasil := FunHasil('05', 'Pegawai sudah terdaftar pada jabatan ini di proyek.');
            RETURN;
        END IF;
    END IF;

    IF v_status = 7 AND v_title IN ('Project Manager', 'GM. Construction') THEN
        SELECT c.ContactName INTO v_holder
        FROM mstProjectTeam t
        JOIN prefJobTitle j ON j.JobTitleID = t.JobTitleID
        JOIN mstEmployee e ON e.EmployeeID = t.EmployeeID
        LEFT JOIN mstContact c ON c.ContactID = e.ContactID
        WHERE t.ProjectID = v_project
          AND t.StatusID = 7
          AND j.JobTitleName = v_title
          AND NOT (t.EmployeeID = v_employee AND t.JobTitleID IN (v_jobtitle, v_old))
        ORDER BY t.EmployeeID
        LIMIT 1;
        IF FOUND THEN
            Hasil := FunHasil('10', v_title || ' proyek ini masih dipegang ' || coalesce(v_holder, 'anggota lain')
                                    || '; non-aktifkan dahulu.');
            RETURN;
        END IF;
    END IF;

    BEGIN
        IF v_mode = 'INSERT' THEN
            INSERT INTO mstProjectTeam (ProjectID, EmployeeID, JobTitleID, StatusID, PeriodStart, PeriodEnd,
                                        ConsumptionAmount, AllowanceProject, IsCalculation, IsOTFee,
                                        IsOTWithSPL, IsOTConsumption, OffInFee, IsHolidayInFee, HolidayInFee,
                                        AttendanceTypeID, EntryBy, EntryFrom, EntryTime)
            VALUES (v_project, v_employee, v_jobtitle, v_status, v_begin, v_end, v_meal, v_allowance,
                    coalesce(procProjectTeamSubmit.IsCalculation, true),
                    coalesce(procProjectTeamSubmit.IsOTFee, false),
                    coalesce(procProjectTeamSubmit.IsOTWithSPL, false),
                    coalesce(procProjectTeamSubmit.IsOTConsumption, false),
                    v_offin, coalesce(procProjectTeamSubmit.IsHolidayInFee, false), v_holiday,
                    procProjectTeamSubmit.AttendanceTypeID,
                    left(procProjectTeamSubmit.EntryBy, 100), left(procProjectTeamSubmit.EntryFrom, 100),
                    localtimestamp);
        ELSE
            UPDATE mstProjectTeam t
            SET JobTitleID = v_jobtitle,
                StatusID = v_status,
                PeriodStart = v_begin,
                PeriodEnd = v_end,
                ConsumptionAmount = v_meal,
                AllowanceProject = v_allowance,
                IsCalculation = coalesce(procProjectTeamSubmit.IsCalculation, true),
                IsOTFee = coalesce(procProjectTeamSubmit.IsOTFee, false),
                IsOTWithSPL = coalesce(procProjectTeamSubmit.IsOTWithSPL, false),
                IsOTConsumption = coalesce(procProjectTeamSubmit.IsOTConsumption, false),
                OffInFee = v_offin,
                IsHolidayInFee = coalesce(procProjectTeamSubmit.IsHolidayInFee, false),
                HolidayInFee = v_holiday,
                AttendanceTypeID = procProjectTeamSubmit.AttendanceTypeID,
                ModifyBy = left(procProjectTeamSubmit.EntryBy, 100),
                ModifyFrom = left(procProjectTeamSubmit.EntryFrom, 100),
                ModifyTime = localtimestamp
            WHERE t.ProjectID = v_project AND t.EmployeeID = v_employee AND t.JobTitleID = v_old;
        END IF;
    EXCEPTION WHEN unique_violation THEN
        Hasil := FunHasil('05', 'Pegawai sudah terdaftar pada jabatan ini di proyek.');
        RETURN;
    END;
    Hasil := FunHasil('00', 'Data telah disimpan.');
END;
$$;
COMMENT ON FUNCTION procProjectTeamSubmit(varchar, varchar, varchar, integer, integer, integer, integer, timestamp, timestamp, numeric, numeric, boolean, boolean, boolean, boolean, numeric, boolean, numeric, integer, integer) IS
    'Project team member, one row per (ProjectID, EmployeeID, JobTitleID). INSERT adds the row; UPDATE changes the row (ProjectID, EmployeeID, OldJobTitleID), or (ProjectID, EmployeeID, JobTitleID) when OldJobTitleID is null or 0, and moves it to JobTitleID. Dates are stored without time; null amounts as 0, null flags as false (IsCalculation true). Team changes of one project are serialized. Refuses with nothing changed: unknown mode (01), no position or no employee (02), project or member to update not found (04), the employee already holds JobTitleID on the project (05), status other than 7 or 8, position outside department 1, or employee not of company 1 (06), period end before start (07), negative or too large amounts (08), a resigned employee added (09), a second active (status 7) holder of "Project Manager" or "GM. Construction" on the project (10).';
