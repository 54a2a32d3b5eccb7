// The one place a singleton class is reached through: who holds it, when it is given up, and
// the one warning a required but missing object leaves.
#include <gtest/gtest.h>

#include <memory>

#include "game/data/singleton.h"

using namespace game;

namespace {

// Claims at construction, like LvlData and LevelManager.
struct Newest : Singleton<Newest> {
  Newest() { Claim(this); }
  using Singleton::Release;
};

// Claims only while no other object holds the place, like AdService.
struct First : Singleton<First> {
  First() {
    if (!Instance()) Claim(this);
  }
};

int Warnings() {
  int n = 0;
  for (const LogLine& l : Log::Lines()) n += l.level == LogLevel::Warning;
  return n;
}

TEST(Singleton, ThePlaceFollowsEachClassRuleAndIsGivenUpOnDestruction) {
  {
    auto a = std::make_unique<Newest>();
    auto b = std::make_unique<Newest>();
    EXPECT_EQ(Newest::Instance(), b.get());
    a.reset();  // an older object going leaves the newer one in place
    EXPECT_EQ(Newest::Instance(), b.get());
    b->Release();
    EXPECT_EQ(Newest::Instance(), nullptr);
    auto c = std::make_unique<Newest>();
    b.reset();  // it had given the place up already: c keeps it
    EXPECT_EQ(Newest::Instance(), c.get());
  }
  EXPECT_EQ(Newest::Instance(), nullptr);

  auto first = std::make_unique<First>();
  auto second = std::make_unique<First>();
  EXPECT_EQ(First::Instance(), first.get());
  first.reset();
  EXPECT_EQ(First::Instance(), nullptr);  // the second never claimed it
}

TEST(Singleton, RequireWarnsOnceNamingWhatIsMissingUntilAnObjectAppears) {
  Log::Clear();
  EXPECT_EQ(Newest::Require("the probe"), nullptr);
  EXPECT_EQ(Newest::Require("the probe"), nullptr);
  ASSERT_EQ(Warnings(), 1);
  EXPECT_NE(Log::Lines().back().text.find("the probe"), std::string::npos);

  { Newest there; EXPECT_EQ(Newest::Require("the probe"), &there); }
  EXPECT_EQ(Warnings(), 1);
  EXPECT_EQ(Newest::Require("the probe"), nullptr);  // missing again: said again
  EXPECT_EQ(Warnings(), 2);
}

}  // namespace
