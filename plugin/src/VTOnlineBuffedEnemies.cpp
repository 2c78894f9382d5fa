/*
 * Tracks one revenge enemy at a time, with all progress kept in the shared s_revenge. A record
 * arrives through updateData, which also asks for the victim's name; onLevelLoaded then arms it
 * for the level and onPlayerNamesUpdated supplies the name. Only when all three have happened does
 * onObjectSpawned bind a character of the named spawner and give it the buff. From there a despawn
 * frees the binding for the next spawn, while onEnemyKilled pays the reward, reports to the server
 * and closes the record. The update function runs the cooldown that holds back a new binding.
 */
#include "VTOnlineBuffedEnemies.h"
#include "VTAppModuleAccess.h"

#include "TesselCoreApplication.h"
#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreInventoryComponent.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreModelComponent.h"
#include "TesselCorePlatformContext.h"
#include "TesselCoreRendererInterface.h"
#include "TesselUI3DShape.h"
#include "VTAppBanners.h"
#include "VTApplicationModule.h"
#include "VTHardCodedGameplay.h"
#include "VTMasterserverConnection.h"
#include "VTOnlinePlayerState.h"
#include "VTUI3DHealthBar.h"

#include <algorithm>

namespace Vantrel::BuffedEnemies
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::Foundation::String;

