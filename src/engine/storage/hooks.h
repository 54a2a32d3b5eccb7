#pragma once
// Test-only crash points for the durability harness (scripts/durability). Each is an
// environment variable holding a count N: the Nth time the point is reached, the process kills
// itself with SIGKILL. The names say TEST so that nobody sets one by accident.

namespace eng::storage_hooks {

/// Kills the process when `variable` holds `count`. `count` is the caller's own tally.
void KillIfAsked(const char* variable, int count);

}  // namespace eng::storage_hooks
