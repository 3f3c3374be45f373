// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/splashanimation.h"

// Level 250 falls by 10 a tick and reaches 0 after 25 ticks; the next tick finds it below 1 and
// stops the fade.
bool SplashAnimation::tickFade()
{
    if (!fadeRunning)
        return false;
    if (fadeLevel > 250 || fadeLevel < 1) {
        fadeRunning = false;
        return false;
    }
    fadeLevel -= 10;
    titleGrey = fadeLevel;
    return true;
}

// Height 15 reaches 4815 after 40 ticks; the left edge, 7800 less 200 a tick, lies in 480 to 960
// only at ticks 35 and 36 (800 and 600), when the crossing shows.
bool SplashAnimation::tickBars()
{
    if (!barsRunning)
        return false;
    if (verticalBar.height() >= 4815) {
        barsRunning = false;
        return false;
    }
    verticalBar.setHeight(verticalBar.height() + 120);
    // Grows leftwards: the right edge stays where it is.
    horizontalBar.setLeft(horizontalBar.left() - 200);

    const int left = horizontalBar.left();
    if (left >= 480 && left <= 960) {
        crossingVisible = true;
        crossing.moveLeft(verticalBar.left());
        crossing.setWidth(verticalBar.width());
        barsCrossed = true;
    }
    return true;
}
