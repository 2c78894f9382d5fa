// Activation of the key-driven state: the camera rig and the settings it mirrors, the demo
// quest, the camera reset request, the influence-node reset by distance, the player record,
// the favourite weapons, the sprint request and the handlers that live while it runs.

#include "TesselCoreCameraShake.h"
#include "TesselCoreCursor.h"
#include "TesselCoreInfluenceNodeComponent.h"
#include "TesselCoreLog.h"
#include "TesselCoreQuest.h"
#include "TesselCoreWin32InputDeviceHelper.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "VTActionStateWorld.h"
#include "VTHUD3D.h"
#include "VTMainGameState.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace
{
using namespace ActionStateTest;
using Vantrel::MainGameState;

// The main level has the game camera with its influence-node controller and the
// third-person camera with its controller; the player stands at the origin.
struct KeyActivationWorld
{
  World world;
  MainGameState& state = *MainGameState::getInstance();
  Ptr<GameObject> gameCamera;
  Ptr<GameObject> thirdPerson;

  explicit KeyActivationWorld(const char* p_Level = "test_level")
  {
    // The level has to be set before anything else here: the next line fetches it back from the
    // LevelManager, and both cameras are added to that object.
    world.setMainLevel(Name32(p_Level));
    Level* level = LevelManager::getInstance()->getMainLevel();
    gameCamera = Ptr<GameObject>(new GameObject(Name32("gameCamera")));
    gameCamera->addComponent(Ptr<GameObjectComponent>(new CameraComponent()));
    gameCamera->addComponent(Ptr<GameObjectComponent>(new InfluenceNodeControllerComponent()));
    thirdPerson = Ptr<GameObject>(new GameObject(Name32("thirdPersonCamera")));
    // Both objects carry a CameraComponent, but their controllers differ: the third-person camera
    // gets a CameraControllerComponent, the game camera an InfluenceNodeControllerComponent. The
    // accessors controller() and influence() dereference the lookup result unchecked, so they
    // depend on this pairing.
    thirdPerson->addComponent(Ptr<GameObjectComponent>(new CameraComponent()));
    thirdPerson->addComponent(Ptr<GameObjectComponent>(new CameraControllerComponent()));
    level->addObject(gameCamera);
    level->addObject(thirdPerson);
    // Quests and the pad assignment sit in process-wide objects, so they are reset both here and
    // in the destructor. Otherwise an entry left by another test could decide a check in this one.
    QuestManager::getInstance()->clear();
    Win32InputDeviceHelper::reset();
  }
  ~KeyActivationWorld()
  {
    // The state is a singleton that outlives this world. It is deactivated in the destructor body,
    // while the level, cameras and player are still alive, because members are destroyed after the
    // body has run. A test that deactivates the state itself and clears the active flag skips this
    // call.
    if (state.isActive())
      state.onDeactivate();
    state.setActive(false);
    world.player->findComponent<InventoryComponent>()->removeAll(false);
    QuestManager::getInstance()->clear();
    Win32InputDeviceHelper::reset();
  }
  void activate()
  {
    // The flag and the callback are separate: onActivate() alone would leave the destructor's
    // isActive() test depending on the flag. Calling activate() twice runs onActivate() twice
    // without a deactivation between, which the handler test uses.
    state.setActive(true);
    state.onActivate();
  }
  CameraControllerComponent& controller() const { return *thirdPerson->findComponent<CameraControllerComponent>(); }
  InfluenceNodeControllerComponent& influence() const { return *gameCamera->findComponent<InfluenceNodeControllerComponent>(); }
  // The state's connections to the activation's four world events, whichever handler.
  uint32_t globalConnections() const
  {
    // The result is a sum over the four events. One handler per event gives 4; a second activation
    // that connected them all again would give 8.
    uint32_t count = 0u;
    for (const Name32 event : {Name32("EventDied"), Name32(0xA57028BFu), Name32(0x4279D1EEu), Name32(0x0DA608F6u)})
      count += Object::getGlobalConnectionCountForObject(event, &state);
    return count;
  }
};

// Collects the text of log entries for as long as it lives, by taking the place of the default
// log's listener and handing the place back at the end.
class KeyActivationLog
{
public:
  KeyActivationLog()
  {
    // setListener returns the listener it replaces, which is kept for the destructor. The text is
    // copied into a std::string, so a collected line does not depend on the entry after the
    // callback returns.
    m_Previous = LogManager::getDefaultLog()->setListener([this](const LogEntry& p_Entry) { m_Lines.emplace_back(p_Entry.text.c_str()); });
  }
  // Without this the log would go on calling a lambda whose captured object is gone. Nested logs
  // have to end in the reverse order of their creation, as local objects do, for the right
  // listener to come back.
  ~KeyActivationLog() { LogManager::getDefaultLog()->setListener(m_Previous); }
  // The lambda holds the address of this one object, and a copy would restore the previous
  // listener a second time.
  KeyActivationLog(const KeyActivationLog&) = delete;
  KeyActivationLog& operator=(const KeyActivationLog&) = delete;
  size_t count(const std::string& p_Part) const
  {
    size_t found = 0u;
    // Counts lines, not occurrences: a line that has the part twice adds one.
    for (const std::string& line : m_Lines)
      found += line.find(p_Part) != std::string::npos ? 1u : 0u;
    return found;
  }

private:
  std::vector<std::string> m_Lines;
  Log::Listener m_Previous;
};

TEST(MainGameStateActivation, PreparesTheCameraRigInputAndCursorAndMirrorsTheSettings)
{
  KeyActivationWorld w;
  w.world.application->setGameMode("KeyDriven");
  Vantrel::VantrelAppModule& module = *w.world.module;
  module.setLimbNameDisplayEnabled(false);
  module.setStickyLimbLockingEnabled(true);
  module.setSoftLockMode(3u);
  module.setEvadeChargesEnabled(true);
  module.setLimbTargetSyncedToCamVert(false);
  // The mirrors start with values that differ from the settings above (true against false, 0
  // against 3), so the checks below fail unless the activation copies the settings.
  w.state.m_LimbNamesEnabled = true;
  w.state.m_LockMode = 0;
  w.influence().setInfluenceNodeMask(0x1u);
  w.state.m_ShowMessageOnActivate = true;
  // Visible and unlocked is the opposite of what the activation has to leave behind.
  Cursor::setVisible(true);
  Cursor::setLocked(false);
  // The object the camera is told to follow, and a camera far from it.
  Ptr<GameObject> hero(new GameObject(Name32("char_hero")));
  LevelManager::getInstance()->getMainLevel()->addObject(hero);
  const glm::vec3 away(-9000.0f, 0.0f, 0.0f);
  // The camera starts 9000 units from the hero. The check below allows less than 1000, so a camera
  // that merely began to move towards its place would fail.
  w.thirdPerson->setWorldPosition(away);
  // Created after the set-up and right before the activation, so the single line counted below
  // belongs to this activation.
  KeyActivationLog log;
  w.activate();

  CameraControllerComponent& controller = w.controller();
  EXPECT_EQ(w.state.m_CameraController.getLive(), &controller);
  EXPECT_EQ(w.state.m_InfluenceNodeController.getLive(), &w.influence());
  EXPECT_EQ(controller.getReferenceObjectName(), Name32("char_hero"));
  EXPECT_TRUE(controller.getWorldCollision());
  EXPECT_FLOAT_EQ(controller.m_DesiredDistance, 435.0f) << "the first activation places the camera at once";
  EXPECT_LT(glm::length(w.thirdPerson->getWorldPosition() - hero->getWorldPosition()), 1000.0f)
      << "the camera stands behind the followed object at once";
  // 0x61 is the 0x1 set before the activation together with the bits 0x20 and 0x40.
  EXPECT_EQ(w.influence().getInfluenceNodeMask(), 0x61u);
  EXPECT_FLOAT_EQ(w.influence().m_MaxInfluenceCamera, 0.0f);
  for (const Ptr<GameObject>& camera : {w.gameCamera, w.thirdPerson})
  {
    const CameraComponent& view = *camera->findComponent<CameraComponent>();
    EXPECT_FLOAT_EQ(view.getNearClipDistance(), 15.0f);
    EXPECT_FLOAT_EQ(view.getFarClipDistance(), 200000.0f);
    EXPECT_FLOAT_EQ(view.getShadowLightRange(), 20000.0f);
  }
  // Placing the third-person camera does not make it the active one: the level still views through
  // the game camera.
  EXPECT_EQ(LevelManager::getInstance()->getMainLevel()->getActiveCamera(), w.gameCamera.get());
  EXPECT_EQ(log.count("MainGameState activated: Frameindex: "), 1u);

  // The mirrors of the settings.
  EXPECT_FALSE(w.state.m_LimbNamesEnabled);
  // This mirror is stored negated: sticky locking was set to true, so the non-sticky flag has to
  // be false.
  EXPECT_FALSE(w.state.m_NonStickyLimbLocking);
  EXPECT_EQ(w.state.m_LockMode, 3);
  EXPECT_TRUE(w.state.m_EvadeChargesEnabled);
  EXPECT_FALSE(w.state.m_LimbTargetSyncedToCamVert);
  // Set to true above, so the activation has used up the request and a later activation does not
  // find it again.
  EXPECT_FALSE(w.state.m_ShowMessageOnActivate);

  // Input timing, the first pad and the cursor.
  EXPECT_FLOAT_EQ(w.state.m_InputBlockTimer, 1.0f);
  EXPECT_EQ(Next::InputSystem::getSuccessiveRepeatTimeOut(), 100u);
  EXPECT_EQ(Next::InputSystem::getInitialRepeatTimeOut(), 250u);
  EXPECT_EQ(Next::InputSystem::getClickTimeOut(), 250u);
  EXPECT_EQ(Win32InputDeviceHelper::getPlayerFromController(0u), 0u);
  EXPECT_TRUE(Cursor::isLocked());
  EXPECT_FALSE(Cursor::isVisible());
  EXPECT_EQ(SkeletalAnimationComponent::ms_AnimationEventFilterMask, 0xFFFFFFFFu);
}

TEST(MainGameStateActivation, DemoQuestItemIsDoneOutsideThePressDemo)
{
  // The mode is matched as a whole name: "GCDemoPress" leaves the item open, while "GCDemoPressX",
  // which merely starts with it, counts as any other mode.
  const struct
  {
    const char* mode;
    bool done;
  } cases[] = {{"GCDemoPress", false}, {"KeyDriven", true}, {"GCDemoPressX", true}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.mode);
    KeyActivationWorld w;
    w.world.application->setGameMode(c.mode);
    Quest* demo = QuestManager::getInstance()->add(Name32("E3"));
    // The value passed is the opposite of the one expected afterwards. The activation therefore
    // has to write the item in both directions, clearing it in the press demo and setting it
    // elsewhere.
    demo->addChecklistItem(Name32(0x380E5503u), !c.done);
    w.activate();
    EXPECT_EQ(demo->isDone(Name32(0x380E5503u)), c.done);
  }
}

