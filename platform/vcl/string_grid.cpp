#include "platform/vcl/string_grid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>

#include "platform/errors/exceptions.h"
#include "platform/vcl/screen_text.h"

class GridWidget : public QTableWidget {
 public:
  explicit GridWidget(QWidget* parent) : QTableWidget(parent) {}

  // The editor's text goes into its cell, and the editor closes; the
  // keyboard, if the editor had it, stays with the grid.
  void EndEditing() {
    if (state() != QAbstractItemView::EditingState) return;
    QWidget* editor = indexWidget(currentIndex());
    if (!editor) return;
    const QWidget* keyboard = window()->focusWidget();
    const bool hadKeyboard = keyboard && (keyboard == editor || editor->isAncestorOf(keyboard));
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    if (hadKeyboard) setFocus(Qt::OtherFocusReason);
  }

  // The keyboard goes to the next or the previous control, as Tab from the
  // grid itself does.
  void MoveFocus(bool forward) { QAbstractScrollArea::focusNextPrevChild(forward); }

  // Puts a title into the header, drawn narrower where it is wider than
  // its column.
  void SetTitle(int col, const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFont(TitleFont(col, text));
    setHorizontalHeaderItem(col, item);
  }
  void FitTitle(int col) {
    if (QTableWidgetItem* item = horizontalHeaderItem(col)) item->setFont(TitleFont(col, item->text()));
  }

  // The room a title has in its column.
  int TitleRoom(int col) const {
    QStyleOptionHeader option;
    option.initFrom(horizontalHeader());
    option.rect = QRect(0, 0, columnWidth(col), horizontalHeader()->height());
    option.section = col;
    return style()->subElementRect(QStyle::SE_HeaderLabel, &option, horizontalHeader()).width();
  }

 private:
  // The header's font, condensed as far as the title needs and no further
  // than kNarrowest percent.
  QFont TitleFont(int col, const QString& text) const {
    static constexpr int kNarrowest = 80;
    QFont font = horizontalHeader()->font();
    const int room = TitleRoom(col);
    for (int stretch = 100; stretch > kNarrowest; --stretch) {
      font.setStretch(stretch);
      if (QFontMetrics(font).horizontalAdvance(text) <= room) return font;
    }
    font.setStretch(kNarrowest);
    return font;
  }
};

namespace {

// The cell editor hands Tab to the window instead of moving to another
// cell, and stays open while a menu is open: a command chosen there finds
// the cell still being edited.
class CellDelegate : public QStyledItemDelegate {
 public:
  explicit CellDelegate(GridWidget* grid) : QStyledItemDelegate(grid), grid_(grid) {}

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::FocusOut) {
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason) return false;
    }
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        const bool forward = key == Qt::Key_Tab && !(static_cast<QKeyEvent*>(event)->modifiers() & Qt::ShiftModifier);
        grid_->EndEditing();
        grid_->MoveFocus(forward);
        return true;
      }
    }
    return QStyledItemDelegate::eventFilter(object, event);
  }

 private:
  GridWidget* grid_;
};

}  // namespace

GridWidget* TStringGrid::table() const { return static_cast<GridWidget*>(widget_); }

TStringGrid::TStringGrid(QWidget* parent, int colCount) : TControl(new GridWidget(parent)), colCount_(colCount) {
  GridWidget* t = table();
  t->setColumnCount(colCount_);
  t->setItemDelegate(new CellDelegate(t));
  t->verticalHeader()->hide();
  t->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  QHeaderView* header = t->horizontalHeader();
  header->setSectionResizeMode(QHeaderView::Interactive);
  header->setSectionsMovable(false);
  // A title is no cell: a click on it selects nothing; dragging its edge
  // still resizes the column.
  header->setSectionsClickable(false);
  header->setHighlightSections(false);
  header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  t->setCornerButtonEnabled(false);
  t->setSelectionMode(QAbstractItemView::ContiguousSelection);
  t->setSelectionBehavior(QAbstractItemView::SelectItems);
  t->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                     QAbstractItemView::AnyKeyPressed);
  t->setTabKeyNavigation(false);
  t->setShowGrid(true);
  t->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  t->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  QObject::connect(header, &QHeaderView::sectionResized, [t](int col, int, int) { t->FitTitle(col); });
  QObject::connect(t, &QTableWidget::cellChanged, [this](int r, int c) { TakeTypedText(r, c); });
  QObject::connect(t, &QTableWidget::currentCellChanged, [this](int r, int c, int, int) { TakeCurrentCell(r, c); });
  cells_.assign(1, std::vector<AnsiString>(static_cast<std::size_t>(colCount_)));
  Show();
}

void TStringGrid::EndEditing() { table()->EndEditing(); }

void TStringGrid::SetDefaultSizes(int colWidth, int rowHeight) {
  table()->horizontalHeader()->setDefaultSectionSize(colWidth);
  table()->horizontalHeader()->setMinimumSectionSize(1);
  table()->verticalHeader()->setMinimumSectionSize(1);
  table()->verticalHeader()->setDefaultSectionSize(rowHeight);
  table()->horizontalHeader()->setFixedHeight(rowHeight + 1);
  for (int c = 0; c < colCount_; ++c) table()->setColumnWidth(c, colWidth);
}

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
  Show();
}

void TStringGrid::SetFixedRows(int fixed) {
  if (fixed >= rowCount_) throw EInvalidGridOperation("Fixed row count must be less than row count");
  if (fixed < 0 || fixed > 1) throw EInvalidGridOperation("Grid index out of range");
  EndEditing();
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
  EndEditing();
  if (static_cast<std::size_t>(row) >= cells_.size()) {
    cells_.resize(static_cast<std::size_t>(row) + 1, std::vector<AnsiString>(static_cast<std::size_t>(colCount_)));
  }
  cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = text;
  if (row >= rowCount_) return;
  updating_ = true;
  if (row < fixedRows_) {
    table()->SetTitle(col, ToScreen(text));
  } else if (QTableWidgetItem* item = table()->item(row - fixedRows_, col)) {
    item->setText(ToScreen(text));
  }
  updating_ = false;
}

void TStringGrid::SetCurrent(int col, int row) {
  EndEditing();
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
  GridWidget* t = table();
  const int visible = rowCount_ - fixedRows_;
  t->setRowCount(visible);
  t->horizontalHeader()->setVisible(fixedRows_ > 0);
  for (int c = 0; c < colCount_; ++c) {
    t->SetTitle(c, fixedRows_ > 0 ? ToScreen(Cell(c, 0)) : QString());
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
