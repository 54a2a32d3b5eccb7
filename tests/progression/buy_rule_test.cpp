// Which part types the buy button may offer: the rule that steers towards the least developed
// type, the top-level cut-off, and the crowded-board steps.
#include <climits>

#include "progression/board_fixture.h"

namespace board {
namespace {

// Used with parts of a type that is already at the top: they bring the board to eight loose parts
// without changing which types compete.
std::vector<std::string> Times(const std::string& part, int n) { return std::vector<std::string>(size_t(n), part); }
// Keeps the order of the lists, because position i becomes cell i in Setup, which ignores names
// past the ninth cell.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> lists) {
  std::vector<std::string> out;
  for (const auto& l : lists) out.insert(out.end(), l.begin(), l.end());
  return out;
}

TEST(BuyRule, PrevPowerOfTwoIsTheLargestPowerNotAbove) {
  struct Case { int x, expected; };
  // Anything below 1 has no power of two under it and gives 0. INT_MAX must stop at 1 << 30, since
  // the next doubling would not fit in an int.
  for (Case c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, 2}, Case{15, 8}, Case{16, 16}, Case{17, 16}, Case{31, 16},
                 Case{1 << 30, 1 << 30}, Case{INT_MAX, 1 << 30}, Case{-1, 0}, Case{INT_MIN, 0}}) {
    EXPECT_EQ(WeaponUpgradeMenu::PrevPowerOfTwo(c.x), c.expected) << c.x;
  }
}

TEST(BuyRule, OffersTheLeastDevelopedTypesAndThinsACrowdedBoard) {
  using enum PartType;
  struct Case {
    const char* what;
    std::map<PartType, int> levels;
    std::vector<std::string> cells;
    std::vector<int> offered;  // buyable indices: 0 Body, 1 Magazin, 2 Suppressor, 3 Zoom
  };
  // A part named with number n has level n - 1, and level k weighs 2^k. With Body at 1 and a loose
  // "Magazine 2", Body weighs 2, Magazin 1 + 2 = 3, Suppressor and Zoom 1 each, so the last two
  // are offered. Crowding starts at eight loose parts, and "level-0 part" in the names below means
  // the installed one. In the first crowded case Body weighs 2 + 2 + 2 = 6, rounded down to 4,
  // which ties with the others until the crowd step drops it.
  const Case cases[] = {
      {"fresh install: every type has potential 1", {}, {}, {0, 1, 2, 3}},
      {"Body 1, others 0", {{Body, 1}}, {}, {1, 2, 3}},
      {"loose parts count with the installed one", {{Body, 1}}, {"Magazine 2"}, {2, 3}},
      {"an installed top zoom is never offered", {{Zoom, 4}}, {}, {0, 1, 2}},
      {"material that reaches the top is never offered (8 + 8)", {{Magazin, 3}}, {"Magazine 4"}, {0, 2, 3}},
      {"every type reaches the top", {{Body, 4}, {Magazin, 4}, {Suppressor, 4}, {Zoom, 4}}, {}, {}},
      {"seven loose parts are no crowd",
       {{Body, 1}},
       {"Body 2", "Magazine 2", "Magazine 1", "Suppressor 2", "Suppressor 1", "Scope 2", "Scope 1"},
       {0, 1, 2, 3}},
      {"crowded: Body without a level-0 part gives way",
       {{Body, 1}},
       {"Body 2", "Body 2", "Magazine 2", "Magazine 1", "Suppressor 2", "Suppressor 1", "Scope 2", "Scope 1"},
       {1, 2, 3}},
      {"crowded: Magazin without a level-0 part gives way",
       {{Magazin, 1}},
       {"Magazine 2", "Magazine 2", "Body 2", "Body 1", "Suppressor 2", "Suppressor 1", "Scope 2", "Scope 1"},
       {0, 2, 3}},
      {"crowded: Magazin sees that step one has already dropped Body",
       {{Body, 1}, {Magazin, 1}, {Zoom, 4}},
       Join({{"Suppressor 3"}, Times("Scope 5", 7)}),
       {1}},
      {"crowded: Suppressor gives way to a level-0 Magazin that is not offered (the list is empty)",
       {{Body, 4}, {Zoom, 4}, {Suppressor, 1}},
       Join({{"Magazine 3"}, Times("Body 5", 4), Times("Scope 5", 3)}),
       {}},
      {"crowded: Suppressor stays when the level-0 part is a Body's",
       {{Magazin, 1}, {Suppressor, 1}, {Zoom, 4}},
       Join({{"Body 4"}, Times("Scope 5", 7)}),
       {2}},
      {"crowded: Zoom gives way to a level-0 Suppressor that is not offered",
       {{Body, 4}, {Magazin, 4}, {Zoom, 1}},
       Join({{"Suppressor 3"}, Times("Body 5", 4), Times("Magazine 5", 3)}),
       {}},
      {"crowded: Zoom gives way to a level-0 Magazin that is not offered",
       {{Body, 4}, {Suppressor, 4}, {Zoom, 1}},
       Join({{"Magazine 3"}, Times("Body 5", 4), Times("Suppressor 5", 3)}),
       {}},
      {"crowded without any level-0 part: no step applies",
       {{Body, 4}, {Suppressor, 4}, {Magazin, 4}, {Zoom, 1}},
       Join({Times("Body 5", 4), Times("Suppressor 5", 4)}),
       {3}},
  };
  // One board serves every case, as Setup overwrites all nine cells and all four rifle levels;
  // whatever a case leaves out becomes empty or level 0.
  Board b;
  b.Load();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    b.Setup(c.cells, c.levels);
    EXPECT_EQ(b.menu->GetPossibleBuyParts(), c.offered);
    // An empty offer counts as fully upgraded even when a crowd step emptied it and some type is
    // still below the top.
    EXPECT_EQ(b.menu->FullyUpgraded(), c.offered.empty());
  }
}

}  // namespace
}  // namespace board
