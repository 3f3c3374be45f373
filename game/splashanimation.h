// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QRect>

// The splash's animation, one fixed step per tick whatever the time between
// ticks. All places and sizes are in twips.
class SplashAnimation
{
public:
    // Title fade (every 30 ms): false once the fade has stopped.
    bool tickFade();
    // Bars (every 30 ms): false once the bars have stopped, which starts the hand-over timer.
    bool tickBars();

    int fadeLevel = 250;
    int titleGrey = 0; // black until the first fade tick, then fadeLevel
    bool fadeRunning = true;
    bool barsRunning = true;

    QRect verticalBar{480, 0, 495, 15};
    QRect horizontalBar{7800, 3240, 15, 495};
    QRect crossing{960, 3240, 15, 495};
    bool crossingVisible = false;
    // Once the bars cross, both take the crossing's blue.
    bool barsCrossed = false;
};
