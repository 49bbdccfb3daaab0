#pragma once
// A window over a fake desktop, seen through a scripted run that keeps its
// journal in a working directory of its own. The generator is given: a
// seeded one for replays, a scripted one for exact lives and keys.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

#include "main/scripting/scripted_run.h"
#include "main/session/exit_status.h"
#include "main/window/form1.h"
#include "platform/desktop/dry_run_desktop.h"
#include "fake_desktop.h"
#include "platform/text/cp1251.h"
#include "platform/vcl/application.h"

struct ScriptedRig {
  // The wall clock's moment at every start: 2024-05-17 14:03:09 UTC.
  static constexpr std::time_t kStarted = 1715954589;

  // A dry run puts the pretending desktop between the run and the fake;
  // configure changes the run's settings before the run is made.
  explicit ScriptedRig(RandomSource& random, bool dryRun = false, ScriptedRunActions extra = {},
                       const std::function<void(ScriptedRunSettings&)>& configure = {}) {
    static int counter = 0;
    workDir = std::filesystem::temp_directory_path() /
              ("tessarin-scripted-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(workDir);
    Application().SetTitleFromExecutable("tessarin");
    Application().SetPresenter([this](const MessageBoxRequest& box) { boxes.push_back(cp1251::ToUtf8(box.text)); });
    ScriptedRunSettings settings;
    settings.journal = workDir / "journal.jsonl";
    settings.journalShown = "journal.jsonl";
    settings.dryRun = dryRun;
    settings.wallClock = [] { return kStarted; };
    if (configure) configure(settings);
    if (dryRun) dry = std::make_unique<desktop::DryRunDesktop>(desk);
    ScriptedRunActions actions = std::move(extra);
    actions.complain = [this](const std::string& line) { complaints.push_back(line); };
    if (!actions.quit) actions.quit = [this] { ++quits; };
    run = std::make_unique<ScriptedRun>(dry ? static_cast<desktop::Desktop&>(*dry) : desk, random, settings,
                                        std::move(actions));
    form = std::make_unique<TForm1>(
        FormSeams{&run->Desktop(), &random, [] { return std::time_t{0}; }, workDir, {}, run.get()});
    run->Watch(*form);
    desk.calls.clear();
  }
  ~ScriptedRig() {
    form.reset();
    run.reset();
    std::filesystem::remove_all(workDir);
  }

  // A list of programs, each with its allowed and extra keys and its image
  // name; written in UTF-8 here, in code page 1251 to the file.
  struct Program {
    std::string command, keys, extra, image;
  };
  void WriteList(const std::vector<Program>& programs) {
    std::string out = std::to_string(programs.size()) + "\r\n";
    for (const auto& p : programs) out += p.command + "\r\n" + p.keys + "\r\n" + p.extra + "\r\n\r\n" + p.image + "\r\n";
    std::ofstream(workDir / "programs.sps", std::ios::binary) << cp1251::FromUtf8(out);
  }
  void Start(const char* minutes = "", int delay = 0) {
    form->MaskEdit1->SetText(minutes);
    form->TrackBar1->SetPosition(delay);
    Fire(form->N12->OnClick, form->N12.get());
  }
  void Tick() { Fire(form->Timer1->OnTimer, form->Timer1.get()); }
  // The program's exit status after this run, had --start started it.
  int ExitStatus() const {
    RunOutcome outcome{false, true, run->Crashed(), run->WriteFailed()};
    outcome.launchFailed = run->LaunchFailed();
    outcome.overLimit = run->OverLimit();
    outcome.hung = run->Hung();
    return ::ExitStatus(outcome, 0);
  }
  // "Остановка", and then, as the session does once the handler is done,
  // how the lives it stopped ended.
  void Stop() {
    Fire(form->N15->OnClick, form->N15.get());
    run->SettleEnds(std::chrono::milliseconds(0));
  }

  // The journal's events, each line parsed as JSON; a line that is no JSON
  // object fails the test.
  std::vector<QJsonObject> Journal() const {
    std::vector<QJsonObject> events;
    std::ifstream in(workDir / "journal.jsonl", std::ios::binary);
    for (std::string line; std::getline(in, line);) {
      QJsonParseError error{};
      const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
      EXPECT_TRUE(doc.isObject()) << line << ": " << error.errorString().toStdString();
      events.push_back(doc.object());
    }
    return events;
  }
  std::vector<QJsonObject> Events(const char* name) const {
    std::vector<QJsonObject> out;
    for (const auto& e : Journal()) {
      if (e["event"].toString() == name) out.push_back(e);
    }
    return out;
  }

  desktop::FakeDesktop desk;
  std::unique_ptr<desktop::DryRunDesktop> dry;
  std::filesystem::path workDir;
  std::vector<std::string> boxes, complaints;
  int quits = 0;
  std::unique_ptr<ScriptedRun> run;
  std::unique_ptr<TForm1> form;
};
