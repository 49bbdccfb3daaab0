#include "platform/vcl/string_grid.h"

#include <algorithm>

#include "platform/errors/exceptions.h"

TStringGrid::TStringGrid(TContainer& parent, int colCount)
    : TControl(vcl::MakeGridPeer(parent.ParentOfChildren(), *this)), colCount_(colCount) {
  cells_.assign(1, std::vector<AnsiString>(static_cast<std::size_t>(colCount_)));
  peer().Refresh();
}

void TStringGrid::EndEditing() { peer().EndEditing(); }

void TStringGrid::SetDefaultSizes(int colWidth, int rowHeight) { peer().SetDefaultSizes(colWidth, rowHeight); }

void TStringGrid::SetRowCount(int rows) {
  EndEditing();
  rowCount_ = std::max(rows, 1);
  if (static_cast<std::size_t>(rowCount_) > cells_.size()) {
    cells_.resize(static_cast<std::size_t>(rowCount_), std::vector<AnsiString>(static_cast<std::size_t>(colCount_)));
  }
  if (fixedRows_ >= rowCount_) {
    fixedRows_ = rowCount_ - 1;
    row_ = fixedRows_;
    col_ = 0;
  }
  if (row_ >= rowCount_) row_ = rowCount_ - 1;
  peer().Refresh();
}

void TStringGrid::SetFixedRows(int fixed) {
  if (fixed >= rowCount_) throw EInvalidGridOperation("Fixed row count must be less than row count");
  if (fixed < 0 || fixed > 1) throw EInvalidGridOperation("Grid index out of range");
  EndEditing();
  fixedRows_ = fixed;
  row_ = fixedRows_;
  col_ = 0;
  peer().Refresh();
  peer().ScrollToTop();
}

AnsiString TStringGrid::Cell(int col, int row) const {
  if (row < 0 || col < 0 || col >= colCount_ || static_cast<std::size_t>(row) >= cells_.size()) return {};
  return cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

void TStringGrid::SetCell(int col, int row, const AnsiString& text) {
  if (row < 0 || col < 0 || col >= colCount_) throw EInvalidGridOperation("Grid index out of range");
  EndEditing();
  if (static_cast<std::size_t>(row) >= cells_.size()) {
    cells_.resize(static_cast<std::size_t>(row) + 1, std::vector<AnsiString>(static_cast<std::size_t>(colCount_)));
  }
  cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = text;
  if (row < rowCount_) peer().CellChanged(col, row);
}

void TStringGrid::SetCurrent(int col, int row) {
  EndEditing();
  row_ = std::clamp(row, fixedRows_, rowCount_ - 1);
  col_ = std::clamp(col, 0, colCount_ - 1);
  peer().CurrentMoved();
}

void TStringGrid::CellTyped(int col, int row, const AnsiString& text) {
  if (row < fixedRows_ || row >= rowCount_ || col < 0 || col >= colCount_) return;
  cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = text;
}

void TStringGrid::CurrentChosen(int col, int row) {
  if (row < fixedRows_ || row >= rowCount_ || col < 0 || col >= colCount_) return;
  row_ = row;
  col_ = col;
}
