#include "main/reports/report_text.h"

#include <array>
#include <cstdio>

#include "platform/errors/windows_status.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The code point at i and its length; U+FFFD for a byte that starts no
// valid sequence, which then stands alone.
char32_t Decode(std::string_view s, std::size_t i, std::size_t& length) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b = byte(i);
  length = 1;
  if (b < 0x80) return b;
  std::size_t n = 0;
  char32_t min = 0;
  if (b >= 0xC2 && b <= 0xDF)
    n = 2, min = 0x80;
  else if (b >= 0xE0 && b <= 0xEF)
    n = 3, min = 0x800;
  else if (b >= 0xF0 && b <= 0xF4)
    n = 4, min = 0x10000;
  else
    return kReplacement;
  if (i + n > s.size()) return kReplacement;
  char32_t code = b & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return kReplacement;
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return kReplacement;
  length = n;
  return code;
}

void Encode(char32_t code, std::string& out) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// What neither XML 1.0 nor HTML takes as text: the C0 and C1 controls but
// tab and line ends, DEL, and the two noncharacters at the end of the BMP.
bool Forbidden(char32_t code) {
  if (code == '\t' || code == '\n' || code == '\r') return false;
  return code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0xFFFE || code == 0xFFFF;
}

std::string Escape(std::string_view utf8, bool keepLineEnds) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t length = 1;
    char32_t code = Decode(utf8, i, length);
    i += length;
    if (Forbidden(code)) code = kReplacement;
    switch (code) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      case '\r':
        out += "&#13;";
        break;
      case '\n':
        out += keepLineEnds ? "\n" : "&#10;";
        break;
      case '\t':
        out += keepLineEnds ? "\t" : "&#9;";
        break;
      default:
        Encode(code, out);
    }
  }
  return out;
}

// The signals' names by their numbers on Linux, where the journal has them.
constexpr std::array<const char*, 32> kSignalNames = {
    nullptr,     "SIGHUP",  "SIGINT",    "SIGQUIT", "SIGILL",   "SIGTRAP", "SIGABRT", "SIGBUS",
    "SIGFPE",    "SIGKILL", "SIGUSR1",   "SIGSEGV", "SIGUSR2",  "SIGPIPE", "SIGALRM", "SIGTERM",
    "SIGSTKFLT", "SIGCHLD", "SIGCONT",   "SIGSTOP", "SIGTSTP",  "SIGTTIN", "SIGTTOU", "SIGURG",
    "SIGXCPU",   "SIGXFSZ", "SIGVTALRM", "SIGPROF", "SIGWINCH", "SIGIO",   "SIGPWR",  "SIGSYS",
};

}  // namespace

std::string Escaped(std::string_view utf8) { return Escape(utf8, false); }
std::string EscapedText(std::string_view utf8) { return Escape(utf8, true); }

std::string ClockText(std::int64_t ms) {
  const std::int64_t seconds = (ms < 0 ? 0 : ms) / 1000;
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                static_cast<long long>(seconds % 60));
  return text;
}

std::string ClockTextMs(std::int64_t ms) {
  if (ms < 0) ms = 0;
  char text[16];
  std::snprintf(text, sizeof text, ".%03lld", static_cast<long long>(ms % 1000));
  return ClockText(ms) + text;
}

std::string SecondsText(std::int64_t ms) {
  if (ms < 0) ms = 0;
  char text[32];
  std::snprintf(text, sizeof text, "%lld.%03lld", static_cast<long long>(ms / 1000), static_cast<long long>(ms % 1000));
  return text;
}

std::string ExitText(const ExitCause& cause) {
  if (cause.signaled) {
    std::string text = "сигнал " + std::to_string(cause.code);
    if (cause.code > 0 && cause.code < static_cast<std::int64_t>(kSignalNames.size())) {
      text += " (" + std::string(kSignalNames[static_cast<std::size_t>(cause.code)]) + ")";
    }
    return text;
  }
  if (const auto status = windows_status::StatusOf(cause.code)) {
    std::string text = "код выхода " + windows_status::HexText(status->code);
    if (status->meaning) text += " (" + std::string(status->meaning) + ")";
    return text;
  }
  std::string text = "код выхода " + std::to_string(cause.code);
  if (cause.code > 0xFFFF && cause.code <= 0xFFFFFFFFLL) {
    text += " (" + windows_status::HexText(static_cast<std::uint32_t>(cause.code)) + ")";
  }
  return text;
}

std::string CrashCauseText(const Crash& crash) {
  return ExitText(crash.cause) + (crash.whileClosing ? " при закрытии" : "");
}

std::string LaunchFailureText(const FailedLaunch& launch) {
  std::string text = "запуск не удался, код " + std::to_string(launch.code);
  if (!launch.error.empty()) text += ": " + launch.error;
  return text;
}

std::string CountText(std::int64_t count, const char* one, const char* few, const char* many) {
  const std::int64_t tens = count % 100, ones = count % 10;
  const char* word = (tens >= 11 && tens <= 14) ? many : ones == 1 ? one : (ones >= 2 && ones <= 4) ? few : many;
  return std::to_string(count) + " " + word;
}

std::string CrashesText(std::int64_t count) {
  return count == 0 ? "без сбоев" : CountText(count, "сбой", "сбоя", "сбоев");
}

std::string CutOffText(const RunRecord& run) {
  return "журнал оборван: прогон не дошел до конца, последний такт " + std::to_string(run.lastTick) + " (" +
         ClockTextMs(run.durationMs) + ")";
}

std::string KeysText(const std::vector<std::string>& keys) {
  if (keys.empty()) return "нет";
  std::string text;
  for (const auto& key : keys) text += (text.empty() ? "" : " ") + key;
  return text;
}

std::string KibText(std::int64_t kib) {
  const auto scaled = [](std::int64_t value, std::int64_t unit, const char* name) {
    // Two decimals below 10 units, one below 100, none above; a comma for the point.
    const std::int64_t decimals = value < 10 * unit ? 100 : value < 100 * unit ? 10 : 1;
    const std::int64_t rounded = (value * decimals + unit / 2) / unit;
    std::string text = std::to_string(rounded / decimals);
    if (decimals > 1) {
      std::string fraction = std::to_string(rounded % decimals);
      if (decimals == 100 && fraction.size() < 2) fraction.insert(0, "0");
      while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
      if (!fraction.empty()) text += "," + fraction;
    }
    return text + " " + name;
  };
  if (kib < 1024) return std::to_string(kib) + " КиБ";
  if (kib < 1024 * 1024) return scaled(kib, 1024, "МиБ");
  return scaled(kib, 1024 * 1024, "ГиБ");
}

std::string HangText(const Hang& hang, std::int64_t lengthMs) {
  char window[32];
  std::snprintf(window, sizeof window, "0x%llx", static_cast<unsigned long long>(hang.window));
  return std::string("зависла: окно ") + window + " не отвечало " + SecondsText(lengthMs) + " с" +
         (hang.answered ? ", затем ответило" : " и не ответило");
}

std::string LimitText(const LimitPass& pass) {
  if (pass.kind == "rss") {
    return "превысила предел памяти: " + KibText(pass.value) + " при пределе " + KibText(pass.limit);
  }
  const std::string what = pass.kind == "handles" ? "дескрипторов"
                           : pass.kind == "gdi"   ? "объектов GDI"
                                                  : "«" + pass.kind + "»";
  return "превысила предел " + what + ": " + std::to_string(pass.value) + " при пределе " + std::to_string(pass.limit);
}
