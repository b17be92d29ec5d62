#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>

// Process-wide session state: the facts of the session only (connection,
// workstation, user, module context, project scope, template flags), written by
// start-up, log-in and the main menu. Screens hand each other values through
// constructors and return values, never through this. Texts start empty, flags
// and integers at 0.
struct TSessionContext {
    // start-up and connection
    QString ServerName;
    QString DatabaseUser;
    QString DatabasePassword;
    QString DatabaseName;
    QString ServerMode;
    QString ConfigEntry04;
    QString ConfigEntry05;
    QString ConfigEntry06;
    QString ConfigMessage;
    QString WorkstationName;

    // log-in and module context
    std::uint8_t LoggedIn = 0;
    QString UserCode;
    QString UserName;
    QString LoginModuleCode;
    QString ModuleCode;
    QString DepartmentPrefix;
    QString DepartmentCode;
    int ViewProjectID = 0;
    QDateTime ViewProjectBeginDate;
    QDateTime ViewProjectEndDate;

    // screen templates
    QString ModuleCaption;
    QString DialogCaption;
    std::uint8_t ShowSaveMessage = 0;
    std::uint8_t CloseAfterSave = 0;

    void reset() { *this = TSessionContext(); }
};

extern TSessionContext SessionContext;
