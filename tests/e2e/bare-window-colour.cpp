// SPDX-License-Identifier: GPL-3.0-or-later
// A bare Qt window that takes the desktop's colours: prints the colour of its
// background and of a push button's text, and fails unless the desktop is
// dark (dark background, light text). It shows that the dark end-to-end run
// really puts Qt programs in dark colours.
#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QPushButton(QStringLiteral("JUGAR")));
    window.resize(200, 100);
    const QImage shot = window.grab().toImage();
    const QColor background = shot.pixelColor(2, 2);
    const QColor text = window.palette().color(QPalette::ButtonText);
    std::printf("background %s, button text %s\n", qPrintable(background.name()), qPrintable(text.name()));
    return background.lightness() < 128 && text.lightness() > 128 ? 0 : 1;
}
