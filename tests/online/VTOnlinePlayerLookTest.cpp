// A player's look and gear as other players see them: captured from the hero, carried through
// the master server's records, and applied to another character of the level.
#include "VTOnlinePlayerLook.h"

#include "VTBaseDroneAIBehavior.h"
#include "VTCharacterLookTables.h"
#include "VTHardCodedGameplay.h"
#include "VTMasterserverRecords.h"
#include "VTTestWorld.h"

#include "TesselCoreAIComponent.h"
#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreCombatGearPieceComponent.h"
#include "TesselCoreGenericDataComponent.h"
#include "TesselCoreItem.h"
#include "TesselCoreMorphMeshComponent.h"
#include "TesselCoreSpecialGameplayObjectsManager.h"
#include "TesselFoundationNetUtils.h"

#include <gtest/gtest.h>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using VantrelTest::TestWorld;
namespace NetUtils = Tessel::Foundation::NetUtils;

// The integer variable on a character's generic data that picks the tables: 1 gives the female
// ones and a captured `variant` of true, 0 the male ones.
const Name32 kFemaleVariable(0x914FC236u);
// The order is that of gearPieces in the gear record: piece i belongs to child i. Index 5, the
// lower body, is the one that is captured but not applied.
const Name32 kArmorChildren[7] = {Name32(0xAAA4A629u), Name32(0xAAA4A62Fu), Name32(0x35FFC47Bu), Name32(0x35FFC481u),
                                  Name32("upperbody"), Name32("lowerbody"), Name32("head")};

// Gives null for a missing character, a character without a head child and a head without a morph
// mesh, so one check by the caller covers all three.
MorphMeshComponent* headOf(GameObject* p_Character)
{
  GameObject* head = p_Character != nullptr ? p_Character->getChildByName(Name32("head")) : nullptr;
  return head != nullptr ? head->findComponent<MorphMeshComponent>() : nullptr;
}

// Unlike headOf this needs a character; a missing child or component gives null.
CombatGearPieceComponent* pieceOf(GameObject* p_Character, Name32 p_Child)
{
  GameObject* child = p_Character->getChildByName(p_Child);
  return child != nullptr ? child->findComponent<CombatGearPieceComponent>() : nullptr;
}

class OnlinePlayerLook : public ::testing::Test
{
protected:
  GameObject& hero() { return *m_World.module->getPlayer(); }
  // A character as the corpse spawn point makes it: a dressed body with a head.
  Ptr<GameObject> makeCharacter()
  {
    // The description comes from the game data. Without it the result is an empty pointer, which a
    // test has to check before use.
    const SpecialObjectDesc* desc = SpecialGameplayObjectsManager::getObjectDesc(Name32("obj_online_corpse"));
    return desc != nullptr ? SpecialGameplayObjectsManager::createObject(*desc) : Ptr<GameObject>();
  }
  // The hero as a female with the fourth preset head, hair and colours of her own.
  void dressHeroFemale()
  {
    // The four tints differ from one another, so a capture or an apply that mixed two of them up
    // would show.
    hero().findComponent<GenericDataComponent>()->setIntVariable(kFemaleVariable, 1);
    MorphMeshComponent* head = headOf(&hero());
    head->setBaseMorphMeshConfigurationName(Vantrel::kFemalePresetHeadConfigurations[3]);
    // Entry 2 on purpose: the female presets share one face, so the capture finds the same name at
    // entry 0 first.
    head->setFaceMaterialName(Vantrel::kFemalePresetFaceMaterials[2]);
    head->setHairModelName(Vantrel::kFemaleHairModelNames[9]);
    head->setSkinTint(glm::vec4(1.0f, 0.5f, 0.0f, 1.0f));
    head->setHairTint(glm::vec4(0.2f, 0.4f, 0.6f, 0.8f));
    head->setEyeTint(glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));
    head->setEyebrowTint(glm::vec4(0.1f, 0.1f, 0.1f, 1.0f));
    head->setMorphMeshAge(0.3f);
  }

  TestWorld m_World;
};

