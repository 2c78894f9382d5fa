#include "TesselCoreCombat.h"
#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreApplication.h"
#include "TesselCoreCameraControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreLevel.h"
#include "TesselCoreSceneManager.h"
#include "TesselCoreTimer.h"

#include <algorithm>

namespace Tessel::Core
{
namespace
{
// A camera of the main level, or one kept at the scene's root beside it (the game's cameras).
CameraControllerComponent* cameraControllerNamed(Foundation::Name32 p_Name)
{
  LevelManager* levels = LevelManager::getInstance();
  Level* level = levels != nullptr ? levels->getMainLevel() : nullptr;
  GameObject* camera = level != nullptr ? level->getByName(p_Name) : nullptr;
  if (camera == nullptr)
  {
    for (const Ptr<GameObject>& object : SceneManager::getInstance()->getRootNode()->getChildren())
    {
      if (object && object->getName() == p_Name)
        camera = object.get();
    }
  }
  return camera != nullptr ? camera->findComponent<CameraControllerComponent>() : nullptr;
}
} // namespace

void TimedActionSequenceInstance::update(float p_RealSeconds)
{
  if (!isPlaying())
    return;
  static const Foundation::Name32 s_DefaultClock("DefaultClock");
  const Clock* clock = ClockManager::getInstance()->getClock(m_ClockName.valid() ? m_ClockName : s_DefaultClock);
  const float held = m_Held ? std::clamp(m_HoldValue, 0.0f, 1.0f) : 0.0f;
  m_Time += (clock != nullptr ? clock->scale(p_RealSeconds) : p_RealSeconds) * (1.0f - held);
  if (m_Time >= m_Length)
  {
    m_Time = m_Length;
    m_Finished = true;
  }
}

bool TimedActionSequenceManager::addSequence(Sequence p_Sequence)
{
  if (getByName(p_Sequence.name) != nullptr)
    return false;
  std::stable_sort(p_Sequence.actions.begin(), p_Sequence.actions.end(),
                   [](const Action& p_A, const Action& p_B) { return p_A.time < p_B.time; });
  m_Sequences.push_back(std::move(p_Sequence));
  return true;
}

void TimedActionSequenceManager::runDueActions(TimedActionSequenceInstance& p_Instance)
{
  // The events of the sequences come from the manager itself.
  static Object s_Sender(Foundation::Name32("TimedActionSequenceManager"));
  const Sequence* sequence = getByName(p_Instance.getSequenceName());
  while (sequence != nullptr && !p_Instance.isCancelled() && p_Instance.m_FiredActions < sequence->actions.size() &&
         sequence->actions[p_Instance.m_FiredActions].time <= p_Instance.getCurrentTime())
  {
    // Copied: a handler may declare sequences, which moves the list.
    const Action action = sequence->actions[p_Instance.m_FiredActions++];
    if (action.shape.valid() && ms_ShapeActionSink != nullptr)
      ms_ShapeActionSink(action);
    if (action.event.valid())
      s_Sender.fireEvent(action.event, nullptr);
    if (action.level.valid())
      LevelManager::getInstance()->setMainLevelName(action.level, true);
    if (action.tutorialText.textId.valid())
    {
      const Application* application = Application::getInstancePtr();
      if (ApplicationModule* module = application != nullptr ? application->getApplicationModule() : nullptr)
        module->showTutorialText(action.tutorialText);
    }
    if (action.tutorialSequence.textId.valid())
    {
      const Application* application = Application::getInstancePtr();
      if (ApplicationModule* module = application != nullptr ? application->getApplicationModule() : nullptr)
        module->playTutorialSequence(action.tutorialSequence);
    }
    if (action.cameraControllerType >= 0)
    {
      if (CameraControllerComponent* controller = cameraControllerNamed(action.camera))
        controller->setCameraControllerType(static_cast<uint32_t>(action.cameraControllerType));
    }
    GameObject* object = p_Instance.getObject();
    if (action.vulnerable >= 0)
    {
      const Application* application = Application::getInstancePtr();
      GameObject* target = object != nullptr ? object : application != nullptr ? application->getPlayer(0u) : nullptr;
      if (CharacterStatsComponent* stats = target != nullptr ? target->findComponent<CharacterStatsComponent>() : nullptr)
        stats->setVulnerable(action.vulnerable != 0);
    }
    ActorControllerComponent* actor = object != nullptr && (action.animation.valid() || action.skill.valid())
                                          ? object->findComponent<ActorControllerComponent>()
                                          : nullptr;
    if (actor != nullptr && action.animation.valid())
      actor->playAnimation(action.animation, 0.15f);
    if (actor != nullptr && action.skill.valid())
    {
      if (SkillInstance* started = actor->activateSkill(action.skill, true, Foundation::Name32::Blank, 0u,
                                                        Foundation::Name32::Blank, 1.0f, 1.0f, nullptr))
        started->m_StartingSequence = p_Instance.getSequenceName();
    }
    sequence = getByName(p_Instance.getSequenceName());
  }
}

void TimedActionSequenceManager::update(float p_RealSeconds)
{
  // Instances started by an action's handler join the list (a deque keeps the others in
  // place): index, do not iterate.
  for (size_t index = 0u; index < m_Instances.size(); ++index)
  {
    m_Instances[index].update(p_RealSeconds);
    runDueActions(m_Instances[index]);
  }
  while (!m_Instances.empty() && !m_Instances.front().isPlaying())
    m_Instances.pop_front();
}
} // namespace Tessel::Core
