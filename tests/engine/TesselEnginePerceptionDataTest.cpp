// A level object's senses from its content file: the perception block sets what its Perception
// component perceives and how far; a bad block, or one on an object without the component, is
// reported and changes nothing.

#include "TesselCoreGameObject.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLevelContent.h"
#include "TesselCoreLog.h"
#include "TesselCorePerceptionComponent.h"
#include "TesselEngineDataRoot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Tessel::Core;
using Tessel::Foundation::Name32;

namespace
{
// Each load writes a level file to a temporary data root, loads it through the level manager and
// collects what was logged on the way.
class StandInPerceptionData : public ::testing::Test
{
protected:
  ~StandInPerceptionData() override
  {
    // The manager's reference to the main level is dropped before the levels are destroyed, so
    // nothing of this test's level stays behind as the main one.
    LevelManager::getInstance()->setMainLevel(Ptr<Level>());
    LevelManager::getInstance()->destroyLevels();
  }
  // Loads a level of one object with these components and this perception block; the reports
  // of the load come back.
  std::vector<std::string> load(const char* p_Components, const char* p_Perception)
  {
    // Both arguments are pasted in as raw JSON text, so they must be valid JSON values themselves;
    // they may still have the wrong shape, such as an array for the block.
    root.writeLevel("senses", std::string(R"({"objects": [{"name": "watcher", "components": )") + p_Components +
                                  R"(, "perception": )" + p_Perception + "}]}");
    std::vector<std::string> reports;
    // The listener captures a local vector by reference, so the previous one has to be put back
    // before this function returns.
    auto previous = LogManager::getDefaultLog()->setListener(
        [&reports](const LogEntry& p_Entry) { reports.emplace_back(p_Entry.text.c_str()); });
    // The table below loads the same level name repeatedly; destroying the old level first gives
    // each case a new object. It also ends the use of the old level pointer, which is replaced on
    // the next line.
    LevelManager::getInstance()->destroyLevels();
    level = LevelManager::getInstance()->createLevel(Name32("senses"));
    LevelManager::getInstance()->setMainLevelName(Name32("senses"));
    LevelContent::load(*level);
    LogManager::getDefaultLog()->setListener(previous);
    return reports;
  }
  // Returns null both when the object is missing and when it lacks the component. Call it only
  // after load, which sets level.
  const PerceptionComponent* perception() const
  {
    const GameObject* watcher = level->getByName(Name32("watcher"));
    return watcher != nullptr ? watcher->findComponent<PerceptionComponent>() : nullptr;
  }
  Tessel::Testing::TemporaryDataRoot root;
  Level* level = nullptr;
};

TEST_F(StandInPerceptionData, TheBlockSetsTheSensesAndABadOneIsReported)
{
  EXPECT_TRUE(load(R"(["Node", "Perception"])",
                   R"({"flags": 7, "sightRadius": 1500, "sightAngle": 75, "hearingRadius": 900})")
                  .empty());
  ASSERT_NE(perception(), nullptr);
  EXPECT_EQ(perception()->getPerceptionFlags(), 7u);
  EXPECT_FLOAT_EQ(perception()->getVisualPerceptionRadius(), 1500.0f);
  EXPECT_FLOAT_EQ(perception()->getVisualPerceptionDirRange().valueDegrees(), 75.0f);
  EXPECT_FLOAT_EQ(perception()->getAudioPerceptionRadius(), 900.0f);

  // An untouched component supplies the expected values, so the test need not repeat the default
  // numbers.
  const PerceptionComponent defaults;
  const struct
  {
    const char* components;
    const char* block;
  } bad[] = {
      {R"(["Node", "Perception"])", R"({"flags": -1})"},
      {R"(["Node", "Perception"])", R"({"flags": 1, "sightRadius": 0})"},
      {R"(["Node", "Perception"])", R"({"flags": 1, "sightAngle": 200})"},
      {R"(["Node", "Perception"])", R"([1])"},
      {R"(["Node"])", R"({"flags": 1})"},
  };
  for (const auto& test : bad)
  {
    SCOPED_TRACE(test.block);
    const std::vector<std::string> reports = load(test.components, test.block);
    // Must stop on failure, because the next line reads the first report.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("'watcher'"), std::string::npos) << reports[0];
    // The last case has no component to inspect. In the others a single bad value rejects the
    // whole block: with sightRadius 0, the flags beside it are not applied either.
    if (const PerceptionComponent* left = perception())
    {
      EXPECT_EQ(left->getPerceptionFlags(), defaults.getPerceptionFlags()) << "left as it was";
      EXPECT_FLOAT_EQ(left->getVisualPerceptionRadius(), defaults.getVisualPerceptionRadius());
    }
  }
}
} // namespace
