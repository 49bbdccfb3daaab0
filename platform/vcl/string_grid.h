#pragma once
// A grid of texts. Its rules: the row count is at least 1; the fixed rows
// stay fewer than the rows; when the fixed rows change, the current cell
// moves to column 0 of the first row that is not fixed; the texts of rows
// beyond the row count are kept. A fixed row 0 is drawn as the header, its
// titles at the left; it cannot be edited or made current, and a click on a
// title leaves the current cell where it was. The other cells are edited in
// place. Tab never moves between cells: from the grid and from a cell being
// edited alike it moves the keyboard to the next control.
#include <vector>

#include "platform/text/ansi_string.h"
#include "platform/vcl/control.h"

class TStringGrid : public TControl {
 public:
  TStringGrid(TContainer& parent, int colCount);

  int ColCount() const { return colCount_; }
  int RowCount() const { return rowCount_; }
  void SetRowCount(int rows);
  int FixedRows() const { return fixedRows_; }
  void SetFixedRows(int fixed);

  // The text of a cell, also of a row beyond the row count.
  AnsiString Cell(int col, int row) const;
  void SetCell(int col, int row, const AnsiString& text);

  // The current cell.
  int Row() const { return row_; }
  int Col() const { return col_; }
  // Makes a cell current; the selection shrinks to it and the view shows it.
  void SetCurrent(int col, int row);

  void SetDefaultSizes(int colWidth, int rowHeight);

  // A cell being edited keeps its typed text as the cell's text and the
  // editor closes. Every change made from code does this first, so that
  // what is on the screen is what the grid holds.
  void EndEditing();

  // From the backend: the operator typed a cell's text, or chose a cell
  // outside the fixed rows.
  void CellTyped(int col, int row, const AnsiString& text);
  void CurrentChosen(int col, int row);

 private:
  vcl::GridPeer& peer() const { return PeerAs<vcl::GridPeer>(); }

  int colCount_;
  int rowCount_ = 1;
  int fixedRows_ = 0;
  int row_ = 0;
  int col_ = 0;
  std::vector<std::vector<AnsiString>> cells_;  // by row, then column; only grows
};
