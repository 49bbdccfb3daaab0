// The grid: a window of a class of its own that draws the cells, the fixed
// row as the titles, and an EDIT over the cell being edited. Enter keeps
// what was typed, Esc takes it back, Tab keeps it and leaves the grid; the
// editor stays open while a menu is open, and keeps its text when the grid
// loses the keyboard. A paste keeps the text after a line break, which
// becomes a space as the grid's rules say.
#include <windowsx.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/text/cp1251.h"
#include "platform/text/line_breaks.h"
#include "platform/vcl/string_grid.h"
#include "platform/vcl/win32/clipboard_text.h"
#include "platform/vcl/win32/guard.h"
#include "platform/vcl/win32/win32_peer.h"
#include "platform/vcl/win32/window_class.h"

namespace vcl::win32 {

namespace {

constexpr int kLine = 1;      // the grid lines between cells
constexpr int kEdgeGrip = 3;  // how near a title's edge the pointer grips it
constexpr int kPadding = 2;   // between a cell's edge and its text

class GridPeerWin32 : public WindowPeer<GridPeer> {
 public:
  GridPeerWin32(Win32Parent& parent, TStringGrid& owner) : owner_(owner) {
    Create(WindowClass(L"TessarinGrid", Procedure, CS_DBLCLKS),
           WS_VISIBLE | WS_TABSTOP | WS_HSCROLL | WS_VSCROLL | WS_CLIPCHILDREN, WS_EX_CLIENTEDGE, parent);
  }
  ~GridPeerWin32() override {
    if (editor_) RemoveWindowSubclass(editor_, EditorProcedure, 0);
  }

  void SetDefaultSizes(int colWidth, int rowHeight) override {
    defaultWidth_ = colWidth;
    rowHeight_ = rowHeight;
    widths_.assign(static_cast<std::size_t>(owner_.ColCount()), colWidth);
    Layout();
  }

  void Refresh() override {
    widths_.resize(static_cast<std::size_t>(owner_.ColCount()), defaultWidth_);
    topRow_ = std::clamp(topRow_, owner_.FixedRows(), std::max(owner_.FixedRows(), owner_.RowCount() - 1));
    anchorCol_ = owner_.Col();
    anchorRow_ = owner_.Row();
    Layout();
  }

  void CellChanged(int, int) override {
    if (Made()) InvalidateRect(Hwnd(), nullptr, FALSE);
  }

  void CurrentMoved() override {
    anchorCol_ = owner_.Col();
    anchorRow_ = owner_.Row();
    WhenMade([this] { ShowCurrent(); });
  }

  void ScrollToTop() override {
    topRow_ = owner_.FixedRows();
    Layout();
  }

  void EndEditing() override {
    if (!editing_) return;
    Commit();
    CloseEditor(true);
  }

 private:
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
    auto* peer = static_cast<GridPeerWin32*>(ChildOf(hwnd));
    if (!peer) return DefWindowProcW(hwnd, message, w, l);
    return Guard([&] { return peer->Handle(message, w, l); });
  }

  static LRESULT CALLBACK EditorProcedure(HWND hwnd, UINT message, WPARAM w, LPARAM l, UINT_PTR, DWORD_PTR ref) {
    auto* peer = reinterpret_cast<GridPeerWin32*>(ref);
    return Guard([&] { return peer->HandleEditor(hwnd, message, w, l); });
  }

  // Geometry: the fixed rows at the top, then the rows from topRow_ on;
  // the columns moved left by leftPixels_.
  int Fixed() const { return owner_.FixedRows(); }
  int Pitch() const { return rowHeight_ + kLine; }
  int HeaderHeight() const { return Fixed() * Pitch(); }
  int ColumnLeft(int col) const {
    int x = -leftPixels_;
    for (int c = 0; c < col; ++c) x += widths_[static_cast<std::size_t>(c)] + kLine;
    return x;
  }
  int TotalWidth() const { return ColumnLeft(owner_.ColCount()) + leftPixels_; }
  int RowTop(int row) const { return row < Fixed() ? row * Pitch() : HeaderHeight() + (row - topRow_) * Pitch(); }
  RECT CellRect(int col, int row) const {
    const int left = ColumnLeft(col), top = RowTop(row);
    return {left, top, left + widths_[static_cast<std::size_t>(col)], top + rowHeight_};
  }
  RECT Client() const {
    RECT r{};
    GetClientRect(Hwnd(), &r);
    return r;
  }
  int ClientWidth() const { return static_cast<int>(Client().right); }
  int ClientHeight() const { return static_cast<int>(Client().bottom); }
  int RowsInView() const { return std::max(1, (ClientHeight() - HeaderHeight()) / Pitch()); }