TEST(OnlinePlayerLookColours, PackIntoFourBytesAndUnpackInSteps)
{
  // Each component is multiplied by 255, cut to a whole number and masked to eight bits, with red
  // on top. 0.5 gives 127.5, so 0x7F; 0.0039 gives 0.99, so 0; 0.004 gives 1.02, so 1. 2.0 gives
  // 510, which is 0x1FE, and keeps 0xFE.
  const struct
  {
    const char* label;
    glm::vec4 colour;
    uint32_t packed;
  } cases[] = {
      {"red top byte, fourth in the low byte", {1.0f, 0.5f, 0.0f, 1.0f}, 0xFF7F00FFu},
      {"black and clear", {0.0f, 0.0f, 0.0f, 0.0f}, 0x00000000u},
      {"components truncate", {0.999f, 0.0039f, 0.004f, 0.5f}, 0xFE00017Fu},
      {"only the low eight bits travel", {2.0f, 0.0f, 0.0f, 1.0f}, 0xFE0000FFu},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Vantrel::packLookColour(c.colour), c.packed) << c.label;
  // Packing loses the fraction: 0.5 went in as 127 and comes back as about 0.498. The tests that
  // follow therefore compare packed colours and not the floats.
  const glm::vec4 unpacked = Vantrel::unpackLookColour(0xFF7F00FFu);
  EXPECT_FLOAT_EQ(unpacked.r, 1.0f);
  EXPECT_FLOAT_EQ(unpacked.g, 127.0f * 0.003921569f);
  EXPECT_FLOAT_EQ(unpacked.b, 0.0f);
  EXPECT_FLOAT_EQ(unpacked.a, 1.0f);
}

TEST(OnlinePlayerLookTables, PositionsAndWeaponClasses)
{
  const Vantrel::LookTable<Name32> names{Name32("a"), Name32("b"), Name32("b"), Name32("c")};
  EXPECT_EQ(Vantrel::findNameIndex(names, Name32("b")), 1u) << "the first equal entry";
  EXPECT_EQ(Vantrel::findNameIndex(names, Name32("c")), 3u);
  // A missing name gives 0, the same as the first entry, so a caller cannot tell the two apart. An
  // empty table gives 0 as well, where there is no entry to read.
  EXPECT_EQ(Vantrel::findNameIndex(names, Name32("missing")), 0u);
  EXPECT_EQ(Vantrel::findNameIndex(Vantrel::LookTable<Name32>(), Name32("a")), 0u);

  // Several bits can be set, so the order in which they are tested counts. 0x800000 alone is the
  // fourth mounted class, but together with 0x20000 the hand class wins; 0x1 with 0x4 differs from
  // 0x4 alone. Flags without a class bit give the blank name.
  const struct
  {
    uint32_t flags;
    const char* selector;
  } weapons[] = {
      {0x8000u | 0x1u, "hero_hand1"}, {0x10000u, "hero_hand2"},  {0x20000u | 0x800000u, "hero_hand3"},
      {0x1u | 0x4u, "hero_hand4"},    {0x4u, "hero_hand5"},      {0x80u, "hero_hand6"},
      {0x40000u, "hero_mounted1"},    {0x80000u, "hero_mounted2"}, {0x100u, "hero_mounted3"},
      {0x800000u, "hero_mounted4"},   {0x2u, nullptr},           {0u, nullptr},
  };
  for (const auto& w : weapons)
    EXPECT_EQ(Vantrel::getWeaponSkillSelectorName(w.flags), w.selector != nullptr ? Name32(w.selector) : Name32::Blank)
        << std::hex << w.flags;
}

