// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/windowsystem.h"

#include "app/gameflow.h"
#include "ui/messages.h"

#include <QGuiApplication>
#include <QList>
#include <QTimer>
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

const char *WindowSystemOpening::platformFor(const char *qtPlatform, const char *display, const char *waylandDisplay)
{
    if (qtPlatform && *qtPlatform)
        return "";
    if (display && *display)
        return "xcb";
    return waylandDisplay && *waylandDisplay ? "wayland" : "";
}

WindowSystemOpening::WindowSystemOpening()
{
    const char *platform =
        platformFor(std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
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

void tellWhereWaylandPlacesWindows(GameFlow &flow)
{
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return;
    std::fputs("ondamar: sin XWayland, el escritorio Wayland decide dónde aparece cada ventana y los tableros pueden "
               "taparse.\n",
               stderr);
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(&flow, &GameFlow::windowCreated, &flow, [&flow, connection](WindowId id) {
        if (id != WindowId::OwnBoard)
            return;
        QObject::disconnect(*connection);
        // Once the boards are on the screen, over the own board.
        QTimer::singleShot(0, &flow, [&flow] {
            openMessage(flow.existing(WindowId::OwnBoard), QMessageBox::Information,
                        QStringLiteral("Sin XWayland, el escritorio decide dónde aparece cada ventana, y los "
                                       "tableros MI FLOTACIÓN y SU FLOTACIÓN pueden quedar uno encima del otro. "
                                       "Para verlos uno al lado del otro, instale XWayland."));
        });
    });
}
