#pragma once
// The scripted gameplay: the one object that holds the rules the game keeps in code. It answers
// the named engine events, runs a step every frame and serves the game states, menus, combat
// rules and save game.

#include "TesselCoreCameraComponent.h"
#include "TesselCoreCameraControllerComponent.h"
#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombatGearPieceComponent.h"
#include "TesselCoreFixedArray.h"
#include "TesselCoreGenericDataComponent.h"
#include "TesselCoreInfluenceNodeControllerComponent.h"
#include "TesselCoreInteractionComponent.h"
#include "TesselCoreInventoryComponent.h"
#include "TesselCoreLoot.h"
#include "TesselCoreObject.h"
#include "TesselCoreObjectID.h"
#include "TesselCorePlayerActionComponent.h"
#include "TesselCoreSingleton.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselCoreSoundComponent.h"
#include "TesselCoreWin32ControllerInput.h"
#include "TesselFoundationName32.h"
#include "TesselFoundationRef.h"

#include <algorithm>
#include <array>
#include <list>
#include <map>
#include <vector>

#include "VTCombatHelper.h"
#include "VTHintComponents.h"
#include "VTImplantItemData.h"
#include "VTImplantModifierTotals.h"

namespace Tessel::UI3D
{
class Shape;
}

namespace Vantrel
{
using Tessel::Foundation::Name32;
struct PlayerGhost;

// Three names the save game keeps; being replaced by AdditionalPropertyToSave.
struct NameTriple
{
  Name32 names[3];
};

// The player, its drone, the menu hero and the player ghost, with the player's components.
struct PlayerReferences
{
  Tessel::Core::GameObject* player = nullptr;
  Tessel::Core::GameObject* playerDrone = nullptr;
  Tessel::Core::GameObject* heroInventory = nullptr;
  Tessel::Core::GameObject* heroInventoryChild = nullptr;
  PlayerGhost* playerGhost = nullptr;
  Tessel::Core::WeakPtr<Tessel::Core::ActorControllerComponent> actorController;
  Tessel::Core::WeakPtr<Tessel::Core::InventoryComponent> inventory;
  Tessel::Core::WeakPtr<Tessel::Core::CharacterStatsComponent> characterStats;
  Tessel::Core::WeakPtr<Tessel::Core::CharacterControllerComponent> characterController;
  Tessel::Core::WeakPtr<Tessel::Core::CombatGearComponent> combatGear;
  Tessel::Core::WeakPtr<Tessel::Core::PlayerActionComponent> playerAction;
  Tessel::Core::WeakPtr<Tessel::Core::GenericDataComponent> genericData;
  Tessel::Core::WeakPtr<Tessel::Core::SkeletalAnimationComponent> skeletalAnimation;
  Tessel::Core::WeakPtr<Tessel::Core::GameObjectComponent> extraComponent;
};

// The two camera objects of the main level and their components.
struct CameraReferences
{
  Tessel::Core::GameObject* thirdPersonCamera = nullptr;
  Tessel::Core::GameObject* gameCamera = nullptr;
  Tessel::Core::WeakPtr<Tessel::Core::CameraComponent> gameCameraComponent;
  Tessel::Core::WeakPtr<Tessel::Core::CameraComponent> thirdPersonCameraComponent;
  Tessel::Core::WeakPtr<Tessel::Core::CameraComponent> targetCameraComponent;
  Tessel::Core::WeakPtr<Tessel::Core::CameraControllerComponent> cameraController;
  Tessel::Core::WeakPtr<Tessel::Core::InfluenceNodeControllerComponent> influenceNodeController;
};


class HardCodedGameplay : public Tessel::Core::Singleton<HardCodedGameplay>
{
public:
  // Connects the event handlers and hands the weapon data the implants' proficiency bonus.
  HardCodedGameplay();
  ~HardCodedGameplay();
  HardCodedGameplay(const HardCodedGameplay&) = delete;
  HardCodedGameplay& operator=(const HardCodedGameplay&) = delete;

  // A property the set-property-to-save action marked in a level.
  struct AdditionalPropertyToSave
  {
    Name32 levelName;
    Name32 objectName;
    Name32 propertyName;
  };

