// Gear pieces and body parts: the struck piece of a hit and its armour, the spread wear of
// hits without one, the lookups by body part and the small piece and skill queries.

#include "VTCombatHelper.h"

#include "VTArmorItemData.h"
#include "VTCombatHelperInternal.h"
#include "VTGameObjectNames.h"
#include "VTSkillBasedAIBehavior.h"

#include "TesselCoreAIComponent.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace Vantrel
{
using namespace Tessel::Core;
using namespace CombatDetail;

namespace
{
// The first four are state bits of a gear piece, kItemNotArmor is a bit of the item type's flags,
// and the kReaction values go into the flags of ReactionData. The three sets must not be mixed.
constexpr uint32_t kPieceIgnored = 0x2u;
constexpr uint32_t kPieceWeakpoint = 0x8u;
constexpr uint32_t kPieceNoSpreadWear = 0x10u;
constexpr uint32_t kPieceWeakpointOpen = 0x20u;
constexpr uint32_t kItemNotArmor = 0x2000000u;
constexpr uint32_t kReactionArmored = 0x10u;
constexpr uint32_t kReactionNoWear = 0x40u;
constexpr uint32_t kReactionWeakpointActive = 0x800u;
constexpr uint32_t kReactionWeakpointOpen = 0x2000u;
constexpr float kAllPiecesFactor = 1.1f;
constexpr uint32_t kPlayerPieceCount = 7u;
constexpr Name32 kSpecialSkillBaseVariable{0x7F0F17A5u};
constexpr Name32 kLevelVariable{0xAF66449Du};

using PieceRef = WeakPtr<CombatGearPieceComponent>;

// Gives null for a missing type, for a type without additional data and for data of another kind.
// The type name is compared first because the static cast itself checks nothing.
ItemDataArmorPiece* armorDataOf(const ItemType* p_Type)
{
  if (p_Type == nullptr)
    return nullptr;
  ItemTypeAdditionalData* data = p_Type->getAdditionalData().getLive();
  if (data == nullptr || data->getTypeName() != ItemDataArmorPiece::getStaticTypeName())
    return nullptr;
  return static_cast<ItemDataArmorPiece*>(data);
}

// The same test with a weak reference as the result, for storing in HitGearPieceInfo; an empty
// reference takes the place of null.
WeakPtr<ItemDataArmorPiece> armorDataRef(const ItemType* p_Type)
{
  if (armorDataOf(p_Type) == nullptr)
    return {};
  return staticPointerCast<ItemDataArmorPiece>(p_Type->getAdditionalData());
}

// The level an armour piece counts at: its instance's level (else its type's) plus the
// playthrough bonus, capped.
int32_t armorLevel(const CombatGearPieceComponent& p_Piece, int32_t p_Bonus)
{
  const Ptr<ItemInstance>& instance = p_Piece.getItemInstance();
  // Without an instance the item type is read unchecked, so callers must first make sure the piece
  // has one. The bonus is added before the cap: level 25 plus 10 under a cap of 30 counts as 30.
  const int32_t level = (instance ? instance->getItemLevel() : p_Piece.getItemType()->getItemLevel()) + p_Bonus;
  return static_cast<int32_t>(static_cast<float>(std::min(level, CombatHelper::getArmorLevelCap())));
}

// Fills the piece info and reaction flags from one single piece. It is the last step of
// resolveHitGearPiece, and data that needs an armour piece comes at the end, after the early
// returns.
void resolveStruckPiece(CombatHelper::HitGearPieceInfo& p_Piece,
                        CombatHelper::ReactionData& p_Reaction, int32_t p_LevelBonus)
{
  p_Piece.armored = false;
  p_Piece.weakpointActive = false;
  CombatGearPieceComponent* piece = p_Piece.piece.getLive();
  // This return also keeps the averages over several pieces intact, as resolveHitGearPiece clears
  // the piece reference after building them.
  if (piece == nullptr)
    return;
  p_Piece.soundEventGroupName = piece->getSoundEventGroupName();
  p_Piece.itemType = piece->getItemType();
  if (p_Piece.itemType == nullptr)
    return;
  p_Piece.armored = CombatHelper::hasDroppableItem(p_Piece.piece);
  // The flag bits are only added to the reaction here, so bits set earlier in the hit survive.
  if (p_Piece.armored)
    p_Reaction.flags |= kReactionArmored;
  p_Piece.weakpointActive = (piece->getStateFlags() & kPieceWeakpoint) != 0u && (piece->getStateFlags() & kPieceIgnored) == 0u;
  if (p_Piece.weakpointActive)
    p_Reaction.flags |= kReactionWeakpointActive;
  // State 1 is an open weak point; state 2, a closed one, sets weakpointActive but not this.
  p_Piece.weakpointOpen = CombatHelper::getWeakpointState(p_Piece.piece) == 1;
  if (p_Piece.weakpointOpen)
    p_Reaction.flags |= kReactionWeakpointOpen;
  ItemDataArmorPiece* armor = armorDataOf(p_Piece.itemType);
  if (armor == nullptr)
    return;
  const int32_t level = armorLevel(*piece, p_LevelBonus);
  p_Piece.addsSuperArmor = true;
  p_Piece.armorData = armorDataRef(p_Piece.itemType);
  p_Piece.superArmorBonus = static_cast<float>(armor->getScaledStat(level));
  // The piece's own threshold replaces the stability taken from the victim's blueprint. The value
  // is static and shared, so it describes the hit resolved last.
  CombatHelper::ms_HitLocationStability = armor->getDesc().RecoilThreshold;
  // The reductions are added, not assigned, which gives the plain values only because
  // resolveHitGearPiece zeroed the array first.
  for (uint32_t type = 0u; type < CombatHelper::DamageTypeCount; ++type)
    p_Piece.damageReductions[type] += static_cast<float>(armor->getDamageReduction(static_cast<int32_t>(type), level));
}
} // namespace

// The index is the body part number used across the combat helper. Parts 3 and 5 share a name, as
// do 4 and 6, so a name alone does not lead back to one number.
const Name32 CombatHelper::kBodyPartNames[9] = {Name32(),           Name32("head"),        Name32("upperbody"),
                                                Name32(0xAAA4A62Fu), Name32(0xAAA4A629u), Name32(0xAAA4A62Fu),
                                                Name32(0xAAA4A629u), Name32(0x35FFC481u), Name32(0x35FFC47Bu)};

// Works out the armour a hit meets, in one of two ways: from the one struck piece, or as an
// average over the pieces the victim wears. The wear of the pieces later divides by the pieceCount
// found here.
void CombatHelper::resolveHitGearPiece(GameMessage* p_Message, const GameMessageHitEntry* p_Entry,
                                       CombatantComponents& p_Victim, ReactionData& p_Reaction,
                                       HitGearPieceInfo& p_Piece)
{
  // These fields are cleared before the first return, so a victim without gear ends up with zeros
  // and not with the values of an earlier hit.
  p_Piece.addsSuperArmor = false;
  std::fill(std::begin(p_Piece.damageReductions), std::end(p_Piece.damageReductions), 0.0f);
  p_Piece.superArmorBonus = 0.0f;
  p_Piece.pieceCount = 0u;

  // A part of an actor (a boss's leg) has stats but no controller of its own: it wears no gear.
  ActorControllerComponent* actor = p_Victim.actorController.getLive();
  CharacterStatsComponent* stats = p_Victim.characterStats.getLive();
  if (actor == nullptr || stats == nullptr)
    return;
  const bool victimActorIsPlayer = isPlayer(actor->getGameObject());
  // Armour of victims other than the player counts 10 levels higher per playthrough: at
  // playthrough number 2 the bonus is 20, before the cap.
  const int32_t levelBonus = victimActorIsPlayer ? 0 : 10 * getPlaythroughNumber();
  GameObject* victim = stats->getGameObject();

  // The average is used when no single piece can be named: no hit entry, message flag 0x800000,
  // the player as victim, or a hit on the zone-less bone.
  const bool allPieces = p_Entry == nullptr || (p_Message != nullptr && (p_Message->m_Flags & 0x800000u) != 0u) ||
                         isPlayer(victim) || p_Reaction.hitPartName == kZoneLessBone;
  if (allPieces)
  {
    CharacterStatsBlueprint* blueprint = stats->getCharacterStatsBlueprint();
    // The base stability for a hit without a single armour piece; resolveStruckPiece may still
    // replace it.
    ms_HitLocationStability = blueprint != nullptr ? blueprint->m_Stability : 0.0f;
    p_Piece.piece = victim->getComponent<CombatGearPieceComponent>();
    // A piece component on the victim itself wins and is treated as the struck piece. The children
    // are walked only without one.
    if (!p_Piece.piece.isValid())
    {
      const uint32_t count = victim->getChildCount();
      for (uint32_t i = 0u; i < count; ++i)
      {
        GameObject* child = victim->getChildByIndex(i);
        if (child == nullptr || child->getName() == kLowerBody)
          continue;
        p_Piece.piece = child->getComponent<CombatGearPieceComponent>();
        CombatGearPieceComponent* piece = p_Piece.piece.getLive();
        if (piece == nullptr)
          continue;
        p_Piece.itemType = piece->getItemType();
        ItemDataArmorPiece* armor = armorDataOf(p_Piece.itemType);
        if (armor == nullptr)
          continue;
        const int32_t level = armorLevel(*piece, levelBonus);
        p_Piece.addsSuperArmor = true;
        p_Piece.armorData = armorDataRef(p_Piece.itemType);
        // The bonus, the reductions and the count add up over the children, while armorData is
        // overwritten and ends as the last armour piece found.
        p_Piece.superArmorBonus += static_cast<float>(armor->getScaledStat(level));
        p_Piece.pieceCount += 1u;
        for (uint32_t type = 0u; type < DamageTypeCount; ++type)
          p_Piece.damageReductions[type] += static_cast<float>(armor->getDamageReduction(static_cast<int32_t>(type), level));
      }
      // The reference served as a loop variable. It has to be cleared, or resolveStruckPiece would
      // write the last child's values over the totals.
      p_Piece.piece.reset();
      // The player's total is divided by seven however many pieces are worn, so empty slots weaken
      // the protection.
      if (victimActorIsPlayer)
        p_Piece.pieceCount = kPlayerPieceCount;
      // Three pieces with a reduction of 100 make 300 / 3 * 1.1 = 110 on other victims, but 300 /
      // 7 * 1.1 = about 47 on the player. A count of one keeps the plain value without the factor.
      if (p_Piece.pieceCount > 1u)
      {
        const float count = static_cast<float>(p_Piece.pieceCount);
        p_Piece.superArmorBonus = p_Piece.superArmorBonus / count * kAllPiecesFactor;
        for (float& reduction : p_Piece.damageReductions)
          reduction = reduction / count * kAllPiecesFactor;
      }
    }
  }
  else
  {
    // A part name that matches no child falls back to the victim, so a piece on the victim itself
    // can still be found.
    GameObject* struck = p_Reaction.hitPartName.valid() ? victim->getChildByName(p_Reaction.hitPartName) : victim;
    if (struck == nullptr)
      struck = victim;
    p_Piece.piece = struck->getComponent<CombatGearPieceComponent>();
  }
  resolveStruckPiece(p_Piece, p_Reaction, levelBonus);
}

// Spreads the wear of one hit over the victim's armour pieces. It needs pieceCount from
// resolveHitGearPiece and a filled ms_ModifiedDamagePerType. It reuses p_Piece as working space:
// the piece reference and the reductions no longer describe the hit afterwards.
void CombatHelper::applyDurabilityLossToAllGearPieces(CombatantComponents& p_Attacker, CombatantComponents& p_Victim,
                                                      ReactionData& p_Reaction, HitGearPieceInfo& p_Piece,
                                                      HitOutcomeFlags& p_Outcome)
{
  GameObject* victim = objectOf(p_Victim.characterStats);
  CharacterStatsComponent* stats = p_Victim.characterStats.getLive();
  if (victim == nullptr || stats == nullptr)
    return;
  GameObject* attacker = objectOf(p_Attacker.characterStats);
  const bool attackerIsPlayer = isPlayer(objectOf(p_Attacker.actorController));
  MainGameState* main = mainState();
  const int32_t targeted = main != nullptr ? main->m_TargetedHitZone : 0;
  const uint32_t count = victim->getChildCount();
  for (uint32_t i = 0u; i < count; ++i)
  {
    GameObject* child = victim->getChildByIndex(i);
    p_Piece.piece = child != nullptr ? child->getComponent<CombatGearPieceComponent>() : PieceRef();
    CombatGearPieceComponent* piece = p_Piece.piece.getLive();
    // Pieces with this state bit are left out of both the wear and the hit counter.
    if (piece == nullptr || (piece->getStateFlags() & kPieceNoSpreadWear) != 0u)
      continue;
    ItemDataArmorPiece* armor = armorDataOf(piece->getItemType());
    if (armor == nullptr)
      continue;

    float sum = 0.0f;
    for (uint32_t type = 0u; type < DamageTypeCount; ++type)
    {
      float reduction = armor->getDesc().getDamageReduction(static_cast<int32_t>(type));
      p_Piece.damageReductions[type] = reduction;
      // The array element itself is handed over so that buffs can change it, and it is read again
      // right after. A reduction of zero or less skips the buffs.
      if (reduction > 0.0f)
        BuffManager::calculateDamageReduction(victim, p_Piece.damageReductions[type], attacker);
      reduction = p_Piece.damageReductions[type];
      const float damage = ms_ModifiedDamagePerType[type];
      // Reductions are in thousandths: 250 against 40 damage lets 30 through. Above 1000 the term
      // would turn negative and take away wear caused by the other damage types, so it is left
      // out.
      if (damage > 0.0f && !(reduction > 1000.0f))
        sum += (1.0f - reduction * 0.001f) * damage;
    }
    // The count may be zero when no armour was counted for the hit, which would otherwise be a
    // division by zero.
    if (p_Piece.pieceCount != 0u)
      sum /= static_cast<float>(p_Piece.pieceCount);
    // Turns damage into a share of the victim's health. A sum of 30 over 3 pieces is 10, and with
    // 200 health that makes 0.05. The upper body then takes 0.075.
    sum /= static_cast<float>(stats->_getExternalCombinedHealth());
    if (child->getName() == kUpperBody)
      sum *= 1.5f;

    if ((p_Reaction.flags & kReactionNoWear) == 0u)
    {
      // Wear is passed on as a negative change. Both values go by reference, so a skill-based
      // behaviour can alter them before they reach the piece.
      float loss = -sum;
      float multiplier = 0.0f;
      adjustGearWearForBehavior(victim, piece, loss, multiplier);
      piece->changeDurability(loss, multiplier);
    }
    // Counts hits of the player on the part aimed at. This is outside the wear test, so a hit that
    // causes no wear is counted too.
    if (attackerIsPlayer && targeted >= 0 && targeted < 9 && kBodyPartNames[targeted] == child->getNameAsChild())
      piece->m_HitCounter += 1;
  }
}

// Returns the first child whose enabled weak point belongs to the body part, or null. The other
// body part lookups are built on it.
GameObject* CombatHelper::findGearPieceForBodyPart(GameObject* p_Character, int32_t p_BodyPart)
{
  if (p_Character == nullptr || p_BodyPart <= 0)
    return nullptr;
  for (uint32_t i = 0u; i < p_Character->getChildCount(); ++i)
  {
    GameObject* child = p_Character->getChildByIndex(i);
    CombatGearPieceComponent* piece = child != nullptr ? child->findComponent<CombatGearPieceComponent>() : nullptr;
    // Body parts count from 1 and weak point slots from 0, so part 3 looks for slot 2.
    if (piece != nullptr && piece->isWeakpointEnabled() && piece->getWeakpointSlot() == p_BodyPart - 1)
      return child;
  }
  return nullptr;
}

// Finds the nearest weak point that can be finished and returns the object carrying it, not the
// piece. Unlike canPerformFinisher it refuses without notifying the player.
GameObject* CombatHelper::findFinishableGearPiece(GameObject* p_Target, int32_t p_BodyPart,
                                                  WeakPtr<ActorControllerComponent> p_Actor,
                                                  WeakPtr<CharacterStatsComponent> p_Stats, float p_MaxDistance,
                                                  int32_t p_CostUnits)
{
  CharacterStatsComponent* attackerStats = p_Stats.getLive();
  ActorControllerComponent* attackerActor = p_Actor.getLive();
  if (p_Target == nullptr || attackerStats == nullptr || attackerActor == nullptr)
    return nullptr;
  if (static_cast<float>(attackerStats->getManaAbsolute()) <
      static_cast<float>(p_CostUnits) * attackerStats->getEnergyCostFactor())
    return nullptr;
  CharacterStatsComponent* targetStats = p_Target->findComponent<CharacterStatsComponent>();
  // The reverse of the blueprint test in canPerformFinisher: a target whose blueprint lacks bit
  // 0x200 is refused here. A target without stats or without a blueprint passes.
  if (targetStats != nullptr && targetStats->getCharacterStatsBlueprint() != nullptr &&
      (targetStats->getCharacterStatsBlueprint()->getBlueprintFlags() & 0x200u) == 0u)
    return nullptr;
  // A behaviour may keep its actor from being finished (a phase of its fight), weak point or not.
  if (AIComponent* ai = p_Target->findComponent<AIComponent>())
  {
    auto* data = dynamic_cast<SkillBasedAIBehaviorData*>(ai->getAIBehaviorData());
    if (data != nullptr && !data->canBeFinished())
      return nullptr;
  }
  // The same height limit as for an ordinary finisher; it compares the two objects, not the weak
  // point's bone.
  if (std::fabs(p_Target->getWorldPosition().y - attackerActor->getGameObject()->getWorldPosition().y) > 100.0f)
    return nullptr;

  // If the wanted part has a weak point, only that one is tried, and the search does not move on
  // to others when it cannot be finished. Otherwise parts 1 to 8 compete by distance.
  const bool single = findGearPieceForBodyPart(p_Target, p_BodyPart) != nullptr;
  const int32_t first = single ? p_BodyPart : 1;
  const int32_t last = single ? p_BodyPart : 8;
  const glm::vec3& from = attackerStats->getGameObject()->getWorldPosition();
  float best = 3.40282e38f;
  GameObject* result = nullptr;
  for (int32_t part = first; part <= last; ++part)
  {
    GameObject* object = findGearPieceForBodyPart(p_Target, part);
    CombatGearPieceComponent* piece = object != nullptr ? object->findComponent<CombatGearPieceComponent>() : nullptr;
    if (piece == nullptr || !piece->canWeakpointBeFinished())
      continue;
    // The weak point's bone on the target's skeleton, else the piece's own position.
    glm::vec3 bone = object->getWorldPosition();
    if (const auto* skeleton = p_Target->findComponent<SkeletalAnimationComponent>())
      skeleton->getBoneWorldPosition(piece->getWeakpointBoneName(), bone);
    const glm::vec3 offset = bone - from;
    const float distance = glm::dot(offset, offset);
    // With equal distances the lower part number stays, because only a smaller value replaces it.
    if (distance < best)
    {
      best = distance;
      result = object;
    }
  }
  // Both sides are squared. The range is checked only for the nearest candidate, which is enough,
  // since the others are no closer.
  return best <= p_MaxDistance * p_MaxDistance ? result : nullptr;
}

// Counts the worn armour pieces of a set and returns the set once enough are there, otherwise
// null.
ItemSet* CombatHelper::getCompleteItemSet(CombatGearComponent* p_Gear, Name32 p_SetName)
{
  ItemSet* set = ItemSetManager::getInstance()->getByName(p_SetName);
  GameObject* owner = p_Gear != nullptr ? p_Gear->getGameObject() : nullptr;
  if (set == nullptr || owner == nullptr)
    return nullptr;
  uint32_t count = 0u;
  for (uint32_t i = 0u; i < owner->getChildCount(); ++i)
  {
    GameObject* child = owner->getChildByIndex(i);
    if (child == nullptr || child->findComponent<CombatGearPieceComponent>() == nullptr)
      continue;
    // The child's index doubles as the slot number, so the order of the owner's children has to
    // match the gear slots. Children without a piece are skipped but still use up an index.
    ItemType* type = p_Gear->getCombatGearSlotItemType(i);
    ItemTypeAdditionalData* data = type != nullptr ? type->getAdditionalData().getLive() : nullptr;
    if (data != nullptr && data->getTypeName() == ItemDataArmorPiece::getStaticTypeName() &&
        type->getItemSetName() == p_SetName)
      ++count;
  }
  // More pieces than required count as complete too.
  return count >= set->getRequiredPieceCount() ? set : nullptr;
}

Name32 CombatHelper::getGearPieceNameForBodyPart(GameObject* p_Character, int32_t p_BodyPart)
{
  GameObject* child = findGearPieceForBodyPart(p_Character, p_BodyPart);
  // The component is not tested again, as findGearPieceForBodyPart returns only children that have
  // one.
  return child != nullptr ? child->findComponent<CombatGearPieceComponent>()->getWeakpointBoneName() : Name32();
}

GameObject* CombatHelper::getGearPieceObjectForBodyPart(GameObject* p_Character, int32_t p_BodyPart)
{
  if (p_Character == nullptr || p_BodyPart == 0)
    return nullptr;
  // Goes from body part to bone name and then searches by that name. The result is the first piece
  // on that bone, which can be another child than the one the name came from.
  const Name32 name = getGearPieceNameForBodyPart(p_Character, p_BodyPart);
  for (uint32_t i = 0u; i < p_Character->getChildCount(); ++i)
  {
    GameObject* child = p_Character->getChildByIndex(i);
    CombatGearPieceComponent* piece = child != nullptr ? child->findComponent<CombatGearPieceComponent>() : nullptr;
    if (piece != nullptr && piece->getWeakpointBoneName() == name)
      return child;
  }
  return nullptr;
}

// Answers 2 if a tracked buff of the piece's item is active on the gear, else 1 for an armour item
// and 0 for none. The buff test comes first, so 2 hides whether the item would also count as 1.
int32_t CombatHelper::getGearPieceBuffState(WeakPtr<CombatGearComponent> p_Gear, WeakPtr<CombatGearPieceComponent> p_Piece)
{
  CombatGearPieceComponent* piece = p_Piece.getLive();
  if (piece != nullptr && piece->getItemType() != nullptr)
  {
    CombatGearComponent* gear = p_Gear.getLive();
    BuffNameList buffs;
    piece->getItemType()->addDefaultBuffs(buffs);
    for (Name32 buff : buffs)
    {
      // The item's default buffs say only what it can grant; the gear component says whether the
      // buff is active.
      if (isTrackedBuffName(buff) && gear != nullptr && gear->hasBuff(buff))
        return 2;
    }
  }
  return hasDroppableItem(p_Piece) ? 1 : 0;
}

// Returns 0 for no usable weak point, 1 for an open one and 2 for a closed one. The ignored bit
// wins over the other two.
int32_t CombatHelper::getWeakpointState(WeakPtr<CombatGearPieceComponent> p_Piece)
{
  CombatGearPieceComponent* piece = p_Piece.getLive();
  if (piece == nullptr || (piece->getStateFlags() & kPieceIgnored) != 0u || (piece->getStateFlags() & kPieceWeakpoint) == 0u)
    return 0;
  return (piece->getStateFlags() & kPieceWeakpointOpen) != 0u ? 1 : 2;
}

bool CombatHelper::isComponentStateBit8Set(WeakPtr<CombatGearPieceComponent> p_Piece)
{
  CombatGearPieceComponent* piece = p_Piece.getLive();
  // The bit meant is the value 0x8. The result is true exactly when getWeakpointState would return
  // 1 or 2.
  return piece != nullptr && (piece->getStateFlags() & kPieceIgnored) == 0u && (piece->getStateFlags() & kPieceWeakpoint) != 0u;
}

bool CombatHelper::hasDroppableItem(WeakPtr<CombatGearPieceComponent> p_Piece)
{
  CombatGearPieceComponent* piece = p_Piece.getLive();
  // The item type is tested before its flags are read, and a piece with the ignored bit fails even
  // if it carries an armour item.
  return piece != nullptr && (piece->getStateFlags() & kPieceIgnored) == 0u && piece->getItemType() != nullptr &&
         (piece->getItemType()->getItemFlags() & kItemNotArmor) == 0u;
}

bool CombatHelper::hasTargetingOffset(const WeakPtr<CombatGearPieceComponent>& p_Piece)
{
  CombatGearPieceComponent* piece = p_Piece.getLive();
  if (piece == nullptr || !piece->getWeakpointBoneName().valid())
    return false;
  const float start = piece->getWeakpointAngleStart();
  const float end = piece->getWeakpointAngleEnd();
  // The sum of squares is near zero only when both angles are, so one angle is enough: 0 and 0.5
  // give 0.25 and count as an offset.
  return start * start + end * end >= 1e-12f;
}

bool CombatHelper::isBodyPartHittableFrom(GameObject* p_Character, int32_t p_BodyPart, uint32_t p_Zone)
{
  GameObject* child = findGearPieceForBodyPart(p_Character, p_BodyPart);
  CombatGearPieceComponent* piece = child != nullptr ? child->findComponent<CombatGearPieceComponent>() : nullptr;
  // One common bit is enough: mask 6 accepts zone 4 but not zone 8.
  return piece != nullptr && (piece->getHitZoneMask() & p_Zone) != 0u;
}

bool CombatHelper::hasPrimaryBlueprintFlag(GameObject* p_Object)
{
  CharacterStatsComponent* stats = p_Object != nullptr ? p_Object->findComponent<CharacterStatsComponent>() : nullptr;
  return stats != nullptr && stats->getCharacterStatsBlueprint() != nullptr &&
         (stats->getCharacterStatsBlueprint()->getBlueprintFlags() & 0x1u) != 0u;
}

// A skill counts as blocking when a blocking name can be found for it; isHitIgnored relies on this
// for the parry window.
bool CombatHelper::isBlockingSkill(const SkillInstance* p_Skill)
{
  return blockingNameOf(p_Skill).valid();
}

bool CombatHelper::isPlayingGearChangeBlockingAnimation(GameObject* p_Character)
{
  static constexpr uint32_t kBlockingAnimations[] = {0xA367CECFu, 0x5D5FEB97u, 0xE63C6E48u,
                                                     0x0063FFD6u, 0x6EA408D0u, 0xEA8072CFu};
  // Objects without a controller are never held back, even if their skeleton plays one of the
  // listed animations.
  if (p_Character == nullptr || p_Character->findComponent<ActorControllerComponent>() == nullptr)
    return false;
  const SkeletalAnimationComponent* skeleton = p_Character->findComponent<SkeletalAnimationComponent>();
  if (skeleton == nullptr)
    return false;
  return std::any_of(std::begin(kBlockingAnimations), std::end(kBlockingAnimations),
                     [skeleton](uint32_t p_Animation) { return skeleton->isAnimationPlaying(Name32(p_Animation)) != nullptr; });
}

bool CombatHelper::isSpecialDamageSkill(const Skill* p_Skill)
{
  // A missing skill gets hash 0, which is not among the three names, so it answers false.
  const uint32_t name = p_Skill != nullptr ? p_Skill->getName().getHash() : 0u;
  return name == 0xAA68AFFFu || name == 0xEE0E5C7Du || name == 0x7C0FB26Bu;
}

bool CombatHelper::isTrackedBuffName(Name32 p_Name)
{
  // The list decides which default buffs can raise a piece to state 2 in getGearPieceBuffState.
  switch (p_Name.getHash())
  {
  case 0xBBA07DFEu:
  case 0xBBA07DF8u:
  case 0x46FB9C50u:
  case 0x46FB9C4Au:
  case 0x8DE84831u:
  case 0x3D216B42u:
    return true;
  default:
    return false;
  }
}

// Uses a straight line against the player and a curve in steps of ten levels against others. The
// level is that of the affector in the first case and of the player in the second.
float CombatHelper::getSpecialSkillDamageFactor(CombatantComponents& p_Defender)
{
  const float base = gameplayVariable(kSpecialSkillBaseVariable, 1.2f);
  if (isPlayer(objectOf(p_Defender.actorController)))
  {
    uint32_t level = 0u;
    CharacterStatsComponent* stats = p_Defender.characterStats.getLive();
    GameObject* affector = stats != nullptr ? stats->getLastElementalAffector() : nullptr;
    if (CharacterStatsComponent* affectorStats = affector != nullptr ? affector->findComponent<CharacterStatsComponent>() : nullptr)
      level = affectorStats->getCharacterLevel();
    // With base 1.2 and level 10 this is 0.2 * 10 + 1 = 3. Without an affector the level is 0 and
    // the factor 1.
    return (base - 1.0f) * static_cast<float>(level) + 1.0f;
  }
  uint32_t level = 0u;
  if (HardCodedGameplay* scripted = gameplay())
  {
    if (CharacterStatsComponent* playerStats = scripted->m_Player.characterStats.getLive())
      level = playerStats->getCharacterLevel();
  }
  // The power restarts every ten levels and each full ten adds a fixed amount, which keeps high
  // levels from growing without bound in the exponent. Base 1.2 at level 23 gives 1.728 + 2 *
  // 6.192, about 14.11.
  return std::pow(base, static_cast<float>(level % 10u)) + static_cast<float>(level / 10u) * std::pow(base, 10.0f);
}

int32_t CombatHelper::getLevelFromDataComponent(int32_t p_Default, GameObject* p_Character)
{
  GenericDataComponent* data = p_Character != nullptr ? p_Character->findComponent<GenericDataComponent>() : nullptr;
  // The default goes back unchanged, without the playthrough bonus.
  if (data == nullptr || !data->hasVariable(kLevelVariable))
    return p_Default;
  // The bonus stops at nine playthroughs, so it adds 90 at most. A stored level of 12 at
  // playthrough number 2 gives 32.
  return data->getIntVariable(kLevelVariable) + 10 * std::min(getPlaythroughNumber(), 9);
}
} // namespace Vantrel

namespace Vantrel::CombatDetail
{
// Lets a skill-based behaviour take over the wear of a piece. The references are touched only if
// both the behaviour and its data are of the skill-based classes; otherwise the caller's loss and
// multiplier stand.
void adjustGearWearForBehavior(GameObject* p_Victim, CombatGearPieceComponent* p_Piece, float& p_Loss,
                               float& p_Multiplier)
{
  AIComponent* ai = p_Victim != nullptr ? p_Victim->findComponent<AIComponent>() : nullptr;
  if (ai == nullptr)
    return;
  auto* behavior = dynamic_cast<SkillBasedAIBehavior*>(ai->getAIBehavior());
  auto* data = dynamic_cast<SkillBasedAIBehaviorData*>(ai->getAIBehaviorData());
  if (behavior != nullptr && data != nullptr)
    behavior->deferGearPieceDurabilityLoss(data, p_Piece, p_Loss, p_Multiplier);
}
} // namespace Vantrel::CombatDetail
