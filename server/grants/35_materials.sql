-- Material-request functions, per role. Safe to re-run.

-- ---------------------------------------------------------------- sa
GRANT EXECUTE ON FUNCTION procProjectPKMView(varchar, integer, timestamp, timestamp) TO sa;
GRANT EXECUTE ON FUNCTION procMaterialList() TO sa;
