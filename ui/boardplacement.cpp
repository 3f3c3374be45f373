// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/boardplacement.h"

#include <algorithm>

namespace BoardPlacement {

namespace {

// The step between cascaded windows: a title bar, so that the title of the
// window behind stays in sight. A frame not known yet (a window manager that
// has not framed a window) counts as a small title bar.
int cascadeStep(const Desk &desk)
{
    constexpr int SmallTitleBar = 16;
    return std::max(desk.frame.top(), SmallTitleBar);
}

QRect frameAt(const Board &board, QPoint origin, const QMargins &frame)
{
    return QRect(origin + board.designed, board.size).marginsAdded(frame);
}

} // namespace

QRect keptInside(QRect r, const QRect &area)
{
    if (r.right() > area.right())
        r.moveRight(area.right());
    if (r.left() < area.left())
        r.moveLeft(area.left());
    if (r.bottom() > area.bottom())
        r.moveBottom(area.bottom());
    if (r.top() < area.top())
        r.moveTop(area.top());
    return r;
}

int screenOf(const QList<QRect> &screens, const QRect &r, int fallback)
{
    int best = fallback;
    qint64 bestArea = 0;
    for (int i = 0; i < screens.size(); ++i) {
        const QRect common = screens[i].intersected(r);
        const qint64 area = qint64(common.width()) * common.height();
        if (area > bestArea) {
            bestArea = area;
            best = i;
        }
    }
    return best;
}

BoardFrames placeBoards(const Desk &desk, const Board &own, const Board &enemy)
{
    const QRect area = desk.screens.value(desk.reference);
    BoardFrames frames{frameAt(own, area.topLeft(), desk.frame), frameAt(enemy, area.topLeft(), desk.frame)};
    // A thick frame must not make the boards overlap at their designed places.
    if (frames.enemy.left() <= frames.own.right())
        frames.enemy.moveLeft(frames.own.right() + 1);

    const QRect pair = frames.own.united(frames.enemy);
    if (pair.width() <= area.width()) {
        const QPoint shift = keptInside(pair, area).topLeft() - pair.topLeft();
        frames.own.translate(shift);
        frames.enemy.translate(shift);
        return frames;
    }

    // Too narrow for the pair: cascade, the own board's title in sight above
    // the enemy board.
    const int step = cascadeStep(desk);
    frames.own = keptInside(QRect(area.topLeft(), frames.own.size()), area);
    const int gridBottom = desk.frame.top() + enemy.keepVisibleHeight;
    const int roomBelow = area.height() - gridBottom;
    const int top = area.top() + std::clamp(roomBelow, 0, step);
    const int left = std::max(area.left() + step, area.right() + 1 - frames.enemy.width());
    frames.enemy.moveTopLeft(QPoint(left, top));
    return frames;
}

QRect placeTracker(const Desk &desk, QSize frameSize, QPoint wanted, const QRect &anchor, const QList<QRect> &taken)
{
    const QRect area = desk.screens.value(screenOf(desk.screens, anchor, desk.reference));
    QRect r = keptInside(QRect(wanted, frameSize), area);
    const auto clashes = [&](const QRect &candidate) {
        return std::any_of(taken.begin(), taken.end(),
                           [&](const QRect &other) { return other.topLeft() == candidate.topLeft(); });
    };
    // Down and right by a title bar, or up and left when the screen ends there.
    const int step = cascadeStep(desk);
    for (int tries = 0; tries < 4 && clashes(r); ++tries) {
        const QRect further = r.translated(step, step);
        r = area.contains(further) ? further : keptInside(r.translated(-step, -step), area);
    }
    return r;
}

} // namespace BoardPlacement