  // The handlers of the named engine events the constructor connects; each returns false so
  // the event goes on to other handlers.
  bool onEventRaiseSaveStateFlag(const Tessel::Core::EventArgs* p_Args);
  bool onEventRaiseEnergyDecayCooldown(const Tessel::Core::EventArgs* p_Args);
  bool onEventShowGenericNotification(const Tessel::Core::EventArgs* p_Args);
  bool onEventHideShapeGroup(const Tessel::Core::EventArgs* p_Args);
  bool onEventShowShapeGroupFirst(const Tessel::Core::EventArgs* p_Args);
  bool onEventShowShapeGroupSecond(const Tessel::Core::EventArgs* p_Args);
  bool onEventShowShape(const Tessel::Core::EventArgs* p_Args);
  bool onEventHideShape(const Tessel::Core::EventArgs* p_Args);
  bool onEventSkillStartedHintWindows(const Tessel::Core::EventArgs* p_Args);
  bool onEventSkillEndedHintWindows(const Tessel::Core::EventArgs* p_Args);
  bool onEventPlayFallSequence(const Tessel::Core::EventArgs* p_Args);
  bool onEventReturnPlayerToSavedPosition(const Tessel::Core::EventArgs* p_Args);
  bool onEventResetEnergyDecayCooldown(const Tessel::Core::EventArgs* p_Args);
  bool onEventNotifyItemReceived(const Tessel::Core::EventArgs* p_Args);
  bool onEventStoreFlaggedItemCount(const Tessel::Core::EventArgs* p_Args);
  bool onEventMuteSounds(const Tessel::Core::EventArgs* p_Args);
  bool onEventActivateInfluenceNode(const Tessel::Core::EventArgs* p_Args);
  bool onEventMarkItemFavorite(const Tessel::Core::EventArgs* p_Args);
  bool onEventForceHardLanding(const Tessel::Core::EventArgs* p_Args);
  bool onEventDeactivateInfluenceNode(const Tessel::Core::EventArgs* p_Args);
  bool onEventForcedTimeDilation(const Tessel::Core::EventArgs* p_Args);
  bool onEventCameraTimeDilation(const Tessel::Core::EventArgs* p_Args);
  bool onEventAlignToFinisherTarget(const Tessel::Core::EventArgs* p_Args);
  bool onEventAlignFinisherTargetToAttacker(const Tessel::Core::EventArgs* p_Args);
  bool onEventSuspendTargetPhysicsValue(const Tessel::Core::EventArgs* p_Args);
  bool onEventRestoreTargetPhysicsValue(const Tessel::Core::EventArgs* p_Args);
  bool onEventTrackTargetBone(const Tessel::Core::EventArgs* p_Args);
  bool onActivateBodyPartInteractor(const Tessel::Core::EventArgs* p_Args);
  bool onEventCountFinisherKill(const Tessel::Core::EventArgs* p_Args);
  bool onSpawnedObjectAboutToBeLoaded(const Tessel::Core::EventArgs* p_Args);
  bool onEventCharacterCreated(const Tessel::Core::EventArgs* p_Args);
  bool onEventReleaseBuffedEnemy(const Tessel::Core::EventArgs* p_Args);
  bool onEventDied(const Tessel::Core::EventArgs* p_Args);
  bool onEventShowEnemyArchetype(const Tessel::Core::EventArgs* p_Args);
  bool onEventShowLocationTitle(const Tessel::Core::EventArgs* p_Args);
  bool onEventPlayOrQueuePartnerSequence(const Tessel::Core::EventArgs* p_Args);
  bool onEventPlayOrQueueSequence(const Tessel::Core::EventArgs* p_Args);
  bool onEventItemAddedToInventory(const Tessel::Core::EventArgs* p_Args);
  bool onEventBeginPlatformRide(const Tessel::Core::EventArgs* p_Args);
  bool onEventEndPlatformRide(const Tessel::Core::EventArgs* p_Args);
  bool onEventSyncPlatformRide(const Tessel::Core::EventArgs* p_Args);
  bool onEventAttachObjectToHead(const Tessel::Core::EventArgs* p_Args);
  bool onEventAttachObjectToLeftHand(const Tessel::Core::EventArgs* p_Args);
  bool onEventDetachAttachedObject(const Tessel::Core::EventArgs* p_Args);
  bool onEventAttachObjectToNamedBone(const Tessel::Core::EventArgs* p_Args);
  bool onEventPrepareLevelResources(const Tessel::Core::EventArgs* p_Args);
  bool onEventPreloadLevelResources(const Tessel::Core::EventArgs* p_Args);
  bool onEventAddGroupDefinitionsToPartiallyLoadedSets(const Tessel::Core::EventArgs* p_Args);
  bool onEventEnableLoadingLevel(const Tessel::Core::EventArgs* p_Args);
  bool onEventDisableLoadingLevel(const Tessel::Core::EventArgs* p_Args);
  bool onEventUnequipAndRemoveItem(const Tessel::Core::EventArgs* p_Args);
  bool onEventSpawnDressedCharacter(const Tessel::Core::EventArgs* p_Args);
  bool onEventPlayHeightSequences(const Tessel::Core::EventArgs* p_Args);
  bool onEventHighlightLimbs(const Tessel::Core::EventArgs* p_Args);
  bool onEventStoreStaminaRegeneration(const Tessel::Core::EventArgs* p_Args);
  bool onEventSetPlayerOutfitIndex(const Tessel::Core::EventArgs* p_Args);
  bool onEventUseExoLineAlternate(const Tessel::Core::EventArgs* p_Args);
  bool onEventUseExoLine(const Tessel::Core::EventArgs* p_Args);
  bool onEventCharacterUseExoLineAlternate(const Tessel::Core::EventArgs* p_Args);
  bool onEventCharacterUseExoLine(const Tessel::Core::EventArgs* p_Args);
  bool onEventReaddItem(const Tessel::Core::EventArgs* p_Args);
  bool onEventReapplyEquipmentSet(const Tessel::Core::EventArgs* p_Args);
  bool onEventClearCharacterControllerFlag(const Tessel::Core::EventArgs* p_Args);

