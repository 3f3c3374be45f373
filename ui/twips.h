// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The windows' places and sizes are written in twips (1/1440 inch). This is
// the one place where twips become Qt's device-independent pixels; Qt's high-DPI
// scaling does the rest.
#include <QPoint>
#include <QRect>
#include <QSize>

namespace Twips {

constexpr int perPixel = 15;

constexpr int px(int twips) { return twips / perPixel; }

inline QPoint point(int left, int top) { return {px(left), px(top)}; }
inline QSize size(int width, int height) { return {px(width), px(height)}; }
inline QRect rect(int left, int top, int width, int height)
{
    return {point(left, top), size(width, height)};
}
inline QRect rect(const QRect &twips) { return rect(twips.x(), twips.y(), twips.width(), twips.height()); }

} // namespace Twips
