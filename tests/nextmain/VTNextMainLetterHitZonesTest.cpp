// The locked target's hit zones and its finishing move against their steps: each indicator
// sits where its bone's bind point lies on the enemy, the bind point carried by the enemy's
// orientation and world scale, as the marker's own anchor is; the zone in force keeps a look of
// its own while a blow holds the aim; the aimed zone's bar shows how well its piece still holds
// on and its name the limb's; a finisher that left the player in the air puts the player back
// on the ground on real time.

#include "TesselCoreCameraComponent.h"
#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreModelComponent.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "TesselCoreTimer.h"
#include "VTActionStateWorld.h"
#include "VTUIEnemyMarker.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace NextMainLetterHitZonesTest
{
using namespace ActionStateTest;
using Vantrel::NextMainGameState;

// Where the marker sheet puts a shape centred on a world point (the camera of the main level).
glm::vec2 sheetPoint(const glm::vec3& p_World)
{
  const glm::vec2 at = CameraComponent::getTransformedPositionFor3DUI(p_World, nullptr, nullptr);
  return glm::vec2(at.x - 0.5f, 0.5f - at.y);
}

TEST(NextMainLetterHitZones, IndicatorsSitOnTheBonesOfAScaledAndTurnedTarget)
{
  const struct
  {
    const char* label;
    float scale;
    float yawDegrees;
  } cases[] = {
      {"plain", 1.0f, 0.0f},
      {"twice the size", 2.0f, 0.0f},
      {"half the size, turned", 0.5f, 90.0f},
  };
  for (const auto& c : cases)
  {
    World world;
    Tessel::UI3D::ShapeManager shapes;
    Vantrel::UIEnemyMarker marker;
    Ptr<GameObject> camera(new GameObject(Name32("letter_hit_zone_camera")));
    camera->addComponent(Ptr<GameObjectComponent>(new CameraComponent()));
    LevelManager::getInstance()->getMainLevel()->setActiveCamera(camera.get());

    Ptr<GameObject> enemy = world.makeCharacter("enemy", glm::vec3(0.0f, 0.0f, 600.0f));
    enemy->addComponent(Ptr<GameObjectComponent>(new ModelComponent()));
    enemy->findComponent<CharacterStatsComponent>()->setHealth(1.0f);
    enemy->findComponent<ActorControllerComponent>()->addActorFlags(0x10000u);
    enemy->setScale(glm::vec3(c.scale));
    enemy->setWorldOrientation(glm::angleAxis(glm::radians(c.yawDegrees), glm::vec3(0.0f, 1.0f, 0.0f)));
    Skeleton* skeleton = enemy->findComponent<ModelComponent>()->getSkeleton();
    skeleton->addBone(Name32("RigRoot"), glm::vec3(0.0f));
    const glm::vec3 bindPoints[2] = {glm::vec3(0.0f, 160.0f, 0.0f), glm::vec3(30.0f, 110.0f, 0.0f)};
    for (int32_t limb : {1, 2})
    {
      const Name32 bone(("letter_bone_" + std::to_string(limb)).c_str());
      world.addLimb(*enemy, limb, bone);
      skeleton->addBone(bone, bindPoints[limb - 1]);
    }

    NextMainGameState& state = *world.state;
    state.setLockedTarget(enemy.get());
    ASSERT_EQ(state.m_TargetHitZones.size(), 2u) << c.label;
    state.updateTargetMarkers(state.m_LockedTarget);
    for (const Vantrel::TargetHitZoneData& zone : state.m_TargetHitZones)
    {
      ASSERT_NE(zone.m_Indicator, nullptr) << c.label;
      const glm::vec3 world3 =
          enemy->getWorldPosition() + enemy->getWorldOrientation() * (bindPoints[zone.m_BodyPart - 1] * c.scale);
      const glm::vec2 expected = sheetPoint(world3);
      EXPECT_NEAR(zone.m_Indicator->getPosition().scaleX, expected.x, 1e-4f) << c.label << ", zone " << zone.m_BodyPart;
      EXPECT_NEAR(zone.m_Indicator->getPosition().scaleY, expected.y, 1e-4f) << c.label << ", zone " << zone.m_BodyPart;
    }
  }
}

// An enemy straight ahead of the player with an aimable piece on each of the given limbs, each
// on a bone of its own, and the marker that shows them (the shipped sheet).
struct LimbWorld
{
  explicit LimbWorld(std::initializer_list<int32_t> p_Limbs)
  {
    camera->addComponent(Ptr<GameObjectComponent>(new CameraComponent()));
    LevelManager::getInstance()->getMainLevel()->setActiveCamera(camera.get());
    enemy->addComponent(Ptr<GameObjectComponent>(new ModelComponent()));
    enemy->findComponent<CharacterStatsComponent>()->setHealth(1.0f);
    enemy->findComponent<ActorControllerComponent>()->addActorFlags(0x10000u);
    Skeleton* skeleton = enemy->findComponent<ModelComponent>()->getSkeleton();
    skeleton->addBone(Name32("RigRoot"), glm::vec3(0.0f));
    for (int32_t limb : p_Limbs)
    {
      const Name32 bone(("letter_limb_" + std::to_string(limb)).c_str());
      pieces[limb] = &world.addLimb(*enemy, limb, bone);
      skeleton->addBone(bone, glm::vec3(10.0f * limb, 100.0f, 0.0f));
    }
  }
  ~LimbWorld() { LevelManager::getInstance()->getMainLevel()->setActiveCamera(nullptr); }
  LimbWorld(const LimbWorld&) = delete;
  LimbWorld& operator=(const LimbWorld&) = delete;

  // The player picks a limb and the frame applies it and shows the markers, as the update does.
  void aimAt(int32_t p_Limb)
  {
    state.selectTargetLimb(p_Limb);
    state.applyRequestedHitZone();
    state.updateTargetMarkers(state.m_LockedTarget);
  }
  Tessel::UI3D::Shape* indicatorOf(int32_t p_Limb) const
  {
    for (const Vantrel::TargetHitZoneData& zone : state.m_TargetHitZones)
    {
      if (static_cast<int32_t>(zone.m_BodyPart) == p_Limb)
        return zone.m_Indicator;
    }
    return nullptr;
  }

  World world;
  Tessel::UI3D::ShapeManager shapes;
  Vantrel::UIEnemyMarker marker;
  NextMainGameState& state = *world.state;
  Ptr<GameObject> camera{new GameObject(Name32("letter_limb_camera"))};
  Ptr<GameObject> enemy = world.makeCharacter("enemy", glm::vec3(0.0f, 0.0f, 600.0f));
  CombatGearPieceComponent* pieces[9] = {};
};

float alphaOf(const Tessel::UI3D::Shape* p_Indicator, uint32_t p_Child)
{
  return p_Indicator->getChildShapeByIndex(p_Child)->getAlphaValue();
}

// A blow under way holds the hit zone in force while the player already picks the next one: the
// picked zone is dressed as the target, the zone in force fades its ring (child 2) and bar
// (child 1) in without the target's frame (children 0 and 3), and every other zone shows its
// ring and bar no more, at once. Once the blow is over the pick goes through and the zone left
// behind goes idle as the others.
TEST(NextMainLetterHitZones, TheZoneInForceIsShownSelectedWhileABlowHoldsTheAim)
{
  LimbWorld w({1, 2, 3});
  Skill& slash = w.world.addSkill(Name32("letter_limb_slash"));
  w.state.setLockedTarget(w.enemy.get());
  ASSERT_EQ(w.state.m_TargetHitZones.size(), 3u);
  w.aimAt(1);
  ASSERT_EQ(w.state.m_AimedHitZone, 1);
  w.world.run(slash, 0.5f);
  w.aimAt(2);
  ASSERT_EQ(w.state.m_AimedHitZone, 1) << "the blow holds the zone in force";

  Tessel::UI3D::Shape* inForce = w.indicatorOf(1);
  Tessel::UI3D::Shape* picked = w.indicatorOf(2);
  Tessel::UI3D::Shape* other = w.indicatorOf(3);
  ASSERT_TRUE(inForce != nullptr && picked != nullptr && other != nullptr);
  EXPECT_TRUE(picked->getChildShapeByIndex(0u)->isVisible());
  EXPECT_TRUE(picked->getChildShapeByIndex(3u)->isVisible());
  EXPECT_TRUE(inForce->isVisible());
  EXPECT_FALSE(inForce->getChildShapeByIndex(0u)->isVisible());
  EXPECT_FALSE(inForce->getChildShapeByIndex(3u)->isVisible());
  EXPECT_TRUE(other->isVisible());
  EXPECT_FLOAT_EQ(alphaOf(other, 1u), 0.0f);
  EXPECT_FLOAT_EQ(alphaOf(other, 2u), 0.0f);
  InterpolatorManager::getInstance()->update(0.5f);
  EXPECT_FLOAT_EQ(alphaOf(inForce, 1u), 1.0f);
  EXPECT_FLOAT_EQ(alphaOf(inForce, 2u), 1.0f);
  EXPECT_FLOAT_EQ(alphaOf(other, 2u), 0.0f);

  w.world.actor().deactivateSkill(slash.getName());
  w.aimAt(2);
  EXPECT_EQ(w.state.m_AimedHitZone, 2);
  EXPECT_FLOAT_EQ(alphaOf(inForce, 1u), 0.0f);
  EXPECT_FLOAT_EQ(alphaOf(inForce, 2u), 0.0f);
  EXPECT_FALSE(inForce->getChildShapeByIndex(0u)->isVisible());
}

// The aimed zone's bar fill grows as its piece comes loose (its attachment durability falls),
// whatever its wear: 12 pixels while it holds fast, 38 once it hangs by nothing.
TEST(NextMainLetterHitZones, TheAimedZonesBarShowsHowFastItsPieceStillHolds)
{
  const struct
  {
    const char* label;
    float durability;
    float attachment;
    float height;
  } cases[] = {
      {"worn, holding fast", 0.3f, 1.0f, 12.0f},
      {"whole, a quarter attached", 1.0f, 0.25f, 31.5f},
      {"worn, hanging by nothing", 0.8f, 0.0f, 38.0f},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.label);
    LimbWorld w({2});
    w.pieces[2]->setDurability(c.durability);
    w.pieces[2]->setDurabilityAttachment(c.attachment);
    w.state.setLockedTarget(w.enemy.get());
    w.aimAt(2);
    Tessel::UI3D::Shape* indicator = w.indicatorOf(2);
    ASSERT_NE(indicator, nullptr);
    EXPECT_FLOAT_EQ(indicator->getChildShapeByIndex(1u)->getChildShapeByIndex(0u)->getSize().offsetY, c.height);
  }
}

