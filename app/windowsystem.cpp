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

// The platform the player asked Qt for (QT_QPA_PLATFORM), empty when the
// choice is ours or Qt's.
QByteArray playersPlatform;

void replayHeldMessages()
{
    for (const HeldMessage &m : std::as_const(heldMessages)) {
        const QMessageLogContext context(nullptr, 0, nullptr, m.category.isEmpty() ? nullptr : m.category.constData());
        qt_message_output(m.type, context, m.text);
    }
    heldMessages.clear();
}

// While Qt opens the display its messages wait here: on success they go out
// as usual. Qt gives up with a fatal message when no display can be reached
// or the platform asked for cannot start (no Wayland compositor, an unknown
// name); the player then reads one plain line instead of Qt's abort.
void holdOrQuit(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type != QtFatalMsg) {
        heldMessages.append({type, QByteArray(context.category), text});
        return;
    }
    const QByteArray display = qgetenv("DISPLAY");
    // "offscreen:configfile=..." names the platform "offscreen".
    const QByteArray platform = playersPlatform.split(':').constFirst();
    if (!platform.isEmpty() && platform != "xcb")
        std::fprintf(stderr,
                     "ondamar: no se puede abrir la pantalla gráfica con la plataforma «%s»; Ondamar necesita un "
                     "escritorio.\n",
                     platform.constData());
    else if (display.isEmpty())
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
    playersPlatform = m_platformSet ? QByteArray() : qgetenv("QT_QPA_PLATFORM");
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
