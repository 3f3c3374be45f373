// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/cellaccessible.h"

#include "ui/boardgrid.h"

#include <QWindow>

// Each method below checks m_grid first and gives an empty or default value once it is null.
CellAccessible::CellAccessible(BoardGrid *grid, CellAddress at) : m_grid(grid), m_at(at) {}

QString CellAccessible::markText(Mark mark)
{
    switch (mark) {
    case Mark::Water: return QStringLiteral("agua");
    case Mark::Ship: return QStringLiteral("barco");
    case Mark::Miss: return QStringLiteral("agua marcada");
    case Mark::Hit: return QStringLiteral("tocado");
    case Mark::Cleared: return QStringLiteral("borrado");
    }
    // A mark outside the listed cases gives an empty text.
    return QString();
}

QWindow *CellAccessible::window() const
{
    return m_grid ? m_grid->window()->windowHandle() : nullptr;
}

QAccessibleInterface *CellAccessible::parent() const
{
    return m_grid ? QAccessible::queryAccessibleInterface(m_grid.data()) : nullptr;
}

QString CellAccessible::text(QAccessible::Text t) const
{
    if (!m_grid)
        return QString();
    switch (t) {
    // The name is the cell's address; Description and Value both give the current mark's text, so
    // the mark is read each time it is asked for.
    case QAccessible::Name: return m_at.name();
    case QAccessible::Description:
    case QAccessible::Value: return markText(m_grid->mark(m_at));
    default: return QString();
    }
}

QRect CellAccessible::rect() const
{
    if (!m_grid)
        return QRect();
    // The cell's rectangle is in the grid's coordinates, and only its corner is moved to screen
    // coordinates; the size stays the same.
    const QRect r = BoardGrid::cellRect(m_at);
    return QRect(m_grid->mapToGlobal(r.topLeft()), r.size());
}

QAccessible::State CellAccessible::state() const
{
    QAccessible::State s;
    if (!m_grid)
        return s;
    s.focusable = true;
    // Only the grid's cursor cell is focused, and only while the grid has the keyboard, as in
    // BoardGridAccessible::focusChild().
    s.focused = m_grid->hasFocus() && m_grid->cursorCell() == m_at;
    s.invisible = !m_grid->isVisible();
    s.disabled = !m_grid->isEnabled();
    return s;
}

void *CellAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableCellInterface)
        return static_cast<QAccessibleTableCellInterface *>(this);
    // Table cell is the only extra interface offered; every other type gives null.
    return nullptr;
}
