// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windowstack.h"

#include "ui/countrywindow.h"
#include "ui/enemyboardwindow.h"
#include "ui/ownboardwindow.h"
#include "ui/sunkshiptracker.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QElapsedTimer>
#include <algorithm>

namespace {

// For a moment, the first activation of `other` hands the focus back to
// `active`; any later one is the player's own. Ends with the first
// activation after that moment, and needs no timer of its own.
class KeepActive : public QObject
{
public:
    KeepActive(QWidget *active, QWidget *other) : QObject(qApp), m_active(active), m_other(other)
    {
        m_since.start();
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::WindowActivate || m_done)
            return false;
        if (m_since.elapsed() > SettleMs) {
            finish();
        } else if (watched == m_other) {
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (m_active)
                        m_active->activateWindow();
                },
                Qt::QueuedConnection);
            finish();
        }
        return false;
    }

private:
    void finish()
    {
        m_done = true;
        qApp->removeEventFilter(this);
        deleteLater();
    }

    // Long after the window manager's answer (within milliseconds), short of
    // a player's next click.
    static constexpr int SettleMs = 150;
    QPointer<QWidget> m_active;
    QPointer<QWidget> m_other;
    QElapsedTimer m_since;
    bool m_done = false;
};

} // namespace

void keepActiveOver(QWidget *active, QWidget *other)
{
    if (active && other && active != other)
        new KeepActive(active, other);
}

namespace {

int standing(const QWidget *window)
{
    if (qobject_cast<const EnemyBoardWindow *>(window))
        return 0;
    if (qobject_cast<const OwnBoardWindow *>(window))
        return 1;
    if (qobject_cast<const CountryWindow *>(window))
        return 2;
    if (qobject_cast<const SunkShipTracker *>(window))
        return 3;
    if (window->isModal())
        return window->windowModality() == Qt::ApplicationModal ? 6 : 5;
    if (qobject_cast<const QDialog *>(window))
        return 4;
    return 2;
}

} // namespace

void raiseInStandingOrder(QWidget *active)
{
    QWidgetList windows;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        // A window that takes no focus (the enemy board before play) stays
        // where it is: raised, xfwm4 would try to focus it.
        if (window->isVisible() && window->windowType() != Qt::Popup && window->windowType() != Qt::ToolTip
            && !window->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus))
            windows << window;
    }
    std::stable_sort(windows.begin(), windows.end(),
                     [](const QWidget *a, const QWidget *b) { return standing(a) < standing(b); });
    for (QWidget *window : windows)
        window->raise();
    if (!active || active->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus))
        return;
    active->activateWindow();
    // xfwm4 gives the focus to the window it raised last, after the activation.
    if (!windows.isEmpty())
        keepActiveOver(active, windows.last());
}
