#pragma once
// Level progression reports (start, complete, fail). There is no outside analytics service in
// this build: the local service writes every call to the log at info level, so the reports
// happen, can be read back, and a real service can take the same calls later.
#include <string>

namespace game {

enum class ProgressionStatus { Start, Complete, Fail };

namespace Analytics {
/// Called at every main-scene load.
void Initialize();
/// One progression event; `progression` is the shown level number in decimal.
void ProgressionEvent(ProgressionStatus status, const std::string& progression);
}  // namespace Analytics

}  // namespace game
