#include "vcl/string_grid.h"

#include <QHeaderView>

#include "errors/exceptions.h"
#include "vcl/screen_text.h"

TStringGrid::TStringGrid(QWidget* parent, int colCount) : TControl(new QTableWidget(parent)), colCount_(colCount) {
  QTableWidget* t = table();
  t->setColumnCount(colCount_);
  t->verticalHeader()->hide();
  t->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  t->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  t->horizontalHeader()->setSectionsMovable(false);
  t->horizontalHeader()->setHighlightSections(false);
  t->setSelectionMode(QAbstractItemView::ContiguousSelection);
  t->setSelectionBehavior(QAbstractItemView::SelectItems);
  t->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                     QAbstractItemView::AnyKeyPressed);
  t->setTabKeyNavigation(false);
  t->setShowGrid(true);
  t->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  t->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  QObject::connect(t, &QTableWidget::cellChanged, [this](int r, int c) { TakeTypedText(r, c); });
  QObject::connect(t, &QTableWidget::currentCellChanged, [this](int r, int c, int, int) { TakeCurrentCell(r, c); });
  cells_.assign(1, std::vector<AnsiString>(static_cast<std::size_t>(colCount_)));
  Show();
}

void TStringGrid::SetDefaultSizes(int colWidth, int rowHeight) {
  table()->horizontalHeader()->setDefaultSectionSize(colWidth);
  table()->horizontalHeader()->setMinimumSectionSize(1);
  table()->verticalHeader()->setMinimumSectionSize(1);
  table()->verticalHeader()->setDefaultSectionSize(rowHeight);
  table()->horizontalHeader()->setFixedHeight(rowHeight + 1);
  for (int c = 0; c < colCount_; ++c) table()->setColumnWidth(c, colWidth);
}

void TStringGrid::SetRowCount(int rows) {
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
  Show();
}

void TStringGrid::SetFixedRows(int fixed) {
  if (fixed >= rowCount_) throw EInvalidGridOperation("Fixed row count must be less than row count");
  if (fixed < 0 || fixed > 1) throw EInvalidGridOperation("Grid index out of range");
  fixedRows_ = fixed;
  row_ = fixedRows_;
  col_ = 0;
  Show();
  table()->scrollToTop();
}

AnsiString TStringGrid::Cell(int col, int row) const {
  if (row < 0 || col < 0 || col >= colCount_ || static_cast<std::size_t>(row) >= cells_.size()) return {};
  return cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

void TStringGrid::SetCell(int col, int row, const AnsiString& text) {
  if (row < 0 || col < 0 || col >= colCount_) throw EInvalidGridOperation("Grid index out of range");
  if (static_cast<std::size_t>(row) >= cells_.size()) {
    cells_.resize(static_cast<std::size_t>(row) + 1, std::vector<AnsiString>(static_cast<std::size_t>(colCount_)));
  }
  cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = text;
  if (row >= rowCount_) return;
  updating_ = true;
  if (row < fixedRows_) {
    table()->setHorizontalHeaderItem(col, new QTableWidgetItem(ToScreen(text)));
  } else if (QTableWidgetItem* item = table()->item(row - fixedRows_, col)) {
    item->setText(ToScreen(text));
  }
  updating_ = false;
}

void TStringGrid::SetCurrent(int col, int row) {
  row_ = std::clamp(row, fixedRows_, rowCount_ - 1);
  col_ = std::clamp(col, 0, colCount_ - 1);
  updating_ = true;
  table()->clearSelection();
  table()->setCurrentCell(row_ - fixedRows_, col_, QItemSelectionModel::ClearAndSelect);
  if (QTableWidgetItem* item = table()->item(row_ - fixedRows_, col_)) table()->scrollToItem(item);
  updating_ = false;
}

void TStringGrid::Show() {
  updating_ = true;
  QTableWidget* t = table();
  const int visible = rowCount_ - fixedRows_;
  t->setRowCount(visible);
  t->horizontalHeader()->setVisible(fixedRows_ > 0);
  for (int c = 0; c < colCount_; ++c) {
    t->setHorizontalHeaderItem(c, new QTableWidgetItem(fixedRows_ > 0 ? ToScreen(Cell(c, 0)) : QString()));
  }
  for (int r = 0; r < visible; ++r) {
    for (int c = 0; c < colCount_; ++c) {
      const QString text = ToScreen(Cell(c, r + fixedRows_));
      if (QTableWidgetItem* item = t->item(r, c)) {
        if (item->text() != text) item->setText(text);
      } else {
        t->setItem(r, c, new QTableWidgetItem(text));
      }
    }
  }
  t->setCurrentCell(row_ - fixedRows_, col_, QItemSelectionModel::ClearAndSelect);
  updating_ = false;
}

void TStringGrid::TakeTypedText(int visualRow, int col) {
  if (updating_) return;
  const QTableWidgetItem* item = table()->item(visualRow, col);
  if (!item) return;
  cells_[static_cast<std::size_t>(visualRow + fixedRows_)][static_cast<std::size_t>(col)] = FromScreen(item->text());
}

void TStringGrid::TakeCurrentCell(int visualRow, int col) {
  if (updating_ || visualRow < 0 || col < 0) return;
  row_ = visualRow + fixedRows_;
  col_ = col;
}
