// Retries and level changes copy the main scene, the level and their templates from what the
// first load built: a reload after reloads must give the scene that building it from the data
// gives, with the game's own data. Compared as each scene comes up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>

#include "engine/core/json.h"
#include "engine/render/render.h"
#include "engine/storage/storage.h"
#include "game/data/lvl_data.h"
#include "game/data/progress.h"
#include "game/flow/scene_loader.h"
#include "game/services/ad_service.h"
#include "game/ui/transitions.h"
#include "support/temp_dir.h"

using namespace game;

namespace {

std::string Num(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", double(v));
  return text;
}
std::string Num(Vec3 v) { return Num(v.x) + "," + Num(v.y) + "," + Num(v.z); }

void Describe(const GameObject& o, std::ostringstream& out, int depth) {
  const Transform& t = o.transform;
  out << std::string(size_t(depth), ' ') << o.name << " " << o.activeSelf() << " " << o.layer << " " << o.tag << " "
      << Num(t.localPosition) << " " << Num(t.localEulerAngles()) << " " << Num(t.localScale) << "\n";
  for (const auto& c : o.Components()) {
    out << std::string(size_t(depth), ' ') << "  " << c->TypeName() << " " << c->enabled();
    if (auto* r = dynamic_cast<const MeshRenderer*>(c.get())) {
      const Material* m = r->sharedMaterial() ? r->sharedMaterial() : &Material::Default();
      out << " mesh " << (r->mesh ? r->mesh->triangleCount() : 0) << " " << (r->mesh ? Num(r->mesh->bounds().min) + " " + Num(r->mesh->bounds().max) : "")
          << " scale " << Num(r->meshScale) << " colour " << Num(Vec3{m->color.r, m->color.g, m->color.b});
    }
    out << "\n";
  }
  for (const Transform* child : t.Children()) Describe(*child->gameObject(), out, depth + 1);
}

struct Reloads : testing::Test {
  void SetUp() override {
    Log::SetPrint(false);
    OpenPrefs(dir.path());
    AdNetwork::Get().Reset();
    CloudsTransition::CloudsCloseScreenAction().clear();
    world = std::make_unique<World>();
    std::vector<std::string> errors;
    ASSERT_TRUE(Assets().LoadFolder(world->dataRoot, errors)) << (errors.empty() ? "" : errors.front());
  }
  void TearDown() override {
    world.reset();
    Assets().Clear();
    AdNetwork::Get().Reset();
    CloudsTransition::CloudsCloseScreenAction().clear();
    ClosePrefs();
    Log::SetPrint(true);
  }
  // The main scene loaded with the stored level, up to the frame the level comes up in: each
  // scene's objects described as they come up (awake, before anything of theirs has run a frame).
  // `rebuild`: a template changes first, so nothing built before is copied.
  std::string Load(bool first, const std::string& level, bool rebuild) {
    if (rebuild) Assets().AddTemplate("ReloadTestUnused", Json::object());
    std::string described;
    const auto handler = world->sceneLoaded.Add([&](Scene* s, LoadSceneMode) {
      std::ostringstream out;
      out << "scene " << s->name << "\n";
      for (GameObject* r : s->RootObjects()) Describe(*r, out, 1);
      described += out.str();
    });
    Random::Seed(7);
    // Asked for as the clouds ask, so that both come up over the same frames.
    if (first) world->LoadScene("Main");
    else LoadMainScene();
    for (int frame = 0; frame < 5; ++frame) {
      world->Step(1.0f / 60);
      if (world->ActiveScene() && world->ActiveScene()->name == level && LvlData::Instance()) break;
    }
    world->sceneLoaded.Remove(handler);
    EXPECT_EQ(world->ActiveScene()->name, level);
    return described;
  }
  TempDir dir;
  std::unique_ptr<World> world;
};

}  // namespace

TEST_F(Reloads, AReloadAfterReloadsBuildsWhatAFreshBuildBuilds) {
  // A town level with hostages and the largest rooftop level: many combatants of several templates.
  for (const auto& [index, level] : {std::pair{4, "Level5"}, std::pair{29, "Level30"}}) {
    // The same start and two retries, once copying what the first load built and once building
    // every load from the data; the game's own state runs the same course in both.
    std::string copied, built;
    for (bool rebuild : {false, true}) {
      world.reset();  // each run starts in a world that has built nothing
      world = std::make_unique<World>();
      progress::ResetProgress();
      progress::Set(Stored::LastLevelIndex, index);
      std::string& last = rebuild ? built : copied;
      for (int load = 0; load < 3; ++load) last = Load(load == 0, level, rebuild);
    }
    ASSERT_FALSE(copied.empty());
    const size_t at = size_t(std::mismatch(copied.begin(), copied.end(), built.begin(), built.end()).first - copied.begin());
    const size_t line = copied.rfind('\n', at) == std::string::npos ? 0 : copied.rfind('\n', at);
    EXPECT_TRUE(copied == built) << level << ": the copied scene differs from the one built from the data at\n"
                                 << copied.substr(line, 160) << "\nwhere the built one has\n" << built.substr(line, 160);
  }
}