  // The frame step the application module runs, and the references it keeps fresh.
  void onUpdate(float p_Seconds, bool p_GameplayActive);
  bool acquirePlayerReferences();
  bool acquireCameraReferences();
  bool refreshReferences();
  // The crash level's rogue process, the heartbeat implant's pad rumble and the level's sheet
  // shapes fading with distance and angle, each a step of the frame.
  void updateRogueProcess(float p_Seconds);
  void updateSheetShapeFade();
  void updateHeartbeatRumble(float p_Seconds);
  void updateDetentionCentreStopwatch();
  void stopHeartbeat();
  // The heartbeat's phase (radians) for the two rumble motors.
  static inline float kHeartbeatAngle = 0.0f;
  // The rogue process's animation speed is set once per run, on its first frame in reach.
  static inline bool kRogueProcessPlaySpeedPending = true;
  Tessel::Core::WeakPtr<Tessel::Core::X360ControllerRumbleEffect> m_HeartbeatRumble;
  // The generic data the heartbeat variable's storage belongs to: the storage is used only
  // while that component lives and is still the player's.
  Tessel::Core::WeakPtr<Tessel::Core::GenericDataComponent> m_HeartbeatVariableOwner;
  void fadeSheetShape(Tessel::UI3D::Shape* p_Shape, const glm::vec3& p_Camera, const glm::vec3& p_Player);
  // The player leans into the camera's aim with four additive animations, and a mounted
  // player's leaning animations are balanced by one more.
  void updateAimingAnimations(float p_Seconds);
  void updateMountedCompensation(Tessel::Core::SkeletalAnimationComponent& p_Skeleton);
  Tessel::Core::SkeletalAnimationInstanceRef startAimAnimation(Tessel::Core::SkeletalAnimationComponent& p_Skeleton, Name32 p_Animation,
                                                               float p_Weight, bool p_ZeroOffset);
  // The line from a held object's hint to the HUD's hint that shows what to do with it.
  void updateHeldObjectLine();

  // Story phase, playthrough, kinds of level and the level's sound.

  // Implant modifiers and implant effects.
  // Takes every implant off the player and rebuilds the totals; the event stops here.
  bool onEventStripImplants(const Tessel::Core::EventArgs* p_Args);

  // Energy, stamina, tech scrap and level-ups; the experience and proficiency display.
  // The decay cool-down takes a longer value, or any value when forced.
  void setEnergyDecayCooldown(float p_Seconds, bool p_Force);
  // The seconds before the next whole battery goes: the player's own value, as buffs adjust it.
  void updateEnergyDecayCooldownPerBattery();
  // How many level-ups, one after the other from the player's level on, the player's current
  // experience pays for; 0 without the player's stats or their blueprint.
  int32_t getAvailableLevelUps() const;
  // A rise in affordable level-ups is rewarded once (with notify); the count is stored for
  // the menus every time. Returns the count last rewarded.
  int32_t updateTechScrapLevel(bool p_Notify);
  // Whether the player holds more full batteries than are protected; the energy beyond the
  // last full battery.
  bool hasDecayingEnergySegments() const;
  int32_t getPartialEnergy() const;
  // The frame's energy marker, stamina and energy steps.
  void updateEnergyMarker();
  void updateStaminaRegeneration(float p_Seconds);
  void updateEnergyDecay(float p_Seconds);
  bool isPlayerBlockingForStamina() const;
  // The affordable level-ups last stored for the menus (-1 before the first), so that a change
  // is reported once.
  int32_t m_StoredLevelUpCount = -1;
  // The experience display's two frame steps: the proficiency HUD's fade timer, and the
  // proficiency transfer and display followed by the experience count.
  void updateProficiencyDisplay(float p_Seconds);
  void updateExperienceCounting(float p_Seconds);

  // Services for the game states and menus; level rules on activation; the crash level and lock-on.

  // Finishers, held objects and rides; tutorial hint windows and hint skills; weapon effect fades
  // and armour lights.
  void updateTutorialHints(float p_Seconds);

  // Outfits and the character's look; AR hints.

