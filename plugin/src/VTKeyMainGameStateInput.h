#pragma once
// What the lock-on, look, development-key, release and event sources of the key-driven state
// read alike: the key status arrays, the device in use, the game's module and its notices.

#include "TesselCoreApplication.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreLevel.h"
#include "VTApplicationModule.h"
#include "VTMainGameState.h"

namespace Vantrel::KeyInput
{
// Virtual keys of the key table by value.
enum VirtualKey : uint32_t
{
  kMoveForward = 64u,
  kMoveBackward = 65u,
  kMoveLeft = 66u,
  kMoveRight = 67u,
  kLookLeft = 68u,
  kLookRight = 69u,
  kLookUp = 70u,
  kLookDown = 71u,
  kToggleTargetLock = 84u,
  kInteract = 85u,
  kAttackHorizontal = 86u,
  kAttackVertical = 87u,
  kAttackBlock = 88u,
  kActionDrone = 89u,
  kSprint = 92u,
  kUseItem = 94u,
  kJump = 99u,
  kShowMenu = 108u,
  kSwapInjectables = 124u,
  kShiftRightStick = 136u,
};
constexpr uint32_t kDeviceKeyboardMouse = 1u;
constexpr uint32_t kDevicePad = 2u;

inline float keyStatus(uint32_t p_Key) { return Tessel::Core::InputSystem::getKeyStatusArray()[p_Key]; }
inline float virtualStatus(uint32_t p_Key) { return Tessel::Core::InputSystem::getVirtualKeyStatusArray()[p_Key]; }
inline uint32_t inputDevice()
{
  return Tessel::Core::Globals::inputSystem != nullptr ? Tessel::Core::Globals::inputSystem->getLastInputDeviceType() : 0u;
}
inline bool isPadInUse() { return inputDevice() == kDevicePad; }

inline VantrelAppModule* gameModule()
{
  Tessel::Core::Application* application = Tessel::Core::Application::getInstancePtr();
  return application != nullptr ? dynamic_cast<VantrelAppModule*>(application->getApplicationModule()) : nullptr;
}

// Notices of the development keys: blank icon, 5 s, with the sound, no other option.
inline void notifyText(const Tessel::Foundation::String& p_Text)
{
  if (VantrelAppModule* game = gameModule())
    game->addGenericNotification(p_Text, Name32(), 5.0f, true, Name32(), false, 0u, Name32());
}
inline void notifyTextId(Name32 p_TextId)
{
  if (VantrelAppModule* game = gameModule())
    game->addGenericNotificationById(p_TextId, Name32(), 5.0f, true, Name32(), false, 0u, Name32(), Name32());
}

// Camera and HUD animations run on no clock, so a paused game still plays them.
inline void animateOnRealTime(Tessel::Core::Object* p_Object, Name32 p_Property, const Tessel::Foundation::NonRTTIAny& p_Target,
                              float p_Seconds, uint32_t p_Mode)
{
  if (p_Object == nullptr)
    return;
  if (Tessel::Core::Interpolator* animation = p_Object->animate(p_Property, p_Target, p_Seconds, p_Mode))
    animation->setClock(nullptr);
}

inline Tessel::Core::GameObject* objectOf(const Tessel::Core::WeakPtr<Tessel::Core::NodeComponent>& p_Node)
{
  Tessel::Core::NodeComponent* node = p_Node.getLive();
  return node != nullptr ? node->getGameObject() : nullptr;
}

inline Tessel::Core::Level* mainLevel() { return Tessel::Core::LevelManager::getInstance()->getMainLevel(); }
} // namespace Vantrel::KeyInput
