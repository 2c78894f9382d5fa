/*
 * Applies the rules by which a player spends tech scrap and places core points. Scrap is the
 * carried and banked experience of the stats component, and points are integer variables of the
 * data component. Costs, bonuses and limits come from the game's script namespace, so the
 * arithmetic here only combines script results with stored values. Both components arrive as weak
 * pointers that are resolved again on each call, and a dead one leads to 0, false or no change.
 * The can... functions only test, while applyAttributePoints writes without testing, so the test
 * has to come first.
 */
#include "VTNextUICoreModuleRules.h"

#include "TesselCoreApplication.h"
#include "TesselCoreLog.h"
#include "TesselCoreScriptingEnvironment.h"
#include "VTApplicationModule.h"
#include "VTGameplay.h"
#include "VTNextUIMenuContext.h"
#include "VTNextUITradeRules.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::VTHelper
{
using namespace Tessel::Core;
using Tessel::Foundation::String;

namespace
{
// getCoreAttributeNames picks a row by the numeric value of the attribute, so the rows must stay
// in the order of the enumerators. A row holds the variable of the placed points, the variable of
// the base points, the bonus script function and the script global with the maximum.
const CoreAttributeNames kAttributeNames[3] = {
    {pointsInHealth, basePointsInHealth, calculateHealthBonus, "maxPointsInHealth"},
    {pointsInStamina, basePointsInStamina, calculateStaminaBonus, "maxPointsInStamina"},
    {pointsInEnergy, basePointsInEnergy, calculateEnergyBonus, "maxPointsInEnergy"},
};

ScriptingEnvironment* scripts()
{
  const Application* application = Application::getInstancePtr();
  return application != nullptr ? application->getScriptingEnvironment() : nullptr;
}

// The live component, or null after a log line naming the rule that cannot run.
template <typename T>
T* liveOrReport(const WeakPtr<T>& p_Component, const char* p_Rule, const char* p_What)
{
  // p_What completes the sentence "The player's ... are gone", so it has to be a plural noun such
  // as stats or data.
  T* live = p_Component.getLive();
  if (live == nullptr)
    LogManager::getDefaultLog()->logMessage(__FILE__, p_Rule, __LINE__, 2,
                                            String("The player's ") + p_What + " are gone; the core module changes nothing");
  return live;
}

// Scrap is stored as float but counted in whole units; the cast cuts toward zero, so 1234.9 counts
// as 1234.
int32_t truncated(float p_Value) { return static_cast<int32_t>(p_Value); }

// The free core points of the data container itself.
int32_t freePoints(const GenericDataComponent& p_Data)
{
  // With 10 earned, 2 bonus and 4, 3 and 1 placed, 4 points are free. The result is negative when
  // more points are placed than were gained.
  return p_Data.getIntVariable(earnedCorePoints) + p_Data.getIntVariable(bonusCorePoints) -
         p_Data.getIntVariable(pointsInHealth) - p_Data.getIntVariable(pointsInStamina) -
         p_Data.getIntVariable(pointsInEnergy);
}

// Without a menu context the number is 0, the same as a context that holds 0.
int32_t playthroughNumber()
{
  const UINext::MenuContext* context = UINext::getMenuContext();
  return context != nullptr ? context->playthroughNumber : 0;
}
} // namespace

const CoreAttributeNames& getCoreAttributeNames(CoreAttribute p_Attribute)
{
  // The index is held at 2, so a value beyond the table reads the last row instead of memory past
  // the array.
  return kAttributeNames[std::min<uint32_t>(static_cast<uint32_t>(p_Attribute), 2u)];
}

// The three overloads differ only in argument count. Each yields 0 when the application or its
// scripting environment does not exist, which a caller cannot tell from a script that returned 0.
int32_t callProgressionScript(Name32 p_Function)
{
  ScriptingEnvironment* environment = scripts();
  return environment != nullptr ? environment->getGameNamespace().callIntFunction(p_Function) : 0;
}

int32_t callProgressionScript(Name32 p_Function, int32_t p_Argument)
{
  ScriptingEnvironment* environment = scripts();
  return environment != nullptr ? environment->getGameNamespace().callIntFunction(p_Function, p_Argument) : 0;
}

int32_t callProgressionScript(Name32 p_Function, int32_t p_First, int32_t p_Second)
{
  ScriptingEnvironment* environment = scripts();
  return environment != nullptr ? environment->getGameNamespace().callIntFunction(p_Function, p_First, p_Second) : 0;
}

int32_t readProgressionGlobal(const char* p_Global)
{
  ScriptingEnvironment* environment = scripts();
  if (environment == nullptr)
    return 0;
  lua_State* L = environment->getGameNamespace().getLuaState();
  // The namespace table has to be on the stack first, because the lookup of p_Global reads from
  // index -1.
  environment->getGameNamespace().pushTable();
  lua_getfield(L, -1, p_Global);
  int isNumber = 0;
  const lua_Number value = lua_tonumberx(L, -1, &isNumber);
  // Two values were pushed, the table and the field, so two are popped; any other count would
  // leave the shared Lua stack unbalanced. The number was copied out before this.
  lua_pop(L, 2);
  // Rounding keeps a global that arrives as 19.9999 from turning into 19. A missing or non-numeric
  // global gives 0.
  return isNumber != 0 ? static_cast<int32_t>(std::round(value)) : 0;
}

int32_t getLevelUpCost(const StatsRef& p_Stats)
{
  const CharacterStatsComponent* stats = liveOrReport(p_Stats, "Vantrel::VTHelper::getLevelUpCost", "stats");
  if (stats == nullptr)
    return 0;
  // The script is asked for the level to be reached, not the present one: a level 5 character
  // passes 6.
  return callProgressionScript(calculateLevelUpCost, static_cast<int32_t>(stats->getCharacterLevel() + 1u));
}

bool canAffordLevelUp(const StatsRef& p_Stats)
{
  const CharacterStatsComponent* stats = liveOrReport(p_Stats, "Vantrel::VTHelper::canAffordLevelUp", "stats");
  return stats != nullptr && getTotalTechScrap(stats) >= getLevelUpCost(p_Stats);
}

// Buys one level. Everything that can refuse is tested before the first write, so a false return
// leaves scrap, level and points as they were.
bool levelUpCharacter(const StatsRef& p_Stats, const DataRef& p_Data)
{
  CharacterStatsComponent* stats = liveOrReport(p_Stats, "Vantrel::VTHelper::levelUpCharacter", "stats");
  GenericDataComponent* data = liveOrReport(p_Data, "Vantrel::VTHelper::levelUpCharacter", "data");
  if (stats == nullptr || data == nullptr)
    return false;
  if (UINext::MenuContext* context = UINext::getMenuContext(); context != nullptr)
    Helper::ensureGameObjectCache(*context);
  // The price depends on the current level, so it must be read before setCharacterLevel raises it.
  const int32_t price = getLevelUpCost(p_Stats);
  // A price the pools cannot cover would leave the carried pool negative.
  if (getTotalTechScrap(stats) < price)
  {
    LogManager::getDefaultLog()->logMessage(__FILE__, "Vantrel::VTHelper::levelUpCharacter", __LINE__, 1,
                                            "A level costs " + Tessel::Foundation::StringUtil::toString(price) +
                                                " tech scrap, more than the player has; no level bought");
    return false;
  }
  // The bank pays first and the carried pool covers the shortfall. With 300 banked, 500 carried
  // and a price of 450, rest is -150: the bank drops to 0 and 350 stay carried. With 1000 banked,
  // rest is 550, which stays in the bank, and the carried pool loses nothing but its fraction.
  const int32_t rest = truncated(stats->getBankedExperience()) - price;
  stats->setBankedExperience(static_cast<float>(std::max(rest, 0)));
  stats->setCurrentExperience(static_cast<float>(truncated(stats->getCurrentExperience()) + std::min(rest, 0)));
  const uint32_t oldLevel = stats->getCharacterLevel();
  // Counted with the old level so that the comparison further down can tell whether this level
  // opened an implant slot.
  const uint32_t oldSlots = UINext::MenuContext::getImplantSlotCountForLevel(oldLevel, playthroughNumber());
  stats->setCharacterLevel(oldLevel + 1u);
  // The points for the new level are added to those already earned; they stay free until they are
  // placed.
  data->setIntVariable(earnedCorePoints, data->getIntVariable(earnedCorePoints) +
                                              callProgressionScript(calculateCorePointsForLevel,
                                                                    static_cast<int32_t>(oldLevel + 1u)));
  if (HardCodedGameplay* gameplay = HardCodedGameplay::getInstancePtr())
    gameplay->updatePlayerImplantModifiers();
  if (UINext::MenuContext::getImplantSlotCountForLevel(oldLevel + 1u, playthroughNumber()) > oldSlots)
  {
    if (VantrelAppModule* module = Helper::getAppModule())
      module->addItemNotification(ItemBannerEntry{nullptr, 0, 12, false});
  }
  return true;
}

int32_t getAvailableCorePoints(const DataRef& p_Data)
{
  const GenericDataComponent* data = liveOrReport(p_Data, "Vantrel::VTHelper::getAvailableCorePoints", "data");
  return data != nullptr ? freePoints(*data) : 0;
}

int32_t getAttributePoints(const DataRef& p_Data, CoreAttribute p_Attribute)
{
  // Unlike getAvailableCorePoints, a dead container gives 0 here without a log line.
  const GenericDataComponent* data = p_Data.getLive();
  return data != nullptr ? data->getIntVariable(getCoreAttributeNames(p_Attribute).points) : 0;
}

int32_t getAttributeBasePoints(const DataRef& p_Data, CoreAttribute p_Attribute)
{
  const GenericDataComponent* data = p_Data.getLive();
  return data != nullptr ? data->getIntVariable(getCoreAttributeNames(p_Attribute).basePoints) : 0;
}

int32_t getAttributeBonus(const DataRef& p_Data, CoreAttribute p_Attribute, int32_t p_Points)
{
  return callProgressionScript(getCoreAttributeNames(p_Attribute).bonusScript, p_Points,
                               getAttributeBasePoints(p_Data, p_Attribute));
}

// Tests a change without making it. The new total has to lie between the base points and the
// script's maximum, and an increase also needs that many free points.
bool canChangeAttributePoints(const DataRef& p_Data, CoreAttribute p_Attribute, int32_t p_Delta)
{
  const GenericDataComponent* data = liveOrReport(p_Data, "Vantrel::VTHelper::canChangeAttributePoints", "data");
  if (data == nullptr)
    return false;
  const CoreAttributeNames& names = getCoreAttributeNames(p_Attribute);
  // With 8 points and a base of 5, a change of -3 gives 5 and passes, while -4 gives 4 and is
  // refused.
  const int32_t target = data->getIntVariable(names.points) + p_Delta;
  // Taking points back never needs free points, even when fewer are earned than placed.
  return data->getIntVariable(names.basePoints) <= target && target <= readProgressionGlobal(names.maximumGlobal) &&
         (p_Delta <= 0 || freePoints(*data) >= p_Delta);
}

bool canChangeHealthPoints(const DataRef& p_Data, int32_t p_Delta)
{
  return canChangeAttributePoints(p_Data, CoreAttribute::Health, p_Delta);
}

bool canChangeStaminaPoints(const DataRef& p_Data, int32_t p_Delta)
{
  return canChangeAttributePoints(p_Data, CoreAttribute::Stamina, p_Delta);
}

bool canChangeEnergyPoints(const DataRef& p_Data, int32_t p_Delta)
{
  return canChangeAttributePoints(p_Data, CoreAttribute::Energy, p_Delta);
}

int32_t getEnergyStepUp(const DataRef& p_Data)
{
  const int32_t points = getAttributePoints(p_Data, CoreAttribute::Energy);
  // The script returns the total at the next step, so the present points are subtracted to get the
  // change: 12 points and a script result of 15 give 3.
  return callProgressionScript(calculateNextEnergyStep, points, getAttributeBasePoints(p_Data, CoreAttribute::Energy)) - points;
}

int32_t getEnergyStepDown(const DataRef& p_Data)
{
  // Here the script's result is returned as it is, with no subtraction as in getEnergyStepUp.
  return callProgressionScript(calculateEnergyStepDown, getAttributePoints(p_Data, CoreAttribute::Energy),
                               getAttributeBasePoints(p_Data, CoreAttribute::Energy));
}

// p_Points is the new total, not a change. Limits and free points are not checked here;
// canChangeAttributePoints does that.
void applyAttributePoints(CoreAttribute p_Attribute, int32_t p_Points, const StatsRef& p_Stats, const DataRef& p_Data)
{
  CharacterStatsComponent* stats = liveOrReport(p_Stats, "Vantrel::VTHelper::applyAttributePoints", "stats");
  GenericDataComponent* data = liveOrReport(p_Data, "Vantrel::VTHelper::applyAttributePoints", "data");
  if (stats == nullptr || data == nullptr)
    return;
  data->setIntVariable(getCoreAttributeNames(p_Attribute).points, p_Points);
  const int32_t bonus = getAttributeBonus(p_Data, p_Attribute, p_Points);
  const CharacterStatsBlueprint* blueprint = stats->getCharacterStatsBlueprint();
  switch (p_Attribute)
  {
  case CoreAttribute::Health:
    // The override replaces the combined value, so it must contain the blueprint's base as well:
    // base 100 and bonus 35 are written as 135. Without a blueprint the base counts as 0.
    stats->_setOverrideCombinedHealth((blueprint != nullptr ? blueprint->getBaseVitality() : 0) + bonus);
    break;
  case CoreAttribute::Stamina:
    stats->_setOverrideCombinedStamina((blueprint != nullptr ? blueprint->getBaseEndurance() : 0) + bonus);
    break;
  case CoreAttribute::Energy:
    stats->_setOverrideCombinedEnergy((blueprint != nullptr ? blueprint->getBaseIntelligence() : 0) + bonus);
    break;
  }
}

bool payCoreReset(const StatsRef& p_Stats)
{
  CharacterStatsComponent* stats = liveOrReport(p_Stats, "Vantrel::VTHelper::payCoreReset", "stats");
  if (stats == nullptr || getTotalTechScrap(stats) < kCoreResetPrice)
    return false;
  // The share the bank can pay, at most the whole price. At a price of 1000 with 300 banked, paid
  // is 300, the carried pool is changed by -700 and the bank ends at 0.
  const int32_t paid = truncated(std::min(stats->getBankedExperience(), static_cast<float>(kCoreResetPrice)));
  stats->changeExperienceAbsolute(static_cast<float>(paid - kCoreResetPrice), 0u);
  stats->setBankedExperience(stats->getBankedExperience() - static_cast<float>(paid));
  const CharacterStatsBlueprint* blueprint = stats->getCharacterStatsBlueprint();
  // Energy falls back to the blueprint's base without a bonus; no point variable is written in
  // this function.
  stats->_setOverrideCombinedEnergy(blueprint != nullptr ? blueprint->getBaseIntelligence() : 0);
  return true;
}

// Moves one frame's share of carried scrap to the bank and returns false once less than one whole
// unit is carried. p_Rate is both input and output: the caller has to keep it between frames for
// the transfer to speed up.
bool transferTechScrapToBank(const StatsRef& p_Stats, float p_FrameSeconds, float& p_Rate)
{
  CharacterStatsComponent* stats = liveOrReport(p_Stats, "Vantrel::VTHelper::transferTechScrapToBank", "stats");
  if (stats == nullptr)
    return false;
  const int32_t carried = truncated(stats->getCurrentExperience());
  if (carried < 1)
    return false;
  p_Rate = static_cast<float>(std::min(static_cast<double>(p_Rate) + carried * kTransferRateGrowth, kTransferRateCap));
  // A rate of 600 over 0.016 seconds gives 9.6, so 9 units move. The lower limit of 1 keeps slow
  // rates from stalling, and the upper limit keeps the carried pool from going negative. The early
  // return for carried below 1 ensures that the limits are in order, as std::clamp requires.
  const int32_t amount = std::clamp(static_cast<int32_t>(std::floor(p_Rate * p_FrameSeconds)), 1, carried);
  stats->setCurrentExperience(static_cast<float>(carried - amount));
  stats->setBankedExperience(stats->getBankedExperience() + static_cast<float>(amount));
  return true;
}
} // namespace Vantrel::VTHelper

namespace Vantrel::Helper::Stats
{
void bankExperience(const Tessel::Core::WeakPtr<Tessel::Core::CharacterStatsComponent>& p_Stats)
{
  // liveOrReport lives in the unnamed namespace of VTHelper, so this call works only from within
  // the same source file.
  Tessel::Core::CharacterStatsComponent* stats = VTHelper::liveOrReport(p_Stats, "Vantrel::Helper::Stats::bankExperience", "stats");
  if (stats == nullptr)
    return;
  // Each pool is cut to whole units before adding, so 10.7 and 5.6 make 15. The carried pool may
  // be cleared only after this sum has read it.
  stats->setBankedExperience(static_cast<float>(static_cast<int32_t>(stats->getCurrentExperience()) +
                                                static_cast<int32_t>(stats->getBankedExperience())));
  stats->setCurrentExperience(0.0f);
}
} // namespace Vantrel::Helper::Stats
