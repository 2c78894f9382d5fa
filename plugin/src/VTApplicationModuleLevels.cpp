// Main-level changes: the module's persistent objects leave the old level with their
// level-bound state unloaded and enter the new one, one-time loot left lying is remembered
// and spawned again when the player comes back, and the hero is placed at the level's start.

#include "VTApplicationModule.h"

#include "TesselCoreAIComponent.h"
#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreApexClothComponent.h"
#include "TesselCoreAttachToBoneComponent.h"
#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreCombatGearPieceComponent.h"
#include "TesselCoreConversation.h"
#include "TesselCoreGameInfoText.h"
#include "TesselCoreGenericDataComponent.h"
#include "TesselCoreInfluenceNodeControllerComponent.h"
#include "TesselCoreInventoryComponent.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreLootTypeManager.h"
#include "TesselCoreModelComponent.h"
#include "TesselCorePhysicsSimulationComponent.h"
#include "TesselCoreResourcePackage.h"
#include "TesselCoreSkillManager.h"
#include "TesselCoreSpawnPointComponent.h"
#include "TesselUI3DShapeManager.h"
#include "VTConversationInstanceListenerNext.h"
#include "VTGameStates.h"
#include "VTGameplay.h"
#include "VTLevelNames.h"

#include <algorithm>
#include <iterator>

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
constexpr Name32 kLoadingLevel(0x687AA501u);
// The index matters. carryPersistentObjects keeps the hero out of both levels, but enterMainLevel
// holds back the gear and the bone attachments only for the entry at index 1, so swapping the two
// changes behaviour.
constexpr Name32 kQuietLevels[] = {Name32(0xde8fa8c4u), Name32(0xedacf392u)};
// Raw hashes and not Name32 values, because enterMainLevel looks them up with getHash().
constexpr uint32_t kSpecialRulesLevels[] = {0x48CE9C2Du, 0x68304B1Du, 0x1061CF06u};
constexpr Name32 kStartObject(0x64255ae3u);
constexpr Name32 kMarkedModels[] = {Name32(0x88cc0c3fu), Name32(0x3a22ce7eu)};
constexpr uint32_t kMarkedModelNodeFlag = 1024u;
constexpr uint32_t kCombatGearHeroActorFlag = 0x400000u;
// The same bit is tested in two different flag words: the flags of a loot type in
// rememberPersistentLoot, and the m_InventoryFlags of a single inventory in respawnPersistentLoot.
constexpr uint32_t kOneTimeLootFlag = 0x1u;
constexpr Name32 kDroneActiveVariable(0x984a1e2au);
const Name32 kParentSkeleton("parent");
// The first non-gameplay level the editor loads may take longer to create its resources.
bool s_FirstNonGameplayLevel = true;

bool isOneOf(Name32 p_Name, std::initializer_list<Name32> p_Names)
{
  return std::find(p_Names.begin(), p_Names.end(), p_Name) != p_Names.end();
}

// A null object and an object without the component are both passed over quietly, so callers hand
// in optional members such as the drone without checking them first.
template <typename T>
void unloadComponent(GameObject* p_Object)
{
  if (auto* component = p_Object != nullptr ? p_Object->findComponent<T>() : nullptr)
    component->unload();
}

template <typename T>
void loadComponent(GameObject* p_Object)
{
  if (auto* component = p_Object != nullptr ? p_Object->findComponent<T>() : nullptr)
    component->load();
}

// The object's cloth and its children's.
void unloadCloth(GameObject* p_Object)
{
  unloadComponent<ApexClothComponent>(p_Object);
  // Goes one level deep: cloth on a child's own children is not reached.
  for (uint32_t i = 0u; p_Object != nullptr && i < p_Object->getChildCount(); ++i)
    unloadComponent<ApexClothComponent>(p_Object->getChildByIndex(i));
}

void updateAttachDescription(GameObject* p_Object)
{
  if (auto* attach = p_Object != nullptr ? p_Object->findComponent<AttachToBoneComponent>() : nullptr)
    attach->updateInternalDescription();
}

