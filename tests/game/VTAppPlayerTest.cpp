// The hero, its inventory double, its companions and the drone as the module builds them at
// start-up from the shipped data set, rebuilt by a new game; the hero's own events; and the
// combat rules the module wires to the engine and the main game states.

#include "TesselCoreEventArgs.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreSpecialGameplayObjectsManager.h"
#include "TesselCoreWeapon.h"
#include "TesselFoundationAssert.h"
#include "VTCombatHelper.h"
#include "VTGameStates.h"
#include "VTTestWorld.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::Foundation::NonRTTIAny;
using VantrelTest::TestWorld;

// Item type name, equipped, favourite: the starting set in inventory order.
struct ExpectedItem
{
  const char* name;
  // This is the state straight after the objects are built. The drone module is false here even
  // though play equips it later, and expectStartingState adds that difference itself.
  bool equipped;
  bool favourite;
};
// The order matters because items are compared index by index. Adding, removing or moving an entry
// shifts each later comparison, and the new-game test also picks out index 5,
// item_weapon_mounted1_01, because it starts unequipped.
const ExpectedItem kStartingSet[] = {
  {"item_armor_piece_no_defense_arms", true, false}, {"item_armor_piece_no_defense_head", true, false},
  {"item_armor_piece_no_defense_legs", true, false}, {"item_armor_piece_no_defense_body", true, false},
  {"item_weapon_hand1_01", true, false},             {"item_weapon_mounted1_01", false, false},
  {"item_weapon_hand2_01", false, false},            {"item_weapon_hand3_01", false, false},
  {"item_weapon_mounted2_01", false, false},         {"item_drone_basic", false, true},
  {"item_exo_skeleton_01", true, false},
};

// p_Playing: the playing state has been activated, which equips the basic drone module when
// the hero carries no equipped drone module.
void expectStartingState(GameObject& p_Hero, bool p_Playing = false)
{
  // An ASSERT in this helper returns from the helper only, so the calling test carries on with its
  // next line after a failure here.
  const InventoryComponent* inventory = p_Hero.findComponent<InventoryComponent>();
  ASSERT_NE(inventory, nullptr);
  const ItemInstanceList& items = inventory->getItems();
  // The sizes must agree before the loop, since one index is used for both the inventory and the
  // table.
  ASSERT_EQ(items.size(), std::size(kStartingSet));
  for (size_t i = 0u; i < items.size(); ++i)
  {
    SCOPED_TRACE(kStartingSet[i].name);
    EXPECT_EQ(items[i]->getItemTypeName(), Name32(kStartingSet[i].name));
    // With p_Playing true, item_drone_basic at index 9 is expected as false || true, so equipped.
    // The other ten entries keep their table value in both modes.
    const bool equippedByPlay = p_Playing && items[i]->getItemTypeName() == Name32("item_drone_basic");
    EXPECT_EQ(items[i]->isEquipped(), kStartingSet[i].equipped || equippedByPlay);
    EXPECT_EQ(items[i]->isFavorite(), kStartingSet[i].favourite);
  }
  // The new-game test raises the level to 31 and the experience to 500 before it calls this
  // helper, so these values also prove that a reset took place.
  const CharacterStatsComponent* stats = p_Hero.findComponent<CharacterStatsComponent>();
  ASSERT_NE(stats, nullptr);
  EXPECT_EQ(stats->getCharacterLevel(), 10u);
  EXPECT_FLOAT_EQ(stats->getHealth(), 1.0f);
  EXPECT_FLOAT_EQ(stats->getStamina(), 1.0f);
  EXPECT_FLOAT_EQ(stats->getMana(), 0.0f);
  EXPECT_FLOAT_EQ(stats->getCurrentExperience(), 0.0f);
  EXPECT_TRUE(stats->getKillable());
}

