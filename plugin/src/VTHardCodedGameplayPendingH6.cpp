/*
 * Fetches the player's references and turns experience into a share of the next level.
 * acquirePlayerReferences fills m_Player from player 0, and the progress methods read the
 * character stats from there, so they answer 0 until it has found a player with stats. The camera
 * and data container methods hold no logic and answer false and null.
 */
#include "VTHardCodedGameplay.h"

#include "TesselCoreApplication.h"
#include "TesselCoreCharacterStatsComponent.h"

namespace Vantrel
{
using namespace Tessel::Core;

// pending: defined by h2
bool HardCodedGameplay::acquirePlayerReferences()
{
  Application* application = Application::getInstancePtr();
  GameObject* player = application != nullptr ? application->getPlayer(0u) : nullptr;
  // With no player all three references are emptied, so none is left over from an earlier one.
  m_Player.player = player;
  m_Player.characterStats = player != nullptr ? player->getComponent<CharacterStatsComponent>() : WeakPtr<CharacterStatsComponent>();
  m_Player.skeletalAnimation = player != nullptr ? player->getComponent<SkeletalAnimationComponent>() : WeakPtr<SkeletalAnimationComponent>();
  return player != nullptr;
}

// pending: defined by h2
bool HardCodedGameplay::acquireCameraReferences()
{
  return false;
}

// pending: defined by h3
float HardCodedGameplay::getLevelUpProgress(float p_Experience) const
{
  const CharacterStatsComponent* stats = m_Player.characterStats.getLive();
  const CharacterStatsBlueprint* blueprint = stats != nullptr ? stats->getCharacterStatsBlueprint() : nullptr;
  if (blueprint == nullptr)
    return 0.0f;
  uint32_t level = stats->getCharacterLevel() + 1u;
  float required = static_cast<float>(blueprint->getXPToLevelUpCharacter(level));
  // With 100 and 200 asked for the next two levels, 250 experience leaves 150 after one step and
  // gives 150 / 200 = 0.75. Exactly 100 stays on the first level and gives 1.
  for (uint32_t step = 0u; step < 1000u && required > 0.0f && p_Experience > required; ++step)
  {
    p_Experience -= required;
    required = static_cast<float>(blueprint->getXPToLevelUpCharacter(++level));
  }
  return required > 0.0f ? p_Experience / required : 0.0f;
}

// pending: defined by h3
float HardCodedGameplay::getCurrentLevelUpProgress() const
{
  const CharacterStatsComponent* stats = m_Player.characterStats.getLive();
  return stats != nullptr ? getLevelUpProgress(stats->getCurrentExperience()) : 0.0f;
}

// pending: defined by h3
GenericDataContainer* HardCodedGameplay::getGameplayDataContainer() const
{
  return nullptr;
}
} // namespace Vantrel
