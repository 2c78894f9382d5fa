// Characters that spawn points create: dressed from the item catalogue and remembered per
// point, given loot types for what their body parts wear, weak points from their kind's
// scheme and missing limbs drawn once per point.

#include "VTHardCodedGameplay.h"
#include "VTApplicationModule.h"
#include "VTArmorItemData.h"
#include "VTItemEnums.h"
#include "VTTestWorld.h"
#include "VTWeaponItemData.h"

#include "VTCombatHelper.h"

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCharacterStatsBlueprintManager.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreCombatGearPieceComponent.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreLootTypeManager.h"
#include "TesselCoreSpawnPointComponent.h"
#include "TesselCoreSpecialGameplayObjectsManager.h"
#include "TesselCoreWeakpointSchemeManager.h"
#include "TesselMath2Util.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <bitset>
#include <string>
#include <vector>

namespace spawned_character_test
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Vantrel::HardCodedGameplay;

// Event names come as raw hash numbers or as text. fireSpawn raises this one on the spawn point
// and expects the character to be there as soon as fireEvent returns.
const Name32 kSpawnDressedEvent(0x38A0ABF6u);
const Name32 kAboutToBeLoaded("EventSpawnedObjectAboutToBeLoaded");
const Name32 kWeakpointApplied(0x1E9BE587u);

// Body-part slots: 0 upper body, 1 head, 2 left arm, 3 right arm, 4 left leg, 5 right leg.
const char* const kSlotChildren[6] = {"upperbody", "head", "0xAAA4A629", "0xAAA4A62F", "0x35FFC47B", "0x35FFC481"};
// Runs parallel to the slot children, so both are indexed by slot. Arms share one item and legs
// another, which means a walk over this array meets those two names twice.
const char* const kNoDefense[6] = {"item_armor_piece_no_defense_body", "item_armor_piece_no_defense_head",
                                   "item_armor_piece_no_defense_arms", "item_armor_piece_no_defense_arms",
                                   "item_armor_piece_no_defense_legs", "item_armor_piece_no_defense_legs"};

// Every template: a character with its gear, its data and its six body parts in their
// no-defense pieces, holding the plain sword.
std::string templatesJson(const std::string& p_Variables)
{
  // Some child names are hash values written as text, such as "0xAAA4A629". Code that looks these
  // children up has to go through Name32::fromText, as wornAt and lootAt do.
  std::string children;
  for (int slot = 0; slot < 6; ++slot)
  {
    children += std::string(slot == 0 ? "" : ",") + "{\"name\": \"" + kSlotChildren[slot] +
                "\", \"components\": [\"CombatGearPiece\", \"Inventory\"], \"itemType\": \"" + kNoDefense[slot] + "\"}";
  }
  // The test that allows only bit 2 of the template mask expects 0xD9120186, the third name here.
  std::string objects;
  for (const char* name : {"0xD9120184", "0xD9120185", "0xD9120186", "0xA04F1CB7", "0xA04F1CB8"})
  {
    // The variables are pasted between the braces unchanged, so the caller passes comma-separated
    // JSON members without braces of their own. An empty string gives an empty object.
    objects += std::string(objects.empty() ? "" : ",") + "{\"name\": \"" + name +
               "\", \"components\": [\"Node\", \"CombatGear\", \"GenericData\"], \"gearSlots\": [\"plain_sword\"], "
               "\"intVariables\": {" + p_Variables + "}, \"children\": [" + children + "]}";
  }
  return "{\"objects\": [" + objects + "]}";
}

// The lines the default log receives while the recorder lives.
class LogLines
{
public:
  // Installing a listener hands back the one it replaces, which is kept for the destructor to put
  // back.
  explicit LogLines(Log* p_Log) : m_Log(p_Log)
  {
    m_Previous = m_Log->setListener([this](const LogEntry& p_Entry) { m_Entries.push_back(p_Entry); });
  }
  // Recorders must end in the reverse order of their creation, otherwise one that has already
  // ended would be put back as the listener.
  ~LogLines() { m_Log->setListener(m_Previous); }
  // The listener captures this, so a copy would record nothing itself, and its destructor would
  // put the previous listener back while the original still lives.
  LogLines(const LogLines&) = delete;
  LogLines& operator=(const LogLines&) = delete;
  size_t size() const { return m_Entries.size(); }
  // Counts exact matches of the whole message at exactly this level; a message that merely
  // contains the text does not count.
  size_t count(const std::string& p_Text, int p_Level) const
  {
    size_t found = 0u;
    for (const LogEntry& entry : m_Entries)
      found += entry.text.c_str() == p_Text && entry.level == p_Level ? 1u : 0u;
    return found;
  }

private:
  Log* m_Log;
  Log::Listener m_Previous;
  std::vector<LogEntry> m_Entries;
};

// The object takes the component through a Ptr; the raw pointer returned is for setting it up and
// is good for as long as the object keeps the component.
template <typename T>
T* give(GameObject& p_Object)
{
  T* component = new T();
  p_Object.addComponent(Ptr<GameObjectComponent>(component));
  return component;
}

// Fixture with one spawn point in a main level of its own. The item, template, scheme and loot
// managers are shared by the whole process, so the constructor fills what the tests need and the
// destructor empties it. Tests drive the gameplay code by firing events on the point and then read
// the spawned character, the module's records and the managers.
class SpawnedCharacterWorld : public ::testing::Test
{
public:
  SpawnedCharacterWorld()
  {
    // The dressing draws from the process's integer generator, which earlier tests advance:
    // each test starts it where a run starts it.
    Tessel::Math2::Util::Detail::randomIntState() = 42u;
    // The point is a member built before this body runs; it joins the level once the level is the
    // main one.
    level = Ptr<Level>(new Level(Name32("spawn_level")));
    LevelManager::getInstance()->setMainLevel(level);
    level->addObject(point);
    give<NodeComponent>(*point);
    give<GenericDataComponent>(*point);
    // Two is what the dressing test counts on: one spawn that draws, one that replays the record,
    // and a third that is refused.
    give<SpawnPointComponent>(*point)->setMaxSpawnCount(2u);
    // The draws are the fixture's catalogue's alone, not the shipped one's dressable items.
    ItemTypeManager::getInstance()->clear();
    // The catalogue goes in before the templates, whose body parts and gear slot name its items.
    addCatalogue(true);
    loadTemplates("");
  }
  ~SpawnedCharacterWorld() override
  {
    // These managers outlive the fixture, so whatever stayed in them would be seen by the next
    // test in the process.
    SpecialGameplayObjectsManager::clear();
    WeakpointSchemeManager::getInstance()->clear();
    LootTypeManager::getInstance()->clear();
    ItemTypeManager::getInstance()->clear();
    TimedActionSequenceManager::getInstance()->clear();
    LevelManager::getInstance()->setMainLevel(Ptr<Level>());
  }

