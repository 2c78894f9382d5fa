/*
 * Tests the examinations that list placed meshes lacking detail levels or a shadow caster variant.
 * The fixture registers mesh names and creates mesh instances with hand-set culling masks; the
 * examinations read both from global tables, together with the maps of known LOD sets and shadow
 * caster assets, and fill a result that the caller owns. Rows come from placed instances, while
 * loaded meshes decide which names count as shadow casters. Since all this state is global, the
 * fixture resets it before and after each test.
 */
#include "TesselRendererFoundationName.h"
#include "TesselRendererMissingLodViews.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesMesh.h"
#include "TesselRendererResourcesMeshInstance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
namespace Views = Tessel::Renderer::DebugViews;
namespace Resources = Tessel::Renderer::Resources;
using Resources::Ref;
using Tessel::Renderer::Foundation::Name;

// Loaded meshes by name, and mesh instances with their culling results.
class MissingLodViewsTest : public ::testing::Test
{
protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  static void reset()
  {
    // The tests rely on this to start without instances: the empty-table test places nothing and
    // expects nothing to be examined. The two maps of known assets are separate globals and are
    // cleared by hand.
    Resources::Mesh::initializeResourceType(16u, Resources::ResourceType::kMesh);
    Resources::MeshInstance::initializeResourceType(16u, Resources::ResourceType::kMeshInstance);
    Views::Internal::g_KnownLodSets.clear();
    Views::Internal::g_KnownShadowCasterAssets.clear();
  }
  static void loadMesh(const char* p_Name)
  {
    // The map is keyed by the name's hash, the same value that place() stores in an instance, so
    // the two can be matched without text.
    const Name name(p_Name);
    Resources::Mesh::ms_NameResourceMap[name.m_Hash] = Resources::Mesh::createResource(name);
  }
  // Makes an instance that refers to a mesh by hash; the mesh need not be loaded. By default it
  // has passed culling and is visible. A test switches off one mask at a time to tell the two
  // states apart.
  static Ref place(uint32_t p_MeshName, uint32_t p_VisibilityMask = 1u, uint32_t p_Visible = 1u)
  {
    const Ref instance = Resources::MeshInstance::createResource(Name("missing_lod_placement"));
    Resources::MeshInstance::lookup(Resources::MeshInstance::ms_Data.descMeshName, instance) = p_MeshName;
    Resources::MeshInstance::lookup(Resources::MeshInstance::ms_Data.frustumVisibilityMask, instance) = p_VisibilityMask;
    Resources::MeshInstance::lookup(Resources::MeshInstance::ms_Data.renderDistanceMask, instance) = p_Visible;
    return instance;
  }
  // Goes through Name, which makes the text known. The overload above also takes a bare hash for
  // which no name exists.
  static Ref place(const char* p_MeshName, uint32_t p_VisibilityMask = 1u, uint32_t p_Visible = 1u)
  {
    return place(Name(p_MeshName).m_Hash, p_VisibilityMask, p_Visible);
  }
  // Keeps the order of the rows, so comparing the list also checks the sorting.
  static std::vector<std::string> rowNames(const Views::MissingMeshExamination& p_Result)
  {
    std::vector<std::string> names;
    for (const Views::MissingMeshRow& row : p_Result.rows)
      names.push_back(Resources::Internal::nameText(row.meshName).c_str());
    return names;
  }
};
} // namespace

TEST_F(MissingLodViewsTest, ReservedPrefixesAreMatchedBytewise)
{
  struct Case
  {
    const char* name;
    bool reserved;
  };
  // The underscore belongs to the prefix, which on its own is already enough. Case matters, and
  // the prefix must stand at the start.
  const Case kCases[] = {{"renderer_sphere", true}, {"renderer_", true},     {"annotation_arrow", true}, {"renderer", false},
                         {"Renderer_sphere", false}, {"my_renderer_x", false}, {"annotation", false},      {"", false}};
  for (const Case& c : kCases)
    EXPECT_EQ(Views::isReservedMeshName(c.name), c.reserved) << c.name;
}

