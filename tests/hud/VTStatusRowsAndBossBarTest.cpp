// The elemental status and rank rows, the boss bar, the floating bar's rows and super armour
// hint, the on-screen test of the health displays, over the shipped sheets.
#include "TesselCoreCombat.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreQuest.h"
#include "TesselUI3DShape.h"
#include "VTHudWorld.h"
#include "VTStatusRows.h"
#include "VTTutorialHints.h"
#include "VTUI3DHealthBar.h"

#include <rapidjson/document.h>

#include <cmath>
#include <string>

namespace
{
using namespace HudTest;
using Tessel::UI3D::ClockworkComponent;
using Tessel::UI3D::ImageComponent;
using Tessel::UI3D::ParticleEffectComponent;
using Tessel::UI3D::TextComponent;
using Vantrel::ElementalStatus;
using Vantrel::RankPips;
using Vantrel::UI3DHealthBar;

// Ring angles are in radians, so a share s of a full turn is s * 2 * kPi; 0.25 gives kPi / 2.
constexpr float kPi = 3.14159265f;
// These two names are passed to isPropertyAnimated, which tells a property that is being tweened
// from one that was set at once.
const Name32 kBarScale("Scale");
const Name32 kClockworkAngle("ClockworkAngle");

// The HUD world with the enemy health sheet, a main level and one enemy in it.
struct BarWorld : World
{
  // The order matters: the main level must exist before the enemy is added to it, and the stats
  // component before it can be given a blueprint. The sequence manager is a singleton, so its list
  // is emptied here to let a test judge only what it played itself.
  BarWorld()
  {
    LevelManager::getInstance()->setMainLevel(Ptr<Level>(new Level(Name32("hud_bar_level"))));
    enemy = Ptr<GameObject>(new GameObject(Name32("hud_bar_enemy")));
    enemy->addComponent(Ptr<GameObjectComponent>(new CharacterStatsComponent()));
    enemy->addComponent(Ptr<GameObjectComponent>(new ActorControllerComponent()));
    enemy->addComponent(Ptr<GameObjectComponent>(new GenericDataComponent()));
    LevelManager::getInstance()->getMainLevel()->addObject(enemy);
    // The stats get the address of the member, so a test can still change flags, names and icons
    // on the blueprint after construction, as long as it does so before the call that reads them.
    enemyStats().setCharacterStatsBlueprint(&blueprint);
    TimedActionSequenceManager::getInstance()->clear();
  }
  // Sequences a test registered or played live in the singleton and would otherwise carry over
  // into the next test.
  ~BarWorld() { TimedActionSequenceManager::getInstance()->clear(); }
  CharacterStatsComponent& enemyStats() { return *enemy->findComponent<CharacterStatsComponent>(); }
  WeakPtr<CharacterStatsComponent> enemyRef() { return enemy->getComponent<CharacterStatsComponent>(); }
  // Sets the element's value, adding an entry only if the id has none, so a repeated call
  // overwrites and never makes a duplicate. Values are in percent: 25 is read back as a build-up
  // of 0.25.
  void setElement(uint8_t p_Id, float p_Value)
  {
    ElementalDmgEntryArray& entries = enemyStats().getElementalDmgEntries();
    ElementalDmgEntry* entry = entries.getElementByID(p_Id);
    if (entry == nullptr)
    {
      entry = entries.addElement();
      entry->id = p_Id;
    }
    entry->value = p_Value;
  }
  Shape* row(uint32_t p_Name) { return shape(p_Name); }

