#pragma once
// The action-driven main game state "NextMain": the state in which the player plays. It caches
// the player and camera objects and owns the gameplay state that the input-action dispatcher,
// the per-frame job and the event handlers share. One instance at most (the singleton).

#include "TesselCoreAIComponent.h"
#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCameraComponent.h"
#include "TesselCoreCameraControllerComponent.h"
#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreCombatGearPieceComponent.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreFixedArray.h"
#include "TesselCoreFunctor.h"
#include "TesselCoreGameState.h"
#include "TesselCoreGenericDataComponent.h"
#include "TesselCoreInfluenceNodeControllerComponent.h"
#include "TesselCoreInventoryComponent.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCoreObjectID.h"
#include "TesselCoreParticleGpuEffectComponent.h"
#include "TesselCorePlayerActionComponent.h"
#include "TesselCoreSingleton.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselMath2Types.h"

#include <algorithm>
#include <array>
#include <list>
#include <string>
#include <map>
#include <unordered_map>
#include <vector>

namespace rapidjson
{
template <typename Encoding, typename Allocator, typename StackAllocator>
class GenericDocument;
template <typename CharType>
struct UTF8;
template <typename BaseAllocator>
class MemoryPoolAllocator;
class CrtAllocator;
using Document = GenericDocument<UTF8<char>, MemoryPoolAllocator<CrtAllocator>, CrtAllocator>;
} // namespace rapidjson

namespace Tessel::Core::Next
{
struct PolledEventData;
} // namespace Tessel::Core::Next

namespace Vantrel
{
class PlayerGhost;
}

namespace Tessel::Core
{
class Clock;
class ItemType;
class TimedActionSequenceInstance;
class CameraComponent;
class CameraControllerComponent;
class InfluenceNodeControllerComponent;
class AIComponent;
class CameraShakeEffect;
} // namespace Tessel::Core

namespace Tessel::UI3D
{
class Shape;
} // namespace Tessel::UI3D

namespace Vantrel
{
using Tessel::Foundation::Name32;

// One input action turned into a skill request, built by the dispatcher for one dispatch.
struct ActionSkillRequest
{
  ActionSkillRequest() = default;
  // A fresh request for the action; the flag word is the input event's (bit 0: queued again
  // by the state itself, bit 1: passed through).
  ActionSkillRequest(Name32 p_Action, uint32_t p_InputFlags, uint32_t p_AttackKind);

  Name32 m_ActionName;
  uint8_t m_InputFlag0 = 0u;
  uint8_t m_InputFlag1 = 0u;
  uint32_t m_AttackKind = 0u;
  Tessel::Core::SkillInstance* m_SkillInstance = nullptr;
  Name32 m_SkillName;
  Name32 m_SelectorHint;
  float m_ActivationValue0 = 1.0f;
  float m_ActivationValue1 = 1.0f;
  uint32_t m_RequestFlags = 0u;
  uint32_t m_WeaponItemFlags = 0u;
  uint8_t m_ActivationFlag = 0u;
  uint8_t m_InComboWindow = 0u;
  uint8_t m_PerfectWindowAllowed = 1u;
  uint8_t m_PressHandled = 0u;
  uint8_t m_Queued = 0u;
  uint8_t m_NoRestartBeforeMinDuration = 0u;
  uint8_t m_IgnoreSkillLock = 0u;
  // Set with the handled mark by a backstab.
  uint8_t m_Consumed = 0u;
};

// A hit zone of the locked target: its bone and limb, the bone's index in the skeleton that
// carries it and the indicator shape the enemy marker shows for it.
struct TargetHitZoneData
{
  Name32 m_BoneName;
  // The body part whose hit zone this is.
  uint16_t m_BodyPart = 0u;
  uint16_t m_BoneIndex = 0xFFFFu;
  Tessel::UI3D::Shape* m_Indicator = nullptr;
};

// One drone-module entry of quick slot 0: the module, its first skill (copied when the entry
// is assigned), whether it is the module the drone will carry (active) or carries now
// (trigger) on the device used last, and the frame of its last equip.
struct PlayerDroneSlotData
{
  Tessel::Core::WeakPtr<Tessel::Core::ItemInstance> item;
  Name32 firstSkillName;
  bool isActiveModule = false;
  bool isTriggerModule = false;
  int32_t changedFrame = 0;
};

// One injectable entry: the injectable, a second reference of the record, and the two
// highlight countdowns that every refill starts.
struct InjectableData
{
  Tessel::Core::WeakPtr<Tessel::Core::ItemInstance> item;
  Tessel::Core::WeakPtr<Tessel::Core::ItemInstance> instanceData;
  float highlightTimerA = 0.0f;
  float highlightTimerB = 0.0f;
};

// Remaining and full cool-down seconds of one drone module.
struct PlayerDroneCooldownData
{
  float remaining = 0.0f;
  float duration = 0.0f;
};

// A weapon particle effect waiting to light up: the effect and the seconds left.
struct WeaponEffectActivationEntry
{
  Tessel::Core::WeakPtr<Tessel::Core::ParticleGpuEffectComponent> effect;
  float delay = 0.0f;
};

// One quick slot selection wheel.
struct QuickSlotShape
{
  Tessel::Core::ObjectID shapeId;
  float tilt[3] = {0.0f, 0.0f, 0.0f};
  float targetTilt[3] = {0.0f, 0.0f, 0.0f};
  float tiltVelocity[3] = {0.0f, 0.0f, 0.0f};
  float pointerAngle = 0.0f;
  float targetPointerAngle = 0.0f;
  float pointerAngleVelocity = 0.0f;
  float pointerScale = 0.0f;
  float targetPointerScale = 0.0f;
  float pointerScaleVelocity = 0.0f;
};

// An enemy whose severed limb waits for its kill: the player's skill instance that severed it,
// the hits counted on it since, and whether the severing skill was the counter-attack.
struct PendingKill
{
  Tessel::Core::WeakPtr<Tessel::Core::CharacterStatsComponent> stats;
  Tessel::Core::SkillInstance* skillInstance = nullptr;
  int32_t hitCount = 0;
  bool severedByCounterAttack = false;
};

struct TargetLimbMemoryEntry
{
  int32_t limb = 0;
  float direction[2] = {0.0f, 0.0f};
};

// What is known of an enemy's limbs: the limb gear piece the finisher takes (its child name),
// the hit zone aimed at when that was decided, whether the limb may come off (the finisher
// succeeds), and whether some loot of the limb lacks the loot flag or is not owned yet.
struct EnemyHitZoneInfo
{
  Name32 zoneName;
  int32_t limb = 0;
  bool mayBeSevered = false;
  bool lootUnflagged = false;
  bool lootMissing = false;
};

// Ends the item pick-up presentation early: it plays its last second; its tutorial texts and
// a pending item conversation go.
void closeItemPickupPreview();

class NextMainGameState : public Tessel::Core::GameState, public Tessel::Core::Singleton<NextMainGameState>
{
public:
  static constexpr int32_t kSlotEntryCount = 5;
  static constexpr uint8_t kTargetHitZoneCapacity = 8u;
  static constexpr int32_t kCatenaryCapacity = 6144;
  static constexpr uint32_t kEventConnectionCount = 34u;
  // The quick-slot item references the save game keeps: three per quick slot.
  static constexpr uint32_t kItemReferenceCount = 6u;

  explicit NextMainGameState(const Tessel::Core::TaskDesc* p_Desc);
  ~NextMainGameState() override;

  // GameState slots.
  void onActivate() override;
  void onDeactivate() override { onDeactivate(nullptr); }
  void initInputBindings() override;
  void onWindowSizeChanged(const Tessel::Core::Rect2D& p_Rect) override;
  void onInputBindingsFileChanged(const Tessel::Foundation::String& p_BindingsName) override;
  bool onInputAction(Name32 p_Action, uint32_t p_Flags, float p_Value) override;
  bool onInputPushed(Name32 p_Action, float p_Value) override;
  bool onInputDeviceChanged(uint32_t p_DeviceType) override;

  // The per-frame job.
  unsigned int update(float p_Seconds, Tessel::Core::JobData* p_Data);

  // The player's stats the state holds; empty while the player is not known.
  const Tessel::Core::WeakPtr<Tessel::Core::CharacterStatsComponent>& getCharacterStats() const
  {
    return m_CharacterStats;
  }

  // The global events the state hears, by name, with their handlers, in connection order.
  using EventHandlerMember = bool (NextMainGameState::*)(const Tessel::Core::EventArgs*);
  struct EventConnection
  {
    Name32 event;
    EventHandlerMember handler;
    const char* handlerName;
  };
  static const std::array<EventConnection, kEventConnectionCount>& getEventConnections();
  // The engine's handler object for one connection of this state.
  Tessel::Core::EventHandler makeEventHandler(uint32_t p_Index);

