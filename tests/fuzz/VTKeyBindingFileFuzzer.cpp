// libFuzzer target: a custom key-binding file of the user directory ("bindingsPadCustom.ini"),
// loaded as the game loads it and applied to the live virtual-key mapping. Whatever is read,
// the custom set is the file's bindings or the default set, and every live binding joins a
// known key to a virtual key of the state's table.

#include "TesselCoreApplication.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreLog.h"
#include "TesselCorePlatformSaveFileSystem.h"
#include "TesselFoundationAssert.h"
#include "VTMainGameState.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <unistd.h>

namespace
{
using namespace Tessel::Core;

void onFatalAssertion(const Tessel::Foundation::Assert::FatalAssertionReport& p_Report)
{
  std::fprintf(stderr, "fatal assertion while applying key bindings: %s (%s:%d, %s)\n", p_Report.message.c_str(),
               p_Report.file, p_Report.line, p_Report.function.c_str());
  std::abort();
}

struct World
{
  Application application;
  Vantrel::MainGameState* state = nullptr;
  std::filesystem::path directory =
      std::filesystem::temp_directory_path() / ("vt_key_binding_file_fuzz_" + std::to_string(::getpid()));

  World()
  {
    Tessel::Foundation::Assert::setFatalAssertionHandler(&onFatalAssertion);
    LogManager::getDefaultLog()->setListener([](const LogEntry&) {});
    std::filesystem::create_directories(directory);
    Application::setUserDirectory(directory.string().c_str());
    state = new Vantrel::MainGameState(nullptr);
    state->getBindingSet(0u, 2u)["KC_X360_PAD_A"] = "VK_INTERACT";
  }
  ~World()
  {
    delete state;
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
  Vantrel::MainGameState& state = *s_World.state;
  std::ofstream(s_World.directory / "bindingsPadCustom.ini", std::ios::binary)
      .write(reinterpret_cast<const char*>(p_Data), static_cast<std::streamsize>(p_Size));
  state.loadCustomBindings();
  PlatformSaveFileSystem::deliverCompletions();
  const Vantrel::MainGameState::BindingSet& custom = state.getBindingSet(3u, 2u);
  if (custom.empty())
  {
    std::fprintf(stderr, "the custom set lost the default bindings\n");
    std::abort();
  }
  InputSystem::resetVirtualKeyMapping();
  state.applyBindingSet(custom);
  std::set<uint32_t> virtualKeys;
  for (const auto& entry : *state.getVirtualKeyMap())
    virtualKeys.insert(entry.second);
  for (const auto& [virtualKey, binding] : InputSystem::getVirtualKeyMapping())
  {
    if (virtualKeys.count(virtualKey) == 0u || InputSystem::getKeyMapString(binding.keyCode).empty())
    {
      std::fprintf(stderr, "virtual key %u bound to the unknown key code %u\n", virtualKey, binding.keyCode);
      std::abort();
    }
  }
  return 0;
}
