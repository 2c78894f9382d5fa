// The hit entry of AI actors: damage transfer to children, deferred gear wear, special hits,
// the defensive meter, the shield and the evade gain.

#include "VTAITestFixture.h"

#include "VTShieldItemData.h"

#include "TesselCoreSkeletalAnimationComponent.h"

#include <cmath>

namespace
{
using namespace VTAITest;
using Vantrel::SkillBasedAIBehaviorData;

// Hands every hit a fixed result in place of the combat rules, so the steps after the hit
// processing can be watched on their own.
class ScriptedHitBehavior : public SkillTestBehavior
{
public:
  // The reaction is filled from the public fields below, which a test may change between hits. The
  // steps after it, such as transfer and the defensive meter, then work on exactly these numbers.
  bool handleHitMessage(ActorControllerComponent* p_Victim, GameObject* p_Attacker, GameMessage* p_Message,
                        GameMessageHitEntry* p_Entry, SkillInstance* p_Skill, SkillMessageReactionData& p_Reaction) override
  {
    ++handled;
    p_Reaction.healthChange = healthChange;
    p_Reaction.relativeHealthChange = relativeChange;
    p_Reaction.attackPower = attackPower;
    p_Reaction.superArmor = superArmor;
    // Needs victim to be set, as the loss is parked in that actor's data. A null wornPiece skips
    // the wear.
    if (auto* piece = wornPiece)
    {
      // Locals, since the deferring call changes them in place: it takes the loss over and leaves
      // nothing for changeDurability(). Were it not to, the piece would drop to 0.8 even when the
      // damage is transferred.
      float loss = -0.2f;
      float multiplier = 1.0f;
      deferGearPieceDurabilityLoss(&skillData(*victim), piece, loss, multiplier);
      piece->changeDurability(loss, multiplier); // the combat rules' own wear, now zero
    }
    return handled_result;
  }

  // Damage is negative. -40 and -0.4 agree with each other for the combined health of 100 that the
  // fixture gives the actor.
  int32_t healthChange = -40;
  float relativeChange = -0.4f;
  float attackPower = 10.0f;
  float superArmor = 0.0f;
  // False plays a hit that the combat rules refuse, after which the later steps are skipped.
  bool handled_result = true;
  // Counts the calls, which shows whether a message was treated as a hit at all.
  uint32_t handled = 0u;
  CombatGearPieceComponent* wornPiece = nullptr;
  // Not owned: points at the fixture's actor.
  const Combatant* victim = nullptr;
};

// SetUp() leaves the behaviour stopped. Tests first add children, table rows and flags and then
// call start(), so the behaviour begins with its full configuration.
class HitReaction : public ::testing::Test
{
protected:
  void SetUp() override
  {
    actor = world.makeAIActor("brute", glm::vec3(0.0f));
    attacker = world.makeTarget(glm::vec3(0.0f, 0.0f, 200.0f));
    behavior.victim = &actor;
    // A combined health of 100 makes one point equal one percent. setHealth() takes a fraction, so
    // 1.0 is full health.
    actor.stats()._setExternalCombinedHealth(100);
    actor.stats().setHealth(1.0f);
    // This bit makes the message count as a hit. Without it, and with m_Flags2 at 0, only the
    // animation events are fired.
    message.m_Flags = 0x80u;
    message.m_Source = attacker.get();
  }
  void TearDown() override { AIWorld::ai(actor).stopBehavior(); }
  void start() { ASSERT_TRUE(AIWorld::ai(actor).startBehavior(&behavior)); }
  SkillBasedAIBehaviorData& data() { return skillData(actor); }
  // The returned reference stays usable after the local Ptr is gone because the actor's object
  // holds the child. The name is what the transfer rows look up.
  GameObject& addChild(const char* p_Name, bool p_WithStats, bool p_WithPiece)
  {
    Ptr<GameObject> child(new GameObject(Name32(p_Name)));
    if (p_WithStats)
    {
      auto* stats = new CharacterStatsComponent();
      stats->_setExternalCombinedHealth(100);
      stats->setHealth(1.0f);
      child->addComponent(Ptr<GameObjectComponent>(stats));
    }
    if (p_WithPiece)
      child->addComponent(Ptr<GameObjectComponent>(new CombatGearPieceComponent()));
    actor.object->addChild(child);
    return *child;
  }
  // Appends a row to the behaviour's own table. The order of the calls matters: rows are tried in
  // that order, and each transfer scales the change that the next one sees.
  Vantrel::AIBehaviorDamageTransferEntry& addTransfer(uint8_t p_Zone, const char* p_Child, float p_Health)
  {
    auto& row = *static_cast<Vantrel::AIBehaviorDamageTransferEntry*>(behavior.DamageTransferEntry.addElement());
    row.HitZone = p_Zone;
    row.TransferTargetName = Name32(p_Child);
    row.DamageMultiplierHealth = p_Health;
    return row;
  }
  // Goes through the AI's hit entry with no skill instance and a blank reaction, so nothing
  // carries over from an earlier hit. Without an entry there is no list of bones, and the zone
  // comes from the actor's m_LastHitZone.
  bool hit(GameMessageHitEntry* p_Entry = nullptr)
  {
    reaction = SkillMessageReactionData();
    return AIWorld::ai(actor).onHitReaction(&actor.actor(), attacker.get(), &message, p_Entry, nullptr, reaction);
  }