  // Event handlers, in table order. Each leaves the event to the other handlers (returns
  // false) except onPlayerObjectEvent, which keeps the hero's spawn for itself.
  bool onSpawnPointActionEvent(const Tessel::Core::EventArgs* p_Args);
  bool onClearPendingItemType(const Tessel::Core::EventArgs* p_Args);
  bool onLockOnTimerEvent(const Tessel::Core::EventArgs* p_Args);
  bool onCameraSnapRequest(const Tessel::Core::EventArgs* p_Args);
  bool onCameraYawRequest(const Tessel::Core::EventArgs* p_Args);
  bool onCameraPitchRequest(const Tessel::Core::EventArgs* p_Args);
  bool onMainLevelChanged(const Tessel::Core::EventArgs* p_Args);
  bool onMainLevelAboutToChange(const Tessel::Core::EventArgs* p_Args);
  bool onFadeEvent(const Tessel::Core::EventArgs* p_Args);
  bool onDroneAttachedToPlayer(const Tessel::Core::EventArgs* p_Args);
  bool onDroneDetachedFromPlayer(const Tessel::Core::EventArgs* p_Args);
  bool onFinisherTargetReaction(const Tessel::Core::EventArgs* p_Args);
  bool onEquipItemEvent(const Tessel::Core::EventArgs* p_Args);
  bool onUnequipItemEvent(const Tessel::Core::EventArgs* p_Args);
  bool onOpenCharacterEditor(const Tessel::Core::EventArgs* p_Args);
  bool onIgnoredEvent(const Tessel::Core::EventArgs* p_Args);
  bool onTargetObjectEvent(const Tessel::Core::EventArgs* p_Args);
  bool onFocusReleased(const Tessel::Core::EventArgs* p_Args);
  bool onRecoverySkillEvent(const Tessel::Core::EventArgs* p_Args);
  bool onPlayerItemsChanged(const Tessel::Core::EventArgs* p_Args);
  bool onPlayerObjectEvent(const Tessel::Core::EventArgs* p_Args);
  bool onSafeZoneEntered(const Tessel::Core::EventArgs* p_Args);
  bool onHealthRestoreEvent(const Tessel::Core::EventArgs* p_Args);
  bool onPlayerHealthEvent(const Tessel::Core::EventArgs* p_Args);
  bool onActorControllerEvent(const Tessel::Core::EventArgs* p_Args);
  bool onForgetTargetEvent(const Tessel::Core::EventArgs* p_Args);
  bool onDied(const Tessel::Core::EventArgs* p_Args);
  bool onLockTargetRequest(const Tessel::Core::EventArgs* p_Args);
  bool onTargetLimbRequest(const Tessel::Core::EventArgs* p_Args);
  bool onUnlockTargetRequest(const Tessel::Core::EventArgs* p_Args);
  bool onRelockCandidateEvent(const Tessel::Core::EventArgs* p_Args);
  bool onHideWeaponEffects(const Tessel::Core::EventArgs* p_Args);
  bool onShowWeaponEffects(const Tessel::Core::EventArgs* p_Args);
  bool onTypedObjectEvent(const Tessel::Core::EventArgs* p_Args);
  bool _onMasterInteractorSet(const Tessel::Core::EventArgs* p_Args);

  // Player and camera caches.
  bool cachePlayerData();
  bool cacheCameraData();
  void cacheInputTweakables();
  // Shows the tutorial hint of the binding setup (the keyboard variant without a controller).
  void showBindingHint();
  void setCombatStance(bool p_Drawn);
  void requeueInputAction(Name32 p_Action);
  // The time during which the state takes no direct input (a conversation's exit sets it).
  void setInputBlockTimer(float p_Seconds) { m_InputBlockTimer = p_Seconds; }
  float getInputBlockTimer() const { return m_InputBlockTimer; }
  // The object the player's view turns to (a conversation partner); null for none.
  void setLookAtTarget(Tessel::Core::GameObject* p_Object) { m_LookAtTarget = p_Object; }
  Tessel::Core::GameObject* getLookAtTarget() const { return m_LookAtTarget; }

  // Items that charge up between uses (the message writing item, drained while a message is
  // written): the state keeps a charge of each such item type against its maximum. Setting the
  // fraction of a type the state does not keep changes nothing.
  struct ItemCharge
  {
    float current = 0.0f;
    float maximum = 0.0f;
  };
  void addItemCharge(Name32 p_ItemType, float p_Maximum) { m_ItemCharges[p_ItemType] = ItemCharge{p_Maximum, p_Maximum}; }
  void setItemCharge(Name32 p_ItemType, float p_Fraction);
  const ItemCharge* findItemCharge(Name32 p_ItemType) const
  {
    const auto found = m_ItemCharges.find(p_ItemType);
    return found != m_ItemCharges.end() ? &found->second : nullptr;
  }
  std::unordered_map<Name32, ItemCharge> m_ItemCharges;

  // Lock-on targeting.
  Tessel::Core::GameObject* getLockedTarget() const;
  // The level tuning of the moment (1 unless a level's tuning entry lowers it).
  float getTuningValue() const { return m_TuningValue; }
  float m_TuningValue = 1.0f;
  // Whether the object is the one locked on (or hangs under it); with p_Any every object is.
  bool matchesLockOnTarget(const Tessel::Core::GameObject* p_Object, bool p_Any) const
  {
    if (p_Object == nullptr)
      return false;
    if (p_Any)
      return true;
    const Tessel::Core::NodeComponent* node = m_LockedTarget.getLive();
    const Tessel::Core::GameObject* target = node != nullptr ? node->getGameObject() : nullptr;
    return target != nullptr && (p_Object == target || p_Object->getParent() == target);
  }
  bool hasLockedTarget() const { return getLockedTarget() != nullptr; }
  // Locks the object through its node (an object without one holds no lock); false when
  // the scripted gameplay forbids it.
  bool setLockedTarget(Tessel::Core::GameObject* p_Target);
  Tessel::Core::GameObject* acquireTarget(float p_Range, const float* p_Angle, int32_t p_Mode);
  bool switchLockedTarget(uint32_t p_Direction, float p_MaxDistance);
  Tessel::Core::GameObject* getCurrentOrLastTarget() const;
  void forgetTarget(Tessel::Core::GameObject* p_Object);
  bool isPlayerInFrontOf(const Tessel::Core::GameObject* p_Object) const;
  bool canUseCameraInfluence() const;
  bool isInCombatStance() const;
  void updateCombatStanceTimer(float p_Seconds);
  static bool isAnyListedQuestChecklistItemDone();
  void applyLockTarget(Tessel::Core::GameObject* p_Target);
  void unlockTarget(bool p_KeepLimb);
  // Limb aiming and dismemberment.
  void selectTargetLimb(int32_t p_Limb);
  bool cycleTargetLimb(int32_t p_Direction);
  static std::array<float, 2> getLimbAimDirection(uint32_t p_Limb);
  void highlightTargetLimbs(float p_Duration);
  bool doesHitCountForTargetLimb(Tessel::Core::GameObject* p_Object) const;
  bool requestLimbSever(bool p_Record, bool p_CountHit);
  void processPendingKills();
  void killSeveredEnemy(PendingKill& p_Entry);
  void raiseCombatXPGainModifier();
  // Finishing moves.
  void setFinisherTarget(Tessel::Core::WeakPtr<Tessel::Core::CharacterStatsComponent> p_Stats) { m_FinisherTarget = p_Stats; }
  Tessel::Core::GameObject* getFinisherTarget() const;
  // The weak point the running finisher goes for: its alignment steps up to it after the
  // finisher has let go of the lock (and of the aimed piece with it). Empty for a limb finisher.
  Tessel::Core::WeakPtr<Tessel::Core::CombatGearPieceComponent> getFinisherGearPiece() const { return m_FinisherGearPiece; }
  // Notices the end of the sequence (the player gets its flag back, once) and keeps the
  // early character-controller sync in step with the lock.
  bool isFinisherSequencePlaying() const;
  bool isFinisherHoldInProgress() const { return m_FinisherHoldProgress > 0.0f; }
  void interruptFinisherHold();
  int32_t getFinisherManaCost(bool p_Recompute);
  // The current limb aim direction, shared by the limb aiming and the lock-on.
  static float ms_LimbAimDirection[2];

  // Player skill activation and combos.
  Tessel::Core::SkillInstance* tryActivatePlayerSkill(ActionSkillRequest* p_Request);
  void checkAttackInputQueuing(ActionSkillRequest* p_Request);
  Name32 getNextComboSkillName(ActionSkillRequest* p_Request);
  bool assignWeaponComboEntry(Tessel::Core::SkillInstance* p_Instance);
  static bool isStanceNeutralSkill(const Tessel::Core::Skill* p_Skill);
  static bool isAirAttackSkill(const Tessel::Core::SkillInstance* p_Instance);
  bool areAttacksLocked() const;
  bool isSkillUseLocked(bool p_IncludeCooldown) const;
  bool hasEnergyForSkill(const Tessel::Core::Skill* p_Skill) const;
  Tessel::Core::Skill* getImplantSkill(Tessel::Core::WeakPtr<Tessel::Core::ItemInstance> p_Implant) const;
  bool hasImplantInjections(Tessel::Core::WeakPtr<Tessel::Core::ItemInstance> p_Implant) const;
  float getRemainingActionTime() const;
  float updateRecoveryCooldown(float p_Seconds);
  void checkDiveAttackLanding();

