#pragma once

#include <QString>
#include <QToolButton>

// A text-only tool button of a register's toolbar, found by its component name.
inline QToolButton* toolButton(const char* name, const QString& text, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}
