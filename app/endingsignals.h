// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGHUP (the terminal closed, the session ending) and SIGINT ask
// the program to end politely: they reach the event loop as `endRequested`,
// so that the game is kept before the program goes. One per program.
class EndingSignals : public QObject
{
    Q_OBJECT
public:
    explicit EndingSignals(QObject *parent = nullptr);
    ~EndingSignals() override;

Q_SIGNALS:
    void endRequested(int signal);

private:
    void readSignal();

    int m_readFd = -1;
    QSocketNotifier *m_notifier = nullptr;
};