  // The object's state, in declaration order.
  std::map<Name32, Name32, std::less<Name32>, Tessel::Core::STLMemoryAllocator<std::pair<const Name32, Name32>>> m_LevelLocationTitles;
  bool m_SaveStateFlag = false;
  float m_TiltVelocity = 0.0f;
  PlayerReferences m_Player;
  CameraReferences m_Cameras;
  int32_t m_KnownLevelUpCount = 0;
  Tessel::Core::WeakPtr<Tessel::Core::NodeComponent> m_LockTargetNode;
  Tessel::Core::WeakPtr<Tessel::Core::NodeComponent> m_RogueProcessComponent;
  float m_NanoDamageCooldown = 0.0f;
  bool m_CrashAlreadyHappened = false;
  float m_CrashLevelStartDelay = 0.0f;
  Tessel::Core::WeakPtr<Tessel::Core::SkeletalAnimationInstance> m_CrashLevelStandUpAnimation;
  bool m_CrashLevelStandUpStarted = false;
  Tessel::Foundation::Ref m_ProgressSound;
  Tessel::Core::WeakPtr<Tessel::Core::NodeComponent> m_PlatformRideNode;
  bool m_EnemyArchetypeShown = false;
  float m_PendingWeaponProficiency[11] = {};
  float m_ProficiencyDisplayTimer = -1000.0f;
  float m_ProficiencyHudFadeTimer = 0.0f;
  Tessel::Core::ObjectID m_ProficiencyShape;
  bool m_HeldObjectOnHead = false;
  bool m_HeldObjectInHand = false;
  bool m_HeldObjectElsewhere = false;
  Tessel::Core::WeakPtr<HintComponent> m_HeldObjectHint;
  Name32 m_QueuedSequenceName;
  Tessel::Core::WeakPtr<Tessel::Core::NodeComponent> m_QueuedSequenceTarget;
  float m_DisplayedExperience = 0.0f;
  float m_PendingExperience = 0.0f;
  float m_ExperienceMultiplier;
  float m_ExperienceDisplayDelay = 0.0f;
  float m_ExperienceDisplayHoldTimer = 0.0f;
  bool m_PlayerSkillMatches = true;
  bool m_TimeDilationFollowsCamera = false;
  float m_TimeDilationRemaining = 0.0f;
  float m_FinishingSequenceResumeTimer = 0.0f;
  float m_TimeDilationDuration = 0.0f;
  bool m_TimeDilationArmed = false;
  bool m_FinishingSequenceEnabled = true;
  bool m_TimeDilationEndsOnInput = false;
  Tessel::Core::GameObject* m_TimeDilationLastSender = nullptr;
  bool m_CombatHitSlowdownsEnabled = true;
  Tessel::Core::SkeletalAnimationInstanceRef m_AimDownInstance;
  Tessel::Core::SkeletalAnimationInstanceRef m_AimUpInstance;
  Tessel::Core::SkeletalAnimationInstanceRef m_AimRightInstance;
  Tessel::Core::SkeletalAnimationInstanceRef m_AimLeftInstance;
  Tessel::Core::SkeletalAnimationInstanceRef m_MountedCompensationInstance;
  Tessel::Core::WeakPtr<Tessel::Core::CameraControllerComponent> m_CameraControllerRef;
  float m_AimPitchVelocity = 0.0f;
  float m_AimPitch = 0.0f;
  float m_AimLateralVelocity = 0.0f;
  float m_AimLateral = 0.0f;
  float m_StaminaRegenerationRate = 0.5f;
  float m_StaminaRegenerationDelay = 0.0f;
  float m_EnergyDecayRate = 0.05f;
  float m_EnergyDecayCooldown = 0.0f;
  float m_BatteryDecayCooldown = 0.0f;
  int32_t m_BatteryCapacityMark = 0;
  int32_t m_EnergyMarker = 0;
  int32_t m_NonDecayingBatteryCount = 0;
  std::vector<Name32, Tessel::Core::STLMemoryAllocator<Name32>> m_WeaponEffectNames;
  std::map<uint32_t, uint32_t, std::less<uint32_t>, Tessel::Core::STLMemoryAllocator<std::pair<const uint32_t, uint32_t>>> m_MissingLimbMasks;
  Tessel::Core::FixedArray<Tessel::Core::ObjectID, unsigned char, 32> m_FadingSheetShapes;
  unsigned char m_SheetShapeFadeCursor = 0u;
  Tessel::Core::ObjectID m_LevelTitleShape;
  Tessel::Core::ObjectID m_ExperienceHudShapes[5];
  float* m_HeartbeatVariable = nullptr;
  Tessel::Foundation::Ref m_HeartbeatSound;
  std::map<Name32, Name32> m_InputNameMaps[3];
  std::vector<Tessel::Core::LootType*, Tessel::Core::STLMemoryAllocator<Tessel::Core::LootType*>> m_GeneratedLootTypes;
  std::vector<AdditionalPropertyToSave, Tessel::Core::STLMemoryAllocator<AdditionalPropertyToSave>> m_AdditionalPropertiesToSave;
  float m_LevelSoundResyncTimer = 0.0f;
  Tessel::Core::WeakPtr<Tessel::Core::SoundComponent> m_LevelSoundComponent;
  Name32 m_ReceivedItemType;
  float m_ReceivedItemTimer = 0.0f;
  bool m_CrashInteractionWindow = false;
  float m_CrashInteractionWindowTime = 0.0f;
  Tessel::Core::GameObject* m_SuspendedPhysicsObject = nullptr;
  float m_SuspendedPhysicsValue = 0.0f;