TEST(MainGameStateActivation, CameraResetRequestTurnsTheCameraOnlyWithoutALockAndIsCleared)
{
  for (const bool locked : {false, true})
  {
    SCOPED_TRACE(locked ? "locked" : "free");
    KeyActivationWorld w;
    Ptr<GameObject> enemy = w.world.makeCharacter("enemy", glm::vec3(0.0f, 0.0f, 300.0f));
    // The camera is bound by an earlier activation.
    w.activate();
    // The active flag stays set here; activate() below raises it again and runs onActivate() a
    // second time on the camera that is already bound.
    w.state.onDeactivate();
    CameraControllerComponent& controller = w.controller();
    // Type 4 and yaw 10 are set after the first activation, which places the camera itself. They
    // differ from the reset's results, type 1 and yaw 180, so an untouched camera and a turned one
    // can be told apart.
    controller.setCameraControllerType(4u);
    controller.setDesiredYaw(10.0f);
    if (locked)
      w.state.setLockedTarget(enemy.get());
    w.state.m_ResetCameraOnActivate = true;
    w.activate();
    // The request is cleared with a lock too, although the camera was not turned. Otherwise it
    // would turn the camera at some later activation without a lock.
    EXPECT_FALSE(w.state.m_ResetCameraOnActivate);
    if (locked)
    {
      EXPECT_EQ(controller.getCameraControllerType(), 4u);
      EXPECT_FLOAT_EQ(controller.getDesiredYaw(), 10.0f);
    }
    else
    {
      EXPECT_EQ(controller.getCameraControllerType(), 1u);
      // The saved type is 3, not the 4 that was set before. It is the type updateCameraLook() goes
      // back to once the orbit has settled.
      EXPECT_EQ(controller.m_SavedControllerType, 3u);
      EXPECT_FLOAT_EQ(controller.getDesiredYaw(), 180.0f);
      EXPECT_FLOAT_EQ(controller.getDesiredPitch(), 15.0f);
    }
  }
}

