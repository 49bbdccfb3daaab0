#pragma once
// A grid of texts, on the rules of grid_model.h. A fixed row 0 is drawn as
// the header, its titles at the left; a click on a title leaves the current
// cell where it was. The other cells are edited in place.
#include "platform/text/ansi_string.h"
#include "platform/vcl/control.h"
#include "platform/vcl/grid_model.h"

class TStringGrid : public TControl {
 public:
  TStringGrid(TContainer& parent, int colCount);

  int ColCount() const { return model_.ColCount(); }
  int RowCount() const { return model_.RowCount(); }
  void SetRowCount(int rows);
  int FixedRows() const { return model_.FixedRows(); }
  void SetFixedRows(int fixed);

  // The text of a cell, also of a row beyond the row count.
  AnsiString Cell(int col, int row) const { return model_.Cell(col, row); }
  void SetCell(int col, int row, const AnsiString& text);

  // The current cell.
  int Row() const { return model_.Row(); }
  int Col() const { return model_.Col(); }
  // Makes a cell current; the selection shrinks to it and the view shows it.
  void SetCurrent(int col, int row);

  void SetDefaultSizes(int colWidth, int rowHeight);

  // A cell being edited keeps its typed text as the cell's text and the
  // editor closes. Every change made from code does this first, so that
  // what is on the screen is what the grid holds.
  void EndEditing();

  // From the backend: the operator typed a cell's text, or chose a cell.
  void CellTyped(int col, int row, const AnsiString& text) { model_.Type(col, row, text); }
  void CurrentChosen(int col, int row) { model_.Choose(col, row); }

 private:
  vcl::GridPeer& peer() const { return PeerAs<vcl::GridPeer>(); }
  GridModel model_;
};
