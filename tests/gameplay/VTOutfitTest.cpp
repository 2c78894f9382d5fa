// The outfit rules over the game's own hero and menu hero, as the module builds them from its
// object descriptions: model names per body part for outfit, gender and exo level, the
// detention centre's patient clothes, the menu hero's copy of the player's look, and the
// data faults (no outfit index, missing parts).

#include "VTTestWorld.h"

#include "VTApplicationModule.h"
#include "VTCharacterLookTables.h"
#include "VTHardCodedGameplay.h"

#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreCombatGearPieceComponent.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreGenericDataComponent.h"
#include "TesselCoreItem.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreMorphMeshComponent.h"
#include "TesselCoreQuest.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselFoundationAssert.h"
#include "renderer/support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace outfit_test
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::Foundation::NonRTTIAny;
using Vantrel::HardCodedGameplay;

// Runs the outfit and exo level rules on a running module's hero and menu hero and reads the
// results back from their child objects. A test builds an OutfitWorld, which hands the module's
// characters to the gameplay object and records the default log, then calls a rule directly or
// fires an event and compares model names, visibility bits and log lines. The outfit index is a
// variable of the gui data component, the gender flag one of the hero's own generic data, and the
// exo level a value on the hero object itself. The name of the main level counts too, so several
// tests put in a level of their own before they refresh the outfit.
const Name32 kOutfitIndex("outfit_index");
const Name32 kFemale(0x914FC236u);
const Name32 kExoLevel(0x23120CA0u);
// Name of the child that hangs below a body part and carries the exo model, so an exo piece sits
// two levels below its character.
const Name32 kExoAttachment(0x32343BDCu);
const Name32 kMenuDrone(0x846B73ECu);

// The module's world with its hero, menu hero and drone, and the one gameplay object (the
// module's own when it has one) that knows them.
struct OutfitWorld
{
  // Declared first, so the module stands before the constructor body asks it for its characters,
  // and it is destroyed last, after the log and the gameplay object made here.
  VantrelTest::TestWorld world{[](Application& p_App) { p_App.setGameMode("None"); }};
  std::unique_ptr<HardCodedGameplay> ownGameplay;
  HardCodedGameplay* gameplay = nullptr;
  GameObject* hero = nullptr;
  GameObject* menuHero = nullptr;
  // Copies of the entries the default log receives from the end of the constructor on. Nothing
  // clears it within a test, so the counts taken from it add up.
  std::vector<Tessel::Core::LogEntry> log;
  Log::Listener previousListener;

  OutfitWorld()
  {
    if (!HardCodedGameplay::hasInstance())
      ownGameplay = std::make_unique<HardCodedGameplay>();
    gameplay = HardCodedGameplay::getInstancePtr();
    hero = world.module->getPlayer();
    menuHero = world.module->getPlayerInventoryObject();
    gameplay->m_Player.player = hero;
    gameplay->m_Player.heroInventory = menuHero;
    gameplay->m_Player.playerDrone = world.module->getPlayerDrone();
    // Stays null without a menu hero or without the drone below it. The look copy then leaves out
    // its drone step.
    gameplay->m_Player.heroInventoryChild = menuHero != nullptr ? menuHero->getChildByName(kMenuDrone) : nullptr;
    // setListener hands back the listener it replaces. The new one captures this object, so the
    // destructor has to put the old one back before the log vector is gone.
    previousListener = LogManager::getDefaultLog()->setListener([this](const LogEntry& p_Entry) { log.push_back(p_Entry); });
  }
  ~OutfitWorld()
  {
    LogManager::getDefaultLog()->setListener(previousListener);
    // Tests install levels of their own in the shared level manager. The empty pointer takes the
    // last one out, so the next test does not start in it.
    LevelManager::getInstance()->setMainLevel(Ptr<Level>());
  }

