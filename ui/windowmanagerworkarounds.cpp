// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windowmanagerworkarounds.h"
#include "ui/activation.h"
#include "ui/windowwidget.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

WindowManagerWorkarounds::WindowManagerWorkarounds(Activation &activation, QObject *parent)
    : QObject(parent), m_activation(activation)
{
    qApp->installEventFilter(this);
}

bool WindowManagerWorkarounds::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::WindowActivate:
        if (watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow()
            && Activation::boxBlocking(static_cast<QWidget *>(watched)))
            QMetaObject::invokeMethod(
                this, [this, blocked = QPointer<QWidget>(static_cast<QWidget *>(watched))] { bringBackTheBoxThatBlocks(blocked); },
                Qt::QueuedConnection);
        break;
    case QEvent::WindowStateChange:
        if (watched->isWidgetType()) {
            auto *window = static_cast<QWidget *>(watched);
            if (window->isWindow() && window->isModal() && window->isMinimized())
                QMetaObject::invokeMethod(
                    this, [this, box = QPointer<QWidget>(window)] { bringBackAMinimisedBox(box); }, Qt::QueuedConnection);
        }
        break;
    case QEvent::MouseButtonPress:
        // Judged as the press reaches the window, before Qt finds the widget disabled.
        if (watched->isWindowType()) {
            qCDebug(lcActivation) << "press on" << windowName(widgetOf(static_cast<QWindow *>(watched)));
            if (QWidget *window = widgetOf(static_cast<QWindow *>(watched)); window && !window->isEnabled())
                putTheWindowsBackInOrder();
        }
        break;
    default:
        break;
    }
    return false;
}

// The window manager activated a window that a box blocks: the box comes to
// the front and keeps the keyboard, unless it has it already (Qt's early
// word may name the blocked window while the box has the keyboard).
void WindowManagerWorkarounds::bringBackTheBoxThatBlocks(QWidget *blocked)
{
    QWidget *box = blocked ? Activation::boxBlocking(blocked) : nullptr;
    if (!box || m_activation.hasKeyboard(box))
        return;
    qCDebug(lcActivation) << "the box" << windowName(box) << "comes back over" << windowName(blocked);
    m_activation.bringBack(box, blocked);
}

// The box comes straight back, with its owner: it is answered first.
void WindowManagerWorkarounds::bringBackAMinimisedBox(QWidget *box)
{
    if (!box || !box->isMinimized())
        return;
    qCDebug(lcActivation) << "the minimised box" << windowName(box) << "comes back";
    if (QWidget *owner = box->parentWidget() ? box->parentWidget()->window() : nullptr)
        Activation::restore(owner);
    Activation::restore(box);
    m_activation.bringToFront(box);
}

// A click on a disabled window, which the window manager may raise: it goes
// back under the windows in use, and the active one stays active.
void WindowManagerWorkarounds::putTheWindowsBackInOrder()
{
    qCDebug(lcActivation) << "a press on a disabled window: the standing order again";
    QMetaObject::invokeMethod(
        this, [this, active = QPointer<QWidget>(QApplication::activeWindow())] { m_activation.raiseInStandingOrder(active); },
        Qt::QueuedConnection);
}
