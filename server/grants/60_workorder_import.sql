-- Work-order import functions, per role. Safe to re-run.
-- Not placed in any role (called only inside SECURITY DEFINER functions):
-- FunProjectSPKImportWhere, FunProjectSPKImportRows, FunProjectSPKImportCheck,
-- FunProjectSPKImportOwn.

-- ---------------------------------------------------------------- sa
GRANT EXECUTE ON FUNCTION procProjectSPKImportB(varchar, varchar) TO sa;
GRANT EXECUTE ON FUNCTION procProjectSPKImportM1(integer, varchar, varchar, varchar, integer, integer, varchar, numeric, numeric, boolean, varchar, varchar, varchar, integer) TO sa;
GRANT EXECUTE ON FUNCTION procProjectSPKImportD(integer, varchar, integer, integer, varchar, integer, numeric, numeric, varchar, varchar, varchar, varchar, integer) TO sa;
GRANT EXECUTE ON FUNCTION procProjectSPKImportM2(integer, varchar, varchar) TO sa;
GRANT EXECUTE ON FUNCTION procProjectSPKImportView(integer, varchar, varchar) TO sa;
GRANT EXECUTE ON FUNCTION procProjectSPKImportSubmit(integer, varchar, varchar) TO sa;
GRANT EXECUTE ON FUNCTION procProjectSPKImportClear(integer, varchar, varchar) TO sa;