  // The cell under a point, or false; a point in the fixed rows is no cell.
  bool CellAt(int x, int y, int& col, int& row) const {
    if (y < HeaderHeight()) return false;
    row = topRow_ + (y - HeaderHeight()) / Pitch();
    if (row >= owner_.RowCount()) return false;
    for (col = 0; col < owner_.ColCount(); ++col) {
      const int left = ColumnLeft(col);
      if (x >= left && x < left + widths_[static_cast<std::size_t>(col)] + kLine) return true;
    }
    return false;
  }
  // The column whose right edge in the titles is under a point, or -1.
  int EdgeAt(int x, int y) const {
    if (y >= HeaderHeight()) return -1;
    for (int col = 0; col < owner_.ColCount(); ++col) {
      const int edge = ColumnLeft(col) + widths_[static_cast<std::size_t>(col)];
      if (x >= edge - kEdgeGrip && x <= edge + kEdgeGrip) return col;
    }
    return -1;
  }

  // Once the window is made: it is laid out as it is made at its size.
  void Layout() {
    if (Made()) LayoutNow();
  }
  void WindowMade() override { LayoutNow(); }
  void LayoutNow() {
    const int bodyRows = owner_.RowCount() - Fixed();
    SCROLLINFO vertical{sizeof vertical, SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0,
                        std::max(bodyRows - 1, 0), static_cast<UINT>(RowsInView()), topRow_ - Fixed(), 0};
    if (bodyRows <= RowsInView()) vertical.fMask &= ~SIF_DISABLENOSCROLL;
    SetScrollInfo(Hwnd(), SB_VERT, &vertical, TRUE);
    leftPixels_ = std::clamp(leftPixels_, 0, std::max(0, TotalWidth() - ClientWidth()));
    SCROLLINFO horizontal{sizeof horizontal, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(TotalWidth() - 1, 0),
                          static_cast<UINT>(ClientWidth()), leftPixels_, 0};
    SetScrollInfo(Hwnd(), SB_HORZ, &horizontal, TRUE);
    PlaceEditor();
    InvalidateRect(Hwnd(), nullptr, TRUE);
  }

  // The current cell comes into view.
  void ShowCurrent() {
    const int row = owner_.Row();
    if (row >= Fixed()) {
      if (row < topRow_) topRow_ = row;
      if (row >= topRow_ + RowsInView()) topRow_ = row - RowsInView() + 1;
    }
    const RECT cell = CellRect(owner_.Col(), std::max(row, Fixed()));
    const int left = static_cast<int>(cell.left), right = static_cast<int>(cell.right);
    if (left < 0) leftPixels_ += left;
    if (right > ClientWidth()) leftPixels_ += std::min(right - ClientWidth(), left);
    Layout();
  }

  bool Selected(int col, int row) const {
    return col >= std::min(anchorCol_, owner_.Col()) && col <= std::max(anchorCol_, owner_.Col()) &&
           row >= std::min(anchorRow_, owner_.Row()) && row <= std::max(anchorRow_, owner_.Row()) && row >= Fixed();
  }

  void Paint() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(Hwnd(), &paint);
    const RECT client = Client();
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    HGDIOBJ oldFont = font_ ? SelectObject(dc, font_) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    HPEN line = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HGDIOBJ oldPen = SelectObject(dc, line);
    const int lastRow = std::min(owner_.RowCount(), topRow_ + RowsInView() + 1);
    auto paintRow = [&](int row) {
      for (int col = 0; col < owner_.ColCount(); ++col) PaintCell(dc, col, row);
    };
    for (int row = topRow_; row < lastRow; ++row) paintRow(row);
    for (int row = 0; row < Fixed(); ++row) paintRow(row);
    SelectObject(dc, oldPen);
    DeleteObject(line);
    if (oldFont) SelectObject(dc, oldFont);
    EndPaint(Hwnd(), &paint);
  }

