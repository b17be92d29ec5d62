-- Master data: what the site client calls, granted to sa. Run after the
-- procedure files on every install and upgrade; safe to re-run.

GRANT EXECUTE ON FUNCTION FunNullIfBlank(varchar) TO sa;
GRANT EXECUTE ON FUNCTION FunTextToDate(varchar) TO sa;
GRANT EXECUTE ON FUNCTION procCompanyEntry(varchar, varchar, varchar, integer, varchar, integer, integer, varchar, varchar, varchar, varchar, varchar, varchar, varchar, varchar, varchar, varchar, varchar, varchar, varchar, varchar, varchar) TO sa;
GRANT EXECUTE ON FUNCTION procEmployeeEntry(varchar, varchar, varchar, integer, varchar, varchar, varchar, varchar, integer, integer, varchar, varchar, varchar, varchar, varchar, varchar, integer, varchar, varchar, varchar, integer, integer, integer, varchar, varchar, timestamp, integer, timestamp, timestamp, integer) TO sa;
GRANT EXECUTE ON FUNCTION procEmployeeResign(varchar, varchar, integer, integer, varchar, timestamp) TO sa;
GRANT EXECUTE ON FUNCTION procProjectGeneralSubmit(varchar, varchar, integer, integer, integer, varchar, varchar, timestamp, timestamp, integer, varchar, varchar, varchar, varchar, varchar, numeric, numeric, integer, integer, numeric, varchar, varchar, integer, integer, varchar, varchar, varchar, varchar, numeric, integer, varchar, integer, integer) TO sa;
GRANT EXECUTE ON FUNCTION procProjectTeamSubmit(varchar, varchar, varchar, integer, integer, integer, integer, timestamp, timestamp, numeric, numeric, boolean, boolean, boolean, boolean, numeric, boolean, numeric, integer, integer) TO sa;

-- The registers and pickers read these views (SELECT on every table and view
-- comes with 00_base.sql; named here so the module's reads are in one place).
GRANT SELECT ON vwProjectCompany, vwEmployee, vwProjectRegister TO sa;
