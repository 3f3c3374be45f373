// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windowstack.h"

#include "ui/countrywindow.h"
#include "ui/enemyboardwindow.h"
#include "ui/ownboardwindow.h"
#include "ui/sunkshiptracker.h"

#include <QApplication>
#include <QDialog>
#include <algorithm>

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

void raiseInStandingOrder()
{
    QWidgetList windows;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->windowType() != Qt::Popup && window->windowType() != Qt::ToolTip)
            windows << window;
    }
    std::stable_sort(windows.begin(), windows.end(),
                     [](const QWidget *a, const QWidget *b) { return standing(a) < standing(b); });
    for (QWidget *window : windows)
        window->raise();
}
