// The key-driven state's quick item and status flags: the refusals of an item use with their
// notifications, the retry before a dodge window, the "Followed" flag and the skill selector
// hint of the weapon's damage.

#include "TesselCoreCombat.h"
#include "TesselCoreItem.h"
#include "TesselCoreSkillManager.h"
#include "TesselUI3DShape.h"
#include "VTMainGameState.h"
#include "VTPlayWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Vantrel::MainGameState;

// These ids exist here as hashes only. The fixture registers a different text for each, so the
// text of a notification tells which refusal sent it.
const Name32 kEmptySlotText(0xA16694F0u);
const Name32 kNotPossibleText(0x05C9105Cu);
const Name32 kNoInjectionsText(0xEAFC0DB3u);
const Name32 kHealthFullText(0x2AB1D74Eu);
const Name32 kFollowed("Followed");

// Gives the shared state a player with half health, permission for injectables and no repeat
// block, so that by default none of the refusals applies and each test breaks one condition. Item
// types, skills and texts go into global managers, which the destructor has to empty again for the
// next world.
struct KeyQuickItemWorld
{
  KeyQuickItemWorld()
  {
    LevelManager::getInstance()->setMainLevel(Ptr<Level>(new Level(Name32("quick_item_level"))));
    player = PlayWorld::makeCharacter("player", glm::vec3(0.0f));
    MainGameState& s = state();
    s.m_Player = player.get();
    s.m_PlayerActorController = player->getComponent<ActorControllerComponent>();
    s.m_PlayerCharacterStats = player->getComponent<CharacterStatsComponent>();
    s.m_PlayerGenericData = player->getComponent<GenericDataComponent>();
    s.m_PlayerCombatGear = player->getComponent<CombatGearComponent>();
    // This bit allows the use of injectables. The refusal test clears the flags to get the "not
    // possible" text.
    stats().m_StatsFlags = 0x4000000u;
    stats().setHealth(0.5f);
    s.m_ItemUseCooldown = -1.0f;
    s.m_ItemUseRetryPending = false;
    // The texts the notifications look up.
    for (Name32 text : {kEmptySlotText, kNotPossibleText, kNoInjectionsText, kHealthFullText})
      Tessel::UI3D::TextComponent::setLocalizedString(text, "text " + Tessel::Foundation::StringUtil::toString(text.getHash()));
  }
  ~KeyQuickItemWorld()
  {
    MainGameState& s = state();
    // The state's references to the item go first, before the item types and the player's
    // inventory are taken down.
    s.m_CurrentItem = nullptr;
    s.m_CurrentItemGroup.clear();
    s.m_CurrentImplantData = nullptr;
    s.m_Player = nullptr;
    s.m_PlayerActorController = nullptr;
    s.m_PlayerCharacterStats = nullptr;
    s.m_PlayerGenericData = nullptr;
    s.m_PlayerCombatGear = nullptr;
    s.m_BufferedKey = MainGameState::KeyEventArgs();
    // The manager gets raw pointers. They are removed here, while the skills still exist, because
    // ownedSkills deletes them after this body has run.
    for (Skill* skill : skills)
      SkillManager::getInstance()->removeSkill(skill);
    ItemTypeManager::getInstance()->clear();
    Tessel::UI3D::TextComponent::clearLocalizedStrings();
    // Drops this reference to the player before the members are destroyed. Otherwise ownedSkills,
    // declared after it, would go first.
    player = nullptr;
  }
  static MainGameState& state() { return *MainGameState::getInstance(); }
  CharacterStatsComponent& stats() const { return *player->findComponent<CharacterStatsComponent>(); }
  // An injectable in the slot with its charges and skill; the injections its type requires.
  void slot(const char* p_Name, uint32_t p_Charges, uint32_t p_Injections, Name32 p_Skill)
  {
    // The item is put into the player's inventory and then made known to the state twice, as the
    // current item and as a member of the current group.
    Ptr<ItemInstance> item = PlayWorld::ImplantItems::add(*player->findComponent<InventoryComponent>(), p_Name, 1u, true,
                                                          p_Charges, p_Injections, p_Skill);
    state().m_CurrentItem = item;
    state().m_CurrentItemGroup.push_back(item);
  }
  // The same pointer goes into two lists: skills for removal from the manager, ownedSkills for the
  // lifetime. The returned pointer is valid until the world ends. A health gain above 0 makes it a
  // healing skill.
  Skill* addSkill(const char* p_Name, float p_HealthGain)
  {
    skills.push_back(new Skill(Name32(p_Name)));
    ownedSkills.emplace_back(skills.back());
    skills.back()->m_HealthGain = p_HealthGain;
    SkillManager::getInstance()->addSkill(skills.back());
    return skills.back();
  }
  std::vector<std::string> notifications() const
  {
    std::vector<std::string> texts;
    const Vantrel::GenericNotificationList& list = setUp.module->getNotifications();
    for (unsigned char row = 0; row < list.size(); ++row)
      texts.push_back(list.getRowEntry(row).text.c_str());
    return texts;
  }
  // Must build the text in the same way as the constructor does, or the comparisons with the
  // notifications would fail.
  static std::string textOf(Name32 p_Id) { return ("text " + Tessel::Foundation::StringUtil::toString(p_Id.getHash())).c_str(); }

