#pragma once
// The memo's text as the screen shows it, and the exact text behind it.
//
// The layout measures a paragraph whole, and a paragraph without a place to
// wrap costs it time that grows with the square of its length. So:
//  - a line of more than kWholeLineMax bytes is shown shortened
//    (memo_lines.h): its first kShownHead and its last kShownTail bytes
//    around one mark, which stands for the bytes in between; the memo keeps
//    those bytes aside;
//  - a run of more than kWrapRun characters without a blank gets a
//    zero-width space after every kWrapRun characters, a place to wrap.
// Neither the mark nor those spaces belong to the text: the text read back
// has the mark replaced by its bytes and the spaces left out (code page 1251
// has no zero-width space, so no byte of the text can be one). The operator
// may type anywhere, before and after the mark too; deleting the mark
// deletes the bytes it stands for.
#include <QObject>
#include <QTextCursor>
#include <QTextObjectInterface>
#include <map>
#include <string_view>

#include "platform/text/ansi_string.h"
#include "platform/vcl/memo_lines.h"

class QTextDocument;

class MemoText : public QObject, public QTextObjectInterface {
  Q_OBJECT
  Q_INTERFACES(QTextObjectInterface)

 public:
  static constexpr std::size_t kWholeLineMax = 64 * 1024;
  static constexpr std::size_t kShownHead = 2048;
  static constexpr std::size_t kShownTail = 2048;
  static constexpr LineLimits kLimits{kWholeLineMax, kShownHead, kShownTail};
  static constexpr int kWrapRun = 16;

  explicit MemoText(QTextDocument* document);

  // Inserts a text at the cursor, the cursor ending up after it. CR LF, a
  // lone CR and a lone LF each break a line.
  void Insert(QTextCursor& cursor, std::string_view text);
  // The exact text, line breaks as CR LF: of the whole document, or of the
  // characters from..to.
  AnsiString Text() const;
  AnsiString Text(int from, int to) const;
  // The document has been emptied: no mark is left.
  void Forget() { hidden_.clear(); }

  // How many lines are shown shortened now.
  std::size_t ShortenedLines() const { return hidden_.size(); }

  // The mark on the screen.
  QSizeF intrinsicSize(QTextDocument* doc, int posInDocument, const QTextFormat& format) override;
  void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int posInDocument,
                  const QTextFormat& format) override;

 private:
  struct Hidden {
    AnsiString bytes;
    QTextCursor after;  // right after the mark, kept there by the edits around it
  };

  void InsertLine(QTextCursor& cursor, QString& pending, std::string_view line);
  void InsertMark(QTextCursor& cursor, std::string_view bytes);
  const Hidden* HiddenOf(const QTextFormat& format) const;
  QString MarkCaption(const QTextFormat& format) const;
  // Lets go of the bytes of marks the operator has deleted.
  void DropDeletedMarks(int position, int charsRemoved, int charsAdded);

  QTextDocument* document_;
  std::map<int, Hidden> hidden_;
  int nextId_ = 1;
};
