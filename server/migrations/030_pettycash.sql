-- Petty cash: the petty-cash report (LPP) as a record of its own, the counter
-- behind automatic codes, the rules that keep vouchers and their lines
-- consistent, and the budget-line view of the voucher dialog.

-- One petty-cash report. Its vouchers point at it through mstProjectPC.PCCode
-- and carry its status and date as a copy (the register and the committed
-- volume read the voucher). Status: 1 entry, 11 submitted, 2 approved,
-- 5 closed, 3 cancelled. The petty-cash functions create the record before
-- any voucher names it; PCCode carries no foreign key so that vouchers loaded
-- from elsewhere with a report code stay loadable (printing reads the vouchers).
CREATE TABLE mstProjectPCReport (
    PCCode varchar(50) PRIMARY KEY,
    PCDate timestamp NOT NULL,
    ProjectID integer NOT NULL REFERENCES mstProject (ProjectID),
    DepartmentID integer REFERENCES mstDepartment (DepartmentID),
    StatusID integer NOT NULL DEFAULT 1 REFERENCES prefStatus (StatusID),
    StatusDesc varchar(256),
    EntryBy varchar(100),
    EntryFrom varchar(100),
    EntryTime timestamp DEFAULT localtimestamp,
    ModifyBy varchar(100),
    ModifyFrom varchar(100),
    ModifyTime timestamp,
    CONSTRAINT ckPCReportStatus CHECK (StatusID IN (1, 11, 2, 5, 3))
);
CREATE INDEX ixPCReportProject ON mstProjectPCReport (ProjectID, PCDate);

-- Reports made before this table existed get their record.
INSERT INTO mstProjectPCReport (PCCode, PCDate, ProjectID, DepartmentID, StatusID, StatusDesc,
                                EntryBy, EntryFrom)
SELECT DISTINCT ON (pc.PCCode) pc.PCCode, coalesce(pc.PCDate, pc.ReceiptDate), pc.ProjectID,
       pc.DepartmentID, CASE WHEN pc.StatusID IN (1, 11, 2, 5, 3) THEN pc.StatusID ELSE 1 END,
       pc.StatusDesc, 'system', 'migration'
FROM mstProjectPC pc
WHERE pc.PCCode IS NOT NULL
ORDER BY pc.PCCode, pc.ReceiptDate;

-- Line numbers 1 to 9; volumes above zero.
ALTER TABLE mstProjectPCDetail
    ADD CONSTRAINT ckPCDIndexNine CHECK (PCDIndex BETWEEN 1 AND 9) NOT VALID,
    ADD CONSTRAINT ckPCDQuantity CHECK (PCDQuantity > 0) NOT VALID,
    ADD CONSTRAINT ckPCDPriceAmount CHECK (PCDPriceAmount >= 0) NOT VALID;

-- Last number handed out per code prefix (e.g. 'BKK/GSP/2503/'). A row is
-- locked by the transaction that takes a number, so two saves never get the
-- same code; a refused save rolls its number back.
CREATE TABLE admCodeCounter (
    CodePrefix varchar(50) PRIMARY KEY,
    LastNumber integer NOT NULL DEFAULT 0,
    EntryBy varchar(100),
    EntryFrom varchar(100),
    EntryTime timestamp DEFAULT localtimestamp,
    ModifyBy varchar(100),
    ModifyFrom varchar(100),
    ModifyTime timestamp,
    CONSTRAINT ckCodeCounterNumber CHECK (LastNumber >= 0)
);

-- The client deletes voucher lines with a plain statement before it sends the
-- new ones; lines of a voucher that is in a petty-cash report stay as they are.
CREATE FUNCTION FunProjectPCDetailGuard()
RETURNS trigger
LANGUAGE plpgsql
SET search_path = public
AS $$
DECLARE
    v_pccode varchar(50);
BEGIN
    SELECT pc.PCCode INTO v_pccode
    FROM mstProjectPC pc
    WHERE pc.ReceiptCode = OLD.ReceiptCode;
    IF v_pccode IS NOT NULL THEN
        RAISE EXCEPTION USING
            ERRCODE = 'SKM10',
            MESSAGE = 'Kwitansi ' || OLD.ReceiptCode || ' sudah masuk LPP ' || v_pccode
                      || '; itemnya tidak dapat diubah.';
    END IF;
    RETURN OLD;
END;
$$;
COMMENT ON FUNCTION FunProjectPCDetailGuard() IS
    'Trigger of mstProjectPCDetail: refuses to delete or change a line whose voucher is in a petty-cash report (error SKM10); lines of vouchers in no report pass.';

