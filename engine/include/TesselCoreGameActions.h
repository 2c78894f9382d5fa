#pragma once
// Game actions: named actions that sequences, triggers and scripts run on game objects. The
// global game actions are the engine's built-in set; they are available while a
// GlobalGameActions object lives (the engine builds the action descriptions it loads
// against them).

#include "TesselCoreCallTranscript.h"
#include "TesselFoundationName32.h"

#include <algorithm>
#include <vector>

namespace Tessel::Core
{
class GlobalGameActions
{
public:
  // The engine's built-in actions, by name.
  static const std::vector<Foundation::Name32>& getBuiltInActionNames()
  {
    static const std::vector<Foundation::Name32> s_Names = {
      Foundation::Name32("PlaySound"), Foundation::Name32("PlayAnimation"), Foundation::Name32("FireEvent"),
      Foundation::Name32("SetProperty"), Foundation::Name32("ShowTutorialText"), Foundation::Name32("Wait")};
    return s_Names;
  }

  GlobalGameActions()
  {
    CallTranscript::record("GlobalGameActions::GlobalGameActions");
    ++ms_LiveCount;
  }
  ~GlobalGameActions()
  {
    CallTranscript::record("GlobalGameActions::~GlobalGameActions");
    --ms_LiveCount;
  }
  GlobalGameActions(const GlobalGameActions&) = delete;
  GlobalGameActions& operator=(const GlobalGameActions&) = delete;

  // Whether the built-in action of that name can be looked up now.
  static bool isActionAvailable(Foundation::Name32 p_Name)
  {
    const std::vector<Foundation::Name32>& names = getBuiltInActionNames();
    return ms_LiveCount > 0 && std::find(names.begin(), names.end(), p_Name) != names.end();
  }
  static int getLiveCount() { return ms_LiveCount; }

private:
  static inline int ms_LiveCount = 0;
};
} // namespace Tessel::Core
