// The gameplay rules' test level sets the player up through one level action:
//   {"object": "<placed object>", "action": "SetUpPlayerForRules", "maxEnergy": units,
//    "batteries": n, "batteryCooldown": seconds, "level": n, "experience": n,
//    "levelCosts": [cost of level 0, of level 1, ...]}
// The player gets the energy maximum and that many full batteries, none protected, full
// health, the character level and experience, and a profile whose level costs are the list's;
// the rules then re-read the level-ups the experience pays for. Every member is required.

#include "VTApplicationModule.h"
#include "VTGameplayRulesLevelSetup.h"
#include "VTHardCodedGameplay.h"

#include "TesselCoreApplication.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreGenericDataComponent.h"
#include "TesselCoreLevelContent.h"

#include <memory>

namespace Vantrel
{
using namespace Tessel::Core;
using Tessel::Foundation::String;

namespace
{
const Name32 kSetUpAction("SetUpPlayerForRules");
const Name32 kBatteryCooldownVariable(0xA22DBAEDu);
constexpr int32_t kBatteryUnits = 100;

// The profile the set-up gives the player; it lives as long as the program.
CharacterStatsBlueprint& rulesBlueprint()
{
  static CharacterStatsBlueprint s_Blueprint(Name32("gameplay_rules_hero"));
  return s_Blueprint;
}

bool readWhole(const rapidjson::Value& p_Entry, const char* p_Key, int32_t& p_Value, String& p_Reason)
{
  if (!p_Entry.HasMember(p_Key) || !p_Entry[p_Key].IsInt() || p_Entry[p_Key].GetInt() < 0)
  {
    p_Reason = String("\"") + p_Key + "\" is not a whole number of at least 0";
    return false;
  }
  p_Value = p_Entry[p_Key].GetInt();
  return true;
}
} // namespace

bool setUpPlayerForRules(GameObject&, const rapidjson::Value& p_Entry, String& p_Reason)
{
  int32_t maxEnergy = 0;
  int32_t batteries = 0;
  int32_t level = 0;
  int32_t experience = 0;
  if (!readWhole(p_Entry, "maxEnergy", maxEnergy, p_Reason) || !readWhole(p_Entry, "batteries", batteries, p_Reason) ||
      !readWhole(p_Entry, "level", level, p_Reason) || !readWhole(p_Entry, "experience", experience, p_Reason))
    return false;
  if (batteries * kBatteryUnits > maxEnergy)
  {
    p_Reason = "\"batteries\" hold more energy than \"maxEnergy\"";
    return false;
  }
  if (!p_Entry.HasMember("batteryCooldown") || !p_Entry["batteryCooldown"].IsNumber() || p_Entry["batteryCooldown"].GetFloat() < 0.0f)
  {
    p_Reason = "\"batteryCooldown\" is not a number of at least 0";
    return false;
  }
  if (!p_Entry.HasMember("levelCosts") || !p_Entry["levelCosts"].IsArray())
  {
    p_Reason = "\"levelCosts\" is not a list";
    return false;
  }
  std::vector<uint32_t> costs;
  for (const rapidjson::Value& cost : p_Entry["levelCosts"].GetArray())
  {
    if (!cost.IsUint())
    {
      p_Reason = "\"levelCosts\" holds something other than whole numbers of at least 0";
      return false;
    }
    costs.push_back(cost.GetUint());
  }

  const Application* application = Application::getInstancePtr();
  GameObject* player = application != nullptr ? application->getPlayer(0u) : nullptr;
  CharacterStatsComponent* stats = player != nullptr ? player->findComponent<CharacterStatsComponent>() : nullptr;
  GenericDataComponent* data = player != nullptr ? player->findComponent<GenericDataComponent>() : nullptr;
  if (stats == nullptr || data == nullptr)
  {
    p_Reason = "there is no player with character stats and generic data";
    return false;
  }
  rulesBlueprint().m_XPToLevelUp = costs;
  stats->setCharacterStatsBlueprint(&rulesBlueprint());
  stats->setMaxMana(maxEnergy);
  stats->setManaAbsolute(batteries * kBatteryUnits);
  stats->setHealth(1.0f);
  stats->setCharacterLevel(static_cast<uint32_t>(level));
  stats->setCurrentExperience(static_cast<float>(experience));
  data->setFloatVariable(kBatteryCooldownVariable, p_Entry["batteryCooldown"].GetFloat());
  if (HardCodedGameplay* gameplay = HardCodedGameplay::getInstancePtr())
  {
    gameplay->m_EnergyMarker = 0;
    gameplay->m_BatteryCapacityMark = 0;
    gameplay->m_NonDecayingBatteryCount = 0;
    gameplay->acquirePlayerReferences();
    gameplay->updateTechScrapLevel(false);
  }
  return true;
}

void registerGameplayRulesLevelActions()
{
  LevelContent::setActionRunner(kSetUpAction, &setUpPlayerForRules);
}
} // namespace Vantrel
