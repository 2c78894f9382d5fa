/*
 * Reads hide switches for online content from the generic data of the first player, and ticks the
 * checklist item of a level in which a message was left. The switch functions share one lookup
 * that treats missing data as not hidden. Nothing is cached, so a changed variable takes effect on
 * the next call.
 */
#include "VTOnlinePlayerState.h"

#include "TesselCoreApplication.h"
#include "TesselCoreGenericDataComponent.h"
#include "TesselCoreQuest.h"

#include <iterator>

namespace Vantrel
{
using Tessel::Core::GenericDataComponent;
using Tessel::Foundation::Name32;

namespace
{
constexpr Name32 kBannersHiddenVariable(0x9EC9CEDEu);
constexpr Name32 kBuffedEnemiesHiddenVariable(0xA9500757u);
constexpr Name32 kCorpseHiddenVariable(0x63670A2Eu);
constexpr Name32 kMessagesHiddenVariable(0xF0D62669u);

// The quest whose checklist records, level by level, that the player left a message there.
constexpr Name32 kLevelMessageQuest(0xED56ABA7u);
// Pairs a level with the checklist item that stands for it.
struct LevelMessageItem
{
  Name32 level;
  Name32 item;
};
constexpr LevelMessageItem kLevelMessageItems[] = {
    {Name32(0x357FAAE9u), Name32(0x6649F485u)}, {Name32(0xA751812Cu), Name32(0x3963B286u)},
    {Name32(0x8B314FEAu), Name32(0x0C7D7087u)}, {Name32(0x9C0ECBF1u), Name32(0xDF972E88u)},
    {Name32(0x607C7CD1u), Name32(0xB2B0EC89u)}, {Name32(0xD3E2143Fu), Name32(0x8F35E6ACu)},
};
} // namespace

// Returns 0 when there is no application, player, data component or variable, so callers cannot
// tell a missing variable from one set to 0. Only the first byte of the value counts.
uint8_t getPlayerDataFlag(Name32 p_Name)
{
  const Tessel::Core::Application* application = Tessel::Core::Application::getInstancePtr();
  const Tessel::Core::GameObject* player = application != nullptr ? application->getPlayer(0u) : nullptr;
  if (player == nullptr)
    return 0u;
  const GenericDataComponent* data = player->getComponent<GenericDataComponent>().getLive();
  if (data == nullptr || !data->hasVariable(p_Name))
    return 0u;
  return data->getVariable(p_Name).getFirstByte();
}

bool areOnlineBannersHidden()
{
  return getPlayerDataFlag(kBannersHiddenVariable) != 0u;
}

bool areBuffedEnemiesHidden()
{
  return getPlayerDataFlag(kBuffedEnemiesHiddenVariable) != 0u;
}

bool isPlayerCorpseHidden()
{
  return getPlayerDataFlag(kCorpseHiddenVariable) != 0u;
}

bool arePlayerMessagesHidden()
{
  return getPlayerDataFlag(kMessagesHiddenVariable) != 0u;
}

// Does nothing for a level without a row, or when the quest or its item does not exist. Ticking is
// the only change made here; no item is ever unticked.
void completeLevelMessageItem(Name32 p_Level)
{
  Tessel::Core::QuestManager* quests = Tessel::Core::QuestManager::getInstance();
  Tessel::Core::Quest* quest = quests != nullptr ? quests->getByName(kLevelMessageQuest) : nullptr;
  if (quest == nullptr)
    return;
  for (const LevelMessageItem& row : kLevelMessageItems)
  {
    if (row.level == p_Level && quest->hasChecklistItem(row.item))
    {
      quest->setDone(row.item, true);
      return;
    }
  }
}
} // namespace Vantrel
