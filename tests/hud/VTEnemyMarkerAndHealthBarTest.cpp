// The lock marker over the locked enemy and the floating enemy health bar, over the shipped
// sheets.
#include "TesselCoreCombat.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCoreQuest.h"
#include "TesselCoreSkillManager.h"
#include "TesselUI3DShape.h"
#include "VTCombatHelper.h"
#include "VTHudWorld.h"
#include "VTUI3DHealthBar.h"
#include "VTUIEnemyMarker.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <string>

namespace
{
using namespace HudTest;
using Tessel::UI3D::ClockworkComponent;
using Tessel::UI3D::ImageComponent;
using Tessel::UI3D::TextComponent;
using Vantrel::UI3DHealthBar;
using Vantrel::UIEnemyMarker;

// The property through which the bar's parts change width. The floating bar tests ask whether it
// is being animated to tell a gliding part from one that was set at once.
const Name32 kScaleName("Scale");

// The HUD world with a main level whose camera looks along +z from the origin.
struct MarkerWorld : World
{
  // The main level has to be set before the camera is handed to it, because getMainLevel is asked
  // for it again two lines later. The base World, the marker and the bar are built before this
  // body runs, so their constructors see neither this level nor this camera.
  MarkerWorld()
  {
    LevelManager::getInstance()->setMainLevel(Ptr<Level>(new Level(Name32("hud_marker_level"))));
    camera = Ptr<GameObject>(new GameObject(Name32("hud_marker_camera")));
    camera->addComponent(Ptr<GameObjectComponent>(new CameraComponent()));
    LevelManager::getInstance()->getMainLevel()->setActiveCamera(camera.get());
    enemy = Ptr<GameObject>(new GameObject(Name32("hud_enemy")));
    // 600 ahead of the camera and 100 below its axis. A body 220 high standing here spans y from
    // -100 to 120, so its projection lies around the view's axis.
    enemy->setWorldPosition(glm::vec3(0.0f, -100.0f, 600.0f));
    enemy->addComponent(Ptr<GameObjectComponent>(new CharacterStatsComponent()));
    enemy->addComponent(Ptr<GameObjectComponent>(new CombatGearComponent()));
    // Health is a fraction of the full bar. Starting at 0.8 leaves room for hits and for healing,
    // and DelayedDamageAndHealing takes this value as the fill's first width.
    enemyStats().setHealth(0.8f);
  }
  // Dereferences the lookup unchecked, which relies on the constructor having added the stats
  // component. A test must not remove it from the enemy.
  CharacterStatsComponent& enemyStats() { return *enemy->findComponent<CharacterStatsComponent>(); }