// The targeted indicator names its limb by the weak point's name text of the aimed piece, as the
// key-driven label does; a piece without one names nothing. The piece's item icon, an image's
// file path, is never the text.
TEST(NextMainLetterHitZones, TheTargetedIndicatorNamesItsLimbByItsWeakPointsNameText)
{
  const struct
  {
    const char* label;
    const char* nameText;
  } cases[] = {
      {"a named weak point", "ID_LETTER_LIMB_UPPER_ARM"},
      {"a weak point without a name", nullptr},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.label);
    ItemType plate(Name32("letter_limb_plate"));
    plate.setIconNameSmall(Name32("assets/textures/letter_limb_plate.dds"));
    LimbWorld w({3});
    w.pieces[3]->setItemType(&plate);
    if (c.nameText != nullptr)
      w.pieces[3]->setWeakpointNameStringID(Name32(c.nameText));
    w.state.setLockedTarget(w.enemy.get());
    w.aimAt(3);
    Tessel::UI3D::Shape* indicator = w.indicatorOf(3);
    ASSERT_NE(indicator, nullptr);
    Tessel::UI3D::Shape* name = indicator->getChildShapeByLogicalName(Name32("name"));
    ASSERT_NE(name, nullptr);
    const auto* text = name->getComponentByName<Tessel::UI3D::TextComponent>();
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->isTextEnabled());
    EXPECT_EQ(text->getTextID(), c.nameText != nullptr ? Name32(c.nameText) : Name32());
    w.pieces[3]->setItemType(nullptr);
  }
}

