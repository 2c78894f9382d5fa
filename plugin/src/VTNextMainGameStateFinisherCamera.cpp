// Whether a limb finisher plays its cinematic camera: the four probes of camera space around
// the player, and the detention centre's rule that shows the first arm finishers (and the one
// scripted victim) in full.

#include "TesselCoreCameraControllerComponent.h"
#include "TesselCoreInventoryComponent.h"
#include "TesselCoreLevel.h"
#include "VTLevelNames.h"
#include "VTNextMainGameState.h"

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
const Name32 kArmLeft(0xAAA4A629u);
const Name32 kArmRight(0xAAA4A62Fu);
const Name32 kScriptedVictim(0x42E14527u);
constexpr uint32_t kWeaponCategory = 0x2u;
constexpr uint32_t kWeaponExclude = 0x8000000u;
constexpr uint32_t kWeaponsBeforeFreeChoice = 3u;
const glm::vec3 kProbeOffset(0.0f, 100.0f, 100.0f);
constexpr float kProbeAngles[4] = {0.0f, 1.5707964f, 3.1415927f, 4.712389f};
constexpr float kProbeTolerance = 0.17453292f;
constexpr float kProbeDistanceShare = 0.75f;
} // namespace

bool NextMainGameState::probeFinisherCameraSpace()
{
  CameraControllerComponent* camera = m_CameraController.getLive();
  if (camera == nullptr)
    return false;
  const float distance = kProbeDistanceShare * camera->m_DesiredDistance;
  bool free = true;
  // Every side is probed, also after one was found blocked.
  for (const float angle : kProbeAngles)
    free = camera->checkCameraConfiguration(kProbeOffset, distance, angle, kProbeTolerance, false, true) && free;
  return free;
}

bool NextMainGameState::applyDetentionCenterFinisherRule(Name32 p_Limb, const GameObject& p_Victim, bool p_Cinematic,
                                                         bool p_CameraSpaceFree, bool p_FrequencyOff)
{
  if (p_FrequencyOff || LevelManager::getInstance()->getMainLevelName() != kDetentionCenter)
    return p_Cinematic;
  bool shown = p_Victim.getName() == kScriptedVictim;
  if (!shown && (p_Limb == kArmRight || p_Limb == kArmLeft))
  {
    const InventoryComponent* inventory = m_Inventory.getLive();
    shown = inventory == nullptr || inventory->getItemListMatching(kWeaponCategory, kWeaponExclude).size() < kWeaponsBeforeFreeChoice;
  }
  if (!shown)
    return p_Cinematic;
  // The sequence is shown even where the camera found no room; the controller then leaves the
  // camera where the sequence puts it.
  if (!p_CameraSpaceFree)
  {
    if (CameraControllerComponent* camera = m_CameraController.getLive())
      camera->setCameraMoveFlag(false);
  }
  return true;
}
} // namespace Vantrel
