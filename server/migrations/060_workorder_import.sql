-- Work-order import from a workbook: a batch of staged work orders (one row
-- per header) and their lines, kept until the batch is submitted or cleared.
-- A batch belongs to the user and workstation that began it and to one
-- project; every staged row keeps the sheet and sheet row it came from.
-- Header columns hold what the work-order header holds (number 50, note 256,
-- percentages 2 decimals). Line values are kept as sent (unbounded texts and
-- numbers, keys possibly empty) and checked against the line rules when the
-- batch is checked as a whole, all lines in one pass; only more decimals than
-- a work-order line stores are refused as a line is staged.

CREATE TABLE stgProjectSPKImportBatch (
    BatchID integer GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    EntryBy varchar(100) NOT NULL,
    EntryFrom varchar(100) NOT NULL,
    EntryTime timestamp NOT NULL DEFAULT localtimestamp,
    ProjectID integer REFERENCES mstProject (ProjectID) ON DELETE CASCADE
);
CREATE INDEX ixSPKImportBatchTime ON stgProjectSPKImportBatch (EntryTime);

CREATE TABLE stgProjectSPKImport (
    BatchID integer NOT NULL
        REFERENCES stgProjectSPKImportBatch (BatchID) ON DELETE CASCADE,
    SPKCode varchar(50) NOT NULL,
    HeaderNo integer NOT NULL,
    SPKDate timestamp NOT NULL,
    SPKDesc3 varchar(256),
    ProjectID integer NOT NULL,
    CompanyID integer NOT NULL,
    CompanyName varchar(100),
    SPKRetensionPercentage numeric(18, 2) NOT NULL,
    SPKPPhPercentage numeric(18, 2) NOT NULL,
    SPKPPn boolean NOT NULL,
    SheetName varchar(100),
    SheetRow integer,
    PRIMARY KEY (BatchID, SPKCode),
    CONSTRAINT uqSPKImportHeaderNo UNIQUE (BatchID, HeaderNo)
);
CREATE UNIQUE INDEX uqSPKImportCodeLower ON stgProjectSPKImport (BatchID, lower(SPKCode));

CREATE TABLE stgProjectSPKImportDetail (
    BatchID integer NOT NULL,
    SPKCode varchar(50) NOT NULL,
    SPKDIndex integer NOT NULL,
    RAP2ID integer,
    SPKDWorkDesc varchar,
    MeasurementID integer,
    SPKDQuantity numeric,
    SPKDPriceAmount numeric,
    SPKDDesc varchar,
    SheetName varchar(100),
    SheetRow integer,
    PRIMARY KEY (BatchID, SPKCode, SPKDIndex),
    CONSTRAINT fkSPKImportDetailHeader FOREIGN KEY (BatchID, SPKCode)
        REFERENCES stgProjectSPKImport (BatchID, SPKCode) ON DELETE CASCADE,
    CONSTRAINT ckSPKImportDIndex CHECK (SPKDIndex >= 1)
);
-- No index on the budget item: thousands of equal keys inserted by one
-- uncommitted batch make every insert into such an index slower than the last.

-- One row of procProjectSPKImportView: a staged line with its header repeated.
CREATE TYPE typProjectSPKImportView AS (
    BatchID integer,
    EntryFrom varchar(100),
    EntryTime timestamp,
    SPKCode varchar(100),
    SPKDate varchar(10),
    ProjectID integer,
    ProjectCode varchar(25),
    ProjectName varchar(100),
    ProjectFullName varchar(128),
    CompanyID integer,
    CompanyName varchar(100),
    SPKDesc3 varchar(256),
    SPKAmount numeric(24, 8),
    SPKRoundingAmount numeric(24, 8),
    SPKSubtotalAmount numeric(24, 8),
    SPKRetensionPercentage numeric(24, 8),
    SPKRetensionAmount numeric(24, 8),
    SPKPPhPercentage numeric(24, 8),
    SPKPPhAmount numeric(24, 8),
    SPKSubtotal2Amount numeric(24, 8),
    SPKPPn boolean,
    SPKPPnAmount numeric(24, 8),
    SPKGrandTotalAmount numeric(24, 8),
    SPKDIndex integer,
    RAP2ID integer,
    CoaID integer,
    CoaCode varchar(50),
    CoaName varchar(100),
    RAP2Desc varchar(256),
    SPKDWorkDesc varchar(256),
    MeasurementID integer,
    MeasurementCode varchar(25),
    SPKDQuantity numeric(24, 8),
    SPKDPriceAmount numeric(24, 8),
    SPKDSubTotalAmount numeric(32, 6),
    SPKDDesc varchar(256),
    RAPIndex integer,
    RAP2Index integer,
    SheetName varchar(100),
    SheetRow integer
);
