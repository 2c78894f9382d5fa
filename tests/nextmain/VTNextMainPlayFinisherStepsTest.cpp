// What a finishing move leaves behind beyond its sequences: the first injectable's charge the
// implants grant, the weak point's victim stopped with its skills ended and the weak point's
// finish event spent, and the loot of the chosen limb judged against the player's inventory.

#include "TesselCoreEventArgs.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreSkillManager.h"
#include "VTDroneModuleItemData.h"
#include "VTQuickSlotWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace ActionStateTest;
using Vantrel::NextMainGameState;

const Name32 kArmRight(0xAAA4A62Fu);
const Name32 kArmLeft(0xAAA4A629u);

// An enemy ahead of the player, alive and lockable, with one limb whose piece a finisher
// always picks.
struct FinisherWorld : QuickSlotWorld
{
  Vantrel::HardCodedGameplay& gameplay = *Vantrel::HardCodedGameplay::getInstance();
  Ptr<GameObject> enemy;
  CombatGearPieceComponent* limb = nullptr;

  // The limb name matters to the loot test, where the arms follow other rules than the head; the
  // remaining tests keep the default.
  explicit FinisherWorld(Name32 p_Limb = Name32("head"))
  {
    // The enemy stands 400 units along negative z with no sideways offset. The alignment test
    // relies on this when it expects a goal with x near 0 and a negative z.
    enemy = world.makeCharacter("enemy", glm::vec3(0.0f, 0.0f, -400.0f));
    enemy->findComponent<CharacterStatsComponent>()->setHealth(1.0f);
    enemy->findComponent<ActorControllerComponent>()->addActorFlags(0x10000u);
    limb = &world.addLimb(*enemy, 1, p_Limb);
    // With a single limb of weight 1 there is nothing else to draw, so the choice is the same on
    // every run.
    limb->m_FinisherWeight = 1;
    state.setLockedTarget(enemy.get());
    state.m_TargetLimb = 0;
  }
  // The sequence manager is a singleton, so sequences a finisher started are cleared here, while
  // the characters of this world still exist.
  ~FinisherWorld() { TimedActionSequenceManager::getInstance()->clear(); }

  // The cached decision that lets the limb finisher run on the enemy.
  void offerLimbFinisher()
  {
    // Filling the state's per-enemy entry by hand stands in for the evaluation that would normally
    // produce it. The zone stays "head" whatever limb name the constructor was given.
    NextMainGameState::FinisherDecision decision;
    decision.zoneName = Name32("head");
    decision.mayBeSevered = true;
    state.m_EnemyInfo[enemy.get()] = decision;
    state.finisherAvailable() = true;
  }
  ActorControllerComponent& enemyActor() const { return *enemy->findComponent<ActorControllerComponent>(); }
};

TEST(NextMainPlayFinisher, TheImplantsFinisherFlagChargesTheFirstInjectableWithoutEnergy)
{
  struct Case
  {
    const char* what;
    bool implantFlag;
    bool offered;
    uint32_t charges;
    int32_t expectedCharges;
    size_t expectedNotices;
  };
  // The columns after the name are the implant flag, whether a finisher is offered, the charges
  // before and after, and the notices. With a maximum of 3, one charge becomes 2 and brings a
  // notice, while 3 stays 3 and brings none.
  const Case cases[] = {
      {"no implant flag, no charge", false, true, 1u, 1, 0u},
      {"the flag adds one charge with its notice", true, true, 1u, 2, 1u},
      {"a full slot stays full", true, true, 3u, 3, 0u},
      {"no finisher offered, nothing ran", true, false, 1u, 1, 0u},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    FinisherWorld w;
    Skill& skill = w.world.addSkill(Name32("stim_skill"));
    // The cost is non-zero so that a normal injection would show in the energy. The level set to
    // 50 below must still be 50 after the finisher.
    skill.m_EnergyCost = -20;
    Ptr<ItemInstance> stim = w.implant("stim", 1u, true, c.charges, 3u, Name32("stim_skill"));
    w.state.m_Injectables[0].item = stim;
    w.world.stats().setManaAbsolute(50);
    // The flag array is static and outlives each world, so every case assigns its value, false
    // included, and none inherits the one before.
    Vantrel::HardCodedGameplay::ms_ImplantAbilityFlags[1] = c.implantFlag;
    if (c.offered)
      w.offerLimbFinisher();
    // Cleared after the implant and the offer are set up, so a notice counted below comes from the
    // finisher.
    w.world.module->clearNotifications();
    w.state.activateFinisher();
    EXPECT_EQ(w.state.getFinisherTarget() != nullptr, c.offered);
    EXPECT_EQ(QuickSlotWorld::implantData(*stim).getRemainingInjections(), c.expectedCharges);
    EXPECT_EQ(w.world.module->getNotifications().size(), c.expectedNotices);
    EXPECT_EQ(w.world.stats().getManaAbsolute(), 50) << "the finisher's charge costs no energy";
  }
}

