/*
 * Answers a spawn event either by replaying the record kept under the spawn point's name or by
 * drawing a template, four armour choices and a weapon at random. The template is spawned before
 * the catalogue is searched, because the weapon it brings sets the class a drawn weapon must have.
 * Both paths then meet to give the body parts loot types, which are read from the gear actually
 * worn, so dressing has to come first. Records live in the application module, while mutilation
 * masks are kept here under the hash of the point's name.
 */
#include "VTHardCodedGameplay.h"
#include "VTAppModuleAccess.h"

#include "VTApplicationModule.h"
#include "VTArmorItemData.h"
#include "VTItemEnums.h"
#include "VTWeaponItemData.h"

#include "TesselCoreApplication.h"
#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreGenericDataComponent.h"
#include "TesselCoreLootTypeManager.h"
#include "TesselCoreSpawnPointComponent.h"
#include "TesselMath2Util.h"

// Spawn points that dress what they spawn: a character of one of five templates in armour
// pieces and a weapon drawn from the item catalogue, remembered per spawn point so that the
// point spawns the same character again, and given loot types for what its body parts wear.

namespace Vantrel
{
using namespace Tessel::Core;
using Tessel::Math2::Util::RandUrn;

namespace
{
const Name32 kAllowedTemplatesVariable(0x66479DBAu);
const Name32 kRecordDressingVariable(0xC4E4E68Bu);
// Sets bits 0 to 7, one bit for each template index, so a point without its own mask can draw any
// of the five templates.
constexpr int32_t kAllTemplatesAllowed = 255;
constexpr uint32_t kDressableFlags = 0x1000u | 0x10000000u;
constexpr uint32_t kHeadPieceFlag = 0x20u;
constexpr uint32_t kUpperBodyPieceFlag = 0x10u;
constexpr uint32_t kArmsPieceFlag = 0x40u;
constexpr uint32_t kLegsPieceFlag = 0x08u;
constexpr uint32_t kFixedPieceFlag = 0x2000000u;
const glm::vec3 kSpawnDirection(0.0f, -1.0f, 0.0f);
constexpr uint32_t kSpawnMode = 3u;

// The values index kBodyPartChildNames, so they must stay in step with the order of that array.
enum BodyPartSlot : size_t
{
  kSlotUpperBody = 0u,
  kSlotHead = 1u,
  kSlotLeftArm = 2u,
  kSlotRightArm = 3u,
  kSlotLeftLeg = 4u,
  kSlotRightLeg = 5u,
};

// The weapon class of an item type with weapon data; false without.
bool weaponClassOf(const ItemType* p_Type, uint8_t& p_Class)
{
  const ItemTypeAdditionalData* data = p_Type != nullptr ? p_Type->getAdditionalData().getLive() : nullptr;
  // The type name is what makes the cast below valid, since armour pieces carry additional data
  // too. On false p_Class is left untouched, so callers set it beforehand.
  if (data == nullptr || data->getTypeName() != ItemDataWeapon::getStaticTypeName())
    return false;
  p_Class = static_cast<const ItemDataWeapon*>(data)->getDesc().WeaponType;
  return true;
}

// Gives null for a missing character, gear component or weapon; weaponClassOf and
// assignBodyPartLootType both accept that.
ItemType* slotZeroWeapon(GameObject* p_Character)
{
  const CombatGearComponent* gear = p_Character != nullptr ? p_Character->findComponent<CombatGearComponent>() : nullptr;
  return gear != nullptr ? gear->getCombatGearSlotItemType(0u) : nullptr;
}

void setSlotZeroWeapon(GameObject* p_Character, Name32 p_Weapon)
{
  if (CombatGearComponent* gear = p_Character != nullptr ? p_Character->findComponent<CombatGearComponent>() : nullptr)
    gear->setCombatGearSlotItemTypeName(0u, p_Weapon);
}

// Arms and legs have one name each, so the left and right side are always given the same piece.
struct Dressing
{
  Name32 head;
  Name32 upperBody;
  Name32 arms;
  Name32 legs;
};

// Parts that setBodyPartItemType refuses keep what they have, so a character can end up only
// partly redressed.
void dress(GameObject* p_Character, const Dressing& p_Dressing)
{
  const Name32(&children)[6] = HardCodedGameplay::kBodyPartChildNames;
  HardCodedGameplay::setBodyPartItemType(p_Character, children[kSlotHead], p_Dressing.head);
  HardCodedGameplay::setBodyPartItemType(p_Character, children[kSlotLeftArm], p_Dressing.arms);
  HardCodedGameplay::setBodyPartItemType(p_Character, children[kSlotRightArm], p_Dressing.arms);
  HardCodedGameplay::setBodyPartItemType(p_Character, children[kSlotUpperBody], p_Dressing.upperBody);
  HardCodedGameplay::setBodyPartItemType(p_Character, children[kSlotLeftLeg], p_Dressing.legs);
  HardCodedGameplay::setBodyPartItemType(p_Character, children[kSlotRightLeg], p_Dressing.legs);
}

// Fresh and replayed characters both come through here, so they are spawned with the same
// arguments apart from the template.
GameObject* spawnTemplate(SpawnPointComponent& p_Point, Name32 p_Template)
{
  return p_Point.spawnObject(p_Template, false, nullptr, Name32::Blank, 0u, kSpawnDirection, glm::vec3(0.0f), Name32::Blank, kSpawnMode);
}

// The catalogue's dressable pieces by body part, and its weapons of the reference class.
struct DressingUrns
{
  RandUrn<ItemType*> head;
  RandUrn<ItemType*> upperBody;
  RandUrn<ItemType*> arms;
  RandUrn<ItemType*> legs;
  RandUrn<ItemType*> weapons;
  // One empty urn is enough to give up the whole dressing. The extract calls that follow this
  // check therefore each have something to draw.
  bool anyEmpty() const { return head.empty() || upperBody.empty() || arms.empty() || legs.empty() || weapons.empty(); }
};

// Without a reference class no weapon is ever added, so anyEmpty is true and the character keeps
// its template's gear.
DressingUrns fillDressingUrns(bool p_HasReference, uint8_t p_ReferenceClass)
{
  DressingUrns urns;
  const ItemTypeManager* catalogue = ItemTypeManager::getInstance();
  for (size_t i = 0u; i < catalogue->getObjectCount(); ++i)
  {
    ItemType* type = catalogue->getByIndex(i);
    const ItemTypeAdditionalData* data = type != nullptr ? type->getAdditionalData().getLive() : nullptr;
    // Both flag bits are required, which is why the result is compared with the whole mask and not
    // with zero.
    if (data == nullptr || (type->getItemFlags() & kDressableFlags) != kDressableFlags)
      continue;
    if (data->getTypeName() == ItemDataArmorPiece::getStaticTypeName())
    {
      const uint32_t flags = type->getItemFlags();
      // A piece lands in one urn only, the first that matches. One with both 0x20 and 0x10 set
      // counts as a head piece and is never drawn for the upper body.
      if ((flags & kHeadPieceFlag) != 0u)
        urns.head.add(type);
      else if ((flags & kUpperBodyPieceFlag) != 0u)
        urns.upperBody.add(type);
      else if ((flags & kArmsPieceFlag) != 0u)
        urns.arms.add(type);
      else if ((flags & kLegsPieceFlag) != 0u)
        urns.legs.add(type);
    }
    else if (data->getTypeName() == ItemDataWeapon::getStaticTypeName())
    {
      uint8_t weaponClass = 0u;
      // Only weapons of the class the template already holds qualify, so the draw changes the
      // weapon but not its class.
      if (p_HasReference && weaponClassOf(type, weaponClass) && weaponClass == p_ReferenceClass)
        urns.weapons.add(type);
    }
  }
  return urns;
}

// Recording is the default; only a variable whose low byte is zero turns it off. A value of 1
// records, while 0 and 256 do not.
bool recordsDressing(const GameObject& p_SpawnPoint)
{
  const GenericDataComponent* data = p_SpawnPoint.findComponent<GenericDataComponent>();
  return data == nullptr || !data->hasVariable(kRecordDressingVariable) || (data->getIntVariable(kRecordDressingVariable) & 0xFF) != 0;
}

int32_t allowedTemplates(const GameObject& p_SpawnPoint)
{
  const GenericDataComponent* data = p_SpawnPoint.findComponent<GenericDataComponent>();
  return data != nullptr && data->hasVariable(kAllowedTemplatesVariable) ? data->getIntVariable(kAllowedTemplatesVariable)
                                                                          : kAllTemplatesAllowed;
}
} // namespace

// Returns true on every path, including those where nothing is spawned.
bool HardCodedGameplay::onEventSpawnDressedCharacter(const EventArgs* p_Args)
{
  auto* pointObject = p_Args != nullptr ? dynamic_cast<GameObject*>(p_Args->getSender()) : nullptr;
  SpawnPointComponent* point = pointObject != nullptr ? pointObject->findComponent<SpawnPointComponent>() : nullptr;
  // Checked before the record is looked up, so a replay is held to the point's spawn limit as
  // well.
  if (point == nullptr || point->getSpawnCount() >= point->getMaxSpawnCount())
    return true;
  const Name32 pointName = pointObject->getName();
  VantrelAppModule* module = appModule();
  const DressedSpawnRecord* record = module != nullptr ? module->findDressedSpawnRecord(pointName) : nullptr;

  GameObject* character = nullptr;
  if (record != nullptr)
  {
    // The point spawns what it spawned before, mutilation included.
    const DressedSpawnRecord replay = *record;
    // The mask is put back before the spawn, so it is already in place when the character comes
    // into being.
    m_MissingLimbMasks[pointName.getHash()] = replay.missingLimbMask;
    character = spawnTemplate(*point, replay.spawnTemplate);
    if (character == nullptr)
      return true;
    dress(character, Dressing{replay.head, replay.upperBody, replay.arms, replay.legs});
    setSlotZeroWeapon(character, replay.weapon);
  }
  else
  {
    RandUrn<uint32_t> templates;
    const int32_t allowed = allowedTemplates(*pointObject);
    for (uint32_t i = 0u; i < std::size(kDressedSpawnTemplates); ++i)
    {
      // Bit i stands for template i: a mask of 5 admits templates 0 and 2. Bits beyond the table
      // are ignored, and a mask that admits none ends the event without a spawn.
      if ((allowed & (1 << i)) != 0)
        templates.add(i);
    }
    if (templates.empty())
      return true;
    const Name32 chosenTemplate = kDressedSpawnTemplates[templates.extract()];
    character = spawnTemplate(*point, chosenTemplate);
    if (character == nullptr)
      return true;
    // Read while the character still holds the template's own weapon, because setSlotZeroWeapon
    // replaces it further down.
    uint8_t referenceClass = 0u;
    const bool hasReference = weaponClassOf(slotZeroWeapon(character), referenceClass);
    DressingUrns urns = fillDressingUrns(hasReference, referenceClass);
    // A catalogue that cannot dress every part leaves the character as its template made it.
    if (!urns.anyEmpty())
    {
      Dressing dressing;
      dressing.head = urns.head.extract()->getName();
      dressing.upperBody = urns.upperBody.extract()->getName();
      dressing.arms = urns.arms.extract()->getName();
      dressing.legs = urns.legs.extract()->getName();
      dress(character, dressing);
      const Name32 weapon = urns.weapons.extract()->getName();
      setSlotZeroWeapon(character, weapon);
      // Only a dressed character is recorded. After a failed dressing the point draws afresh next
      // time.
      if (module != nullptr && recordsDressing(*pointObject))
      {
        DressedSpawnRecord created;
        created.spawnPointName = pointName;
        created.spawnTemplate = chosenTemplate;
        created.head = dressing.head;
        created.upperBody = dressing.upperBody;
        created.arms = dressing.arms;
        created.legs = dressing.legs;
        created.weapon = weapon;
        // Uses the same key that the replay path writes, so a mutilation already known for this
        // point goes into the record.
        created.missingLimbMask = m_MissingLimbMasks[pointName.getHash()];
        module->addDressedSpawnRecord(created);
      }
    }
  }

  // The body parts' loot follows what they wear; a two-handed weapon leaves both arms.
  ItemType* weapon = slotZeroWeapon(character);
  // The weapon was read back from the character, not taken from the draw, so this also holds for
  // replays and for characters left as their template made them.
  uint8_t weaponClass = 0u;
  const bool twoHanded = weaponClassOf(weapon, weaponClass) &&
                         (weaponClass == kWeaponKindHandheld2 || weaponClass == kWeaponKindHandheld3 || weaponClass == kWeaponKindMounted2);
  // The right arm is always offered the weapon, the left only when it takes two hands. With a
  // one-handed weapon the left arm's loot comes from its own piece alone.
  ItemType* armsWeapon = twoHanded ? weapon : nullptr;
  assignBodyPartLootType(character, kBodyPartChildNames[kSlotHead], nullptr);
  assignBodyPartLootType(character, kBodyPartChildNames[kSlotLeftArm], armsWeapon);
  assignBodyPartLootType(character, kBodyPartChildNames[kSlotRightArm], weapon);
  assignBodyPartLootType(character, kBodyPartChildNames[kSlotUpperBody], nullptr);
  assignBodyPartLootType(character, kBodyPartChildNames[kSlotLeftLeg], nullptr);
  assignBodyPartLootType(character, kBodyPartChildNames[kSlotRightLeg], nullptr);
  return true;
}

// Only swaps a piece that is already there: a part without a child object, gear component or
// current item stays as it is.
void HardCodedGameplay::setBodyPartItemType(GameObject* p_Character, const Name32& p_ChildName, const Name32& p_ItemTypeName)
{
  GameObject* child = p_Character != nullptr ? p_Character->getChildByName(p_ChildName) : nullptr;
  CombatGearPieceComponent* piece = child != nullptr ? child->findComponent<CombatGearPieceComponent>() : nullptr;
  const ItemType* current = piece != nullptr ? piece->getItemType() : nullptr;
  // Pieces with the fixed flag are never exchanged, whatever was drawn or recorded.
  if (current == nullptr || (current->getItemFlags() & kFixedPieceFlag) != 0u)
    return;
  piece->setItemTypeName(p_ItemTypeName);
}

// Builds or reuses a loot type named after what it drops and makes it the initial loot of the body
// part's own inventory.
void HardCodedGameplay::assignBodyPartLootType(GameObject* p_Character, const Name32& p_ChildName, ItemType* p_Weapon)
{
  GameObject* child = p_Character != nullptr ? p_Character->getChildByName(p_ChildName) : nullptr;
  const CombatGearPieceComponent* piece = child != nullptr ? child->findComponent<CombatGearPieceComponent>() : nullptr;
  const ItemType* item = piece != nullptr ? piece->getItemType() : nullptr;
  // A part that wears nothing gets no loot type, not even for a weapon passed in.
  if (item == nullptr)
    return;
  // A fixed piece does not drop itself, but its part can still drop the weapon.
  const bool usePiece = (item->getItemFlags() & kFixedPieceFlag) == 0u && item->getDropItemName().valid();
  const bool useWeapon = p_Weapon != nullptr && p_Weapon->getDropItemName().valid();
  if (!usePiece && !useWeapon)
    return;
  // The name follows from the drop items alone, so characters with the same piece and weapon share
  // one loot type.
  const Name32 name = usePiece && useWeapon ? item->getDropItemName().combineWith(p_Weapon->getDropItemName())
                                            : (usePiece ? item->getDropItemName() : p_Weapon->getDropItemName());
  LootTypeManager* loot = LootTypeManager::getInstance();
  // Creating only when the name is unknown keeps a repeated combination from being registered
  // twice.
  if (loot->getByName(name) == nullptr)
  {
    LootTypeDesc desc;
    desc.name = name;
    if (usePiece)
      desc.items.push_back(LootTypeItemDesc{item->getDropItemName()});
    if (useWeapon)
      desc.items.push_back(LootTypeItemDesc{p_Weapon->getDropItemName()});
    loot->createFromDescription(desc);
  }
  if (InventoryComponent* inventory = child->findComponent<InventoryComponent>())
    inventory->setInitialLootTypeName(name);
}
} // namespace Vantrel