  // Both bits are set on the items meant to be drawn. The body part is a further bit: 0x20 for
  // helm, 0x10 for chest, 0x40 for arms and 0x08 for legs.
  static constexpr uint32_t kDressable = 0x1000u | 0x10000000u;

  // The no-defense pieces and the plain sword the templates wear, the dressable pieces and
  // weapons, and pieces that cannot be drawn.
  static void addCatalogue(bool p_WithLegs)
  {
    // The arms and legs names are each added twice, so adding a name again, and creating its
    // additional data again, has to succeed.
    for (const char* piece : kNoDefense)
      addArmor(piece, 0u, "");
    // The sword carries no dressable bits, so a character found holding sword_b must have been
    // dressed. Its kind decides which weapons may replace it.
    addWeapon("plain_sword", 0u, Vantrel::kWeaponKindHandheld1, "");
    // With one drawable piece per part, the tests can name the exact outcome whatever number the
    // generator gives. A second dressable helm would make the expected helm_a a matter of chance.
    addArmor("helm_a", kDressable | 0x20u, "drop_helm");
    addArmor("chest_a", kDressable | 0x10u, "drop_chest");
    addArmor("arms_a", kDressable | 0x40u, "drop_arms");
    if (p_WithLegs)
      addArmor("legs_a", kDressable | 0x08u, "drop_legs");
    // Lacks the dressable bits, so a draw cannot give it. A character that wears it got it from
    // the spawn record.
    addArmor("helm_loose", 0x20u, "drop_helm");
    // Has every bit of helm_a plus 0x2000000, which keeps it out of the draw. The body-part test
    // also uses it as a worn piece that cannot be replaced.
    addArmor("helm_fixed", kDressable | 0x20u | 0x2000000u, "drop_helm");
    // Two weapons are dressable, but sword_b alone shares the plain sword's kind. The axe checks
    // that the draw respects the kind.
    addWeapon("sword_b", kDressable, Vantrel::kWeaponKindHandheld1, "drop_sword");
    addWeapon("axe_two_handed", kDressable, Vantrel::kWeaponKindHandheld2, "drop_axe");
  }

  static void addArmor(const char* p_Name, uint32_t p_Flags, const char* p_Drop)
  {
    // A fatal assertion returns from the function it stands in, not from the test, and needs that
    // function to return void. If creating the data fails here, the test is marked failed but goes
    // on.
    ItemType* type = ItemTypeManager::getInstance()->addItemType(Name32(p_Name), p_Flags);
    Vantrel::ItemDataArmorPieceDesc desc;
    ASSERT_TRUE(type->createAdditionalData(Name32("ItemDataArmorPiece"), &desc));
    if (p_Drop[0] != '\0')
      type->setDropItemName(Name32(p_Drop));
  }
  static void addWeapon(const char* p_Name, uint32_t p_Flags, uint8_t p_Class, const char* p_Drop)
  {
    // Weapons get bit 0x2 on top of the caller's flags, so call sites pass just the dressable bits
    // or zero.
    ItemType* type = ItemTypeManager::getInstance()->addItemType(Name32(p_Name), p_Flags | 0x2u);
    Vantrel::ItemDataWeaponDesc desc;
    desc.WeaponType = p_Class;
    ASSERT_TRUE(type->createAdditionalData(Name32("ItemDataWeapon"), &desc));
    if (p_Drop[0] != '\0')
      type->setDropItemName(Name32(p_Drop));
  }
  // The constructor loads the templates without variables, and a test may load them again with
  // some. Such a test counts on the later definition of a name being the one that spawns.
  static void loadTemplates(const std::string& p_Variables)
  {
    rapidjson::Document document;
    document.Parse(templatesJson(p_Variables).c_str());
    ASSERT_TRUE(SpecialGameplayObjectsManager::load(document));
  }

  HardCodedGameplay& gameplay() { return world.module->getGameplay(); }
  // Dereferences without a check, which holds because the constructor gives the point this
  // component.
  SpawnPointComponent& spawnPoint() const { return *point->findComponent<SpawnPointComponent>(); }
  // Tells a spawn from a refusal by whether the list of spawned objects grew, and returns the
  // newest entry or null. The pointer is borrowed from that list, so it should not be used after a
  // despawn.
  GameObject* fireSpawn()
  {
    // The size has to be taken before the event. With one character already out, a refused spawn
    // would otherwise return that older character as if it were new.
    const size_t before = spawnPoint().getSpawnedObjects().size();
    point->fireEvent(kSpawnDressedEvent, new EventArgs(point.get(), Name32::Blank, 0u));
    const auto& spawned = spawnPoint().getSpawnedObjects();
    return spawned.size() > before ? spawned.back().get() : nullptr;
  }
  // Gives an empty string when the part wears no item. The child and its gear piece must exist, as
  // neither is checked.
  static std::string wornAt(const GameObject* p_Character, int p_Slot)
  {
    const GameObject* child = p_Character->getChildByName(Name32::fromText(kSlotChildren[p_Slot]));
    const ItemType* type = child->findComponent<CombatGearPieceComponent>()->getItemType();
    return type != nullptr ? type->getName().getString().c_str() : "";
  }
  // Reads gear slot 0, the one slot the templates fill.
  static std::string weaponOf(const GameObject* p_Character)
  {
    return p_Character->findComponent<CombatGearComponent>()->getCombatGearSlotItemTypeName(0u).getString().c_str();
  }
  // Names the loot type set on the part's inventory, not the items within it. The part must have
  // an inventory, which the templates give to all six.
  static std::string lootAt(const GameObject* p_Character, int p_Slot)
  {
    const GameObject* child = p_Character->getChildByName(Name32::fromText(kSlotChildren[p_Slot]));
    return child->findComponent<InventoryComponent>()->getInitialLootTypeName().getString().c_str();
  }

