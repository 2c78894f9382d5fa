// Where the engine takes things from: per-language font substitutions for the two UI
// libraries, and the resource packages (directories or package files).

#include "VTApplicationModule.h"

#include "TesselCoreResourcePackage.h"
#include "TesselUIFontSelector.h"

#include <string>

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
// These names are the language keys of the selector entries. A language in neither this list nor
// kAsianFonts gets no entry from registerFontSelectors.
const char* const kLatinAndCyrillicLanguages[] = {"english", "french",     "italian", "german", "spanish",
                                                  "brazilian", "portuguese", "czech", "polish", "russian"};

// One row per language: font3D replaces all three 3D fonts, and font2D replaces both 2D fonts,
// italics included.
struct AsianFonts
{
  const char* language;
  const char* font3D;
  const char* font2D;
};
const AsianFonts kAsianFonts[] = {
  {"chinese", "Arial_Unicode_CHN_SDF", "arial_chn"},
  {"traditionalchinese", "Arial_Unicode_TCHN_SDF", "arial_tchn"},
  {"japanese", "Arial_Unicode_JP_SDF", "arial_jp"},
  {"korean", "Arial_Unicode_KOR_SDF", "arial_kor"},
};

const Name32 kDirectoryPackage("ResourcePackageDirectory");
constexpr Name32 kPackageFile(0x5efb2a6eu);
constexpr uint32_t kTextureResourceType = 4u;
// The index runs from 0 to 4 and the quality index is 6 minus it, so the packages get 6 down to 2.
constexpr uint32_t kTexturePackageCount = 5u;

// A null group leaves the group name unset, and a null subDirectory means the root itself.
struct DirectoryPackage
{
  Name32 name;
  const char* group;
  // The location: the asset root or one of the media roots, then an optional sub-directory.
  enum Root
  {
    Assets,
    MediaShared,
    MediaNonShared
  } root;
  const char* subDirectory;
  bool defaultSubDirectories;
  uint32_t typeFlags;
};

// The name serves as both package name and group name.
struct PackageFile
{
  const char* name;
  const char* location;
  uint32_t typeFlags;
};

// With "/" as delimiter the asset root is "assets/pc/". Sub-directories are appended without a
// separator in between, so the media paths must end in a delimiter too.
String rootPath(DirectoryPackage::Root p_Root)
{
  const String delimiter = Application::ms_PathDelim;
  switch (p_Root)
  {
  case DirectoryPackage::Assets:
    return "assets" + delimiter + "pc" + delimiter;
  case DirectoryPackage::MediaShared:
    return Application::ms_MediaPathShared;
  case DirectoryPackage::MediaNonShared:
    return Application::ms_MediaPathNonShared;
  }
  return String();
}

// Joins prefix and number, so "Textures_" and 3 give "Textures_3".
String withDigit(const char* p_Prefix, uint32_t p_Digit)
{
  return String(p_Prefix) + String(std::to_string(p_Digit).c_str());
}

// Creates one package per table row and, when texture packages are in use, adds the five texture
// directories.
void setupDirectoryPackages(bool p_TexturePackages)
{
  ResourcePackageManager* packages = ResourcePackageManager::getInstance();
  const DirectoryPackage kPackages[] = {
    {Name32("Bootstrap"), "Bootstrap", DirectoryPackage::Assets, "bootstrap", true, 0x6479u},
    {Name32("Morph"), "Morph", DirectoryPackage::Assets, "morph", true, 0x6479u},
    {Name32("Shared"), "Shared", DirectoryPackage::Assets, nullptr, true, 0x6479u},
    {Name32(0xaefdaa72u), nullptr, DirectoryPackage::Assets, nullptr, true, 0x6479u},
    {Name32("BinData"), nullptr, DirectoryPackage::MediaShared, nullptr, false, 0x800u},
    {Name32(0x83a75e69u), "Bootstrap", DirectoryPackage::MediaNonShared, "bootstrap", true, 0x4204u},
    {Name32(0xf85216afu), "Morph", DirectoryPackage::MediaNonShared, "morph", true, 0x4204u},
    {Name32(0x6f9eca12u), "Shared", DirectoryPackage::MediaNonShared, nullptr, true, 0x4204u},
    {Name32(0xd15cff45u), nullptr, DirectoryPackage::MediaNonShared, nullptr, true, p_TexturePackages ? 0x4200u : 0u},
  };
  for (const DirectoryPackage& row : kPackages)
  {
    ResourcePackage* package = packages->createResourcePackage(row.name, kDirectoryPackage);
    if (row.group != nullptr)
      package->setGroupName(Name32(row.group));
    String location = rootPath(row.root);
    if (row.subDirectory != nullptr)
      location += String(row.subDirectory) + Application::ms_PathDelim;
    package->setContentLocationHint(location);
    if (row.defaultSubDirectories)
      package->setupDefaultSubDirectories();
    package->setResourceTypeFlags(row.typeFlags);
    // Only this row gets an explicit quality index; the other rows keep whatever the new package
    // starts with.
    if (row.name == Name32(0xd15cff45u))
      package->setResourceQualityIndex(0u);
  }
  if (!p_TexturePackages)
    return;
  for (uint32_t i = 0u; i < kTexturePackageCount; ++i)
  {
    // All five share one location and differ in the sub-directory for textures. Index 0 uses
    // "textures" with quality 6, while index 4 uses "textures_lod_4" with quality 2.
    ResourcePackage* package = packages->createResourcePackage(Name32(withDigit("Textures_", i)), kDirectoryPackage);
    package->setGroupName(Name32("Textures"));
    package->setContentLocationHint(Application::ms_MediaPathNonShared);
    package->setResourceTypeFlags(kTextureResourceType);
    package->setResourceTypeSubDir(kTextureResourceType, i == 0u ? String("textures") : withDigit("textures_lod_", i));
    package->setResourceQualityIndex(static_cast<uint8_t>(6u - i));
  }
}