// Takes the object out of the level and hands back the level's reference, so that it can
// enter the next level.
Ptr<GameObject> takeOut(Level* p_Level, const GameObject* p_Object)
{
  // Null when the level does not list the object, which also covers a weapon that was already
  // taken out by an earlier call.
  if (p_Level == nullptr || p_Object == nullptr)
    return Ptr<GameObject>();
  for (const Ptr<GameObject>& object : p_Level->getObjects())
  {
    if (object.get() == p_Object)
    {
      // The reference is copied before the removal, so the object stays alive even if the level
      // held the last one. The loop has to be left right after, because removeObject changes the
      // list being walked.
      Ptr<GameObject> taken = object;
      p_Level->removeObject(p_Object);
      return taken;
    }
  }
  return Ptr<GameObject>();
}

void hideStoryPanels()
{
  if (!Tessel::UI3D::ShapeManager::hasInstance())
    return;
  for (const char* name : {"hud_panel_the_story_so_far", "hud_panel_preview_end_plate"})
  {
    Tessel::UI3D::Shape* panel = Tessel::UI3D::ShapeManager::getInstance()->getShapeByName(Name32(name));
    // Fades the panel out through its alpha value and leaves its visible flag as it is, unlike
    // setShapeVisible below.
    if (panel != nullptr && panel->isVisible())
      panel->setAlphaValue(0.0f);
  }
}

void setShapeVisible(const char* p_Name, bool p_Visible)
{
  if (!Tessel::UI3D::ShapeManager::hasInstance())
    return;
  if (Tessel::UI3D::Shape* shape = Tessel::UI3D::ShapeManager::getInstance()->getShapeByName(Name32(p_Name)))
    shape->setVisible(p_Visible);
}

// Children skinned by their parent's skeleton bind to it again after a change.
void rebindParentSkeletons(GameObject* p_Object)
{
  for (uint32_t i = 0u; p_Object != nullptr && i < p_Object->getChildCount(); ++i)
  {
    auto* model = p_Object->getChildByIndex(i)->findComponent<ModelComponent>();
    // Writes back the name the model already has. The call is made for the binding it triggers, so
    // it must not be dropped as a redundant assignment.
    if (model != nullptr && model->getExternalSkeletonObjectName() == kParentSkeleton)
      model->setExternalSkeletonObjectName(kParentSkeleton);
  }
}
} // namespace

// Counterpart of loadCombatGear. The object's own gear component goes first, then the gear pieces
// on its direct children. A null object is allowed, since the hero, the inventory figure or the
// drone may not exist.
void VantrelAppModule::unloadCombatGear(GameObject* p_Object)
{
  if (p_Object == nullptr)
    return;
  unloadComponent<CombatGearComponent>(p_Object);
  for (uint32_t i = 0u; i < p_Object->getChildCount(); ++i)
    unloadComponent<CombatGearPieceComponent>(p_Object->getChildByIndex(i));
}

void VantrelAppModule::loadCombatGear(GameObject* p_Object)
{
  if (p_Object == nullptr)
    return;
  loadComponent<CombatGearComponent>(p_Object);
  // The gear is put on again in the new level: every slot, and the combat values it gives.
  if (auto* gear = p_Object->findComponent<CombatGearComponent>())
    gear->_forceGearChangedOnAllSlots();
  for (uint32_t i = 0u; i < p_Object->getChildCount(); ++i)
    loadComponent<CombatGearPieceComponent>(p_Object->getChildByIndex(i));
}

