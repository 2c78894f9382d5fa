// The companion drone under the key-driven state: when its module's skill fires and what the
// shot costs, the hold of the drone key that swaps the module, the module cycle, the targets
// kept for the drone, the indicator that shows it has something to act on, and the drone's aim
// data let go of when the state gives up the input.

#include "TesselCoreInputSystem.h"
#include "TesselCoreLevel.h"
#include "TesselCoreRangedCombatComponent.h"
#include "TesselUI3DShape.h"
#include "VTActionStateWorld.h"
#include "VTDroneAIBehaviorPlayer.h"
#include "VTDroneModuleItemData.h"
#include "VTMainGameState.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace ActionStateTest;
using Vantrel::DroneAIBehaviorPlayerData;
using Vantrel::MainGameState;

// Both ways of making a module here, moduleType and the hand-made starter in the cycle test,
// register their type under this category.
constexpr uint32_t kDroneModuleCategory = 0x4000000u;
// The item a shot uses up. The shot test adds it just for the rows that give an ammunition count,
// so the rows without one run with no such stack in the inventory.
const Name32 kAmmunition(0x754F089Au);

// Gives a test a player, a drone with behaviour data and a known skill, and hooks them into the
// state. The state is a singleton that outlives the fixture, so what the constructor and the tests
// write into it has to be taken back in the destructor, and two fixtures must not be alive at
// once.
struct KeyDroneWorld
{
  World world;
  MainGameState& state = *MainGameState::getInstance();
  Ptr<GameObject> drone{new GameObject(Name32("player_drone"))};
  // Handed to a Ptr by the constructor, which then owns it through the drone. This raw pointer is
  // for access and must not be deleted.
  AIComponent* ai = new AIComponent();
  // Held by value while the AI component keeps a pointer to it. Members go in reverse order, so it
  // is destroyed before the drone, which is why the destructor unhooks it first.
  DroneAIBehaviorPlayerData data;
  Skill* skill = nullptr;

