-- Budget (RAP) against realization: what payments and petty cash have realized on each
-- budget line, and what approved or submitted work orders still commit beyond it.

CREATE OR REPLACE FUNCTION FunElementTypeName(ElementType varchar)
RETURNS varchar
LANGUAGE sql
IMMUTABLE
AS $$
    SELECT CASE FunElementTypeName.ElementType
               WHEN '01' THEN 'MATERIAL'
               WHEN '02' THEN 'UPAH'
               WHEN '03' THEN 'ANALISA'
               WHEN '04' THEN 'OVERHEAD'
               WHEN '05' THEN 'PERALATAN'
               WHEN '06' THEN 'INVENTARIS'
               WHEN '07' THEN 'SUBKON'
               ELSE 'LAIN-LAIN'
           END;
$$;
COMMENT ON FUNCTION FunElementTypeName(varchar) IS
    'Name of an element type code: 01 MATERIAL, 02 UPAH, 03 ANALISA, 04 OVERHEAD, 05 PERALATAN, 06 INVENTARIS, 07 SUBKON; anything else (null and empty included) LAIN-LAIN.';

-- One row per realizing transaction line of a project: payment lines of payments that are
-- not cancelled, and petty-cash lines of vouchers that are not cancelled.
CREATE OR REPLACE FUNCTION FunProjectRAPTransactions(ProjectID integer)
RETURNS TABLE (
    TransactionCode varchar(50),
    TransactionType varchar(50),
    ReceiptCode varchar(50),
    ReceiptDate timestamp,
    ReceiptPayee varchar(100),
    TransactionBy varchar(100),
    TransactionBy2 varchar(100),
    ReceiptIndex integer,
    RAP2ID integer,
    TransactionDesc varchar(1000),
    MeasurementID integer,
    TransactionQuantity numeric(18, 3),
    TransactionPriceAmount numeric(18, 2),
    TransactionTotalAmount numeric(32, 5))
LANGUAGE sql
STABLE
AS $$
    SELECT CAST(pay.SPKCode AS varchar(50)),
           CAST('SPK' AS varchar(50)),
           CAST(pay.ReceiptCode AS varchar(50)),
           coalesce(b.PaymentDate, pay.PaymentDate, b.PaymentPeriodEnd),
           CAST(c.CompanyName AS varchar(100)),
           CAST('SPK Mandor' AS varchar(100)),
           CAST(st.StatusName AS varchar(100)),
           pay.PaymentIndex,
           d.RAP2ID,
           CAST(d.SPKDWorkDesc AS varchar(1000)),
           d.MeasurementID,
           CAST(pd.PaymentQuantity AS numeric(18, 3)),
           d.SPKDPriceAmount,
           CAST(pd.PaymentQuantity * d.SPKDPriceAmount AS numeric(32, 5))
    FROM mstProjectSPK s
    JOIN mstProjectSPKPayment pay ON pay.SPKCode = s.SPKCode
    JOIN mstProjectSPKPaymentBatch b ON b.ReceiptCode = pay.ReceiptCode
    JOIN mstProjectSPKPaymentDetail pd
      ON pd.SPKCode = pay.SPKCode AND pd.PaymentIndex = pay.PaymentIndex
    JOIN mstProjectSPKDetail d ON d.SPKCode = pd.SPKCode AND d.SPKDIndex = pd.SPKDIndex
    LEFT JOIN mstCompany c ON c.CompanyID = s.CompanyID
    LEFT JOIN prefStatus st ON st.StatusID = pay.StatusID
    WHERE s.ProjectID = FunProjectRAPTransactions.ProjectID
      AND pay.StatusID <> 3
    UNION ALL
    SELECT CAST(coalesce(pc.PCCode, pc.ReceiptCode) AS varchar(50)),
           CAST('PC' AS varchar(50)),
           pc.ReceiptCode,
           pc.ReceiptDate,
           pc.ReceiptPayee,
           CAST(pc.ReceiptType AS varchar(100)),
           CAST(dep.DepartmentName AS varchar(100)),
           pd.PCDIndex,
           pd.RAP2ID,
           CAST(coalesce(pd.PCDDesc, pc.ReceiptDesc) AS varchar(1000)),
           pd.MeasurementID,
           pd.PCDQuantity,
           pd.PCDPriceAmount,
           CAST(pd.PCDQuantity * pd.PCDPriceAmount AS numeric(32, 5))
    FROM mstProjectPC pc
    JOIN mstProjectPCDetail pd ON pd.ReceiptCode = pc.ReceiptCode
    LEFT JOIN mstDepartment dep ON dep.DepartmentID = pc.DepartmentID
    WHERE pc.ProjectID = FunProjectRAPTransactions.ProjectID
      AND pc.StatusID <> 3;