  PlayWorld::GameSetUp setUp{Name32("Ostrakon 2")};
  PlayWorld::ImplantItems implants;
  Ptr<GameObject> player;
  std::vector<Skill*> skills;
  std::vector<std::unique_ptr<Skill>> ownedSkills;
};

// Each row breaks one condition and keeps the others in order. In the last one a skill that heals
// 0.2 meets a health of 1.0, which is full.
TEST(MainGameStateQuickItems, RefusalsNotifyAndDropTheBufferedKey)
{
  struct Case
  {
    const char* label;
    bool filled;
    bool allowed;
    uint32_t charges;
    uint32_t injections;
    float healthGain;
    float health;
    Name32 text;
  } cases[] = {
      {"empty slot", false, true, 1u, 3u, 0.0f, 0.5f, kEmptySlotText},
      {"injectables not allowed", true, false, 1u, 3u, 0.0f, 0.5f, kNotPossibleText},
      {"no injections left of a type that needs them", true, true, 0u, 3u, 0.0f, 0.5f, kNoInjectionsText},
      {"healing at full health", true, true, 1u, 3u, 0.2f, 1.0f, kHealthFullText},
  };
  for (const Case& c : cases)
  {
    KeyQuickItemWorld world;
    MainGameState& state = world.state();
    world.addSkill("heal_skill", c.healthGain);
    if (c.filled)
      world.slot("injectable", c.charges, c.injections, Name32("heal_skill"));
    if (!c.allowed)
      world.stats().m_StatsFlags = 0u;
    world.stats().setHealth(c.health);
    // The key and the retry start out set, so that the checks below can see them being cleared.
    state.m_BufferedKey.keyCode = 12u;
    state.m_BufferedKey.virtualKey = 94u;
    state.m_ItemUseRetryPending = true;
    EXPECT_FALSE(state.useQuickItem()) << c.label;
    // Comparing the whole list also proves that a refusal notifies exactly once.
    EXPECT_EQ(world.notifications(), std::vector<std::string>{KeyQuickItemWorld::textOf(c.text)}) << c.label;
    EXPECT_EQ(state.m_BufferedKey.keyCode, 0u) << c.label;
    EXPECT_EQ(state.m_BufferedKey.virtualKey, 0u) << c.label;
    EXPECT_FALSE(state.m_ItemUseRetryPending) << c.label;
    // The attempt is recorded even though it was refused.
    EXPECT_TRUE(state.m_ItemUseRequested) << c.label;
  }
}

TEST(MainGameStateQuickItems, UsesInsideTheRepeatBlockOrWithoutSkillSayNothing)
{
  KeyQuickItemWorld world;
  MainGameState& state = world.state();
  world.slot("no_skill", 1u, 3u, Name32());
  state.m_BufferedKey.virtualKey = 94u;
  // A positive cooldown is the repeat block. The call returns before it records an attempt, so the
  // flag cleared below stays false.
  state.m_ItemUseCooldown = 0.2f;
  state.m_ItemUseRequested = false;
  EXPECT_FALSE(state.useQuickItem());
  EXPECT_FALSE(state.m_ItemUseRequested) << "the repeat block returns before the attempt";
  state.m_ItemUseCooldown = -1.0f;
  EXPECT_FALSE(state.useQuickItem());
  EXPECT_TRUE(world.notifications().empty());
  // Unlike the refusals with a text, this silent exit does not drop the key.
  EXPECT_EQ(state.m_BufferedKey.virtualKey, 94u) << "a blank skill leaves the buffered key";
}

