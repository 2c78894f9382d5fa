// The hunter: its cloak events drop the player's lock-on, fade and restore its marker and
// health bar and start a relocation around the player while it is invisible; hits end a
// relocation with the forced reaction; incoming attacks make it dodge and never reach the
// enemy base; a destroyed cloaking device keeps its parts hidden.

#include "VTEnemyFamilyWorld.h"

#include "TesselCoreInterpolator.h"
#include "TesselCoreModelComponent.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "VTEnemyAIBehaviorHunter.h"
#include "VTGameplay.h"
#include "VTNextMainGameState.h"

namespace VTAITest
{
namespace
{
using Vantrel::EnemyAIBehaviorDataHunter;
using Vantrel::EnemyAIBehaviorHunter;

// Drives a hunter by hand through events, hits, game messages and single updates, then checks its
// components, the locked target and its behaviour data. Much of it turns on m_Relocating: the
// cloak event sets it while the cloak model is invisible, an update clears it once the position
// animation has gone, and the relocation end event clears it directly. Tests therefore choose the
// cloak's visibility before they fire the event, and advance either the interpolators or the
// behaviour, depending on which half of the relocation they look at.
class EnemyHunter : public ::testing::Test
{
protected:
  EnemyHunter()
  {
    // The cloak is the model of the actor's first child.
    Ptr<GameObject> cloak(new GameObject(Name32("cloak")));
    cloak->addComponent(Ptr<GameObjectComponent>(new ModelComponent()));
    // It has to be the first child added, because setCloaked looks it up at index 0.
    actor.object->addChild(cloak);
    actor.object->addComponent(Ptr<GameObjectComponent>(new SkeletalAnimationComponent()));
    EnemyFamilyWorld::startEnemy(actor, behavior);
    data().setTarget(player.get(), true);
    actor.actor().setFollowTarget(player.get());
  }
  ~EnemyHunter() override
  {
    // A test may end with the hunter still locked, so the lock is released while the actor exists.
    world.next->setLockedTarget(nullptr);
    AIWorld::ai(actor).stopBehavior();
  }

  EnemyAIBehaviorDataHunter& data() { return EnemyFamilyWorld::dataOf<EnemyAIBehaviorDataHunter>(actor); }
  // Calls the handler directly, so the test picks the sender and can check the effects as soon as
  // this returns.
  void fire(Name32 p_Event, GameObject* p_Sender)
  {
    EventArgs args(p_Sender, p_Event, 0u);
    behavior.onEvent(&AIWorld::ai(actor), &data(), args);
  }
  void setCloaked(bool p_Cloaked)
  {
    actor.object->getChildByIndex(0u)->findComponent<ModelComponent>()->setModelVisible(!p_Cloaked);
  }