  // Asked of the module at each call instead of being kept, because one test removes the component
  // and gives its object a new, empty one.
  GenericDataComponent* guiData() const { return world.module->getGlobalDataComponent().getLive(); }
  void setFemale(bool p_Female) const { hero->findComponent<GenericDataComponent>()->setBoolVariable(kFemale, p_Female); }
  // Gives null both when the character has no such child and when the child has no model
  // component. Callers that dereference the result at once rely on the module's heroes having the
  // part.
  static ModelComponent* model(const GameObject* p_Character, Name32 p_Child)
  {
    const GameObject* child = p_Character->getChildByName(p_Child);
    return child != nullptr ? child->findComponent<ModelComponent>() : nullptr;
  }
  // Steps from the character to the body part, then uses model() with the part in the character's
  // place to reach the attachment below it. The part's own model is never returned in place of a
  // missing exo piece.
  static ModelComponent* exoModel(const GameObject* p_Character, Name32 p_Child)
  {
    const GameObject* child = p_Character->getChildByName(p_Child);
    return child != nullptr ? model(child, kExoAttachment) : nullptr;
  }
  // Counts entries whose level matches exactly and whose text contains p_Text anywhere. The count
  // covers the whole life of the world, not the last step of a test.
  size_t logLines(const std::string& p_Text, int p_Level) const
  {
    size_t count = 0u;
    // An entry adds at most one, however often the text occurs in it. The && binds tighter than
    // the ?:, so level and text must both match.
    for (const LogEntry& entry : log)
      count += entry.level == p_Level && std::string(entry.text.c_str()).find(p_Text) != std::string::npos ? 1u : 0u;
    return count;
  }
};

TEST(Outfit, EachBodyPartWearsItsOutfitsModelAndGainsItsVisibilityBits)
{
  OutfitWorld w;
  struct Case
  {
    uint8_t outfit;
    bool female;
    uint32_t part;
    const char* model;
    // The bits the rule has to add to those already set: 33 is 0x21 and 5 is 0x5.
    uint32_t addedBits;
  };
  // The rows reach all seven outfits and all seven parts. A name is the outfit's prefix, then
  // "female" where it applies, then the part: outfit 3, female, part 0 gives
  // char_outfit_vexatech_female_upperbody. The bits depend on outfit and part together, since the
  // left leg gains 5 from outfit 0 and nothing from outfit 6.
  const Case cases[] = {
      {0u, false, 0u, "char_outfit_veteran_upperbody", 0u},
      {1u, true, 2u, "char_outfit_sar_female_armL", 5u},
      {2u, false, 3u, "char_outfit_vexaheavy_armR", 5u},
      {3u, true, 0u, "char_outfit_vexatech_female_upperbody", 33u},
      {3u, true, 1u, "char_outfit_vexatech_female_upperbody_waist", 5u},
      {0u, false, 5u, "char_outfit_veteran_legL", 5u},
      {1u, false, 6u, "char_outfit_sar_legR", 0u},
      {4u, true, 4u, "char_outfit_armsdealer_female_lowerbody", 0u},
      {5u, false, 1u, "char_outfit_manager_upperbody_waist", 0u},
      {6u, true, 5u, "char_patient_female_legL", 0u},
  };
  // A bit that neither 0x21 nor 0x5 contains, so a rule that overwrote the flags instead of adding
  // to them would show. For example 0x100 | 5 must read back as 0x105.
  constexpr uint32_t kEarlierBits = 0x100u;
  for (const Case& c : cases)
  {
    // The part is found through the rule's own name table, so the part numbers of the rows mean
    // the same here as in the rule.
    ModelComponent* part = OutfitWorld::model(w.hero, Vantrel::kBodyPartObjectNames[c.part]);
    ASSERT_NE(part, nullptr) << c.model;
    // Set again for each row, because one call dresses the whole character and the bits stay.
    // Without this a row would also see what earlier outfits had added.
    part->setSubModelVisibilityFlags(kEarlierBits);
    HardCodedGameplay::applyOutfitToCharacter(w.hero, c.outfit, c.female);
    EXPECT_EQ(part->getModelName(), Name32(c.model));
    EXPECT_EQ(part->getSubModelVisibilityFlags(), kEarlierBits | c.addedBits) << c.model;
  }
  EXPECT_TRUE(w.hero->getChildByName(Name32("head"))->findComponent<MorphMeshComponent>()->getTintBodyFeature());
  // Ten applications have run by now, and one missing part would have logged a line in each of
  // them.
  EXPECT_EQ(w.logLines("No model on body part", 2), 0u) << "the hero has all seven parts";
}

