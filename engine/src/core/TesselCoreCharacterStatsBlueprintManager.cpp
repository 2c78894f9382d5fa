#include "TesselCoreCharacterStatsBlueprintManager.h"

#include "TesselCoreApplication.h"
#include "TesselFoundationJsonUtil.h"

namespace Tessel::Core
{
namespace
{
Foundation::Name32 blueprintDataName(const rapidjson::Value& p_Entry, const char* p_Key)
{
  const auto found = p_Entry.FindMember(p_Key);
  return found != p_Entry.MemberEnd() && found->value.IsString() ? Foundation::Name32::fromText(found->value.GetString())
                                                                 : Foundation::Name32::Blank;
}
} // namespace

CharacterStatsBlueprint* CharacterStatsBlueprintManager::getByName(Foundation::Name32 p_Name)
{
  if (!m_TableLoaded)
    loadTable();
  for (CharacterStatsBlueprint& blueprint : m_Blueprints)
  {
    if (blueprint.getName() == p_Name)
      return &blueprint;
  }
  return nullptr;
}

void CharacterStatsBlueprintManager::loadTable()
{
  m_TableLoaded = true;
  const Foundation::String path = Foundation::String(Application::ms_GameRootPath) + Application::ms_DataBinFolderName +
                                  "CharacterStatsBlueprintManager.bin";
  rapidjson::Document document;
  // A data set without the table has no blueprints.
  if (Foundation::JsonUtil::loadFromFile(document, path.c_str()))
    initFromDocument(document);
}

void CharacterStatsBlueprintManager::initFromDocument(const rapidjson::Value& p_Document)
{
  m_TableLoaded = true;
  if (!p_Document.IsObject())
    return;
  const auto blueprints = p_Document.FindMember("blueprints");
  if (blueprints == p_Document.MemberEnd() || !blueprints->value.IsArray())
    return;
  for (const rapidjson::Value& item : blueprints->value.GetArray())
  {
    const Foundation::Name32 name = item.IsObject() ? blueprintDataName(item, "name") : Foundation::Name32::Blank;
    if (!name.valid() || getByName(name) != nullptr)
      continue;
    CharacterStatsBlueprint& blueprint = m_Blueprints.emplace_back(name);
    blueprint.m_WeakpointSchemeName = blueprintDataName(item, "weakpointScheme");
    const auto stability = item.FindMember("stability");
    if (stability != item.MemberEnd() && stability->value.IsNumber())
      blueprint.m_Stability = stability->value.GetFloat();
  }
}
} // namespace Tessel::Core