// The finisher is offered, decided and started through the state's own steps (the prompt decides
// it when it rises); the player leaves
// the ground during it (the controller no longer stands on anything) and is lifted. Once the
// sequence is over, the return to the ground where the finisher began runs on real time: the
// finisher's time dilation, or a stopped game clock, does not hold it.
TEST(NextMainLetterFinisher, TheReturnToTheGroundAfterAFinisherRunsOnRealTime)
{
  World world;
  Tessel::UI3D::ShapeManager shapes;
  Vantrel::UIEnemyMarker marker;
  TimedActionSequenceManager* sequences = TimedActionSequenceManager::getInstance();
  sequences->clear();
  for (const char* part : {"attacker", "target", "camera"})
    sequences->addSequence(Name32((std::string("Finisher_as_hand1_head_") + part).c_str()), Name32(), {}, 2.0f, Name32());
  world.player->addComponent(Ptr<GameObjectComponent>(new CharacterControllerComponent()));
  world.actor().setSkillSelectorName(Name32("hero_hand1"));
  world.stats().setManaAbsolute(300);
  Ptr<GameObject> enemy = world.makeCharacter("enemy", glm::vec3(0.0f, 0.0f, 300.0f));
  enemy->findComponent<CharacterStatsComponent>()->setHealth(0.1f);
  enemy->findComponent<ActorControllerComponent>()->addActorFlags(0x10000u);
  // The head's piece is worn through: its finisher severs it.
  CombatGearPieceComponent& head = world.addLimb(*enemy, 1, Name32("head"));
  head.m_FinisherWeight = 1;
  head.setDurability(0.0f);

  NextMainGameState& state = *world.state;
  ASSERT_TRUE(state.cachePlayerData());
  state.setLockedTarget(enemy.get());
  state.updateFinisherAvailability();
  ASSERT_TRUE(state.isFinisherAvailable());
  state.updateTargetMarkers(state.m_LockedTarget);
  state.activateFinisher();
  ASSERT_TRUE(state.isFinisherSequencePlaying());

  CharacterControllerComponent& character = *world.player->findComponent<CharacterControllerComponent>();
  character.setOnGround(false);
  state.updateFinisherGravity();
  EXPECT_FALSE(character.isAffectedByGravity());
  world.player->setWorldPosition(glm::vec3(0.0f, 250.0f, 0.0f));
  sequences->cancelActionSequence(state.m_FinisherSequence);
  ASSERT_FALSE(state.isFinisherSequencePlaying());

  Tessel::Core::Clock* gameClock = ClockManager::getInstance()->getClock(Name32("DefaultClock"));
  ASSERT_NE(gameClock, nullptr);
  gameClock->stop();
  state.updateFinisherGravity();
  InterpolatorManager::getInstance()->update(0.4f);
  gameClock->start();
  EXPECT_TRUE(character.isAffectedByGravity());
  EXPECT_NEAR(world.player->getWorldPosition().y, 0.0f, 1e-3f);
  // The prompt's shown mark is process-wide: with the lock gone it falls, as in play, so that
  // the next state does not start with a prompt it never offered.
  state.unlockTarget(false);
  state.updateFinisherAvailability();
  state.updateTargetMarkers(state.m_LockedTarget);
  sequences->clear();
}
} // namespace NextMainLetterHitZonesTest
