// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "ui/windowtitles.h"

#include <QMessageBox>
#include <QString>
#include <functional>

class QWidget;

// The program's title, which every message box carries.
inline QString appTitle() { return WindowTitle::program(); }

// Opens a modal message box titled with the program's title, owned by
// `owner`, and returns at once. No event loop of its own runs, so nothing
// the player does meanwhile can pull a window from under the caller.
// `answered` gets the chosen button when the box closes, unless `owner` is
// gone by then (the box goes with it).
QMessageBox *openMessage(QWidget *owner, QMessageBox::Icon icon, const QString &text,
                         QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                         QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                         std::function<void(QMessageBox::StandardButton)> answered = {});
