// The core module's progression over the running game's player, with the progression numbers
// of a small game script written to a temporary directory: level prices and payment, core
// points, attribute limits and energy steps, the paid reset, the bank transfer, and what the
// rules do when the scripts lack a function or the player's components are gone.

#include "TesselCoreLog.h"
#include "TesselCoreScriptingEnvironment.h"
#include "VTCoreModuleWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
namespace Rules = Vantrel::VTHelper;
using Rules::CoreAttribute;

using CoreModuleRules = VTMenuTest::CoreModuleGame;

TEST_F(CoreModuleRules, ALevelIsPaidFromTheBankFirstAndGivesItsCorePoints)
{
  // Each case is one purchase from the given level to the next. With 300 banked and 900 carried,
  // the price of 1000 takes all 300 from the bank and 700 from the carried pool, leaving 200. With
  // 1500 banked the carried 10 stay untouched. In the last case 300 + 699 = 999 is one short, so
  // both pools must stay as they were.
  struct Case
  {
    uint32_t level;
    float banked;
    float carried;
    bool bought;
    float bankedAfter;
    float carriedAfter;
    int32_t earnedAfter;
    bool slotNotice;
  };
  // Level 10 costs 1000 and gives 2 points; level 20 costs 2000 and opens a fifth implant slot;
  // level 22 costs 2200 and opens none.
  const Case cases[] = {
      {9u, 300.0f, 900.0f, true, 0.0f, 200.0f, 2, false},     {9u, 1500.0f, 10.0f, true, 500.0f, 10.0f, 2, false},
      {19u, 2000.0f, 0.0f, true, 0.0f, 0.0f, 2, true},        {21u, 0.0f, 2200.0f, true, 0.0f, 0.0f, 1, false},
      {9u, 300.0f, 699.0f, false, 300.0f, 699.0f, 0, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "level " << c.level << ", banked " << c.banked << ", carried " << c.carried);
    stats->setCharacterLevel(c.level);
    setPools(c.carried, c.banked);
    setCorePoints(0, 0);
    // The pending events are not emptied between cases, so each case compares against the count
    // before its own purchase.
    const size_t notices = world.module->getPendingItemEvents().size();
    // Asked before the purchase, because paying changes the pools the answer depends on. The
    // question and the purchase must agree in every case.
    EXPECT_EQ(Rules::canAffordLevelUp(playerStats), c.bought);
    EXPECT_EQ(Rules::levelUpCharacter(playerStats, playerData), c.bought);
    EXPECT_EQ(stats->getBankedExperience(), c.bankedAfter);
    EXPECT_EQ(stats->getCurrentExperience(), c.carriedAfter);
    EXPECT_EQ(stats->getCharacterLevel(), c.bought ? c.level + 1u : c.level);
    // The earned points were set to zero above, so this is the gain of a single level: 2 for
    // levels 10 and 20, 1 for level 22, and 0 after a refusal.
    EXPECT_EQ(data().getIntVariable(Rules::earnedCorePoints), c.earnedAfter);
    ASSERT_EQ(world.module->getPendingItemEvents().size(), notices + (c.slotNotice ? 1u : 0u));
    // The front event is the new one only if the list was empty before this case. The ASSERT above
    // ends the test before front() could be called on an empty list.
    if (c.slotNotice && notices == 0u)
    {
      EXPECT_EQ(world.module->getPendingItemEvents().front().kind, 12);
      EXPECT_EQ(world.module->getPendingItemEvents().front().itemType, nullptr);
    }
  }
}

