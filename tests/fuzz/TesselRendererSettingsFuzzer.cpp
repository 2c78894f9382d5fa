// libFuzzer target: the renderer settings reader ("settings.vulkan.json" with its quality
// preset). Any file ends in usable settings: read, or the defaults after a log line.

#include "TesselFuzzInputFile.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererLogging.h"
#include "TesselRendererSettings.h"

#include <unistd.h>

namespace
{
namespace Settings = Tessel::Renderer::Settings;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  // Each refused input would be a line or more: under fuzzing only errors are said.
  Tessel::Renderer::Logging::setMinimumLevel(Tessel::Renderer::Logging::kError + 1u);
  Tessel::Renderer::Foundation::NameTable::init();
  char directory[4096];
  if (getcwd(directory, sizeof(directory)) != nullptr)
    Settings::setWorkingDirectory((std::string(directory) + "/").c_str());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_Data, size_t p_Size)
{
  const std::string path = Tessel::Fuzzing::writeInputFile("fuzz_input.settings.vulkan.json", p_Data, p_Size);
  Settings::load(path.c_str());
  // An input's "log_reporting_level" lowers it again for the next one.
  Tessel::Renderer::Logging::setMinimumLevel(Tessel::Renderer::Logging::kError + 1u);
  return 0;
}