  CharacterStatsBlueprint blueprint{Name32("hud_bar_blueprint")};
  Ptr<GameObject> enemy;
  UI3DHealthBar bars;
};

// Goes from the row to a slot and then to one part of it, both counted from 0. As the checks below
// use them, part 0 is the backing image, 1 the build-up ring, 2 the growth ring, 3 the ring of an
// active effect and 4 the element's image. Neither index is checked, so the slot and part must
// exist.
Shape* slotPart(Shape* p_Row, uint32_t p_Slot, uint32_t p_Part)
{
  return p_Row->getChildShapeByIndex(p_Slot)->getChildShapeByIndex(p_Part);
}
// Only for shapes that carry a clockwork component, since the lookup is dereferenced unchecked.
float angleOf(Shape* p_Shape) { return p_Shape->getComponentByName<ClockworkComponent>()->getClockworkAngle(); }

TEST(StatusRowsRead, BuildUpAndRankByCase)
{
  // Input first, expected result after it. An element5 of -1 means that no entry is added, and so
  // does an element4 of 0.
  struct Case
  {
    const char* label;
    float element4;
    float element5;
    float rank;
    bool suppressed;
    bool visible;
    float buildUp4;
    int32_t current;
    int32_t maximum;
  };
  // The maximum is the rank plus one, so rank 2 gives 3 pips, while rank 5 would need 6 and yields
  // none for a row of five. Element 5 takes pips away: at 50, half of 3 is 1.5 and 2 are expected;
  // at 60, 1.2 are left and 1 is expected, which fits rounding to the nearest and not rounding up.
  // Suppression keeps the maximum but empties the current count.
  const Case cases[] = {
      {"nothing", 0.0f, -1.0f, 0.0f, false, false, 0.0f, 0, 0},
      {"element 4 at 25", 25.0f, -1.0f, 2.0f, false, true, 0.25f, 3, 3},
      {"below the threshold", 0.0000005f, -1.0f, 1.0f, false, false, 0.0f, 2, 2},
      {"rank 5 has too many pips", 0.0f, -1.0f, 5.0f, false, false, 0.0f, 0, 0},
      {"element 5 at 50 of 3 pips", 0.0f, 50.0f, 2.0f, false, true, 0.0f, 2, 3},
      {"element 5 at 60 of 3 pips", 0.0f, 60.0f, 2.0f, false, true, 0.0f, 1, 3},
      {"suppressed", 0.0f, -1.0f, 4.0f, true, false, 0.0f, 0, 5},
  };
  for (const Case& c : cases)
  {
    // A new world per case, because the entries added to one enemy would still be there in the
    // next.
    BarWorld world;
    if (c.element4 > 0.0f)
      world.setElement(4u, c.element4);
    if (c.element5 >= 0.0f)
      world.setElement(5u, c.element5);
    world.enemyStats().setRankValue(c.rank);
    world.enemy->findComponent<ActorControllerComponent>()->setSuppressionFlag(c.suppressed ? 1u : 0u);
    ElementalStatus status;
    Vantrel::readElementalStatus(status, world.enemyRef());
    EXPECT_EQ(status.visible, c.visible) << c.label;
    EXPECT_FLOAT_EQ(status.buildUp[4], c.buildUp4) << c.label;
    // The build-up array is indexed by element id, so a value set for element 4 or 5 must not show
    // up at 0.
    EXPECT_FLOAT_EQ(status.buildUp[0], 0.0f) << c.label;
    RankPips pips;
    Vantrel::readRankPips(pips, world.enemyRef());
    EXPECT_EQ(pips.current, c.current) << c.label;
    EXPECT_EQ(pips.maximum, c.maximum) << c.label;
  }
}

TEST(StatusRowsRead, RunningEffectAndAGoneCharacter)
{
  BarWorld world;
  // The effect is found over several links: the blueprint names a sequence at the element's index,
  // the manager ties that sequence to a skill name, and the controller holds a running instance of
  // the skill. Each link is set up here, for element 1 only, so active[2] has to stay 0.
  world.blueprint.m_SequenceNames[1] = Name32("burn_sequence");
  TimedActionSequenceManager::getInstance()->addSequence(Name32("burn_sequence"), Name32("burn_skill"));
  Skill burn(Name32("burn_skill"));
  burn.m_CooldownAlias = Name32(0xee0e5c7du);
  burn.m_Duration = 4.0f;
  SkillInstance running(&burn, world.enemy.get());
  running.m_CurrentTime = 0.99f;
  // The controller is given the address of a local, so the instance and the skill behind it must
  // stay alive until the last read.
  world.enemy->findComponent<ActorControllerComponent>()->addRunningSkillInstance(&running);
  ElementalStatus status;
  Vantrel::readElementalStatus(status, world.enemyRef());
  EXPECT_TRUE(status.visible);
  // A plain quotient of 0.99 and 4 would be 0.2475 and miss this tolerance, so the test holds the
  // reader to a share of 0.25 and not to the raw ratio.
  EXPECT_NEAR(status.active[1], 0.25f, 1e-5f);
  EXPECT_FLOAT_EQ(status.active[2], 0.0f);

  // An effect skill without a length counts as run out.
  burn.m_Duration = 0.0f;
  // The instance refers to the skill itself, so the new length counts in this read without another
  // set-up. Dividing 0.99 by 0 would give infinity, hence the fixed result of 1.
  Vantrel::readElementalStatus(status, world.enemyRef());
  EXPECT_FLOAT_EQ(status.active[1], 1.0f);

  // A character that is gone leaves an empty record.
  status.visible = true;
  // The record still holds active[1] = 1 from the read above and visible was just set, so the two
  // checks fail if the reader returns early without resetting it.
  Vantrel::readElementalStatus(status, WeakPtr<CharacterStatsComponent>());
  EXPECT_FALSE(status.visible);
  EXPECT_FLOAT_EQ(status.active[1], 0.0f);
}

// One row shape is reused for all the steps, so each step also shows that the call clears what the
// one before it left behind. The arguments are the row, the status now and the status shown last.
TEST(StatusRowsShow, SlotsRingsAndPlacement)
{
  BarWorld world;
  Shape* row = world.row(0x34db3e14u);
  ASSERT_NE(row, nullptr);
  ASSERT_EQ(row->getChildShapeCount(), 5u);

  ElementalStatus none;
  Vantrel::showElementalStatus(row, none, none);
  EXPECT_FALSE(row->isVisible());
  for (uint32_t i = 0u; i < 5u; ++i)
    EXPECT_FALSE(row->getChildShapeByIndex(i)->isVisible());

  // Element 4 alone takes the first slot: a quarter turn, its image and colours.
  ElementalStatus four;
  // Build-up 0.25 times a full turn of 2 * kPi gives the kPi / 2 expected of the ring in part 1.
  four.buildUp[4] = 0.25f;
  four.visible = true;
  Vantrel::showElementalStatus(row, four, none);
  EXPECT_TRUE(row->isVisible());
  EXPECT_TRUE(row->getChildShapeByIndex(0u)->isVisible());
  // Slots are filled from the left without gaps: the slot index is the rank among the shown
  // elements, not the element id, so element 4 sits in slot 0.
  EXPECT_FALSE(row->getChildShapeByIndex(1u)->isVisible());
  EXPECT_NEAR(angleOf(slotPart(row, 0u, 1u)), kPi / 2.0f, 1e-5f);
  EXPECT_EQ(slotPart(row, 0u, 4u)->getComponentByName<ImageComponent>()->getImageName(), Name32(0x2f8a20bfu));
  EXPECT_EQ(slotPart(row, 0u, 4u)->getComponentByName<ImageComponent>()->getImageColor(),
            glm::vec4(0.6f, 0.305882f, 0.933333f, 1.0f));
  EXPECT_EQ(slotPart(row, 0u, 0u)->getComponentByName<ImageComponent>()->getImageColor(), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
  EXPECT_FALSE(slotPart(row, 0u, 3u)->isVisible());
  EXPECT_FLOAT_EQ(row->getPosition().offsetX, 0.0f);

  // Two elements: the row moves left by a slot; element 5 never takes a slot.
  ElementalStatus three = four;
  three.buildUp[1] = 0.5f;
  three.buildUp[5] = 0.9f;
  // The scale is set before the call, so the offset of -64 expected below is the one for a row
  // scaled by 2 on y. Elements 1 and 4 fill two slots, and element 5 adds none although its value
  // is the highest.
  row->setScale(glm::vec3(1.0f, 2.0f, 1.0f));
  Vantrel::showElementalStatus(row, three, four);
  EXPECT_TRUE(row->getChildShapeByIndex(1u)->isVisible());
  EXPECT_FALSE(row->getChildShapeByIndex(2u)->isVisible());
  EXPECT_FLOAT_EQ(row->getPosition().offsetX, -64.0f);

  // An active effect runs its ring down from a full turn and hides the build-up.
  ElementalStatus active;
  // Both values are set for the same element to show that the active effect wins: only its ring is
  // drawn, and the element still takes a single slot.
  active.active[2] = 0.25f;
  active.buildUp[2] = 0.5f;
  active.visible = true;
  Vantrel::showElementalStatus(row, active, none);
  EXPECT_TRUE(slotPart(row, 0u, 3u)->isVisible());
  EXPECT_FALSE(slotPart(row, 0u, 1u)->isVisible());
  // A quarter of the effect has run, so 0.75 of the turn is left, which is 1.5 * kPi.
  EXPECT_NEAR(angleOf(slotPart(row, 0u, 3u)), 0.75f * 2.0f * kPi, 1e-5f);
  EXPECT_EQ(slotPart(row, 0u, 4u)->getComponentByName<ImageComponent>()->getImageColor(), glm::vec4(1.0f));
  EXPECT_FALSE(slotPart(row, 1u, 3u)->isVisible());

  // Nothing to draw: a missing row is no fault.
  Vantrel::showElementalStatus(nullptr, four, none);
}

// The growth ring tweens only if the value is above the last one shown. An equal or falling value
// sets the angle at once, so a status that does not change starts no tween.
TEST(StatusRowsShow, GrowthAnimatesAFallDoesNot)
{
  struct Case
  {
    float last;
    bool animated;
  };
  for (const Case c : {Case{0.20f, true}, Case{0.30f, false}, Case{0.25f, false}})
  {
    BarWorld world;
    Shape* row = world.row(0x34db3e14u);
    ElementalStatus last;
    last.buildUp[4] = c.last;
    ElementalStatus now;
    now.buildUp[4] = 0.25f;
    now.visible = true;
    Vantrel::showElementalStatus(row, now, last);
    Shape* growth = slotPart(row, 0u, 2u);
    EXPECT_EQ(growth->isPropertyAnimated(kClockworkAngle), c.animated) << c.last;
    // While a tween runs the angle is somewhere on its way, so it is compared only where it was
    // set directly.
    if (!c.animated)
    {
      EXPECT_NEAR(angleOf(growth), kPi / 2.0f, 1e-5f) << c.last;
    }
  }
}

// The last argument is the current count shown before. A pip flashes if its index is at least the
// new count and below the old one: going from 3 to 1 flashes pips 1 and 2.
TEST(StatusRowsShow, LostPipsDimAndFlashOnce)
{
  BarWorld world;
  Shape* row = world.row(0xf956252cu);
  ASSERT_NE(row, nullptr);
  Vantrel::showRankPips(row, RankPips{3, 3}, 3);
  // The start counters only grow, so the values after the first call serve as a base and the later
  // checks compare differences.
  uint32_t starts[5];
  for (uint32_t i = 0u; i < 5u; ++i)
  {
    starts[i] = row->getChildShapeByIndex(i)->getComponentByName<ParticleEffectComponent>()->getStartCount();
    EXPECT_EQ(row->getChildShapeByIndex(i)->isVisible(), i < 3u) << i;
  }
  Vantrel::showRankPips(row, RankPips{1, 3}, 3);
  // Dimming goes by the current count alone, so pips 3 and 4, which lie beyond the maximum and are
  // hidden, are dimmed too but do not flash.
  const float alphas[5] = {1.0f, 0.25f, 0.25f, 0.25f, 0.25f};
  const uint32_t flashes[5] = {0u, 1u, 1u, 0u, 0u};
  for (uint32_t i = 0u; i < 5u; ++i)
  {
    Shape* pip = row->getChildShapeByIndex(i);
    EXPECT_FLOAT_EQ(pip->getAlphaValue(), alphas[i]) << i;
    EXPECT_EQ(pip->getComponentByName<ParticleEffectComponent>()->getStartCount() - starts[i], flashes[i]) << i;
  }
  // The same pips again: nothing flashes.
  Vantrel::showRankPips(row, RankPips{1, 3}, 1);
  EXPECT_EQ(row->getChildShapeByIndex(1u)->getComponentByName<ParticleEffectComponent>()->getStartCount() - starts[1], 1u);
}

TEST(BossHealthBarSegments, ValuesByCountAndLimits)
{
  // The values and partial flags are listed by segment. A segment is partial if the end of the
  // health lies in it.
  struct Case
  {
    float health;
    uint8_t count;
    float first;
    float second;
    float values[3];
    bool partial[3];
  };
  // With three segments, health 0.5 fills the first up to 0.33, and the second gets (0.5 - 0.33) /
  // 0.33 = 0.515. With two, the second runs from the first limit to 1 and the other limit is
  // ignored: (0.7 - 0.5) / 0.5 = 0.4. With one, the health is used as it is. Empty health marks no
  // segment as partial, and health exactly at a limit belongs to the segment below it.
  const Case cases[] = {
      {0.4f, 1u, 1.0f, 1.0f, {0.4f, 0.0f, 0.0f}, {true, false, false}},
      {0.5f, 3u, 0.33f, 0.66f, {1.0f, (0.5f - 0.33f) / 0.33f, 0.0f}, {false, true, false}},
      {1.0f, 3u, 0.33f, 0.66f, {1.0f, 1.0f, 1.0f}, {false, false, true}},
      {0.0f, 2u, 0.5f, 0.9f, {0.0f, 0.0f, 0.0f}, {false, false, false}},
      {0.7f, 2u, 0.5f, 0.9f, {1.0f, 0.4f, 0.0f}, {false, true, false}},
      // Equal limits leave the middle segment empty.
      {0.5f, 3u, 0.5f, 0.5f, {1.0f, 0.0f, 0.0f}, {true, false, false}},
  };
  for (const Case& c : cases)
  {
    // Segments are numbered from 1 here. All three are asked for whatever the count is, because
    // those beyond it have to come back as 0 and not partial.
    for (uint32_t i = 1u; i <= 3u; ++i)
    {
      bool partial = false;
      const float value = UI3DHealthBar::bossSegmentValue(c.health, c.count, c.first, c.second, i, partial);
      EXPECT_NEAR(value, c.values[i - 1u], 1e-5f) << c.health << " segment " << i;
      EXPECT_EQ(partial, c.partial[i - 1u]) << c.health << " segment " << i;
      EXPECT_TRUE(std::isfinite(value));
    }
  }
}

// Takes an index from 0, unlike bossSegmentValue, which counts from 1. The segments are found by
// logical name, so their order in the sheet does not matter.
Shape* segment(UI3DHealthBar& p_Bars, uint32_t p_Index)
{
  const uint32_t names[3] = {0x3a7c3dc1u, 0xa25432b1u, 0xa25432b2u};
  return p_Bars.bossSegmentsShape->getChildShapeByLogicalName(Name32(names[p_Index]));
}

// Looks through everything played since the manager was last cleared, which BarWorld does when it
// is built; the answer therefore covers one world.
bool sequencePlayed(Name32 p_Sequence)
{
  for (const auto& entry : TimedActionSequenceManager::getInstance()->getPlayed())
  {
    if (entry.name == p_Sequence)
      return true;
  }
  return false;
}

TEST(BossHealthBarNormal, ShowsSegmentsForBossBlueprintsOnly)
{
  // Bit 1 of the flags marks a boss and bit 8 keeps its bar off, so 1 | 8 is a boss without a
  // visible bar.
  struct Case
  {
    const char* label;
    uint32_t flags;
    bool shown;
  };
  const Case cases[] = {{"boss", 1u, true}, {"boss kept off", 1u | 8u, false}, {"no boss", 0u, false}};
  for (const Case& c : cases)
  {
    BarWorld world;
    world.blueprint.m_Flags = c.flags;
    world.enemyStats().setHealth(0.4f);
    world.enemyStats().setHealthSegmentCount(1u);
    world.bars.showBossHealthBar(world.enemy.get());
    EXPECT_EQ(world.bars.bossBarShape->isVisible(), c.shown) << c.label;
    EXPECT_FALSE(world.bars.specialBossBarShape->isVisible()) << c.label;
    // The boss stays the bar's boss either way.
    EXPECT_TRUE(world.bars.boss.isValid()) << c.label;
    if (!c.shown)
      continue;
    EXPECT_FLOAT_EQ(segment(world.bars, 0u)->getScale().x, 0.4f);
    EXPECT_TRUE(segment(world.bars, 0u)->getChildShapeByIndex(0u)->isVisible());
    // The child sits inside a segment scaled to 0.4, so it is scaled by 1 / 0.4 = 2.5 to keep its
    // own width.
    EXPECT_FLOAT_EQ(segment(world.bars, 0u)->getChildShapeByIndex(0u)->getScale().x, 2.5f);
    EXPECT_FALSE(segment(world.bars, 1u)->isVisible());
    EXPECT_FALSE(segment(world.bars, 2u)->isVisible());
  }
  BarWorld world;
  world.bars.showBossHealthBar(nullptr);
  EXPECT_FALSE(world.bars.boss.isValid());
}

TEST(BossHealthBarNormal, IntroAtFullHealthAndArchetype)
{
  struct Case
  {
    float health;
    uint32_t flags;
    bool intro;
  };
  // The intro needs both full health and the 0x8000 bit unset, and each of the last two cases
  // breaks one of these conditions.
  for (const Case c : {Case{1.0f, 1u, true}, Case{0.8f, 1u, false}, Case{1.0f, 1u | 0x8000u, false}})
  {
    BarWorld world;
    world.blueprint.m_Flags = c.flags;
    world.blueprint.m_ArchetypeName = Name32("archetype_warden");
    world.blueprint.m_ArchetypeIcon = Name32("icon_warden");
    world.enemyStats().setHealth(c.health);
    world.bars.showBossHealthBar(world.enemy.get());
    EXPECT_EQ(sequencePlayed(Name32(0x15a0a9ebu)), c.intro) << c.health;
    // With the intro the bar starts out transparent and is left to the sequence; without it
    // nothing would raise the alpha, so it has to be 1 at once.
    EXPECT_FLOAT_EQ(world.bars.bossBarShape->getAlphaValue(), c.intro ? 0.0f : 1.0f) << c.health;
    EXPECT_EQ(world.shape(0xaec3a8cdu)->getComponentByName<TextComponent>()->getTextID(), Name32("archetype_warden"));
    const ImageComponent* icon = world.shape(0x63ac154au)->getComponentByName<ImageComponent>();
    EXPECT_EQ(icon->getImageName(), Name32("icon_warden"));
    EXPECT_TRUE(icon->isImageEnabled());
    EXPECT_FALSE(world.bars.bossExtraShape->isVisible());
  }
}

TEST(BossHealthBarNormal, UpdateAnimatesChangedSegmentsOnly)
{
  BarWorld world;
  world.blueprint.m_Flags = 1u;
  world.enemyStats().setHealthSegmentCount(3u);
  world.enemyStats().setHealthSegmentLimits(0.33f, 0.66f);
  world.enemyStats().setHealth(0.5f);
  world.bars.showBossHealthBar(world.enemy.get());
  EXPECT_FLOAT_EQ(segment(world.bars, 0u)->getScale().x, 1.0f);
  EXPECT_NEAR(segment(world.bars, 1u)->getScale().x, 0.515151f, 1e-4f);
  EXPECT_FLOAT_EQ(segment(world.bars, 2u)->getScale().x, 0.0f);

  // A change of at most 0.00001 starts nothing.
  world.enemyStats().setHealth(0.5f + 0.000002f);
  world.bars.update(0.016f, false);
  for (uint32_t i = 0u; i < 3u; ++i)
    EXPECT_FALSE(segment(world.bars, i)->isPropertyAnimated(kBarScale)) << i;

  // Health 0.2 puts the first segment at 0.2 / 0.33 = 0.61 and the second at 0. The third was
  // empty and stays so, hence no tween. The end of the health moves into the first segment, and
  // the marker child goes with it.
  world.enemyStats().setHealth(0.2f);
  world.bars.update(0.016f, false);
  EXPECT_TRUE(segment(world.bars, 0u)->isPropertyAnimated(kBarScale));
  EXPECT_TRUE(segment(world.bars, 1u)->isPropertyAnimated(kBarScale));
  EXPECT_FALSE(segment(world.bars, 2u)->isPropertyAnimated(kBarScale));
  EXPECT_TRUE(segment(world.bars, 0u)->getChildShapeByIndex(0u)->isVisible());
  EXPECT_FALSE(segment(world.bars, 1u)->getChildShapeByIndex(0u)->isVisible());

  // The boss rows follow the boss: element 2 shows in the normal status row.
  world.setElement(2u, 40.0f);
  world.bars.update(0.016f, false);
  EXPECT_TRUE(world.shape(0xde6dfab9u)->isVisible());
  world.bars.hideBossHealthBar();
  EXPECT_FALSE(world.bars.bossBarShape->isVisible());
  EXPECT_FALSE(world.bars.boss.isValid());
}

TEST(BossHealthBarSpecial, PartMarkersFollowTheQuest)
{
  BarWorld world;
  // The special bar takes the 0x8000 bit, and the bool variable is set on the enemy as well before
  // the bar is shown.
  world.blueprint.m_Flags = 1u | 0x8000u;
  world.enemy->findComponent<GenericDataComponent>()->setBoolVariable(Name32(0x379147ccu), true);
  TimedActionSequenceManager* sequences = TimedActionSequenceManager::getInstance();
  // The lengths differ on purpose for the step further down: an update of 2 seconds outlasts the
  // sequence of 1 second but not the one of 10.
  sequences->addSequence(Name32(0x234dd203u), Name32(), {}, 10.0f);
  sequences->addSequence(Name32(0x7f892dfbu), Name32(), {}, 1.0f);
  Quest* quest = QuestManager::getInstance()->add(Name32(0x115dde15u));
  // All the quest variables start at 0, so no part counts as fallen when the bar is first shown.
  for (uint32_t variable : {0x2c6b02d7u, 0x2c6b02d8u, 0x2c6b02ddu, 0x9d15ed0du, 0xe789e036u})
    quest->setCustomVariable(Name32(variable), 0);
  world.enemyStats().setHealth(0.75f);
  world.bars.showBossHealthBar(world.enemy.get());
  EXPECT_TRUE(world.bars.specialBossBarShape->isVisible());
  EXPECT_FALSE(world.bars.bossBarShape->isVisible());
  Shape* fill = world.bars.specialBossFillShape->getChildShapeByLogicalName(Name32(0xa25432b0u));
  // Unlike a segment of the normal bar, this fill does not take the health as its scale: 0.75
  // gives 0.25.
  EXPECT_FLOAT_EQ(fill->getScale().x, 0.25f);
  ASSERT_NE(world.bars.specialBarSequence, nullptr);
  Shape* marker = world.bars.specialBossPartsShape->getChildShapeByIndex(1u);
  EXPECT_TRUE(marker->isVisible());

  // The second part falls: its marker plays the part sequence; the fill waits for its end.
  quest->setCustomVariable(Name32(0x2c6b02d8u), 1);
  // The health changes in the same frame in which the part falls, so the fill has a reason to move
  // and must still hold back until the part sequence is over.
  world.enemyStats().setHealth(0.5f);
  world.bars.update(0.016f, false);
  ASSERT_NE(world.bars.specialPartSequence, nullptr);
  EXPECT_EQ(sequences->getPlayed().back().target, marker);
  EXPECT_FALSE(fill->isPropertyAnimated(kBarScale));
  // What the part sequence does to its marker: it is no longer fully lit.
  marker->setAlphaValue(0.5f);
  world.bars.update(0.016f, false);
  EXPECT_EQ(sequences->getPlayed().back().target, marker) << "one marker sequence at a time";
  sequences->update(2.0f);
  // The end of the sequence is noticed only by the next bar update, which drops the pointer and
  // then starts the tween for the health set three updates ago.
  world.bars.update(0.016f, false);
  EXPECT_EQ(world.bars.specialPartSequence, nullptr);
  EXPECT_TRUE(fill->isPropertyAnimated(kBarScale));

  // Hiding while a part sequence runs cancels it and leaves the fill alone.
  quest->setCustomVariable(Name32(0x2c6b02d7u), 1);
  world.bars.update(0.016f, false);
  // Kept in a local because hiding resets the member to null, and the cancelled state is checked
  // after that.
  TimedActionSequenceInstance* part = world.bars.specialPartSequence;
  ASSERT_NE(part, nullptr);
  world.bars.hideBossHealthBar();
  EXPECT_TRUE(part->isCancelled());
  EXPECT_EQ(world.bars.specialPartSequence, nullptr);
  EXPECT_FALSE(world.bars.specialBossBarShape->isVisible());
  // BarWorld does not clear the quest singleton, so the quest has to be removed here.
  QuestManager::getInstance()->clear();
}

TEST(EnemyHealthBarOnScreen, SceneVisibilityAndOcclusion)
{
  struct Case
  {
    const char* label;
    bool inLevel;
    bool active;
    bool drawn;
    bool occluded;
    bool onScreen;
  };
  // Every row after the first changes one condition of the first, so each condition is shown to
  // hide the object by itself.
  const Case cases[] = {
      {"seen", true, true, true, false, true},     {"outside the scene", false, true, true, false, false},
      {"inactive", true, false, true, false, false}, {"not drawn", true, true, false, false, false},
      {"occluded", true, true, true, true, false},
  };
  for (const Case& c : cases)
  {
    BarWorld world;
    Ptr<GameObject> object(new GameObject(Name32("hud_bar_other")));
    if (c.inLevel)
      LevelManager::getInstance()->getMainLevel()->addObject(object);
    object->setActive(c.active);
    object->setVisibleLastFrame(c.drawn);
    object->setOcclusionCulled(c.occluded);
    EXPECT_EQ(UI3DHealthBar::isOnScreen(object.get()), c.onScreen) << c.label;
  }
  EXPECT_FALSE(UI3DHealthBar::isOnScreen(nullptr));
}

TEST(EnemyHealthBarSuperArmour, HeavyArmourAsksForItsHintOnce)
{
  // The shown value is a stored word that outlasts a single fight, and armed stands for the
  // pending word being 1. The two armour values bracket the limit: 800 is too light and 900 is
  // heavy enough.
  struct Case
  {
    const char* label;
    int32_t shown;
    bool armed;
    const char* level;
    int32_t armour;
    bool requested;
  };
  const Case cases[] = {
      {"first time", 0, true, "hud_bar_level", 900, true},
      {"shown before", 1, true, "hud_bar_level", 900, false},
      {"dispatcher not armed", 0, false, "hud_bar_level", 900, false},
      {"detention centre", 0, true, "detention_center", 900, false},
      {"light armour", 0, true, "hud_bar_level", 800, false},
  };
  for (const Case& c : cases)
  {
    BarWorld world;
    // Replaces the level BarWorld made, so that the level's name can vary by case. The enemy stays
    // alive through the world's own pointer.
    LevelManager::getInstance()->setMainLevel(Ptr<Level>(new Level(Name32(c.level))));
    // The hint state is static and shared by all the cases; without the reset a request from one
    // case would still be pending in the next.
    Vantrel::TutorialHints::ms_State.fill(0u);
    Vantrel::TutorialHints::setWord(Vantrel::TutorialHints::shownHint20000, c.shown);
    Vantrel::TutorialHints::setWord(Vantrel::TutorialHints::pendingHints, c.armed ? 1 : 0);
    world.enemyStats()._setExternalCombinedSuperArmor(c.armour);
    world.bars.showEnemyInfo(world.enemy.get());
    world.bars.update(0.016f, false);
    EXPECT_EQ(Vantrel::TutorialHints::areHintsRequested(0x20000u), c.requested) << c.label;
  }
  Vantrel::TutorialHints::ms_State.fill(0u);
}

TEST(EnemyHealthBarRows, LockedTargetShowsItsRows)
{
  BarWorld world;
  world.setElement(3u, 30.0f);
  world.enemyStats().setRankValue(1.0f);
  world.bars.showEnemyInfo(world.enemy.get());
  // The first frame shows no growth: the status read at lock time is the last one.
  EXPECT_FLOAT_EQ(world.bars.lastTargetStatus.buildUp[3], 0.3f);
  world.bars.update(0.016f, false);
  Shape* status = world.shape(0x34db3e14u);
  EXPECT_TRUE(status->isVisible());
  EXPECT_FALSE(slotPart(status, 0u, 2u)->isPropertyAnimated(kClockworkAngle));
  Shape* rank = world.shape(0xf956252cu);
  // Rank 1 gives two pips, so the pips at index 0 and 1 show and the one at index 2 does not.
  EXPECT_TRUE(rank->getChildShapeByIndex(1u)->isVisible());
  EXPECT_FALSE(rank->getChildShapeByIndex(2u)->isVisible());
  EXPECT_EQ(world.bars.lastTargetPips.maximum, 2);
}
} // namespace
