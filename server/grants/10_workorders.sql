-- Work-order functions, per role. Safe to re-run.
-- Not placed in any role (called only inside SECURITY DEFINER functions): FunProjectSPKRecalc,
-- FunProjectSPKLock, FunProjectSPKBulkLines.

-- ---------------------------------------------------------------- sa
GRANT EXECUTE ON FUNCTION FunSPKStatusDesc(integer) TO sa;
GRANT EXECUTE ON FUNCTION procProjectSPKMandorEntry(varchar, varchar, varchar, varchar, varchar, timestamp, integer, integer, numeric, numeric, numeric, varchar) TO sa;
GRANT EXECUTE ON FUNCTION procProjectSPKMandorDetailEntry(varchar, varchar, integer, varchar, integer, numeric, numeric, varchar) TO sa;
GRANT EXECUTE ON FUNCTION procProjectSPKMandorDetailEntryBulk(varchar, varchar, jsonb) TO sa;
GRANT EXECUTE ON FUNCTION procProjectSPKMandorSubmit(varchar, varchar, varchar, integer, varchar) TO sa;
GRANT EXECUTE ON FUNCTION procProjectSPKMandorDelete(varchar) TO sa;
GRANT EXECUTE ON FUNCTION procProjectSPKMandorViewR2(integer, timestamp, timestamp) TO sa;
GRANT EXECUTE ON FUNCTION FunProjectSPKMandorViewRows(integer, timestamp, timestamp, bigint, bigint) TO sa;
GRANT EXECUTE ON FUNCTION FunProjectSPKMandorViewHeaders(integer, timestamp, timestamp, bigint, bigint) TO sa;
GRANT EXECUTE ON FUNCTION FunProjectSPKMandorViewLines(integer, timestamp, timestamp, bigint, bigint) TO sa;
GRANT EXECUTE ON FUNCTION FunProjectSPKMandorViewItems(integer, timestamp, timestamp, bigint, bigint) TO sa;
GRANT EXECUTE ON FUNCTION FunProjectSPKMandorViewProject(integer) TO sa;

-- ---------------------------------------------------------------- sa: budget rules (10_budget_common.sql)
GRANT EXECUTE ON FUNCTION FunRAPCommittedVolume(integer) TO sa;

-- ---------------------------------------------------------------- skm_office
GRANT EXECUTE ON FUNCTION procProjectSPKMandorSetStatus(varchar, integer, varchar, varchar) TO skm_office;
