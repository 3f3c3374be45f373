// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/inputguard.h"
#include "ui/windowwidget.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWidget>
#include <QWindow>

namespace {

// Modifiers and the keys that walk the focus or a cursor repeat as they
// should; every other key presses something.
bool isGuarded(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case 0:
    case Qt::Key_unknown:
        return false;
    default:
        return true;
    }
}

bool isAncestor(const QWidget *ancestor, const QWidget *widget)
{
    for (const QWidget *w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (w == ancestor)
            return true;
    }
    return false;
}

} // namespace

InputGuard::InputGuard(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("inputGuard"));
}

void InputGuard::install()
{
    if (!qApp || qApp->findChild<InputGuard *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    qApp->installEventFilter(new InputGuard(qApp));
}

bool InputGuard::keyboardInUse()
{
    const InputGuard *guard = qApp ? qApp->findChild<InputGuard *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    return guard && guard->m_keyboardInUse;
}

// The control that has the keyboard draws its focus mark anew, shown or hidden.
static void noteKeyboardInUse(bool &inUse, bool now)
{
    if (inUse == now)
        return;
    inUse = now;
    if (QWidget *focused = QApplication::focusWidget())
        focused->update(); // the whole control: a grid's cursor may lie anywhere in it
}

bool InputGuard::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        noteKeyboardInUse(m_keyboardInUse, true);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        noteKeyboardInUse(m_keyboardInUse, false);
        break;
    default:
        break;
    }
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
        if (watched->isWidgetType())
            return filterKey(static_cast<QWidget *>(watched), static_cast<QKeyEvent *>(event));
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
        // Judged once, as the event reaches the window, before Qt picks the control.
        if (watched->isWindowType())
            return filterMouse(static_cast<QWindow *>(watched), static_cast<QMouseEvent *>(event));
        break;
    default:
        break;
    }
    return false;
}

bool InputGuard::filterKey(QWidget *receiver, QKeyEvent *event)
{
    const int key = event->key();
    if (!isGuarded(key))
        return false;
    // Handed on to a parent: judged already where it arrived, and let through there.
    if (event == m_lastKeyEvent && event->type() == m_lastKeyType && event->timestamp() == m_lastKeyTime
        && isAncestor(receiver, m_lastKeyReceiver))
        return false;
    m_lastKeyEvent = event;
    m_lastKeyType = event->type();
    m_lastKeyTime = event->timestamp();
    m_lastKeyReceiver = receiver;

    HeldKey &held = m_keys[key];
    const quint64 time = event->timestamp();
    const bool repeat = event->isAutoRepeat() || (held.releaseSeen && time != 0 && time == held.releaseTime);

    if (event->type() == QEvent::ShortcutOverride) {
        // Asked before a press whether the control wants the key: a held key
        // triggers no shortcut either.
        if (!repeat)
            return false;
        event->accept();
        return true;
    }

    if (event->type() == QEvent::KeyPress) {
        held.releaseSeen = false;
        if (!repeat) {
            held.owner = receiver;
            held.down = true;
            held.blocked = false;
            return false;
        }
        // Still held: the control it pressed had its press; any other has nothing.
        if (held.owner != receiver)
            held.blocked = true;
        return true;
    }

    // A release.
    if (!event->isAutoRepeat()) {
        // Maybe half of a repeat: the press that follows tells.
        held.releaseSeen = true;
        held.releaseTime = time;
    }
    if (!held.down)
        return false; // pressed before the program had the keyboard: the control decides
    return held.blocked || held.owner != receiver;
}

bool InputGuard::filterMouse(QWindow *window, QMouseEvent *event)
{
    const Qt::MouseButton button = event->button();
    if (event->type() == QEvent::MouseButtonRelease) {
        if (!(m_swallowedButtons & button))
            return false;
        m_swallowedButtons &= ~button;
        return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick)
        return bool(m_swallowedButtons & button);

    QObject *target = window;
    if (QWidget *top = widgetOf(window)) {
        QWidget *child = top->childAt(event->position().toPoint());
        target = child ? child : top;
    }
    const QPoint at = event->globalPosition().toPoint();
    const QStyleHints *hints = QGuiApplication::styleHints();
    const bool secondOfDouble = button == m_lastPress.button
                                && event->timestamp() - m_lastPress.time <= quint64(hints->mouseDoubleClickInterval())
                                && (at - m_lastPress.at).manhattanLength() <= hints->mouseDoubleClickDistance();
    if (secondOfDouble && target != m_lastPress.target) {
        // The double click began on a control that is gone or changed:
        // the second click was not aimed here.
        m_swallowedButtons |= button;
        m_lastPress = {};
        return true;
    }
    m_lastPress = {button, at, event->timestamp(), target};
    return false;
}
