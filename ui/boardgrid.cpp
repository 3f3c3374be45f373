// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/boardgrid.h"
#include "ui/colours.h"

#include "ui/pictures.h"
#include "ui/twips.h"
#include "ui/boardgridaccessible.h"
#include "ui/boardlayout.h"
#include "ui/inputguard.h"

#include <QApplication>
#include <qdrawutil.h>
#include <QCursor>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QVarLengthArray>

namespace {

// The grid's parts, in twips.
namespace Layout = BoardLayout;

// Twips from the top-left corner of the window's client area, into pixels in the grid.
QRect local(int left, int top, int width, int height)
{
    return Twips::rect(left - Layout::Grid.x(), top - Layout::Grid.y(), width, height);
}

QRect local(const QRect &twips)
{
    return local(twips.x(), twips.y(), twips.width(), twips.height());
}

QRect columnHeaderRect(int column)
{
    return local(Layout::CellLeft + Layout::CellPitch * (column - 1), Layout::HeaderTop, Layout::CellSide,
                 Layout::HeaderHeight);
}

QRect rowLabelRect(int row)
{
    return local(Layout::RowLabelLeft, Layout::RowLabelTop + Layout::CellPitch * row, Layout::RowLabelSide,
                 Layout::RowLabelSide);
}

// Lines are filled pixels, not hairlines: on a scaled screen they grow with
// the scale, like the outlines of the header and the bottom bar.
void fillLine(QPainter &painter, const QLine &line, const QColor &colour)
{
    painter.fillRect(QRect(line.p1(), line.p2()).normalized(), colour);
}

// An outline of one pixel along the rectangle's edges, inside it.
void outline(QPainter &painter, const QRect &r, const QColor &colour)
{
    qDrawPlainRect(&painter, r, colour, 1);
}

// The outlines of the corner, the headers and the cells share their edges:
// together they are twelve lines across the grid and twelve down it. Only
// their stretches over the dirty area are drawn, so that a click costs one
// cell's worth of lines; each stretch runs a pixel beyond that area, so that a
// scaled screen gets the same device pixels as from whole outlines.
void drawLattice(QPainter &painter, const QRect &dirty, const QColor &colour)
{
    const QRect whole = local(Layout::Grid);
    if (!dirty.intersects(whole))
        return;
    const QRect span = dirty.adjusted(-1, -1, 1, 1) & whole;
    QVarLengthArray<QLine, 24> lines;
    for (int k = -1; k <= CellsPerSide; ++k) {
        // k = -1: the headers' outer edges; then the cells' edges, the last
        // one (k = CellsPerSide) being the right and bottom edges of column 10 and row J.
        const QPoint edge = k < 0 ? local(Layout::RowLabelLeft, Layout::HeaderTop, 0, 0).topLeft()
                                  : local(Layout::CellLeft + Layout::CellPitch * k,
                                          Layout::CellTop + Layout::CellPitch * k, 0, 0).topLeft();
        if (edge.x() >= span.left() && edge.x() <= span.right())
            lines.append(QLine(edge.x(), span.top(), edge.x(), span.bottom()));
        if (edge.y() >= span.top() && edge.y() <= span.bottom())
            lines.append(QLine(span.left(), edge.y(), span.right(), edge.y()));
    }
    for (const QLine &line : lines)
        fillLine(painter, line, colour);
}

bool isClickKey(int key)
{
    return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

BoardGrid::BoardGrid(QWidget *parent) : QWidget(parent), m_model(new BoardModel(this))
{
    connect(m_model, &BoardModel::markChanged, this, &BoardGrid::markChanged);
    setObjectName(QStringLiteral("BoardGrid"));
    setGeometry(Twips::rect(Layout::Grid));
    setFont(calibri(12));
    // Black headers and lattice on the sea, whatever the desktop's colours.
    setColour(this, QPalette::WindowText, Qt::black);
    setColour(this, QPalette::ButtonText, Qt::black);
    // Tab reaches the grid; a mouse click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    // A held Space or Enter clicks one cell once, and none that the keyboard
    // reached while it was down: the program's guard sees to it.
    InputGuard::install();
    BoardGridAccessible::install();
}

void BoardGrid::setModel(BoardModel *model)
{
    if (model == m_model)
        return;
    m_model->disconnect(this);
    if (m_model->parent() == this)
        delete m_model;
    m_model = model;
    connect(m_model, &BoardModel::markChanged, this, &BoardGrid::markChanged);
    update();
}

QColor BoardGrid::fillColour(Mark mark)
{
    switch (mark) {
    case Mark::Ship: return Colours::DarkGrey;
    case Mark::Miss: return Colours::MissWhite;
    case Mark::Hit: return Colours::HitRed;
    case Mark::Water:
    case Mark::Cleared: break;
    }
    return {};
}

QRect BoardGrid::cellRect(CellAddress at)
{
    return local(Layout::cell(at.row, at.column));
}

std::optional<CellAddress> BoardGrid::cellAt(QPoint pos)
{
    // Neighbours overlap by one pixel; the later cell takes it, as it lies on top.
    for (int row = CellsPerSide - 1; row >= 0; --row) {
        for (int column = CellsPerSide - 1; column >= 0; --column) {
            const CellAddress at{row, column};
            if (cellRect(at).contains(pos))
                return at;
        }
    }
    return std::nullopt;
}

void BoardGrid::markChanged(CellAddress at)
{
    update(cellRect(at));
    announce(at, QAccessible::DescriptionChanged);
}

void BoardGrid::setCursorCell(CellAddress at)
{
    if (at == m_cursor)
        return;
    if (showsFocusFrame()) { // the frame moves with the cursor; otherwise nothing shows
        update(cellRect(m_cursor));
        update(cellRect(at));
    }
    m_cursor = at;
    if (hasFocus())
        announce(at, QAccessible::Focus);
}

QPoint BoardGrid::clickPoint(CellAddress at) const
{
    return m_clickByKey ? mapToGlobal(cellRect(at).center()) : QCursor::pos();
}

void BoardGrid::announce(CellAddress at, QAccessible::Event what)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent event(this, what);
    event.setChild(at.readingOrder());
    QAccessible::updateAccessibility(&event);
}

bool BoardGrid::showsFocusFrame() const
{
    return hasFocus() && m_keyboardInUse && InputGuard::keyboardInUse();
}

void BoardGrid::setKeyboardInUse(bool inUse)
{
    if (inUse == m_keyboardInUse)
        return;
    m_keyboardInUse = inUse;
    update(cellRect(m_cursor));
}

void BoardGrid::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect dirty = event->rect();
    // A disabled board is seen but not used: its lattice and headers keep their colours.
    const QColor ink = palette().color(QPalette::Active, QPalette::WindowText);

