// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the random-input test's generator and invariants see of the program
// as it runs: its windows through the flow, the responder's open boxes and
// the mouse buttons held.
#include "stormresponder.h"
#include "testsupport.h"
#include "ui/countrywindow.h"
#include "ui/enemyboardwindow.h"
#include "ui/ownboardwindow.h"
#include "ui/sunkshiptracker.h"

#include <QList>
#include <QPoint>

struct StormView {
    const GameRun &run;
    const Responder &responder;
    Qt::MouseButtons held = Qt::NoButton;
    QPoint pressedAt; // where the first held button went down

    QWidget *window(WindowId id) const { return run.flow.existing(id); }
    OwnBoardWindow *own() const { return run.flow.existing<OwnBoardWindow>(WindowId::OwnBoard); }
    EnemyBoardWindow *enemy() const { return run.flow.existing<EnemyBoardWindow>(WindowId::EnemyBoard); }
    CountryWindow *country() const { return run.flow.existing<CountryWindow>(WindowId::Country); }
    SunkShipTracker *tracker() const { return run.flow.existing<SunkShipTracker>(WindowId::Tracker); }

    QList<WindowId> existingWindows() const
    {
        QList<WindowId> ids;
        for (int i = 0; i < WindowCount; ++i) {
            if (window(WindowId(i)))
                ids << WindowId(i);
        }
        return ids;
    }
};

// The object names of the windows and buttons, for the report.
const char *windowName(WindowId id);
const char *buttonName(Qt::MouseButton button);
