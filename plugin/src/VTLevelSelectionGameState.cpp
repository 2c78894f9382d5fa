/*
 * Sets up a game state for choosing a level: its constructor hands update to the task system as
 * the job, and initInputBindings maps several physical keys onto each virtual key. Leaving stops
 * the running action sequence, takes the state off the stack and then starts the follow-up
 * sequence.
 */
#include "VTLevelSelectionGameState.h"

#include "TesselCoreInputSystem.h"

namespace Vantrel
{
LevelSelectionGameState::LevelSelectionGameState(const Tessel::Core::TaskDesc* p_Desc) : GameState(p_Desc)
{
  setJobFunctor(new Tessel::Core::JobFunctor<LevelSelectionGameState>(this, &LevelSelectionGameState::update));
  m_TaskFlag = true;
  m_InheritedSetting = 32u;
  m_SceneVisibilityMask = 32u;
}

LevelSelectionGameState::~LevelSelectionGameState()
{
  // The connection is dropped here because its target is about to go.
  if (m_Connection)
    m_Connection->disconnect();
  m_Connection = Tessel::Core::Ptr<Tessel::Core::Object::Connection>();
}

void LevelSelectionGameState::initInputBindings()
{
  using Tessel::Core::InputSystem;
  // The reset comes first; after the loop it would wipe the new rows.
  InputSystem::resetVirtualKeyMapping();
  const struct
  {
    uint32_t virtualKey;
    uint32_t keyCode;
    bool repeats;
  } rows[] = {{kKeyConfirm, 0xF4u, true},  {kKeyConfirm, 0x39u, true}, {kKeyConfirm, 0xEEu, true}, {kKeyDown, 0xFDu, false},
              {kKeyDown, 0x105u, false},   {kKeyUp, 0xFCu, false},     {kKeyUp, 0x104u, false},     {kKeyRight, 0xFFu, false},
              {kKeyRight, 0x106u, false},  {kKeyLeft, 0xFEu, false},   {kKeyLeft, 0x107u, false},   {kKeyDown, 0xD0u, false},
              {kKeyUp, 0xC8u, false},      {kKeyLeft, 0xCBu, false},   {kKeyRight, 0xCDu, false}};
  // The confirm keys pass (true, false, true), the directions (false, true, true).
  for (const auto& row : rows)
    InputSystem::setVirtualKey(row.virtualKey, row.keyCode, 0u, row.repeats, !row.repeats, true);
}

bool LevelSelectionGameState::leave()
{
  Tessel::Core::TimedActionSequenceManager* sequences = Tessel::Core::TimedActionSequenceManager::getInstance();
  if (m_RunningSequence != nullptr)
  {
    sequences->cancelActionSequence(m_RunningSequence);
    m_RunningSequence = nullptr;
  }
  Tessel::Core::GameStateManager* states = Tessel::Core::GameStateManager::getInstancePtr();
  // Popping is tied to being on top, so another state lying above is not removed by mistake.
  if (states != nullptr && states->getTopGameStateName() == getName())
    states->popGameState(true);
  sequences->playActionSequence(m_FollowUpSequence, nullptr, 0u);
  // Blanked once played, so a second leave does not start the same sequence again.
  m_FollowUpSequence = Tessel::Foundation::Name32::Blank;
  return false;
}

bool LevelSelectionGameState::suspend()
{
  onDeactivate(nullptr);
  m_ClearedOnSuspend = 0u;
  return false;
}
} // namespace Vantrel
