-- Master data: the project's client company gets its own column.
--
-- mstProject.ProjectOwnerID keeps the owner category (prefProjectOwner: Swasta,
-- Pemerintah, BUMN) that the project dialog stores. The client company picked
-- in the company list goes to ProjectClientCompanyID; every query that names
-- the project's owner company joins mstCompany on this column.

ALTER TABLE mstProject
    ADD COLUMN ProjectClientCompanyID integer REFERENCES mstCompany (CompanyID);
CREATE INDEX ixProjectClientCompany ON mstProject (ProjectClientCompanyID);

-- Rows written before this column existed: take the company named by
-- ProjectOwnerID only where the project's client name confirms it.
UPDATE mstProject p
SET ProjectClientCompanyID = c.CompanyID
FROM mstCompany c
WHERE c.CompanyID = p.ProjectOwnerID
  AND upper(btrim(c.CompanyName)) = upper(btrim(p.Company));

COMMENT ON COLUMN mstProject.ProjectOwnerID IS
    'Owner category, key of prefProjectOwner (not a company).';
COMMENT ON COLUMN mstProject.ProjectClientCompanyID IS
    'The client company (mstCompany) whose name the printouts show as the project owner.';

-- A project's owner category and client company by name.
CREATE VIEW vwProjectCompany AS
SELECT p.ProjectID,
       p.ProjectOwnerID,
       o.ProjectOwnerName,
       p.ProjectClientCompanyID,
       c.CompanyName AS ProjectCompanyName,
       c.CompanyFixedPhone AS ProjectCompanyPhone,
       p.Company
FROM mstProject p
LEFT JOIN prefProjectOwner o ON o.ProjectOwnerID = p.ProjectOwnerID
LEFT JOIN mstCompany c ON c.CompanyID = p.ProjectClientCompanyID;
COMMENT ON VIEW vwProjectCompany IS
    'Per project: owner category (ProjectOwnerID, ProjectOwnerName) and client company (ProjectClientCompanyID, ProjectCompanyName = its CompanyName, null when none is set); Company is the client name text stored with the project.';

-- Positions of the head-office departments, so that staff of every department
-- can be entered (the employee dialog offers the positions of the chosen
-- department). Only department 1 positions can be given to project teams.
INSERT INTO prefJobTitle (JobTitleID, JobTitleCode, JobTitleName, JobTitleLevel, DepartmentID,
                          JobTitleType, JobTitleGrade, ShowInCompetence, OrderID) VALUES
    (12, 'MGR-KEU', 'Manajer Keuangan', 'Madya', 2, 'Struktural', 70, false, 12),
    (13, 'STF-KEU', 'Staf Akuntansi', 'Staf', 2, 'Fungsional', 30, false, 13),
    (14, 'KSR', 'Kasir', 'Staf', 2, 'Fungsional', 25, false, 14),
    (15, 'MGR-LOG', 'Manajer Logistik', 'Madya', 3, 'Struktural', 70, false, 15),
    (16, 'STF-PGD', 'Staf Pengadaan', 'Staf', 3, 'Fungsional', 30, false, 16),
    (17, 'KA-GDG', 'Kepala Gudang', 'Staf', 3, 'Fungsional', 35, false, 17),
    (18, 'MGR-HRD', 'Manajer Personalia', 'Madya', 4, 'Struktural', 70, false, 18),
    (19, 'STF-HRD', 'Staf Personalia', 'Staf', 4, 'Fungsional', 30, false, 19)
ON CONFLICT (JobTitleID) DO NOTHING;

-- Staff number look-ups of the employee functions.
CREATE INDEX ixEmployeeCompanyCode ON mstEmployee (CompanyID, upper(EmployeeCode));

-- Employees with their person and the names of their keys. IsActive is the
-- one rule of "not resigned": no resignation type, or type 0.
CREATE VIEW vwEmployee AS
SELECT e.EmployeeID,
       e.CompanyID,
       e.ContactID,
       e.EmployeeCode,
       e.EmployeeAttendanceCode,
       e.EmployeeJoinDate,
       e.EmployeeTypeID,
       em.EmployeeTypeName,
       e.EmployeeTypeBeginDate,
       e.EmployeeTypeEndDate,
       e.DepartmentID,
       d.DepartmentName,
       e.JobTitleID,
       j.JobTitleName,
       j.JobTitleGrade,
       e.GradeID,
       gr.GradeName,
       e.ResignDate,
       e.ResignTypeID,
       re.ResignTypeName,
       e.ResignDesc,
       coalesce(e.ResignTypeID, 0) = 0 AS IsActive,
       c.ContactTypeID,
       t.ContactTypeName,
       c.ContactCode,
       c.ContactName,
       c.ContactPOB,
       c.ContactDOB,
       c.ReligionID,
       r.ReligionName,
       c.GenderID,
       g.GenderName,
       c.MaritalID,
       m.MaritalName,
       c.ContactAddress1,
       c.ContactAddress2,
       c.ContactCity,
       c.ContactProvince,
       c.ContactCountry,
       c.ContactZIPCode,
       c.ContactPhoneBusiness,
       c.ContactPhoneHome,
       c.ContactPhoneMobile,
       c.ContactFaxBusiness,
       c.ContactEmail