  // Player movement and sprint.
  void onMoveInput(float p_X, float p_Y);
  bool isPlayerSprinting() const;
  void updateSprintStamina(float p_Seconds);
  bool isPlayerControlSuspended() const;
  // The player is in a scripted state (input suspended, dead, or in a cutscene sequence).
  bool isPlayerInScriptedState() const { return isPlayerControlSuspended(); }
  void updateActionFlagsTimer(float p_Seconds);
  // Whether the player counted as sprinting at the last move input (one for the process).
  static bool ms_SprintLatch;

  // Hit-zone aiming by direction input: the 2-D aim value of the pushed input.
  void aimHitZoneWithStick(float p_U, float p_V);
  // The last accepted aim direction and stick magnitude (one for the process).
  static float ms_LastHitZoneAim[2];
  static float ms_LastHitZoneAimMagnitude;

  // Weapon swap and gear levels.
  bool swapWeapon();
  void updateGearLevels();
  // The weapon swap list from the inventory's favourite weapons.
  void rebuildWeaponSwapList();
  // The player's skill and animation sets follow the weapon now in hand.
  void refreshWeaponAnimationState();

  // Item pick-up presentation: the comparison and details views of the presented item, its
  // tier for an item level, the equipped gear an item compares with and whether an implant
  // type could be installed.
  void showItemPickupComparison();
  void showItemPickupDetails();
  static int32_t getItemTier(int32_t p_Level);
  static void getComparisonGear(const Tessel::Core::ItemInstance* p_Item, Tessel::Core::ItemInstance** p_First,
                                Tessel::Core::ItemInstance** p_Second);
  bool canInstallImplantType(const Tessel::Core::ItemType* p_Type, int32_t* p_Reason = nullptr) const;

  // Look input, camera return and pose mode.
  void onLookInput(float p_X, float p_Y);
  void updateCameraAutoReturn(float p_Seconds);
  void enterFaceCameraMode();

  // Tutorial reminders and refusal feedback.
  void updateHealingReminders(float p_Seconds);
  bool hasInjectionSkillEquipped() const;
  // Whether the injectable of the entry can be used now; each flag switches one check on: the
  // entry holds a usable injectable, the player's skill use is free, the injectable has
  // injections left, the player's health is full.
  bool canUseInjectable(int32_t p_Entry, bool p_CheckUsable, bool p_CheckSkillLock, bool p_CheckCharges,
                        bool p_RequireFullHealth) const;
  void showRefusalMessage(Name32 p_TextId);
  // The refusal hint's threshold and how often it was shown: for the whole run of the program.
  static float ms_RefusalHintThreshold;
  static int32_t ms_RefusalHintCount;

  // Helmet and player model visibility.
  void updateHelmetVisibility(bool p_Unused);
  bool isPlayerModelVisible() const;
  // Shows or hides the player's model (the first child of the player object); photo mode's
  // "Player Visible" control.
  void setPlayerVisible(bool p_Visible);

  // Gameplay camera control.
  void applyCameraRequests(bool p_Snap);
  void leaveFaceCameraMode();
  void enableInfluenceNodeBits();
  void resyncCameraInfluence();
  // Lets the camera controller's mode follow the camera's reference object (not while the
  // camera influence is held).
  void followCameraReference();
  void updateCameraMode();

  // Quick slot selection closing (slot 0: drone modules, slot 1: injectables).
  void closeQuickSlotSelection0() { closeQuickSlotSelection(0); }
  void closeQuickSlotSelection1() { closeQuickSlotSelection(1); }
  void closeQuickSlotSelection(int32_t p_Slot);

  // Injectable quick slots.
  Tessel::Core::ItemInstanceList listInjectables(bool p_IncludeEquipped, bool p_IncludeUnequipped) const;
  Tessel::Core::ItemInstanceList listInjectableKinds(bool p_EquippedOnly) const;
  void refreshInjectableSlots(Name32 p_Preferred);
  bool selectInjectable(int32_t p_Entry, const Tessel::Core::ItemType* p_ItemType, bool p_Unused);
  int32_t getInjectableCharges(int32_t p_Entry) const;
  Name32 getInjectableItemTypeName(uint32_t p_Entry) const;
  Tessel::Core::WeakPtr<Tessel::Core::ItemInstanceAdditionalData> getInjectableInstanceData(int32_t p_Entry) const;
  bool isInjectableUsable(int32_t p_Entry) const;
  bool isConsumableSkillUseful(const Tessel::Core::Skill* p_Skill) const;
  // The HUD line that announces a new quick item or weapon; a weapon without a translated
  // name says so instead of showing the text id.
  void queueItemChangeNotification(const Tessel::Core::ItemType* p_ItemType, bool p_Flag, Name32 p_BackgroundImage,
                                   bool p_MarkMissingName = false) const;
  // Whether the injectable entry index is one of the five; refuses others with an assertion.
  static bool isInjectableEntryIndex(int32_t p_Entry);

  // Drone module quick slots (entry 0 with a controller, 1 to 4 with keyboard and mouse).
  void selectDroneModule(int32_t p_Entry, const Tessel::Core::ItemType* p_ItemType, bool p_SwapBack);
  void equipDroneModule(int32_t p_Entry, bool p_Silent);
  // The stock the module counts (-1 for a module that uses none); the cost per use, at least 1.
  int32_t getDroneModuleAmmo(Tessel::Core::WeakPtr<Tessel::Core::ItemInstance> p_Item, int32_t& p_Cost) const;
  int32_t getDroneSlotAmmo(int32_t p_Entry, int32_t& p_Cost) const;
  void setDroneModuleCooldown(Name32 p_ItemTypeName, float p_Fraction);
  void fireDroneSlotEvent(int32_t p_Entry);
  Name32 getDroneSlotItemTypeName(uint32_t p_Entry) const;
  void refreshDroneSlotFlags();
  void updateDroneModuleLevel();
  // Whether the drone entry index is one of the five; refuses others with an assertion.
  static bool isDroneSlotIndex(int32_t p_Entry);

  // Hunted state and per-frame combat upkeep.
  float updateHuntedState(float p_Seconds);
  void updateInteractionInputState();
  // Raises the ragdoll manager's flag once the delay runs out.
  void updateDelayedHudFlag(float p_Seconds);
  bool isPlayerDroneBusy() const;
  // The pending step of the held interaction, with the player's interaction master object;
  // dropped without one. The steps run are counted for the entry-point half.
  void continueHeldInteraction(bool p_Flag);
  uint32_t m_HeldInteractionSteps = 0u;

  // HUD feedback and quick slot selection wheels.
  void steerDroneModuleWheel(int32_t p_Entry, float p_U, float p_V);
  void steerInjectableWheel(int32_t p_Entry, float p_U, float p_V);
  // Smooths wheel 0 or 1 with the frame time of the update (the argument is not read).
  void updateQuickSlotWheel(int32_t p_Wheel, float p_Seconds);
  void updateInjectableSlotHud(float p_Seconds);
  void setFinisherHoldProgressFromInput(float p_Value);
  void updateInteractionChargeMeter(float p_Progress, bool p_MeterKind, bool p_AltInput, bool p_ExpectSpecial);
  void updateInfluenceOverlay();
  void updateOutlineTimer(float p_Seconds);
  void updateDelayedImplantHealing(float p_Seconds);

  // Catenary grab: in the air, the hand grabs the first cable within reach.
  void updateCatenaryGrab();
  // The floor under the player: a floor standing for a level object hears the player arrive on it.
  void updateFloorProbe();
  // The level object the player last stood on (blank: the floor under him stands for none).
  Name32 m_FloorProbeObject;

  // ---- Activation, deactivation and the player, camera and input caches ----
  // The deactivation told which state takes over (null: none).
  void onDeactivate(Tessel::Core::GameState* p_Next) override;
  // Input tweakables, player data and camera data, all three always; true when all three are.
  bool cachePlayerAndCameraData();
  void cacheMovementSpeeds();
  void syncDroneItemLevel();
  void resetStanceToggleForHandPoses();
  void applyCameraControllerSensitivity();
  // Before a save game loads: the lock, the player's skills and the speed modifier entry go.
  void prepareForGameLoad();
  void setPlayerModelVisible(bool p_Visible);
  void updateLevelHintSheet();
  // Whether the player's input is locked (the player variable 0x07F3AFAE).
  bool isInputLocked() const;
  // Whether the interaction prompt offers the alternative interaction; cleared on activation
  // and deactivation.
  bool m_AlternativeInteractionMode = false;
  // The evade action sprints (the evade and sprint binding setting is 2).
  bool m_SprintJumpMode = false;
  float m_TimeSinceActivation = 0.0f;
  // Which orientation the sound listener follows; 0: the update chooses again.
  uint8_t m_ListenerMode = 0u;
  // The player variable "MoveSpeedModifier" as found by the movement speeds.
  float m_MoveSpeedModifier = 1.0f;
  // The evade-and-block skill lets the player move while it runs (gesture or pad play).
  bool m_GestureOrPad = false;
  bool m_EvadeStance = false;
  bool m_FreeCameraMode = false;
  bool m_ZoomActive = false;
  // Whether the player event of injection use is connected to this state.
  bool m_InjectionUsedConnected = false;
  // The engine's handler function of the master-interactor connection (one for connect and
  // disconnect).
  static bool forwardMasterInteractorEvent(void* p_State, Tessel::Core::EventArgs& p_Args);
  static bool forwardInjectionUsedEvent(void* p_State, Tessel::Core::EventArgs& p_Args);