$$;
COMMENT ON FUNCTION FunProjectRAPTransactions(integer) IS
    'Internal: read by the budget functions only. Realizing transaction lines of a project. Type SPK: one row per payment line of a payment that is not cancelled (status <> 3), quantity = paid quantity, price = the work-order line price, total = quantity x price (not rounded); code = work order, receipt = payment receipt, date = the receipt''s payment date (else the payment''s, else the period end), payee = the foreman''s company, by = "SPK Mandor", by2 = the payment status name. Type PC: one row per petty-cash line of a voucher that is not cancelled, total = quantity x price; code = the petty-cash report (LPP) or, before it is reported, the voucher; by = the voucher type, by2 = the department.';

CREATE OR REPLACE FUNCTION procProjectRAPRealizationView(ProjectID integer)
RETURNS SETOF typProjectRAPRealization
LANGUAGE plpgsql
STABLE
SECURITY DEFINER
SET search_path = public
-- A year of a large project sorts and hashes in memory; JIT start-up costs more than it saves.
SET work_mem = '64MB'
SET jit = off
AS $$
BEGIN
    RETURN QUERY

        WITH realized AS (
            SELECT t.RAP2ID,
                   sum(t.TransactionQuantity) AS Quantity,
                   sum(t.TransactionTotalAmount) AS Amount
            FROM FunProjectRAPTransactions(procProjectRAPRealizationView.ProjectID) t
            GROUP BY t.RAP2ID
        ),
        -- What approved or submitted work orders still owe beyond their paid volume, per line.
        paid AS (
            SELECT pd.SPKCode, pd.SPKDIndex, sum(pd.PaymentQuantity) AS Quantity
            FROM mstProjectSPK s
            JOIN mstProjectSPKPayment pay ON pay.SPKCode = s.SPKCode
            JOIN mstProjectSPKPaymentDetail pd
              ON pd.SPKCode = pay.SPKCode AND pd.PaymentIndex = pay.PaymentIndex
            WHERE s.ProjectID = procProjectRAPRealizationView.ProjectID
              AND s.StatusID IN (2, 11)
              AND pay.StatusID <> 3
            GROUP BY pd.SPKCode, pd.SPKDIndex
        ),
        open_lines AS (
            SELECT d.RAP2ID,
                   greatest(d.SPKDQuantity - coalesce(paid.Quantity, 0), 0) AS Quantity,
                   d.SPKDPriceAmount AS Price
            FROM mstProjectSPK s
            JOIN mstProjectSPKDetail d ON d.SPKCode = s.SPKCode
            LEFT JOIN paid ON paid.SPKCode = d.SPKCode AND paid.SPKDIndex = d.SPKDIndex
            WHERE s.ProjectID = procProjectRAPRealizationView.ProjectID
              AND s.StatusID IN (2, 11)
        ),
        committed AS (
            SELECT o.RAP2ID, sum(o.Quantity) AS Quantity, sum(o.Quantity * o.Price) AS Amount
            FROM open_lines o
            GROUP BY o.RAP2ID
        ),
        -- Materialized: its leader look-ups run once, not once per budget line.
        project AS MATERIALIZED (
            SELECT p.ProjectID, p.ProjectCode, p.ProjectName, p.City, p.Province,
                   CAST(po.CompanyName AS varchar(100)) AS CompanyName,
                   (SELECT pl.ProjectManager FROM vwProjectLeader pl WHERE pl.ProjectID = p.ProjectID) AS ProjectManager,
                   (SELECT pl.ProjectDirector FROM vwProjectLeader pl WHERE pl.ProjectID = p.ProjectID) AS ProjectDirector
            FROM mstProject p
            LEFT JOIN mstCompany po ON po.CompanyID = p.ProjectClientCompanyID
            WHERE p.ProjectID = procProjectRAPRealizationView.ProjectID
        ),
        lines AS (
            SELECT r2.*,
                   coalesce(rz.Quantity, 0) AS RealQty,
                   coalesce(rz.Amount, 0) AS RealAmount,
                   coalesce(cm.Quantity, 0) AS CommQty,
                   coalesce(cm.Amount, 0) AS CommAmount
            FROM mstProjectRAP2 r2
            LEFT JOIN realized rz ON rz.RAP2ID = r2.RAP2ID
            LEFT JOIN committed cm ON cm.RAP2ID = r2.RAP2ID
            WHERE r2.ProjectID = procProjectRAPRealizationView.ProjectID
        )
        SELECT CAST(row_number() OVER (ORDER BY co.CoaCode COLLATE "C", l.RAPIndex, l.RAP2Index,
                                              l.RAP2ID) AS integer),
               l.ProjectID,
               l.RAP2ID,
               l.CoaID,
               l.RAPIndex,
               l.RAP2Index,
               l.ElementID,
               l.MeasurementID,
               l.RAP2Desc,
               r.RAPDesc,
               CAST(FunElementTypeName(e.ElementType) AS varchar(100)),
               l.RAPQuantity,
               l.RAPPriceAmount,
               l.RAPTotalAmount,
               l.IsValidateType,
               CAST(l.RealQty AS numeric(18, 3)),
               CAST(CASE WHEN l.RealQty = 0 THEN 0 ELSE round(l.RealAmount / l.RealQty, 2) END
                    AS numeric(18, 2)),
               CAST(round(l.RealAmount, 2) AS numeric(18, 2)),
               co.Category,
               co.CategorySub,
               co.CoaFullName,
               co.CoaCode,
               co.CategoryCode,
               co.CategorySubCode,
               co.CoaName,
               co.CategoryName,
               co.CategorySubName,
               CAST(e.ElementType AS varchar(5)),
               CAST(e.ElementCode AS varchar(20)),
               CAST(e.ElementName AS varchar(100)),
               pr.ProjectName,
               pr.City,
               pr.Province,
               r.RAPLocation,
               pr.CompanyName,
               CAST(m.MeasurementCode AS varchar(25)),
               pr.ProjectCode,
               CAST(l.RAPQuantity - l.RealQty AS numeric(18, 3)),
               CAST(round(l.RAPTotalAmount - l.RealAmount, 2) AS numeric(18, 2)),
               CAST(CASE WHEN l.RAPTotalAmount = 0 THEN 0
                         ELSE round((l.RAPTotalAmount - l.RealAmount) / l.RAPTotalAmount * 100, 2)
                    END AS numeric(18, 2)),
               pr.ProjectManager,
               pr.ProjectDirector,
               l.RAPModel,
               CAST(l.CommQty AS numeric(18, 3)),
               CAST(round(l.CommAmount, 2) AS numeric(18, 2)),
               CAST(l.RAPQuantity - l.RealQty - l.CommQty AS numeric(18, 3)),
               CAST(round(l.RAPTotalAmount - l.RealAmount - l.CommAmount, 2) AS numeric(18, 2))
        FROM lines l
        CROSS JOIN project pr
        LEFT JOIN mstProjectRAP r
          ON r.ProjectID = l.ProjectID AND r.CoaID = l.CoaID AND r.RAPIndex = l.RAPIndex
        LEFT JOIN vwCOA co ON co.CoaID = l.CoaID
        LEFT JOIN mstElement e ON e.ElementID = l.ElementID
        LEFT JOIN prefMeasurement m ON m.MeasurementID = l.MeasurementID
        -- Codes sort byte by byte: the same order for these ASCII codes, and far
        -- cheaper than the locale's rules on a large project.
        ORDER BY co.CoaCode COLLATE "C", l.RAPIndex, l.RAP2Index, l.RAP2ID;
