#pragma once
// What a backend realises for the components. Each control holds one peer,
// made by the backend the build names (platform/vcl/qt/ or
// platform/vcl/win32/): the component keeps its rules and its state, the
// peer puts them on the screen and tells its component what the operator
// did. Texts pass in code page 1251; each backend converts them for its
// screen.
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/text/ansi_string.h"

class TButton;
class TForm;
class TMaskEdit;
class TMenuItem;
class TPanel;
class TStringGrid;
class TTimer;
class TTrackBar;
struct MessageBoxRequest;

namespace vcl {

// A place and size in pixels: relative to the parent's client area for a
// control, on the screen for a window.
struct Bounds {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const Bounds&, const Bounds&) = default;
};

// The system's own name of a window: an X window id, an HWND.
using NativeHandle = std::uintptr_t;

// Where controls are placed: the form's client area or a panel. Each backend
// knows its own kind behind it.
class ParentPeer {
 public:
  virtual ~ParentPeer() = default;
};

class ControlPeer {
 public:
  virtual ~ControlPeer() = default;
  virtual Bounds GetBounds() const = 0;
  virtual void SetBounds(const Bounds& bounds) = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual void SetEnabled(bool enabled) = 0;
};

class LabelPeer : public ControlPeer {
 public:
  // A label that sizes itself fits its caption; the others keep their size.
  virtual void SetCaption(const AnsiString& caption, bool autoSize) = 0;
};

class ButtonPeer : public ControlPeer {
 public:
  virtual void SetCaption(const AnsiString& caption) = 0;
  virtual void SetBold(bool bold) = 0;
};

class PanelPeer : public ControlPeer {
 public:
  virtual void SetCaption(const AnsiString& caption) = 0;
  // The panel as the parent of the controls placed on it.
  virtual ParentPeer& Inside() = 0;
};

class EditPeer : public ControlPeer {
 public:
  virtual AnsiString Text() const = 0;
  virtual void SetText(const AnsiString& text) = 0;
  virtual void SetFocus() = 0;
};

class TrackBarPeer : public ControlPeer {
 public:
  virtual void SetRange(int min, int max) = 0;
  // The operator moves the thumb; the peer knows where it is.
  virtual int Position() const = 0;
  virtual void SetPosition(int position) = 0;
};

class ProgressBarPeer : public ControlPeer {
 public:
  // Schedules the bar's painting; never paints at once.
  virtual void Show(int min, int max, int position) = 0;
};

class MemoPeer : public ControlPeer {
 public:
  // The exact text, line breaks as CR LF.
  virtual AnsiString Text() const = 0;
  // Replaces the text (CR LF, a lone CR and a lone LF each break a line);
  // the caret goes to the start.
  virtual void SetText(const AnsiString& text) = 0;
  virtual void Clear() = 0;
  // Whether the text is empty or ends with a line break.
  virtual bool EndsWithBreak() const = 0;
  // Appends a text after the last line, wherever the caret is; the caret
  // ends up after it.
  virtual void Append(const AnsiString& text) = 0;
  // How many lines are shown shortened now.
  virtual std::size_t ShortenedLines() const = 0;
};

// The grid's peer reads what it shows from its TStringGrid, and hands the
// operator's typing and choice of cell back to it.
class GridPeer : public ControlPeer {
 public:
  virtual void SetDefaultSizes(int colWidth, int rowHeight) = 0;
  // The rows, the titles, the cells and the current cell, shown anew.
  virtual void Refresh() = 0;
  // One cell's text has changed.
  virtual void CellChanged(int col, int row) = 0;
  // The current cell has moved: the selection shrinks to it and the view
  // shows it.
  virtual void CurrentMoved() = 0;
  virtual void ScrollToTop() = 0;
  // A cell being edited hands its typed text to the grid, and the editor
  // closes; the keyboard, if the editor had it, stays with the grid.
  virtual void EndEditing() = 0;
};

class MenuItemPeer {
 public:
  virtual ~MenuItemPeer() = default;
  virtual void SetEnabled(bool enabled) = 0;
};

class MenuBarPeer {
 public:
  virtual ~MenuBarPeer() = default;
  // Entries of the bar, in display order; text carries its access key
  // marked with '&'.
  virtual std::unique_ptr<MenuItemPeer> AddDropDown(const AnsiString& text) = 0;
  virtual std::unique_ptr<MenuItemPeer> AddCommand(const AnsiString& text, TMenuItem& owner) = 0;
  // An item of the list that a drop-down entry opens.
  virtual std::unique_ptr<MenuItemPeer> AddItem(MenuItemPeer& list, const AnsiString& text, TMenuItem& owner) = 0;
};

class FormPeer {
 public:
  virtual ~FormPeer() = default;
  virtual void SetCaption(const AnsiString& caption) = 0;
  // On the screen, the frame included.
  virtual void SetBounds(const Bounds& bounds) = 0;
  virtual int Left() const = 0;
  virtual int Top() const = 0;
  virtual void SetStayOnTop(bool onTop) = 0;
  virtual void SetFontPixels(int pixels) = 0;
  // The picture as XPM lines.
  virtual void SetIcon(const char* const* xpm) = 0;
  // Tab moves the keyboard through the controls in this order.
  virtual void SetTabOrder(const std::vector<ControlPeer*>& order) = 0;
  virtual void Show() = 0;
  // Asks the window to close; the peer tells its TForm, then closes it.
  virtual void Close() = 0;
  virtual NativeHandle Handle() const = 0;
  virtual ParentPeer& Client() = 0;
  virtual std::unique_ptr<MenuBarPeer> MakeMenuBar() = 0;
};

// A single expiry: Start arms it anew, Stop disarms it.
class TimerPeer {
 public:
  virtual ~TimerPeer() = default;
  virtual void Start(std::chrono::milliseconds wait) = 0;
  virtual void Stop() = 0;
};

// The backend's makers.
std::unique_ptr<FormPeer> MakeFormPeer(TForm& owner);
std::unique_ptr<LabelPeer> MakeLabelPeer(ParentPeer& parent);
std::unique_ptr<ButtonPeer> MakeButtonPeer(ParentPeer& parent, TButton& owner);
std::unique_ptr<PanelPeer> MakePanelPeer(ParentPeer& parent, TPanel& owner);
std::unique_ptr<EditPeer> MakeEditPeer(ParentPeer& parent, TMaskEdit& owner);
std::unique_ptr<TrackBarPeer> MakeTrackBarPeer(ParentPeer& parent);
std::unique_ptr<ProgressBarPeer> MakeProgressBarPeer(ParentPeer& parent);
std::unique_ptr<MemoPeer> MakeMemoPeer(ParentPeer& parent);
std::unique_ptr<GridPeer> MakeGridPeer(ParentPeer& parent, TStringGrid& owner);
std::unique_ptr<TimerPeer> MakeTimerPeer(TTimer& owner);

// The application's boxes and icon, and its messages.
void ShowMessageBox(const MessageBoxRequest& request);
void SetApplicationIcon(const char* const* xpm);
// Handles the messages that are waiting, and returns.
void ProcessMessages();

}  // namespace vcl
