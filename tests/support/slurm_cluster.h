#pragma once
// A one-node Slurm cluster of the test's own, as the notes on this machine
// found it to work: munge with a key made fresh, slurmctld and slurmd in the
// foreground on ports of their own, free when the cluster starts, all their
// configuration, state, sockets and logs in the test's folder. The daemons
// are copies under names of this test run's own, tied to the test
// (tied_start.h); as the object goes the cluster is shut down (scontrol
// shutdown), munged is ended, and whatever still bears its configuration in
// its environment (a job's slurmstepd, a job's programs) is killed.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "child_process.h"
#include "file_bytes.h"
#include "proc_scan.h"
#include "wait_for.h"

class SlurmCluster {
 public:
  // What a cluster needs, installed: empty when it is all there, else what
  // is missing, for the test's skip.
  static std::string Missing() {
    std::string missing;
    for (const char* program : {"/usr/sbin/munged", "/usr/sbin/mungekey", "/usr/sbin/slurmctld", "/usr/sbin/slurmd",
                                "/usr/sbin/slurmstepd", "/usr/bin/sbatch", "/usr/bin/squeue", "/usr/bin/scontrol"}) {
      if (access(program, X_OK) != 0) missing += std::string(missing.empty() ? "" : ", ") + program;
    }
    if (!missing.empty()) return "not installed: " + missing + " (./test --fleet installs slurm-wlm and munge)";
    if (geteuid() != 0) return "the cluster's daemons run as root here (SlurmUser=root), and the test does not";
    return {};
  }

  // Starts the cluster in the folder (made, and readable by all, as munged
  // wants the folders above its socket); Problem() says why it did not.
  SlurmCluster(const std::filesystem::path& dir, const std::string& run) : dir_(dir), run_(run) {
    namespace fs = std::filesystem;
    fs::create_directories(dir_ / "munge-key");
    fs::create_directories(dir_ / "munge");
    for (const char* sub : {"state", "spool", "log"}) fs::create_directories(dir_ / sub);
    fs::permissions(dir_, fs::perms(0755));
    fs::permissions(dir_ / "munge-key", fs::perms(0711));
    fs::permissions(dir_ / "munge", fs::perms(0755));
    for (const char* daemon : {"munged", "slurmctld", "slurmd"}) {
      fs::copy_file(std::string("/usr/sbin/") + daemon, dir_ / Named(daemon));
    }
    Shell("/usr/sbin/mungekey -c -k " + Quoted(dir_ / "munge-key" / "munge.key") + " -b 1024");
    munged_ = std::make_unique<ChildProcess>(
        dir_ / Named("munged"),
        std::vector<std::string>{"-F", "--key-file=" + (dir_ / "munge-key" / "munge.key").string(),
                                 "--socket=" + Socket(), "--pid-file=" + (dir_ / "munge" / "pid").string(),
                                 "--log-file=" + (dir_ / "log" / "munged.log").string(),
                                 "--seed-file=" + (dir_ / "munge" / "seed").string()},
        dir_, dir_ / "log" / "munged.err");
    if (!WaitFor([&] { return fs::exists(Socket()); }, 10000)) {
      problem_ = "munged made no socket: " + ReadBytes(dir_ / "log" / "munged.err") +
                 ReadBytes(dir_ / "log" / "munged.log");
      return;
    }
    WriteBytes(Conf(), Configuration());
    setenv("SLURM_CONF", Conf().c_str(), 1);  // the daemons' and the jobs'
    controller_ = std::make_unique<ChildProcess>(dir_ / Named("slurmctld"),
                                                 std::vector<std::string>{"-D", "-f", Conf()}, dir_,
                                                 dir_ / "log" / "slurmctld.err");
    node_ = std::make_unique<ChildProcess>(dir_ / Named("slurmd"),
                                           std::vector<std::string>{"-D", "-f", Conf(), "-N", kNode}, dir_,
                                           dir_ / "log" / "slurmd.err");
    if (!WaitFor([&] { return Slurm("sinfo -h -n " + std::string(kNode) + " -o %t") == "idle\n"; }, 30000, 200)) {
      problem_ = "the node did not come up idle: " + Slurm("sinfo 2>&1") + ReadBytes(dir_ / "log" / "slurmctld.log") +
                 ReadBytes(dir_ / "log" / "slurmd.log");
    }
  }
  ~SlurmCluster() {
    if (controller_) {
      Slurm("scontrol shutdown 2>&1");
      controller_->WaitExit(15000);
      node_->WaitExit(15000);
    }
    controller_.reset();
    node_.reset();
    if (munged_) munged_->Signal(SIGTERM);
    if (munged_) munged_->WaitExit(5000);
    munged_.reset();
    for (pid_t pid : BearingTheConfiguration()) kill(pid, SIGKILL);
    unsetenv("SLURM_CONF");
  }
  SlurmCluster(const SlurmCluster&) = delete;
  SlurmCluster& operator=(const SlurmCluster&) = delete;