  Ptr<GameObject> camera;
  Ptr<GameObject> enemy;
  UIEnemyMarker marker;
  UI3DHealthBar bar;
};

// The angle is in radians. The component lookup is not checked, so pass only a shape that carries
// a ClockworkComponent.
float clockAngle(const Shape* p_Shape)
{
  return p_Shape->getComponentByName<ClockworkComponent>()->getClockworkAngle();
}

TEST(EnemyMarkerSheet, EveryPartResolves)
{
  MarkerWorld world;
  const UIEnemyMarker& marker = world.marker;
  for (const Shape* part : {marker.rootShape, marker.lockFrameShape, marker.lockOverlayShape, marker.bracketShape,
                            marker.indicatorGroupShape, marker.secondaryMarkerAnchorShape, marker.secondaryMarkerShape,
                            marker.promptShape, marker.promptRingShape, marker.promptButtonShape, marker.finishingHintShape})
    EXPECT_NE(part, nullptr);
  EXPECT_FALSE(marker.rootShape->isVisible());
  // The zone table in HitZonesByFacing addresses these children by index, 0 to 7, so a sheet with
  // fewer of them or another order breaks that mapping.
  EXPECT_EQ(marker.indicatorGroupShape->getChildShapeCount(), 8u);
  EXPECT_NE(marker.getFinishingHintShape(), nullptr);
}

TEST(EnemyMarkerIndicators, HitZonesByFacing)
{
  MarkerWorld world;
  struct Case
  {
    uint16_t zone;
    bool front;
    uint32_t child;
  };
  // Zones count from 1 and children from 0, so zone 3 from the front is child 2. From behind, left
  // and right trade places: zone 3 gives child 3 and zone 4 gives child 2, and likewise zone 7
  // gives 7 and zone 8 gives 6. Zones 0 and 9 fall back to child 0, and so does zone 1, shown here
  // from behind.
  const Case cases[] = {{3, true, 2}, {4, true, 3}, {3, false, 3}, {4, false, 2}, {0, true, 0}, {1, false, 0},
                        {9, true, 0},  {9, false, 0}, {7, false, 7}, {8, false, 6}, {2, false, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(world.marker.getIndicatorShape(c.zone, c.front), world.marker.indicatorGroupShape->getChildShapeByIndex(c.child))
        << c.zone << (c.front ? " front" : " back");
  // Zone 10 is past the last known zone and yields null instead of a fallback child, so a caller
  // has to check the result.
  EXPECT_EQ(world.marker.getIndicatorShape(10u, true), nullptr);
}

TEST(EnemyMarkerIndicators, ProgressRingAndBarHeights)
{
  struct Case
  {
    const char* label;
    int32_t gear;
    float ring;
    float bar;
    bool detention;
    float angle;
    float height;
  };
  const float turn = 6.2831855f;
  // The ring's angle is the part still missing: progress 0.25 gives (1 - 0.25) * turn, and
  // progress 0 gives a whole turn. The bar's height shrinks as it fills, with limits set by the
  // gear: for gear 0 it runs from 38 when empty to 12 when full, while gear 1 reaches 7 when full
  // and gear 2 starts at 43 when empty. The detention case forces only the ring to 0; its bar
  // keeps the usual 12.
  const Case cases[] = {{"gear 0, full bar", 0, 0.25f, 1.0f, false, 0.75f * turn, 12.0f},
                        {"gear 0, empty bar", 0, 0.0f, 0.0f, false, turn, 38.0f},
                        {"gear 1, full bar", 1, 1.0f, 1.0f, false, 0.0f, 7.0f},
                        {"gear 2, empty bar", 2, 0.5f, 0.0f, false, 0.5f * turn, 43.0f},
                        {"detention centre before its quest item", 0, 0.25f, 0.0f, true, 0.0f, 12.0f}};
  for (const Case& c : cases)
  {
    MarkerWorld world;
    // The level is swapped after the marker was built, so the level's name has to be looked up
    // when the progress is set. A value cached in the marker's constructor would fail this case.
    if (c.detention)
      LevelManager::getInstance()->setMainLevel(Ptr<Level>(new Level(Name32("detention_center"))));
    Shape* indicator = world.marker.getIndicatorShape(3u, true);
    world.marker.setIndicatorProgress(indicator, c.gear, c.ring, 1, c.bar);
    EXPECT_NEAR(clockAngle(indicator->getChildShapeByIndex(2u)), c.angle, 1e-4f) << c.label;
    // The height sits on the first child of the bar, child 1 of the indicator, and not on the bar
    // shape itself.
    EXPECT_FLOAT_EQ(indicator->getChildShapeByIndex(1u)->getChildShapeByIndex(0u)->getSize().offsetY, c.height) << c.label;
    EXPECT_TRUE(indicator->getChildShapeByIndex(1u)->isVisible()) << c.label;
  }
}

TEST(EnemyMarkerIndicators, TargetedIndicatorDressing)
{
  MarkerWorld world;
  Shape* indicator = world.marker.getIndicatorShape(2u, true);
  // Resetting makes the bar transparent and hides child 0, which gives the checks after
  // showTargetedIndicator a known state to differ from.
  world.marker.resetIndicator(indicator);
  EXPECT_FLOAT_EQ(indicator->getChildShapeByIndex(1u)->getAlphaValue(), 0.0f);
  EXPECT_FALSE(indicator->getChildShapeByIndex(0u)->isVisible());
  TextComponent::setLocalizedString(Name32("hud_limb_arm"), "Arm");
  world.marker.showTargetedIndicator(indicator, ObjectID(Name32("hud_limb_arm")), 1, 0);
  const Shape* ring = indicator->getChildShapeByIndex(2u);
  EXPECT_EQ(ring->getComponentByName<ImageComponent>()->getImageName(), Name32(0x4ea7c8b0u));
  EXPECT_EQ(ring->getComponentByName<ClockworkComponent>()->getColor(), glm::vec4(0.309804f, 0.211765f, 0.0f, 1.0f));
  // The clockwork arc is cut from the ring's own image.
  EXPECT_EQ(ring->getComponentByName<ClockworkComponent>()->getImageName(), Name32(0x4ea7c8b0u));
  EXPECT_FALSE(indicator->getChildShapeByIndex(1u)->isVisible()); // item state 0: no bar
  EXPECT_TRUE(indicator->getChildShapeByIndex(0u)->isVisible());
  EXPECT_TRUE(indicator->getChildShapeByIndex(3u)->isVisible());
  const Shape* name = indicator->getChildShapeByLogicalName(Name32("name"));
  EXPECT_EQ(name->getComponentByName<TextComponent>()->getTextID(), Name32("hud_limb_arm"));
  const auto& played = TimedActionSequenceManager::getInstance()->getPlayed();
  // Guards the back() calls below, which are undefined on an empty list. Only the sequence played
  // last is checked, so nothing else may start one between showing the indicator and this point.
  ASSERT_FALSE(played.empty());
  EXPECT_EQ(played.back().name, Name32(0x327a0c8cu));
  EXPECT_EQ(played.back().target, name);
  world.marker.hideIndicator(indicator);
  EXPECT_FALSE(indicator->isVisible());
}

TEST(EnemyMarkerLock, FrameColourAndBracketEffects)
{
  const Tessel::Math2::Color alternate{0.811765f, 0.827451f, 0.870588f, 1.0f};
  struct Case
  {
    bool highlighted, useAlternate, secondary;
    glm::vec4 colour;
    bool first, second;
  };
  // The highlight wins: with all three flags set the frame is red and only the first corner effect
  // shows, although an alternate colour and the secondary effect were asked for. Without the
  // highlight, the same other flags give the alternate colour and the second effect. With no flag
  // set the frame is white and both effects are off.
  const Case cases[] = {{true, true, true, {1, 0, 0, 1}, true, false},
                        {false, true, true, {0.811765f, 0.827451f, 0.870588f, 1.0f}, false, true},
                        {false, false, false, {1, 1, 1, 1}, false, false}};
  for (const Case& c : cases)
  {
    MarkerWorld world;
    world.marker.setMarkerLockState(c.highlighted, c.useAlternate, alternate, c.secondary);
    EXPECT_EQ(world.marker.lockFrameShape->getComponentByName<ImageComponent>()->getImageColor(), c.colour);
    for (uint32_t i = 0u; i < world.marker.bracketShape->getChildShapeCount(); ++i)
    {
      const Shape* corner = world.marker.bracketShape->getChildShapeByIndex(i);
      EXPECT_EQ(corner->getChildShapeByIndex(0u)->isVisible(), c.first);
      EXPECT_EQ(corner->getChildShapeByIndex(1u)->isVisible(), c.second);
      // The particle effect has a switch of its own besides the shape's visibility, and the two
      // must change together.
      EXPECT_EQ(corner->getChildShapeByIndex(1u)->getComponentByName<Tessel::UI3D::ParticleEffectComponent>()->isParticleEffectEnabled(),
                c.second);
    }
  }
}

TEST(EnemyMarkerLock, ShowUpdateHideAndTheRing)
{
  MarkerWorld world;
  UIEnemyMarker& marker = world.marker;
  marker.showMarker(nullptr); // nothing without a target
  EXPECT_FALSE(marker.rootShape->isVisible());
  marker.showMarker(world.enemy.get());
  // The scale is set by showMarker itself, before any update has run.
  EXPECT_EQ(marker.lockFrameShape->getScale(), glm::vec3(0.75f));

  const glm::vec3 bottom = world.enemy->getWorldPosition();
  // With the enemy's foot at y -100 this puts the top at 120, and the midpoint passed as the
  // target point below is at y 10.
  const glm::vec3 top = bottom + glm::vec3(0.0f, 220.0f, 0.0f);
  marker.updateHitZoneMarker(true, (top + bottom) * 0.5f, false, top, bottom, false, glm::vec3(0.0f));
  EXPECT_TRUE(marker.rootShape->isVisible());
  EXPECT_TRUE(marker.bracketShape->isVisible());
  EXPECT_TRUE(marker.lockOverlayShape->isVisible());
  EXPECT_FALSE(marker.lockFrameShape->isVisible());
  EXPECT_GT(marker.bracketShape->getSize().scaleY, 0.0f);
  // The bracket's width follows from its projected height at a fixed ratio of 0.33, so it keeps
  // its shape at any distance.
  EXPECT_NEAR(marker.bracketShape->getSize().scaleX, 0.33f * marker.bracketShape->getSize().scaleY, 1e-5f);

  // Taken between the two updates. The target point then moves from the body's middle to its top,
  // and this copy is what shows that the prompt followed it.
  const Tessel::Math2::UVector2 before = marker.promptShape->getPosition();
  marker.updateHitZoneMarker(false, top, false, top, bottom, false, glm::vec3(0.0f));
  EXPECT_TRUE(marker.rootShape->isVisible());
  for (const Shape* hidden : {marker.bracketShape, marker.lockOverlayShape, marker.indicatorGroupShape, marker.secondaryMarkerShape})
    EXPECT_FALSE(hidden->isVisible());
  EXPECT_NE(marker.promptShape->getPosition().scaleY, before.scaleY); // the prompt still moves
  EXPECT_FLOAT_EQ(marker.promptShape->getPosition().offsetY, 110.0f);

  // Half progress is half a turn, about 3.14159 radians.
  marker.setRingProgress(true, 0.5f);
  EXPECT_NEAR(clockAngle(marker.promptRingShape), 3.14159f, 1e-4f);
  EXPECT_TRUE(marker.promptRingShape->isVisible());
  // The first argument decides: when it is false the ring is hidden and its angle goes back to 0,
  // and the 0.7 passed along is ignored.
  marker.setRingProgress(false, 0.7f);
  EXPECT_FLOAT_EQ(clockAngle(marker.promptRingShape), 0.0f);
  EXPECT_FALSE(marker.promptRingShape->isVisible());

  // Hiding is a fade that animates the alpha value, so the marker is not gone when the call
  // returns. resetMarkerAlpha cancels that fade, which matters when the marker is needed again
  // before it has ended.
  marker.hideMarker();
  EXPECT_TRUE(marker.rootShape->isPropertyAnimated(Name32("AlphaValue")));
  marker.resetMarkerAlpha();
  EXPECT_FALSE(marker.rootShape->isPropertyAnimated(Name32("AlphaValue")));
  // Hiding the marker's shape outright needs no fade.
  marker.setMarkerShapeVisible(false);
  EXPECT_FALSE(marker.rootShape->isVisible());
  marker.setMarkerShapeVisible(true);
  EXPECT_TRUE(marker.rootShape->isVisible());
}

TEST(HealthBarFloating, DelayedDamageAndHealing)
{
  MarkerWorld world;
  UI3DHealthBar& bar = world.bar;
  bar.showEnemyInfo(world.enemy.get());
  ASSERT_TRUE(bar.targetBarShape->isVisible());
  Shape* fill = bar.targetBarShape->getChildShapeByLogicalName(Name32(0xca950cb2u));
  Shape* damage = bar.targetBarShape->getChildShapeByLogicalName(Name32(0xea5b7f01u));
  // showEnemyInfo sets the fill to the current health at once, with no update and no animation
  // needed.
  EXPECT_FLOAT_EQ(fill->getScale().x, 0.8f);

  world.enemyStats().setHealth(0.77f); // a small hit: the damage part follows at once
  bar.update(0.016f, false);
  EXPECT_FLOAT_EQ(fill->getScale().x, 0.77f);
  EXPECT_TRUE(damage->isPropertyAnimated(kScaleName));
  EXPECT_FLOAT_EQ(bar.damageDelay, 0.0f);
  // The fill's child is scaled by the inverse of the fill, 1 / 0.77 or about 1.2987, so the two
  // cancel out and the child keeps its full width while the fill narrows.
  EXPECT_NEAR(fill->getChildShapeByIndex(0u)->getScale().x, 1.0f / 0.77f, 1e-4f);
  InterpolatorManager::getInstance()->update(0.1f);
  EXPECT_FLOAT_EQ(damage->getScale().x, 0.8f); // it closes on the width the fill had before the hit

  // The animation left from the small hit has to be stopped here, otherwise it could still be
  // running and the check that the big hit holds the damage part back would fail.
  damage->stopAnimatingProperty(kScaleName);
  world.enemyStats().setHealth(0.47f); // a big hit holds the damage part for a second
  bar.update(0.016f, false);
  // A loss of 0.3 starts the delay where the loss of 0.03 above did not. The update that notices
  // the hit takes nothing off the delay, so it reads a full 1.0 in spite of the 0.016 passed.
  EXPECT_FLOAT_EQ(bar.damageDelay, 1.0f);
  EXPECT_FALSE(damage->isPropertyAnimated(kScaleName));
  bar.update(0.5f, false);
  EXPECT_FLOAT_EQ(bar.damageDelay, 0.5f);
  EXPECT_FALSE(damage->isPropertyAnimated(kScaleName));
  // Only 0.5 of the delay is left, so a step of 0.6 ends it. The rest is clamped to 0 instead of
  // going to -0.1, and the damage part starts to move in the same update.
  bar.update(0.6f, false);
  EXPECT_FLOAT_EQ(bar.damageDelay, 0.0f);
  EXPECT_TRUE(damage->isPropertyAnimated(kScaleName));

  world.enemyStats().setHealth(0.6f); // healing animates the fill and snaps the damage part
  bar.update(0.016f, false);
  EXPECT_TRUE(fill->isPropertyAnimated(kScaleName));
  EXPECT_FALSE(damage->isPropertyAnimated(kScaleName));
  EXPECT_FLOAT_EQ(damage->getScale().x, 0.6f);

  bar.update(0.016f, true); // hidden: the bar is hidden and nothing else changes
  EXPECT_FALSE(bar.targetBarShape->isVisible());
  bar.hideEnemyInfo();
  EXPECT_FALSE(bar.target.isValid());
}

TEST(HealthBarFloating, AnchorsAtTheHeadBonesBindPose)
{
  MarkerWorld world;
  CharacterStatsBlueprint blueprint(Name32("hud_blueprint"));
  // The stats are given the address of a local object, so it must stay alive until the pointer is
  // cleared at the end of the test.
  world.enemyStats().setCharacterStatsBlueprint(&blueprint);
  world.enemy->addComponent(Ptr<GameObjectComponent>(new SkeletalAnimationComponent()));
  world.enemy->addComponent(Ptr<GameObjectComponent>(new ModelComponent()));
  Skeleton* skeleton = world.enemy->findComponent<ModelComponent>()->getSkeleton();
  skeleton->addBone(Name32("pelvis"), glm::vec3(0.0f, 90.0f, 0.0f));
  const uint16_t head = skeleton->addBone(Name32(0x4e166d70u), glm::vec3(0.0f, 150.0f, 0.0f));
  skeleton->setBonePosition(head, glm::vec3(0.0f, 60.0f, 40.0f)); // a crouch: the bar stays at the standing height
  world.bar.showEnemyInfo(world.enemy.get());
  // 0xFFFF stands for no bone: the offset then counts from the enemy itself. Its height is the
  // head's bind pose height plus a gap, 150 + 25 = 175, and the crouched position set above plays
  // no part.
  EXPECT_EQ(world.bar.targetBone, 0xFFFFu);
  EXPECT_EQ(world.bar.targetOffset, glm::vec3(0.0f, 175.0f, 0.0f));

  world.enemy->addQueryFlags(0x8000u); // this enemy's bar rides on the bone itself
  world.bar.showEnemyInfo(world.enemy.get());
  EXPECT_EQ(world.bar.targetBone, head);
  // Measured from the bone, only the gap of 25 remains as the offset.
  EXPECT_EQ(world.bar.targetOffset, glm::vec3(0.0f, 25.0f, 0.0f));

  // The query flag from the step above is still set, so this also shows that the blueprint's fixed
  // height takes precedence over riding on the bone.
  blueprint.m_HealthBarHeightFixed = true;
  world.bar.showEnemyInfo(world.enemy.get());
  EXPECT_EQ(world.bar.targetBone, 0xFFFFu);
  EXPECT_EQ(world.bar.targetOffset, glm::vec3(0.0f, 220.0f, 0.0f));
  // The blueprint was declared after the world and is destroyed before it, so without this line
  // the stats would hold a dangling pointer during the world's teardown.
  world.enemyStats().setCharacterStatsBlueprint(nullptr);
}

TEST(HealthBarFloating, TargetsThatGetNoBar)
{
  struct Case
  {
    const char* label;
    uint32_t blueprintFlags;
    uint32_t queryFlags;
    bool shown;
  };
  // Each refused case sets a single flag, so a failure points to the one rule that broke. The
  // plain enemy proves that merely having a blueprint does not suppress the bar.
  const Case cases[] = {{"plain enemy", 0u, 0u, true},
                        {"boss blueprint", 1u, 0u, false},
                        {"blueprint flag 8", 8u, 0u, false},
                        {"query flag 0x2000", 0u, 0x2000u, false}};
  for (const Case& c : cases)
  {
    MarkerWorld world;
    CharacterStatsBlueprint blueprint(Name32("hud_blueprint"));
    blueprint.m_Flags = c.blueprintFlags;
    world.enemyStats().setCharacterStatsBlueprint(&blueprint);
    world.enemy->addQueryFlags(c.queryFlags);
    world.bar.showEnemyInfo(world.enemy.get());
    EXPECT_EQ(world.bar.targetBarShape->isVisible(), c.shown) << c.label;
    // A refused enemy is not kept as the target either, so it is more than a hidden bar.
    EXPECT_EQ(world.bar.target.isValid(), c.shown) << c.label;
    world.enemyStats().setCharacterStatsBlueprint(nullptr);
  }
}

TEST(HealthBarFloating, LevelTextAndColour)
{
  // The shown level is not the stored one plus a constant: with the second argument at 1, level 23
  // becomes 25 and level 7 becomes 17. With it at 0, a stored level of 0 is shown as 1.
  EXPECT_EQ(UI3DHealthBar::displayedLevel(23u, 1), 25);
  EXPECT_EQ(UI3DHealthBar::displayedLevel(0u, 0), 1);
  EXPECT_EQ(UI3DHealthBar::displayedLevel(7u, 1), 17);
  struct Case
  {
    int32_t difference;
    glm::vec4 colour;
  };
  // The difference is the enemy's level minus the player's. From 2 upwards the colour stays the
  // same, as 2 and 5 show, while 1, 0 and a negative difference each have their own.
  const Case cases[] = {{2, {0.941176f, 0.290196f, 0.321569f, 1.0f}},
                        {5, {0.941176f, 0.290196f, 0.321569f, 1.0f}},
                        {1, {0.984314f, 0.811765f, 0.396078f, 1.0f}},
                        {0, {1.0f, 1.0f, 1.0f, 1.0f}},
                        {-3, {0.627451f, 0.694118f, 0.772549f, 1.0f}}};
  for (const Case& c : cases)
    EXPECT_EQ(UI3DHealthBar::levelColor(c.difference), c.colour) << c.difference;

  MarkerWorld world;
  world.enemyStats().setCharacterLevel(12u);
  // One level below the enemy, so reading this value too early would give the colour for a
  // difference of 1. The two checks for white below would then fail.
  world.stats().setCharacterLevel(11u);
  const Shape* level = world.bar.targetBarShape->getChildShapeByLogicalName(Name32(0x0a53d293u));
  const TextComponent* text = level->getComponentByName<TextComponent>();
  // Without the action-driven state there is no player level to compare with.
  world.bar.showEnemyInfo(world.enemy.get());
  EXPECT_TRUE(level->isVisible());
  EXPECT_EQ(std::string(text->getText().c_str()), "12");
  EXPECT_EQ(text->getColorText(), glm::vec4(1.0f));
  // Neither while that state has not met the player, whatever the scripted gameplay holds.
  world.startActionState(false);
  world.bar.showEnemyInfo(world.enemy.get());
  EXPECT_EQ(text->getColorText(), glm::vec4(1.0f));
  // The player's level comes from the stats the state holds.
  world.startActionState();
  // The enemy stays at level 12, so the difference is 12 minus the player's level: 9 gives 3 and
  // 14 gives -2. The bar has to be shown again after each change for the colour to be worked out
  // anew.
  const struct
  {
    uint32_t playerLevel;
    int32_t difference;
  } levels[] = {{11u, 1}, {12u, 0}, {9u, 3}, {14u, -2}};
  for (const auto& c : levels)
  {
    world.stats().setCharacterLevel(c.playerLevel);
    world.bar.showEnemyInfo(world.enemy.get());
    EXPECT_EQ(text->getColorText(), UI3DHealthBar::levelColor(c.difference)) << c.playerLevel;
  }
}

TEST(HealthBarFloating, ProjectedHeightStaysOnScreen)
{
  MarkerWorld world;
  world.enemy->setWorldPosition(glm::vec3(0.0f, -1000.0f, 300.0f)); // far below the view
  world.bar.showEnemyInfo(world.enemy.get());
  world.bar.update(0.016f, false);
  // The lower limit works out at -0.45; the extra 1e-5 only absorbs float rounding.
  EXPECT_GE(world.bar.targetBarShape->getPosition().scaleY, 0.5f - 0.95f - 1e-5f);
}
} // namespace

namespace
{
using Vantrel::CombatHelper;

// A blow whose attack power goes through a full super-armour meter flashes the bar's
// super-armour glow over the enemy the player has locked on, and lights the HUD's stagger
// frame for any enemy while the HUD is on (it is put away while the HUD is off).
TEST(HealthBarFloating, GameCoreLetterAStaggerThroughAFullMeterFlashesTheLockedEnemysBar)
{
  const Name32 kEffectEnabled(0x6F2356CAu);
  struct Case
  {
    const char* label;
    bool locked;
    bool hud;
    const char* barGlow;
    bool frameShown;
  };
  // The two effects have separate conditions: the bar's glow needs the lock, while the frame needs
  // only the HUD. The first case tells them apart, with the frame lit and the glow off.
  const Case cases[] = {{"not locked on", false, true, "false", true},
                        {"locked on", true, true, "true", true},
                        {"HUD off", false, false, "false", false}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    MarkerWorld world;
    // Added only when it is absent, so the enemy does not end up with two node components.
    if (world.enemy->findComponent<NodeComponent>() == nullptr)
      world.enemy->addComponent(Ptr<GameObjectComponent>(new NodeComponent()));
    Ptr<GameObject> attacker(new GameObject(Name32("hud_attacker")));
    attacker->addComponent(Ptr<GameObjectComponent>(new CharacterStatsComponent()));
    Vantrel::NextMainGameState& state = world.startActionState();
    // The lock is kept by the game state, so it can only be set once startActionState has returned
    // that state. It also has to be in place before the blow, which is when the glow is decided.
    if (c.locked)
      ASSERT_TRUE(state.setLockedTarget(world.enemy.get()));
    world.bar.showEnemyInfo(world.enemy.get());
    world.module->setHUDEnabled(c.hud);
    Shape* armour = world.bar.targetBarShape->getChildShapeByLogicalName(Name32(0xE102720Fu));
    ASSERT_NE(armour, nullptr);
    Shape* glow = armour->getChildShapeByIndex(0u);
    ASSERT_NE(glow, nullptr);
    // The glow must start switched off, or a "true" after the blow would prove nothing.
    ASSERT_EQ(glow->getPropertyValue(kEffectEnabled), "false");
    Shape* frame = world.shape(ObjectID(Name32(0x04786980u)));
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->getChildShapeByIndex(0u), nullptr);

    // A value of 1.0 is the full meter. It is set before the combatant records are made, so the
    // records are taken from an enemy that is ready for the blow.
    world.enemyStats().setSuperArmor(1.0f);
    world.enemyStats().setVulnerable(true);
    Skill skill(Name32("attack"));
    SkillInstance instance(&skill, attacker.get());
    GameMessage message;
    message.m_Source = attacker.get();
    SkillMessageReactionData reaction;
    // The attack power of 30 is well above the 10 given as super armour, which makes this the kind
    // of blow that goes through the full meter.
    reaction.attackPower = 30.0f;
    reaction.superArmor = 10.0f;
    CombatHelper::CombatantComponents attackerRecord = CombatHelper::CombatantComponents::of(attacker.get());
    CombatHelper::CombatantComponents defenderRecord = CombatHelper::CombatantComponents::of(world.enemy.get());
    CombatHelper::HitGearPieceInfo piece;
    piece.armored = true;
    CombatHelper::HitOutcomeFlags outcome;
    CombatHelper::applyHitOutcome(&message, &instance, attackerRecord, defenderRecord, reaction, piece, outcome);

    EXPECT_EQ(glow->getPropertyValue(kEffectEnabled), c.barGlow);
    // Visibility is checked only for the locked enemy. In the other cases the effect's own switch,
    // still "false", is what counts.
    if (c.locked)
      EXPECT_TRUE(glow->isVisible());
    EXPECT_EQ(frame->isVisible(), c.frameShown);
    if (c.frameShown)
    {
      EXPECT_TRUE(frame->getChildShapeByIndex(0u)->isVisible());
      EXPECT_EQ(frame->getChildShapeByIndex(0u)->getPropertyValue(kEffectEnabled), "true");
    }
    // The last case turns the HUD off, so it is turned on again before the world goes away and the
    // module is not left in the off state.
    world.module->setHUDEnabled(true);
  }
}
} // namespace
