// Bad input named for what is wrong with it: an input script's key the keyboard lacks refuses the
// script with its line.

#include "TesselCoreLog.h"
#include "TesselUIInputScript.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace reliability_reports_test
{
using Tessel::Core::LogEntry;
using Tessel::Core::LogManager;
using Tessel::Foundation::Name32;

struct Warnings
{
  Warnings()
  {
    previous = LogManager::getDefaultLog()->setListener([this](const LogEntry& p_Entry) {
      if (p_Entry.level >= 2)
        lines.emplace_back(p_Entry.text.c_str());
    });
  }
  ~Warnings() { LogManager::getDefaultLog()->setListener(previous); }
  std::vector<std::string> lines;
  Tessel::Core::Log::Listener previous;
};

TEST(ReliabilityInputScript, AKeyTheKeyboardLacksRefusesTheWholeScriptWithItsLine)
{
  struct Case
  {
    const char* text;
    const char* error; // null: the script is taken
  };
  const Case cases[] = {
      {"1 key key_space down\n2 key key_space up", nullptr},
      {"1 key KEY_Return down", nullptr},
      // An input of the binding sets names no key of its own and is pressed by name.
      {"1 key Space down", nullptr},
      {"1 key key_nosuch down", "line 1: key key_nosuch names no key of the keyboard"},
      {"1 key key_space down\n# the next one is wrong\n3 key KEY_NOSUCH up", "line 3: key KEY_NOSUCH names no key of the keyboard"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.text);
    Tessel::UI::InputScript script;
    Tessel::Foundation::String error;
    const bool taken = script.parse(c.text, std::strlen(c.text), error);
    if (c.error == nullptr)
    {
      EXPECT_TRUE(taken) << error.c_str();
      EXPECT_FALSE(script.getEntries().empty());
      continue;
    }
    EXPECT_FALSE(taken);
    EXPECT_EQ(std::string(error.c_str()), c.error);
    EXPECT_TRUE(script.getEntries().empty());
  }
}

} // namespace reliability_reports_test