void setupPackageFiles(bool p_TexturePackages)
{
  ResourcePackageManager* packages = ResourcePackageManager::getInstance();
  // 0x627d and 0x6279 differ by 4, which is kTextureResourceType. The Shared package thus gives up
  // textures when separate texture packages supply them.
  const PackageFile kPackages[] = {
    {"Bootstrap", "data_bootstrap_4k", 0x627du},
    {"Morph", "data_morph", 0x627du},
    {"Shared", "data_shared", p_TexturePackages ? 0x6279u : 0x627du},
    {"BinData", "data_bin", 0xcu},
  };
  // Shared by the fixed and the texture packages. Activation comes last, when group, location,
  // type flags and quality are all in place.
  auto configure = [&](const String& p_Name, const char* p_Group, const String& p_Location, uint32_t p_Flags, uint8_t p_Quality) {
    ResourcePackage* package = packages->createResourcePackage(Name32(p_Name), kPackageFile);
    package->setGroupName(Name32(p_Group));
    package->setContentLocationHint(p_Location);
    package->setResourceTypeFlags(p_Flags);
    package->setResourceQualityIndex(p_Quality);
    package->activate();
  };
  for (const PackageFile& row : kPackages)
    configure(row.name, row.name, row.location, row.typeFlags, 0u);
  if (!p_TexturePackages)
    return;
  // Index 2 gives package "Textures_2" at "data_textures_lod_2" with quality 4. Unlike the
  // directory layout, index 0 has a numbered location as well.
  for (uint32_t i = 0u; i < kTexturePackageCount; ++i)
    configure(withDigit("Textures_", i), "Textures", withDigit("data_textures_lod_", i), kTextureResourceType,
              static_cast<uint8_t>(6u - i));
}
} // namespace

// Each entry names the requested font, the font used in its place and the language. Fira_Sans_SDF
// thus becomes Exo_2_SDF for "polish" and Arial_Unicode_KOR_SDF for "korean".
void VantrelAppModule::registerFontSelectors()
{
  // The 3D manager is reached through the system's instance, which must exist by now; the 2D one
  // is a static member.
  Tessel::UI3D::FontSelectorManager& fonts3D = Tessel::UI3D::System::getInstance()->getFontSelectorManager();
  Tessel::UI::FontSelectorManager& fonts2D = Tessel::UI::System::ms_FontSelectorManager;
  const Name32 exo("Exo_2_SDF");
  const Name32 exoItalic("Exo_2_Italic_SDF");
  const Name32 fira("Fira_Sans_SDF");
  const Name32 exo2D("exo2");
  const Name32 exoItalic2D("exo2_italic");
  for (const char* name : kLatinAndCyrillicLanguages)
  {
    const Name32 language(name);
    // Exo and its italic map to themselves here; only Fira is replaced by another font.
    fonts3D.addSelectorEntry(exo, exo, language);
    fonts3D.addSelectorEntry(exoItalic, exoItalic, language);
    fonts3D.addSelectorEntry(fira, exo, language);
    fonts2D.addSelectorEntry(exo2D, exo2D, language);
    fonts2D.addSelectorEntry(exoItalic2D, exoItalic2D, language);
  }
  for (const AsianFonts& asian : kAsianFonts)
  {
    const Name32 language(asian.language);
    const Name32 font(asian.font3D);
    fonts3D.addSelectorEntry(fira, font, language);
    fonts3D.addSelectorEntry(exo, font, language);
    fonts3D.addSelectorEntry(exoItalic, font, language);
  }
  // The 2D library has no Fira entry, so two entries per language are enough.
  for (const AsianFonts& asian : kAsianFonts)
  {
    const Name32 language(asian.language);
    fonts2D.addSelectorEntry(exo2D, Name32(asian.font2D), language);
    fonts2D.addSelectorEntry(exoItalic2D, Name32(asian.font2D), language);
  }
}

// Registration waits for this event, and the false result is returned whatever happened.
bool VantrelAppModule::onEventFontsInitialized(EventArgs&)
{
  registerFontSelectors();
  return false;
}

// Picks the layout from the application's package type: 0 uses directories, 1 uses package files,
// and any other value registers nothing. It also does nothing while no Application instance
// exists.
void VantrelAppModule::setupResourcePackages()
{
  if (!Application::hasInstance())
    return;
  // Read once and handed down, so the fixed packages and the texture packages are set up from the
  // same setting.
  const bool texturePackages = ResourceManager::ms_UseTexturePackagesForTextures;
  switch (Application::getInstance()->getResourcePackageType())
  {
  case 0u:
    setupDirectoryPackages(texturePackages);
    break;
  case 1u:
    setupPackageFiles(texturePackages);
    break;
  default:
    break;
  }
}
} // namespace Vantrel
