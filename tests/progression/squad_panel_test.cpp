// The card panel: what it shows of a card (damage per second and hit points now and after the
// next upgrade, from the unit's base values), its opening and closing on real time, and the ways
// it closes.
#include "game/combat/entity.h"
#include "progression/squad_fixture.h"

namespace squad {
namespace {

TEST(SquadPanel, AttackRateOfABurstIsItsShotsOverItsLength) {
  struct Case {
    float attackDelay, attackDelayLong;
    int delayLongEvery;
    float rate;
  };
  const Case cases[] = {
      {0.5f, 0, 0, 2},         // one shot per delay
      {0.5f, 9, 0, 2},         // no burst: the long delay never comes
      {0.2f, 1.4f, 3, 1.5f},   // 3 shots over 3 × 0.2 + 1.4 = 2 s
      {1, 2, 1, 1.0f / 3},     // every shot followed by the long delay
      {0, 0, 0, 0},            // no delay gives no rate rather than infinity
  };
  for (const Case& c : cases) {
    EntitySettings s;
    s.attackDelay = c.attackDelay;
    s.attackDelayLong = c.attackDelayLong;
    s.delayLongEvery = c.delayLongEvery;
    EXPECT_FLOAT_EQ(UnitCardInfoPanel::AttackRate(s), c.rate) << c.attackDelay << " " << c.attackDelayLong << " " << c.delayLongEvery;
  }
}

TEST(SquadPanel, ShowsTheCardAndWhatItsNextUpgradeChanges) {
  struct Case {
    int card, level;
    const char *damageOld, *damageNew, *hpOld, *hpNew;
  };
  // Base values and raises are the fixture's (kBase, kCardValues).
  const Case cases[] = {
      {0, 0, "20.0", "30.0", "100", "120"},  // damage 10 (+5) at 2 shots a second
      {1, 2, "27.0", "31.5", "120", "135"},  // 12 + 2 × 3 = 18 at 1.5 a second; 90 + 2 × 15
      {2, 4, "20.7", "23.3", "380", "425"},  // 62 and 70 at a third of a shot a second
      {3, 1, "52.0", "72.0", "370", "440"},
  };
  Squad s;
  s.Load();
  for (const Case& c : cases) {
    SCOPED_TRACE("card " + std::to_string(c.card));
    s.Own(c.card, c.level);
    s.panel->Open(s.Card(c.card));
    const std::string p = kPanel + "/Panel/";
    EXPECT_EQ(s.TextOf(p + "DamageOld"), c.damageOld);
    EXPECT_EQ(s.TextOf(p + "DamageNew"), c.damageNew);
    EXPECT_EQ(s.TextOf(p + "HPOld"), c.hpOld);
    EXPECT_EQ(s.TextOf(p + "HPNew"), c.hpNew);
    EXPECT_EQ(s.TextOf(p + "Level"), "LVL." + std::to_string(c.level + 1));
    EXPECT_EQ(s.TextOf(p + "Name"), "Unit " + std::to_string(c.card));
    EXPECT_EQ(s.TextOf(p + "Description"), "About unit " + std::to_string(c.card));
    EXPECT_EQ(s.TextOf(p + "Action"), "UPGRADE");
    EXPECT_EQ(s.TextOf(p + "Price"), std::to_string(kCardValues[c.card].upgradePrice + c.level * kCardValues[c.card].upgradePriceRaise));
    EXPECT_EQ(s.Find(p + "Icon")->GetComponent<ModelPreview>()->model, "PreviewFixture" + std::to_string(c.card));
    for (int k = 0; k < kCards; ++k) EXPECT_EQ(s.Shown(kPanel + "/Models/Preview " + std::to_string(k)), k == c.card) << k;
  }
  // The values were read from the templates without waking them: no unit came to life.
  s.Frames(2);
  for (Entity* e : FindObjectsOfType<Entity>(true)) ADD_FAILURE() << "a unit stayed in the scene: " << e->gameObject()->name;
}

TEST(SquadPanel, OpensAndClosesOnRealTime) {
  Squad s;
  s.Load();
  s.world->timeScale = 0;
  Graphic* bg = s.Find(kPanel + "/BG")->GetComponent<Image>();
  RectTransform* panel = s.Find(kPanel + "/Panel")->GetComponent<RectTransform>();
  Transform& models = s.Find(kPanel + "/Models")->transform;
  Transform& menu = s.Find("Menu Previews")->transform;
  const Color colour = bg->color;
  const float x = panel->anchoredPosition.x;

  s.panel->Open(s.Card(0));
  EXPECT_TRUE(s.panel->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(bg->color.a, 0);
  EXPECT_EQ(models.localScale, Vec3{0});
  EXPECT_FLOAT_EQ(panel->anchoredPosition.y, kPanelHiddenY);
  s.Real(0.1f);
  EXPECT_GT(bg->color.a, 0.3f);
  EXPECT_LT(bg->color.a, UnitCardInfoPanel::kBGAlpha);
  EXPECT_GT(panel->anchoredPosition.y, kPanelHiddenY + 300);
  EXPECT_LT(panel->anchoredPosition.y, kPanelOpenY);
  EXPECT_LT(menu.localScale.x, 0.8f);
  s.Real(0.2f);
  EXPECT_FLOAT_EQ(bg->color.a, UnitCardInfoPanel::kBGAlpha);
  EXPECT_EQ(Vec3(bg->color.r, bg->color.g, bg->color.b), Vec3(colour.r, colour.g, colour.b));  // only the alpha moves
  EXPECT_EQ(models.localScale, Vec3{1});
  EXPECT_FLOAT_EQ(panel->anchoredPosition.y, kPanelOpenY);
  EXPECT_FLOAT_EQ(panel->anchoredPosition.x, x);
  EXPECT_EQ(menu.localScale, Vec3{0});  // the menu's 3D scene gives way to the panel's model

  s.panel->Close();
  EXPECT_TRUE(s.panel->Closing());
  s.Real(0.1f);
  EXPECT_TRUE(s.panel->gameObject()->activeSelf());
  EXPECT_GT(bg->color.a, 0);
  s.Real(0.2f);
  EXPECT_FALSE(s.panel->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(bg->color.a, 0);
  EXPECT_EQ(models.localScale, Vec3{0});
  EXPECT_FLOAT_EQ(panel->anchoredPosition.y, kPanelHiddenY);
  EXPECT_EQ(menu.localScale, Vec3{1});
}

TEST(SquadPanel, ReopeningDuringTheCloseOpensItAgain) {
  Squad s;
  s.Load();
  s.panel->Open(s.Card(0));
  s.Real(0.3f);
  s.panel->Close();
  s.Real(0.1f);
  s.panel->Open(s.Card(1));
  s.Real(0.3f);
  EXPECT_TRUE(s.panel->IsOpen());
  EXPECT_FLOAT_EQ(s.Find(kPanel + "/Panel")->GetComponent<RectTransform>()->anchoredPosition.y, kPanelOpenY);
  EXPECT_EQ(s.TextOf(kPanel + "/Panel/Name"), "Unit 1");
}

TEST(SquadPanel, ClosesByItsControlAndByEscape) {
  for (bool escape : {false, true}) {
    SCOPED_TRACE(escape ? "Escape" : "the close control");
    Squad s;
    s.Load();
    s.panel->Open(s.Card(0));
    s.Real(0.3f);
    if (escape) {
      Input::InjectKey(Key::Escape, true);
      s.Frames(1);
      Input::InjectKey(Key::Escape, false);
    } else {
      s.Tap(s.CenterOf(kPanel + "/Panel/Close"));
    }
    EXPECT_TRUE(s.panel->Closing());
    s.Real(0.3f);
    EXPECT_FALSE(s.panel->gameObject()->activeSelf());
    // The screen below is still up.
    EXPECT_TRUE(s.screen->gameObject()->activeSelf());
  }
}

TEST(SquadPanel, ACardOutsideTheListIsRefused) {
  Squad s;
  s.Load();
  UnitCard stranger;
  stranger.name = "Stranger";
  s.panel->Open(&stranger);
  EXPECT_FALSE(s.panel->gameObject()->activeSelf());
  EXPECT_TRUE(Log::Contains("\"Stranger\" is not in GameData.AllCards"));
}

}  // namespace
}  // namespace squad
