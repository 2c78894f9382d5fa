// Operations other subsystems call on "NextMain": restoring quick slots from a save, the
// targeted-object question, the refills shared by death and the refill event, and the small
// setters of the combat rules and the save game.

#include "VTActionStateWorld.h"
#include "VTImplantInstanceData.h"
#include "VTImplantItemData.h"

#include <gtest/gtest.h>

namespace
{
using namespace ActionStateTest;
using State = Vantrel::NextMainGameState;

TEST(NextMainPlayOperation, RestoreDroneSlotFindsTheModuleByTypeAndRefusesBadIndices)
{
  World world;
  State& state = *world.state;
  ItemTypeManager::getInstance()->addItemType(Name32("drone_module_shock"), 0x4000000u);
  Ptr<ItemInstance> item = world.player->findComponent<InventoryComponent>()->addItem(Name32("drone_module_shock"), 1u);

  struct Case
  {
    const char* what;
    int32_t index;
    Name32 type;
    bool expectItem;
  };
  const Case cases[] = {
      {"a known module", 2, Name32("drone_module_shock"), true},
      {"a blank name empties the slot", 2, Name32(), false},
      {"an unknown module empties the slot", 2, Name32("drone_module_none"), false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    // The slot starts with the live item and a stale skill name, so the emptying rows show a real
    // change: a call that did nothing would leave both in place.
    state.m_DroneSlots[c.index].item = WeakPtr<ItemInstance>(item);
    state.m_DroneSlots[c.index].firstSkillName = Name32("old");
    state.restoreDroneSlot(c.index, c.type);
    EXPECT_EQ(state.m_DroneSlots[c.index].item.getLive() == item.get(), c.expectItem);
    if (!c.expectItem)
    {
      EXPECT_EQ(state.m_DroneSlots[c.index].firstSkillName, Name32());
    }
  }

  // Indices outside the five slots change nothing.
  state.m_DroneSlots[4].item = WeakPtr<ItemInstance>(item);
  // A blank name empties a slot that is in range, so a call that got past the index check would
  // clear something. Slot 4 is the one filled because it is the last, right next to index 5.
  state.restoreDroneSlot(5, Name32());
  state.restoreDroneSlot(-1, Name32());
  state.m_Injectables[4].item = WeakPtr<ItemInstance>(item);
  state.restoreInjectableSlot(7, Name32());
  EXPECT_EQ(state.m_DroneSlots[4].item.getLive(), item.get());
  EXPECT_EQ(state.m_Injectables[4].item.getLive(), item.get());
  world.player->findComponent<InventoryComponent>()->removeAll(false);
}

TEST(NextMainPlayOperation, TargetedObjectIsTheLockedEnemyOrItsDirectChild)
{
  World world;
  State& state = *world.state;
  Ptr<GameObject> enemy = world.makeCharacter("enemy", glm::vec3(300.0f, 0.0f, 0.0f));
  Ptr<GameObject> child(new GameObject(Name32("arm")));
  Ptr<GameObject> grandchild(new GameObject(Name32("hand")));
  enemy->addChild(child);
  child->addChild(grandchild);

  // With nothing locked the second argument decides: the same enemy is refused with false and
  // accepted with true. Null is refused even then.
  EXPECT_FALSE(state.isTargetedObject(enemy.get(), false));
  EXPECT_TRUE(state.isTargetedObject(enemy.get(), true));
  EXPECT_FALSE(state.isTargetedObject(nullptr, true));
  ASSERT_TRUE(state.setLockedTarget(enemy.get()));
  EXPECT_TRUE(state.isTargetedObject(enemy.get(), false));
  EXPECT_TRUE(state.isTargetedObject(child.get(), false));
  // Parentage counts for one level only. The arm's parent is the locked enemy, but the hand's
  // parent is the arm, so the hand is not a target.
  EXPECT_FALSE(state.isTargetedObject(grandchild.get(), false));
}

TEST(NextMainPlayOperation, SettersOfTheCombatRulesAndTheSaveGame)
{
  World world;
  State& state = *world.state;
  // A block pressed inside an open reaction window shortens it once; a new window may be
  // shortened again.
  world.stats().setMaxStamina(100);
  world.stats().setStaminaAbsolute(50);
  state.openReactionWindow();
  Vantrel::ActionSkillRequest press(Name32("activate_block"), 0u, 0u);
  state.tryEnterBlockStance(&press);
  ASSERT_TRUE(state.m_BlockCooldownShortened);
  state.openReactionWindow();
  EXPECT_FLOAT_EQ(state.m_BlockCooldown, 1.0f);
  EXPECT_FALSE(state.m_BlockCooldownShortened);
  // The reset can only be seen from a value other than 0, so the test stops here if the timer
  // already stands at 0.
  ASSERT_GT(state.m_TimeSinceBlockedHit, 0.0f) << "no block impact yet";
  state.resetBlockImpactTimer();
  EXPECT_EQ(state.m_TimeSinceBlockedHit, 0.0f);
  state.extendPostFinisherTimer(0.75f);
  state.extendPostFinisherTimer(0.5f);
  // The timer keeps the longer of its present value and the new one: 0.75 followed by 0.5 stays
  // 0.75, neither the sum 1.25 nor the last value.
  EXPECT_FLOAT_EQ(state.m_HitImmunityTimer, 0.75f);
  state.setActionFlagsDelay(2.0f);
  EXPECT_FLOAT_EQ(state.m_ActionFlagsTimer, 2.0f);
  state.setInputLockTime(0.15f);
  EXPECT_FLOAT_EQ(state.m_InputBlockTimer, 0.15f);
  state.setMovementShakeEnabled(false);
  EXPECT_FALSE(state.m_ModuleFlagA);
}

TEST(NextMainPlayOperation, EnemyMarkedOnlyWithItsFlagSet)
{
  World world;
  State& state = *world.state;
  Ptr<GameObject> marked = world.makeCharacter("marked", glm::vec3(100.0f, 0.0f, 0.0f));
  Ptr<GameObject> plain = world.makeCharacter("plain", glm::vec3(200.0f, 0.0f, 0.0f));
  Vantrel::PendingKill flagged;
  flagged.stats = marked->getComponent<CharacterStatsComponent>();
  // Both enemies have a pending kill, so being on the list is not enough. Apart from whose
  // statistics they hold, the two entries differ only in this flag.
  flagged.severedByCounterAttack = true;
  Vantrel::PendingKill unflagged;
  unflagged.stats = plain->getComponent<CharacterStatsComponent>();
  state.m_PendingKills.push_back(flagged);
  state.m_PendingKills.push_back(unflagged);
  EXPECT_TRUE(state.isEnemyMarked(marked->getComponent<CharacterStatsComponent>()));
  EXPECT_FALSE(state.isEnemyMarked(plain->getComponent<CharacterStatsComponent>()));
  EXPECT_FALSE(state.isEnemyMarked(WeakPtr<CharacterStatsComponent>()));
}

TEST(NextMainPlayOperation, DroneAmmunitionFillsToCapacity)
{
  World world;
  State& state = *world.state;
  EXPECT_FALSE(state.updateDroneAmmoCapacity());
  ItemType* ammo = ItemTypeManager::getInstance()->addItemType(Name32("item_ammo"));
  ammo->setMaxQuantity(10u);
  Ptr<ItemInstance> stock = world.player->findComponent<InventoryComponent>()->addItem(Name32("item_ammo"), 4u);
  // The hook adds to the capacity taken from the item type: 10 + 2 = 12, so the stack of 4 grows
  // by 8.
  BuffManager::ms_DroneAmmoCapacity = [](GameObject*, uint32_t& p_Capacity) { p_Capacity += 2u; };
  EXPECT_TRUE(state.updateDroneAmmoCapacity());
  EXPECT_EQ(stock->getQuantity(), 12u);
  // The result tells whether the quantity changed; a stack already at 12 gives false.
  EXPECT_FALSE(state.updateDroneAmmoCapacity());
  // The hook is static and would outlive this test, so it is taken out before another test can see
  // the larger capacity.
  BuffManager::ms_DroneAmmoCapacity = nullptr;
  world.player->findComponent<InventoryComponent>()->removeAll(false);
}
struct ImplantWorld
{
  World world;
  PlayWorld::ImplantItems implants;
  // Bound to the world's state, so world must stay declared above it: members are initialised in
  // the order of their declaration.
  State& state = *world.state;
  // A destructor body runs before the members are destroyed, so the player and the inventory still
  // exist here.
  ~ImplantWorld() { world.player->findComponent<InventoryComponent>()->removeAll(false); }
  // An implant of kind 1 with three injections, two of them refilled by a medical bay.
  Vantrel::ItemInstanceDataImplant& implant(const char* p_Name, bool p_Equipped, uint32_t p_Charges)
  {
    Ptr<ItemInstance> item = PlayWorld::ImplantItems::add(*world.player->findComponent<InventoryComponent>(), p_Name, 1u,
                                                         p_Equipped, p_Charges, 3u, Name32(), 2u);
    // The reference points into the item, and the local pointer ends with this call. It is good
    // only as long as the inventory keeps the item.
    return PlayWorld::ImplantItems::implantData(*item);
  }
};

TEST(NextMainPlayOperation, AutoRefillRefusesASlotBeyondTheFive)
{
  ImplantWorld w;
  AssertionRecorder assertions;
  // The message list is static, so entries from earlier tests are dropped first; the two refused
  // indices must then add one message each.
  AssertionRecorder::messages().clear();
  EXPECT_FALSE(w.state.tryAutoRefillInjection(5));
  EXPECT_FALSE(w.state.tryAutoRefillInjection(-1));
  EXPECT_EQ(AssertionRecorder::messages().size(), 2u);
}

TEST(NextMainPlayOperation, RefillInjectionsFillsEquippedImplantsAndEmptiesTheOthers)
{
  ImplantWorld w;
  Vantrel::ItemInstanceDataImplant& worn = w.implant("stim", true, 1u);
  Vantrel::ItemInstanceDataImplant& spare = w.implant("spare", false, 2u);
  const uint32_t full = worn.getNumberOfInjectionsAfterMedbay();
  ASSERT_EQ(full, 2u);
  // The worn implant goes from 1 to 2, the medical bay's share of its three injections, while the
  // unequipped one loses both of its own.
  EXPECT_TRUE(w.state.refillInjections());
  EXPECT_EQ(worn.getRemainingInjections(), full);
  EXPECT_EQ(spare.getRemainingInjections(), 0u);
  // Nothing left to refill: reported as such, the spare stays empty.
  spare.setRemainingInjections(2u);
  // The result speaks of equipped implants only: the worn one is already at 2, so the call returns
  // false even though it takes the spare from 2 to 0.
  EXPECT_FALSE(w.state.refillInjections());
  EXPECT_EQ(spare.getRemainingInjections(), 0u);
}

TEST(NextMainPlayOperation, RestoreInjectableSlotTakesAnEquippedImplantByType)
{
  ImplantWorld w;
  w.implant("stim", true, 1u);
  w.implant("spare", false, 1u);
  w.state.restoreInjectableSlot(1, Name32("stim"));
  const ItemInstance* restored = w.state.m_Injectables[1].item.getLive();
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->getItemTypeName(), Name32("stim"));
  // The spare is in the inventory but not equipped, so it is refused, and the slot that held the
  // stim is emptied rather than left as it was.
  w.state.restoreInjectableSlot(1, Name32("spare"));
  EXPECT_EQ(w.state.m_Injectables[1].item.getLive(), nullptr);
}

} // namespace
