// Work the per-frame update hands to operations of their own: the camera pitch assist with
// the lock-on camera adjust, the permanent movement shake, the sound listener's mode, the
// drone cool-downs with their HUD clocks and the drone slot marks.

#include "VTLevelNames.h"
#include "VTNextMainGameState.h"
#include "VTAppModuleAccess.h"
#include "VTWorldFrame.h"

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreApplication.h"
#include "TesselCoreCameraControllerComponent.h"
#include "TesselCoreCameraShake.h"
#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreGenericDataComponent.h"
#include "TesselCoreInfluenceNodeControllerComponent.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselCoreSoundSystem.h"
#include "TesselCoreTimer.h"
#include "VTApplicationModule.h"
#include "VTGameplay.h"
#include "VTHUD3D.h"
#include "VTMainGameState.h"

#include <glm/gtc/constants.hpp>

#include <cmath>

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
// Runs per-frame helpers that read live game state and write small corrections back into the
// camera, camera shake, sound system, footstep message and HUD. The helpers don't call each other
// in sequence; what they carry over from frame to frame sits in member fields and two static
// footstep values. Component handles are resolved on each call, and a helper whose main component
// is gone returns early, so a missing object costs a frame of work rather than a crash. The camera
// paths share one damped smoothing function, which needs its velocity kept between calls.
const Name32 kPitchBlockingSequence(0xF68A15BDu);
const Name32 kSharedDroneCooldownTweakable(0x2E745A55u);
const Name32 kCombatClock("DefaultCombatClock");
const Name32 kFootstepFloorVariable(0xC498CF2Eu);
// In radians, about 7.5 degrees: the pitch goal on level ground, and the one a distant locked
// target blends towards.
constexpr float kGroundPitch = 0.1308997f;

void logAssist(const char* p_Function, int p_Line, int p_Level, const Tessel::Foundation::String& p_Text)
{
  // Without a default log the message is dropped.
  if (Log* log = LogManager::getDefaultLog())
    log->logMessage("plugin/src/VTNextMainGameStateAssists", p_Function, p_Line, p_Level, p_Text);
}

// The property must exist and hold exactly the text "true"; a missing module counts as switched
// off. The intro level and a live instance of the blocking sequence also turn the assist off.
bool pitchAssistAllowed()
{
  VantrelAppModule* module = appModule();
  if (module == nullptr || !module->hasProperty(Name32("CameraAutoAdjustPitch")) ||
      module->getPropertyValue(Name32("CameraAutoAdjustPitch")) != "true")
    return false;
  if (LevelManager::getInstance()->getMainLevelName() == kIntroLevel)
    return false;
  return TimedActionSequenceManager::getInstance()->getActionSequenceInstance(kPitchBlockingSequence) == nullptr;
}
} // namespace

// Static, so the values belong to the class and not to one state object. The floor keeps its last
// read value while the gameplay data component is unavailable.
float NextMainGameState::ms_FootstepHoldTimer = 0.0f;
float NextMainGameState::ms_FootstepFloor = 0.0f;

// Moves the value towards the goal without a bounce, using a polynomial in place of an
// exponential. Velocity is read and written, so each smoothed quantity needs its own variable.
// With value 1, goal 0, velocity 0, omega 20 and step 0.05, s is 1, k is 1/2.715 = 0.368, the
// result is 0.737 and the velocity becomes -7.37. A step of 0 changes nothing.
float NextMainGameState::smoothCriticallyDamped(float p_Value, float p_Goal, float& p_Velocity, float p_Omega, float p_Step)
{
  const float s = p_Omega * p_Step;
  const float k = 1.0f / (1.0f + s + 0.48f * s * s + 0.235f * s * s * s);
  const float change = p_Value - p_Goal;
  const float temp = (p_Velocity + p_Omega * change) * p_Step;
  p_Velocity = (p_Velocity - p_Omega * temp) * k;
  return p_Goal + (change + temp) * k;
}