  AIWorld world;
  Combatant actor;
  // Stands on world +z, which is in front of the unturned actor.
  Combatant attacker;
  ScriptedHitBehavior behavior;
  GameMessage message;
  // Result of the latest hit(), kept for the checks.
  SkillMessageReactionData reaction;
};

TEST_F(HitReaction, MessagesThatAreNoHitsOnlyFireTheirAnimationEvents)
{
  start();
  message.m_Flags = 0u;
  message.m_HitEventName = Name32("evt_flinch");
  message.m_SecondHitEventName = Name32("evt_sound");
  // The entry answers true even though handleHitMessage() was not reached.
  EXPECT_TRUE(hit());
  EXPECT_EQ(behavior.handled, 0u);
  const auto& events = actor.get()->getFiredAnimationEvents();
  // An assertion, since the following lines index into the list. The order counts too: the hit
  // event comes before the second one.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].name, Name32("evt_flinch"));
  EXPECT_EQ(events[1].name, Name32("evt_sound"));
  // m_Flags is still 0, so this shows that the second flag word can make a hit on its own.
  message.m_Flags2 = 1u;
  EXPECT_TRUE(hit());
  EXPECT_EQ(behavior.handled, 1u);
}

TEST_F(HitReaction, DamageIsTransferredToTheFirstMatchingChildOnly)
{
  GameObject& armor = addChild("armor_plate", true, true);
  GameObject& helmet = addChild("helmet", true, false);
  addTransfer(2u, "armor_plate", 0.5f);
  // Matches the same zone as the row above. If it also ran, the helmet would lose health.
  addTransfer(2u, "helmet", 1.0f);
  // This piece belongs to the actor itself, not to the armor_plate child, so its wear and the
  // child's damage can be told apart.
  CombatGearPieceComponent& worn = world.addPiece(actor, Name32("torso_piece"));
  behavior.wornPiece = &worn;
  start();
  // Both rows match zone 2. The first one scales -40 by 0.5 to -20, the armour goes from 100 to
  // 80, and the search ends there.
  actor.actor().m_LastHitZone = 2;
  EXPECT_TRUE(hit());
  EXPECT_EQ(reaction.healthChange, -20) << "the victim's own change is halved";
  EXPECT_FLOAT_EQ(reaction.relativeHealthChange, -0.2f);
  EXPECT_EQ(armor.findComponent<CharacterStatsComponent>()->getHealthAbsolute(), 80) << "the child takes the halved damage";
  EXPECT_EQ(helmet.findComponent<CharacterStatsComponent>()->getHealthAbsolute(), 100);
  EXPECT_EQ(worn.getDurability(), 1.0f) << "no wear on the struck piece after a transfer";
  // The parked wear is dropped along with the transfer, so it cannot land on the piece with the
  // next hit.
  EXPECT_FALSE(data().deferredGearPiece.getLive());

  // Another zone: nothing transfers and the deferred wear lands on the struck piece.
  actor.actor().m_LastHitZone = 1;
  // No row matches zone 1, so the change stays at -40 and the parked loss of 0.2 is applied: 1.0 -
  // 0.2 = 0.8.
  EXPECT_TRUE(hit());
  EXPECT_EQ(reaction.healthChange, -40);
  EXPECT_FLOAT_EQ(worn.getDurability(), 0.8f);
}

TEST_F(HitReaction, PerBoneTransferLetsEveryMatchingRowTransferOnce)
{
  GameObject& armor = addChild("armor_plate", true, false);
  GameObject& helmet = addChild("helmet", true, false);
  addTransfer(2u, "armor_plate", 0.5f);
  addTransfer(1u, "helmet", 0.25f);
  addTransfer(7u, "helmet", 1.0f); // no bone of this zone was hit
  // Or-ed in so that the behaviour's other flags keep their values.
  behavior.setBehaviorFlags(behavior.getBehaviorFlags() | Vantrel::SkillBasedFlags::kTransferDamagePerHitBone);
  start();
  GameMessageHitEntry entry;
  // The bones are listed in the opposite order to the rows, which shows that the rows lead. In
  // bone order the helmet would take 10 and the armour 5. The final change is -5 either way, so
  // the children's health is what tells the two orders apart.
  entry.hitBones[0].hitZone = 1u;
  entry.hitBones[1].hitZone = 2u;
  // Has to match the number of entries filled above.
  entry.hitBoneCount = 2u;
  EXPECT_TRUE(hit(&entry));
  // Row 1 halves -40 to -20 (the armour takes 20); row 2 then quarters that (the helmet takes 5).
  EXPECT_EQ(armor.findComponent<CharacterStatsComponent>()->getHealthAbsolute(), 80);
  EXPECT_EQ(helmet.findComponent<CharacterStatsComponent>()->getHealthAbsolute(), 95);
  EXPECT_EQ(reaction.healthChange, -5);
}

TEST_F(HitReaction, SpecialHitsNeedTheWeakpointAndTheSide)
{
  // Writes its own name into a list shared by both recorders, so one vector shows how many events
  // were fired.
  struct Recorder
  {
    std::vector<Name32>* names;
    Name32 name;
    bool onEvent(EventArgs&)
    {
      names->push_back(name);
      return true;
    }
  };
  // The list and both recorders are declared before the connections, because the handlers keep
  // addresses of them and locals are destroyed in reverse order.
  std::vector<Name32> fired;
  Recorder onAttacker{&fired, Name32("evt_attacker")};
  Recorder onTarget{&fired, Name32("evt_target")};
  Ptr<Object::Connection> a = attacker.get()->connect(Name32("evt_attacker"), EventHandler::bind<&Recorder::onEvent>(&onAttacker));
  Ptr<Object::Connection> t = actor.get()->connect(Name32("evt_target"), EventHandler::bind<&Recorder::onEvent>(&onTarget));
  auto& row = *static_cast<Vantrel::AIBehaviorSpecialHitEntry*>(behavior.SpecialHitEntry.addElement());
  // A mask with one bit per zone: 1 << 3 accepts hit zone 3, while zone 2 would need bit 2.
  row.HitWeakpoints = 1u << 3u;
  row.HitZones = ActorControllerComponent::kHitZoneFront;
  row.EventNameAttacker = Name32("evt_attacker");
  row.EventNameTarget = Name32("evt_target");
  start();
  struct Case
  {
    int32_t zone;
    glm::vec3 attackerPosition;
    int32_t healthChange;
    // State 22 keeps the special hit from firing even when everything else fits.
    uint32_t actorState;
    // Two when the special hit fires, one event on the attacker and one on the target, otherwise
    // none.
    size_t events;
  };
  // The first row meets all conditions. Each later row changes a single one of them, so an
  // unexpected event points at the condition that failed.
  const Case kCases[] = {{3, glm::vec3(0.0f, 0.0f, 200.0f), -40, 0u, 2u},  // weakpoint from the front
                         {2, glm::vec3(0.0f, 0.0f, 200.0f), -40, 0u, 0u},  // another zone
                         {3, glm::vec3(0.0f, 0.0f, -200.0f), -40, 0u, 0u}, // from behind
                         {3, glm::vec3(0.0f, 0.0f, 200.0f), 0, 0u, 0u},    // no damage
                         {3, glm::vec3(0.0f, 0.0f, 200.0f), -40, 22u, 0u}};
  for (const Case& c : kCases)
  {
    fired.clear();
    actor.actor().m_LastHitZone = c.zone;
    // Set in each row, since the state would otherwise stay on the actor.
    actor.actor().setActorState(c.actorState, Name32(), Name32());
    attacker.get()->setWorldPosition(c.attackerPosition);
    behavior.healthChange = c.healthChange;
    hit();
    EXPECT_EQ(fired.size(), c.events) << c.zone << " " << c.healthChange << " " << c.actorState;
  }
  EXPECT_EQ(fired.size(), 0u);
}

TEST_F(HitReaction, DefensiveMeterRisesAndRaisesThePendingReaction)
{
  world.addSkill("parry");
  addEntry(behavior.DefensiveSkillEntry, "parry");
  // With a multiplier of 1 each counted hit adds 0.095. From 0.95 the sum is 1.045, which is
  // capped at 1 and raises the pending reaction. From 0.9 the sum of 0.995 is not stored at all.
  behavior.setDefensiveSkillProbabilityIncrease(0.095f);
  behavior.setDefensiveSkillProbabilityMultiplier(1.0f);
  start();
  struct Case
  {
    float start;
    // The actor is its own attacker in this case, and such a hit leaves the meter alone.
    bool selfHit;
    float expected;
    bool pending;
  };
  const Case kCases[] = {{0.0f, false, 0.095f, false},
                         {0.9f, false, 0.9f, false}, // 0.995 lies between 0.99 and 1
                         {0.95f, false, 1.0f, true},
                         {0.95f, true, 0.95f, false}};
  for (const Case& c : kCases)
  {
    data().DefensiveSkillProbabilityCurrent = c.start;
    // Cleared by hand because the data lasts across the rows, and a reaction raised by the third
    // would still be pending in the fourth.
    data().defensiveReactionPending = false;
    reaction = SkillMessageReactionData();
    // Called directly instead of through hit(), which always passes the fixture's attacker.
    AIWorld::ai(actor).onHitReaction(&actor.actor(), c.selfHit ? actor.get() : attacker.get(), &message, nullptr, nullptr,
                                     reaction);
    EXPECT_FLOAT_EQ(data().DefensiveSkillProbabilityCurrent, c.expected) << c.start;
    EXPECT_EQ(data().defensiveReactionPending, c.pending) << c.start;
  }

  // Only in stagger: a hit that does not break through the super armour counts nothing.
  behavior.setBehaviorFlags(behavior.getBehaviorFlags() | Vantrel::SkillBasedFlags::kDefensiveSkillsIncreaseOnlyInStagger);
  actor.stats().setSuperArmor(5.0f);
  // The attack power of 10 stays below this 20, so the meter does not move. The later 30 is above
  // it even with the 5 from the stats added (25), and the hit counts.
  behavior.superArmor = 20.0f;
  data().DefensiveSkillProbabilityCurrent = 0.0f;
  hit();
  EXPECT_EQ(data().DefensiveSkillProbabilityCurrent, 0.0f);
  behavior.attackPower = 30.0f;
  hit();
  EXPECT_FLOAT_EQ(data().DefensiveSkillProbabilityCurrent, 0.095f);
}

TEST_F(HitReaction, ARefusedHitEndsAfterThePreparation)
{
  addChild("armor_plate", true, false);
  // The row and the child fit the struck zone, so an unscaled -40 proves that the transfer step
  // was not reached.
  addTransfer(2u, "armor_plate", 0.5f);
  start();
  behavior.handled_result = false;
  actor.actor().m_LastHitZone = 2;
  // A refused hit still answers true to the caller.
  EXPECT_TRUE(hit());
  EXPECT_EQ(reaction.healthChange, -40);
  EXPECT_EQ(data().DefensiveSkillProbabilityCurrent, 0.0f);
}

// The shield: its facing, its wear and its break.
class ShieldBlock : public HitReaction
{
protected:
  void SetUp() override
  {
    // The base comes first: it creates the actor that equipShield() later dresses.
    HitReaction::SetUp();
    // The provider is static and outlives the test, so the factory is registered for each test and
    // taken out again in TearDown().
    ItemType::ms_ItemTypeAdditionalDataProvider.registerFactory(
        new ItemTypeAdditionalDataFactory<Vantrel::ItemDataShield>(Name32("ItemDataShield")));
  }
  void TearDown() override
  {
    // The behaviour is stopped before the factory of its shield data goes away.
    HitReaction::TearDown();
    ItemType::ms_ItemTypeAdditionalDataProvider.removeFactory(Name32("ItemDataShield"));
  }
  // To be called before start(), which takes the current durability from the item's base of 80.
  // p_OtherFactor scales how much of the damage wears the shield, and p_Absorption is the share of
  // the damage kept from the actor.
  void equipShield(uint32_t p_Flags, float p_OtherFactor = 0.0f, float p_Absorption = 1.0f)
  {
    ItemType* type = ItemTypeManager::getInstance()->addItemType(Name32("shield_wood"));
    Vantrel::ItemDataShieldDesc desc;
    desc.ShieldFlags = p_Flags;
    desc.Factor7bd7402c = p_OtherFactor;
    desc.Factor01bd76bb = p_Absorption;
    desc.DurabilityBase = 80.0f;
    // The descriptor's fields have to be filled in by now, as the shield data is created from it
    // here.
    ASSERT_TRUE(type->createAdditionalData(Name32("ItemDataShield"), &desc));
    actor.gear().setCombatGearSlotItemType(1u, type);
  }
  // Puts the attacker on a circle of radius 300 around the origin, where the actor stands. 0
  // degrees is +z, the actor's front, and 90 degrees gives (300, 0, 0), its +X side.
  void placeAttackerAt(float p_Degrees)
  {
    const float radians = glm::radians(p_Degrees);
    attacker.get()->setWorldPosition(glm::vec3(std::sin(radians) * 300.0f, 0.0f, std::cos(radians) * 300.0f));
  }
};

TEST_F(ShieldBlock, AngleRangeAcrossTheFrontWrapsAround)
{
  equipShield(0u);
  start();
  EXPECT_EQ(data().ShieldCurrentDurability, 80.0f);
  data().ShieldBlockingDirection = 0x1u; // Left
  // The start is greater than the end, so the range runs from 300 through 0 to 60. -20 counts as
  // 340 and lies inside, while 90 and -90 (270) lie outside.
  data().ShieldAngleRange = glm::vec2(300.0f, 60.0f);
  // A swing towards -x is one the Left bit covers, so in the loop only the angle decides.
  message.m_Direction = glm::vec3(-1.0f, 0.0f, 0.0f);
  const struct
  {
    float degrees;
    bool blocked;
  } kCases[] = {{-20.0f, true}, {0.0f, true}, {59.0f, true}, {90.0f, false}, {-90.0f, false}, {180.0f, false}};
  for (const auto& c : kCases)
  {
    placeAttackerAt(c.degrees);
    // A new result for each row, so that flags set by a blocked row cannot leak into the next.
    SkillMessageReactionData result;
    behavior.checkShieldBlock(&actor.actor(), nullptr, &message, attacker.get(), result);
    // All the bits of 0x2C0 have to be set; comparing the masked value rejects a partial match.
    EXPECT_EQ((result.flags & 0x2C0u) == 0x2C0u, c.blocked) << c.degrees;
  }
  // A thrust is not among the blocked directions.
  placeAttackerAt(0.0f);
  message.m_Direction = glm::vec3(0.0f, 0.0f, 1.0f);
  SkillMessageReactionData thrust;
  // At 0 degrees the angle fits, so the swing direction alone keeps the block from happening, and
  // no flag is touched.
  behavior.checkShieldBlock(&actor.actor(), nullptr, &message, attacker.get(), thrust);
  EXPECT_EQ(thrust.flags, 0u);
}

// The shield faces where its bone points, turned by its yaw offset; without the bone the
// actor's own facing counts.
class GameCoreLetterShieldFacing : public ShieldBlock
{
};

TEST_F(GameCoreLetterShieldFacing, TheShieldBoneAndItsYawOffsetGiveTheFacing)
{
  equipShield(0u);
  auto* skeleton = new SkeletalAnimationComponent();
  actor.object->addComponent(Ptr<GameObjectComponent>(skeleton));
  // The arm holds the shield out to the actor's +X side.
  skeleton->getSkeleton().addBone(Name32("bone_shield"), glm::vec3(20.0f, 120.0f, 0.0f),
                                  glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
  start();
  data().ShieldBlockingDirection = 0x1u; // Left
  // Measured from the shield's facing, here with a negative lower bound in place of a wrapped one.
  data().ShieldAngleRange = glm::vec2(-30.0f, 30.0f);
  message.m_Direction = glm::vec3(-1.0f, 0.0f, 0.0f);
  const struct
  {
    const char* bone;
    // Added to the direction the bone gives. The bone faces 90 degrees, and an offset of -90
    // brings that to 0, so an attacker in front is blocked again.
    float yawOffset;
    // Angle around the actor, not the shield. With the bone facing 90, an attacker at 90 is at 0
    // relative to the shield, and one at 0 is at -90, outside the range.
    float attackerDegrees;
    bool blocked;
  } kCases[] = {
      {"", 0.0f, 0.0f, true},               // the actor's own front
      {"", 0.0f, 90.0f, false},
      {"bone_shield", 0.0f, 90.0f, true},   // the bone faces the actor's +X side
      {"bone_shield", 0.0f, 0.0f, false},
      {"bone_shield", -90.0f, 0.0f, true},  // turned back to the front
      {"bone_missing", 0.0f, 0.0f, true},   // a bone the skeleton lacks: the actor's facing
  };
  for (const auto& c : kCases)
  {
    // Written into the live data after start(), so a single run of the behaviour covers all rows.
    data().ShieldBoneName = c.bone[0] != '\0' ? Name32(c.bone) : Name32::Blank;
    data().ShieldYawOffset = c.yawOffset;
    placeAttackerAt(c.attackerDegrees);
    SkillMessageReactionData result;
    behavior.checkShieldBlock(&actor.actor(), nullptr, &message, attacker.get(), result);
    EXPECT_EQ((result.flags & 0x2C0u) == 0x2C0u, c.blocked) << c.bone << " " << c.yawOffset << " " << c.attackerDegrees;
  }
}

TEST_F(ShieldBlock, WearBreaksTheShieldAtItsThreshold)
{
  equipShield(0x2u | 0x8u, 1.0f, 0.5f); // destroyed and damage events, full wear, half absorbed
  // The child is found by this name hash, and its gear piece is the one that shows the break.
  Ptr<GameObject> arm(new GameObject(Name32(0xAAA4A629u)));
  auto* armPiece = new CombatGearPieceComponent();
  arm->addComponent(Ptr<GameObjectComponent>(armPiece));
  actor.object->addChild(arm);
  start();
  SkillMessageReactionData result;
  // checkShieldBlock() is not run here. Its 0x200 bit is set by hand, so the hit reaches the next
  // step as a blocked one.
  result.flags = 0x200u;
  result.healthChange = -30;
  result.relativeHealthChange = -0.3f;
  // Full wear takes 30 off the 80, leaving 50. Half is absorbed, so -30 becomes -15 and -0.3
  // becomes -0.15. 50 of 80 is 0.625, above the threshold, and the shield holds.
  behavior.applyShieldBlock(&actor.actor(), nullptr, attacker.get(), result);
  EXPECT_EQ(data().ShieldCurrentDurability, 50.0f);
  EXPECT_EQ(result.healthChange, -15);
  EXPECT_FLOAT_EQ(result.relativeHealthChange, -0.15f);
  // Exactly one event: the damage event is fired, the destroyed event is not yet due.
  ASSERT_EQ(actor.get()->getFiredAnimationEvents().size(), 1u);
  EXPECT_EQ(actor.get()->getFiredAnimationEvents()[0].name, Name32(0x6B2EA752u));

  // 50 - 10 = 40 of 80 is not above the break threshold 0.5: the shield breaks.
  result.healthChange = -10;
  behavior.applyShieldBlock(&actor.actor(), nullptr, attacker.get(), result);
  // A broken shield goes straight to 0 and does not keep the remaining 40.
  EXPECT_EQ(data().ShieldCurrentDurability, 0.0f);
  EXPECT_EQ(actor.get()->getFiredAnimationEvents().back().name, Name32(0x717F17D7u));
  EXPECT_FLOAT_EQ(armPiece->getDurabilityAttachment(), -1.0f);
}

TEST_F(ShieldBlock, DefaultShieldBlocksAnUnchargedHitWithoutLoss)
{
  // The helper's defaults are a wear factor of 0 and an absorption of 1: the durability stays at
  // 80 and -30 * (1 - 1) leaves no damage. With no flags set, no event is asked for.
  equipShield(0u);
  start();
  SkillMessageReactionData result;
  result.flags = 0x200u;
  result.healthChange = -30;
  behavior.applyShieldBlock(&actor.actor(), nullptr, attacker.get(), result);
  EXPECT_EQ(data().ShieldCurrentDurability, 80.0f);
  EXPECT_EQ(result.healthChange, 0);
}

TEST(VTSkillBasedHit, EvadeGainOfTheHittingSkillRaisesTheEvadeProbability)
{
  AIWorld world;
  Combatant actor = world.makeAIActor("brute");
  Combatant attacker = world.makeTarget();
  // The plain test behaviour, not the scripted one, so handleHitMessage() runs the behaviour's own
  // gain step.
  SkillTestBehavior behavior;
  behavior.setEvadeGainMultiplier(2.0f);
  AIWorld::ai(actor).startBehavior(&behavior);
  SkillBasedAIBehaviorData& data = skillData(actor);
  VTCombatTest::Hit hitOne(attacker.get());
  // The gain belongs to the skill that hits and is scaled by the victim's multiplier: 0.3 * 2 =
  // 0.6.
  hitOne.skill.m_EvadeGain = 0.3f;
  hitOne.message.m_Flags = 0x80u;
  // Above 0 so that the restart of the decay timer by the hit can be seen.
  data.evadeDecayTimer = 1.0f;
  behavior.handleHitMessage(&actor.actor(), attacker.get(), &hitOne.message, nullptr, &hitOne.instance, hitOne.reaction);
  EXPECT_FLOAT_EQ(data.EvadeCurrentProbability, 0.6f);
  EXPECT_EQ(data.evadeDecayTimer, 0.0f);
  behavior.handleHitMessage(&actor.actor(), attacker.get(), &hitOne.message, nullptr, &hitOne.instance, hitOne.reaction);
  // The second hit would bring 0.6 + 0.6 = 1.2, and the probability is capped at 1.
  EXPECT_FLOAT_EQ(data.EvadeCurrentProbability, 1.0f);
  // There is no fixture to do this, and the local behaviour ends with the test body.
  AIWorld::ai(actor).stopBehavior();
}
} // namespace

namespace
{
// The combat rules' own wear of an AI victim's pieces goes through the behaviour, which holds
// it back in the actor's data instead of letting the piece take it at once.
TEST_F(HitReaction, CombatRulesHandTheSpreadWearToTheBehaviour)
{
  using Vantrel::CombatHelper;
  actor.stats()._setExternalCombinedHealth(1000);
  CombatGearPieceComponent& head = world.addPiece(actor, Name32("head"), world.makeArmor(Name32("helmet"), 500.0f));
  // A static table shared by all users of CombatHelper, so it is set back to 0 at the end to keep
  // later tests unaffected.
  CombatHelper::ms_ModifiedDamagePerType[CombatHelper::Physical] = 100.0f;
  CombatHelper::HitGearPieceInfo info;
  info.pieceCount = 1u;
  CombatHelper::HitOutcomeFlags outcome;
  SkillMessageReactionData spread;

  // The behaviour has not been started yet, so this call gives the baseline: the piece itself
  // drops from 1.0 to 0.95.
  CombatHelper::applyDurabilityLossToAllGearPieces(attacker.record, actor.record, spread, info, outcome);
  EXPECT_FLOAT_EQ(head.getDurability(), 1.0f - 0.05f) << "without a behaviour the piece wears at once";

  start();
  // The same call with the behaviour running. The durability stays at 0.95 instead of falling to
  // 0.9, and the loss of 0.05 waits in the actor's data together with its piece and multiplier.
  CombatHelper::applyDurabilityLossToAllGearPieces(attacker.record, actor.record, spread, info, outcome);
  EXPECT_FLOAT_EQ(head.getDurability(), 1.0f - 0.05f);
  // The piece is remembered along with the loss, so that the wear can still reach it if no
  // transfer takes place.
  EXPECT_EQ(data().deferredGearPiece.getLive(), &head);
  EXPECT_FLOAT_EQ(data().deferredDurabilityLoss, -0.05f);
  EXPECT_FLOAT_EQ(data().deferredDurabilityMultiplier, 0.0f);
  CombatHelper::ms_ModifiedDamagePerType[CombatHelper::Physical] = 0.0f;
}
} // namespace
