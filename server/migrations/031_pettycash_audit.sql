-- Petty-cash reports are documents: their changes go to the audit trail too.
CREATE TRIGGER trgAudit AFTER INSERT OR UPDATE OR DELETE ON mstProjectPCReport
    FOR EACH ROW EXECUTE FUNCTION FunAuditRow('pccode', 'mstprojectpcreport', 'pccode');
