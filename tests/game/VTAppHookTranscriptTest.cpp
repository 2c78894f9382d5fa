// The start-up hooks and the new-game, load and level-entered hooks driven over the engine
// stand-in: the recorded engine calls and log lines (level and indent) in order.

#include "TesselCoreCallTranscript.h"
#include "TesselCoreLog.h"
#include "VTTestWorld.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::Foundation::String;

// Records the engine calls and the default log's lines ("log <level> <indent> <text>")
// into one transcript while it lives.
class HookTranscript
{
public:
  HookTranscript()
  {
    CallTranscript::setEnabled(true);
    m_Previous = LogManager::getDefaultLog()->setListener([](const LogEntry& p_Entry) {
      CallTranscript::record("log " + Tessel::Foundation::StringUtil::toString(p_Entry.level) + " " +
                             Tessel::Foundation::StringUtil::toString(p_Entry.indent) + " " + p_Entry.text);
    });
  }
  ~HookTranscript()
  {
    LogManager::getDefaultLog()->setListener(m_Previous);
    CallTranscript::setEnabled(false);
  }
  std::vector<std::string> take()
  {
    std::vector<std::string> entries;
    for (const String& entry : CallTranscript::take())
      entries.emplace_back(entry.c_str());
    return entries;
  }

private:
  Log::Listener m_Previous;
};

TEST(VTAppHookTranscript, Dump)
{
  HookTranscript transcript;
  {
    VantrelTest::TestWorld world([](Application& p_App) { p_App.setGameMode("None"); });
    for (const std::string& line : transcript.take())
      std::printf("%s\n", line.c_str());
  }
}
} // namespace
