#pragma once
// The whole check of the designer data (every template and scene built once) is the largest part
// of start-up, and its answer only changes when the data or the program does. A data folder that
// passed is remembered in the cache folder under a fingerprint of every file's path and bytes and
// of this build, so the next start with the same data and the same build skips those builds. Any
// change to a file, a new or removed file, or a new build gives another fingerprint, and the
// check runs again; a missing or unreadable cache only means the check runs.
#include <string>
#include <vector>

namespace eng {
class World;
}

namespace app {

/// The whole check of the world's data folder (every asset, template and scene), remembered
/// when it passes; false with the refusals in `errors`.
bool CheckDesignerData(eng::World& world, std::vector<std::string>& errors);
/// The same with the folder's DataFingerprint already taken.
bool CheckDesignerData(eng::World& world, std::vector<std::string>& errors, const std::string& fingerprint);

/// A fingerprint of the folder's files (their paths below it and their bytes) and of the running
/// program; empty when the folder can't be read.
std::string DataFingerprint(const std::string& dataRoot);
/// Whether data with this fingerprint passed the whole check before.
bool PassedBefore(const std::string& fingerprint);
/// Remembers that it passed (quietly does nothing without a cache folder).
void RememberPassed(const std::string& fingerprint);

}  // namespace app
