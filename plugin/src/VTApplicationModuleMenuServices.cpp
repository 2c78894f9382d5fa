#include "TesselCoreCallTranscript.h"
#include "TesselCorePlatformSaveFileSystem.h"
#include "TesselFoundationStringUtil.h"
#include "VTApplicationModule.h"

namespace Vantrel
{
using Tessel::Core::Application;
using Tessel::Core::CallTranscript;
using Tessel::Foundation::StringUtil;

bool VantrelAppModule::loadGame(const String& p_Name, uint32_t p_SaveIndex)
{
  CallTranscript::record("VantrelAppModule::loadGame " + p_Name + " " + StringUtil::toString(p_SaveIndex));
  return loadGame(p_Name);
}

String VantrelAppModule::resolveSaveName(const String& p_Name) const
{
  return p_Name == "autosave" ? getSaveSlotPath(getCurrentSaveSlot()) : p_Name;
}

void VantrelAppModule::deleteSaveGameFromSlot(uint32_t p_Slot)
{
  CallTranscript::record("VantrelAppModule::deleteSaveGameFromSlot " + StringUtil::toString(p_Slot));
  Tessel::Core::PlatformSaveFileSystem::tryToDeleteSaveFileAsync(getSaveSlotPath(p_Slot), nullptr, nullptr);
}
} // namespace Vantrel
