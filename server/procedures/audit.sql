-- The audit trail: the acting user of a transaction and the history of a document.
-- The table admAuditLog and the trigger FunAuditRow come with migration 003.
-- Safe to re-run.

CREATE OR REPLACE FUNCTION FunAuditActor(EntryBy varchar, EntryFrom varchar)
RETURNS void
LANGUAGE sql
SET search_path = public
AS $$
    SELECT set_config('skm.entry_by', left(coalesce(FunAuditActor.EntryBy, ''), 100), true),
           set_config('skm.entry_from', left(coalesce(FunAuditActor.EntryFrom, ''), 100), true);
$$;
COMMENT ON FUNCTION FunAuditActor(varchar, varchar) IS
    'Names the acting user and workstation of the current transaction for the audit trail (transaction-local settings skm.entry_by and skm.entry_from). Writing functions call it first with their EntryBy/EntryFrom. Internal: no role executes it directly.';

CREATE OR REPLACE FUNCTION procAuditHistory(TableName varchar, RowKey varchar)
RETURNS TABLE (
    AuditID bigint,
    EntryTime timestamp,
    TransactionID bigint,
    TableName varchar(63),
    RowKey varchar(255),
    Action varchar(6),
    EntryBy varchar(100),
    EntryFrom varchar(100),
    OldValues jsonb,
    NewValues jsonb)
LANGUAGE sql STABLE
SET search_path = public
AS $$
    SELECT l.AuditID, l.EntryTime, l.TransactionID, l.TableName, l.RowKey, l.Action,
           l.EntryBy, l.EntryFrom, l.OldValues, l.NewValues
    FROM admAuditLog l
    WHERE (l.DocumentTable = lower(procAuditHistory.TableName)
           AND l.DocumentKey = procAuditHistory.RowKey)
       OR (l.TableName = lower(procAuditHistory.TableName)
           AND l.RowKey = procAuditHistory.RowKey)
    ORDER BY l.AuditID;
$$;
COMMENT ON FUNCTION procAuditHistory(varchar, varchar) IS
    'History of one document or row, oldest first: the audit rows of the document TableName/RowKey (a work order with its lines, a receipt with its payments and their lines, a petty-cash voucher with its lines, a project with its team) and of the row itself. RowKey is the key as text, several key columns joined by "/" (e.g. "SPK-001/2"). OldValues/NewValues: the whole row on INSERT/DELETE, the changed columns on UPDATE; passwords show as "***".';