TEST(MainGameStateQuickItems, FailedUseRetriesJustBeforeADodgeWindowAndReportsOtherwise)
{
  struct Case
  {
    const char* label;
    float skillTime;
    bool retry;
  } cases[] = {
      {"0.3 s before the dodge window", 0.7f, true},
      {"0.6 s before the dodge window", 0.4f, false},
      {"inside the dodge window", 1.2f, false},
  };
  for (const Case& c : cases)
  {
    KeyQuickItemWorld world;
    MainGameState& state = world.state();
    world.addSkill("inject_skill", 0.0f);
    world.slot("injectable", 1u, 3u, Name32("inject_skill"));
    // An item type that needs no injections still tries its skill without charges.
    Skill* attack = world.addSkill("attack", 0.0f);
    attack->m_DodgeTimeWindow = glm::vec2(1.0f, 1.5f);
    SkillInstance running(attack, world.player.get());
    running.setTimePosition(c.skillTime);
    world.player->findComponent<ActorControllerComponent>()->setCurrentSkillInstance(&running);
    EXPECT_FALSE(state.useQuickItem()) << c.label;
    EXPECT_EQ(state.m_ItemUseRetryPending, c.retry) << c.label;
    EXPECT_EQ(world.notifications().size(), c.retry ? 0u : 1u) << c.label;
    // The instance is a local of this loop pass and dies before the world, so the actor must let
    // go of it first.
    world.player->findComponent<ActorControllerComponent>()->setCurrentSkillInstance(nullptr);
  }
}

TEST(MainGameStateQuickItems, FollowedFlagTellsWhetherAnyCharacterFollowsThePlayer)
{
  KeyQuickItemWorld world;
  MainGameState& state = world.state();
  Ptr<GameObject> walker = PlayWorld::makeCharacter("walker", glm::vec3(100.0f, 0.0f, 0.0f));
  walker->addComponent(Ptr<GameObjectComponent>(new CharacterControllerComponent()));
  GenericDataComponent& data = *world.player->findComponent<GenericDataComponent>();
  // The first update runs with nobody following and must still create the variable with 0, so that
  // a reader can tell "not followed" from "not set".
  state.updateFollowedFlag();
  // A saved "Bool" variable, as the scripts read it.
  ASSERT_TRUE(data.hasVariable(kFollowed)) << "written also when nobody follows";
  EXPECT_EQ(data.getIntVariable(kFollowed), 0);
  // Following is matched by name, so this has to be the name the fixture gave the player.
  walker->findComponent<ActorControllerComponent>()->setFollowTargetName(Name32("player"));
  state.updateFollowedFlag();
  EXPECT_EQ(data.getIntVariable(kFollowed), 1);
}

TEST(MainGameStateQuickItems, WeaponDamageGivesTheSkillSelectorHint)
{
  struct Case
  {
    uint32_t flags;
    // Bit 0x400000 gives "blunt" and 0x200000 gives "sharp". With both set, 0x600000, blunt wins,
    // and with neither the hint is "none".
    const char* hint;
  } cases[] = {{0x400000u, "blunt"}, {0x200000u, "sharp"}, {0x600000u, "blunt"}, {0u, "none"}};
  for (const Case& c : cases)
  {
    KeyQuickItemWorld world;
    // Every pass registers the type under the same name. The world's destructor clears the manager
    // in between, so each pass gets its own flags.
    ItemType* weapon = ItemTypeManager::getInstance()->addItemType(Name32("weapon"), c.flags);
    world.player->findComponent<CombatGearComponent>()->setCombatGearSlotItemType(0u, weapon);
    world.state().restoreSkillSelectorHint();
    EXPECT_EQ(world.player->findComponent<ActorControllerComponent>()->getSkillSelectorHint(), Name32(c.hint)) << c.flags;
  }
}
} // namespace
