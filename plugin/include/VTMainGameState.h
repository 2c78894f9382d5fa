#pragma once
// The key-driven main game state "Main". It plays from raw key and cursor events when it is
// the active state, and whatever state plays, it is the store of the player's gameplay state
// that the action-driven state, the save game, the application module, the combat rules, the
// HUD and the scripted gameplay read and write through the singleton. Created once at
// start-up; its members are live from construction on.

#include "TesselCoreAIComponent.h"
#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCameraComponent.h"
#include "TesselCoreCameraControllerComponent.h"
#include "TesselCoreCameraShake.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreCombatGearPieceComponent.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreFixedArray.h"
#include "TesselCoreFunctor.h"
#include "TesselCoreGameState.h"
#include "TesselCoreGenericDataComponent.h"
#include "TesselCoreInfluenceNodeControllerComponent.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreInteractionComponent.h"
#include "TesselCoreInventoryComponent.h"
#include "TesselCoreKeyEventArgs.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCoreObjectID.h"
#include "TesselCorePlayerActionComponent.h"
#include "TesselCoreSingleton.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselMath2Types.h"
#include "TesselMath2Util.h"

#include <array>
#include <list>
#include <map>
#include <string>
#include <vector>

namespace Tessel::Core
{
class Clock;
class GameMessage;
class TimedActionSequenceInstance;
class CameraComponent;
class CameraControllerComponent;
class InfluenceNodeControllerComponent;
class AIComponent;
class InteractionComponent;
class Node;
class CameraShakeEffect;
class Level;
} // namespace Tessel::Core

namespace Tessel::UI3D
{
class Shape;
class ClockworkComponent;
} // namespace Tessel::UI3D

namespace Vantrel
{
using Tessel::Foundation::Name32;
class PlayerGhost;
class BaseDroneAIBehaviorData;

class MainGameState : public Tessel::Core::GameState, public Tessel::Core::Singleton<MainGameState>
{
public:
  template <typename K, typename V>
  using NameMap = std::map<K, V, std::less<K>, Tessel::Core::STLMemoryAllocator<std::pair<const K, V>>>;
  using BindingSet = NameMap<std::string, std::string>;

  // One bone of the locked target's hit zones, rebuilt every frame.
  struct HitZoneBoneEntry
  {
    Name32 gearPieceName;
    Name32 boneName;
    uint16_t hitZone = 0u;
    uint16_t boneIndex = 0u;
    Tessel::Core::WeakPtr<Tessel::Core::CombatGearPieceComponent> gearPiece;
    Tessel::UI3D::Shape* shape = nullptr;
  };
  // One finishing hint marker over the locked target; it follows its bone with a spring.
  struct FinishingHintEntry
  {
    Tessel::UI3D::Shape* shape = nullptr;
    uint16_t currentBone = 0xffffu;
    uint16_t m_PrimaryBoneIndex = 0xffffu;
    float m_WorldPosition[3] = {0.0f, 0.0f, 0.0f};
    float m_Velocity[3] = {0.0f, 0.0f, 0.0f};
  };
  // The buffered key press: device key code, virtual key and the queued key character.
  using KeyEventArgs = Tessel::Core::KeyEventArgs;

  static constexpr uint32_t kHandlerCount = 19u;
  static constexpr uint32_t kVirtualKeyCount = 76u;
  static constexpr uint32_t kBindingSetCount = 8u;
  // Bits of m_StateFlags.
  static constexpr uint32_t kStateSprintRequested = 1u;
  static constexpr uint32_t kStateSprinting = 2u;
  static constexpr uint32_t kKeyFlagBlock = 8u;

  explicit MainGameState(const Tessel::Core::TaskDesc* p_Desc);
  ~MainGameState() override;

  // GameState slots. The engine's action input is not used here: the three action slots
  // leave the input to others.
  void onActivate() override;
  void onDeactivate() override;
  void initInputBindings() override;
  void onWindowSizeChanged(const Tessel::Core::Rect2D& p_Rect) override;
  bool onInputAction(Name32 p_Action, uint32_t p_Flags, float p_Value) override { return false; }
  bool onInputPushed(Name32 p_Action, float p_Value) override { return false; }
  bool onInputDeviceChanged(uint32_t p_DeviceType) override { return false; }

  // The per-frame job bound at construction.
  unsigned int update(float p_Seconds, Tessel::Core::JobData* p_Data);

  // The frame's hint jobs on the fast-path pool (Application::getFastPathSkeletalAnimThreadPool):
  // 0 "updateHints" (the interactor hints), 1 "updateARHints" (the AR hints) and 2
  // "updateInteractorHints", which places the HUD's hint markers with the frame time, the
  // player's position and locked target taken before submission, and bit 3 of the flags of the
  // player's item 0x8B200DDD. Between submitting and waiting the game thread leaves the hint
  // shapes, the marker pool and the focused-hint panel alone; the update waits for all three
  // before it returns. The three job objects are made once and re-armed every frame.
  static constexpr uint32_t kHintJobCount = 3u;
  void submitHintJobs();
  void waitForHintJobs();
  bool runHintJob(uint32_t p_Index);
  uint32_t getHintJobRuns(uint32_t p_Index) const { return p_Index < kHintJobCount ? m_HintJobRuns[p_Index] : 0u; }

  // The events connected at construction, with their handlers, in connection order.
  using EventHandlerMember = bool (MainGameState::*)(const Tessel::Core::EventArgs*);
  struct EventConnection
  {
    Name32 event;
    EventHandlerMember handler;
    const char* handlerName;
  };
  static const std::array<EventConnection, kHandlerCount>& getEventConnections();
  Tessel::Core::EventHandler makeEventHandler(uint32_t p_Index);

  bool onMainLevelAboutToChange(const Tessel::Core::EventArgs* p_Args);
  bool onMainLevelChanged(const Tessel::Core::EventArgs* p_Args);
  bool onIgnoredEvent(const Tessel::Core::EventArgs* p_Args);
  bool onCharacterReset(const Tessel::Core::EventArgs* p_Args);
  bool onRefreshLockedTarget(const Tessel::Core::EventArgs* p_Args);
  bool onTargetOutOfReach(const Tessel::Core::EventArgs* p_Args);
  bool onLockedTargetEvent(const Tessel::Core::EventArgs* p_Args);
  bool onCharacterFocused(const Tessel::Core::EventArgs* p_Args);
  bool onCharacterUnfocused(const Tessel::Core::EventArgs* p_Args);
  bool onConversationGameStateDeactivated(const Tessel::Core::EventArgs* p_Args);
  bool onPendingLockTargetEvent(const Tessel::Core::EventArgs* p_Args);
  bool onPlayObjectSequence(const Tessel::Core::EventArgs* p_Args);
  bool onPlayerQuestEvent(const Tessel::Core::EventArgs* p_Args);
  bool onUpperBodyEvent(const Tessel::Core::EventArgs* p_Args);
  bool onHighlightLimb(const Tessel::Core::EventArgs* p_Args);
  bool onHighlightLimbAlternate(const Tessel::Core::EventArgs* p_Args);
  bool onRemoveLimbHighlight(const Tessel::Core::EventArgs* p_Args);
  bool onRemoveAllLimbHighlights(const Tessel::Core::EventArgs* p_Args);
  bool onSetFadeInDelay(const Tessel::Core::EventArgs* p_Args);
  // The main level's exo lines, which the update's exo-line attach walks.
  void collectExoLines(const Tessel::Core::Level& p_Level);