TEST(NextMainPlayFinisher, TheWeakPointFinisherStopsTheVictimAndSpendsTheWeakPointsEvent)
{
  struct Case
  {
    const char* what;
    Name32 finishedEvent;
    uint32_t expectedFired;
  };
  const Case cases[] = {
      {"the named event fires once on the weak point", Name32("EventArmorCrackFinished"), 1u},
      {"a blank name fires nothing", Name32(), 0u},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    FinisherWorld w;
    Skill& swing = w.world.addSkill(Name32("enemy_swing"));
    Skill& aura = w.world.addSkill(Name32("enemy_aura"));
    ActorControllerComponent& victim = w.enemyActor();
    // The victim gets skills in three ways: one activated by pointer, one added as a running
    // instance and one activated by name. The finisher has to end all three.
    victim.activateSkill(&swing, false, Name32(), 0u, Name32(), 1.0f, 1.0f, nullptr);
    // This instance lives on the stack and is destroyed before the world. The victim must no
    // longer hold it by then, which the lookup of "enemy_aura" after the finisher confirms.
    SkillInstance running(&aura, w.enemy.get());
    victim.addRunningSkillInstance(&running);
    victim.activateSkill(Name32("enemy_roar"));
    victim.setDesiredSpeed(300.0f);
    victim.m_PathFollowing.active = true;
    SkillManager::getInstance()->addPassiveSkillInstance(w.enemy.get(), Name32("enemy_regeneration"));

    w.limb->setWeakpointFinishedEventName(c.finishedEvent);
    // Any non-zero value will do; it lets the later comparison with 0 prove that the finisher
    // reset the field.
    w.limb->m_WeakpointFinishedValue = 0x1122334455667788ull;
    GameObject* weakPoint = w.limb->getGameObject();
    uint32_t fired = 0u;
    const EventHandler handler(&fired, [](void* p_Count, EventArgs&) {
      ++*static_cast<uint32_t*>(p_Count);
      return false;
    });
    if (c.finishedEvent.valid())
      weakPoint->connect(c.finishedEvent, handler);
    // Setting the finishable piece, with no decision stored for a limb, is what makes
    // activateFinisher take the weak-point route.
    w.state.m_FinishableGearPiece = weakPoint->getComponent<CombatGearPieceComponent>();
    w.state.finisherAvailable() = true;

    w.state.activateFinisher();
    EXPECT_EQ(w.state.getFinisherTarget(), w.enemy.get());
    EXPECT_EQ(victim.getCurrentSkillInstance(), nullptr);
    EXPECT_EQ(victim.getSkillInstanceBySkillName(Name32("enemy_aura")), nullptr);
    EXPECT_EQ(victim.getActiveSkillCount(), 0u);
    // The swing, the aura and the roar must each be listed as deactivated, so it is not enough
    // that the victim merely has no active skill left.
    for (Name32 skill : {Name32("enemy_swing"), Name32("enemy_aura"), Name32("enemy_roar")})
      EXPECT_NE(std::find(victim.m_DeactivatedSkills.begin(), victim.m_DeactivatedSkills.end(), skill), victim.m_DeactivatedSkills.end())
          << skill.toString().c_str();
    EXPECT_TRUE(SkillManager::getInstance()->hasPassiveSkillInstance(w.enemy.get(), Name32("enemy_regeneration")))
        << "passive instances are not the actor's running skills";
    EXPECT_FLOAT_EQ(victim.getDesiredSpeed(), 0.0f);
    EXPECT_FALSE(victim.m_PathFollowing.active) << "the victim's walk ends";
    EXPECT_EQ(fired, c.expectedFired);
    EXPECT_FALSE(w.limb->getWeakpointFinishedEventName().valid());
    EXPECT_EQ(w.limb->m_WeakpointFinishedValue, 0u);
    if (c.finishedEvent.valid())
      weakPoint->disconnect(c.finishedEvent, handler);
    // The passive instance is kept by the singleton skill manager and is meant to survive the
    // finisher, so the test removes it while the enemy still exists.
    SkillManager::getInstance()->deletePassiveSkillInstances(w.enemy.get());
  }
}