// Controller type 3 gets a pitch that follows the slope the player walks on; types 4 and 5 get a
// pitch framing the locked target plus damped manual offsets. Other types are left alone.
void NextMainGameState::updateCameraPitchAssist(float p_Seconds)
{
  if (!pitchAssistAllowed())
    return;
  CameraControllerComponent* controller = m_CameraController.getLive();
  if (controller == nullptr)
    return;
  // Counts down for whatever controller type is active and may go below zero; only the type 3
  // branch waits for it to run out.
  m_CameraBlendTime -= p_Seconds;
  const uint32_t type = controller->getCameraControllerType();
  if (type == 3u)
  {
    if (m_CameraBlendTime > 0.0f)
      return;
    const CharacterControllerComponent* character = m_CharacterController.getLive();
    if (character == nullptr)
    {
      logAssist("Vantrel::NextMainGameState::updateCameraPitchAssist", __LINE__, 2,
                "The player's character controller is gone: no pitch assist this frame.");
      return;
    }
    const glm::vec3 velocity = character->getCurrentVelocity();
    if (velocity.z == 0.0f)
      return;
    const float move = Globals::inputSystem != nullptr ? std::fabs(Globals::inputSystem->getActionAxes(Name32("move")).y) : 0.0f;
    // Vertical speed scaled by the stick: with no forward or backward input the slope becomes 0
    // and the goal falls back to the ground pitch.
    const float s = move * velocity.y;
    const float horizontal = std::sqrt(velocity.x * velocity.x + velocity.z * velocity.z);
    // The clamp keeps asin inside its domain when the vertical part exceeds the horizontal one. A
    // ratio of 0.5 gives 30 degrees, and so a goal of 7.5 - 0.66 * 30 = -12.3 degrees.
    const float slope = std::asin(glm::clamp(horizontal > 0.0f ? s / horizontal : 0.0f, -1.0f, 1.0f));
    const float goal = kGroundPitch - 0.66f * slope;
    // The smoothing step comes from the speed and not from p_Seconds: a speed of 500 gives 0.5,
    // while a nearly still player hardly moves the camera.
    const float step = 0.001f * std::sqrt(s * s + velocity.x * velocity.x + velocity.z * velocity.z);
    // The controller holds degrees and the smoothing works in radians, hence the conversion on the
    // way in and out.
    const float pitch = smoothCriticallyDamped(controller->getDesiredPitch() / kDegreesPerRadian, goal, m_PitchAssistVelocity,
                                               2.0f / m_PitchAssistSmoothTime, step);
    controller->setDesiredPitch(pitch * kDegreesPerRadian);
    return;
  }
  if (type != 4u && type != 5u)
    return;
  GameObject* target = getLockedTarget();
  if (target == nullptr || m_PlayerObject == nullptr)
    return;
  glm::vec3 aim = target->getWorldPosition();
  const Name32 bone = controller->getEnemyReferenceBone();
  const SkeletalAnimationComponent* targetSkeleton = target->findComponent<SkeletalAnimationComponent>();
  // The bone position replaces the object's position as the aim point, so the root bone height is
  // taken off again. Without a named bone or a skeleton the object's position stands.
  if (bone.valid() && targetSkeleton != nullptr && targetSkeleton->getBoneWorldPosition(bone, aim))
    aim.y -= HardCodedGameplay::getRootBoneHeight(target);
  aim.y += controller->getEnemyHeightOffset();
  const glm::vec3 player = m_PlayerObject->getWorldPosition();
  const float distance = glm::length(aim - player);
  const ModelComponent* model = target->findComponent<ModelComponent>();
  // A model 180 high gives 0.25 * 180 - 35 = 10; taller targets lower the close-range pitch below.
  const float size = model != nullptr ? 0.25f * model->getBoundingBoxHeight() - 35.0f : 0.0f;
  const float height = aim.y - player.y;
  // Distances under 1200 count as 1200, which avoids a division by zero and keeps the angle small
  // up close. A height of 300 at distance 600 gives asin(0.25), about 14.5 degrees.
  const float angle = std::asin(glm::clamp(height / std::max(distance, 1200.0f), -1.0f, 1.0f));
  float goal = kGroundPitch;
  if (distance < 1000.0f && height < 75.0f)
  {
    // t runs from 0 at distance 100 to 1 at 1000. The near pitch is 20 degrees less a quarter
    // degree per unit of size: with size 10 it is 17.5, and at distance 550, where t is 0.5, the
    // goal is 12.5 degrees.
    const float t = std::max(distance - 100.0f, 0.0f) * 0.0011111111f;
    goal = (1.0f - t) * (0.34906584f - 0.004363323f * size) + t * kGroundPitch;
  }
  // A running animation of the same property would compete with the value set next.
  controller->stopAnimatingProperty(Name32("DesiredPitch"));
  controller->setDesiredPitch((goal - angle) * kDegreesPerRadian);

  float pitchGoal = m_CameraBlendE;
  // The pitch offset fades out with distance: whole up to 1000, half at 1500, none from 2000 on.
  if (distance > 1000.0f)
    pitchGoal *= glm::clamp(1.0f - 0.001f * (distance - 1000.0f), 0.0f, 1.0f);
  const float yaw = smoothCriticallyDamped(controller->getManualYawAdjust() / kDegreesPerRadian, m_CameraBlendC / kDegreesPerRadian,
                                           m_ManualYawAdjustVelocity, 20.0f, p_Seconds);
  const float pitch = smoothCriticallyDamped(controller->getManualPitchAdjust() / kDegreesPerRadian, pitchGoal / kDegreesPerRadian,
                                             m_ManualPitchAdjustVelocity, 20.0f, p_Seconds);
  controller->setManualYawAdjust(yaw * kDegreesPerRadian);
  controller->setManualPitchAdjust(pitch * kDegreesPerRadian);
  controller->setManualYawPitchAdjustEnabled(false);
}

