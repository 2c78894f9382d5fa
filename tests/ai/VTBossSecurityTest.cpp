// The security boss: leg hits add up until a leg knocks it into the stunned state, hits
// while stunned reach the stun parts and their loss the boss, ignored hits change nothing,
// the physics bones of legs and stun parts follow the state, the escape skill goes by the
// room a ray finds, the lock moves over legs and stun parts, the settings come back from a
// description, and a missing leg bone is never read.

#include "VTBossWorld.h"

#include "VTBossAIBehaviorSecurity.h"

#include "TesselCoreAttachToBoneComponent.h"
#include "TesselCorePhysics.h"
#include "TesselCorePhysicsSimulationComponent.h"
#include "TesselCorePhysicsSkeleton.h"
#include "TesselCoreRangedCombatComponent.h"

#include <gtest/gtest.h>

namespace VTAITest
{
namespace
{
using Vantrel::BossAIBehaviorSecurity;
using Vantrel::BossAIBehaviorSecurityData;
using Vantrel::eBossState;
namespace Names = Vantrel::SecurityNames;

// Fixture that builds everything the behaviour looks up (ragdoll bones, attached legs and stun
// parts, health) before starting it. New set-up that the behaviour reads at its start belongs
// ahead of the startBoss call.
class BossSecurity : public ::testing::Test
{
protected:
  BossSecurity()
  {
    // Both managers are singletons that outlive a test, so bones or walls left by another test
    // would change the results here. The destructor clears them again for the same reason.
    PhysicsSkeletonManager::getInstance()->clear();
    PhysicsScene::getInstance()->clear();
    PhysicsSkeleton* ragdoll = PhysicsSkeletonManager::getInstance()->create(Name32("security_ragdoll"));
    for (Name32 name : Names::legBoneNames)
      ragdoll->addPhysicsBone(name);
    for (Name32 name : Names::stunPartBoneNames)
      ragdoll->addPhysicsBone(name);
    physics().m_PhysicsSkeletonName = Name32("security_ragdoll");
    physics().m_CollisionGroup = 7u;
    auto* attach = new AttachToBoneComponent();
    // The Ptr takes over ownership here. The raw pointer stays usable below because the boss keeps
    // the component.
    boss.object->addComponent(Ptr<GameObjectComponent>(attach));
    for (uint32_t i = 0u; i < Names::kLegCount; ++i)
    {
      legs[i] = world.makeCharacter("leg");
      // Index i means the same leg in this array, in the name tables and in the data's tables. The
      // tests rely on that when they hit bone i and then look at legs[i].
      legs[i].object->setName(Names::legChildNames[i]);
      legs[i].stats().setLockable(true);
      legs[i].stats().setHealth(1.0f);
      attach->attachObject(legs[i].get());
    }
    for (uint32_t i = 0u; i < Names::kStunPartCount; ++i)
    {
      parts[i] = world.makeCharacter("part");
      parts[i].object->setName(Names::stunPartChildNames[i]);
      parts[i].stats().setLockable(true);
      // Health is set as a fraction of this total, so 1.0 means 100 points. The boss gets 1000
      // below, which lets a part's loss be compared with the boss's in points.
      parts[i].stats()._setExternalCombinedHealth(100);
      parts[i].stats().setHealth(1.0f);
      attach->attachObject(parts[i].get());
    }
    boss.stats()._setExternalCombinedHealth(1000);
    boss.stats().setHealth(1.0f);
    hitObjects[0] = Ptr<GameObject>(new GameObject(Names::legBoneNames[0]));
    hitObjects[1] = Ptr<GameObject>(new GameObject(Names::legBoneNames[1]));
    data = &BossWorld::startBoss<BossAIBehaviorSecurityData>(boss, behavior);
    data->setTarget(target.get(), true);
    // One update completes the set-up, including the ragdoll rebuild, so every test starts with
    // active leg bones.
    frames(1);
  }
  ~BossSecurity() override
  {
    AIWorld::ai(boss).stopBehavior();
    PhysicsSkeletonManager::getInstance()->clear();
    PhysicsScene::getInstance()->clear();
  }

