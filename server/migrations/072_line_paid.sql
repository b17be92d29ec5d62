-- The volume paid against each work-order line, kept as payments change instead of summed on
-- every read: a register of a year has 100,000 lines and summing their payments took longer
-- than reading the lines themselves.
--
-- A line's figure is the sum of PaymentQuantity over its payment details whose payment is not
-- cancelled (status 3). Triggers recompute it from those rows whenever a detail or a payment's
-- status changes: the line's row is locked first, so a concurrent payment of the same line
-- waits, and the sum then read sees it committed (a delta kept per change would depend on the
-- order in which cascaded deletes fire).

CREATE TABLE sumProjectSPKDetailPaid (
    SPKCode varchar(50) NOT NULL,
    SPKDIndex integer NOT NULL,
    PaidQuantity numeric(32, 8) NOT NULL DEFAULT 0,
    PRIMARY KEY (SPKCode, SPKDIndex),
    FOREIGN KEY (SPKCode, SPKDIndex)
        REFERENCES mstProjectSPKDetail (SPKCode, SPKDIndex) ON UPDATE CASCADE ON DELETE CASCADE
);
COMMENT ON TABLE sumProjectSPKDetailPaid IS
    'A sum kept by the server, not a business row: volume paid against a work-order line (payments not cancelled), kept by triggers on mstProjectSPKPaymentDetail and mstProjectSPKPayment. A line without a row has nothing paid.';

CREATE FUNCTION FunSPKLinePaidRefresh(ForSPKCode varchar, ForSPKDIndex integer)
RETURNS void
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = public
AS $$
DECLARE
    v_paid numeric;
BEGIN
    -- Waits for a concurrent change of the same line; gone lines have nothing to keep.
    PERFORM 1 FROM mstProjectSPKDetail d
    WHERE d.SPKCode = ForSPKCode AND d.SPKDIndex = ForSPKDIndex
    FOR NO KEY UPDATE;
    IF NOT FOUND THEN
        RETURN;
    END IF;
    SELECT sum(pd.PaymentQuantity) INTO v_paid
    FROM mstProjectSPKPaymentDetail pd
    JOIN mstProjectSPKPayment pay
      ON pay.SPKCode = pd.SPKCode AND pay.PaymentIndex = pd.PaymentIndex
    WHERE pd.SPKCode = ForSPKCode AND pd.SPKDIndex = ForSPKDIndex AND pay.StatusID <> 3;
    IF v_paid IS NULL THEN
        DELETE FROM sumProjectSPKDetailPaid p
        WHERE p.SPKCode = ForSPKCode AND p.SPKDIndex = ForSPKDIndex;
    ELSE
        INSERT INTO sumProjectSPKDetailPaid (SPKCode, SPKDIndex, PaidQuantity)
        VALUES (ForSPKCode, ForSPKDIndex, v_paid)
        ON CONFLICT (SPKCode, SPKDIndex) DO UPDATE SET PaidQuantity = EXCLUDED.PaidQuantity;
    END IF;
END;
$$;
COMMENT ON FUNCTION FunSPKLinePaidRefresh(varchar, integer) IS
    'Internal: recomputes the sumProjectSPKDetailPaid row of one work-order line from its payment details (payments not cancelled), under a lock of the line.';

CREATE FUNCTION FunSPKPaymentDetailPaidTrigger()
RETURNS trigger
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = public
AS $$
BEGIN
    IF TG_OP IN ('UPDATE', 'DELETE') THEN
        PERFORM FunSPKLinePaidRefresh(OLD.SPKCode, OLD.SPKDIndex);
    END IF;
    IF TG_OP IN ('INSERT', 'UPDATE')
       AND (TG_OP = 'INSERT' OR NEW.SPKCode <> OLD.SPKCode OR NEW.SPKDIndex <> OLD.SPKDIndex) THEN
        PERFORM FunSPKLinePaidRefresh(NEW.SPKCode, NEW.SPKDIndex);
    END IF;
    RETURN NULL;
END;
$$;

CREATE FUNCTION FunSPKPaymentPaidTrigger()
RETURNS trigger
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = public
AS $$
BEGIN
    PERFORM FunSPKLinePaidRefresh(pd.SPKCode, pd.SPKDIndex)
    FROM mstProjectSPKPaymentDetail pd
    WHERE pd.SPKCode = NEW.SPKCode AND pd.PaymentIndex = NEW.PaymentIndex;
    RETURN NULL;
END;
$$;

COMMENT ON FUNCTION FunSPKPaymentDetailPaidTrigger() IS
    'Trigger of mstProjectSPKPaymentDetail: recomputes the paid volume of the lines a detail leaves and joins.';
COMMENT ON FUNCTION FunSPKPaymentPaidTrigger() IS
    'Trigger of mstProjectSPKPayment: recomputes the paid volume of the payment''s lines when it is cancelled or restored.';

CREATE TRIGGER trgLinePaid AFTER INSERT OR UPDATE OF SPKCode, SPKDIndex, PaymentQuantity OR DELETE
    ON mstProjectSPKPaymentDetail
    FOR EACH ROW EXECUTE FUNCTION FunSPKPaymentDetailPaidTrigger();
CREATE TRIGGER trgLinePaid AFTER UPDATE OF StatusID ON mstProjectSPKPayment
    FOR EACH ROW WHEN ((OLD.StatusID = 3) IS DISTINCT FROM (NEW.StatusID = 3))
    EXECUTE FUNCTION FunSPKPaymentPaidTrigger();

INSERT INTO sumProjectSPKDetailPaid (SPKCode, SPKDIndex, PaidQuantity)
SELECT pd.SPKCode, pd.SPKDIndex, sum(pd.PaymentQuantity)
FROM mstProjectSPKPaymentDetail pd
JOIN mstProjectSPKPayment pay ON pay.SPKCode = pd.SPKCode AND pay.PaymentIndex = pd.PaymentIndex
WHERE pay.StatusID <> 3
GROUP BY pd.SPKCode, pd.SPKDIndex;
