// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// For the benchmark in bench/: with ONDAMAR_BENCH set, a program writes to
// stderr the monotonic time (ns) at which each top-level window is first
// shown and first painted and flushed, by its object name:
//   ondamar-bench show NAME TIME
//   ondamar-bench paint NAME TIME
// and, for its first window, "ondamar-bench first-paint TIME" and the page
// faults until then, "ondamar-bench first-paint-faults COUNT" (minor and
// major). Without the variable nothing is installed.
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>
#include <sys/resource.h>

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
        if ((event->type() != QEvent::Paint && event->type() != QEvent::Show) || !watched->isWidgetType()
            || !static_cast<QWidget *>(watched)->isWindow())
            return false;
        const QByteArray name = watched->objectName().toUtf8();
        if (event->type() == QEvent::Show) {
            if (!m_shown.contains(watched)) {
                m_shown.insert(watched);
                report("show " + name);
            }
            return false;
        }
        if (m_painted.contains(watched))
            return false;
        m_painted.insert(watched);
        const bool first = m_painted.size() == 1;
        // The paint ends with the flush to the screen: note the time once it is done.
        QTimer::singleShot(0, this, [name, first] {
            if (first) {
                report("first-paint");
                rusage usage{};
                getrusage(RUSAGE_SELF, &usage);
                std::fprintf(stderr, "ondamar-bench first-paint-faults %ld\n", usage.ru_minflt + usage.ru_majflt);
                std::fflush(stderr);
            }
            report("paint " + name);
        });
        return false;
    }

private:
    using QObject::QObject;

    static void report(const QByteArray &what)
    {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::fprintf(stderr, "ondamar-bench %s %lld\n", what.constData(),
                     static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        std::fflush(stderr);
    }

    // Windows may go and others come at the same address: the names tell.
    QSet<QObject *> m_shown;
    QSet<QObject *> m_painted;
};