CREATE TRIGGER trProjectPCDetailGuard
    BEFORE UPDATE OR DELETE ON mstProjectPCDetail
    FOR EACH ROW EXECUTE FUNCTION FunProjectPCDetailGuard();

-- Budget lines as the voucher dialog lists them (one row per mstProjectRAP2).
CREATE VIEW vwProjectPCRAP2 AS
SELECT r2.RAP2ID,
       r2.ProjectID,
       r2.CoaID,
       co.CoaCode,
       co.CoaName,
       co.CoaFullName,
       co.Category,
       co.CategorySub,
       r2.RAPIndex,
       r.RAPDesc,
       r.RAPLocation,
       r2.RAP2Index,
       r2.RAP2Desc,
       CAST(CASE WHEN r.RAPDesc IS NOT DISTINCT FROM r2.RAP2Desc
                 THEN coalesce(r.RAPDesc, '') || ' (' || coalesce(r.RAPLocation, '') || ')'
                 ELSE coalesce(r.RAPDesc, '') || ' - ' || coalesce(r2.RAP2Desc, '')
                      || ' (' || coalesce(r.RAPLocation, '') || ')'
            END AS varchar(618)) AS RAPFullName,
       r2.ElementID,
       e.ElementCode,
       e.ElementName,
       e.ElementType,
       r2.MeasurementID,
       m.MeasurementCode,
       r2.RAPQuantity,
       r2.RAPPriceAmount,
       r2.RAPTotalAmount,
       r2.IsValidateType,
       r2.RAPModel
FROM mstProjectRAP2 r2
LEFT JOIN mstProjectRAP r
  ON r.ProjectID = r2.ProjectID AND r.CoaID = r2.CoaID AND r.RAPIndex = r2.RAPIndex
LEFT JOIN vwCOA co ON co.CoaID = r2.CoaID
LEFT JOIN mstElement e ON e.ElementID = r2.ElementID
LEFT JOIN prefMeasurement m ON m.MeasurementID = r2.MeasurementID;

-- Lines of vouchers with what the voucher dialog looks up for them.
CREATE VIEW vwProjectPCDetail AS
SELECT d.ReceiptCode,
       d.PCDIndex,
       d.ProjectID,
       d.RAP2ID,
       d.MeasurementID,
       m.MeasurementCode,
       d.PCDDesc,
       d.PCDQuantity,
       d.PCDPriceAmount,
       CAST(d.PCDQuantity * d.PCDPriceAmount AS numeric(32, 5)) AS PCDTotalAmount,
       b.CoaFullName,
       b.RAPLocation,
       b.RAPFullName,
       CAST(p.ProjectCode || ' - ' || p.ProjectName AS varchar(128)) AS ProjectFullName
FROM mstProjectPCDetail d
LEFT JOIN prefMeasurement m ON m.MeasurementID = d.MeasurementID
LEFT JOIN vwProjectPCRAP2 b ON b.RAP2ID = d.RAP2ID
LEFT JOIN mstProject p ON p.ProjectID = d.ProjectID;

-- Row types of the set-returning functions whose columns share names with
-- their parameters (ProjectID, PCCode, ReceiptCode).

-- procProjectPCView: one voucher line with its voucher, report and budget line.
CREATE TYPE typProjectPCView AS (
    ReceiptCode varchar(50),
    RAP2ID integer,
    CoaID integer,
    Category varchar(153),
    CategorySub varchar(153),
    CoaCode varchar(50),
    CoaName varchar(100),
    RAPIndex integer,
    RAPDesc varchar(256),
    RAPLocation varchar(100),
    RAP2Desc varchar(256),
    RAPQuantity numeric(18, 3),
    RAPPriceAmount numeric(18, 2),
    RAPTotalAmount numeric(18, 2),
    MeasurementID integer,
    MeasurementCode varchar(25),
    PCDDesc varchar(512),
    PCDQuantity numeric(18, 3),
    PCDPriceAmount numeric(18, 2),
    PCDTotalAmount numeric(32, 5),
    PCCode varchar(50),
    PCDate timestamp,
    DepartmentID integer,
    ProjectID integer,
    ProjectFullName varchar(128),
    ProjectCode varchar(25),
    ProjectName varchar(100),
    ProjectYear integer,
    City varchar(100),
    Province varchar(100),
    ProjectManager varchar(100),
    ProjectDirector varchar(100),
    ProjectCompanyName varchar(100),
    ReceiptDate timestamp,
    ReceiptPayee varchar(100),
    StatusOrder integer,
    StatusID integer,
    StatusDesc varchar(256),
    RAP2Index integer,
    RAPFullName varchar(618),
    ReceiptType varchar(50),
    ReceiptDesc varchar(256),
    PCDIndex integer
);