TEST_F(CoreModuleRules, AttributePointsStayBetweenTheBaseAndTheScriptsMaximum)
{
  // A change is refused for one of three reasons: it would go below the base, above the maximum,
  // or use more points than are free. Most refusals here break a single limit, so a failing case
  // points to the check behind it: health at 7 of 7 still has 9 - 7 = 2 points free.
  struct Case
  {
    CoreAttribute attribute;
    int32_t points;
    int32_t base;
    int32_t earned;
    int32_t delta;
    bool allowed;
  };
  // The free points are earned - points (the other two attributes hold none).
  const Case cases[] = {
      {CoreAttribute::Health, 5, 5, 8, -1, false},  // at its base
      {CoreAttribute::Health, 6, 5, 8, -1, true},   //
      {CoreAttribute::Health, 7, 0, 9, 1, false},   // at "maxPointsInHealth"
      {CoreAttribute::Health, 6, 0, 7, 1, true},    //
      {CoreAttribute::Health, 3, 0, 3, 1, false},   // no free point below the maximum
      {CoreAttribute::Stamina, 4, 0, 9, 1, true},   // the maximum 4.6 reads as 5
      {CoreAttribute::Stamina, 5, 0, 9, 1, false},  //
      {CoreAttribute::Energy, 0, 0, 9, 3, false},   // no energy maximum in the scripts: 0
      {CoreAttribute::Energy, 3, 0, 9, -3, true},   // a decrease needs no free points
      {CoreAttribute::Energy, 3, 0, 2, -3, true},   //
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "attribute " << int(c.attribute) << ", points " << c.points << ", delta " << c.delta);
    // Points left from the previous case would lower the free count, so all three attributes are
    // cleared before the tested one is set.
    for (CoreAttribute other : {CoreAttribute::Health, CoreAttribute::Stamina, CoreAttribute::Energy})
      setPoints(other, 0, 0);
    setPoints(c.attribute, c.points, c.base);
    // The total is split over both arguments, so the free count is right only if both parts are
    // added: 8 is given as 7 and 1.
    setCorePoints(c.earned - 1, 1);
    // The free count may go negative: in the last case 2 earned and 3 placed give -1, and taking
    // points back is still allowed.
    EXPECT_EQ(Rules::getAvailableCorePoints(playerData), c.earned - c.points);
    EXPECT_EQ(Rules::canChangeAttributePoints(playerData, c.attribute, c.delta), c.allowed);
  }
  // The last case left stamina at 0 over a base of 0, so it cannot drop, and energy has a maximum
  // of 0, so it cannot rise.
  setPoints(CoreAttribute::Health, 6, 0);
  EXPECT_TRUE(Rules::canChangeHealthPoints(playerData, -1));
  EXPECT_FALSE(Rules::canChangeStaminaPoints(playerData, -1));
  EXPECT_FALSE(Rules::canChangeEnergyPoints(playerData, 1));
}

TEST_F(CoreModuleRules, AppliedPointsSetTheCombinedStatsAndAMissingBonusCountsAsNothing)
{
  // Energy moves in steps of three. From 3 points over a base of 0 a full step down fits; from 2
  // it would end at -1, so the step becomes 0.
  setPoints(CoreAttribute::Health, 2, 0);
  setPoints(CoreAttribute::Energy, 3, 0);
  EXPECT_EQ(Rules::getEnergyStepUp(playerData), 3);
  EXPECT_EQ(Rules::getEnergyStepDown(playerData), -3);
  setPoints(CoreAttribute::Energy, 2, 0);
  EXPECT_EQ(Rules::getEnergyStepDown(playerData), 0) << "below one step above the base";

  Rules::applyAttributePoints(CoreAttribute::Health, 4, playerStats, playerData);
  Rules::applyAttributePoints(CoreAttribute::Stamina, 3, playerStats, playerData);
  // Read after the health and stamina calls, so that a rise in the count comes from the energy
  // call alone.
  const uint32_t errors = ScriptingEnvironment::getFunctionErrorCount();
  Rules::applyAttributePoints(CoreAttribute::Energy, 6, playerStats, playerData);
  EXPECT_EQ(data().getIntVariable(Rules::pointsInHealth), 4);
  EXPECT_EQ(data().getIntVariable(Rules::pointsInStamina), 3);
  // Applying stores the count without checking the maximum: energy's is 0 in these scripts, yet 6
  // is kept. Callers have to ask canChangeAttributePoints first.
  EXPECT_EQ(data().getIntVariable(Rules::pointsInEnergy), 6);
  EXPECT_EQ(stats->_getOverrideCombinedHealth(), 140);
  EXPECT_EQ(stats->_getOverrideCombinedStamina(), 65);
  EXPECT_EQ(stats->_getOverrideCombinedEnergy(), 30) << "the scripts define no energy bonus";
  EXPECT_GT(ScriptingEnvironment::getFunctionErrorCount(), errors);
  EXPECT_NE(ScriptingEnvironment::getLastFunctionError().find("Function not defined in the namespace"), std::string::npos);
}

TEST_F(CoreModuleRules, TheResetIsPaidFromTheBankFirstAndLeavesTheEnergyAtItsBase)
{
  struct Case
  {
    float banked;
    float carried;
    bool paid;
    float bankedAfter;
    float carriedAfter;
  };
  // The reset costs 500. 120 banked leave 380 for the carried 600, so 220 remain; 800 banked cover
  // it alone; 100 + 399 = 499 is refused.
  const Case cases[] = {{120.0f, 600.0f, true, 0.0f, 220.0f},
                        {800.0f, 40.0f, true, 300.0f, 40.0f},
                        {100.0f, 399.0f, false, 100.0f, 399.0f}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "banked " << c.banked << ", carried " << c.carried);
    setPools(c.carried, c.banked);
    // A value other than the base of 30, so that a refused reset can be seen to leave the energy
    // alone.
    stats->_setOverrideCombinedEnergy(77);
    EXPECT_EQ(Rules::payCoreReset(playerStats), c.paid);
    EXPECT_EQ(stats->getBankedExperience(), c.bankedAfter);
    EXPECT_EQ(stats->getCurrentExperience(), c.carriedAfter);
    EXPECT_EQ(stats->_getOverrideCombinedEnergy(), c.paid ? 30 : 77);
  }
}

