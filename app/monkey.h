#pragma once
#include "engine/core/core.h"

struct Options;
class Runtime;

/// --monkey N: the monkey sends N random input events over every screen (fixed frames headless,
/// real ones in the window), then walks back to the menu and presses start; one JSON line.
/// Exit 1 when an error was logged, the game did not answer afterwards or the stored progress
/// left its ranges.
int RunMonkey(const Options& opt, eng::World& world, Runtime& runtime);
