/*
 * Keeps module contributions in four lists. Screens and screenshots are keyed by name: a second
 * add replaces the factory (and placement) in place, keeping the first position. Commands are
 * keyed by action. Data-module factories are only appended and run in that order by
 * createDataModules.
 */
#include "ScreenRegistry.h"

#include <QObject>

void ScreenRegistry::addScreen(const QString& className, Factory create, Placement placement) {
    for (Screen& s : m_screens) {
        if (s.className == className) {
            s.create = std::move(create);
            s.placement = placement;
            return;
        }
    }
    m_screens.append(Screen{className, std::move(create), placement});
}

bool ScreenRegistry::hasScreen(const QString& className) const {
    return screen(className) != nullptr;
}

const ScreenRegistry::Screen* ScreenRegistry::screen(const QString& className) const {
    for (const Screen& s : m_screens) {
        // An entry with an empty factory counts as absent, so hasScreen is false for it while
        // screenNames still lists it.
        if (s.className == className && s.create)
            return &s;
    }
    return nullptr;
}

QStringList ScreenRegistry::screenNames() const {
    QStringList names;
    for (const Screen& s : m_screens)
        names << s.className;
    return names;
}

void ScreenRegistry::addScreenshot(const QString& name, Factory create) {
    for (Shot& s : m_shots) {
        if (s.name == name) {
            s.create = std::move(create);
            return;
        }
    }
    m_shots.append(Shot{name, std::move(create)});
}

void ScreenRegistry::addDataModule(DataModuleFactory create) {
    m_dataModules.append(std::move(create));
}

std::vector<std::unique_ptr<QObject>>
ScreenRegistry::createDataModules(db::Connection* connection) const {
    std::vector<std::unique_ptr<QObject>> modules;
    for (const DataModuleFactory& create : m_dataModules)
        modules.push_back(create(connection));
    return modules;
}

void ScreenRegistry::addCommand(const Command& command) {
    for (Command& c : m_commands) {
        if (c.action == command.action) {
            c = command;
            return;
        }
    }
    m_commands.append(command);
}
