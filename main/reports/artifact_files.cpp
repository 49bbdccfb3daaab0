#include "main/reports/artifact_files.h"

#include <fstream>
#include <string_view>
#include <vector>

#include "platform/files/file_names.h"

namespace {

// At most the last bytes given of the file, and whether it was read.
bool ReadEnd(const std::string& file, std::size_t most, std::string& bytes) {
  std::ifstream in(PathFromUtf8(file), std::ios::binary | std::ios::ate);
  if (!in) return false;
  const std::streamoff size = in.tellg();
  if (size < 0) return false;
  const std::streamoff from = size > static_cast<std::streamoff>(most) ? size - static_cast<std::streamoff>(most) : 0;
  in.seekg(from);
  bytes.resize(static_cast<std::size_t>(size - from));
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(in) || in.eof();
}

std::string Base64(const std::string& bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::uint32_t a = static_cast<unsigned char>(bytes[i]);
    const std::uint32_t b = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
    const std::uint32_t c = i + 2 < bytes.size() ? static_cast<unsigned char>(bytes[i + 2]) : 0;
    const std::uint32_t n = a << 16 | b << 8 | c;
    out += kDigits[(n >> 18) & 63];
    out += kDigits[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(n >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kDigits[n & 63] : '=';
  }
  return out;
}

}  // namespace

std::string OutputTail(const std::string& file) {
  std::string bytes;
  if (file.empty() || !ReadEnd(file, kOutputTailBytes, bytes)) return {};
  // A last line end ends the last line; it begins none.
  if (!bytes.empty() && bytes.back() == '\n') bytes.pop_back();
  std::vector<std::string_view> lines;
  const std::string_view text(bytes);
  for (std::size_t at = 0;;) {
    const std::size_t newline = text.find('\n', at);
    lines.push_back(text.substr(at, newline == std::string_view::npos ? std::string_view::npos : newline - at));
    if (newline == std::string_view::npos) break;
    at = newline + 1;
  }
  // A line that the byte limit cut is left out, unless it is the only one.
  if (bytes.size() + 1 >= kOutputTailBytes && lines.size() > 1) lines.erase(lines.begin());
  const std::size_t first = lines.size() > kOutputTailLines ? lines.size() - kOutputTailLines : 0;
  std::string tail;
  for (std::size_t i = first; i < lines.size(); ++i) tail.append(lines[i]).append("\n");
  return bytes.empty() ? std::string() : tail;
}

std::string PngDataUri(const std::string& file, std::size_t mostBytes) {
  if (file.empty()) return {};
  std::ifstream in(PathFromUtf8(file), std::ios::binary | std::ios::ate);
  if (!in) return {};
  const std::streamoff size = in.tellg();
  if (size <= 8 || static_cast<std::size_t>(size) > mostBytes) return {};
  in.seekg(0);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  in.read(bytes.data(), size);
  if (!in || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return {};
  return "data:image/png;base64," + Base64(bytes);
}