TEST(VTAppPlayer, StartUpBuildsTheHeroItsCompanionsItsInventoryDoubleAndTheDrone)
{
  // Building the world runs the whole start-up, so the module is examined as it stands, with no
  // further call. The module belongs to the world, and the pointers taken from it below are used
  // only while the world lives.
  TestWorld world;
  Vantrel::VantrelAppModule& module = *world.module;
  GameObject* hero = module.getPlayer();
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(hero->getName(), Name32("char_hero"));
  EXPECT_EQ(world.application->getPlayer(0u), hero);
  EXPECT_EQ(hero->getPlayerIndex(), 0);
  EXPECT_FALSE(hero->isOwnedByManager());
  EXPECT_EQ(hero->m_EngineFlags, 0xFFFFFFFFu);
  // Masking with 0xC00 and comparing with 0xC00 requires both bits to be set and ignores the other
  // flags.
  EXPECT_EQ(hero->getCodeNodeFlags() & 0xC00u, 0xC00u);
  // The mask covers two bits but the expected value has one: bit 24 must be set and bit 31 must be
  // clear. Testing for a non-zero result would miss a wrongly set bit 31.
  EXPECT_EQ(hero->getQueryFlags() & 0x81000000u, 0x01000000u);
  EXPECT_EQ(hero->getLineOfSightCheckFlags(), 1u);
  // Start-up has already activated the playing state, so the drone module is expected to be
  // equipped. A later createPlayerObjects call is checked without this flag.
  expectStartingState(*hero, true);

  const ActorControllerComponent* controller = hero->findComponent<ActorControllerComponent>();
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(controller->getSkillListener(), &module.getSkillListener());
  // One object fills both roles, skill listener and validator. The cast gives the pointer the type
  // the controller stores, so both sides compare as SkillValidator pointers.
  EXPECT_EQ(controller->getSkillValidator(), static_cast<SkillValidator*>(&module.getSkillListener()));
  ASSERT_NE(module.getCombatHelper(), nullptr);
  EXPECT_EQ(controller->getWeaponAttachToBoneListener(),
            static_cast<ActorControllerComponent::WeaponAttachToBoneListener*>(module.getCombatHelper()));
  EXPECT_EQ(controller->getActorFlags() & 0x410000u, 0x410000u);
  EXPECT_FLOAT_EQ(controller->m_IdleTurnThreshold, 6.2831855f);
  // These two listeners are static members shared by all controllers, not settings of this hero.
  // That is why the last test checks that they are null once the module is gone.
  EXPECT_EQ(ActorControllerComponent::m_AffectedBySkillListener, &module.getSkillListener());
  EXPECT_EQ(ActorControllerComponent::m_SkillTargetPickListener, &module.getSkillListener());
  EXPECT_TRUE(hero->findComponent<CombatGearComponent>()->m_GameObjectManagementEnabled);

  // The companion hangs below the hero; the two data objects sit on the data layer.
  ASSERT_NE(module.getHeroCompanion(), nullptr);
  EXPECT_EQ(module.getHeroCompanion()->getParent(), hero);
  for (GameObject* data : {module.m_GameplayDataObject.get(), module.getGlobalDataObject()})
  {
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->getLayer(), Name32(0xec072f6cu));
    EXPECT_FALSE(data->isOwnedByManager());
  }
  EXPECT_EQ(module.getGlobalDataObject()->getName(), Name32("gui_data"));

  // The double is a separate, inactive object with player index 1, while the hero has index 0. It
  // runs on the module's game clock.
  GameObject* inventoryDouble = module.getPlayerInventoryObject();
  ASSERT_NE(inventoryDouble, nullptr);
  EXPECT_EQ(inventoryDouble->getName(), Name32("char_hero_inventory"));
  EXPECT_FALSE(inventoryDouble->isActive());
  EXPECT_EQ(inventoryDouble->getPlayerIndex(), 1);
  EXPECT_EQ(inventoryDouble->getClockName(), Vantrel::VantrelAppModule::kGameClockName);
  EXPECT_EQ(inventoryDouble->getCodeNodeFlags() & 0xC00u, 0xC00u);

  GameObject* drone = module.getPlayerDrone();
  ASSERT_NE(drone, nullptr);
  EXPECT_EQ(drone->getName(), Name32("char_drone_player"));
  EXPECT_FALSE(drone->isActive());
  EXPECT_FALSE(drone->isOwnedByManager());
  EXPECT_NE(module.getPlayerGhost().getGhostObject(), nullptr);

  // The child-name list follows the hero's children in index order.
  ASSERT_EQ(module.getHeroChildNames().size(), hero->getChildCount());
  for (uint32_t i = 0u; i < hero->getChildCount(); ++i)
    EXPECT_EQ(module.getHeroChildNames()[i], hero->getChildByIndex(i)->getName());
}