  // What the rules above replace, kept until their callers move to the rules' own members.
  // The event that takes every implant off the player.
  static inline const Name32 EventStripImplants{0x786A808Au};

  // The scripted gameplay's two global item name lists.
  static Tessel::Core::Name32List ms_ItemNames1;
  static Tessel::Core::Name32List ms_ItemNames3;

  // Lock-on is forbidden only in the crash level while its quest runs and the crash has not
  // happened yet.
  static bool isLockOnAllowed(const Tessel::Core::GameObject* p_Object);

  // The story phase (0, 1 or 2) the online requests carry.
  static int32_t getStoryPhase() { return ms_StoryPhase; }
  inline static int32_t ms_StoryPhase = 0;

  // The levels whose own rules let a request skip the player's skill lock.
  // A level in which the game is played: named, and neither the loading nor the starting level.
  static bool isGameplayLevel(Name32 p_Level)
  {
    return p_Level.valid() && p_Level != Name32("loading_level") && p_Level != Name32("starting_level");
  }
  // How high the character's root bone stands above its position: a fixed height for one
  // character, else the bind-pose height of its skeleton's first bone (0 without skeleton).
  static float getRootBoneHeight(const Tessel::Core::GameObject* p_Object)
  {
    if (p_Object == nullptr)
      return 0.0f;
    if (p_Object->getName() == Name32(0x6B4A2CCCu))
      return 230.0f;
    const auto* skeleton = p_Object->findComponent<Tessel::Core::SkeletalAnimationComponent>();
    return skeleton != nullptr ? skeleton->getFirstBoneLocalPosition().y : 0.0f;
  }
  // The drone cool-down all modules share, from the passive skill that drives it: its duration
  // and what remains of it (both 0 while the skill is not active).
  void getSharedDroneCooldown(float& p_Total, float& p_Remaining) const
  {
    p_Total = m_SharedDroneCooldown[0];
    p_Remaining = m_SharedDroneCooldown[1];
  }
  float m_SharedDroneCooldown[2] = {0.0f, 0.0f};

  static bool isSpecialRulesLevel(Name32 p_Level)
  {
    return p_Level == Name32(0x48CE9C2Du) || p_Level == Name32(0x68304B1Du) || p_Level == Name32(0x1061CF06u);
  }

  // Whether the scripted gameplay takes the move input for itself (a scripted sequence that
  // steers the hero).
  bool consumesMoveInput(float p_X, float p_Y) const { return m_ConsumeMoveInput; }
  bool m_ConsumeMoveInput = false;

  // Finishing moves. Whether the cinematic finishing sequences run; the time dilation a
  // finisher raises (scale, duration, blend); the post-finisher value used without the
  // cinematic; the victim's cloth follows its bones for the severed limbs.
  static void setFinishingSequenceEnabled(bool p_Enabled) { ms_FinishingSequenceEnabled = p_Enabled; }
  static bool isFinishingSequenceEnabled() { return ms_FinishingSequenceEnabled; }
  static inline bool ms_FinishingSequenceEnabled = true;
  static void onEventTimeDilation(const glm::vec3& p_Dilation) { ms_TimeDilation = p_Dilation; }
  static inline glm::vec3 ms_TimeDilation = glm::vec3(0.0f);
  float m_PostFinisherValue = 0.0f;
  static void switchLimbClothToBones(Tessel::Core::GameObject* p_Victim, const std::vector<Name32>& p_Limbs)
  {
    ms_ClothLimbs = p_Limbs;
  }
  static inline std::vector<Name32> ms_ClothLimbs;
  // Arms the death effect of the HUD (1 s) when the key-driven state has both of its death
  // conditions and the HUD is shown.
  void scheduleDeathHudEffect();
  float m_HudEffectTimer = 0.0f;
  // The tutorial learns once that the player moved the camera.
  void onCameraMoved() { ++m_CameraMovedNotices; }
  uint32_t m_CameraMovedNotices = 0u;
  // The conversation named by an item's short description, played when the player looks at
  // the item; the player's instance of the type is no longer new.
  void playItemConversation(const Tessel::Core::ItemType* p_Type);
  // Drops an item conversation that waits for its countdown.
  void cancelPendingItemConversation()
  {
    if (m_PendingItemConversationCountdown > 0.0f)
      m_PendingItemConversationCountdown = 0.0f;
  }
  // Seconds before a pending item conversation plays; 0 when none waits.
  float m_PendingItemConversationCountdown = 0.0f;
  // Drops the timed action sequence of a tutorial that waits for its countdown.
  static void cancelPendingTutorialSequence()
  {
    if (HardCodedGameplay* gameplay = getInstancePtr(); gameplay != nullptr && gameplay->m_PendingTutorialSequenceCountdown > 0.0f)
      gameplay->m_PendingTutorialSequenceCountdown = 0.0f;
  }
  // Seconds before a tutorial's timed action sequence starts; 0 when none waits.
  float m_PendingTutorialSequenceCountdown = 0.0f;
  // The level's own camera rules after a lock change (the target, or null after an unlock);
  // the changes are counted with the target they were told last.
  static void applyLevelCameraOverrides(Tessel::Core::GameObject* p_Target)
  {
    if (HardCodedGameplay* gameplay = getInstancePtr())
    {
      ++gameplay->m_LevelCameraOverrideChanges;
      gameplay->m_LevelCameraOverrideTarget = p_Target;
    }
  }
  uint32_t m_LevelCameraOverrideChanges = 0u;
  Tessel::Core::GameObject* m_LevelCameraOverrideTarget = nullptr;
  // The weapon effects of the character the arguments name go out: the particle effects of
  // its weapon objects (at most 64) stop emitting. Leaves the event to other handlers.
  static bool onEventFadeOutWeaponEffects(const Tessel::Core::EventArgs* p_Args);
  // A finished victim stays drawn while its parts fly: the bounding-sphere size hint of every
  // model and morph mesh of the object and its children becomes 5.
  static void enlargeBoundingSphereHints(Tessel::Core::GameObject* p_Object);

