#pragma once
// Process snapshots held by handle, each walked from its first entry: the
// part of the snapshot calls that every backend without a system snapshot
// of its own needs.
#include <map>
#include <vector>

#include "platform/desktop/desktop.h"

namespace desktop {

class SnapshotStore {
 public:
  // Keeps the entries under a new handle, taken from the counter given.
  Handle Add(std::vector<ProcessEntry> entries, Handle& nextHandle) {
    const Handle handle = nextHandle++;
    snapshots_[handle] = Walk{std::move(entries), 0};
    return handle;
  }
  bool First(Handle snapshot, ProcessEntry& entry) {
    auto it = snapshots_.find(snapshot);
    if (it == snapshots_.end()) return false;
    it->second.next = 0;
    return Next(snapshot, entry);
  }
  bool Next(Handle snapshot, ProcessEntry& entry) {
    auto it = snapshots_.find(snapshot);
    if (it == snapshots_.end() || it->second.next >= it->second.entries.size()) return false;
    entry = it->second.entries[it->second.next++];
    return true;
  }
  // Whether the handle was a snapshot; it is gone afterwards.
  bool Close(Handle snapshot) { return snapshots_.erase(snapshot) > 0; }
  std::size_t Open() const { return snapshots_.size(); }

 private:
  struct Walk {
    std::vector<ProcessEntry> entries;
    std::size_t next = 0;
  };
  std::map<Handle, Walk> snapshots_;
};

}  // namespace desktop
