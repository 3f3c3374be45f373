// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The random-input test's events: what the player does, made from a seed,
// and written to disk so that a child process can run them.
#include "app/gameflow.h"

#include <QDataStream>
#include <QPoint>
#include <QString>

// splitmix64: the same numbers on every platform and library.
struct Random {
    quint64 state;
    quint64 next()
    {
        quint64 z = (state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    int below(int n) { return n <= 0 ? 0 : int(next() % quint64(n)); }
    bool percent(int p) { return below(100) < p; }
};

// One thing the player does. Mouse places are in the window's coordinates,
// so an event means the same in every replay; one that finds its window
// gone does nothing.
struct StormEvent {
    enum Kind { SplashTicks, Press, Release, Click, DoubleClick, MenuBar, Key, Close, PickCountry };
    Kind kind = Click;
    WindowId window = WindowId::OwnBoard;
    QPoint at;
    Qt::MouseButton button = Qt::LeftButton;
    int value = 0;          // ticks, key, list index
    QString target;         // menu entry or list
    quint64 answer = 0;     // drives the answers to the boxes and pop-ups it opens
    QString what;           // for the report
};

inline QDataStream &operator<<(QDataStream &out, const StormEvent &e)
{
    return out << qint32(e.kind) << qint32(e.window) << e.at << qint32(e.button) << qint32(e.value) << e.target
               << e.answer << e.what;
}

inline QDataStream &operator>>(QDataStream &in, StormEvent &e)
{
    qint32 kind = 0, window = 0, button = 0, value = 0;
    in >> kind >> window >> e.at >> button >> value >> e.target >> e.answer >> e.what;
    e.kind = StormEvent::Kind(kind);
    e.window = WindowId(window);
    e.button = Qt::MouseButton(button);
    e.value = value;
    return in;
}

