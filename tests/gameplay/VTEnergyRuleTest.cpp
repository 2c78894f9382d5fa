// The energy rules over simulated frames at a fixed step: continuous decay down to a battery
// boundary, whole batteries lost one per cool-down down to the protected marker, the gates that
// hold the energy back, stamina coming back, level-ups rewarded once, and the markers kept in
// a save game.

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreApplication.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreGenericDataComponent.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreQuest.h"
#include "TesselCoreSoundSystem.h"
#include "TesselCoreTaskManager.h"
#include "TesselFoundationAssert.h"
#include "VTHardCodedGameplay.h"
#include "VTImplantModifierTotals.h"
#include "VTApplicationModule.h"
#include "VTMainGameState.h"
#include "VTNextMainGameState.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace energy_rule_test
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Vantrel::resetImplantModifierTotals;

constexpr float kEnergyFrame = 0.1f;
const Name32 kBatteryCooldownVariable(0xA22DBAEDu);

// A player with 400 energy units (four batteries), 300 health and a one-second battery
// cool-down, known to a scripted gameplay object.
struct EnergyWorld
{
  EnergyWorld()
  {
    application = new Application();
    player = Ptr<GameObject>(new GameObject(Name32("player")));
    player->addComponent(Ptr<GameObjectComponent>(new CharacterStatsComponent()));
    player->addComponent(Ptr<GameObjectComponent>(new GenericDataComponent()));
    player->addComponent(Ptr<GameObjectComponent>(new ActorControllerComponent()));
    stats().setMaxMana(400);
    stats()._setExternalCombinedHealth(300);
    stats().setMaxStamina(100);
    stats().setHealth(0.5f);
    data().setFloatVariable(kBatteryCooldownVariable, 1.0f);
    gameplay.m_Player.player = player.get();
    gameplay.m_Player.characterStats = player->getComponent<CharacterStatsComponent>();
    gameplay.m_Player.genericData = player->getComponent<GenericDataComponent>();
    gameplay.m_Player.actorController = player->getComponent<ActorControllerComponent>();
    TimedActionSequenceManager::getInstance()->setCutscenePlaying(false);
  }
  ~EnergyWorld()
  {
    resetImplantModifierTotals();
    QuestManager::getInstance()->clear();
    delete application;
  }
  EnergyWorld(const EnergyWorld&) = delete;
  EnergyWorld& operator=(const EnergyWorld&) = delete;
  CharacterStatsComponent& stats() { return *player->findComponent<CharacterStatsComponent>(); }
  GenericDataComponent& data() { return *player->findComponent<GenericDataComponent>(); }
  // One frame of the energy rules: the marker, then the decay.
  void frame()
  {
    TaskManager::recordFrameTime(kEnergyFrame);
    gameplay.updateEnergyMarker();
    gameplay.updateEnergyDecay(kEnergyFrame);
  }
  // The energy after each frame, for as many frames.
  std::vector<int32_t> run(int p_Frames)
  {
    std::vector<int32_t> energies;
    for (int i = 0; i < p_Frames; ++i)
    {
      frame();
      energies.push_back(stats().getManaAbsolute());
    }
    return energies;
  }

  Application* application = nullptr;
  Ptr<GameObject> player;
  Vantrel::HardCodedGameplay gameplay;
};

// The first frame at which the energy shows the value, -1 when it never does.
int firstFrameAt(const std::vector<int32_t>& p_Energies, int32_t p_Value)
{
  for (size_t i = 0u; i < p_Energies.size(); ++i)
  {
    if (p_Energies[i] == p_Value)
      return static_cast<int>(i);
  }
  return -1;
}

