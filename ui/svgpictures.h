// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

// The program's SVG pictures: rendered one way, whether at build time (the
// sizes the windows show them at, ahead) or while the program runs (any
// other size or scale). Qt Gui and Qt Svg only: the build's renderer uses
// this too.

// `path` rendered at `pixelSize`; with Qt::KeepAspectRatio centred in it.
QImage renderSvg(const QString &path, QSize pixelSize, Qt::AspectRatioMode mode);

// One picture the build renders ahead.
struct PrerenderedPicture {
    QString svg;         // the SVG's resource path, ":/…"
    QSize size;          // device-independent pixels
    int devicePixelRatio;
    Qt::AspectRatioMode mode;
};

// The sizes a window icon is given to the window system in.
inline constexpr int WindowIconSizes[] = {16, 32, 64, 128};

// What the build renders ahead: the splash's logo, the boards' flags (each
// at the scales 1 and 2) and the window icon's sizes.
QList<PrerenderedPicture> prerenderedPictures();

// The resource a picture rendered ahead is found under; empty for a scale
// that is not a whole number.
QString prerenderedPath(const QString &svg, QSize size, qreal devicePixelRatio, Qt::AspectRatioMode mode);
