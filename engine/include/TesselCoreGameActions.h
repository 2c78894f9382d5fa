#pragma once
// Game actions: named actions that sequences, triggers and scripts run on game objects. The
// global game actions are the engine's built-in set; they are available while a
// GlobalGameActions object lives (the engine builds the action descriptions it loads
// against them).

#include "TesselCoreCallTranscript.h"
#include "TesselCoreGameAction.h"
#include "TesselFoundationName32.h"

#include <glm/vec3.hpp>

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

// A particle trail along a line: from the position along the direction for the length, the
// effect moving at the speed for the duration.
class ParticleTrailActionData : public GameActionData
{
public:
  glm::vec3 direction{0.0f, 0.0f, 1.0f};
  float length = 0.0f;
  float speed = 0.0f;
  float duration = 0.0f;
  Foundation::Name32 effectName;
  uint32_t flags = 0u;
  Foundation::Name32 boneName;
  glm::vec3 position{0.0f};

  GameAction* getGameAction() const override;
};

// The trail action; the stand-in keeps every run (tests read them).
class ParticleTrailAction : public GameAction
{
public:
  struct Run
  {
    GameObject* object;
    ParticleTrailActionData data;
  };
  static ParticleTrailAction& getInstance()
  {
    static ParticleTrailAction s_Action;
    return s_Action;
  }
  void run(GameObject* p_Object, GameActionData* p_Data, void*, void*) override
  {
    if (const auto* data = dynamic_cast<const ParticleTrailActionData*>(p_Data))
      m_Runs.push_back(Run{p_Object, *data});
  }
  const std::vector<Run>& getRuns() const { return m_Runs; }
  void clear() { m_Runs.clear(); }

private:
  std::vector<Run> m_Runs;
};

inline GameAction* ParticleTrailActionData::getGameAction() const
{
  return &ParticleTrailAction::getInstance();
}
} // namespace Tessel::Core