TEST(EnergyRuleDecay, EnergyDrainsToTheBoundaryThenLosesBatteriesDownToTheMarker)
{
  struct Case
  {
    int32_t marker;
    int32_t nonDecaying;
    int32_t lowest;
  } cases[] = {{0, 0, 0}, {2, 2, 200}, {1, 1, 100}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.marker);
    EnergyWorld w;
    w.stats().setManaAbsolute(340);
    w.gameplay.m_EnergyMarker = c.marker;
    w.gameplay.m_NonDecayingBatteryCount = c.nonDecaying;
    // As after an energy gain: a short wait, after which the decay leaves the boundary.
    w.gameplay.setEnergyDecayCooldown(0.05f, true);
    const std::vector<int32_t> energies = w.run(120);
    // 40 units above the boundary go at 20 units a second (5 % of 400) and stop exactly on it.
    const int atBoundary = firstFrameAt(energies, 300);
    ASSERT_GE(atBoundary, 0);
    EXPECT_NEAR(atBoundary, 20, 1);
    EXPECT_EQ(energies.back(), c.lowest);
    for (size_t i = 1u; i < energies.size(); ++i)
      EXPECT_LE(energies[i], energies[i - 1u]) << "energy never rises on its own, frame " << i;
    // Whole batteries go one a second: every boundary above the protected one is held for the
    // cool-down and then left in one step.
    int previous = atBoundary;
    for (int32_t boundary = 200; boundary >= c.lowest; boundary -= 100)
    {
      const int at = firstFrameAt(energies, boundary);
      ASSERT_GE(at, 0) << boundary;
      EXPECT_NEAR(at - previous, 11, 1) << boundary;
      previous = at;
    }
    EXPECT_EQ(firstFrameAt(energies, c.lowest - 100), -1);
  }
}

TEST(EnergyRuleDecay, TheGatesHoldTheEnergy)
{
  enum Gate
  {
    kNone,
    kIdlePlayer,
    kScriptedState,
    kCutscene,
  };
  struct Case
  {
    Gate gate;
    bool drains;
  } cases[] = {{kNone, true}, {kIdlePlayer, false}, {kScriptedState, false}, {kCutscene, false}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(static_cast<int>(c.gate));
    EnergyWorld w;
    TaskDesc desc{Name32("NextMain")};
    auto state = std::make_unique<Vantrel::NextMainGameState>(&desc);
    state->m_IdleInputTime = c.gate == kIdlePlayer ? 2.0f : 0.0f;
    if (c.gate == kScriptedState)
    {
      state->m_ActorController = w.player->getComponent<ActorControllerComponent>();
      w.player->findComponent<ActorControllerComponent>()->addActorFlags(0x4000u);
    }
    TimedActionSequenceManager::getInstance()->setCutscenePlaying(c.gate == kCutscene);
    w.stats().setManaAbsolute(250);
    w.run(10);
    EXPECT_EQ(w.stats().getManaAbsolute() < 250, c.drains);
    TimedActionSequenceManager::getInstance()->setCutscenePlaying(false);
  }
}

TEST(EnergyRuleDecay, CooldownsAndHalfSpeedWithoutAFullBattery)
{
  struct Case
  {
    int32_t energy;
    float cooldown;
    int framesUntilDecay;
  } cases[] = {{250, 0.93f, 9}, {50, 0.93f, 18}, {150, 0.0f, 0}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.energy);
    EnergyWorld w;
    w.stats().setManaAbsolute(c.energy);
    w.gameplay.m_EnergyMarker = 0;
    w.gameplay.setEnergyDecayCooldown(c.cooldown, true);
    const std::vector<int32_t> energies = w.run(c.framesUntilDecay + 2);
    for (int i = 0; i < c.framesUntilDecay; ++i)
      EXPECT_EQ(energies[static_cast<size_t>(i)], c.energy) << "frame " << i;
    EXPECT_LT(energies.back(), c.energy);
  }
  // Without a full battery the continuous decay runs at half speed too.
  auto drainedFrom = [](int32_t p_Energy) {
    EnergyWorld w;
    w.stats().setManaAbsolute(p_Energy);
    w.run(5);
    return p_Energy - w.stats().getManaAbsolute();
  };
  EXPECT_EQ(drainedFrom(180), 2 * drainedFrom(80));
  EXPECT_GT(drainedFrom(80), 0);
}