  const std::string& Problem() const { return problem_; }
  // A command of Slurm's against this cluster, and what it printed.
  std::string Slurm(const std::string& command) const {
    return CommandOutput("SLURM_CONF=" + Quoted(Conf()) + " " + command);
  }
  // The daemons' and the jobs' processes that are still there: whatever has
  // the cluster's configuration in its environment, and the daemons.
  std::vector<pid_t> BearingTheConfiguration() const {
    std::vector<pid_t> pids;
    const std::string mark = "SLURM_CONF=" + Conf().string();
    for (pid_t pid : AllProcesses()) {
      if (pid == getpid()) continue;
      const std::string environment = ReadBytes("/proc/" + std::to_string(pid) + "/environ");
      const char state = StateOf(pid);
      if (state == 0 || state == 'Z') continue;
      if (environment.find(mark + '\0') != std::string::npos || environment.ends_with(mark)) pids.push_back(pid);
    }
    for (const char* daemon : {"munged", "slurmctld", "slurmd"}) {
      for (pid_t pid : LiveProcessesNamed(Named(daemon))) pids.push_back(pid);
    }
    return pids;
  }
  std::filesystem::path Conf() const { return dir_ / "slurm.conf"; }
  static std::string Quoted(const std::filesystem::path& path) {
    std::string out = "'";
    for (char c : path.string()) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
  }

  static constexpr const char* kNode = "node0";
  static constexpr int kCpus = 4;

 private:
  std::string Named(const char* daemon) const { return std::string(daemon) + "-" + run_; }
  std::string Socket() const { return (dir_ / "munge" / "socket").string(); }
  static std::string Shell(const std::string& command) { return CommandOutput(command + " 2>&1"); }

  // A port no one listens on now, of the loopback's.
  static int FreePort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
      port = ntohs(address.sin_port);
    }
    close(s);
    return port;
  }

  std::string Configuration() const {
    const std::string controller = CommandOutput("hostname -s");
    const std::string host = CommandOutput("hostname");
    const auto line = [](const std::string& text) { return text.substr(0, text.find('\n')); };
    const auto at = [&](const char* name) { return (dir_ / name).string(); };
    return "ClusterName=tessarin" + std::to_string(getpid()) + "\n" +
           "SlurmctldHost=" + line(controller) + "(127.0.0.1)\n" +
           "SlurmctldPort=" + std::to_string(FreePort()) + "\n" +
           "SlurmdPort=" + std::to_string(FreePort()) + "\n" +
           "SlurmUser=root\nSlurmdUser=root\n"
           "AuthType=auth/munge\nAuthInfo=socket=" + Socket() + "\nCredType=cred/munge\n"
           "ProctrackType=proctrack/linuxproc\nTaskPlugin=task/none\n"
           "JobAcctGatherType=jobacct_gather/none\nAccountingStorageType=accounting_storage/none\n"
           "JobCompType=jobcomp/none\nMpiDefault=none\nMailProg=/bin/true\n"
           "SelectType=select/cons_tres\nSelectTypeParameters=CR_Core\n"
           "ReturnToService=2\n"
           "StateSaveLocation=" + at("state") + "\nSlurmdSpoolDir=" + at("spool") + "\n" +
           "SlurmctldPidFile=" + at("slurmctld.pid") + "\nSlurmdPidFile=" + at("slurmd.pid") + "\n" +
           "SlurmctldLogFile=" + at("log/slurmctld.log") + "\nSlurmdLogFile=" + at("log/slurmd.log") + "\n" +
           "NodeName=" + kNode + " NodeAddr=127.0.0.1 NodeHostname=" + line(host) + " CPUs=" + std::to_string(kCpus) +
           " State=UNKNOWN\n" +
           "PartitionName=soak Nodes=" + kNode + " Default=YES MaxTime=INFINITE State=UP\n";
  }

  std::filesystem::path dir_;
  std::string run_;
  std::string problem_;
  std::unique_ptr<ChildProcess> munged_, controller_, node_;
};
