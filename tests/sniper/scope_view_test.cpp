// The real main scene and level, drawn offscreen: the sniper's rifle in look mode, and the scope
// raised by a press on the stick found through its place on the HUD (as the autoplay bot finds
// it). Set LONGSHOT_SNIPER_PNG=DIR to keep the pictures.
#include "support/paths.h"
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/render.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "engine/physics/physics.h"
#include "game/combat/entity.h"
#include "game/combat/entity_ref.h"
#include "game/flow/game_manager.h"
#include "game/sniper/player_controller.h"
#include "support/temp_dir.h"

using namespace game;

namespace {

struct Shot {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  float Brightness(float fx, float fy) const {  // fy = 0 is the top row
    const int x = int(fx * (w - 1)), y = int(fy * (h - 1));
    const uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
    return (p[0] + p[1] + p[2]) / 3.0f;
  }
};

}  // namespace

TEST(ScopeView, StickPressRaisesTheScopeOverTheLevel) {
  TempDir dir;
  Platform platform;
  // Small and cheap to draw (no multisampling, a small shadow map): the test looks at where the
  // lens is and what shows through it, not at how fine it is, and a software GL draws every
  // frame of the level's opening camera before the sniper gets control.
  if (!platform.Init(PlatformMode::Offscreen, 480, 270)) GTEST_SKIP() << "no offscreen GL here";
  OpenPrefs(dir / "profile");
  std::vector<std::string> errors;
  Assets().Clear();
  ASSERT_TRUE(Assets().LoadFolder(DataDir(), errors)) << (errors.empty() ? "" : errors[0]);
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
    ASSERT_TRUE(world.LoadSceneNow("Main"));
    const char* keep = std::getenv("LONGSHOT_SNIPER_PNG");
    // Steps frames; the last one is kept as `name` (before it is presented) when asked to.
    auto frames = [&](int n, const char* name = nullptr) {
      for (int i = 0; i < n; ++i) {
        world.Step(1.0f / 60);
        if (keep && name && i == n - 1) renderer.SaveScreenshot(std::string(keep) + "/" + name);
        platform.Present();
      }
    };
    frames(3);
    PlayerController* pc = PlayerController::Instance();
    ASSERT_NE(pc, nullptr);
    pc->StartGame();
    // The opening camera (if the level has one) hands over to the sniper.
    for (int i = 0; i < 60 * 20 && (!GameManager::Instance()->stick || !GameManager::Instance()->stick->activeInHierarchy()); ++i)
      frames(1);
    frames(30, "look.png");

    GameObject* stick = world.GetScene("Main")->Find("SniperHUD/Stick");
    ASSERT_NE(stick, nullptr);
    ASSERT_TRUE(stick->activeInHierarchy());
    auto corners = stick->GetComponent<RectTransform>()->GetWorldCorners();
    const Vec2 centre{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    EXPECT_GT(centre.x, Screen::width() * 0.6f) << "the stick sits under the right thumb";
    EXPECT_LT(centre.y, Screen::height() * 0.5f);
    Input::InjectTouch(0, TouchPhase::Began, centre);
    for (int i = 0; i < 29; ++i) frames(1);
    world.Step(1.0f / 60);
    EXPECT_EQ(pc->down, PlayerController::Down::Stick);
    Shot shot;
    ASSERT_TRUE(renderer.ReadPixels(shot.rgba, shot.w, shot.h));
    if (keep) renderer.SaveScreenshot(std::string(keep) + "/scope.png");
    platform.Present();
    EXPECT_LT(shot.Brightness(0.02f, 0.02f), 10) << "outside the lens is black";
    EXPECT_LT(shot.Brightness(0.98f, 0.98f), 10);
    EXPECT_GT(shot.Brightness(0.5f, 0.3f), 30) << "the level shows through the lens";
    // The aiming ray finds the head of an enemy of the level, not just its body.
    Entity* enemy = nullptr;
    for (Entity* e : FindObjectsOfType<Entity>())
      if (e->type == EntityType::Human && !e->death) enemy = e;
    ASSERT_NE(enemy, nullptr);
    Transform* head = nullptr;
    for (EntityRef* ref : enemy->GetComponentsInChildren<EntityRef>())
      if (ref->name() == "head") head = &ref->transform();
    ASSERT_NE(head, nullptr);
    const Vec3 eye = pc->camTransform->transform.position();
    const Vec3 aim = head->TransformPoint(Vec3{0, 0.1f, 0});  // the middle of the head
    RaycastHit hit;
    ASSERT_TRUE(PlayerController::AimHit(eye, glm::normalize(aim - eye), pc->layerMask, hit));
    EXPECT_NE(hit.collider->GetComponent<EntityRef>(), nullptr) << hit.collider->name();
    EXPECT_EQ(hit.collider->name(), "head") << "the ray stops at " << hit.collider->name();
    Input::InjectTouch(0, TouchPhase::Ended, centre);
    frames(2);
    EXPECT_EQ(pc->down, PlayerController::Down::None);
    UiRenderer::Get().Uninstall();
    world.Shutdown();
    world.RemoveSystem(&renderer);
    renderer.Shutdown();
  }
  Input::Reset();
  Assets().Clear();
  ClosePrefs();
  platform.Shutdown();
}
