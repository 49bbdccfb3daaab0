#include "platform/desktop/linux/wayland/sway/sway_ipc.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace desktop::linux_impl {
namespace {

constexpr char kMagic[] = {'i', '3', '-', 'i', 'p', 'c'};
constexpr std::size_t kHeaderSize = sizeof kMagic + 2 * sizeof(std::uint32_t);
// A tree of thousands of windows is a few megabytes; past this the length
// is no length at all.
constexpr std::uint32_t kMostPayload = 64u << 20;

UniqueFd Connect(const std::string& path) {
  sockaddr_un address{};
  if (path.empty() || path.size() >= sizeof address.sun_path) return {};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.data(), path.size());
  UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!socket.Valid()) return {};
  int result;
  do {
    result = connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
  } while (result != 0 && errno == EINTR);
  if (result != 0) return {};
  return socket;
}

// Whether the socket has something to read (or has ended) within the time.
bool Readable(int fd, std::chrono::milliseconds wait) {
  pollfd p{fd, POLLIN, 0};
  int n;
  do {
    n = poll(&p, 1, wait.count() < 0 ? -1 : static_cast<int>(wait.count()));
  } while (n < 0 && errno == EINTR);
  return n > 0;
}

}  // namespace

SwayIpc::SwayIpc(const std::string& socketPath) : socket_(Connect(socketPath)) {}

SwayIpc::SwayIpc(UniqueFd socket) : socket_(std::move(socket)) {}

bool SwayIpc::Send(std::uint32_t type, const std::string& payload) {
  if (!Connected()) return false;
  if (payload.size() > kMostPayload) return false;
  std::string message(kMagic, sizeof kMagic);
  const auto length = static_cast<std::uint32_t>(payload.size());
  message.append(reinterpret_cast<const char*>(&length), sizeof length);
  message.append(reinterpret_cast<const char*>(&type), sizeof type);
  message += payload;
  std::size_t sent = 0;
  while (sent < message.size()) {
    const ssize_t n = send(socket_.Get(), message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{socket_.Get(), POLLOUT, 0};
      if (poll(&p, 1, static_cast<int>(kPatience.count())) > 0) continue;
    }
    if (n <= 0) {
      Lose();
      return false;
    }
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

std::optional<nlohmann::json> SwayIpc::Ask(std::uint32_t type, const std::string& payload) {
  if (!Send(type, payload)) return std::nullopt;
  for (;;) {
    std::optional<SwayFrame> frame = Read(kPatience);
    if (!frame) {
      Lose();  // silent past the patience, or lost: the reply would come to no one
      return std::nullopt;
    }
    if (frame->type == type) return std::move(frame->payload);
  }
}

std::optional<SwayFrame> SwayIpc::Read(std::chrono::milliseconds wait) {
  if (!Connected()) return std::nullopt;
  if (!Readable(socket_.Get(), wait)) return std::nullopt;
  char header[kHeaderSize];
  if (!ReadExactly(header, sizeof header, kPatience)) return std::nullopt;
  if (std::memcmp(header, kMagic, sizeof kMagic) != 0) {
    Lose();
    return std::nullopt;
  }
  std::uint32_t length = 0;
  SwayFrame frame;
  std::memcpy(&length, header + sizeof kMagic, sizeof length);
  std::memcpy(&frame.type, header + sizeof kMagic + sizeof length, sizeof frame.type);
  if (length > kMostPayload) {
    Lose();
    return std::nullopt;
  }
  std::string payload(length, '\0');
  if (!ReadExactly(payload.data(), payload.size(), kPatience)) return std::nullopt;
  frame.payload = nlohmann::json::parse(payload, nullptr, false);
  if (frame.payload.is_discarded()) {
    Lose();
    return std::nullopt;
  }
  return frame;
}

// A message comes in as many pieces as the socket makes of it; each piece
// is waited for as long as the patience allows.
bool SwayIpc::ReadExactly(char* into, std::size_t size, std::chrono::milliseconds wait) {
  std::size_t got = 0;
  while (got < size) {
    if (!Readable(socket_.Get(), wait)) {
      Lose();
      return false;
    }
    const ssize_t n = recv(socket_.Get(), into + got, size - got, 0);
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (n <= 0) {
      Lose();
      return false;
    }
    got += static_cast<std::size_t>(n);
  }
  return true;
}

std::optional<std::string> SwayCommandError(const nlohmann::json& reply) {
  if (!reply.is_array()) return std::string("sway answered no list");
  for (const auto& result : reply) {
    if (!result.is_object()) return std::string("sway answered no result");
    if (result.value("success", false)) continue;
    const auto error = result.find("error");
    return error != result.end() && error->is_string() ? error->get<std::string>() : std::string("failed");
  }
  return std::nullopt;
}

std::string SwaySocketPath() {
  const char* path = std::getenv("SWAYSOCK");
  return path ? path : "";
}

}  // namespace desktop::linux_impl