END;
$$;
COMMENT ON FUNCTION procProjectRAPRealizationView(integer) IS
    'Budget against realization: one row per budget line (mstProjectRAP2) of ProjectID, ordered by account code, item and line; TTID numbers the rows. Transaction* = what FunProjectRAPTransactions realized on the line: quantity and total summed (total rounded to 2 places), price = total / quantity (0 when the quantity is 0). Balance* = budget - realized; BalancePercentage = balance total / budget total x 100, 0 when the budget total is 0. Committed* = the volume of lines of work orders in status 2 or 11 not yet paid (line volume - paid volume of payments not cancelled, never below 0) and that volume x the line price; Remaining* = balance - committed. The project columns (code, name, city, province, owner company, project manager and director) repeat on every row; ElementTypeName is FunElementTypeName(ElementType). A project without budget lines gives no rows.';

CREATE OR REPLACE FUNCTION FunProjectRAPTransactionRows(ProjectID integer, RAP2ID integer)
RETURNS SETOF typProjectRAPTransaction
LANGUAGE sql
STABLE
AS $$
    -- The budget lines are ranked once (a small sort); the transactions then sort on that
    -- integer first instead of comparing account codes row by row.
    SELECT t.TransactionCode, t.TransactionType, t.ReceiptCode, t.ReceiptDate, t.ReceiptPayee,
           t.TransactionBy, t.TransactionBy2, l.RAPLocation, t.ReceiptIndex, l.CoaID, t.RAP2ID,
           t.MeasurementID, l.RAPIndex, t.TransactionDesc,
           CAST(m.MeasurementCode AS varchar(25)),
           t.TransactionQuantity, t.TransactionPriceAmount, t.TransactionTotalAmount,
           l.Category, l.CategorySub, l.CoaFullName, l.CoaCode, l.CoaName,
           l.RAPDesc, l.RAP2Desc
    FROM FunProjectRAPTransactions(FunProjectRAPTransactionRows.ProjectID) t
    JOIN (SELECT r2.RAP2ID, r2.CoaID, r2.RAPIndex, r2.RAP2Desc, r.RAPLocation, r.RAPDesc,
                 co.Category, co.CategorySub, co.CoaFullName, co.CoaCode, co.CoaName,
                 dense_rank() OVER (ORDER BY co.CoaCode COLLATE "C", r2.RAPIndex, r2.RAP2Index)
                     AS LineOrder
          FROM mstProjectRAP2 r2
          LEFT JOIN mstProjectRAP r
            ON r.ProjectID = r2.ProjectID AND r.CoaID = r2.CoaID AND r.RAPIndex = r2.RAPIndex
          LEFT JOIN vwCOA co ON co.CoaID = r2.CoaID
          WHERE r2.ProjectID = FunProjectRAPTransactionRows.ProjectID
            AND (FunProjectRAPTransactionRows.RAP2ID IS NULL
                 OR r2.RAP2ID = FunProjectRAPTransactionRows.RAP2ID)) l
      ON l.RAP2ID = t.RAP2ID
    LEFT JOIN prefMeasurement m ON m.MeasurementID = t.MeasurementID
    ORDER BY l.LineOrder, t.ReceiptDate, t.TransactionType COLLATE "C",
             t.TransactionCode COLLATE "C", t.ReceiptCode COLLATE "C", t.ReceiptIndex;
