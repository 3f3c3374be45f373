// SPDX-License-Identifier: GPL-3.0-or-later
#include "barewindow.h"

#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

class BareClient : public QWidget
{
public:
    explicit BareClient(QWidget *parent) : QWidget(parent) { setFixedSize(BareWindow::ClientSize); }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        // Only the rectangle asked for is painted, so an update limited to Cell costs no more than
        // that square.
        painter.fillRect(event->rect(), palette().color(QPalette::Window));
        if (m_marked)
            painter.fillRect(BareWindow::Cell, Qt::darkGray);
    }
    void mousePressEvent(QMouseEvent *) override
    {
        // Each press flips the mark, so the square alternates between grey and the window colour
        // from one click to the next.
        m_marked = !m_marked;
        update(BareWindow::Cell);
    }
    // The release repaints the same square without changing anything, so every press and every
    // release each cost one square's repaint.
    void mouseReleaseEvent(QMouseEvent *) override { update(BareWindow::Cell); }

private:
    bool m_marked = false;
};

} // namespace

BareWindow::BareWindow()
{
    setWindowTitle(QStringLiteral("bare"));
    setObjectName(QStringLiteral("bare"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // With a fixed size constraint the window takes exactly the menu bar's height plus the
    // client's fixed size.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The same menu bar as the own board's, so both windows have the same size.
    m_menuBar = new QMenuBar(this);
    // A non-native menu bar lies inside the window and counts in its size.
    m_menuBar->setNativeMenuBar(false);
    m_menuBar->addAction(QStringLiteral("Flota"));
    m_menuBar->addMenu(QStringLiteral("Ayuda"))->addAction(QStringLiteral("Ver la Ayuda"));
    m_menuBar->addAction(QStringLiteral("Salir"));
    layout->setMenuBar(m_menuBar);

    m_client = new BareClient(this);
    layout->addWidget(m_client);
}
