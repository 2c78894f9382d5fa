// libFuzzer target: the game's settings files ("settings.ini", "usersettings.ini": one
// `key = value` per line) applied to the 70 registered settings. Whatever a file holds, a change
// of the player's stored into it reads back with the other values as they were.

#include "TesselCoreApplication.h"
#include "TesselCoreSettingsManager.h"
#include "TesselFoundationAssert.h"
#include "VTApplicationModule.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;

void onFatalAssertion(const Tessel::Foundation::Assert::FatalAssertionReport& p_Report)
{
  std::fprintf(stderr, "fatal assertion while reading settings: %s (%s:%d, %s)\n", p_Report.message.c_str(),
               p_Report.file, p_Report.line, p_Report.function.c_str());
  std::abort();
}

struct World
{
  Application* application = new Application();
  Vantrel::VantrelAppModule* module = new Vantrel::VantrelAppModule(Name32("Ostrakon 2"));

  World()
  {
    Tessel::Foundation::Assert::setFatalAssertionHandler(&onFatalAssertion);
    application->setApplicationModule(module);
    application->initPreRenderWindow({"--headless"});
  }
};

std::vector<std::string> values()
{
  std::vector<std::string> result;
  for (const Setting& setting : SettingsManager::getInstance()->getSettings())
    result.emplace_back(SettingsManager::getInstance()->getValue(Name32(setting.key.c_str())).c_str());
  return result;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_Data, size_t p_Size)
{
  // The engine's log writes each refused input's lines to the standard error stream: under
  // fuzzing the stream is quiet (a failed check still reports through its own writes).
  static std::ostream* const s_Quiet = (std::cerr.rdbuf(nullptr), &std::cerr);
  (void)s_Quiet;
  static World s_World;
  if (p_Size == 0u)
    return 0;
  SettingsManager* settings = SettingsManager::getInstance();
  const bool userFile = (p_Data[0] & 1u) != 0u;
  const char* const path = "fuzz_usersettings.ini";
  if (FILE* file = std::fopen(path, "wb"))
  {
    std::fwrite(p_Data + 1, 1u, p_Size - 1u, file);
    std::fclose(file);
  }
  settings->loadFile(path, userFile);
  settings->setValue(Name32("hud_scale"), (p_Data[0] & 2u) != 0u ? "1.5" : "0.75");
  const std::vector<std::string> before = values();
  if (!settings->saveUserFile(path) || (settings->loadFile(path, true), values() != before))
  {
    std::fprintf(stderr, "the player's settings do not survive a round trip\n");
    std::abort();
  }
  return 0;
}
