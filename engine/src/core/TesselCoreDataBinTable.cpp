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

Foundation::Name32 name(const rapidjson::Value& p_Entry, const char* p_Key)
{
  const auto found = p_Entry.FindMember(p_Key);
  return found != p_Entry.MemberEnd() && found->value.IsString() ? Foundation::Name32::fromText(found->value.GetString())
                                                                 : Foundation::Name32::Blank;
}
} // namespace Tessel::Core::DataBinTable