TEST(Outfit, BitsAreOnlyAddedAndAnIndexAboveSixDressesNothing)
{
  OutfitWorld w;
  ModelComponent* upper = OutfitWorld::model(w.hero, Name32("upperbody"));
  ModelComponent* waist = OutfitWorld::model(w.hero, Name32("upperbody_waist"));
  // Both parts start from zero, so the values compared below are what the rule added and nothing
  // else.
  upper->setSubModelVisibilityFlags(0u);
  waist->setSubModelVisibilityFlags(0u);
  HardCodedGameplay::applyOutfitToCharacter(w.hero, 3u, false);
  HardCodedGameplay::applyOutfitToCharacter(w.hero, 3u, false);
  EXPECT_EQ(upper->getSubModelVisibilityFlags(), 33u) << "a second time adds nothing new";
  // Outfit 0 changes the model but takes no bits away. The upper body goes 0, 33, 33 and is still
  // 33 here, and the waist keeps its 5.
  HardCodedGameplay::applyOutfitToCharacter(w.hero, 0u, false);
  EXPECT_EQ(upper->getSubModelVisibilityFlags(), 33u) << "the vexatech bits stay after a change of outfit";
  EXPECT_EQ(waist->getSubModelVisibilityFlags(), 5u);
  EXPECT_EQ(upper->getModelName(), Name32("char_outfit_veteran_upperbody"));
  // The first index past the last outfit and the largest value the type can hold. The call asks
  // for female clothes while male ones are worn, so dressing by mistake would change the model
  // name.
  for (uint8_t outfit : {uint8_t(7u), uint8_t(255u)})
  {
    HardCodedGameplay::applyOutfitToCharacter(w.hero, outfit, true);
    EXPECT_EQ(upper->getModelName(), Name32("char_outfit_veteran_upperbody")) << int(outfit);
    EXPECT_EQ(upper->getSubModelVisibilityFlags(), 33u) << int(outfit);
  }
}

TEST(Outfit, TheOutfitEventStoresTheIndexAndDressesPlayerAndMenuHero)
{
  OutfitWorld w;
  w.setFemale(false);
  // Differs from every stored value the rows expect, so the first row proves that the event wrote
  // the index.
  w.guiData()->setIntVariable(kOutfitIndex, 2);
  struct Case
  {
    const char* what;
    // The row owns its arguments until the loop releases them to fireEvent. That is why the array
    // is not const and a row can be fired once only.
    std::unique_ptr<EventArgs> args;
    int32_t stored;
    const char* model;
    // A running total, since the log is not cleared between rows. Index 7 adds the one line; plain
    // arguments carry no value, change nothing and log nothing, so the total stays at 1.
    size_t unsupportedLines;
  };
  Case cases[] = {
      {"the patient's index", std::make_unique<AnyEventArgs>(nullptr, NonRTTIAny(static_cast<unsigned char>(6u), Name32("UChar"))), 6,
       "char_patient_upperbody", 0u},
      {"an index no outfit has", std::make_unique<AnyEventArgs>(nullptr, NonRTTIAny(static_cast<unsigned char>(7u), Name32("UChar"))), 6,
       "char_patient_upperbody", 1u},
      {"plain arguments", std::make_unique<EventArgs>(nullptr, Name32::Blank, 0u), 6, "char_patient_upperbody", 1u},
      {"the sar index", std::make_unique<AnyEventArgs>(nullptr, NonRTTIAny(static_cast<unsigned char>(1u), Name32("UChar"))), 1,
       "char_outfit_sar_upperbody", 1u},
  };
  // The event reaches the rule through the connection the gameplay object made; the sender
  // lets the arguments go once the event has run.
  Object sender(Name32("outfit_index_sender"));
  for (Case& c : cases)
  {
    // One event has to do three things: store the index, dress the player and dress the menu hero.
    // The checks below read each of them separately.
    sender.fireEvent(Name32("EventSetPlayerOutfitIndex"), c.args.release());
    EXPECT_EQ(w.guiData()->getIntVariable(kOutfitIndex), c.stored) << c.what;
    EXPECT_EQ(HardCodedGameplay::getCurrentOutfitIdx(), static_cast<uint32_t>(c.stored)) << c.what;
    EXPECT_EQ(OutfitWorld::model(w.hero, Name32("upperbody"))->getModelName(), Name32(c.model)) << c.what;
    EXPECT_EQ(OutfitWorld::model(w.menuHero, Name32("upperbody"))->getModelName(), Name32(c.model)) << c.what;
    EXPECT_EQ(w.logLines("Outfit Index unsupported", 3), c.unsupportedLines) << c.what;
  }
}

