// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// For the start-up benchmark in bench/: with ONDAMAR_BENCH set, a program
// writes to stderr the monotonic time (ns) at which its first window has been
// painted and flushed. Without the variable nothing is installed.
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>

class FirstPaintProbe : public QObject
{
public:
    static void installIfAsked()
    {
        if (qEnvironmentVariableIsSet("ONDAMAR_BENCH"))
            qApp->installEventFilter(new FirstPaintProbe(qApp));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->isWindow()) {
            qApp->removeEventFilter(this);
            // The paint ends with the flush to the screen: note the time once it is done.
            QTimer::singleShot(0, qApp, [] {
                timespec now{};
                clock_gettime(CLOCK_MONOTONIC, &now);
                std::fprintf(stderr, "ondamar-bench first-paint %lld\n",
                             static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
                std::fflush(stderr);
            });
            deleteLater();
        }
        return false;
    }

private:
    using QObject::QObject;
};
