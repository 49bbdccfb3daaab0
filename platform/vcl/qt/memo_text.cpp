/*
 * Turns bytes into shown characters and back. Insert takes the text line by line; a line that
 * ShowLine shortens gets one mark character, whose format carries an id, and hidden_ maps that id
 * to the bytes left out. Text walks the document and puts the bytes back in the mark's place. The
 * document reports its changes to DropDeletedMarks, which keeps hidden_ in step with the marks,
 * and its layout calls intrinsicSize and drawObject to measure and paint them.
 */
#include "platform/vcl/qt/memo_text.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>

#include "platform/text/cp1251.h"
#include "platform/text/line_breaks.h"
#include "platform/vcl/qt/screen_text.h"

namespace {

constexpr int kMarkObject = QTextFormat::UserObject + 1;
constexpr int kMarkId = QTextFormat::UserProperty + 1;
constexpr char16_t kWrapPlace = 0x200B;  // zero-width space
constexpr char16_t kMark = QChar::ObjectReplacementCharacter;

// The screen's characters of bytes of one line, with a place to wrap after
// every kWrapRun characters that follow one another without a blank.
void AppendShown(QString& out, std::string_view bytes) {
  // The count starts anew with each call. Forty characters without a blank become 16, 16 and 8
  // with two wrap places between them; a run of exactly 16 has one at its end.
  int run = 0;
  for (char byte : bytes) {
    const char32_t c = cp1251::ToUnicode(static_cast<unsigned char>(byte));
    out += QChar(static_cast<char16_t>(c));
    if (c == ' ' || c == '\t') {
      run = 0;
    } else if (++run == MemoText::kWrapRun) {
      out += QChar(kWrapPlace);
      run = 0;
    }
  }
}

}  // namespace

MemoText::MemoText(QTextDocument* document) : QObject(document), document_(document) {
  // The handler is registered with the present layout only; a layout set later would not know the
  // marks.
  document_->documentLayout()->registerHandler(kMarkObject, this);
  connect(document_, &QTextDocument::contentsChange, this, &MemoText::DropDeletedMarks);
}

void MemoText::Insert(QTextCursor& cursor, std::string_view text) {
  cursor.beginEditBlock();
  // Lines gather here, so a text without shortened lines goes in with a single insertion;
  // insertText makes a new block of each line feed.
  QString pending;  // what goes in with the next insertion
  for (std::size_t start = 0;;) {
    const LineSpan line = LineAt(text, start);
    InsertLine(cursor, pending, text.substr(start, line.end - start));
    if (line.next == std::string_view::npos) break;
    pending += QChar(u'\n');
    start = line.next;
  }
  if (!pending.isEmpty()) cursor.insertText(pending, QTextCharFormat());
  cursor.endEditBlock();
}

void MemoText::InsertLine(QTextCursor& cursor, QString& pending, std::string_view line) {
  const ShownLine shown = ShowLine(line, kLimits);
  AppendShown(pending, shown.head);
  if (!shown.Shortened()) return;
  // The head must be in the document before the mark, which needs a format of its own. The tail
  // can wait and go in with the lines that follow.
  cursor.insertText(pending, QTextCharFormat());
  pending.clear();
  InsertMark(cursor, shown.hidden);
  AppendShown(pending, shown.tail);
}

void MemoText::InsertMark(QTextCursor& cursor, std::string_view bytes) {
  const int id = nextId_++;
  QTextCharFormat format;
  format.setObjectType(kMarkObject);
  // The id also keeps the formats of two neighbouring marks different, so they stay separate
  // fragments and Text finds the bytes of each.
  format.setProperty(kMarkId, id);
  cursor.insertText(QString(QChar(kMark)), format);
  QTextCursor after(document_);
  after.setPosition(cursor.position());
  after.setKeepPositionOnInsert(true);  // typing right after the mark leaves it behind
  hidden_.emplace(id, Hidden{AnsiString(bytes), after});
}