  // Input binding sets and action categories.
  void switchToUserBindingSet();
  // The menu's refreshed binding document becomes the active set "User" while the state plays
  // with user bindings (the menu has handed it its document) and is the top state; otherwise
  // nothing changes now, and the state's input set-up takes the document when it is on top.
  void applyUserBindings();
  void updateKeypadInputMode();
  void updatePlayerMessageInputMode();
  void leaveBlockStance(float p_BlendTime);
  // What the screens of other subsystems report each frame until they land: the keypad
  // screen's visibility. The message panel tells whether it is open and whether the player
  // is editing in it (reading or composing: the player stands still) rather than placing.
  static bool isKeypadScreenVisible();
  static bool isPlayerMessageScreenOpen();
  static bool isPlayerMessageScreenEditing();
  static void setKeypadScreenVisible(bool p_Visible);
  static void resetObservedScreenStates();

  // Block stance, parry and hit immunity.
  bool tryEnterBlockStance(ActionSkillRequest* p_Request);
  bool canEnterBlockStance() const;
  void updateBlockStance();
  bool isPlayerBlocking() const;
  static bool isBlockFamilySkill(const Tessel::Core::SkillInstance* p_Instance);
  void onPlayerParried();
  bool isHitImmune() const { return m_HitImmunityTimer > 0.0f; }
  void updateHitImmunity(float p_Seconds);
  // Refusal feedback for a request that the state could not serve.
  void notifyActionRefused(const ActionSkillRequest* p_Request);
  float& timeSinceParry() { return m_InputTimers[3]; }
  float getTimeSinceParry() const { return m_InputTimers[3]; }
  float getBlockWindowTime() const { return m_BlockWindowTime; }

  // Save game and application module.
  void setControllerSensitivity(float p_Value) { m_CameraSensitivity = p_Value; }
  // A focus-sensitive input flag the module clears whenever the application's focus changes.
  uint8_t m_FocusInputFlag = 0u;
  float getControllerSensitivity() const { return m_CameraSensitivity; }
  void setInputBindingTimeouts(float p_Seconds);
  // The item types of the drone-module (1) and injectable (2) entries 0 to 4.
  Name32 getQuickSlotItemName1(uint32_t p_Index) const;
  Name32 getQuickSlotItemName2(uint32_t p_Index) const;
  void setQuickSlotItem1(uint32_t p_Index, Name32 p_TypeName);
  void setQuickSlotItem2(uint32_t p_Index, Name32 p_TypeName);
  void resetNewGameCounters();
  void setUpdateFlag() { m_UpdateFlagA = true; }