TEST(MainGameStateActivation, InfluenceNodeControllerIsResetWhenFarOrOnAnotherCamera)
{
  // Either condition is enough for a reset. With the right default camera, 6000 units reset and
  // 4000 do not, so the limit lies between them; at the same 4000 units a different default camera
  // resets as well.
  const struct
  {
    const char* label;
    float distance;
    const char* defaultCamera;
    bool reset;
  } cases[] = {
      {"6000 units away", 6000.0f, "thirdPersonCamera", true},
      {"4000 units away", 4000.0f, "thirdPersonCamera", false},
      {"another default camera", 4000.0f, "cinematicCamera", true},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.label);
    KeyActivationWorld w;
    // The player stands at the origin, so the x coordinate is the distance itself.
    w.gameCamera->setWorldPosition(glm::vec3(c.distance, 0.0f, 0.0f));
    // A node at the player: a reset takes the camera to the node's camera.
    Ptr<GameObject> node(new GameObject(Name32("player_node")));
    // The raw pointer stays usable down to the checks because the node takes the component over
    // and lives until the end of the loop body.
    auto* place = new InfluenceNodeComponent();
    place->m_NodeMask = 0x1u;
    place->m_Radius = 100.0f;
    place->m_CameraPosition = glm::vec3(0.0f, 300.0f, -200.0f);
    node->addComponent(Ptr<GameObjectComponent>(place));
    // At the player's own position the radius of 100 is certain to contain the player, and the
    // node's mask 0x1 matches the controller's mask set below.
    node->setWorldPosition(w.world.player->getWorldPosition());
    LevelManager::getInstance()->getMainLevel()->addObject(node);
    w.influence().setInfluenceNodeMask(0x1u);
    w.influence().setDefaultCustomObjectName(w.world.player->getName());
    w.influence().setDefaultCameraName(Name32(c.defaultCamera), 0.5f);
    // A marker value: 1 is still there if no reset took place, while a reset replaces it with
    // 9999.
    w.influence().setTimeSinceLastUpdate(1.0f);
    // The distance is taken to the player of the last refresh (level change or activation).
    w.state.refreshPlayerReferences();
    w.activate();
    EXPECT_EQ(w.gameCamera->getWorldPosition(), c.reset ? place->m_CameraPosition : glm::vec3(c.distance, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(w.influence().getTimeSinceLastUpdate(), c.reset ? 9999.0f : 1.0f);
    // The default camera is the third-person one in every case, whether or not the controller was
    // reset; in the last case it replaces the cinematic camera.
    EXPECT_EQ(w.influence().m_DefaultCameraName, Name32("thirdPersonCamera"));
  }
}

TEST(MainGameStateActivation, PlayerRecordSetsLevelHintManaRegenerationAndEvadeCharges)
{
  const struct
  {
    uint32_t level;
    float regeneration;
    bool hintShown;
    float regenerationAfter;
  } cases[] = {{20u, 0.005f, true, 0.007f}, {19u, 0.01f, false, 0.01f}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.level);
    KeyActivationWorld w;
    w.world.stats().setCharacterLevel(c.level);
    w.world.stats().setRegenerateManaValue(c.regeneration);
    w.world.stats().setManaRegenerationEnabled(false);
    w.world.data().setIntVariable(Name32(0x220D99FAu), 5);
    const float chargeTime = 2.25f;
    int32_t bits = 0;
    // The charge time is a float kept in an integer variable by its bit pattern, so 2.25 is stored
    // as 0x40100000. A numeric conversion would store 2 and lose the fraction.
    std::memcpy(&bits, &chargeTime, sizeof(bits));
    w.world.data().setIntVariable(Name32(0x3D919D10u), bits);
    w.activate();
    EXPECT_EQ(w.state.m_Player, w.world.player.get());
    EXPECT_EQ(w.state.m_PlayerCharacterStats.getLive(), &w.world.stats());
    EXPECT_EQ(w.state.m_HintAShown, c.hintShown);
    EXPECT_FLOAT_EQ(w.world.stats().getRegenerateManaValue(), c.regenerationAfter);
    EXPECT_FLOAT_EQ(w.world.stats().getMaxRegenerationValue(), 1.0f);
    EXPECT_TRUE(w.world.stats().isManaRegenerationEnabled());
    EXPECT_EQ(w.state.m_EvadeChargesMax, 5);
    // The charges left start at the maximum read from the player data, so the player begins with a
    // full set.
    EXPECT_EQ(w.state.m_EvadeChargesLeft, 5);
    EXPECT_FLOAT_EQ(w.state.m_EvadeChargeTime, 2.25f);
  }
}