// Null for ordinary text and for a mark whose bytes are no longer kept.
const MemoText::Hidden* MemoText::HiddenOf(const QTextFormat& format) const {
  if (format.objectType() != kMarkObject) return nullptr;
  const auto it = hidden_.find(format.property(kMarkId).toInt());
  return it == hidden_.end() ? nullptr : &it->second;
}

AnsiString MemoText::Text() const {
  // The count includes the document's final separator, which is no part of the text.
  if (!hidden_.empty()) return Text(0, document_->characterCount() - 1);
  // No mark: the raw text, whose paragraph separators are the line breaks.
  const QString raw = document_->toRawText();
  AnsiString out;
  // A break grows from one character to two bytes; the extra sixteenth leaves room for that.
  out.reserve(static_cast<std::size_t>(raw.size()) + static_cast<std::size_t>(raw.size()) / 16);
  for (QChar c : raw) {
    if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator || c == u'\n') {
      out += "\r\n";
    } else if (c != QChar(kWrapPlace)) {
      out += static_cast<char>(cp1251::FromUnicode(c.unicode()));
    }
  }
  return out;
}

AnsiString MemoText::Text(int from, int to) const {
  AnsiString out;
  out.reserve(static_cast<std::size_t>(std::max(to - from, 0)));
  for (QTextBlock block = document_->findBlock(from); block.isValid() && block.position() < to;
       block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      const int first = std::max(fragment.position(), from);
      const int last = std::min(fragment.position() + fragment.length(), to);
      if (first >= last) continue;
      const Hidden* hidden = HiddenOf(fragment.charFormat());
      const QString shown = fragment.text();
      for (int k = first - fragment.position(); k < last - fragment.position(); ++k) {
        const QChar c = shown[k];
        if (c == QChar(kMark) && hidden) {
          // A range that takes in the mark gets all its bytes, though it is one character of the
          // document.
          out += hidden->bytes;
        } else if (c == QChar::LineSeparator) {
          out += "\r\n";
        } else if (c != QChar(kWrapPlace)) {
          out += static_cast<char>(cp1251::FromUnicode(c.unicode()));
        }
      }
    }
    // The block's own separator is the line break; the last block's lies
    // beyond the text.
    const int separator = block.position() + block.length() - 1;
    if (separator >= from && separator < to) out += "\r\n";
  }
  return out;
}

void MemoText::DropDeletedMarks(int, int charsRemoved, int) {
  // An insertion alone removes no mark, so plain typing costs no search.
  if (charsRemoved == 0 || hidden_.empty()) return;
  for (auto it = hidden_.begin(); it != hidden_.end();) {
    // A living mark is the character just before its cursor. The id is compared too: when the
    // second of two adjacent marks is deleted, its cursor ends up right after the first.
    const int after = it->second.after.position();
    bool kept = after > 0 && document_->characterAt(after - 1) == QChar(kMark);
    if (kept) {
      QTextCursor probe(document_);
      probe.setPosition(after);
      const QTextCharFormat format = probe.charFormat();  // the character's before the position
      kept = format.objectType() == kMarkObject && format.property(kMarkId).toInt() == it->first;
    }
    it = kept ? std::next(it) : hidden_.erase(it);
  }
}

QString MemoText::MarkCaption(const QTextFormat& format) const {
  const Hidden* hidden = HiddenOf(format);
  return hidden ? ToScreen(::MarkCaption(hidden->bytes.size())) : QStringLiteral("[…]");
}

QSizeF MemoText::intrinsicSize(QTextDocument* doc, int, const QTextFormat& format) {
  const QFontMetricsF metrics(doc->defaultFont());
  // The 4 leaves 2 on either side of the caption. The height is the ascent alone, because
  // drawObject puts the baseline on the bottom edge; both must use the same font.
  return {metrics.horizontalAdvance(MarkCaption(format)) + 4, metrics.ascent()};
}

void MemoText::drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int, const QTextFormat& format) {
  painter->save();
  painter->setFont(doc->defaultFont());
  painter->setPen(Qt::darkGray);
  painter->drawText(QPointF(rect.left() + 2, rect.bottom()), MarkCaption(format));
  painter->restore();
}