  PhysicsSimulationComponent& physics() { return *boss.object->findComponent<PhysicsSimulationComponent>(); }
  // Reads the state from the static bone table. The bone must be one of those registered in the
  // constructor, since the lookup result is used without a check. In these tests 2 is an active
  // bone and 0 one that is off.
  uint8_t boneState(Name32 p_Bone) const
  {
    PhysicsBone* bone = PhysicsSkeletonManager::getInstance()->getByName(Name32("security_ragdoll"))->getPhysicsBone(p_Bone);
    return PhysicsBone::ms_Datas[bone->getIndex()].state;
  }
  // Runs separate updates rather than one long one, because some changes, such as the legs coming
  // back after a stun, take an extra frame.
  void frames(uint32_t p_Count, float p_Seconds = 1.0f / 30.0f)
  {
    for (uint32_t i = 0u; i < p_Count; ++i)
      AIWorld::ai(boss).updateAI(p_Seconds);
  }
  // A hit whose entry names the given hit objects, reported by the boss's own controller.
  SkillMessageReactionData hit(std::initializer_list<GameObject*> p_Objects, int32_t p_Damage)
  {
    GameMessageHitEntry entry;
    for (GameObject* object : p_Objects)
      entry.hitBones[entry.hitBoneCount++].object = object;
    return hitWith(&entry, p_Damage, &boss.actor());
  }
  // Sends one strike by the target straight to the hit handler and returns the reaction data as
  // the handler left it.
  SkillMessageReactionData hitWith(GameMessageHitEntry* p_Entry, int32_t p_Damage, ActorControllerComponent* p_Reporter)
  {
    VTCombatTest::Hit strike(target.get());
    strike.message.m_Flags = 0x100u;
    strike.message.m_HitCount = 1u;
    target.gear().m_AttackPowerFactor = 30.0f;
    target.gear().m_DamageTable[0][Vantrel::CombatHelper::Physical] = p_Damage;
    // A marker value: a handled hit sets it to 0, an ignored one leaves the 4, so the returned
    // data tells the two apart.
    strike.reaction.reactionType = 4;
    behavior.handleHitMessage(p_Reporter, target.get(), &strike.message, p_Entry, &strike.instance, strike.reaction);
    return strike.reaction;
  }

