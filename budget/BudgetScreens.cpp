/*
 * Registers one screen, the realization register, under the same name and with the same factory
 * that BudgetModule.cpp uses.
 */
#include "BudgetScreens.h"

#include "TFmProjectRAPRealizationView.h"
#include "app/ScreenRegistry.h"

namespace budget {

void registerScreens(ScreenRegistry& registry) {
    registry.addScreen(QStringLiteral("TFmProjectRAPRealizationView"),
                       [] { return new TFmProjectRAPRealizationView; });
}

} // namespace budget
