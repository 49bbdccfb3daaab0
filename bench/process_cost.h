#pragma once
// What a running process has cost the machine so far, as /proc tells it:
// its CPU time, all threads together, and its context switches, thread by
// thread.
#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

struct ThreadSwitches {
  std::string name;  // the kernel's short name of the thread
  long voluntary = 0;
  long involuntary = 0;
  double cpuSeconds = 0;  // on the CPU, to the nanosecond (its schedstat's first figure)
};

struct ProcessCost {
  double userSeconds = 0;
  double systemSeconds = 0;
  double childrenSeconds = 0;  // of the children it has waited for
  // The same user and system time of all threads, ended ones included, to
  // the nanosecond from the process's CPU clock: /proc/PID/stat counts in
  // hundredths, too coarse for a process that takes a tenth of a second a minute.
  double cpuSeconds = 0;
  std::map<pid_t, ThreadSwitches> threads;
  bool alive = false;
};

namespace process_cost_detail {

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The number after "Key:" in a status file, or 0.
inline long StatusField(const std::string& status, const std::string& key) {
  const auto at = status.find("\n" + key + ":");
  if (at == std::string::npos) return 0;
  return std::strtol(status.c_str() + at + key.size() + 2, nullptr, 10);
}

}  // namespace process_cost_detail

// The process's figures now; alive is false when it is gone.
inline ProcessCost ReadProcessCost(pid_t pid) {
  using namespace process_cost_detail;
  ProcessCost cost;
  const std::string proc = "/proc/" + std::to_string(pid);
  const std::string stat = ReadText(proc + "/stat");
  const auto close = stat.rfind(')');
  if (close == std::string::npos) return cost;
  // After the name: state, then fields 4 to 13, then utime stime cutime cstime.
  std::istringstream fields(stat.substr(close + 2));
  std::string skip;
  for (int i = 3; i <= 13; ++i) fields >> skip;
  long utime = 0, stime = 0, cutime = 0, cstime = 0;
  fields >> utime >> stime >> cutime >> cstime;
  const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
  cost.userSeconds = static_cast<double>(utime) / tick;
  cost.systemSeconds = static_cast<double>(stime) / tick;
  cost.childrenSeconds = static_cast<double>(cutime + cstime) / tick;
  cost.alive = stat.compare(close + 2, 1, "Z") != 0;

  clockid_t clock{};
  timespec now{};
  if (clock_getcpuclockid(pid, &clock) == 0 && clock_gettime(clock, &now) == 0) {
    cost.cpuSeconds = static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
  }

  if (DIR* tasks = opendir((proc + "/task").c_str())) {
    while (dirent* d = readdir(tasks)) {
      if (d->d_name[0] < '0' || d->d_name[0] > '9') continue;
      const std::string task = proc + "/task/" + d->d_name;
      std::string status = "\n";  // each key then follows a line break
      status += ReadText(task + "/status");
      ThreadSwitches t;
      t.name = ReadText(task + "/comm");
      if (!t.name.empty() && t.name.back() == '\n') t.name.pop_back();
      t.voluntary = StatusField(status, "voluntary_ctxt_switches");
      t.involuntary = StatusField(status, "nonvoluntary_ctxt_switches");
      t.cpuSeconds = std::strtod(ReadText(task + "/schedstat").c_str(), nullptr) / 1e9;
      cost.threads[std::atoi(d->d_name)] = t;
    }
    closedir(tasks);
  }
  return cost;
}
