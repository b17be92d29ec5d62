/*
 * Registers the petty-cash pieces with the screen registry: a factory that builds TDMPC on a given
 * connection, the register screen, and two dialog entries under addScreenshot.
 */
#include "PettyCashModule.h"

#include "TDMPC.h"
#include "TFmProjectPCGenerateEntry.h"
#include "TFmProjectPCReceiptEntry.h"
#include "TFmProjectPCView2.h"
#include "app/ScreenRegistry.h"
#include "app/TDMMain.h"

namespace pettycash {

void registerModule(ScreenRegistry& registry) {
    registry.addDataModule(
        [](db::Connection* connection) { return std::make_unique<TDMPC>(connection); });
    registry.addScreen(QStringLiteral("TFmProjectPCView2"), [] { return new TFmProjectPCView2; });
    registry.addScreenshot(QStringLiteral("TFmProjectPCReceiptEntry"),
                           [] { return new TFmProjectPCReceiptEntry(EntryMode::Insert); });
    // The generation dialog is built for the current project, or project 0 without a main module,
    // with an empty report code.
    registry.addScreenshot(QStringLiteral("TFmProjectPCGenerateEntry"), [] {
        const int project = TDMMain::instance() ? TDMMain::instance()->currentProjectID() : 0;
        return new TFmProjectPCGenerateEntry(project, QString());
    });
}

} // namespace pettycash