namespace
{
constexpr const char* kSourceFile = "plugin/src/VTOnlineBuffedEnemies";
constexpr Name32 kRevengePresentText(0xD45673B5u);
constexpr Name32 kFallbackPlayerNameText(0x145ACE93u);
constexpr float kNotificationSeconds = 4.0f;
// Also sizes kTierTexts. Raising it without adding texts would leave null pointers at the end of
// that table.
constexpr int32_t kMaxRewardLevel = 20;
constexpr int32_t kLevelsPerPlaythrough = 10;
constexpr int32_t kAvengedNotificationKind = 27;
const glm::vec4 kDebugLineColour(1.0f, 0.0f, 0.0f, 1.0f);

// The material prefixes in the order the reward gives them; the implant comes last, at half
// the tier.
constexpr const char* kGearMaterialPrefixes[] = {"item_material_weapon_tier_", "item_material_head_tier_",
                                                 "item_material_body_tier_", "item_material_arms_tier_",
                                                 "item_material_legs_tier_"};
constexpr const char* kImplantMaterialPrefix = "item_material_implant_tier_";
// Indexed by level. Entries 0 and 1 both read 01, so level 0 still names the lowest tier, and from
// 1 on index and text agree.
constexpr const char* kTierTexts[kMaxRewardLevel + 1] = {"01", "01", "02", "03", "04", "05", "06", "07", "08", "09", "10",
                                                         "11", "12", "13", "14", "15", "16", "17", "18", "19", "20"};

struct RevengeState
{
  // Kept by updateData and clearData, so the debug view outlasts a change of record; init turns it
  // off.
  bool debugViewEnabled = false;
  bool hasData = false;
  bool avenged = false;
  bool victimNameKnown = false;
  // Set only by onLevelLoaded. A record that arrives in the middle of a level therefore stays idle
  // until the next load.
  bool presentInLevel = false;
  uint8_t serverTag = 0u;
  int32_t revengeId = -1;
  Name32 spawnerName;
  uint64_t victimPlayerId = 0u;
  GameObject* spawner = nullptr;
  // A plain pointer that owns nothing and also serves as the flag that an enemy is bound. It has
  // to be dropped through releaseBinding when the character goes.
  GameObject* buffedEnemy = nullptr;
  // Held weakly because update polls it, and the component may be gone before the binding is
  // released.
  WeakPtr<CharacterStatsComponent> buffedEnemyStats;
  float cooldownSeconds = 0.0f;
  String victimPlayerName;
};
RevengeState s_revenge;

void log(const char* p_Function, int p_Line, uint32_t p_Level, const String& p_Text)
{
  if (Log* defaultLog = LogManager::getDefaultLog())
    defaultLog->logMessage(kSourceFile, p_Function, p_Line, p_Level, p_Text);
}

GameObject* player()
{
  return Application::hasInstance() ? Application::getInstance()->getPlayer(0u) : nullptr;
}

void hideRevengeInfo()
{
  if (UI3DHealthBar* bar = UI3DHealthBar::getInstancePtr())
    bar->hideRevengeEnemyInfo();
}

// Clears the pointer and the stats together so that update can't poll the health of an enemy that
// is no longer bound. It doesn't take the buff off.
void releaseBinding()
{
  s_revenge.buffedEnemy = nullptr;
  s_revenge.buffedEnemyStats.reset();
}

// Needs a non-null object; both callers test theirs first.
void removeRevengeBuff(GameObject* p_Object)
{
  if (CombatGearComponent* gear = p_Object->findComponent<CombatGearComponent>())
    gear->removeBuff(kRevengeBuff);
}

// Compares names rather than the stored spawner pointer, so binding also works when the level
// lookup found no spawner.
bool isSenderTheSpawner(const Object* p_Sender)
{
  return p_Sender != nullptr && p_Sender->getName() == s_revenge.spawnerName;
}

// The answer holds only for the moment of the call. It reaches the model when updateOutline runs,
// so code that changes one of these flags calls that function afterwards.
bool outlineWanted(const GameObject* p_Object)
{
  return s_revenge.debugViewEnabled && s_revenge.hasData && !s_revenge.avenged && p_Object->isActive() &&
         !(s_revenge.cooldownSeconds > 0.0f);
}

void rewardAvenger(GameObject* p_Killed)
{
  GameObject* hero = player();
  InventoryComponent* inventory = hero != nullptr ? hero->findComponent<InventoryComponent>() : nullptr;
  const CombatGearComponent* gear = p_Killed->findComponent<CombatGearComponent>();
  if (inventory == nullptr || gear == nullptr)
    return;
  // The reward follows the enemy's level; without its stats there is no level to follow, and no
  // material is made up for it.
  const CharacterStatsComponent* stats = p_Killed->findComponent<CharacterStatsComponent>();
  if (stats == nullptr)
  {
    log("Vantrel::BuffedEnemies::onEnemyKilled", __LINE__, 2u, "The avenged enemy has no stats: no materials given.");
    return;
  }
  // Each playthrough adds ten levels: display level 7 in playthrough number 1 gives 17, and so
  // tier text 17. Level 15 in playthrough 1 gives 25, which the clamp brings down to 20, the last
  // index of the table.
  const int32_t level = static_cast<int32_t>(stats->_calculateCurrentCharacterLevelForDisplay()) +
                        kLevelsPerPlaythrough * HardCodedGameplay::getPlaythroughNumber();
  const int32_t tier = std::clamp(level, 0, kMaxRewardLevel);
  for (const char* prefix : kGearMaterialPrefixes)
    inventory->addItem(Name32((String(prefix) + kTierTexts[tier]).c_str()), 1u, true, true, false, false, 1.0f, -1, -1, 0);
  // Halves the tier rounding up: 17 gives index 9 and text 09, 20 gives 10. Tier 0 gives index 0,
  // which still reads 01.
  inventory->addItem(Name32((String(kImplantMaterialPrefix) + kTierTexts[(tier + 1) / 2]).c_str()), 1u, true, true, false,
                     false, 1.0f, -1, -1, 0);
}
} // namespace

// Out-of-range levels are clamped, not refused: -3 gives 01 and 25 gives 20.
const char* getTierText(int32_t p_Level)
{
  return kTierTexts[std::clamp(p_Level, 0, kMaxRewardLevel)];
}

// The ids, the spawner name and the cooldown keep their values here. The next updateData
// overwrites the ids and the name, while a running cooldown carries on.
void init()
{
  s_revenge.debugViewEnabled = false;
  s_revenge.hasData = false;
  s_revenge.avenged = false;
  s_revenge.victimNameKnown = false;
  s_revenge.presentInLevel = false;
  s_revenge.victimPlayerName.clear();
  s_revenge.spawner = nullptr;
  releaseBinding();
}

void updateData(int32_t p_RevengeId, uint32_t p_SpawnerName, uint64_t p_VictimPlayerId, uint8_t p_ServerTag)
{
  s_revenge.revengeId = p_RevengeId;
  s_revenge.spawnerName = Name32(p_SpawnerName);
  s_revenge.victimPlayerId = p_VictimPlayerId;
  s_revenge.serverTag = p_ServerTag;
  s_revenge.hasData = true;
  s_revenge.avenged = false;
  s_revenge.presentInLevel = false;
  s_revenge.spawner = nullptr;
  releaseBinding();
  // The old name goes before the new request is sent, so it can't be shown for the new victim, and
  // spawns stay unbound until a name update comes in.
  s_revenge.victimNameKnown = false;
  s_revenge.victimPlayerName.clear();

  VTMasterserverConnection::addPlayerNameRequest(p_VictimPlayerId);
  log("Vantrel::BuffedEnemies::updateData", __LINE__, 8u,
      "Received revenge enemy that killed player " + Tessel::Foundation::StringUtil::toString(p_VictimPlayerId) + ".");
  hideRevengeInfo();
}

