#pragma once
// --check-layout: every screen of the game at every window shape, checked for overlaps, texts
// that do not fit and controls outside the safe area.
struct Options;

/// Prints one line per problem and returns 1, or one JSON line (screens, sizes, elements
/// checked) and returns 0; 1 too when a screen cannot be reached or no window can be had.
int RunCheckLayout(const Options& opt);
