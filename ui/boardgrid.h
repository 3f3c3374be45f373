// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "game/boardmodel.h"

#include <QAccessible>
#include <QWidget>
#include <array>
#include <optional>

// The 10 × 10 cells of a board with their row letters, column numbers and
// black lattice, painted over whatever lies behind (the window's sea).
// It paints the marks of the board model it is given, in the board's colours,
// and shows the press feedback; what a click does is the owning board's business.
// The keyboard reaches it as one control: a cursor cell moves with the arrow
// keys, and Space or Enter clicks it. Screen readers see it as a table of
// cells named by their address.
class BoardGrid : public QWidget
{
    Q_OBJECT
public:
    explicit BoardGrid(QWidget *parent = nullptr);

    // The board shown; the grid starts with an empty one of its own.
    BoardModel *model() const { return m_model; }
    void setModel(BoardModel *model);
    Mark mark(CellAddress at) const { return m_model->mark(at); }

    // What a mark fills its square with; no colour for Water and Cleared,
    // which leave the sea showing.
    static QColor fillColour(Mark mark);
    bool hasBorder(CellAddress at) const { return m_pressed && *m_pressed == at; }

    // A cell's square in this widget's coordinates.
    static QRect cellRect(CellAddress at);
    static std::optional<CellAddress> cellAt(QPoint pos);

    // The cell that the keyboard acts on.
    CellAddress cursorCell() const { return m_cursor; }
    void setCursorCell(CellAddress at);
    // The cursor's frame shows only while the keyboard is in use on the grid
    // and the player has not taken the mouse since.
    bool showsFocusFrame() const;

    // Where a pop-up for the cell just clicked belongs (screen coordinates):
    // at the pointer after a mouse click, on the cell after Space or Enter.
    QPoint clickPoint(CellAddress at) const;

Q_SIGNALS:
    void cellPressed(CellAddress at);
    void cellReleased(CellAddress at);
    void cellClicked(CellAddress at);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void markChanged(CellAddress at);
    void press(CellAddress at);
    void release(bool click);
    void announce(CellAddress at, QAccessible::Event what);
    void setKeyboardInUse(bool inUse);

    BoardModel *m_model;
    std::optional<CellAddress> m_pressed;
    Qt::MouseButton m_pressButton = Qt::NoButton;
    int m_pressKey = 0; // Space or Enter holding the pressed cell
    bool m_clickByKey = false;
    CellAddress m_cursor{0, 0}; // A1
    bool m_keyboardInUse = false;
    bool m_watchingWindow = false;
};
