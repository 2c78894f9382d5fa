/*
 * Maps save names and slot numbers to save paths for loading and deleting, and writes the indexed
 * load and the deletion to the call transcript before carrying them out.
 */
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
  // The name "autosave" stands for whichever slot is current at the moment of the call.
  if (p_Name == "autosave")
    return getSaveSlotPath(getCurrentSaveSlot());
  // A bare name (the quick save) lives beside the other saves, not in the working directory.
  if (!p_Name.empty() && p_Name.find('/') == String::npos)
    return Application::getSaveDirectory() + "/" + p_Name;
  // An empty name, or one that already holds a slash, passes through unchanged: "a/b" stays "a/b".
  return p_Name;
}

void VantrelAppModule::deleteSaveGameFromSlot(uint32_t p_Slot)
{
  CallTranscript::record("VantrelAppModule::deleteSaveGameFromSlot " + StringUtil::toString(p_Slot));
  Tessel::Core::PlatformSaveFileSystem::tryToDeleteSaveFileAsync(getSaveSlotPath(p_Slot), nullptr, nullptr);
}
} // namespace Vantrel
