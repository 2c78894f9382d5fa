// The player's energy drains on its own: what lies above a whole battery decays after a
// cool-down and stops at the battery boundary, then whole batteries go one at a time down to
// the protected count the HUD marks. Stamina refills, and the unspent experience (tech scrap)
// buys level-ups that are rewarded once when their count rises.

#include "VTApplicationModule.h"
#include "VTGameStates.h"
#include "VTHUD3D.h"
#include "VTHardCodedGameplay.h"
#include "VTImplantModifierTotals.h"
#include "VTMainGameState.h"
#include "VTNextMainGameState.h"

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreApplication.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreGenericDataComponent.h"
#include "TesselCoreItem.h"
#include "TesselCoreLog.h"
#include "TesselCoreQuest.h"
#include "TesselCoreSoundSystem.h"
#include "TesselCoreTaskManager.h"
#include "TesselCoreTimer.h"
#include "TesselFoundationAssert.h"

#include <algorithm>
#include <cmath>

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
constexpr int32_t kBatteryUnits = 100;
// The player's base seconds between two lost batteries.
const Name32 kBatteryCooldownVariable(0xA22DBAEDu);
// Once the global quest has this entry done, whole batteries are never lost any more.
const Name32 kGlobalQuest("GLBL");
const Name32 kBatteriesKeptEntry(0x79D582DFu);
const Name32 kInjectableRefilledSound(0x55F1BE4Au);
const Name32 kBatteryLostSound(0x3FEA7421u);
const Name32 kLevelUpItemType(0x9C6C59FBu);
const Name32 kLevelUpSound(0x4CC0D68Du);
const Name32 kTechScrapLevelVariable("TechScrapLevelCurrentlyOnPlayer");
// The combat tutorial texts during which a lost battery's cool-down waits for the reader.
const Name32 kBatteryTutorialTexts[3] = {Name32(0xC3188733u), Name32(0xC3198769u), Name32(0xC319876Au)};
// The clock the player's own time runs on.
const Name32 kPlayerClock(0x4DD18179u);
const Name32 kBlockSkill("block");
// A player who has not acted for this long keeps the energy.
constexpr float kIdleInputLimit = 2.0f;
// The actor state of a running skill: no stamina comes back unless the skill is a block.
constexpr uint32_t kSkillActorState = 9u;
constexpr float kBlockingRateFactor = 0.1f;
constexpr float kLevelUpCooldown = 6.0f;

float playerClockSeconds(float p_Seconds)
{
  const Clock* clock = ClockManager::getInstance()->getClock(kPlayerClock);
  return clock != nullptr ? clock->dt(p_Seconds) : p_Seconds;
}

int32_t fullBatteries(const CharacterStatsComponent& p_Stats)
{
  return p_Stats.getManaAbsolute() / kBatteryUnits;
}

// The player's base cool-down between lost batteries; 0 without the variable.
float batteryCooldownBase(const GenericDataComponent* p_Data)
{
  return p_Data != nullptr ? p_Data->getFloatVariable(kBatteryCooldownVariable) : 0.0f;
}

void logRule(const char* p_Function, int p_Line, int p_Level, const Tessel::Foundation::String& p_Text)
{
  LogManager::getDefaultLog()->logMessage(__FILE__, p_Function, p_Line, p_Level, p_Text);
}

const MainGameState* activeKeyDrivenState()
{
  const MainGameState* state = MainGameState::getInstancePtr();
  return state != nullptr && state->isActive() ? state : nullptr;
}

const NextMainGameState* activeActionDrivenState()
{
  const NextMainGameState* state = NextMainGameState::getInstancePtr();
  return state != nullptr && state->isActive() ? state : nullptr;
}

// The action-driven state's two gates on any decay: the player is in control and has acted
// within the last two seconds. Without that state nothing holds the energy back.
bool decayGatesOpen()
{
  const NextMainGameState* state = NextMainGameState::getInstancePtr();
  return state == nullptr || (!state->isPlayerInScriptedState() && state->m_IdleInputTime < kIdleInputLimit);
}

