// The combat limbs prototype: its limbs' gear follows the guard in force, aimed hits meet a
// guard part or wear the limb, blocks during its own skills, its counter and guard-change
// events, and the flag event that marks it as being hit.

#include "VTEnemyFamilyWorld.h"

#include "VTEnemyAIBehaviorCombatLimbsPrototype.h"

namespace VTAITest
{
namespace
{
using Vantrel::EnemyAIBehaviorCombatLimbsPrototype;
using Vantrel::EnemyAIBehaviorCombatPrototype;
using Vantrel::EnemyAIBehaviorDataCombatLimbsPrototype;
using Limbs = EnemyAIBehaviorCombatLimbsPrototype;

const Name32 kRightPart = EnemyAIBehaviorCombatPrototype::kRightGuardPartName;
const Name32 kLeftPart = EnemyAIBehaviorCombatPrototype::kLeftGuardPartName;

// The listener counts how often it is called. Its onEvent ignores the arguments, so the count
// shows how many guard changes were announced and not which guards they were.
struct GuardChangeCount
{
  uint32_t count = 0u;
  bool onEvent(EventArgs&)
  {
    ++count;
    return false;
  }
};

// The count is taken from the object's whole record of fired events, which grows from hit to hit.
// A test that expects exactly one event per hit has to clear the record between hits, as the table
// of aimed hits does.
uint32_t limbEventCount(const GameObject& p_Object, uint32_t p_Event)
{
  uint32_t count = 0u;
  for (const GameObject::EventRecord& record : p_Object.getFiredAnimationEvents())
    count += record.name.getHash() == p_Event ? 1u : 0u;
  return count;
}

// The fixture runs one limbs prototype against an armed player 200 units away. The six child
// objects join after the behaviour has started, and single tests remove or replace them later, so
// results depend on the children present at the time of the update or the hit.
class EnemyCombatLimbsPrototype : public ::testing::Test
{
protected:
  EnemyCombatLimbsPrototype()
  {
    actor.object->addComponent(Ptr<GameObjectComponent>(new SkeletalAnimationComponent()));
    EnemyFamilyWorld::startEnemy(actor, behavior);
    data().setTarget(player.get(), true);
    world.armWithSword(player, 20);
    for (const Name32 name : {kLeftPart, kRightPart, Limbs::kVerticalGuardRightLimbName, Limbs::kVerticalGuardLeftLimbName,
                              Limbs::kHorizontalGuardRightLimbName, Limbs::kHorizontalGuardLeftLimbName})
    {
      Ptr<GameObject> child(new GameObject(name));
      child->addComponent(Ptr<GameObjectComponent>(new CombatGearPieceComponent()));
      // The two guard parts also get a data component, because the wear of a guard part is kept
      // there as an integer variable. The four limbs carry only a gear piece.
      if (name == kLeftPart || name == kRightPart)
        child->addComponent(Ptr<GameObjectComponent>(new GenericDataComponent()));
      actor.object->addChild(child);
    }
  }
  // The behaviour is stopped in the destructor body, before any member is destroyed. Members go in
  // reverse order of declaration, so behavior is destroyed before actor, whose AI would otherwise
  // still be running it.
  ~EnemyCombatLimbsPrototype() override { AIWorld::ai(actor).stopBehavior(); }

  EnemyAIBehaviorDataCombatLimbsPrototype& data()
  {
    return EnemyFamilyWorld::dataOf<EnemyAIBehaviorDataCombatLimbsPrototype>(actor);
  }
  // Nothing is checked here, so the child must exist and carry a gear piece. Guard parts that a
  // test has rebuilt with only a data component can't be read through this helper.
  CombatGearPieceComponent& piece(Name32 p_Name)
  {
    return *actor.object->getChildByName(p_Name)->findComponent<CombatGearPieceComponent>();
  }
  // Both fields are written directly, past setBlockMode, which announces a change and is tested on
  // its own. Filling the timer up to the raise time makes the guard count as fully raised, so it
  // can block the next hit without any frames in between.
  void raiseGuard(uint8_t p_Mode)
  {
    data().m_BlockMode = p_Mode;
    data().m_GuardRaiseTimer = behavior.getBlockRaiseTime();
  }
  // The player aims at a limb through its hit zone (0: aims at nothing).
  void aimAt(uint32_t p_Zone)
  {
    // Both fields are written on every call, so a case with zone 0 also undoes the aim left by the
    // case before it.
    player.actor().m_LookAtTarget = p_Zone != 0u ? actor.get() : nullptr;
    player.actor().m_AimedLimb = p_Zone;
  }

