// Font substitutions per language and the resource packages of both package types.

#include "TesselCoreResourcePackage.h"
#include "TesselUIFontSelector.h"
#include "VTTestWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::Foundation::String;
using VantrelTest::TestWorld;

// Both font managers outlive a single test, so they are emptied before the world starts and again
// at the end; entries left by another test would upset the exact counts below. The checks run
// after the world is gone, so they also show that the registered entries do not depend on it.
TEST(VTAppFonts, AsianLanguagesDrawWithFontsThatHaveTheirGlyphs)
{
  Tessel::UI3D::FontSelectorManager& fonts3D = Tessel::UI3D::System::getInstance()->getFontSelectorManager();
  Tessel::UI::FontSelectorManager& fonts2D = Tessel::UI::System::ms_FontSelectorManager;
  fonts3D.clear();
  fonts2D.clear();
  {
    TestWorld world;
    // Raised again when the engine's fonts are (re)initialised; the entries stay single.
    Object(Name32("application")).fireEvent(Name32("EventFontsInitialized"), nullptr);
  }
  // The event has been raised once more by hand, so a handler that appended blindly would push
  // these sizes past 42 and 28. Asserting the sizes first also keeps the fixed indexes below
  // within range.
  ASSERT_EQ(fonts3D.getEntries().size(), 42u);
  ASSERT_EQ(fonts2D.getEntries().size(), 28u);
  // Checking an entry by index pins the order of registration as well as its content, so
  // reordering the substitutions breaks this even when font selection still works.
  EXPECT_EQ(fonts3D.getEntries()[30],
            (Tessel::UI::FontSelectorEntry{Name32("Fira_Sans_SDF"), Name32("Arial_Unicode_CHN_SDF"), Name32("chinese")}));
  EXPECT_EQ(fonts2D.getEntries()[20],
            (Tessel::UI::FontSelectorEntry{Name32("exo2"), Name32("arial_chn"), Name32("chinese")}));
  struct Case
  {
    const Tessel::UI::FontSelectorManager* manager;
    const char* language;
    const char* requested;
    const char* drawn;
  };
  // A font without a substitution for the language comes back unchanged: czech keeps Exo_2_SDF but
  // gets it in place of Fira_Sans_SDF. In japanese the upright and italic requests end in the same
  // font.
  const Case cases[] = {
    {&fonts3D, "czech", "Exo_2_SDF", "Exo_2_SDF"},
    {&fonts3D, "czech", "Fira_Sans_SDF", "Exo_2_SDF"},
    {&fonts3D, "russian", "Exo_2_Italic_SDF", "Exo_2_Italic_SDF"},
    {&fonts3D, "japanese", "Exo_2_SDF", "Arial_Unicode_JP_SDF"},
    {&fonts3D, "japanese", "Exo_2_Italic_SDF", "Arial_Unicode_JP_SDF"},
    {&fonts3D, "japanese", "Fira_Sans_SDF", "Arial_Unicode_JP_SDF"},
    {&fonts3D, "korean", "Fira_Sans_SDF", "Arial_Unicode_KOR_SDF"},
    {&fonts2D, "japanese", "exo2", "arial_jp"},
    {&fonts2D, "japanese", "exo2_italic", "arial_jp"},
    {&fonts2D, "traditionalchinese", "exo2", "arial_tchn"},
    {&fonts2D, "english", "exo2_italic", "exo2_italic"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.manager->selectFont(Name32(c.requested), Name32(c.language)), Name32(c.drawn))
      << c.language << " " << c.requested;
  fonts3D.clear();
  fonts2D.clear();
}

// One expected package. A null group stands for a blank group name, and a negative quality means
// that the quality index is not compared.
struct PackageRow
{
  Name32 name;
  const char* group;
  String location;
  uint32_t flags;
  int quality;
};

// The texture choice is a static shared by the whole test program, so it is saved and put back
// around each test. The world is a member and therefore already built when SetUp reads the flag,
// and still alive when TearDown clears the packages.
class VTAppPackages : public ::testing::Test
{
protected:
  void SetUp() override { m_Saved = ResourceManager::ms_UseTexturePackagesForTextures; }
  void TearDown() override
  {
    ResourceManager::ms_UseTexturePackagesForTextures = m_Saved;
    ResourcePackageManager::getInstance()->clear();
  }
  // Sets the packages up again for that package type and texture choice.
  void setUp(uint32_t p_Type, bool p_TexturePackages)
  {
    // Emptying the manager first lets one test call this several times and still count just the
    // packages of the latest call. Both choices have to be in place before the module sets its
    // packages up.
    ResourcePackageManager::getInstance()->clear();
    ResourceManager::ms_UseTexturePackagesForTextures = p_TexturePackages;
    m_World.application->setResourcePackageType(p_Type);
    m_World.module->setupResourcePackages();
  }
  void expectRows(const std::vector<PackageRow>& p_Rows, Name32 p_Type, bool p_Activated)
  {
    for (const PackageRow& row : p_Rows)
    {
      SCOPED_TRACE(row.name.getString().c_str());
      const ResourcePackage* package = ResourcePackageManager::getInstance()->getByName(row.name);
      // The assertion leaves only this helper: the rows after a missing package go unchecked,
      // while the calling test carries on.
      ASSERT_NE(package, nullptr);
      EXPECT_EQ(package->getPackageType(), p_Type);
      EXPECT_EQ(package->getGroupName(), row.group != nullptr ? Name32(row.group) : Name32::Blank);
      EXPECT_EQ(package->getContentLocationHint(), row.location);
      EXPECT_EQ(package->getResourceTypeFlags(), row.flags);
      if (row.quality >= 0)
      {
        EXPECT_EQ(package->getResourceQualityIndex(), row.quality);
      }
      EXPECT_EQ(package->isActivated(), p_Activated);
    }
  }

  TestWorld m_World;
  bool m_Saved = false;
};

TEST_F(VTAppPackages, PackageFilesWithTexturePackagesPerQuality)
{
  setUp(1u, true);
  std::vector<PackageRow> rows = {{Name32("Bootstrap"), "Bootstrap", "data_bootstrap_4k", 0x627du, 0},
                                  {Name32("Morph"), "Morph", "data_morph", 0x627du, 0},
                                  {Name32("Shared"), "Shared", "data_shared", 0x6279u, 0},
                                  {Name32("BinData"), "BinData", "data_bin", 0xcu, 0}};
  for (uint32_t i = 0u; i < 5u; ++i)
  {
    const String digit(std::to_string(i).c_str());
    // Quality falls as the digit rises: Textures_0 has 6 and Textures_4 has 2. With the four fixed
    // rows this makes the nine packages counted below.
    rows.push_back({Name32("Textures_" + digit), "Textures", "data_textures_lod_" + digit, 4u, static_cast<int>(6u - i)});
  }
  expectRows(rows, Name32(0x5efb2a6eu), true);
  EXPECT_EQ(ResourcePackageManager::getInstance()->getPackages().size(), 9u);

  setUp(1u, false);
  // Without texture packages, Shared takes over the bit 4 that the Textures packages carried, so
  // its flags go from 0x6279 to 0x627d.
  expectRows({{Name32("Shared"), "Shared", "data_shared", 0x627du, 0}}, Name32(0x5efb2a6eu), true);
  EXPECT_EQ(ResourcePackageManager::getInstance()->getPackages().size(), 4u);

  setUp(2u, true);
  EXPECT_TRUE(ResourcePackageManager::getInstance()->getPackages().empty());
}

TEST_F(VTAppPackages, DirectoriesWithTextureSubDirectories)
{
  setUp(0u, true);
  const String assets = "assets/pc/";
  const String media = Application::ms_MediaPathNonShared;
  // Directory packages stay inactive, unlike the package files above. The rows are a selection,
  // with Textures_0 and Textures_3 standing for the series, whose quality again is 6 minus the
  // digit.
  expectRows({{Name32("Bootstrap"), "Bootstrap", assets + "bootstrap/", 0x6479u, -1},
              {Name32("Shared"), "Shared", assets, 0x6479u, -1},
              {Name32(0xaefdaa72u), nullptr, assets, 0x6479u, -1},
              {Name32("BinData"), nullptr, Application::ms_MediaPathShared, 0x800u, -1},
              {Name32(0x83a75e69u), "Bootstrap", media + "bootstrap/", 0x4204u, -1},
              {Name32(0xd15cff45u), nullptr, media, 0x4200u, 0},
              {Name32("Textures_0"), "Textures", media, 4u, 6},
              {Name32("Textures_3"), "Textures", media, 4u, 3}},
             Name32("ResourcePackageDirectory"), false);
  ResourcePackageManager* packages = ResourcePackageManager::getInstance();
  // The first texture directory has no suffix; the digit enters the name from the later ones, as
  // in textures_lod_3.
  EXPECT_EQ(packages->getByName(Name32("Textures_0"))->getResourceTypeSubDir(4u), "textures");
  EXPECT_EQ(packages->getByName(Name32("Textures_3"))->getResourceTypeSubDir(4u), "textures_lod_3");
  EXPECT_FALSE(packages->getByName(Name32("BinData"))->hasDefaultSubDirectories());
  EXPECT_TRUE(packages->getByName(Name32("Morph"))->hasDefaultSubDirectories());

  setUp(0u, false);
  // The package is still registered without texture packages but accepts no resource type, while
  // the Textures packages are not created at all.
  EXPECT_EQ(packages->getByName(Name32(0xd15cff45u))->getResourceTypeFlags(), 0u);
  EXPECT_EQ(packages->getByName(Name32("Textures_0")), nullptr);
}
} // namespace
