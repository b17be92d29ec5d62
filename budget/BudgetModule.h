#pragma once

class ScreenRegistry;

namespace budget {

// The budget module's one registration function: its data module (TDMRAP), the
// realization register the "RAP vs Realization" command opens, and its export dialog
// for the screenshot command.
void registerModule(ScreenRegistry& registry);

} // namespace budget
