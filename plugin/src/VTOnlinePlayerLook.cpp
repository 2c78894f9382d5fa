// A player's look and gear as other players see them: what is captured from the local player
// for the master server and what a received record puts on a character of the level.

#include "VTOnlinePlayerLook.h"

#include "VTBaseDroneAIBehavior.h"
#include "VTGameObjectNames.h"
#include "VTGameVariableNames.h"
#include "VTHardCodedGameplay.h"

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreAIComponent.h"
#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreCombatGearPieceComponent.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreGenericDataComponent.h"
#include "TesselCoreItem.h"
#include "TesselCoreMorphMeshComponent.h"
#include "TesselFoundationStringUtil.h"

#include <cstdlib>

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
const Name32 kExoLevelProperty(0x23120CA0u);
// The head attachments that count as the look's one attachment (beards and the like).
const Name32 kHeadAttachmentType(0xCD933236u);
// About 1/255, which turns a colour byte back into the range 0 to 1.
constexpr float kInverse255 = 0.003921569f;

// The armour children in the record's order: arms, legs, upper and lower body, head.
const Name32 kArmorChildren[7] = {Name32(0xAAA4A629u), Name32(0xAAA4A62Fu), Name32(0x35FFC47Bu), Name32(0x35FFC481u),
                                  Name32("upperbody"), Name32("lowerbody"), Name32("head")};
// Positions in both kArmorChildren and the record's gearPieces. The three must keep the same
// order, or a piece captured from one child would be put on another.
enum eArmorField : uint32_t
{
  kArmL = 0u,
  kArmR = 1u,
  kLegL = 2u,
  kLegR = 3u,
  kUpperbody = 4u,
  kLowerbody = 5u,
  kHead = 6u
};

// One weapon class: the bit tested in the item flags and the name of the selector it stands for.
struct SkillSelectorBit
{
  uint32_t flag;
  const char* selector;
};
// The weapon classes by their item type's flag bit; the first set bit in this order wins.
const SkillSelectorBit kWeaponSkillSelectors[] = {
    {0x8000u, "hero_hand1"},     {0x10000u, "hero_hand2"},    {0x20000u, "hero_hand3"},  {0x1u, "hero_hand4"},
    {0x4u, "hero_hand5"},        {0x80u, "hero_hand6"},       {0x40000u, "hero_mounted1"}, {0x80000u, "hero_mounted2"},
    {0x100u, "hero_mounted3"},   {0x800000u, "hero_mounted4"}};

// The head's morph mesh when the character has a "head" child with a live one.
MorphMeshComponent* headMorphMesh(GameObject* p_Character)
{
  // The null check lets callers pass a missing character and test only the returned mesh.
  GameObject* head = p_Character != nullptr ? p_Character->getChildByName(kHeadChild) : nullptr;
  return head != nullptr ? head->findComponent<MorphMeshComponent>() : nullptr;
}

// The same index means a different entry in the female and male tables, so capture and apply must
// both choose by the record's variant.
const LookTable<Name32>& headConfigurations(bool p_Female)
{
  return p_Female ? kFemalePresetHeadConfigurations : kMalePresetHeadConfigurations;
}
const LookTable<Name32>& faceMaterials(bool p_Female) { return p_Female ? kFemalePresetFaceMaterials : kMalePresetFaceMaterials; }
const LookTable<Name32>& hairModels(bool p_Female) { return p_Female ? kFemaleHairModelNames : kMaleHairModelNames; }

uint32_t packComponent(float p_Value, uint32_t p_Shift)
{
  // Truncated to an integer first; only its low eight bits travel.
  const int32_t value = static_cast<int32_t>(p_Value * 255.0f);
  // For example, 0.5 gives 127.5, cut to 127 (0x7F); with a shift of 24 it becomes 0x7F000000. The
  // mask keeps a component from spilling into its neighbours' bytes.
  return (static_cast<uint32_t>(value) & 0xFFu) << p_Shift;
}
} // namespace

// Red takes the top byte and alpha the lowest: (1, 0.5, 0, 1) becomes 0xFF7F00FF. unpackLookColour
// relies on this order.
uint32_t packLookColour(const glm::vec4& p_Colour)
{
  return packComponent(p_Colour.r, 24u) | packComponent(p_Colour.g, 16u) | packComponent(p_Colour.b, 8u) |
         packComponent(p_Colour.a, 0u);
}

// Undoes packLookColour except for the fraction lost there: a component of 0.5 travels as 127 and
// comes back as about 0.498.
glm::vec4 unpackLookColour(uint32_t p_Packed)
{
  return glm::vec4(static_cast<float>((p_Packed >> 24u) & 0xFFu) * kInverse255,
                   static_cast<float>((p_Packed >> 16u) & 0xFFu) * kInverse255,
                   static_cast<float>((p_Packed >> 8u) & 0xFFu) * kInverse255, static_cast<float>(p_Packed & 0xFFu) * kInverse255);
}