  // ---- Data members, in declaration order ----
  int32_t m_TutorialCounters[4] = {0, 0, 0, 0};
  Tessel::Core::GameObject* m_PlayerObject = nullptr;
  Tessel::Core::GameObject* m_PlayerDrone = nullptr;
  Tessel::Core::GameObject* m_ItemDisplayRoot = nullptr;
  Tessel::Core::GameObject* m_ItemDisplayModel = nullptr;
  Tessel::Core::WeakPtr<Tessel::Core::ActorControllerComponent> m_ActorController;
  Tessel::Core::WeakPtr<Tessel::Core::InventoryComponent> m_Inventory;
  Tessel::Core::WeakPtr<Tessel::Core::CharacterStatsComponent> m_CharacterStats;
  Tessel::Core::WeakPtr<Tessel::Core::CharacterControllerComponent> m_CharacterController;
  Tessel::Core::WeakPtr<Tessel::Core::CombatGearComponent> m_CombatGear;
  Tessel::Core::WeakPtr<Tessel::Core::PlayerActionComponent> m_PlayerAction;
  Tessel::Core::WeakPtr<Tessel::Core::GenericDataComponent> m_GenericData;
  Tessel::Core::WeakPtr<Tessel::Core::SkeletalAnimationComponent> m_SkeletalAnimation;
  Tessel::Core::WeakPtr<Tessel::Core::GameObjectComponent> m_ModuleDataRef;
  Tessel::Core::GameObject* m_CameraObject = nullptr;
  Tessel::Core::GameObject* m_CameraFocusObject = nullptr;
  Tessel::Core::WeakPtr<Tessel::Core::CameraComponent> m_Camera;
  Tessel::Core::WeakPtr<Tessel::Core::CameraComponent> m_CinematicCamera;
  Tessel::Core::WeakPtr<Tessel::Core::CameraComponent> m_FirstPersonCamera;
  Tessel::Core::WeakPtr<Tessel::Core::CameraControllerComponent> m_CameraController;
  Tessel::Core::WeakPtr<Tessel::Core::InfluenceNodeControllerComponent> m_CameraInfluence;
  bool m_CameraInfluenceHeld = false;
  Tessel::Core::Clock* m_GameClock = nullptr;
  Tessel::Core::ItemType* m_PendingItemType = nullptr;
  float m_RequestedCameraYaw = 0.0f;
  float m_RequestedCameraPitch;
  uint8_t m_CameraRequestFlags = 0u;
  float m_WalkSpeed = 175.0f;
  float m_RunSpeed = 500.0f;
  float m_SprintSpeed = 750.0f;
  float m_MaxStickMagnitude = 1.0f;
  int32_t* m_MoveSpeedModifierEntry = nullptr;
  float m_TurnSmoothMaxStick;
  float m_TurnSmoothZeroStick;
  float m_TurnSmooth;
  float m_InputTweakValue;
  float m_CameraSensitivity;
  bool m_InputTweakFlag;
  bool m_AlternateStance = false;
  float m_BlockCooldown = 0.0f;
  bool m_BlockCooldownShortened = false;
  bool m_SprintToggle = false;
  bool m_SprintHeld = false;
  float m_SprintCooldown = 0.0f;
  bool m_WalkMode = false;
  bool m_InputBindingsDirty = false;
  int32_t m_ActionLatch = 0;
  float m_LightAttackHoldTime = 10.0f;
  float m_HeavyAttackHoldTime = 10.0f;
  float m_TimeSinceBlockedHit = 10.0f;
  float m_CombatStanceTimer = 0.0f;
  float m_CountdownA = 0.0f;
  float m_CountdownB = 0.0f;
  // The seconds of immunity after a finisher (the post-finisher timer), counted down outside
  // finisher and cut-scene sequences; hits on the player are refused while it runs.
  float m_HitImmunityTimer = 0.0f;
  float m_RagdollFlagTimer = 0.0f;
  float m_CountdownD = 0.0f;
  float m_CurrentMoveSpeed;
  float m_FinisherHoldProgress = 0.0f;
  float m_RecoveryCooldownRemaining = 0.0f;
  float m_FinisherStopwatch = -1.0f;
  Tessel::Core::TimedActionSequenceInstance* m_FinisherSequence = nullptr;
  Name32 m_FinisherSequenceName;
  float m_SavedVectorA[2] = {0.0f, 0.0f};
  float m_SavedValueA = 0.0f;
  bool m_SavedFlagA = false;
  bool m_PlayerDied = false;
  Name32 m_QueuedObjectName;
  bool m_QueuedFlagA = false;
  bool m_QueuedFlagB = false;
  bool m_AnalogControl;
  bool m_BlockPressPending = false;
  float m_SprintHeldTime = 0.0f;
  // Seconds of the current sprint (the sprint button may have been held long before it began).
  float m_SprintTime = 0.0f;
  float m_BlockHoldTime = 0.0f;
  bool m_BlockLeavePending = false;
  float m_LastMoveDir[3] = {0.0f, 0.0f, 0.0f};
  float m_WorldMoveDir[3];
  float m_StickMagnitude = 0.0f;
  // The fourth is the time since the last parry; the block input timer has a member of its own.
  float m_InputTimers[9] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f};
  // Seconds since the block window last opened (the update counts it up, the stance and the
  // block press restart it); the combat rules treat its first half second as the window.
  float m_BlockWindowTime = 0.0f;
  bool m_WeaponEffectsShown = false;
  bool m_InputFlagB = false;
  bool m_InputFlagC = false;
  bool m_FirstPersonView = false;
  struct QuickSlotMenu
  {
    bool open = false;
    int32_t selection = 0;
  };
  QuickSlotMenu m_QuickSlotMenuOpen[2];
  float m_LastPlayerPosition[3] = {0.0f, 0.0f, 0.0f};
  // The move stick direction kept after a lock-on switch while m_KeepDirection holds.
  float m_HeldStickDirection[2] = {0.0f, 0.0f};
  float m_LastStick[2] = {0.0f, 0.0f};
  bool m_KeepDirection = false;
  bool m_InputFlagD = false;
  bool m_InputFlagE = false;
  // Set by the death handler; the per-frame job must not read an unset flag before the first death.
  bool m_XpModifierPending = false;
  float m_CounterA = 0.0f;
  float m_HintTimer = 595.0f;
  float m_ValueB = 0.0f;
  int32_t m_ItemLevels[2] = {0, 0};
  // Per quick slot: the item last put into entry 0, the one before it, and the third.
  Tessel::Core::WeakPtr<Tessel::Core::ItemInstance> m_QuickSlotItems[2][3];
  // The movement shake is on (the application module's camera bobbing setting, copied on activation).
  bool m_ModuleFlagA = true;
  Tessel::Core::WeakPtr<Tessel::Core::GameObjectComponent> m_WeakRefA;
  float m_ValuePairA[2] = {0.0f, 0.0f};
  Tessel::Core::WeakPtr<Tessel::Core::NodeComponent> m_LockedTarget;
  Tessel::Core::WeakPtr<Tessel::Core::NodeComponent> m_LastTarget;
  Tessel::Core::WeakPtr<Tessel::Core::GameObjectComponent> m_WeakRefB;
  Tessel::Core::WeakPtr<Tessel::Core::NodeComponent> m_RelockCandidate;
  int32_t m_TargetLimb = 0;
  int32_t m_PreviousTargetLimb = 0;
  int32_t m_LimbValueA;
  int32_t m_LimbValueB[2];
  bool m_TargetLimbChanged = true;
  bool m_TargetFlagA = true;
  Tessel::Core::FixedArray<TargetHitZoneData, uint8_t, kTargetHitZoneCapacity> m_TargetHitZones;
  // A back attack is available (A) and a finisher is available (B) on the locked target.
  bool m_MarkerFlagA = false;
  bool m_MarkerFlagB = false;
  Tessel::Core::WeakPtr<Tessel::Core::GameObjectComponent> m_MarkedTarget;
  Tessel::Core::WeakPtr<Tessel::Core::CombatGearPieceComponent> m_FinishableGearPiece;
  float m_AutoLockDelay = 0.0f;
  float m_AutoLockRange = 1500.0f;
  float m_LockSightGraceTimer;
  std::vector<PendingKill, Tessel::Core::STLMemoryAllocator<PendingKill>> m_PendingKills;
  Tessel::Core::WeakPtr<Tessel::Core::CharacterStatsComponent> m_FinisherTarget;
  Tessel::Core::WeakPtr<Tessel::Core::CombatGearPieceComponent> m_FinisherGearPiece;
  Tessel::Core::WeakPtr<Tessel::Core::GameObjectComponent> m_WeakRefC;
  Tessel::Core::WeakPtr<Tessel::Core::GameObjectComponent> m_FocusObject;
  std::unordered_map<Name32, TargetLimbMemoryEntry> m_TargetLimbMemory;
  Tessel::Core::WeakPtr<Tessel::Core::AIComponent> m_DroneRef;
  std::map<uint32_t, PlayerDroneCooldownData> m_DroneCooldowns;
  Tessel::Core::FixedArray<PlayerDroneSlotData, int32_t, kSlotEntryCount> m_DroneSlots;
  Tessel::Core::FixedArray<InjectableData, int32_t, kSlotEntryCount> m_Injectables;
  Tessel::Core::FixedArray<Tessel::Core::WeakPtr<Tessel::Core::GameObjectComponent>, int32_t, kCatenaryCapacity> m_Catenaries;
  bool m_CameraFlagA;
  float m_CameraReturnTimer = 0.0f;
  // The wait before the free camera's pitch assist acts again: 2 s after a steep pitch, else 0.5 s.
  float m_CameraBlendTime = 0.0f;
  float m_CameraBlendA = 0.0f;
  float m_CameraBlendB = 0.5f;
  // The lock-on camera's yaw and pitch adjust goals (degrees): the hit-zone aim writes them, the
  // pitch assist moves the controller's adjusts towards them, an unlock clears them.
  float m_CameraBlendC = 0.0f;
  float m_CameraBlendD = 0.0f;
  float m_CameraBlendE = 0.0f;
  float m_CameraBlendF = 0.0f;
  float m_FadeTimer = 0.0f;
  Tessel::Core::ObjectID m_HudShapeId;
  float m_ActionFlagsTimer = 0.0f;
  float m_FollowScanTimer = 0.0f;
  float m_FrameTime = 0.0f;
  float m_InputBlockTimer;
  Tessel::Core::GameObject* m_LookAtTarget = nullptr;
  bool m_FinisherHoldActive;
  bool m_HudFlagA;
  Tessel::Core::Ptr<Tessel::Core::SkeletalAnimationInstance> m_BlendAnimation;
  // Frames until the player ghost is reactivated in the level.
  int32_t m_FrameCountdown = 0;
  std::list<Tessel::Core::WeakPtr<Tessel::Core::ItemInstance>, Tessel::Core::STLMemoryAllocator<Tessel::Core::WeakPtr<Tessel::Core::ItemInstance>>>
      m_PendingList;
  Name32 m_ActionName;
  QuickSlotShape m_QuickSlotShapes[2];
  float m_QuickSlotScale[2] = {0.0f, 0.0f};
  float m_QuickSlotOffset[2] = {0.0f, 0.0f};
  float m_QuickSlotValue = 1.0f;
  float m_FinisherManaCost = -1.0f;
  bool m_FinisherFlag = false;
  std::map<Tessel::Core::GameObject*, EnemyHitZoneInfo> m_EnemyInfo;
  std::vector<WeaponEffectActivationEntry, Tessel::Core::STLMemoryAllocator<WeaponEffectActivationEntry>> m_WeaponEffectActivations;
  rapidjson::Document* m_InputBindingsDocument = nullptr;
  bool m_ModuleRequestFlag = false;
  int32_t m_CounterB = 0;
  bool m_UpdateFlagA = false;
  int32_t m_InputDeviceValue = 0;
  bool m_GameModeFlag = false;

  // ---- What the combat rules, the save game and the application module read of the
  // player's combat in this state beyond the members above ----
  // The HUD's prompt and meter follow the player's current master object again; the
  // interaction's input starts its hold anew.
  void refreshHudMarker(int32_t p_Mode);
  // Whether the HUD hides its slots (the generic-data flag 0x383CFE2A; never on the levels
  // with their own rules).
  bool areHudSlotsHidden() const;
  // Whether the HUD shows the drone slots (the generic-data flag 0x984A1E2A).
  bool droneSlotsEnabled() const;
  // The stock of the item a drone slot counts, -1 for a slot whose module uses none; the
  // divisor is the module's consumption per use, at least 1.
  int32_t getQuickSlotUses(uint32_t p_Slot, int32_t& p_Divisor) const;
  const Tessel::Core::FixedArray<PlayerDroneSlotData, int32_t, kSlotEntryCount>& getDroneSlots() const { return m_DroneSlots; }
  const Tessel::Core::FixedArray<InjectableData, int32_t, kSlotEntryCount>& getInjectables() const { return m_Injectables; }

  bool isProtectionTimerRunning() const { return m_ProtectionTimer > 0.0f; }
  // The hit reaction's question whether a lethal blow on the locked target is held for the
  // finishing move: the limb sever's answer (a severed limb keeps its enemy for the finisher).
  bool canStartFinishingMove(bool p_AnyPieceAllowed, bool p_NotSpecial);
  // What the last finishing-move question allowed: any piece, or the weak points alone.
  bool m_FinisherAnyPieceAsked = true;
  bool matchesRecordedLimb(Tessel::Core::GameObject* p_Object) const { return doesHitCountForTargetLimb(p_Object); }
  // A broken guard holds the block back for a second, as a reaction window does; an early
  // block press may shorten it once again.
  void onPlayerGuardBreak()
  {
    ++m_GuardBreaks;
    openReactionWindow();
  }
  void clearStunState() { m_StunState = 0; }
  void resetOnPlayerHit() { m_ProtectionTimer = 0.0f; }
  // A hurt player's item pick-up presentation ends early.
  void onPlayerHurt()
  {
    ++m_PlayerHurts;
    closeItemPickupPreview();
  }
  float m_ProtectionTimer = 0.0f;
  float m_HudDelay = 0.0f;
  int32_t m_StunState = 0;
  uint32_t m_GuardBreaks = 0u;
  uint32_t m_PlayerHurts = 0u;
  uint8_t m_SameKindAttackCount = 0u;
  int32_t m_AttackSideZone = 0;
  uint8_t getBlockingByte() const { return m_AlternateStance ? 1u : 0u; }