// The hero's parts and their own parts carry the small bounding sphere hint.
TEST(VTAppPlayer, GameCoreLetterTheHerosPartsGetTheSmallBoundingSphereHint)
{
  TestWorld world;
  GameObject* hero = world.module->getPlayer();
  ASSERT_NE(hero, nullptr);
  size_t models = 0u;
  // The counter is captured by reference, so it adds up over all the calls. A part without a model
  // component is passed over and does not fail the test.
  const auto check = [&models](const GameObject* p_Part) {
    if (const auto* model = p_Part->findComponent<ModelComponent>())
    {
      ++models;
      EXPECT_FLOAT_EQ(model->getBoundingSphereSizeHint(), 5.0f) << p_Part->getName().getString().c_str();
    }
  };
  // The walk goes two levels down, to children and grandchildren. The hero's own model is not
  // checked, and neither is anything deeper.
  for (uint32_t i = 0u; i < hero->getChildCount(); ++i)
  {
    const GameObject* child = hero->getChildByIndex(i);
    check(child);
    for (uint32_t j = 0u; j < child->getChildCount(); ++j)
      check(child->getChildByIndex(j));
  }
  // Without this check the test would pass on a hero with no models at all, because the lambda
  // would then never compare a hint.
  EXPECT_GT(models, 0u) << "the shipped hero has drawn parts";
}

// The double's worn parts are named to their parent's skeleton in the shipped data, before they
// hang under the double: made by the start-up, they are posed by the double's own skeleton (its
// bones, where the double stands), while its other parts keep skeletons of their own.
TEST(VTAppPlayer, GameCoreLetterTheInventoryDoublesWornPartsAreSkinnedByItsSkeleton)
{
  TestWorld world;
  // Parts are listed either by name or by the hash of their name, written as text starting with
  // 0x. The last entry is the counter-example, a part that has to keep its own skeleton.
  const struct
  {
    const char* part;
    bool skinned;
  } cases[] = {
      {"head", true},       {"upperbody", true},  {"upperbody_waist", true}, {"lowerbody", true},
      {"0xaaa4a62f", true}, {"0x35ffc481", true}, {"0x846b73ec", false},
  };
  // Made by the start-up, then made again from their descriptions by a new game's run.
  for (const char* run : {"start-up", "new game"})
  {
    SCOPED_TRACE(run);
    // Both passes share one world: the first looks at what start-up made, the second at what
    // createPlayerObjects leaves. Pointers are fetched again in each pass, so none is carried over
    // the rebuild.
    if (std::string(run) == "new game")
      world.module->createPlayerObjects();
    GameObject* inventoryDouble = world.module->getPlayerInventoryObject();
    ASSERT_NE(inventoryDouble, nullptr);
    auto* body = inventoryDouble->findComponent<ModelComponent>();
    ASSERT_NE(body, nullptr);
    // The double is moved before the head bone is read, so the reference position includes the
    // move. A part posed by anything other than the double's skeleton would not be expected to
    // match it.
    inventoryDouble->setWorldPosition(glm::vec3(300.0f, 0.0f, -50.0f));
    Skeleton* skeleton = body->getSkeleton();
    const uint16_t head = skeleton->getBoneIndex(Name32("RigHead"));
    ASSERT_NE(head, Skeleton::kNoBone);
    glm::vec3 headWorld(0.0f);
    ASSERT_TRUE(skeleton->getBoneWorldPosition(head, headWorld));
    for (const auto& c : cases)
    {
      SCOPED_TRACE(c.part);
      const std::string text(c.part);
      // rfind with position 0 matches only at the start of the text. "0xaaa4a62f" is therefore
      // parsed in base 16 and used directly as the hash, while "head" goes through the usual name
      // constructor.
      const Name32 name =
          text.rfind("0x", 0) == 0u ? Name32(static_cast<uint32_t>(std::stoul(text, nullptr, 16))) : Name32(c.part);
      GameObject* part = inventoryDouble->getChildByName(name);
      ASSERT_NE(part, nullptr);
      auto* model = part->findComponent<ModelComponent>();
      ASSERT_NE(model, nullptr);
      EXPECT_EQ(model->isSkinnedByExternalSkeleton(), c.skinned);
      // Pointers are compared, so a skinned part must use the very same skeleton object; an equal
      // copy would not do.
      EXPECT_EQ(model->getSkeleton() == skeleton, c.skinned);
      glm::vec3 partHead(0.0f);
      // For the part with its own skeleton this lookup has to return false, as that skeleton
      // yields no position for RigHead. The position is therefore compared only for skinned parts.
      EXPECT_EQ(model->getSkeleton()->getBoneWorldPosition(model->getSkeleton()->getBoneIndex(Name32("RigHead")), partHead),
                c.skinned);
      if (c.skinned)
        EXPECT_EQ(partHead, headWorld);
    }
  }
}