void clearData()
{
  // A character that still wears the buff keeps it: it is no longer watched.
  s_revenge.hasData = false;
  s_revenge.avenged = false;
  s_revenge.spawner = nullptr;
  releaseBinding();
}

void onLevelLoaded()
{
  hideRevengeInfo();
  if (areBuffedEnemiesHidden() || !s_revenge.hasData)
  {
    s_revenge.spawner = nullptr;
    s_revenge.presentInLevel = false;
    return;
  }
  s_revenge.presentInLevel = true;
  const Level* level = LevelManager::getInstance()->getMainLevel();
  // A character of the level left behind is no buffed enemy of this one.
  if (s_revenge.buffedEnemy != nullptr && (level == nullptr || !level->containsObject(s_revenge.buffedEnemy)))
    releaseBinding();
  // Null when the level has no object of that name. That only costs the outline and the debug
  // line, as spawns are matched by name.
  s_revenge.spawner = level != nullptr ? level->getByName(s_revenge.spawnerName) : nullptr;
  if (s_revenge.spawner != nullptr)
    updateOutline(s_revenge.spawner);
}

void onPlayerNamesUpdated()
{
  String name = Tessel::Core::PlatformContext::getPlayerNameFromLUT(s_revenge.victimPlayerId);
  // The localized fallback counts as a known name, so the enemy can still appear. Only if that is
  // empty too does victimNameKnown stay false, which blocks binding.
  if (name.empty())
    name = Tessel::UI3D::TextComponent::getLocalizedStringFromName(kFallbackPlayerNameText);
  s_revenge.victimPlayerName = name;
  s_revenge.victimNameKnown = !name.empty();
  if (s_revenge.hasData && !s_revenge.avenged && name.empty())
  {
    VTMasterserverConnection::reportHiddenContent();
    log("Vantrel::BuffedEnemies::onPlayerNamesUpdated", __LINE__, 2u,
        "Had to hide the revenge enemy due to missing player name.");
  }
}

bool onObjectSpawned(GameObject* p_Spawned, Object* p_Sender)
{
  if (!s_revenge.hasData || !s_revenge.presentInLevel || s_revenge.avenged || !s_revenge.victimNameKnown)
    return false;
  // The controller component tells characters from other objects the spawner may create.
  if (p_Spawned == nullptr || p_Sender == nullptr || p_Spawned->findComponent<CharacterControllerComponent>() == nullptr)
    return false;
  // One enemy at a time: further spawns are refused while one is bound or the cooldown is above
  // zero.
  if (!isSenderTheSpawner(p_Sender) || s_revenge.buffedEnemy != nullptr || s_revenge.cooldownSeconds > 0.0f)
    return false;

  // Bound before the calls below, so isBuffedEnemy already answers true for this character while
  // they run.
  s_revenge.buffedEnemy = p_Spawned;
  s_revenge.buffedEnemyStats = p_Spawned->getComponent<CharacterStatsComponent>();
  updateOutline(p_Spawned);
  if (CombatGearComponent* gear = p_Spawned->findComponent<CombatGearComponent>())
    gear->addBuff(kRevengeBuff, false, false);
  if (UI3DHealthBar* bar = UI3DHealthBar::getInstancePtr())
    bar->showRevengeEnemyInfo(p_Spawned);
  if (VantrelAppModule* module = appModule())
    module->addGenericNotification(Tessel::UI3D::TextComponent::getLocalizedStringFromName(kRevengePresentText),
                                   Name32::Blank, kNotificationSeconds, true, Name32::Blank, true, 0u, Name32::Blank);
  return true;
}

