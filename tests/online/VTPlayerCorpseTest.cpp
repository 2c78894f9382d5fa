// Another player's corpse in the level: spawned inactive at each level load, dressed in the
// captured look, laid down dead where its owner died, and shown once its owner is named.
#include "VTOnlinePlayerCorpses.h"

#include "VTCharacterLookTables.h"
#include "VTOnlinePlayerLook.h"
#include "VTTestWorld.h"

#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreCombatGearPieceComponent.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreMorphMeshComponent.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselCoreSpawnPointComponent.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Vantrel::PlayerCorpses;
using VantrelTest::TestWorld;

// Expected in both the selector hint and the action hint of a corpse's animation.
const Name32 kDeadHint(0x1D924954u);

// PlayerCorpses is used through static calls, so its data and debug view outlive a test. The
// fixture clears them on both sides, and gives each test a main level with an inactive corpse
// object in it.
class PlayerCorpse : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The level change sets the level's corpse up; the test sets it up once more, as a level
    // set up again would.
    PlayerCorpses::init();
    PlayerCorpses::clear();
    PlayerCorpses::setDebugViewEnabled(false);
    LevelManager::getInstance()->createLevel(Name32("corpse_arena"));
    LevelManager::getInstance()->setMainLevelName(Name32("corpse_arena"));
    PlayerCorpses::onLevelLoaded();
  }
  // The corpse data is dropped before the levels go, because the corpse object belongs to its
  // level.
  void TearDown() override
  {
    PlayerCorpses::clear();
    PlayerCorpses::init();
    LevelManager::getInstance()->destroyLevels();
  }
  // A corpse in the look the hero wears: the second male preset head with a beard.
  Vantrel::OnlineCorpseRecord heroCorpse(const glm::vec3& p_Position)
  {
    GameObject* hero = m_World.module->getPlayer();
    MorphMeshComponent* head = hero->getChildByName(Name32("head"))->findComponent<MorphMeshComponent>();
    head->setBaseMorphMeshConfigurationName(Vantrel::kMalePresetHeadConfigurations[1]);
    // Emptied first so that the capture holds exactly one attachment, which the first test counts.
    head->clearAttachmentMorphMeshList();
    head->addAttachmentMorphMesh(Vantrel::kAttachmentMorphMeshNames[3], 0u);
    hero->getChildByName(Name32("head"))->findComponent<CombatGearPieceComponent>()->setItemTypeName(Name32("hood"));
    Vantrel::OnlineCorpseRecord record;
    record.position = p_Position;
    Vantrel::capturePlayerLook(hero, record.look);
    Vantrel::capturePlayerGear(hero, nullptr, record.gear);
    record.ownerId = 77u;
    return record;
  }

  TestWorld m_World;
};