// Runs while the old level is still the main level. Either level may be null: without an old one
// there is nothing to take out, without a new one nothing is entered. An event of another type
// leaves both null, and the general clean-up still runs.
bool VantrelAppModule::onMainLevelAboutToChange(EventArgs& p_Args)
{
  auto* change = dynamic_cast<MainLevelChangeEventArgs*>(&p_Args);
  Level* oldLevel = change != nullptr ? change->getOldLevel() : nullptr;
  Level* newLevel = change != nullptr ? change->getNewLevel() : nullptr;
  m_JumpHandler.resetActorStates();
  TutorialHints::attachTutorialHintOverlay(Name32());
  hideStoryPanels();
  ConversationManager::stopAllConversations();
  if (m_ConversationListener != nullptr)
  {
    m_ConversationListener->clearTalkEntries();
    m_ConversationListener->hideGUI();
  }
  if (GameInfoTextHandler* infoTexts = getGameInfoTextHandler())
    infoTexts->removeAll();
  // Objects waiting to leave the view go with the old level at once.
  m_DeferredDespawn.onMainLevelAboutToChange(LevelManager::getInstance()->getMainLevel());
  if (oldLevel != nullptr)
  {
    oldLevel->removeObjectListener(this);
    // Has to come before carryPersistentObjects, which despawns everything at the loot spawn
    // point; afterwards there would be no loot left to record. Without a new level nothing is
    // recorded.
    if (newLevel != nullptr)
      rememberPersistentLoot();
  }
  if (newLevel != nullptr)
  {
    // The module listens to one main level at a time: it was taken off the old level above and is
    // added to the new one here, before the persistent objects enter it.
    newLevel->addObjectListener(this);
    forgetPlayerSkills();
  }
  removeAllRumble();
  unloadCombatGear(m_Player.get());
  unloadCombatGear(m_PlayerInventory.get());
  carryPersistentObjects(oldLevel, newLevel);
  return false;
}

// Children are compared with m_HeroChildNames by name, but only once the child count differs from
// the size of that list.
void VantrelAppModule::unparentExtraHeroChildren()
{
  if (!m_Player || m_Player->getChildCount() == m_HeroChildNames.size())
    return;
  const char* function = "Vantrel::VantrelAppModule::onMainLevelAboutToChange";
  auto log = [&](const String& p_Text) {
    LogManager::getDefaultLog()->logMessage("plugin/src/VTApplicationModule", function, __LINE__, 2, p_Text);
  };
  // Signed on purpose: with 2 children against 3 names the log shows -1, where unsigned arithmetic
  // would wrap to a huge number.
  const int64_t extra = static_cast<int64_t>(m_Player->getChildCount()) - static_cast<int64_t>(m_HeroChildNames.size());
  log("The amount of parented objects to the hero does not fit the initial amount. Will un-parent all extra objects. "
      "Amount of extra objects:" +
      String(std::to_string(extra).c_str()));
  // Walks from the last child to the first, so a removal does not shift the children still to be
  // visited. With 3 children the indices are 2, 1, 0, and the test before the decrement ends the
  // loop without running below zero.
  for (uint32_t i = m_Player->getChildCount(); i-- > 0u;)
  {
    GameObject* child = m_Player->getChildByIndex(i);
    if (std::find(m_HeroChildNames.begin(), m_HeroChildNames.end(), child->getName()) != m_HeroChildNames.end())
      continue;
    log("Removed child '" + child->getName().getString() +
        "' from hero! There must not be anything from the level parented to the hero on LevelChange");
    m_Player->removeChild(child, false);
  }
}

