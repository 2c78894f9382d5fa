// The key-driven state's charged release, quick items and the player's children: the release
// that starts the release skill, comes late or does nothing, the quick item cycle, whether the
// quick item can be used, the held quick slot and the children shown or hidden.

#include "TesselCoreAISkillSelector.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreSkillManager.h"
#include "VTActionStateWorld.h"
#include "VTImplantInstanceData.h"
#include "VTImplantItemData.h"
#include "VTMainGameState.h"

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

TEST(MainGameStateCharge, AHeldQuickSlotCompletesAfterAQuarterSecond)
{
  QuickItemWorld w;
  InputSystem::setVirtualKey(94u, 41u, 0u, false, false, false);
  InputSystem::processKeyEvent(nullptr, 41u, true);
  InputSystem::updateVirtualKeyStatusArray();
  w.state.m_QuickSlotHoldTime[1] = 0.0f;
  w.state.updateQuickSlotHold(0.2f, 1u);
  EXPECT_FLOAT_EQ(w.state.m_QuickSlotHoldTime[1], 0.2f);
  w.state.updateQuickSlotHold(0.05f, 1u);
  EXPECT_FLOAT_EQ(w.state.m_QuickSlotHoldTime[1], -1.0f);
  // Idle until a press starts the hold again.
  w.state.updateQuickSlotHold(0.05f, 1u);
  EXPECT_FLOAT_EQ(w.state.m_QuickSlotHoldTime[1], -1.0f);
  InputSystem::processKeyEvent(nullptr, 41u, false);
  InputSystem::resetPressedKeyRegistry();
  InputSystem::updateVirtualKeyStatusArray();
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
