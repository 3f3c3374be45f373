// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/boardgridaccessible.h"

#include "ui/boardgrid.h"
#include "ui/cellaccessible.h"

namespace {

// Qt calls each installed factory with an object's class name; returning null for anything but a
// BoardGrid widget lets Qt fall back to its other factories and its default interfaces. The widget
// check is needed because QAccessibleWidget works only on a QWidget.
QAccessibleInterface *gridFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("BoardGrid") && object && object->isWidgetType())
        return new BoardGridAccessible(static_cast<BoardGrid *>(object));
    return nullptr;
}

} // namespace

BoardGridAccessible::BoardGridAccessible(BoardGrid *grid) : QAccessibleWidget(grid, QAccessible::Table) {}

BoardGridAccessible::~BoardGridAccessible()
{
    // Each cell's interface is registered in Qt's cache when child() first asks for it, so it is
    // deleted here by its id; a zero id is a cell never asked for.
    for (QAccessible::Id id : m_cellIds) {
        if (id)
            QAccessible::deleteAccessibleInterface(id);
    }
}

void BoardGridAccessible::install()
{
    // Guards against installing the same factory twice when install() is called more than once.
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(gridFactory);
        installed = true;
    }
}

BoardGrid *BoardGridAccessible::grid() const
{
    return static_cast<BoardGrid *>(widget());
}

QString BoardGridAccessible::text(QAccessible::Text t) const
{
    // Without a name of its own the grid takes its board's title.
    if (t == QAccessible::Name && grid()->accessibleName().isEmpty())
        return grid()->window()->windowTitle();
    return QAccessibleWidget::text(t);
}

QAccessibleInterface *BoardGridAccessible::child(int index) const
{
    if (index < 0 || index >= BoardCellCount)
        return nullptr;
    // The id is cached in the mutable array, so repeated calls for one index return the same
    // interface; indexOfChild relies on that pointer staying the same.
    QAccessible::Id &id = m_cellIds[index];
    if (!id)
        id = QAccessible::registerAccessibleInterface(new CellAccessible(grid(), CellAddress::fromReadingOrder(index)));
    return QAccessible::accessibleInterface(id);
}

int BoardGridAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    // Only cells made so far are compared, since a cell never handed out cannot be the one asked
    // about; anything else gives -1.
    for (int i = 0; i < BoardCellCount; ++i) {
        if (m_cellIds[i] && QAccessible::accessibleInterface(m_cellIds[i]) == child)
            return i;
    }
    return -1;
}

QAccessibleInterface *BoardGridAccessible::childAt(int x, int y) const
{
    // x and y are screen coordinates and are mapped into the grid's own before the hit test; a
    // point on no cell gives null.
    const auto at = BoardGrid::cellAt(grid()->mapFromGlobal(QPoint(x, y)));
    return at ? child(at->readingOrder()) : nullptr;
}

QAccessibleInterface *BoardGridAccessible::focusChild() const
{
    // The cursor cell counts as focused only while the grid holds the keyboard, which matches
    // CellAccessible::state().
    return grid()->hasFocus() ? child(grid()->cursorCell().readingOrder()) : nullptr;
}

void *BoardGridAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessibleInterface *BoardGridAccessible::cellAt(int row, int column) const
{
    const CellAddress at{row, column};
    // Row and column go through CellAddress, so an address off the board gives null instead of
    // reaching child().
    return at.isValid() ? child(at.readingOrder()) : nullptr;
}

QString BoardGridAccessible::columnDescription(int column) const
{
    // Columns are shown from 1: column 0 gives "1", column 9 gives "10".
    return QString::number(column + 1);
}

QString BoardGridAccessible::rowDescription(int row) const
{
    // Rows are lettered from A: row 0 gives "A", row 9 gives "J".
    return QString(QChar(u'A' + row));
}
