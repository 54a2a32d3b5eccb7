#pragma once
// Runs that play the game without a person: --autostart (the battle without the sniper) and
// --autoplay (the bot plays whole attempts through injected touches).
#include "engine/core/core.h"

struct Options;
class Runtime;

/// One level attempt started without the menu; the squad fights alone. Prints one JSON line
/// (level, result "win"/"lose"/"timeout", game seconds, who is still alive, "stored": whether
/// the store holds the run's progress) and returns 0, or 1 when the progress could not be stored.
/// `runtime` is the window's when there is one (real frame times, drawn), else null (headless).
int RunAutostart(const Options& opt, eng::World& world, Runtime* runtime);

/// `--attempts` attempts of the autoplay bot, one JSON line after each ("stored": the store
/// holds everything so far). Returns 0, or 1 when the progress could
/// not be stored by the end.
int RunAutoplay(const Options& opt, eng::World& world, Runtime* runtime);