// Where the player's position is being animated to, when anything animates it.
bool playerMoveGoal(const GameObject& p_Player, glm::vec3& p_Goal)
{
  // Running interpolators are looked up by id only, so the ids are tried in turn up to a fixed
  // bound. The first one that moves the player's position wins; without a match p_Goal keeps its
  // value.
  for (uint32_t id = 1u; id < 100000u; ++id)
  {
    const Interpolator* running = InterpolatorManager::getInstance()->findRunning(id);
    if (running != nullptr && running->getObject() == &p_Player && running->getPropertyName() == Name32(0xB1F68F0Eu))
    {
      p_Goal = running->getTarget().getValue<glm::vec3>();
      return true;
    }
  }
  return false;
}

// The weak-point finisher lets go of the lock, and of the aimed piece with it, as it starts; its
// track's alignment, which comes later, still steps the player up to that weak point. A limb
// finisher that follows goes for no weak point, and its alignment moves nobody.
TEST(NextMainPlayFinisher, TheWeakPointFinisherKeepsItsWeakPointForTheAlignment)
{
  struct Case
  {
    const char* what;
    bool limbFinisherAfter;
    bool expectedMoves;
  };
  const Case cases[] = {
      {"the weak-point finisher's alignment steps up to its weak point", false, true},
      {"a limb finisher after it aligns to nothing", true, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    // An interpolator left from an earlier case could be mistaken for the one this alignment
    // starts, so each case begins with none.
    InterpolatorManager::getInstance()->clear();
    FinisherWorld w;
    w.state.m_FinishableGearPiece = w.limb->getGameObject()->getComponent<CombatGearPieceComponent>();
    w.state.finisherAvailable() = true;
    w.state.activateFinisher();
    ASSERT_EQ(w.state.getLockedTarget(), nullptr) << "the finisher unlocks its target";
    if (c.limbFinisherAfter)
    {
      // The first finisher released the lock, so the enemy has to be locked again before a limb
      // finisher can follow.
      w.state.setLockedTarget(w.enemy.get());
      w.offerLimbFinisher();
      w.state.activateFinisher();
    }
    // Both sides flip together: after the weak-point finisher alone the piece must still be the
    // limb, and after a limb finisher it must not be.
    EXPECT_EQ(w.state.getFinisherGearPiece().getLive() == w.limb, !c.limbFinisherAfter);

    GameObject& player = *w.world.player;
    // The event carries the offset from the target, here 80 units along z. The handler is expected
    // to return false whether or not the player moves.
    const AnyEventArgs align(&player, Tessel::Foundation::NonRTTIAny(glm::vec3(0.0f, 0.0f, 80.0f), Name32("Vector3")));
    EXPECT_FALSE(w.gameplay.onEventAlignToFinisherTarget(&align));
    glm::vec3 goal(0.0f);
    ASSERT_EQ(playerMoveGoal(player, goal), c.expectedMoves);
    if (!c.expectedMoves)
      continue;
    // 80 units short of the weak point's bone, on the way from the player to it, at its height.
    glm::vec3 bone = w.enemy->getWorldPosition();
    w.enemy->findComponent<SkeletalAnimationComponent>()->getBoneWorldPosition(w.limb->getWeakpointBoneName(), bone);
    // Only the horizontal distance is measured; height is compared separately. Were the bone right
    // at the enemy's origin, z -400, the goal would be z -320.
    const glm::vec2 toBone(bone.x - goal.x, bone.z - goal.z);
    EXPECT_NEAR(glm::length(toBone), 80.0f, 1e-2f);
    EXPECT_NEAR(goal.x, 0.0f, 1e-2f);
    EXPECT_LT(goal.z, 0.0f) << "the player moved towards the victim";
    EXPECT_EQ(goal.y, player.getWorldPosition().y);
  }
  // Leaves the singleton without interpolators that refer to this test's players.
  InterpolatorManager::getInstance()->clear();
}

TEST(NextMainPlayFinisher, TheChosenLimbsLootIsJudgedAgainstThePlayersInventory)
{
  // The values are single bits so that a case can combine them: kScrap | kSword is 9 and puts both
  // items in the inventory.
  enum Owned : uint32_t
  {
    kNothing = 0u,
    kScrap = 1u,
    kBlade = 2u,
    kPlan = 4u,
    kSword = 8u,
    kPlainPart = 16u
  };
  struct Case
  {
    const char* what;
    Name32 limb;
    // The body part's own item type drops "scrap"; the victim's initial loot; the weapon in the
    // victim's main hand (kind 0 one-handed, 1 two-handed) dropping "sword".
    bool partDropsScrap;
    const char* initialLoot;
    int weaponKind;
    uint32_t owned;
    bool expectedUnflagged;
    bool expectedMissing;
  };
  // When two items drop, either one can set a result. For the right arm with only scrap owned, the
  // sword sets both: it lacks the flag and is missing. The left arm with a one-handed weapon
  // ignores the sword, so both results are false although the player has none.
  const Case cases[] = {
      {"a flagged drop the player owns", Name32("head"), true, "", -1, kScrap, false, false},
      {"a flagged drop the player lacks", Name32("head"), true, "", -1, kNothing, false, true},
      {"the part's drops win over the initial loot", Name32("head"), true, "plain_part", -1, kScrap, false, false},
      {"no drops: the initial loot, unflagged and owned", Name32("head"), false, "plain_part", -1, kPlainPart, true, false},
      {"a plan counts as owned by what it builds", Name32("head"), false, "blade_plan", -1, kBlade, false, false},
      {"holding only the plan leaves its item missing", Name32("head"), false, "blade_plan", -1, kPlan, false, true},
      {"no loot at all", Name32("head"), false, "", -1, kNothing, false, false},
      {"the right arm drops its weapon too", kArmRight, true, "", 0, kScrap, true, true},
      {"both drops owned", kArmRight, true, "", 0, kScrap | kSword, true, false},
      {"the left arm keeps a one-handed weapon", kArmLeft, true, "", 0, kScrap, false, false},
      {"the left arm drops a two-handed weapon", kArmLeft, true, "", 1, kScrap, true, true},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    FinisherWorld w(c.limb);
    ItemType::ms_ItemTypeAdditionalDataProvider.registerFactory(
        new ItemTypeAdditionalDataFactory<Vantrel::ItemDataConstructionPlan>(Vantrel::ItemDataConstructionPlan::getStaticTypeName()));
    ItemTypeManager* types = ItemTypeManager::getInstance();
    // The flag 0x2000000 decides the unflagged result: scrap, blade and the plan carry it,
    // plain_part and sword do not.
    types->addItemType(Name32("scrap"), 0x2000000u);
    types->addItemType(Name32("plain_part"), 0x8u);
    types->addItemType(Name32("blade"), 0x2000002u);
    ItemType* plan = types->addItemType(Name32("blade_plan"), 0x2000000u);
    Vantrel::ItemDataConstructionPlanDesc planDesc;
    // The plan points at the blade, and ownership is judged by that item: holding the blade
    // satisfies the plan, holding the plan alone does not.
    planDesc.ItemTypeName = Name32("blade");
    ASSERT_TRUE(plan->createAdditionalData(Vantrel::ItemDataConstructionPlan::getStaticTypeName(), &planDesc));
    types->addItemType(Name32("sword"), 0x2u);
    ItemType* part = types->addItemType(Name32("armour_part"), 0x2000000u);
    if (c.partDropsScrap)
      part->setDropItemName(Name32("scrap"));
    w.limb->setItemType(part);
    // A kind of -1 leaves the victim's main hand empty, so only the part's drops or the initial
    // loot can count.
    if (c.weaponKind >= 0)
    {
      ItemType* weapon = types->addItemType(Name32("enemy_sword"), 0x2u);
      Vantrel::ItemDataWeaponDesc weaponDesc;
      weaponDesc.WeaponType = static_cast<uint8_t>(c.weaponKind);
      ASSERT_TRUE(weapon->createAdditionalData(Name32("ItemDataWeapon"), &weaponDesc));
      weapon->setDropItemName(Name32("sword"));
      w.enemy->findComponent<CombatGearComponent>()->setCombatGearSlotItemType(0u, weapon);
    }
    w.enemy->findComponent<InventoryComponent>()->setInitialLootTypeName(Name32(c.initialLoot));
    const struct
    {
      uint32_t bit;
      const char* name;
    } owned[] = {{kScrap, "scrap"}, {kBlade, "blade"}, {kPlan, "blade_plan"}, {kSword, "sword"}, {kPlainPart, "plain_part"}};
    for (const auto& item : owned)
    {
      if ((c.owned & item.bit) != 0u)
        w.inventory().addItem(Name32(item.name), 1u);
    }

    Name32 chosen;
    // Both results start as true and success as false, so a case that expects false passes only if
    // the call wrote the value.
    bool unflagged = true;
    bool missing = true;
    bool success = false;
    ASSERT_TRUE(w.state.decideFinisherLimb(chosen, unflagged, missing, success));
    EXPECT_EQ(chosen, c.limb);
    EXPECT_EQ(unflagged, c.expectedUnflagged);
    EXPECT_EQ(missing, c.expectedMissing);
    // The items are removed before their types are cleared, as they refer to them. Clearing the
    // types also lets the next case register the same names afresh with its own drops.
    w.inventory().removeAll(false);
    types->clear();
    ItemType::ms_ItemTypeAdditionalDataProvider.removeFactory(Vantrel::ItemDataConstructionPlan::getStaticTypeName());
  }
}
} // namespace
