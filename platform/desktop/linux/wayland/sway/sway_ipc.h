#pragma once
// sway's IPC, as i3's: a message is the magic "i3-ipc", the payload's
// length and the message's type (each a u32 of the machine's own order),
// then the payload, JSON. A reply carries its question's type; an event,
// which a connection receives only after it subscribed, carries its kind
// with the high bit set. sway answers a connection's messages in order, and
// once subscribed a connection also carries events between the replies, so
// the commands go on one connection and the events come on another.
//
// A connection is lost at the first thing that breaks the framing (a magic
// that is not there, a length past all reason, a payload that is not JSON),
// at a closed socket and when the other end does not answer in time: from
// then on every call on it fails, and its owner opens another if it wants.
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/desktop/linux/unique_fd.h"

namespace desktop::linux_impl {

// The message types this program sends, and the events it subscribes to.
enum SwayMessageType : std::uint32_t {
  kSwayRunCommand = 0,
  kSwaySubscribe = 2,
  kSwayGetTree = 4,
};
inline constexpr std::uint32_t kSwayEventBit = 0x80000000u;
enum SwayEventType : std::uint32_t {
  kSwayWorkspaceEvent = kSwayEventBit | 0,
  kSwayWindowEvent = kSwayEventBit | 3,
  kSwayBindingEvent = kSwayEventBit | 5,
  kSwayInputEvent = kSwayEventBit | 21,
};

// One message as it came: its type and its payload.
struct SwayFrame {
  std::uint32_t type = 0;
  nlohmann::json payload;
};

class SwayIpc {
 public:
  // How long a reply or the rest of a message begun may take.
  static constexpr std::chrono::milliseconds kPatience{3000};

  // Connects to the socket at the path; not Connected() when nothing answers there.
  explicit SwayIpc(const std::string& socketPath);
  // Takes a connected socket of someone else's making (a test's fake sway).
  explicit SwayIpc(UniqueFd socket);
  SwayIpc(const SwayIpc&) = delete;
  SwayIpc& operator=(const SwayIpc&) = delete;

  bool Connected() const { return socket_.Valid(); }
  // The socket, to poll for reading: an event (or anything) is there to read.
  int Fd() const { return socket_.Get(); }

  // Sends a message and waits for its reply, passing over any event that
  // comes first; nothing when the connection is or gets lost.
  std::optional<nlohmann::json> Ask(std::uint32_t type, const std::string& payload);
  // Sends a message; false when the connection is or gets lost.
  bool Send(std::uint32_t type, const std::string& payload);
  // Reads the next message, waiting up to the time given for its start (a
  // negative time: without end); nothing when none began in that time or
  // when the connection is or gets lost (then not Connected()).
  std::optional<SwayFrame> Read(std::chrono::milliseconds wait);

 private:
  bool ReadExactly(char* into, std::size_t size, std::chrono::milliseconds firstWait);
  void Lose() { socket_.Reset(); }

  UniqueFd socket_;
};

// A command's reply reads as a list with one entry for each command run,
// each with "success" and, where it failed, "error": the first error, or
// nothing when all of them succeeded.
std::optional<std::string> SwayCommandError(const nlohmann::json& reply);

// The socket SWAYSOCK names; empty when it names none.
std::string SwaySocketPath();

}  // namespace desktop::linux_impl
