// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "game/cell.h"

#include <QAccessibleWidget>
#include <array>

class BoardGrid;

// What a screen reader sees of a grid: a table of 10 rows (A to J) and 10
// columns (1 to 10) whose cells are named by their address and described by
// their mark. The cells come in reading order: A1 … A10, B1 … J10.
class BoardGridAccessible : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit BoardGridAccessible(BoardGrid *grid);

    // Makes Qt's accessibility use this class for every grid.
    static void install();

    BoardGrid *grid() const;

    QAccessible::Role role() const override { return QAccessible::Table; }
    QString text(QAccessible::Text t) const override;
    int childCount() const override { return BoardCellCount; }
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override;
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface *> selectedCells() const override { return {}; }
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return CellsPerSide; }
    int rowCount() const override { return CellsPerSide; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent *) override {}

protected:
    ~BoardGridAccessible() override;

private:
    // The cells' interfaces, made on first use and owned through Qt's cache.
    mutable std::array<QAccessible::Id, BoardCellCount> m_cellIds{};
};