  // ---- Melee attacks, backstab, evade and jump; light attack entry; polled input; combat stance ----
  Tessel::Core::SkillInstance* requestMeleeAttack(ActionSkillRequest* p_Request);
  Tessel::Core::SkillInstance* requestHeavyAttack(ActionSkillRequest* p_Request);
  bool performBackstab(ActionSkillRequest* p_Request);
  // Motion index -1 takes the direction from the move stick.
  bool requestEvade(ActionSkillRequest* p_Request, bool p_FromEvadeButton, int32_t p_MotionIndex);
  // Jump or evade, by the player's movement speed.
  bool onEvadeButton(ActionSkillRequest* p_Request);
  // The light attack entry: hint by the aimed hit zone, backstab, mash, then the melee attack.
  Tessel::Core::SkillInstance* requestLightAttack(ActionSkillRequest* p_Request);
  // The button-mash continuation of the running skill.
  bool tryActivateMashSkill(ActionSkillRequest* p_Request);
  // A weapon's own skill in place of the block while an attack button is held.
  bool tryActivateWeaponBlockSkill();
  bool isQuickSelectWheelOpen() const { return m_QuickSlotMenuOpen[0].open || m_QuickSlotMenuOpen[1].open; }
  // Rises with the frame time; a special follow-up may start while it is below 1.5.
  float m_SpecialFollowUpLock = 0.0f;
  bool m_LastAttackWasLight = false;
  float m_TakedownPromptCooldown = 0.0f;
  float m_DesiredMoveSpeed = 0.0f;
  Tessel::Core::WeakPtr<Tessel::Core::ActorControllerComponent> m_BackAttackVictimController;

  // ---- Per-frame upkeep, target hit zones, lock switching and finishing moves ----
  // Of the members above, m_LockSightGraceTimer is the time the locked target may stay unseen and
  // m_FinisherStopwatch how long the finisher prompt has been up.
  bool& backAttackAvailable() { return m_MarkerFlagA; }
  bool& finisherAvailable() { return m_MarkerFlagB; }
  bool isFinisherAvailable() const { return m_MarkerFlagB; }

  // One step of the per-frame job that needs a player component: false (logged) when the
  // component has expired, and the step is skipped.
  template <typename T>
  T* liveForStep(const Tessel::Core::WeakPtr<T>& p_Component, const char* p_Step) const;
  void logSkippedStep(const char* p_Step, const char* p_Reason) const;
  // True when the loading state claims the frame; a missing loading state is logged and the
  // frame goes on.
  bool isFrameClaimedByLoading(float p_Seconds);
  void updateHitZoneAimTimer(float p_Seconds);
  // One of the four line-of-sight probes to the locked target per frame; the lock drops
  // after three seconds in which none saw it.
  void updateLockSightCheck(float p_Seconds);
  static uint32_t ms_SightProbeCounter;
  void updateFinisherTimers(float p_Seconds);
  void updateExhaustion(float p_Seconds);
  // The frame's own timers: the frame time stored, the input lock, the reaction window and
  // the wheels, the attack and button timers counting up, the move and look waits counting
  // down (the end of the move wait stops a player whose stick rests).
  void updateFrameTimers(float p_Seconds);
  // The HUD, the health bar, the target markers and the keypad overlay for this frame.
  void updateTargetHud();
  // A player closer to the locked character than its lock-break distance lets the lock go.
  void updateLockDistance();
  void applyRequestedHitZone();
  // Held attack buttons queue their attacks again while the player stands or moves (the
  // block stance's upkeep queues the pending block).
  void requeueHeldActions();
  void updateGroundPosition();
  // A dead or scripted player closes the quick-select wheels.
  void closeWheelsWhileInputBlocked();
  void updateFinisherGravity();
  float m_HitZoneAimTimer = 0.0f;
  float m_ExhaustionCount = 0.0f;
  float m_TimeSinceFinisherKill = 1.0f;
  bool m_LightPressUsed = false;
  bool m_HeavyPressUsed = false;
  bool m_GravitySuspended = false;
  glm::vec3 m_FinisherGroundPosition = glm::vec3(0.0f);
  glm::vec3 m_LastGroundPosition = glm::vec3(0.0f);
  // The heal a finishing move gives once its delay runs out (the implant modifiers' sum).

  // The frame's services: the player model near the camera, the death screen under a
  // tutorial text, the deferred tech-scrap notice, the cursor, the online and effect
  // services, the move speed modifier with the passive skills, the fade-in, the zoom overlay,
  // the hint shapes and the player ghost, and the movement shake's strength.
  void updatePlayerVisibilityNearCamera();
  // The death screen fades out over 0.2 s once it is fully up.
  void fadeOutDeathScreen();
  void updateTechScrapNotice();
  void updateCursorLock();
  void updateCursorAndVoice();
  void updateOnlineAndEffects(float p_Seconds);
  void updateMoveSpeedAndPassiveSkills(float p_Seconds);
  // The player variable "MoveSpeedModifier" as it stands now (1 before its entry is found).
  float currentMoveSpeedModifier() const;
  void updateFadeIn(float p_Seconds);
  void updateHintsAndGhost(float p_Seconds);
  void updateMovementShakeStrength(float p_Seconds);
  // The player ghost, which carries the ghost marker shape.
  PlayerGhost* m_HudAnchor = nullptr;
  bool m_TechScrapNotifyPending = false;
  // The next update checks the tech-scrap level and tells a level-up it finds.
  void requestTechScrapLevelCheck() { m_TechScrapNotifyPending = true; }
  float m_IdleInputTime = 0.0f;
  float m_MovementShakeLevel = 0.0f;
  float m_MovementShakeVelocity = 0.0f;
  // The last cursor decision of the frame (unlocked for a conversation's choice): one for the
  // process.
  static bool ms_CursorUnlockedForChoice;

  // Target hit zones and finisher availability.
  void rebuildTargetHitZones(Tessel::Core::GameObject* p_Target);
  // Moves the requested hit zone one step around the ring of the target's zones (0 west, 4 east).
  bool stepHitZone(int32_t p_Direction) { return cycleTargetLimb(p_Direction); }
  void updateFinisherAvailability();
  void updateTargetMarkers(Tessel::Core::WeakPtr<Tessel::Core::NodeComponent> p_Target);
  // Applies the zone at once unless the running skill is past its early phase; false when refused.
  bool setAimedHitZone(int32_t p_Zone);
  bool isHitZoneChangeHeld() const;
  void passHitZoneToKeyDrivenState(int32_t p_Zone, const float (&p_Aim)[2]);
  int32_t m_AimedHitZone = 0;
  bool m_FacingTargetFront = true;
  int32_t m_HitZoneMarkerKind = 0;
  int32_t m_HitZoneMarkerState = 0;
  static bool ms_FinisherPromptShown;
  Tessel::Core::WeakPtr<Tessel::Core::CombatGearPieceComponent> m_LastFinishableGearPiece;

  // Lock-on switching: the direction code of the stick for "lock_next_target" (2 at rest).
  static int32_t getLockNextTargetDirection(float p_X, float p_Y);
  bool lockNextTargetInDirection(int32_t p_Direction, float p_Range)
  {
    return switchLockedTarget(static_cast<uint32_t>(p_Direction), p_Range);
  }

  // Finishing moves.
  // A finisher's decision is the enemy's limb record.
  using FinisherDecision = EnemyHitZoneInfo;
  struct FinisherSequenceNames
  {
    std::string attacker;
    std::string target;
    std::string camera;
  };
  // The sequences of a limb finisher: the selector and weapon choose the stance part, the
  // limb its part; a failure uses the failure sequences the game data registers.
  static FinisherSequenceNames getHumanoidFinisherNames(Name32 p_Selector, Name32 p_MainHandType, Name32 p_Limb,
                                                        bool p_Success);
  static FinisherSequenceNames getWeakpointFinisherNames(Name32 p_Selector);
  void activateFinisher();
  bool activateAttackSkillHumanoidFinisher();
  bool activateAttackSkillWeakpointFinisher();
  bool decideFinisherLimb(Name32& p_Limb, bool& p_LootUnflagged, bool& p_LootMissing, bool& p_Success);
  bool matchesFinisherDecision(const FinisherDecision& p_Decision) const;
  bool m_DecideFinisherOnActivation = false;
  Tessel::Core::WeakPtr<Tessel::Core::NodeComponent> m_FinisherVictim;

