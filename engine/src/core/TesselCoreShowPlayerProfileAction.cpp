/*
 * Opens the platform's profile view for the player whose id is stored in the action's data. A
 * caller makes the data with createData, fills in the id through setPlayerIdOf, and hands it to
 * run on the single shared action.
 */
#include "TesselCoreShowPlayerProfileAction.h"

#include "TesselCorePlatformContext.h"

namespace Tessel::Core
{
namespace
{
// Game data finds the action by its name from the first frame on: it is registered at start-up.
ShowPlayerProfileAction& s_ShowPlayerProfileRegistered = ShowPlayerProfileAction::getInstance();
} // namespace

ShowPlayerProfileAction::ShowPlayerProfileAction() : GameAction(getName()) {}

ShowPlayerProfileAction& ShowPlayerProfileAction::getInstance()
{
  // Built on first use, so data created during another file's static set-up still finds a finished
  // action.
  static ShowPlayerProfileAction s_Action;
  return s_Action;
}

void ShowPlayerProfileAction::run(GameObject*, GameActionData* p_Data, void*, void*)
{
  // Null data or data of another action casts to null, and the run then does nothing.
  const auto* data = dynamic_cast<const ShowPlayerProfileActionData*>(p_Data);
  if (data != nullptr)
    PlatformContext::showPlayerProfile(data->getPlayerId());
}

Ptr<GameActionData> ShowPlayerProfileAction::createData() { return Ptr<GameActionData>(new ShowPlayerProfileActionData()); }

ShowPlayerProfileActionData::ShowPlayerProfileActionData() : GameActionData(&ShowPlayerProfileAction::getInstance()) {}

bool ShowPlayerProfileActionData::setPlayerIdOf(GameActionData* p_Data, uint64_t p_Id)
{
  auto* data = p_Data != nullptr && p_Data->getTypeName() == ShowPlayerProfileAction::getName()
                   ? dynamic_cast<ShowPlayerProfileActionData*>(p_Data)
                   : nullptr;
  if (data == nullptr)
    return false;
  data->setPlayerId(p_Id);
  return true;
}
} // namespace Tessel::Core
