#pragma once

class ScreenRegistry;

namespace pettycash {

// Registers the petty-cash data module, register and dialogs.
void registerModule(ScreenRegistry& registry);

} // namespace pettycash