-- procProjectPCGenerateList: one voucher offered for a petty-cash report.
CREATE TYPE typProjectPCGenerateList AS (
    PCCode varchar(50),
    PCDate timestamp,
    DepartmentID integer,
    ProjectID integer,
    ReceiptCode varchar(50),
    ReceiptDate timestamp,
    ReceiptPayee varchar(100),
    StatusOrder integer,
    StatusID integer,
    StatusDesc varchar(256),
    EntryFrom varchar(100),
    EntryBy varchar(100),
    EntryTime timestamp,
    ModifyBy varchar(100),
    ModifyFrom varchar(100),
    ModifyTime timestamp,
    SelectItem boolean,
    PCDTotalAmount numeric(32, 5)
);

-- procProjectPCPrint: one line of a petty-cash report for its printout.
CREATE TYPE typProjectPCPrint AS (
    ReceiptCode varchar(50),
    RAP2ID integer,
    CoaID integer,
    Category varchar(153),
    CategorySub varchar(153),
    CoaCode varchar(50),
    CoaName varchar(100),
    RAPIndex integer,
    RAPDesc varchar(256),
    RAPLocation varchar(100),
    RAP2Index integer,
    RAP2Desc varchar(256),
    RAPFullName varchar(618),
    RAPQuantity numeric(18, 3),
    RAPPriceAmount numeric(18, 2),
    RAPTotalAmount numeric(18, 2),
    MeasurementID integer,
    MeasurementCode varchar(25),
    PCDDesc varchar(512),
    PCDQuantity numeric(18, 3),
    PCDPriceAmount numeric(18, 2),
    PCDTotalAmount numeric(32, 5),
    PCCode varchar(50),
    PCDate timestamp,
    DepartmentID integer,
    ProjectID integer,
    ProjectFullName varchar(128),
    ProjectCode varchar(25),
    ProjectName varchar(100),
    ProjectYear integer,
    City varchar(100),
    Province varchar(100),
    ProjectManager varchar(100),
    ProjectDirector varchar(100),
    ProjectCompanyName varchar(100),
    ReceiptDate timestamp,
    ReceiptPayee varchar(100),
    StatusOrder integer,
    StatusID integer,
    StatusDesc varchar(256),
    PCTotalAmount numeric(32, 5),
    PCTotalAmountSays varchar(255),
    ProjectInitialName varchar(5),
    PCDIndex integer,
    RAPModel varchar(50)
);

-- procProjectReceiptPrint: one line of a voucher for its printout.
CREATE TYPE typProjectReceiptPrint AS (
    DepartmentID integer,
    ProjectID integer,
    ReceiptCode varchar(50),
    ReceiptDate timestamp,
    ReceiptPayee varchar(100),
    ReceiptType varchar(50),
    RAP2ID integer,
    CoaID integer,
    CoaCode varchar(50),
    CoaName varchar(100),
    RAP2Index integer,
    PCDIndex integer,
    PCDDesc varchar(512),
    PCDQuantity numeric(18, 3),
    MeasurementID integer,
    MeasurementCode varchar(25),
    PCDPriceAmount numeric(18, 2),
    ReceiptTotalAmount numeric(32, 5),
    Terbilang varchar(255),
    ProjectFullName varchar(128),
    ProjectCode varchar(25),
    ProjectName varchar(100),
    ReceiptDesc varchar(256),
    PCDTotalAmount numeric(32, 5)
);

-- procProjectPKMView: one material-request line with what was ordered and
-- delivered since.
CREATE TYPE typProjectPKMView AS (
    DepartmentID integer,
    ProjectID integer,
    ProjectCode varchar(25),
    ProjectName varchar(100),
    ProjectFullName varchar(128),
    PKMCode varchar(100),
    PKMDate timestamp,
    StatusID integer,
    StatusDesc varchar(256),
    MaterialID integer,
    MaterialCode varchar(20),
    MaterialName varchar(100),
    MeasurementID integer,
    MeasurementCode varchar(25),
    MeasurementName varchar(100),
    PKMDIndex integer,
    PKMDBrand varchar(256),
    PKMDModel varchar(256),
    PKMDSpec varchar(256),
    PKMDQuantity numeric(18, 2),
    PKMDFunction varchar(512),
    PKMDDesc varchar(512),
    PKMDTargetDate timestamp,
    POQuantity numeric(32, 8),
    DOQuantity numeric(32, 8),
    OSPKMQuantity numeric(32, 8),
    OSPOQuantity numeric(32, 8)
);
