/*
 * Registers the work-order module with the screen registry: a factory for its TDMSPK data module
 * built on a given connection, the register screen, and factories that build each dialog for
 * screenshots.
 */
#include "WorkOrdersModule.h"

#include "TDMSPK.h"
#include "TFmProjectSPKMandorEntry.h"
#include "TFmProjectSPKMandorEntry2.h"
#include "TFmProjectSPKMandorExcel.h"
#include "TFmProjectSPKMandorView.h"
#include "app/ScreenRegistry.h"
#include "app/TDMMain.h"

namespace workorders {

void registerModule(ScreenRegistry& registry) {
    registry.addDataModule(
        [](db::Connection* connection) { return std::make_unique<TDMSPK>(connection); });
    registry.addScreen(QStringLiteral("TFmProjectSPKMandorView"),
                       [] { return new TFmProjectSPKMandorView; });
    registry.addScreenshot(QStringLiteral("TFmProjectSPKMandorEntry"),
                           [] { return new TFmProjectSPKMandorEntry(EntryMode::Insert); });
    registry.addScreenshot(QStringLiteral("TFmProjectSPKMandorExcel"),
                           [] { return new TFmProjectSPKMandorExcel; });
    registry.addScreenshot(QStringLiteral("TFmProjectSPKMandorEntry2"), [] {
        // With no main data module, the Entry2 dialog is built for project 0 instead of the
        // current project.
        const int project = TDMMain::instance() ? TDMMain::instance()->currentProjectID() : 0;
        return new TFmProjectSPKMandorEntry2(project);
    });
}

} // namespace workorders