bool batteryTutorialTextShown()
{
  const Application* application = Application::getInstancePtr();
  const ApplicationModule* module = application != nullptr ? application->getApplicationModule() : nullptr;
  if (module == nullptr || !module->isTutorialTextVisible())
    return false;
  const Name32 shown = module->getLastTutorialTextId();
  return std::find(std::begin(kBatteryTutorialTexts), std::end(kBatteryTutorialTexts), shown) != std::end(kBatteryTutorialTexts);
}

void showEnergyMarker(int32_t p_Marker)
{
  if (HUD3D* hud = HUD3D::getInstancePtr())
    hud->showEnergyGainPreview(p_Marker);
}
} // namespace

void HardCodedGameplay::setEnergyDecayCooldown(float p_Seconds, bool p_Force)
{
  if (p_Force || p_Seconds > m_EnergyDecayCooldown)
    m_EnergyDecayCooldown = p_Seconds;
}

void HardCodedGameplay::updateEnergyDecayCooldownPerBattery()
{
  GameObject* player = m_Player.player;
  m_BatteryDecayCooldown = batteryCooldownBase(m_Player.genericData.getLive());
  BuffManager::calculateEnergyDecayCooldownPerBattery(player, m_BatteryDecayCooldown);
}

int32_t HardCodedGameplay::getAvailableLevelUps() const
{
  const CharacterStatsComponent* stats = m_Player.characterStats.getLive();
  const CharacterStatsBlueprint* blueprint = stats != nullptr ? stats->getCharacterStatsBlueprint() : nullptr;
  if (blueprint == nullptr)
    return 0;
  float experience = stats->getCurrentExperience();
  int32_t count = 0;
  for (uint32_t level = stats->getCharacterLevel() + 1u;; ++level)
  {
    const uint32_t cost = blueprint->getXPToLevelUpCharacter(level);
    // A level that costs nothing is the end of the blueprint's table, not a free level.
    if (cost == 0u)
      break;
    experience -= static_cast<float>(cost);
    if (experience < 0.0f)
      break;
    ++count;
  }
  return count;
}

int32_t HardCodedGameplay::updateTechScrapLevel(bool p_Notify)
{
  const int32_t available = getAvailableLevelUps();
  if (available > m_KnownLevelUpCount && p_Notify)
  {
    if (CharacterStatsComponent* stats = m_Player.characterStats.getLive())
      stats->changeManaAbsolute(kBatteryUnits);
    m_EnergyDecayCooldown = kLevelUpCooldown;
    updateEnergyDecayCooldownPerBattery();
    // The reward item is looked up so that its data is resident for the HUD's notice.
    (void)ItemTypeManager::getInstance()->getByName(kLevelUpItemType);
    SoundSystem::playUISound(kLevelUpSound, false);
    m_KnownLevelUpCount = available;
  }
  if (available != m_StoredLevelUpCount)
  {
    m_StoredLevelUpCount = available;
    logRule("Vantrel::HardCodedGameplay::updateTechScrapLevel", __LINE__, 1,
            "Level-ups available: " + Tessel::Foundation::StringUtil::toString(available));
  }
  const Application* application = Application::getInstancePtr();
  if (const VantrelAppModule* module = application != nullptr ? dynamic_cast<const VantrelAppModule*>(application->getApplicationModule()) : nullptr)
  {
    if (GenericDataComponent* data = module->getGameplayDataComponent().getLive())
      data->setIntVariable(kTechScrapLevelVariable, available);
  }
  return m_KnownLevelUpCount;
}

bool HardCodedGameplay::hasDecayingEnergySegments() const
{
  const CharacterStatsComponent* stats = m_Player.characterStats.getLive();
  return stats != nullptr && fullBatteries(*stats) > m_EnergyMarker;
}

int32_t HardCodedGameplay::getPartialEnergy() const
{
  const CharacterStatsComponent* stats = m_Player.characterStats.getLive();
  return stats != nullptr ? stats->getManaAbsolute() % kBatteryUnits : 0;
}