bool onObjectDespawned(GameObject* p_Object, Object* p_Sender)
{
  // The same gate as for spawning, so true is returned only when a binding was really dropped.
  if (!s_revenge.hasData || !s_revenge.presentInLevel || s_revenge.avenged || !s_revenge.victimNameKnown)
    return false;
  if (p_Object == nullptr || p_Sender == nullptr || s_revenge.buffedEnemy == nullptr || !isSenderTheSpawner(p_Sender))
    return false;
  // Whichever object of the spawner goes, the current buff ends: the next spawn carries it.
  removeRevengeBuff(p_Object);
  hideRevengeInfo();
  releaseBinding();
  return true;
}

bool bindBuffedEnemy(GameObject* p_GameObject, Object* p_Object)
{
  return onObjectSpawned(p_GameObject, p_Object);
}

bool releaseBuffedEnemy(GameObject* p_GameObject, Object* p_Object)
{
  return onObjectDespawned(p_GameObject, p_Object);
}

bool onEnemyKilled(GameObject* p_Killed, Name32 creatorName)
{
  // A second kill stops here, because the first one releases the binding and blanks the spawner
  // name.
  if (!s_revenge.hasData || !s_revenge.presentInLevel || p_Killed == nullptr || s_revenge.buffedEnemy == nullptr ||
      creatorName != s_revenge.spawnerName)
    return false;

  // Set first, since outlineWanted reads it: the updateOutline call below then switches the
  // spawner's outline off.
  s_revenge.avenged = true;
  removeRevengeBuff(p_Killed);
  hideRevengeInfo();
  rewardAvenger(p_Killed);
  if (VantrelAppModule* module = appModule())
    module->addItemNotification(ItemBannerEntry{nullptr, 0, kAvengedNotificationKind, true});
  // Has to come before the reset below, which replaces the id with -1.
  VTMasterserverConnection::sendPlayerDeathAvenged(s_revenge.revengeId, s_revenge.serverTag);

  s_revenge.revengeId = -1;
  s_revenge.spawnerName = Name32::Blank;
  if (s_revenge.spawner != nullptr)
    updateOutline(s_revenge.spawner);
  releaseBinding();
  return true;
}

bool isBuffedEnemy(const GameObject* p_Object)
{
  return p_Object == s_revenge.buffedEnemy;
}

// Refers to the shared state, so the text changes with the next record or name update. It is empty
// until a name has arrived.
const String& getVictimPlayerName()
{
  return s_revenge.victimPlayerName;
}

void update(float p_Seconds)
{
  s_revenge.cooldownSeconds -= p_Seconds;
  // Health is looked at only once the timer has dropped below zero, so a dead enemy that stays
  // bound can't restart a cooldown that is still running. The timer isn't held at zero and keeps
  // falling while nothing sets it.
  if (s_revenge.cooldownSeconds < 0.0f)
  {
    const CharacterStatsComponent* stats = s_revenge.buffedEnemyStats.getLive();
    if (stats != nullptr && stats->getHealth() < 1.0f)
      s_revenge.cooldownSeconds = kCooldownSeconds;
  }
  const GameObject* hero = player();
  if (s_revenge.debugViewEnabled && s_revenge.hasData && !s_revenge.avenged && s_revenge.spawner != nullptr &&
      s_revenge.spawner->isActive() && !(s_revenge.cooldownSeconds > 0.0f) && hero != nullptr)
    Tessel::Core::RendererInterface::drawDebugLine(hero->getWorldPosition(), s_revenge.spawner->getWorldPosition(), kDebugLineColour);
}

// Walks the whole tree of children and asks outlineWanted for each object on its own, so an
// inactive child stays without an outline under an active parent.
void updateOutline(GameObject* p_Object)
{
  if (p_Object == nullptr)
    return;
  if (ModelComponent* model = p_Object->findComponent<ModelComponent>())
    model->setModelOutlineEnabled(outlineWanted(p_Object));
  for (uint32_t i = 0u; i < p_Object->getChildCount(); ++i)
    updateOutline(p_Object->getChildByIndex(i));
}

void setDebugViewEnabled(bool p_Enabled)
{
  // Stored before the two refreshes, because outlineWanted reads the flag from the shared state.
  s_revenge.debugViewEnabled = p_Enabled;
  if (s_revenge.spawner != nullptr)
    updateOutline(s_revenge.spawner);
  if (s_revenge.buffedEnemy != nullptr)
    updateOutline(s_revenge.buffedEnemy);
}
} // namespace Vantrel::BuffedEnemies