// A combat tutorial text on screen holds the battery's cool-down; another text does not.
TEST(EnergyRuleDecay, ACombatTutorialTextHoldsTheBatteryCooldown)
{
  struct Case
  {
    uint32_t text;
    bool visible;
    int32_t energy;
  } cases[] = {{0xC3188733u, true, 200}, {0xC3198769u, true, 200}, {0xC319876Au, true, 200},
               {0xC319876Au, false, 100}, {0x12345678u, true, 100}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.text);
    EnergyWorld w;
    auto* module = new Vantrel::VantrelAppModule(Name32("Ostrakon 2"));
    w.application->setApplicationModule(module);
    module->setLastTutorialTextId(Name32(c.text));
    module->setTutorialTextState(c.visible, c.visible);
    w.stats().setManaAbsolute(200);
    w.gameplay.m_BatteryDecayCooldown = 0.5f;
    w.run(10);
    EXPECT_EQ(w.stats().getManaAbsolute(), c.energy);
  }
}

TEST(EnergyRuleDecay, ASmallerCooldownDoesNotShortenTheWaitUnlessForced)
{
  EnergyWorld w;
  w.gameplay.setEnergyDecayCooldown(6.0f, true);
  w.gameplay.setEnergyDecayCooldown(2.0f, false);
  EXPECT_FLOAT_EQ(w.gameplay.m_EnergyDecayCooldown, 6.0f);
  w.gameplay.setEnergyDecayCooldown(8.0f, false);
  EXPECT_FLOAT_EQ(w.gameplay.m_EnergyDecayCooldown, 8.0f);
  w.gameplay.setEnergyDecayCooldown(1.0f, true);
  EXPECT_FLOAT_EQ(w.gameplay.m_EnergyDecayCooldown, 1.0f);
}

TEST(EnergyRuleDecay, TheGlobalQuestKeepsWholeBatteries)
{
  EnergyWorld w;
  Quest* global = QuestManager::getInstance()->add(Name32("GLBL"));
  global->addChecklistItem(Name32(0x79D582DFu), true);
  w.stats().setManaAbsolute(300);
  w.run(40);
  EXPECT_EQ(w.stats().getManaAbsolute(), 300) << "the boundary holds and no battery is lost";
  w.stats().setManaAbsolute(330);
  w.run(40);
  EXPECT_EQ(w.stats().getManaAbsolute(), 300) << "only the energy above the last battery goes";
}

TEST(EnergyRuleImplants, DecayedEnergyHealsAndTheFloorHolds)
{
  EnergyWorld w;
  CharacterStatsBlueprint blueprint(Name32("hero"));
  w.stats().setCharacterStatsBlueprint(&blueprint);
  w.stats().setManaAbsolute(150);
  Vantrel::g_ImplantModifierTotals.HealthPerEnergy = 1.5f;
  const float health = w.stats().getHealth();
  w.run(5);
  // 5 frames at 2 units: 10 energy units become 15 health points of 300.
  EXPECT_NEAR(w.stats().getHealth() - health, 15.0f / 300.0f, 1e-4f);

  // A floor above the next step's energy stops the decay on the floor.
  Vantrel::g_ImplantModifierTotals.HealthPerEnergy = 0.0f;
  Vantrel::g_ImplantModifierTotals.EnergyFloor = 0.35f;
  w.stats().setMana(0.354f);
  w.run(3);
  EXPECT_FLOAT_EQ(w.stats().getMana(), 0.35f);
  w.stats().setCharacterStatsBlueprint(nullptr);
}

// Without the player's blueprint the health the energy pays is unknown: the assertion is
// reported and the energy stays as it was for the frame.
TEST(EnergyRuleImplants, AMissingBlueprintIsReportedAndTheFrameLeavesTheEnergy)
{
  EnergyWorld w;
  w.stats().setManaAbsolute(150);
  const float health = w.stats().getHealth();
  Vantrel::g_ImplantModifierTotals.HealthPerEnergy = 1.0f;
  const uint64_t reported = Tessel::Foundation::Assert::getFatalAssertionCount();
  w.run(3);
  EXPECT_EQ(Tessel::Foundation::Assert::getFatalAssertionCount(), reported + 3u);
  EXPECT_EQ(w.stats().getManaAbsolute(), 150);
  EXPECT_FLOAT_EQ(w.stats().getHealth(), health);
}

