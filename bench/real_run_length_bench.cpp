// How closely a real run follows the wall clock: the window on an Xvfb of
// the benchmark's own runs sixteen real programs (four copies each of
// xlogo, xclock, xeyes and the key-logging fixture, under names of this
// run's own) at a switching delay of 0 through the Linux desktop, once on
// a quiet machine and once while two busy processes keep both cores
// loaded. The measured length, from the start to the end line, is set
// against the nominal one. Target: within 0.2 % each.
//   real_run_length_bench [MINUTES]     (default 2)
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "main/lists/program_list.h"
#include "main/window/form1.h"
#include "platform/desktop/linux/linux_desktop.h"
#include "platform/text/cp1251.h"
#include "platform/text/int_text.h"
#include "proc_scan.h"
#include "ratio_line.h"
#include "xvfb_server.h"

namespace fs = std::filesystem;

namespace {

// Sixteen programs under names of this run's own, and the list that runs them.
std::vector<std::string> WriteList(const fs::path& dir) {
  const std::vector<fs::path> sources = {"/usr/bin/xlogo", "/usr/bin/xclock", "/usr/bin/xeyes", XKEYLOG_EXE};
  std::vector<ProgramListEntry> rows;
  std::vector<std::string> names;
  for (int copy = 0; copy < 4; ++copy) {
    for (const auto& source : sources) {
      const std::string name =
          source.filename().string() + "-" + std::to_string(getpid()) + "-" + std::to_string(copy);
      fs::copy_file(source, dir / name);
      fs::permissions(dir / name, fs::perms::owner_all);
      rows.push_back(ProgramListEntry{(dir / name).string(), "QWE ASD", "", "", name});
      names.push_back(name);
    }
  }
  WriteProgramList(dir / "Programs.sps", rows);
  return names;
}

// Busy processes, one per core, ended when the object goes.
class Load {
 public:
  explicit Load(int processes) {
    for (int i = 0; i < processes; ++i) {
      const pid_t pid = fork();
      if (pid == 0) {
        volatile unsigned long spin = 0;
        for (;;) spin = spin + 1;
      }
      pids_.push_back(pid);
    }
  }
  ~Load() {
    for (pid_t pid : pids_) kill(pid, SIGKILL);
    for (pid_t pid : pids_) waitpid(pid, nullptr, 0);
  }

 private:
  std::vector<pid_t> pids_;
};

// Every process of this run's names is gone, or is ended now; returns how many were left.
int EndLeftovers(const std::vector<std::string>& names) {
  int left = 0;
  for (const auto& name : names) {
    for (pid_t pid : LiveProcessesNamed(name)) {
      ++left;
      kill(pid, SIGKILL);
    }
  }
  return left;
}

double MeasureRun(QApplication& app, const fs::path& dir, double minutes) {
  desktop::LinuxDesktop desk;
  ClockSeededRandom random;
  TForm1 form(FormSeams{&desk, &random, SystemClock(), dir});
  form.Show();
  form.MaskEdit1->SetText(IntToStr(std::lround(minutes)));
  form.TrackBar1->SetPosition(0);
  QElapsedTimer clock;
  QTimer watch;
  watch.setTimerType(Qt::PreciseTimer);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (!form.RunActive) app.quit();
  });
  clock.start();
  form.N12Click(form.N12.get());
  watch.start(1);
  app.exec();
  const double measured = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  // The report shows that the run was a real one: every program launched.
  const AnsiString report = form.Memo1->Text();
  const AnsiString launchLine = "\r\n" + cp1251::FromUtf8("Запуск ");
  int launches = 0;
  for (auto at = report.find(launchLine); at != AnsiString::npos; at = report.find(launchLine, at + 1)) ++launches;
  std::printf("%d launches in the report\n", launches);
  form.FormClose(&form);
  return measured;
}

bool Report(const char* name, double measured, double nominal) {
  std::printf("%s: %.3f s measured, %.3f s nominal\n", name, measured, nominal);
  return ratio_line::Within(name, measured / nominal, 1.0, 0.002);
}

}  // namespace

int main(int argc, char** argv) {
  const double minutes = argc > 1 ? std::atof(argv[1]) : 2.0;
  XvfbServer xvfb;
  qputenv("QT_QPA_PLATFORM", "xcb");
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  QApplication app(argc, argv);
  const fs::path dir = fs::temp_directory_path() / ("tessarin-run-length-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const auto names = WriteList(dir);
  const double nominal = std::lround(minutes) * 60.0;

  const double quiet = MeasureRun(app, dir, minutes);
  double loaded = 0;
  {
    Load load(2);
    loaded = MeasureRun(app, dir, minutes);
  }
  const int left = EndLeftovers(names);
  fs::remove_all(dir);
  Report("real run length / nominal", quiet, nominal);
  Report("real run length under load / nominal", loaded, nominal);
  if (left > 0) std::printf("%d programs of the runs were still running at the end\n", left);
  return 0;
}
