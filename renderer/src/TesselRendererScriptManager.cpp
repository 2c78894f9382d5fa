#include "TesselRendererScriptManager.h"

#include "TesselRendererFoundationDirectoryWatcher.h"
#include "TesselRendererFoundationJSONHelper.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererLogging.h"
#include "TesselRendererSettings.h"

#include <cstdio>

namespace Tessel::Renderer
{
namespace
{
void onScriptFileChanged(const Foundation::String& /*p_Path*/) {}

bool readScriptConfig(const Foundation::String& p_Path, Foundation::Vector<Foundation::String>& p_Scripts)
{
  FILE* file = fopen(p_Path.c_str(), "rb");
  if (file == nullptr)
    return false;
  fclose(file);
  Foundation::JsonDocument document;
  Foundation::JSONHelper::parseFile(p_Path.c_str(), document);
  if (document.HasParseError() || !document.IsObject())
    return false;
  const auto scripts = document.FindMember("scripts");
  if (scripts == document.MemberEnd() || !scripts->value.IsArray())
    return false;
  for (const Foundation::JsonValue& entry : scripts->value.GetArray())
  {
    if (!entry.IsObject())
      continue;
    const auto fileName = entry.FindMember("fileName");
    const auto active = entry.FindMember("active");
    if (fileName == entry.MemberEnd() || !fileName->value.IsString() || active == entry.MemberEnd() ||
        !active->value.IsBool() || !active->value.GetBool())
      continue;
    p_Scripts.push_back(Foundation::String(fileName->value.GetString()));
  }
  return true;
}
} // namespace

void ScriptManager::init()
{
  ms_LoadedScripts.clear();
  ms_Initialized = true;
}

void ScriptManager::shutdown()
{
  ms_LoadedScripts.clear();
  ms_Initialized = false;
}

void ScriptManager::executeScripts(float /*p_DeltaTime*/) {}

void ScriptManager::loadScriptConfig(const char* p_FileName)
{
  ms_LoadedScripts.clear();
  const Foundation::String path = Settings::workingDirectory + "config/" + Foundation::String(p_FileName);
  Foundation::Vector<Foundation::String> scripts;
  if (!readScriptConfig(path, scripts))
  {
    Logging::logMessage(Logging::kWarning, "Failed to script config file '%s'!", path.c_str());
    return;
  }
  ms_LoadedScripts = std::move(scripts);
}

void ScriptManager::watchScriptDirectory()
{
  const Foundation::String directory = Settings::workingDirectory + "assets/scripts/";
  Foundation::DirectoryWatcher::watchDirectory(Foundation::Name("Scripts"), directory.c_str(), true,
                                               &onScriptFileChanged);
}
} // namespace Tessel::Renderer
