// Precompiled once for every library and program (see the root CMakeLists.txt):
// the Qt and standard headers nearly every file of the project includes.
#pragma once

#ifdef __cplusplus
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <QAbstractItemModel>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include <QSqlQuery>

#include <functional>
#include <memory>
#include <optional>
#include <vector>
#endif