  // Small accessors.
  std::map<std::string, uint32_t>* getVirtualKeyMap() { return &m_VirtualKeyMap; }
  // Sets 0-3 the pad presets (device 2), 4-7 those of keyboard and mouse; a preset above 3
  // addresses preset 0.
  BindingSet& getBindingSet(uint32_t p_Preset, uint32_t p_Device);
  static uint32_t bindingSetIndex(uint32_t p_Preset, uint32_t p_Device);
  void setBindingSet(uint32_t p_Preset, uint32_t p_Device, const BindingSet& p_Set);
  void resetCustomBindings(uint32_t p_Device);
  bool isDodgeBound(uint32_t p_Device) const { return boundFor(m_DodgeBound, p_Device); }
  bool isJumpBound(uint32_t p_Device) const { return boundFor(m_JumpBound, p_Device); }
  bool isSwapInjectablesBound(uint32_t p_Device) const { return boundFor(m_SwapInjectablesBound, p_Device); }
  bool isSpareBound(uint32_t p_Device) const { return boundFor(m_SpareBound, p_Device); }
  bool isUseItemBound(uint32_t p_Device) const { return boundFor(m_UseItemBound, p_Device); }
  bool isActionDroneBound(uint32_t p_Device) const { return boundFor(m_ActionDroneBound, p_Device); }
  bool isDuckHopOnMoveKeys() const;
  bool isPlayerSprinting() const;
  void requestRefresh() { m_RefreshRequested = true; }
  void setHintBPending(bool p_Pending);
  Tessel::Core::GameObject* getFinisherTarget() const { return m_FinisherTarget; }
  bool isPlayerFirstChildActive() const;
  bool isFinisherActive() const { return m_FinisherActive; }
  void releaseBufferedInteract();
  bool playKeySequence(const KeyEventArgs& p_Key);
  // The combat rules call it for reactions of type 1 and above 2: the follow-up attack and the
  // blocking-skill rule count their seconds from the player's last reaction.
  void onPlayerHitReaction()
  {
    m_TimeSinceHitReaction = 0.0f;
    m_TimeSinceHitReactionB = 0.0f;
  }
  // One critically damped spring step towards the target; writes the velocity.
  static float smoothDamp(float p_Current, float p_Target, float& p_Velocity, float p_SmoothTime, float p_Seconds);

