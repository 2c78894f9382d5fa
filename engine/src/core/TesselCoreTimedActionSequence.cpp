/*
 * Advances playing sequences and carries out each action once its time has come. The manager's
 * update steps an instance's time, then runDueActions walks the sequence's action list from the
 * instance's m_FiredActions cursor up to that time, so an instance runs an action at most once.
 * This relies on the list being sorted by time, which addSequence sees to when a sequence is
 * declared. Handlers reached from an action may declare sequences or start instances while the
 * loops run, so the sequence is looked up again by name after each action and the instances are
 * walked by index.
 */
#include "TesselCoreCombat.h"
#include "TesselCoreAIBehavior.h"
#include "TesselCoreAIComponent.h"
#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreApplication.h"
#include "TesselCoreCameraControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreLevel.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreLog.h"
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
  // The main level's object wins: the root's children are searched just when the level has none of
  // that name. An object found without a camera controller gives null, even if a root child of the
  // same name has one.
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

void reportSequence(int p_Line, const Foundation::String& p_Text)
{
  if (Log* log = LogManager::getDefaultLog())
    log->logMessage("TesselCoreTimedActionSequence", "Tessel::Core::TimedActionSequenceManager::runDueActions", p_Line, 2, p_Text);
}

void writeAIData(GameObject& p_Object, const std::vector<std::pair<Foundation::Name32, Foundation::String>>& p_Values,
                 Foundation::Name32 p_Sequence)
{
  const AIComponent* ai = p_Object.findComponent<AIComponent>();
  AIBehaviorData* data = ai != nullptr ? ai->getAIBehaviorData() : nullptr;
  // A sequence played on an object without AI leaves it as it is: the sequences of a line are
  // played on the player too.
  if (data == nullptr)
    return;
  for (const auto& [property, text] : p_Values)
  {
    // An unknown property and a text the property refuses end in the same message, and the
    // remaining pairs are still written.
    if (!data->hasProperty(property) || !data->setPropertyValue(property, text))
      reportSequence(__LINE__, "The sequence '" + p_Sequence.getString() + "' cannot set '" + property.getString() + "' of the AI data of '" +
                                   p_Object.getName().getString() + "' to '" + text + "'");
  }
}

// A player takes the cable through its own state; the engine carries the others.
void rideExoLine(GameObject& p_Rider, bool p_Backward)
{
  const Application* application = Application::getInstancePtr();
  if (application == nullptr || p_Rider._isPlayer())
    return;
  // The action says only which way to ride; the line itself is the one named by the rider's actor
  // controller, looked up in the main level. A missing controller, level, name or object all end
  // in the one message below.
  const ActorControllerComponent* actor = p_Rider.findComponent<ActorControllerComponent>();
  const Level* level = LevelManager::getInstance()->getMainLevel();
  GameObject* line = actor != nullptr && level != nullptr && actor->getExoLineName().valid() ? level->getByName(actor->getExoLineName())
                                                                                              : nullptr;
  if (line == nullptr)
  {
    reportSequence(__LINE__, "'" + p_Rider.getName().getString() + "' designates no exo line of the main level to ride");
    return;
  }
  if (ApplicationModule* module = application->getApplicationModule())
    module->startExoLineRide(&p_Rider, line, p_Backward);
}
// The game's own save and load (its conditions and resets around the engine's), the save first.
void saveAndLoad(const TimedActionSequenceManager::Action& p_Action)
{
  const Application* application = Application::getInstancePtr();
  ApplicationModule* module = application != nullptr ? application->getApplicationModule() : nullptr;
  if (module == nullptr)
    return;
  // A save that fails is reported but does not hold back the load. An empty name skips its half,
  // so an action may save, load or do both.
  if (!p_Action.saveGame.empty() && !module->saveGame(p_Action.saveGame))
    reportSequence(__LINE__, "The save game '" + p_Action.saveGame + "' a sequence asks for was not written");
  if (!p_Action.loadGame.empty())
    module->loadGame(p_Action.loadGame);
}
} // namespace