// Works in two halves: everything persistent is unloaded and taken out of the old level, then
// added to the new one if the hero may enter it. In between, the module's own Ptr members keep the
// objects alive, as no level holds them.
void VantrelAppModule::carryPersistentObjects(Level* p_OldLevel, Level* p_NewLevel)
{
  const Ptr<GameObject>* const spawnPoints[] = {&m_LootSpawnPoint,         &m_EnemySkillsSpawnPoint,  &m_BossSkillsSpawnPoint,
                                                &m_HeroSkillsSpawnPoint,   &m_OnlineCorpseSpawnPoint, &m_OnlineBannersSpawnPoint,
                                                &m_OnlineMessagesSpawnPoint};
  // The weapon objects belong to the level; they travel with their wielder.
  std::vector<Ptr<GameObject>> weapons;
  if (p_OldLevel != nullptr && m_Player)
  {
    // The companion travels as the hero's child.
    for (const Ptr<GameObject>* object : {&m_GameplayDataObject, &m_GlobalDataObject})
    {
      if (*object)
        p_OldLevel->removeObject(object->get());
    }
    if (m_PlayerInventory)
    {
      // What hangs on its bones is described before the level that may own it goes.
      updateAttachDescription(m_PlayerInventory.get());
      unloadCloth(m_PlayerInventory.get());
      p_OldLevel->removeRecursively(m_PlayerInventory.get());
    }
    unloadComponent<InfluenceNodeControllerComponent>(m_GameCamera.get());
    // Every spawn point is emptied in a first pass, before the second pass takes the points
    // themselves out of the level.
    for (const Ptr<GameObject>* spawnPoint : spawnPoints)
    {
      if (auto* component = *spawnPoint ? (*spawnPoint)->findComponent<SpawnPointComponent>() : nullptr)
        component->despawnAll(true);
    }
    for (const Ptr<GameObject>* spawnPoint : spawnPoints)
    {
      if (*spawnPoint)
        p_OldLevel->removeObject(spawnPoint->get());
    }
    if (m_DefaultSpeaker)
      p_OldLevel->removeObject(m_DefaultSpeaker.get());
    // Gravity and fall speed are cleared so that the hero does not carry a fall into the next
    // level. enterMainLevel loads the controller and turns gravity on again, but only once the
    // hero is in the new level.
    if (auto* controller = m_Player->findComponent<CharacterControllerComponent>())
    {
      controller->setAffectedByGravity(false);
      controller->setVerticalSpeed(0.0f);
      controller->unload();
    }
    unloadComponent<PhysicsSimulationComponent>(m_Player.get());
    unloadCloth(m_Player.get());
    // Must happen before the hero leaves the level: whatever is still parented to the hero would
    // travel along. The attachments are described afterwards, when only the remaining children
    // hang on the hero.
    unparentExtraHeroChildren();
    updateAttachDescription(m_Player.get());
    p_OldLevel->removeObject(m_Player.get());
    for (GameObject* wielder : {m_Player.get(), m_PlayerInventory.get()})
    {
      auto* actor = wielder != nullptr ? wielder->findComponent<ActorControllerComponent>() : nullptr;
      if (actor == nullptr)
        continue;
      // Only the hero's target is dropped; the pointer could otherwise outlast an object of the
      // level being left.
      if (wielder == m_Player.get())
        actor->setPotentialTarget(nullptr);
      for (GameObject* weapon : actor->m_WeaponObjects)
      {
        // A weapon listed by both wielders, or twice by one, is collected once: the first call
        // removes it from the level and the next one gets null.
        if (Ptr<GameObject> taken = takeOut(p_OldLevel, weapon))
          weapons.push_back(taken);
      }
    }
    if (GameObject* ghost = m_PlayerGhost.getGhostObject())
    {
      // The ghost is switched off while it is still in the old level, and only then removed
      // together with its children.
      m_PlayerGhost.deactivate();
      p_OldLevel->removeRecursively(ghost);
    }
  }
  // Stands outside the old-level check on purpose of pairing: onMainLevelChanged loads the drone's
  // physics and gear whether or not there was an old level, so they are unloaded here under the
  // same terms.
  if (m_PlayerDrone)
  {
    if (auto* controller = m_PlayerDrone->findComponent<CharacterControllerComponent>())
    {
      controller->setVerticalSpeed(0.0f);
      controller->unload();
    }
    unloadComponent<PhysicsSimulationComponent>(m_PlayerDrone.get());
    unloadCombatGear(m_PlayerDrone.get());
    if (p_OldLevel != nullptr)
    {
      unloadComponent<AttachToBoneComponent>(m_PlayerDrone.get());
      p_OldLevel->removeObject(m_PlayerDrone.get());
    }
  }
  if (p_OldLevel != nullptr)
    unloadComponent<CharacterStatsComponent>(m_Player.get());
  if (p_NewLevel == nullptr)
    return;
  const Name32 name = p_NewLevel->getName();
  // Decides for the whole group: the inventory figure, weapons, spawn points, ghost, drone and
  // data objects enter only together with the hero. In the four levels named here they stay
  // outside, most of them held by the module's members.
  const bool heroEnters = m_Player && !isOneOf(name, {kQuietLevels[0], kQuietLevels[1], kLoadingLevel, kMenuLevel});
  if (heroEnters)
  {
    p_NewLevel->addObject(m_Player);
    if (m_PlayerInventory)
      p_NewLevel->addObject(m_PlayerInventory);
    for (const Ptr<GameObject>& weapon : weapons)
      p_NewLevel->addObject(weapon);
    for (const Ptr<GameObject>* spawnPoint : spawnPoints)
    {
      if (*spawnPoint)
        p_NewLevel->addObject(*spawnPoint);
    }
    if (m_PlayerGhost.getGhostObjectPtr())
      p_NewLevel->addObject(m_PlayerGhost.getGhostObjectPtr());
    if (m_PlayerDrone)
    {
      p_NewLevel->addObject(m_PlayerDrone);
      loadComponent<AttachToBoneComponent>(m_PlayerDrone.get());
    }
    for (const Ptr<GameObject>* object : {&m_GameplayDataObject, &m_GlobalDataObject})
    {
      if (*object)
        p_NewLevel->addObject(*object);
    }
  }
  // The speaker does not depend on the hero and enters every new level, the menu and loading
  // levels included.
  if (m_DefaultSpeaker)
    p_NewLevel->addObject(m_DefaultSpeaker);
}

