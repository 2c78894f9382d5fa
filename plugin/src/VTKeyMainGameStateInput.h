#pragma once
// What the sources of the key-driven state read alike: the virtual keys, the key status
// arrays, the device in use, the game's module and its notices.

#include "TesselCoreApplication.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreLevel.h"
#include "VTApplicationModule.h"
#include "VTComponentObjects.h"
#include "VTMainGameState.h"
#include "VTRealTimeAnimation.h"

namespace Vantrel::KeyInput
{
// The virtual keys of the key table, by value: the one list every source of the state uses.
enum VirtualKey : uint32_t
{
  kExit = 14u,
  kMoveForward = 64u,
  kMoveBackward = 65u,
  kMoveLeft = 66u,
  kMoveRight = 67u,
  kLookLeft = 68u,
  kLookRight = 69u,
  kLookUp = 70u,
  kLookDown = 71u,
  kMoveCamForward = 72u,
  kMoveCamBackward = 73u,
  kMoveCamLeft = 74u,
  kMoveCamRight = 75u,
  kMoveCamUp = 76u,
  kMoveCamDown = 77u,
  kLookCamLeft = 78u,
  kLookCamRight = 79u,
  kLookCamUp = 80u,
  kLookCamDown = 81u,
  kIncreaseFovY = 82u,
  kDecreaseFovY = 83u,
  kToggleTargetLock = 84u,
  kInteract = 85u,
  kAttackHorizontal = 86u,
  kAttackVertical = 87u,
  kAttackBlock = 88u,
  kActionDrone = 89u,
  kAttackFinisher = 90u,
  kActionSpecial = 91u,
  kSprint = 92u,
  kWalk = 93u,
  kUseItem = 94u,
  kSelectStance = 95u,
  kCycleStance = 96u,
  kSelectOffHandWeapon = 97u,
  kSelectSpell = 98u,
  kJump = 99u,
  kDodge = 100u,
  kToggleInventory = 101u,
  kToggleDebugPanel = 102u,
  kPushEditingGamestate = 103u,
  kPushEditingGamestateKeepCameraXform = 104u,
  kCycleCameraDistance = 105u,
  kToggleFreeCamera = 106u,
  kToggleGamePaused = 107u,
  kShowMenu = 108u,
  kQuickSave = 109u,
  kQuickLoad = 110u,
  kAutoSave = 111u,
  kAutoLoad = 112u,
  kIncreaseGameSpeed = 113u,
  kDecreaseGameSpeed = 114u,
  kResetGameSpeed = 115u,
  kLockNextEnemyEast = 116u,
  kLockNextEnemyWest = 117u,
  kLockNextLimbEast = 118u,
  kLockNextLimbWest = 119u,
  kToggleCursorLocked = 120u,
  kToggleGui = 121u,
  kActivateFreeCamGameState = 122u,
  kPlacePlayerInFrontOfCam = 123u,
  kSwapInjectables = 124u,
  kSwapDroneSkills = 125u,
  kSwapWeapons = 126u,
  kChargeDroneSkill = 127u,
  kToggleCamVertLookInverted = 128u,
  kToggleCamHorzLookInverted = 129u,
  kResetHitZone = 130u,
  kToggleSoftLock = 131u,
  kKillSwitch = 132u,
  kShowPlayerPosition = 133u,
  kToggleArmorLights = 134u,
  kToggleAttackable = 135u,
  kShiftRightStick = 136u,
  kWriteMessage = 137u,
  kPlaceBanner = 138u,
};
// The key name the state's own releases of a held key carry (a release it sends itself).
inline const Name32 kHeldKeyReleaseName{0xF1BFEB82u};
constexpr uint32_t kDeviceKeyboardMouse = 1u;
constexpr uint32_t kDevicePad = 2u;

inline float keyStatus(uint32_t p_Key) { return Tessel::Core::InputSystem::getKeyStatusArray()[p_Key]; }
inline float virtualStatus(uint32_t p_Key) { return Tessel::Core::InputSystem::getVirtualKeyStatusArray()[p_Key]; }
inline uint32_t inputDevice()
{
  return Tessel::Core::Globals::inputSystem != nullptr ? Tessel::Core::Globals::inputSystem->getInputDeviceTypeUsedLast() : 0u;
}
inline bool isPadInUse() { return inputDevice() == kDevicePad; }

inline VantrelAppModule* gameModule()
{
  Tessel::Core::Application* application = Tessel::Core::Application::getInstancePtr();
  return application != nullptr ? dynamic_cast<VantrelAppModule*>(application->getApplicationModule()) : nullptr;
}

// Notices of the keys: blank icon unless given, 5 s, with the sound, no other option.
inline void notifyText(const Tessel::Foundation::String& p_Text, Name32 p_Icon = Name32())
{
  if (VantrelAppModule* game = gameModule())
    game->addGenericNotification(p_Text, p_Icon, 5.0f, true, Name32(), false, 0u, Name32());
}
inline void notifyTextId(Name32 p_TextId)
{
  if (VantrelAppModule* game = gameModule())
    game->addGenericNotificationById(p_TextId, Name32(), 5.0f, true, Name32(), false, 0u, Name32(), Name32());
}

inline Tessel::Core::Level* mainLevel() { return Tessel::Core::LevelManager::getInstance()->getMainLevel(); }
} // namespace Vantrel::KeyInput
