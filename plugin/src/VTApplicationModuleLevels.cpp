// Main-level changes: what the module clears before the change and sets up after it.

#include "VTApplicationModule.h"

#include "TesselCoreComponents.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "VTGameStates.h"

#include <algorithm>
#include <iterator>

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
constexpr Name32 kMenuLevel(0x6A5B2565u);
constexpr Name32 kIntroLevel(0x687AA501u);
constexpr uint32_t kSpecialRulesLevels[] = {0x48CE9C2Du, 0x68304B1Du, 0x1061CF06u};

Level* newLevelOf(EventArgs& p_Args)
{
  auto* change = dynamic_cast<MainLevelChangeEventArgs*>(&p_Args);
  return change != nullptr ? change->getNewLevel() : LevelManager::getInstance()->getMainLevel();
}
} // namespace

bool VantrelAppModule::onMainLevelAboutToChange(EventArgs& p_Args)
{
  auto* change = dynamic_cast<MainLevelChangeEventArgs*>(&p_Args);
  Level* oldLevel = change != nullptr ? change->getOldLevel() : nullptr;
  Level* newLevel = change != nullptr ? change->getNewLevel() : nullptr;
  // Objects waiting to leave the view go with the old level at once.
  m_DeferredDespawn.onMainLevelAboutToChange(DeferredDespawn::World{
    [](GameObject* p_Object) { return p_Object->getCreator() != nullptr; },
    [](GameObject*) { return false; },
    [](GameObject*) {},
    [](GameObject* p_Object) {
      p_Object->setCreator(nullptr);
      if (Level* level = LevelManager::getInstance()->getMainLevel())
        level->removeObject(p_Object->getName());
    }});
  carryPersistentObjects(oldLevel, newLevel);
  return false;
}

bool VantrelAppModule::onMainLevelChanged(EventArgs& p_Args)
{
  Level* level = newLevelOf(p_Args);
  if (level == nullptr)
    return false;
  const Name32 name = level->getName();
  if (std::find(std::begin(kSpecialRulesLevels), std::end(kSpecialRulesLevels), name.getHash()) != std::end(kSpecialRulesLevels))
    queueItemBanner({nullptr, 0, 22, true});
  if (level->getActiveCamera() == nullptr && getGameCamera() != nullptr)
    level->setActiveCamera(getGameCamera());
  if (GameObject* hero = Application::hasInstance() ? Application::getInstance()->getPlayer(0u) : nullptr)
    hero->setActive(name != kMenuLevel && name != kIntroLevel);
  if (NextMainGameState::hasInstance())
    NextMainGameState::getInstance()->updateHelmetVisibility(false);
  return false;
}
void VantrelAppModule::unparentExtraHeroChildren()
{
  if (!m_Player || m_Player->getChildCount() == m_HeroChildNames.size())
    return;
  const char* function = "Vantrel::VantrelAppModule::onMainLevelAboutToChange";
  auto log = [&](const String& p_Text) {
    LogManager::getDefaultLog()->logMessage("plugin/src/VTApplicationModule", function, __LINE__, 2, p_Text);
  };
  const int64_t extra = static_cast<int64_t>(m_Player->getChildCount()) - static_cast<int64_t>(m_HeroChildNames.size());
  log("The amount of parented objects to the hero does not fit the initial amount. Will un-parent all extra objects. "
      "Amount of extra objects:" +
      String(std::to_string(extra).c_str()));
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

void VantrelAppModule::carryPersistentObjects(Level* p_OldLevel, Level* p_NewLevel)
{
  // In the order the objects leave the old level.
  const Ptr<GameObject>* const carried[] = {&m_HeroCompanion,           &m_GameplayDataObject,       &m_GlobalDataObject,
                                            &m_PlayerInventory,         &m_BossSkillsSpawnPoint,     &m_OnlineCorpseSpawnPoint,
                                            &m_OnlineBannersSpawnPoint, &m_OnlineMessagesSpawnPoint, &m_DefaultSpeaker};
  if (p_OldLevel != nullptr && m_Player)
  {
    for (const Ptr<GameObject>* object : carried)
    {
      // The companion travels as the hero's child.
      if (*object && object != &m_HeroCompanion)
        p_OldLevel->removeObject((*object)->getName());
    }
    if (auto* controller = m_Player->findComponent<CharacterControllerComponent>())
    {
      controller->setAffectedByGravity(false);
      controller->setVerticalSpeed(0.0f);
    }
    unparentExtraHeroChildren();
    p_OldLevel->removeObject(m_Player->getName());
    if (GameObject* ghost = m_PlayerGhost.getGhostObject())
    {
      ghost->setActive(false);
      p_OldLevel->removeObject(ghost->getName());
    }
  }
  if (m_PlayerDrone)
  {
    if (auto* controller = m_PlayerDrone->findComponent<CharacterControllerComponent>())
      controller->setVerticalSpeed(0.0f);
    if (p_OldLevel != nullptr)
      p_OldLevel->removeObject(m_PlayerDrone->getName());
  }
  if (p_NewLevel == nullptr)
    return;
  static constexpr uint32_t kLevelsWithoutHero[] = {0xde8fa8c4u, 0xedacf392u, 0x687aa501u, 0x6A5B2565u};
  const bool heroEnters =
    m_Player && std::find(std::begin(kLevelsWithoutHero), std::end(kLevelsWithoutHero), p_NewLevel->getName().getHash()) ==
                  std::end(kLevelsWithoutHero);
  if (heroEnters)
  {
    const Ptr<GameObject>* const entering[] = {&m_Player,
                                               &m_PlayerInventory,
                                               &m_BossSkillsSpawnPoint,
                                               &m_OnlineCorpseSpawnPoint,
                                               &m_OnlineBannersSpawnPoint,
                                               &m_OnlineMessagesSpawnPoint,
                                               &m_PlayerGhost.ghostObject,
                                               &m_PlayerDrone,
                                               &m_GameplayDataObject,
                                               &m_GlobalDataObject};
    for (const Ptr<GameObject>* object : entering)
    {
      if (*object)
        p_NewLevel->addObject(*object);
    }
  }
  if (m_DefaultSpeaker)
    p_NewLevel->addObject(m_DefaultSpeaker);
}
} // namespace Vantrel