  // While set, the game-info texts of kinds 9 to 13 show as their alternates 14 to 18.
  bool m_AlternateGameInfoTexts = false;

  // A new game: the rules forget the old game's mode, saved value and timed effects.
  void clearState()
  {
    m_Mode = 0u;
    m_SavedValue = 0;
    resetImplantEffects();
    ++m_StateClears;
  }
  uint32_t m_StateClears = 0u;
  // The hero's outfit follows its equipped gear (counted).
  void refreshPlayerOutfit() { ++m_OutfitRefreshes; }
  uint32_t m_OutfitRefreshes = 0u;
  // The menu character wears what the player wears: the item types of the combat-gear slots.
  // (Morph preset, model names and animation hint follow with the character editor.)
  void copyPlayerLookToMenuCharacter();
  // The player's convertible items: those whose type flags are exactly the consumable flag
  // (0x20000000). Their worth is quantity x the type's sell value, summed; 0 without an
  // inventory. Removing takes every one of them out of the inventory.
  uint32_t getConvertibleItemsValue() const;
  void removeConvertibleItems();

  // The armour sets the player has collected: a constructed or bought piece (a plan stands
  // for the player's product of it) counts when the player owns the whole set; 20 sets, and
  // all eight milestone sets, raise their events on the player each time. Always false.
  // Static: the construction reaches it whether or not a scripted gameplay object runs.
  static bool recordArmorSet(Tessel::Core::ItemInstance* p_Item);
  static inline std::vector<Name32, Tessel::Core::STLMemoryAllocator<Name32>> ms_CollectedArmorSets;

  uint8_t getMode() const { return m_Mode; }
  void clearMode() { m_Mode = 0u; }
  void setSavedValue(int p_Value) { m_SavedValue = p_Value; }
  // A new game or an applied save game: no implant effect stays active and the timed implant
  // totals (with the word kept after them) start from zero.
  void resetImplantEffects();

