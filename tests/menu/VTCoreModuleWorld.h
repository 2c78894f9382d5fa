#pragma once
// The running game of the menu tests with the progression numbers of a small game script
// written to a temporary directory, and a stats blueprint of known base values for the player.

#include "TesselCoreScriptingEnvironment.h"
#include "VTMenuGameWorld.h"
#include "VTNextUICoreModuleRules.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace VTMenuTest
{
namespace Rules = Vantrel::VTHelper;
using Rules::CoreAttribute;

// Prices grow by 100 per level; every fifth level gives 2 core points; health and stamina
// add 10 and 5 per point above the base; energy moves in steps of 3. The energy bonus and
// the energy maximum are left out: they count as 0. The game calls the functions by the hash of
// their names; the suffixes give each name its hash.
inline const char* const kProgressionScript = R"(
function calculateLevelUpCost_fl278ut(level) return level * 100 end
function calculateCorePointsForLevel_bzn02be(level) if level % 5 == 0 then return 2 end return 1 end
function calculateHealthBonus_bsaeost(points, base) return (points - base) * 10 end
function calculateStaminaBonus_cep63hx(points, base) return (points - base) * 5 end
function calculateNextEnergyStep_culx9wg(points, base) return points + 3 end
function calculateEnergyStepDown_cwlsl6j(points, base) if points - base >= 3 then return -3 end return 0 end
maxPointsInHealth = 7
maxPointsInStamina = 4.6
)";

class CoreModuleGame : public MenuGame
{
protected:
  void SetUp() override
  {
    MenuGame::SetUp();
    directory = std::filesystem::temp_directory_path() / ("core_module_rules_" + std::to_string(::getpid()));
    std::filesystem::create_directories(directory);
    const std::filesystem::path script = directory / "progression.lua";
    std::ofstream(script) << kProgressionScript;
    ASSERT_TRUE(world.application->getScriptingEnvironment()->runScriptFile(script.string().c_str()));
    playerStats = player->getComponent<CharacterStatsComponent>();
    playerData = player->getComponent<GenericDataComponent>();
    ASSERT_TRUE(playerData.isValid());
    stats->setCharacterStatsBlueprint(&blueprint);
    blueprint.m_BaseVitality = 100;
    blueprint.m_BaseEndurance = 50;
    blueprint.m_BaseIntelligence = 30;
  }
  void TearDown() override
  {
    stats->setCharacterStatsBlueprint(nullptr);
    MenuGame::TearDown();
    std::filesystem::remove_all(directory);
  }
  GenericDataComponent& data() { return *playerData.getLive(); }
  // Points, base points, earned and bonus core points.
  void setPoints(CoreAttribute p_Attribute, int32_t p_Points, int32_t p_Base)
  {
    data().setIntVariable(Rules::getCoreAttributeNames(p_Attribute).points, p_Points);
    data().setIntVariable(Rules::getCoreAttributeNames(p_Attribute).basePoints, p_Base);
  }
  void setCorePoints(int32_t p_Earned, int32_t p_Bonus)
  {
    data().setIntVariable(Rules::earnedCorePoints, p_Earned);
    data().setIntVariable(Rules::bonusCorePoints, p_Bonus);
  }

  std::filesystem::path directory;
  CharacterStatsBlueprint blueprint{Name32("core_module_blueprint")};
  WeakPtr<CharacterStatsComponent> playerStats;
  WeakPtr<GenericDataComponent> playerData;
};
} // namespace VTMenuTest
