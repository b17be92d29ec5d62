-- Passwords as salted one-way hashes, throttled log-ins and the audit trail.

-- pgcrypto lives in its own schema, which the client role cannot reach.
CREATE SCHEMA skm_crypto;
CREATE EXTENSION IF NOT EXISTS pgcrypto WITH SCHEMA skm_crypto;

-- ---------------------------------------------------------------- passwords

-- The client sends the scrambled password. What is stored is
-- crypt(sha256-hex(scrambled), blowfish salt): the SHA-256 step keeps long
-- passwords whole (blowfish reads only 72 bytes). A value that is not yet such
-- a hash is hashed on its way in, whoever writes it.
CREATE FUNCTION FunUserPasswordHashRow()
RETURNS trigger
LANGUAGE plpgsql
SET search_path = public
AS $$
BEGIN
    IF NEW.UserPassword IS NOT NULL
       AND NEW.UserPassword !~ '^\$2[abxy]\$[0-9]{2}\$[./A-Za-z0-9]{53}$' THEN
        NEW.UserPassword := skm_crypto.crypt(
            encode(skm_crypto.digest(convert_to(NEW.UserPassword, 'UTF8'), 'sha256'), 'hex'),
            skm_crypto.gen_salt('bf', 8));
    END IF;
    RETURN NEW;
END;
$$;
COMMENT ON FUNCTION FunUserPasswordHashRow() IS
    'Trigger of admUser: replaces a UserPassword that is not a blowfish hash by crypt(sha256-hex(value), gen_salt(''bf'', 8)), so no stored password can be turned back.';

CREATE TRIGGER trgUserPasswordHash
    BEFORE INSERT OR UPDATE OF UserPassword ON admUser
    FOR EACH ROW EXECUTE FUNCTION FunUserPasswordHashRow();

-- Existing scrambled passwords become hashes of themselves: every user logs in unchanged.
UPDATE admUser SET UserPassword = UserPassword;

COMMENT ON COLUMN admUser.UserPassword IS
    'crypt(sha256-hex(scrambled password), blowfish salt); not readable by the client role.';

-- ---------------------------------------------------------------- log-in throttling

-- Failed log-ins per user code (lower case) within the current window.
CREATE TABLE admLoginAttempt (
    UserCode varchar(25) PRIMARY KEY,
    FailedCount integer NOT NULL DEFAULT 0,
    FirstFailedTime timestamp NOT NULL DEFAULT localtimestamp,
    LastFailedTime timestamp NOT NULL DEFAULT localtimestamp,
    LockedUntil timestamp
);

INSERT INTO admSetting (SettingKey, SettingValue, SettingDesc, EntryBy, EntryFrom) VALUES
    ('LoginMaxFailures', '5', 'Login gagal berturut-turut sebelum kode user dikunci', 'system', 'install'),
    ('LoginFailureWindowMinutes', '15', 'Rentang waktu (menit) penghitungan login gagal', 'system', 'install'),
    ('LoginLockMinutes', '15', 'Lama (menit) kode user dikunci setelah terlalu banyak login gagal', 'system', 'install')
ON CONFLICT (SettingKey) DO NOTHING;

-- ---------------------------------------------------------------- audit trail

-- One row per inserted, updated or deleted document or master-data row. OldValues
-- and NewValues hold the whole row on insert/delete and the changed columns only
-- on update. DocumentTable/DocumentKey name the document the row belongs to (a
-- work-order line belongs to its work order), so one query gives a document's history.
CREATE TABLE admAuditLog (
    AuditID bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    TableName varchar(63) NOT NULL,
    RowKey varchar(255) NOT NULL,
    DocumentTable varchar(63) NOT NULL,
    DocumentKey varchar(255) NOT NULL,
    Action varchar(6) NOT NULL,
    OldValues jsonb,
    NewValues jsonb,
    EntryBy varchar(100),
    EntryFrom varchar(100),
    EntryTime timestamp NOT NULL DEFAULT localtimestamp,
    TransactionID bigint NOT NULL DEFAULT txid_current(),
    CONSTRAINT ckAuditAction CHECK (Action IN ('INSERT', 'UPDATE', 'DELETE'))
);
CREATE INDEX ixAuditDocument ON admAuditLog (DocumentTable, DocumentKey);
CREATE INDEX ixAuditRow ON admAuditLog (TableName, RowKey);