// At teardown the module lets go of every object it made, and the hero, which the engine
// holds a little longer than the module, keeps no handler of the module nor its parts.
TEST(VTAppPlayer, GameCoreLetterTeardownLetsGoOfTheObjectsAndLeavesNoHandlerOnTheHero)
{
  TestWorld world;
  Vantrel::VantrelAppModule& module = *world.module;
  // The hero is taken from the application because module.getPlayer() returns null after
  // deinitModule. The checks at the end reach the hero through this pointer.
  GameObject* hero = world.application->getPlayer(0u);
  ASSERT_NE(hero, nullptr);
  ASSERT_EQ(hero, module.getPlayer());
  // The connection and child counts must be above zero now, or finding zero after the teardown
  // would prove nothing.
  ASSERT_GT(hero->getConnectionCountForObject(&module), 0u);
  ASSERT_GT(hero->getChildCount(), 0u);

  const struct
  {
    const char* name;
    // Getters are stored instead of pointers so that each object is asked for twice, before and
    // after the teardown. A stored pointer would keep its old value and could not show that the
    // module let go.
    std::function<GameObject*()> get;
  } objects[] = {
      {"hero", [&] { return module.getPlayer(); }},
      {"hero companion", [&] { return module.getHeroCompanion(); }},
      {"gameplay data", [&] { return module.m_GameplayDataObject.get(); }},
      {"global data", [&] { return module.getGlobalDataObject(); }},
      {"inventory double", [&] { return module.getPlayerInventoryObject(); }},
      {"drone", [&] { return module.getPlayerDrone(); }},
      {"loot spawn point", [&] { return module.getLootSpawnPoint(); }},
      {"enemy skills spawn point", [&] { return module.getEnemySkillsSpawnPoint(); }},
      {"hero skills spawn point", [&] { return module.getHeroSkillsSpawnPoint(); }},
      {"boss skills spawn point", [&] { return module.getBossSkillsSpawnPoint(); }},
      {"online corpse spawn point", [&] { return module.getOnlineCorpseSpawnPoint(); }},
      {"online banners spawn point", [&] { return module.getOnlineBannersSpawnPoint(); }},
      {"online messages spawn point", [&] { return module.getOnlineMessagesSpawnPoint(); }},
      {"default speaker", [&] { return module.getDefaultSpeaker(); }},
      {"game camera", [&] { return module.getGameCamera(); }},
      {"third-person camera", [&] { return module.getThirdPersonCamera(); }},
  };
  for (const auto& object : objects)
    ASSERT_NE(object.get(), nullptr) << object.name << " exists after start-up";

  // The teardown is called directly while the world still exists, so the module and the hero can
  // both be inspected afterwards.
  module.deinitModule();

  for (const auto& object : objects)
    EXPECT_EQ(object.get(), nullptr) << object.name;
  EXPECT_EQ(hero->getConnectionCountForObject(&module), 0u);
  EXPECT_EQ(hero->getChildCount(), 0u);
  EXPECT_TRUE(module.getHeroChildNames().empty());
}

