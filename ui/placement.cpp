#include "ui/placement.h"

#include "ui/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

QRect keptInside(QRect r, const QRect &area)
{
    if (area.isEmpty())
        return r;
    if (r.right() > area.right())
        r.moveRight(area.right());
    if (r.bottom() > area.bottom())
        r.moveBottom(area.bottom());
    if (r.left() < area.left())
        r.moveLeft(area.left());
    if (r.top() < area.top())
        r.moveTop(area.top());
    return r;
}

QRect availableArea(QPoint at)
{
    QScreen *screen = QGuiApplication::screenAt(at);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace

void placeClientArea(QWidget *window, QPoint twips, int clientTop)
{
    const QPoint client = Twips::point(twips.x(), twips.y());
    QRect r(client - QPoint(0, clientTop), window->size());
    window->setGeometry(keptInside(r, availableArea(client)));
}

void centreOnScreen(QWidget *window)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect r(QPoint(), window->size());
    r.moveCenter(screen->availableGeometry().center());
    window->setGeometry(keptInside(r, screen->availableGeometry()));
}