TEST(MainGameStateActivation, WithoutAPlayerTheRecordIsReleased)
{
  KeyActivationWorld w;
  w.activate();
  // Shows that the activation did bind the components. Without it the null checks below would also
  // pass on a state that never had a player.
  ASSERT_NE(w.state.m_PlayerActorController.getLive(), nullptr);
  w.world.application->setPlayer(0u, Ptr<GameObject>());
  EXPECT_FALSE(w.state.refreshPlayerReferences());
  EXPECT_EQ(w.state.m_Player, nullptr);
  EXPECT_EQ(w.state.m_PlayerActorController.getLive(), nullptr);
  EXPECT_EQ(w.state.m_PlayerInventory.getLive(), nullptr);
  EXPECT_EQ(w.state.m_PlayerSkeletalAnimation.getLive(), nullptr);
  // The player is put back before the fixture's destructor deactivates the state.
  w.world.application->setPlayer(0u, w.world.player);
}

TEST(MainGameStateActivation, AvailableLevelUpsCountWhatTheExperiencePaysFor)
{
  // Declared outside the loop because the stats keep a pointer to it; it outlives every world that
  // uses it.
  CharacterStatsBlueprint blueprint(Name32("hero"));
  // To level 2: 100, level 3: 200, level 4: 400; no level beyond.
  blueprint.m_XPToLevelUp = {0u, 0u, 100u, 200u, 400u};
  const struct
  {
    uint32_t level;
    float experience;
    int32_t levelUps;
  } cases[] = {{1u, 99.0f, 0}, {1u, 100.0f, 1}, {1u, 299.0f, 1}, {1u, 300.0f, 2}, {2u, 600.0f, 2}, {1u, 1.0e6f, 3}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.experience);
    KeyActivationWorld w;
    w.world.stats().setCharacterStatsBlueprint(&blueprint);
    w.world.stats().setCharacterLevel(c.level);
    w.world.stats().setCurrentExperience(c.experience);
    w.world.data().setIntVariable(Name32(0xD774D9AAu), 1);
    Vantrel::HardCodedGameplay& gameplay = *Vantrel::HardCodedGameplay::getInstance();
    gameplay.m_Player.characterStats = w.world.player->getComponent<CharacterStatsComponent>();
    // The HUD variable is read from the player data of the last refresh.
    w.state.refreshPlayerReferences();
    w.activate();
    EXPECT_EQ(w.state.m_AvailableLevelUps, c.levelUps);
    // The gameplay object is a singleton, so it must let go of this world's stats before the world
    // ends with the loop body.
    gameplay.m_Player.characterStats = nullptr;
    w.world.stats().setCharacterStatsBlueprint(nullptr);
  }
}

