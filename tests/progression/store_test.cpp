// The board between visits lives in the store: a bad stored index, a reload of the scene, and a
// process killed right after it played.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "progression/board_fixture.h"

namespace board {
namespace {

int ErrorLinesNaming(const std::string& text) {
  int n = 0;
  for (const LogLine& line : Log::Lines())
    if (line.level == LogLevel::Error && line.text.find(text) != std::string::npos) ++n;
  return n;
}

TEST(BoardStore, AStoredIndexOutsideThePartListLeavesTheCellEmptyAndIsReportedOnce) {
  Board b;
  b.Load();
  progress::Set(Stored::WeaponCell, 4, 777);
  progress::Set(Stored::WeaponCell, 5, -3);  // any negative value is an empty cell
  progress::Set(Stored::WeaponCell, 6, b.IndexOf("Body 2"));
  b.menu->LoadSetup();
  b.menu->LoadSetup();
  b.menu->Close();
  b.menu->Open();
  EXPECT_EQ(b.PartIn(4), "");
  EXPECT_EQ(b.PartIn(5), "");
  EXPECT_EQ(b.PartIn(6), "Body 2");
  EXPECT_EQ(ErrorLinesNaming("\"WeaponCell_4\" = 777"), 1);
  EXPECT_EQ(ErrorLinesNaming("WeaponCell_5"), 0);
  // Saving writes the empty cell back as empty.
  b.menu->SaveSetup();
  EXPECT_EQ(progress::Get(Stored::WeaponCell, 4), -1);
}

TEST(BoardStore, TheBoardComesBackAfterTheSceneReloads) {
  Board b;
  b.Load();
  GameData::SetPlayerMoney(1000);
  b.Setup({"Scope 1", "Scope 1", "", "Body 3"}, {{PartType::Body, 2}});
  b.menu->BuyNewPart();
  b.menu->Combine(b.Cell(0), b.Cell(1));
  b.menu->Apply(b.Cell(3));
  const auto layout = b.Layout();
  const int price = b.menu->PartPriceNow();
  b.world->Shutdown();
  b.Load();
  EXPECT_EQ(b.Layout(), layout);
  EXPECT_EQ(b.menu->PartPriceNow(), price);
  EXPECT_EQ(WeaponUpgradeMenu::RifleLevel(PartType::Body), 3);
}

// Forked: plays the tutorial's purchases, merge and install on the board, says so, then keeps
// writing until it is killed.
[[noreturn]] void PlayThenSpin(Board& b, int readyFd) {
  OpenPrefs(b.dir.path());
  if (!Prefs().IsPersistent()) _exit(2);
  progress::Set(Stored::TutorialStage, 2);
  GameData::SetPlayerMoney(1000);
  b.Load();
  b.menu->BuyNewPart();
  b.menu->BuyNewPart();
  b.menu->Combine(b.Cell(0), b.Cell(1));
  b.menu->Apply(b.Cell(1));
  const char ready = 'R';
  if (write(readyFd, &ready, 1) != 1) _exit(3);
  for (int n = 1;; ++n) progress::Set(Stored::CurAttempt, n);
}

TEST(BoardStore, TheBoardSurvivesAKilledProcess) {
  Board b;
  ClosePrefs();  // the child opens its own store, as a fresh process would
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    PlayThenSpin(b, fds[1]);
  }
  close(fds[1]);
  char ready = 0;
  const ssize_t got = read(fds[0], &ready, 1);
  close(fds[0]);
  if (got == 1) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_EQ(got, 1) << "the child stopped before playing, status " << status;
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

  OpenPrefs(b.dir.path());
  b.Load();
  // Two zooms bought (stage 2), merged (stage 3), the level-1 zoom swapped onto the rifle (stage 4).
  EXPECT_EQ(b.Layout(), (std::vector<std::string>{"", "Scope 1", "", "", "", "", "", "", ""}));
  EXPECT_EQ(WeaponUpgradeMenu::RifleLevel(PartType::Zoom), 1);
  EXPECT_EQ(progress::Get(Stored::BoughtParts), 2);
  EXPECT_EQ(GameData::GetPlayerMoney(), 1000 - 100 - 150);
  EXPECT_EQ(b.Stage(), 5);
  EXPECT_EQ(b.menu->PartPriceNow(), 200);
}

TEST(BoardData, BuyablePartsMustBeTheFourLevelZeroPartsInBuyOrder) {
  struct Case { Json parts; const char* problem; };
  const Case cases[] = {
      {{"Body 1", "Magazine 1", "Suppressor 1"}, "/BuyableParts: expected 4 parts"},
      {{"Magazine 1", "Body 1", "Suppressor 1", "Scope 1"}, "/BuyableParts/0: \"Magazine 1\" should be the level-0 Body part"},
      {{"Body 1", "Magazine 2", "Suppressor 1", "Scope 1"}, "/BuyableParts/1: \"Magazine 2\" should be the level-0 Magazin part"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problem);
    Board b;
    EXPECT_FALSE(b.TryLoad({{"BuyableParts", c.parts}}));
    EXPECT_TRUE(Log::Contains(c.problem));
  }
}

}  // namespace
}  // namespace board
