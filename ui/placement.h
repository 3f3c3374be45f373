#pragma once
#include <QPoint>

class QWidget;

// Places a top-level window so that its client area (the part below its menu
// bar, `clientTop` pixels down) has its top-left corner at the given screen
// position in twips. A window that would stick out of the screen's available
// area is moved just enough to lie inside it.
void placeClientArea(QWidget *window, QPoint twips, int clientTop = 0);

// Centres a top-level window's client area on its screen.
void centreOnScreen(QWidget *window);

