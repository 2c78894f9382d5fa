// Custom camera settings: while the player is locked onto a named part of an AI actor
// during one of its skills, the player's camera takes the settings the behaviour lists,
// and gets its own values back when the override ends.

#include "VTSkillBasedAIBehavior.h"

#include "TesselCoreApplication.h"
#include "TesselCoreInterpolator.h"

#include <algorithm>

namespace Vantrel
{
using Tessel::Core::GameObject;
using Tessel::Foundation::Name32;

namespace
{
// An entry carrying this skill name fits whichever skill is running.
const Name32 kAllSkills(0x302FFAE1u);
const Name32 kObjectNameTypeId(0x456D9CEAu);

// Blank stands for each way of having no lock: no application, no player, no controller or nothing
// looked at.
Name32 playerLockTargetName()
{
  using Tessel::Core::Application;
  if (!Application::hasInstance())
    return Name32::Blank;
  GameObject* player = Application::getInstance()->getPlayer(0u);
  auto* controller = player != nullptr ? player->findComponent<Tessel::Core::ActorControllerComponent>() : nullptr;
  GameObject* locked = controller != nullptr ? controller->getLookAtTarget() : nullptr;
  return locked != nullptr ? locked->getName() : Name32::Blank;
}

// Camera values blend over the interpolation time in real time (whatever the game clocks
// do); a property that holds an object name cannot blend and is set at once. The camera's own
// value says which it is: the value written over it may come typed otherwise from the data.
void applyCameraValue(GameObject* p_Camera, Name32 p_Property, const Tessel::Foundation::NonRTTIAny& p_Value,
                      float p_InterpolationTime, const Tessel::Foundation::NonRTTIAny& p_CameraValue)
{
  // The camera lookup in init() and postInit() can come back empty.
  if (p_Camera == nullptr)
    return;
  if (p_CameraValue.getTypeName() == kObjectNameTypeId)
  {
    p_Camera->setAny(p_Property, p_Value);
    return;
  }
  if (Tessel::Core::Interpolator* blend = p_Camera->animate(p_Property, p_Value, p_InterpolationTime, 0u))
    blend->setClock(nullptr);
}
} // namespace

// Works in two passes: the first applies the entries that fit the current lock, skill and time,
// the second ends overrides whose lock or time has passed. Without a running skill neither pass
// runs; onSkillInstanceFinished() gives the values back then.
void SkillBasedAIBehavior::updateCustomCameraSettings(SkillBasedAIBehaviorData* p_Data, Tessel::Core::AIComponent* p_Component)
{
  if (CustomCameraSettingEntry.getElementsCount() == 0u)
    return;
  Tessel::Core::ActorControllerComponent* controller = p_Data->actorController.getLive();
  Tessel::Core::SkillInstance* instance = controller != nullptr ? controller->getCurrentSkillInstance() : nullptr;
  if (instance == nullptr)
    return;
  const Name32 lock = playerLockTargetName();
  const float time = instance->getCurrentTime();
  GameObject* actor = p_Data->getActorGameObject();
  GameObject* locked = nullptr;
  // The lock counts only when it is on this actor or on something attached to it, so locking
  // another actor applies nothing here.
  if (lock.valid() && actor != nullptr)
    locked = lock == actor->getName() ? actor : findChildOrAttachedByName(actor, lock);
  if (locked != nullptr && p_Data->cameraObject != nullptr)
  {
    const Name32 skillName = instance->getSkillName();
    for (uint32_t i = 0u; i < CustomCameraSettingEntry.getElementsCount(); ++i)
    {
      const auto* entry = static_cast<const Vantrel::CustomCameraSettingEntry*>(CustomCameraSettingEntry.getElement(i));
      auto active = std::find_if(p_Data->activeCameraSettings.begin(), p_Data->activeCameraSettings.end(),
                                 [entry](const SkillBasedAIBehaviorData::ActiveCustomCameraSetting& p_Setting) {
                                   return p_Setting.propertyName == entry->CameraPropertyName;
                                 });
      // An override already held for this lock is left alone, so its blend does not restart each
      // frame. When two entries set the same property, the first that fits keeps it.
      if (active != p_Data->activeCameraSettings.end() && active->lockTargetName == lock)
        continue;
      // x is the start and y the end in skill time, and a negative y means no end. A window of 0.5
      // to 2 fits a time of 1.2 but not 2.5; 0.5 to -1 fits both.
      const glm::vec2 window = entry->SkillTimePosition;
      const bool applies = entry->LockedNameAsChild == locked->getNameAsChild() &&
                           (entry->SkillName == skillName || entry->SkillName == kAllSkills) && time >= window.x &&
                           (window.y < 0.0f || time <= window.y);
      if (!applies || !p_Data->cameraObject->hasProperty(entry->CameraPropertyName))
        continue;
      const Tessel::Foundation::NonRTTIAny current = p_Data->cameraObject->getAny(entry->CameraPropertyName);
      if (current.empty())
        continue;
      // The value is saved only the first time. When one override replaces another, the camera
      // already shows an overridden value, and saving that would lose the player's own.
      const bool cached = std::any_of(p_Data->cachedCameraProperties.begin(), p_Data->cachedCameraProperties.end(),
                                      [entry](const SkillBasedAIBehaviorData::CachedCameraProperty& p_Cached) {
                                        return p_Cached.propertyName == entry->CameraPropertyName;
                                      });
      if (!cached)
        p_Data->cachedCameraProperties.push_back({entry->CameraPropertyName, current});
      // The lock has moved to another part: the existing record is reused, so there is one record
      // per property.
      if (active != p_Data->activeCameraSettings.end())
      {
        active->lockTargetName = lock;
        active->endTime = window.y;
        active->interpolationTime = entry->InterpolationTime;
      }
      else
      {
        p_Data->activeCameraSettings.push_back({lock, entry->CameraPropertyName, window.y, entry->InterpolationTime});
      }
      applyCameraValue(p_Data->cameraObject, entry->CameraPropertyName, entry->Value, entry->InterpolationTime, current);
    }
  }
  for (auto it = p_Data->activeCameraSettings.begin(); it != p_Data->activeCameraSettings.end();)
  {
    // A blank or changed lock ends the override at once; a negative end time leaves the lock as
    // the only limit within this loop.
    if (it->lockTargetName != lock || (it->endTime > 0.0f && time >= it->endTime))
    {
      // Must come before the erase, as it reads the record that the iterator points to.
      p_Data->restoreCameraProperty(*it);
      it = p_Data->activeCameraSettings.erase(it);
    }
    else
    {
      ++it;
    }
  }
}

// Without a saved value there is nothing to give back. The way back takes the same interpolation
// time as the override itself.
void SkillBasedAIBehaviorData::restoreCameraProperty(const ActiveCustomCameraSetting& p_Setting)
{
  auto cached = std::find_if(cachedCameraProperties.begin(), cachedCameraProperties.end(),
                             [&p_Setting](const CachedCameraProperty& p_Cached) { return p_Cached.propertyName == p_Setting.propertyName; });
  if (cached == cachedCameraProperties.end())
    return;
  applyCameraValue(cameraObject, cached->propertyName, cached->savedValue, p_Setting.interpolationTime, cached->savedValue);
  // An object name is back at once, so its saved value can go. A blended value may still be on its
  // way, and reading the camera then would give a value in between, so the saved one is kept for
  // the next override.
  if (cached->savedValue.getTypeName() == kObjectNameTypeId)
    cachedCameraProperties.erase(cached);
}
} // namespace Vantrel