  EnemyFamilyWorld world;
  Combatant player = world.makeTarget(glm::vec3(0.0f, 0.0f, 300.0f));
  Combatant actor = world.makeAIActor("hunter");
  EnemyAIBehaviorHunter behavior{nullptr};
  // Declared ahead of the marker and the health bar, so it is built before them and destroyed
  // after them.
  Tessel::UI3D::ShapeManager shapes;
  Vantrel::UIEnemyMarker marker;
  Vantrel::UI3DHealthBar healthBar;
};
} // namespace

TEST_F(EnemyHunter, EventListHoldsItsFourEventsAfterTheAgileOnes)
{
  AIEventList agile;
  // The qualified call bypasses the hunter's override and yields the agile list alone, which gives
  // the index where the hunter's own events begin.
  behavior.EnemyAIBehaviorAgile::getEventList(agile);
  AIEventList list;
  behavior.getEventList(list);
  // Every name fits: a full list would drop the last ones.
  ASSERT_EQ(list.size(), agile.size() + 4u);
  const uint32_t first = agile.size();
  EXPECT_EQ(list[first], EnemyAIBehaviorHunter::kMarkerRestoreEvent);
  EXPECT_EQ(list[first + 1u], EnemyAIBehaviorHunter::kMarkerFadeEvent);
  EXPECT_EQ(list[first + 2u], EnemyAIBehaviorHunter::kCloakedEvent);
  EXPECT_EQ(list[first + 3u], EnemyAIBehaviorHunter::kRelocationEndEvent);
}

// Visible, the cloak event only drops the lock; cloaked, the hunter also relocates unless
// its data forbids it.
TEST_F(EnemyHunter, CloakEventUnlocksAndRelocatesOnlyWhileInvisible)
{
  const struct
  {
    const char* name;
    bool cloaked;
    bool allowed;
    bool relocates;
  } cases[] = {{"visible", false, true, false}, {"cloaked", true, true, true}, {"cloaked, not allowed", true, false, false}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Undoes what the previous case left behind. The cloaked case ends with the flag at 1, the
    // animation running and a factor of 3, all of which would fail the case after it.
    data().m_Relocating = 0;
    actor.object->stopAnimatingProperty(EnemyAIBehaviorHunter::kRelocationProperty);
    actor.object->findComponent<CharacterControllerComponent>()->setVegetationForceFactor(1.0f);
    setCloaked(c.cloaked);
    data().m_RelocateWhenCloaked = c.allowed;
    // Each cloak event drops the lock, so it is taken again for every case.
    ASSERT_TRUE(world.next->setLockedTarget(actor.get()));
    fire(EnemyAIBehaviorHunter::kCloakedEvent, actor.get());
    EXPECT_EQ(world.next->getLockedTarget(), nullptr);
    EXPECT_EQ(data().m_Relocating, c.relocates ? 1 : 0);
    EXPECT_EQ(actor.object->isPropertyAnimated(EnemyAIBehaviorHunter::kRelocationProperty), c.relocates);
    EXPECT_EQ(actor.object->findComponent<CharacterControllerComponent>()->getVegetationForceFactor(),
              c.relocates ? 3.0f : 1.0f);
    // Binds only the relocating case, where a change of team leader must be refused; for the
    // others the expression is false whatever the data answers.
    EXPECT_FALSE(data().allowsTeamLeaderChange() && c.relocates);
  }
}

TEST_F(EnemyHunter, RelocationPointsLieOnThePlayersAxes)
{
  // Turns the player so that its axes differ from the world's; points laid out on world axes would
  // fail below.
  player.object->setWorldOrientation(glm::angleAxis(0.7f, glm::vec3(0.0f, 1.0f, 0.0f)));
  // The point varies from call to call, so many are sampled.
  for (int draw = 0; draw < 40; ++draw)
  {
    // The inverse orientation brings the offset into the player's own space, where a point on an
    // axis has a single non-zero component.
    const glm::vec3 offset = glm::inverse(player.object->getWorldOrientation()) *
                             (EnemyAIBehaviorHunter::getRelocationPoint() - player.object->getWorldPosition());
    const float distance = glm::length(offset);
    EXPECT_GE(distance, 300.0f - 1e-2f);
    EXPECT_LE(distance, 550.0f + 1e-2f);
    // On one axis: the other two components vanish.
    const int zeros = (std::fabs(offset.x) < 1e-2f) + (std::fabs(offset.y) < 1e-2f) + (std::fabs(offset.z) < 1e-2f);
    // An offset of (400, 0, 0) counts two zeros. Three cannot occur, since the length is at least
    // about 300.
    EXPECT_EQ(zeros, 2) << offset.x << " " << offset.y << " " << offset.z;
  }
}

// The relocation animates the character controller's position on real time: the hunter's
// controller and node end on one of the player's axes, whatever the game clock does.
TEST_F(EnemyHunter, RelocationMovesTheHunterOnRealTime)
{
  setCloaked(true);
  const glm::vec3 start = actor.object->getWorldPosition();
  fire(EnemyAIBehaviorHunter::kCloakedEvent, actor.get());
  ASSERT_TRUE(actor.object->isPropertyAnimated(EnemyAIBehaviorHunter::kRelocationProperty));
  // Advances only the interpolators, by enough to finish the movement in one step; the behaviour
  // itself is not updated here.
  InterpolatorManager::getInstance()->update(2.0f);
  EXPECT_FALSE(actor.object->isPropertyAnimated(EnemyAIBehaviorHunter::kRelocationProperty));
  const glm::vec3 offset = actor.object->getWorldPosition() - player.object->getWorldPosition();
  EXPECT_GT(glm::length(actor.object->getWorldPosition() - start), 1.0f);
  EXPECT_GE(glm::length(offset), 300.0f - 1e-2f);
  const auto* controller = actor.object->findComponent<CharacterControllerComponent>();
  ASSERT_FALSE(controller->m_Placements.empty());
  // The last position given to the controller must equal the node's exactly, or the two would have
  // drifted apart.
  EXPECT_EQ(controller->m_Placements.back(), actor.object->getWorldPosition());
}

TEST_F(EnemyHunter, RelocationHoldsTheAgileStepsUntilItsMovementEnds)
{
  setCloaked(true);
  fire(EnemyAIBehaviorHunter::kCloakedEvent, actor.get());
  ASSERT_EQ(data().m_Relocating, 1);
  EXPECT_FALSE(behavior.tryActivateComboSkill(&AIWorld::ai(actor), &data(), Name32("slash")));
  // The animation is still in place, so this update must leave the flag set.
  behavior.update(&AIWorld::ai(actor), &data(), 0.1f);
  EXPECT_EQ(data().m_Relocating, 1);
  // Ends the movement by hand; the flag stays set until the next update notices that the animation
  // is gone.
  actor.object->stopAnimatingProperty(EnemyAIBehaviorHunter::kRelocationProperty);
  behavior.update(&AIWorld::ai(actor), &data(), 0.1f);
  EXPECT_EQ(data().m_Relocating, 0);
  EXPECT_EQ(actor.object->findComponent<CharacterControllerComponent>()->getVegetationForceFactor(), 1.0f);
  EXPECT_TRUE(data().allowsTeamLeaderChange());
}

TEST_F(EnemyHunter, RelocationEndEventRecoversTheHunter)
{
  // Set without a cloak event or an animation, so that the end event alone accounts for the
  // recovery.
  data().m_Relocating = 1;
  // The sender is the player, not the hunter, and the hunter recovers all the same.
  fire(EnemyAIBehaviorHunter::kRelocationEndEvent, player.get());
  EXPECT_EQ(data().m_Relocating, 0);
  EXPECT_EQ(actor.actor().getActorState(), 19u);
  const auto& played = TimedActionSequenceManager::getInstance()->getPlayed();
  ASSERT_FALSE(played.empty());
  EXPECT_EQ(played.back().name, EnemyAIBehaviorHunter::kRecoverSequence);
  EXPECT_EQ(played.back().object, actor.get());
}

TEST_F(EnemyHunter, MarkerAndHealthBarFadeAndComeBackForTheLockedHunter)
{
  ASSERT_TRUE(world.next->setLockedTarget(actor.get()));
  fire(EnemyAIBehaviorHunter::kMarkerFadeEvent, actor.get());
  Tessel::UI3D::Shape* markerShape = marker.getMarkerShape();
  ASSERT_NE(markerShape, nullptr);
  const Name32 alpha("AlphaValue");
  EXPECT_TRUE(markerShape->isPropertyAnimated(alpha));
  EXPECT_TRUE(healthBar.getBarShape()->isPropertyAnimated(alpha));
  // Restored only when the sender is the locked target.
  fire(EnemyAIBehaviorHunter::kMarkerRestoreEvent, player.get());
  // The player is not the locked target, so its restore event leaves the fade running.
  EXPECT_TRUE(markerShape->isPropertyAnimated(alpha));
  fire(EnemyAIBehaviorHunter::kMarkerRestoreEvent, actor.get());
  EXPECT_FALSE(markerShape->isPropertyAnimated(alpha));
  EXPECT_FALSE(healthBar.getBarShape()->isPropertyAnimated(alpha));
  // Full alpha holds only because the fade was stopped as well; a running animation of the same
  // property would write over it.
  EXPECT_EQ(markerShape->getAlphaValue(), 1.0f);
}

TEST_F(EnemyHunter, HitDuringARelocationStopsItWithTheForcedReaction)
{
  setCloaked(true);
  fire(EnemyAIBehaviorHunter::kCloakedEvent, actor.get());
  ASSERT_TRUE(actor.object->isPropertyAnimated(EnemyAIBehaviorHunter::kRelocationProperty));
  VTCombatTest::Hit hit(player.get());
  hit.message.setMessageType(0x80u);
  behavior.handleHitMessage(&actor.actor(), player.get(), &hit.message, nullptr, &hit.instance, hit.reaction);
  EXPECT_FALSE(actor.object->isPropertyAnimated(EnemyAIBehaviorHunter::kRelocationProperty));
  // The handler writes its answer into the reaction passed to it, so the forced type and name are
  // read back from there.
  EXPECT_EQ(hit.reaction.reactionType, 11);
  EXPECT_EQ(hit.reaction.reactionName, EnemyAIBehaviorHunter::kForcedReaction);
  // The hit restores the factor itself, with no update in between.
  EXPECT_EQ(actor.object->findComponent<CharacterControllerComponent>()->getVegetationForceFactor(), 1.0f);
}

TEST_F(EnemyHunter, DamagingMessagesMakeItLockableAndIncomingAttacksStopThere)
{
  // Starts unlockable so that the change made by the message can be seen.
  actor.stats().setLockable(false);
  GameMessage damaging;
  damaging.setMessageType(0x100u);
  behavior.onGameMessage(&AIWorld::ai(actor), &data(), &damaging);
  EXPECT_TRUE(actor.stats().getLockable());

  GameMessage incoming;
  incoming.setMessageType(64u);
  // Both values start away from the expected 99 and 0, so the checks prove that the handler wrote
  // them.
  data().m_StrikeTimer = 0.0f;
  data().EvadeCurrentProbability = 0.8f;
  EXPECT_FALSE(behavior.onGameMessage(&AIWorld::ai(actor), &data(), &incoming));
  EXPECT_EQ(data().m_StrikeTimer, 99.0f);
  EXPECT_EQ(data().EvadeCurrentProbability, 0.0f);

  // A hunter of the one spawn that ignores incoming attacks does nothing at all.
  GameObject spawn(EnemyAIBehaviorHunter::kPassiveSpawnName);
  // The spawn is recognised through the name of the actor's creator.
  actor.object->setCreator(&spawn);
  data().m_StrikeTimer = 0.0f;
  EXPECT_FALSE(behavior.onGameMessage(&AIWorld::ai(actor), &data(), &incoming));
  // The return value is false on both paths; the untouched timer is what tells ignoring the attack
  // from handling it.
  EXPECT_EQ(data().m_StrikeTimer, 0.0f);
  // The spawn is a local that dies before the fixture, so the actor must not keep pointing to it.
  actor.object->setCreator(nullptr);
}

TEST_F(EnemyHunter, DestroyedCloakingDeviceKeepsItsPartsHidden)
{
  Ptr<GameObject> body(new GameObject(Name32("upperbody")));
  Ptr<GameObject> device(new GameObject(Name32("upperbody")));
  // The model sits on the inner of two nested objects with the same name, so the lookup has to go
  // past the outer one.
  device->addComponent(Ptr<GameObjectComponent>(new ModelComponent()));
  body->addChild(device);
  actor.object->addChild(body);
  auto* model = device->findComponent<ModelComponent>();
  // A baseline update with the device intact: all parts stay visible.
  behavior.update(&AIWorld::ai(actor), &data(), 0.1f);
  EXPECT_EQ(model->getSubModelVisibilityFlags(), 0xFFFFFFFFu);
  actor.object->findComponent<GenericDataComponent>()->setBoolVariable(EnemyAIBehaviorHunter::kCloakingDeviceDestroyed, true);
  for (int frame = 0; frame < 2; ++frame)
  {
    // Shows the parts again before each update, so hiding them once is not enough. The update
    // clears bits 3 to 5: 0xFF without 0x38 is 0xC7.
    model->setSubModelVisibilityFlags(0xFFu);
    behavior.update(&AIWorld::ai(actor), &data(), 0.1f);
    EXPECT_EQ(model->getSubModelVisibilityFlags(), 0xC7u);
  }
}

TEST_F(EnemyHunter, CloakSkillsAnnounceTheirEnd)
{
  Skill cloak(Name32(0xB6C1A1CEu));
  SkillInstance instance(&cloak, actor.get());
  data().onSkillInstanceFinished(&instance);
  uint32_t fired = 0u;
  // Counts the matches instead of stopping at the first, so an end announced twice fails too.
  for (const GameObject::EventRecord& record : actor.object->getFiredAnimationEvents())
    fired += record.name.getHash() == 0x167E2F16u && record.flags == 5u ? 1u : 0u;
  EXPECT_EQ(fired, 1u);
}
} // namespace VTAITest