-- Generic row trigger. Arguments: the row's key columns (comma separated, lower
-- case), the document table, the document's key columns, and optionally columns
-- whose values are never copied (shown as "***" when they change).
-- The actor is skm.entry_by / skm.entry_from when the calling function set them
-- (FunAuditActor), else ModifyBy/ModifyFrom of an updated row, EntryBy/EntryFrom of
-- an inserted one, and the database role (with the client's address) for a delete
-- or a row that names nobody.
CREATE FUNCTION FunAuditRow()
RETURNS trigger
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = public
AS $$
DECLARE
    v_keyCols text[] := string_to_array(TG_ARGV[0], ',');
    v_docCols text[] := string_to_array(TG_ARGV[2], ',');
    v_hidden text[] := string_to_array(coalesce(TG_ARGV[3], ''), ',');
    v_old jsonb;
    v_new jsonb;
    v_row jsonb;
    v_oldOut jsonb;
    v_newOut jsonb;
    v_by varchar(100);
    v_from varchar(100);
    v_col text;
BEGIN
    IF TG_OP <> 'INSERT' THEN
        v_old := to_jsonb(OLD);
    END IF;
    IF TG_OP <> 'DELETE' THEN
        v_new := to_jsonb(NEW);
    END IF;
    v_row := coalesce(v_new, v_old);

    IF TG_OP = 'UPDATE' THEN
        SELECT coalesce(jsonb_object_agg(o.key, o.value), '{}'::jsonb) INTO v_oldOut
        FROM jsonb_each(v_old) o
        WHERE (v_new -> o.key) IS DISTINCT FROM o.value;
        IF v_oldOut = '{}'::jsonb THEN
            RETURN NULL;
        END IF;
        SELECT coalesce(jsonb_object_agg(n.key, n.value), '{}'::jsonb) INTO v_newOut
        FROM jsonb_each(v_new) n
        WHERE (v_old -> n.key) IS DISTINCT FROM n.value;
    ELSE
        v_oldOut := v_old;
        v_newOut := v_new;
    END IF;
    FOREACH v_col IN ARRAY v_hidden LOOP
        IF v_oldOut ? v_col THEN
            v_oldOut := v_oldOut || jsonb_build_object(v_col, '***');
        END IF;
        IF v_newOut ? v_col THEN
            v_newOut := v_newOut || jsonb_build_object(v_col, '***');
        END IF;
    END LOOP;

    v_by := left(nullif(current_setting('skm.entry_by', true), ''), 100);
    v_from := left(nullif(current_setting('skm.entry_from', true), ''), 100);
    IF v_by IS NULL THEN
        IF TG_OP = 'UPDATE' THEN
            v_by := left(v_new ->> 'modifyby', 100);
            v_from := left(v_new ->> 'modifyfrom', 100);
        ELSIF TG_OP = 'INSERT' THEN
            v_by := left(v_new ->> 'entryby', 100);
            v_from := left(v_new ->> 'entryfrom', 100);
        END IF;
    END IF;
    -- A delete, or a row written without its Entry/Modify columns: the database role.
    IF v_by IS NULL THEN
        v_by := left(session_user::text, 100);
        v_from := left(coalesce(host(inet_client_addr()), 'local'), 100);
    END IF;

    INSERT INTO admAuditLog (TableName, RowKey, DocumentTable, DocumentKey, Action,
                             OldValues, NewValues, EntryBy, EntryFrom)
    VALUES (TG_TABLE_NAME,
            left(coalesce((SELECT string_agg(coalesce(v_row ->> k.c, ''), '/' ORDER BY k.n)
                           FROM unnest(v_keyCols) WITH ORDINALITY AS k(c, n)), ''), 255),
            TG_ARGV[1],
            left(coalesce((SELECT string_agg(coalesce(v_row ->> d.c, ''), '/' ORDER BY d.n)
                           FROM unnest(v_docCols) WITH ORDINALITY AS d(c, n)), ''), 255),
            TG_OP, v_oldOut, v_newOut, v_by, v_from);
    RETURN NULL;
END;
$$;
COMMENT ON FUNCTION FunAuditRow() IS
    'Audit trigger: writes one admAuditLog row per inserted, updated (changed columns only; nothing when no column changed) or deleted row. TG_ARGV: key columns, document table, document key columns, hidden columns.';

CREATE TRIGGER trgAudit AFTER INSERT OR UPDATE OR DELETE ON mstProjectSPK
    FOR EACH ROW EXECUTE FUNCTION FunAuditRow('spkcode', 'mstprojectspk', 'spkcode');
CREATE TRIGGER trgAudit AFTER INSERT OR UPDATE OR DELETE ON mstProjectSPKDetail
    FOR EACH ROW EXECUTE FUNCTION FunAuditRow('spkcode,spkdindex', 'mstprojectspk', 'spkcode');
CREATE TRIGGER trgAudit AFTER INSERT OR UPDATE OR DELETE ON mstProjectSPKPaymentBatch
    FOR EACH ROW EXECUTE FUNCTION FunAuditRow('receiptcode', 'mstprojectspkpaymentbatch', 'receiptcode');
CREATE TRIGGER trgAudit AFTER INSERT OR UPDATE OR DELETE ON mstProjectSPKPayment
    FOR EACH ROW EXECUTE FUNCTION FunAuditRow('spkcode,paymentindex', 'mstprojectspkpaymentbatch', 'receiptcode');
CREATE TRIGGER trgAudit AFTER INSERT OR UPDATE OR DELETE ON mstProjectSPKPaymentDetail
    FOR EACH ROW EXECUTE FUNCTION FunAuditRow('spkcode,paymentindex,spkdindex', 'mstprojectspkpaymentbatch', 'receiptcode');
CREATE TRIGGER trgAudit AFTER INSERT OR UPDATE OR DELETE ON mstProjectPC
    FOR EACH ROW EXECUTE FUNCTION FunAuditRow('receiptcode', 'mstprojectpc', 'receiptcode');
CREATE TRIGGER trgAudit AFTER INSERT OR UPDATE OR DELETE ON mstProjectPCDetail
    FOR EACH ROW EXECUTE FUNCTION FunAuditRow('receiptcode,pcdindex', 'mstprojectpc', 'receiptcode');
CREATE TRIGGER trgAudit AFTER INSERT OR UPDATE OR DELETE ON mstCompany
    FOR EACH ROW EXECUTE FUNCTION FunAuditRow('companyid', 'mstcompany', 'companyid');
CREATE TRIGGER trgAudit AFTER INSERT OR UPDATE OR DELETE ON mstContact
    FOR EACH ROW EXECUTE FUNCTION FunAuditRow('contactid', 'mstcontact', 'contactid');
CREATE TRIGGER trgAudit AFTER INSERT OR UPDATE OR DELETE ON mstEmployee
    FOR EACH ROW EXECUTE FUNCTION FunAuditRow('employeeid', 'mstemployee', 'employeeid');
CREATE TRIGGER trgAudit AFTER INSERT OR UPDATE OR DELETE ON mstProject
    FOR EACH ROW EXECUTE FUNCTION FunAuditRow('projectid', 'mstproject', 'projectid');
CREATE TRIGGER trgAudit AFTER INSERT OR UPDATE OR DELETE ON mstProjectTeam
    FOR EACH ROW EXECUTE FUNCTION FunAuditRow('projectid,employeeid,jobtitleid', 'mstproject', 'projectid');
CREATE TRIGGER trgAudit AFTER INSERT OR UPDATE OR DELETE ON admUser
    FOR EACH ROW EXECUTE FUNCTION FunAuditRow('userid', 'admuser', 'userid', 'userpassword');
