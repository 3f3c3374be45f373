// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

#include <algorithm>

namespace {

constexpr int ToolTimeoutMs = 10000;

int field(const QString &text, const QString &label)
{
    const QRegularExpression pattern(QRegularExpression::escape(label) + QStringLiteral(":?\\s*(-?\\d+)"));
    const auto match = pattern.match(text);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

} // namespace

QString Desktop::run(const QString &tool, const QStringList &arguments) const
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(ToolTimeoutMs)) {
        qWarning("%s %s: %s", qPrintable(tool), qPrintable(arguments.join(u' ')),
                 qPrintable(process.error() == QProcess::FailedToStart
                                ? QStringLiteral("not installed (tools/install-deps installs it)")
                                : QStringLiteral("no answer")));
        process.kill();
        process.waitForFinished(1000);
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QList<XWindow> Desktop::windows() const
{
    QList<XWindow> found;
    const QString out = run(QStringLiteral("xdotool"),
                            {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                             QString::number(m_pid)});
    for (const QString &line : out.split(u'\n', Qt::SkipEmptyParts)) {
        bool ok = false;
        const XWindow id = line.trimmed().toULongLong(&ok);
        if (ok)
            found << id;
    }
    return found;
}

QString Desktop::title(XWindow window) const
{
    QString name = run(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), QString::number(window)});
    if (name.endsWith(u'\n'))
        name.chop(1);
    return name;
}

QString Desktop::legacyName(XWindow window) const
{
    // Read in a UTF-8 locale, whatever the test's: the property's text, not the locale's escapes.
    const QString out = run(QStringLiteral("env"), {QStringLiteral("LC_ALL=C.UTF-8"), QStringLiteral("xprop"), QStringLiteral("-id"),
                                                   QString::number(window), QStringLiteral("WM_NAME")});
    const qsizetype open = out.indexOf(u'"'), close = out.lastIndexOf(u'"');
    return open >= 0 && close > open ? out.mid(open + 1, close - open - 1) : QString();
}

std::optional<XWindow> Desktop::find(const QString &wanted) const
{
    for (XWindow window : windows()) {
        if (title(window) == wanted)
            return window;
    }
    return std::nullopt;
}

std::optional<XWindow> Desktop::waitFor(const QString &wanted, int timeoutMs) const
{
    std::optional<XWindow> found;
    waitUntil([&] { return (found = find(wanted)).has_value(); }, timeoutMs);
    return found;
}

bool Desktop::waitUntilGone(XWindow window, int timeoutMs) const
{
    return waitUntil([&] { return !windows().contains(window); }, timeoutMs);
}

QRect Desktop::clientRect(XWindow window) const
{
    const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)});
    return {field(info, QStringLiteral("Absolute upper-left X")), field(info, QStringLiteral("Absolute upper-left Y")),
            field(info, QStringLiteral("Width")), field(info, QStringLiteral("Height"))};
}

QMargins Desktop::frameExtents(XWindow window) const
{
    const QString out = run(QStringLiteral("xprop"),
                            {QStringLiteral("-id"), QString::number(window), QStringLiteral("_NET_FRAME_EXTENTS")});
    const QRegularExpression numbers(QStringLiteral("=\\s*(\\d+),\\s*(\\d+),\\s*(\\d+),\\s*(\\d+)"));
    const auto match = numbers.match(out);
    if (!match.hasMatch())
        return {};
    return {match.captured(1).toInt(), match.captured(3).toInt(), match.captured(2).toInt(), match.captured(4).toInt()};
}

XWindow Desktop::activeWindow() const
{
    return run(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}).trimmed().toULongLong();
}

bool Desktop::waitUntilActive(XWindow window, int timeoutMs) const
{
    return waitUntil([&] { return activeWindow() == window; }, timeoutMs);
}

void Desktop::activate(XWindow window) const
{
    run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window)});
}

void Desktop::moveWindow(XWindow window, QPoint to) const
{
    run(QStringLiteral("xdotool"), {QStringLiteral("windowmove"), QStringLiteral("--sync"), QString::number(window),
                                    QString::number(to.x()), QString::number(to.y())});
}

void Desktop::click(QPoint at, int button) const
{
    run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()),
                                    QString::number(at.y()), QStringLiteral("click"), QString::number(button)});
}

void Desktop::moveTo(QPoint at) const
{
    run(QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()), QString::number(at.y())});
}

void Desktop::keys(const QStringList &names) const
{
    run(QStringLiteral("xdotool"), QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40")} + names);
}

void Desktop::holdKey(const QString &name, int ms) const
{
    run(QStringLiteral("xdotool"), {QStringLiteral("keydown"), name, QStringLiteral("sleep"),
                                    QString::number(ms / 1000.0, 'f', 3), QStringLiteral("keyup"), name});
}

void Desktop::doubleClick(QPoint at) const
{
    run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()),
                                    QString::number(at.y()), QStringLiteral("click"), QStringLiteral("--repeat"),
                                    QStringLiteral("2"), QStringLiteral("--delay"), QStringLiteral("80"),
                                    QStringLiteral("1")});
}

QStringList Desktop::allowedActions(XWindow window) const
{
    const QString out = run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window),
                                                      QStringLiteral("_NET_WM_ALLOWED_ACTIONS")});
    QStringList actions;
    const QRegularExpression names(QStringLiteral("_NET_WM_ACTION_[A-Z_]+"));
    for (auto it = names.globalMatch(out); it.hasNext();)
        actions << it.next().captured(0);
    return actions;
}

QImage Desktop::screenshot() const
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (screens.size() == 1)
        return screens.first()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    // A screen's grab shows that screen alone.
    const QRect desk = screens.first()->virtualGeometry();
    QImage shot(desk.right() + 1, desk.bottom() + 1, QImage::Format_RGB32);
    shot.fill(Qt::black);
    QPainter painter(&shot);
    for (QScreen *screen : screens)
        painter.drawImage(screen->geometry().topLeft(), screen->grabWindow(0).toImage());
    painter.end();
    return shot;
}

bool Desktop::waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    // Most checks start a tool or grab the screen: checked back to back (Qt
    // Test's every 10 ms), they would take the processors from the program
    // under test and from the tests beside it.
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(int(std::min<qint64>(CheckEveryMs, deadline.remainingTime())));
    }
    return true;
}

void Desktop::minimise(XWindow window) const
{
    run(QStringLiteral("xdotool"), {QStringLiteral("windowminimize"), QStringLiteral("--sync"), QString::number(window)});
}

bool Desktop::isMinimised(XWindow window) const
{
    const QString out = run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window), QStringLiteral("WM_STATE")});
    return out.contains(QStringLiteral("Iconic"));
}

QList<XWindow> Desktop::stackingOrder() const
{
    const QString out = run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    QList<XWindow> order;
    const QRegularExpression ids(QStringLiteral("0x[0-9a-fA-F]+"));
    for (auto it = ids.globalMatch(out); it.hasNext();)
        order << it.next().captured(0).toULongLong(nullptr, 16);
    return order;
}