// The table's order decides, not the bit's value: flags 0x8004 give "hero_hand1", because 0x8000
// is listed before 0x4. Without a known bit the result is Blank, which is why applyPlayerGear
// tests it before use.
Name32 getWeaponSkillSelectorName(uint32_t p_WeaponFlags)
{
  for (const SkillSelectorBit& entry : kWeaponSkillSelectors)
  {
    if ((p_WeaponFlags & entry.flag) != 0u)
      return Name32(entry.selector);
  }
  return Name32::Blank;
}

// A name that isn't in the table gives 0, the same as the first entry, so the receiver can't tell
// the two apart and uses the first entry.
uint8_t findNameIndex(const LookTable<Name32>& p_Names, Name32 p_Name)
{
  // Positions travel as one byte; the tables are far shorter than that.
  const size_t count = p_Names.size() < 256u ? p_Names.size() : 256u;
  for (size_t i = 0u; i < count; ++i)
  {
    if (p_Names[i] == p_Name)
      return static_cast<uint8_t>(i);
  }
  return 0u;
}

// Without the data component or a head mesh the record stays exactly as the caller passed it, so
// it has to hold usable values beforehand.
void capturePlayerLook(GameObject* p_Character, OnlinePlayerLookRecord& p_Look)
{
  const GenericDataComponent* data = p_Character != nullptr ? p_Character->findComponent<GenericDataComponent>() : nullptr;
  MorphMeshComponent* head = headMorphMesh(p_Character);
  if (data == nullptr || head == nullptr)
    return;
  // Only the low byte of the variable counts: 1 is true, while 0x100 would be false. It is read
  // first because it picks the tables for the searches below.
  p_Look.variant = (data->getIntVariable(kFemaleVariable) & 0xFF) != 0;
  const bool female = p_Look.variant;
  p_Look.baseMesh = findNameIndex(headConfigurations(female), head->getBaseMorphMeshConfigurationName());
  p_Look.face = findNameIndex(faceMaterials(female), head->getFaceMaterialName());
  p_Look.hair = findNameIndex(hairModels(female), head->getHairModelName());
  // Stands when no attachment of the wanted type is in the table.
  p_Look.attachment = 0u;
  for (const MorphMeshComponent::AttachmentMorphMesh& attachment : head->getAttachmentMorphMeshNameArray())
  {
    if (attachment.getTypeName() != kHeadAttachmentType)
      continue;
    for (size_t i = 0u; i < kAttachmentMorphMeshNames.size(); ++i)
    {
      if (kAttachmentMorphMeshNames[i] == attachment.getAttachmentName())
      {
        // The break leaves only the search through the names; a later attachment of the same type
        // overwrites this one, so the last match is kept.
        p_Look.attachment = static_cast<uint8_t>(i);
        break;
      }
    }
  }
  p_Look.skinTint = packLookColour(head->getSkinTint());
  p_Look.hairTint = packLookColour(head->getHairTint());
  p_Look.eyeTint = packLookColour(head->getEyeTint());
  p_Look.eyebrowTint = packLookColour(head->getEyebrowTint());
  p_Look.age = head->getMorphMeshAge();
  // Comes from the game's current outfit rather than from p_Character, and is cut to one byte.
  p_Look.outfit = static_cast<uint8_t>(HardCodedGameplay::getCurrentOutfitIdx());
}