    // Headers: text first, outlines over them.
    painter.setPen(palette().color(QPalette::Active, QPalette::ButtonText));
    for (int i = 0; i < CellsPerSide; ++i) {
        if (columnHeaderRect(i + 1).intersects(dirty))
            painter.drawText(columnHeaderRect(i + 1), Qt::AlignHCenter | Qt::AlignTop, QString::number(i + 1));
        if (rowLabelRect(i).intersects(dirty))
            painter.drawText(rowLabelRect(i), Qt::AlignHCenter | Qt::AlignTop, QString(QChar(u'A' + i)));
    }

    // Cells: marked ones fill their square, the others leave the sea.
    for (int i = 0; i < BoardCellCount; ++i) {
        const CellAddress at = CellAddress::fromReadingOrder(i);
        const QColor fill = fillColour(m_model->mark(at));
        if (fill.isValid() && cellRect(at).intersects(dirty))
            painter.fillRect(cellRect(at), fill);
    }

    // The lattice lies above cells and headers: every cell keeps its frame.
    drawLattice(painter, dirty, ink);

    // Press feedback: a thin single border inside the pressed cell.
    if (m_pressed)
        outline(painter, cellRect(*m_pressed).adjusted(2, 2, -2, -2), ink);

    // The keyboard's cursor: white, black, white, so that it shows on the
    // sea and on every look.
    if (showsFocusFrame()) {
        const QRect r = cellRect(m_cursor);
        const QColor bands[] = {Qt::white, Qt::black, Qt::white};
        for (int i = 0; i < 3; ++i)
            outline(painter, r.adjusted(4 + i, 4 + i, -4 - i, -4 - i), bands[i]);
    }
}

void BoardGrid::press(CellAddress at)
{
    m_pressed = at;
    update(cellRect(at));
    Q_EMIT cellPressed(at);
}

void BoardGrid::release(bool click)
{
    const CellAddress pressed = *m_pressed;
    m_clickByKey = m_pressKey != 0;
    m_pressed.reset();
    m_pressButton = Qt::NoButton;
    m_pressKey = 0;
    update(cellRect(pressed));

    QPointer<BoardGrid> alive(this);
    Q_EMIT cellReleased(pressed);
    if (click && alive)
        Q_EMIT cellClicked(pressed);
}