  // A StatUpgrade implant's script-adjusted values join the implant totals: the energy gain,
  // evasion cost and experience gain modifiers and the non-decaying batteries, after the buffs
  // of its item type ran their script functions on them.
  static void addStatUpgradeBuffedValues(const Tessel::Core::ItemType& p_ItemType, const ItemDataImplant& p_Implant);
  // The active implant effects, each item type at most once: injectables while their skill
  // runs, FirstAid and Adrenaline implants while they are equipped. The item type manager
  // finds the type by name; a name it does not know adds nothing.
  void addImplantEffect(Name32 p_Item);
  void removeImplantEffect(Name32 p_Item);
  void removeImplantEffectsOfKind(uint8_t p_Kind);
  // The names of the active implant effects, in list order.
  std::vector<Name32> getImplantEffectNames() const;
  // The relative health change the equipped implants give when the main game states' heal
  // timer runs out (the implant totals' delayed health change).
  static float getImplantHealingTotal() { return g_ImplantModifierTotals.DelayedHealthChange; }
  static void setImplantHealingTotal(float p_Change) { g_ImplantModifierTotals.DelayedHealthChange = p_Change; }
  // The quest rules on catenary slides: non-zero when the quest state forbids the slide on the
  // cable of that owner in that direction (the directions forbidden are set by the quests).
  int32_t isCatenarySlideBlocked(Tessel::Core::GameObject* p_Player, Tessel::Core::GameObject* p_Owner, bool p_TowardsStart) const
  {
    return m_CatenarySlideBlocked[p_TowardsStart ? 1 : 0] ? 1 : 0;
  }
  bool m_CatenarySlideBlocked[2] = {false, false};
  // The scripted reaction to a slide start; the starts are kept in order.
  struct CatenarySlideStart
  {
    Tessel::Core::GameObject* player;
    Tessel::Core::GameObject* owner;
    bool towardsStart;
    float progress;
  };
  void onCatenarySlideStarted(Tessel::Core::GameObject* p_Player, Tessel::Core::GameObject* p_Owner, bool p_TowardsStart, float p_Progress)
  {
    m_CatenarySlideStarts.push_back(CatenarySlideStart{p_Player, p_Owner, p_TowardsStart, p_Progress});
  }
  std::vector<CatenarySlideStart> m_CatenarySlideStarts;
  // The interaction object the player's drone is offered changed (null: none); the changes
  // are kept in order for the drone's hints.
  struct DroneInteractionTargetChange
  {
    const Tessel::Core::InteractionComponent* previous;
    const Tessel::Core::InteractionComponent* current;
  };
  void onDroneInteractionTargetChanged(const Tessel::Core::InteractionComponent* p_Previous, const Tessel::Core::InteractionComponent* p_Current)
  {
    m_DroneInteractionTargetChanges.push_back(DroneInteractionTargetChange{p_Previous, p_Current});
  }
  std::vector<DroneInteractionTargetChange> m_DroneInteractionTargetChanges;
  // The frame upkeep of the action-driven state: the gear lights' pitch, the implant effects'
  // totals and the interactor and AR hint shapes, each counted with the step it was given.
  void updateAttachmentPitch(float p_Seconds)
  {
    ++m_FrameUpkeepCalls[0];
    m_LastUpkeepStep = p_Seconds;
  }
  // The timed implant totals from the active implant effects, the health they give or take
  // over the frame and the world clocks an adrenaline rush slows.
  void updateImplantEffects(Tessel::Core::CharacterStatsComponent* p_PlayerStats, float p_Seconds);
  // The key-driven state runs the two hint updates on two workers at once, beside the frame's
  // own upkeep: each writes only its own count and step.
  void updateInteractorHints(float p_Seconds)
  {
    ++m_FrameUpkeepCalls[2];
    m_InteractorHintStep = p_Seconds;
  }
  void updateARHints(float p_Seconds)
  {
    ++m_FrameUpkeepCalls[3];
    m_ARHintStep = p_Seconds;
  }
  float m_InteractorHintStep = 0.0f;
  float m_ARHintStep = 0.0f;
  // In call order above: attachment pitch, implant effects, interactor hints, AR hints.
  uint32_t m_FrameUpkeepCalls[4] = {0u, 0u, 0u, 0u};
  float m_LastUpkeepStep = 0.0f;
  // The main game state became active: the rules refresh what depends on it (counted), the
  // implant modifiers among it.
  void onMainGameStateActivated()
  {
    ++m_MainStateActivations;
    updatePlayerImplantModifiers();
  }
  uint32_t m_MainStateActivations = 0u;
  // The worth of the player's tech scrap packs (items whose type flags are exactly the
  // consumable flag): stack count times the type's sell value, summed; and taking them all out
  // of the player's inventory.
  // Neither needs the rules' own state.
  static uint32_t getTechScrapItemsValue();
  static void removeTechScrapItems();
  // Shows or hides the character's weapon effects; the calls are kept in order.
  struct WeaponEffectsCall
  {
    Tessel::Core::GameObject* character;
    bool visible;
    bool flag;
  };
  bool setWeaponEffectsVisible(Tessel::Core::GameObject* p_Character, bool p_Visible, bool p_Flag)
  {
    m_WeaponEffectsCalls.push_back(WeaponEffectsCall{p_Character, p_Visible, p_Flag});
    return p_Character != nullptr;
  }
  std::vector<WeaponEffectsCall> m_WeaponEffectsCalls;
  std::list<Tessel::Core::ItemType*, Tessel::Core::STLMemoryAllocator<Tessel::Core::ItemType*>> m_ImplantEffects;
  // Shows an experience change on the HUD; the last one is kept.
  void showExperienceGain(float p_Current, int32_t p_Change, float p_Multiplier)
  {
    m_LastExperienceChange = p_Change;
    m_LastExperienceMultiplier = p_Multiplier;
  }
  int32_t m_LastExperienceChange = 0;
  float m_LastExperienceMultiplier = 0.0f;
  void setPlayerAttacked() { m_PlayerAttacked = true; }
  Name32 getEvasiveMoveHintSkill() const { return m_EvasiveMoveHintSkill; }
  // Evading is locked in the detention centre until its quest has taught it.
  static bool isEvadeUnlocked();
  // The rules' filters of the action-driven state's input: the actions and polled actions the
  // rules of the current level hold back (none unless a rule adds them).
  static bool isActionAllowed(Name32 p_Action)
  {
    return std::find(ms_RefusedActions.begin(), ms_RefusedActions.end(), p_Action) == ms_RefusedActions.end();
  }
  static bool isPolledActionAllowed(Name32 p_Action) { return isActionAllowed(p_Action); }
  static inline std::vector<Name32> ms_RefusedActions;
  // The inventory opens outside the intro level, and in the detention centre once its quest
  // step is done.
  static bool isInventoryAllowed();
  // While the rules' item timer runs, the player cannot switch the lock to the next target.
  static bool isScriptedItemLockActive() { return ms_ScriptedItemLockTimer > 0.0f; }
  static inline float ms_ScriptedItemLockTimer = 0.0f;
  // The implant abilities the implant modifiers switch on, by flag: 0 an emptied battery
  // refills an injectable, 1 the finisher implant is equipped, 2 to 15 the implants' own
  // flags; the sixth (5) opens the block window during an attack's wind-up. They are the
  // implant totals' flags.
  static constexpr size_t kImplantAbilityFlagCount = ImplantModifierTotals::kFlagCount;
  static inline std::array<bool, kImplantAbilityFlagCount>& ms_ImplantAbilityFlags = g_ImplantModifierTotals.Flags;
  // The stamina cost factor of an evade that the equipped implants give (1 without any).
  static float getImplantEvasionCostValue() { return g_ImplantModifierTotals.EvasionCostModifier; }
  // Whether the equipped implants give the first injectable quick slot a charge for every
  // finishing move (the finisher implant's flag).
  static bool getImplantFinisherInjectable() { return g_ImplantModifierTotals.Flags[ImplantModifierTotals::kFinisherInjectable]; }
  // The implant modifier pass over the player's implant items (those of the inventory with the
  // implant category, not hidden from lists), then the gear's buffs follow.
  void updatePlayerImplantModifiers();
  // The permanent part of the implant totals, rebuilt from the equipped implants of the list,
  // then handed to the player's stats; the FirstAid and Adrenaline implants join the effect
  // list. Nothing without the player's stats.
  void executeImplantModifiers(const Tessel::Core::ItemInstanceList& p_Implants);
  // The energy batteries that do not decay, from the implant totals and the player's buffs.
  // The items a body part leaves behind when a finishing move cuts it off, appended to the
  // list: the drop item of the part's own item type, and for an arm the drop item of the
  // weapon it holds (the main-hand weapon for the right arm or a two-handed weapon, the
  // off-hand weapon's for the left arm otherwise).
  static void collectBodyPartLootItems(const Tessel::Core::CombatGearPieceComponent* p_Piece,
                                       Tessel::Core::FixedArray<Tessel::Core::ItemType*, unsigned int, 3>& p_Items);
  // The player's hold interactions as the scripted gameplay hears of them: started, cancelled
  // (also after a completed hold) and ended early.
  void onHoldInteractionStarted() { ++m_HoldInteractionNotices[0]; }
  void onHoldInteractionCancelled() { ++m_HoldInteractionNotices[1]; }
  void onHoldInteractionEnded() { ++m_HoldInteractionNotices[2]; }
  uint32_t m_HoldInteractionNotices[3] = {0u, 0u, 0u};
  // The attack indicator of a tracked enemy attack: 1 landed, 2 blocked, 3 parried.
  void showAttackLanded(Tessel::Core::GameObject* p_Attacker, Tessel::Core::SkillInstance* p_Skill) { m_LastAttackIndicator = 1u; }
  void showAttackBlocked(Tessel::Core::GameObject* p_Attacker, Tessel::Core::SkillInstance* p_Skill) { m_LastAttackIndicator = 2u; }
  void showAttackParried(Tessel::Core::GameObject* p_Attacker, Tessel::Core::SkillInstance* p_Skill) { m_LastAttackIndicator = 3u; }
  void onPlayerHitLanded(const Tessel::Core::SkillMessageReactionData& p_Reaction, bool p_Armored) { ++m_PlayerHitsLanded; }
  float m_BlockRecoveryTimer = 0.0f;
  float m_GlobalBlockPassFactor = 0.0f;
  uint8_t m_StaggerShapeSwitch = 0u;
  bool m_LastHitOnTarget = false;
  bool m_PlayerAttacked = false;
  Name32 m_EvasiveMoveHintSkill;
  uint8_t m_LastAttackIndicator = 0u;
  uint32_t m_PlayerHitsLanded = 0u;

  std::map<Name32, Name32> m_NameMap;
  std::vector<NameTriple> m_Triples;
  uint8_t m_Mode = 0u;
  int m_SavedValue = 0;
};

} // namespace Vantrel
