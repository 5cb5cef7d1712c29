#pragma once
// Puts what was written to a file, or a folder's list of names, on disk before anything that
// names it is committed: after a power loss a committed record never names a missing or empty file.
#include <QString>
#include <functional>

namespace disksync {

// Syncs the file or folder at `path`; false when it could not be opened or synced.
bool sync(const QString& path);

// Called with the path after each sync that succeeded, on the thread that made it; empty for
// none. For tests that watch when what is written reaches the disk.
void observe(std::function<void(const QString& path)> observer);

} // namespace disksync
