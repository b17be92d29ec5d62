#pragma once

class ScreenRegistry;

namespace masterdata {

// The master-data module's one registration function: its data module
// (TDMCompany), the company list and the employee register the "Master Data"
// commands open, and its dialogs for the screenshot command.
void registerModule(ScreenRegistry& registry);

} // namespace masterdata