  // Members are built in this order and destroyed in reverse, so the module in the world is there
  // before the point and outlives both point and level.
  VantrelTest::TestWorld world;
  Ptr<Level> level;
  Ptr<GameObject> point{new GameObject(Name32("spawn_point"))};
};

TEST_F(SpawnedCharacterWorld, SpawnedCharacterDressingIsDrawnRecordedAndReplayed)
{
  // The variable is a mask with one bit per allowed template. A single bit leaves the choice of
  // template nothing to draw from.
  point->findComponent<GenericDataComponent>()->setIntVariable(Name32(0x66479DBAu), 1 << 2);
  GameObject* first = fireSpawn();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->getName(), Name32(0xD9120186u));
  // One dressable piece per part and one weapon of the template weapon's class.
  EXPECT_EQ(wornAt(first, 1), "helm_a");
  EXPECT_EQ(wornAt(first, 0), "chest_a");
  EXPECT_EQ(wornAt(first, 2), "arms_a");
  EXPECT_EQ(wornAt(first, 3), "arms_a");
  EXPECT_EQ(wornAt(first, 4), "legs_a");
  EXPECT_EQ(wornAt(first, 5), "legs_a");
  // Replaces the template's plain_sword; the dressable two-handed axe is not a candidate.
  EXPECT_EQ(weaponOf(first), "sword_b");
  // A one-handed weapon: its drop joins the right arm's loot only.
  EXPECT_EQ(lootAt(first, 1), "drop_helm");
  EXPECT_EQ(lootAt(first, 2), "drop_arms");
  // A merged loot type is named by joining the two drop names, arm first, so its name can be
  // worked out from what is worn and held.
  EXPECT_EQ(lootAt(first, 3), "drop_armsdrop_sword");
  const LootType* rightArm = LootTypeManager::getInstance()->getByName(Name32("drop_armsdrop_sword"));
  ASSERT_NE(rightArm, nullptr);
  // The merged type holds both drops as separate items, in the same order as in its name.
  ASSERT_EQ(rightArm->getItems().size(), 2u);
  EXPECT_EQ(rightArm->getItems()[0].getLootItemTypeName(), Name32("drop_arms"));
  EXPECT_EQ(rightArm->getItems()[1].getLootItemTypeName(), Name32("drop_sword"));
  EXPECT_TRUE(gameplay().m_GeneratedLootTypes.empty());

  // Records are found by the spawn point's name, not by the character or its template.
  const Vantrel::DressedSpawnRecord* record = world.module->findDressedSpawnRecord(Name32("spawn_point"));
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->spawnTemplate, Name32(0xD9120186u));
  EXPECT_EQ(record->head, Name32("helm_a"));
  EXPECT_EQ(record->weapon, Name32("sword_b"));
  EXPECT_EQ(record->missingLimbMask, 0u);

  // The point spawns what the record says, its mask first.
  world.module->m_DressedSpawnRecords[0].head = Name32("helm_loose");
  // Neither this axe nor the loose helm could come from a draw for this template, so finding them
  // on the next character proves that the record was replayed.
  world.module->m_DressedSpawnRecords[0].weapon = Name32("axe_two_handed");
  // 0x24 is binary 100100, bits 2 and 5: the left arm and the right leg.
  world.module->m_DressedSpawnRecords[0].missingLimbMask = 0x24u;
  GameObject* second = fireSpawn();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(wornAt(second, 1), "helm_loose");
  EXPECT_EQ(weaponOf(second), "axe_two_handed");
  // The recorded mask reaches the gameplay's own table, which is keyed by the hash of the point's
  // name.
  EXPECT_EQ(gameplay().m_MissingLimbMasks[Name32("spawn_point").getHash()], 0x24u);
  // A two-handed weapon leaves both arms.
  EXPECT_EQ(lootAt(second, 2), "drop_armsdrop_axe");
  EXPECT_EQ(lootAt(second, 3), "drop_armsdrop_axe");
  // Replaying reuses the record instead of adding a second one for the same point.
  EXPECT_EQ(world.module->m_DressedSpawnRecords.size(), 1u);

  // The point is full: nothing more.
  EXPECT_EQ(fireSpawn(), nullptr);
}

TEST_F(SpawnedCharacterWorld, SpawnedCharacterDressingRefusalsAndUndressedSpawns)
{
  // One fixture serves all the cases, so each row depends on the reset at the top of the loop.
  struct Case
  {
    const char* what;
    int32_t allowedTemplates;
    bool recordFlag;
    bool removeLegs;
    bool spawned;
    // Judged by the weapon alone: sword_b means dressed, plain_sword means the template's own
    // dress.
    bool dressed;
    bool recorded;
  };
  const Case cases[] = {
      {"no template allowed: nothing spawns", 0, true, false, false, false, false},
      {"the point asks not to record", 1, false, false, true, true, false},
      {"no legs to draw: the template's dress stays, unrecorded", 1, true, true, true, false, false},
  };
  for (const Case& c : cases)
  {
    // The point holds at most two characters, so those of earlier cases have to go or a later
    // refusal could come from the limit.
    spawnPoint().despawnAll(true);
    // A record left by an earlier case would be replayed and would also spoil the check on whether
    // this case recorded anything.
    world.module->m_DressedSpawnRecords.clear();
    GenericDataComponent* data = point->findComponent<GenericDataComponent>();
    data->setIntVariable(Name32(0x66479DBAu), c.allowedTemplates);
    // The dressing test does not set this variable and still gets a record, so an unset one counts
    // as a wish to record; it takes a stored false to turn recording off.
    data->setBoolVariable(Name32(0xC4E4E68Bu), c.recordFlag);
    // The catalogue stays without legs afterwards, so a case that needs them must come before this
    // one.
    if (c.removeLegs)
    {
      ItemTypeManager::getInstance()->clear();
      addCatalogue(false);
    }
    GameObject* character = fireSpawn();
    // In the case without legs the character still spawns. It keeps its plain sword although
    // sword_b could be drawn, so dressing is all or nothing.
    EXPECT_EQ(character != nullptr, c.spawned) << c.what;
    if (character != nullptr)
      EXPECT_EQ(weaponOf(character) == "sword_b", c.dressed) << c.what;
    EXPECT_EQ(world.module->findDressedSpawnRecord(Name32("spawn_point")) != nullptr, c.recorded) << c.what;
  }
}