TEST_F(PlayerCorpse, ACorpseInACapturedLookLiesDeadWhereItsOwnerDied)
{
  // Fetched before any data arrives: the object exists from the level load on and is only dressed
  // and moved later, so the same pointer serves for all checks up to the next level.
  GameObject* corpse = PlayerCorpses::getCorpseObject();
  ASSERT_NE(corpse, nullptr) << "the level's corpse spawn point made one";
  EXPECT_FALSE(corpse->isActive());
  EXPECT_EQ(LevelManager::getInstance()->getMainLevel()->getByName(corpse->getName()), corpse);

  // The usual order: setData stores the record, updateData dresses and places the object, and
  // onPlayerNamesUpdated supplies the last condition for showing it.
  PlayerCorpses::setData(heroCorpse(glm::vec3(100.0f, 20.0f, -300.0f)));
  PlayerCorpses::updateData();
  PlayerCorpses::onPlayerNamesUpdated();

  EXPECT_TRUE(corpse->isActive());
  // The height is raised by 50, from 20 to 70; x and z are taken as they are.
  EXPECT_EQ(corpse->getWorldPosition(), glm::vec3(100.0f, 70.0f, -300.0f)) << "laid a little above the place";
  MorphMeshComponent* head = corpse->getChildByName(Name32("head"))->findComponent<MorphMeshComponent>();
  EXPECT_EQ(head->getBaseMorphMeshConfigurationName(), Vantrel::kMalePresetHeadConfigurations[1]);
  // Has to stop the test on failure, since the next line reads the first element.
  ASSERT_EQ(head->getAttachmentMorphMeshNameArray().size(), 1u);
  EXPECT_EQ(head->getAttachmentMorphMeshNameArray()[0].getAttachmentName(), Vantrel::kAttachmentMorphMeshNames[3]);
  EXPECT_EQ(corpse->getChildByName(Name32("head"))->findComponent<CombatGearPieceComponent>()->getItemTypeName(), Name32("hood"));
  const auto* animation = corpse->findComponent<SkeletalAnimationComponent>();
  EXPECT_EQ(animation->getAnimationInfoSelectorHint(), kDeadHint);
  EXPECT_EQ(animation->getAnimationSelectorActionHint(), kDeadHint);
  EXPECT_EQ(corpse->findComponent<CharacterStatsComponent>()->getHealth(), 0.0f);
  EXPECT_FALSE(PlayerCorpses::getPlayerName().empty()) << "the owner's name, else the fallback name";

  // The next level load brings a fresh, inactive corpse object; the old one went with its level.
  LevelManager::getInstance()->createLevel(Name32("corpse_arena_2"));
  // From here on the corpse is fetched anew; the pointer from the first level is not used again.
  LevelManager::getInstance()->setMainLevelName(Name32("corpse_arena_2"));
  // Drops the record of the former level before the new object is set up. Otherwise the updateData
  // below could lay the old corpse in the new level.
  PlayerCorpses::clear();
  PlayerCorpses::onLevelLoaded();
  ASSERT_NE(PlayerCorpses::getCorpseObject(), nullptr);
  EXPECT_FALSE(PlayerCorpses::getCorpseObject()->isActive());
  // An update without a received record must be harmless and leave the object inactive.
  PlayerCorpses::updateData();
  EXPECT_FALSE(PlayerCorpses::getCorpseObject()->isActive()) << "no corpse received for this level";
}

