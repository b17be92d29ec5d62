#include "Modules.h"

#include "app/ScreenRegistry.h"
#include "budget/BudgetModule.h"
#include "masterdata/MasterDataModule.h"
#include "materials/MaterialsModule.h"
#include "payments/PaymentsModule.h"
#include "pettycash/PettyCashModule.h"
#include "projects/ProjectsModule.h"
#include "workorders/WorkOrdersModule.h"

// In the order the data modules are created: projects, companies, budget, work
// orders, payments, petty cash, material requests.
void registerModules(ScreenRegistry& registry) {
    projects::registerModule(registry);
    masterdata::registerModule(registry);
    budget::registerModule(registry);
    workorders::registerModule(registry);
    payments::registerModule(registry);
    pettycash::registerModule(registry);
    materials::registerModule(registry);
}
