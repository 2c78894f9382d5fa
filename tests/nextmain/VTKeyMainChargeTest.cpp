// The key-driven state's charged release, quick items and the player's children: the release
// that starts the release skill, comes late or does nothing, the quick item cycle, whether the
// quick item can be used, the item key held over the frames or tapped and the children shown or
// hidden.

#include "TesselCoreAISkillSelector.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreSkillManager.h"
#include "VTActionStateWorld.h"
#include "VTImplantInstanceData.h"
#include "VTImplantItemData.h"
#include "VTMainGameState.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

namespace
{
using namespace ActionStateTest;
using Vantrel::MainGameState;

constexpr uint32_t kImplantFlag = 512u;

struct ChargeWorld
{
  World world;
  MainGameState& state = *MainGameState::getInstance();
  SkillSelector selector;
  ChargeWorld()
  {
    state.refreshPlayerReferences();
    world.stats().setStamina(1.0f);
    world.actor().m_SkillSelector = &selector;
  }
  ~ChargeWorld()
  {
    world.actor().m_SkillSelector = nullptr;
    world.actor().finishCurrentSkillInstance();
    state.setCurrentItem(Ptr<ItemInstance>());
    state.m_CurrentItemGroup.clear();
    world.player->findComponent<InventoryComponent>()->removeAll(false);
  }
};

TEST(MainGameStateCharge, TheReleaseStartsItsSkillEarlyAndPlaysOnWhenLate)
{
  const struct
  {
    const char* label;
    bool running;
    float time;
    bool started;
    bool replayed;
  } cases[] = {
      {"nothing runs", false, 0.0f, false, false},
      {"within the time-out", true, 0.2f, true, false},
      {"after the time-out, before the release point", true, 0.6f, false, true},
      {"past the release point", true, 1.5f, false, false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.label);
    ChargeWorld w;
    Skill& charge = w.world.addSkill(Name32("charge"));
    charge.m_ReleaseSkillName = Name32("charge_release");
    charge.m_ChargeReleaseTimeout = 0.4f;
    charge.m_ReleaseSkillTimeClamp = 0.1f;
    w.world.addSkill(Name32("charge_release"));
    w.selector.m_Entries.push_back({Name32("charge_release"), Name32(), {Name32("charge_release")}});
    AnimationInfo info;
    info.releasePoint = 1.0f;
    if (c.running)
    {
      SkillInstance* instance = w.world.run(charge, c.time, 9u);
      SkeletalAnimationInstance* animation =
          w.world.skeleton().playAnimation(Name32("charge_anim"), Name32(), SkeletalAnimationInstance::PlaybackInfo(), false);
      animation->m_Info = &info;
      instance->setAnimationInstance(animation);
    }
    const size_t requests = w.world.skeleton().getAnimationSystem().getRequests().size();
    EXPECT_EQ(w.state.releaseChargedAttack(), c.started);
    const SkillInstance* now = w.world.actor().getCurrentSkillInstance();
    if (c.started)
    {
      ASSERT_NE(now, nullptr);
      EXPECT_EQ(now->getSkillName(), Name32("charge_release"));
      EXPECT_FLOAT_EQ(now->getCurrentTime(), 0.1f);
    }
    EXPECT_EQ(w.world.skeleton().getAnimationSystem().getRequests().size(), requests + (c.replayed ? 1u : 0u));
    if (c.replayed)
      EXPECT_FLOAT_EQ(now->getCurrentTime(), 1.0f);
  }
}

// Injectable implants of two types, the first selected.
struct QuickItemWorld : ChargeWorld
{
  QuickItemWorld()
  {
    ItemType::ms_ItemTypeAdditionalDataProvider.registerFactory(
        new ItemTypeAdditionalDataFactory<Vantrel::ItemDataImplant>(Name32("ItemDataImplant")));
  }
  ~QuickItemWorld() { ItemType::ms_ItemTypeAdditionalDataProvider.removeFactory(Name32("ItemDataImplant")); }
  Ptr<ItemInstance> implant(const char* p_Name, uint32_t p_Injections, Name32 p_Skill)
  {
    ItemType* type = ItemTypeManager::getInstance()->getByName(Name32(p_Name));
    if (type == nullptr)
    {
      type = ItemTypeManager::getInstance()->addItemType(Name32(p_Name), kImplantFlag);
      Vantrel::ItemDataImplantDesc desc;
      desc.ImplantType = 1u;
      desc.NumberOfInjections = p_Injections;
      type->createAdditionalData(Name32("ItemDataImplant"), &desc);
      type->setItemSkillName(p_Skill);
    }
    Ptr<ItemInstance> item = world.player->findComponent<InventoryComponent>()->addItem(Name32(p_Name), 1u);
    item->setEquipped(true);
    return item;
  }
};

TEST(MainGameStateCharge, TheQuickItemIsUsableByItsSkillAndInjections)
{
  const struct
  {
    const char* label;
    bool selected;
    uint32_t injections;
    bool withSkill;
    bool onCooldown;
    bool usable;
  } cases[] = {
      {"nothing selected", false, 0u, false, false, false},
      {"no skill, no injections needed", true, 0u, false, false, true},
      {"injections needed and none left", true, 2u, false, false, false},
      {"a skill ready", true, 0u, true, false, true},
      {"a skill cooling down", true, 0u, true, true, false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.label);
    QuickItemWorld w;
    Skill& skill = w.world.addSkill(Name32("inject"));
    const Ptr<ItemInstance> item = w.implant("implant", c.injections, c.withSkill ? Name32("inject") : Name32());
    if (c.selected)
      w.state.setCurrentItem(item);
    SkillManager::CooldownEntry entry;
    entry.ownerName = w.world.player->getName();
    entry.skillName = skill._getCooldownAlias();
    entry.remaining = 1.0f;
    entry.duration = 1.0f;
    if (c.onCooldown)
      SkillManager::getInstance()->startCooldown(entry);
    EXPECT_EQ(w.state.isQuickItemUsable(), c.usable);
    if (c.onCooldown)
      SkillManager::getInstance()->endCooldown(entry);
  }
}

TEST(MainGameStateCharge, TheNextQuickItemWrapsAndASingleOneStays)
{
  QuickItemWorld w;
  const Ptr<ItemInstance> first = w.implant("implant_a", 0u, Name32());
  w.state.setCurrentItem(first);
  EXPECT_FALSE(w.state.selectNextQuickItem());
  EXPECT_EQ(w.state.getCurrentItem(), first.get());
  const Ptr<ItemInstance> second = w.implant("implant_b", 0u, Name32());
  EXPECT_TRUE(w.state.selectNextQuickItem());
  EXPECT_EQ(w.state.getCurrentItem(), second.get());
  EXPECT_TRUE(w.state.selectNextQuickItem());
  EXPECT_EQ(w.state.getCurrentItem(), first.get());
}

// The two injectables with the player's bindings of the item key, the third-person camera the
// frame needs and the engine's frames: the device's key events, its held keys, the state's update.
struct ItemKeyWorld : QuickItemWorld
{
  static constexpr uint32_t kKeyboard = 1u;
  static constexpr uint32_t kPad = 2u;

