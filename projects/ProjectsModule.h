#pragma once

class ScreenRegistry;

namespace projects {

// The projects module's one registration function: its data module (TDMProject),
// the project register the "Master Data > Project" command opens and its dialogs
// for the screenshot command.
void registerModule(ScreenRegistry& registry);

} // namespace projects
