/*
 * Formats each report as one log line, so Fail with progression "7" reads "Analytics: progression
 * fail 7"; nothing is kept or queued.
 */
#include "game/services/analytics.h"

#include "engine/core/core.h"

namespace game {

namespace {
const char* StatusName(ProgressionStatus s) {
  switch (s) {
    case ProgressionStatus::Start: return "start";
    case ProgressionStatus::Complete: return "complete";
    case ProgressionStatus::Fail: return "fail";
  }
  // Reached only by a value cast from outside the three enumerators.
  return "?";
}
}  // namespace

void Analytics::Initialize() { eng::LogInfo("Analytics: initialize"); }

void Analytics::ProgressionEvent(ProgressionStatus status, const std::string& progression) {
  eng::LogInfo("Analytics: progression ", StatusName(status), " ", progression);
}

}  // namespace game