TEST_F(OnlinePlayerLook, ALookCapturedFromTheHeroComesBackThroughTheRecordsOnAnotherCharacter)
{
  dressHeroFemale();
  // The outfit index is set on HardCodedGameplay and not on the hero's object, yet the capture
  // puts it into the same record.
  Vantrel::HardCodedGameplay::setCurrentOutfitIdx(4u);
  MorphMeshComponent* heroHead = headOf(&hero());
  // Only head attachments count; of several the last one wins.
  heroHead->getAttachmentMorphMeshNameArray().emplace_back(Name32("eyelashes"), Vantrel::kAttachmentMorphMeshNames[5], 0u);
  // Entries 2 and 6 both sit on the head, and the record has room for one, so the later 6 is the
  // one expected below.
  heroHead->addAttachmentMorphMesh(Vantrel::kAttachmentMorphMeshNames[2], 0u);
  heroHead->addAttachmentMorphMesh(Vantrel::kAttachmentMorphMeshNames[6], 0u);

  Vantrel::OnlinePlayerLookRecord captured;
  Vantrel::capturePlayerLook(&hero(), captured);
  EXPECT_TRUE(captured.variant);
  EXPECT_EQ(captured.baseMesh, 3u);
  EXPECT_EQ(captured.face, 0u) << "every female preset has the same face: the first equal one";
  EXPECT_EQ(captured.hair, 9u);
  EXPECT_EQ(captured.attachment, 6u);
  EXPECT_EQ(captured.skinTint, 0xFF7F00FFu);
  EXPECT_FLOAT_EQ(captured.age, 0.3f);
  EXPECT_EQ(captured.outfit, 4u);

  // The record goes through the real writer and reader, so a field left out or read in another
  // order than it was written shows up in the checks on the other character.
  NetUtils::LinearBuffer buffer(256u);
  NetUtils::WriteSerializer writer(buffer);
  Vantrel::writeRecord(writer, captured);
  ASSERT_FALSE(writer.failed);
  NetUtils::ReadSerializer reader(buffer);
  Vantrel::OnlinePlayerLookRecord received;
  Vantrel::readRecord(reader, received);
  ASSERT_FALSE(reader.failed);

  Ptr<GameObject> other = makeCharacter();
  ASSERT_TRUE(other);
  Vantrel::applyPlayerLook(other.get(), received);
  MorphMeshComponent* head = headOf(other.get());
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->getBaseMorphMeshConfigurationName(), Vantrel::kFemalePresetHeadConfigurations[3]);
  // Entry 0 and the entry 2 the hero wears are the same name, so the face survives although its
  // index changed.
  EXPECT_EQ(head->getFaceMaterialName(), Vantrel::kFemalePresetFaceMaterials[0]);
  EXPECT_EQ(head->getHairModelName(), Vantrel::kFemaleHairModelNames[9]);
  // Unpacking multiplies by 0.003921569, slightly more than 1/255, so 127 comes back as just over
  // 127 when packed again and the cut does not drop it to 126.
  EXPECT_EQ(Vantrel::packLookColour(head->getSkinTint()), captured.skinTint);
  EXPECT_EQ(Vantrel::packLookColour(head->getHairTint()), captured.hairTint);
  EXPECT_EQ(Vantrel::packLookColour(head->getEyeTint()), captured.eyeTint);
  EXPECT_EQ(Vantrel::packLookColour(head->getEyebrowTint()), captured.eyebrowTint);
  EXPECT_FLOAT_EQ(head->getMorphMeshAge(), 0.3f);
  // The record carries one age, and applying it sets the displacement age along with the mesh age.
  EXPECT_FLOAT_EQ(head->getMorphMeshDisplacementAge(), 0.3f);
  ASSERT_EQ(head->getAttachmentMorphMeshNameArray().size(), 1u);
  EXPECT_EQ(head->getAttachmentMorphMeshNameArray()[0].getAttachmentName(), Vantrel::kAttachmentMorphMeshNames[6]);
  EXPECT_EQ(head->getAttachmentMorphMeshNameArray()[0].getRendererHandle(), MorphMeshComponent::kInvalidRendererHandle);
  EXPECT_EQ(Vantrel::packLookColour(head->getAttachmentMorphMeshNameArray()[0].getAttachmentTint()), captured.hairTint)
      << "the attachment wears the hair tint";
  // All the setters together cost one rebuild of the head.
  EXPECT_EQ(head->getRegenerationCount(), 1u);
  EXPECT_EQ(head->getMeshInstanceRef(), MorphMeshComponent::kNoMeshInstance) << "the head is built anew";
}

