#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QObject;
class QWidget;
namespace db {
class Connection;
}

// What a module contributes to the program: its data module, the screens the main
// window can open by class name, its menu commands and the windows the screenshot
// command photographs. Each module fills it from its one registration function
// (e.g. workorders::registerModule), called by the program at start-up:
//
//   registry.addDataModule([](db::Connection* c) { return std::make_unique<TDMSPK>(c); });
//   registry.addScreen("TFmProjectSPKMandorView", [] { return new TFmProjectSPKMandorView; });
//   registry.addScreenshot("TFmProjectSPKMandorEntry", [] { return new ...; });
//
// The main window's menu already holds the system's commands; a command whose
// screen is not registered stays disabled. A module with a command of its own adds
// it with addCommand.
class ScreenRegistry {
public:
    using Factory = std::function<QWidget*()>;
    using DataModuleFactory = std::function<std::unique_ptr<QObject>(db::Connection*)>;

    // A menu command: the session context it writes before it opens its screen.
    struct Command {
        QString action; // objectName of the menu action
        QString departmentCode;
        QString departmentPrefix;
        QString moduleCode;
        QString screenClass;
        QStringList menu; // menu path for an action the main menu does not hold yet
        QString caption;  // its caption there
    };

    enum class Placement {
        Child,  // a child window of the main window, one per class
        Window, // an ordinary top-level window, a new one on every command
    };

    struct Screen {
        QString className;
        Factory create;
        Placement placement = Placement::Child;
    };

    struct Shot {
        QString name;
        Factory create;
    };

    void addScreen(const QString& className, Factory create,
                   Placement placement = Placement::Child);
    bool hasScreen(const QString& className) const;
    const Screen* screen(const QString& className) const;
    QStringList screenNames() const;

    // A window shown only by the screenshot command (dialogs above all). The factory
    // builds the window unshown; the command shows it, grabs it and deletes it.
    void addScreenshot(const QString& name, Factory create);
    const QList<Shot>& screenshots() const { return m_shots; }

    // Data modules are created in the order they were added, after TDMMain, on its
    // connection, and live until the program ends.
    void addDataModule(DataModuleFactory create);
    std::vector<std::unique_ptr<QObject>> createDataModules(db::Connection* connection) const;

    // A command of the module's own (see Command); replaces one of the same action.
    void addCommand(const Command& command);
    const QList<Command>& commands() const { return m_commands; }

private:
    QList<Screen> m_screens;
    QList<Shot> m_shots;
    QList<DataModuleFactory> m_dataModules;
    QList<Command> m_commands;
};
