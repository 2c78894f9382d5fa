/*
 * Runs two steps on a spawned character from onSpawnedObjectAboutToBeLoaded. The first copies weak
 * point settings from the scheme named by the character's stats blueprint onto the child pieces
 * that the scheme lists. The second runs only if the character's data variables ask for it: it
 * looks up a limb mask, one bit for each slot from 0 to 5, or has drawMissingLimbMask draw one,
 * and plays an action sequence for each set bit. Masks are kept in m_MissingLimbMasks under the
 * hash of the spawner's name.
 */
#include "VTHardCodedGameplay.h"

#include "TesselCoreCombat.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreGenericDataComponent.h"
#include "TesselCoreLog.h"
#include "TesselCoreWeakpointSchemeManager.h"
#include "TesselMath2Util.h"

#include <algorithm>

// What a spawned character gets just before it is loaded: the weak points its kind's scheme
// gives its gear pieces, and, when its data asks for it, limbs it lacks. The missing limbs are
// drawn once per spawn point and kept, so the same point always yields the same mutilation.

namespace Vantrel
{
using namespace Tessel::Core;
using Tessel::Math2::Util::RandUrn;

namespace
{
const Name32 kWeakpointAppliedEvent(0x1E9BE587u);
const Name32 kMissingLimbsVariable(0x408CED38u);
const Name32 kLeastLimbsKeptVariable(0xFD663371u);
const Name32 kMostLimbsKeptVariable(0xFD5E3183u);
const Name32 kPairedLossVariable(0xAC065C5Eu);
const Name32 kProtectedSlotsVariable(0xEDEA9958u);
constexpr int32_t kLimbSlotCount = 6;

void logSpawnRule(const char* p_Function, int p_Line, int p_Level, const Tessel::Foundation::String& p_Text)
{
  if (Log* log = LogManager::getDefaultLog())
    log->logMessage(__FILE__, p_Function, p_Line, p_Level, p_Text);
}

// A null data component and an absent variable both give the default, so callers can pass the
// result of findComponent on unchecked.
int32_t intVariable(const GenericDataComponent* p_Data, Name32 p_Name, int32_t p_Default)
{
  return p_Data != nullptr && p_Data->hasVariable(p_Name) ? p_Data->getIntVariable(p_Name) : p_Default;
}

bool boolVariable(const GenericDataComponent* p_Data, Name32 p_Name)
{
  // Only the low byte decides: 1 and 255 read as true, while 256 reads as false because 256 & 0xFF
  // is 0. An absent variable reads as false.
  return (intVariable(p_Data, p_Name, 0) & 0xFF) != 0;
}

// The name of the item type the slot's piece wears: its type's, else the name it was given.
Name32 pieceItemTypeName(const CombatGearPieceComponent& p_Piece)
{
  const ItemType* type = p_Piece.getItemType();
  return type != nullptr ? type->getName() : p_Piece.getItemTypeName();
}

void applyWeakpointScheme(GameObject& p_Character)
{
  const CharacterStatsComponent* stats = p_Character.findComponent<CharacterStatsComponent>();
  const CharacterStatsBlueprint* blueprint = stats != nullptr ? stats->getCharacterStatsBlueprint() : nullptr;
  // Without stats or a blueprint the name stays blank, which ends the function silently; only a
  // name that is set but unknown to the manager gets logged.
  const Name32 schemeName = blueprint != nullptr ? blueprint->getWeakpointSchemeName() : Name32::Blank;
  if (!schemeName.valid())
    return;
  const WeakpointScheme* scheme = WeakpointSchemeManager::getInstance()->getByName(schemeName);
  if (scheme == nullptr)
  {
    logSpawnRule("Vantrel::HardCodedGameplay::onSpawnedObjectAboutToBeLoaded", __LINE__, 2,
                 Tessel::Foundation::String("The scheme requested doesn't exists in the WeakpointSchemeManager! WeakpointScheme:") +
                     schemeName.getString());
    return;
  }
  for (uint32_t i = 0u; i < p_Character.getChildCount(); ++i)
  {
    GameObject* child = p_Character.getChildByIndex(i);
    // Entries are matched by the child's name within its parent. A non-null entry implies a
    // non-null child, which is why the next line may use child after testing entry alone.
    const WeakpointSchemeEntry* entry = child != nullptr ? scheme->getWeakpointFromNameAsChild(child->getNameAsChild()) : nullptr;
    CombatGearPieceComponent* piece = entry != nullptr ? child->findComponent<CombatGearPieceComponent>() : nullptr;
    if (piece == nullptr)
      continue;
    piece->setWeakpointBoneName(entry->boneName);
    piece->setWeakpointFinishedEventName(entry->finishedEventName);
    piece->setWeakpointNameStringID(entry->nameStringID);
    piece->setWeakpointSlot(entry->slot);
    piece->setHitZoneMask(entry->hitZoneMask);
    piece->setWeakpointEnabled(entry->enabled != 0);
    piece->setWeakpointCanBeFinished(entry->canBeFinished != 0);
    piece->setWeakpointAngleRange(entry->angleRange[0], entry->angleRange[1]);
    // Fired after the last setter, so a listener on the piece finds the whole entry applied.
    child->fireEvent(kWeakpointAppliedEvent, nullptr);
  }
}
} // namespace

uint32_t HardCodedGameplay::drawMissingLimbMask(GameObject* p_Character)
{
  const GenericDataComponent* data = p_Character != nullptr ? p_Character->findComponent<GenericDataComponent>() : nullptr;
  // Both bounds default to 0, so a character that gives neither keeps 0 limbs and has 6 to remove.
  int32_t least = intVariable(data, kLeastLimbsKeptVariable, 0);
  int32_t most = intVariable(data, kMostLimbsKeptVariable, 0);
  // A character has six limbs: bounds beyond them or in reverse order would remove a negative
  // number of limbs, so they are brought into order within 0 to 6.
  if (least < 0 || least > kLimbSlotCount || most < 0 || most > kLimbSlotCount || least > most)
  {
    logSpawnRule("Vantrel::HardCodedGameplay::drawMissingLimbMask", __LINE__, 1,
                 Tessel::Foundation::String("The limbs kept by '") + p_Character->getName().getString() + "' range from " +
                     std::to_string(least).c_str() + " to " + std::to_string(most).c_str() +
                     ", which is not an ordered range within 0 to 6; the range is clamped and ordered.");
    // Clamping comes before ordering: 8 and -1 become 6 and 0, then swap to the range 0 to 6.
    least = std::clamp(least, 0, kLimbSlotCount);
    most = std::clamp(most, 0, kLimbSlotCount);
    if (least > most)
      std::swap(least, most);
  }
  const int32_t keep = Tessel::Math2::Util::randomInt(least, most);
  const int32_t remove = kLimbSlotCount - keep;
  const bool paired = boolVariable(data, kPairedLossVariable);
  // Bit n protects slot n: a value of 5 (binary 101) protects slots 0 and 2, and the default 0
  // protects none.
  const uint32_t protectedSlots = static_cast<uint32_t>(intVariable(data, kProtectedSlotsVariable, 0));

  uint32_t mask = 0u;
  if (remove <= 0)
    return mask;
  // Only armoured limbs that are there and not protected can be lost.
  RandUrn<int32_t> candidates;
  for (int32_t slot = 0; slot < kLimbSlotCount; ++slot)
  {
    if ((protectedSlots & (1u << slot)) != 0u)
      continue;
    const GameObject* child = p_Character->getChildByName(kBodyPartChildNames[slot]);
    const CombatGearPieceComponent* piece = child != nullptr ? child->findComponent<CombatGearPieceComponent>() : nullptr;
    // A slot with no child, no gear piece or no item type name ends up blank and is not a
    // candidate; neither is one wearing the slot's entry in kNoDefenseArmorPieces.
    const Name32 wearing = piece != nullptr ? pieceItemTypeName(*piece) : Name32::Blank;
    if (wearing.valid() && wearing != kNoDefenseArmorPieces[slot])
      candidates.add(slot);
  }
  int32_t removed = 0;
  // Stops at the wanted number or when the urn is empty, so fewer limbs than wanted may go.
  // Example with paired loss and remove = 3: drawing slot 2 also takes 4 (removed = 2), drawing 3
  // is passed over because its pair needs two, and drawing 0 completes the three, giving mask
  // 0x15.
  while (removed < remove && !candidates.empty())
  {
    const int32_t slot = candidates.extract();
    const uint32_t bit = 1u << slot;
    // A slot taken earlier as a partner can still be in the urn; counting it again would end the
    // loop too soon.
    if ((mask & bit) != 0u)
      continue;
    const bool arm = slot == 2 || slot == 3;
    const bool leg = slot == 4 || slot == 5;
    if (paired && (arm || leg))
    {
      // Slot 2 pairs with 4 and slot 3 with 5, in both directions. If the partner is protected,
      // the drawn limb goes alone.
      const int32_t partner = arm ? slot + 2 : slot - 2;
      const uint32_t partnerBit = 1u << partner;
      if ((protectedSlots & partnerBit) == 0u)
      {
        // A pair does not fit into the one removal left: the limb stays.
        if (remove - removed == 1)
          continue;
        if ((mask & partnerBit) == 0u)
        {
          mask |= partnerBit;
          ++removed;
        }
      }
    }
    mask |= bit;
    ++removed;
  }
  return mask;
}

bool HardCodedGameplay::onSpawnedObjectAboutToBeLoaded(const EventArgs* p_Args)
{
  const auto* args = dynamic_cast<const ObjectEventArgs*>(p_Args);
  auto* character = args != nullptr ? dynamic_cast<GameObject*>(args->getObject()) : nullptr;
  if (character == nullptr)
    return false;
  applyWeakpointScheme(*character);

  const GenericDataComponent* data = character->findComponent<GenericDataComponent>();
  if (!boolVariable(data, kMissingLimbsVariable))
    return false;
  const Object* spawner = args->getSender();
  // Spawns without a sender all share key 0, and therefore one mask.
  const uint32_t key = spawner != nullptr ? spawner->getName().getHash() : 0u;
  const auto known = m_MissingLimbMasks.find(key);
  // The test is for an entry, not for a non-zero mask, so a stored result of no missing limbs is
  // reused as well instead of being drawn again.
  const uint32_t mask = known != m_MissingLimbMasks.end() ? known->second : drawMissingLimbMask(character);
  m_MissingLimbMasks[key] = mask;
  for (int32_t slot = 0; slot < kLimbSlotCount; ++slot)
  {
    if ((mask & (1u << slot)) != 0u)
      TimedActionSequenceManager::getInstance()->playActionSequence(kMissingLimbSequences[slot], character, 0u);
  }
  // True means that the missing limb rule applied, even if the mask is 0 and no sequence was
  // played; applying weak points alone returns false.
  return true;
}
} // namespace Vantrel
