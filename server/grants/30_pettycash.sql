-- Petty-cash functions, per role. Safe to re-run.
-- Not placed in any role (called only inside SECURITY DEFINER functions or
-- as a trigger): FunNextCode, FunProjectPCDetailGuard.

-- ---------------------------------------------------------------- sa
GRANT EXECUTE ON FUNCTION FunPCStatusDesc(integer) TO sa;
GRANT EXECUTE ON FUNCTION FunPCStatusOrder(integer) TO sa;
GRANT EXECUTE ON FUNCTION FunIsAutoCode(varchar) TO sa;
GRANT EXECUTE ON FUNCTION FunProjectPCPrefix(varchar, integer, timestamp) TO sa;
GRANT EXECUTE ON FUNCTION FunProjectLeaderName(integer, varchar) TO sa;
GRANT EXECUTE ON FUNCTION procProjectPCReceiptEntry2(varchar, varchar, varchar, integer, varchar, varchar, timestamp, varchar, varchar, varchar) TO sa;
GRANT EXECUTE ON FUNCTION procProjectPCReceiptDetailEntry(varchar, varchar, varchar, varchar, integer, integer, integer, integer, varchar, numeric, numeric) TO sa;
GRANT EXECUTE ON FUNCTION procProjectPCReceiptSave(varchar, varchar, varchar, integer, varchar, varchar, timestamp, varchar, varchar, varchar, jsonb) TO sa;
GRANT EXECUTE ON FUNCTION procProjectPCReceiptDelete(varchar, varchar, varchar, varchar) TO sa;
GRANT EXECUTE ON FUNCTION procProjectPCGenerateEntry(varchar, varchar, varchar, varchar, integer, varchar, varchar, boolean) TO sa;
GRANT EXECUTE ON FUNCTION procProjectPCGenerateSave(varchar, varchar, varchar, varchar, integer, varchar, jsonb) TO sa;
GRANT EXECUTE ON FUNCTION procProjectPCSubmit(varchar, varchar, varchar, varchar) TO sa;
GRANT EXECUTE ON FUNCTION procProjectPCView(varchar, integer, timestamp, timestamp) TO sa;
GRANT EXECUTE ON FUNCTION procProjectPCGenerateList(varchar, integer, varchar) TO sa;
GRANT EXECUTE ON FUNCTION procProjectPCPrint(varchar) TO sa;
GRANT EXECUTE ON FUNCTION procProjectPCSummaryPrint(varchar) TO sa;
GRANT EXECUTE ON FUNCTION procProjectReceiptPrint(varchar) TO sa;

-- ---------------------------------------------------------------- skm_office
GRANT EXECUTE ON FUNCTION procProjectPCSetStatus(varchar, integer, varchar, varchar) TO skm_office;