  // The order of these members matters: player and actor are made by world in their initialisers,
  // so world has to be declared first.
  EnemyFamilyWorld world;
  Combatant player = world.makeTarget(glm::vec3(0.0f, 0.0f, 200.0f));
  Combatant actor = world.makeAIActor("limbs");
  EnemyAIBehaviorCombatLimbsPrototype behavior{nullptr};
};
} // namespace

TEST_F(EnemyCombatLimbsPrototype, StartMarksTheActorForQueries)
{
  // Masking first and comparing with the whole mask requires both bits to be set, while other
  // query flags may have any value.
  EXPECT_EQ(actor.object->getQueryFlags() & 0x81000000u, 0x81000000u);
  EXPECT_EQ(data().m_GuardRaiseTimer, 0.0f);
  EXPECT_EQ(behavior.getTypeID(), 19u);
}

// With the horizontal guard up, only the horizontal pair can be covered, and only while its
// guard part holds (wear below 3).
TEST_F(EnemyCombatLimbsPrototype, LimbGearFollowsTheGuardInForce)
{
  // Mode 2 is the horizontal guard. A wear of 2 is still below 3, so a horizontal limb goes from
  // 0x20 to 0x24, while a wear of 3 or a missing variable takes it to 0. The field horizontalFlags
  // only chooses between these two results.
  const struct
  {
    const char* name;
    int32_t wear; // -1: the guard part has no such variable
    uint32_t horizontalFlags;
  } cases[] = {{"fresh part", 0, 0x4u}, {"worn twice", 2, 0x4u}, {"worn through", 3, 0u}, {"no variable", -1, 0u}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    for (const Name32 name : {kLeftPart, kRightPart})
    {
      // Both parts are replaced with the same wear in each case, so the left and right limb must
      // come out alike. A fresh object also makes sure that the variable of the case before is
      // gone, which the last case needs.
      actor.object->removeChild(actor.object->getChildByName(name), true);
      Ptr<GameObject> part(new GameObject(name));
      part->addComponent(Ptr<GameObjectComponent>(new GenericDataComponent()));
      if (c.wear >= 0)
        part->findComponent<GenericDataComponent>()->setIntVariable(Limbs::kGuardPartWearVariable, c.wear);
      actor.object->addChild(part);
    }
    // Starting every limb at 0x20 makes both results visible: a 0 afterwards shows that the update
    // cleared the flag, and 0x24 shows that it added 0x4 and kept the rest.
    for (const Name32 limb : {Limbs::kVerticalGuardRightLimbName, Limbs::kVerticalGuardLeftLimbName,
                              Limbs::kHorizontalGuardRightLimbName, Limbs::kHorizontalGuardLeftLimbName})
      piece(limb).setStateFlags(0x20u);
    data().m_BlockMode = 2u;
    behavior.update(&AIWorld::ai(actor), &data(), 0.1f);
    EXPECT_EQ(piece(Limbs::kVerticalGuardRightLimbName).getStateFlags(), 0u);
    EXPECT_EQ(piece(Limbs::kVerticalGuardLeftLimbName).getStateFlags(), 0u);
    EXPECT_EQ(piece(Limbs::kHorizontalGuardRightLimbName).getStateFlags(), c.horizontalFlags ? 0x24u : 0u);
    EXPECT_EQ(piece(Limbs::kHorizontalGuardLeftLimbName).getStateFlags(), c.horizontalFlags ? 0x24u : 0u);
  }
}

// A broken-off limb keeps its gear as it is, and a limb of the guard in force without its
// guard part is skipped and said once.
TEST_F(EnemyCombatLimbsPrototype, BrokenLimbsAndMissingGuardPartsAreLeftAlone)
{
  // The two horizontal limbs are left alone for different reasons: the right one has no durability
  // but still has its guard part, and the left one is whole but its part is removed. Both start at
  // 0x20, which differs from the covered 0x24 and the uncovered 0.
  piece(Limbs::kHorizontalGuardRightLimbName).setDurability(0.0f);
  piece(Limbs::kHorizontalGuardRightLimbName).setStateFlags(0x20u);
  actor.object->removeChild(actor.object->getChildByName(kLeftPart), true);
  piece(Limbs::kHorizontalGuardLeftLimbName).setStateFlags(0x20u);
  std::vector<std::string> lines;
  // The listener writes into the local vector by reference, so the previous listener is put back
  // before the checks and before lines goes out of scope.
  Log::Listener previous = LogManager::getDefaultLog()->setListener(
      [&lines](const LogEntry& p_Entry) { lines.push_back(std::string(p_Entry.text.c_str())); });
  data().m_BlockMode = 2u;
  // The same part is missing in all five updates, so a report made on each update would give five
  // lines where one is expected.
  for (int frame = 0; frame < 5; ++frame)
    behavior.update(&AIWorld::ai(actor), &data(), 0.1f);
  LogManager::getDefaultLog()->setListener(previous);
  EXPECT_EQ(piece(Limbs::kHorizontalGuardRightLimbName).getStateFlags(), 0x20u);
  EXPECT_EQ(piece(Limbs::kHorizontalGuardLeftLimbName).getStateFlags(), 0x20u);
  size_t reports = 0u;
  for (const std::string& line : lines)
    reports += line.find("has no guard part for limb") != std::string::npos ? 1u : 0u;
  EXPECT_EQ(reports, 1u);
}

// Hits aimed at a limb (zones 1 to 4) and plain hits against the guard in force.
TEST_F(EnemyCombatLimbsPrototype, AimedHitsMeetTheGuardPartOrWearTheLimb)
{
  // Guard 1 is vertical and guard 2 horizontal. Zones 1, 2 and 3 stand for the vertical guard's
  // right limb, its left limb and the horizontal guard's right limb. An aimed hit is blocked only
  // if that limb belongs to the guard in force and a fitting part is struck; zone 3 under guard 1
  // wears the limb even though the right part is hit. An unaimed swing must run the way of the
  // guard, so a zero direction blocks nothing.
  const struct
  {
    const char* name;
    uint8_t guard;
    glm::vec3 direction;
    uint32_t aimedZone;
    Name32 struckBone;
    bool blocked;
    Name32 wornLimb; // blank: no limb loses durability
  } cases[] = {
      {"vertical swing on the vertical guard's part", 1u, glm::vec3(0.1f, 1.0f, 0.0f), 1u, kRightPart, true, Name32()},
      {"vertical swing missing the parts", 1u, glm::vec3(0.1f, 1.0f, 0.0f), 2u, Name32(), false,
       Limbs::kVerticalGuardLeftLimbName},
      {"horizontal swing on the right part of the vertical guard", 1u, glm::vec3(1.0f, 0.1f, 0.0f), 1u, kRightPart, true,
       Name32()},
      {"horizontal swing on the other part", 1u, glm::vec3(1.0f, 0.1f, 0.0f), 1u, kLeftPart, false,
       Limbs::kVerticalGuardRightLimbName},
      {"lower limb with the vertical guard up", 1u, glm::vec3(1.0f, 0.1f, 0.0f), 3u, kRightPart, false,
       Limbs::kHorizontalGuardRightLimbName},
      {"unaimed swing matching the guard", 2u, glm::vec3(1.0f, 0.1f, 0.0f), 0u, kLeftPart, true, Name32()},
      {"unaimed swing without a direction", 2u, glm::vec3(0.0f), 0u, kLeftPart, false, Name32()},
      {"unaimed swing across the guard", 2u, glm::vec3(0.1f, 1.0f, 0.0f), 0u, kLeftPart, false, Name32()},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    raiseGuard(c.guard);
    aimAt(c.aimedZone);
    // An unblocked hit counts towards a guard change, and a change sets the counter back to 0.
    // With the chance of the first hit at 0 the guard stays, and the counter can be expected to
    // read exactly 1.
    behavior.setSwitchChanceFirstHit(0.0f);
    data().m_HitsSinceGuardChange = 0u;
    // Every limb starts each case whole, so wear from an earlier case can't be taken for wear from
    // this one.
    for (const Name32 limb : {Limbs::kVerticalGuardRightLimbName, Limbs::kVerticalGuardLeftLimbName,
                              Limbs::kHorizontalGuardRightLimbName, Limbs::kHorizontalGuardLeftLimbName})
      piece(limb).setDurability(1.0f);
    VTCombatTest::Hit hit(player.get());
    hit.message.m_Direction = c.direction;
    GameMessageHitEntry entry;
    if (c.struckBone.valid())
    {
      entry.hitBones[0].object = actor.object->getChildByName(c.struckBone);
      entry.hitBoneCount = 1u;
    }
    // Despite its name this is the number of all events fired on the actor so far. An unblocked
    // hit must leave it unchanged, which rules out any event and not just the counter's.
    const size_t countersBefore = actor.object->getFiredAnimationEvents().size();
    EXPECT_TRUE(behavior.handleHitMessage(&actor.actor(), player.get(), &hit.message, &entry, &hit.instance, hit.reaction));
    // All three bits 0x80, 0x40 and 0x08 are needed to pass as blocked here. A result of 0x48 is
    // not enough; that is what a blocked blocking skill gives, which opens no counter.
    EXPECT_EQ((hit.reaction.flags & 0xC8u) == 0xC8u, c.blocked);
    if (c.blocked)
    {
      EXPECT_EQ(hit.reaction.healthChange, 0);
      // A full block fires one event on the actor and one on the attacker, and it doesn't count
      // towards a guard change.
      EXPECT_EQ(limbEventCount(*actor.object, 0x1EC0EC6Au), 1u);
      EXPECT_EQ(limbEventCount(*player.object, 0xE710845Cu), 1u);
      EXPECT_EQ(data().m_HitsSinceGuardChange, 0u);
    }
    else
    {
      EXPECT_EQ(actor.object->getFiredAnimationEvents().size(), countersBefore);
      EXPECT_EQ(data().m_HitsSinceGuardChange, 1u);
    }
    // A blank wornLimb equals none of the four names, so in those cases every limb has to keep its
    // durability of 1.
    for (const Name32 limb : {Limbs::kVerticalGuardRightLimbName, Limbs::kVerticalGuardLeftLimbName,
                              Limbs::kHorizontalGuardRightLimbName, Limbs::kHorizontalGuardLeftLimbName})
    {
      if (limb == c.wornLimb)
        EXPECT_LT(piece(limb).getDurability(), 1.0f);
      else
        EXPECT_EQ(piece(limb).getDurability(), 1.0f);
    }
    // The getter only hands out a const reference, so the cast is what allows the record to be
    // emptied. Without it the counts of exactly one event would also include the blocks of earlier
    // cases.
    const_cast<std::vector<GameObject::EventRecord>&>(actor.object->getFiredAnimationEvents()).clear();
    const_cast<std::vector<GameObject::EventRecord>&>(player.object->getFiredAnimationEvents()).clear();
  }
}

// A charged swing on a guard part wears the part, tells the actor which side was struck and
// plays the side reaction instead of the combat rules' reaction.
TEST_F(EnemyCombatLimbsPrototype, ChargedHitOnAGuardPartWearsItAndReactsOnItsSide)
{
  raiseGuard(2u);
  VTCombatTest::Hit hit(player.get());
  hit.instance.m_ChargedAttack = true;
  hit.message.m_Direction = glm::vec3(1.0f, 0.0f, 0.0f);
  GameMessageHitEntry entry;
  entry.hitBones[0].object = actor.object->getChildByName(kLeftPart);
  entry.hitBoneCount = 1u;
  behavior.handleHitMessage(&actor.actor(), player.get(), &hit.message, &entry, &hit.instance, hit.reaction);
  // Of the two bits tested, 0x40 is set and 0x08 is clear, whereas a plain blocked swing sets
  // both. The base prototype clears both for a charged hit on its guard part.
  EXPECT_EQ(hit.reaction.flags & 0x48u, 0x40u);
  // Each side has its own event. The left part was struck, so the first must be fired once and the
  // second not at all, and the attacker gets no counter event.
  EXPECT_EQ(limbEventCount(*actor.object, 0x1910373Au), 1u);
  EXPECT_EQ(limbEventCount(*actor.object, 0x19103740u), 0u);
  EXPECT_EQ(limbEventCount(*player.object, 0xE710845Cu), 0u);
  EXPECT_EQ(hit.reaction.reactionType, 0);
  EXPECT_EQ(hit.reaction.healthChange, 0);
  EXPECT_EQ(piece(kLeftPart).getDurabilityChangeCount(), 1u);
}

// The guard mode is 0 throughout, so no raised guard can explain a block. It has to come from the
// actor's own running skill, which takes both the flag 0x400 and actor state 9.
TEST_F(EnemyCombatLimbsPrototype, BlockingDuringItsOwnSkillsNeedsTheFlagAndTheSkillState)
{
  Skill own(Name32("limb_sweep"));
  // With only the lowest bit set the skill shields the limb of zone 1 and not that of zone 2,
  // which the second half of the test relies on.
  own.m_LimbBlockFlags = 0x01u;
  SkillInstance running(&own, actor.get());
  running.m_BlockDuringSkill = true;
  const struct
  {
    const char* name;
    bool flag;
    uint32_t state;
    bool blocked;
  } cases[] = {{"flag and skill state", true, 9u, true},
               {"flag while standing", true, 0u, false},
               {"skill state without the flag", false, 9u, false},
               {"flag while staggered", true, 25u, false}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    raiseGuard(0u);
    // Only bit 0x400 is set or cleared and the other enemy flags stay as they are, so the cases
    // differ in nothing else in that field.
    data().m_EnemyFlags = c.flag ? (data().m_EnemyFlags | 0x400u) : (data().m_EnemyFlags & ~0x400u);
    actor.actor().setActorState(c.state, Name32(), Name32());
    // The skill instance is present in both cases with state 9. The case without the flag
    // therefore lacks nothing but the flag.
    actor.actor().setCurrentSkillInstance(c.state == 9u ? &running : nullptr);
    VTCombatTest::Hit hit(player.get());
    hit.message.m_Direction = glm::vec3(0.0f, 1.0f, 0.0f);
    GameMessageHitEntry entry;
    entry.hitBones[0].object = actor.object->getChildByName(kRightPart);
    entry.hitBoneCount = 1u;
    behavior.handleHitMessage(&actor.actor(), player.get(), &hit.message, &entry, &hit.instance, hit.reaction);
    EXPECT_EQ((hit.reaction.flags & 0x40u) != 0u, c.blocked);
  }
  // Inside the skill's window an aimed horizontal swing at a shielded upper limb is blocked
  // without a guard part.
  running.m_BlockDuringSkill = false;
  // With m_BlockDuringSkill switched off, the window is the only thing left that can allow the
  // block.
  running.m_InsideBlockDuringSkillWindow = true;
  data().m_EnemyFlags |= 0x400u;
  actor.actor().setActorState(9u, Name32(), Name32());
  actor.actor().setCurrentSkillInstance(&running);
  for (const uint32_t zone : {1u, 2u})
  {
    aimAt(zone);
    VTCombatTest::Hit hit(player.get());
    hit.message.m_Direction = glm::vec3(1.0f, 0.0f, 0.0f);
    behavior.handleHitMessage(&actor.actor(), player.get(), &hit.message, nullptr, &hit.instance, hit.reaction);
    EXPECT_EQ((hit.reaction.flags & 0x40u) != 0u, zone == 1u) << zone;
  }
  // The actor belongs to the fixture and outlives this function, while running is a local. The
  // pointer has to be cleared before the instance is destroyed.
  actor.actor().setCurrentSkillInstance(nullptr);
}

// A blocking skill that meets the guard is still blocked, with 0x48 set, but bit 0x80 stays clear
// and neither side gets its counter event.
TEST_F(EnemyCombatLimbsPrototype, ABlockedBlockingSkillOpensNoCounter)
{
  raiseGuard(2u);
  VTCombatTest::Hit hit(player.get(), Name32(0x1268D69Eu));
  hit.message.m_Direction = glm::vec3(1.0f, 0.0f, 0.0f);
  // This checks the premise: if the skill stopped counting as a blocking skill, the test would end
  // here and not fail further down for a misleading reason.
  ASSERT_TRUE(Vantrel::CombatHelper::isBlockingSkill(&hit.instance));
  GameMessageHitEntry entry;
  entry.hitBones[0].object = actor.object->getChildByName(kRightPart);
  entry.hitBoneCount = 1u;
  behavior.handleHitMessage(&actor.actor(), player.get(), &hit.message, &entry, &hit.instance, hit.reaction);
  EXPECT_EQ(hit.reaction.flags & 0xC8u, 0x48u);
  EXPECT_EQ(limbEventCount(*actor.object, 0x1EC0EC6Au), 0u);
  EXPECT_EQ(limbEventCount(*player.object, 0xE710845Cu), 0u);
}

// Four calls give three events, because the second call repeats mode 1 and changes nothing. The
// calls go through setBlockMode, since writing m_BlockMode directly would not test the
// announcement.
TEST_F(EnemyCombatLimbsPrototype, EveryGuardChangeIsAnnouncedOnTheActor)
{
  GuardChangeCount changes;
  actor.object->connect(Limbs::kGuardChangedEvent, EventHandler::bind<&GuardChangeCount::onEvent>(&changes));
  data().setBlockMode(1u);
  data().setBlockMode(1u);
  data().setBlockMode(2u);
  data().setBlockMode(0u);
  EXPECT_EQ(changes.count, 3u);
  EXPECT_EQ(data().getBlockMode(), 0u);
}

// The flag is raised by an event that carries true. It survives an update while the actor is being
// hit, and the first update after that lowers it.
TEST_F(EnemyCombatLimbsPrototype, FlagEventMarksTheActorUntilItIsNoLongerHit)
{
  AnyEventArgs raised(actor.get(), Vantrel::EnemyEvents::kLineEventC, Tessel::Foundation::NonRTTIAny(true, Name32::Blank));
  AIWorld::ai(actor).sendEvent(raised);
  EXPECT_TRUE(data().m_HitEventFlag);
  actor.actor().m_BeingHit = true;
  behavior.update(&AIWorld::ai(actor), &data(), 0.1f);
  EXPECT_TRUE(data().m_HitEventFlag);
  actor.actor().m_BeingHit = false;
  behavior.update(&AIWorld::ai(actor), &data(), 0.1f);
  EXPECT_FALSE(data().m_HitEventFlag);
  // The event carrying false lowers it too.
  AIWorld::ai(actor).sendEvent(raised);
  AnyEventArgs lowered(actor.get(), Vantrel::EnemyEvents::kLineEventC, Tessel::Foundation::NonRTTIAny(false, Name32::Blank));
  AIWorld::ai(actor).sendEvent(lowered);
  EXPECT_FALSE(data().m_HitEventFlag);
}
} // namespace VTAITest