TEST(Outfit, TheDetentionCentreKeepsThePatientsClothesUntilItsFirstStepIsDone)
{
  OutfitWorld w;
  w.setFemale(true);
  w.guiData()->setIntVariable(kOutfitIndex, 1);
  const Name32 detention("detention_center");
  const Name32 firstStep(0x1145B6E3u);
  // Rows in the order the quest grows: absent, without the step, step open, step done.
  enum class QuestState
  {
    Absent,
    NoStep,
    StepOpen,
    StepDone
  };
  struct Case
  {
    Name32 level;
    QuestState quest;
    const char* model;
  };
  // The order of the rows matters, because the quest stays in the manager once it is added and the
  // rows without it have to come first. The stored index is 1 and the hero is female, so she wears
  // sar_female unless the level is detention_center and the step is not done. The harbor row with
  // an open step shows that the quest alone does not bring the patient's clothes.
  const Case cases[] = {
      {detention, QuestState::Absent, "char_patient_female_armL"},
      {Name32("harbor"), QuestState::Absent, "char_outfit_sar_female_armL"},
      {detention, QuestState::NoStep, "char_patient_female_armL"},
      {detention, QuestState::StepOpen, "char_patient_female_armL"},
      {Name32("harbor"), QuestState::StepOpen, "char_outfit_sar_female_armL"},
      {detention, QuestState::StepDone, "char_outfit_sar_female_armL"},
  };
  // The first two rows hold only while nothing else has registered this quest.
  ASSERT_EQ(QuestManager::getInstance()->getByName(Name32("DET")), nullptr) << "the game's data have no such quest";
  for (const Case& c : cases)
  {
    if (c.quest != QuestState::Absent)
    {
      Quest* quest = QuestManager::getInstance()->add(Name32("DET"));
      // A quest without the step must count like one whose step is still open, so the step is left
      // out for that row.
      if (c.quest != QuestState::NoStep)
        quest->addChecklistItem(firstStep, c.quest == QuestState::StepDone);
    }
    // The new level has to be in place before the refresh, which chooses between the patient's
    // clothes and the stored outfit by the main level's name.
    LevelManager::getInstance()->setMainLevel(Ptr<Level>(new Level(c.level)));
    w.gameplay->refreshPlayerOutfit();
    EXPECT_EQ(OutfitWorld::model(w.hero, Name32(0xAAA4A629u))->getModelName(), Name32(c.model)) << c.level.getString();
    EXPECT_EQ(OutfitWorld::model(w.menuHero, Name32(0xAAA4A629u))->getModelName(), Name32(c.model)) << c.level.getString();
  }
}

// A gui_data without the outfit index is broken data: reported, and nobody is dressed from
// it; a stored index no outfit has is refused with a log line.
TEST(Outfit, AMissingOrForeignOutfitIndexDressesNobody)
{
  OutfitWorld w;
  ModelComponent* upper = OutfitWorld::model(w.hero, Name32("upperbody"));
  // A name that belongs to no outfit, so any dressing at all would replace it.
  upper->setModelName(Name32("kept_model"));
  // Written straight into the data, past the event that would have refused it. Outfits run from 0
  // to 6.
  w.guiData()->setIntVariable(kOutfitIndex, 9);
  w.gameplay->refreshPlayerOutfit();
  EXPECT_EQ(upper->getModelName(), Name32("kept_model"));
  EXPECT_EQ(w.logLines("is outside kOutfitPrefixes", 2), 1u);

  // Taken before the component goes, because the object is reached through the component and has
  // to receive the replacement.
  GameObject* holder = w.guiData()->getGameObject();
  holder->removeComponent(GenericDataComponent::getComponentTypeName());
  holder->addComponent(Ptr<GameObjectComponent>(new GenericDataComponent()));
  // Such assertions are counted and the run goes on. The three calls that follow (read, store,
  // refresh) must together raise exactly three.
  const uint64_t assertions = Tessel::Foundation::Assert::getFatalAssertionCount();
  // A missing index reads as kOutfitCount and not as 0, which would be a real outfit.
  EXPECT_EQ(HardCodedGameplay::getCurrentOutfitIdx(), Vantrel::kOutfitCount);
  HardCodedGameplay::setCurrentOutfitIdx(2u);
  EXPECT_FALSE(w.guiData()->hasVariable(kOutfitIndex)) << "the broken data are left as they are";
  w.gameplay->refreshPlayerOutfit();
  EXPECT_EQ(Tessel::Foundation::Assert::getFatalAssertionCount(), assertions + 3u);
  EXPECT_EQ(upper->getModelName(), Name32("kept_model"));
}

