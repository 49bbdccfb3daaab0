// The files of a run's artifacts as the reports read them: the last lines
// of a life's output, and a picture inlined only within its cap.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "file_bytes.h"
#include "main/reports/artifact_files.h"

namespace {

namespace fs = std::filesystem;

std::string Lines(int from, int to) {
  std::string out;
  for (int i = from; i <= to; ++i) out += "line " + std::to_string(i) + "\n";
  return out;
}

struct TailCase {
  const char* name;
  std::string bytes;
  std::string tail;
};

void PrintTo(const TailCase& c, std::ostream* os) { *os << c.name; }

class OutputTailOf : public testing::TestWithParam<TailCase> {};

TEST_P(OutputTailOf, File) {
  const fs::path file = fs::temp_directory_path() / ("tessarin-tail-" + std::to_string(getpid()));
  WriteBytes(file, GetParam().bytes);
  EXPECT_EQ(OutputTail(file.string()), GetParam().tail);
  fs::remove(file);
}

const std::string kLongLine(5000, 'x');

INSTANTIATE_TEST_SUITE_P(
    Cases, OutputTailOf,
    testing::Values(TailCase{"Empty", "", ""}, TailCase{"OneLine", "only\n", "only\n"},
                    TailCase{"NoLastLineEnd", "a\nb", "a\nb\n"}, TailCase{"FewLines", Lines(1, 5), Lines(1, 5)},
                    TailCase{"TheLastTwenty", Lines(1, 100), Lines(81, 100)},
                    // The byte limit cuts a line: it is left out.
                    TailCase{"CutByTheByteLimit", std::string(3000, 'a') + "\n" + std::string(3000, 'b') + "\nend\n",
                             std::string(3000, 'b') + "\nend\n"},
                    // One line longer than the limit: its end.
                    TailCase{"OneLongLine", kLongLine + "\n", std::string(4095, 'x') + "\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OutputTailOf, AFileThatIsNotThereHasNoTail) { EXPECT_EQ(OutputTail("/nonexistent/output.txt"), ""); }

TEST(PngDataUri, APngWithinTheCapIsInlinedAndAnythingElseIsNot) {
  const fs::path png = fs::temp_directory_path() / ("tessarin-uri-" + std::to_string(getpid()) + ".png");
  WriteBytes(png, std::string("\x89PNG\r\n\x1a\n", 8) + "abc");
  EXPECT_EQ(PngDataUri(png.string(), 100), "data:image/png;base64,iVBORw0KGgphYmM=");
  EXPECT_EQ(PngDataUri(png.string(), 10), "") << "over its cap";
  WriteBytes(png, "GIF89a and more bytes");
  EXPECT_EQ(PngDataUri(png.string(), 100), "") << "no PNG";
  fs::remove(png);
  EXPECT_EQ(PngDataUri(png.string(), 100), "") << "gone";
}

}  // namespace