$$;
COMMENT ON FUNCTION FunProjectRAPTransactionRows(integer, integer) IS
    'Internal: read by the budget functions only. The transaction rows of FunProjectRAPTransactions for ProjectID with their budget line''s account, item and unit: every line when RAP2ID is null, else that budget line''s only. Ordered by account code, item, line, date, type, code, receipt and index.';

CREATE OR REPLACE FUNCTION procProjectRAPRealizationList(ProjectID integer, CoaID integer, RAP2ID integer)
RETURNS SETOF typProjectRAPTransaction
LANGUAGE sql
STABLE
SECURITY DEFINER
SET search_path = public
AS $$
    SELECT t.*
    FROM FunProjectRAPTransactionRows(procProjectRAPRealizationList.ProjectID,
                                      procProjectRAPRealizationList.RAP2ID) t
    WHERE t.CoaID = procProjectRAPRealizationList.CoaID
      AND procProjectRAPRealizationList.RAP2ID IS NOT NULL;
$$;
COMMENT ON FUNCTION procProjectRAPRealizationList(integer, integer, integer) IS
    'Transactions behind one budget line: the rows of FunProjectRAPTransactionRows(ProjectID, RAP2ID) whose account is CoaID (a line of another project or account gives no rows). A null RAP2ID gives no rows.';

CREATE OR REPLACE FUNCTION procProjectRAPRealizationDetailView(ProjectID integer)
RETURNS SETOF typProjectRAPTransaction
LANGUAGE sql
STABLE
SECURITY DEFINER
SET search_path = public
SET work_mem = '64MB'
SET jit = off
-- Every transaction of the project: hash joins, not one index probe per payment line (the
-- body is planned for any project, with a guess of how many lines it has).
SET enable_nestloop = off
AS $$
    SELECT t.*
    FROM FunProjectRAPTransactionRows(procProjectRAPRealizationDetailView.ProjectID, NULL) t;
$$;
COMMENT ON FUNCTION procProjectRAPRealizationDetailView(integer) IS
    'Every realizing transaction line of ProjectID (FunProjectRAPTransactionRows with no line filter), in budget order.';

CREATE OR REPLACE FUNCTION procProjectRAPRealizationMonthly(ProjectID integer)
RETURNS TABLE (RAP2ID integer, MonthStart timestamp, TransactionTotalAmount numeric(32, 5))
LANGUAGE sql
STABLE
SECURITY DEFINER
SET search_path = public
SET work_mem = '64MB'
SET jit = off
AS $$
    SELECT t.RAP2ID,
           date_trunc('month', t.ReceiptDate),
           CAST(sum(t.TransactionTotalAmount) AS numeric(32, 5))
    FROM FunProjectRAPTransactions(procProjectRAPRealizationMonthly.ProjectID) t
    WHERE t.ReceiptDate IS NOT NULL
    GROUP BY t.RAP2ID, date_trunc('month', t.ReceiptDate)
    ORDER BY 2, 1;
$$;
COMMENT ON FUNCTION procProjectRAPRealizationMonthly(integer) IS
    'What FunProjectRAPTransactions realized per budget line and calendar month (MonthStart = the first day of the month) for ProjectID; transactions without a date are left out. Ordered by month, then line.';