// Item names travel as their hashes, and applyPlayerGear rebuilds the names from them. A missing
// component gives the hash of Blank instead of leaving an old value; only a null character leaves
// the record as it was.
void capturePlayerGear(GameObject* p_Character, GameObject* p_Drone, OnlinePlayerGearRecord& p_Gear)
{
  if (p_Character == nullptr)
    return;
  const CombatGearComponent* gear = p_Character->findComponent<CombatGearComponent>();
  p_Gear.weapon = gear != nullptr ? gear->getCombatGearSlotItemTypeName(0u).getHash() : Name32::Blank.getHash();

  // Written first, so that a missing drone, AI component or drone data leaves Blank.
  p_Gear.droneType = Name32::Blank.getHash();
  const AIComponent* ai = p_Drone != nullptr ? p_Drone->findComponent<AIComponent>() : nullptr;
  if (ai != nullptr)
  {
    // The cast gives null for behaviour data of another kind, which then counts as no drone.
    if (const auto* drone = dynamic_cast<const BaseDroneAIBehaviorData*>(ai->getAIBehaviorData()))
      p_Gear.droneType = drone->getDroneItemName().getHash();
  }

  // A child without a piece wears nothing there.
  for (uint32_t i = 0u; i < 7u; ++i)
  {
    GameObject* child = p_Character->getChildByName(kArmorChildren[i]);
    const CombatGearPieceComponent* piece = child != nullptr ? child->findComponent<CombatGearPieceComponent>() : nullptr;
    p_Gear.gearPieces[i] = piece != nullptr ? piece->getItemTypeName().getHash() : Name32::Blank.getHash();
  }

  // The exo level is kept as a property of the character; its text form is a decimal integer.
  const Tessel::Foundation::String text = p_Character->get(kExoLevelProperty);
  // Text that doesn't start with a number gives 0.
  p_Gear.gearValue = static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

// The table positions come from a received record, so each is checked against its table before
// use. An unknown base mesh ends the whole call, the outfit included; an unknown face or hair only
// leaves the present one in place.
void applyPlayerLook(GameObject* p_Character, const OnlinePlayerLookRecord& p_Look)
{
  MorphMeshComponent* head = headMorphMesh(p_Character);
  if (head == nullptr)
    return;
  const bool female = p_Look.variant;
  const LookTable<Name32>& configurations = headConfigurations(female);
  // Without a known head the rest of the look has nothing to sit on.
  if (p_Look.baseMesh >= configurations.size())
    return;
  head->setBaseMorphMeshConfigurationName(configurations[p_Look.baseMesh]);
  const LookTable<Name32>& faces = faceMaterials(female);
  if (p_Look.face < faces.size())
    head->setFaceMaterialName(faces[p_Look.face]);
  const LookTable<Name32>& hairs = hairModels(female);
  if (p_Look.hair < hairs.size())
    head->setHairModelName(hairs[p_Look.hair]);

  // Cleared first, so that an attachment from an earlier look doesn't stay when the record has
  // none.
  head->clearAttachmentMorphMeshList();
  if (p_Look.attachment < kAttachmentMorphMeshNames.size() && kAttachmentMorphMeshNames[p_Look.attachment].valid())
  {
    head->addAttachmentMorphMesh(kAttachmentMorphMeshNames[p_Look.attachment], MorphMeshComponent::kInvalidRendererHandle);
    // The list was emptied just before, so its front is the attachment added above. It takes the
    // hair's tint, as the record holds no colour of its own for it.
    if (!head->getAttachmentMorphMeshNameArray().empty())
      head->getAttachmentMorphMeshNameArray().front().setAttachmentTint(unpackLookColour(p_Look.hairTint));
  }

  head->setSkinTint(unpackLookColour(p_Look.skinTint));
  head->setHairTint(unpackLookColour(p_Look.hairTint));
  head->setEyeTint(unpackLookColour(p_Look.eyeTint));
  head->setEyebrowTint(unpackLookColour(p_Look.eyebrowTint));
  head->setMorphMeshAge(p_Look.age);
  head->setMorphMeshDisplacementAge(p_Look.age);
  // Called once, after all the head's values are set, so that the rebuilt meshes take in all of
  // them.
  head->regenerateHeadAndAttachmentMorphMeshes();

  HardCodedGameplay::applyOutfitToCharacter(p_Character, p_Look.outfit, female);
}

// The weapon needs the gear component, but the armour pieces sit on the children and are set even
// without it.
void applyPlayerGear(GameObject* p_Character, const OnlinePlayerGearRecord& p_Gear)
{
  if (p_Character == nullptr)
    return;
  if (CombatGearComponent* gear = p_Character->findComponent<CombatGearComponent>())
  {
    // The reset precedes the record's weapon, so that the weapon is set on gear already cleared.
    gear->resetCombatGear();
    gear->setCombatGearSlotItemTypeName(0u, Name32(p_Gear.weapon));
    ActorControllerComponent* actor = p_Character->findComponent<ActorControllerComponent>();
    // The record holds only the weapon's name, so its flags are read back from the item type now
    // equipped. An unknown weapon or class leaves the actor's skill selector unchanged.
    const ItemType* weapon = gear->getEquippedWeaponItemType(0u);
    if (actor != nullptr && weapon != nullptr)
    {
      const Name32 selector = getWeaponSkillSelectorName(weapon->getItemFlags());
      if (selector.valid())
        actor->setSkillSelectorName(selector);
    }
  }
  // A Blank name is passed on like any other, so a slot that was empty on the owner replaces what
  // the character wore there.
  equipArmorPiece(p_Character, kArmorChildren[kArmL], Name32(p_Gear.gearPieces[kArmL]));
  equipArmorPiece(p_Character, kArmorChildren[kArmR], Name32(p_Gear.gearPieces[kArmR]));
  equipArmorPiece(p_Character, kArmorChildren[kHead], Name32(p_Gear.gearPieces[kHead]));
  equipArmorPiece(p_Character, kArmorChildren[kLegL], Name32(p_Gear.gearPieces[kLegL]));
  equipArmorPiece(p_Character, kArmorChildren[kLegR], Name32(p_Gear.gearPieces[kLegR]));
  equipArmorPiece(p_Character, kArmorChildren[kUpperbody], Name32(p_Gear.gearPieces[kUpperbody]));
}

// A character that lacks the child or its gear piece component is skipped quietly, so callers
// needn't check which parts it has.
void equipArmorPiece(GameObject* p_Character, Name32 p_Child, Name32 p_ItemType)
{
  GameObject* child = p_Character != nullptr ? p_Character->getChildByName(p_Child) : nullptr;
  CombatGearPieceComponent* piece = child != nullptr ? child->findComponent<CombatGearPieceComponent>() : nullptr;
  if (piece != nullptr)
    piece->setItemTypeName(p_ItemType);
}
} // namespace Vantrel
