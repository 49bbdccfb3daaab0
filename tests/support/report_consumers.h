#pragma once
// The reports read by real consumers, not by our own code: the JUnit XML by
// Debian's junitparser, the HTML page by Python's own HTML parser and by
// headless Chromium, whose picture of the page is kept among the test
// artifacts. Each consumer's answer comes back as JSON or as its output.
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "child_process.h"
#include "file_bytes.h"

namespace report_consumers {

namespace fs = std::filesystem;

// A path for the shell, in single quotes.
inline std::string Quoted(const fs::path& path) {
  std::string out = "'";
  for (char c : path.string()) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// What a script of tests/reports prints as JSON; {"error": its output}
// when it prints no JSON, as when the file is no well-formed XML.
inline nlohmann::json ScriptJson(const char* script, const fs::path& file) {
  // Debian's own Python, whose packages junitparser is among.
  const std::string out =
      CommandOutput("/usr/bin/python3 " + Quoted(fs::path(REPORT_SCRIPTS_DIR) / script) + " " + Quoted(file) + " 2>&1");
  auto json = nlohmann::json::parse(out, nullptr, false);
  if (json.is_discarded()) return nlohmann::json{{"error", out}};
  return json;
}

inline nlohmann::json JunitAsRead(const fs::path& xml) { return ScriptJson("read_junit.py", xml); }
inline nlohmann::json HtmlAsRead(const fs::path& html) { return ScriptJson("read_html.py", html); }
inline nlohmann::json FleetAsRead(const fs::path& html) { return ScriptJson("read_fleet.py", html); }

// Headless Chromium with a profile of its own, new and empty, that asks the
// network for nothing; what it printed.
inline std::string Chromium(const std::string& arguments) {
  char dir[] = "/tmp/tessarin-chromium-XXXXXX";
  if (!mkdtemp(dir)) return "no profile folder";
  const std::string out = CommandOutput(
      "timeout 120 chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run "
      "--disable-background-networking --disable-component-update --disable-sync --user-data-dir=" +
      Quoted(dir) + " " + arguments + " 2>/dev/null");
  fs::remove_all(dir);
  return out;
}

// The page as Chromium shows it 1280 pixels wide, written to a PNG file.
inline void Screenshot(const fs::path& html, const fs::path& png, int height) {
  fs::create_directories(png.parent_path());
  fs::remove(png);
  Chromium("--hide-scrollbars --window-size=1280," + std::to_string(height) + " --screenshot=" + Quoted(png) + " " +
           Quoted("file://" + html.string()));
}

// The document as Chromium parsed it.
inline std::string BrowserDom(const fs::path& html) {
  return Chromium("--dump-dom " + Quoted("file://" + html.string()));
}

// The pages of the page printed by Chromium; 0 when it printed nothing.
inline int PrintedPages(const fs::path& html, const fs::path& pdf) {
  fs::remove(pdf);
  Chromium("--no-pdf-header-footer --print-to-pdf=" + Quoted(pdf) + " " + Quoted("file://" + html.string()));
  const std::string bytes = fs::exists(pdf) ? ReadBytes(pdf) : "";
  const auto at = bytes.find("/Count ");
  return at == std::string::npos ? 0 : std::stoi(bytes.substr(at + 7, 8));
}

// The width and height of a PNG file, from its header; 0 by 0 for no PNG.
inline std::pair<int, int> PngSize(const fs::path& png) {
  const std::string bytes = fs::exists(png) ? ReadBytes(png) : "";
  if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
  auto number = [&](std::size_t at) {
    int n = 0;
    for (std::size_t i = at; i < at + 4; ++i) n = n * 256 + static_cast<unsigned char>(bytes[i]);
    return n;
  };
  return {number(16), number(20)};
}

// How many times a text occurs.
inline std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

}  // namespace report_consumers