TEST(MainGameStateActivation, FavouriteWeaponsStartWithTheEquippedOneAndHoldAtMostEight)
{
  KeyActivationWorld w;
  InventoryComponent& inventory = *w.world.player->findComponent<InventoryComponent>();
  auto weapon = [&](const std::string& p_Name, bool p_Favourite) {
    // The type manager is shared and keeps its types, so a name is registered once, however often
    // an item of it is made. The second plain_sword below reuses the type of the first.
    if (ItemTypeManager::getInstance()->getByName(Name32(p_Name.c_str())) == nullptr)
      ItemTypeManager::getInstance()->addItemType(Name32(p_Name.c_str()), 0x2u);
    Ptr<ItemInstance> item = inventory.addItem(Name32(p_Name.c_str()), 1u);
    item->setFavorite(p_Favourite);
    return item;
  };
  weapon("plain_sword", false);
  // Nine favourites and the equipped axe compete for eight places. The axe takes the first,
  // favourite_0 to favourite_6 fill the rest, and the last two drop out.
  for (int i = 0; i < 9; ++i)
    weapon("favourite_" + std::to_string(i), true);
  // Weapons of these two types always count; the equipped weapon's type only once.
  ItemTypeManager::getInstance()->addItemType(Name32(0x72D1C171u), 0x2u);
  // Added last and not marked as a favourite, so its first place in the list can come from the
  // gear slot alone and not from the inventory order.
  Ptr<ItemInstance> equipped = weapon("equipped_axe", false);
  w.world.gear().setCombatGearSlotItemInstance(0u, equipped);
  w.activate();
  ASSERT_EQ(w.state.m_WeaponSetItems.size(), 8u);
  EXPECT_EQ(w.state.m_WeaponSetItems[0], Name32("equipped_axe"));
  for (uint8_t i = 1u; i < 8u; ++i)
    EXPECT_EQ(w.state.m_WeaponSetItems[i], Name32(("favourite_" + std::to_string(i - 1)).c_str()));
  // weapon() had set this flag to false: taking the equipped weapon into the list also marks the
  // item as a favourite.
  EXPECT_TRUE(equipped->isFavorite());
  EXPECT_NE(equipped->getInstanceFlags() & 0x20u, 0u);
  EXPECT_EQ(w.state.m_SelectedWeaponSet, 0);

  inventory.removeAll(false);
  // The slot is emptied along with the inventory, so no equipped weapon can claim the first place
  // in the rebuilt list.
  w.world.gear().setCombatGearSlotItemInstance(0u, Ptr<ItemInstance>());
  inventory.addItem(Name32(0x72D1C171u), 1u);
  weapon("plain_sword", false);
  // Rebuilding has to drop the eight earlier names. What remains is the special type, which counts
  // without a favourite mark; the plain sword has neither reason to be listed.
  w.state.rebuildFavouriteWeapons();
  ASSERT_EQ(w.state.m_WeaponSetItems.size(), 1u);
  EXPECT_EQ(w.state.m_WeaponSetItems[0], Name32(0x72D1C171u));
}

