#pragma once
#include <filesystem>

#include "platform/text/ansi_string.h"
#include "platform/vcl/control.h"

// A multi-line text box with a vertical scroll bar and word wrap, which the
// operator may edit. Its text is a sequence of lines separated by CR LF. A
// very long line is shown shortened, and kept whole.
class TMemo : public TControl {
 public:
  explicit TMemo(TContainer& parent);

  // The whole text, line breaks as CR LF.
  AnsiString Text() const { return peer().Text(); }
  // Replaces the text; CR LF, a lone CR and a lone LF each break a line.
  void SetText(const AnsiString& text) { peer().SetText(text); }
  void Clear() { peer().Clear(); }

  // Adds a line after the last line, wherever the caret is; the caret ends
  // up after it. A text that ends without a line break gets one before the
  // line and none after it.
  void AddLine(const AnsiString& line);

  // How many lines are shown shortened now.
  std::size_t ShortenedLines() const { return peer().ShortenedLines(); }

  // The most bytes a loaded text may have: 8 MiB.
  static constexpr std::size_t kCapacity = 8 * 1024 * 1024;

  // Reads a text file whole; CR LF, a lone CR and a lone LF each become one
  // line break. Fails with "Cannot open file %s" or "Text exceeds memo
  // capacity", the memo left as it was. The file is named in the message
  // as shownName.
  void LoadFromFile(const std::filesystem::path& path, const AnsiString& shownName);
  // Writes exactly the bytes of the text. The earlier file stays whole when
  // this fails with "Cannot create file %s" or "Stream write error", unless
  // nothing could be written beside it and it was written in place.
  void SaveToFile(const std::filesystem::path& path, const AnsiString& shownName) const;

 private:
  vcl::MemoPeer& peer() const { return PeerAs<vcl::MemoPeer>(); }
};