TEST(Outfit, TheExoLevelDressesTheScavengerBodyAndTheExoPiecesOfItsLevel)
{
  OutfitWorld w;
  struct Case
  {
    int level;
    int stored;
    const char* headExo;
    const char* armExo;
  };
  // Levels 0 and -3 are raised to 1, while 5 passes unchanged. The last row returns from 5 to 1,
  // so pieces of a lower level must replace those of a higher one.
  const Case cases[] = {
      {0, 1, "item_exo_head_01", "item_exo_armL_01"}, {-3, 1, "item_exo_head_01", "item_exo_armL_01"},
      {3, 3, "item_exo_head_03", "item_exo_armL_03"}, {4, 4, "item_exo_head_04", "item_exo_armL_04"},
      {5, 5, "item_exo_head_05", "item_exo_armL_05"}, {1, 1, "item_exo_head_01", "item_exo_armL_01"},
  };
  ModelComponent* head = OutfitWorld::model(w.hero, Name32("head"));
  head->setModelName(Name32("own_head"));
  for (const Case& c : cases)
  {
    w.gameplay->setPlayerExoLevel(c.level);
    EXPECT_EQ(w.hero->getAny(kExoLevel), NonRTTIAny(c.stored, Name32("Int"))) << c.level;
    // A single call has to dress both characters. The scavenger body models are the same at all
    // levels, and only the number at the end of the exo names follows the level.
    for (GameObject* character : {w.hero, w.menuHero})
    {
      EXPECT_EQ(OutfitWorld::exoModel(character, Name32("head"))->getModelName(), Name32(c.headExo)) << c.level;
      EXPECT_EQ(OutfitWorld::exoModel(character, Name32(0xAAA4A629u))->getModelName(), Name32(c.armExo)) << c.level;
      EXPECT_EQ(OutfitWorld::model(character, Name32(0xAAA4A629u))->getModelName(), Name32("char_scavenger_armL"));
      EXPECT_EQ(OutfitWorld::model(character, Name32("lowerbody"))->getModelName(), Name32("char_scavenger_lowerbody"));
      EXPECT_EQ(OutfitWorld::model(character, Name32(0x35FFC481u))->getModelName(), Name32("char_scavenger_legR"));
    }
  }
  EXPECT_EQ(head->getModelName(), Name32("own_head")) << "the head keeps its own model under the exo piece";
}

// The save game keeps the exo level with the player's data; loading it dresses the player and
// the menu hero for that level again.
TEST(Outfit, ALoadedGameWearsItsSavedExoLevel)
{
  // Declared before the world, so the directory outlasts it.
  Tessel::Renderer::Testing::TemporaryDirectory saves("vantrel-exo-level");
  OutfitWorld w;
  LevelManager::getInstance()->setMainLevel(Ptr<Level>(new Level(Name32("harbor"))));
  w.gameplay->setPlayerExoLevel(4);
  const std::string path = saves.path("exo.sav");
  // The qualified name calls ApplicationModule's own saveGame directly, without virtual dispatch
  // to an override.
  ASSERT_TRUE(w.world.module->ApplicationModule::saveGame(path.c_str()));
  // A level other than the saved one is put on, so that loading has something to change back: 4 is
  // saved, 2 is worn, and 4 must return.
  w.gameplay->setPlayerExoLevel(2);
  ASSERT_EQ(OutfitWorld::exoModel(w.menuHero, Name32("head"))->getModelName(), Name32("item_exo_head_02"));
  ASSERT_TRUE(w.world.module->loadGame(path.c_str()));
  EXPECT_EQ(OutfitWorld::exoModel(w.hero, Name32("head"))->getModelName(), Name32("item_exo_head_04"));
  EXPECT_EQ(OutfitWorld::exoModel(w.menuHero, Name32(0x35FFC47Bu))->getModelName(), Name32("item_exo_legL_04"));
  EXPECT_EQ(w.hero->getAny(kExoLevel), NonRTTIAny(4, Name32("Int")));
}