TEST(MainGameStateActivation, SprintRequestFollowsTheSprintKeyOnTop)
{
  const struct
  {
    const char* label;
    uint32_t actorState;
    bool before;
    bool held;
    // Holding the key sets the request whether the player stands or moves. Releasing it clears the
    // request when the player stands (actor state 0), while a moving player (actor state 1) keeps
    // it.
    bool after;
  } cases[] = {
      {"moving, held", 1u, false, true, true},
      {"moving, released keeps the request", 1u, true, false, true},
      {"standing, released clears it", 0u, true, false, false},
      {"standing, held", 0u, false, true, true},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.label);
    KeyActivationWorld w;
    ASSERT_TRUE(GameStateManager::getInstance()->pushGameState(Name32("Main")));
    w.world.actor().setActorState(c.actorState, Name32(), Name32());
    // Written after the push, so whatever the push does to the flags cannot change the starting
    // value of the case.
    w.state.m_StateFlags = c.before ? MainGameState::kStateSprintRequested : 0u;
    // Left Shift drives the sprint key.
    InputSystem::setVirtualKey(92u, 42u, 0u, false, false, false);
    // The key event comes first, then the status array is brought up to date, and the request is
    // worked out last from the current key state.
    InputSystem::processKeyEvent(nullptr, 42u, c.held);
    InputSystem::updateVirtualKeyStatusArray();
    w.state.updateSprintRequest();
    EXPECT_EQ((w.state.m_StateFlags & MainGameState::kStateSprintRequested) != 0u, c.after);
    // The key state is shared between tests, so the key is released and the registry and status
    // array are refreshed before the next case.
    InputSystem::processKeyEvent(nullptr, 42u, false);
    InputSystem::resetPressedKeyRegistry();
    InputSystem::updateVirtualKeyStatusArray();
    GameStateManager::getInstance()->popGameState();
  }
}

