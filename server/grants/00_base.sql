-- Privileges of the base schema, the shell and the common functions. Runs after
-- the procedure files on every install and upgrade, before the modules' grants
-- files (NN_<module>.sql); safe to re-run.
--
-- Roles:
--   sa          the site client: reads the tables and views (not the password
--               hashes), deletes from the two tables the client deletes from
--               directly, and executes the functions placed in it below and in
--               the modules' files.
--   skm_office  the approving office: executes the status changes (approve,
--               terminate, close, cancel) placed in it by the modules' files.
-- A function is executable by nobody until a grants file places it in a role.

REVOKE ALL ON SCHEMA public FROM PUBLIC;
GRANT USAGE ON SCHEMA public TO sa, skm_office;
REVOKE ALL ON SCHEMA skm_crypto FROM PUBLIC;

-- Tables: sa reads; nobody but the owner writes.
REVOKE ALL ON ALL TABLES IN SCHEMA public FROM PUBLIC;
REVOKE ALL ON ALL TABLES IN SCHEMA public FROM sa;
REVOKE ALL ON ALL TABLES IN SCHEMA public FROM skm_office;
GRANT SELECT ON ALL TABLES IN SCHEMA public TO sa;
GRANT DELETE ON mstProjectTeam, mstProjectPCDetail TO sa;

-- Password hashes are not readable: admUser is granted column by column.
REVOKE SELECT ON admUser FROM sa;
GRANT SELECT (UserID, UserCode, UserName, PolicyID, ProjectAccess, EmployeeID, IsActive,
              EntryBy, EntryFrom, EntryTime, ModifyBy, ModifyFrom, ModifyTime)
    ON admUser TO sa;

REVOKE ALL ON ALL SEQUENCES IN SCHEMA public FROM PUBLIC;
REVOKE ALL ON ALL SEQUENCES IN SCHEMA public FROM sa;

-- Functions: nobody, then per function below and in the modules' files.
REVOKE ALL ON ALL FUNCTIONS IN SCHEMA public FROM PUBLIC;
REVOKE ALL ON ALL FUNCTIONS IN SCHEMA public FROM sa;
REVOKE ALL ON ALL FUNCTIONS IN SCHEMA public FROM skm_office;
ALTER DEFAULT PRIVILEGES IN SCHEMA public REVOKE EXECUTE ON FUNCTIONS FROM PUBLIC;

-- Not placed in any role (called only inside SECURITY DEFINER functions or as
-- triggers): FunPasswordMatches, FunLoginLockedUntil, FunLoginFailed, FunAuditActor,
-- FunUserPasswordHashRow, FunAuditRow.

-- ---------------------------------------------------------------- sa: common
GRANT EXECUTE ON FUNCTION FunHasil(varchar, varchar) TO sa;
GRANT EXECUTE ON FUNCTION FunStatusName(integer) TO sa;
GRANT EXECUTE ON FUNCTION FunStatusDesc(integer) TO sa;
GRANT EXECUTE ON FUNCTION FunSetting(varchar) TO sa;
GRANT EXECUTE ON FUNCTION FunSettingNumeric(varchar, numeric) TO sa;
GRANT EXECUTE ON FUNCTION FunDepartmentID(varchar) TO sa;
GRANT EXECUTE ON FUNCTION FunTerbilangHundreds(integer) TO sa;
GRANT EXECUTE ON FUNCTION FunTerbilangBelowTrillion(varchar) TO sa;
GRANT EXECUTE ON FUNCTION FunTerbilangReal(numeric) TO sa;

-- ---------------------------------------------------------------- sa: shell
GRANT EXECUTE ON FUNCTION procLogin(varchar, varchar, varchar) TO sa;
GRANT EXECUTE ON FUNCTION procChangePassword(varchar, varchar, varchar, varchar, varchar) TO sa;
GRANT EXECUTE ON FUNCTION procAuditHistory(varchar, varchar) TO sa;