// Reads the manager's main level, so it relies on being called before the switch. Loot lying in
// the loading or menu level is not recorded.
void VantrelAppModule::rememberPersistentLoot()
{
  const Level* level = LevelManager::getInstance()->getMainLevel();
  const auto* spawnPoint = m_LootSpawnPoint ? m_LootSpawnPoint->findComponent<SpawnPointComponent>() : nullptr;
  if (level == nullptr || spawnPoint == nullptr || isOneOf(level->getName(), {kLoadingLevel, kMenuLevel}))
    return;
  for (const Ptr<GameObject>& loot : spawnPoint->getSpawnedObjects())
  {
    const auto* inventory = loot->findComponent<InventoryComponent>();
    if (inventory == nullptr)
      continue;
    // The initial loot type name identifies the loot here, which is why respawnPersistentLoot
    // writes it back into the objects it spawns.
    const Name32 lootType = inventory->getInitialLootTypeName();
    if ((LootTypeManager::getInstance()->getLootTypeFlags(lootType) & kOneTimeLootFlag) == 0u)
      continue;
    // One entry is kept for each pair of loot type and level. If the pair is already known, the
    // entry keeps the position it was first stored with.
    const bool known = std::any_of(m_PersistentLoot.begin(), m_PersistentLoot.end(), [&](const PersistentLootEntry& p_Entry) {
      return p_Entry.first == lootType && p_Entry.second == level->getName();
    });
    if (!known)
      m_PersistentLoot.push_back({lootType, level->getName(), loot->getWorldPosition()});
  }
}

void VantrelAppModule::respawnPersistentLoot()
{
  const Level* level = LevelManager::getInstance()->getMainLevel();
  auto* spawnPoint = m_LootSpawnPoint ? m_LootSpawnPoint->findComponent<SpawnPointComponent>() : nullptr;
  if (level == nullptr || spawnPoint == nullptr || isOneOf(level->getName(), {kLoadingLevel, kMenuLevel}))
    return;
  // There is no increment in the loop header: entries of other levels step on by themselves, while
  // a handled entry is erased and erase returns the one after it.
  for (auto entry = m_PersistentLoot.begin(); entry != m_PersistentLoot.end();)
  {
    if (entry->second != level->getName())
    {
      ++entry;
      continue;
    }
    if (GameObject* loot = spawnPoint->spawnObject(nullptr, Name32::Blank, 0u, glm::vec3(0.0f, -1.0f, 0.0f), glm::vec3(0.0f),
                                                   Name32::Blank, 3u))
    {
      loot->setWorldPosition(entry->position);
      if (auto* inventory = loot->findComponent<InventoryComponent>())
      {
        // Clears the bit in this one inventory. The flag of the loot type stays set, so the loot
        // is recorded again if it is still lying there when the player next leaves.
        inventory->m_InventoryFlags &= ~kOneTimeLootFlag;
        inventory->setInitialLootTypeName(entry->first);
      }
    }
    entry = m_PersistentLoot.erase(entry);
  }
}