// A character made by hand lacks parts: the others are dressed, each gap is logged.
TEST(Outfit, MissingPartsAndAttachmentsAreSkippedWithALogLine)
{
  OutfitWorld w;
  Ptr<GameObject> character(new GameObject(Name32("half_dressed")));
  Ptr<GameObject> arm(new GameObject(Name32(0xAAA4A629u)));
  arm->addComponent(Ptr<GameObjectComponent>(new ModelComponent()));
  // The character ends up with two of the seven parts: an arm without an exo attachment and a leg
  // with one.
  character->addChild(arm);
  Ptr<GameObject> leg(new GameObject(Name32(0x35FFC47Bu)));
  leg->addComponent(Ptr<GameObjectComponent>(new ModelComponent()));
  Ptr<GameObject> legExo(new GameObject(kExoAttachment));
  legExo->addComponent(Ptr<GameObjectComponent>(new ModelComponent()));
  leg->addChild(legExo);
  character->addChild(leg);

  HardCodedGameplay::applyOutfitToCharacter(character.get(), 1u, false);
  EXPECT_EQ(OutfitWorld::model(character.get(), Name32(0xAAA4A629u))->getModelName(), Name32("char_outfit_sar_armL"));
  EXPECT_EQ(OutfitWorld::model(character.get(), Name32(0x35FFC47Bu))->getModelName(), Name32("char_outfit_sar_legL"));
  // Seven parts less the two present leaves five gaps, one line each.
  EXPECT_EQ(w.logLines("No model on body part", 2), 5u);

  // Runs on the character already dressed in outfit 1, so the arm's change from sar to scavenger
  // shows that the exo level replaces the body model even where no exo piece can be attached.
  HardCodedGameplay::applyExoLevelToCharacter(2, character.get());
  EXPECT_EQ(OutfitWorld::model(character.get(), Name32(0xAAA4A629u))->getModelName(), Name32("char_scavenger_armL"));
  EXPECT_EQ(OutfitWorld::exoModel(character.get(), Name32(0x35FFC47Bu))->getModelName(), Name32("item_exo_legL_02"));
  EXPECT_EQ(w.logLines("No exo attachment", 2), 1u) << "only the arm lacks its attachment; absent parts are not dressed";
}