TEST_F(CoreModuleRules, TheHeldTransferMovesAtLeastOneScrapPerFrameAndSpeedsUp)
{
  // The caller owns the rate and passes it back in on each frame; the speed-up lives only in this
  // variable, and setting it to zero starts a new hold.
  float rate = 0.0f;
  setPools(5.0f, 0.0f);
  for (float carried : {4.0f, 3.0f, 2.0f, 1.0f, 0.0f})
  {
    EXPECT_TRUE(Rules::transferTechScrapToBank(playerStats, 1.0f / 60.0f, rate));
    EXPECT_EQ(stats->getCurrentExperience(), carried);
  }
  EXPECT_EQ(stats->getBankedExperience(), 5.0f);
  const float kept = rate;
  EXPECT_FALSE(Rules::transferTechScrapToBank(playerStats, 1.0f / 60.0f, rate));
  EXPECT_EQ(rate, kept) << "nothing carried: the rate stays";

  // 100000 carried: the rate grows by 1000 per frame, a frame of 0.5 s moves half of it.
  rate = 0.0f;
  setPools(100000.0f, 0.0f);
  EXPECT_TRUE(Rules::transferTechScrapToBank(playerStats, 0.5f, rate));
  EXPECT_EQ(rate, 1000.0f);
  EXPECT_EQ(stats->getBankedExperience(), 500.0f);
  EXPECT_TRUE(Rules::transferTechScrapToBank(playerStats, 0.5f, rate));
  // The growth is a hundredth of what is still carried: the first call left 99500, which adds 995.
  EXPECT_EQ(rate, 1000.0f + 995.0f);
  // The cap: never more than 100000 per second.
  rate = 99990.0f;
  // About 98500 are still carried, so growth of about 985 would take 99990 past the limit.
  EXPECT_TRUE(Rules::transferTechScrapToBank(playerStats, 1.0f, rate));
  EXPECT_EQ(rate, 100000.0f);

  // Each pool loses its fraction before the sum: 70 + 20 = 90, where adding first would give 91.
  // The carried fraction is dropped, not kept.
  setPools(70.7f, 20.4f);
  Vantrel::Helper::Stats::bankExperience(playerStats);
  EXPECT_EQ(stats->getBankedExperience(), 90.0f);
  EXPECT_EQ(stats->getCurrentExperience(), 0.0f);
}

// A menu whose player lost a component: each rule changes nothing and logs why.
TEST_F(CoreModuleRules, RulesWithoutTheStatsOrDataComponentChangeNothingAndSaySo)
{
  setPools(900.0f, 900.0f);
  stats->setCharacterLevel(3u);
  // Default-constructed weak pointers refer to nothing, which stands in for a component that has
  // gone.
  const WeakPtr<CharacterStatsComponent> noStats;
  const WeakPtr<GenericDataComponent> noData;
  int reports = 0;
  // The listener holds reports by reference, so the previous one must be put back before this test
  // returns. The checks in between are EXPECTs, which cannot leave the function early and skip
  // that.
  Log::Listener previous = LogManager::getDefaultLog()->setListener([&reports](const LogEntry& p_Entry) {
    reports += p_Entry.text.find("are gone") != std::string::npos ? 1 : 0;
  });
  float rate = 0.0f;
  EXPECT_FALSE(Rules::levelUpCharacter(noStats, playerData));
  EXPECT_FALSE(Rules::levelUpCharacter(playerStats, noData));
  EXPECT_FALSE(Rules::transferTechScrapToBank(noStats, 1.0f, rate));
  EXPECT_FALSE(Rules::payCoreReset(noStats));
  EXPECT_FALSE(Rules::canChangeHealthPoints(noData, -1));
  Rules::applyAttributePoints(CoreAttribute::Health, 3, playerStats, noData);
  Vantrel::Helper::Stats::bankExperience(noStats);
  LogManager::getDefaultLog()->setListener(previous);
  // Seven calls were made with a missing component, and each must log exactly one message.
  EXPECT_EQ(reports, 7);
  EXPECT_EQ(stats->getCharacterLevel(), 3u);
  EXPECT_EQ(stats->getBankedExperience(), 900.0f);
  EXPECT_EQ(stats->getCurrentExperience(), 900.0f);
  EXPECT_EQ(data().getIntVariable(Rules::pointsInHealth), 0);
}
} // namespace
