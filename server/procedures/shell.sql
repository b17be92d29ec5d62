-- Session and shell procedures. Safe to re-run.

CREATE OR REPLACE FUNCTION FunPasswordMatches(Sent varchar, Stored varchar)
RETURNS boolean
LANGUAGE sql STABLE
SET search_path = public
AS $$
    SELECT coalesce(FunPasswordMatches.Stored ~ '^\$2[abxy]\$[0-9]{2}\$[./A-Za-z0-9]{53}$', false)
           AND skm_crypto.crypt(
                   encode(skm_crypto.digest(convert_to(coalesce(FunPasswordMatches.Sent, ''), 'UTF8'),
                                            'sha256'), 'hex'),
                   FunPasswordMatches.Stored) = FunPasswordMatches.Stored;
$$;
COMMENT ON FUNCTION FunPasswordMatches(varchar, varchar) IS
    'True when the scrambled password Sent hashes to Stored (an admUser.UserPassword hash, see FunUserPasswordHashRow). Internal: called by procLogin and procChangePassword only.';

CREATE OR REPLACE FUNCTION FunLoginLockedUntil(UserCode varchar)
RETURNS timestamp
LANGUAGE sql STABLE
SET search_path = public
AS $$
    SELECT a.LockedUntil FROM admLoginAttempt a
    WHERE a.UserCode = lower(left(coalesce(FunLoginLockedUntil.UserCode, ''), 25))
      AND a.LockedUntil > localtimestamp;
$$;
COMMENT ON FUNCTION FunLoginLockedUntil(varchar) IS
    'End of the lock of a user code (any case) after too many failed password checks; null when it is not locked. Internal: called by procLogin and procChangePassword only.';

CREATE OR REPLACE FUNCTION FunLoginFailed(UserCode varchar)
RETURNS void
LANGUAGE plpgsql
SET search_path = public
AS $$
DECLARE
    v_key varchar(25) := lower(left(coalesce(FunLoginFailed.UserCode, ''), 25));
    v_maxFailures integer := FunSettingNumeric('LoginMaxFailures', 5);
    v_window interval := make_interval(mins => FunSettingNumeric('LoginFailureWindowMinutes', 15)::integer);
    v_lock interval := make_interval(mins => FunSettingNumeric('LoginLockMinutes', 15)::integer);
    v_failures integer;
BEGIN
    INSERT INTO admLoginAttempt AS a (UserCode, FailedCount, FirstFailedTime, LastFailedTime)
    VALUES (v_key, 1, localtimestamp, localtimestamp)
    ON CONFLICT ON CONSTRAINT admloginattempt_pkey DO UPDATE
    SET FailedCount = CASE WHEN a.LockedUntil IS NOT NULL
                             OR a.FirstFailedTime < localtimestamp - v_window
                           THEN 1 ELSE a.FailedCount + 1 END,
        FirstFailedTime = CASE WHEN a.LockedUntil IS NOT NULL
                                 OR a.FirstFailedTime < localtimestamp - v_window
                               THEN localtimestamp ELSE a.FirstFailedTime END,
        LastFailedTime = localtimestamp,
        LockedUntil = NULL
    RETURNING a.FailedCount INTO v_failures;
    IF v_failures >= v_maxFailures THEN
        UPDATE admLoginAttempt a
        SET LockedUntil = localtimestamp + v_lock
        WHERE a.UserCode = v_key;
    END IF;
END;
$$;
COMMENT ON FUNCTION FunLoginFailed(varchar) IS
    'Counts a failed password check of a user code (lower case) in admLoginAttempt; LoginMaxFailures failures within LoginFailureWindowMinutes lock the code for LoginLockMinutes (admSetting; 5, 15, 15). Internal: called by procLogin and procChangePassword only.';

CREATE OR REPLACE FUNCTION procLogin(
    UserCode varchar,
    Password varchar,
    ModuleCode varchar,
    OUT Hasil varchar,
    OUT UserID integer,
    OUT UserCodeOUT varchar,
    OUT UserName varchar)
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = public
AS $$
DECLARE
    v_code varchar(25) := left(coalesce(procLogin.UserCode, ''), 25);
    v_key varchar(25) := lower(left(coalesce(procLogin.UserCode, ''), 25));
    v_module varchar(25) := left(coalesce(procLogin.ModuleCode, ''), 25);
    v_lockedUntil timestamp := FunLoginLockedUntil(procLogin.UserCode);
    v_userID integer;
    v_userCode varchar(25);
    v_userName varchar(100);
