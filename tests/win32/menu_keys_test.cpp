// Every item of the menu chosen by its access keys on the X server, each in
// a window of its own: the right handler runs, and a greyed entry opens
// nothing.
#include <functional>

#include "file_bytes.h"
#include "platform/text/cp1251.h"
#include "win_form_fixture.h"

namespace {

using Lines = std::vector<std::string>;

class WinMenuKeys;

struct MenuCase {
  friend void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  std::function<void(WinMenuKeys&)> before;
  const char* keys;
  std::function<void(WinMenuKeys&)> check;
};

class WinMenuKeys : public WinForm, public testing::WithParamInterface<MenuCase> {
 public:
  using FormFixture::BoxTexts;
  using FormFixture::form;
  using FormFixture::MemoLines;
  using FormFixture::workDir;
  std::string Utf8(const AnsiString& text) const { return cp1251::ToUtf8(text); }
};

TEST_P(WinMenuKeys, RunTheirHandlers) {
  if (GetParam().before) GetParam().before(*this);
  Keys(GetParam().keys);
  GetParam().check(*this);
}

void Nothing(WinMenuKeys&) {}

const MenuCase kCases[] = {
    {"SaveReport", Nothing, "alt+Cyrillic_ef Cyrillic_es",
     [](WinMenuKeys& t) {
       EXPECT_EQ(t.BoxTexts(), Lines{"Отчет сохранен"});
       EXPECT_TRUE(std::filesystem::exists(t.workDir / "log.txx"));
     }},
    {"OpenReport", [](WinMenuKeys& t) { WriteBytes(t.workDir / "log.txx", "\xEE\xF2\xF7\xE5\xF2\r\n"); },
     "alt+Cyrillic_ef Cyrillic_o",
     [](WinMenuKeys& t) {
       EXPECT_EQ(t.Utf8(t.form->Label2->Caption()), "Отчет");
       EXPECT_TRUE(t.form->Panel2->Visible());
       EXPECT_EQ(t.MemoLines(), Lines{"отчет"});
     }},
    {"FileExit", Nothing, "alt+Cyrillic_ef Cyrillic_ve", [](WinMenuKeys& t) { EXPECT_TRUE(t.form->Closed()); }},
    {"QuickStart", Nothing, "alt+Cyrillic_ze Cyrillic_be",
     [](WinMenuKeys& t) {
       EXPECT_EQ(t.MemoLines(), Lines{"Старт 00:00:00"});
       EXPECT_FALSE(t.form->N6->Enabled());
     }},
    {"StartWithParameters", Nothing, "alt+Cyrillic_ze Cyrillic_ze",
     [](WinMenuKeys& t) {
       EXPECT_TRUE(t.form->Panel3->Visible());
       EXPECT_EQ(GetFocus(), Win32Window(*t.form->MaskEdit1));
     }},
    {"Stop", Nothing, "alt+Cyrillic_o", [](WinMenuKeys& t) { EXPECT_EQ(t.form->Label8->Caption(), "-00:00:00"); }},
    {"ProgramList", Nothing, "alt+Cyrillic_es Cyrillic_es",
     [](WinMenuKeys& t) {
       EXPECT_EQ(t.BoxTexts(), Lines{"Файл не найден"});
       EXPECT_TRUE(t.form->Panel1->Visible());
       EXPECT_FALSE(t.form->N5->Enabled());
     }},
    {"ParametersStayGreyed", Nothing, "alt+Cyrillic_es Cyrillic_pe Escape Escape",
     [](WinMenuKeys& t) {
       EXPECT_TRUE(t.BoxTexts().empty());
       EXPECT_FALSE(t.form->Panel1->Visible());
     }},
    {"Help", [](WinMenuKeys& t) { WriteBytes(t.workDir / "help.txx", "help\r\n"); }, "alt+Cyrillic_pe Cyrillic_pe",
     [](WinMenuKeys& t) {
       EXPECT_EQ(t.Utf8(t.form->Label2->Caption()), "Помощь");
       EXPECT_EQ(t.MemoLines(), Lines{"help"});
     }},
    {"About", [](WinMenuKeys& t) { WriteBytes(t.workDir / "oprg.txx", "about\r\n"); }, "alt+Cyrillic_pe Cyrillic_o",
     [](WinMenuKeys& t) {
       EXPECT_EQ(t.Utf8(t.form->Label2->Caption()), "О программе");
       EXPECT_EQ(t.MemoLines(), Lines{"about"});
     }},
    {"Exit", Nothing, "alt+Cyrillic_ve", [](WinMenuKeys& t) { EXPECT_TRUE(t.form->Closed()); }},
    {"AGreyedEntryOpensNothing", [](WinMenuKeys& t) { t.form->N5->SetEnabled(false); },
     "alt+Cyrillic_ze Cyrillic_be Escape",
     [](WinMenuKeys& t) {
       EXPECT_TRUE(t.MemoLines().empty());
       EXPECT_TRUE(t.form->N6->Enabled());
     }},
};

INSTANTIATE_TEST_SUITE_P(Menu, WinMenuKeys, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
