-- Privileges of the payment functions. Run after the procedure files and
-- 00_base.sql; safe to re-run. In no role (called only inside the SECURITY
-- DEFINER functions): FunProjectSPKPaymentCompute, FunPaymentDateText,
-- FunSPKPaymentStatusOrder.

-- What the site client calls.
GRANT EXECUTE ON FUNCTION procProjectSPKPaymentBatchEntry(varchar, varchar, varchar, varchar, integer, integer, varchar, varchar) TO sa;
GRANT EXECUTE ON FUNCTION procProjectSPKPaymentDelete2(varchar) TO sa;
GRANT EXECUTE ON FUNCTION procProjectSPKMandorPaymentEntry2(varchar, varchar, varchar, varchar, varchar, integer, varchar, varchar) TO sa;
GRANT EXECUTE ON FUNCTION procProjectSPKMandorPaymentDetailEntry(varchar, varchar, varchar, integer, integer, numeric, numeric) TO sa;
GRANT EXECUTE ON FUNCTION procProjectSPKMandorPaymentEntry2Update(varchar, varchar, integer) TO sa;
GRANT EXECUTE ON FUNCTION procProjectSPKMandorPaymentSave(varchar, varchar, varchar, varchar, integer, jsonb) TO sa;
GRANT EXECUTE ON FUNCTION procProjectSPKMandorPaymentDelete2(varchar, varchar, integer) TO sa;
GRANT EXECUTE ON FUNCTION procProjectSPKMandorPaymentSubmit(varchar, varchar, varchar, varchar) TO sa;
GRANT EXECUTE ON FUNCTION procProjectSPKMandorPaymentView3(integer, timestamp, timestamp) TO sa;
GRANT EXECUTE ON FUNCTION procProjectSPKMandorPaymentEntry2View(varchar) TO sa;
GRANT EXECUTE ON FUNCTION procProjectSPKMandorPaymentSPKList(integer, integer) TO sa;
GRANT EXECUTE ON FUNCTION procProjectSPKMandorPaymentSPKInfo(varchar) TO sa;
GRANT EXECUTE ON FUNCTION procProjectSPKMandorPaymentDetailList(varchar, integer) TO sa;
GRANT EXECUTE ON FUNCTION procProjectSPKMandorPaymentPrint(varchar) TO sa;
GRANT EXECUTE ON FUNCTION procProjectSPKMandorPaymentPrint2(varchar) TO sa;
GRANT EXECUTE ON FUNCTION FunRoundHalfEven(numeric, integer) TO sa;
GRANT EXECUTE ON FUNCTION FunSPKPaymentStatusDesc(integer) TO sa;

-- Internal helpers: nobody.
REVOKE EXECUTE ON FUNCTION FunProjectSPKPaymentCompute(varchar, integer) FROM sa;
REVOKE EXECUTE ON FUNCTION FunPaymentDateText(varchar) FROM sa;
REVOKE EXECUTE ON FUNCTION FunSPKPaymentStatusOrder(integer) FROM sa;

-- The approving office's status changes (approve, close, cancel), not the site.
GRANT USAGE ON SCHEMA public TO skm_office;
REVOKE EXECUTE ON FUNCTION procProjectSPKMandorPaymentSetStatus(varchar, integer, varchar, varchar) FROM sa;
GRANT EXECUTE ON FUNCTION procProjectSPKMandorPaymentSetStatus(varchar, integer, varchar, varchar) TO skm_office;