// Dressing and naming are two separate conditions that may be met in either order, as the server's
// replies may come. Both orders must show the corpse, and either one alone must not.
TEST_F(PlayerCorpse, TheCorpseShowsOnlyOnceDressedAndNamedInEitherOrder)
{
  // Captured once and shared. The steps hold it by reference, so it has to stay alive until the
  // loop is done.
  const Vantrel::OnlineCorpseRecord record = heroCorpse(glm::vec3(0.0f));
  struct Case
  {
    const char* label;
    // Run in the loop after the reset, not while the table is built.
    std::function<void()> steps;
    bool shown;
  } cases[] = {
      {"dressed, then named", [&] { PlayerCorpses::setData(record); PlayerCorpses::updateData(); PlayerCorpses::onPlayerNamesUpdated(); }, true},
      {"named, then dressed", [&] { PlayerCorpses::setData(record); PlayerCorpses::onPlayerNamesUpdated(); PlayerCorpses::updateData(); }, true},
      {"dressed, not yet named", [&] { PlayerCorpses::setData(record); PlayerCorpses::updateData(); }, false},
      {"named, not yet dressed", [&] { PlayerCorpses::setData(record); PlayerCorpses::onPlayerNamesUpdated(); }, false},
      {"the level has no corpse", [&] { PlayerCorpses::clear(); PlayerCorpses::updateData(); PlayerCorpses::onPlayerNamesUpdated(); }, false},
      {"received, then cleared by the level reply", [&] {
         // By the second row's order the corpse is visible after these three calls, so the clear
         // and the update that follow have to hide it again, not just keep it from appearing.
         PlayerCorpses::setData(record);
         PlayerCorpses::onPlayerNamesUpdated();
         PlayerCorpses::updateData();
         PlayerCorpses::clear();
         PlayerCorpses::updateData();
       }, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    // Clearing drops the former row's record and name state; the level set-up then provides the
    // object for this row, so the pointer is fetched only afterwards.
    PlayerCorpses::clear();
    PlayerCorpses::onLevelLoaded();
    GameObject* corpse = PlayerCorpses::getCorpseObject();
    ASSERT_NE(corpse, nullptr);
    c.steps();
    EXPECT_EQ(corpse->isActive(), c.shown);
  }
}

TEST_F(PlayerCorpse, APlayingSequenceKeepsTheCorpseAsItIs)
{
  GameObject* corpse = PlayerCorpses::getCorpseObject();
  ASSERT_NE(corpse, nullptr);
  TimedActionSequenceManager* sequences = TimedActionSequenceManager::getInstance();
  // The sequence manager is a singleton and may still know the sequence, so it is added only if
  // missing.
  if (sequences->getByName(Name32("corpse_test_fall")) == nullptr)
    sequences->addSequence(Name32("corpse_test_fall"), Name32::Blank, {}, 2.0f);
  // Played on the corpse itself, which is what makes updateData hold back.
  TimedActionSequenceInstance* fall = sequences->playActionSequence(Name32("corpse_test_fall"), corpse, 0u);
  ASSERT_NE(fall, nullptr);
  PlayerCorpses::setData(heroCorpse(glm::vec3(5.0f, 0.0f, 5.0f)));
  PlayerCorpses::updateData();
  // With the lift of 50, a corpse received for (5, 0, 5) belongs at (5, 50, 5). It must not be
  // there yet.
  EXPECT_NE(corpse->getWorldPosition(), glm::vec3(5.0f, 50.0f, 5.0f)) << "not moved while the sequence plays";
  // Stays false so that the record still counts as waiting.
  EXPECT_FALSE(PlayerCorpses::isApplied());
  sequences->cancelActionSequence(fall);
  // No second setData: the refused update must have kept the record, and this one completes it
  // once the sequence is cancelled.
  PlayerCorpses::updateData();
  EXPECT_EQ(corpse->getWorldPosition(), glm::vec3(5.0f, 50.0f, 5.0f));
  EXPECT_TRUE(PlayerCorpses::isApplied());
}

TEST_F(PlayerCorpse, TheDebugViewOutlinesTheWholeShownCorpseAndNothingElse)
{
  GameObject* corpse = PlayerCorpses::getCorpseObject();
  ASSERT_NE(corpse, nullptr);
  // An object without a model counts as not outlined.
  auto outlined = [&](GameObject* p_Object) {
    const ModelComponent* model = p_Object->findComponent<ModelComponent>();
    return model != nullptr && model->isModelOutlineEnabled();
  };
  // Compares the corpse and its direct children with the wanted state one by one. So
  // allOutlined(false) means that none of them is outlined, not merely that some are not.
  auto allOutlined = [&](bool p_On) {
    bool all = outlined(corpse) == p_On;
    for (uint32_t i = 0u; i < corpse->getChildCount(); ++i)
      all = all && outlined(corpse->getChildByIndex(i)) == p_On;
    return all;
  };
  PlayerCorpses::setDebugViewEnabled(true);
  EXPECT_TRUE(allOutlined(false)) << "no corpse shown yet";
  PlayerCorpses::setData(heroCorpse(glm::vec3(0.0f)));
  PlayerCorpses::updateData();
  PlayerCorpses::onPlayerNamesUpdated();
  ASSERT_TRUE(corpse->isActive());
  // Switched on a second time, now that the corpse is visible; the first call found nothing to
  // outline.
  PlayerCorpses::setDebugViewEnabled(true);
  EXPECT_TRUE(allOutlined(true));
  PlayerCorpses::update(0.016f);
  PlayerCorpses::setDebugViewEnabled(false);
  EXPECT_TRUE(allOutlined(false)) << "switching the view off clears the whole tree";
  // Nothing is expected of this but that it returns: a missing object has to be accepted.
  PlayerCorpses::applyOutline(nullptr);
}
} // namespace
