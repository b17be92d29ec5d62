#pragma once

class ScreenRegistry;

namespace budget {

// The budget module's screens: the realization register and its transaction list.
void registerScreens(ScreenRegistry& registry);

} // namespace budget