  KeyDroneWorld()
  {
    // Has to come before moduleType, which asks for the module data by this type name.
    ItemType::ms_ItemTypeAdditionalDataProvider.registerFactory(
        new ItemTypeAdditionalDataFactory<Vantrel::ItemDataDroneModule>(Vantrel::ItemDataDroneModule::getStaticTypeName()));
    drone->addComponent(Ptr<GameObjectComponent>(ai));
    ai->setAIBehaviorData(&data);
    // The drone fields are written after this refresh, so the test's own drone stands whatever the
    // refresh found.
    state.refreshPlayerReferences();
    state.m_PlayerDroneAI = drone->getComponent<AIComponent>();
    state.m_PlayerDrone = drone.get();
    // Minus one means idle for both timers: a cooldown of -1 lets a shot go while 0.5 holds it
    // back, and a finished hold returns to -1.
    state.m_DroneCooldown = -1.0f;
    state.m_DroneCommandHoldTime = -1.0f;
    // Starts blank, so a name found here later was put there by the shot or the cycle under test.
    state.m_DroneModuleId = ObjectID();
    world.stats().setMaxMana(100);
    // With the energy cost of 20 below, a paid shot leaves 50 - 20 = 30.
    world.stats().setManaAbsolute(50);
    skill = &world.addSkill(Name32("zap"));
    skill->m_CooldownTime = 2.0f;
    skill->m_Unleashable = true;
    // Together with the cooldown time of 2 this gives 2 + 0.5 * 1 + 0.5 * 3 = 4 seconds, the
    // figure both shot tests expect.
    skill->m_UnleashActionTimeWindow = glm::vec2(1.0f, 3.0f);
    skill->m_EnergyCost = 20;
  }
  ~KeyDroneWorld()
  {
    // The behaviour data, the drone and the targets are about to go, so the pointers to them are
    // cleared while everything still exists.
    ai->setAIBehaviorData(nullptr);
    state.m_PlayerDroneAI = nullptr;
    state.m_PlayerDrone = nullptr;
    state.m_DroneTarget = nullptr;
    state.m_CurrentInteraction = nullptr;
    state.m_FlagsByName.clear();
    state.setLockedTarget(nullptr);
    inventory().removeAll(false);
    ItemType::ms_ItemTypeAdditionalDataProvider.removeFactory(Vantrel::ItemDataDroneModule::getStaticTypeName());
    // Key state is static in the input system. A key left down by the hold test would still be
    // down for the next one.
    pressDroneKey(false);
  }
  InventoryComponent& inventory() const { return *world.player->findComponent<InventoryComponent>(); }
  // A module type firing the skill "zap" with its item cost and flags.
  void moduleType(const char* p_Name, uint32_t p_Cost, uint32_t p_Flags)
  {
    ItemType* type = ItemTypeManager::getInstance()->addItemType(Name32(p_Name), kDroneModuleCategory);
    Vantrel::ItemDataDroneModuleDesc desc;
    desc.DroneSkillName = Name32("zap");
    desc.DroneSkillRequiredAmmo = p_Cost;
    // As the cases show, bit 1 aims the module at enemies, bit 2 leaves the energy alone when it
    // cannot be paid in full, and bit 8 keeps the module from firing.
    desc.DroneModuleFlags = p_Flags;
    type->createAdditionalData(Vantrel::ItemDataDroneModule::getStaticTypeName(), &desc);
  }
  // Adds one module to the inventory with the favourite mark, which is what the cycle takes as
  // owned. An unknown name gets a type with no item cost and flags 1; a test that wants other
  // values must call moduleType with the same name beforehand.
  Ptr<ItemInstance> ownedModule(const char* p_Name, bool p_Equipped)
  {
    if (ItemTypeManager::getInstance()->getByName(Name32(p_Name)) == nullptr)
      moduleType(p_Name, 0u, 1u);
    Ptr<ItemInstance> item = inventory().addItem(Name32(p_Name), 1u);
    item->setFavorite(true);
    item->setEquipped(p_Equipped);
    return item;
  }
  // Maps virtual key 89 to key code 40, sends the key event and then refreshes the status array,
  // so that code polling the virtual key sees the change. A release also empties the registry of
  // pressed keys.
  static void pressDroneKey(bool p_Down)
  {
    InputSystem::setVirtualKey(89u, 40u, 0u, false, false, false);
    InputSystem::processKeyEvent(nullptr, 40u, p_Down);
    if (!p_Down)
      InputSystem::resetPressedKeyRegistry();
    InputSystem::updateVirtualKeyStatusArray();
  }
};

TEST(MainGameStateDrone, TheShotNeedsAReadyDroneAndItsItems)
{
  // The rows after the first each spoil or add a condition. Both ammunition rows end with two
  // items for different reasons: 2 is less than 3, so nothing is taken, while 5 - 3 = 2 is what a
  // shot leaves.
  const struct
  {
    const char* label;
    float cooldown;
    bool busy;
    uint32_t flags;
    uint32_t cost;
    uint32_t ammunition;
    bool fires;
    uint32_t ammunitionLeft;
  } cases[] = {
      {"ready", -1.0f, false, 1u, 0u, 0u, true, 0u},
      {"cooling down", 0.5f, false, 1u, 0u, 0u, false, 0u},
      {"busy", -1.0f, true, 1u, 0u, 0u, false, 0u},
      {"unavailable module", -1.0f, false, 9u, 0u, 0u, false, 0u},
      {"two items for a cost of three", -1.0f, false, 1u, 3u, 2u, false, 2u},
      {"five items for a cost of three", -1.0f, false, 1u, 3u, 5u, true, 2u},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.label);
    KeyDroneWorld w;
    w.moduleType("module", c.cost, c.flags);
    w.data.setDroneItem(Name32("module"));
    w.data.m_Firing = c.busy;
    w.state.m_DroneCooldown = c.cooldown;
    if (c.ammunition > 0u)
    {
      ItemTypeManager::getInstance()->addItemType(kAmmunition);
      w.inventory().addItem(kAmmunition, c.ammunition);
    }
    w.state.activateDroneSkill();
    // A shot cools the drone down for the skill's time and half of each end of its window.
    EXPECT_FLOAT_EQ(w.state.m_DroneCooldown, c.fires ? 4.0f : c.cooldown);
    // The stack exists just for the rows that added it, and the quantity is read through the
    // returned pointer.
    if (c.ammunition > 0u)
      EXPECT_EQ(w.inventory().getItem(kAmmunition)->getQuantity(), c.ammunitionLeft);
    if (c.fires)
      EXPECT_EQ(w.state.m_DroneModuleId.getName(), Name32("zap"));
  }
}

