#pragma once
// --check-levels: every level of the main scene's list checked as it stands (it loads, every
// enemy can be shot from a helicopter stop, nobody starts in a wall or in the air, the squad's
// cover exits and way points stand on ground and can be walked to), then played by the bot from
// the progress a player following the bot would have there.
//
// The plays run the program itself as child processes (`--autoplay --headless --attempts 1`),
// each on a copy of a profile: one progression pass from a fresh profile first, keeping a copy
// of the profile as it is the first time each level comes up to be played; then every level
// once per seed from a copy of its own snapshot, a few children at a time.
//
// Stars of one attempt: 3 won with nobody lost, 2 won with squad units lost, 1 won with a
// hostage lost, 0 not won.
struct Options;

/// Prints one line per problem ("<Level>: <problem>"), one JSON line per level and a summary
/// line; writes levels.csv and levels.svg into --out (default the current folder). Returns 1
/// when a check fails or a level is won in fewer than 60 % of its seeds, else 0.
int RunCheckLevels(const Options& opt);
