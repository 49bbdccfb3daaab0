// Every caption of the window is seen whole: labels, buttons, menu items
// and the grid's titles fit the room their control was designed with, in
// the window's font.
#include <QFontInfo>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStyleOptionHeader>

#include "file_bytes.h"
#include "form_fixture.h"
#include "platform/vcl/qt/screen_text.h"

namespace {

using WindowCaptions = FormFixture;

struct Caption {
  std::string name;
  QFont font;  // the font that draws it
  QString text;
  int room;  // pixels the text may take
};

QString Screen(const char* utf8) { return QString::fromUtf8(utf8); }

int Advance(const Caption& c) { return QFontMetrics(c.font).horizontalAdvance(c.text); }

// Where a button draws its caption.
int ButtonRoom(TButton& button) {
  auto* widget = static_cast<QPushButton*>(QtWidget(button));
  QStyleOptionButton option;
  option.initFrom(widget);
  option.rect = QRect(QPoint(0, 0), widget->size());
  return widget->style()->subElementRect(QStyle::SE_PushButtonContents, &option, widget).width();
}

// Where the grid draws a title, in a column of the default width.
int TitleRoom(QHeaderView* header, int col) {
  QStyleOptionHeader option;
  option.initFrom(header);
  option.rect = QRect(0, 0, header->sectionSize(col), header->height());
  option.section = col;
  return header->style()->subElementRect(QStyle::SE_HeaderLabel, &option, header).width();
}

TEST_F(WindowCaptions, AreDrawnInLiberationSansElevenPixelsHigh) {
  const QFontInfo font(QtClient(*form)->font());
  EXPECT_EQ(font.family(), "Liberation Sans") << "fonts-liberation2 is installed by ./run and ./test";
  EXPECT_EQ(font.pixelSize(), 11);
  EXPECT_EQ(QFontInfo(QtList(*form->N1)->font()).family(), font.family()) << "the drop-down lists too";
}

TEST_F(WindowCaptions, EveryCaptionFitsItsControl) {
  TForm1& f = *form;
  f.Show();
  std::vector<Caption> captions;

  // Labels of fixed size, with the widest texts they are given.
  auto fixed = [&](const char* name, TLabel& label, const QString& text) {
    captions.push_back({name, QtWidget(label)->font(), text, label.Width()});
  };
  fixed("Label1", *f.Label1, Screen("Программы"));
  for (const char* title : {"Отчет", "Помощь", "О программе"}) fixed("Label2", *f.Label2, Screen(title));
  QString status = "20000 :: ";
  for (int i = 0; i < 16; ++i) status += "59  ";
  fixed("Label7", *f.Label7, status);
  fixed("Label7", *f.Label7, Screen(" РАБОТА ЗАКОНЧЕНА"));
  // The start and stop times, in a 24-hour and a 12-hour format.
  for (const char* times : {"-00:00:00-00:00:00", "-12:00:00 PM-12:00:00 PM", "-12:00:00 AM-12:00:00 AM"}) {
    fixed("Label8", *f.Label8, times);
  }

  // Labels that size themselves: up to the next control or the panel's edge.
  QWidget* parameters = QtWidget(*f.Panel3);
  const int panelInside = parameters->contentsRect().right() + 1;
  auto sized = [&](const char* name, TLabel& label, int limit) {
    captions.push_back({name, QtWidget(label)->font(), ToScreen(label.Caption()), limit - label.Left()});
    EXPECT_GE(label.Width(), Advance(captions.back())) << name << " sizes itself to its caption";
  };
  sized("Label3", *f.Label3, f.MaskEdit1->Left());
  sized("Label4", *f.Label4, panelInside);
  sized("Label5", *f.Label5, f.Label6->Left());
  sized("Label6", *f.Label6, panelInside);

  for (auto [name, button] : {std::pair{"Button1", f.Button1.get()}, {"Button2", f.Button2.get()},
                              {"Button3", f.Button3.get()}, {"Button4", f.Button4.get()},
                              {"Button5", f.Button5.get()}, {"Button6", f.Button6.get()}}) {
    captions.push_back({name, QtWidget(*button)->font(), ToScreen(button->Caption()), ButtonRoom(*button)});
  }
  captions.push_back({"Panel4", QtWidget(*f.Panel4)->font(), ToScreen(f.Panel4->Caption()),
                      QtWidget(*f.Panel4)->contentsRect().width()});

  // The grid's titles, once a list has put them in row 0.
  WriteBytes(workDir / "Programs.sps", "1\r\na\r\nb\r\nc\r\nd\r\ne\r\n");
  Fire(f.N9->OnClick, f.N9.get());
  ASSERT_TRUE(boxes.empty());
  auto* table = static_cast<QTableWidget*>(QtWidget(*f.StringGrid1));
  for (int c = 0; c < 5; ++c) {
    const QTableWidgetItem* title = table->horizontalHeaderItem(c);
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), ToScreen(f.StringGrid1->Cell(c, 0)));
    EXPECT_GE(title->font().stretch(), 85) << "a title wider than its column is drawn a little narrower";
    captions.push_back({"title " + std::to_string(c), title->font(), title->text(),
                        TitleRoom(table->horizontalHeader(), c)});
  }

  // The menu bar shows all six entries in the window's width; each list is
  // as wide as its longest item.
  QMenuBar* bar = QtMenuBar(*f.MainMenu1);
  for (QAction* entry : bar->actions()) {
    const QRect place = bar->actionGeometry(entry);
    EXPECT_TRUE(bar->rect().contains(place)) << entry->text().toStdString() << " is on the bar";
    captions.push_back({"bar", bar->font(), entry->text().remove('&'), place.width()});
    if (QMenu* list = entry->menu()) {
      list->ensurePolished();
      for (QAction* item : list->actions()) {
        captions.push_back({"item", list->font(), item->text().remove('&'), list->actionGeometry(item).width()});
      }
    }
  }

  for (const Caption& c : captions) {
    EXPECT_LE(Advance(c), c.room) << c.name << " \"" << c.text.toStdString() << "\"";
  }
  EXPECT_EQ(table->horizontalHeader()->defaultAlignment(), Qt::AlignLeft | Qt::AlignVCenter) << "titles at the left";
}

}  // namespace