TEST(MainGameStateDrone, TheShotTakesItsEnergyUnlessThePlayerCannotPay)
{
  // Every row fires; the mana differs. With 10 against a cost of 20, flags 3 leave the 10
  // untouched, while flags 1 take it down to 0 and not to -10.
  const struct
  {
    const char* label;
    uint32_t flags;
    int32_t mana;
    int32_t manaLeft;
  } cases[] = {
      {"paid", 1u, 50, 30},
      {"an affordable cost that must be paid", 3u, 50, 30},
      {"unaffordable: fired for nothing", 3u, 10, 10},
      {"no need to afford it: what there is goes", 1u, 10, 0},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.label);
    KeyDroneWorld w;
    w.moduleType("module", 0u, c.flags);
    w.data.setDroneItem(Name32("module"));
    w.world.stats().setManaAbsolute(c.mana);
    w.state.activateDroneSkill();
    // Checked without a condition, because lack of energy does not stop the shot in any row.
    EXPECT_FLOAT_EQ(w.state.m_DroneCooldown, 4.0f);
    EXPECT_EQ(w.world.stats().getManaAbsolute(), c.manaLeft);
  }
}

TEST(MainGameStateDrone, HoldingTheDroneKeySwapsTheModuleOnceAfterAQuarterSecond)
{
  KeyDroneWorld w;
  const Ptr<ItemInstance> first = w.ownedModule("mod_a", true);
  const Ptr<ItemInstance> second = w.ownedModule("mod_b", false);
  KeyDroneWorld::pressDroneKey(true);
  // Zero is a hold that has just begun. The test sets it directly because it sends no press
  // through the state's own key handler.
  w.state.m_DroneCommandHoldTime = 0.0f;
  // Two frames add up to 0.2 s, still short of the quarter second. The third brings 0.3 s and
  // triggers the swap.
  for (int frame = 0; frame < 2; ++frame)
    w.state.updateDroneCommandInput(0.1f);
  EXPECT_TRUE(first->isEquipped());
  w.state.updateDroneCommandInput(0.1f);
  EXPECT_TRUE(second->isEquipped());
  EXPECT_FALSE(first->isEquipped());
  // Back at idle although the key is still down, which is what stops the held key from counting
  // towards a second swap.
  EXPECT_FLOAT_EQ(w.state.m_DroneCommandHoldTime, -1.0f);
  // Still held: nothing more until the key starts a hold again.
  for (int frame = 0; frame < 5; ++frame)
    w.state.updateDroneCommandInput(0.1f);
  // Five more frames are another half second. A second swap would have gone from mod_b round to
  // mod_a.
  EXPECT_TRUE(second->isEquipped());
}

TEST(MainGameStateDrone, TheModuleCycleWrapsAndStartsFromTheBasicModule)
{
  {
    // The braces end this fixture before the next one starts, since both write to the same
    // singleton state.
    KeyDroneWorld w;
    const Ptr<ItemInstance> a = w.ownedModule("mod_a", false);
    const Ptr<ItemInstance> b = w.ownedModule("mod_b", true);
    // True because the announced name changes, from the blank id to "zap".
    EXPECT_TRUE(w.state.cycleDroneModule());
    EXPECT_TRUE(a->isEquipped()) << "from the last owned module back to the first";
    EXPECT_EQ(w.data.getOverrideDroneItemName(), Name32("mod_a"));
    EXPECT_EQ(w.state.m_DroneModuleId.getName(), Name32("zap"));
    // Another module with the same skill: the module changes, its name does not.
    w.data.setOverrideDroneItemName(Name32("mod_b"));
    b->setEquipped(true);
    a->setEquipped(false);
    // The result tells whether the name changed and not whether a module was swapped.
    EXPECT_FALSE(w.state.cycleDroneModule());
  }
  {
    KeyDroneWorld w;
    // Built by hand because moduleType takes a text name and this type is known by its hash.
    ItemType* type = ItemTypeManager::getInstance()->addItemType(Name32(0x37E5CEBAu), kDroneModuleCategory);
    Vantrel::ItemDataDroneModuleDesc desc;
    desc.DroneSkillName = Name32("zap");
    type->createAdditionalData(Vantrel::ItemDataDroneModule::getStaticTypeName(), &desc);
    const Ptr<ItemInstance> starter = w.inventory().addItem(Name32(0x37E5CEBAu), 1u);
    // The starter is neither equipped nor marked as favourite, so there is no owned module to step
    // to. The cycle equips it and gives it the mark.
    w.state.cycleDroneModule();
    EXPECT_TRUE(starter->isEquipped());
    EXPECT_TRUE(starter->isFavorite());
    // The drone's weak pointer to its AI gone: nothing to swap, the cycle counts as done.
    w.state.m_PlayerDroneAI = nullptr;
    EXPECT_TRUE(w.state.cycleDroneModule());
  }
}