TEST(VTAppPlayer, ANewGameRunKeepsTheObjectsAndResetsInventoryAndStats)
{
  TestWorld world;
  Vantrel::VantrelAppModule& module = *world.module;
  GameObject* hero = module.getPlayer();
  ASSERT_NE(hero, nullptr);
  GameObject* drone = module.getPlayerDrone();
  GameObject* inventoryDouble = module.getPlayerInventoryObject();
  const size_t childNames = module.getHeroChildNames().size();

  InventoryComponent* inventory = hero->findComponent<InventoryComponent>();
  inventory->addItem(Name32("item_weapon_hand2_01"), 1u);
  // Index 5 in the starting order is item_weapon_mounted1_01, which starts unequipped. Along with
  // the added item, level 31 and 500 experience, this moves the hero away from the starting state
  // so that the reset is visible.
  inventory->getItems()[5]->setEquipped(true);
  hero->findComponent<CharacterStatsComponent>()->setCharacterLevel(31u);
  hero->findComponent<CharacterStatsComponent>()->setCurrentExperience(500.0f);

  module.createPlayerObjects();

  // The same addresses show that a new game reuses the hero, the drone and the double. Code that
  // holds pointers to them relies on this.
  EXPECT_EQ(module.getPlayer(), hero);
  EXPECT_EQ(module.getPlayerDrone(), drone);
  EXPECT_EQ(module.getPlayerInventoryObject(), inventoryDouble);
  // p_Playing is left false: the rebuild must also take off the drone module that start-up
  // equipped, because no playing state has been activated since.
  expectStartingState(*hero);
  EXPECT_EQ(module.getHeroChildNames().size(), childNames);
}

TEST(VTAppPlayer, SpawnPositionEventKeepsOnlyObjectNames)
{
  TestWorld world;
  Vantrel::VantrelAppModule& module = *world.module;
  module.createPlayerObjects();
  GameObject* hero = module.getPlayer();
  ASSERT_NE(hero, nullptr);

  // The event value carries its type name, "ObjectName", beside the data.
  hero->fireEvent(Name32("EventSetSpawnPositionObjectName"),
                  new AnyEventArgs(hero, NonRTTIAny(Name32("spawn_north"), Name32("ObjectName"))));
  EXPECT_EQ(module.getSpawnTargetName(), Name32("spawn_north"));
  // A value of another type leaves the spawn target alone.
  hero->fireEvent(Name32("EventSetSpawnPositionObjectName"), new AnyEventArgs(hero, NonRTTIAny(7, Name32::Blank)));
  EXPECT_EQ(module.getSpawnTargetName(), Name32("spawn_north"));

  // An invalid text id queues nothing.
  hero->fireEvent(Name32(0x3596dd44u), new AnyEventArgs(hero, Name32(0x3596dd44u), NonRTTIAny(Name32(0u), Name32("ObjectName"))));
  // The same event with a non-zero text hash queues one entry, as the next test shows, so it is
  // the zero id that is turned away here.
  EXPECT_TRUE(module.getPendingItemEvents().empty());
}