// Creates the effect on first use, and again once the handle no longer resolves, then writes its
// whole setup on each call. Without a main level there is nothing to create it in.
void NextMainGameState::updateMovementShake()
{
  Level* level = LevelManager::getInstance()->getMainLevel();
  if (m_MovementShake.getLive() == nullptr)
  {
    if (level == nullptr)
      return;
    m_MovementShake = level->getCameraShakeEffectManager().createEffect();
  }
  CameraShakeEffect* shake = m_MovementShake.getLive();
  // The handle is resolved again because the effect may have just been created.
  if (shake == nullptr)
    return;
  shake->setCameraName(Name32("gameCamera"));
  shake->setMode(2);
  shake->setDuration(-1.0f);
  shake->setStartTime(0.0f);
  // With the flag off the effect stays alive and only its amplitude drops to zero.
  shake->setAmplitude(m_ModuleFlagA ? glm::vec3(0.1f) : glm::vec3(0.0f));
  shake->setRotationAmplitude(glm::vec3(0.0f));
  shake->setNoiseOffset(glm::vec3(0.0f));
  shake->setFrequencies(3.0f, 1.9f, 2.5f);
  shake->setIntensity(0.0f);
}

// Mode 0 lets the sound system follow the player and camera objects by itself. Any other mode
// removes those providers, and updateSoundListener then has to place the listener.
void NextMainGameState::setListenerMode(uint8_t p_Mode)
{
  if (p_Mode == 0u)
    SoundSystem::setListenerProviders(m_PlayerObject, 180.0f, m_CameraObject);
  else
    SoundSystem::clearListenerProviders();
  m_ListenerMode = p_Mode;
}

void NextMainGameState::updateSoundListener()
{
  const InfluenceNodeControllerComponent* influence = m_CameraInfluence.getLive();
  if (influence == nullptr)
    return;
  const float weight = influence->getBlendWeight();
  if (m_ListenerMode == 0u)
  {
    // The influence nodes take the camera: the listener follows it from now on.
    if (weight > 1e-6f)
    {
      // The providers go first, so they no longer compete with attributes set by hand. The blended
      // position is first written on the next call.
      SoundSystem::clearListenerProviders();
      m_ListenerMode = 1u;
    }
    return;
  }
  if (weight < 1e-6f)
  {
    // Once the influence has faded, the listener goes back to the provider objects.
    setListenerMode(0u);
    return;
  }
  if (m_CameraObject == nullptr || m_PlayerObject == nullptr)
    return;
  // The same 180 as in setListenerMode. A weight of 0.25 puts the listener a quarter of the way
  // from this point to the camera; the orientation is the camera's at any weight.
  const glm::vec3 ear = m_PlayerObject->getWorldPosition() + glm::vec3(0.0f, 180.0f, 0.0f);
  SoundSystem::setListener3DAttributes((1.0f - weight) * ear + weight * m_CameraObject->getWorldPosition(),
                                       m_CameraObject->getWorldOrientation());
}

