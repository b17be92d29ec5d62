-- Row type of the budget-line transaction lists (one line's and the whole project's).
CREATE TYPE typProjectRAPTransaction AS (
    TransactionCode varchar(50),
    TransactionType varchar(50),
    ReceiptCode varchar(50),
    ReceiptDate timestamp,
    ReceiptPayee varchar(100),
    TransactionBy varchar(100),
    TransactionBy2 varchar(100),
    RAPLocation varchar(100),
    ReceiptIndex integer,
    CoaID integer,
    RAP2ID integer,
    MeasurementID integer,
    RAPIndex integer,
    TransactionDesc varchar(1000),
    MeasurementCode varchar(25),
    TransactionQuantity numeric(18, 3),
    TransactionPriceAmount numeric(18, 2),
    TransactionTotalAmount numeric(32, 5),
    Category varchar(153),
    CategorySub varchar(153),
    CoaFullName varchar(153),
    CoaCode varchar(50),
    CoaName varchar(100),
    RAPDesc varchar(256),
    RAP2Desc varchar(256)
);

-- Realization reads payment and petty-cash lines by budget line.
CREATE INDEX ixPCDetailProjectRAP2 ON mstProjectPCDetail (ProjectID, RAP2ID);
CREATE INDEX ixRAP2Project ON mstProjectRAP2 (ProjectID, CoaID, RAPIndex, RAP2Index);
