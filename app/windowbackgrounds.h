// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QObject>

// Qt makes its X windows without a background of their own, so from the
// moment a window is mapped until its first paint the X server leaves in
// its place whatever lay behind it. Each top-level window gets its own
// background colour just before it is mapped (its first frame's colour, see
// ui/firstframe.h, else its palette's): from its first frame it shows that
// colour at worst, then its face. Elsewhere than on X nothing is done.
class WindowBackgrounds : public QObject
{
public:
    // For every top-level window of the application, from now on.
    static void install();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};