  BossWorld world;
  Combatant target = world.makeTarget(glm::vec3(0.0f, 0.0f, 300.0f));
  Combatant boss = world.makeBoss("security");
  Combatant legs[Names::kLegCount];
  Combatant parts[Names::kStunPartCount];
  // Hit entries carry only raw pointers, so these members keep the struck objects alive. Each is
  // named after a leg bone, which ties the hit to its leg.
  Ptr<GameObject> hitObjects[2];
  BossAIBehaviorSecurity behavior{nullptr};
  BossAIBehaviorSecurityData* data = nullptr;
};
} // namespace

TEST_F(BossSecurity, SetUpFindsLegsAndPartsAndActivatesTheLegBones)
{
  EXPECT_EQ(data->legStats[0].getLive(), &legs[0].stats());
  EXPECT_EQ(data->stunPartStats[4].getLive(), &parts[4].stats());
  EXPECT_TRUE(legs[1].object->isTicking());
  EXPECT_EQ(boneState(Names::legBoneNames[0]), 2u);
  EXPECT_EQ(boneState(Names::stunPartBoneNames[0]), 0u);
  // The changed bones made one ragdoll rebuild at the first update.
  EXPECT_FALSE(data->ragdollRefreshPending);
  EXPECT_TRUE(physics().isRagdollEnabled());
  EXPECT_EQ(data->noRagdollObjectNames.size(), 1u);
}

TEST_F(BossSecurity, LegHitsCountUntilTheBossIsStunned)
{
  // The limit lies between one hit and two: the first hit of 30 has to stay below 50, and the
  // second on the same leg has to reach it.
  data->setLegDamageThreshold(50.0f);
  data->setSecurityFlags(Vantrel::SecurityFlags::kLegsDamagedByHit);
  const SkillMessageReactionData first = hit({hitObjects[0].get()}, 30);
  EXPECT_GT(data->legDamage[0], 0.0f);
  EXPECT_FLOAT_EQ(data->legDamage[1], 0.0f);
  EXPECT_FALSE(data->isInState(eBossState::Stunned));
  // The reaction data is all zero after every handled hit; the boss's own health is untouched.
  EXPECT_EQ(first.healthChange, 0);
  EXPECT_EQ(first.reactionType, 0);
  EXPECT_FLOAT_EQ(boss.stats().getHealth(), 1.0f);
  ASSERT_FALSE(legs[0].object->getQueuedEvents().empty());
  EXPECT_EQ(legs[0].object->getQueuedEvents().back().name, ActorControllerComponent::EventHitBySkill);

  hit({hitObjects[0].get()}, 30);
  EXPECT_TRUE(data->isInState(eBossState::Stunned));
  // The leg bone is already off when the hit returns, with no update in between.
  EXPECT_EQ(boneState(Names::legBoneNames[0]), 0u);
  ASSERT_NE(data->reactionAnimation, nullptr);
  EXPECT_EQ(data->reactionAnimation->getName(), Names::stunReactionAnimations[0]);

  // While stunned, leg hits do nothing.
  const float before = data->legDamage[1];
  hit({hitObjects[1].get()}, 30);
  EXPECT_FLOAT_EQ(data->legDamage[1], before);
}

TEST_F(BossSecurity, DirectLegHitsWithoutTheFlagHurtTheLegAndANegativeValueShieldsIt)
{
  data->setSecurityFlags(0u);
  // The fixture gives the legs no point total, so this one needs 100 points before a loss can show
  // in its health.
  legs[0].stats()._setExternalCombinedHealth(100);
  legs[0].stats().setHealth(1.0f);
  hit({hitObjects[0].get()}, 30);
  EXPECT_FLOAT_EQ(data->legDamage[0], 0.0f);
  EXPECT_LT(legs[0].stats().getHealth(), 1.0f);

  // A negative sum marks the leg as shielded: the hit neither adds to the -1 nor sends the leg an
  // event.
  data->setLegDamage1(-1.0f);
  hit({hitObjects[1].get()}, 30);
  EXPECT_FLOAT_EQ(data->legDamage[1], -1.0f);
  EXPECT_TRUE(legs[1].object->getQueuedEvents().empty());
}

TEST_F(BossSecurity, IgnoredHitsLeaveEverythingAsItWas)
{
  data->setSecurityFlags(Vantrel::SecurityFlags::kIgnoreHits);
  const SkillMessageReactionData reaction = hit({hitObjects[0].get(), hitObjects[1].get()}, 30);
  EXPECT_EQ(reaction.reactionType, 4);
  EXPECT_FLOAT_EQ(data->legDamage[0], 0.0f);
  EXPECT_TRUE(legs[0].object->getQueuedEvents().empty());
}

TEST_F(BossSecurity, StunPartHitsPassTheirLossToTheBossFromTheirOwnSides)
{
  // A limit this low lets a single leg hit stun the boss, which is needed before the stun parts
  // can be hit.
  data->setLegDamageThreshold(1.0f);
  data->setSecurityFlags(Vantrel::SecurityFlags::kLegsDamagedByHit);
  hit({hitObjects[0].get()}, 30);
  ASSERT_TRUE(data->isInState(eBossState::Stunned));
  Ptr<GameObject> partHit(new GameObject(Names::stunPartBoneNames[2]));
  // The attacker stands in front (zone 1): parts[2] takes hits only from 16, 8 or 32.
  const int32_t bossBefore = boss.stats().getHealthAbsolute();
  hit({partHit.get()}, 30);
  EXPECT_FLOAT_EQ(parts[2].stats().getHealth(), 1.0f);
  EXPECT_EQ(boss.stats().getHealthAbsolute(), bossBefore);
  // Behind the boss it is hit, and the boss loses what the part lost.
  target.object->setWorldPosition(glm::vec3(0.0f, 0.0f, -300.0f));
  // The side is worked out from where the attacker stands now, so moving it from z 300 to z -300
  // is enough for the same hit to count.
  hit({partHit.get()}, 30);
  // The part began with 100 points. If 70 were left, the loss would be 30 and the boss would have
  // to drop from 1000 to 970.
  const int32_t lost = 100 - parts[2].stats().getHealthAbsolute();
  EXPECT_GT(lost, 0);
  EXPECT_EQ(boss.stats().getHealthAbsolute(), bossBefore - lost);
}

TEST_F(BossSecurity, StunnedBonesFollowTheTargetAndComeBackAfterTheReaction)
{
  // A known length of 1 second lets the single animation update of 1.5 seconds further down run
  // past the end of the reaction.
  SkeletalAnimationSystem::setAnimationLength(Names::stunReactionAnimations[1], 1.0f);
  // The event stuns the boss without any leg damage and picks reaction animation 1, whereas a hit
  // on leg 0 picks animation 0.
  boss.object->fireEvent(Names::kStunRequestEvent, nullptr);
  ASSERT_TRUE(data->isInState(eBossState::Stunned));
  ASSERT_NE(data->reactionAnimation, nullptr);
  EXPECT_EQ(data->reactionAnimation->getName(), Names::stunReactionAnimations[1]);
  data->reactionAnimation->setCycleType(0u);
  // Target in front and to the boss's left (+x): parts 1 and 3 active.
  target.object->setWorldPosition(glm::vec3(100.0f, 0.0f, 300.0f));
  // The stun part bones are chosen again during the update, so a moved target shows only after a
  // frame.
  frames(1);
  EXPECT_EQ(boneState(Names::stunPartBoneNames[1]), 2u);
  EXPECT_EQ(boneState(Names::stunPartBoneNames[3]), 2u);
  EXPECT_EQ(boneState(Names::stunPartBoneNames[4]), 0u);
  // Straight behind: only parts[2].
  target.object->setWorldPosition(glm::vec3(0.0f, 0.0f, -300.0f));
  frames(1);
  EXPECT_EQ(boneState(Names::stunPartBoneNames[2]), 2u);
  EXPECT_EQ(boneState(Names::stunPartBoneNames[1]), 0u);
  EXPECT_EQ(boneState(Names::stunPartBoneNames[3]), 0u);
  // The reaction ends: back to Attack with the stun parts off, the legs on a frame later.
  boss.object->findComponent<SkeletalAnimationComponent>()->update(1.5f);
  frames(1);
  EXPECT_TRUE(data->isInState(eBossState::Attack));
  EXPECT_EQ(boneState(Names::stunPartBoneNames[2]), 0u);
  EXPECT_EQ(boneState(Names::legBoneNames[0]), 0u);
  frames(1);
  EXPECT_EQ(boneState(Names::legBoneNames[0]), 2u);
  // The lengths are kept statically and would otherwise carry over into later tests.
  SkeletalAnimationSystem::clearAnimationLengths();
}

TEST_F(BossSecurity, EscapeSkillGoesByTheRoomBehindAndInFront)
{
  Skill& evade = world.addSkill("evade");
  Skill& jump = world.addSkill("jump");
  SkillManager::getInstance()->removeSkill(&evade);
  SkillManager::getInstance()->removeSkill(&jump);
  Skill evadeSkill(Names::kEvadeSkill);
  Skill jumpSkill(Names::kRocketJumpSkill);
  // The sign gives the direction and the size the room needed: evading goes 400 back, the jump 600
  // forward. A wall 200 behind rules out evading. The jump then fits in front of a wall at 900 but
  // not at 500, and with an open front it is judged by the 200 found behind, which is too little.
  evadeSkill.m_TargetDistanceDesired = -400.0f;
  jumpSkill.m_TargetDistanceDesired = 600.0f;
  SkillManager::getInstance()->addSkill(&evadeSkill);
  SkillManager::getInstance()->addSkill(&jumpSkill);
  const struct
  {
    const char* name;
    float wallBehind;  // 0: none
    float wallInFront; // 0: none
    // In these rows 3 allows both skills, 1 only the jump and 0 neither. They count only while
    // respect is true.
    uint32_t flags;
    bool respect;
    Name32 expected;
  } cases[] = {
      {"nothing in the way: evade", 0.0f, 0.0f, 3u, true, Names::kEvadeSkill},
      // Nothing in front keeps the room found behind: the jump is judged by it.
      {"wall behind, open front: judged by the room behind", 200.0f, 0.0f, 3u, true, Name32::Blank},
      {"wall behind, far wall in front: jump", 200.0f, 900.0f, 3u, true, Names::kRocketJumpSkill},
      {"wall behind, front short: none", 200.0f, 500.0f, 3u, true, Name32::Blank},
      {"evade not allowed: jump", 0.0f, 0.0f, 1u, true, Names::kRocketJumpSkill},
      {"nothing allowed", 0.0f, 0.0f, 0u, true, Name32::Blank},
      {"follow-up ignores the flags", 0.0f, 0.0f, 0u, false, Names::kEvadeSkill},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Walls from the previous row would still stop the ray.
    PhysicsScene::getInstance()->clear();
    // The face towards the boss lies exactly at the given distance: 200 makes a box from z -210 to
    // z -200, with the boss at the origin.
    if (c.wallBehind > 0.0f)
      PhysicsScene::getInstance()->addBox(glm::vec3(-500.0f, 0.0f, -c.wallBehind - 10.0f),
                                          glm::vec3(500.0f, 1000.0f, -c.wallBehind), Name32("wall"), 1u);
    if (c.wallInFront > 0.0f)
      PhysicsScene::getInstance()->addBox(glm::vec3(-500.0f, 0.0f, c.wallInFront),
                                          glm::vec3(500.0f, 1000.0f, c.wallInFront + 10.0f), Name32("wall"), 1u);
    data->setSecurityFlags(c.flags);
    Skill* chosen = behavior.chooseEscapeSkill(data, c.respect);
    // No skill comes back as a null pointer, which is turned into the blank name so that one
    // column can hold both outcomes.
    EXPECT_EQ(chosen != nullptr ? chosen->getName() : Name32::Blank, c.expected);
  }
  // The manager was given pointers to local objects, so they have to be taken out before this
  // function returns.
  SkillManager::getInstance()->removeSkill(&evadeSkill);
  SkillManager::getInstance()->removeSkill(&jumpSkill);
}

TEST_F(BossSecurity, LockMovesBetweenLegsAndAroundTheStunParts)
{
  AIComponent& ai = AIWorld::ai(boss);
  EXPECT_TRUE(behavior.hasCustomLockTargetFinder());
  // There are two legs, so the next one is simply the other. An object that is not a leg, like the
  // target below, has no successor.
  EXPECT_EQ(behavior.findNextLockTarget(&ai, legs[0].get(), 0), legs[1].get());
  EXPECT_EQ(behavior.findNextLockTarget(&ai, legs[1].get(), 0), legs[0].get());
  EXPECT_EQ(behavior.findNextLockTarget(&ai, target.get(), 0), nullptr);

  // The state decides which group the lock moves over: from here on it is the stun parts instead
  // of the legs.
  data->setState(static_cast<uint8_t>(eBossState::Stunned));
  data->setTarget(nullptr, true);
  // Without a target every lockable part qualifies: forwards (6) from 4 is 0, backwards from 0 is 4.
  EXPECT_EQ(behavior.findNextLockTarget(&ai, parts[4].get(), 6), parts[0].get());
  EXPECT_EQ(behavior.findNextLockTarget(&ai, parts[0].get(), 1), parts[4].get());
  parts[4].stats().setLockable(false);
  // Going backwards from 0 wraps round to 4, which can no longer be locked, so the search goes on
  // to 3.
  EXPECT_EQ(behavior.findNextLockTarget(&ai, parts[0].get(), 1), parts[3].get());
}

// Needs no fixture, since descriptions and data can be used without an actor or a running
// behaviour.
TEST(BossSecurityData, SettingsComeBackFromTheDescription)
{
  Vantrel::BossAIBehaviorSecurityDataDesc desc;
  EXPECT_FLOAT_EQ(desc.legDamageThreshold, 200.0f);
  EXPECT_EQ(desc.securityFlags, 3u);
  desc.legDamageThreshold = 90.0f;
  desc.securityFlags = 0x10u;
  desc.boneSpeedLimit = 4.0f;
  BossAIBehaviorSecurityData data;
  data.initFromDescription(desc);
  EXPECT_FLOAT_EQ(data.getLegDamageThreshold(), 90.0f);
  EXPECT_EQ(data.getSecurityFlags(), 0x10u);
  EXPECT_FLOAT_EQ(data.getBoneSpeedLimit(), 4.0f);
  // A new description starts with 200 and 3, so reading 90 and 0x10 from it proves that the save
  // wrote them.
  Vantrel::BossAIBehaviorSecurityDataDesc saved;
  data.saveToDescription(saved);
  EXPECT_FLOAT_EQ(saved.legDamageThreshold, 90.0f);
  EXPECT_EQ(saved.securityFlags, 0x10u);
}

TEST_F(BossSecurity, LegSpeedFlagsReadOnlyBonesThatExist)
{
  Skeleton& skeleton = BossWorld::skeleton(boss.get());
  skeleton.addBone(Names::legSpeedBoneNames[0], glm::vec3(0.0f));
  // Rebuild the tables with the skeleton in place: leg 1's bone is missing.
  data->legStats[0] = nullptr;
  // Clearing the first leg's stats above makes this update look up the legs and their bones again,
  // now that the skeleton has a bone to find.
  frames(1);
  EXPECT_EQ(data->legBoneIndex[0], 0u);
  EXPECT_EQ(data->legBoneIndex[1], Skeleton::kNoBone);
  skeleton.setBoneTransform(0u, glm::vec3(0.0f, 0.0f, 10.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  // The bone has moved 10 units in 0.1 seconds, about 100 units a second, which is over the limit.
  // The other leg has no bone and must stay at false.
  frames(1, 0.1f);
  EXPECT_TRUE(data->getLegBoneFast0());
  EXPECT_FALSE(data->getLegBoneFast1());
  // With dt 0 both flags are down.
  skeleton.setBoneTransform(0u, glm::vec3(0.0f, 0.0f, 50.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  // The bone jumps another 40 units, but without elapsed time there is no speed to work out, so
  // the flag drops instead of keeping its last value.
  frames(1, 0.0f);
  EXPECT_FALSE(data->getLegBoneFast0());
}

TEST_F(BossSecurity, TheStunReactionDelaysTheRangedEntries)
{
  auto* ranged = new RangedCombatComponent();
  RangedCombatComponent::Entry entry;
  entry.words[20] = 2.0f;
  ranged->addEntry(entry);
  boss.object->addComponent(Ptr<GameObjectComponent>(ranged));
  // Called directly, so the delay is tested without a leg hit or a stun request event.
  behavior.playStunReaction(&AIWorld::ai(boss), 1u);
  EXPECT_FLOAT_EQ(ranged->getEntry(0u).words[19], 3.0f);
  // Already stunned: a second request changes nothing.
  ranged->getEntry(0u).words[19] = 0.0f;
  // The delay was put back to 0 just before, so a second write by this call would show.
  behavior.playStunReaction(&AIWorld::ai(boss), 1u);
  EXPECT_FLOAT_EQ(ranged->getEntry(0u).words[19], 0.0f);
}
} // namespace VTAITest
