#pragma once
// What every grid of the process shares: the small font of the sort-index digits, the glyphs
// of the editor buttons and the grid's own mouse cursors (the size of one check box is with
// the drawing primitives). Each is made on first use and lives as long as the application,
// so no grid frees what the others still use.
#include <QCursor>
#include <QFont>
#include <QPixmap>
#include <vector>

namespace grid {

// Sort-index digits: "Arial", one pixel lower than the 9-pixel sort marker. One font for every
// grid: titles paint their digits and size their sort marking with it, so a change to it
// shows in all of them.
QFont& SortIndexFont();

// Editor-button glyphs, 16 x 16, in this order.
enum class TEditButtonGlyph { Calendar, Calculator, PickList, Checked, Unchecked, Gray, Memo, Graphic };
const QPixmap& EditButtonImage(TEditButtonGlyph glyph);

// Over the lowest band of a title: a press selects the column.
const QCursor& ColSelectCursor();
// Over the indicator of a record: a press selects the record.
const QCursor& RowSelectCursor();
// Over a check-box cell: a click ticks it.
const QCursor& CheckBoxCursor();
// Over a memo cell.
const QCursor& MemoCursor();

}  // namespace grid
