// libFuzzer target: a keyboard layout file ("bindings0.ini": one `action=key` per line) read
// into the layouts. Whatever is read, every action holds a known key or none, the layouts are
// written again and read back to the same key codes.

#include "TesselCoreApplication.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreLog.h"
#include "TesselFoundationAssert.h"
#include "VTInputLayout.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <unistd.h>

namespace
{
using namespace Tessel::Core;

void onFatalAssertion(const Tessel::Foundation::Assert::FatalAssertionReport& p_Report)
{
  std::fprintf(stderr, "fatal assertion while reading a layout: %s (%s:%d, %s)\n", p_Report.message.c_str(),
               p_Report.file, p_Report.line, p_Report.function.c_str());
  std::abort();
}

struct World
{
  Application application;
  // Inside the working directory (the run's data copy, removed after the run), and removed at
  // exit as well, so that nothing is left under the system's temporary directory.
  std::filesystem::path directory = std::filesystem::current_path() / ("vt_input_layout_fuzz_" + std::to_string(::getpid()));

  World()
  {
    Tessel::Foundation::Assert::setFatalAssertionHandler(&onFatalAssertion);
    LogManager::getDefaultLog()->setListener([](const LogEntry&) {});
    std::filesystem::create_directories(directory);
    Application::setUserDirectory(directory.string().c_str());
  }
  ~World()
  {
    std::error_code error;
    std::filesystem::remove_all(directory, error);
  }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_Data, size_t p_Size)
{
  // The engine's log writes each refused input's lines to the standard error stream: under
  // fuzzing the stream is quiet (a failed check still reports through its own writes).
  static std::ostream* const s_Quiet = (std::cerr.rdbuf(nullptr), &std::cerr);
  (void)s_Quiet;
  static World s_World;
  std::ofstream(s_World.directory / "bindings0.ini", std::ios::binary).write(reinterpret_cast<const char*>(p_Data),
                                                                              static_cast<std::streamsize>(p_Size));
  std::filesystem::remove(s_World.directory / "bindings1.ini");
  Vantrel::InputLayout layout;
  layout.setLayoutIndex(0u);
  uint32_t codes[Vantrel::InputLayout::kActionCount];
  for (uint32_t action = 0u; action < Vantrel::InputLayout::kActionCount; ++action)
  {
    codes[action] = layout.getKeyCode(action);
    if (codes[action] != 0u && InputSystem::getKeyMapString(codes[action]).empty())
    {
      std::fprintf(stderr, "action %u holds the unknown key code %u\n", action, codes[action]);
      std::abort();
    }
  }
  if (!layout.saveKeyboardLayouts())
    std::abort();
  Vantrel::InputLayout again;
  again.setLayoutIndex(0u);
  for (uint32_t action = 0u; action < Vantrel::InputLayout::kActionCount; ++action)
  {
    if (again.getKeyCode(action) != codes[action])
    {
      std::fprintf(stderr, "action %u does not survive a round trip\n", action);
      std::abort();
    }
  }
  Tessel::Foundation::String text = "[E] [SPACE] [MWHEEL UP/DOWN] [[Q]]";
  layout.replaceKeyPlaceholders(text);
  return 0;
}