TEST(MainGameStateDrone, TheSkillTargetFollowsTheModulesAim)
{
  for (const bool atEnemies : {false, true})
  {
    SCOPED_TRACE(atEnemies ? "aims at enemies" : "aims at the player");
    KeyDroneWorld w;
    w.moduleType("module", 0u, atEnemies ? 1u : 0u);
    w.data.setDroneItem(Name32("module"));
    // The behaviour data needs an actor controller for the aim. It comes from a separate body at
    // the origin, as the fixture's drone has none.
    Ptr<GameObject> droneBody = w.world.makeCharacter("drone_body", glm::vec3(0.0f));
    w.data.actorController = droneBody->getComponent<ActorControllerComponent>();
    Ptr<GameObject> enemy = w.world.makeCharacter("enemy", glm::vec3(0.0f, 0.0f, 300.0f));
    w.state.setLockedTarget(enemy.get());
    w.state.selectDroneSkillTarget();
    const GameObject* expected = atEnemies ? enemy.get() : w.world.player.get();
    // Stops here on an empty target, since the next line goes through the pointer.
    ASSERT_NE(w.state.m_DroneTarget.getLive(), nullptr);
    EXPECT_EQ(w.state.m_DroneTarget.getLive()->getGameObject(), expected);
  }
}

TEST(MainGameStateDrone, TheInteractionTargetIsTheObjectClosestToTheViewWithinFifteenDegrees)
{
  KeyDroneWorld w;
  Ptr<GameObject> camera(new GameObject(Name32("camera")));
  // The camera looks along -z from the player.
  LevelManager::getInstance()->getMainLevel()->addObject(camera);
  LevelManager::getInstance()->getMainLevel()->setActiveCamera(camera.get());
  PlayerActionComponent& action = *w.world.player->findComponent<PlayerActionComponent>();
  // Puts an object 1000 units from the origin, turned by the given angle from -z towards +x, and
  // tracks it as a candidate. At 10 degrees that is about (174, 0, -985).
  const auto place = [&](const char* p_Name, float p_Degrees) {
    Ptr<GameObject> object(new GameObject(Name32(p_Name)));
    auto* interaction = new InteractionComponent();
    interaction->m_FlagWord = 0x40000000u;
    object->addComponent(Ptr<GameObjectComponent>(interaction));
    const float radians = glm::radians(p_Degrees);
    object->setWorldPosition(glm::vec3(1000.0f * std::sin(radians), 0.0f, -1000.0f * std::cos(radians)));
    LevelManager::getInstance()->getMainLevel()->addObject(object);
    action.trackInteraction(object->getComponent<InteractionComponent>());
    return object;
  };
  // Tracked before the closer one, so taking the first candidate in the list would fail the test.
  const Ptr<GameObject> at20 = place("at20", 20.0f);
  const Ptr<GameObject> at10 = place("at10", 10.0f);
  w.state.selectDroneInteractionTarget();
  ASSERT_NE(w.state.m_CurrentInteraction.getLive(), nullptr);
  EXPECT_EQ(w.state.m_CurrentInteraction.getLive()->getGameObject(), at10.get());
  // Without this at10 would still be a candidate and would win again.
  action.clearTrackedInteractions();
  // One degree past the limit and the sole candidate, so the selection has to clear the earlier
  // result instead of keeping it.
  const Ptr<GameObject> at16 = place("at16", 16.0f);
  w.state.selectDroneInteractionTarget();
  EXPECT_EQ(w.state.m_CurrentInteraction.getLive(), nullptr);
  action.clearTrackedInteractions();
  LevelManager::getInstance()->getMainLevel()->setActiveCamera(nullptr);
}