// --- weak points ---

TEST_F(SpawnedCharacterWorld, SpawnedCharacterWeakPointsComeFromItsKindsScheme)
{
  // The entry sets each field to a value that the checks below can recognise, so a field that is
  // not copied to the gear piece shows up.
  WeakpointScheme* scheme = WeakpointSchemeManager::getInstance()->addScheme(Name32("scheme_raider"));
  WeakpointSchemeEntry head;
  head.childName = Name32("head");
  head.boneName = Name32("RigHead");
  head.finishedEventName = Name32("EventHeadFinished");
  head.nameStringID = Name32("ID_WEAKPOINT_HEAD");
  head.slot = 1u;
  head.hitZoneMask = 0x6u;
  head.enabled = 1;
  head.canBeFinished = 1;
  head.angleRange[0] = -30.0f;
  head.angleRange[1] = 45.0f;
  scheme->addEntry(head);
  // This entry matches a child that exists but has no gear piece. It must be passed over without a
  // log line.
  WeakpointSchemeEntry tail;
  tail.childName = Name32("tail");
  scheme->addEntry(tail);

  // The component keeps a pointer to this blueprint, as the later change of scheme name relies on.
  // It is declared before the character so that it is destroyed after it.
  CharacterStatsBlueprint blueprint(Name32("raider"));
  blueprint.m_WeakpointSchemeName = Name32("scheme_raider");
  Ptr<GameObject> character(new GameObject(Name32("raider_1")));
  give<CharacterStatsComponent>(*character)->setCharacterStatsBlueprint(&blueprint);
  // The three parts cover the combinations: head has an entry and a piece, upperbody a piece
  // alone, tail an entry alone.
  for (const char* part : {"head", "upperbody", "tail"})
  {
    Ptr<GameObject> child(new GameObject(Name32(part)));
    if (std::string(part) != "tail")
      give<CombatGearPieceComponent>(*child);
    character->addChild(child);
  }
  std::vector<Object*> applied;
  // The handler takes a plain function and a data pointer, so the lambda captures nothing and
  // reaches the list through its first argument.
  auto record = [](void* p_List, EventArgs& p_Args) {
    static_cast<std::vector<Object*>*>(p_List)->push_back(p_Args.getSender());
    return false;
  };
  const EventHandler handler(&applied, record);
  // The connection names no particular sender. It must be undone with the same handler before the
  // local list it points to goes away.
  Object::Connect(kWeakpointApplied, handler, 0u, false, false, nullptr);
  LogLines log(LogManager::getDefaultLog());
  // The character was built by hand and not spawned; the event's object argument is what tells the
  // gameplay code whose weak points to set.
  point->fireEvent(kAboutToBeLoaded, new ObjectEventArgs(point.get(), character.get(), 0u));
  Object::Disconnect(kWeakpointApplied, handler);

  const CombatGearPieceComponent* piece = character->getChildByName(Name32("head"))->findComponent<CombatGearPieceComponent>();
  EXPECT_EQ(piece->getWeakpointBoneName(), Name32("RigHead"));
  EXPECT_EQ(piece->getWeakpointFinishedEventName(), Name32("EventHeadFinished"));
  EXPECT_EQ(piece->getWeakpointName(), Name32("ID_WEAKPOINT_HEAD"));
  EXPECT_EQ(piece->getWeakpointSlot(), 1u);
  EXPECT_EQ(piece->getHitZoneMask(), 0x6u);
  EXPECT_TRUE(piece->isWeakpointEnabled());
  EXPECT_TRUE(piece->canWeakpointBeFinished());
  EXPECT_FLOAT_EQ(piece->getWeakpointAngleStart(), -30.0f);
  EXPECT_FLOAT_EQ(piece->getWeakpointAngleEnd(), 45.0f);
  // Only the head has both an entry and a gear piece.
  EXPECT_EQ(applied, std::vector<Object*>{character->getChildByName(Name32("head"))});
  EXPECT_FALSE(character->getChildByName(Name32("upperbody"))->findComponent<CombatGearPieceComponent>()->isWeakpointEnabled());
  // Checked before the scheme name is changed, since the next event is expected to log.
  EXPECT_EQ(log.size(), 0u);

  // A scheme the manager lacks is reported; the character keeps what it had.
  blueprint.m_WeakpointSchemeName = Name32("scheme_missing");
  // The same character is loaded again with a scheme name that nothing was registered under.
  point->fireEvent(kAboutToBeLoaded, new ObjectEventArgs(point.get(), character.get(), 0u));
  EXPECT_EQ(log.count("The scheme requested doesn't exists in the WeakpointSchemeManager! WeakpointScheme:scheme_missing", 2), 1u);
}

// --- missing limbs ---

struct LimbCase
{
  const char* what;
  // The bounds count limbs kept, not lost: 6 and 6 loses nothing, 5 and 5 takes one, 0 and 0 may
  // take all six.
  int32_t least;
  int32_t most;
  // Pairs join an arm and the leg of the same side. When one goes its partner goes too, so a pair
  // needs two removals.
  bool paired;
  // One bit per slot, as in the resulting mask: 0x30 protects slots 4 and 5, the two legs.
  uint32_t protectedSlots;
  // The slots that wear real armour (the others their no-defense piece).
  uint32_t armoured;
  // Masks the draw may give.
  std::vector<uint32_t> allowed;
  // Whether the draw logs anything at all; the text is not compared.
  bool warns;
};

