#pragma once

class ScreenRegistry;

namespace materials {

// Registers the material-request data module, register and entry dialog.
void registerModule(ScreenRegistry& registry);

} // namespace materials
