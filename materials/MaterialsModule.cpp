/*
 * Adds the materials part to the screen registry: a factory for the material-request data module,
 * the monitoring screen, and its menu command.
 */
#include "MaterialsModule.h"

#include "TDMPKM.h"
#include "TFmProjectSPBEntry.h"
#include "TFmProjectSPBView.h"
#include "app/ScreenRegistry.h"

namespace materials {

// The command places the monitor under Projects, SPB with the "Monitoring" caption and the
// department and module codes given. The entry dialog is registered only as a screenshot factory,
// not as a screen.
void registerModule(ScreenRegistry& registry) {
    registry.addDataModule(
        [](db::Connection* connection) { return std::make_unique<TDMPKM>(connection); });
    registry.addScreen(QStringLiteral("TFmProjectSPBView"), [] { return new TFmProjectSPBView; });
    // The warehouse menu stays disabled; the monitor is reached from Projects.
    ScreenRegistry::Command monitor;
    monitor.action = QStringLiteral("mnuProjectSPB");
    monitor.departmentCode = QStringLiteral("00");
    monitor.departmentPrefix = QStringLiteral("SIT-");
    monitor.moduleCode = QStringLiteral("RAP-001");
    monitor.screenClass = QStringLiteral("TFmProjectSPBView");
    monitor.menu = {QStringLiteral("Projects"), QStringLiteral("SPB")};
    monitor.caption = QStringLiteral("Monitoring");
    registry.addCommand(monitor);
    registry.addScreenshot(QStringLiteral("TFmProjectSPBEntry"),
                           [] { return new TFmProjectSPBEntry; });
}

} // namespace materials