  void PaintCell(HDC dc, int col, int row) {
    RECT cell = CellRect(col, row);
    const bool title = row < Fixed();
    const bool selected = !title && Selected(col, row);
    FillRect(dc, &cell, GetSysColorBrush(title ? COLOR_BTNFACE : selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    if (title) DrawEdge(dc, &cell, BDR_RAISEDINNER, BF_RECT);
    // The lines right of and below the cell.
    MoveToEx(dc, cell.right, cell.top, nullptr);
    LineTo(dc, cell.right, cell.bottom);
    LineTo(dc, cell.left - 1, cell.bottom);
    const std::wstring text = cp1251::ToWide(owner_.Cell(col, row));
    SetTextColor(dc, GetSysColor(title ? COLOR_BTNTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    RECT inside{cell.left + kPadding, cell.top, cell.right - kPadding, cell.bottom};
    HFONT narrow = title ? NarrowFontFor(dc, text, static_cast<int>(inside.right - inside.left)) : nullptr;
    HGDIOBJ wide = narrow ? SelectObject(dc, narrow) : nullptr;
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &inside,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (narrow) {
      SelectObject(dc, wide);
      DeleteObject(narrow);
    }
    if (!title && col == owner_.Col() && row == owner_.Row() && GetFocus() == Hwnd()) DrawFocusRect(dc, &cell);
  }

  // A title wider than its column is drawn in the grid's font made
  // narrower as far as it needs, down to kNarrowest percent; null when the
  // title fits.
  HFONT NarrowFontFor(HDC dc, const std::wstring& text, int room) const {
    static constexpr int kNarrowest = 80;
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    if (size.cx <= room || !font_) return nullptr;
    LOGFONTW shape{};
    GetObjectW(font_, sizeof shape, &shape);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    HFONT narrow = nullptr;
    for (int percent = 98; percent >= kNarrowest; percent -= 2) {
      if (narrow) DeleteObject(narrow);
      shape.lfWidth = std::max(1L, metrics.tmAveCharWidth * percent / 100);
      narrow = CreateFontIndirectW(&shape);
      HGDIOBJ old = SelectObject(dc, narrow);
      GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
      SelectObject(dc, old);
      if (size.cx <= room) break;
    }
    return narrow;
  }

  LRESULT Handle(UINT message, WPARAM w, LPARAM l) {
    if (HandleTab(Hwnd(), message, w)) return 0;
    switch (message) {
      case WM_PAINT:
        Paint();
        return 0;
      case WM_ERASEBKGND:
        return 1;
      case WM_SETFONT:
        font_ = reinterpret_cast<HFONT>(w);
        return 0;
      case WM_GETFONT:
        return reinterpret_cast<LRESULT>(font_);
      case WM_SIZE:
        Layout();
        return 0;
      case WM_SETFOCUS:
      case WM_KILLFOCUS:
        InvalidateRect(Hwnd(), nullptr, FALSE);
        return 0;
      case WM_VSCROLL:
        Scroll(SB_VERT, LOWORD(w));
        return 0;
      case WM_HSCROLL:
        Scroll(SB_HORZ, LOWORD(w));
        return 0;
      case WM_MOUSEWHEEL:
        topRow_ += GET_WHEEL_DELTA_WPARAM(w) > 0 ? -3 : 3;
        ClampTop();
        return 0;
      case WM_SETCURSOR:
        if (LOWORD(l) == HTCLIENT) {
          POINT at;
          GetCursorPos(&at);
          ScreenToClient(Hwnd(), &at);
          if (resizing_ >= 0 || EdgeAt(at.x, at.y) >= 0) {
            SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_SIZEWE)));
            return TRUE;
          }
        }
        break;
      case WM_LBUTTONDOWN:
        MouseDown(GET_X_LPARAM(l), GET_Y_LPARAM(l), (w & MK_SHIFT) != 0);
        return 0;
      case WM_MOUSEMOVE:
        MouseMove(GET_X_LPARAM(l), GET_Y_LPARAM(l));
        return 0;
      case WM_LBUTTONUP:
        resizing_ = -1;
        selecting_ = false;
        ReleaseCapture();
        return 0;
      case WM_LBUTTONDBLCLK: {
        int col = 0, row = 0;
        if (CellAt(GET_X_LPARAM(l), GET_Y_LPARAM(l), col, row)) OpenEditor(nullptr);
        return 0;
      }
      case WM_KEYDOWN:
        Key(static_cast<UINT>(w));
        return 0;
      case WM_CHAR:
        if (w >= 0x20 && w != 0x7F) {
          const wchar_t typed = cp1251::InCodePage(static_cast<wchar_t>(w)) ? static_cast<wchar_t>(w) : L'?';
          OpenEditor(&typed);
        }
        return 0;
    }
    return DefWindowProcW(Hwnd(), message, w, l);
  }

  void Scroll(int bar, WORD request) {
    SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(Hwnd(), bar, &info);
    const int line = bar == SB_VERT ? 1 : 16;
    int position = info.nPos;
    switch (request) {
      case SB_LINEUP: position -= line; break;
      case SB_LINEDOWN: position += line; break;
      case SB_PAGEUP: position -= static_cast<int>(info.nPage); break;
      case SB_PAGEDOWN: position += static_cast<int>(info.nPage); break;
      case SB_THUMBTRACK:
      case SB_THUMBPOSITION: position = info.nTrackPos; break;
      case SB_TOP: position = info.nMin; break;
      case SB_BOTTOM: position = info.nMax; break;
      default: return;
    }
    if (bar == SB_VERT) {
      topRow_ = Fixed() + position;
      ClampTop();
    } else {
      leftPixels_ = position;
      Layout();
    }
  }

  void ClampTop() {
    const int lastTop = std::max(Fixed(), owner_.RowCount() - RowsInView());
    topRow_ = std::clamp(topRow_, Fixed(), lastTop);
    Layout();
  }

  void MouseDown(int x, int y, bool extend) {
    SetFocus(Hwnd());
    if (const int edge = EdgeAt(x, y); edge >= 0) {
      resizing_ = edge;
      gripX_ = x;
      gripWidth_ = widths_[static_cast<std::size_t>(edge)];
      SetCapture(Hwnd());
      return;
    }
    int col = 0, row = 0;
    if (!CellAt(x, y, col, row)) return;  // a title is no cell
    Choose(col, row, extend);
    selecting_ = true;
    SetCapture(Hwnd());
  }

  void MouseMove(int x, int y) {
    if (resizing_ >= 0) {
      widths_[static_cast<std::size_t>(resizing_)] = std::max(1, gripWidth_ + x - gripX_);
      Layout();
      return;
    }
    int col = 0, row = 0;
    if (selecting_ && CellAt(x, y, col, row) && (col != owner_.Col() || row != owner_.Row())) Choose(col, row, true);
  }

  // The operator makes a cell current; with Shift, or while dragging, the
  // selection reaches from where it began.
  void Choose(int col, int row, bool extend) {
    owner_.CurrentChosen(col, row);
    if (!extend) {
      anchorCol_ = owner_.Col();
      anchorRow_ = owner_.Row();
    }
    ShowCurrent();
  }

  void Key(UINT key) {
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const int col = owner_.Col(), row = owner_.Row();
    switch (key) {
      case VK_LEFT: Choose(std::max(col - 1, 0), row, shift); break;
      case VK_RIGHT: Choose(std::min(col + 1, owner_.ColCount() - 1), row, shift); break;
      case VK_UP: Choose(col, std::max(row - 1, Fixed()), shift); break;
      case VK_DOWN: Choose(col, std::min(row + 1, owner_.RowCount() - 1), shift); break;
      case VK_PRIOR: Choose(col, std::max(row - RowsInView(), Fixed()), shift); break;
      case VK_NEXT: Choose(col, std::min(row + RowsInView(), owner_.RowCount() - 1), shift); break;
      case VK_HOME: Choose(0, row, shift); break;
      case VK_END: Choose(owner_.ColCount() - 1, row, shift); break;
      case VK_F2:
      case VK_RETURN: OpenEditor(nullptr); break;
    }
  }

  // The editor over the current cell: its text, or the one character typed
  // in its place.
  void OpenEditor(const wchar_t* typed) {
    if (owner_.Row() < Fixed() || owner_.Row() >= owner_.RowCount()) return;
    if (!editor_) {
      // Made once, and hidden while no cell is edited.
      editor_ = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | ES_AUTOHSCROLL, 0, 0, 0, 0, Hwnd(), nullptr,
                                GetModuleHandleW(nullptr), nullptr);
      SendMessageW(editor_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
      SetWindowSubclass(editor_, EditorProcedure, 0, reinterpret_cast<DWORD_PTR>(this));
    }
    editCol_ = owner_.Col();
    editRow_ = owner_.Row();
    editing_ = true;
    ShowCurrent();
    const std::wstring text = typed ? std::wstring(1, *typed) : cp1251::ToWide(owner_.Cell(editCol_, editRow_));
    SetWindowTextW(editor_, text.c_str());
    PlaceEditor();
    ShowWindow(editor_, SW_SHOW);
    SetFocus(editor_);
    if (typed) {
      SendMessageW(editor_, EM_SETSEL, text.size(), static_cast<LPARAM>(text.size()));
    } else {
      SendMessageW(editor_, EM_SETSEL, 0, -1);
    }
  }

  void PlaceEditor() {
    if (!editing_) return;
    const RECT cell = CellRect(editCol_, editRow_);
    MoveWindow(editor_, cell.left + 1, cell.top + 1, cell.right - cell.left - 1, cell.bottom - cell.top - 1, TRUE);
  }

  void Commit() {
    if (!editing_) return;
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(editor_)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(editor_, text.data(), static_cast<int>(text.size()))));
    owner_.CellTyped(editCol_, editRow_, cp1251::FromWide(text));
    InvalidateRect(Hwnd(), nullptr, FALSE);
  }

  // The editor is put away; the keyboard, if it had it, goes to the grid
  // when `keepKeyboard`.
  void CloseEditor(bool keepKeyboard) {
    if (!editing_) return;
    editing_ = false;  // what it hears from now on is no edit
    if (keepKeyboard && GetFocus() == editor_) SetFocus(Hwnd());
    ShowWindow(editor_, SW_HIDE);
    InvalidateRect(Hwnd(), nullptr, FALSE);
  }

  // The clipboard's text goes in whole, on the grid's rules: its line
  // breaks become spaces (an EDIT of one line would keep only the text
  // before the first), and a character the code page lacks becomes "?",
  // as it does when typed.
  static void Paste(HWND editor) {
    const auto text = ClipboardText(editor);
    if (!text) return;
    const std::wstring line = cp1251::ToWide(LineBreaksAsSpaces(cp1251::FromWide(*text)));
    DefSubclassProc(editor, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(line.c_str()));
  }

  LRESULT HandleEditor(HWND editor, UINT message, WPARAM w, LPARAM l) {
    switch (message) {
      case WM_KEYDOWN:
        // The editor itself pastes on Shift+Insert without a WM_PASTE.
        if (w == VK_INSERT && GetKeyState(VK_SHIFT) < 0) {
          Paste(editor);
          return 0;
        }
        switch (CellEditorKeyOf(static_cast<unsigned short>(w), ShiftNow())) {
          case CellEditorKey::Keep:
            Commit();
            CloseEditor(true);
            return 0;
          case CellEditorKey::TakeBack:
            CloseEditor(true);
            return 0;
          case CellEditorKey::KeepAndNextControl:
          case CellEditorKey::KeepAndPreviousControl: {
            const bool forward = CellEditorKeyOf(static_cast<unsigned short>(w), ShiftNow()) ==
                                 CellEditorKey::KeepAndNextControl;
            Commit();
            CloseEditor(true);
            MoveFocusFrom(Hwnd(), forward);
            return 0;
          }
          case CellEditorKey::Edits:
            break;
        }
        break;
      case WM_CHAR:
        if (w == L'\r' || w == L'\t' || w == 0x1B || w == L'\n') return 0;
        if (!cp1251::InCodePage(static_cast<wchar_t>(w))) w = L'?';
        break;
      case WM_PASTE:
        Paste(editor);
        return 0;
      case WM_KILLFOCUS:
        // What was typed is the cell's at the latest when the grid loses
        // the keyboard; a menu that opens takes no keyboard.
        if (editing_) {
          const LRESULT result = DefSubclassProc(editor, message, w, l);
          Commit();
          CloseEditor(false);
          return result;
        }
        break;
    }
    return DefSubclassProc(editor, message, w, l);
  }

  TStringGrid& owner_;
  HFONT font_ = nullptr;
  std::vector<int> widths_;
  int defaultWidth_ = 64;
  int rowHeight_ = 24;
  int topRow_ = 0;
  int leftPixels_ = 0;
  int anchorCol_ = 0;
  int anchorRow_ = 0;
  int resizing_ = -1;
  int gripX_ = 0;
  int gripWidth_ = 0;
  bool selecting_ = false;
  HWND editor_ = nullptr;
  bool editing_ = false;
  int editCol_ = 0;
  int editRow_ = 0;
};

}  // namespace

}  // namespace vcl::win32

std::unique_ptr<vcl::GridPeer> vcl::MakeGridPeer(ParentPeer& parent, TStringGrid& owner) {
  return std::make_unique<win32::GridPeerWin32>(win32::Win32Of(parent), owner);
}
