#pragma once
// One row of the journal's "sample" event, which holds a row for each live
// launch sampled in that second:
//   {"event":"sample","slots":[[slot,handle,processes,rss_kib,pss_kib,
//     private_kib,cpu_ms,threads,handles,gdi,user],...]}
// handle is the launch's result, as its "launch" event gives it; a figure
// the system does not tell is null. The journal's writer and its reader
// both take the columns from here.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/desktop/desktop.h"

enum SampleColumn {
  kSampleSlot,
  kSampleHandle,
  kSampleProcesses,
  kSampleRssKib,
  kSamplePssKib,
  kSamplePrivateKib,
  kSampleCpuMs,
  kSampleThreads,
  kSampleHandles,
  kSampleGdi,
  kSampleUser,
  kSampleColumns
};

using SampleRow = std::vector<std::optional<std::int64_t>>;

inline SampleRow SampleRowOf(int slot, std::uint32_t handle, const desktop::ResourceSample& sample) {
  SampleRow row(kSampleColumns);
  row[kSampleSlot] = slot;
  row[kSampleHandle] = handle;
  row[kSampleProcesses] = sample.processes;
  row[kSampleRssKib] = sample.rssKib;
  row[kSamplePssKib] = sample.pssKib;
  row[kSamplePrivateKib] = sample.privateKib;
  row[kSampleCpuMs] = sample.cpuMs;
  row[kSampleThreads] = sample.threads;
  row[kSampleHandles] = sample.handles;
  row[kSampleGdi] = sample.gdi;
  row[kSampleUser] = sample.user;
  return row;
}