TEST_F(SpawnedCharacterWorld, SpawnedCharacterMissingLimbsAreDrawnByTheirRules)
{
  // Some rows worked through: 5 and 4 become 4 to 5 kept, so one or two go, and with armour on
  // slots 0 and 1 the masks are 1, 2 or 3. 3 and 9 become 3 to 6 kept, yet with slot 0 alone
  // armoured at most that one goes. With pairs and armour on slot 4, taking the left leg brings
  // the left arm, giving 0x10 | 0x04 = 0x14.
  const LimbCase cases[] = {
      {"all six kept: nothing is lost", 6, 6, false, 0u, 0x3Fu, {0x00u}, false},
      {"none kept: every armoured limb goes", 0, 0, false, 0u, 0x3Fu, {0x3Fu}, false},
      {"only armoured limbs can go", 0, 0, false, 0u, 0x05u, {0x05u}, false},
      {"protected slots stay", 0, 0, false, 0x30u, 0x3Fu, {0x0Fu}, false},
      {"one removal with pairs: an arm or leg is skipped for the body or head", 5, 5, true, 0u, 0x3Fu, {0x01u, 0x02u}, false},
      {"a protected leg keeps its arm partner from pulling it in", 4, 4, true, 0x10u, 0x04u, {0x04u}, false},
      {"a no-defense limb is pulled in as a partner", 4, 4, true, 0u, 0x10u, {0x14u}, false},
      {"bounds in reverse order are ordered", 5, 4, false, 0u, 0x03u, {0x01u, 0x02u, 0x03u}, true},
      {"bounds beyond six are clamped", 3, 9, false, 0u, 0x01u, {0x00u, 0x01u}, true},
      {"negative bounds are clamped to none kept", -4, -1, false, 0u, 0x3Fu, {0x3Fu}, true},
  };
  for (const LimbCase& c : cases)
  {
    // Each run's spawner is new: a known spawner would reuse its mask.
    const std::string caseName = c.what;
    // The draw is random, so each case is repeated to give a mask outside the allowed set a chance
    // to show. It does not check that every allowed mask turns up.
    for (int run = 0; run < 40; ++run)
    {
      Ptr<GameObject> character(new GameObject(Name32("mutilated")));
      GenericDataComponent* data = give<GenericDataComponent>(*character);
      // This switch turns the limb draw on; a character without it gets no mask.
      data->setBoolVariable(Name32(0x408CED38u), true);
      data->setIntVariable(Name32(0xFD663371u), c.least);
      data->setIntVariable(Name32(0xFD5E3183u), c.most);
      data->setBoolVariable(Name32(0xAC065C5Eu), c.paired);
      data->setIntVariable(Name32(0xEDEA9958u), static_cast<int32_t>(c.protectedSlots));
      for (int slot = 0; slot < 6; ++slot)
      {
        Ptr<GameObject> child(new GameObject(Name32::fromText(kSlotChildren[slot])));
        // An armoured slot wears the chest piece whichever limb it is. What the expected masks
        // depend on is whether the slot wears its no-defense piece.
        give<CombatGearPieceComponent>(*child)->setItemTypeName((c.armoured & (1u << slot)) != 0u ? Name32("chest_a")
                                                                                                : Name32(kNoDefense[slot]));
        character->addChild(child);
      }
      // The spawner is a bare object: its name is what the mask is stored under, and the run
      // number makes that name unique.
      Ptr<GameObject> spawner(new GameObject(Name32((caseName + " " + std::to_string(run)).c_str())));
      // Clears the list of played sequences so that it holds this run's alone.
      TimedActionSequenceManager::getInstance()->clear();
      LogLines log(LogManager::getDefaultLog());
      spawner->fireEvent(kAboutToBeLoaded, new ObjectEventArgs(spawner.get(), character.get(), 0u));
      // Lookup with at throws if nothing was stored, so this also checks that a draw that takes no
      // limb still stores its zero mask.
      const uint32_t mask = gameplay().m_MissingLimbMasks.at(spawner->getName().getHash());
      EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), mask), c.allowed.end())
          << c.what << ": " << std::bitset<6>(mask);
      EXPECT_EQ(log.size() > 0u, c.warns) << c.what;
      // One missing-limb sequence per lost limb, in slot order.
      std::vector<Name32> expected;
      // Rebuilds the expected sequences from the mask that was drawn, so the check holds for
      // whichever allowed mask came out.
      for (int slot = 0; slot < 6; ++slot)
      {
        if ((mask & (1u << slot)) != 0u)
          expected.push_back(HardCodedGameplay::kMissingLimbSequences[slot]);
      }
      std::vector<Name32> played;
      for (const TimedActionSequenceManager::Played& entry : TimedActionSequenceManager::getInstance()->getPlayed())
      {
        if (entry.object == character.get())
          played.push_back(entry.name);
      }
      // Compares whole lists, so a wrong order or a sequence played twice fails as well.
      EXPECT_EQ(played, expected) << c.what;
    }
  }
}

