#pragma once

class ScreenRegistry;

// Every module of the program, in the order their data modules are created
// (after TDMMain). Adding a module adds one line here and nothing in app/.
void registerModules(ScreenRegistry& registry);
