-- Material-request functions, per role. Safe to re-run.
-- Not placed in any role (called only inside SECURITY DEFINER functions): FunProjectPKMSetStatus.

-- ---------------------------------------------------------------- sa
GRANT EXECUTE ON FUNCTION procProjectPKMView(varchar, integer, timestamp, timestamp) TO sa;
GRANT EXECUTE ON FUNCTION procMaterialList() TO sa;
GRANT EXECUTE ON FUNCTION FunPKMStatusDesc(integer) TO sa;
GRANT EXECUTE ON FUNCTION procProjectPKMEntry(varchar, varchar, varchar, varchar, timestamp, integer, varchar) TO sa;
GRANT EXECUTE ON FUNCTION procProjectPKMDetailEntry(varchar, varchar, integer, integer, integer, varchar, varchar, varchar, varchar, numeric, timestamp, varchar) TO sa;
GRANT EXECUTE ON FUNCTION procProjectPKMSubmit(varchar, varchar, varchar, integer, varchar) TO sa;
GRANT EXECUTE ON FUNCTION procProjectPKMVoid(varchar, varchar, varchar, integer, varchar) TO sa;