  // ---- Virtual keys and binding files ----
  // Applies one binding set to the live virtual-key mapping (the set is the caller's copy):
  // southpaw and look inversion from the application module, the right stick up always looks
  // up, values naming a timed action sequence bind the key to it.
  void applyBindingSet(BindingSet p_Set);
  // The device's preset set into the array, without touching the live mapping.
  void buildMappedKeys(uint32_t p_Preset, Tessel::Core::InputSystem::MappedKeys& p_Keys, uint32_t p_Device);
  // The preset file of a device under the game root; the device's default file when that one
  // is missing, empty for a preset above 2.
  static Tessel::Foundation::String getPresetBindingsPath(uint32_t p_Preset, uint32_t p_Device);
  // Presets 0-2 of both devices from the game root's files.
  void loadBindingPresets();
  // Starts loading the custom files of the user directory into preset 3 of each device.
  void loadCustomBindings();
  // The completion of a custom file's load; the request is freed here.
  static void onCustomBindingsLoaded(uint32_t p_Result, const uint8_t* p_Data, size_t p_Size, void* p_Request);
  // ---- Activation ----
  // The player, its drone and ghost and the player's components, refreshed as one record;
  // true when player 0 exists.
  bool refreshPlayerReferences();
  // The equipped weapon's type first, then the other favourite weapons' types, at most eight.
  void rebuildFavouriteWeapons();
  // The sprint request bit follows the sprint key while this state is on top.
  void updateSprintRequest();
  // The cameras of the main level: the third-person camera with its controller and the game
  // camera with its influence-node controller; false without a main level.
  bool bindCameraComponents();
  // The camera controller's sensitivities and the influence-node smoothing of its type.
  void applyCameraControllerSensitivity();
  // The player's animation hint and the main-hand weapon's stance animation.
  void setCombatStance(bool p_On);
  // The handlers that live from activation to deactivation, with the objects they are on.
  void connectActivationHandlers();
  void disconnectActivationHandlers();
  bool onPlayerDied(const Tessel::Core::EventArgs* p_Args);
  bool onInjectionUsed(const Tessel::Core::EventArgs* p_Args);
  bool onTargetUnavailable(const Tessel::Core::EventArgs* p_Args);
  bool onObjectDied(const Tessel::Core::EventArgs* p_Args);
  bool onDelayedPlayerReaction(const Tessel::Core::EventArgs* p_Args);
  bool onLockOnObjectRequested(const Tessel::Core::EventArgs* p_Args);
  // Set while the activation's handlers are connected: a repeated activation connects none
  // twice, and deactivation knows which object holds the player's three.
  bool m_ActivationHandlersConnected = false;
  Tessel::Core::GameObject* m_ConnectedPlayer = nullptr;
  // ---- Key-press dispatch ----
  // A press (or a held key's repeat) from the engine, or the buffered press again from the
  // update: remapped, dispatched by its virtual key, and buffered when refused while an
  // action runs.
  bool onEventKeyPressed(const KeyEventArgs* p_Key) override;
  // The combat operations the presses start (each true when it started something).
  bool tryActivateAttack(uint32_t p_Hand, bool p_PerfectAllowed, bool p_Vertical, bool p_Restart);
  bool tryMashSkill(int32_t p_VirtualKey);
  bool performBackstab();
  void startPadBlock();
  bool tryDirectionalParry(float p_X, float p_Y);
  bool tryDodge(bool p_FromEvadeKey, int32_t p_MotionIndex);
  bool tryJump();
  bool canFinishLockedTarget(bool p_Flag);
  bool canFinishTarget(Tessel::Core::GameObject* p_Target, bool p_Flag);
  bool canPerformWeakpointFinisher(Tessel::Core::GameObject* p_Target);
  bool canInterruptForBlock();
  float getRemainingActionTime();
  bool isPlayerInCutscene();
  Tessel::Core::SkillInstance* activatePlayerSkill(const Name32& p_Skill, const Name32& p_Hint, float p_Speed1, float p_Speed2,
                                                   uint32_t p_Flags, bool p_Restart);
  void interactWithMasterObject();
  bool switchLockTarget(int32_t p_Direction, float p_MaxDistance, bool p_SkipFinder);
  bool cycleLimbTarget(int32_t p_Direction);
  int32_t getDirectionFromAngle(float p_Radians);
  bool relockNearestTarget();
  float clearManualLookOffsets();
  void activateDroneSkill();
  bool notifyNoDroneTarget();
  bool onPhotoModeKeyPressed(const KeyEventArgs& p_Key);
  bool checkCheatModeActivation(const KeyEventArgs& p_Key);
  // The combat state tests and the skill requests behind the presses.
  bool canBackstab();
  bool isDirectionalParrySkill(const Tessel::Core::SkillInstance* p_Instance) const;
  bool isCombatSelectorHint() const;
  bool isMovementRestricted() const;
  bool isBlockingForParry() const;
  Tessel::Core::SkillInstance* activateLightAttack(int32_t p_Hand, bool p_PerfectAllowed, bool p_Restart);
  Tessel::Core::SkillInstance* activateHeavyAttack(bool p_OffHand, bool p_PerfectAllowed, bool p_Restart);
  Name32 getNextComboSkillName(const Tessel::Core::SkillInstance* p_Instance, int32_t p_Hand, int32_t p_PassThrough, int32_t p_Kind,
                               bool p_Perfect);
  void assignWeaponComboSkill(Tessel::Core::SkillInstance* p_Instance, uint32_t p_Hand);
  static bool isNonCombatSkill(const Tessel::Core::Skill* p_Skill);
  void stopBlockAnimation(float p_Seconds);
  // The player-data meters an evade fills and drains.
  void updateEvadeMeters();
  // The steps of a dispatched press.
  bool dispatchKeyPress(const KeyEventArgs& p_Key, bool p_IsBuffered, bool p_Shift, uint32_t p_PreviouslyBuffered);
  bool completeKeyPress(const KeyEventArgs& p_Key, uint32_t p_VirtualKey, bool p_Handled, bool p_IsBuffered,
                        uint32_t p_PreviouslyBuffered);
  void bufferKey(const KeyEventArgs& p_Key);
  bool cameraHasEnemy() const;
  void lockSwitchTo(int32_t p_Direction);
  void handleInteractKey(const KeyEventArgs& p_Key);
  bool handleAttackKey(uint32_t p_VirtualKey, bool p_Handled, bool p_Replay);
  bool handleSprintKey(const KeyEventArgs& p_Key, uint32_t p_VirtualKey, bool p_PadJump, bool p_IsBuffered, bool p_Handled);
  bool handleJumpKey(uint32_t p_RawKey, bool p_Handled);
  void dashForward(bool p_Jump);
  void handleInventoryKey();
  void handleMenuKey();
  void useHunterConsumable();
  void swapWeaponSet(uint32_t p_ActorState);
  // The option and development keys of the key table.
  void handleOptionKey(const KeyEventArgs& p_Key, uint32_t p_VirtualKey);
  // Set once the character-editor demo sequence started; its key's release ends it.
  static inline bool ms_CharacterEditorDemoStarted = false;
  // The input result every input handler of this state returns where it says nothing else.
  bool m_InputResult = false;
  // ---- Hit-zone targeting ----
  // The zone names the limb glow picks the child object by, indexed by hit zone (0 none).
  static const Name32 kHitZoneNames[9];
  // The locked target's zones that carry a gear piece on a bone of its skeleton, with their
  // indicators; every indicator goes back to its rest look first.
  void rebuildHitZoneEntries();
  // One frame of the aim at the target of the node: marker, bracket, selected zone and its
  // indicators, secondary marker, lock frame and finisher prompt.
  void updateHitZoneTargeting(Tessel::Core::WeakPtr<Tessel::Core::NodeComponent> p_TargetNode);
  // The zone to select from the look input; forced, it follows the input whatever runs.
  int32_t pickHitZoneFromLook(bool p_Force);
  // The finishing hint markers follow their bones of the locked target.
  void updateTrackedPartMarkers();
  // Releases the lock on the locked target and takes it again.
  void relockTarget();
  // Whether the lock frame shows the attack from behind.
  bool queryLockStateEffects();

  // ---- The frame's own state (the update) ----
  int32_t lastLookDirectionCode = 0;
  bool interactionInProgress = false;
  float interactionLockTime = 0.0f;
  float actorFlagRestoreTime = 0.0f;
  bool techScrapRefreshPending = true;
  // The cooldown meter: its time left and total, its shape and whether that is a clockwork.
  float cooldownMeterTime = -1.0f;
  float cooldownMeterDuration = -1.0f;
  Tessel::UI3D::Shape* cooldownMeter = nullptr;
  bool m_CooldownMeterIsClockwork = false;
  float cooldownMeterAngleScale = 0.0f;
  float cooldownMeterAngleOffset = 0.0f;
  float targetBlockedTime = 0.0f;
  // Set when a humanoid finisher plays; when it runs out the player's health changes by the
  // implants' healing amount.
  float m_DelayedDamageTime = 0.0f;
  // The cursor motion of the frame (the cursor handler writes it).
  float cursorDelta[2] = {0.0f, 0.0f};
  float lookSuppressTime = -1.0f;
  bool combatXpBoostPending = false;

  // ---- Camera control (steps of the update) ----
  // Photo mode: the look-at point moves with the move keys, the field of view with its keys.
  void updatePhotoModeCamera(float p_Seconds);
  // A follow camera pushed too close to the player turns into the orbit.
  void updateCloseRangeFallback();
  // The scripted camera gives way to some locked targets.
  void updateCameraInfluence();
  // The HUD fades against an influence camera while a target is locked.
  void updateInfluenceHud();
  // The lock-on camera blends quickly after a collision.
  void updateCollisionSmoothing();
  // The lock-on camera by the distance to the tracked enemy, and the bone the movement faces.
  void updateTrackedEnemy();
  // A target given up for being too close is locked again once it is far enough.
  void updatePendingLock();
  // The look keys turn the orbit, and in lock-on the small offsets that follow the limb aim.
  void updateCameraLook(float p_Seconds);
  // The debug fly camera moves the influence controller's default camera by the camera keys.
  void moveDebugFlyCamera(float p_Seconds);
  // During a conversation on keyboard and mouse the cursor is free and shown.
  void updateConversationCursor();
  // The game camera shakes with the player's speed.
  void updateCameraBobbing(float p_Seconds);
  // The level's camera shake set up as the bob of the walk, every frame.
  void updateCameraShake();
  bool isCameraBobbingActive() const;
  // Keeps the lock-on of the camera's enemy or finds the next target once it is lost.
  void updateLockOn(float p_Seconds);
  bool manualCameraAdjustDisabled = false;
  // The interaction sequence that runs (null: none).
  Tessel::Core::TimedActionSequenceInstance* interactionSequence = nullptr;

