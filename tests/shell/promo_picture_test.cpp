// "Main AD" drawn offscreen: the fail panel over the level, and the curtain its retry closes,
// which must hide the level completely before the scene is replaced. Set LONGSHOT_PROMO_PNG=DIR
// to keep the pictures.
#include "support/paths.h"
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/render.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "game/data/game_data.h"
#include "game/flow/game_manager.h"
#include "game/names.h"
#include "game/services/ad_service.h"
#include "game/shell/panels.h"
#include "game/sniper/player_controller.h"
#include "support/temp_dir.h"

using namespace game;

namespace {

struct Shot {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  std::array<int, 3> At(float fx, float fy) const {  // fy = 0 is the top row
    const int x = int(fx * (w - 1)), y = int(fy * (h - 1));
    const uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
    return {p[0], p[1], p[2]};
  }
};

}  // namespace

TEST(PromoPicture, TheRetryCurtainHidesTheLevelUnderTheFailPanel) {
  TempDir dir;
  Platform platform;
  if (!platform.Init(PlatformMode::Offscreen, 480, 270)) GTEST_SKIP() << "no offscreen GL here";
  OpenPrefs(dir / "profile");
  AdNetwork::Get().Reset();
  std::vector<std::string> errors;
  Assets().Clear();
  ASSERT_TRUE(Assets().LoadFolder(DataDir(), errors)) << (errors.empty() ? "" : errors[0]);
  for (GameData* data : Assets().All<GameData>()) data->usePromoLevels = data->showPromoCursor = true;
  {
    World world;
    world.dataRoot = DataDir();
    world.AddSystem(&platform);
    EventSystem events;
    RenderSystem renderer;
    renderer.SetShadowMapSize(512);
    renderer.SetMsaaSamples(0);
    renderer.Init();
    world.AddSystem(&renderer);
    UiRenderer::Get().Install();
    ASSERT_TRUE(world.LoadSceneNow(scenes::kMainPromo));
    const char* keep = std::getenv("LONGSHOT_PROMO_PNG");
    auto frames = [&](int n) {
      for (int i = 0; i < n; ++i) {
        world.Step(1.0f / 60);
        platform.Present();
      }
    };
    auto shoot = [&](const char* name) {
      Shot s;
      EXPECT_TRUE(renderer.ReadPixels(s.rgba, s.w, s.h));
      if (keep) renderer.SaveScreenshot(std::string(keep) + "/" + name);
      return s;
    };
    frames(3);
    PlayerController::Instance()->StartGame();
    // The curtain hangs in front of the main camera: the level's opening camera, which draws
    // instead of it, hands over first.
    GameManager* gm = GameManager::Instance();
    for (int i = 0; i < 60 * 20 && !gm->gameActive; ++i) frames(1);
    ASSERT_TRUE(gm->gameActive);
    gm->Lose();
    UIManager* ui = UIManager::Default();
    for (int i = 0; i < 180 && ui->CurentState() != UIState::Fail; ++i) frames(1);
    ASSERT_EQ(ui->CurentState(), UIState::Fail);
    frames(30);  // faded in
    world.Step(1.0f / 60);
    const Shot failed = shoot("fail.png");
    platform.Present();

    GameObject* retry = world.GetScene(scenes::kMainPromo)->Find("HUD/Fail/Retry Button");
    ASSERT_NE(retry, nullptr);
    retry->GetComponent<Button>()->Press();
    // The panel switches in the frame the curtain has closed; that frame is the one to look at
    // (the scene is replaced two frames later).
    bool closed = false;
    for (int i = 0; i < 60 && !closed; ++i) {
      world.Step(1.0f / 60);
      closed = ui->CurentState() != UIState::Fail;
      if (!closed) platform.Present();
    }
    ASSERT_TRUE(closed) << "the curtain never closed";
    const Shot covered = shoot("covered.png");
    platform.Present();

    // Away from the panel's title and button, what shows through the panel's shade is first the
    // level (sky and ground differ), then the curtain (one colour everywhere).
    const float spots[][2] = {{0.03f, 0.05f}, {0.97f, 0.05f}, {0.03f, 0.6f}, {0.97f, 0.6f}};
    int levelSpread = 0;
    for (const auto& s : spots) {
      const auto a = failed.At(s[0], s[1]), b = covered.At(s[0], s[1]), ref = covered.At(spots[0][0], spots[0][1]);
      for (int k = 0; k < 3; ++k) {
        levelSpread = std::max(levelSpread, std::abs(a[k] - failed.At(spots[0][0], spots[0][1])[k]));
        EXPECT_NEAR(b[k], ref[k], 3) << "the curtain is one colour at " << s[0] << "," << s[1];
      }
    }
    EXPECT_GT(levelSpread, 10) << "before the curtain, the level shows through the panel";

    UiRenderer::Get().Uninstall();
    world.Shutdown();
    world.RemoveSystem(&renderer);
    renderer.Shutdown();
  }
  AdNetwork::Get().Reset();
  Assets().Clear();
  ClosePrefs();
  platform.Shutdown();
}