void VantrelAppModule::placeDroneAtHero()
{
  if (!m_PlayerDrone || !m_Player)
    return;
  const AIComponent* ai = m_PlayerDrone->findComponent<AIComponent>();
  // Without an AI component the drone is put exactly at the hero's position. With a hover height
  // of 1.5 and the hero at y = 2, it is placed at y = 3.5.
  const float height = ai != nullptr ? ai->m_HoverHeight : 0.0f;
  loadComponent<CharacterControllerComponent>(m_PlayerDrone.get());
  m_PlayerDrone->setWorldPosition(m_Player->getWorldPosition() + glm::vec3(0.0f, height, 0.0f));
}

// Second half of the change, after onMainLevelAboutToChange has moved the objects. If the event is
// of another type, the manager's current main level is used instead.
bool VantrelAppModule::onMainLevelChanged(EventArgs& p_Args)
{
  m_JumpHandler.resetActorStates();
  auto* change = dynamic_cast<MainLevelChangeEventArgs*>(&p_Args);
  Level* level = change != nullptr ? change->getNewLevel() : LevelManager::getInstance()->getMainLevel();
  if (level != nullptr)
    enterMainLevel(*level);
  loadCombatGear(m_PlayerDrone.get());
  loadComponent<PhysicsSimulationComponent>(m_PlayerDrone.get());
  if (level != nullptr)
  {
    // The skip flag is cleared only after enterMainLevel has read it. The loading level leaves it
    // alone, so a request to skip the start position survives until the level that follows.
    const Name32 name = level->getName();
    if (name != kLoadingLevel)
      m_SkipStartPosition = 0u;
    if (GameObject* hero = Application::hasInstance() ? Application::getInstance()->getPlayer(0u) : nullptr)
      hero->setActive(name != kMenuLevel && name != kLoadingLevel);
    auto* data = m_Player ? m_Player->findComponent<GenericDataComponent>() : nullptr;
    // Only ever switches the drone on; a missing variable or a value of 0 leaves its state as it
    // was.
    if (data != nullptr && m_PlayerDrone && data->hasVariable(kDroneActiveVariable) && data->getIntVariable(kDroneActiveVariable) != 0)
      m_PlayerDrone->setActive(true);
  }
  if (NextMainGameState::hasInstance())
    NextMainGameState::getInstance()->updateHelmetVisibility(false);
  return false;
}

