-- Business rules shared by several modules: the committed volume of a budget
-- line.
-- Views here are re-created with the functions on every install/upgrade; a
-- migration that changes a column they read drops the view first.

-- Committed volume of a budget line: what is already promised to foremen or
-- spent through petty cash against it.
--   * work-order lines whose work order (mstProjectSPK) is in status 2
--     (approved), 11 (submitted) or 5 (terminated: the work done stays
--     committed);
--   * petty-cash lines whose voucher (mstProjectPC, joined on ReceiptCode) is
--     in status 2 or 11. A voucher carries the status of the petty-cash report
--     it was put into (0 while in none), so this counts the vouchers of
--     submitted and approved reports.
-- Lines are summed per budget line and grouped with the line's own project:
-- a filter on ProjectID (or on RAP2ID) reaches the sums, so a query over one
-- project reads only that project's lines.
CREATE OR REPLACE VIEW vwProjectRAPCommitted AS
SELECT r2.RAP2ID,
       CAST(coalesce(c.Quantity, 0) AS numeric) AS CommittedQuantity,
       r2.ProjectID
FROM mstProjectRAP2 r2
LEFT JOIN (
    SELECT x.ProjectID, x.RAP2ID, sum(x.Quantity) AS Quantity
    FROM (SELECT ri.ProjectID, d.RAP2ID, d.SPKDQuantity AS Quantity
          FROM mstProjectSPKDetail d
          JOIN mstProjectSPK s ON s.SPKCode = d.SPKCode
          JOIN mstProjectRAP2 ri ON ri.RAP2ID = d.RAP2ID
          WHERE s.StatusID IN (2, 11, 5)
          UNION ALL
          SELECT ri.ProjectID, pd.RAP2ID, pd.PCDQuantity
          FROM mstProjectPCDetail pd
          JOIN mstProjectPC p ON p.ReceiptCode = pd.ReceiptCode
          JOIN mstProjectRAP2 ri ON ri.RAP2ID = pd.RAP2ID
          WHERE p.StatusID IN (2, 11)) x
    GROUP BY x.ProjectID, x.RAP2ID) c
  ON c.ProjectID = r2.ProjectID AND c.RAP2ID = r2.RAP2ID;
COMMENT ON VIEW vwProjectRAPCommitted IS
    'Committed volume of every budget line (RAP2ID, CommittedQuantity, ProjectID): work-order lines in status 2, 11 or 5 plus petty-cash lines whose voucher is in status 2 or 11; 0 when none. Join on RAP2ID and ProjectID so a project filter reaches the sums.';

CREATE OR REPLACE FUNCTION FunRAPCommittedVolume(RAP2ID integer)
RETURNS numeric
LANGUAGE sql STABLE
SET search_path = public
AS $$
    SELECT coalesce((SELECT v.CommittedQuantity
                     FROM vwProjectRAPCommitted v
                     WHERE v.RAP2ID = FunRAPCommittedVolume.RAP2ID), 0);
$$;
COMMENT ON FUNCTION FunRAPCommittedVolume(integer) IS
    'Committed volume of budget line RAP2ID as vwProjectRAPCommitted computes it: work-order lines in status 2, 11 or 5 plus petty-cash lines whose voucher is in status 2 or 11. 0 (never null) for a line nothing is committed against or an unknown line.';