TEST_F(OnlinePlayerLook, NamesOutsideTheTablesAndLooksOutOfRange)
{
  // A male whose hair is not a male hair model is captured with the first one.
  hero().findComponent<GenericDataComponent>()->setIntVariable(kFemaleVariable, 0);
  MorphMeshComponent* heroHead = headOf(&hero());
  heroHead->setBaseMorphMeshConfigurationName(Name32("no_such_head"));
  // A female hair name on a male hero: the search runs in the male table, misses and gives 0.
  heroHead->setHairModelName(Vantrel::kFemaleHairModelNames[2]);
  Vantrel::OnlinePlayerLookRecord captured;
  // A value left from before. The capture has to write 0 over it, because 0 is how the record says
  // that there is no attachment.
  captured.attachment = 9u;
  Vantrel::capturePlayerLook(&hero(), captured);
  EXPECT_FALSE(captured.variant);
  EXPECT_EQ(captured.baseMesh, 0u);
  EXPECT_EQ(captured.hair, 0u);
  EXPECT_EQ(captured.attachment, 0u) << "no attachment";

  // The first index outside each male table is 6 for heads and faces and 12 for hair; for
  // attachments it is 8. A bad head stops everything, so even the old attachment stays. A bad face
  // or hair is skipped by itself, and a bad attachment still clears the old one.
  struct Case
  {
    const char* label;
    uint8_t baseMesh;
    uint8_t face;
    uint8_t hair;
    uint8_t attachment;
    bool applied;
    bool faceSet;
    bool hairSet;
    size_t attachments;
  } cases[] = {
      {"all in range", 1u, 0u, 0u, 3u, true, true, true, 1u},
      {"no attachment clears them", 1u, 0u, 0u, 0u, true, true, true, 0u},
      {"out-of-range head applies nothing", 6u, 0u, 0u, 3u, false, false, false, 1u},
      {"out-of-range face skips the face", 2u, 6u, 0u, 3u, true, false, true, 1u},
      {"out-of-range hair skips the hair", 2u, 0u, 12u, 3u, true, true, false, 1u},
      {"out-of-range attachment adds none", 2u, 0u, 0u, 8u, true, true, true, 0u},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    Ptr<GameObject> other = makeCharacter();
    MorphMeshComponent* head = headOf(other.get());
    // The old names make a skipped field visible: it keeps its old name, while an applied one
    // takes the name from the table.
    head->setFaceMaterialName(Name32("old_face"));
    head->setHairModelName(Name32("old_hair"));
    head->addAttachmentMorphMesh(Name32("old_attachment"), 0u);
    Vantrel::OnlinePlayerLookRecord look;
    look.baseMesh = c.baseMesh;
    look.face = c.face;
    look.hair = c.hair;
    look.attachment = c.attachment;
    // Differs from the white a new head starts with, so the check below shows whether the tints
    // were applied at all. The variant is left at its default, which picks the male tables.
    look.skinTint = 0x80808080u;
    Vantrel::applyPlayerLook(other.get(), look);
    EXPECT_EQ(head->getBaseMorphMeshConfigurationName(),
              c.applied ? Vantrel::kMalePresetHeadConfigurations[c.baseMesh] : Name32::Blank);
    EXPECT_EQ(head->getFaceMaterialName(), c.faceSet ? Vantrel::kMalePresetFaceMaterials[c.face] : Name32("old_face"));
    EXPECT_EQ(head->getHairModelName(), c.hairSet ? Vantrel::kMaleHairModelNames[c.hair] : Name32("old_hair"));
    EXPECT_EQ(head->getAttachmentMorphMeshNameArray().size(), c.attachments);
    EXPECT_EQ(head->getRegenerationCount(), c.applied ? 1u : 0u);
    EXPECT_EQ(Vantrel::packLookColour(head->getSkinTint()), c.applied ? 0x80808080u : 0xFFFFFFFFu);
  }

  // A character without a head keeps a captured record as it was and takes no look.
  Ptr<GameObject> bare(new GameObject(Name32("bare")));
  bare->addComponent(Ptr<GameObjectComponent>(new GenericDataComponent()));
  Vantrel::OnlinePlayerLookRecord untouched;
  // A mark that is no default: still 7 after the capture, it shows that the function left before
  // writing.
  untouched.hair = 7u;
  Vantrel::capturePlayerLook(bare.get(), untouched);
  EXPECT_EQ(untouched.hair, 7u);
  // These two calls have nothing to compare. They pass by returning, first without a head and then
  // without a character.
  Vantrel::applyPlayerLook(bare.get(), untouched);
  Vantrel::applyPlayerLook(nullptr, untouched);
}