TEST(MainGameStateDrone, DeactivationUnhooksOnlyTheDronesAimDataFromThePlayersShots)
{
  const struct
  {
    const char* label;
    bool droneListens;
  } cases[] = {{"the drone's aim data goes", true}, {"another listener stays", false}};
  for (const auto& c : cases)
  {
    KeyDroneWorld w;
    RangedCombatComponent::Listener other;
    auto* ranged = new RangedCombatComponent();
    w.world.player->addComponent(Ptr<GameObjectComponent>(ranged));
    // The cast gives both branches the same pointer type, and the comparison is then made on the
    // listener part of the behaviour data.
    ranged->setListener(c.droneListens ? static_cast<RangedCombatComponent::Listener*>(&w.data) : &other);
    w.state.onDeactivate(nullptr);
    EXPECT_EQ(ranged->getListener(), c.droneListens ? nullptr : &other) << c.label;
    // Both possible listeners are destroyed before the player that holds this component, so the
    // pointer is dropped first.
    ranged->setListener(nullptr);
  }
}

TEST(MainGameStateDrone, TheIndicatorAppearsWhileTheDroneHasSomethingToActOn)
{
  KeyDroneWorld w;
  Tessel::UI3D::Shape indicator(Name32("drone_indicator"));
  w.state.m_DroneIndicatorShape = &indicator;
  // The state moves one step per update: 0, 1, 2 while there is a target, then 3 and back to 0
  // once it is gone.
  w.state.m_DroneIndicatorState = 0;
  w.state.m_DroneTarget = w.world.player->getComponent<CharacterStatsComponent>();
  w.state.updateDroneIndicator();
  EXPECT_EQ(w.state.m_DroneIndicatorState, 1);
  w.state.updateDroneIndicator();
  EXPECT_EQ(w.state.m_DroneIndicatorState, 2);
  w.state.m_DroneTarget = nullptr;
  w.state.updateDroneIndicator();
  EXPECT_EQ(w.state.m_DroneIndicatorState, 3);
  w.state.updateDroneIndicator();
  EXPECT_EQ(w.state.m_DroneIndicatorState, 0);
  // The shape is local to this test and the singleton state would keep pointing at it.
  w.state.m_DroneIndicatorShape = nullptr;
}
} // namespace

namespace
{
// The module cycle walks the inventory from the equipped module's place, whether or not that
// module carries the owned mark itself, and announces the new module on the drone modules'
// background.
TEST(LetterReadKeyMainDrone, TheModuleCycleStartsAtTheEquippedModulesPlaceAndShowsTheDroneBackground)
{
  KeyDroneWorld w;
  // Stands ahead of the equipped module, so a cycle that started from the top of the inventory
  // would pick it and fail.
  const Ptr<ItemInstance> before = w.ownedModule("mod_a", false);
  const Ptr<ItemInstance> equipped = w.ownedModule("mod_b", true);
  equipped->setFavorite(false);
  const Ptr<ItemInstance> after = w.ownedModule("mod_c", false);
  // Emptied after the modules are added, so the last entry read below comes from the cycle.
  w.world.module->clearNotifications();
  EXPECT_TRUE(w.state.cycleDroneModule());
  EXPECT_TRUE(after->isEquipped()) << "the first owned module after the equipped one";
  EXPECT_FALSE(equipped->isEquipped());
  EXPECT_FALSE(before->isEquipped());
  EXPECT_EQ(w.data.getOverrideDroneItemName(), Name32("mod_c"));
  const auto& entries = w.world.module->getNotifications().getEntries();
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries.back().backgroundImage, Name32(0x8C0A0409u));
  EXPECT_EQ(entries.back().iconImage, after->getItemType()->getIconNameSmall());
}
} // namespace