void BoardGrid::mousePressEvent(QMouseEvent *event)
{
    // A press whose button is up again lost its release on the way: let it go.
    if (m_pressed && !m_pressKey && !(event->buttons() & m_pressButton))
        release(false);
    // Only the first button down presses a cell; a key may hold one already.
    if (m_pressed || event->buttons() != event->button())
        return;
    const auto at = cellAt(event->position().toPoint());
    if (!at)
        return;
    setKeyboardInUse(false);
    setCursorCell(*at);
    m_pressButton = event->button();
    press(*at);
}

void BoardGrid::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed || m_pressKey || event->button() != m_pressButton)
        return;
    release(event->button() == Qt::LeftButton && cellRect(*m_pressed).contains(event->position().toPoint()));
}

void BoardGrid::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    int row = m_cursor.row;
    int column = m_cursor.column;
    constexpr int Last = CellsPerSide - 1;

    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        // Tab found no other control to go to: the keyboard is in use here.
        setKeyboardInUse(true);
        QWidget::keyPressEvent(event);
        return;
    }
    if (modifiers == Qt::NoModifier && isClickKey(key)) {
        // Space or Enter is a click: border on now, off and click on release.
        if (!m_pressed && !event->isAutoRepeat()) {
            setKeyboardInUse(true);
            m_pressKey = key;
            press(m_cursor);
        }
        return;
    }
    if (modifiers == Qt::NoModifier) {
        switch (key) {
        case Qt::Key_Left: column = std::max(0, column - 1); break;
        case Qt::Key_Right: column = std::min(Last, column + 1); break;
        case Qt::Key_Up: row = std::max(0, row - 1); break;
        case Qt::Key_Down: row = std::min(Last, row + 1); break;
        case Qt::Key_Home: column = 0; break;
        case Qt::Key_End: column = Last; break;
        default: QWidget::keyPressEvent(event); return;
        }
    } else if (modifiers == Qt::ControlModifier && (key == Qt::Key_Home || key == Qt::Key_End)) {
        row = key == Qt::Key_Home ? 0 : Last;
        column = key == Qt::Key_Home ? 0 : Last;
    } else {
        QWidget::keyPressEvent(event);
        return;
    }
    setKeyboardInUse(true);
    if (!m_pressed) // the held cell keeps the cursor until its release
        setCursorCell({row, column});
}

void BoardGrid::keyReleaseEvent(QKeyEvent *event)
{
    // A release without its press here (Enter that closed a pop-up, a key
    // still held after its click) does nothing.
    if (event->isAutoRepeat() || !m_pressKey || event->key() != m_pressKey) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    release(true);
}

void BoardGrid::focusInEvent(QFocusEvent *event)
{
    switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
        // A button that hides or disables itself hands the focus on to the
        // grid with a Tab reason even when the mouse pressed it: only the
        // keyboard, as the player used it last, shows the frame.
        m_keyboardInUse = InputGuard::keyboardInUse();
        break;
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
        break; // back from elsewhere: as it was
    default:
        m_keyboardInUse = false;
        break;
    }
    update(cellRect(m_cursor));
    QWidget::focusInEvent(event);
    // Qt announces the grid itself once this returns; the cursor cell follows.
    QMetaObject::invokeMethod(
        this, [this] {
            if (hasFocus())
                announce(m_cursor, QAccessible::Focus);
        },
        Qt::QueuedConnection);
}

void BoardGrid::showEvent(QShowEvent *event)
{
    // Qt forgets the held button when a message box or pop-up blocks the window.
    if (!m_watchingWindow) {
        window()->installEventFilter(this);
        m_watchingWindow = true;
    }
    QWidget::showEvent(event);
}

void BoardGrid::hideEvent(QHideEvent *event)
{
    // The border goes; without its release nothing was clicked.
    if (m_pressed)
        release(false);
    QWidget::hideEvent(event);
}

bool BoardGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window() && event->type() == QEvent::WindowBlocked && m_pressed && !m_pressKey)
        release(false);
    return QWidget::eventFilter(watched, event);
}

void BoardGrid::focusOutEvent(QFocusEvent *event)
{
    // A key that holds a cell lets go of it without a click.
    if (m_pressKey)
        release(false);
    update(cellRect(m_cursor));
    QWidget::focusOutEvent(event);
}
