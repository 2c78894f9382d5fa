// Resource packages and the UI font selectors.

#include "TesselCoreResourcePackage.h"
#include "TesselUIFontSelector.h"

#include <algorithm>

namespace Tessel::Core
{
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
