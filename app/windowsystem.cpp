// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/windowsystem.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace {

struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};

QtMessageHandler previousHandler = nullptr;
QList<HeldMessage> heldMessages;

// While Qt opens the display its messages wait here: on success they go out
// as usual, on failure only our line is printed.
bool displayUnreachable()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return true;
    for (const HeldMessage &m : std::as_const(heldMessages)) {
        if (m.text.contains(QLatin1String("could not connect to display")))
            return true;
    }
    return false;
}

void replayHeldMessages()
{
    for (const HeldMessage &m : std::as_const(heldMessages)) {
        const QMessageLogContext context(nullptr, 0, nullptr, m.category.isEmpty() ? nullptr : m.category.constData());
        qt_message_output(m.type, context, m.text);
    }
    heldMessages.clear();
}

// While Qt opens the display its messages wait here: on success they go out
// as usual; when no display can be reached, only our line is printed.
void holdOrQuit(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type != QtFatalMsg) {
        heldMessages.append({type, QByteArray(context.category), text});
        return;
    }
    if (!displayUnreachable()) {
        // Some other fault, such as a broken Qt installation: Qt's own words.
        qInstallMessageHandler(previousHandler);
        replayHeldMessages();
        qt_message_output(type, context, text);
        return;
    }
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty())
        std::fputs("ondamar: no hay ninguna pantalla gráfica (DISPLAY no está definida); Ondamar necesita un "
                   "escritorio.\n",
                   stderr);
    else
        std::fprintf(stderr, "ondamar: no se puede abrir la pantalla gráfica «%s»; Ondamar necesita un escritorio.\n",
                     display.constData());
    std::fflush(stderr);
    std::_Exit(1);
}

} // namespace

const char *WindowSystemOpening::platformFor(const char *qtPlatform, const char *display)
{
    const bool chosen = qtPlatform && *qtPlatform;
    const bool haveX = display && *display;
    return !chosen && haveX ? "xcb" : "";
}

WindowSystemOpening::WindowSystemOpening()
{
    const char *platform = platformFor(std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"));
    if (*platform) {
        qputenv("QT_QPA_PLATFORM", platform);
        m_platformSet = true;
    }
    heldMessages.clear();
    previousHandler = qInstallMessageHandler(holdOrQuit);
}

void WindowSystemOpening::done()
{
    if (!m_open)
        return;
    m_open = false;
    qInstallMessageHandler(previousHandler);
    // Programs that we start, such as the web browser, choose for themselves.
    if (m_platformSet)
        qunsetenv("QT_QPA_PLATFORM");
    replayHeldMessages();
}
