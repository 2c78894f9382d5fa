// The corpse another player left in the level: spawned inactive at each level load, dressed
// and laid down once the level's data is in, shown once its owner's name is known.

#include "VTOnlinePlayerCorpses.h"

#include "VTMasterserverConnection.h"
#include "VTOnlinePlayerLook.h"
#include "VTOnlinePlayerState.h"

#include "TesselCoreApplication.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreModelComponent.h"
#include "TesselCorePlatformContext.h"
#include "TesselCoreRendererInterface.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselCoreSpawnPointComponent.h"
#include "TesselUI3DShape.h"

namespace Vantrel
{
using namespace Tessel::Core;
using Tessel::Foundation::String;

namespace
{
const Name32 kCorpseSpawnPoint(0x4B06F61Eu);
// The corpse lies a little above where its owner died, so that it settles onto the floor.
const glm::vec3 kPositionOffset(0.0f, 50.0f, 0.0f);
// Picks the lying-dead animation.
const Name32 kDeadAnimationHint(0x1D924954u);
const Name32 kFallbackNameText(0x145ACE93u);
const glm::vec4 kDebugLineColour(0.0f, 0.0f, 1.0f, 1.0f);
} // namespace

// Drops only the weak reference to the corpse; nothing is despawned here, since the spawn point
// owns the object.
void PlayerCorpses::init()
{
  ms_DebugView = 0;
  ms_PlayerName.clear();
  ms_CorpseObject.reset();
}

// Null before a corpse has been spawned and again once it is gone, so the methods here ask for it
// anew each time and check the result.
GameObject* PlayerCorpses::getCorpseObject() { return ms_CorpseObject.getLive(); }

const String& PlayerCorpses::getPlayerName() { return ms_PlayerName; }

void PlayerCorpses::onLevelLoaded()
{
  // Each step passes null on, so a level without the named spawn point, or a point without the
  // component, simply ends up with no corpse.
  Level* level = LevelManager::getInstance()->getMainLevel();
  GameObject* spawnPoint = level != nullptr ? level->getByName(kCorpseSpawnPoint) : nullptr;
  SpawnPointComponent* spawner = spawnPoint != nullptr ? spawnPoint->findComponent<SpawnPointComponent>() : nullptr;
  // The point holds one corpse: a level set up again gives back the corpse it spawned before,
  // or the new one would never come.
  if (GameObject* previous = ms_CorpseObject.getLive(); previous != nullptr && spawner != nullptr)
    spawner->despawnObject(previous, true);
  // Done even when no spawner was found, so that a corpse of the level before is no longer
  // watched.
  ms_CorpseObject.reset();
  if (spawner == nullptr)
    return;
  GameObject* corpse = spawner->spawnObject(nullptr, Name32::Blank, 0u, glm::vec3(0.0f, -1.0f, 0.0f), glm::vec3(0.0f),
                                            Name32::Blank, 3u);
  if (corpse == nullptr)
    return;
  // The spawn point holds the strong reference; the corpse is ours to watch.
  for (const Ptr<GameObject>& spawned : spawner->getSpawnedObjects())
  {
    // The weak reference is made from the spawner's own pointer, because spawnObject returns only
    // a raw one.
    if (spawned.get() == corpse)
      ms_CorpseObject = WeakPtr<GameObject>(spawned);
  }
  corpse->setActive(false);
}

// Only stores the record and asks for the owner's name; the corpse itself changes in updateData.
// The flags and the name are reset before the request, so that a name left from an earlier owner
// can't make the new corpse visible.
void PlayerCorpses::setData(const OnlineCorpseRecord& p_Record)
{
  ms_Record = p_Record;
  ms_HasRecord = true;
  ms_Applied = false;
  ms_NameKnown = false;
  ms_PlayerName.clear();
  VTMasterserverConnection::addPlayerNameRequest(ms_Record.ownerId);
}

// Doesn't touch the corpse: the next updateData finds no record and deactivates it. Until then
// refreshVisibility does nothing, because ms_Applied is false.
void PlayerCorpses::clear()
{
  ms_HasRecord = false;
  ms_Applied = false;
}

// Puts the stored record on the corpse. It needs both the object from onLevelLoaded and the record
// from setData; without a corpse it returns and the record stays stored for a later call.
void PlayerCorpses::updateData()
{
  GameObject* corpse = ms_CorpseObject.getLive();
  if (corpse == nullptr)
    return;
  // A corpse still playing its spawn or fall keeps its place until the sequence ends.
  if (TimedActionSequenceManager::getInstance()->getFirstActionSequenceInstance(corpse) != nullptr)
    return;
  if (isPlayerCorpseHidden())
  {
    corpse->setActive(false);
    return;
  }
  if (ms_HasRecord)
  {
    // A record at height 10 places the corpse at height 60.
    corpse->setWorldPosition(ms_Record.position + kPositionOffset);
    applyPlayerLook(corpse, ms_Record.look);
    applyPlayerGear(corpse, ms_Record.gear);
    if (SkeletalAnimationComponent* animation = corpse->findComponent<SkeletalAnimationComponent>())
    {
      animation->setAnimationInfoSelectorHint(kDeadAnimationHint);
      animation->setAnimationSelectorActionHint(kDeadAnimationHint);
    }
    if (CharacterStatsComponent* stats = corpse->findComponent<CharacterStatsComponent>())
      stats->setHealth(0.0f);
    // Must be set before refreshVisibility, which ignores a corpse that hasn't been dressed yet.
    ms_Applied = true;
    refreshVisibility();
  }
  else
    corpse->setActive(false);
  // Comes after the active state is settled, because the outline depends on getDerivedActive.
  applyOutline(corpse);
}

// The name and the dressing may come in either order. If the name is first, ms_Applied is still
// false and only ms_NameKnown is kept, and updateData then shows the corpse; if the dressing is
// first, the corpse is shown here.
void PlayerCorpses::onPlayerNamesUpdated()
{
  ms_PlayerName = PlatformContext::getPlayerNameFromLUT(ms_Record.ownerId);
  // The substitute text counts as a known name, so where the fallback is allowed and its text
  // isn't empty the corpse is shown.
  if (ms_PlayerName.empty() && VTMasterserverConnection::isNameFallbackAllowed())
    ms_PlayerName = Tessel::UI3D::TextComponent::getLocalizedStringFromName(kFallbackNameText);
  ms_NameKnown = !ms_PlayerName.empty();
  GameObject* corpse = ms_CorpseObject.getLive();
  if (ms_Applied && corpse != nullptr)
    corpse->setActive(ms_HasRecord && ms_NameKnown);
  if (ms_HasRecord && ms_Applied && !ms_NameKnown)
  {
    VTMasterserverConnection::reportHiddenContent();
    LogManager::getDefaultLog()->logMessage("plugin/src/VTOnlinePlayerCorpses", "Vantrel::PlayerCorpses::onPlayerNamesUpdated",
                                            __LINE__, 2, "Had to hide the corpse due to missing player name.");
  }
}

void PlayerCorpses::refreshVisibility()
{
  GameObject* corpse = ms_CorpseObject.getLive();
  if (ms_Applied && corpse != nullptr)
    corpse->setActive(ms_HasRecord && ms_NameKnown);
}

void PlayerCorpses::setDebugViewEnabled(bool p_On)
{
  ms_DebugView = p_On ? 1 : 0;
  applyOutline(ms_CorpseObject.getLive());
}

// Walks the whole child tree, since the model components may sit on children. Null is accepted
// because setDebugViewEnabled passes the corpse on without checking it. Each object uses its own
// derived active state.
void PlayerCorpses::applyOutline(GameObject* p_Object)
{
  if (p_Object == nullptr)
    return;
  if (ModelComponent* model = p_Object->findComponent<ModelComponent>())
    model->setModelOutlineEnabled(ms_DebugView != 0 && ms_HasRecord && p_Object->getDerivedActive());
  for (uint32_t i = 0u; i < p_Object->getChildCount(); ++i)
    applyOutline(p_Object->getChildByIndex(i));
}

void PlayerCorpses::update(float p_Seconds)
{
  (void)p_Seconds;
  GameObject* corpse = ms_CorpseObject.getLive();
  // The line is drawn only in the debug view and only while the corpse is active, so one hidden
  // for a missing name gets none.
  if (!ms_HasRecord || corpse == nullptr || !corpse->isActive() || ms_DebugView == 0)
    return;
  Application* application = Application::getInstancePtr();
  const GameObject* player = application != nullptr ? application->getPlayer(0u) : nullptr;
  if (player == nullptr)
    return;
  Tessel::Core::RendererInterface::drawDebugLine(player->getWorldPosition(), corpse->getWorldPosition(), kDebugLineColour);
}
} // namespace Vantrel