FROM mstEmployee e
LEFT JOIN mstContact c ON c.ContactID = e.ContactID
LEFT JOIN prefJobTitle j ON j.JobTitleID = e.JobTitleID
LEFT JOIN prefEmployeeType em ON em.EmployeeTypeID = e.EmployeeTypeID
LEFT JOIN prefContactType t ON t.ContactTypeID = c.ContactTypeID
LEFT JOIN prefReligion r ON r.ReligionID = c.ReligionID
LEFT JOIN prefGender g ON g.GenderID = c.GenderID
LEFT JOIN prefMarital m ON m.MaritalID = c.MaritalID
LEFT JOIN prefResignType re ON re.ResignTypeID = e.ResignTypeID
LEFT JOIN mstDepartment d ON d.DepartmentID = e.DepartmentID
LEFT JOIN prefGrade gr ON gr.GradeID = e.GradeID;
COMMENT ON VIEW vwEmployee IS
    'Every employee row (staff of company 1 and contact persons of other companies) with its person and lookup names. IsActive = coalesce(ResignTypeID, 0) = 0: the contact picker offers only active rows. The employee register reads WHERE CompanyID = 1 ORDER BY EmployeeCode.';

-- The project register: every project with its lookup names, owner category,
-- client company and the active project manager and GM. Construction. When a
-- project has more than one active holder of a position (data written before
-- the team function refused it), the latest PeriodStart wins, then the lowest
-- EmployeeID.
CREATE VIEW vwProjectRegister AS
SELECT p.ProjectID,
       p.ProjectTypeID,
       pt.ProjectTypeName,
       p.BuildingTypeID,
       bt.BuildingTypeName,
       p.ContractTypeID,
       ct.ContractTypeName,
       p.ProjectCode,
       p.ProjectName,
       p.Company,
       p.ProjectOwnerID,
       po.ProjectOwnerName,
       p.ProjectClientCompanyID,
       cc.CompanyName AS ProjectCompanyName,
       CAST((SELECT c.ContactName
             FROM mstProjectTeam t
             JOIN prefJobTitle j ON j.JobTitleID = t.JobTitleID
             JOIN mstEmployee e ON e.EmployeeID = t.EmployeeID
             JOIN mstContact c ON c.ContactID = e.ContactID
             WHERE t.ProjectID = p.ProjectID
               AND t.StatusID = 7
               AND j.JobTitleName = 'Project Manager'
             ORDER BY t.PeriodStart DESC NULLS LAST, t.EmployeeID
             LIMIT 1) AS varchar(100)) AS ProjectManager,
       CAST((SELECT c.ContactName
             FROM mstProjectTeam t
             JOIN prefJobTitle j ON j.JobTitleID = t.JobTitleID
             JOIN mstEmployee e ON e.EmployeeID = t.EmployeeID
             JOIN mstContact c ON c.ContactID = e.ContactID
             WHERE t.ProjectID = p.ProjectID
               AND t.StatusID = 7
               AND j.JobTitleName = 'GM. Construction'
             ORDER BY t.PeriodStart DESC NULLS LAST, t.EmployeeID
             LIMIT 1) AS varchar(100)) AS GeneralManager,
       p.BeginDate,
       p.EndDate,
       p.ProjectYear,
       p.Duration,
       p.DefectPeriod,
       p.Address1,
       p.Address2,
       p.Telp,
       p.Fax,
       p.Email,
       p.City,
       p.Province,
       p.Country,
       p.zipCode,
       p.LandArea,
       p.BuildingArea,
       p.BasementFloor,
       p.UpGroundFloor,
       p.StatusID,
       p.IsValidateRAP,
       s.StatusName,
       p.ProjectModel
FROM mstProject p
LEFT JOIN prefProjectType pt ON pt.ProjectTypeID = p.ProjectTypeID
LEFT JOIN prefBuildingType bt ON bt.BuildingTypeID = p.BuildingTypeID
LEFT JOIN prefContractType ct ON ct.ContractTypeID = p.ContractTypeID
LEFT JOIN prefProjectOwner po ON po.ProjectOwnerID = p.ProjectOwnerID
LEFT JOIN mstCompany cc ON cc.CompanyID = p.ProjectClientCompanyID
LEFT JOIN prefStatus s ON s.StatusID = p.StatusID;
COMMENT ON VIEW vwProjectRegister IS
    'Projects with the columns of the project register and the project dialog: lookup names, owner category (ProjectOwnerID, ProjectOwnerName), client company (ProjectClientCompanyID, ProjectCompanyName), ProjectManager and GeneralManager (the active, status 7, team member titled "Project Manager" / "GM. Construction"; with several, the latest PeriodStart, then the lowest EmployeeID). The register reads WHERE ProjectModel = ''External'' ORDER BY ProjectCode.';