  Ptr<GameObject> thirdPerson;
  Ptr<ItemInstance> first;
  Ptr<ItemInstance> second;
  std::vector<uint32_t> held;

  // Keys as a bindings file gives them for the device: the set for the pad gets the pad's keys.
  ItemKeyWorld(uint32_t p_Device, const MainGameState::BindingSet& p_Bindings)
  {
    thirdPerson = Ptr<GameObject>(new GameObject(Name32("thirdPersonCamera")));
    thirdPerson->addComponent(Ptr<GameObjectComponent>(new CameraComponent()));
    thirdPerson->addComponent(Ptr<GameObjectComponent>(new CameraControllerComponent()));
    LevelManager::getInstance()->getMainLevel()->addObject(thirdPerson);
    const uint32_t scheme = world.module->getControlScheme();
    state.getBindingSet(scheme, kKeyboard) = p_Device == kPad ? MainGameState::BindingSet() : p_Bindings;
    state.getBindingSet(scheme, kPad) = p_Device == kPad ? p_Bindings : MainGameState::BindingSet();
    state.initInputBindings();
    first = implant("implant_a", 0u, Name32());
    second = implant("implant_b", 0u, Name32());
    state.validateCurrentItem();
    // The refusal an item use gives while the level has not allowed injectables.
    Tessel::UI3D::TextComponent::setLocalizedString(Name32(0x05C9105Cu), "not possible");
    world.module->clearNotifications();
    world.input->setInputDeviceTypeUsedLast(p_Device);
  }
  ~ItemKeyWorld()
  {
    for (const uint32_t code : std::vector<uint32_t>(held))
      release(code);
    InputSystem::resetVirtualKeyMapping();
    InputSystem::resetPressedKeyRegistry();
    world.input->setInputDeviceTypeUsedLast(kKeyboard);
    Tessel::UI3D::TextComponent::clearLocalizedStrings();
    world.module->clearNotifications();
  }
  static uint32_t code(const char* p_Key) { return InputSystem::getKeyMapKeyCode(p_Key); }
  void press(const char* p_Key)
  {
    InputSystem::processKeyEvent(&state, code(p_Key), true);
    held.push_back(code(p_Key));
  }
  void release(uint32_t p_Code)
  {
    InputSystem::processKeyEvent(&state, p_Code, false);
    held.erase(std::remove(held.begin(), held.end(), p_Code), held.end());
  }
  void frames(int p_Count, float p_Seconds)
  {
    for (int i = 0; i < p_Count; ++i)
    {
      InputSystem::updateHeldKeys(&state, p_Seconds);
      state.update(p_Seconds, nullptr);
    }
  }
  size_t refusals() const
  {
    size_t count = 0u;
    for (const auto& entry : world.module->getNotifications().getEntries())
      count += entry.text == "not possible" ? 1u : 0u;
    return count;
  }
};

TEST(MainGameStateCharge, AHeldQuickSlotCompletesAfterAQuarterSecond)
{
  ItemKeyWorld w(ItemKeyWorld::kKeyboard, {{"KC_R", "VK_USE_ITEM"}});
  ASSERT_EQ(w.state.getCurrentItem(), w.first.get());
  w.press("KC_R");
  EXPECT_FLOAT_EQ(w.state.m_QuickSlotHoldTime[0], 0.0f) << "the press starts the hold";
  w.frames(2, 0.1f);
  EXPECT_FLOAT_EQ(w.state.m_QuickSlotHoldTime[0], 0.2f);
  EXPECT_EQ(w.state.getCurrentItem(), w.first.get()) << "short of a quarter second";
  w.frames(1, 0.05f);
  EXPECT_FLOAT_EQ(w.state.m_QuickSlotHoldTime[0], -1.0f);
  EXPECT_EQ(w.state.getCurrentItem(), w.second.get());
  // Idle until a press starts the hold again, however long the key stays down.
  w.frames(3, 0.1f);
  EXPECT_FLOAT_EQ(w.state.m_QuickSlotHoldTime[0], -1.0f);
  EXPECT_EQ(w.state.getCurrentItem(), w.second.get());
}

// What the item key does over the frames: held for a quarter second it swaps the injectable on
// the keyboard and on the pad; a tap uses the item; a device the state does not know uses it
// at the hold's end; with a key of their own for the injectables the press uses the item.
TEST(MainGameStateCharge, TheItemKeyHeldOverFramesSwapsTheInjectableOrUsesIt)
{
  const struct
  {
    const char* label;
    uint32_t device;
    MainGameState::BindingSet bindings;
    const char* itemKey;
    int heldFrames;
    bool swapped;
    bool used;
  } cases[] = {
      {"keyboard held", ItemKeyWorld::kKeyboard, {{"KC_R", "VK_USE_ITEM"}}, "KC_R", 18, true, false},
      {"pad held", ItemKeyWorld::kPad, {{"KC_X360_PAD_RTRIGGER", "VK_USE_ITEM"}}, "KC_X360_PAD_RTRIGGER", 18, true, false},
      {"keyboard tapped", ItemKeyWorld::kKeyboard, {{"KC_R", "VK_USE_ITEM"}}, "KC_R", 3, false, true},
      {"no device known", 0u, {{"KC_R", "VK_USE_ITEM"}}, "KC_R", 18, false, true},
      {"injectables on their own key", ItemKeyWorld::kKeyboard, {{"KC_R", "VK_USE_ITEM"}, {"KC_2", "VK_SWAP_INJECTABLES"}},
       "KC_R", 6, false, true},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.label);
    ItemKeyWorld w(c.device, c.bindings);
    ASSERT_EQ(w.state.getCurrentItem(), w.first.get());
    // A hold lets go after more than half a second: no click of the key, whichever time-out
    // the state's last activation or deactivation left. With the injectables on their own key
    // the item key's repeats use the item again, so that hold ends before the first repeat of
    // either time-out (250 ms after an activation, 500 ms after a deactivation).
    w.press(c.itemKey);
    w.frames(c.heldFrames, 1.0f / 30.0f);
    w.release(ItemKeyWorld::code(c.itemKey));
    w.frames(3, 1.0f / 30.0f);
    EXPECT_EQ(w.state.getCurrentItem(), c.swapped ? w.second.get() : w.first.get());
    EXPECT_EQ(w.refusals(), c.used ? 1u : 0u) << "an item use, refused before the level allows injectables";
  }
}

