#include "platform/vcl/grid_model.h"

#include <algorithm>

#include "platform/desktop/virtual_key_codes.h"
#include "platform/errors/exceptions.h"
#include "platform/text/line_breaks.h"

GridModel::GridModel(int colCount) : colCount_(colCount) {
  cells_.assign(1, std::vector<AnsiString>(static_cast<std::size_t>(colCount_)));
}

void GridModel::SetRowCount(int rows) {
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
}

void GridModel::CheckFixedRows(int fixed) const {
  if (fixed >= rowCount_) throw EInvalidGridOperation("Fixed row count must be less than row count");
  if (fixed < 0 || fixed > 1) throw EInvalidGridOperation("Grid index out of range");
}

void GridModel::CheckCell(int col, int row) const {
  if (row < 0 || col < 0 || col >= colCount_) throw EInvalidGridOperation("Grid index out of range");
}

void GridModel::SetFixedRows(int fixed) {
  CheckFixedRows(fixed);
  fixedRows_ = fixed;
  row_ = fixedRows_;
  col_ = 0;
}

AnsiString GridModel::Cell(int col, int row) const {
  if (row < 0 || col < 0 || col >= colCount_ || static_cast<std::size_t>(row) >= cells_.size()) return {};
  return cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

void GridModel::SetCell(int col, int row, const AnsiString& text) {
  CheckCell(col, row);
  if (static_cast<std::size_t>(row) >= cells_.size()) {
    cells_.resize(static_cast<std::size_t>(row) + 1, std::vector<AnsiString>(static_cast<std::size_t>(colCount_)));
  }
  cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = text;
}

void GridModel::SetCurrent(int col, int row) {
  row_ = std::clamp(row, fixedRows_, rowCount_ - 1);
  col_ = std::clamp(col, 0, colCount_ - 1);
}

bool GridModel::Editable(int col, int row) const {
  return row >= fixedRows_ && row < rowCount_ && col >= 0 && col < colCount_;
}

bool GridModel::Choose(int col, int row) {
  if (!Editable(col, row)) return false;
  row_ = row;
  col_ = col;
  return true;
}

bool GridModel::Type(int col, int row, const AnsiString& text) {
  if (!Editable(col, row)) return false;
  cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = LineBreaksAsSpaces(text);
  return true;
}

CellEditorKey CellEditorKeyOf(unsigned short virtualKey, TShiftState shift) {
  switch (virtualKey) {
    case vk::Tab:
      return shift.Contains(TShiftFlag::Shift) ? CellEditorKey::KeepAndPreviousControl
                                               : CellEditorKey::KeepAndNextControl;
    case vk::Return: return CellEditorKey::Keep;
    case vk::Escape: return CellEditorKey::TakeBack;
    default: return CellEditorKey::Edits;
  }
}