  // ---- Quick slot events, injectable and drone slot use, the quick-select wheels,
  // interactions, toggles, tutorial confirmation and input device changes ----
  // The drone's one-shot animations a module change stops at once; more are logged and left.
  static constexpr uint32_t kOneShotAnimationCapacity = 8u;
  static constexpr uint32_t kDroneEventConnectionCount = 7u;
  // The events of the drone's behaviour data heard while the drone is attached, in connection
  // order.
  static const std::array<EventConnection, kDroneEventConnectionCount>& getDroneEventConnections();
  // Fills the five drone entries from the equipped and favourite modules (the basic module is
  // equipped when none is).
  void syncDroneSlots();
  bool onInjectionUsed(const Tessel::Core::EventArgs* p_Args);
  bool onInjectableEquipped(const Tessel::Core::EventArgs* p_Args);
  bool onInjectableUnequipped(const Tessel::Core::EventArgs* p_Args);
  bool onDroneAttached(const Tessel::Core::EventArgs* p_Args);
  bool onDroneDetached(const Tessel::Core::EventArgs* p_Args);
  bool onDroneModuleChanged(const Tessel::Core::EventArgs* p_Args);
  bool onDroneItemChanged(const Tessel::Core::EventArgs* p_Args);
  bool onDroneSkillActivated(const Tessel::Core::EventArgs* p_Args);
  bool onDroneMessage1(const Tessel::Core::EventArgs* p_Args);
  bool onDroneMessage2(const Tessel::Core::EventArgs* p_Args);
  bool onDroneMessage3(const Tessel::Core::EventArgs* p_Args);
  bool onDroneDocked(const Tessel::Core::EventArgs* p_Args);
  // The drone data object the drone handlers are connected to (null while none are).
  Tessel::Core::Object* m_DroneEventSource = nullptr;

  // Injectable use and charging; the entry's first countdown is its use delay, the second
  // its charge delay.
  bool tryChargeInjectable(int32_t p_Slot, bool p_DryRun, bool p_PayEnergy, bool p_ShowMessage, bool p_NeedsHealth,
                           bool* p_IsFull = nullptr);
  bool tryActivateInjectable(int32_t p_Slot, ActionSkillRequest* p_Request);

  // Drone slot use: a press equips the entry's module, or makes the drone use the one it holds.
  void useDroneSlot(int32_t p_Slot, bool p_Alternate);
  // Seconds since the last accepted drone use (the per-frame update adds the frame time).
  float m_DroneSlotTimer = 0.0f;

  // Quick-select wheels (wheel 0: drone modules, wheel 1: injectables).
  void openDroneModuleWheel(int32_t p_Slot);
  void openInjectableWheel(int32_t p_Slot);
  // Lays the items out on wheel 0 or 1, marks the slot's current item and switches clock and input.
  void fillQuickSlotWheel(int32_t p_Wheel, const Tessel::Core::ItemInstanceList& p_Items, const Tessel::Core::ItemInstance* p_Current);
  // The stick direction seen while the wheel opened.
  float m_WheelStick[2] = {0.0f, 0.0f};
  // How often each wheel's tutorial sequence played (drone wheel, injectable wheel).
  int32_t m_WheelTutorialCounters[2] = {0, 0};

  // Interactions with the player's current interactor and hold interactions.
  void performInteraction(uint32_t p_Index, bool p_FlagBit1, bool p_MessageFlag);
  void startHoldInteraction(uint32_t p_Index);
  void updateHoldInteraction(uint32_t p_Index);
  void completeHoldInteraction(uint32_t p_Index);
  void cancelHoldInteraction();
  void endHoldInteraction();
  Name32 m_HeldInteractorName;
  uint8_t m_HoldInteractionIndex = 0u;
  bool m_HoldInteractionRunning = false;

  // Cheat mode, gear lights, the lock-on toggle and one-step wheel picks.
  static bool areCheatsEnabled();
  void toggleCheatMode(bool p_WithItems);
  void toggleGearLights();
  void toggleTargetLock();
  void pickDroneSlotByDirection(int32_t p_Slot, int32_t p_Direction);
  void pickInjectableSlotByDirection(int32_t p_Slot, int32_t p_Direction);
  // The stick direction one item on (direction 6) or back (2) from the wheel's selection.
  bool pickWheelDirection(int32_t p_Wheel, int32_t p_Direction, float& p_U, float& p_V);

  // Dismisses tutorial texts and the two story panels.
  void confirmTutorialText();

  // Re-labels the input prompts for the device used last.
  void updateInputDeviceUi();

  // ---- Event handling, operations for other subsystems and camera assists ----
  // Connects the thirty-four global handlers once (construction does; activation may call
  // it again) and disconnects them once (deactivation may; destruction does).
  void connectEventHandlers();
  void disconnectEventHandlers();
  bool areEventHandlersConnected() const { return m_EventHandlersConnected; }
  // The two halves of the death handler: the player's death and any other character's.
  void onPlayerDeath(Tessel::Core::GameObject* p_Killer);
  // The death report of the player to the online layer (gameplay levels only).
  void reportPlayerDeath(Tessel::Core::GameObject* p_Killer);
  void onActorDied(Tessel::Core::GameObject* p_Dead);
  static bool readEventFloat(const Tessel::Core::EventArgs* p_Args, float& p_Value);
  Tessel::Core::GameObject* findMainLevelObject(Name32 p_Name) const;
  // Interaction cool-downs after the application module handled its own interaction event.
  void refreshInteractionCooldowns(bool p_Flag);
  // What the combat rules, the save game, the scripted rules and the application module call.
  void openReactionWindow();
  void resetBlockImpactTimer() { m_TimeSinceBlockedHit = 0.0f; }
  bool hasDiedInLevel() const { return m_PlayerDied; }
  void setDecideFinisherOnActivation(bool p_On) { m_DecideFinisherOnActivation = p_On; }
  void setMovementShakeEnabled(bool p_On) { m_ModuleFlagA = p_On; }
  void restoreDroneSlot(int32_t p_Index, Name32 p_ItemTypeName);
  void restoreInjectableSlot(int32_t p_Index, Name32 p_ItemTypeName);
  void setInputLockTime(float p_Seconds) { m_InputBlockTimer = p_Seconds; }
  // The item of the item-received notice on screen (the banner display sets it); the equip
  // action and the pick-up presentation act on it.
  void setOfferedItemType(Tessel::Core::ItemType* p_Type) { m_PendingItemType = p_Type; }
  Tessel::Core::ItemType* getOfferedItemType() const { return m_PendingItemType; }
  // The post-finisher immunity lasts at least the seconds (one timer: the hit filter's).
  void extendPostFinisherTimer(float p_Seconds) { m_HitImmunityTimer = std::max(m_HitImmunityTimer, p_Seconds); }
  void setActionFlagsDelay(float p_Seconds) { m_ActionFlagsTimer = p_Seconds; }
  bool isTargetedObject(const Tessel::Core::GameObject* p_Object, bool p_AnyObject) const;
  bool isEnemyMarked(Tessel::Core::WeakPtr<Tessel::Core::CharacterStatsComponent> p_Stats) const;
  bool tryAutoRefillInjection(int32_t p_Slot);
  bool refillInjections();
  bool updateDroneAmmoCapacity();
  // Camera pitch assist, movement shake, sound listener mode and drone cool-downs.
  void updateCameraPitchAssist(float p_Seconds);
  void updateMovementShake();
  void setListenerMode(uint8_t p_Mode);
  void updateSoundListener();
  // Drives the value of the player's footstep message that the key-driven state registers
  // (nothing while there is none).
  void updateFootstepNoise(float p_Seconds);
  void updateDroneCooldowns(float p_Seconds);
  void updateDroneSlotMarks();
  // The critically damped step shared by the camera values: moves p_Value towards the goal.
  static float smoothCriticallyDamped(float p_Value, float p_Goal, float& p_Velocity, float p_Omega, float p_Step);

  bool m_EventHandlersConnected = false;
  // How often each handler of the table was reached, in table order.
  std::array<uint32_t, kEventConnectionCount> m_EventHandlerCalls{};
  bool m_FinisherVictimDied = false;
  float m_PitchAssistVelocity = 0.0f;
  float m_PitchAssistSmoothTime = 0.5f;
  float m_ManualYawAdjustVelocity = 0.0f;
  float m_ManualPitchAdjustVelocity = 0.0f;
  Tessel::Core::WeakPtr<Tessel::Core::CameraShakeEffect> m_MovementShake;
  // The footstep noise hold timer and the last floor value: one for the process.
  static float ms_FootstepHoldTimer;
  static float ms_FootstepFloor;

