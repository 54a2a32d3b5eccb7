#pragma once
// The arithmetic of the end of a level: what an attempt pays and which level comes next. The
// sequences that use it are GameManager's (end_of_level.cpp).
#include <vector>

namespace game {

/// The loss share of the level reward: percent × reward multiplied in single precision, then
/// rounded to the nearest integer with halves to the even neighbour (12.5 → 12, 13.5 → 14).
int LossShare(float failRewardPercent, int moneyReward);

/// What one attempt pays: the level reward on a win (its loss share on a loss), plus every
/// headshot and every opened money case.
int AttemptReward(bool won, int moneyReward, float failRewardPercent, int headshotReward, int headshots,
                  const std::vector<int>& moneyCaseRewards);

/// The level after a win of `curLvl`: the next one in sequential play (the last one stays), a
/// uniform draw of any other level in random mode. One draw, so it always ends: with a single
/// level, or a `curLvl` outside the list, every level may come.
int NextLevelIndex(bool randomMode, int curLvl, int levelCount);

}  // namespace game
