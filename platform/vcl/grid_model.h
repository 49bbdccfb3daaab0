#pragma once
// The rules of a grid of texts, whatever draws it:
//  - the row count is at least 1; a smaller one set is taken as 1;
//  - the fixed rows stay fewer than the rows: setting the row count to the
//    fixed rows or fewer first lowers them to one fewer than the new count;
//    setting them to the row count or more fails with "Fixed row count must
//    be less than row count" and changes nothing;
//  - when the fixed rows change, the current cell moves to column 0 of the
//    first row that is not fixed; when the current row goes, the current
//    cell moves to the new last row;
//  - the texts of rows beyond the row count are kept;
//  - the operator makes current and edits only cells outside the fixed
//    rows: a fixed row holds the titles;
//  - a cell the operator edits holds one line: a line break typed or pasted
//    into it (CR LF, a lone CR, a lone LF) becomes one space, so that a
//    file that keeps each cell as a line keeps its lines whole;
//  - Tab never moves between cells: in a cell being edited it keeps the
//    text and, like Tab in the grid itself, moves the keyboard to the next
//    control (Shift+Tab: the previous one); Enter keeps the text and Esc
//    takes back what was typed.
#include <vector>

#include "platform/text/ansi_string.h"
#include "platform/vcl/shift_state.h"

class GridModel {
 public:
  explicit GridModel(int colCount);

  int ColCount() const { return colCount_; }
  int RowCount() const { return rowCount_; }
  void SetRowCount(int rows);
  int FixedRows() const { return fixedRows_; }
  void SetFixedRows(int fixed);
  // Fails as SetFixedRows and SetCell fail, and changes nothing.
  void CheckFixedRows(int fixed) const;
  void CheckCell(int col, int row) const;

  // The text of a cell, also of a row beyond the row count.
  AnsiString Cell(int col, int row) const;
  void SetCell(int col, int row, const AnsiString& text);

  int Row() const { return row_; }
  int Col() const { return col_; }
  // Makes a cell current, held inside the rows that are not fixed.
  void SetCurrent(int col, int row);

  // What the operator may do: choose or edit a cell outside the fixed rows,
  // the text made one line. False, and nothing changes, for any other cell.
  bool Choose(int col, int row);
  bool Type(int col, int row, const AnsiString& text);

 private:
  bool Editable(int col, int row) const;

  int colCount_;
  int rowCount_ = 1;
  int fixedRows_ = 0;
  int row_ = 0;
  int col_ = 0;
  std::vector<std::vector<AnsiString>> cells_;  // by row, then column; only grows
};

// What a key does in a cell being edited.
enum class CellEditorKey { Edits, Keep, TakeBack, KeepAndNextControl, KeepAndPreviousControl };
CellEditorKey CellEditorKeyOf(unsigned short virtualKey, TShiftState shift);
