#pragma once
// Resource packages: where the engine loads each kind of resource from. A package is either a
// plain directory ("ResourcePackageDirectory") or a packed package file; the stand-in keeps
// every setting the game makes. Files are read through a package from a folder below the game
// root (`readFile`), whichever kind the package is: nothing is packed in the stand-in's data.

#include "TesselCoreDataWrapper.h"
#include "TesselCoreObject.h"
#include "TesselCorePtr.h"
#include "TesselFoundationName32.h"

#include <map>
#include <vector>

namespace Tessel::Core
{
class ResourcePackage : public Object
{
public:
  ResourcePackage(Foundation::Name32 p_Name, Foundation::Name32 p_Type) : Object(p_Name), m_PackageType(p_Type) {}

  Foundation::Name32 getPackageType() const { return m_PackageType; }
  void setGroupName(Foundation::Name32 p_Group) { m_GroupName = p_Group; }
  Foundation::Name32 getGroupName() const { return m_GroupName; }
  void setContentLocationHint(const Foundation::String& p_Location) { m_ContentLocation = p_Location; }
  const Foundation::String& getContentLocationHint() const { return m_ContentLocation; }
  void setResourceTypeFlags(uint32_t p_Flags) { m_ResourceTypeFlags = p_Flags; }
  uint32_t getResourceTypeFlags() const { return m_ResourceTypeFlags; }
  void setResourceQualityIndex(uint8_t p_Index) { m_QualityIndex = p_Index; }
  uint8_t getResourceQualityIndex() const { return m_QualityIndex; }
  // A package file is opened by activating it.
  void activate() { m_Activated = true; }
  bool isActivated() const { return m_Activated; }

  // Directory packages: one sub-directory per resource type; the defaults name each type's
  // usual directory.
  void setupDefaultSubDirectories() { m_DefaultSubDirectories = true; }
  bool hasDefaultSubDirectories() const { return m_DefaultSubDirectories; }
  // The whole file Application::ms_GameRootPath + p_Folder + p_FileName into p_Data (a buffer of
  // its own, released with it; any earlier buffer is released first); false when the file cannot
  // be opened or read, with p_Data empty.
  bool readFile(const Foundation::String& p_Folder, const Foundation::String& p_FileName,
                DataWrapper<unsigned char>& p_Data) const;
  // How many files were read through the package.
  uint32_t getReadCount() const { return m_ReadCount; }
  void setResourceTypeSubDir(uint32_t p_ResourceType, const Foundation::String& p_Directory)
  {
    m_SubDirectories[p_ResourceType] = p_Directory;
  }
  // Empty when the type has no sub-directory of its own.
  Foundation::String getResourceTypeSubDir(uint32_t p_ResourceType) const
  {
    const auto found = m_SubDirectories.find(p_ResourceType);
    return found != m_SubDirectories.end() ? found->second : Foundation::String();
  }

private:
  Foundation::Name32 m_PackageType;
  Foundation::Name32 m_GroupName;
  Foundation::String m_ContentLocation;
  uint32_t m_ResourceTypeFlags = 0u;
  uint8_t m_QualityIndex = 0u;
  bool m_Activated = false;
  bool m_DefaultSubDirectories = false;
  mutable uint32_t m_ReadCount = 0u;
  std::map<uint32_t, Foundation::String> m_SubDirectories;
};

class ResourcePackageManager
{
public:
  static ResourcePackageManager* getInstance();

  // A new package of that name and type; the existing one when the name is taken.
  ResourcePackage* createResourcePackage(Foundation::Name32 p_Name, Foundation::Name32 p_Type);
  ResourcePackage* getByName(Foundation::Name32 p_Name) const;
  const std::vector<Ptr<ResourcePackage>>& getPackages() const { return m_Packages; }
  // Opens (activates, with the flag) the packages of the group named after the level, so that
  // its resources can be loaded ahead of it; how many packages belong to that group.
  uint32_t openResourcePackages(Foundation::Name32 p_Level, bool p_Activate);
  // Forgets every package (tests and shutdown).
  void clear() { m_Packages.clear(); }

private:
  std::vector<Ptr<ResourcePackage>> m_Packages;
};

// How long the engine may spend creating resources per frame.
class ResourceManagerRegistry
{
public:
  static void setResourceCreationBudgetMS(uint32_t p_Milliseconds) { ms_ResourceCreationBudgetMS = p_Milliseconds; }
  static uint32_t getResourceCreationBudgetMS() { return ms_ResourceCreationBudgetMS; }
  // Whether resources are being loaded in the background. The stand-in loads everything at
  // once, so this is false unless a loader says otherwise.
  static bool getBackgroundLoadingActive() { return ms_BackgroundLoadingActive; }
  static void setBackgroundLoadingActive(bool p_Active) { ms_BackgroundLoadingActive = p_Active; }

private:
  static inline uint32_t ms_ResourceCreationBudgetMS = 27u;
  static inline bool ms_BackgroundLoadingActive = false;
};

class ResourceManager
{
public:
  // The resources the engine knows by id: the resource flags of the groups that use each and
  // its resource type bit. The stand-in's data names no resources; callers register them.
  struct Resource
  {
    uint32_t id = 0u;
    uint32_t flags = 0u;
    uint32_t typeMask = 0u;
    bool loaded = false;
  };
  static void registerResource(uint32_t p_Id, uint32_t p_Flags, uint32_t p_TypeMask);
  // Appends, in registration order, the ids of the resources that share a flag with p_Flags,
  // are of a type of p_TypeMask and share no flag with p_ExcludedFlags; loaded ones only with
  // p_IncludeLoaded.
  static void getResourceIDsFromFlags(std::vector<uint32_t>& p_Ids, uint32_t p_Flags, uint32_t p_TypeMask,
                                      uint32_t p_ExcludedFlags, bool p_IncludeLoaded);
  // Asks for the resource to be loaded with the strategy (0 in the background); the stand-in
  // keeps the requests in order and marks the resource loaded.
  static void placeLoadRequest(uint32_t p_Id, uint32_t p_Strategy);
  static const std::vector<std::pair<uint32_t, uint32_t>>& getLoadRequests() { return ms_LoadRequests; }
  static void clearResources()
  {
    ms_Resources.clear();
    ms_LoadRequests.clear();
  }
  static inline std::vector<Resource> ms_Resources;
  static inline std::vector<std::pair<uint32_t, uint32_t>> ms_LoadRequests;

  // Textures come from the "Textures_" packages (one per quality step) rather than the
  // shared ones.
  static inline bool ms_UseTexturePackagesForTextures = false;
};
} // namespace Tessel::Core