  // ---- Movement and sprint (steps of the update) ----
  // The block key held: an evade-block on the keyboard, the block stance on the pad.
  void updateBlockKey();
  // The "combat" animation hint while fighting or locked on, back to "none" after 5 s.
  void updateCombatStance(float p_Seconds);
  // Run and sprint speeds from the player's data variables.
  void updateMoveSpeeds();
  // The range of the player's footstep message follows the move speed.
  void updateFootstepRange(float p_Seconds);
  // Whether the player sprints this frame, and the stamina the sprint costs.
  bool updateSprint(float p_Seconds);
  // The four move keys, smoothed on keyboard and mouse.
  void smoothMoveKeys(float p_Seconds);
  // The move keys become the player's move direction and speed.
  void applyMovement(float p_Seconds);
  // The death screen fades out once its delay has run out.
  void updateDeathScreenFade(float p_Seconds);
  // The "combat" animation-selector action hint of the player.
  bool isCombatAnimationHint() const;
  void setCombatAnimationHint(bool p_Combat);
  // Skills the player may run without stamina.
  static bool isStaminaFreeSkill(const Tessel::Core::Skill* p_Skill);
  // The player's data forbids sprinting.
  bool isSprintBlockedByData() const;
  // A new target near the locked one, or no lock when none is found.
  bool switchTargetOrUnlock();
  // The four move keys smoothed (forward, backward, left, right) and their velocities.
  float smoothedMoveKeys[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  float smoothedMoveKeyVelocities[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  // The player's "MoveSpeedModifier" variable, found once per data component.
  const int32_t* moveSpeedModifierEntry = nullptr;
  const Tessel::Core::GenericDataComponent* m_MoveSpeedModifierData = nullptr;

  // ---- Quick item and player status flags ----
  // Uses the injectable of quick slot 0; refusals are posted as notifications, and a failed
  // use just before a dodge window is retried by the update.
  bool useQuickItem();
  // Publishes whether a character of the main level follows the player (data variable "Followed").
  void updateFollowedFlag();
  // The skill selector hint of the main-hand weapon's damage: "blunt", "sharp" or "none".
  void restoreSkillSelectorHint();
  // Starts a player skill after the gear, cooldown, energy and stamina checks (the combat input).

  // ---- Injectable implants ----
  // Each query fills the list (emptied first) from the player's implants in inventory order
  // and returns it: every equipped implant; the injectable ones (skills, weapon buffs, stamina
  // regeneration, adrenaline rush), equipped only or all; the first injectable of each type.
  Tessel::Core::ItemInstanceList& getAllEquippedImplants(Tessel::Core::ItemInstanceList& p_List) const;
  Tessel::Core::ItemInstanceList& getInjectableImplants(Tessel::Core::ItemInstanceList& p_List, bool p_EquippedOnly) const;
  Tessel::Core::ItemInstanceList& getInjectableImplantTypes(Tessel::Core::ItemInstanceList& p_List, bool p_EquippedOnly) const;
  // The equipped injectables of the selected one's type, in inventory order.
  void rebuildCurrentItemGroup();
  // Keeps the selection on an equipped injectable: the first one when the selected one is no
  // longer equipped, none when there is none.
  void validateCurrentItem();
  void selectCurrentItem(Tessel::Core::Ptr<Tessel::Core::ItemInstance> p_Item);

private:
  // Steps of the frame, in the order the update runs them.
  unsigned int updateAfterHintJobs(float p_Seconds);
  void updateFrameInput(float p_Seconds);
  void updateNotices();
  void updateDeathTimer(float p_Seconds);
  void updateCursorAim(float p_Seconds);
  void updateChildrenVisibility();
  void updateLookDirectionCode(float p_Seconds);
  void retryQueuedActions();
  void updateCooldownMeter(float p_Seconds);
  void updateFadeIn(float p_Seconds);
  void updateHiddenTarget(float p_Seconds);
  void updateHoldAction(float p_Seconds);
  void updateFinishableWait(float p_Seconds);
  void updateLookSuppression(float p_Seconds);
  void updateSprintSkillCancel();
  void replayBufferedKey();
  void switchCameraToOrbit(Tessel::Core::CameraControllerComponent& p_Camera, float p_ReturnDelay);
  void refreshHitZoneIndicators(Tessel::Core::GameObject& p_Target, int32_t p_Zone,
                                const Tessel::Core::WeakPtr<Tessel::Core::CombatGearPieceComponent>& p_Piece, bool p_Drops,
                                bool p_Flagged);

public:

  // The pad-button icon of the key the main menu's pad set binds to a virtual key, large or
  // small; blank when the menu's set is empty.
  static Name32 getPadButtonIconName(const std::string& p_VirtualKeyName, bool p_Large);
  // The lock mode forwarded by the application module's setting.
  void setLockMode(int32_t p_Mode) { m_LockMode = p_Mode; }

  // What the combat rules, the application module and the save game call on this state.
  // The 3D HUD's marker follows the player's current master object.
  void refreshHudMarker();
  // A new game: the lock-on, the interaction under way and the camera's look-at offsets of the
  // old game go. The module passes (true, false, true, true); the switches are the module's.
  void resetInteraction(bool p_ClearTarget, bool p_KeepPrompt, bool p_ClearHints, bool p_ClearLock);
  // Back at the main menu the selected quick item of the old game is let go.
  void releaseHeldObject();
  // Whether a completed hold of the item key swaps the quick item on the device (0: the
  // current one, 1 keyboard and mouse, 2 pad); false for any other device.
  bool getInputDeviceFlag(uint32_t p_Device) const;
  // A received item that explains a hint; ignored while that hint is already shown.
  void setItemHintPending();
  // The injectables the selected quick item is counted among (the flag: equipped ones only),
  // the list the save game keeps the selection's place in; empty before the hero is known.
  void getItemList(Tessel::Core::ItemInstanceList& p_List, bool p_EquippedOnly) const;
  void setCurrentItem(const Tessel::Core::Ptr<Tessel::Core::ItemInstance>& p_Item) { m_CurrentItem = p_Item; }
  Tessel::Core::ItemInstance* getCurrentItem() const { return m_CurrentItem.getLive(); }
  // The node of the lock-on target; a locked object without a node holds no lock.
  Tessel::Core::GameObject* getLockedTarget() const;
  void setLockedTarget(Tessel::Core::GameObject* p_Target);
  void onPlayerDealtDamage(float p_Damage) { m_LastTrackedSkill = Name32(); }
  // A hit reaction lets go of the attack keys: the held-attack flags clear, and an attack key
  // held for more than half a second is released as if the player had let go of it.
  void releaseHeldAttackKey();
  // The state's own release of a held key, as if the player had let go of it.
  void releaseHeldKey(uint32_t p_VirtualKey);
  void highlightHitLimb(int32_t p_Zone)
  {
    m_HighlightedZones.push_back(p_Zone);
    highlightHitZoneBodyPart(p_Zone);
  }
  // Refused while the state is inactive.
  void lockOnTarget(Tessel::Core::GameObject* p_Target, float p_Seconds, int32_t p_Mode);
  // Clears the free limb aim (the aim vector and its valid flag) when it is set.
  void resetLimbAimInput();
  // With the pad's scheme the pad block; otherwise the block pose or a settled parry while the
  // block key is held.
  bool isPlayerBlocking() const;
  // Pad input: the pad flag set, or the input system's last device is the pad.
  bool hasPadInput() const
  {
    const Tessel::Core::Next::InputSystem* input = Tessel::Core::Globals::inputSystem;
    return m_PadInputFlag || (input != nullptr && input->isPadInUse());
  }
  bool m_PadInputFlag = false;
  // Seconds that count down after a pause; continuous energy decay waits for them.
  float m_PauseTimer = 0.0f;
  // How far an amount of experience, and the player's own, fills the character level (the
  // scripted gameplay's answer; 0 without it).
  float getLevelProgressForExperience(float p_Experience) const;
  float getLevelProgress() const;
  void getLookInputVector(float& p_X, float& p_Y) const
  {
    p_X = m_LookInput[0];
    p_Y = m_LookInput[1];
  }
  // Gives the player's skill selector the hint of the equipped weapon's kind.
  void setNeutralSkillSelectorHint()
  {
    ++m_NeutralSkillSelectorHints;
    restoreSkillSelectorHint();
  }

  // ---- Lock-on, look control, development keys and event handlers ----
  // Makes the object the lock-on target (null drops the camera's lock); the camera, the
  // player's tracking, the marker, the health bar, the highlights and the aim memory follow.
  // False while the state is inactive, without a camera controller or without a target.
  bool setLockedTarget(Tessel::Core::GameObject* p_Target, float p_Blend, int32_t p_Mode);
  // A pending target, the level's scripted target or the combat rules' search, locked.
  bool lockOnNearestTarget(float p_Distance, Tessel::Math2::Radian p_Angle, bool p_Flag);
  // The next lockable enemy from the tracked one in a compass direction (0, 2, 4, 6).
  Tessel::Core::GameObject* findTargetInDirection(int32_t p_Direction, float p_MaxDistance, bool p_Fallback, bool p_SkipFinder);
  // Drops the lock-on and returns the camera to following the player.
  bool unlockTarget(bool p_SetFollowType, bool p_KeepPreviousTarget, bool p_HideMarker, bool p_RememberAim);
  // The look keys or the right stick as this frame's limb-aim vector.
  void getLookInputVector(float (&p_Out)[2], bool p_KeepZero, float p_Seconds);
  // The angle of a direction in [0, 2 pi), zero pointing up the screen.
  static void getAngleFromDirection(float& p_Out, const float (&p_Direction)[2]);
  // The camera pitch follows slopes while the camera follows the player.
  void updateSlopeCameraPitch(float p_Seconds);
  // The camera pitch keeps the locked target in view; the reference is released here.
  void updateTargetCameraPitch(Tessel::Core::WeakPtr<Tessel::Core::NodeComponent> p_Target);
  // The zone the aim input points at on the camera's enemy; 0 without one.
  uint32_t selectHitZoneFromLook();
  // The object the player's movement tracks; null without one.
  Tessel::Core::GameObject* getLockedTargetStrict() const;
  // Photo mode from the finisher camera sequence; true when the menu key is taken by it.
  bool togglePhotoMode();
  // The player's position as a notice, a log line and the clipboard's text.
  void printPlayerPosition();
  // The look-axis inversion and limb-sync settings of the demonstration control scheme.
  void toggleTovanMode();
  // The lock-mode keys of the limb aim.
  void handleSoftLockKey(uint32_t p_VirtualKey);
  // Lights the gear pieces of one hit zone of the locked target.
  void highlightHitZone(int32_t p_HitZone, int32_t p_GroupKey, int32_t p_Flags, float p_Duration, const Tessel::Math2::Color& p_Color);
  // The localized name of the keyboard key the menu's binding map gives the virtual key.
  static Tessel::Foundation::String getLocalizedKeyName(const std::string& p_VirtualKeyName);
  // Undoes what activation set up; the lock stays unless a cutscene takes over.
  void onDeactivate(Tessel::Core::GameState* p_Next) override;
  // Key release, click and cursor slots of the engine.
  bool onEventKeyReleased(const KeyEventArgs* p_Key) override;
  bool onEventKeyClicked(const KeyEventArgs* p_Key) override;
  bool onEventCursorMoved(const Tessel::Core::CursorEventArgs* p_Args) override;
  bool onEventCursorWheelMoved(const Tessel::Core::CursorWheelEventArgs* p_Args) override;
  void releaseAttackKey(uint32_t p_VirtualKey);
  void releaseBlockKey();
  void releaseSprintKey(const KeyEventArgs& p_Key);
  void clickDroneAction();
  void clearFocusTarget();
  // The relock keeps the object the movement tracked; the cursor look holds its camera type.
  float m_CursorLookTimer = 0.0f;
  // Zeroed when the lock changes: the aim smoothing and the time since the lock.
  float m_AimSmoothing = 0.0f;
  int32_t m_HitZoneMarkerValue = -1;
  int32_t m_SecondHitZone = -1;
  // Width over height of the window, for the cursor's look offsets.
  float m_WindowAspect = 16.0f / 9.0f;

  // ---- Members, in declaration order ----
  bool m_AlternateDirectionalSkills = false;
  bool m_DuckHopBoundToMoveKeys = false;
  bool m_AttackHorizontalHeld = false;
  bool m_AttackVerticalHeld = false;
  bool m_AttackHorizontalQueued = false;
  bool m_AttackVerticalQueued = false;
  float m_PostFinisherTimer = 0.0f;
  float m_InputBlockTimer = 0.0f;
  float m_SmoothedValue[2] = {0.0f, 0.0f};
  float m_SmoothedVelocity[2] = {0.0f, 0.0f};
  NameMap<Name32, bool> m_FlagsByName;
  Tessel::Core::ObjectID m_OverlaySheetId{Name32(0x36E9122Au)};
  bool m_CameraEditMode = false;
  bool m_HudVisibleBeforePhotoMode = false;
  Tessel::Math2::Radian m_PhotoModeSavedFovY{0.0f};
  float m_LookAtDisplacement[3] = {0.0f, 0.0f, 0.0f};
  Tessel::Core::ObjectID m_PhotoModeSheetId{"sheet_photo_mode"};
  bool m_HintAShown = false;
  bool m_HintAPending = false;
  bool m_HintBShown = false;
  bool m_HintBPending = false;
  bool m_HintBDone = false;
  float m_DeathTimer = 0.0f;
  float m_FinisherActiveTimer = 0.0f;
  int32_t m_HitZoneRefreshFrames = -1;
  bool m_SkillRequestRefused = false;
  bool m_ResetCameraOnActivate = false;
  bool m_LimbNamesEnabled = true;
  bool m_LimbHitlightsEnabled = true;
  bool m_LimbHighlightingEnabled = true;
  bool m_LimbTargetingUiEnabled = true;
  bool m_NonStickyLimbLocking = true;
  Tessel::Core::FixedArray<Name32, uint8_t, 8> m_WeaponSetItems;
  int32_t m_SelectedWeaponSet = 0;
  bool m_PeacefulStanceApplied = false;
  Tessel::Core::ObjectID m_DroneModuleId;
  bool m_PlayerHudEnabled = true;
  bool m_UpperBodyFlag = false;
  bool m_RefreshRequested = true;
  int32_t m_AvailableLevelUps = 0;
  float m_HintJobDeltaTime = 0.0f;
  // What the hint jobs read, copied before they are submitted.
  glm::vec3 m_HintJobPlayerPosition{0.0f};
  // Held from submission to the wait, so a lock dropped meanwhile cannot free it under the jobs.
  Tessel::Core::Ptr<Tessel::Core::GameObject> m_HintJobLockedTarget;
  bool m_HintJobsSubmitted = false;
  std::array<uint32_t, kHintJobCount> m_HintJobRuns{};
  void* m_PendingLevelChange = nullptr;
  bool m_LockOnSearchWide = false;
  float m_FinisherHealthThreshold = 0.25f;
  Tessel::Core::WeakPtr<Tessel::Core::NodeComponent> m_LockedTargetComponent;
  bool m_RightStickLocksEnemies = false;
  bool m_PadDirectionalSkill = false;
  NameMap<Name32, std::array<float, 2>> m_TargetAimMemory;
  float m_BlockCancelDelay = 0.0f;
  float m_LookHoldTime = 0.0f;
  float m_MoveInputHoldTime = 0.0f;
  float m_ItemUseCooldown = -1.0f;
  float m_LastMoveInput[3] = {0.0f, 0.0f, 0.0f};
  std::array<BindingSet, kBindingSetCount> m_BindingSets;
  bool m_LimbTargetSyncedToCamVert = true;
  bool m_LimbTargetSyncedToCamHorz = true;
  bool m_DodgeBound[2] = {false, false};
  bool m_JumpBound[2] = {false, false};
  bool m_SwapInjectablesBound[2] = {false, false};
  bool m_SpareBound[2] = {false, false};
  bool m_UseItemBound[2] = {false, false};
  bool m_ActionDroneBound[2] = {false, false};
  float m_RagdollRestoreTimer = 0.0f;
  // The humanoid finisher's body part, whose hit-zone indicator shows the finisher mark.
  Name32 m_FinisherBodyPart;
  Name32 m_FinisherLootItem;
  // Frames in which the zone is picked again from the look input (3 on new input, 2 when the
  // target became finishable).
  int32_t m_HitZoneAimMode = 0;
  bool m_DodgeRetryPending = false;
  bool m_ItemUseRetryPending = false;
  int32_t m_EvadeChargesLeft = 3;
  int32_t m_EvadeChargesMax = 3;
  float m_EvadeChargeTime = 1.5f;
  float m_EvadeChargeTimer = 0.0f;
  float m_FadeInDelay = 0.0f;
  Tessel::Core::WeakPtr<Tessel::Core::ActorControllerComponent> m_LastBackstabVictim;
  float m_BackstabCooldown = 0.0f;
  float m_AttackAnimFilterDelay = -1.0f;
  int32_t m_FinisherMode = 0;
  Tessel::Core::WeakPtr<Tessel::Core::GameObjectComponent> m_WeakpointTarget;
  Tessel::Core::WeakPtr<Tessel::Core::GameObjectComponent> m_PreviousWeakpointTarget;
  float m_SlopePitchVelocity = 0.0f;
  float m_SlopePitchPause = 0.0f;
  float m_LimbAimDelay = -1.0f;
  float m_PostInteractionTimer = 0.0f;
  bool m_PlayerDied = false;
  bool m_CameraBobbingEnabled = true;
  bool m_EvadeChargesEnabled = false;
  int32_t m_FinisherEnergyCost = 20;
  bool m_KillDuringFinisher = false;
  bool m_FinisherActive = false;
  Tessel::Core::TimedActionSequenceInstance* m_FinisherCameraSequence = nullptr;
  bool m_InteractPressed = false;
  bool m_ShowMessageOnActivate = false;
  bool m_FreeCameraActive = false;
  bool m_InfluenceResetPending = false;
  float m_InfluenceResetTimer = -1.0f;
  float m_TimeSinceHitReaction = 0.0f;
  float m_TimeSinceHitReactionB = 0.0f;
  float m_MoveSpeedFactor = 1.0f;
  float m_LockLossTimer = 0.0f;
  float m_LockReleaseDelay = 0.0f;
  float m_SkillStartTimer = 0.0f;
  float m_AutoTargetTimer = -1.0f;
  float m_FreeLookYaw = 0.0f;
  float m_FreeLookPitch = 0.0f;
  float m_FreeLookPitchVelocity = 0.0f;
  float m_FreeLookYawTarget = 0.0f;
  float m_FreeLookPitchTarget = 0.0f;
  float m_AimFovVelocity = 0.0f;
  float m_ManualLookOffset[2] = {0.0f, 0.0f};
  float m_FreeCameraOffset[2] = {0.0f, 0.0f};
  // Grows while a target is locked; the cursor's aim starts afresh after a third of a second
  // of it (the cursor idle time), and a visible marker point sets it back to 0.
  float m_LockedLookIdleTime = 0.0f;
  float m_TimeSinceHorizontalAttack = 10.0f;
  float m_TimeSinceVerticalAttack = 10.0f;
  Tessel::Core::WeakPtr<Tessel::Core::ItemInstance> m_CurrentItem;
  Tessel::Core::WeakPtr<Tessel::Core::ItemInstanceAdditionalData> m_CurrentImplantData;
  std::list<Tessel::Core::Ptr<Tessel::Core::ItemInstance>, Tessel::Core::STLMemoryAllocator<Tessel::Core::Ptr<Tessel::Core::ItemInstance>>>
      m_CurrentItemGroup;
  bool m_SkillRequested = false;
  bool m_ItemUseRequested = false;
  Tessel::Core::ObjectID m_InfluenceIndicatorShapeId{Name32(0xE456D3EAu)};
  float m_InteractionHoldTime = 0.0f;
  Name32 m_InteractionObjectName;
  float m_FinisherChargeDuration = 0.0f;
  float m_FinisherChargeTime = 0.0f;
  Tessel::Core::ObjectID m_DeathScreenSheetId{"sheet_death_screen"};
  float m_DeathScreenFadeDelay = 0.0f;
  Tessel::Core::WeakPtr<Tessel::Core::AIComponent> m_PlayerDroneAI;
  Tessel::Core::WeakPtr<Tessel::Core::CharacterStatsComponent> m_DroneTarget;
  int16_t m_DroneTargetBone = -1;
  Tessel::Core::WeakPtr<Tessel::Core::InteractionComponent> m_CurrentInteraction;
  Tessel::UI3D::Shape* m_DroneIndicatorShape = nullptr;
  Tessel::UI3D::Shape* m_DroneCommandShape = nullptr;
  float m_DroneCooldown = -1.0f;
  float m_DroneCooldownTotal = -1.0f;
  Tessel::UI3D::ClockworkComponent* m_Clockwork = nullptr;
  Tessel::Math2::Util::Scaler m_ClockworkScaler{0.0f, 1.0f, 0.0f, 1.0f};
  float m_DroneCommandHoldTime = -1.0f;
  int32_t m_DroneIndicatorState = 2;
  Tessel::Core::WeakPtr<Tessel::Core::CameraShakeEffect> m_CameraShakeEffect;
  float m_ShakeIntensity = 0.0f;
  float m_ShakeIntensityVelocity = 0.0f;
  float m_CameraReturnDelay = 0.0f;
  float m_ControllerCheckTimer = 2.0f;
  float m_TargetPitchPoint[3] = {0.0f, 0.0f, 0.0f};
  Tessel::Core::WeakPtr<Tessel::Core::NodeComponent> m_RelockTarget;
  Tessel::Core::WeakPtr<Tessel::Core::NodeComponent> m_PendingLockTarget;
  Tessel::Core::WeakPtr<Tessel::Core::NodeComponent> m_PreviousLockedTarget;
  float m_TargetTimer = 0.0f;
  Tessel::Core::GameObject* m_FinisherTarget = nullptr;
  Tessel::Core::WeakPtr<Tessel::Core::NodeComponent> m_CameraNode;
  Tessel::Core::WeakPtr<Tessel::Core::CameraComponent> m_Camera;
  Tessel::Core::WeakPtr<Tessel::Core::CameraControllerComponent> m_CameraController;
  Tessel::Core::WeakPtr<Tessel::Core::CameraComponent> m_GameCamera;
  Tessel::Core::WeakPtr<Tessel::Core::InfluenceNodeControllerComponent> m_InfluenceNodeController;
  Tessel::Core::GameObject* m_FocusedCharacter = nullptr;
  Tessel::Core::WeakPtr<Tessel::Core::CharacterStatsComponent> m_FocusedCharacterStats;
  Tessel::Core::WeakPtr<Tessel::Core::GameObjectComponent> m_FocusedCharacterComponent;
  Tessel::Core::Clock* m_GameClock = nullptr;
  std::map<std::string, uint32_t> m_VirtualKeyMap;
  KeyEventArgs m_BufferedKey;
  int32_t m_BufferedKeyPerfectCombo = 0;
  bool m_BufferedKeyReleased = false;
  NameMap<uint32_t, Name32> m_KeySequenceBindings;
  // The player-reference record: refreshed and released as a unit.
  Tessel::Core::GameObject* m_Player = nullptr;
  Tessel::Core::GameObject* m_PlayerDrone = nullptr;
  PlayerGhost* m_PlayerGhost = nullptr;
  Tessel::Core::WeakPtr<Tessel::Core::ActorControllerComponent> m_PlayerActorController;
  Tessel::Core::WeakPtr<Tessel::Core::InventoryComponent> m_PlayerInventory;
  Tessel::Core::WeakPtr<Tessel::Core::CharacterStatsComponent> m_PlayerCharacterStats;
  Tessel::Core::WeakPtr<Tessel::Core::CombatGearComponent> m_PlayerCombatGear;
  Tessel::Core::WeakPtr<Tessel::Core::PlayerActionComponent> m_PlayerAction;
  Tessel::Core::WeakPtr<Tessel::Core::GenericDataComponent> m_PlayerGenericData;
  Tessel::Core::WeakPtr<Tessel::Core::SkeletalAnimationComponent> m_PlayerSkeletalAnimation;
  uint32_t m_StateFlags = 0u;
  float m_SprintCooldown = 0.0f;
  float m_SprintHoldTime = 0.0f;
  float m_SprintReleaseTime = 0.0f;
  float m_MoveInputActiveTime = 0.0f;
  float m_MoveStickMagnitude = 0.0f;
  float m_MoveSpeed = 500.0f;
  float m_SprintSpeed = 800.0f;
  float m_LookSensitivity = 3.0f;
  Tessel::Core::FixedArray<HitZoneBoneEntry, uint8_t, 8> m_HitZoneEntries;
  Tessel::Core::FixedArray<FinishingHintEntry, uint8_t, 6> m_FinishingHints;
  Tessel::Core::WeakPtr<Tessel::Core::NodeComponent> m_LockedTargetNode;
  bool m_AimInputMirrored = false;
  float m_AimInput[2] = {0.0f, 0.0f};
  float m_LastHitZoneInput[2] = {0.0f, 0.0f};
  bool m_AimInputValid = false;
  int32_t m_LockMode = 0;
  // The side the player last stood on against the target (8 and up: behind it).
  int32_t m_LastHitZone = -1;
  int32_t m_TargetedHitZone = 0;
  int8_t m_TargetGearFlags[2] = {-1, -1};
  Tessel::Core::GameObject* m_HitZoneDisplayObject = nullptr;
  // Set after an event's rebuild: the next targeting frame picks the zone again from its
  // direction, and a gear-piece finisher hold keeps running.
  bool m_HitZoneRefreshRequested = false;
  int32_t m_StickHitZone = 0;
  int32_t m_RememberedHitZone = 0;
  float m_RememberedHitZoneTimer = 0.0f;
  float m_HitZoneRememberDelay = 0.0f;
  Tessel::Core::GameMessage* m_FootstepMessage = nullptr;
  Tessel::Core::GameMessage* m_DestructionMessage = nullptr;
  float m_QuickSlotHoldTime[2] = {-1.0f, -1.0f};
  Tessel::Core::FixedArray<Tessel::Core::WeakPtr<Tessel::Core::GameObjectComponent>, uint32_t, 6144> m_ComponentScratch;
  Name32 m_HunterConsumables[2] = {Name32("hero_consumable_hunter_cloak"), Name32("hero_consumable_hunter_trap")};
  int32_t m_SelectedHunterConsumable = 0;
  // The block animation playing on the player's skeleton (the skeleton's animation system keeps
  // its instances while it lives; getBlockAnimation asks through the live skeleton).
  Tessel::Core::SkeletalAnimationInstance* m_BlockAnimation = nullptr;
  Tessel::Core::WeakPtr<Tessel::Core::SkeletalAnimationComponent> m_BlockAnimationSkeleton;
  bool m_PadBlockActive = false;

  // ---- Members the other subsystems use of this state beyond the list above ----
  // The two conditions of the death effect on the HUD (the player died; the death screen is due).
  bool m_PlayerDeathEffectPending = false;
  bool m_DeathScreenPending = false;
  float m_ProtectionTimer = 0.0f;
  int32_t m_BlockedHitField = 0;
  int32_t m_StunField = 0;
  Name32 m_LastTrackedSkill;
  // The look input (the look vector of the frame's update), and the one kept while the flag is
  // set, which takes its place.
  float m_LookInput[2] = {0.0f, 0.0f};
  bool m_HasStoredLookInput = false;
  float m_StoredLookInput[2] = {0.0f, 0.0f};
  uint32_t m_NeutralSkillSelectorHints = 0u;
  std::vector<int32_t> m_HighlightedZones;

  // ---- Combat input, finishers, the drone and the hint jobs ----
  // The pad's block animation while the player's skeleton plays it; null otherwise.
  Tessel::Core::SkeletalAnimationInstance* getBlockAnimation() const;
  // The interact key's hold on the master object: let go (the progress stays in the
  // interactor), or ended with the interactor ignored from then on; and its frame.
  void releaseInteraction();
  void cancelInteraction();
  void updateInteractionHold(float p_Seconds);
  // The finishing moves on the locked enemy; true when one was started (the humanoid one
  // also when no body part could be chosen).
  bool activateAttackSkillHumanoidFinisher();
  bool activateWeakpointFinisher();
  // The body part, loot and success of a humanoid finisher, with the finishing hints rebuilt;
  // false when the enemy cannot be finished this way.
  bool evaluateFinisherTarget(Name32& p_BodyPart, Name32& p_Loot, bool& p_Success);
  void rebuildFinishingHints(Name32 p_BodyPart);
  // The drone: its behaviour data (null without a live drone), the hold of the drone key that
  // swaps the module with the two targets kept for it, the module indicator and the
  // indicator that shows the drone has something to act on.
  BaseDroneAIBehaviorData* getDroneData() const;
  void updateDroneCommandInput(float p_Seconds);
  void selectDroneSkillTarget();
  void selectDroneInteractionTarget();
  void setDroneModuleIndicator(bool p_On);
  bool isDroneModuleIndicatorOn() const;
  void updateDroneIndicator();
  bool cycleDroneModule();
  // The release of a charged attack key; true when its release skill started.
  bool releaseChargedAttack();
  void setChargeReleaseEffect(bool p_Charged);
  // The next equipped injectable type becomes the quick item; true when it changed.
  bool selectNextQuickItem();
  // The frame's hold of a quick-slot key the press started: complete after a quarter second.
  void updateQuickSlotHold(float p_Seconds, uint32_t p_Slot);
  void setPlayerChildrenActive(bool p_Active);
  int32_t getTotalRemainingInjections() const;
  bool isQuickItemUsable();
  // The player rides the exo line it reached in the air.
  void updateExoLineAttach();
  // The charged animation's release point (seconds) and its share of the animation.
  float m_ChargeReleaseTime = 0.0f;
  float m_ChargeReleaseFraction = 0.0f;
  // The locked target's limbs glow for the seconds, black asking for each piece's own colour
  // (the hit-zone entries' body parts, else 1, 2, 5, 6, 7 and 8); a hit body part glows once.
  void highlightTargetLimbs(Tessel::Core::GameObject* p_Target, float p_Seconds, const Tessel::Math2::Color& p_Colour);
  void highlightHitZoneBodyPart(int32_t p_BodyPart);
  // For the application module, the combat rules and the lock-mode setting.
  bool updateInteractionChargeMeter();
  bool isLockedTargetLimbTargetable() const;
  void clearFinisherBodyPart();
  void clearRelockTarget();
  bool isLimbLockNotSticky() const;
  // A conversation waits for the player's choice (the frame's own flag).
  bool m_ConversationRunning = false;
  // Steps of the frame: the jump attack's landing event, the pad pulled out (true: the frame
  // ends with the in-game menu), the experience drain and the combat XP boost, whether a
  // conversation waits for a choice, the destruction message and the exo suit's sub-models.
  void updateJumpAttackLanding();
  bool padDisconnected(float p_Seconds);
  void updateExperience(float p_Seconds);
  bool isConversationRunning() const;
  void updateDestructionMessage();
  void updateSubModelVisibility();
  // The character's limbs glow for the seconds: the zones' body parts, or 1, 2, 5, 6, 7 and 8
  // for an empty list; black asks for each piece's own colour.
  void highlightLimbs(Tessel::Core::GameObject* p_Character, float p_Seconds, const std::vector<uint16_t>& p_Zones,
                      const Tessel::Math2::Color& p_Colour = Tessel::Math2::Color{0.0f, 0.0f, 0.0f, 1.0f});
  // The time dilation gate the scripted gameplay reads: the state allows dilations, and the
  // development key (code 85) held asks for them.
  bool isTimeDilationAllowed() const { return m_TimeDilationAllowed; }
  bool m_TimeDilationAllowed = false;
  bool m_TimeDilationKeyHeld = false;

private:
  // Device 0 reads the input system's current device; 1 keyboard and mouse, 2 the pad.
  static bool boundFor(const bool (&p_Pair)[2], uint32_t p_Device);
  Tessel::Core::ItemInstanceList queryPlayerImplants() const;
  void connectEvents();
  void disconnectEvents();
};
} // namespace Vantrel
