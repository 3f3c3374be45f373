// SPDX-License-Identifier: GPL-3.0-or-later
// The bare Qt window on its own, for start-up, memory and idle figures.
#include "app/firstpaintprobe.h"
#include "barewindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    FirstPaintProbe::installIfAsked();
    BareWindow window;
    window.show();
    return QApplication::exec();
}
