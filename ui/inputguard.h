// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QHash>
#include <QObject>
#include <QPoint>
#include <QPointer>

class QKeyEvent;
class QMouseEvent;
class QWidget;
class QWindow;

// Input acts once, where the player aimed it. One filter for the whole
// program, where keys and clicks arrive:
// - A held key presses one control once. On X11 a held key repeats as
//   release and press pairs with one time stamp, and Qt flags only some of
//   them: the pairs count as the key still held down.
// - A key that was already down when the keyboard moved to another control
//   does nothing there until it is released.
// - A press that completes a double click begun on another control (a button
//   that hid itself, a box that closed) does nothing.
// (That an open box keeps the keyboard is the activation service's care.)
class InputGuard : public QObject
{
    Q_OBJECT
public:
    // Watches the application's events from now on; once per application.
    static void install();
    // Whether the player's latest input came from the keyboard (a key
    // pressed after any click): then the control that has it shows so.
    static bool keyboardInUse();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit InputGuard(QObject *parent);
    bool filterKey(QWidget *receiver, QKeyEvent *event);
    bool filterMouse(QWindow *window, QMouseEvent *event);

    // What is known of a key that is not a modifier or a navigation key.
    struct HeldKey {
        QPointer<QObject> owner; // the control its press went to
        bool down = false;
        bool blocked = false;      // held while the keyboard moved on
        bool releaseSeen = false;  // its latest release, which may be half a repeat
        quint64 releaseTime = 0;
    };
    QHash<int, HeldKey> m_keys;

    // Qt hands a key event on to the parents of a control that ignores it;
    // the event is judged once, where it arrived first.
    const QEvent *m_lastKeyEvent = nullptr;
    int m_lastKeyType = 0;
    quint64 m_lastKeyTime = 0;
    QPointer<QWidget> m_lastKeyReceiver;

    // The latest mouse press, and a button whose press was let go unused.
    struct Press {
        Qt::MouseButton button = Qt::NoButton;
        QPoint at;
        quint64 time = 0;
        QPointer<QObject> target;
    } m_lastPress;
    Qt::MouseButtons m_swallowedButtons;
    bool m_keyboardInUse = false;
};