void NextMainGameState::updateFootstepNoise(float p_Seconds)
{
  // The message lives from a level change to the next; it is looked up every frame.
  MainGameState* keyDriven = MainGameState::getInstancePtr();
  GameMessage* footstep = keyDriven != nullptr ? keyDriven->m_FootstepMessage : nullptr;
  if (footstep == nullptr)
    return;
  const ActorControllerComponent* controller = m_ActorController.getLive();
  if (controller == nullptr)
  {
    logAssist("Vantrel::NextMainGameState::updateFootstepNoise", __LINE__, 2,
              "The player's actor controller is gone: the footstep noise stays as it is.");
    return;
  }
  const float maximum = controller->getMaximumSpeedValue();
  // The share of top speed, capped at 1; a maximum of 0 gives 0 instead of a division by zero.
  float gait = maximum > 0.0f ? std::min(controller->getCurrentSpeedValue() / maximum, 1.0f) : 0.0f;
  float rise = 1000.0f;
  const float attacks = Globals::inputSystem != nullptr ? Globals::inputSystem->getActionValue(Name32("attack_horz")) +
                                                              Globals::inputSystem->getActionValue(Name32("attack_vert"))
                                                        : 0.0f;
  // The two attack inputs are added, so together they must stay at or below 0.5.
  if (controller->getActorState() == 9u && attacks <= 0.5f)
  {
    const SkillInstance* current = controller->getCurrentSkillInstance();
    if (current != nullptr && current->getCurrentTime() > 0.5f)
    {
      // Renewed on each frame the skill runs past half a second, so the hold starts counting only
      // afterwards.
      ms_FootstepHoldTimer = 0.5f;
      gait = 1.25f;
    }
    const Name32 skill = current != nullptr ? current->getSkillName() : Name32();
    rise = skill == Name32("evade") || skill == Name32("roll") ? 5000.0f : 1000.0f;
  }
  const CombatGearComponent* gear = m_CombatGear.getLive();
  const float factor = glm::clamp(gear != nullptr ? gear->getNoiseFactor() : 1.0f, 0.5f, 1.5f);
  // The fourth power keeps slow walking quiet: with factor 1, half speed gives 0.0625 * 1500 =
  // 93.75, and full speed would give 1500 but is capped at 650.
  const float level = std::min(gait * gait * gait * gait * factor * 1500.0f, 650.0f);
  VantrelAppModule* module = appModule();
  if (GenericDataComponent* gameplay = module != nullptr ? module->getGameplayDataComponent().getLive() : nullptr)
    ms_FootstepFloor = gameplay->getFloatVariable(kFootstepFloorVariable);
  // The cap applies to the level only, so a floor above 650 still wins.
  const float goal = std::max(ms_FootstepFloor, level);
  float& value = footstep->m_Value;
  if (value < goal)
    value = std::min(value + rise * p_Seconds, goal);
  else if (value > goal)
  {
    // The hold time runs down only while the noise is above its goal; after that the value falls
    // by 1500 a second, without passing the goal.
    if (ms_FootstepHoldTimer > 0.0f)
      ms_FootstepHoldTimer -= p_Seconds;
    else
      value = std::max(value - 1500.0f * p_Seconds, goal);
  }
}

// Entries are keyed by item type hash, except key 0, which stands for one cool-down shared by the
// slots and exists only while the tweakable is on.
void NextMainGameState::updateDroneCooldowns(float p_Seconds)
{
  HUD3D* hud = HUD3D::getInstancePtr();
  // The same switch of the application module that lets the drone slots be used.
  const VantrelAppModule* module = appModule();
  const bool shared = module != nullptr && module->getTweakableBool(kSharedDroneCooldownTweakable);
  if (shared)
  {
    // try_emplace keeps an entry that already exists, so its times survive if the rules object is
    // missing.
    PlayerDroneCooldownData& entry = m_DroneCooldowns.try_emplace(0u, PlayerDroneCooldownData()).first->second;
    if (HardCodedGameplay* rules = HardCodedGameplay::getInstancePtr())
      rules->getTrackedPassiveSkillTimes(entry.duration, entry.remaining);
    if (hud != nullptr)
      hud->fadeQuickSlotFlashes();
  }
  else
  {
    m_DroneCooldowns.erase(0u);
    if (hud != nullptr)
      hud->fadeInQuickSlotFlashes();
  }
  const Clock* combatClock = ClockManager::getInstance()->getClock(kCombatClock);
  // Cool-downs follow the combat clock: at half speed a second of frame time takes off 0.5.
  // Without the clock they run at normal speed.
  const float speed = combatClock != nullptr ? combatClock->getEffectiveSpeedMultiplier() : 1.0f;
  for (auto& [key, cooldown] : m_DroneCooldowns)
  {
    // Finished entries stay in the map but are skipped, so the icon effect below fires only in the
    // frame the time runs out.
    if (!(cooldown.remaining > 0.0f))
      continue;
    // The shared entry gets its time from the rules above and is not counted here. Counting before
    // the slot loop takes the time off once, however many slots hold the same drone, even none.
    if (key != 0u)
      cooldown.remaining -= speed * p_Seconds;
    for (int32_t i = 0; i < kSlotEntryCount; ++i)
    {
      const ItemInstance* item = m_DroneSlots[i].item.getLive();
      const bool matches = item != nullptr && item->getItemTypeName().getHash() == key;
      // Key 0 shows on each slot, also an empty one; other keys show only on slots holding that
      // item type.
      if ((key != 0u && !matches) || hud == nullptr)
        continue;
      hud->setQuickSlotClock(i, cooldown.duration, cooldown.remaining);
      if (cooldown.remaining <= 0.0f)
        hud->restartQuickSlotIconEffect(i);
    }
  }
}

void NextMainGameState::updateDroneSlotMarks()
{
  // The quick-slot code keeps the two marks of each slot in step with the drone.
  refreshDroneSlotFlags();
}
} // namespace Vantrel