TEST(VTAppPlayer, PlayerMessageEventsQueueTheirBannerKinds)
{
  struct BannerCase
  {
    uint32_t event;
    int32_t kind;
  };
  const BannerCase cases[] = {{0x3596dd44u, 24}, {0x53cda1b0u, 25}, {0xfa4f74b7u, 26}};
  for (const BannerCase& banner : cases)
  {
    SCOPED_TRACE(banner.kind);
    // Each case gets a new world, so the queue starts without banners from the case before and the
    // count of one below is exact.
    TestWorld world;
    Vantrel::VantrelAppModule& module = *world.module;
    // A new game does not connect the hero's events a second time.
    module.createPlayerObjects();
    GameObject* hero = module.getPlayer();
    ASSERT_NE(hero, nullptr);
    const Name32 text("banner_text");
    hero->fireEvent(Name32(banner.event), new AnyEventArgs(hero, Name32(banner.event), NonRTTIAny(text, Name32("ObjectName"))));
    // If createPlayerObjects connected the handlers again, a single event would queue two entries
    // and this count would fail.
    ASSERT_EQ(module.getPendingItemEvents().size(), 1u);
    const Vantrel::ItemBannerEntry& entry = module.getPendingItemEvents().front();
    EXPECT_EQ(entry.kind, banner.kind);
    // These banners carry no item, so the count field holds the hash of the text instead. The hash
    // is unsigned and the field signed, so a hash with its top bit set appears as a negative
    // number; the cast makes both sides agree.
    EXPECT_EQ(entry.count, static_cast<int32_t>(text.getHash()));
    EXPECT_EQ(entry.itemType, nullptr);
    EXPECT_TRUE(entry.deferWhileBusy);
  }
}

TEST(VTAppPlayer, TheHerosDeathMarksTheGameplayDataAndResetsItsExperienceGain)
{
  TestWorld world;
  Vantrel::VantrelAppModule& module = *world.module;
  GameObject* hero = module.getPlayer();
  ASSERT_NE(hero, nullptr);
  CharacterStatsComponent* stats = hero->findComponent<CharacterStatsComponent>();
  // The modifier is set away from 1.0 so that the reset at the death can be seen.
  stats->setCurrentCombatXPGainModifier(2.5f);
  // The savepoint event puts one banner in the queue, which gives the death something to drop.
  hero->fireEvent(Name32("EventSavepointActivate"), nullptr);
  ASSERT_EQ(module.getPendingItemEvents().size(), 1u);
  EXPECT_EQ(module.getPendingItemEvents().front().kind, 18);

  hero->fireEvent(Name32("EventDied"), nullptr);
  GenericDataComponent* data = module.getGameplayDataComponent().getLive();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->getIntVariable(Name32(0x64584e69u)), 1);
  EXPECT_FLOAT_EQ(stats->getCurrentCombatXPGainModifier(), 1.0f);
  // The banners waiting at the death are dropped.
  EXPECT_TRUE(module.getPendingItemEvents().empty());
}

TEST(VTAppPlayer, MissingDescriptionsSkipTheHeroOrReportTheRequiredOnes)
{
  TestWorld world;
  // Two more modules beside the world's; each reports the second gameplay object before the
  // recording starts.
  Vantrel::VantrelAppModule module(Name32("second"));
  Vantrel::VantrelAppModule noDrone(Name32("third"));
  // The vector is static so that the handler lambda can reach it without a capture. It also
  // outlives the test body, hence the clear before use.
  static std::vector<std::string> s_Reports;
  s_Reports.clear();
  // The handler only records the message and returns, so the code under test runs on to the
  // checks. The previous handler is kept because it is put back at the end.
  const auto previous = Tessel::Foundation::Assert::setFatalAssertionHandler(
    [](const Tessel::Foundation::Assert::FatalAssertionReport& p_Report) { s_Reports.push_back(p_Report.message); });

  rapidjson::Document noHero;
  noHero.Parse(R"({"objects": [{"name": "char_hero_inventory", "components": ["Inventory"]},
                               {"name": "char_drone_player", "components": ["Node"]}]})");
  // Loading replaces the descriptions in use, so it must come before createPlayerObjects. This
  // module then finds the double and the drone but no hero.
  ASSERT_TRUE(SpecialGameplayObjectsManager::load(noHero));
  module.createPlayerObjects();
  EXPECT_EQ(module.getPlayer(), nullptr);
  EXPECT_NE(module.getPlayerInventoryObject(), nullptr);
  EXPECT_NE(module.getPlayerDrone(), nullptr);
  EXPECT_EQ(module.getHeroCompanion(), nullptr);
  EXPECT_TRUE(module.getHeroChildNames().empty());
  // A missing hero is skipped without a report, and whatever depends on it, the companion and the
  // child names, stays empty.
  EXPECT_TRUE(s_Reports.empty());

  rapidjson::Document onlyInventory;
  onlyInventory.Parse(R"({"objects": [{"name": "char_hero_inventory"}]})");
  ASSERT_TRUE(SpecialGameplayObjectsManager::load(onlyInventory));
  // A third module is needed here: the second one already has a drone, and a repeated run keeps
  // existing objects, so the missing description would not show.
  noDrone.createPlayerObjects();
  EXPECT_EQ(noDrone.getPlayerDrone(), nullptr);
  // The hero's description is missing as well, yet there is one report only, the drone's.
  ASSERT_EQ(s_Reports.size(), 1u);
  EXPECT_EQ(s_Reports[0], "Missing module_descriptions/special_code_objects/char_drone_player.description.xml");

  Tessel::Foundation::Assert::setFatalAssertionHandler(previous);
  // The descriptions are shared beyond this test's modules, so the shipped set is loaded again in
  // place of the cut-down one.
  world.module->loadSpecialObjectData();
}