TEST_F(SpawnedCharacterWorld, SpawnedCharacterMissingLimbsAreKeptPerSpawnPoint)
{
  // The switch arrives here as the integer 1, while the test above sets it as a boolean; both have
  // to turn the draw on. The bounds 0 to 6 leave the count of lost limbs open.
  loadTemplates("\"0x408CED38\": 1, \"0xFD663371\": 0, \"0xFD5E3183\": 6");
  point->findComponent<GenericDataComponent>()->setIntVariable(Name32(0x66479DBAu), 1);
  // The template's limbs wear their no-defense pieces until dressed, so the first draw finds
  // nothing to take; a stored mask is used as it stands.
  gameplay().m_MissingLimbMasks[Name32("spawn_point").getHash()] = 0x0Cu;
  TimedActionSequenceManager::getInstance()->clear();
  GameObject* character = fireSpawn();
  ASSERT_NE(character, nullptr);
  // A fresh draw would have stored 0 here, so 0x0C can only be the mask put in beforehand.
  EXPECT_EQ(gameplay().m_MissingLimbMasks[Name32("spawn_point").getHash()], 0x0Cu);
  std::vector<Name32> played;
  for (const TimedActionSequenceManager::Played& entry : TimedActionSequenceManager::getInstance()->getPlayed())
  {
    if (entry.object == character)
      played.push_back(entry.name);
  }
  // 0x0C is binary 001100, bits 2 and 3: both arms, lowest slot first.
  EXPECT_EQ(played, (std::vector<Name32>{HardCodedGameplay::kMissingLimbSequences[2], HardCodedGameplay::kMissingLimbSequences[3]}));
  // Dressing the character also copies the mask into the point's record.
  EXPECT_EQ(world.module->findDressedSpawnRecord(Name32("spawn_point"))->missingLimbMask, 0x0Cu);

  // The spawned character's death frees the point to draw anew.
  character->fireEvent(Name32("EventDied"), new EventArgs(character, Name32::Blank, 0u));
  // The event is fired on the character, yet the entry removed is the one under its spawn point's
  // name.
  EXPECT_EQ(gameplay().m_MissingLimbMasks.count(Name32("spawn_point").getHash()), 0u);

  // Without the enabling variable nothing is drawn or stored.
  Ptr<GameObject> plain(new GameObject(Name32("plain")));
  // It has a data component but no variables, so the switch is simply unset.
  give<GenericDataComponent>(*plain);
  point->fireEvent(kAboutToBeLoaded, new ObjectEventArgs(point.get(), plain.get(), 0u));
  // Means something only because the death above has already emptied the entry.
  EXPECT_EQ(gameplay().m_MissingLimbMasks.count(Name32("spawn_point").getHash()), 0u);
}
} // namespace spawned_character_test

namespace spawned_character_test
{
// A body part is dressed only over a piece that can come off, and its loot names the drops of
// what it wears and holds.
TEST_F(SpawnedCharacterWorld, SpawnedCharacterBodyPartsDressAndLootByWhatTheyWear)
{
  // Registered in advance with no items, so the last case can tell an existing type being used
  // from one being filled or replaced.
  LootTypeManager::getInstance()->addLootType(Name32("drop_arms"), 0u);
  struct Case
  {
    const char* what;
    // An empty string means that no item is set on the piece at all.
    const char* wearing;
    const char* dressedIn;
    // Null means that the part holds no weapon.
    const char* weapon;
    const char* wornAfter;
    // The value "before" is what the part's inventory starts with, so finding it means the loot
    // was left alone.
    const char* lootAfter;
  };
  // The fixed helm has a drop of its own, drop_helm, but with a sword the loot is drop_sword
  // alone: a piece that cannot come off adds nothing. With nothing worn, even the sword's drop is
  // left out.
  const Case cases[] = {
      {"a piece is re-dressed and its drop is its loot", "arms_a", "helm_a", nullptr, "helm_a", "drop_helm"},
      {"a fixed piece keeps its item and only the weapon drops", "helm_fixed", "arms_a", "sword_b", "helm_fixed", "drop_sword"},
      {"a fixed piece without a weapon leaves the loot as it was", "helm_fixed", "arms_a", nullptr, "helm_fixed", "before"},
      {"nothing worn: nothing is dressed or looted", "", "arms_a", "sword_b", "", "before"},
      {"an existing loot type of the name is used as it is", "arms_a", "arms_a", nullptr, "arms_a", "drop_arms"},
  };
  for (const Case& c : cases)
  {
    Ptr<GameObject> character(new GameObject(Name32("dressed")));
    Ptr<GameObject> part(new GameObject(Name32("head")));
    CombatGearPieceComponent* piece = give<CombatGearPieceComponent>(*part);
    if (c.wearing[0] != '\0')
      piece->setItemTypeName(Name32(c.wearing));
    give<InventoryComponent>(*part)->setInitialLootTypeName(Name32("before"));
    character->addChild(part);
    // Dressing comes first because the loot is worked out from what the part wears at that moment.
    // In the first case the loot is the helm's and no longer that of the arms.
    HardCodedGameplay::setBodyPartItemType(character.get(), Name32("head"), Name32(c.dressedIn));
    ItemType* weapon = c.weapon != nullptr ? ItemTypeManager::getInstance()->getByName(Name32(c.weapon)) : nullptr;
    HardCodedGameplay::assignBodyPartLootType(character.get(), Name32("head"), weapon);
    EXPECT_EQ(wornAt(character.get(), 1), c.wornAfter) << c.what;
    EXPECT_EQ(lootAt(character.get(), 1), c.lootAfter) << c.what;
  }
  // Still empty after the case that used it, so nothing was added to the existing type.
  EXPECT_TRUE(LootTypeManager::getInstance()->getByName(Name32("drop_arms"))->getItems().empty());
  // This type was not registered beforehand; the first case makes it, with the single drop as its
  // item.
  EXPECT_EQ(LootTypeManager::getInstance()->getByName(Name32("drop_helm"))->getItems().size(), 1u);
}
// --- the data behind a spawned character's weak points ---

// A spawn point spawns characters of a description that names its stats blueprint; the
// blueprint names the weak-point scheme the character takes as it loads.
class ShippedScriptedSpawnedWeakpoints : public SpawnedCharacterWorld
{
public:
  // The parsed document dies when this returns, so the function passed in must not keep references
  // into it. It is a plain function pointer, hence lambdas without captures.
  static void load(const char* p_Json, void (*p_Apply)(const rapidjson::Value&))
  {
    rapidjson::Document document;
    document.Parse(p_Json);
    ASSERT_FALSE(document.HasParseError());
    p_Apply(document);
  }
  // Turns the part's gear piece into the state number that the combat rules give it. The child
  // must exist.
  static int32_t stateOf(GameObject* p_Character, const char* p_Child)
  {
    return Vantrel::CombatHelper::getWeakpointState(
        p_Character->getChildByName(Name32(p_Child))->getComponent<CombatGearPieceComponent>());
  }
};

TEST_F(ShippedScriptedSpawnedWeakpoints, ASpawnedCharacterEntersWithItsEnabledWeakPointActive)
{
  // The three documents form a chain by name: the object description names the blueprint and the
  // blueprint names this scheme.
  load(R"({"schemes": [{"name": "scheme_test_sentinel", "entries": [
         {"child": "head", "bone": "head", "nameText": "ID_TEST_VISOR", "slot": 0, "hitZoneMask": 63, "enabled": 1,
          "canBeFinished": 1, "angleRange": [-45, 45]},
         {"child": "upperbody", "bone": "spine", "slot": 1, "enabled": 0, "angleRange": [135, 225]}]}]})",
       [](const rapidjson::Value& p_Document) { WeakpointSchemeManager::getInstance()->initFromDocument(p_Document); });
  load(R"({"blueprints": [{"name": "test_sentinel", "weakpointScheme": "scheme_test_sentinel"}]})",
       [](const rapidjson::Value& p_Document) { CharacterStatsBlueprintManager::getInstance()->initFromDocument(p_Document); });
  // The stranger names a blueprint that was not loaded, for the second half of the test.
  load(R"({"objects": [
         {"name": "test_sentinel_character", "components": ["Node", "CharacterStats"], "blueprint": "test_sentinel",
          "children": [{"name": "head", "components": ["CombatGearPiece"]}, {"name": "upperbody", "components": ["CombatGearPiece"]}]},
         {"name": "test_stranger", "components": ["Node", "CharacterStats"], "blueprint": "test_no_such_blueprint"}]})",
       [](const rapidjson::Value& p_Document) { ASSERT_TRUE(SpecialGameplayObjectsManager::load(p_Document)); });

  spawnPoint().setSpawnedObjectDescriptionName(Name32("test_sentinel_character"));
  // Spawns directly from the description, without the event that fireSpawn uses.
  GameObject* sentinel =
      spawnPoint().spawnObject(nullptr, Name32::Blank, 0u, glm::vec3(0.0f), glm::vec3(0.0f), Name32::Blank, 0u);
  ASSERT_NE(sentinel, nullptr);
  EXPECT_EQ(sentinel->findComponent<CharacterStatsComponent>()->getCharacterStatsBlueprintName(), Name32("test_sentinel"));
  const CombatGearPieceComponent* head = sentinel->getChildByName(Name32("head"))->findComponent<CombatGearPieceComponent>();
  EXPECT_EQ(head->getWeakpointName(), Name32("ID_TEST_VISOR"));
  // Loaded with its weak point enabled, the head's is active (and not open); the disabled one
  // of the upper body stays off.
  EXPECT_EQ(stateOf(sentinel, "head"), 2);
  EXPECT_EQ(stateOf(sentinel, "upperbody"), 0);

  // A description naming a blueprint the data lacks is reported; its character has none.
  LogLines log(LogManager::getDefaultLog());
  // The recorder starts after the first spawn, so it holds just what the stranger's spawn logs.
  // This is the second character of the point, whose limit is two.
  spawnPoint().setSpawnedObjectDescriptionName(Name32("test_stranger"));
  GameObject* stranger =
      spawnPoint().spawnObject(nullptr, Name32::Blank, 0u, glm::vec3(0.0f), glm::vec3(0.0f), Name32::Blank, 0u);
  ASSERT_NE(stranger, nullptr);
  // The spawn itself succeeds; an unknown blueprint leaves the component without one.
  EXPECT_EQ(stranger->findComponent<CharacterStatsComponent>()->getCharacterStatsBlueprint(), nullptr);
  EXPECT_EQ(log.count("The character stats blueprint 'test_no_such_blueprint' of 'test_stranger' is not in the data", 2), 1u);
}

