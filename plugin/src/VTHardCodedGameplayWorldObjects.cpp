// Event rules that act on the world: influence nodes switched on and off, the loading level
// and the resources a coming level needs, the HUD shapes the levels' data shows and hides,
// the generic notification, location titles, muted sounds, the camera's tracked bone and the
// finisher victim's ragdoll held still for a moment.

#include "VTHardCodedGameplay.h"

#include "VTApplicationModule.h"
#include "VTGameplayEventArguments.h"
#include "VTMainGameState.h"
#include "VTNextMainGameState.h"

#include "TesselCoreApplication.h"
#include "TesselCoreInfluenceNodeComponent.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCorePhysicsSimulationComponent.h"
#include "TesselCorePhysicsSkeleton.h"
#include "TesselCoreResourcePackage.h"
#include "TesselCoreSkeletalAnimationSetManager.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "TesselUISystem.h"

#include <vector>

namespace Vantrel
{
using namespace Tessel::Core;
using Tessel::UI3D::Shape;
using Tessel::UI3D::ShapeManager;
namespace Arguments = GameplayEventArguments;

namespace
{
// The resource creation budget per frame while the loading level shows, and otherwise.
constexpr uint32_t kLoadingLevelBudgetMS = 12u;
constexpr uint32_t kPlayingBudgetMS = 27u;
const Name32 kPreparedLevel(0xB108E16Eu);
const Name32 kPreloadedLevel(0x79290BCEu);
constexpr uint32_t kPrepareAllGroups = 0xFFFFu;
// Equals 0xFFFF with the bits of kPreloadResourceTypes (0x220) cleared, so the two masks share no
// bit. Changing one calls for a look at the other.
constexpr uint32_t kPreloadGroups = 0xFDDFu;
constexpr uint32_t kPreloadResourceTypes = 0x220u;
const Name32 kSingleShape(0x7EC606F5u);
// The third entry is the same shape as kSingleShape, so the single shape events and the group
// events switch it between them, and the last one to run wins.
const Name32 kShapeGroup[3] = {Name32(0x7658FBE6u), Name32(0xF3FE00BAu), Name32(0x7EC606F5u)};
const Name32 kGenericNotificationText(0x60A9A127u);
constexpr float kGenericNotificationSeconds = 5.0f;
const Name32 kSoundComponentType("Sound");
constexpr size_t kMaxMutedSounds = 6144u;
// Set in the camera controller's flags while it follows a tracked bone of its reference.
constexpr uint32_t kCameraTracksBone = 0x40u;

void logWorldRule(int p_Line, int p_Level, const char* p_Function, const Tessel::Foundation::String& p_Text)
{
  if (Log* log = LogManager::getDefaultLog())
    log->logMessage(__FILE__, p_Function, p_Line, p_Level, p_Text);
}

// The event's name argument selects an object in the main level. A name that finds no object, or
// an object without an influence node, is ignored without a log entry.
bool setInfluenceNode(const EventArgs* p_Args, bool p_Active)
{
  GameObject* object = Arguments::mainLevelObject(Arguments::name(p_Args));
  InfluenceNodeComponent* node = object != nullptr ? object->findComponent<InfluenceNodeComponent>() : nullptr;
  if (node != nullptr)
    node->setInfluenceNodeActive(p_Active);
  return false;
}

// The physics skeleton the finisher target's ragdoll is built from.
PhysicsSkeleton* finisherTargetPhysicsSkeleton()
{
  NextMainGameState* state = NextMainGameState::getInstancePtr();
  GameObject* target = state != nullptr ? state->getFinisherTarget() : nullptr;
  const PhysicsSimulationComponent* simulation = target != nullptr ? target->findComponent<PhysicsSimulationComponent>() : nullptr;
  // Checked before the lookup so that a target without simulation, or one that names no skeleton,
  // yields null. The suspend and restore handlers both treat null as nothing to do.
  if (simulation == nullptr || !simulation->getPhysicsSkeletonName().valid())
    return nullptr;
  return PhysicsSkeletonManager::getInstance()->getByName(simulation->getPhysicsSkeletonName());
}
} // namespace

bool HardCodedGameplay::onEventActivateInfluenceNode(const EventArgs* p_Args)
{
  return setInfluenceNode(p_Args, true);
}

bool HardCodedGameplay::onEventDeactivateInfluenceNode(const EventArgs* p_Args)
{
  return setInfluenceNode(p_Args, false);
}

bool HardCodedGameplay::onEventEnableLoadingLevel(const EventArgs* p_Args)
{
  // The loading level switch and the creation budget change together here and in
  // onEventDisableLoadingLevel; a new setting added to one handler needs its counterpart in the
  // other.
  LevelManager::getInstance()->setUseLoadingLevel(true);
  ResourceManagerRegistry::setResourceCreationBudgetMS(kLoadingLevelBudgetMS);
  return false;
}

bool HardCodedGameplay::onEventDisableLoadingLevel(const EventArgs* p_Args)
{
  LevelManager::getInstance()->setUseLoadingLevel(false);
  ResourceManagerRegistry::setResourceCreationBudgetMS(kPlayingBudgetMS);
  return false;
}

bool HardCodedGameplay::onEventAddGroupDefinitionsToPartiallyLoadedSets(const EventArgs* p_Args)
{
  SkeletalAnimationSetManager::getInstance()->addGroupDefinitionsToPartiallyLoadedSets();
  return false;
}

bool HardCodedGameplay::onEventPrepareLevelResources(const EventArgs* p_Args)
{
  LevelManager* levels = LevelManager::getInstance();
  // The main level is read when the event arrives, so the preparation starts from whichever level
  // is current at that moment.
  levels->prepareResourcesFromTo(levels->getMainLevel(), kPreparedLevel, kPrepareAllGroups);
  return false;
}

bool HardCodedGameplay::onEventPreloadLevelResources(const EventArgs* p_Args)
{
  // The steps run in order: open the level's packages, request each resource that matches the
  // level's flag and kPreloadResourceTypes, then prepare the level with the remaining group bits.
  ResourcePackageManager::getInstance()->openResourcePackages(kPreloadedLevel, true);
  LevelManager* levels = LevelManager::getInstance();
  const uint32_t flags = levels->getLevelFlag(kPreloadedLevel);
  std::vector<uint32_t> ids;
  ResourceManager::getResourceIDsFromFlags(ids, flags, kPreloadResourceTypes, 0u, false);
  for (const uint32_t id : ids)
    ResourceManager::placeLoadRequest(id, 0u);
  levels->prepareResourcesFromTo(levels->getMainLevel(), kPreloadedLevel, kPreloadGroups);
  return false;
}

// The levels' screen shapes are 2D UI shapes (a sheet the level's data brings up), not the
// 3D UI's.
void HardCodedGameplay::setShapeVisible(Name32 p_Shape, bool p_Visible) const
{
  // The shape is looked up by name on each call instead of being kept, so an event that arrives
  // while the shape is not there simply does nothing.
  const Tessel::Foundation::Ref shape = Tessel::UI::System::findShapeByName(p_Shape);
  if (shape.valid())
    Tessel::UI::Shape::setVisible(shape, p_Visible);
}

bool HardCodedGameplay::onEventHideShape(const EventArgs* p_Args)
{
  setShapeVisible(kSingleShape, false);
  return false;
}

bool HardCodedGameplay::onEventShowShape(const EventArgs* p_Args)
{
  setShapeVisible(kSingleShape, true);
  return false;
}

bool HardCodedGameplay::onEventHideShapeGroup(const EventArgs* p_Args)
{
  for (const Name32 shape : kShapeGroup)
    setShapeVisible(shape, false);
  return false;
}

bool HardCodedGameplay::onEventShowShapeGroupFirst(const EventArgs* p_Args)
{
  // The first and second layouts are exact opposites (on, off, on against off, on, off). Each
  // handler sets all three shapes, so the result does not depend on which layout showed before.
  setShapeVisible(kShapeGroup[0], true);
  setShapeVisible(kShapeGroup[1], false);
  setShapeVisible(kShapeGroup[2], true);
  return false;
}

bool HardCodedGameplay::onEventShowShapeGroupSecond(const EventArgs* p_Args)
{
  setShapeVisible(kShapeGroup[0], false);
  setShapeVisible(kShapeGroup[1], true);
  setShapeVisible(kShapeGroup[2], false);
  return false;
}

bool HardCodedGameplay::onEventShowGenericNotification(const EventArgs* p_Args)
{
  Application* application = Application::getInstancePtr();
  // The cast also yields null when the application runs another kind of module, so both cases end
  // in the same log entry.
  auto* game = application != nullptr ? dynamic_cast<VantrelAppModule*>(application->getApplicationModule()) : nullptr;
  if (game == nullptr)
  {
    logWorldRule(__LINE__, 2, "Vantrel::HardCodedGameplay::onEventShowGenericNotification",
                 "No game module: the notification is not shown");
    return false;
  }
  // The event's arguments are not read: the text is the fixed kGenericNotificationText, passed
  // with a duration of 5 seconds.
  game->addGenericNotificationById(kGenericNotificationText, Name32::Blank, kGenericNotificationSeconds, true, Name32::Blank,
                                   false, 0u, Name32::Blank, Name32::Blank);
  return false;
}

bool HardCodedGameplay::onEventShowLocationTitle(const EventArgs* p_Args)
{
  const Name32 title = Arguments::name(p_Args);
  // The title is remembered under the main level's name, and a later one for the same level
  // replaces it. A blank name leaves the remembered title alone but is still passed to
  // showLocationTitle below.
  if (title.valid())
    m_LevelLocationTitles[LevelManager::getInstance()->getMainLevelName()] = title;
  showLocationTitle(title, false);
  return false;
}

bool HardCodedGameplay::onEventMuteSounds(const EventArgs* p_Args)
{
  Level* level = LevelManager::getInstance()->getMainLevel();
  if (level == nullptr)
    return false;
  std::vector<WeakPtr<GameObjectComponent>> sounds;
  level->getGameObjectManager().getComponentArray(sounds, kSoundComponentType);
  // The engine collects into an array of fixed size: sounds beyond it keep playing.
  if (sounds.size() > kMaxMutedSounds)
    sounds.resize(kMaxMutedSounds);
  for (const WeakPtr<GameObjectComponent>& entry : sounds)
  {
    // Entries are weak, so a component that is gone gives null here; the cast of null is null
    // again and the entry is skipped.
    auto* sound = dynamic_cast<SoundComponent*>(entry.getLive());
    const GameObject* object = sound != nullptr ? sound->getGameObject() : nullptr;
    // Only sounds on objects that the manager owns or that have a creator are muted; a sound on
    // any other object keeps its state.
    if (object != nullptr && (object->isOwnedByManager() || object->getCreator() != nullptr))
      sound->setSoundMuted(true);
  }
  return false;
}

bool HardCodedGameplay::onEventTrackTargetBone(const EventArgs* p_Args)
{
  // The sources are tried in a fixed order and the first target found wins: the locked target of
  // MainGameState, the finisher target of NextMainGameState, then the player's look-at, closest
  // and potential targets. If none exists, the camera is left as it was.
  GameObject* target = nullptr;
  if (const MainGameState* keyDriven = MainGameState::getInstancePtr())
    target = keyDriven->getLockedTarget();
  if (target == nullptr)
  {
    if (const NextMainGameState* actionDriven = NextMainGameState::getInstancePtr())
      target = actionDriven->getFinisherTarget();
  }
  if (target == nullptr)
  {
    if (const ActorControllerComponent* actor = m_Player.actorController.getLive())
    {
      target = actor->getLookAtTarget();
      if (target == nullptr)
        target = actor->getClosestTarget();
      if (target == nullptr)
        target = actor->getPotentialTarget();
    }
  }
  if (target == nullptr)
    return false;
  if (CameraControllerComponent* camera = m_CameraControllerRef.getLive())
  {
    // The object and bone names are set before the flag, so tracking is switched on with both in
    // place. The flag is OR-ed in to keep the controller's other flags.
    camera->setReferenceObjectName(target->getName());
    camera->setTrackedBoneName(Arguments::name(p_Args));
    camera->setCameraControllerConfigFlags(camera->getCameraControllerConfigFlags() | kCameraTracksBone);
  }
  return false;
}

bool HardCodedGameplay::onEventSuspendTargetPhysicsValue(const EventArgs* p_Args)
{
  if (PhysicsSkeleton* skeleton = finisherTargetPhysicsSkeleton())
  {
    m_SuspendedPhysicsObject = skeleton;
    // The value has to be read before the next line overwrites it with 0. One skeleton and one
    // value are remembered at a time, for onEventRestoreTargetPhysicsValue.
    m_SuspendedPhysicsValue = skeleton->getSuspendedValue();
    skeleton->setSuspendedValue(0.0f);
  }
  return false;
}

bool HardCodedGameplay::onEventRestoreTargetPhysicsValue(const EventArgs* p_Args)
{
  PhysicsSkeleton* skeleton = finisherTargetPhysicsSkeleton();
  // The skeleton is looked up afresh and the remembered pointer is only compared, not followed. If
  // the finisher target now uses another skeleton, or there is no target, nothing is written and
  // the remembered pair stays.
  if (skeleton != nullptr && skeleton == m_SuspendedPhysicsObject)
  {
    skeleton->setSuspendedValue(m_SuspendedPhysicsValue);
    // Clearing the pointer makes a second restore do nothing, because the comparison above then
    // fails.
    m_SuspendedPhysicsObject = nullptr;
    m_SuspendedPhysicsValue = 0.0f;
  }
  return false;
}
} // namespace Vantrel
