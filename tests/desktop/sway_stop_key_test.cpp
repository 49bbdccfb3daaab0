// The stop key on sway: a binding of sway's, made over its IPC, that fires
// while another program has the focus and keeps Pause from it; made again
// after a reload, gone once let go or once the stop key goes; and the
// reason told when it cannot be had. The chord is pressed with wtype, a
// virtual keyboard of its own each time; another, made first and kept for
// the test's length, gives the seat its keyboard, so that the fixture has
// bound the keyboard before any key is pressed.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "headless_sway.h"
#include "platform/desktop/linux/wayland/sway/sway_ipc.h"
#include "platform/desktop/linux/wayland/sway/sway_stop_key.h"
#include "sway_views.h"
#include "wait_for.h"

namespace {

using desktop::linux_impl::SwayIpc;
using desktop::linux_impl::SwayStopKey;
using desktop::linux_impl::UniqueFd;

class SwayStopKeyTest : public testing::Test {
 protected:
  void SetUp() override {
    programs.KeepAKeyboard();
    program = programs.StartKeylog("program");
    ASSERT_TRUE(programs.WaitLogged("program", "ready"));
  }
  std::unique_ptr<SwayStopKey> Key(const std::string& name) {
    return std::make_unique<SwayStopKey>([this] { ++pressed; }, SwayStopKey::Options{sway.SwaySock(), name});
  }
  // Presses the chord, or Pause alone, and lets go.
  void Press(bool chord = true) {
    std::vector<std::string> args;
    if (chord) args = {"-M", "ctrl", "-M", "shift"};
    args.insert(args.end(), {"-k", "Pause"});
    if (chord) args.insert(args.end(), {"-m", "shift", "-m", "ctrl"});
    const pid_t wtype = programs.Start("/usr/bin/wtype", "wtype", args);
    ASSERT_TRUE(programs.WaitEnded(wtype));
  }
  // Pause reached the program (the keys it logs: keysym and code).
  int PausesReceived() const { return programs.Logged("program", "key Pause"); }

  OrphansReaped reaped;
  HeadlessSway sway;
  SwayPrograms programs;
  pid_t program = 0;
  std::atomic<int> pressed{0};
};

TEST_F(SwayStopKeyTest, TheChordFiresWhileAnotherProgramHasTheFocusAndPauseDoesNotReachIt) {
  auto key = Key("stop-test-a");
  ASSERT_EQ(key->Grab(), "");
  EXPECT_EQ(key->Grab(), "") << "held already";
  Press();
  EXPECT_TRUE(WaitFor([&] { return pressed == 1; }));
  // Pause alone is no chord: it reaches the program, which shows the keys do.
  Press(false);
  EXPECT_TRUE(WaitFor([&] { return PausesReceived() == 1; }));
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(FocusedPid(sway), program) << "the program kept the focus";
}

// sway forgets the bindings made over its IPC when it reloads; the stop
// key makes its own again as the reload's event reaches it, which the test
// cannot see: the chord is pressed until it fires.
TEST_F(SwayStopKeyTest, TheBindingIsBackAfterAReloadAndGoneOnceLetGo) {
  auto key = Key("stop-test-b");
  ASSERT_EQ(key->Grab(), "");
  ASSERT_TRUE(sway.Message({"reload"}));
  EXPECT_TRUE(WaitFor(
      [&] {
        Press();
        return WaitFor([&] { return pressed > 0; }, 300);
      },
      10000))
      << "the chord after the reload";
  const int pausesBefore = PausesReceived();

  key->Release();
  const int before = pressed;
  Press();
  EXPECT_TRUE(WaitFor([&] { return PausesReceived() == pausesBefore + 1; })) << "the chord reaches the program";
  EXPECT_EQ(pressed, before);

  ASSERT_EQ(key->Grab(), "") << "taken again";
  Press();
  EXPECT_TRUE(WaitFor([&] { return pressed == before + 1; }));
  key.reset();
  Press();
  EXPECT_TRUE(WaitFor([&] { return PausesReceived() == pausesBefore + 2; })) << "the stop key went, and its binding";
}

// A fake sway that answers a subscription with success and every command
// with the failure given, on each connection it takes.
class RefusingSway {
 public:
  RefusingSway(std::string path, std::string error) : path_(std::move(path)), error_(std::move(error)) {
    listener_.Reset(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
    if (bind(listener_.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_.Get(), 4) != 0) {
      throw std::runtime_error("no socket for the fake sway");
    }
    thread_ = std::thread([this] { Serve(); });
  }
  ~RefusingSway() {
    shutdown(listener_.Get(), SHUT_RDWR);
    thread_.join();
    unlink(path_.c_str());
  }
  RefusingSway(const RefusingSway&) = delete;
  RefusingSway& operator=(const RefusingSway&) = delete;

 private:
  void Serve() {
    std::vector<std::thread> connections;
    for (;;) {
      const int fd = accept4(listener_.Get(), nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) break;
      connections.emplace_back([this, fd] { Answer(UniqueFd(fd)); });
    }
    for (auto& c : connections) c.join();
  }
  // Until the client goes: each message read, and answered by its type.
  void Answer(UniqueFd fd) {
    for (;;) {
      char header[14];
      if (!ReadAll(fd.Get(), header, sizeof header)) return;
      std::uint32_t length = 0, type = 0;
      std::memcpy(&length, header + 6, 4);
      std::memcpy(&type, header + 10, 4);
      std::string payload(length, '\0');
      if (!ReadAll(fd.Get(), payload.data(), length)) return;
      const std::string reply = type == desktop::linux_impl::kSwaySubscribe
                                    ? R"({"success":true})"
                                    : R"([{"success":false,"error":")" + error_ + R"("}])";
      std::string frame(header, 6);
      const auto replyLength = static_cast<std::uint32_t>(reply.size());
      frame.append(reinterpret_cast<const char*>(&replyLength), 4);
      frame.append(reinterpret_cast<const char*>(&type), 4);
      frame += reply;
      if (write(fd.Get(), frame.data(), frame.size()) != static_cast<ssize_t>(frame.size())) return;
    }
  }
  static bool ReadAll(int fd, char* into, std::size_t size) {
    for (std::size_t got = 0; got < size;) {
      const ssize_t n = read(fd, into + got, size - got);
      if (n <= 0) return false;
      got += static_cast<std::size_t>(n);
    }
    return true;
  }

  std::string path_;
  std::string error_;
  UniqueFd listener_;
  std::thread thread_;
};

TEST(SwayStopKeyRefused, TheReasonIsToldWhenTheBindingCannotBeHad) {
  const std::string refusing = "/tmp/tessarin-refusing-sway-" + std::to_string(getpid()) + ".sock";
  RefusingSway fake(refusing, "Unknown/invalid command");
  struct Case {
    const char* name;
    std::string socket;
    std::string reason;
  };
  const Case cases[] = {
      {"no SWAYSOCK", "", "нет связи с sway: SWAYSOCK не задан"},
      {"nothing answers", "/nonexistent/sway-ipc.sock", "нет связи с sway"},
      {"sway refuses the binding", refusing, "sway отказал: Unknown/invalid command"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SwayStopKey key([] {}, SwayStopKey::Options{c.socket, "stop-test-refused"});
    EXPECT_EQ(key.Grab(), c.reason);
    key.Release();  // nothing is held: nothing to let go
  }
}

}  // namespace
