#include "TesselCoreGameState.h"

#include "TesselCoreCombat.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreTimer.h"
#include "TesselFoundationStringUtil.h"

#include <algorithm>

namespace Tessel::Core
{
float IsoCameraGameState::GlobalCameraAdjustFactor = 1.0f;
const Foundation::Name32 GameState::EventPushed("EventPushed");
const Foundation::Name32 GameState::EventPopped("EventPopped");
const Foundation::Name32 GameState::EventDeactivated("EventDeactivated");

GameState::GameState(const TaskDesc* p_Desc)
    : Object(p_Desc != nullptr ? p_Desc->getName() : Foundation::Name32::Blank)
{
}

Foundation::Name32 GameState::getTypeName() const
{
  static const Foundation::Name32 s_TypeName("GameState");
  return s_TypeName;
}

GameState::~GameState()
{
  delete m_JobFunctor;
}

void GameState::setJobFunctor(JobFunctorBase* p_Functor)
{
  if (p_Functor == m_JobFunctor)
    return;
  delete m_JobFunctor;
  m_JobFunctor = p_Functor;
}

void GameState::setClock(Clock* p_Clock)
{
  m_ClockName = p_Clock != nullptr ? p_Clock->getName() : Foundation::Name32::Blank;
}

Clock* GameState::getClock() const
{
  return m_ClockName.valid() ? ClockManager::getInstance()->getClock(m_ClockName) : nullptr;
}

float GameState::getClockSeconds(float p_Seconds) const
{
  const Clock* clock = getClock();
  return clock != nullptr ? clock->scale(p_Seconds) : p_Seconds;
}

void GameState::runUpdateJob(float p_Seconds)
{
  if (m_JobFunctor != nullptr)
    m_JobFunctor->call(p_Seconds, nullptr);
  if (m_UpdateJob)
    m_UpdateJob(p_Seconds);
}

GameStateManager::~GameStateManager()
{
  destroyAllGameStates();
}

GameState* GameStateManager::createGameState(const Foundation::Name32& p_Name)
{
  if (GameState* existing = getGameStateByName(p_Name))
    return existing;
  Factory* factory = getObjectFactory(p_Name);
  if (factory == nullptr || m_States.size() >= kObjectCapacity)
    return nullptr;
  TaskDesc desc(p_Name);
  GameState* state = nullptr;
  factory->create(&desc, state);
  if (state == nullptr)
    return nullptr;
  // The factory's description carries no name; the state is known by its key.
  state->setName(p_Name);
  m_States.push_back(state);
  return state;
}

GameState* GameStateManager::getGameStateByName(const Foundation::Name32& p_Name) const
{
  for (GameState* state : m_States)
  {
    if (state->getName() == p_Name)
      return state;
  }
  return nullptr;
}

namespace
{
// The state in front is covered by the next one: it winds down and is deactivated.
void coverState(GameState* p_State, GameState* p_Next)
{
  if (!p_State->isActive())
    return;
  p_State->prepareDeactivation();
  // The flag is still set during the call; a state may clear it itself.
  p_State->onDeactivate(p_Next);
  p_State->setActive(false);
}

void activateTop(const std::vector<GameState*>& p_Stack, const GameState* p_Leaving)
{
  if (p_Stack.empty())
    return;
  GameState* top = p_Stack.back();
  if (top == p_Leaving)
    return;
  if (!top->isActive())
  {
    top->setActive(true);
    top->onActivate();
    // A state that refuses to come back stays on the stack without being the active one.
    if (!top->isActive())
      return;
  }
  // The state on top again takes back the input bindings its actions arrive through.
  top->initInputBindings();
}

// The loading state lets the main level change it was pushed for happen before it hears that
// it leaves (it reads the new level's camera then).
void finishLevelChange(const GameState* p_Leaving)
{
  if (p_Leaving == CutsceneGameState::ms_LevelLoadingGameState)
    LevelManager::getInstance()->finishAnnouncedMainLevelChange();
}

void takeOff(const std::vector<GameState*>& p_Stack, GameState* p_State, GameState* p_Next)
{
  if (std::find(p_Stack.begin(), p_Stack.end(), p_State) != p_Stack.end())
    return;
  finishLevelChange(p_State);
  // A covered state was deactivated when it was covered; it is not deactivated twice.
  if (p_State->isActive())
    p_State->onPoppedFromStack(p_Next);
  p_State->setActive(false);
  p_State->fireEvent(GameState::EventDeactivated, nullptr);
}
} // namespace

bool GameStateManager::pushGameState(const Foundation::Name32& p_Name)
{
  GameState* state = getGameStateByName(p_Name);
  if (state == nullptr)
    return false;
  LogManager::getDefaultLog()->logMessage("src/core/TesselCoreGameState", "GameStateManager::pushGameState", __LINE__, 0,
                                          "Pushing game state '" + p_Name.toString() + "'");
  // The state in front hands over to the pushed one; every push here happens at once, so it
  // winds down without being waited for.
  GameState* covered = getTopGameState();
  if (covered == state)
    covered = nullptr;
  if (covered != nullptr)
    coverState(covered, state);
  m_Stack.push_back(state);
  state->setActive(true);
  state->onPushedOntoStack();
  if (!state->isActive())
  {
    // Refused: it never became the top state, and the one it would have covered is in front
    // again.
    m_Stack.erase(std::find(m_Stack.begin(), m_Stack.end(), state));
    activateTop(m_Stack, state);
    return false;
  }
  // The new top state sets up the input bindings its actions arrive through.
  state->initInputBindings();
  return true;
}

bool GameStateManager::pushGameStateName(const Foundation::Name32& p_Name, bool p_Immediately)
{
  if (p_Immediately)
    return pushGameState(p_Name);
  if (getGameStateByName(p_Name) == nullptr)
    return false;
  if (!isPushPending(p_Name))
    m_PendingPushes.push_back(p_Name);
  return true;
}

bool GameStateManager::isPushPending(const Foundation::Name32& p_Name) const
{
  return std::find(m_PendingPushes.begin(), m_PendingPushes.end(), p_Name) != m_PendingPushes.end();
}

bool GameStateManager::cancelPendingPush(const Foundation::Name32& p_Name)
{
  const auto found = std::find(m_PendingPushes.begin(), m_PendingPushes.end(), p_Name);
  if (found == m_PendingPushes.end())
    return false;
  m_PendingPushes.erase(found);
  return true;
}

void GameStateManager::pushPendingGameStates()
{
  // A pushed state may ask for another push from its activation: that one waits for the next
  // update.
  std::vector<Foundation::Name32> pushes;
  pushes.swap(m_PendingPushes);
  for (const Foundation::Name32& name : pushes)
    pushGameState(name);
}

void GameStateManager::popGameState()
{
  popGameState(false);
}

void GameStateManager::popGameState(bool p_Immediately)
{
  if (m_Stack.empty())
    return;
  GameState* state = m_Stack.back();
  state->prepareDeactivation();
  if (!p_Immediately && !state->isReadyForDeactivation())
    return;
  m_Stack.pop_back();
  takeOff(m_Stack, state, m_Stack.empty() ? nullptr : m_Stack.back());
  activateTop(m_Stack, state);
}

bool GameStateManager::removeGameStateFromStack(const Foundation::Name32& p_Name, bool p_ActivateBelow)
{
  const auto found = std::find_if(m_Stack.begin(), m_Stack.end(), [&](const GameState* p_State) { return p_State->getName() == p_Name; });
  if (found == m_Stack.end())
    return false;
  GameState* state = *found;
  const bool wasTop = found + 1 == m_Stack.end();
  m_Stack.erase(found);
  takeOff(m_Stack, state, p_ActivateBelow && wasTop && !m_Stack.empty() ? m_Stack.back() : nullptr);
  if (p_ActivateBelow && wasTop)
    activateTop(m_Stack, state);
  return true;
}

void GameStateManager::popAllGameStates()
{
  // The teardown of the whole stack: the state in front winds down and leaves as in a pop,
  // but no state below comes back in front on the way; each leaves as it stands (a covered
  // state was deactivated when it was covered). A push still waiting no longer has a stack
  // to go on.
  m_PendingPushes.clear();
  if (!m_Stack.empty())
  {
    // A state that is not ready yet must not hold the shutdown: it is not waited for.
    GameState* top = m_Stack.back();
    if (top->isActive())
      top->prepareDeactivation();
  }
  while (!m_Stack.empty())
  {
    GameState* state = m_Stack.back();
    m_Stack.pop_back();
    takeOff(m_Stack, state, nullptr);
  }
}

GameState* GameStateManager::getTopGameState() const
{
  return m_Stack.empty() ? nullptr : m_Stack.back();
}

GameState* GameStateManager::getActiveGameState() const
{
  GameState* top = getTopGameState();
  return top != nullptr && top->isActive() ? top : nullptr;
}

Foundation::Name32 GameStateManager::getTopGameStateName() const
{
  return m_Stack.empty() ? Foundation::Name32::Blank : m_Stack.back()->getName();
}

GameState* GameStateManager::getNextToTopGameState() const
{
  return m_Stack.size() < 2u ? nullptr : m_Stack[m_Stack.size() - 2u];
}

void GameStateManager::fadeOut(float p_Seconds, Foundation::Name32 p_Name)
{
  CallTranscript::record("GameStateManager::fadeOut " + Foundation::StringUtil::toString(p_Seconds));
  m_LastFadeOutSeconds = p_Seconds;
  m_BackgroundPlateVisible = true;
  startFade(p_Seconds, 1.0f, p_Name);
}

void GameStateManager::fadeIn(float p_Seconds, Foundation::Name32 p_Name)
{
  m_LastFadeInSeconds = p_Seconds;
  startFade(p_Seconds, 0.0f, p_Name);
  // A plate that is clear already (or cleared at once) no longer covers the screen.
  if (m_FadeRemaining <= 0.0f)
    m_BackgroundPlateVisible = false;
}

void GameStateManager::startFade(float p_Seconds, float p_TargetAlpha, Foundation::Name32 p_Name)
{
  m_FadeTargetAlpha = p_TargetAlpha;
  m_TimedFadeOut = p_Seconds > 0.0f && p_TargetAlpha > 0.5f;
  if (p_Seconds > 0.0f)
  {
    m_FadeRemaining = p_Seconds;
  }
  else
  {
    m_FadeRemaining = 0.0f;
    m_BackgroundPlateAlpha = p_TargetAlpha;
  }
  if (p_Name.valid())
    TimedActionSequenceManager::getInstance()->playActionSequence(p_Name, nullptr, 0u);
}

bool GameStateManager::requestDeactivation(GameState* p_State)
{
  if (p_State == nullptr || std::find(m_Stack.begin(), m_Stack.end(), p_State) == m_Stack.end() ||
      isDeactivationRequested(p_State))
    return false;
  m_PendingLeaves.push_back(p_State);
  m_UnpreparedLeaves.push_back(p_State);
  return true;
}

bool GameStateManager::isDeactivationRequested(const GameState* p_State) const
{
  return std::find(m_PendingLeaves.begin(), m_PendingLeaves.end(), p_State) != m_PendingLeaves.end();
}

void GameStateManager::update(float p_Seconds)
{
  if (m_FadeRemaining > 0.0f)
  {
    // The plate moves on from where it stands (an opacity set during the fade holds as the
    // new start) by the frame's share of the time left.
    const float step = std::clamp(p_Seconds, 0.0f, m_FadeRemaining);
    m_BackgroundPlateAlpha += (m_FadeTargetAlpha - m_BackgroundPlateAlpha) * (step / m_FadeRemaining);
    m_FadeRemaining -= step;
    if (m_FadeRemaining <= 0.0f)
    {
      m_FadeRemaining = 0.0f;
      m_BackgroundPlateAlpha = m_FadeTargetAlpha;
      // A finished fade-in takes the plate off the screen.
      if (m_FadeTargetAlpha <= 0.0f)
        m_BackgroundPlateVisible = false;
      if (m_TimedFadeOut)
      {
        m_TimedFadeOut = false;
        if (GameState* top = getTopGameState())
          top->fireEvent(EventFadeOutOver, nullptr);
      }
    }
  }
  // A state may ask for another to leave while it goes: walk a copy.
  const std::vector<GameState*> pending = m_PendingLeaves;
  for (GameState* state : pending)
  {
    auto found = std::find(m_Stack.begin(), m_Stack.end(), state);
    // A state asked to leave winds down in the first frame after the request.
    const auto unprepared = std::find(m_UnpreparedLeaves.begin(), m_UnpreparedLeaves.end(), state);
    if (unprepared != m_UnpreparedLeaves.end())
    {
      m_UnpreparedLeaves.erase(unprepared);
      if (found != m_Stack.end())
        state->prepareDeactivation();
    }
    if (found != m_Stack.end() && !state->isReadyForDeactivation())
      continue;
    // The loading state, once it may go, lets the main level change it was pushed for happen
    // and goes a frame later, when the new level's content is in place for the state below.
    if (found != m_Stack.end() && state == CutsceneGameState::ms_LevelLoadingGameState &&
        LevelManager::getInstance()->getPendingMainLevel().valid())
    {
      finishLevelChange(state);
      continue;
    }
    m_PendingLeaves.erase(std::find(m_PendingLeaves.begin(), m_PendingLeaves.end(), state));
    finishLevelChange(state);
    // The level change's listeners may have pushed or taken off states.
    found = std::find(m_Stack.begin(), m_Stack.end(), state);
    if (found == m_Stack.end())
      continue;
    const bool wasTop = found + 1 == m_Stack.end();
    // The state hears its deactivation while it still stands where it stood: the state just
    // below it is the next-to-top one, and the one that takes over.
    GameState* next = found == m_Stack.begin() ? nullptr : *(found - 1);
    const bool once = std::count(m_Stack.begin(), m_Stack.end(), state) == 1;
    // A covered state was deactivated when it was covered; it is not deactivated twice.
    if (once && state->isActive())
      state->onPoppedFromStack(wasTop ? next : nullptr);
    m_Stack.erase(std::find(m_Stack.begin(), m_Stack.end(), state));
    if (once)
    {
      state->setActive(false);
      state->fireEvent(GameState::EventDeactivated, nullptr);
    }
    // The state that becomes the top comes back in front.
    if (wasTop)
      activateTop(m_Stack, state);
  }
  pushPendingGameStates();
}

void GameStateManager::destroyAllGameStates()
{
  popAllGameStates();
  m_PendingLeaves.clear();
  m_UnpreparedLeaves.clear();
  for (GameState* state : m_States)
  {
    Factory* factory = getObjectFactory(state->getName());
    if (factory != nullptr)
      factory->destroy(state);
    else
      delete state;
  }
  m_States.clear();
}

Foundation::Name32 AIBehavior::getTypeName() const
{
  static const Foundation::Name32 s_TypeName("AIBehavior");
  return s_TypeName;
}
} // namespace Tessel::Core
