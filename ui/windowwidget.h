// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QApplication>
#include <QString>
#include <QWidget>
#include <QWindow>

// The top-level widget that a window of the window system shows, if any.
inline QWidget *widgetOf(const QWindow *window)
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->windowHandle() == window)
            return top;
    }
    return nullptr;
}

// A window as logs and traces name it: its title, else its object's name.
inline QString windowName(const QObject *window)
{
    if (!window)
        return QStringLiteral("(none)");
    if (window->isWidgetType() && !static_cast<const QWidget *>(window)->windowTitle().isEmpty())
        return static_cast<const QWidget *>(window)->windowTitle();
    return window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className()) : window->objectName();
}