// A description gives its character's actor controller the actor flags it names and its stats
// the blueprint whose flags it names: the finisher rules find the character finishable by them
// once its health is down to the blueprint's threshold, and not without the flag or with the
// never-finishable blueprint.
class StandInCombatFinishableSpawns : public ShippedScriptedSpawnedWeakpoints
{
};

TEST_F(StandInCombatFinishableSpawns, ADescriptionsActorFlagsAndBlueprintFlagsDecideTheFinisher)
{
  // The flags are written in decimal here and checked in hexadecimal below: 128 is 0x80 and 512 is
  // 0x200.
  load(R"({"blueprints": [{"name": "test_finishable", "flags": 128}, {"name": "test_never_finished", "flags": 512},
         {"name": "test_bad_flags", "flags": -1}]})",
       [](const rapidjson::Value& p_Document) { CharacterStatsBlueprintManager::getInstance()->initFromDocument(p_Document); });
  // 65536 is 0x10000 in the table below. The last description gives its flags as a word, which has
  // to end as no flags, and it names no blueprint.
  load(R"({"objects": [
         {"name": "test_finishable", "components": ["Node", "CharacterStats", "ActorController"], "blueprint": "test_finishable",
          "actorFlags": 65536},
         {"name": "test_unflagged", "components": ["Node", "CharacterStats", "ActorController"], "blueprint": "test_finishable"},
         {"name": "test_never", "components": ["Node", "CharacterStats", "ActorController"], "blueprint": "test_never_finished",
          "actorFlags": 65536},
         {"name": "test_bad_actor_flags", "components": ["Node", "CharacterStats", "ActorController"], "actorFlags": "many"}]})",
       [](const rapidjson::Value& p_Document) { ASSERT_TRUE(SpecialGameplayObjectsManager::load(p_Document)); });
  // A flag word that is not a whole number leaves the blueprint without flags.
  EXPECT_EQ(CharacterStatsBlueprintManager::getInstance()->getByName(Name32("test_bad_flags"))->getBlueprintFlags(), 0u);

  // The one who would perform the finisher. It joins the level and has the two components that the
  // rule takes as arguments.
  Ptr<GameObject> player(new GameObject(Name32("test_finisher_player")));
  level->addObject(player);
  give<NodeComponent>(*player);
  give<ActorControllerComponent>(*player);
  give<CharacterStatsComponent>(*player);
  // The characters are not despawned between cases, so the fixture's limit of two would refuse the
  // third. More than eight cases would need a higher limit.
  spawnPoint().setMaxSpawnCount(8u);
  // Each row changes one thing against the first, which is the one finishable character: no actor
  // flag, then another blueprint, then neither flags nor blueprint.
  const struct
  {
    const char* description;
    uint32_t actorFlags;
    uint32_t blueprintFlags;
    bool finishable;
  } kCases[] = {{"test_finishable", 0x10000u, 0x80u, true},
                {"test_unflagged", 0u, 0x80u, false},
                {"test_never", 0x10000u, 0x200u, false},
                {"test_bad_actor_flags", 0u, 0u, false}};
  for (const auto& entry : kCases)
  {
    SCOPED_TRACE(entry.description);
    spawnPoint().setSpawnedObjectDescriptionName(Name32(entry.description));
    GameObject* character =
        spawnPoint().spawnObject(nullptr, Name32::Blank, 0u, glm::vec3(0.0f), glm::vec3(0.0f), Name32::Blank, 0u);
    ASSERT_NE(character, nullptr);
    EXPECT_EQ(character->findComponent<ActorControllerComponent>()->getActorFlags(), entry.actorFlags);
    // Null for the description that names no blueprint, which counts as zero flags here.
    const CharacterStatsBlueprint* blueprint = character->findComponent<CharacterStatsComponent>()->getCharacterStatsBlueprint();
    EXPECT_EQ(blueprint != nullptr ? blueprint->getBlueprintFlags() : 0u, entry.blueprintFlags);
    CharacterStatsComponent* stats = character->findComponent<CharacterStatsComponent>();
    // Low enough for the first case to pass, so the refusals of the others come from their flags
    // and not from their health.
    stats->setHealth(0.2f);
    EXPECT_EQ(Vantrel::CombatHelper::canPerformFinisher(character, player->getComponent<ActorControllerComponent>(),
                                                        player->getComponent<CharacterStatsComponent>(), 400.0f, 0.25f, 20, false),
              entry.finishable);
    // Above the threshold no character is finishable.
    stats->setHealth(0.5f);
    EXPECT_FALSE(Vantrel::CombatHelper::canPerformFinisher(character, player->getComponent<ActorControllerComponent>(),
                                                           player->getComponent<CharacterStatsComponent>(), 400.0f, 0.25f, 20, false));
  }
}

