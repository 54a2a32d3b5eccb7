// The shipped "Main AD" with the game's own data in promotional-level mode: the shell is the
// whole interface, its states follow the attempt, and playing on goes through the curtain into
// a new load of "Main AD".
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "game/combat/entity.h"
#include "game/data/game_data.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_manager.h"
#include "game/flow/scene_loader.h"
#include "game/names.h"
#include "game/services/ad_service.h"
#include "game/services/money.h"
#include "game/shell/panels.h"
#include "game/shell/widgets.h"
#include "game/sniper/player_controller.h"
#include "game/ui/transitions.h"
#include "support/steps.h"
#include "support/temp_dir.h"

using namespace game;

namespace {

constexpr float kDt = 1.0f / 60;

struct Promo : testing::Test {
  void SetUp() override {
    Log::SetPrint(false);
    Log::Clear();
    OpenPrefs(dir.path());
    AdNetwork::Get().Reset();
    CloudsTransition::CloudsCloseScreenAction().clear();
    std::vector<std::string> errors;
    ASSERT_TRUE(Assets().LoadFolder(world->dataRoot, errors)) << (errors.empty() ? "" : errors.front());
    for (GameData* data : Assets().All<GameData>()) data->usePromoLevels = data->showPromoCursor = true;
  }
  void TearDown() override {
    world->Shutdown();
    world.reset();
    Assets().Clear();
    AdNetwork::Get().Reset();
    CloudsTransition::CloudsCloseScreenAction().clear();
    ClosePrefs();
    Log::SetPrint(true);
  }
  /// Loads the promotional main scene, as the program does with the switch, and runs its
  /// start-up frames.
  void Load() {
    ASSERT_TRUE(world->LoadSceneNow(scenes::kMainPromo));
    Frames(2);
    gm = GameManager::Instance();
    ui = UIManager::Default();
    ASSERT_NE(gm, nullptr);
    ASSERT_NE(ui, nullptr);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world->Step(kDt);
  }
  template <class F> bool RunUntil(F done, float seconds) { return StepUntil(*world, done, seconds); }
  GameObject* Find(const std::string& path) {
    Scene* s = world->GetScene(scenes::kMainPromo);
    return s ? s->Find(path) : nullptr;
  }
  void Press(const std::string& path) {
    GameObject* o = Find(path);
    ASSERT_NE(o, nullptr) << path;
    ASSERT_TRUE(o->activeInHierarchy()) << path;
    o->GetComponent<Button>()->Press();
  }
  /// Warnings and errors logged so far, but the missing sound device of a test machine.
  static std::vector<std::string> Problems() {
    std::vector<std::string> out;
    for (const LogLine& l : Log::Lines())
      if (l.level >= LogLevel::Warning && l.text.rfind("Audio: ", 0) != 0) out.push_back(l.text);
    return out;
  }
  void Start() {
    Press("HUD/Start/Start Button");
    ASSERT_TRUE(gm->GameStarted());
  }

  /// A new world and an empty store, for the next case of a table.
  void Fresh() {
    world->Shutdown();
    world.reset();  // its tweens and clocks go with it
    world = std::make_unique<World>();
    ClosePrefs();
    std::filesystem::remove_all(dir.path());
    std::filesystem::create_directories(dir.path());
    OpenPrefs(dir.path());
    Log::Clear();
  }

  TempDir dir;
  std::unique_ptr<World> world = std::make_unique<World>();
  GameManager* gm = nullptr;
  UIManager* ui = nullptr;
};

}  // namespace

TEST_F(Promo, TheSwitchLoadsMainAdOnItsStartPanelWithThePointerHandAndNothingUnexpectedLogged) {
  Load();
  EXPECT_EQ(MainSceneName(), scenes::kMainPromo);  // what every reload asks for
  EXPECT_EQ(world->GetScene(scenes::kMain), nullptr);
  EXPECT_NE(world->GetScene("Level1"), nullptr);
  EXPECT_EQ(Time::timeScale(), 0);
  EXPECT_EQ(ui->CurentState(), UIState::Start);
  for (const char* panel : {"Start", "Process", "Win", "Fail"})
    EXPECT_EQ(Find(std::string("HUD/") + panel)->activeSelf(), std::string(panel) == "Start") << panel;
  EXPECT_TRUE(Find("HUD/Start/Promo Hand")->activeSelf());
  EXPECT_EQ(Find("HUD/Start/Level Title/Label")->GetComponent<Text>()->text, "LEVEL 1 ");
  // Nothing of the screens between levels came along.
  EXPECT_EQ(FindObjectsOfType<UIMoney>().size(), 0u);
  EXPECT_TRUE(Problems().empty()) << Problems().front();
}

