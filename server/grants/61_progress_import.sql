-- Privileges of the progress import functions. Run after the procedure files
-- and 00_base.sql; safe to re-run. In no role (called only inside the SECURITY
-- DEFINER functions): FunProjectSPKProgressImportCommit, FunProgressImportPlace.

-- What the site client calls.
GRANT EXECUTE ON FUNCTION procProjectSPKProgressImportB(varchar, varchar) TO sa;
GRANT EXECUTE ON FUNCTION procProjectSPKProgressImportM(integer, integer, varchar, varchar, varchar, varchar, integer, varchar, varchar, integer) TO sa;
GRANT EXECUTE ON FUNCTION procProjectSPKProgressImportD(integer, varchar, varchar, integer, numeric, varchar, integer) TO sa;
GRANT EXECUTE ON FUNCTION procProjectSPKProgressImportView(integer) TO sa;
GRANT EXECUTE ON FUNCTION procProjectSPKProgressImportSubmit(integer, varchar, varchar) TO sa;
GRANT EXECUTE ON FUNCTION procProjectSPKProgressImportClear(integer, varchar) TO sa;
