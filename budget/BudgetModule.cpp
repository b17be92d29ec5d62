/*
 * Registers the budget module with a ScreenRegistry: a factory that builds a TDMRAP on each
 * connection it is given, the realization register screen, and the export dialog used for
 * screenshots, built with the text "PROYEK".
 */
#include "BudgetModule.h"

#include "TDMRAP.h"
#include "TFMRAPToExcel.h"
#include "TFmProjectRAPRealizationView.h"
#include "app/ScreenRegistry.h"

namespace budget {

void registerModule(ScreenRegistry& registry) {
    registry.addDataModule(
        [](db::Connection* connection) { return std::make_unique<TDMRAP>(connection); });
    registry.addScreen(QStringLiteral("TFmProjectRAPRealizationView"),
                       [] { return new TFmProjectRAPRealizationView; });
    registry.addScreenshot(QStringLiteral("TFMRAPToExcel"),
                           [] { return new TFMRAPToExcel(QStringLiteral("PROYEK")); });
}

} // namespace budget
