#include "MasterDataModule.h"

#include "TDMCompany.h"
#include "TFmCompanyList.h"
#include "app/ScreenRegistry.h"

namespace masterdata {

void registerModule(ScreenRegistry& registry) {
    registry.addDataModule(
        [](db::Connection* connection) { return std::make_unique<TDMCompany>(connection); });
    registry.addScreen(
        QStringLiteral("TFmCompanyList"),
        [] { return new TFmCompanyList(TFmCompanyList::Mode::Register); },
        ScreenRegistry::Placement::Window);
    registry.addScreenshot(QStringLiteral("TFmCompanyList-Picker"),
                           [] { return new TFmCompanyList(TFmCompanyList::Mode::Picker); });
}

} // namespace masterdata