  // ---- Weapon stance effects, the mash and release follow-ups, the hit-zone marker frame,
  // the lock's aiming details and the finishing camera's probes ----
  // Switches the weapon's effect object: on lights it after a second, off puts it out at once.
  void setWeaponEffectActive(Tessel::Core::GameObject* p_Effect, bool p_On);
  // Counts the waiting weapon effects down and lights those whose second is up.
  void updateWeaponEffectActivations(float p_Seconds);
  static constexpr float kWeaponEffectDelay = 1.0f;
  // The release of a held attack button: the charge ends, and a release in time starts the
  // skill's release skill; true when that started.
  bool onAttackButtonReleased(ActionSkillRequest* p_Request);
  // Starts the follow-up skill of a mash or a release at a time into it, with the running
  // skill's animation blended in over the blend time; the started instance or null.
  Tessel::Core::SkillInstance* startTimedFollowUp(ActionSkillRequest* p_Request, Name32 p_Skill, float p_Time, float p_BlendTime);
  // The target marker's frame from the head to the lower marker bone, hung on the anchor bone:
  // where the marker sits, the frame's top and bottom and the anchor bone's point.
  struct HitZoneMarkerFrame
  {
    glm::vec3 anchor{0.0f};
    glm::vec3 top{0.0f};
    glm::vec3 bottom{0.0f};
    glm::vec3 bonePoint{0.0f};
    bool frame = false;
    bool hasBonePoint = false;
  };
  static HitZoneMarkerFrame computeHitZoneMarkerFrame(const Tessel::Core::GameObject& p_Enemy,
                                                      const Tessel::Core::CharacterStatsBlueprint* p_Blueprint,
                                                      const Tessel::Core::Skeleton* p_Skeleton);
  void updateHitZoneMarkerFrame(Tessel::Core::GameObject& p_Enemy, const Tessel::Core::CharacterStatsBlueprint* p_Blueprint,
                                const Tessel::Core::Skeleton* p_Skeleton, bool p_LimbUi);
  // The aimed limb glows in the colour of its buff kind and weak-point state.
  static Tessel::Math2::Color getHitZoneGlowColour(int32_t p_Kind, int32_t p_State);
  void highlightAimedHitZone(Tessel::Core::GameObject* p_PieceObject, int32_t p_Zone, int32_t p_Kind, int32_t p_State);
  // The bone of the locked target that the lock-on camera keeps in view.
  void updateEnemyReferenceBone(Tessel::Core::GameObject& p_Enemy, const Tessel::Core::CharacterStatsBlueprint* p_Blueprint,
                                const Tessel::Core::Skeleton* p_Skeleton);
  // Places the finisher prompt over the finishable weak point (or the last one while it fades).
  void placeWeakpointPrompt(const Tessel::Core::Skeleton* p_Skeleton);
  // The player's IK flag 0x400 (set while no target is locked), with its IK chains rebuilt.
  void setLockIkFlag(bool p_NoTarget);
  // A new lock ends the pending tutorial sequence and the item pop-up and moves the tutorial
  // text aside.
  void prepareTargetLock();
  // The lock-on camera's height for the target, the movement that tracks it and where the
  // player looks and aims.
  void aimAtLockedTarget(Tessel::Core::GameObject* p_Target);
  // The camera sensitivity, the level's camera rules and the movement speeds after a lock change.
  void settleLockChange(Tessel::Core::GameObject* p_Target);
  // The free camera and the player's look and aim without a target.
  void releaseLockAim();
  // The free camera's look-at height, field of view and distance (not during a finishing move
  // or in the introduction level).
  void restoreFreeCameraView();

  // Probes camera space on four sides of the player for the finishing camera; true when all
  // four are free.
  bool probeFinisherCameraSpace();
  // The detention centre shows the early arm finishers and its scripted victim cinematically;
  // returns the cinematic decision.
  bool applyDetentionCenterFinisherRule(Name32 p_Limb, const Tessel::Core::GameObject& p_Victim, bool p_Cinematic,
                                        bool p_CameraSpaceFree, bool p_FrequencyOff);

  // ---- Input action dispatch and polled input ----
  // The members above carry these roles here: m_ActionName is the action the state queued
  // last (a queued event of any other action is ignored), m_InputBlockTimer the input lock,
  // m_StickMagnitude the move stick's magnitude,
  // m_SprintHeldTime how long the sprint button has been held, m_InputTweakValue the move stick's
  // short-press threshold, m_QuickSlotMenuOpen[w].selection the quick slot that opened wheel w.
  // The gate that stops an action, by its reason (null: the action passes).
  const char* findDispatchGate(Name32 p_Action, uint32_t p_Flags) const;
  // Runs the handler of the action; false when the handler ends the dispatch (no retry).
  bool dispatchAction(ActionSkillRequest& p_Request, Name32 p_Action);
  void dispatchInteraction(ActionSkillRequest& p_Request, Name32 p_Action);
  static void dispatchMessageEditorAction(Name32 p_Action);
  // Queues the action again; the engine delivers it later with the queued flag.
  void queueAction(Name32 p_Action) { requeueInputAction(p_Action); }
  // Raises the stamina-regeneration delay to the seconds given; never lowers it.
  static void delayStaminaRegeneration(float p_Seconds);
  static void playUISound(Name32 p_Sound);
  static void playShortcutSequence();
  void requeueHeldBlockDirections();
  bool isDroneActive() const;
  bool isDroneCarryingBanner() const;
  // A tutorial text is on screen and its clock does not run.
  static bool isTutorialTextHolding();
  bool isGamePaused() const;
  bool isPlayerInputBlocked() const { return isPlayerControlSuspended(); }
  void showDeniedNotification(Name32 p_TextId) { showRefusalMessage(p_TextId); }
  bool canZoom() const;
  void activateZoom();
  void deactivateZoom();
  // The releases of held attack buttons the dispatch handed on.
  uint32_t m_AttackReleases = 0u;
  // The direction code of the move stick for "lock_next_target".
  static int32_t getLockNextTargetDirectionFromMove();
  uint32_t actorState() const;
  bool isDeathScreenShown() const;
  void equipOfferedItem();
  void answerLookInversionPrompt();
  // False when the inventory was refused (the dispatch ends).
  bool openInventory();
  void toggleFreeCamera();
  // The actions that passed the gates.
  uint32_t m_ActionsDispatched = 0u;
  float m_LightButtonTime = 0.0f;
  float m_HeavyButtonTime = 0.0f;
  bool m_InteractionBlocked = false;
  // Polled input: the move stick's hold time, its at-rest mark, and the look and move blocks.
  void handlePolledEvent(const Tessel::Core::Next::PolledEventData& p_Event);
  void applyMoveShortPress(bool p_Flag, float p_Value);
  // The polled interact buttons: the held value drives the hold of the interaction.
  void updateInteractionHold(float p_Value, uint32_t p_Index, bool p_FlagBit1, bool p_MessageFlag);
  float m_MoveHoldTime = 0.0f;
  float m_MoveAtRestMark = 0.0f;
  float m_LookBlockTime = 0.0f;
  float m_MoveBlockTime = 0.0f;
  // The polled events that passed the gates.
  uint32_t m_PolledEventsHandled = 0u;

  // What the scripted event rules ask of the state's targets and favourite items.
  // The first live one of the three target references (locked, last, relock candidate).
  Tessel::Core::GameObject* getCurrentTarget() const { return getCurrentOrLastTarget(); }
  // Whether the limb record the finishing moves keep for the enemy says its limb comes off.
  bool isMarkedFinisherVictim(const Tessel::Core::WeakPtr<Tessel::Core::CharacterStatsComponent>& p_Enemy) const
  {
    const Tessel::Core::CharacterStatsComponent* stats = p_Enemy.getLive();
    const auto found = stats != nullptr ? m_EnemyInfo.find(stats->getGameObject()) : m_EnemyInfo.end();
    return found != m_EnemyInfo.end() && found->second.mayBeSevered;
  }
  // The quick slots take the player's favourite items again (the drone modules, the
  // injectables with the preferred one first), and the weapon swap list the favourite weapons.
  void refreshFavoriteItemSlots(Name32 p_Preferred)
  {
    syncDroneSlots();
    refreshInjectableSlots(p_Preferred);
  }
  void refreshFavoriteItemList() { rebuildWeaponSwapList(); }

private:
  // The selection-wheel actions whose hold timeout the setting drives.
  Tessel::Core::ItemInstance* slotItem(bool p_Drone, uint32_t p_Index) const;
  void setSlotItem(bool p_Drone, uint32_t p_Index, Name32 p_TypeName);
  void connectEvents();
  // Counts the automatic acquisition's delay down and acquires when it runs out.
  void updateAutoLock(float p_Seconds);
  void disconnectEvents();
  Tessel::Core::ActorControllerComponent* actor() const { return m_ActorController.getLive(); }
  Tessel::Core::CharacterStatsComponent* stats() const { return m_CharacterStats.getLive(); }
  Tessel::Core::GenericDataComponent* genericData() const { return m_GenericData.getLive(); }
  Tessel::Core::SkeletalAnimationComponent* skeleton() const { return m_SkeletalAnimation.getLive(); }
  float actionValue(Name32 p_Action) const;
  bool m_MasterInteractorConnected = false;
  void steerQuickSlotWheel(int32_t p_Wheel, int32_t p_Entry, float p_U, float p_V);

public:
  // The camera jumps to its target at once (the loading screen keeps it there while the level
  // settles); nothing happens when the camera's influence-node controller is gone.
  void snapCamera();
};
} // namespace Vantrel
