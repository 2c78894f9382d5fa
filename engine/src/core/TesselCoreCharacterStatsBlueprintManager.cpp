/*
 * Reads the character blueprints from a data table on the first lookup and hands them out by name.
 * getByName triggers loadTable, which passes the parsed document to initFromDocument; that in turn
 * calls getByName to find names already kept, so the loaded flag must be set before the entries
 * are read, or the two would call each other without end. A failed load also counts as loaded and
 * is not tried again.
 */
#include "TesselCoreCharacterStatsBlueprintManager.h"

#include "TesselCoreDataBinTable.h"

namespace Tessel::Core
{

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
  rapidjson::Document document;
  // A data set without the table has no blueprints.
  if (DataBinTable::load("CharacterStatsBlueprintManager.bin", document))
    initFromDocument(document);
}

void CharacterStatsBlueprintManager::initFromDocument(const rapidjson::Value& p_Document)
{
  m_TableLoaded = true;
  const rapidjson::Value* blueprints = DataBinTable::entries(p_Document, "blueprints");
  if (blueprints == nullptr)
    return;
  for (const rapidjson::Value& item : blueprints->GetArray())
  {
    // An item that is no object gets the blank name and is dropped by the check below, before its
    // members are looked up.
    const Foundation::Name32 name = item.IsObject() ? DataBinTable::name(item, "name") : Foundation::Name32::Blank;
    // The first entry of a name wins, also across documents, since the list is not emptied here.
    if (!name.valid() || getByName(name) != nullptr)
      continue;
    CharacterStatsBlueprint& blueprint = m_Blueprints.emplace_back(name);
    blueprint.m_WeakpointSchemeName = DataBinTable::name(item, "weakpointScheme");
    // The kind's shown name (a text id of the string tables) and its icon, as the HUD names it.
    blueprint.m_ArchetypeName = DataBinTable::name(item, "archetypeName");
    blueprint.m_ArchetypeIcon = DataBinTable::name(item, "archetypeIcon");
    const auto stability = item.FindMember("stability");
    if (stability != item.MemberEnd() && stability->value.IsNumber())
      blueprint.m_Stability = stability->value.GetFloat();
    const auto flags = item.FindMember("flags");
    if (flags != item.MemberEnd() && flags->value.IsUint())
      blueprint.m_Flags = flags->value.GetUint();
  }
}
} // namespace Tessel::Core
