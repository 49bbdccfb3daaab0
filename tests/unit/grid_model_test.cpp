// The grid's rules, whatever draws the grid: the row count, the fixed rows,
// the current cell, texts kept beyond the row count, titles that are never
// current, and the keys of a cell being edited.
#include "platform/vcl/grid_model.h"

#include <gtest/gtest.h>

#include "platform/desktop/virtual_key_codes.h"
#include "platform/errors/exceptions.h"

namespace {

// The editor's grid as the window makes it: five columns, five rows, the
// first of them fixed.
GridModel EditorGrid() {
  GridModel grid(5);
  grid.SetRowCount(5);
  grid.SetFixedRows(1);
  return grid;
}

TEST(GridModel, FixedRowsNeverReachTheRowCount) {
  GridModel grid = EditorGrid();
  grid.SetRowCount(1);
  EXPECT_EQ(grid.FixedRows(), 0);
  EXPECT_THROW(grid.SetFixedRows(1), EInvalidGridOperation);
  grid.SetRowCount(0);
  EXPECT_EQ(grid.RowCount(), 1);
}

TEST(GridModel, RefusedFixedRowsChangeNothing) {
  GridModel grid = EditorGrid();
  grid.SetCurrent(3, 2);
  try {
    grid.SetFixedRows(5);
    FAIL();
  } catch (const EInvalidGridOperation& e) {
    EXPECT_EQ(e.Message(), "Fixed row count must be less than row count");
  }
  EXPECT_EQ(grid.FixedRows(), 1);
  EXPECT_EQ(grid.Row(), 2);
  EXPECT_EQ(grid.Col(), 3);
}

TEST(GridModel, NewFixedRowsMoveTheCurrentCellToTheFirstRowBelowThem) {
  GridModel grid = EditorGrid();
  grid.SetCurrent(4, 3);
  grid.SetFixedRows(0);
  EXPECT_EQ(grid.Row(), 0);
  EXPECT_EQ(grid.Col(), 0);
  grid.SetCurrent(2, 4);
  grid.SetFixedRows(1);
  EXPECT_EQ(grid.Row(), 1);
  EXPECT_EQ(grid.Col(), 0);
}

TEST(GridModel, FewerRowsMoveTheCurrentCellToTheNewLastRow) {
  GridModel grid = EditorGrid();
  grid.SetCurrent(2, 4);
  grid.SetRowCount(3);
  EXPECT_EQ(grid.Row(), 2);
  EXPECT_EQ(grid.Col(), 2);
  grid.SetRowCount(1);
  EXPECT_EQ(grid.Row(), 0) << "the one row left is no longer fixed and becomes current";
  EXPECT_EQ(grid.Col(), 0);
}

TEST(GridModel, TextsOfRowsBeyondTheRowCountAreKept) {
  GridModel grid = EditorGrid();
  grid.SetCell(0, 4, "xclock");
  grid.SetRowCount(2);
  EXPECT_EQ(grid.Cell(0, 4), "xclock");
  grid.SetCell(1, 7, "far below");
  EXPECT_EQ(grid.RowCount(), 2) << "setting a text adds no row";
  grid.SetRowCount(8);
  EXPECT_EQ(grid.Cell(0, 4), "xclock");
  EXPECT_EQ(grid.Cell(1, 7), "far below");
  EXPECT_EQ(grid.Cell(1, 100), "") << "a cell never set is empty";
  EXPECT_THROW(grid.SetCell(5, 0, "x"), EInvalidGridOperation);
  EXPECT_THROW(grid.SetCell(0, -1, "x"), EInvalidGridOperation);
}

TEST(GridModel, TheOperatorNeverMakesATitleCurrentNorEditsIt) {
  GridModel grid = EditorGrid();
  grid.SetCell(0, 0, "title");
  grid.SetCurrent(1, 2);
  EXPECT_FALSE(grid.Choose(3, 0));
  EXPECT_FALSE(grid.Type(0, 0, "typed"));
  EXPECT_EQ(grid.Cell(0, 0), "title");
  EXPECT_EQ(grid.Row(), 2);
  EXPECT_EQ(grid.Col(), 1);
  EXPECT_FALSE(grid.Choose(0, 5)) << "no row beyond the row count";
  EXPECT_TRUE(grid.Choose(4, 4));
  EXPECT_TRUE(grid.Type(4, 4, "typed"));
  EXPECT_EQ(grid.Cell(4, 4), "typed");
  EXPECT_EQ(grid.Row(), 4);
  EXPECT_EQ(grid.Col(), 4);
  grid.SetCurrent(0, 0);
  EXPECT_EQ(grid.Row(), 1) << "nor from code: the current row stays below the titles";
}

// What the operator types or pastes into a cell is one line: each line
// break, of whichever kind, is one space; code still sets any text.
TEST(GridModel, ALineBreakTypedIntoACellIsOneSpace) {
  struct Case {
    const char* name;
    AnsiString typed;
    AnsiString kept;
  };
  const Case cases[] = {
      {"CR LF", "xterm\r\n-e top", "xterm -e top"},
      {"a lone CR", "a\rb", "a b"},
      {"a lone LF", "a\nb", "a b"},
      {"LF CR is two breaks", "a\n\rb", "a  b"},
      {"breaks at both ends", "\r\nab\n", " ab "},
      {"two pairs", "\r\n\r\n", "  "},
      {"no break", "a b\tc", "a b\tc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GridModel grid = EditorGrid();
    ASSERT_TRUE(grid.Type(1, 2, c.typed));
    EXPECT_EQ(grid.Cell(1, 2), c.kept);
  }
  GridModel grid = EditorGrid();
  grid.SetCell(1, 2, "a\r\nb");
  EXPECT_EQ(grid.Cell(1, 2), "a\r\nb") << "the grid holds what code sets";
}

TEST(GridModel, KeysOfACellBeingEdited) {
  struct Case {
    const char* name;
    unsigned short key;
    TShiftState shift;
    CellEditorKey action;
  };
  const Case cases[] = {
      {"Tab", vk::Tab, {}, CellEditorKey::KeepAndNextControl},
      {"Shift+Tab", vk::Tab, {TShiftFlag::Shift}, CellEditorKey::KeepAndPreviousControl},
      {"Enter", vk::Return, {}, CellEditorKey::Keep},
      {"Esc", vk::Escape, {}, CellEditorKey::TakeBack},
      {"a letter", vk::LetterA, {TShiftFlag::Shift}, CellEditorKey::Edits},
  };
  for (const Case& c : cases) EXPECT_EQ(CellEditorKeyOf(c.key, c.shift), c.action) << c.name;
}

}  // namespace
