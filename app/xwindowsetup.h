// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QObject>

// What each top-level window tells the X server just before it is mapped,
// beyond what Qt tells it:
// - a background of its own: Qt makes its X windows without one, so from
//   the moment a window is mapped until its first paint the X server would
//   leave in its place whatever lay behind it. It gets its first frame's
//   colour (ui/firstframe.h), else its palette's: from its first frame it
//   shows that colour at worst, then its face;
// - its title as the legacy name (WM_NAME) in Latin-1, as that property's
//   type says, whatever the locale: Qt writes UTF-8 there under LC_ALL=C,
//   and older tools show "MI FLOTACIÃ\x93N". The title again at each change.
// Elsewhere than on X nothing is done.
class XWindowSetup : public QObject
{
public:
    // For every top-level window of the application, from now on.
    static void install();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};
