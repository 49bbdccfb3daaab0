// The face of the Win32 window: the dialog face on Windows, a face that
// Wine lays out safely under Wine, and the system's own answers here.
#include "platform/vcl/win32/window_face.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace vcl::win32;

struct FaceCase {
  friend void PrintTo(const FaceCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  bool underWine;
  std::set<std::wstring> installed;
  const wchar_t* chosen;
};

class WindowFaceChoice : public testing::TestWithParam<FaceCase> {};

TEST_P(WindowFaceChoice, FollowsTheRule) {
  const FaceCase& c = GetParam();
  const FaceFacts facts{c.underWine, [&](const std::wstring& face) { return c.installed.count(face) > 0; }, L"Tahoma"};
  EXPECT_EQ(ChooseWindowFace(facts), c.chosen);
}

const FaceCase kFaces[] = {
    {"WindowsKeepsItsDialogFace", false, {L"Nimbus Sans", L"DejaVu Sans"}, L"Tahoma"},
    {"WineTakesNimbusSansFirst", true, {L"DejaVu Sans", L"DejaVu Sans Condensed", L"Nimbus Sans"}, L"Nimbus Sans"},
    {"WineThenTheNarrowDejaVu", true, {L"DejaVu Sans", L"DejaVu Sans Condensed"}, L"DejaVu Sans Condensed"},
    {"WineThenDejaVuSans", true, {L"DejaVu Sans", L"Liberation Sans"}, L"DejaVu Sans"},
    {"WineWithNoneOfThemKeepsTheDialogFace", true, {L"Liberation Sans"}, L"Tahoma"},
};

INSTANTIATE_TEST_SUITE_P(Cases, WindowFaceChoice, testing::ValuesIn(kFaces),
                         [](const auto& info) { return std::string(info.param.name); });

// The tests run under Wine, with fonts-urw-base35 installed by ./test.
TEST(WindowFace, UnderThisWineIsNimbusSans) {
  const FaceFacts facts = SystemFaceFacts();
  EXPECT_TRUE(facts.underWine);
  EXPECT_TRUE(facts.installed(L"Nimbus Sans"));
  EXPECT_FALSE(facts.installed(L"No Such Face"));
  EXPECT_FALSE(facts.dialogFace.empty());
  EXPECT_EQ(WindowFace(), L"Nimbus Sans");
}

}  // namespace