TEST_F(Promo, WithoutTheCursorSwitchTheHandStaysHidden) {
  for (GameData* data : Assets().All<GameData>()) data->showPromoCursor = false;
  Load();
  EXPECT_FALSE(Find("HUD/Start/Promo Hand")->activeSelf());
}

TEST_F(Promo, EitherStartSwitchesTheShellToProcessAndStartsTheLevel) {
  struct Case {
    const char* how;
    bool button;  // else the sniper's own start, as the headless runner calls it
  };
  for (const Case& c : {Case{"the start button", true}, Case{"the sniper's start", false}}) {
    SCOPED_TRACE(c.how);
    Load();
    if (c.button) {
      Start();
      EXPECT_EQ(ui->CurentState(), UIState::Process);  // at once, with the button
    } else {
      PlayerController::Instance()->StartGame();
      Frames(1);
      EXPECT_EQ(ui->CurentState(), UIState::Process);
    }
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(Find("HUD/Start/Promo Hand")->activeSelf());
    Frames(60);
    EXPECT_FALSE(Find("HUD/Start")->activeSelf());
    EXPECT_TRUE(Find("HUD/Process")->activeSelf());
    // The bar has grown in and holds the squad's hit points.
    PlayerHealthBar* bar = PlayerHealthBar::Default();
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->transform().localScale.x, 1);
    ASSERT_FALSE(gm->curPlayerUnits.empty());
    float squad = 0;
    for (const auto& unit : gm->curPlayerUnits) squad += float(unit->lastMaxHP());
    EXPECT_FLOAT_EQ(bar->slider()->maxValue, squad);
    EXPECT_FLOAT_EQ(bar->slider()->value(), squad);
    Fresh();
  }
}

TEST_F(Promo, ThePanelOfTheResultPlaysOnBehindTheCurtainInANewLoadOfMainAd) {
  struct Case {
    bool won;
    UIState panel;
    const char* button;
    int nextLevel;
  };
  for (const Case& c : {Case{false, UIState::Fail, "HUD/Fail/Retry Button", 0}, Case{true, UIState::Win, "HUD/Win/Next Button", 1}}) {
    SCOPED_TRACE(c.button);
    Load();
    Start();
    Frames(30);
    if (c.won) gm->Win();
    else gm->Lose();
    EXPECT_EQ(ui->CurentState(), UIState::Process);  // the end panel waits for the end delay
    ASSERT_TRUE(RunUntil([&] { return ui->CurentState() == c.panel; }, 3));
    Frames(30);
    EXPECT_FALSE(Find("HUD/Process")->activeSelf());
    EXPECT_FLOAT_EQ(PlayerHealthBar::Default()->transform().localScale.x, 0);  // shrunk away with the state

    Press(c.button);
    // The curtain closes first: the panel stays until the screen is covered.
    LevelTransitionEffect* curtain = LevelTransitionEffect::Default();
    ASSERT_TRUE(curtain && curtain->_hole);
    GameObject* hole = curtain->_hole->gameObject();
    Frames(10);
    EXPECT_EQ(ui->CurentState(), c.panel);
    EXPECT_LT(hole->transform.localScale.x, 1);
    Ref<GameManager> old = gm;
    ASSERT_TRUE(RunUntil([&] { return !old && GameManager::Instance(); }, 3)) << "the main scene was not reloaded";
    ASSERT_TRUE(RunUntil([&] { return LevelManager::Default() && !LevelManager::Default()->WaitingForLevelScene(); }, 1));
    Frames(2);
    EXPECT_NE(world->GetScene(scenes::kMainPromo), nullptr);
    EXPECT_EQ(world->GetScene(scenes::kMain), nullptr);
    EXPECT_EQ(LevelManager::Default()->CurrentLevelIndex, c.nextLevel);
    gm = GameManager::Instance();
    ui = UIManager::Default();
    EXPECT_FALSE(gm->endGame);
    EXPECT_EQ(ui->CurentState(), UIState::Start);
    EXPECT_TRUE(Find("HUD/Start")->activeSelf());
    EXPECT_TRUE(Problems().empty()) << Problems().front();
    Fresh();
  }
}
