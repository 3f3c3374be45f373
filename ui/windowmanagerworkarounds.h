// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QObject>

class Activation;
class QWidget;

// What window managers do to the program's windows behind its back, each
// answered by the activation service, from one filter over the application:
// - a box must keep the keyboard: the window manager may activate a window
//   the box blocks (a click on it, the task bar), and the box comes back;
// - openbox offers minimise on every box, whatever the box asks for, and
//   minimises its owner with it: the windows it blocks would be left with
//   nothing on the screen to answer, so the box comes straight back;
// - a click on a disabled window (the enemy board before play) may raise it
//   all the same: the windows go back in their standing order.
class WindowManagerWorkarounds : public QObject
{
public:
    explicit WindowManagerWorkarounds(Activation &activation, QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void bringBackTheBoxThatBlocks(QWidget *blocked);
    void bringBackAMinimisedBox(QWidget *box);
    void putTheWindowsBackInOrder();

    Activation &m_activation;
};
