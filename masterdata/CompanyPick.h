#pragma once

#include <QString>

namespace masterdata {

// A company chosen in the company list, with its columns as the list shows them.
struct CompanyPick {
    int CompanyID = 0;
    int CompanyTypeID = 0;
    int CoreBusinessID = 0;
    QString CompanyName;
    QString CompanyTypeName;
    QString CoreBusinessName;
    QString CompanyNPWP;
    QString CompanyDesc;
    QString CompanyFixedPhone;
    QString CompanyFax;
    QString CompanyWebsite;
    QString CompanyEmail;
    QString CompanyAddress1;
    QString CompanyAddress2;
    QString CompanyCity;
    QString CompanyProvince;
    QString CompanyCountry;
    QString CompanyZipcode;
    QString CompanyBankName;
    QString CompanyBankAccountNo;
    QString CompanyBankAccountName;
    QString ContactName;
    QString ContactPhoneMobile;
};

} // namespace masterdata
