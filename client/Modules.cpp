#include "Modules.h"

#include "app/ScreenRegistry.h"
#include "budget/BudgetModule.h"
#include "masterdata/MasterDataModule.h"
#include "payments/PaymentsModule.h"
#include "materials/MaterialsModule.h"
#include "pettycash/PettyCashModule.h"
#include "projects/TDMProject.h"
#include "workorders/WorkOrdersModule.h"

namespace {

// Modules that so far bring only their data module.
template <class DataModule> void registerDataModule(ScreenRegistry& registry) {
    registry.addDataModule(
        [](db::Connection* connection) { return std::make_unique<DataModule>(connection); });
}

} // namespace

void registerModules(ScreenRegistry& registry) {
    registerDataModule<TDMProject>(registry);
    masterdata::registerModule(registry);
    budget::registerModule(registry);
    workorders::registerModule(registry);
    payments::registerModule(registry);
    pettycash::registerModule(registry);
    materials::registerModule(registry);
}
