// The report's file failing at each call, through the file calls' seam:
// saving tells a file that could not be made from a write that failed, and
// the earlier report stays whole; reading tells a file that could not be
// read.
#include "failing_file_calls.h"
#include "file_bytes.h"
#include "form_fixture.h"

namespace {

using Call = FailingFileCalls::Call;
using Lines = std::vector<std::string>;

struct ReportCase {
  friend void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  Call call;
  int error;
  const char* box;
};

class ReportSaveFails : public FormFixture, public testing::WithParamInterface<ReportCase> {};

TEST_P(ReportSaveFails, WithTheMessageOfItsStageAndTheEarlierReportWhole) {
  WriteBytes(workDir / "log.txx", "earlier\r\n");
  form->Memo1->SetText("new report\r\n");
  {
    FailingFileCalls calls(GetParam().call, GetParam().error);
    Fire(form->N2->OnClick, form->N2.get());
  }
  EXPECT_EQ(BoxTexts(), Lines{GetParam().box});
  EXPECT_EQ(ReadBytes(workDir / "log.txx"), "earlier\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(workDir), std::filesystem::directory_iterator()), 1)
      << "nothing left beside it";
}

INSTANTIATE_TEST_SUITE_P(Cases, ReportSaveFails,
                         testing::Values(ReportCase{"OpenDiskFull", Call::Open, ENOSPC, "Cannot create file log.txx."},
                                         ReportCase{"WriteDiskFull", Call::Write, ENOSPC, "Stream write error."},
                                         ReportCase{"FlushDeviceError", Call::Flush, EIO, "Stream write error."},
                                         ReportCase{"CloseDeviceError", Call::Close, EIO, "Stream write error."},
                                         ReportCase{"RenameDeviceError", Call::Rename, EIO,
                                                    "Cannot create file log.txx."}),
                         [](const auto& info) { return std::string(info.param.name); });

class ReportReadFails : public FormFixture {};

TEST_F(ReportReadFails, LeavesTheMemoEmpty) {
  WriteBytes(workDir / "log.txx", "earlier\r\n");
  form->Memo1->SetText("unsaved report\r\n");
  {
    FailingFileCalls calls(Call::Read, EIO);
    Fire(form->N3->OnClick, form->N3.get());
  }
  EXPECT_EQ(BoxTexts(), Lines{"Cannot open file log.txx."});
  EXPECT_EQ(form->Memo1->Text(), "");
}

}  // namespace
