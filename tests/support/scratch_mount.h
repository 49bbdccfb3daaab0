#pragma once
// A small tmpfs that a test mounts over a directory of its own, to make a
// disk that fills up or turns read-only. Tests run as root here; where the
// mount is not allowed, Mounted() is false and the test skips.
#ifdef __linux__
#include <sys/mount.h>
#endif

#include <filesystem>
#include <string>

class ScratchMount {
 public:
  ScratchMount(const std::filesystem::path& dir, const std::string& options) : dir_(dir) {
    std::filesystem::create_directories(dir);
#ifdef __linux__
    mounted_ = mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) == 0;
#else
    (void)options;
#endif
  }
  ~ScratchMount() {
#ifdef __linux__
    if (mounted_) umount2(dir_.c_str(), MNT_DETACH);
#endif
  }
  bool Mounted() const { return mounted_; }
  // Turns the mount read-only, keeping what it holds.
  bool MakeReadOnly() {
#ifdef __linux__
    return mount("tmpfs", dir_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
#else
    return false;
#endif
  }

 private:
  std::filesystem::path dir_;
  bool mounted_ = false;
};

// A file or directory of the test's own mounted over another one, as if it
// stood there; a read-only folder can thus hold a file that may be written.
class BindMount {
 public:
  BindMount(const std::filesystem::path& source, const std::filesystem::path& target) : target_(target) {
#ifdef __linux__
    mounted_ = mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) == 0;
#else
    (void)source;
#endif
  }
  ~BindMount() {
#ifdef __linux__
    if (mounted_) umount2(target_.c_str(), MNT_DETACH);
#endif
  }
  BindMount(const BindMount&) = delete;
  BindMount& operator=(const BindMount&) = delete;
  bool Mounted() const { return mounted_; }

 private:
  std::filesystem::path target_;
  bool mounted_ = false;
};