void HardCodedGameplay::updateEnergyMarker()
{
  const int32_t cap = std::max(m_BatteryCapacityMark, m_NonDecayingBatteryCount);
  if (m_EnergyMarker > cap)
  {
    m_EnergyMarker = cap;
    showEnergyMarker(m_EnergyMarker);
  }
  const CharacterStatsComponent* stats = m_Player.characterStats.getLive();
  if (stats == nullptr)
    return;
  // The marker follows the energy by one battery a frame.
  const int32_t full = fullBatteries(*stats);
  if (full < m_EnergyMarker)
  {
    --m_EnergyMarker;
    showEnergyMarker(m_EnergyMarker);
    if (m_BatteryCapacityMark > m_EnergyMarker)
      --m_BatteryCapacityMark;
  }
  else if (full > m_EnergyMarker && m_EnergyMarker < m_NonDecayingBatteryCount)
  {
    ++m_EnergyMarker;
    showEnergyMarker(m_EnergyMarker);
  }
}

bool HardCodedGameplay::isPlayerBlockingForStamina() const
{
  if (const MainGameState* keyDriven = activeKeyDrivenState())
  {
    if (keyDriven->hasPadInput())
    {
      const ActorControllerComponent* actor = m_Player.actorController.getLive();
      const SkillInstance* skill = actor != nullptr ? actor->getCurrentSkillInstance() : nullptr;
      return skill != nullptr && skill->getSkillName() == kBlockSkill;
    }
    return keyDriven->isPlayerBlocking();
  }
  if (const NextMainGameState* actionDriven = activeActionDrivenState())
    return actionDriven->isPlayerBlocking();
  return false;
}

void HardCodedGameplay::updateStaminaRegeneration(float p_Seconds)
{
  if (m_StaminaRegenerationDelay > 0.0f)
  {
    m_StaminaRegenerationDelay -= playerClockSeconds(p_Seconds);
    return;
  }
  const bool blocking = isPlayerBlockingForStamina();
  const float rate = blocking ? m_StaminaRegenerationRate * kBlockingRateFactor : m_StaminaRegenerationRate;
  m_StaminaRegenerationDelay = 0.0f;

  const MainGameState* keyDriven = activeKeyDrivenState();
  const NextMainGameState* actionDriven = activeActionDrivenState();
  const bool notSprinting = (keyDriven != nullptr && (keyDriven->m_StateFlags & MainGameState::kStateSprintRequested) == 0u) ||
                            (actionDriven != nullptr && !actionDriven->isPlayerSprinting());
  const ActorControllerComponent* actor = m_Player.actorController.getLive();
  const bool stateAllows = actor == nullptr || actor->getActorState() != kSkillActorState || blocking;
  CharacterStatsComponent* stats = m_Player.characterStats.getLive();
  if (!notSprinting || !stateAllows || stats == nullptr || !stats->getRegenerateStamina())
    return;
  const ImplantModifierTotals& totals = g_ImplantModifierTotals;
  stats->changeStaminaRelative(playerClockSeconds(p_Seconds) * (rate + totals.StaminaRegenerationBonus + totals.TimedStaminaRegenerationBonus));
}

