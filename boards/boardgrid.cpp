#include "boards/boardgrid.h"

#include "app/pictures.h"
#include "app/twips.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>

namespace {

// Twips from the top-left corner of the window's client area.
constexpr int CellLeft = 360, CellTop = 960, Pitch = 480, CellSide = 495;
constexpr int HeaderTop = 720, HeaderHeight = 255, RowLabelLeft = 120, RowLabelSide = 255;

QRect local(int left, int top, int width, int height)
{
    return Twips::rect(left - BoardGrid::LeftTwips, top - BoardGrid::TopTwips, width, height);
}

QRect columnHeaderRect(int column)
{
    return local(CellLeft + Pitch * (column - 1), HeaderTop, CellSide, HeaderHeight);
}

QRect rowLabelRect(int row)
{
    return local(RowLabelLeft, 1080 + Pitch * row, RowLabelSide, RowLabelSide);
}

QRect rowHeaderOutline(int row)
{
    return local(RowLabelLeft, CellTop + Pitch * row, RowLabelSide, CellSide);
}

// An outline of one pixel along the rectangle's edges, inside it.
void outline(QPainter &painter, const QRect &r)
{
    painter.drawRect(r.adjusted(0, 0, -1, -1));
}

} // namespace

BoardGrid::BoardGrid(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("BoardGrid"));
    setGeometry(Twips::rect(LeftTwips, TopTwips, SideTwips, SideTwips));
    setFont(calibri(12));
}

QRect BoardGrid::cellRect(CellAddress at)
{
    return local(CellLeft + Pitch * (at.column() - 1), CellTop + Pitch * at.row, CellSide, CellSide);
}

std::optional<CellAddress> BoardGrid::cellAt(QPoint pos)
{
    // Neighbours overlap by one pixel; the later cell takes it, as it lies on top.
    for (int row = 9; row >= 0; --row) {
        for (int column = 10; column >= 1; --column) {
            CellAddress at = CellAddress::fromColumn(row, column);
            if (cellRect(at).contains(pos))
                return at;
        }
    }
    return std::nullopt;
}

void BoardGrid::setCell(CellAddress at, CellState state)
{
    if (m_cells[slot(at)] == state)
        return;
    m_cells[slot(at)] = state;
    update(cellRect(at));
}

void BoardGrid::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect dirty = event->rect();
    // A disabled board is seen but not used: its lattice and headers keep their colours.
    const QColor ink = palette().color(QPalette::Active, QPalette::WindowText);

    // Headers: text first, outlines over them.
    painter.setPen(palette().color(QPalette::Active, QPalette::ButtonText));
    for (int i = 0; i < 10; ++i) {
        if (columnHeaderRect(i + 1).intersects(dirty))
            painter.drawText(columnHeaderRect(i + 1), Qt::AlignHCenter | Qt::AlignTop, QString::number(i + 1));
        if (rowLabelRect(i).intersects(dirty))
            painter.drawText(rowLabelRect(i), Qt::AlignHCenter | Qt::AlignTop, QString(QChar(u'A' + i)));
    }

    // Cells: opaque ones fill their square, transparent ones leave the sea.
    for (int row = 0; row < 10; ++row) {
        for (int index = 0; index < 10; ++index) {
            const CellAddress at{row, index};
            const CellState &state = m_cells[slot(at)];
            if (state.opaque && cellRect(at).intersects(dirty))
                painter.fillRect(cellRect(at), state.colour);
        }
    }

    // The lattice lies above cells and headers: every cell keeps its frame.
    painter.setPen(QPen(ink, 0));
    painter.setBrush(Qt::NoBrush);
    outline(painter, local(RowLabelLeft, HeaderTop, RowLabelSide, HeaderHeight));
    for (int i = 0; i < 10; ++i) {
        outline(painter, columnHeaderRect(i + 1));
        outline(painter, rowHeaderOutline(i));
    }
    for (int row = 0; row < 10; ++row) {
        for (int index = 0; index < 10; ++index) {
            const QRect r = cellRect({row, index});
            if (r.intersects(dirty))
                outline(painter, r);
        }
    }

    // Press feedback: a thin single border inside the pressed cell.
    if (m_pressed)
        outline(painter, cellRect(*m_pressed).adjusted(2, 2, -2, -2));
}

void BoardGrid::mousePressEvent(QMouseEvent *event)
{
    if (m_pressed) // another button already holds a cell
        return;
    const auto at = cellAt(event->position().toPoint());
    if (!at)
        return;
    m_pressed = at;
    m_pressButton = event->button();
    update(cellRect(*at));
    Q_EMIT cellPressed(*at);
}

void BoardGrid::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed || event->button() != m_pressButton)
        return;
    const CellAddress pressed = *m_pressed;
    m_pressed.reset();
    m_pressButton = Qt::NoButton;
    update(cellRect(pressed));

    const bool click = event->button() == Qt::LeftButton
                       && cellRect(pressed).contains(event->position().toPoint());
    QPointer<BoardGrid> alive(this);
    Q_EMIT cellReleased(pressed);
    if (click && alive)
        Q_EMIT cellClicked(pressed);
}