TEST(EnergyRuleMarker, TheMarkerFollowsTheEnergyOneBatteryAFrame)
{
  EnergyWorld w;
  w.stats().setManaAbsolute(300);
  w.gameplay.m_NonDecayingBatteryCount = 2;
  w.gameplay.updateEnergyMarker();
  EXPECT_EQ(w.gameplay.m_EnergyMarker, 1);
  w.gameplay.updateEnergyMarker();
  EXPECT_EQ(w.gameplay.m_EnergyMarker, 2);
  w.gameplay.updateEnergyMarker();
  EXPECT_EQ(w.gameplay.m_EnergyMarker, 2) << "never above the non-decaying batteries";
  // Spent energy takes the marker and the capacity mark down with it.
  w.gameplay.m_BatteryCapacityMark = 2;
  w.stats().setManaAbsolute(0);
  w.gameplay.updateEnergyMarker();
  EXPECT_EQ(w.gameplay.m_EnergyMarker, 1);
  EXPECT_EQ(w.gameplay.m_BatteryCapacityMark, 1);
  // A marker above both caps drops to the larger at once.
  w.gameplay.m_EnergyMarker = 5;
  w.gameplay.m_BatteryCapacityMark = 3;
  w.gameplay.m_NonDecayingBatteryCount = 1;
  w.stats().setManaAbsolute(400);
  w.gameplay.updateEnergyMarker();
  EXPECT_EQ(w.gameplay.m_EnergyMarker, 3);
}

TEST(EnergyRuleStamina, StaminaComesBackAfterTheDelayOnlyWhileAMainStatePlays)
{
  struct Case
  {
    float delay;
    bool stateActive;
    uint32_t actorState;
    float gained;
  } cases[] = {{0.0f, true, 0u, 0.1f}, {0.15f, true, 0u, 0.05f}, {0.0f, false, 0u, 0.0f}, {0.0f, true, 9u, 0.0f}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.delay);
    EnergyWorld w;
    TaskDesc desc{Name32("NextMain")};
    auto state = std::make_unique<Vantrel::NextMainGameState>(&desc);
    state->setActive(c.stateActive);
    w.player->findComponent<ActorControllerComponent>()->setActorState(c.actorState, Name32(), Name32());
    w.stats().setStamina(0.5f);
    w.gameplay.m_StaminaRegenerationDelay = c.delay;
    // 0.5 a second: two frames after the delay give 0.1.
    w.gameplay.updateStaminaRegeneration(kEnergyFrame);
    w.gameplay.updateStaminaRegeneration(kEnergyFrame);
    w.gameplay.updateStaminaRegeneration(kEnergyFrame);
    w.gameplay.updateStaminaRegeneration(kEnergyFrame);
    EXPECT_NEAR(w.stats().getStamina() - 0.5f, c.gained * 2.0f, 1e-5f);
  }
}

