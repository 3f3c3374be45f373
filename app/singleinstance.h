// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QObject>
#include <QString>

class QLocalServer;

// One game per player and display. A second start finds the running game
// through a local socket, asks it to bring its windows to the front and ends.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(QString name = defaultName(), QObject *parent = nullptr);

    // True when a running game answered; it has been asked to come to the front.
    bool askRunningGame();
    // Starts answering later starts. False when the socket cannot be made.
    bool listen();

    // Per user and per display, so that other players and other screens keep their own game.
    static QString defaultName();

Q_SIGNALS:
    void activationRequested();

private:
    QString m_name;
    QLocalServer *m_server = nullptr;
};

class QWidget;

// Brings the program's visible windows to the front, restoring minimised
// ones, and activates the one the player works in: an open modal box, else
// `main` when it is shown.
void bringWindowsToFront(QWidget *main);
