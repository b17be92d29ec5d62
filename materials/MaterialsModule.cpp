#include "MaterialsModule.h"

#include "TDMPKM.h"
#include "TFmProjectSPBEntry.h"
#include "TFmProjectSPBView.h"
#include "app/ScreenRegistry.h"

namespace materials {

void registerModule(ScreenRegistry& registry) {
    registry.addDataModule(
        [](db::Connection* connection) { return std::make_unique<TDMPKM>(connection); });
    registry.addScreen(QStringLiteral("TFmProjectSPBView"), [] { return new TFmProjectSPBView; });
    registry.addScreenshot(QStringLiteral("TFmProjectSPBEntry"),
                           [] { return new TFmProjectSPBEntry; });
}

} // namespace materials