TEST_F(MissingLodViewsTest, ShadowCasterNamingRules)
{
  loadMesh("wooden_crate_01");
  loadMesh("wooden_crate_01_ShadowCaster");
  loadMesh("short_mesh");  // 10 characters
  loadMesh("");            // what a 13-character name is cut down to
  struct Case
  {
    const char* name;
    bool isShadowCaster;
  };
  // The rule cuts the last 13 characters, the length of "_ShadowCaster", and asks whether the rest
  // is loaded. "wooden_crate_01" is cut to "wo", which is not loaded, and "barrel_ShadowCaster" to
  // "barrel", which is not loaded either.
  const Case kCases[] = {
      {"wooden_crate_01_ShadowCaster", true},
      // Only the length counts, not which 13 characters are cut.
      {"wooden_crate_01XXXXXXXXXXXXX", true},
      // Short loaded names are tested unchanged, so such a mesh is never examined.
      {"short_mesh", true},
      {"0123456789abc", true},
      {"wooden_crate_01", false},
      {"barrel_ShadowCaster", false},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(Views::countsAsShadowCaster(c.name), c.isShadowCaster) << c.name;

  // With false, the loaded "wooden_crate_01_ShadowCaster" satisfies the check; nothing of the kind
  // is loaded for "barrel".
  EXPECT_FALSE(Views::missesShadowCaster("wooden_crate_01", false));
  EXPECT_TRUE(Views::missesShadowCaster("barrel", false));
  // By assets the loaded meshes do not count; only an exact "_sc_01" asset does.
  EXPECT_TRUE(Views::missesShadowCaster("wooden_crate_01", true));
  Views::Internal::g_KnownShadowCasterAssets[Name("wooden_crate_01").m_Hash] = Name("wooden_crate_01_sc_01").m_Hash;
  // An entry alone is not enough: this one points to "_sc_02", so "barrel" still counts as
  // missing.
  Views::Internal::g_KnownShadowCasterAssets[Name("barrel").m_Hash] = Name("barrel_sc_02").m_Hash;
  EXPECT_FALSE(Views::missesShadowCaster("wooden_crate_01", true));
  EXPECT_TRUE(Views::missesShadowCaster("barrel", true));
}

TEST_F(MissingLodViewsTest, LodWindowListsEveryExaminedMeshWithOnlyLodZero)
{
  loadMesh("rock_ShadowCaster_base_tree"); // unrelated
  loadMesh("tree");
  const Ref firstTree = place("tree_ShadowCaster");  // a shadow caster of "tree": skipped
  (void)firstTree;
  // "rock" is placed but deliberately not loaded: as a loaded name shorter than 13 characters it
  // would count as a shadow caster and be skipped.
  const Ref rock = place("rock");
  place("rock");
  place("rock", 1u, 0u);  // invisible: no sphere unless asked
  place("rock", 0u, 1u);  // not seen by culling: never a sphere
  place("renderer_sphere");
  place(0x5eedu);  // unknown name
  place("Zebra");
  place("rock_big");

  Views::MissingMeshExamination result;
  Views::examineMissingLods({false, false, false}, result);
  // Byte order: capitals first, a prefix before the longer name, unknown names as their text.
  EXPECT_EQ(rowNames(result), (std::vector<std::string>{"<unknown_name>", "Zebra", "rock", "rock_big"}));
  EXPECT_EQ(result.done, 0u);
  // Unknown name, "Zebra", "rock" and "rock_big". The shadow caster and the reserved
  // "renderer_sphere" are left out, and repeated placements share one row.
  EXPECT_EQ(result.examined, 4u);
  EXPECT_TRUE(result.highlights.empty());
  // With no known set for a mesh, LOD 0 alone is taken as present.
  for (const Views::MissingMeshRow& row : result.rows)
    EXPECT_EQ(row.lods, (std::array<uint8_t, 4>{1u, 0u, 0u, 0u}));
  EXPECT_EQ(result.rows[2].firstInstance, rock);

  struct Case
  {
    bool invisible;
    size_t spheres;
  };
  // Five spheres are two for "rock" and one each for the other three meshes; the invisible "rock"
  // makes six. The result object is reused, so spheres kept from the earlier run would give 11.
  for (const Case& c : {Case{false, 5u}, Case{true, 6u}})
  {
    Views::examineMissingLods({true, c.invisible, false}, result);
    EXPECT_EQ(result.highlights.size(), c.spheres) << c.invisible;
  }

  // A complete known set counts as done and highlights nothing of its mesh.
  Views::Internal::g_KnownLodSets[Name("rock").m_Hash] = {1u, 1u, 1u, 1u};
  Views::Internal::g_KnownLodSets[Name("Zebra").m_Hash] = {1u, 1u, 0u, 1u};
  Views::examineMissingLods({true, false, false}, result);
  EXPECT_EQ(result.done, 1u);
  EXPECT_EQ(result.rows[1].lods, (std::array<uint8_t, 4>{1u, 1u, 0u, 1u}));
  // The two "rock" spheres drop out of the five. "Zebra" keeps its own because LOD 2 is still
  // missing.
  EXPECT_EQ(result.highlights.size(), 3u);
}

TEST_F(MissingLodViewsTest, ShadowCasterWindowListsMeshesWithoutTheirVariant)
{
  loadMesh("wooden_crate_01");
  loadMesh("wooden_crate_01_ShadowCaster");
  const Ref barrel = place("barrel");
  place("barrel");
  place("barrel");
  place("wooden_crate_01");
  place("wooden_crate_01_ShadowCaster");
  place("annotation_arrow");
  // Loaded and shorter than 13 characters, so it passes for a shadow caster and gets no row
  // although it has no variant.
  loadMesh("short_mesh");
  place("short_mesh");

  Views::MissingMeshExamination result;
  Views::examineMissingShadowCasters({true, false, false}, result);
  EXPECT_EQ(rowNames(result), (std::vector<std::string>{"barrel"}));
  EXPECT_EQ(result.rows[0].firstInstance, barrel);
  EXPECT_EQ(result.highlights.size(), 3u);
  // "barrel" and "wooden_crate_01" are examined, and the second is done because its variant is
  // loaded.
  EXPECT_EQ(result.examined, 2u);
  EXPECT_EQ(result.done, 1u);

  // The third option switches to known assets. None is registered here, so the loaded variant no
  // longer helps and both meshes are listed.
  Views::examineMissingShadowCasters({false, false, true}, result);
  EXPECT_EQ(rowNames(result), (std::vector<std::string>{"barrel", "wooden_crate_01"}));
  EXPECT_EQ(result.done, 0u);
  EXPECT_TRUE(result.highlights.empty());
}

TEST_F(MissingLodViewsTest, NoExaminedMeshesGiveAnEmptyTable)
{
  // Both examinations must cope with no instances at all, even with their options switched on.
  Views::MissingMeshExamination result;
  Views::examineMissingLods({true, true, false}, result);
  EXPECT_EQ(result.examined, 0u);
  EXPECT_TRUE(result.rows.empty());
  Views::examineMissingShadowCasters({true, true, true}, result);
  EXPECT_EQ(result.examined, 0u);
  EXPECT_EQ(result.done, 0u);
}
