#include "Modules.h"

#include "app/ScreenRegistry.h"
#include "budget/BudgetModule.h"
#include "masterdata/MasterDataModule.h"
#include "materials/TDMPKM.h"
#include "pettycash/TDMPC.h"
#include "projects/ProjectsModule.h"
#include "workorders/WorkOrdersModule.h"

namespace {

// Modules that so far bring only their data module.
template <class DataModule> void registerDataModule(ScreenRegistry& registry) {
    registry.addDataModule(
        [](db::Connection* connection) { return std::make_unique<DataModule>(connection); });
}

} // namespace

void registerModules(ScreenRegistry& registry) {
    projects::registerModule(registry);
    masterdata::registerModule(registry);
    budget::registerModule(registry);
    workorders::registerModule(registry);
    registerDataModule<TDMPC>(registry);
    registerDataModule<TDMPKM>(registry);
}
