#pragma once
// The combat rules. One CombatHelper object lives while the game runs: it is the engine's
// listener for combat-gear changes and character-stat notifications and the weapon-attach
// listener of the player characters. Everything else is static and keeps no state but the
// per-hit globals below, which are used on the game thread only, one hit at a time.

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreCombatGearPieceComponent.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreFixedArray.h"
#include "TesselCoreItemSet.h"
#include "TesselCoreObject.h"
#include "TesselFoundationName32.h"
#include "TesselMath2Types.h"

#include <glm/vec3.hpp>

namespace Vantrel
{
class ItemDataArmorPiece;

class CombatHelper : public Tessel::Core::CombatGearComponent::Listener,
                     public Tessel::Core::ActorControllerComponent::WeaponAttachToBoneListener,
                     public Tessel::Core::CharacterStatsComponent::Listener,
                     public Tessel::Core::AllocatedObject<Tessel::Core::CategorizedMemoryAllocator<0>>
{
public:
  using Name32 = Tessel::Foundation::Name32;
  using GameObject = Tessel::Core::GameObject;
  using GameMessage = Tessel::Core::GameMessage;
  using GameMessageHitEntry = Tessel::Core::GameMessageHitEntry;
  using SkillInstance = Tessel::Core::SkillInstance;
  using Skill = Tessel::Core::Skill;
  using ReactionData = Tessel::Core::SkillMessageReactionData;

  // Damage types, indexed as the per-type arrays.
  enum eDamageType : uint32_t
  {
    Physical = 0,
    Fire = 1,
    Electric = 2,
    Poison = 3,
    Counter = 4,
    Area = 5,
    Nano = 6,
    DamageTypeCount = 7
  };

  // The components of one combatant; any may be empty or expired.
  struct CombatantComponents
  {
    Tessel::Core::WeakPtr<Tessel::Core::CharacterStatsComponent> characterStats;
    Tessel::Core::WeakPtr<Tessel::Core::CombatGearComponent> combatGear;
    Tessel::Core::WeakPtr<Tessel::Core::ActorControllerComponent> actorController;

    // The three components of the object, each empty when the object has none.
    static CombatantComponents of(GameObject* p_Object);
  };

  // The struck gear piece of one hit and the armour it brings.
  struct HitGearPieceInfo
  {
    Tessel::Core::WeakPtr<Tessel::Core::CombatGearPieceComponent> piece;
    Tessel::Core::ItemType* itemType = nullptr;
    Tessel::Core::WeakPtr<ItemDataArmorPiece> armorData;
    bool addsSuperArmor = false;
    float damageReductions[DamageTypeCount] = {};
    float superArmorBonus = 0.0f;
    uint32_t pieceCount = 0u;
    bool armored = false;
    bool weakpointActive = false;
    bool weakpointOpen = false;
    // The struck piece's sound event group (blank when it has none).
    Tessel::Foundation::Name32 soundEventGroupName;
  };

  struct HitOutcomeFlags
  {
    bool parried = false;
    bool blocked = false;
    float reactionSpeed = 0.0f;
    bool attackerIsPlayer = false;
  };

  // While it lives, its object's equipment changes are ignored.
  class ScopedGearEventBlock
  {
  public:
    explicit ScopedGearEventBlock(GameObject* p_Object);
    ~ScopedGearEventBlock();
    ScopedGearEventBlock(const ScopedGearEventBlock&) = delete;
    ScopedGearEventBlock& operator=(const ScopedGearEventBlock&) = delete;

  private:
    GameObject* m_Object;
    // False for a block the full list refused: its end must not take away the entry of
    // another block of the same object.
    bool m_Listed = false;
  };

  static constexpr uint32_t kMaxGearEventBlocks = 8u;
  static constexpr float kMeterFull = 100.0f;

  CombatHelper();
  ~CombatHelper() override;

  // The player's stats, as the global event last reported them.
  const Tessel::Core::WeakPtr<Tessel::Core::CharacterStatsComponent>& getPlayerStats() const { return m_PlayerStats; }

  // Engine notifications.
  void onCombatGearChanged(Tessel::Core::CombatGearComponent* p_Gear) override;
  void onWeaponAttachedToBone(Tessel::Core::ActorControllerComponent* p_Actor, GameObject* p_Weapon) override {}
  void onExperienceGain(Tessel::Core::CharacterStatsComponent* p_Stats, int32_t& p_Change, uint32_t p_Source) override;
  void onReducedDamage(float p_Amount, float& p_Total, float p_Reduction) override;
  // The global event that announces a game object: refreshes the player's stats and
  // recomputes that object's combat values.
  bool onGlobalEvent(Tessel::Core::EventArgs& p_Args);
  // The built-in form of the script hook "onWeaponEquipped".
  static void onWeaponEquippedNative(GameObject* p_Character, Tessel::Core::ItemType* p_Weapon);

  // A player-like character takes the skill and animation sets of its main-hand weapon, as a
  // change of its gear does, and its idle or move animation goes on in the new set.
  static void selectWeaponAnimations(GameObject* p_Character);

  static bool isGearEventBlocked(const GameObject* p_Object);
  // Runs the game action of the item's equip perk the first time any character equips it.
  static void runWeaponPerkActionOnce(Tessel::Core::CombatGearComponent* p_Gear, Tessel::Core::ItemType* p_ItemType);

  // Damage calculation.
  static void calculateDamage(GameMessage* p_Message, SkillInstance* p_Skill, CombatantComponents& p_Attacker,
                              CombatantComponents& p_Defender, ReactionData& p_Reaction, HitGearPieceInfo& p_Piece,
                              HitOutcomeFlags& p_Outcome);
  static void calculateBaseDamage(SkillInstance* p_Skill, CombatantComponents& p_Defender, ReactionData& p_Reaction,
                                  CombatantComponents& p_Attacker, HitGearPieceInfo& p_Piece, HitOutcomeFlags& p_Outcome);
  static void applyPlayerDroneModuleFactors(CombatantComponents& p_Attacker, CombatantComponents& p_Defender,
                                            ReactionData& p_Reaction, HitGearPieceInfo& p_Piece);
  static void checkParry(GameMessage* p_Message, SkillInstance* p_Skill, CombatantComponents& p_Attacker,
                         CombatantComponents& p_Defender, ReactionData& p_Reaction, HitOutcomeFlags& p_Outcome);
  static float getDurabilityLossMultiplier(const SkillInstance* p_Skill);

  // Targeting.
  // The enemy the searcher locks on to: the engine's weighted search, else (unless told not
  // to) the closest target in a quarter of the range behind or in front, when it hangs on a
  // bone.
  static GameObject* findTarget(Tessel::Core::WeakPtr<Tessel::Core::ActorControllerComponent> p_Searcher, int32_t p_Kind,
                                float p_Range, const Tessel::Math2::Radian& p_Angle, bool p_NoFallback);
  static uint32_t selectHitZoneByDirection(GameObject* p_Target, GameObject* p_Attacker, bool p_Flag, float (&p_Aim)[2],
                                           const float (&p_Swing)[2], int32_t* p_AttackZone);

  // Finishing moves, attacks from behind and the drone's dismemberment.
  static bool canPerformFinisher(GameObject* p_Target, Tessel::Core::WeakPtr<Tessel::Core::ActorControllerComponent> p_PlayerActor,
                                 Tessel::Core::WeakPtr<Tessel::Core::CharacterStatsComponent> p_PlayerStats, float p_MaxDistance,
                                 float p_HealthThreshold, int32_t p_EnergyMultiple, bool p_Notify);
  static Tessel::Core::ActorControllerComponent* canAttackFromBehind(
      GameObject* p_Target, Tessel::Core::WeakPtr<Tessel::Core::ActorControllerComponent> p_AttackerActor,
      Tessel::Core::WeakPtr<Tessel::Core::CharacterStatsComponent> p_AttackerStats);
  static void applyDroneDismemberment(CombatantComponents& p_Attacker, GameMessage* p_Message,
                                      CombatantComponents& p_Defender, ReactionData& p_Reaction);
  // The text id of the last notification the finisher rules posted (blank when none).
  static Name32 ms_LastFinisherNotification;

  // Keeps the gear's buffs in step with the equipped items, item sets and armour classes.
  static void updateGearBuffs(Tessel::Core::CombatGearComponent* p_Gear);

  // Gear pieces and body parts.
  static const Name32 kBodyPartNames[9];
  static void resolveHitGearPiece(GameMessage* p_Message, const GameMessageHitEntry* p_Entry,
                                  CombatantComponents& p_Victim, ReactionData& p_Reaction, HitGearPieceInfo& p_Piece);
  static void applyDurabilityLossToAllGearPieces(CombatantComponents& p_Attacker, CombatantComponents& p_Victim,
                                                 ReactionData& p_Reaction, HitGearPieceInfo& p_Piece,
                                                 HitOutcomeFlags& p_Outcome);
  static GameObject* findGearPieceForBodyPart(GameObject* p_Character, int32_t p_BodyPart);
  // The finishable weak point of the target nearest the attacker within the distance, on the
  // body part or, without a piece there, on any part; null when the attacker lacks the
  // energy for the cost units or the target cannot be finished.
  static GameObject* findFinishableGearPiece(GameObject* p_Target, int32_t p_BodyPart,
                                             Tessel::Core::WeakPtr<Tessel::Core::ActorControllerComponent> p_Actor,
                                             Tessel::Core::WeakPtr<Tessel::Core::CharacterStatsComponent> p_Stats,
                                             float p_MaxDistance, int32_t p_CostUnits);
  // The item set of that name when the gear's pieces wear enough of its armour items.
  static Tessel::Core::ItemSet* getCompleteItemSet(Tessel::Core::CombatGearComponent* p_Gear, Name32 p_SetName);
  static Name32 getGearPieceNameForBodyPart(GameObject* p_Character, int32_t p_BodyPart);
  static GameObject* getGearPieceObjectForBodyPart(GameObject* p_Character, int32_t p_BodyPart);
  static int32_t getGearPieceBuffState(Tessel::Core::WeakPtr<Tessel::Core::CombatGearComponent> p_Gear,
                                       Tessel::Core::WeakPtr<Tessel::Core::CombatGearPieceComponent> p_Piece);
  static int32_t getWeakpointState(Tessel::Core::WeakPtr<Tessel::Core::CombatGearPieceComponent> p_Piece);
  static bool isComponentStateBit8Set(Tessel::Core::WeakPtr<Tessel::Core::CombatGearPieceComponent> p_Piece);
  static bool hasDroppableItem(Tessel::Core::WeakPtr<Tessel::Core::CombatGearPieceComponent> p_Piece);
  static bool hasTargetingOffset(const Tessel::Core::WeakPtr<Tessel::Core::CombatGearPieceComponent>& p_Piece);
  static bool isBodyPartHittableFrom(GameObject* p_Character, int32_t p_BodyPart, uint32_t p_Zone);
  static bool hasPrimaryBlueprintFlag(GameObject* p_Object);
  static bool isBlockingSkill(const SkillInstance* p_Skill);
  // Whether the character plays one of the animations during which a gear change must not
  // restart its idle animation.
  static bool isPlayingGearChangeBlockingAnimation(GameObject* p_Character);
  static bool isSpecialDamageSkill(const Skill* p_Skill);
  static bool isTrackedBuffName(Name32 p_Name);
  static float getSpecialSkillDamageFactor(CombatantComponents& p_Defender);
  static int32_t getLevelFromDataComponent(int32_t p_Default, GameObject* p_Character);
  static int32_t getArmorLevelCap() { return 25; }
  static uint32_t getParryableMessageTypeMask() { return 0xF800u; }

  // Elemental and stun build-up.
  static bool applyElementalBuildUp(GameObject* p_Target, GameObject* p_Attacker, uint32_t p_Type, float p_Reduction);
  static bool applyStunBuildUp(GameObject* p_Cause, GameObject* p_Target, float p_Amount);

  // Hit outcome.
  static void applyHitOutcome(GameMessage* p_Message, SkillInstance* p_Skill, CombatantComponents& p_Attacker,
                              CombatantComponents& p_Defender, ReactionData& p_Reaction, HitGearPieceInfo& p_Piece,
                              HitOutcomeFlags& p_Outcome);
  static void applyDamageReductions(SkillInstance* p_Skill, CombatantComponents& p_Attacker,
                                    CombatantComponents& p_Defender, ReactionData& p_Reaction,
                                    HitGearPieceInfo& p_Piece, HitOutcomeFlags& p_Outcome);
  static void applySkillReactionOverrides(GameMessage* p_Message, SkillInstance* p_Skill,
                                          CombatantComponents& p_Attacker, CombatantComponents& p_Defender,
                                          ReactionData& p_Reaction, HitOutcomeFlags& p_Outcome);
  static void applyReactionKind(uint8_t p_Kind, ReactionData& p_Reaction, HitOutcomeFlags& p_Outcome, uint32_t p_Zone,
                                GameMessage* p_Message);
  // False when the stunned actor has more child actor controllers than the engine's array
  // holds; the stun is then not applied to any of them.
  static bool applyStun(GameMessage* p_Message, SkillInstance* p_Skill, CombatantComponents& p_Stunned,
                        CombatantComponents& p_Other, ReactionData& p_Reaction);
  static void setGuardBreak(ReactionData& p_Reaction, float p_Duration, bool p_Notify);

  // Hit processing.
  static int32_t processHitMessage(GameMessage* p_Message, const GameMessageHitEntry* p_Entry, SkillInstance* p_Skill,
                                   CombatantComponents& p_Attacker, CombatantComponents& p_Victim,
                                   ReactionData& p_Reaction);
  static int32_t processBlockedHitMessage(GameMessage* p_Message, SkillInstance* p_Skill,
                                          CombatantComponents& p_Attacker, CombatantComponents& p_Victim,
                                          ReactionData& p_Reaction);
  static void fireMessageHitEvents(GameMessage* p_Message, CombatantComponents& p_Victim, ReactionData& p_Reaction,
                                   HitGearPieceInfo& p_Piece);
  static void assignReactionAnimation(GameMessage* p_Message, SkillInstance* p_Skill, CombatantComponents& p_Attacker,
                                      CombatantComponents& p_Victim, ReactionData& p_Reaction,
                                      HitOutcomeFlags& p_Outcome);

  // Hit filters and the player's delayed reaction.
  static bool isHitIgnored(GameMessage* p_Message, SkillInstance* p_Skill, CombatantComponents& p_Attacker,
                           CombatantComponents& p_Victim);
  static Name32 chooseHitReactionName(GameMessage* p_Message, CombatantComponents& p_Attacker,
                                      CombatantComponents& p_Victim, Name32 p_Default);
  static void fireHitReactionEvent(Name32 p_Name, uint32_t p_Flags, GameMessage* p_Message,
                                   CombatantComponents& p_Victim, ReactionData& p_Reaction, HitGearPieceInfo& p_Piece);
  static void updateDelayedPlayerReaction(float p_Seconds);

  // Visible gear: the pieces' sub-model masks, the weapon's sub-models when the recomputation
  // chose a weapon type (null for none), the pieces' linked sub-models and the player's helmet.
  static void updateGearVisibility(Tessel::Core::CombatGearComponent* p_Gear, Tessel::Core::ItemType* p_Weapon = nullptr);
  // The cloth asset of a gear piece from its armour item (a null item clears it unless the
  // cloth component has an override); records what was applied last.
  static void applyClothingAsset(Tessel::Core::Object* p_Piece, Tessel::Core::Object* p_ItemType);
  // Places the object attached to the player's upper body by the piece's armour item.
  static void applyUpperBodyAttachmentOffset(GameObject* p_Piece);
  static Tessel::Core::Object* ms_LastClothedCharacter;
  static Tessel::Core::Object* ms_LastClothingItemType;

  // Per-hit globals.
  static float ms_DamagePerType[DamageTypeCount];
  static float ms_ModifiedDamagePerType[DamageTypeCount];
  static float ms_HitLocationStability;
  static float ms_PlayerParryImmunityTime;
  static float ms_DelayedPlayerReactionTime;
  static glm::vec3 ms_LastStaggerDirection;
  static Name32 ms_LastStaggerDirectionName;
  static Tessel::Core::FixedArray<GameObject*, uint32_t, kMaxGearEventBlocks> ms_GearEventBlockedObjects;

private:
  Tessel::Core::WeakPtr<Tessel::Core::CharacterStatsComponent> m_PlayerStats;
};
} // namespace Vantrel
