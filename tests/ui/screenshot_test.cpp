// Draws sample screens offscreen and writes them to /tmp for a look by eye: the squad menu in
// landscape and portrait, and the mission HUD over a 3D scene with health bars and damage
// numbers, and masked lists. The checks read back a few pixels whose colour only the right
// drawing gives.
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/core/json.h"
#include "support/temp_dir.h"
#include "ui/ui_fixture.h"

using namespace eng;

namespace {

const Color kGold{1.0f, 0.79f, 0.24f, 1};
const Color kOrangeTop{1.0f, 0.76f, 0.23f, 1};
const Color kOrangeBottom{1.0f, 0.48f, 0.0f, 1};
const Color kInk{0.08f, 0.1f, 0.18f, 1};

// Short-hand for building screens in code.
struct Ui {
  static RectTransform* Rect(Transform* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size, Vec2 pivot = {0.5f, 0.5f}) {
    GameObject* o = GameObject::Create(name, parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = pivot;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return rt;
  }
  static Image* Box(Transform* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size, Color c, float radius = 0) {
    auto* img = Rect(parent, name, anchor, pos, size)->gameObject()->AddComponent<Image>();
    img->color = c;
    img->shape = radius > 0 ? ImageShape::RoundedRectangle : ImageShape::Rectangle;
    img->cornerRadius = radius;
    return img;
  }
  static Image* Icon(Transform* parent, UiIcon icon, Vec2 anchor, Vec2 pos, float size, Color c) {
    auto* img = Box(parent, "Icon", anchor, pos, {size, size}, c);
    img->shape = ImageShape::Icon;
    img->icon = icon;
    img->raycastTarget = false;
    return img;
  }
  static Image* Circle(Transform* parent, const std::string& name, Vec2 anchor, Vec2 pos, float size, Color c) {
    auto* img = Box(parent, name, anchor, pos, {size, size}, c);
    img->shape = ImageShape::Circle;
    return img;
  }
  static Text* Label(Transform* parent, const std::string& text, Vec2 anchor, Vec2 pos, Vec2 size, float fontSize,
                     Color c = Color::White(), TextAnchor align = TextAnchor::MiddleCenter, bool bold = true) {
    auto* t = Rect(parent, "Label", anchor, pos, size)->gameObject()->AddComponent<Text>();
    t->text = text;
    t->style.fontSize = fontSize;
    t->style.alignment = align;
    t->style.bold = bold;
    t->color = c;
    return t;
  }
  static Text* Stretched(Transform* parent, const std::string& text, float fontSize, Color c = Color::White()) {
    Text* t = Label(parent, text, {0.5f, 0.5f}, {0, 0}, {0, 0}, fontSize, c);
    t->rectTransform()->Stretch();
    return t;
  }
  static Canvas* RootCanvas(const std::string& name, int sortOrder, Vec2 reference, float match) {
    GameObject* o = GameObject::Create(name);
    o->AddComponent<RectTransform>();
    auto* c = o->AddComponent<Canvas>();
    c->sortOrder = sortOrder;
    auto* s = o->AddComponent<CanvasScaler>();
    s->referenceResolution = reference;
    s->matchWidthOrHeight = match;
    return c;
  }
  static void Shadow(Image* img, float alpha = 0.35f, Vec2 offset = {0, -8}, float soft = 14) {
    img->shadowColor = {0, 0, 0, alpha};
    img->shadowOffset = offset;
    img->shadowSoftness = soft;
  }
  static void Outline(Text* t, float width, Color c) {
    t->outlineWidth = width;
    t->outlineColor = c;
  }
};

// A currency pill: icon and amount on a dark translucent capsule.
void Pill(Transform* bar, UiIcon icon, Color iconColor, const std::string& amount, Vec2 pos) {
  Image* pill = Ui::Box(bar, "Pill", {0, 0.5f}, pos, {300, 74}, {0, 0, 0, 0.45f}, 37);
  pill->borderWidth = 2;
  pill->borderColor = {1, 1, 1, 0.12f};
  Ui::Icon(&pill->transform(), icon, {0, 0.5f}, {40, 0}, 60, iconColor);
  Text* t = Ui::Label(&pill->transform(), amount, {0, 0.5f}, {80, 0}, {170, 60}, 38, Color::White(), TextAnchor::MiddleLeft);
  t->rectTransform()->pivot = {0, 0.5f};
  Ui::Outline(t, 2, {0, 0, 0, 0.6f});
  Image* plus = Ui::Circle(&pill->transform(), "Plus", {1, 0.5f}, {-8, 0}, 54, {0.36f, 0.8f, 0.25f, 1});
  plus->rectTransform()->pivot = {1, 0.5f};
  Ui::Icon(&plus->transform(), UiIcon::Plus, {0.5f, 0.5f}, {0, 0}, 30, Color::White());
}

// A unit card of the squad screen.
void Card(Transform* row, const std::string& name, UiIcon role, int level, int stars, float xp, bool locked, float x) {
  Image* card = Ui::Box(row, name, {0.5f, 0.5f}, {x, 0}, {300, 430}, {0.27f, 0.45f, 0.9f, 1}, 30);
  card->gradient = true;
  card->gradientColor = {0.15f, 0.24f, 0.6f, 1};
  card->borderWidth = 4;
  card->borderColor = {1, 1, 1, 0.28f};
  Ui::Shadow(card, 0.45f, {0, -10}, 18);
  card->gameObject()->AddComponent<Button>()->transition = ButtonTransition::Scale;
  Transform* t = &card->transform();
  Image* portrait = Ui::Circle(t, "Portrait", {0.5f, 1}, {0, -120}, 170, {1, 1, 1, 0.16f});
  portrait->borderWidth = 5;
  portrait->borderColor = {1, 1, 1, 0.5f};
  Ui::Icon(&portrait->transform(), role, {0.5f, 0.5f}, {0, 0}, 110, Color::White());
  Text* title = Ui::Label(t, name, {0.5f, 1}, {0, -245}, {270, 50}, 40);
  Ui::Outline(title, 2.5f, {0.05f, 0.08f, 0.3f, 0.9f});
  for (int i = 0; i < 3; ++i)
    Ui::Icon(t, UiIcon::Star, {0.5f, 1}, {float(i - 1) * 52, -300}, 48, i < stars ? kGold : Color{0, 0, 0, 0.3f});
  Ui::Label(t, "LV " + std::to_string(level), {0.5f, 0}, {0, 82}, {270, 40}, 30, {0.85f, 0.9f, 1, 1});
  // Experience bar: a rounded track with a rounded fill that the slider stretches.
  Image* track = Ui::Box(t, "XP", {0.5f, 0}, {0, 42}, {240, 26}, {0, 0, 0, 0.4f}, 13);
  GameObject* area = GameObject::Create("Fill Area", &track->transform());
  area->AddComponent<RectTransform>()->Stretch({3, 3}, {-3, -3});
  Image* fill = Ui::Box(&area->transform, "Fill", {0, 0}, {0, 0}, {0, 0}, {0.45f, 0.95f, 0.35f, 1}, 10);
  fill->rectTransform()->Stretch();
  fill->gradient = true;
  fill->gradientColor = {0.2f, 0.7f, 0.15f, 1};
  auto* slider = track->gameObject()->AddComponent<Slider>();
  slider->fillRect = fill->rectTransform();
  slider->interactable = false;
  slider->SetValue(xp);
  if (locked) {
    card->material.SetFloat("_Desaturation", 1);
    for (Graphic* g : card->GetComponentsInChildren<Graphic>()) g->material.desaturation = 0.85f;
    card->GetComponent<Button>()->interactable = false;
    Image* veil = Ui::Box(t, "Veil", {0.5f, 0.5f}, {0, 0}, {300, 430}, {0.05f, 0.05f, 0.1f, 0.45f}, 30);
    veil->rectTransform()->Stretch();
    Image* lockBadge = Ui::Circle(t, "Lock", {0.5f, 0.5f}, {0, 30}, 120, {0.1f, 0.1f, 0.15f, 0.85f});
    Ui::Icon(&lockBadge->transform(), UiIcon::Lock, {0.5f, 0.5f}, {0, 2}, 74, {1, 0.85f, 0.4f, 1});
  }
}

// The squad screen: currency bar, title, unit cards, a merge strip, the play button.
void BuildMenu(Vec2 reference, float match) {
  Canvas* canvas = Ui::RootCanvas("Menu", 0, reference, match);
  Transform* root = &canvas->transform();
  Image* bg = Ui::Box(root, "Background", {0.5f, 0.5f}, {0, 0}, {0, 0}, {0.16f, 0.26f, 0.5f, 1});
  bg->rectTransform()->Stretch();
  bg->gradient = true;
  bg->gradientColor = {0.04f, 0.07f, 0.16f, 1};
  bg->raycastTarget = false;
  // A soft glow behind the cards.
  Image* glow = Ui::Circle(root, "Glow", {0.5f, 0.55f}, {0, 0}, 900, {0.4f, 0.6f, 1, 0.22f});
  glow->softness = 260;
  glow->raycastTarget = false;

  // Top bar: currencies on the left, settings on the right.
  RectTransform* bar = Ui::Rect(root, "Top Bar", {0, 1}, {0, 0}, {0, 110}, {0.5f, 1});
  bar->anchorMax = {1, 1};
  Pill(&bar->transform(), UiIcon::Coin, kGold, "12,450", {40 + 150, -10});
  Pill(&bar->transform(), UiIcon::Bullet, {1, 0.7f, 0.35f, 1}, "340", {380 + 150, -10});
  Image* gear = Ui::Circle(&bar->transform(), "Settings", {1, 0.5f}, {-80, -10}, 86, {0, 0, 0, 0.45f});
  gear->borderWidth = 3;
  gear->borderColor = {1, 1, 1, 0.15f};
  gear->gameObject()->AddComponent<Button>();
  Ui::Icon(&gear->transform(), UiIcon::Gear, {0.5f, 0.5f}, {0, 0}, 58, {0.92f, 0.94f, 1, 1});

  Text* title = Ui::Label(root, "SQUAD", {0.5f, 1}, {0, -170}, {900, 110}, 92);
  Ui::Outline(title, 4, {0.05f, 0.1f, 0.35f, 1});
  title->shadowColor = {0, 0, 0, 0.5f};
  title->shadowOffset = {0, -7};
  Text* sub = Ui::Label(root, "Pick your team for the next drop", {0.5f, 1}, {0, -235}, {900, 50}, 34, {0.75f, 0.82f, 1, 1}, TextAnchor::MiddleCenter, false);
  (void)sub;

  RectTransform* row = Ui::Rect(root, "Cards", {0.5f, 0.5f}, {0, 10}, {1000, 430});
  Card(&row->transform(), "SNIPER", UiIcon::Crosshair, 12, 3, 0.7f, false, -330);
  Card(&row->transform(), "MEDIC", UiIcon::Heart, 7, 2, 0.35f, false, 0);
  Card(&row->transform(), "HEAVY", UiIcon::Bullet, 1, 0, 0, true, 330);

  // Play button with its tutorial hand.
  Image* play = Ui::Box(root, "Play", {0.5f, 0}, {0, 150}, {460, 140}, kOrangeTop, 44);
  play->gradient = true;
  play->gradientColor = kOrangeBottom;
  play->borderWidth = 4;
  play->borderColor = {0.65f, 0.28f, 0, 1};
  Ui::Shadow(play, 0.5f, {0, -12}, 16);
  play->gameObject()->AddComponent<Button>();
  Ui::Icon(&play->transform(), UiIcon::Play, {0, 0.5f}, {95, 0}, 64, Color::White());
  Text* playText = Ui::Label(&play->transform(), "PLAY", {0.5f, 0.5f}, {40, 2}, {300, 120}, 76);
  Ui::Outline(playText, 4, {0.6f, 0.26f, 0, 1});
  Image* hand = Ui::Icon(root, UiIcon::Hand, {0.5f, 0}, {200, 70}, 140, Color::White());
  hand->borderWidth = 5;
  hand->borderColor = kInk;
  hand->rectTransform()->transform().SetLocalEulerAngles({0, 0, 20});

  // A level timer: radial fill around a clock face.
  Image* ring = Ui::Circle(root, "Timer Back", {0, 0}, {130, 150}, 150, {0, 0, 0, 0.4f});
  Image* timer = Ui::Circle(&ring->transform(), "Timer", {0.5f, 0.5f}, {0, 0}, 150, {0.4f, 0.85f, 1, 1});
  timer->fillMethod = FillMethod::Radial360;
  timer->fillOrigin = FillOrigin::Top;
  timer->fillAmount = 0.68f;
  Image* face = Ui::Circle(&ring->transform(), "Face", {0.5f, 0.5f}, {0, 0}, 116, {0.08f, 0.12f, 0.25f, 1});
  Ui::Label(&face->transform(), "2:45", {0.5f, 0.5f}, {0, 0}, {110, 50}, 34);
}

// The mission HUD over a small 3D scene with two soldiers carrying health bars.
void BuildMission() {
  GameObject* camObj = GameObject::Create("Main Camera");
  camObj->tag = "MainCamera";
  auto* cam = camObj->AddComponent<Camera>();
  cam->fieldOfView = 50;
  camObj->transform.localPosition = {0, 6, -12};
  camObj->transform.SetEulerAngles({18, 0, 0});
  GameObject* sun = GameObject::Create("Sun");
  sun->AddComponent<Light>();
  sun->transform.SetEulerAngles({50, -30, 0});
  GameObject* ground = GameObject::Create("Ground");
  auto* gm = ground->AddComponent<MeshRenderer>();
  gm->mesh = mesh::Primitive("plane", {60, 1, 60}, 1, {0.42f, 0.55f, 0.3f, 1});
  struct Soldier {
    Vec3 pos;
    Color color;
    float health;
  };
  for (Soldier s : {Soldier{{-3, 0, 4}, {0.25f, 0.4f, 0.8f, 1}, 0.8f}, Soldier{{3.5f, 0, 8}, {0.8f, 0.25f, 0.2f, 1}, 0.35f}}) {
    GameObject* body = GameObject::Create("Soldier");
    body->transform.localPosition = s.pos + Vec3{0, 0.9f, 0};
    body->AddComponent<MeshRenderer>()->mesh = mesh::Primitive("capsule", {0.7f, 1.8f, 0.7f}, 12, s.color);
    // Health bar: a world canvas a little above the head, turned to the camera.
    GameObject* barObj = GameObject::Create("Health", &body->transform);
    barObj->transform.localPosition = {0, 1.4f, 0};
    barObj->transform.localScale = Vec3{0.01f};
    auto* brt = barObj->AddComponent<RectTransform>();
    brt->sizeDelta = {160, 26};
    auto* bc = barObj->AddComponent<Canvas>();
    bc->renderMode = RenderMode::WorldSpace;
    bc->faceCamera = true;
    auto* back = barObj->AddComponent<Image>();
    back->color = {0, 0, 0, 0.6f};
    back->shape = ImageShape::RoundedRectangle;
    back->cornerRadius = 13;
    Image* fill = Ui::Box(&barObj->transform, "Fill", {0.5f, 0.5f}, {0, 0}, {0, 0}, s.health > 0.5f ? Color{0.35f, 0.9f, 0.3f, 1} : Color{0.95f, 0.25f, 0.2f, 1}, 10);
    fill->rectTransform()->Stretch({3, 3}, {-3, -3});
    fill->fillMethod = FillMethod::Horizontal;
    fill->fillAmount = s.health;
  }
  // A floating damage number over the red soldier.
  GameObject* dmg = GameObject::Create("Damage");
  dmg->transform.localPosition = {3.8f, 3.6f, 8};
  auto* label = dmg->AddComponent<TextLabel3D>();
  label->text = "-125";
  label->color = {1, 0.85f, 0.2f, 1};
  label->pixelSize = 64;

  Canvas* hud = Ui::RootCanvas("HUD", 0, {1920, 1080}, 1);
  Transform* root = &hud->transform();
  Ui::Icon(root, UiIcon::Crosshair, {0.5f, 0.5f}, {0, 0}, 90, {1, 1, 1, 0.9f})->borderWidth = 0;
  // Lives, top left.
  for (int i = 0; i < 3; ++i) {
    Image* h = Ui::Icon(root, UiIcon::Heart, {0, 1}, {70 + i * 74.0f, -60}, 64, i < 2 ? Color{1, 0.3f, 0.35f, 1} : Color{0, 0, 0, 0.35f});
    h->shadowColor = {0, 0, 0, 0.4f};
    h->shadowOffset = {0, -4};
    h->shadowSoftness = 6;
  }
  Image* objective = Ui::Box(root, "Objective", {0.5f, 1}, {0, -60}, {700, 80}, {0, 0, 0, 0.45f}, 40);
  Ui::Label(&objective->transform(), "Cover the squad: 2 targets left", {0.5f, 0.5f}, {0, 0}, {660, 60}, 36, Color::White(), TextAnchor::MiddleCenter, false);
  // Ammo, bottom right.
  Image* ammo = Ui::Box(root, "Ammo", {1, 0}, {-200, 80}, {320, 100}, {0, 0, 0, 0.45f}, 24);
  for (int i = 0; i < 5; ++i) Ui::Icon(&ammo->transform(), UiIcon::Bullet, {0, 0.5f}, {40 + i * 36.0f, 0}, 64, i < 3 ? Color{1, 0.75f, 0.3f, 1} : Color{1, 1, 1, 0.2f});
  Text* count = Ui::Label(&ammo->transform(), "3/5", {1, 0.5f}, {-60, 0}, {100, 70}, 44);
  Ui::Outline(count, 2, {0, 0, 0, 0.7f});
  // The scope stick, bottom left: hold to raise the scope, release to fire.
  Image* stick = Ui::Circle(root, "Scope Stick", {0, 0}, {220, 220}, 240, {1, 1, 1, 0.12f});
  stick->borderWidth = 6;
  stick->borderColor = {1, 1, 1, 0.5f};
  stick->gameObject()->AddComponent<Button>();
  Image* knob = Ui::Circle(&stick->transform(), "Knob", {0.5f, 0.5f}, {0, 0}, 120, {1, 1, 1, 0.85f});
  Ui::Shadow(knob, 0.35f, {0, -5}, 10);
  Ui::Icon(&knob->transform(), UiIcon::Crosshair, {0.5f, 0.5f}, {0, 0}, 70, kInk);
  // Reload cooldown: radial fill on the reload button.
  Image* reload = Ui::Circle(root, "Reload", {1, 0}, {-120, 260}, 130, {0, 0, 0, 0.45f});
  Image* cd = Ui::Circle(&reload->transform(), "Cooldown", {0.5f, 0.5f}, {0, 0}, 130, {1, 0.75f, 0.3f, 0.9f});
  cd->fillMethod = FillMethod::Radial360;
  cd->fillOrigin = FillOrigin::Top;
  cd->fillAmount = 0.4f;
  Image* inner = Ui::Circle(&reload->transform(), "Inner", {0.5f, 0.5f}, {0, 0}, 104, {0.1f, 0.1f, 0.15f, 1});
  Ui::Icon(&inner->transform(), UiIcon::Bullet, {0.5f, 0.5f}, {0, 0}, 64, Color::White());
}

struct Pixels {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  Vec2 area{0, 0};  // the game area's corner in the picture (bars beside it)
  // At a screen point (game-area pixels, origin bottom-left).
  Vec4 At(Vec2 p) const {
    p += area;
    const int x = std::clamp(int(p.x), 0, w - 1), y = std::clamp(h - 1 - int(p.y), 0, h - 1);
    const uint8_t* c = &rgba[(size_t(y) * w + x) * 4];
    return {c[0] / 255.f, c[1] / 255.f, c[2] / 255.f, 1};
  }
  // How many pixels lie within `tolerance` of a colour on each channel.
  int Count(const Color& want, float tolerance = 0.06f) const {
    int n = 0;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
      if (std::abs(rgba[i] / 255.f - want.r) < tolerance && std::abs(rgba[i + 1] / 255.f - want.g) < tolerance &&
          std::abs(rgba[i + 2] / 255.f - want.b) < tolerance)
        ++n;
    return n;
  }
};

// One offscreen window, renderer and event system for a sample screen.
class Offscreen {
 public:
  bool Start(int w, int h) {
    if (!getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    world.RegisterSceneJson("Sample", Json::object());
    if (!world.LoadSceneNow("Sample")) return false;
    if (!platform.Init(PlatformMode::Offscreen, w, h, "UI sample")) return false;
    world.AddSystem(&platform);
    events = std::make_unique<EventSystem>();
    if (!render.Init() || !render.HasGL()) return false;
    world.AddSystem(&render);
    return UiRenderer::Get().Install();
  }
  ~Offscreen() {
    UiRenderer::Get().ReleaseGpu();
    UiRenderer::Get().Uninstall();
    world.Shutdown();
    render.Shutdown();
    events.reset();
    platform.Shutdown();
  }
  Pixels Shoot(const std::string& name) {
    for (int i = 0; i < 3; ++i) world.Step(1 / 60.f);
    EXPECT_TRUE(render.SaveScreenshot(shots / name));
    Pixels px;
    EXPECT_TRUE(render.ReadPixels(px.rgba, px.w, px.h));
    px.area = {float(Screen::gameArea().x), float(Screen::gameArea().y)};
    platform.Present();
    return px;
  }
  TempDir shots;
  World world;
  Platform platform;
  RenderSystem render;
  std::unique_ptr<EventSystem> events;
};

}  // namespace

TEST(UiScreenshot, SquadMenuLandscapeAndPortrait) {
  struct Shot {
    int w, h;
    float match;
    const char* file;
  };
  // A portrait window shows the landscape game letterboxed: the menu lies between black bars,
  // and a tap on it still lands.
  for (Shot s : {Shot{1600, 900, 1, "menu_landscape.png"}, Shot{720, 1440, 1, "menu_portrait.png"}}) {
    SCOPED_TRACE(s.file);
    Offscreen o;
    if (!o.Start(s.w, s.h)) GTEST_SKIP() << "no offscreen GL here";
    ASSERT_TRUE(FontsAvailable()) << FontError();
    BuildMenu({1920, 1080}, s.match);
    const Pixels px = o.Shoot(s.file);
    EXPECT_EQ(px.w, s.w);
    EXPECT_EQ(px.h, s.h);
    if (s.h > s.w) {
      EXPECT_EQ(Screen::height(), 540);
      for (Vec2 bar : {Vec2{10, -10}, Vec2{700, 560}}) {  // below and above the game area
        const Vec4 c = px.At(bar);
        EXPECT_LT(c.r + c.g + c.b, 0.01f) << bar.x << "," << bar.y;
      }
    }
    EXPECT_EQ(UiRenderer::Get().LastStats().drawCalls, 1) << "the whole menu is one batch";

    // The play button's face: orange from the gradient, left of the label.
    RectTransform* play = GameObject::Find("Play")->GetComponent<RectTransform>();
    const auto c = play->GetWorldCorners();
    const Vec4 face = px.At({c[0].x + (c[2].x - c[0].x) * 0.08f, (c[0].y + c[2].y) * 0.5f});
    EXPECT_GT(face.r, 0.9f);
    EXPECT_GT(face.g, 0.45f);
    EXPECT_LT(face.b, 0.25f);
    // Just outside its rounded corner lies the background (or the shadow), not orange.
    const Vec4 corner = px.At({c[0].x + 2, c[2].y - 2});
    EXPECT_LT(corner.r, 0.5f);
    // A click on it goes through the real input path.
    int clicks = 0;
    play->GetComponent<Button>()->onClick.Add([&] { ++clicks; });
    Input::InjectTap({(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f});
    o.world.Step(1 / 60.f);
    o.world.Step(1 / 60.f);
    EXPECT_EQ(clicks, 1);
  }
}

// Every icon large on a light and a dark tile, with a border, to judge the shapes.
TEST(UiScreenshot, IconSheet) {
  Offscreen o;
  if (!o.Start(1400, 560)) GTEST_SKIP() << "no offscreen GL here";
  Canvas* canvas = Ui::RootCanvas("Icons", 0, {1400, 560}, 0);
  Image* bg = Ui::Box(&canvas->transform(), "Background", {0.5f, 0.5f}, {0, 0}, {0, 0}, {0.13f, 0.15f, 0.22f, 1});
  bg->rectTransform()->Stretch();
  const int count = int(std::size(EnumNames<UiIcon>::names));
  for (int i = 0; i < count; ++i) {
    const float x = 100 + (i % 7) * 200.0f, y = -130 - (i / 7) * 280.0f;
    Image* tile = Ui::Box(&canvas->transform(), "Tile", {0, 1}, {x, y}, {170, 170}, i % 2 ? Color{0.93f, 0.94f, 0.97f, 1} : Color{0.22f, 0.3f, 0.5f, 1}, 24);
    Image* icon = Ui::Icon(&tile->transform(), UiIcon(i), {0.5f, 0.5f}, {0, 0}, 130, i % 2 ? kInk : kGold);
    if (UiIcon(i) == UiIcon::Hand) {
      icon->color = Color::White();
      icon->borderWidth = 5;
      icon->borderColor = kInk;
    }
    Ui::Label(&canvas->transform(), EnumNames<UiIcon>::names[i], {0, 1}, {x, y - 110}, {190, 40}, 26, Color::White(), TextAnchor::MiddleCenter, false);
  }
  const Pixels px = o.Shoot("icons.png");
  // The sheet is drawn: the background between the tiles, both kinds of tile, and icons in both
  // colours on them.
  EXPECT_EQ(px.w, 1400);
  EXPECT_EQ(px.h, 560);
  EXPECT_GT(px.Count({0.13f, 0.15f, 0.22f, 1}, 0.02f), 1400 * 560 / 20) << "background";
  EXPECT_GT(px.Count({0.93f, 0.94f, 0.97f, 1}, 0.02f), 170 * 170 / 10) << "light tiles";
  EXPECT_GT(px.Count({0.22f, 0.3f, 0.5f, 1}, 0.02f), 170 * 170 / 10) << "dark tiles";
  EXPECT_GT(px.Count(kGold, 0.03f), 500) << "gold icons";
  EXPECT_GT(px.Count(kInk, 0.03f), 500) << "ink icons";
}

TEST(UiScreenshot, MissionHudOverTheScene) {
  Offscreen o;
  if (!o.Start(1600, 900)) GTEST_SKIP() << "no offscreen GL here";
  BuildMission();
  const Pixels px = o.Shoot("hud.png");
  const UiDrawStats& stats = UiRenderer::Get().LastStats();
  EXPECT_EQ(stats.canvases, 3);
  EXPECT_EQ(stats.labels3D, 1);

  // The blue soldier's bar: green where filled, dark at the empty end, above his head.
  Camera* cam = Camera::main();
  const Vec3 barCentre = cam->WorldToScreenPoint({-3, 0.9f + 1.4f, 4});
  const Vec3 barLeft = cam->WorldToScreenPoint({-3 - 0.6f, 0.9f + 1.4f, 4});
  const Vec3 barRight = cam->WorldToScreenPoint({-3 + 0.72f, 0.9f + 1.4f, 4});
  const Vec4 full = px.At({barLeft.x, barLeft.y});
  EXPECT_GT(full.g, 0.6f);
  EXPECT_LT(full.r, 0.5f);
  const Vec4 empty = px.At({barRight.x, barRight.y});
  EXPECT_LT(empty.g, 0.4f);
  EXPECT_GT(barCentre.z, 0);
  // The crosshair's ring is white over the ground.
  const Vec4 ring = px.At({800 + 0.62f * 45 * 900 / 1080, 450});
  EXPECT_GT(ring.r + ring.g + ring.b, 2.4f);
}

// World-space bars and labels are part of the camera's picture: its image passes filter them as
// they filter the scene (a scope mask or a grey-out must not leave health bars floating on top),
// while the screen canvases stay over the finished picture.
TEST(UiScreenshot, CameraImagePassesFilterWorldSpaceUiButNotTheHud) {
  Offscreen o;
  if (!o.Start(800, 450)) GTEST_SKIP() << "no offscreen GL here";
  BuildMission();
  Camera* cam = Camera::main();
  auto* pass = cam->gameObject()->AddComponent<ImagePass>();
  pass->effect = "desaturate";
  pass->material()->SetFloat("_Desaturation", 1);
  const Pixels px = o.Shoot("hud_grey.png");
  auto at = [&](Vec3 world) {
    const Vec3 p = cam->WorldToScreenPoint(world);
    return px.At({p.x, p.y});
  };
  const float barY = 0.9f + 1.4f;
  const Vec4 fill = at({-3 - 0.6f, barY, 4}), empty = at({-3 + 0.72f, barY, 4}), ground = at({-3 + 1.2f, barY, 4});
  // The blue soldier's bar is drawn (with the scene's depth) and greyed with it.
  EXPECT_NEAR(fill.r, fill.g, 0.05f);
  EXPECT_NEAR(fill.g, fill.b, 0.05f);
  EXPECT_GT(fill.g, ground.g + 0.08f) << "the bright fill shows over the ground";
  EXPECT_LT(empty.g, ground.g - 0.2f) << "the dark empty end shows over the ground";
  // The lives' hearts on the HUD keep their colour.
  const Vec4 heart = px.At({70.0f * 450 / 1080, 450 - 60.0f * 450 / 1080});
  EXPECT_GT(heart.r, heart.g + 0.3f);
}

// A masked list on an overlay canvas and one on a camera canvas, tilted away from the camera:
// text, a soft shadow and a sprite that cross the mask's edges stop exactly there.
TEST(UiScreenshot, MasksCutTextShadowsAndSpritesAtTheirEdges) {
  Offscreen o;
  if (!o.Start(1200, 600)) GTEST_SKIP() << "no offscreen GL here";
  ASSERT_TRUE(FontsAvailable()) << FontError();
  const Color grey{0.5f, 0.5f, 0.5f, 1}, red{0.9f, 0.1f, 0.1f, 1}, yellow{1, 0.9f, 0.1f, 1}, green{0.1f, 0.8f, 0.2f, 1};
  GameObject* camObj = GameObject::Create("Main Camera");
  camObj->tag = "MainCamera";
  auto* cam = camObj->AddComponent<Camera>();
  cam->clearFlags = CameraClear::SolidColor;
  cam->backgroundColor = grey;

  // Overlay: a 300×300 mask centred at screen (300, 300), so x 150..450, y 150..450.
  GameObject* co = GameObject::Create("Overlay");
  co->AddComponent<RectTransform>();
  co->AddComponent<Canvas>();
  RectTransform* view = Ui::Rect(&co->transform, "Viewport", {0.5f, 0.5f}, {-300, 0}, {300, 300});
  view->gameObject()->AddComponent<RectMask2D>();
  Image* card = Ui::Box(&view->transform(), "Card", {0.5f, 0.5f}, {0, -120}, {260, 120}, red, 20);
  Ui::Shadow(card, 0.8f, {0, -10}, 12);
  Ui::Label(&view->transform(), "CLIPPED TEXT", {0.5f, 0.5f}, {150, 40}, {420, 90}, 60, yellow);
  Image* disc = Ui::Box(&view->transform(), "Disc", {0.5f, 0.5f}, {0, 150}, {120, 120}, green);
  disc->sprite = "circle";

  // Camera canvas: a mask turned 35° about y, with a card wider than it.
  GameObject* cc = GameObject::Create("CameraCanvas");
  cc->AddComponent<RectTransform>();
  auto* camCanvas = cc->AddComponent<Canvas>();
  camCanvas->renderMode = RenderMode::ScreenSpaceCamera;
  camCanvas->planeDistance = 10;
  RectTransform* tilted = Ui::Rect(&cc->transform, "Tilted", {0.5f, 0.5f}, {300, 0}, {300, 300});
  tilted->transform().SetLocalEulerAngles({0, 35, 0});
  tilted->gameObject()->AddComponent<RectMask2D>();
  Ui::Box(&tilted->transform(), "Wide", {0.5f, 0.5f}, {0, 0}, {900, 200}, red);

  const Pixels px = o.Shoot("masks.png");
  auto is = [](Vec4 p, Color c) { return std::abs(p.x - c.r) < 0.08f && std::abs(p.y - c.g) < 0.08f && std::abs(p.z - c.b) < 0.08f; };
  auto count = [&](Vec2 lo, Vec2 hi, Color c) {
    int n = 0;
    for (float y = lo.y; y < hi.y; y += 1)
      for (float x = lo.x; x < hi.x; x += 1) n += is(px.At({x + 0.5f, y + 0.5f}), c) ? 1 : 0;
    return n;
  };
  // The text: inside the right edge, none past it.
  EXPECT_GT(count({300, 300}, {448, 400}, yellow), 200);
  EXPECT_EQ(count({452, 280}, {600, 420}, yellow), 0);
  // The card and its soft shadow end at the bottom edge: below it, plain background.
  EXPECT_TRUE(is(px.At({300, 153}), red));
  EXPECT_TRUE(is(px.At({300, 146}), grey));
  EXPECT_TRUE(is(px.At({300, 130}), grey)) << "no shadow below the mask";
  // The sprite's disc ends at the top edge.
  EXPECT_TRUE(is(px.At({300, 447}), green));
  EXPECT_TRUE(is(px.At({300, 454}), grey));

  // The tilted mask's left and right edges on screen, through the camera.
  const auto corners = tilted->GetWorldCorners();
  const Vec3 left = cam->WorldToScreenPoint((corners[0] + corners[1]) * 0.5f);
  const Vec3 right = cam->WorldToScreenPoint((corners[2] + corners[3]) * 0.5f);
  const float leftHeight = cam->WorldToScreenPoint(corners[1]).y - cam->WorldToScreenPoint(corners[0]).y;
  const float rightHeight = cam->WorldToScreenPoint(corners[2]).y - cam->WorldToScreenPoint(corners[3]).y;
  ASSERT_GT(std::abs(leftHeight - rightHeight), 20) << "one edge nearer the camera than the other";
  EXPECT_TRUE(is(px.At({left.x + 4, left.y}), red));
  EXPECT_TRUE(is(px.At({left.x - 4, left.y}), grey));
  EXPECT_TRUE(is(px.At({right.x - 4, right.y}), red));
  EXPECT_TRUE(is(px.At({right.x + 4, right.y}), grey));
}
