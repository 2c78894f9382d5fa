#include "TesselCoreGameAction.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace Tessel::Core
{
namespace
{
// The named actions in the order they were constructed; a later one of a name hides an
// earlier one. Made on first use, so that actions built during static start-up find it, and
// gone after the last of them.
std::vector<std::pair<Foundation::Name32, GameAction*>>& registry()
{
  static std::vector<std::pair<Foundation::Name32, GameAction*>> s_Actions;
  return s_Actions;
}
} // namespace

GameActionData::GameActionData(Foundation::Name32 p_TypeName) : m_Action(GameAction::findByName(p_TypeName)) {}

Ptr<GameActionDataDesc> GameActionData::createDescriptionObject() const
{
  Ptr<GameActionDataDesc> desc(new GameActionDataDesc(getTypeName()));
  desc->setToDefault();
  return desc;
}

GameAction::GameAction(Foundation::Name32 p_TypeName) : m_TypeName(p_TypeName)
{
  if (p_TypeName.valid())
    registry().emplace_back(p_TypeName, this);
}

GameAction::~GameAction()
{
  if (!m_TypeName.valid())
    return;
  auto& actions = registry();
  actions.erase(std::remove_if(actions.begin(), actions.end(), [this](const auto& p_Entry) { return p_Entry.second == this; }),
                actions.end());
}

Ptr<GameActionDataDesc> GameAction::createDataDesc()
{
  Ptr<GameActionDataDesc> desc(new GameActionDataDesc(m_TypeName));
  desc->setToDefault();
  return desc;
}

GameAction* GameAction::findByName(Foundation::Name32 p_TypeName)
{
  const auto& actions = registry();
  for (auto entry = actions.rbegin(); entry != actions.rend(); ++entry)
  {
    if (entry->first == p_TypeName)
      return entry->second;
  }
  return nullptr;
}

bool GameAction::runData(GameObject* p_Object, GameActionData* p_Data)
{
  GameAction* action = p_Data != nullptr ? p_Data->getGameAction() : nullptr;
  if (action == nullptr)
    return false;
  action->run(p_Object, p_Data);
  return true;
}
} // namespace Tessel::Core
