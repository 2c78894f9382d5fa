// A timed action sequence that saves the game and loads a save through the game's own hooks (a
// player's death goes on so), and the save names its data may give.

#include "TesselCoreApplication.h"
#include "TesselCoreCombat.h"
#include "TesselCoreLog.h"
#include "TesselCoreTimedActionSequenceData.h"

#include <rapidjson/document.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Tessel::Core;
using Tessel::Foundation::Name32;

namespace
{
// The game's save and load, heard in their order; the save answers as told.
class SavingModule : public ApplicationModule
{
public:
  SavingModule() : ApplicationModule(Name32("sequence_saves")) {}
  bool saveGame(const Tessel::Foundation::String& p_Path) override
  {
    calls.push_back("save " + std::string(p_Path.c_str()));
    return saves;
  }
  bool loadGame(const Tessel::Foundation::String& p_Path) override
  {
    calls.push_back("load " + std::string(p_Path.c_str()));
    return true;
  }
  std::vector<std::string> calls;
  bool saves = true;
};

class SequenceSaveLoad : public ::testing::Test
{
protected:
  SequenceSaveLoad()
  {
    TimedActionSequenceManager::getInstance()->clear();
    previous = LogManager::getDefaultLog()->setListener([this](const LogEntry& p_Entry) { reports.emplace_back(p_Entry.text.c_str()); });
  }
  ~SequenceSaveLoad() override
  {
    LogManager::getDefaultLog()->setListener(previous);
    TimedActionSequenceManager::getInstance()->clear();
    delete application;
  }
  uint32_t load(const char* p_Json)
  {
    rapidjson::Document document;
    document.Parse(p_Json);
    EXPECT_FALSE(document.HasParseError());
    return TimedActionSequenceData::load(document, "sequence_saves.bin");
  }
  void play(const char* p_Name) { TimedActionSequenceManager::getInstance()->playActionSequence(Name32(p_Name), nullptr, 0u); }
  void advance(float p_Seconds) { TimedActionSequenceManager::getInstance()->update(p_Seconds); }

  // The application owns the game's module it is given.
  Application* application = new Application();
  std::vector<std::string> reports;
  Log::Listener previous;
};

// A save is a plain name of the save folder: a path, an empty name, one too long or a number is
// refused with its sequence, which is reported.
TEST_F(SequenceSaveLoad, OnlyPlainSaveNamesAreTaken)
{
  const struct
  {
    const char* member;
    bool taken;
  } cases[] = {
      {R"("saveGame": "autosave")", true},         {R"("loadGame": "quick_save2")", true},
      {R"("saveGame": "../autosave")", false},     {R"("loadGame": "saves/autosave")", false},
      {R"("loadGame": "/tmp/autosave")", false},   {R"("saveGame": "")", false},
      {R"("saveGame": 3)", false},                 {R"("loadGame": "a b")", false},
      {R"("saveGame": "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa")", false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.member);
    TimedActionSequenceManager::getInstance()->clear();
    reports.clear();
    const std::string json = std::string(R"({"sequences": [{"name": "named_save", "actions": [{"time": 0.0, )") + c.member + "}]}]}";
    EXPECT_EQ(load(json.c_str()), c.taken ? 1u : 0u);
    EXPECT_EQ(reports.size(), c.taken ? 0u : 1u);
  }
}

// The save comes first, then the load, when the sequence's time reaches them; a save the game
// refuses is reported and the load still runs.
TEST_F(SequenceSaveLoad, TheSequenceSavesThenLoadsThroughTheGame)
{
  auto* module = new SavingModule();
  application->setApplicationModule(module);
  ASSERT_EQ(load(R"({"sequences": [
    {"name": "death_reload", "length": 2.0, "actions": [{"time": 1.0, "saveGame": "autosave", "loadGame": "autosave"}]},
    {"name": "load_only", "length": 0.5, "actions": [{"time": 0.0, "loadGame": "quicksave"}]}]})"),
            2u);
  play("death_reload");
  advance(0.5f);
  EXPECT_TRUE(module->calls.empty()) << "nothing before the action's time";
  advance(0.6f);
  EXPECT_EQ(module->calls, (std::vector<std::string>{"save autosave", "load autosave"}));
  EXPECT_TRUE(reports.empty());

  module->calls.clear();
  module->saves = false;
  play("death_reload");
  advance(1.1f);
  EXPECT_EQ(module->calls, (std::vector<std::string>{"save autosave", "load autosave"}));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("'autosave'"), std::string::npos) << reports[0];

  module->calls.clear();
  play("load_only");
  EXPECT_EQ(module->calls, (std::vector<std::string>{"load quicksave"}));
}

} // namespace