void HardCodedGameplay::updateEnergyDecay(float p_Seconds)
{
  CharacterStatsComponent* stats = m_Player.characterStats.getLive();
  if (stats == nullptr)
    return;
  GenericDataComponent* data = m_Player.genericData.getLive();
  GameObject* player = m_Player.player;
  const ImplantModifierTotals& totals = g_ImplantModifierTotals;

  // A fraction too small to make one unit is no energy at all.
  if (stats->getMana() > 0.0f && stats->getManaAbsolute() == 0)
    stats->setMana(0.0f);

  const Quest* global = QuestManager::getInstance()->getByName(kGlobalQuest);
  const bool batteriesKept = global != nullptr && global->isDone(kBatteriesKeptEntry);
  const int32_t energy = stats->getManaAbsolute();
  const int32_t full = energy / kBatteryUnits;
  const int32_t maximum = stats->_getExternalCombinedMana();

  if (!batteriesKept && energy % kBatteryUnits == 0 && decayGatesOpen())
  {
    if (m_BatteryDecayCooldown <= 0.0f)
    {
      if (full > m_EnergyMarker)
      {
        const NextMainGameState* state = NextMainGameState::getInstancePtr();
        const bool refilled = totals.Flags[ImplantModifierTotals::kBatteryRefillsInjectable] && state != nullptr &&
                              const_cast<NextMainGameState*>(state)->tryAutoRefillInjection(0);
        SoundSystem::playUISound(refilled ? kInjectableRefilledSound : kBatteryLostSound, false);
        if (maximum > 0)
          stats->setMana(static_cast<float>((full - 1) * kBatteryUnits) / static_cast<float>(maximum));
        m_BatteryDecayCooldown = batteryCooldownBase(data);
        BuffManager::calculateEnergyDecayCooldownPerBattery(player, m_BatteryDecayCooldown);
        logRule("Vantrel::HardCodedGameplay::onUpdate", __LINE__, 1, "Battery lost: " + Tessel::Foundation::StringUtil::toString(full - 1) + " left");
      }
    }
    else if (!batteryTutorialTextShown())
      m_BatteryDecayCooldown -= p_Seconds;
    return;
  }
  if (!decayGatesOpen())
    return;

  if (m_EnergyDecayCooldown > 0.0f)
  {
    m_EnergyDecayCooldown -= full == 0 ? p_Seconds * 0.5f : p_Seconds;
    if (m_EnergyDecayCooldown <= 0.0f)
    {
      m_BatteryDecayCooldown = batteryCooldownBase(data);
      BuffManager::calculateEnergyDecayCooldownPerBattery(player, m_BatteryDecayCooldown);
      // Off the boundary, so that the continuous decay takes over from the next frame.
      if (full > m_EnergyMarker)
        stats->changeManaAbsolute(-1);
    }
    return;
  }
  if (TimedActionSequenceManager::getInstance()->isSomeActionSequencePlayingThatNeedsCutsceneGameState())
    return;
  m_EnergyDecayCooldown = 0.0f;
  if (const MainGameState* keyDriven = MainGameState::getInstancePtr(); keyDriven != nullptr && keyDriven->m_PauseTimer > 0.0f)
    return;

  float step = playerClockSeconds(TaskManager::getDeltaT()) * m_EnergyDecayRate *
               std::max(0.1f, 1.0f + totals.EnergyDecayBonus + totals.TimedEnergyDecayBonus);
  if (full == 0)
    step *= 0.5f;
  const float next = stats->getMana() - step;
  const int32_t nextFull = static_cast<int32_t>(static_cast<float>(maximum) * next * 0.01f);

  if (totals.HealthPerEnergy > 0.0f)
  {
    const int32_t maximumHealth = stats->_getExternalCombinedHealth();
    if (stats->getCharacterStatsBlueprint() == nullptr)
    {
      // Without the player's blueprint the health the implant pays is unknown: the energy
      // waits for a frame that has one rather than drain unpaid.
      Tessel::Foundation::Assert::reportFatalAssertion("plugin/src/VTHardCodedGameplay", 2503, "Vantrel::HardCodedGameplay::onUpdate",
                                                       "There is no blueprint set for the player.");
      return;
    }
    if (maximumHealth > 0)
      stats->setHealth(stats->getHealth() + static_cast<float>(maximum) * step * totals.HealthPerEnergy / static_cast<float>(maximumHealth));
  }

  if (nextFull < full || nextFull < m_EnergyMarker)
  {
    if (maximum > 0)
      stats->setMana(static_cast<float>(full * kBatteryUnits) / static_cast<float>(maximum));
    m_BatteryDecayCooldown = batteryCooldownBase(data);
    if (data != nullptr && data->hasVariable(kBatteryCooldownVariable))
      BuffManager::calculateEnergyDecayCooldownPerBattery(player, m_EnergyDecayCooldown);
  }
  else if (next >= totals.EnergyFloor)
    stats->changeManaRelative(-step);
  else if (stats->getMana() > totals.EnergyFloor)
    stats->setMana(totals.EnergyFloor);
}
} // namespace Vantrel