void VantrelAppModule::enterMainLevel(Level& p_Level)
{
  const Name32 name = p_Level.getName();
  if (std::find(std::begin(kSpecialRulesLevels), std::end(kSpecialRulesLevels), name.getHash()) != std::end(kSpecialRulesLevels))
    queueItemBanner({nullptr, 0, 22, true});
  if (name == kLoadingLevel || name == kMenuLevel)
  {
    setShapeVisible("sheet_messages_read", false);
    const bool editor = Application::hasInstance() && Application::getInstance()->getEditorRunning();
    // In the editor the first loading or menu level gets 500 ms and later ones 27 ms. Outside the
    // editor it is 27 ms from the start. Other levels get 1 ms below.
    ResourceManagerRegistry::setResourceCreationBudgetMS(editor && s_FirstNonGameplayLevel ? 500u : 27u);
    s_FirstNonGameplayLevel = false;
  }
  else
  {
    ResourceManagerRegistry::setResourceCreationBudgetMS(1u);
    setShapeVisible("sheet_messages_read", true);
  }
  respawnPersistentLoot();
  for (const Ptr<GameObject>& object : p_Level.getObjects())
  {
    const auto* model = object->findComponent<ModelComponent>();
    if (model != nullptr && isOneOf(model->getModelName(), {kMarkedModels[0], kMarkedModels[1]}))
      object->addCodeNodeFlags(kMarkedModelNodeFlag);
  }
  InfluenceNodeControllerComponent* influence = m_InfluenceNodeCameraController.getLive();
  if (influence != nullptr)
  {
    influence->setDefaultCustomObjectName(Name32("char_hero"));
    influence->setPropertyName(Name32("MoveSpeedModifier"));
  }
  if (GameStateManager::hasInstance())
  {
    GameState* active = GameStateManager::getInstance()->getTopGameState();
    // The top state is activated again although it did not change, so that its activation also
    // runs for the new level. The menu state and the loading level are left out.
    if (active != nullptr && active->getName() != Name32("Menu") && name != kLoadingLevel)
      active->onActivate();
  }
  // The stats come back before the gear, whose slots are applied again below and bring combat
  // values with them.
  loadComponent<CharacterStatsComponent>(m_Player.get());
  if (!isOneOf(name, {kMenuLevel, kLoadingLevel, kQuietLevels[1]}))
  {
    auto* actor = m_Player ? m_Player->findComponent<ActorControllerComponent>() : nullptr;
    // Two ways to re-equip: without the flag both weapon names are set again to the values they
    // already have, slot 0 for the main hand and 1 for the off hand; with it the combat gear is
    // loaded. A missing actor component also ends in the second branch, which accepts a null hero.
    if (actor != nullptr && (actor->getActorFlags() & kCombatGearHeroActorFlag) == 0u)
    {
      actor->setWeaponName(actor->getWeaponName(), 0u);
      actor->setWeaponName(actor->getWeaponNameOffHand(), 1u);
    }
    else
      loadCombatGear(m_Player.get());
  }
  rebindParentSkeletons(m_Player.get());
  // A camera the level has already made active is kept; the game camera only fills the gap.
  if (p_Level.getActiveCamera() == nullptr && m_GameCamera)
    p_Level.setActiveCamera(m_GameCamera.get());
  if (influence != nullptr)
    influence->load();
  // True only if carryPersistentObjects let the hero in. Otherwise the controller stays unloaded.
  if (m_Player && p_Level.containsObject(m_Player.get()))
  {
    const GameObject* start = p_Level.getByName(kStartObject);
    // The hero keeps the current position when the level has no start object, when a skip was
    // requested or while a saved game is loading.
    if (start != nullptr && m_SkipStartPosition == 0u && !m_LoadingSaveGame)
    {
      m_Player->setWorldOrientation(start->getWorldOrientation());
      m_Player->setWorldPosition(start->getWorldPosition());
      placeDroneAtHero();
      if (!m_SpawnTargetName.valid())
        m_SpawnTargetName = start->getName();
    }
    // Loaded after the hero has been moved, so the controller and the physics start from the final
    // position.
    if (auto* controller = m_Player->findComponent<CharacterControllerComponent>())
    {
      controller->load();
      controller->setAffectedByGravity(true);
    }
    loadComponent<PhysicsSimulationComponent>(m_Player.get());
    if (influence != nullptr)
    {
      // A very large elapsed time makes the last update look long past before the camera
      // configuration is synchronised.
      influence->setTimeSinceLastUpdate(9999.9f);
      influence->syncCameraConfiguration();
    }
  }
  if (!isOneOf(name, {kLoadingLevel, kQuietLevels[1]}))
    loadComponent<AttachToBoneComponent>(m_Player.get());
  // The inventory figure is left unloaded in the same three levels in which the hero's weapons and
  // gear are not restored above.
  if (m_PlayerInventory && !isOneOf(name, {kLoadingLevel, kQuietLevels[1], kMenuLevel}))
  {
    loadComponent<AttachToBoneComponent>(m_PlayerInventory.get());
    loadCombatGear(m_PlayerInventory.get());
    loadComponent<ApexClothComponent>(m_PlayerInventory.get());
  }
}
} // namespace Vantrel
