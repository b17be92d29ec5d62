/*
 * Registers the master-data module with the screen registry: a factory that builds TDMCompany on a
 * connection, two screens opened from commands (the company list as a window in register mode, and
 * the employee register), and five screenshot entries that build dialogs in fixed states. The two
 * employee screenshots call firstEmployee, which uses TDMCompany::instance(), so they need the
 * data-module factory to have run first.
 */
#include "MasterDataModule.h"

#include "TDMCompany.h"
#include "TFmCompanyEntry.h"
#include "TFmCompanyList.h"
#include "TFmContactList.h"
#include "TFmEmployee.h"
#include "TFmEmployeeEntry.h"
#include "TFmEmployeeNonAktif.h"
#include "app/ScreenRegistry.h"

namespace masterdata {

namespace {

// The first employee of the register (0 without one), for the screenshots.
int firstEmployee() {
    TDMCompany* dm = TDMCompany::instance();
    dm->openEmployees();
    // The register is reopened synchronously, so row 0 can be read right away. With an empty
    // register the two employee dialogs are built with ID 0.
    return dm->adodsEmployee.isEmpty() ? 0 : dm->adodsEmployee.value(0, u"EmployeeID").toInt();
}

} // namespace

void registerModule(ScreenRegistry& registry) {
    registry.addDataModule(
        [](db::Connection* connection) { return std::make_unique<TDMCompany>(connection); });
    registry.addScreen(
        QStringLiteral("TFmCompanyList"),
        [] { return new TFmCompanyList(TFmCompanyList::Mode::Register); },
        ScreenRegistry::Placement::Window);
    registry.addScreen(QStringLiteral("TFmEmployee"), [] { return new TFmEmployee; });
    registry.addScreenshot(QStringLiteral("TFmCompanyList-Picker"),
                           [] { return new TFmCompanyList(TFmCompanyList::Mode::Picker); });
    registry.addScreenshot(QStringLiteral("TFmCompanyEntry"),
                           [] { return new TFmCompanyEntry(EntryMode::Insert); });
    registry.addScreenshot(QStringLiteral("TFmContactList"),
                           [] { return new TFmContactList(TDMCompany::OwnCompanyID); });
    registry.addScreenshot(QStringLiteral("TFmEmployeeEntry"),
                           [] { return new TFmEmployeeEntry(EntryMode::Update, firstEmployee()); });
    registry.addScreenshot(QStringLiteral("TFmEmployeeNonAktif"),
                           [] { return new TFmEmployeeNonAktif(firstEmployee()); });
}

} // namespace masterdata
