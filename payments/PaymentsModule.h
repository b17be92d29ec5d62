#pragma once

class ScreenRegistry;

namespace payments {

// The payment module's data module, register and dialogs.
void registerModule(ScreenRegistry& registry);

} // namespace payments
