#pragma once
#include "boards/cell.h"

#include <QWidget>
#include <array>
#include <optional>

// The 10 × 10 cells of a board with their row letters, column numbers and
// black lattice, painted over whatever lies behind (the window's sea).
// It holds the cells' colours and opacity and shows the press feedback; what
// a click does is the owning board's business.
class BoardGrid : public QWidget
{
    Q_OBJECT
public:
    explicit BoardGrid(QWidget *parent = nullptr);

    // Where the grid with its headers lies in its window (twips).
    static constexpr int LeftTwips = 120;
    static constexpr int TopTwips = 720;
    static constexpr int SideTwips = 5055;

    CellState cell(CellAddress at) const { return m_cells[slot(at)]; }
    void setCell(CellAddress at, CellState state);
    QColor cellColour(CellAddress at) const { return cell(at).colour; }
    bool cellOpaque(CellAddress at) const { return cell(at).opaque; }
    CellLook look(CellAddress at) const { return lookOf(cell(at)); }
    bool hasBorder(CellAddress at) const { return m_pressed && *m_pressed == at; }

    // A cell's square in this widget's coordinates.
    static QRect cellRect(CellAddress at);
    static std::optional<CellAddress> cellAt(QPoint pos);

Q_SIGNALS:
    void cellPressed(CellAddress at);
    void cellReleased(CellAddress at);
    void cellClicked(CellAddress at);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    static int slot(CellAddress at) { return at.row * 10 + at.index; }

    std::array<CellState, 100> m_cells{};
    std::optional<CellAddress> m_pressed;
    Qt::MouseButton m_pressButton = Qt::NoButton;
};
