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
#include "TesselCoreSetPropertyToSaveAction.h"
#include "TesselCoreQuest.h"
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
#include "VTInputBindingAdjustListener.h"

namespace Tessel::UI3D
{
class Shape;
}

namespace Tessel::Core::Next
{
struct PolledEventData;
}

namespace Tessel::Core
{
class PhysicsSkeleton;
}

namespace Vantrel
{
using Tessel::Foundation::Name32;
class PlayerGhost;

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

// One interactor hint panel: the interactable it points at, its panel shape and its timers.
struct InteractorHintSlot
{
  Tessel::Core::WeakPtr<Tessel::Core::GameObjectComponent> component;
  Tessel::Core::ObjectID panel;
  float fadeOutTimer = 0.0f;
  float spinTime = 0.0f;
};

// One augmented-reality hint panel: the hint it shows, its panel shape and its fade timer.
struct ARHintSlot
{
  Tessel::Core::WeakPtr<Tessel::Core::GameObjectComponent> component;
  Tessel::Core::ObjectID panel;
  float fadeOutTimer = 0.0f;
};

class HardCodedGameplay : public Tessel::Core::SetPropertyToSaveAction::Listener,
                          public Tessel::Core::Singleton<HardCodedGameplay>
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
    bool operator==(const AdditionalPropertyToSave& p_Other) const = default;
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
  // Fills the button-image maps of the three non-default control schemes (m_InputNameMaps:
  // Option1, Option2, Custom); the custom one follows the player's current bindings, so the
  // menu rebuilds them whenever it closes.
  void buildButtonImageMaps();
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
                                                               float p_Weight, bool p_LowestLayer);
  // The line from a held object's hint to the HUD's hint that shows what to do with it.
  void updateHeldObjectLine();
  // A player's component that a frame step works on and that has gone: the step is skipped,
  // and the loss is told once (again only after the component came back and went again).
  enum DeadReference : uint8_t
  {
    kDeadAimSkeleton = 1u,
    kDeadRogueData = 2u,
    kDeadHeartbeatData = 4u,
  };
  bool isReferenceDead(DeadReference p_Reference, bool p_Dead, const char* p_Step);
  uint8_t m_DeadReferencesReported = 0u;

  // Story phase, playthrough, kinds of level and the level's sound.
  // The set-property-to-save action's marks, kept per level, object and property, each once.
  void onPropertyToSaveAdded(Tessel::Core::Level* p_Level, Tessel::Core::GameObject* p_Object, Name32 p_Property) override;
  void onPropertyToSaveRemoved(Tessel::Core::Level* p_Level, Tessel::Core::GameObject* p_Object, Name32 p_Property) override;
  void clearAdditionalPropertiesToSave();
  // A time dilation asked for by an event (the second of its two events shares the rule).
  bool onEventTimeDilation(const Tessel::Core::EventArgs* p_Args);
  // 0 before the story's turn, 1 after its first checklist item, 2 after its second.
  static int32_t getStoryPhase();
  // The running playthrough (new game plus), 0 for the first.
  static int32_t getPlaythroughNumber();
  // Whether the level is one the game is played in, and whether it has rules of its own.
  static bool isGameplayLevel(const Name32& p_Level);
  static bool isSpecialRulesLevel(Name32 p_Level);
  bool getSaveStateFlag() const;
  void clearSaveStateFlag();
  void resetForNewGame();
  void registerLevelUpdateCallback();
  // The script function "setEnergyDecayCooldown": the cooldown only grows.
  void scriptSetEnergyDecayCooldown(float p_Seconds);
  void setBatteryDecayCooldown(float p_Seconds, bool p_Force);
  // The caps on sound event instances, set each time the sound groups are loaded.
  void applySoundEventInstanceLimits();
  void setSoundEventInstanceLimits(const Tessel::Foundation::Ref& p_Group, uint32_t p_Count, const Name32* p_Events,
                                   const uint8_t* p_MaxInstances);
  static constexpr int kHintSlotCount = 10;
  // Per gear slot (body, head, left arm, right arm, left leg, right leg): the character's child,
  // the sequence played when a spawned character lacks the limb, and the item that counts as no
  // armour there.
  static inline const Name32 kBodyPartChildNames[6] = {Name32("upperbody"), Name32("head"), Name32(0xAAA4A629u),
                                                       Name32(0xAAA4A62Fu), Name32(0x35FFC47Bu), Name32(0x35FFC481u)};
  static inline const Name32 kMissingLimbSequences[6] = {Name32(0xF17C865Fu), Name32(0x03B5CEFDu), Name32(0x4000AA2Cu),
                                                         Name32(0x4000AA32u), Name32(0xCB5BC87Eu), Name32(0xCB5BC884u)};
  static inline const Name32 kNoDefenseArmorPieces[6] = {
      Name32("item_armor_piece_no_defense_body"), Name32("item_armor_piece_no_defense_head"),
      Name32("item_armor_piece_no_defense_arms"), Name32("item_armor_piece_no_defense_arms"),
      Name32("item_armor_piece_no_defense_legs"), Name32("item_armor_piece_no_defense_legs")};
  // The passive skill whose duration and remaining time the services report.
  static inline const Name32 kTrackedPassiveSkills[1] = {Name32(0x1401FD7Fu)};
  // The objects the dressed-character rule hands to the spawn point.
  static inline const Name32 kDressedSpawnTemplates[5] = {Name32(0xD9120184u), Name32(0xD9120185u), Name32(0xD9120186u),
                                                          Name32(0xA04F1CB7u), Name32(0xA04F1CB8u)};

  // Implant modifiers and implant effects.
  // Takes every implant off the player and rebuilds the totals; the event stops here.
  bool onEventStripImplants(const Tessel::Core::EventArgs* p_Args);
  // The active implant effects, each item type at most once.
  std::list<Tessel::Core::ItemType*, Tessel::Core::STLMemoryAllocator<Tessel::Core::ItemType*>> m_ImplantEffects;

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
  // The HUD's experience counter: a gain or loss shows beside the total, then the total counts
  // towards the player's experience with a looping sound before the panel fades. The weapon
  // proficiency a fight earned waits until the counter is done and then flows into the
  // player's stats while its panel shows. The current-experience argument is not read.
  void showExperienceGain(uint32_t p_CurrentExperience, int32_t p_Amount, float p_Multiplier);
  void updateExperienceDisplay(int32_t p_Shown, int32_t p_Pending, float p_Multiplier);
  void refreshExperienceDisplay();
  // The number with "." before every group of three digits from the right (-1.234).
  static Tessel::Foundation::String formatThousands(int32_t p_Value);
  // A character other than the player died: the proficiency panel opens after 1 s.
  void scheduleDeathHudEffect();
  // The two frame steps: the proficiency panel's fade-out timer, and the proficiency transfer
  // followed by the experience count.
  void updateProficiencyDisplay(float p_Seconds);
  void updateExperienceCounting(float p_Seconds);

  // Services for the game states and menus; level rules on activation; the crash level and lock-on.
  // The HUD's energy bar: whether more full batteries are charged than the marker shows, and
  // the units of the battery that is not full.
  bool isBatteryCountBelowCharges() const;
  int32_t getPartialBatteryEnergy() const;
  void decrementEnergyMarker();
  void refillBatteries();
  // Raises the proficiency waiting for a weapon class; returns that class's cap.
  float addPendingWeaponProficiency(uint32_t p_WeaponClass, float p_Amount);
  // The fraction of the character level that an amount of experience fills.
  float getLevelUpProgress(float p_Experience) const;
  float getCurrentLevelUpProgress() const;
  // The items the core module turns into experience, and their worth.
  int32_t getConvertibleItemsValue() const;
  void removeConvertibleItems();
  // A new playthrough keeps the gear but not the story items.
  void prepareNewGamePlusInventory();
  // The voice recording of a received item; both answer false so the caller goes on.
  bool playItemConversation(const Tessel::Core::ItemType* p_Type);
  bool playPendingItemConversation();
  void cancelPendingItemConversation();
  // The combat rules' hooks for every hit the player lands.
  void onPlayerLandedHit();
  void playHeldObjectHitFeedback(const Tessel::Core::SkillMessageReactionData& p_Reaction, bool p_Droppable);
  void setFinishingSequenceEnabled(bool p_Enabled);
  bool isInGameMenuAllowed() const;
  bool isEvadeAllowed() const;
  void getTrackedPassiveSkillTimes(float& p_Duration, float& p_Remaining) const;
  Tessel::Core::GenericDataContainer* getGameplayDataContainer() const;
  // The crash level's scripted start and the camera rules that follow the lock-on target.
  bool isMovementInputBlocked(const Tessel::Core::Next::PolledEventData& p_Input);
  void onLookInput();
  bool isLockOnAllowed(const Tessel::Core::GameObject* p_Target) const;
  bool applyLevelCameraOverrides(Tessel::Core::Object* p_Target);
  void onInteractionStarted();
  void onInteractionCancelled();
  void onInteractionCompleted();
  void endCrashInteraction();
  bool isInputActionAllowed(Name32 p_Action) const;
  bool isInputPushAllowed(Name32 p_Action) const;
  // The level rules: what a main game state's activation and deactivation and a change of the
  // main level reset, collect and start (held objects, the experience panel, the level sheet's
  // panels, the AR hints, the location title, the properties to save marked again).
  void onMainGameStateActivated();
  void onMainGameStateDeactivated();
  bool onMainLevelAboutToChange(const Tessel::Core::EventArgs* p_Args);
  bool onMainLevelChanged(const Tessel::Core::EventArgs* p_Args);
  // Shows the location title with that text unless a title sequence still plays.
  void showLocationTitle(Name32 p_TextId, bool p_LevelStart);

  // Finishers, held objects and rides; tutorial hint windows and hint skills; weapon effect fades
  // and armour lights.
  void updateTutorialHints(float p_Seconds);
  // A started attack's block windows and evade marks; its end withdraws its windows.
  void addSkillHintWindows(Tessel::Core::GameObject* p_Owner, Tessel::Core::Skill* p_Skill);
  void removeSkillHintWindows(Tessel::Core::GameObject* p_Owner, const Name32& p_SkillName);
  // The evasive skill the evade input uses now, and the block counterpart (blank: none).
  Name32 getEvasiveMoveHintSkill() const;
  Name32 getDirectionalBlockHintSkill() const;
  // The combat rules colour the shown block hint when the attack it hints is exchanged.
  void markActiveBlockHint(Tessel::Core::GameObject* p_Attacker, Tessel::Core::SkillInstance* p_Instance, const glm::vec4& p_Colour);
  void markActiveBlockHintGreen(Tessel::Core::GameObject* p_Attacker, Tessel::Core::SkillInstance* p_Instance);
  void markActiveBlockHintYellow(Tessel::Core::GameObject* p_Attacker, Tessel::Core::SkillInstance* p_Instance);
  void markActiveBlockHintRed(Tessel::Core::GameObject* p_Attacker, Tessel::Core::SkillInstance* p_Instance);
  // The objects one fade-out reaches: the character's tree, what hangs on its bones and on its
  // weapons' bones; what does not fit is left alone.
  using WeaponEffectObjects = Tessel::Core::FixedArray<Tessel::Core::GameObject*, uint8_t, 64>;
  void collectWeaponEffectObjects(Tessel::Core::GameObject* p_Object, WeaponEffectObjects& p_List);
  void fadeOutObjectEffects(Tessel::Core::GameObject* p_Object);
  // Shows or hides the lights of the character's armour; false when it has none to switch.
  bool setArmorLightsVisible(Tessel::Core::GameObject* p_Character, bool p_Visible, bool p_Notify);
  // Lines attacker and victim up for a finisher (the victim placed at the offset with
  // p_FaceEachOther, else the attacker steps up to the targeted limb).
  void alignForFinisher(const glm::vec3& p_Offset, Tessel::Core::GameObject* p_Attacker, Tessel::Core::GameObject* p_Victim,
                        Tessel::Core::WeakPtr<Tessel::Core::CombatGearPieceComponent> p_TargetPiece, bool p_FaceEachOther);
  bool onEventFadeOutWeaponEffects(const Tessel::Core::EventArgs* p_Args);

  // Outfits and the character's look; AR hints.
  // The outfit index kept in gui_data's "outfit_index" (0 to 6); without that variable the
  // data is broken: reported, and the read gives kOutfitCount, an index no outfit has.
  static uint32_t getCurrentOutfitIdx();
  static void setCurrentOutfitIdx(uint8_t p_Outfit);
  // Dresses the character's seven body parts in the outfit's models for the gender; an index
  // above 6 dresses nothing.
  static void applyOutfitToCharacter(Tessel::Core::GameObject* p_Character, uint8_t p_Outfit, bool p_Female);
  // The player and the menu hero in the stored outfit, or in the patient's clothes while the
  // detention centre's first quest step is not done.
  void refreshPlayerOutfit();
  // The exo level (at least 1) kept on the player and worn by the player and the menu hero.
  void setPlayerExoLevel(int p_Level);
  static void applyExoLevelToCharacter(int p_Level, Tessel::Core::GameObject* p_Character);
  // The menu hero takes the player's head, weapons, gear pieces and animation hint, and the
  // drone beside it the player's drone model.
  void copyPlayerLookToMenuCharacter();
  static constexpr uint32_t kARHintSlotCount = 10u;
  // Shows the AR hints near the camera in the panels that have their look, places them on
  // their objects and fades out the ones that went away. Runs on a pool worker in the
  // key-driven state: it touches only its own slots and panels.
  void updateARHints(float p_Seconds);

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
  VantrelInputBindingAdjustListener m_InputBindingAdjustListener;
  bool m_EnemyArchetypeShown = false;
  float m_PendingWeaponProficiency[11] = {};
  float m_ProficiencyDisplayTimer = -1000.0f;
  float m_ProficiencyHudFadeTimer = 0.0f;
  Tessel::Core::ObjectID m_ProficiencyShape{Name32(0xDDA6DE85u)};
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
  // Compared only, never reached through: a sender that went away matches no later one.
  const Tessel::Core::Object* m_TimeDilationLastSender = nullptr;
  bool m_CombatHitSlowdownsEnabled = true;
  // The missing global quest was told for the exo lines; told again once the quest is back.
  bool m_ExoLineMissingQuestReported = false;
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
  InteractorHintSlot m_InteractorHintSlots[kHintSlotCount];
  Tessel::Core::ObjectID m_LevelTitleShape;
  ARHintSlot m_ARHintSlots[kARHintSlotCount];
  std::vector<Tessel::Core::WeakPtr<Tessel::Core::GameObjectComponent>> m_ARHintComponents;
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
  Tessel::Core::PhysicsSkeleton* m_SuspendedPhysicsObject = nullptr;
  float m_SuspendedPhysicsValue = 0.0f;

  // Older services the game states and the combat rules call, and the stand-ins that keep the
  // calls of rules still to come (time dilation, finisher cloth, cable slides, the drone's and
  // the interactors' hints, the gear lights' pitch) until those rules are built.
  // The event that takes every implant off the player.
  static inline const Name32 EventStripImplants{0x786A808Au};



  // Finishing moves. The time dilation a finisher raises (speed, duration, third value) goes
  // through the time dilation rule with the game state as sender; the post-finisher value
  // used without the cinematic.
  static void applyTimeDilation(Tessel::Core::Object* p_Sender, const glm::vec3& p_Dilation);
  float m_PostFinisherValue = 0.0f;

  // While set, the game-info texts of kinds 9 to 13 show as their alternates 14 to 18.
  bool m_AlternateGameInfoTexts = false;


  // The armour sets the player has collected: a constructed or bought piece (a plan stands
  // for the player's product of it) counts when the player owns the whole set; 20 sets, and
  // all eight milestone sets, raise their events on the player each time. Always false.
  // Static: the construction reaches it whether or not a scripted gameplay object runs.
  static bool recordArmorSet(Tessel::Core::ItemInstance* p_Item);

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
  // The action-driven state's cable grab asks the exo-line rule whether the quest lets the
  // player slide that way (towards the start is the main direction) and starts the ride.
  int32_t isCatenarySlideBlocked(Tessel::Core::GameObject* p_Player, Tessel::Core::GameObject* p_Owner, bool p_TowardsStart)
  {
    return checkExoLineUse(p_Player, p_Owner, p_TowardsStart);
  }
  void onCatenarySlideStarted(Tessel::Core::GameObject* p_Player, Tessel::Core::GameObject* p_Owner, bool p_TowardsStart, float p_Progress)
  {
    startExoLineRideAt(p_Player, p_Owner, p_TowardsStart, p_Progress);
  }
  // The gear lights' pitch is the player's tilt.
  void updateAttachmentPitch(float p_Seconds) { updatePlayerTilt(p_Seconds); }
  // The timed implant totals from the active implant effects, the health they give or take
  // over the frame and the world clocks an adrenaline rush slows.
  void updateImplantEffects(Tessel::Core::CharacterStatsComponent* p_PlayerStats, float p_Seconds);
  float m_LastUpkeepStep = 0.0f;
  void setPlayerAttacked() { m_PlayerAttacked = true; }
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
  // The items a body part leaves behind when a finishing move cuts it off, appended to the
  // list: the drop item of the part's own item type, and for an arm the drop item of the
  // weapon it holds (the main-hand weapon for the right arm or a two-handed weapon, the
  // off-hand weapon's for the left arm otherwise).
  static void collectBodyPartLootItems(const Tessel::Core::CombatGearPieceComponent* p_Piece,
                                       Tessel::Core::FixedArray<Tessel::Core::ItemType*, unsigned int, 3>& p_Items);
  float m_BlockRecoveryTimer = 0.0f;
  float m_GlobalBlockPassFactor = 0.0f;
  bool m_LastHitOnTarget = false;
  bool m_PlayerAttacked = false;

  std::map<Name32, Name32> m_NameMap;

  // Loot of cut-off body parts, dressed spawns, weak points and missing limbs.
  // The level variant of a loot type (its name continued by "_lvlNN"), made on the first
  // request and kept with the generated types; null when the reference type is missing.
  Tessel::Core::LootType* requestOverrideLevelLootType(const Name32& p_LootTypeName, int p_Level);
  // The loot type that holds the body part's drop items with the amounts given (made once per
  // combination of items, reused after); the inventory's initial loot type when the part
  // drops nothing.
  Name32 generateBodyPartLootType(Tessel::Core::InventoryComponent* p_Inventory, Tessel::Core::CombatGearPieceComponent* p_Piece,
                                  int p_ArmorAmount, int p_SpecialAmount);
  // The body part of the character wears the item type, unless it wears nothing or a fixed
  // piece.
  static void setBodyPartItemType(Tessel::Core::GameObject* p_Character, const Name32& p_ChildName, const Name32& p_ItemTypeName);
  // The body part's inventory is filled from a loot type of its piece's drop item and the
  // weapon's (may be null), made when no loot type of that name exists yet.
  static void assignBodyPartLootType(Tessel::Core::GameObject* p_Character, const Name32& p_ChildName, Tessel::Core::ItemType* p_Weapon);
  // The limbs a spawned character lacks, drawn from its data (how many limbs it keeps,
  // whether arm and leg go in pairs, which slots are protected); bit i is slot i.
  static uint32_t drawMissingLimbMask(Tessel::Core::GameObject* p_Character);

  // World objects, time and sound: the event rules on influence nodes, the loading level and
  // resources, screen shapes, timed sequences, exo lines, time dilation, muting, the camera's
  // tracked bone and the finisher victim's ragdoll.
  // A time dilation's end: the clock at full speed again (connected at run time to the event
  // a text request names, and called by the key-driven state when the player acts).
  bool onEventResetTimeDilation(const Tessel::Core::EventArgs* p_Args);
  // The run-time connections of that reset: the engine drops them, the rules take them down
  // with themselves so that no event reaches a gameplay object that is gone.
  std::vector<Tessel::Core::Ptr<Tessel::Core::Object::Connection>> m_TimeDilationResetConnections;
  // 0 when the user may ride the line, else the refusal (1, 2: the quest forbids that
  // direction to the player; 3, 4: the line's data forbids it).
  int32_t checkExoLineUse(Tessel::Core::GameObject* p_User, Tessel::Core::GameObject* p_Line, bool p_MainVariant);
  // Tells the player why the line cannot be ridden (with the refusal sound for 1 and 2).
  void showExoLineRefusal(int32_t p_Refusal);
  // A character other than the player takes the line its last transportation trigger belongs to.
  bool useExoLineAsCharacter(const Tessel::Core::EventArgs* p_Args, bool p_MainVariant);
  bool useExoLineAsPlayer(const Tessel::Core::EventArgs* p_Args, bool p_MainVariant);
  void setShapeVisible(Name32 p_Shape, bool p_Visible) const;
  bool playOrQueueSequence(const Tessel::Core::EventArgs* p_Args, Name32 p_Own, Name32 p_Partner);

  // Traversal and presentation: the rider starts along the line's cable from the start
  // position (0 its first point, 1 its last) towards its first point with p_Reverse, else
  // towards the last, at 1200 units a second.
  void startExoLineRide(Tessel::Core::GameObject* p_Rider, Tessel::Core::GameObject* p_Line, bool p_Reverse);
  void startExoLineRideAt(Tessel::Core::GameObject* p_Rider, Tessel::Core::GameObject* p_Line, bool p_Reverse, float p_Start);
  // A finished character's cloth on the named children follows the bones.
  void setClothBoneTransformSource(Tessel::Core::GameObject* p_Object, const Name32* p_Children, uint32_t p_Count);
  // A finished character stays drawn while its parts fly: the bounding-sphere size hint of
  // every model and morph mesh of the object and its children becomes 5.
  void setBoundingSphereSizeHints(Tessel::Core::GameObject* p_Object);
  // The player's camera-following child leans with the camera's pitch (within 25 degrees),
  // through a critically damped spring.
  void updatePlayerTilt(float p_Seconds);
  // How far above the target's position the lock-on camera aims: a fixed height for one
  // object, else the bind-pose height of the skeleton's first bone times the target's scale.
  static float getLockTargetHeightOffset(const Tessel::Core::GameObject* p_Target);
  static float getRootBoneHeight(const Tessel::Core::GameObject* p_Target) { return getLockTargetHeightOffset(p_Target); }
  // The focus marker of the previous interactor's hint panel fades out, the new one's in.
  void onFocusedInteractorChanged(const Tessel::Core::WeakPtr<Tessel::Core::GameObjectComponent>& p_Previous,
                                  const Tessel::Core::WeakPtr<Tessel::Core::GameObjectComponent>& p_Current);

  // Collection milestones: the items received and the armour sets collected, each once, in
  // the order they came; save games keep both lists and a new game plus takes them over.
  static inline std::vector<Name32, Tessel::Core::STLMemoryAllocator<Name32>> collectedItemNames;
  static inline std::vector<Name32, Tessel::Core::STLMemoryAllocator<Name32>> collectedArmorSets;
  // Whether the player owns all eleven collection items (the milestone event is queued then).
  bool checkItemCollection();
  // The item type joins the received names; 50 names raise their milestone. Always false.
  bool recordCollectedItem(Name32 p_ItemType);

  // Interactor hints and input prompts.
  // Pins up to ten panels over the interactors the player tracks in the middle distance,
  // turns them with their objects, fades them in and out and spins the drone marker of the
  // drone's target. Runs on a pool worker in the key-driven state: it writes only its own
  // slots and panels, and the drone's target under its own lock.
  void updateInteractorHints(float p_Seconds);
  // The drone's target as the hints last looked it up (blank at start), and a fresh start.
  static Name32 getInteractorHintDroneTarget();
  static void resetInteractorHintDroneTarget();
  // The button image the current control scheme shows for a button image.
  Name32 remapButtonImage(Name32 p_Image);
};


// The level update of the level whose looping sound follows the exclusive track: once a
// second the loop's position catches up with the track's.
void syncLevelSoundLoop(Tessel::Core::Level* p_Level, float p_Seconds);
// The seconds before the player's stamina starts regenerating again.
inline void setStaminaRegenDelay(float p_Seconds)
{
  if (HardCodedGameplay* gameplay = HardCodedGameplay::getInstancePtr())
    gameplay->m_StaminaRegenerationDelay = p_Seconds;
}
} // namespace Vantrel
