// Resource packages and the UI font selectors.

#include "TesselCoreResourcePackage.h"
#include "TesselFoundationWholeFile.h"
#include "TesselCoreApplication.h"
#include "TesselUIFontSelector.h"

#include <algorithm>
#include <fstream>

namespace Tessel::Core
{
bool ResourcePackage::readFile(const Foundation::String& p_Folder, const Foundation::String& p_FileName,
                               DataWrapper<unsigned char>& p_Data) const
{
  if (p_Data.releaseDataOnDestruction)
    DefaultMemoryAllocator::deallocate(p_Data.data);
  p_Data.data = nullptr;
  p_Data.size = 0u;
  p_Data.releaseDataOnDestruction = true;
  const Foundation::String path = Foundation::String(Application::ms_GameRootPath) + p_Folder + p_FileName;
  // The buffer's size is 32-bit; a larger file is not read.
  std::string text;
  const Foundation::WholeFile file = Foundation::readWholeFile(path.c_str(), UINT32_MAX, text);
  if (!file.read())
  {
    if (file.refused())
      LogManager::getDefaultLog()->logMessage(__FILE__, "Tessel::Core::ResourcePackage::readFile", __LINE__, 2,
                                              "Cannot read '" + path + "': " + file.reason.c_str());
    return false;
  }
  auto* bytes = static_cast<unsigned char*>(DefaultMemoryAllocator::allocate(text.empty() ? 1u : text.size()));
  if (bytes == nullptr)
    return false;
  memcpy(bytes, text.data(), text.size());
  p_Data.data = bytes;
  p_Data.size = static_cast<uint32_t>(text.size());
  ++m_ReadCount;
  return true;
}

ResourcePackageManager* ResourcePackageManager::getInstance()
{
  static ResourcePackageManager s_Manager;
  return &s_Manager;
}

ResourcePackage* ResourcePackageManager::createResourcePackage(Foundation::Name32 p_Name, Foundation::Name32 p_Type)
{
  if (ResourcePackage* existing = getByName(p_Name))
    return existing;
  m_Packages.push_back(Ptr<ResourcePackage>(new ResourcePackage(p_Name, p_Type)));
  return m_Packages.back().get();
}

ResourcePackage* ResourcePackageManager::getByName(Foundation::Name32 p_Name) const
{
  for (const Ptr<ResourcePackage>& package : m_Packages)
  {
    if (package->getName() == p_Name)
      return package.get();
  }
  return nullptr;
}

uint32_t ResourcePackageManager::openResourcePackages(Foundation::Name32 p_Level, bool p_Activate)
{
  uint32_t count = 0u;
  for (const Ptr<ResourcePackage>& package : m_Packages)
  {
    if (package->getGroupName() != p_Level)
      continue;
    ++count;
    if (p_Activate)
      package->activate();
  }
  return count;
}

void ResourceManager::registerResource(uint32_t p_Id, uint32_t p_Flags, uint32_t p_TypeMask)
{
  for (Resource& resource : ms_Resources)
  {
    if (resource.id == p_Id)
    {
      resource.flags |= p_Flags;
      resource.typeMask = p_TypeMask;
      return;
    }
  }
  ms_Resources.push_back({p_Id, p_Flags, p_TypeMask, false});
}

void ResourceManager::getResourceIDsFromFlags(std::vector<uint32_t>& p_Ids, uint32_t p_Flags, uint32_t p_TypeMask,
                                              uint32_t p_ExcludedFlags, bool p_IncludeLoaded)
{
  for (const Resource& resource : ms_Resources)
  {
    if ((resource.flags & p_Flags) != 0u && (resource.typeMask & p_TypeMask) != 0u &&
        (resource.flags & p_ExcludedFlags) == 0u && (p_IncludeLoaded || !resource.loaded))
      p_Ids.push_back(resource.id);
  }
}

void ResourceManager::placeLoadRequest(uint32_t p_Id, uint32_t p_Strategy)
{
  ms_LoadRequests.emplace_back(p_Id, p_Strategy);
  for (Resource& resource : ms_Resources)
  {
    if (resource.id == p_Id)
      resource.loaded = true;
  }
}
} // namespace Tessel::Core

namespace Tessel::UI
{
FontSelectorManager System::ms_FontSelectorManager;

void FontSelectorManager::addSelectorEntry(Foundation::Name32 p_Requested, Foundation::Name32 p_Substitute,
                                           Foundation::Name32 p_Language)
{
  const FontSelectorEntry entry{p_Requested, p_Substitute, p_Language};
  if (std::find(m_Entries.begin(), m_Entries.end(), entry) == m_Entries.end())
    m_Entries.push_back(entry);
}

Foundation::Name32 FontSelectorManager::selectFont(Foundation::Name32 p_Requested, Foundation::Name32 p_Language) const
{
  for (const FontSelectorEntry& entry : m_Entries)
  {
    if (entry.requested == p_Requested && entry.language == p_Language)
      return entry.substitute;
  }
  return p_Requested;
}
} // namespace Tessel::UI

namespace Tessel::UI3D
{
System* System::getInstance()
{
  static System s_System;
  return &s_System;
}
} // namespace Tessel::UI3D