// Stands outside the fixture, so nothing clears the scheme manager for it; it does so itself
// before each load and at the end.
TEST(ShippedScriptedWeakpointTable, EntriesTheTableCannotHoldAreLeftOut)
{
  struct Case
  {
    const char* label;
    const char* entry;
    bool kept;
  };
  // The first row is read again after the loop for its field values, so it must stay first. 256 is
  // the smallest slot beyond the limit, which checks the edge itself.
  const Case cases[] = {
      {"a whole entry", R"({"child": "0x8AB759E4", "bone": "spine", "finishedEvent": "EventDone", "nameText": "ID_X", "slot": 3,
                          "hitZoneMask": 6, "enabled": 1, "canBeFinished": 1, "angleRange": [-30, 60]})", true},
      {"an entry of a child alone", R"({"child": "head"})", true},
      {"no child", R"({"bone": "spine", "enabled": 1})", false},
      {"a slot beyond 255", R"({"child": "head", "slot": 256})", false},
      {"a switch that is neither 0 nor 1", R"({"child": "head", "enabled": 2})", false},
      {"a negative hit zone mask", R"({"child": "head", "hitZoneMask": -1})", false},
      {"an angle range of one number", R"({"child": "head", "angleRange": [10]})", false},
      {"an angle range that is no list of numbers", R"({"child": "head", "angleRange": ["a", "b"]})", false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    // Without this, the scheme of the same name from the previous case would still be there when
    // the entries are counted.
    WeakpointSchemeManager::getInstance()->clear();
    const std::string json = std::string(R"({"schemes": [{"name": "scheme_table_test", "entries": [)") + c.entry + "]}]}";
    rapidjson::Document document;
    document.Parse(json.c_str());
    // Makes sure the text is valid JSON, so that an entry left out was refused for its values and
    // not for broken syntax.
    ASSERT_FALSE(document.HasParseError());
    WeakpointSchemeManager::getInstance()->initFromDocument(document);
    const WeakpointScheme* scheme = WeakpointSchemeManager::getInstance()->getByName(Name32("scheme_table_test"));
    // A refused entry does not take its scheme with it: the scheme exists with an empty list.
    ASSERT_NE(scheme, nullptr);
    EXPECT_EQ(scheme->getEntries().size(), c.kept ? 1u : 0u);
  }
  // The whole entry, as read.
  const WeakpointScheme* scheme = nullptr;
  {
    // The loop ended on a refused entry, so the whole one has to be loaded anew. The document goes
    // out of scope before the fields are read, which requires the scheme to hold its own copies.
    WeakpointSchemeManager::getInstance()->clear();
    rapidjson::Document document;
    document.Parse((std::string(R"({"schemes": [{"name": "scheme_table_test", "entries": [)") + cases[0].entry + "]}]}").c_str());
    WeakpointSchemeManager::getInstance()->initFromDocument(document);
    scheme = WeakpointSchemeManager::getInstance()->getByName(Name32("scheme_table_test"));
  }
  ASSERT_NE(scheme, nullptr);
  ASSERT_EQ(scheme->getEntries().size(), 1u);
  const WeakpointSchemeEntry& entry = scheme->getEntries()[0];
  // The entry gave its child as "0x8AB759E4", which is read as a hash value and equals the name
  // upperbody.
  EXPECT_EQ(entry.childName, Name32("upperbody"));
  EXPECT_EQ(entry.boneName, Name32("spine"));
  EXPECT_EQ(entry.finishedEventName, Name32("EventDone"));
  EXPECT_EQ(entry.nameStringID, Name32("ID_X"));
  EXPECT_EQ(entry.slot, 3u);
  EXPECT_EQ(entry.hitZoneMask, 6u);
  EXPECT_EQ(entry.enabled, 1);
  EXPECT_EQ(entry.canBeFinished, 1);
  EXPECT_FLOAT_EQ(entry.angleRange[0], -30.0f);
  EXPECT_FLOAT_EQ(entry.angleRange[1], 60.0f);
  // Leaves the shared manager empty for the tests that follow.
  WeakpointSchemeManager::getInstance()->clear();
}
} // namespace spawned_character_test
