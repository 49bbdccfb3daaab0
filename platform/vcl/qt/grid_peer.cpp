#include <QHeaderView>
#include <QKeyEvent>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include "platform/desktop/virtual_key_codes.h"
#include "platform/vcl/qt/qt_peer.h"
#include "platform/vcl/qt/screen_text.h"
#include "platform/vcl/qt/shift_of.h"
#include "platform/vcl/string_grid.h"

namespace vcl::qt {

namespace {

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
    // Enter and Esc are the editor's own; Tab and Shift+Tab (Backtab)
    // leave the grid.
    if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
        TShiftState shift = ShiftOf(key->modifiers());
        if (key->key() == Qt::Key_Backtab) shift.Add(TShiftFlag::Shift);
        const CellEditorKey action = CellEditorKeyOf(vk::Tab, shift);
        grid_->EndEditing();
        grid_->MoveFocus(action == CellEditorKey::KeepAndNextControl);
        return true;
      }
    }
    return QStyledItemDelegate::eventFilter(object, event);
  }

 private:
  GridWidget* grid_;
};

// The grid's fixed row is the table's header; the other rows are the
// table's rows, shifted by the fixed rows.
class GridPeerQt : public WidgetPeer<GridPeer> {
 public:
  GridPeerQt(QWidget* parent, TStringGrid& owner) : WidgetPeer(new GridWidget(parent)), owner_(owner) {
    GridWidget* t = table();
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
    typed_ = QObject::connect(t, &QTableWidget::cellChanged, [this](int r, int c) { TakeTypedText(r, c); });
    chosen_ = QObject::connect(t, &QTableWidget::currentCellChanged,
                               [this](int r, int c, int, int) { TakeCurrentCell(r, c); });
  }
  ~GridPeerQt() override {
    QObject::disconnect(typed_);
    QObject::disconnect(chosen_);
  }

  void SetDefaultSizes(int colWidth, int rowHeight) override {
    GridWidget* t = table();
    t->horizontalHeader()->setDefaultSectionSize(colWidth);
    t->horizontalHeader()->setMinimumSectionSize(1);
    t->verticalHeader()->setMinimumSectionSize(1);
    t->verticalHeader()->setDefaultSectionSize(rowHeight);
    t->horizontalHeader()->setFixedHeight(rowHeight + 1);
    for (int c = 0; c < owner_.ColCount(); ++c) t->setColumnWidth(c, colWidth);
  }

  void Refresh() override {
    updating_ = true;
    GridWidget* t = table();
    const int fixed = owner_.FixedRows();
    const int visible = owner_.RowCount() - fixed;
    t->setColumnCount(owner_.ColCount());
    t->setRowCount(visible);
    t->horizontalHeader()->setVisible(fixed > 0);
    for (int c = 0; c < owner_.ColCount(); ++c) t->SetTitle(c, fixed > 0 ? ToScreen(owner_.Cell(c, 0)) : QString());
    for (int r = 0; r < visible; ++r) {
      for (int c = 0; c < owner_.ColCount(); ++c) {
        const QString text = ToScreen(owner_.Cell(c, r + fixed));
        if (QTableWidgetItem* item = t->item(r, c)) {
          if (item->text() != text) item->setText(text);
        } else {
          t->setItem(r, c, new QTableWidgetItem(text));
        }
      }
    }
    t->setCurrentCell(owner_.Row() - fixed, owner_.Col(), QItemSelectionModel::ClearAndSelect);
    updating_ = false;
  }

  void CellChanged(int col, int row) override {
    updating_ = true;
    const QString text = ToScreen(owner_.Cell(col, row));
    if (row < owner_.FixedRows()) {
      table()->SetTitle(col, text);
    } else if (QTableWidgetItem* item = table()->item(row - owner_.FixedRows(), col)) {
      item->setText(text);
    }
    updating_ = false;
  }

  void CurrentMoved() override {
    updating_ = true;
    GridWidget* t = table();
    const int visualRow = owner_.Row() - owner_.FixedRows();
    t->clearSelection();
    t->setCurrentCell(visualRow, owner_.Col(), QItemSelectionModel::ClearAndSelect);
    if (QTableWidgetItem* item = t->item(visualRow, owner_.Col())) t->scrollToItem(item);
    updating_ = false;
  }

  void ScrollToTop() override { table()->scrollToTop(); }

  void EndEditing() override { table()->EndEditing(); }

 private:
  GridWidget* table() const { return static_cast<GridWidget*>(Widget()); }

  // The grid takes the text on its rules (a line break becomes a space),
  // and the cell shows what it took.
  void TakeTypedText(int visualRow, int col) {
    if (updating_) return;
    QTableWidgetItem* item = table()->item(visualRow, col);
    if (!item) return;
    const int row = visualRow + owner_.FixedRows();
    owner_.CellTyped(col, row, FromScreen(item->text()));
    const QString kept = ToScreen(owner_.Cell(col, row));
    if (item->text() != kept) {
      updating_ = true;
      item->setText(kept);
      updating_ = false;
    }
  }

  void TakeCurrentCell(int visualRow, int col) {
    if (updating_ || visualRow < 0 || col < 0) return;
    owner_.CurrentChosen(col, visualRow + owner_.FixedRows());
  }

  TStringGrid& owner_;
  QMetaObject::Connection typed_;
  QMetaObject::Connection chosen_;
  bool updating_ = false;
};

}  // namespace

}  // namespace vcl::qt

std::unique_ptr<vcl::GridPeer> vcl::MakeGridPeer(ParentPeer& parent, TStringGrid& owner) {
  return std::make_unique<qt::GridPeerQt>(qt::WidgetOf(parent), owner);
}