void TimedActionSequenceInstance::update(float p_RealSeconds)
{
  if (!isPlaying())
    return;
  static const Foundation::Name32 s_DefaultClock("DefaultClock");
  // An instance without a clock name runs on DefaultClock. When no clock is found, the real
  // seconds count unscaled.
  const Clock* clock = ClockManager::getInstance()->getClock(m_ClockName.valid() ? m_ClockName : s_DefaultClock);
  // A hold of 1 freezes the sequence and 0 lets it run at full speed: with a hold value of 0.75, a
  // step of 0.1 scaled seconds adds 0.025. Without the clamp, a value above 1 would run time
  // backwards and one below 0 would speed it up.
  const float held = m_Held ? std::clamp(m_HoldValue, 0.0f, 1.0f) : 0.0f;
  m_Time += (clock != nullptr ? clock->scale(p_RealSeconds) : p_RealSeconds) * (1.0f - held);
  if (m_Time >= m_Length)
  {
    // Stopping exactly at the length lets an action timed at the length still fall due in this
    // update.
    m_Time = m_Length;
    m_Finished = true;
  }
}

bool TimedActionSequenceManager::addSequence(Sequence p_Sequence)
{
  // Names are the key by which instances find their sequence, so a second sequence of the same
  // name is refused and the first one stays.
  if (getByName(p_Sequence.name) != nullptr)
    return false;
  // runDueActions stops at the first action that is not due, so in an unsorted list a late action
  // would hold back earlier ones behind it. The sort is stable so that actions sharing a time keep
  // their declared order.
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
  // Several actions may fall due in one step: with actions at 0, 0.5 and 2 and a current time of
  // 0.6, the first two run and the cursor rests at index 2. Cancelling from a handler stops those
  // still due. Being finished does not, since the update that reaches the length marks the
  // instance finished before its last actions run.
  while (sequence != nullptr && !p_Instance.isCancelled() && p_Instance.m_FiredActions < sequence->actions.size() &&
         sequence->actions[p_Instance.m_FiredActions].time <= p_Instance.getCurrentTime())
  {
    // Copied: a handler may declare sequences, which moves the list.
    const Action action = sequence->actions[p_Instance.m_FiredActions++];
    // An action may carry several effects; each block tests its own member, so those that are set
    // run in this order.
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
    if (!action.saveGame.empty() || !action.loadGame.empty())
      saveAndLoad(action);
    // A negative type means no change of camera, so 0 is a real type.
    if (action.cameraControllerType >= 0)
    {
      if (CameraControllerComponent* controller = cameraControllerNamed(action.camera))
        controller->setCameraControllerType(static_cast<uint32_t>(action.cameraControllerType));
    }
    GameObject* object = p_Instance.getObject();
    // Vulnerability is the one effect below that falls back to player 0 when the instance has no
    // object. A value of -1 leaves it alone, 0 clears it and 1 sets it.
    if (action.vulnerable >= 0)
    {
      const Application* application = Application::getInstancePtr();
      GameObject* target = object != nullptr ? object : application != nullptr ? application->getPlayer(0u) : nullptr;
      if (CharacterStatsComponent* stats = target != nullptr ? target->findComponent<CharacterStatsComponent>() : nullptr)
        stats->setVulnerable(action.vulnerable != 0);
    }
    if (object != nullptr && action.modelVisible >= 0)
    {
      // A named child that is not found changes nothing, rather than switching the model of the
      // whole object.
      GameObject* shown = action.modelChild.valid() ? object->getChildByName(action.modelChild) : object;
      if (ModelComponent* model = shown != nullptr ? shown->findComponent<ModelComponent>() : nullptr)
        model->setModelVisible(action.modelVisible != 0);
    }
    if (object != nullptr && !action.aiData.empty())
      writeAIData(*object, action.aiData, p_Instance.getSequenceName());
    if (object != nullptr && action.exoLineRide != Action::kNoRide)
      rideExoLine(*object, action.exoLineRide == Action::kRideBackward);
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
    // Declaring a sequence may have moved the list, which would leave the old pointer dangling.
    sequence = getByName(p_Instance.getSequenceName());
  }
}

void TimedActionSequenceManager::update(float p_RealSeconds)
{
  // Instances started by an action's handler join the list (a deque keeps the others in
  // place): index, do not iterate.
  for (size_t index = 0u; index < m_Instances.size(); ++index)
  {
    // Time moves first, so an action due within this step runs in the same update. An instance
    // that a handler adds is reached by this loop too and gets the whole step.
    m_Instances[index].update(p_RealSeconds);
    runDueActions(m_Instances[index]);
  }
  // Removal waits until the loop is over, because popping would shift the indices. It works from
  // the front only, which leaves the other instances in place; a finished one behind an instance
  // still playing stays until that one is gone.
  while (!m_Instances.empty() && !m_Instances.front().isPlaying())
    m_Instances.pop_front();
}
} // namespace Tessel::Core