TEST(Outfit, TheMenuHeroTakesThePlayersLook)
{
  OutfitWorld w;
  ItemTypeManager* types = ItemTypeManager::getInstance();
  ItemType* sword = types->getByName(Name32("outfit_test_sword"));
  // The type may already be registered, so it is looked up before it is added.
  if (sword == nullptr)
    sword = types->addItemType(Name32("outfit_test_sword"));
  ASSERT_NE(sword, nullptr);

  GameObject* head = w.hero->getChildByName(Name32("head"));
  MorphMeshComponent* playerMorph = head->findComponent<MorphMeshComponent>();
  playerMorph->setBaseMorphMeshConfigurationName(Name32(0xF1CFA223u));
  playerMorph->setMorphAddOnVisibilityFlags(0x3u);
  w.hero->findComponent<CombatGearComponent>()->setCombatGearSlotItemTypeName(0u, sword->getName());
  // The player's second slot is emptied while the menu hero's holds the sword. A copy that skipped
  // blank slots would leave the sword in the menu hero's hand.
  w.hero->findComponent<CombatGearComponent>()->setCombatGearSlotItemTypeName(1u, Name32::Blank);
  w.menuHero->findComponent<CombatGearComponent>()->setCombatGearSlotItemTypeName(1u, sword->getName());
  w.hero->findComponent<SkeletalAnimationComponent>()->setAnimationSelectorActionHint(Name32("hint_two_handed"));
  w.hero->getChildByName(Name32("upperbody"))->findComponent<CombatGearPieceComponent>()->setItemTypeName(Name32("armor_vest"));
  w.hero->getChildByName(Name32(0x35FFC481u))->findComponent<CombatGearPieceComponent>()->setItemTypeName(Name32("armor_boot"));
  // A piece that wears an item shows that item, whatever the level data named.
  ItemType* glove = types->getByName(Name32("outfit_test_glove"));
  if (glove == nullptr)
    glove = types->addItemType(Name32("outfit_test_glove"));
  CombatGearPieceComponent* arm = w.hero->getChildByName(Name32(0xAAA4A62Fu))->findComponent<CombatGearPieceComponent>();
  arm->setItemTypeName(Name32("armor_sleeve"));
  // The piece now has two answers, the named type armor_sleeve and the instance's type
  // outfit_test_glove. The menu hero must get the second.
  arm->setItemInstance(Ptr<ItemInstance>(new ItemInstance(glove)));
  w.world.module->getPlayerDrone()->findComponent<ModelComponent>()->setModelName(Name32("drone_model_b"));

  // The menu hero's head is drawn (its mesh instance stands); the copy builds it anew.
  MorphMeshComponent* heroMorph = w.menuHero->getChildByName(Name32("head"))->findComponent<MorphMeshComponent>();
  // Any value other than kNoMeshInstance will do. The copy has to reset it, or the head would go
  // on being drawn with its old shape.
  heroMorph->setMeshInstanceRef(7u);
  w.gameplay->copyPlayerLookToMenuCharacter();

  EXPECT_EQ(heroMorph->getBaseMorphMeshConfigurationName(), Name32(0xF1CFA223u));
  EXPECT_EQ(heroMorph->getMorphAddOnVisibilityFlags(), 0x3u);
  EXPECT_EQ(heroMorph->getMeshInstanceRef(), MorphMeshComponent::kNoMeshInstance) << "the head is built again";
  const CombatGearComponent* heroGear = w.menuHero->findComponent<CombatGearComponent>();
  EXPECT_EQ(heroGear->getCombatGearSlotItemTypeName(0u), sword->getName());
  EXPECT_EQ(heroGear->getCombatGearSlotItemTypeName(1u), Name32::Blank) << "an empty hand empties the hero's";
  EXPECT_EQ(w.menuHero->findComponent<SkeletalAnimationComponent>()->getAnimationInfoSelectorHint(), Name32("hint_two_handed"));
  EXPECT_EQ(w.menuHero->getChildByName(Name32("upperbody"))->findComponent<CombatGearPieceComponent>()->getItemTypeName(),
            Name32("armor_vest"));
  EXPECT_EQ(w.menuHero->getChildByName(Name32(0x35FFC481u))->findComponent<CombatGearPieceComponent>()->getItemTypeName(),
            Name32("armor_boot"));
  EXPECT_EQ(w.menuHero->getChildByName(Name32(0xAAA4A62Fu))->findComponent<CombatGearPieceComponent>()->getItemTypeName(),
            Name32("outfit_test_glove"));
  EXPECT_EQ(OutfitWorld::model(w.menuHero, kMenuDrone)->getModelName(), Name32("drone_model_b"));
  arm->setItemInstance(Ptr<ItemInstance>());

  // Without the menu drone's references that step is left out; the rest still copies.
  w.gameplay->m_Player.heroInventoryChild = nullptr;
  w.world.module->getPlayerDrone()->findComponent<ModelComponent>()->setModelName(Name32("drone_model_c"));
  // Set again, because the first copy already cleared it. The reset below then proves that the
  // second copy still reached the head, while the menu drone keeps model b although the player's
  // drone now has c.
  heroMorph->setMeshInstanceRef(8u);
  w.gameplay->copyPlayerLookToMenuCharacter();
  EXPECT_EQ(OutfitWorld::model(w.menuHero, kMenuDrone)->getModelName(), Name32("drone_model_b"));
  EXPECT_EQ(heroMorph->getMeshInstanceRef(), MorphMeshComponent::kNoMeshInstance);
}
} // namespace outfit_test
