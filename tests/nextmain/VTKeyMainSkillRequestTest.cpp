// The key-driven state's skill requests: the selector and the skill manager, the refusals of
// a passive instance just started, of cool-downs (silent for the evade), of stamina, what a
// started skill takes with it, and the light attack chooser's choices by state and stick.

#include "TesselCoreAISkillSelector.h"
#include "TesselCoreSkillManager.h"
#include "VTActionStateWorld.h"
#include "VTMainGameState.h"
#include "VTWeaponItemData.h"

#include <gtest/gtest.h>

namespace
{
using namespace ActionStateTest;
using Vantrel::MainGameState;

struct SkillRequestWorld
{
  World world;
  MainGameState& state = *MainGameState::getInstance();
  SkillSelector selector;
  SkillRequestWorld()
  {
    state.refreshPlayerReferences();
    world.stats().setStamina(1.0f);
    world.actor().m_SkillSelector = &selector;
  }
  ~SkillRequestWorld()
  {
    world.actor().finishCurrentSkillInstance();
    world.actor().m_SkillSelector = nullptr;
    SkillManager::getInstance()->deleteAllPassiveSkillInstances();
  }
  // A skill the selector resolves to itself under any hint the test uses.
  Skill& known(Name32 p_Name, Name32 p_Alias = Name32())
  {
    Skill& skill = world.addSkill(p_Name);
    skill.m_CooldownAlias = p_Alias;
    for (const Name32 hint : {Name32(), Name32("none"), Name32("left"), Name32("right")})
      selector.m_Entries.push_back({p_Name, hint, {p_Name}});
    return skill;
  }
  size_t starts() const { return world.actor().getSkillActivations().size(); }
};

TEST(MainGameStateSkillRequest, RefusalsOfPassiveInstancesCooldownsAndStamina)
{
  const struct
  {
    const char* label;
    const char* skill;
    const char* alias;
    float passiveTime;
    bool onCooldown;
    float stamina;
    bool starts;
    bool refused;
  } cases[] = {
      {"plain", "swing", "", -1.0f, false, 1.0f, true, false},
      {"passive just started", "swing", "", 0.3f, false, 1.0f, false, true},
      {"passive older", "swing", "", 0.5f, false, 1.0f, true, false},
      {"on cooldown", "swing", "", -1.0f, true, 1.0f, false, true},
      {"evade on cooldown is silent", "dash", "evade", -1.0f, true, 1.0f, false, false},
      {"no stamina", "swing", "", -1.0f, false, 0.0f, false, false},
      {"no stamina, non-combat", "inject", "", -1.0f, false, 0.0f, true, false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.label);
    SkillRequestWorld w;
    const Name32 name(c.skill);
    Skill& skill = w.known(name, c.alias[0] != '\0' ? Name32(c.alias) : Name32());
    w.world.stats().setStamina(c.stamina);
    if (c.passiveTime >= 0.0f)
    {
      SkillManager::getInstance()->addPassiveSkillInstance(w.world.player.get(), name);
      SkillManager::getInstance()->tickPassiveSkills(c.passiveTime);
    }
    SkillManager::CooldownEntry entry;
    entry.ownerName = w.world.player->getName();
    entry.skillName = skill._getCooldownAlias();
    if (c.onCooldown)
      SkillManager::getInstance()->startCooldown(entry);
    w.state.m_SkillRequested = false;
    w.state.m_SkillRequestRefused = false;
    const SkillInstance* started = w.state.activatePlayerSkill(name, Name32(), 1.0f, 1.0f, 0u, false);
    EXPECT_EQ(started != nullptr, c.starts);
    EXPECT_TRUE(w.state.m_SkillRequested);
    EXPECT_EQ(w.state.m_SkillRequestRefused, c.refused);
    if (c.onCooldown)
      SkillManager::getInstance()->endCooldown(entry);
  }
}

TEST(MainGameStateSkillRequest, AStartedSkillKeepsTheSelectorHintAndSetsTheSkillWeaponsClass)
{
  const struct
  {
    const char* label;
    uint32_t skillFlags;
    uint8_t weaponClass;
  } cases[] = {{"a skill that shows the weapon: light sharp", 0x800u, 3u}, {"any other: heavy sharp", 0u, 9u}};
  const Name32 skillWeapon(0xA1589230u);
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.label);
    SkillRequestWorld w;
    ItemType* type = ItemTypeManager::getInstance()->getByName(skillWeapon);
    if (type == nullptr)
    {
      type = ItemTypeManager::getInstance()->addItemType(skillWeapon);
      Vantrel::ItemDataWeaponDesc desc;
      ASSERT_TRUE(type->createAdditionalData(Name32("ItemDataWeapon"), &desc));
    }
    auto* weapon = static_cast<Vantrel::ItemDataWeapon*>(type->getAdditionalData().getLive());
    ASSERT_NE(weapon, nullptr);
    w.known(Name32("swing")).m_Flags = c.skillFlags;
    w.world.actor().setSkillSelectorHint(Name32("left"));
    weapon->setDescField<&Vantrel::ItemDataWeaponFields::WeaponClass>(0u);
    SkillInstance* started = w.state.activatePlayerSkill(Name32("swing"), Name32(), 1.0f, 1.0f, 0u, false);
    ASSERT_NE(started, nullptr);
    EXPECT_EQ(started->getSkillSelectorHint(), Name32("left")) << "the hint the skill was chosen under";
    EXPECT_EQ(weapon->getDesc().WeaponClass, c.weaponClass);
  }
}

