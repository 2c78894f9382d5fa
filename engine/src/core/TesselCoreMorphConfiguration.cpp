/*
 * Reads morph configurations from a parsed document and keeps them in the manager, keyed by the
 * hash of their name. An entry is taken whole or not at all: a malformed one is reported by its
 * position and the rest still load. Lookups return null for a name that was not loaded.
 */
#include "TesselCoreMorphConfiguration.h"

#include "TesselCoreDataManagers.h"
#include "TesselCoreLog.h"

namespace Tessel::Core
{
namespace
{
void reportMorphData(int p_Line, const Foundation::String& p_Text)
{
  LogManager::getDefaultLog()->logMessage("TesselCoreMorphConfiguration", "Tessel::Core::MorphConfigurationManager::load",
                                          p_Line, 2, p_Text);
}

// A tint that is there must be four numbers; false when it is not.
bool readTint(const rapidjson::Value& p_Entry, const char* p_Key, glm::vec4& p_Tint)
{
  // An absent tint is no error and leaves the configuration's default in place.
  if (!p_Entry.HasMember(p_Key))
    return true;
  const rapidjson::Value& value = p_Entry[p_Key];
  if (!value.IsArray() || value.Size() != 4u)
    return false;
  // Filled locally first, so a bad third number cannot leave the caller's tint half changed.
  glm::vec4 tint(1.0f);
  for (rapidjson::SizeType i = 0u; i < 4u; ++i)
  {
    if (!value[i].IsNumber())
      return false;
    tint[static_cast<int>(i)] = value[i].GetFloat();
  }
  p_Tint = tint;
  return true;
}
} // namespace

bool MorphConfiguration::initFromData(const rapidjson::Value& p_Entry)
{
  // Only the name is mandatory. Template, blueprints and tints may be absent, but one that is
  // present must have the right form.
  if (!p_Entry.IsObject() || !p_Entry.HasMember("name") || !p_Entry["name"].IsString())
    return false;
  // Everything is gathered in this temporary and assigned at the very end, so a false result
  // leaves the object as it was.
  MorphConfiguration read(nameFromDataText(p_Entry["name"].GetString()));
  if (p_Entry.HasMember("template"))
  {
    if (!p_Entry["template"].IsString())
      return false;
    read.m_TemplateName = nameFromDataText(p_Entry["template"].GetString());
  }
  if (p_Entry.HasMember("blueprints"))
  {
    const rapidjson::Value& blueprints = p_Entry["blueprints"];
    if (!blueprints.IsArray())
      return false;
    for (const rapidjson::Value& blueprint : blueprints.GetArray())
    {
      if (!blueprint.IsString())
        return false;
      read.m_BlueprintNames.push_back(nameFromDataText(blueprint.GetString()));
    }
  }
  if (!readTint(p_Entry, "hairTint", read.m_HairTint) || !readTint(p_Entry, "skinTint", read.m_SkinTint) ||
      !readTint(p_Entry, "eyeTint", read.m_EyeTint) || !readTint(p_Entry, "eyebrowTint", read.m_EyebrowTint))
    return false;
  *this = read;
  return true;
}

uint32_t MorphConfigurationManager::load(const rapidjson::Value& p_Document, const Foundation::String& p_Source)
{
  // Unlike the loot type loader, this one also reports a document in which the list is absent.
  if (!p_Document.IsObject() || !p_Document.HasMember("configurations") || !p_Document["configurations"].IsArray())
  {
    reportMorphData(__LINE__, "'" + p_Source + "' holds no list of configurations");
    return 0u;
  }
  uint32_t taken = 0u;
  uint32_t index = 0u;
  for (const rapidjson::Value& entry : p_Document["configurations"].GetArray())
  {
    MorphConfiguration configuration;
    if (!configuration.initFromData(entry))
    {
      reportMorphData(__LINE__, "Configuration " + Foundation::StringUtil::toString(index) + " of '" + p_Source +
                                    "' is malformed and skipped");
    }
    else if (m_Configurations.emplace(configuration.getName().getHash(), configuration).second)
    {
      // Reached only when the hash was new: emplace leaves an existing entry alone, so the first
      // configuration of a name wins and a repeat is neither counted nor reported.
      ++taken;
    }
    // Counts every entry, from zero, so reports give the place in the list. With a good, a bad and
    // a good entry of different names, entry 1 is reported and 2 is returned.
    ++index;
  }
  return taken;
}

const MorphConfiguration* MorphConfigurationManager::getByName(Foundation::Name32 p_Name) const
{
  const auto found = m_Configurations.find(p_Name.getHash());
  return found != m_Configurations.end() ? &found->second : nullptr;
}
} // namespace Tessel::Core