BEGIN
    IF v_lockedUntil IS NOT NULL THEN
        Hasil := FunHasil('02', 'Terlalu banyak login yang gagal. Coba lagi setelah pukul '
                                || to_char(v_lockedUntil, 'HH24:MI') || '.');
        RETURN;
    END IF;

    SELECT u.UserID, u.UserCode, u.UserName INTO v_userID, v_userCode, v_userName
    FROM admUser u
    WHERE lower(u.UserCode) = v_key
      AND u.IsActive
      AND FunPasswordMatches(procLogin.Password, u.UserPassword)
    ORDER BY (u.UserCode = v_code) DESC, u.UserID
    LIMIT 1;
    IF v_userID IS NULL THEN
        PERFORM FunLoginFailed(v_key);
        Hasil := FunHasil('01', 'Anda tidak memiliki izin untuk login.');
        RETURN;
    END IF;

    -- The right password without the module's right is refused but not counted.
    IF NOT EXISTS (SELECT 1
                   FROM admUser u
                   JOIN admPolicy p ON p.PolicyID = u.PolicyID
                   JOIN admPolicyDetail pd ON pd.PolicyID = p.PolicyID
                   JOIN admModuleDetail md ON md.mdID = pd.mdID
                   WHERE u.UserID = v_userID AND md.mdCode = v_module) THEN
        Hasil := FunHasil('01', 'Anda tidak memiliki izin untuk login.');
        RETURN;
    END IF;

    DELETE FROM admLoginAttempt a WHERE a.UserCode = v_key;
    UserID := v_userID;
    UserCodeOUT := v_userCode;
    UserName := v_userName;
    Hasil := FunHasil('00', 'Login berhasil.');
END;
$$;
COMMENT ON FUNCTION procLogin(varchar, varchar, varchar) IS
    'Log-in check. UserCode and ModuleCode are cut to 25 characters; the user code matches exactly, else case-insensitively; Password is the scrambled password, compared with the stored hash. Answers "00- Login berhasil." with UserID, UserCodeOUT (the stored code) and UserName of the active user whose policy grants ModuleCode; "01- Anda tidak memiliki izin untuk login." for a wrong code or password, an inactive user or a module without right (outputs empty); "02- Terlalu banyak login yang gagal. Coba lagi setelah pukul HH:MI." while the code is locked. A wrong code or password counts as a failure of that code (lower case); LoginMaxFailures failures within LoginFailureWindowMinutes lock it for LoginLockMinutes (admSetting; 5, 15, 15). A success clears the count.';

CREATE OR REPLACE FUNCTION procChangePassword(
    EntryFrom varchar,
    EntryBy varchar,
    UserCode varchar,
    UserPassword varchar,
    UserpasswordNew varchar,
    OUT Hasil varchar)
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = public
AS $$
DECLARE
    v_userID integer;
    v_maxLength integer;
    v_lockedUntil timestamp;
BEGIN
    IF coalesce(procChangePassword.UserpasswordNew, '') = '' THEN
        Hasil := FunHasil('03', 'Password baru belum diisi.');
        RETURN;
    END IF;

    SELECT a.atttypmod - 4 INTO v_maxLength
    FROM pg_attribute a
    WHERE a.attrelid = 'public.admuser'::regclass AND a.attname = 'userpassword';
    IF v_maxLength > 0 AND length(procChangePassword.UserpasswordNew) > v_maxLength THEN
        Hasil := FunHasil('02', 'Password baru terlalu panjang.');
        RETURN;
    END IF;

    -- The current password is a password check like the log-in's: a locked code is
    -- refused and a failure counts.
    v_lockedUntil := FunLoginLockedUntil(procChangePassword.UserCode);
    IF v_lockedUntil IS NOT NULL THEN
        Hasil := FunHasil('04', 'Terlalu banyak percobaan yang gagal. Coba lagi setelah pukul '
                                || to_char(v_lockedUntil, 'HH24:MI') || '.');
        RETURN;
    END IF;

    SELECT u.UserID INTO v_userID
    FROM admUser u
    WHERE lower(u.UserCode) = lower(procChangePassword.UserCode)
      AND u.IsActive
      AND FunPasswordMatches(procChangePassword.UserPassword, u.UserPassword)
    ORDER BY (u.UserCode = procChangePassword.UserCode) DESC, u.UserID
    LIMIT 1
    FOR UPDATE;
    IF v_userID IS NULL THEN
        PERFORM FunLoginFailed(procChangePassword.UserCode);
        Hasil := FunHasil('01', 'Password lama tidak sesuai.');
        RETURN;
    END IF;

    PERFORM FunAuditActor(procChangePassword.EntryBy, procChangePassword.EntryFrom);
    UPDATE admUser u
    SET UserPassword = procChangePassword.UserpasswordNew,
        ModifyBy = left(procChangePassword.EntryBy, 100),
        ModifyFrom = left(procChangePassword.EntryFrom, 100),
        ModifyTime = localtimestamp
    WHERE u.UserID = v_userID;

    Hasil := FunHasil('00', 'Password telah berhasil diubah.');
END;
$$;
COMMENT ON FUNCTION procChangePassword(varchar, varchar, varchar, varchar, varchar) IS
    'Changes the password of an active user (user code matched exactly, else case-insensitively). UserPassword and UserpasswordNew are scrambled texts. When UserPassword matches the stored hash, stores the hash of UserpasswordNew with ModifyBy/ModifyFrom/ModifyTime and answers "00- Password telah berhasil diubah."; otherwise changes nothing and answers "01- Password lama tidak sesuai.", "02- Password baru terlalu panjang." (longer than admUser.UserPassword), "03- Password baru belum diisi." or, while the code is locked after too many failed password checks (log-ins or changes, see procLogin), "04- Terlalu banyak percobaan yang gagal. Coba lagi setelah pukul HH:MI.". A wrong current password counts as a failed check of the code.';
