#pragma once

class ScreenRegistry;

namespace workorders {

// The work-order module's one registration function: its data module (TDMSPK),
// the register the "S P K > Pendataan" command opens, and its dialogs for the
// screenshot command.
void registerModule(ScreenRegistry& registry);

} // namespace workorders