TEST(VTAppPlayer, CombatRulesAreWiredToTheEngineAndTheMainStates)
{
  TestWorld world;
  Vantrel::VantrelAppModule& module = *world.module;
  EXPECT_EQ(WeaponComponent::getWeaponImpactEventListener(), &module.getWeaponImpactListener());

  // The next-main state takes the hero's stats when it becomes active.
  ASSERT_TRUE(Vantrel::NextMainGameState::hasInstance());
  Vantrel::NextMainGameState* nextMain = Vantrel::NextMainGameState::getInstance();
  // The activation is called directly, without pushing the state, and makes the state look up the
  // hero's stats component.
  nextMain->onActivate();
  EXPECT_EQ(nextMain->m_CharacterStats.getLive(), module.getPlayer()->findComponent<CharacterStatsComponent>());

  // Both main states count the player's parry immunity down every frame.
  GameStateManager* states = GameStateManager::getInstance();
  for (const char* name : {"Main", "NextMain"})
  {
    SCOPED_TRACE(name);
    GameState* state = states->getGameStateByName(Name32(name));
    ASSERT_NE(state, nullptr);
    // The time is set again for each state, so both start from 1.0. One countdown of 0.25 s leaves
    // 0.75; a state that skipped it would leave 1.0, and one that counted twice 0.5.
    Vantrel::CombatHelper::ms_PlayerParryImmunityTime = 1.0f;
    state->runUpdateJob(0.25f);
    EXPECT_FLOAT_EQ(Vantrel::CombatHelper::ms_PlayerParryImmunityTime, 0.75f);
  }
  // The timer is static and outlives this world, so it is put back to zero for whatever runs next.
  Vantrel::CombatHelper::ms_PlayerParryImmunityTime = 0.0f;
}

TEST(VTAppPlayer, ATornDownModuleLeavesNoListenerBehind)
{
  {
    // The inner block ends the world's life before the checks below. The assertions inside it show
    // that the listeners were set, so a null afterwards means they were cleared.
    TestWorld world;
      ASSERT_NE(ActorControllerComponent::m_AffectedBySkillListener, nullptr);
    ASSERT_NE(WeaponComponent::getWeaponImpactEventListener(), nullptr);
  }
  // Static pointers do not go away with the module. One left set would point at a destroyed
  // listener, and the next world's objects could call it.
  EXPECT_EQ(ActorControllerComponent::m_AffectedBySkillListener, nullptr);
  EXPECT_EQ(ActorControllerComponent::m_SkillTargetPickListener, nullptr);
  EXPECT_EQ(WeaponComponent::getWeaponImpactEventListener(), nullptr);
  EXPECT_EQ(ActorControllerComponent::ms_JumpListener, nullptr);
}
} // namespace