TEST(MainGameStateSkillRequest, LightAttackChoosesByStateAndStick)
{
  const struct
  {
    const char* label;
    uint32_t actorState;
    float speed;
    int32_t hand;
    Name32 expected;
  } cases[] = {
      {"standing, main hand", 0u, 0.0f, 0, Name32(0xDEA407CBu)},
      {"jumping at half speed", 5u, 400.0f, 0, Name32(0xE752645Fu)},
      {"jumping fast", 5u, 640.0f, 0, Name32()},
      {"off hand, stick at rest", 0u, 0.0f, 1, Name32(0x79C179DFu)},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.label);
    SkillRequestWorld w;
    for (const Name32 name : {Name32(0xDEA407CBu), Name32(0xE752645Fu), Name32(0x79C179DFu)})
      w.known(name);
    w.world.actor().setActorState(c.actorState, Name32(), Name32());
    w.world.actor().m_CurrentMoveSpeed = c.speed;
    const size_t before = w.starts();
    w.state.activateLightAttack(c.hand, false, false);
    if (c.expected.valid())
    {
      ASSERT_EQ(w.starts(), before + 1u);
      EXPECT_EQ(w.world.actor().getSkillActivations().back().skill->getName(), c.expected);
    }
    else
    {
      EXPECT_EQ(w.starts(), before);
    }
  }
}
} // namespace

namespace
{
TEST(MainGameStateSkillRequest, ComboFollowUpsComeFromTheChainOfTheHandAndKind)
{
  const struct
  {
    const char* label;
    int32_t hand;
    int32_t kind;
    bool perfect;
    const char* next;
  } cases[] = {
      {"main hand", 0, 0, false, "main_default"},
      {"main hand, perfect", 0, 0, true, "main_default_perfect"},
      {"main hand heavy", 0, 1, false, "main_heavy"},
      {"main hand heavy, perfect without a variant", 0, 1, true, "main_heavy"},
      {"off hand", 1, 0, false, "off_default"},
      {"off hand, perfect", 1, 0, true, "off_default_perfect"},
      {"off hand heavy", 1, 1, false, "off_heavy"},
      {"off hand heavy, perfect", 1, 1, true, "off_heavy_perfect"},
      {"no such kind", 0, 2, false, ""},
      {"no such hand", 2, 0, false, ""},
  };
  SkillRequestWorld w;
  Skill& skill = w.known(Name32("chained"));
  skill.m_NextSkillInComboDefault = Name32("main_default");
  skill.m_NextSkillInComboDefaultPerfect = Name32("main_default_perfect");
  skill.m_NextSkillInComboHeavy = Name32("main_heavy");
  skill.m_NextSkillInComboOffHandDefault = Name32("off_default");
  skill.m_NextSkillInComboOffHandDefaultPerfect = Name32("off_default_perfect");
  skill.m_NextSkillInComboOffHandHeavy = Name32("off_heavy");
  skill.m_NextSkillInComboOffHandHeavyPerfect = Name32("off_heavy_perfect");
  const SkillInstance instance(&skill, w.world.player.get());
  for (const auto& c : cases)
    EXPECT_EQ(w.state.getNextComboSkillName(&instance, c.hand, 0, c.kind, c.perfect), Name32(c.next)) << c.label;
}
} // namespace