TEST(MainGameStateCharge, TheChildrenAndBothWeaponsAreShownOrHiddenTogether)
{
  ChargeWorld w;
  Ptr<GameObject> head(new GameObject(Name32("head")));
  w.world.player->addChild(head);
  Ptr<GameObject> sword(new GameObject(Name32("sword")));
  Ptr<GameObject> shield(new GameObject(Name32("shield")));
  w.world.gear().m_MainWeaponObject = sword.get();
  w.world.gear().m_OffHandWeaponObject = shield.get();
  for (const bool active : {false, true})
  {
    w.state.setPlayerChildrenActive(active);
    EXPECT_EQ(head->isActive(), active);
    EXPECT_EQ(sword->isActive(), active);
    EXPECT_EQ(shield->isActive(), active);
  }
  w.world.gear().m_MainWeaponObject = nullptr;
  w.world.gear().m_OffHandWeaponObject = nullptr;
}
} // namespace

namespace
{
// The quick item's skill is usable while the energy covers its cost (a negative energy change)
// scaled by the stats' energy cost factor.
TEST(KeyMainLetterQuickItem, UsableWhileTheEnergyCoversTheScaledCost)
{
  const struct
  {
    const char* label;
    int32_t energy;
    int32_t change;
    float factor;
    bool usable;
  } cases[] = {
      {"enough", 30, -20, 1.0f, true},
      {"exactly enough", 20, -20, 1.0f, true},
      {"too little", 10, -20, 1.0f, false},
      {"the factor doubles the cost", 30, -20, 2.0f, false},
      {"the factor halves the cost", 10, -20, 0.5f, true},
      {"a skill that gives energy", 0, 20, 1.0f, true},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.label);
    QuickItemWorld w;
    Skill& skill = w.world.addSkill(Name32("inject"));
    skill.m_EnergyCost = c.change;
    w.state.setCurrentItem(w.implant("implant", 0u, Name32("inject")));
    CharacterStatsComponent& stats = w.world.stats();
    stats.setMaxMana(100);
    stats.setManaAbsolute(c.energy);
    stats.setConsumingMana(true);
    stats.setEnergyCostFactor(c.factor);
    EXPECT_EQ(w.state.isQuickItemUsable(), c.usable);
  }
}
} // namespace
