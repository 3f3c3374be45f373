// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "game/cell.h"

#include <QAccessible>
#include <QPointer>

// Stands for one cell of a BoardGrid to assistive tools, answering both the general accessible
// interface and Qt's table-cell interface from a guarded pointer to the grid and the cell's
// address. The cell has no children and no QObject of its own; its row and column come straight
// from the address, it always spans one row and one column, and it reports itself as never
// selected.
class BoardGrid;

// One cell of a grid for a screen reader: named by its address ("A1" …
// "J10"), described by its mark in the player's words ("agua", "barco",
// "agua marcada", "tocado", "borrado").
class CellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface
{
public:
    CellAccessible(BoardGrid *grid, CellAddress at);

    static QString markText(Mark mark);

    CellAddress address() const { return m_at; }

    // The grid is held through a QPointer, which turns null when the grid is destroyed, so a cell
    // interface that outlives its grid reports itself invalid.
    bool isValid() const override { return !m_grid.isNull(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    bool isSelected() const override { return false; }
    QList<QAccessibleInterface *> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_at.column; }
    int rowIndex() const override { return m_at.row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    // The table a cell belongs to is its parent, the same interface parent() gives.
    QAccessibleInterface *table() const override { return parent(); }

private:
    QPointer<BoardGrid> m_grid;
    CellAddress m_at;
};
