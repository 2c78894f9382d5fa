// libFuzzer target: the renderer configuration and render-step reader. The bytes are read as a
// configuration file; its images are described and its render steps (an array, or the name of
// a steps file) parsed over three registered pass types. Bad input ends in a log line.

#include "TesselFuzzInputFile.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererLogging.h"
#include "TesselRendererRenderConfig.h"
#include "TesselRendererRenderSteps.h"
#include "TesselRendererSettings.h"
#include "TesselRendererSettingsJson.h"
#include "fixtures/render7/TesselRendererRenderPassTypesFixture.h"

#include <unistd.h>

namespace
{
namespace Foundation = Tessel::Renderer::Foundation;
namespace Settings = Tessel::Renderer::Settings;
namespace System = Tessel::Renderer::System;

const Foundation::JsonValue* member(const Foundation::JsonValue& p_Object, const char* p_Name)
{
  if (!p_Object.IsObject())
    return nullptr;
  const auto it = p_Object.FindMember(p_Name);
  return it != p_Object.MemberEnd() ? &it->value : nullptr;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  // Each refused input would be a line or more: under fuzzing only errors are said.
  Tessel::Renderer::Logging::setMinimumLevel(Tessel::Renderer::Logging::kError + 1u);
  Foundation::NameTable::init();
  char directory[4096];
  if (getcwd(directory, sizeof(directory)) != nullptr)
    Settings::setWorkingDirectory((std::string(directory) + "/").c_str());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_Data, size_t p_Size)
{
  static Tessel::Renderer::Testing::RenderPassTypesFixture s_Passes;
  const std::string path = Tessel::Fuzzing::writeInputFile("fuzz_input.renderer_config.json", p_Data, p_Size);
  Foundation::JsonDocument document;
  if (Settings::Internal::loadJsonFile(path.c_str(), true, document) != Settings::Internal::JsonFileResult::kOk)
    return 0;
  if (const Foundation::JsonValue* images = member(document, "images"); images != nullptr && images->IsArray())
    for (const Foundation::JsonValue& image : images->GetArray())
    {
      Tessel::Renderer::ConfigImageDesc desc;
      System::describeConfigImage(image, desc);
    }
  if (const Foundation::JsonValue* steps = member(document, "renderSteps"))
    System::parseRenderSteps(*steps);
  else if (document.IsArray())
    System::parseRenderSteps(document);
  System::unloadRendererConfig();
  return 0;
}
