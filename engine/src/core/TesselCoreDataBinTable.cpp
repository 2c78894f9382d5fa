/*
 * Loads JSON tables from the data bin folder under the game root and picks arrays and names out of
 * them.
 */
#include "TesselCoreDataBinTable.h"

#include "TesselCoreApplication.h"
#include "TesselFoundationJsonUtil.h"

namespace Tessel::Core::DataBinTable
{
bool load(const char* p_FileName, rapidjson::Document& p_Document)
{
  const Foundation::String path = Foundation::String(Application::ms_GameRootPath) + Application::ms_DataBinFolderName + p_FileName;
  return Foundation::JsonUtil::loadFromFile(p_Document, path.c_str());
}

// The result points into the document, so it must not outlive it; null means no array under that
// key.
const rapidjson::Value* entries(const rapidjson::Value& p_Document, const char* p_Key)
{
  if (!p_Document.IsObject())
    return nullptr;
  const auto found = p_Document.FindMember(p_Key);
  return found != p_Document.MemberEnd() && found->value.IsArray() ? &found->value : nullptr;
}

// The entry must be a JSON object, as FindMember requires; a missing or non-text member gives
// Blank.
Foundation::Name32 name(const rapidjson::Value& p_Entry, const char* p_Key)
{
  const auto found = p_Entry.FindMember(p_Key);
  return found != p_Entry.MemberEnd() && found->value.IsString() ? Foundation::Name32::fromText(found->value.GetString())
                                                                 : Foundation::Name32::Blank;
}
} // namespace Tessel::Core::DataBinTable
