// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QRect>

// The splash's animation, one fixed step per tick whatever the time between
// ticks. All places and sizes are in twips.
class SplashAnimation
{
public:
    // The timeline's ticks: the title's fade and the bars, and the wait from
    // the bars' stop to the hand-over to the next window.
    static constexpr int FadeTickMs = 30;
    static constexpr int BarsTickMs = 30;
    static constexpr int HandOverMs = 500;

    // Title fade (every FadeTickMs): false once the fade has stopped.
    bool tickFade();
    // Bars (every BarsTickMs): false once the bars have stopped, which starts the hand-over.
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