TEST(MainGameStateActivation, HandlersConnectOnceAndDeactivationLeavesNone)
{
  KeyActivationWorld w;
  w.activate();
  // A second activation without a deactivation between: handlers that were connected again would
  // give 8 and 6 connections in place of 4 and 3.
  w.activate();
  EXPECT_EQ(w.globalConnections(), 4u);
  EXPECT_EQ(w.world.player->getConnectionCountForObject(&w.state), 3u);
  w.state.onDeactivate();
  EXPECT_EQ(w.globalConnections(), 0u);
  EXPECT_EQ(w.world.player->getConnectionCountForObject(&w.state), 0u);
  // Keeps the fixture's destructor from deactivating the state a second time.
  w.state.setActive(false);
}
} // namespace

namespace
{
// The finisher's energy cost multiple is the finisher skill's energy change negated: the skill
// stores its cost as a negative change.
TEST(MainGameStateActivation, KeyMainLetterTheFinisherCostIsTheSkillsNegatedEnergyChange)
{
  KeyActivationWorld w;
  Skill& finisher = w.world.addSkill(Name32(0x3B043687u));
  // The change has to be in place before the activation, which works the cost out: -30 becomes 30.
  finisher.m_EnergyCost = -30;
  w.activate();
  EXPECT_EQ(w.state.m_FinisherEnergyCost, 30);
}
} // namespace

namespace
{
// The key-driven state covers the action-driven one, whose HUD hides the notification sheet as
// it goes: the key-driven state's notices (its keys', the cheat toggle's, the quick items') are
// drawn on that sheet, so its activation shows it again, the first one and every return.
TEST(MainGameStateActivation, ShippedScreensTheNotificationSheetTheCoveredHudHidIsShownAgain)
{
  KeyActivationWorld w;
  // Stays empty if a shape manager already exists. Otherwise the test owns one, declared before
  // the HUD so that it is destroyed after it.
  std::unique_ptr<Tessel::UI3D::ShapeManager> ownShapes;
  if (!Tessel::UI3D::ShapeManager::hasInstance())
    ownShapes = std::make_unique<Tessel::UI3D::ShapeManager>();
  Tessel::UI3D::ShapeManager& shapes = *Tessel::UI3D::ShapeManager::getInstance();
  Tessel::UI3D::Shape* sheet = shapes.createShape(Name32("sheet_notifications"));
  auto hud = std::make_unique<Vantrel::HUD3D>();
  for (int activation = 0; activation < 2; ++activation)
  {
    SCOPED_TRACE(activation == 0 ? "the first activation" : "a return");
    hud->resetOnGameStateDeactivated();
    // The precondition of each pass: if the sheet were still visible here, the check after the
    // activation would prove nothing.
    ASSERT_FALSE(sheet->isVisible()) << "the action-driven HUD's deactivation hides the sheet";
    w.activate();
    EXPECT_TRUE(sheet->isVisible());
    w.state.onDeactivate();
    // With the flag cleared, the second pass is a true return to the state, and the destructor
    // finds nothing left to deactivate.
    w.state.setActive(false);
  }
  // The HUD goes first, while the sheet it hides still exists. The sheet is then removed by hand
  // because the shape manager may outlive this test.
  hud.reset();
  shapes.removeShape(sheet);
}
} // namespace