TEST(EnergyRuleLevelUps, ALevelUpIsRewardedOnceWhenItBecomesAffordable)
{
  EnergyWorld w;
  CharacterStatsBlueprint blueprint(Name32("hero"));
  blueprint.m_XPToLevelUp = {0u, 0u, 100u, 200u};
  w.stats().setCharacterStatsBlueprint(&blueprint);
  w.stats().setCharacterLevel(1u);
  struct Case
  {
    float experience;
    int32_t available;
  } cases[] = {{99.0f, 0}, {100.0f, 1}, {299.0f, 1}, {300.0f, 2}, {5000.0f, 2}};
  for (const Case& c : cases)
  {
    w.stats().setCurrentExperience(c.experience);
    EXPECT_EQ(w.gameplay.getAvailableLevelUps(), c.available) << c.experience;
  }

  w.stats().setCurrentExperience(100.0f);
  w.stats().setManaAbsolute(50);
  const uint32_t sounds = SoundSystem::getUISoundCount();
  EXPECT_EQ(w.gameplay.updateTechScrapLevel(false), 0) << "without notice nothing is rewarded";
  EXPECT_EQ(w.stats().getManaAbsolute(), 50);
  EXPECT_EQ(w.gameplay.updateTechScrapLevel(true), 1);
  EXPECT_EQ(w.stats().getManaAbsolute(), 150) << "one battery of energy";
  EXPECT_FLOAT_EQ(w.gameplay.m_EnergyDecayCooldown, 6.0f);
  EXPECT_FLOAT_EQ(w.gameplay.m_BatteryDecayCooldown, 1.0f);
  EXPECT_EQ(SoundSystem::getUISoundCount(), sounds + 1u);
  EXPECT_EQ(SoundSystem::getLastUISound(), Name32(0x4CC0D68Du));
  EXPECT_EQ(w.gameplay.updateTechScrapLevel(true), 1) << "the same count is not rewarded twice";
  EXPECT_EQ(w.stats().getManaAbsolute(), 150);
  w.stats().setCharacterStatsBlueprint(nullptr);
  EXPECT_EQ(w.gameplay.getAvailableLevelUps(), 0);
}
// The menus read the affordable level-ups from the gameplay data: stored on every call, with or
// without the reward.
TEST(EnergyRuleLevelUps, TheCountIsStoredForTheMenusEveryTime)
{
  EnergyWorld w;
  auto* module = new Vantrel::VantrelAppModule(Name32("Ostrakon 2"));
  w.application->setApplicationModule(module);
  Ptr<GameObject> gameplayData(new GameObject(Name32("gameplay_data")));
  gameplayData->addComponent(Ptr<GameObjectComponent>(new GenericDataComponent()));
  module->setGameplayDataObject(gameplayData);
  CharacterStatsBlueprint blueprint(Name32("hero"));
  blueprint.m_XPToLevelUp = {0u, 0u, 100u, 200u};
  w.stats().setCharacterStatsBlueprint(&blueprint);
  w.stats().setCharacterLevel(1u);
  const Name32 stored("TechScrapLevelCurrentlyOnPlayer");
  struct Case
  {
    float experience;
    bool notify;
    int32_t stored;
    int32_t rewarded;
  } cases[] = {{300.0f, false, 2, 0}, {100.0f, true, 1, 1}, {300.0f, true, 2, 2}, {0.0f, false, 0, 2}};
  for (const Case& c : cases)
  {
    w.stats().setCurrentExperience(c.experience);
    EXPECT_EQ(w.gameplay.updateTechScrapLevel(c.notify), c.rewarded) << c.experience;
    EXPECT_EQ(gameplayData->findComponent<GenericDataComponent>()->getIntVariable(stored), c.stored) << c.experience;
  }
  w.stats().setCharacterStatsBlueprint(nullptr);
}

// Blocking keeps a tenth of the stamina coming back, in the key-driven state as well.
TEST(EnergyRuleStamina, BlockingKeepsATenth)
{
  struct Case
  {
    bool blocking;
    uint32_t actorState;
    float gained;
  } cases[] = {{false, 0u, 0.05f}, {true, 0u, 0.005f}, {true, 9u, 0.005f}, {false, 9u, 0.0f}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.blocking);
    EnergyWorld w;
    TaskDesc desc{Name32("Main")};
    auto state = std::make_unique<Vantrel::MainGameState>(&desc);
    state->setActive(true);
    w.application->setPlayer(0u, w.player);
    ASSERT_TRUE(state->refreshPlayerReferences());
    auto* actor = w.player->findComponent<ActorControllerComponent>();
    // The key-driven block: the block pose runs while the block key is held.
    Skill pose(Name32(0x79C179DFu));
    SkillInstance blocking(&pose, w.player.get());
    if (c.blocking)
      actor->setCurrentSkillInstance(&blocking);
    InputSystem::setVirtualKey(88u, 57u, 0u, false, false, false);
    InputSystem::processKeyEvent(nullptr, 57u, c.blocking);
    actor->setActorState(c.actorState, Name32(), Name32());
    w.stats().setStamina(0.5f);
    w.gameplay.updateStaminaRegeneration(kEnergyFrame);
    EXPECT_NEAR(w.stats().getStamina() - 0.5f, c.gained, 1e-6f);
    InputSystem::processKeyEvent(nullptr, 57u, false);
    InputSystem::resetVirtualKeyMapping();
    actor->setCurrentSkillInstance(nullptr);
  }
}
} // namespace energy_rule_test
