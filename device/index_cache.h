// The per-user index cache: what a scan of a file learnt (its video packets and how they are
// numbered), kept in $XDG_CACHE_HOME/orbelle (~/.cache/orbelle when unset) so that the next open of
// the file reads no packets. An entry belongs to the bytes of the file's absolute path and holds
// its size and modification time: an entry whose file has changed, or that cannot be read whole,
// is ignored and removed. The folder is kept under kIndexCacheBytes, the entries used longest ago
// going first.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "device/frame_index.h"

namespace dev {

constexpr int64_t kIndexCacheBytes = 64ll << 20;  // the cache folder's size, at most

struct CachedIndex {
  std::vector<PacketInfo> packets;  // in decoding order, as the scan read them
  Numbering numbering = Numbering::kTimestamps;
};

QString IndexCacheFolder();
// The entry for the movie file at `path`; false when there is none that fits the file as it is.
bool LoadIndex(const QString& path, CachedIndex& out);
// Stores the entry (replacing the file's old one), then trims the folder to its size.
void SaveIndex(const QString& path, const std::vector<PacketInfo>& packets, Numbering numbering);
inline void SaveIndex(const QString& path, const CachedIndex& index) { SaveIndex(path, index.packets, index.numbering); }
// Removes the file's entry, if any (its next open scans again).
void ForgetIndex(const QString& path);

}  // namespace dev
