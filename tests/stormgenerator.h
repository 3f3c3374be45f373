// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The random-input test's generator: from a seed's numbers and what the
// program shows now, the next thing the player does, weighted towards what
// makes sense (a full fleet and "JUGAR" now and then, answers to the boxes).
#include "stormevent.h"
#include "stormview.h"

class BoardWindow;

class StormGenerator
{
public:
    StormGenerator(Random &numbers, const StormView &view) : random(numbers), m_view(view) {}

    StormEvent nextEvent();

private:
    QWidget *window(WindowId id) const { return m_view.window(id); }
    OwnBoardWindow *own() const { return m_view.own(); }
    EnemyBoardWindow *enemy() const { return m_view.enemy(); }
    CountryWindow *country() const { return m_view.country(); }
    SunkShipTracker *tracker() const { return m_view.tracker(); }

    static QPoint inWindow(QWidget *widget, QPoint local) { return widget->mapTo(widget->window(), local); }
    QPoint randomPointIn(const QRect &r) const;
    Qt::MouseButton randomButton(int leftPercent) const;
    CellAddress pickCell(BoardWindow *board) const;
    StormEvent mouseOn(StormEvent::Kind kind, WindowId id, QWidget *widget, QPoint local, Qt::MouseButton button,
                       const QString &what) const;
    StormEvent cellEvent(StormEvent::Kind kind, WindowId id, Qt::MouseButton button) const;
    StormEvent anywhere(StormEvent::Kind kind, WindowId id, Qt::MouseButton button) const;
    StormEvent clickOn(WindowId id, QWidget *control, const QString &what) const;
    StormEvent menuEntry(WindowId id, const QString &entry, const QString &text) const;
    StormEvent closeRequest(WindowId id) const;
    StormEvent keyOn(WindowId id) const;

    Random &random;
    const StormView m_view;
};
