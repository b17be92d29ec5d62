#pragma once

class ScreenRegistry;

namespace masterdata {

// The master-data module's one registration function: its data module
// (TDMCompany), the company list the "Master Data > Company" command opens and
// the company picker for the screenshot command.
void registerModule(ScreenRegistry& registry);

} // namespace masterdata
