// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "ui/windowtitles.h"

#include <QMessageBox>
#include <QString>
#include <functional>
#include <limits>

class QFontMetrics;
class QWidget;

// The program's title, which every message box carries.
inline QString appTitle() { return WindowTitle::program(); }

// A message box titled with the program's title, owned by `owner`, closed
// for good when it closes; not shown yet.
QMessageBox *makeMessage(QWidget *owner, QMessageBox::Icon icon, const QString &text,
                         QMessageBox::StandardButtons buttons = QMessageBox::Ok);

// Opens a modal message box titled with the program's title, owned by
// `owner`, and returns at once. No event loop of its own runs, so nothing
// the player does meanwhile can pull a window from under the caller.
// `answered` gets the chosen button when the box closes, unless `owner` is
// gone by then (the box goes with it).
QMessageBox *openMessage(QWidget *owner, QMessageBox::Icon icon, const QString &text,
                         QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                         QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                         std::function<void(QMessageBox::StandardButton)> answered = {});

// The box's text shown in lines broken where a reader would, each no wider
// than the box allows on its screen before it wraps lines on its own: a
// question ("¿...?") whole on one line, a path on a line of its own, a
// country's name unbroken, no word alone on a line, and the lines as even
// as that leaves them. A paragraph
// that fits stays one line. The box's text() stays as given. openMessage()
// does this for its boxes.
void breakLinesForReading(QMessageBox *box);

// `text` so broken into lines no wider than `width` (a path wider than that
// on its own line all the same, broken before a "/" only where it is wider
// than `widest`). Lines already broken in `text` stay so.
QString readableLines(const QString &text, const QFontMetrics &metrics, int width,
                      int widest = std::numeric_limits<int>::max());
