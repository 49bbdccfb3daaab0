// sway's IPC framing against a fake sway on the other end of a socket
// pair: what a message looks like on the wire, replies that come in pieces
// or after an event, and each way the framing can break, which loses the
// connection instead of reading garbage as a message.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop/linux/wayland/sway/sway_ipc.h"

namespace {

using desktop::linux_impl::kSwayGetTree;
using desktop::linux_impl::kSwayRunCommand;
using desktop::linux_impl::kSwayWindowEvent;
using desktop::linux_impl::SwayCommandError;
using desktop::linux_impl::SwayIpc;
using desktop::linux_impl::UniqueFd;

std::string Frame(std::uint32_t type, const std::string& payload, const char* magic = "i3-ipc") {
  std::string bytes(magic, 6);
  const auto length = static_cast<std::uint32_t>(payload.size());
  bytes.append(reinterpret_cast<const char*>(&length), 4);
  bytes.append(reinterpret_cast<const char*>(&type), 4);
  return bytes + payload;
}

std::string Header(std::uint32_t type, std::uint32_t length) {
  std::string bytes("i3-ipc", 6);
  bytes.append(reinterpret_cast<const char*>(&length), 4);
  bytes.append(reinterpret_cast<const char*>(&type), 4);
  return bytes;
}

class SwayIpcTest : public testing::Test {
 protected:
  void SetUp() override {
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    ipc = std::make_unique<SwayIpc>(UniqueFd(pair[0]));
    fake.Reset(pair[1]);
  }
  void TearDown() override {
    if (writer.joinable()) writer.join();
  }
  // The fake sway writes the pieces, a little apart, then closes its end
  // when told to.
  void Write(std::vector<std::string> pieces, bool close = false) {
    writer = std::thread([this, pieces = std::move(pieces), close] {
      for (const auto& piece : pieces) {
        ASSERT_EQ(write(fake.Get(), piece.data(), piece.size()), static_cast<ssize_t>(piece.size()));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      if (close) fake.Reset();
    });
  }
  // What the fake sway was sent, as much as is there.
  std::string Received() {
    std::string got;
    char buffer[4096];
    for (;;) {
      const ssize_t n = recv(fake.Get(), buffer, sizeof buffer, MSG_DONTWAIT);
      if (n <= 0) return got;
      got.append(buffer, static_cast<std::size_t>(n));
    }
  }

  std::unique_ptr<SwayIpc> ipc;
  UniqueFd fake;
  std::thread writer;
};

TEST_F(SwayIpcTest, AMessageGoesOutAsMagicLengthTypeAndPayload) {
  ASSERT_TRUE(ipc->Send(kSwayRunCommand, "[con_id=7] focus"));
  EXPECT_EQ(Received(), Frame(0, "[con_id=7] focus"));
  ASSERT_TRUE(ipc->Send(kSwayGetTree, ""));
  EXPECT_EQ(Received(), Frame(4, ""));
}

TEST_F(SwayIpcTest, AReplyIsReadWholeHoweverItComesAndEventsBeforeItArePassedOver) {
  struct Case {
    const char* name;
    std::vector<std::string> pieces;
  };
  const std::string reply = Frame(kSwayRunCommand, R"([{"success":true}])");
  const std::string event = Frame(kSwayWindowEvent, R"({"change":"focus"})");
  std::vector<std::string> bytes;
  for (char c : reply) bytes.emplace_back(1, c);
  const Case cases[] = {
      {"in one write", {reply}},
      {"a byte at a time", bytes},
      {"the header split from the payload", {reply.substr(0, 14), reply.substr(14)}},
      {"split inside the magic and the length", {reply.substr(0, 3), reply.substr(3, 5), reply.substr(8)}},
      {"after an event", {event, reply}},
      {"after an event, in the same write", {event + reply}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write(c.pieces);
    const auto answer = ipc->Ask(kSwayRunCommand, "nop");
    writer.join();
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, nlohmann::json::parse(R"([{"success":true}])"));
    EXPECT_TRUE(ipc->Connected());
    EXPECT_EQ(Received(), Frame(kSwayRunCommand, "nop"));
  }
}

TEST_F(SwayIpcTest, AnEventIsReadWithItsType) {
  Write({Frame(kSwayWindowEvent, R"({"change":"new","container":{"id":4}})")});
  const auto frame = ipc->Read(std::chrono::milliseconds(2000));
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->type, kSwayWindowEvent);
  EXPECT_EQ(frame->payload["container"]["id"], 4);
  EXPECT_FALSE(ipc->Read(std::chrono::milliseconds(50))) << "nothing more came";
  EXPECT_TRUE(ipc->Connected()) << "and silence loses nothing";
}

// Each of these loses the connection: nothing after it could be told from
// garbage.
TEST(SwayIpcFraming, ABrokenFrameOrAClosedSocketLosesTheConnection) {
  struct Case {
    const char* name;
    std::string bytes;
    bool closeAfter;
  };
  const Case cases[] = {
      {"closed before a message", "", true},
      {"closed inside the header", Frame(kSwayRunCommand, "[]").substr(0, 9), true},
      {"closed inside the payload", Header(kSwayRunCommand, 40) + R"([{"success")", true},
      {"a magic that is not i3-ipc", Frame(kSwayRunCommand, "[]", "i3-ipx"), false},
      {"a length past all reason", Header(kSwayRunCommand, 0xFFFFFFF0u), false},
      {"a payload that is not JSON", Frame(kSwayRunCommand, R"([{"success":tru)"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    SwayIpc ipc{UniqueFd(pair[0])};
    UniqueFd fake(pair[1]);
    if (!c.bytes.empty()) {
      ASSERT_EQ(write(fake.Get(), c.bytes.data(), c.bytes.size()), static_cast<ssize_t>(c.bytes.size()));
    }
    if (c.closeAfter) fake.Reset();
    EXPECT_FALSE(ipc.Ask(kSwayRunCommand, "nop"));
    EXPECT_FALSE(ipc.Connected());
    EXPECT_FALSE(ipc.Send(kSwayRunCommand, "nop")) << "a lost connection sends nothing";
    EXPECT_FALSE(ipc.Read(std::chrono::milliseconds(0)));
  }
}

TEST(SwayIpcFraming, AReplyThatNeverComesIsGivenUpAndTheConnectionWithIt) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  SwayIpc ipc{UniqueFd(pair[0])};
  UniqueFd fake(pair[1]);
  // Half a reply, then silence: the rest, should it come, would be read as a message of its own.
  const std::string half = Frame(kSwayRunCommand, "[]").substr(0, 10);
  ASSERT_EQ(write(fake.Get(), half.data(), half.size()), static_cast<ssize_t>(half.size()));
  EXPECT_FALSE(ipc.Ask(kSwayRunCommand, "nop"));
  EXPECT_FALSE(ipc.Connected());
}

TEST(SwayIpcFraming, NothingAnswersAtASocketThatIsNotThere) {
  SwayIpc ipc("/nonexistent/sway-ipc.sock");
  EXPECT_FALSE(ipc.Connected());
  EXPECT_FALSE(ipc.Ask(kSwayGetTree, ""));
  SwayIpc none("");
  EXPECT_FALSE(none.Connected());
}

TEST(SwayCommandReply, TheFirstErrorOfTheCommandsRunIsTold) {
  struct Case {
    const char* name;
    const char* reply;
    std::optional<std::string> error;
  };
  const Case cases[] = {
      {"all succeeded", R"([{"success":true},{"success":true}])", std::nullopt},
      {"one failed", R"([{"success":true},{"success":false,"error":"No matching node."}])", "No matching node."},
      {"failed without a word", R"([{"success":false}])", "failed"},
      {"no list", R"({"success":true})", "sway answered no list"},
      {"a result that is no object", R"([true])", "sway answered no result"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SwayCommandError(nlohmann::json::parse(c.reply)), c.error);
  }
}

}  // namespace