TEST_F(OnlinePlayerLook, GearCapturedFromTheHeroArmsAnotherCharacterButNotItsLowerBody)
{
  ItemTypeManager* items = ItemTypeManager::getInstance();
  const Name32 blade("look_test_blade");
  // The item manager is one instance for the whole process, so the type may be known from an
  // earlier test and is added only when it is missing.
  if (items->getByName(blade) == nullptr)
    items->addItemType(blade, 0x2u | 0x10000u | 0x1u);
  hero().findComponent<CombatGearComponent>()->setCombatGearSlotItemTypeName(0u, blade);
  for (uint32_t i = 0u; i < 7u; ++i)
  {
    CombatGearPieceComponent* piece = pieceOf(&hero(), kArmorChildren[i]);
    ASSERT_NE(piece, nullptr) << i;
    // Each piece gets a name of its own, 0x1000 to 0x1006, so two swapped slots would show in the
    // record.
    piece->setItemTypeName(Name32(0x1000u + i));
  }
  Vantrel::HardCodedGameplay::getInstance()->setPlayerExoLevel(2);

  Vantrel::OnlinePlayerGearRecord captured;
  Vantrel::capturePlayerGear(&hero(), nullptr, captured);
  EXPECT_EQ(captured.weapon, blade.getHash());
  // No drone is recorded as the hash of the blank name, so that is what a reader of the record has
  // to compare with.
  EXPECT_EQ(captured.droneType, Name32::Blank.getHash()) << "no drone, no drone item";
  for (uint32_t i = 0u; i < 7u; ++i)
    EXPECT_EQ(captured.gearPieces[i], 0x1000u + i) << i;
  EXPECT_EQ(captured.gearValue, 2);

  // The drone's item comes from its drone behaviour; a drone without an AI gives none.
  Vantrel::BaseDroneAIBehaviorData droneData;
  droneData.setDroneItem(Name32("look_test_drone_module"));
  Ptr<GameObject> drone(new GameObject(Name32("look_test_drone")));
  // The same drone is captured twice into this record, first without an AI component and then with
  // one, so the second capture has to replace the blank hash.
  Vantrel::OnlinePlayerGearRecord withDrone;
  Vantrel::capturePlayerGear(&hero(), drone.get(), withDrone);
  EXPECT_EQ(withDrone.droneType, Name32::Blank.getHash());
  auto* ai = new AIComponent();
  ai->setAIBehaviorData(&droneData);
  drone->addComponent(Ptr<GameObjectComponent>(ai));
  Vantrel::capturePlayerGear(&hero(), drone.get(), withDrone);
  EXPECT_EQ(withDrone.droneType, Name32("look_test_drone_module").getHash());
  // The behaviour data is a local of this test, so the component gives up its pointer to it as
  // soon as the check is done.
  ai->setAIBehaviorData(nullptr);

  NetUtils::LinearBuffer buffer(256u);
  NetUtils::WriteSerializer writer(buffer);
  Vantrel::writeRecord(writer, captured);
  NetUtils::ReadSerializer reader(buffer);
  Vantrel::OnlinePlayerGearRecord received;
  Vantrel::readRecord(reader, received);
  ASSERT_FALSE(reader.failed);

  Ptr<GameObject> other = makeCharacter();
  CombatGearComponent* gear = other->findComponent<CombatGearComponent>();
  ASSERT_NE(gear, nullptr);
  // A weapon in the second slot, which the record says nothing about. It has to be gone
  // afterwards, as proof of the reset.
  gear->setCombatGearSlotItemTypeName(1u, blade);
  pieceOf(other.get(), Name32("lowerbody"))->setItemTypeName(Name32("own_trousers"));
  Vantrel::applyPlayerGear(other.get(), received);
  EXPECT_EQ(gear->getCombatGearSlotItemTypeName(0u), blade);
  EXPECT_EQ(gear->getCombatGearSlotItemTypeName(1u), Name32::Blank) << "the gear is reset before the weapon goes on";
  // The blade's flags are 0x10003. The bit 0x10000 decides the class, and applying the gear passes
  // that class on to the actor controller.
  EXPECT_EQ(other->findComponent<ActorControllerComponent>()->getSkillSelectorName(), Name32("hero_hand2"));
  for (uint32_t i = 0u; i < 7u; ++i)
  {
    // The lower body keeps what the character wore, although the record holds 0x1005 for it; the
    // other six take the record's pieces.
    const Name32 expected = kArmorChildren[i] == Name32("lowerbody") ? Name32("own_trousers") : Name32(0x1000u + i);
    EXPECT_EQ(pieceOf(other.get(), kArmorChildren[i])->getItemTypeName(), expected) << i;
  }

  // A weapon without a class bit leaves the selector alone; a character without gear takes
  // only its armour.
  const Name32 stick("look_test_stick");
  if (items->getByName(stick) == nullptr)
    items->addItemType(stick, 0x2u);
  Vantrel::OnlinePlayerGearRecord plain = received;
  plain.weapon = stick.getHash();
  Vantrel::applyPlayerGear(other.get(), plain);
  // The table gives a blank selector for 0x2 alone. Applying it would leave the character without
  // a skill selector, so the one from the blade stays.
  EXPECT_EQ(other->findComponent<ActorControllerComponent>()->getSkillSelectorName(), Name32("hero_hand2"));
  // This object has no components and no children, so each of the calls below finds nothing to
  // dress and passes by returning.
  Ptr<GameObject> bare(new GameObject(Name32("bare")));
  Vantrel::applyPlayerGear(bare.get(), plain);
  Vantrel::applyPlayerGear(nullptr, plain);
  Vantrel::equipArmorPiece(bare.get(), Name32("head"), Name32("hat"));
}
} // namespace
