#include "app/gameflow.h"

#include "ui/countrywindow.h"
#include "ui/splashwindow.h"
#include "game/gamestate.h"
#include "ui/enemyboardwindow.h"
#include "ui/ownboardwindow.h"
#include "ui/sunkshiptracker.h"

#include "ui/pictures.h"

#include <QCloseEvent>
#include <QCoreApplication>

WindowRegistry::WindowRegistry(GameState &state, HelpServices &help, QObject *parent)
    : QObject(parent), m_state(state), m_help(help)
{
}

WindowRegistry::~WindowRegistry()
{
    // Going away with the application: no unload step runs.
    for (auto &window : m_windows) {
        if (window) {
            window->disconnect(this);
            delete window.data();
        }
    }
}

QWidget *WindowRegistry::create(WindowId id)
{
    switch (id) {
    case WindowId::Inicio: return new frmInicio(*this);
    case WindowId::Country: return new frmCountry(*this, m_state);
    case WindowId::Tablero: return new frmTablero(*this, m_state, m_help);
    case WindowId::Enemigo: return new frmEnemigo(*this, m_state);
    case WindowId::Ships: return new frmShips(m_state);
    }
    return nullptr;
}

QWidget *WindowRegistry::refer(WindowId id)
{
    QPointer<QWidget> &slot = m_windows[index(id)];
    if (slot || m_ended)
        return slot;
    QWidget *window = create(id);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowIcon(Pictures::applicationIcon());
    window->installEventFilter(this);
    connect(window, &QObject::destroyed, this, [this, id] { forget(id); });
    slot = window;
    Q_EMIT windowCreated(id);
    return window;
}

QWidget *WindowRegistry::show(WindowId id)
{
    QWidget *window = refer(id);
    if (!window)
        return nullptr;
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

bool WindowRegistry::unload(WindowId id)
{
    QWidget *window = existing(id);
    if (!window)
        return true;
    return window->close();
}

bool WindowRegistry::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Close)
        return false;
    // Let the window's own unload step decide first; once it accepts, the
    // window is gone for the flow at once, although Qt deletes it later.
    watched->event(event);
    if (event->isAccepted()) {
        for (int i = 0; i < WindowCount; ++i) {
            if (m_windows[i] == watched)
                forget(static_cast<WindowId>(i));
        }
    }
    return true;
}

void WindowRegistry::discard(WindowId id)
{
    QWidget *window = existing(id);
    if (!window)
        return;
    window->disconnect(this);
    m_windows[index(id)] = nullptr;
    window->hide();
    window->deleteLater();
}

void WindowRegistry::end()
{
    if (m_ended)
        return;
    m_ended = true;
    for (auto &window : m_windows) {
        if (!window)
            continue;
        window->disconnect(this);
        window->hide();
        window->deleteLater();
        window = nullptr;
    }
    Q_EMIT programEnded();
}

int WindowRegistry::openCount() const
{
    int count = 0;
    for (const auto &window : m_windows)
        count += window && window->isVisible();
    return count;
}

void WindowRegistry::forget(WindowId id)
{
    QPointer<QWidget> &slot = m_windows[index(id)];
    if (slot) {
        slot->disconnect(this);
        slot = nullptr;
    }
    if (m_ended)
        return;
    for (const auto &window : m_windows) {
        if (window)
            return;
    }
    // Last window gone.
    m_ended = true;
    Q_EMIT programEnded();
}
