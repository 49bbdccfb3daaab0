/*
 * Carries changes made from code into the grid's model, then tells the peer what to show again.
 */
#include "platform/vcl/string_grid.h"

// The peer reads the grid only once the model exists.
TStringGrid::TStringGrid(TContainer& parent, int colCount)
    : TControl(vcl::MakeGridPeer(parent.ParentOfChildren(), *this)), model_(colCount) {
  peer().Refresh();
}

void TStringGrid::EndEditing() { peer().EndEditing(); }

void TStringGrid::SetDefaultSizes(int colWidth, int rowHeight) { peer().SetDefaultSizes(colWidth, rowHeight); }

void TStringGrid::SetRowCount(int rows) {
  // The editor closes while the rows are still the old ones, so its text goes to the cell it was
  // typed in.
  EndEditing();
  model_.SetRowCount(rows);
  peer().Refresh();
}

void TStringGrid::SetFixedRows(int fixed) {
  // Checked first, so that a throw here leaves the open editor alone.
  model_.CheckFixedRows(fixed);
  EndEditing();
  model_.SetFixedRows(fixed);
  peer().Refresh();
  peer().ScrollToTop();
}

void TStringGrid::SetCell(int col, int row, const AnsiString& text) {
  model_.CheckCell(col, row);
  EndEditing();
  model_.SetCell(col, row, text);
  // With 5 rows, a text for row 7 is stored but there is nothing to redraw.
  if (row < model_.RowCount()) peer().CellChanged(col, row);
}

void TStringGrid::SetCurrent(int col, int row) {
  EndEditing();
  model_.SetCurrent(col, row);
  peer().CurrentMoved();
}
