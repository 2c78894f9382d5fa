#include "VTHardCodedGameplay.h"

#include "VTApplicationModule.h"
#include "VTNextMainGameState.h"
#include "VTPlayerGhost.h"

#include "TesselCoreApplication.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreGameObject.h"

// Character values that events set: the energy decay waits after an energy event, the stamina
// regeneration is taken from the player, a character controller's held state is let go, and a
// player who fell out of the world is put back at the last safe point at a cost in health.

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
constexpr float kEnergyDecayResetSeconds = 6.0f;
constexpr uint32_t kHeldControllerState = 0x4u;
constexpr int32_t kReturnHealthCost = 20;
constexpr int32_t kReturnHealthFloor = 100;
} // namespace

bool HardCodedGameplay::onEventResetEnergyDecayCooldown(const EventArgs* p_Args)
{
  updateEnergyDecayCooldownPerBattery();
  m_EnergyDecayCooldown = kEnergyDecayResetSeconds;
  return false;
}

bool HardCodedGameplay::onEventRaiseEnergyDecayCooldown(const EventArgs* p_Args)
{
  const auto* any = dynamic_cast<const AnyEventArgs*>(p_Args);
  if (any == nullptr)
    return false;
  const float seconds = any->getValue().getValue<float>();
  if (seconds > m_EnergyDecayCooldown)
    m_EnergyDecayCooldown = seconds;
  if (seconds > 0.0f)
    updateEnergyDecayCooldownPerBattery();
  return false;
}

bool HardCodedGameplay::onEventStoreStaminaRegeneration(const EventArgs* p_Args)
{
  if (const CharacterStatsComponent* stats = m_Player.characterStats.getLive())
    m_StaminaRegenerationRate = stats->getRegenerateStaminaValue();
  return false;
}

bool HardCodedGameplay::onEventClearCharacterControllerFlag(const EventArgs* p_Args)
{
  const auto* sender = p_Args != nullptr ? dynamic_cast<GameObject*>(p_Args->getSender()) : nullptr;
  CharacterControllerComponent* controller = sender != nullptr ? sender->findComponent<CharacterControllerComponent>() : nullptr;
  if (controller != nullptr)
  {
    controller->m_StateFlags &= ~kHeldControllerState;
    controller->m_StateFlagsValue = 0u;
  }
  return false;
}

bool HardCodedGameplay::onEventReturnPlayerToSavedPosition(const EventArgs* p_Args)
{
  const NextMainGameState* state = NextMainGameState::hasInstance() ? NextMainGameState::getInstance() : nullptr;
  GameObject* player = state != nullptr ? state->m_PlayerObject : nullptr;
  const Application* application = Application::getInstancePtr();
  auto* module = application != nullptr ? dynamic_cast<VantrelAppModule*>(application->getApplicationModule()) : nullptr;
  if (player == nullptr || module == nullptr)
    return false;
  if (CharacterStatsComponent* stats = player->findComponent<CharacterStatsComponent>(); stats != nullptr && stats->getHealthAbsolute() > kReturnHealthFloor)
    stats->changeHealthAbsolute(-kReturnHealthCost, 0, nullptr, true);
  const PlayerGhost& ghost = module->getPlayerGhost();
  player->setWorldPosition(ghost.m_SafePosition);
  player->setWorldOrientation(ghost.m_SafeOrientation);
  return false;
}
} // namespace Vantrel
