// The mesh instance debug windows: which rows the list shows, in which order and with what, and
// both windows drawn headless with and without a selection.

#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesManager.h"
#include "TesselRendererResourcesMesh.h"
#include "TesselRendererResourcesMeshInstance.h"
#include "support/TesselRendererHeadlessImGui.h"
#include "support/TesselRendererLogCapture.h"

#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <string>
#include <vector>

namespace Logging = Tessel::Renderer::Logging;
namespace Resources = Tessel::Renderer::Resources;
namespace ResourceType = Tessel::Renderer::Resources::ResourceType;
namespace MeshInstanceUi = Tessel::Renderer::Resources::MeshInstanceUi;
using Resources::MeshInstance;
using Resources::Ref;
using Tessel::Renderer::Foundation::Name;
using Tessel::Renderer::Foundation::NameTable;
using Tessel::Renderer::Testing::HeadlessImGui;
using Tessel::Renderer::Testing::LogCapture;

namespace
{
// The resource pools, the name table and g_SelectedResources are shared by the whole process, so
// each test gets them set up again and builds its own scene with the helpers below.
class MeshInstanceUiTest : public ::testing::Test
{
protected:
  // The name table comes first because tests build Name values from text, and the pools are given
  // their types before any create call. The selection is emptied as well, since it is global and
  // outlives a single test.
  void SetUp() override
  {
    NameTable::init();
    Resources::ResourceManager::initRegistry();
    MeshInstance::ms_Data.resize(0u);
    MeshInstance::initializeResourceType(8u, ResourceType::kMeshInstance);
    Resources::Mesh::initializeResourceType(4u, ResourceType::kMesh);
    Resources::Buffer::initializeResourceType(4u, ResourceType::kBuffer);
    Resources::Camera::initializeResourceType(2u, ResourceType::kCamera);
    Resources::g_SelectedResources.clear();
  }
  void TearDown() override { Resources::g_SelectedResources.clear(); }

  // Writes position and mask straight into the pool's columns, so no culling pass or camera has to
  // run. A mask of 0 gives an instance that exists but that the list must leave out.
  static Ref makeVisible(const char* p_Name, const glm::vec3& p_Position, uint32_t p_Mask = 1u)
  {
    const Ref ref = MeshInstance::create(Name(p_Name));
    SOA_RES(MeshInstance, descPosition, ref) = p_Position;
    SOA_RES(MeshInstance, frustumVisibilityMask, ref) = p_Mask;
    return ref;
  }

  // Measures from the origin, so a row's distance before rounding is simply the length of its
  // position. The names are copied into std::string so that comparisons look at the text, not at
  // pointers.
  static std::vector<std::string> rowNames(const char* p_Filter)
  {
    std::vector<std::string> names;
    for (const MeshInstanceUi::Row& row : MeshInstanceUi::collectVisibleRows(p_Filter, glm::vec3(0.0f)))
      names.push_back(Name(SOA_RES(MeshInstance, name, row.ref)).c_str());
    return names;
  }

  LogCapture m_Log;
};
} // namespace

// crate_far is created first, so creation order alone would fail the first case. "Crate" matches
// nothing because the filter is case-sensitive; "hidden" matches a name, but that instance has a
// zero mask.
TEST_F(MeshInstanceUiTest, RowsAreVisibleFilteredAndNearestFirst)
{
  makeVisible("crate_far", {140, 0, 0});
  makeVisible("barrel", {0, 80, 0});
  makeVisible("crate_near", {0, 0, 120});
  // At distance 1 this would head the list if the mask were ignored.
  makeVisible("crate_hidden", {1, 0, 0}, 0u);

  struct Case
  {
    const char* filter;
    std::vector<std::string> expected;
  };
  // 80 and 120 both round to 100 and keep their active-list order; 140 rounds to 150.
  const Case cases[] = {
      {"", {"barrel", "crate_near", "crate_far"}},
      {"crate", {"crate_near", "crate_far"}},
      {"Crate", {}},
      {"hidden", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(rowNames(c.filter), c.expected) << "filter '" << c.filter << "'";

  // The name lists can't prove the rounding, because 80 before 120 is also the exact order. The
  // stored distances do.
  const auto rows = MeshInstanceUi::collectVisibleRows("", glm::vec3(0.0f));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].distance, 100.0f);
  EXPECT_EQ(rows[1].distance, 100.0f);
  EXPECT_EQ(rows[2].distance, 150.0f);
}

TEST(MeshInstanceUiTextTest, VisibilityMaskTextStartsAtBitZero)
{
  // One character per bit, 32 in all: bits 0 and 2 give the first and third 'v', and bit 31 in the
  // next check gives the last.
  EXPECT_STREQ(MeshInstanceUi::visibilityMaskText(0b101u).c_str(), "v-v-----------------------------");
  EXPECT_STREQ(MeshInstanceUi::visibilityMaskText(0x80000000u).c_str(), "-------------------------------v");
}

// Only type and byte size are filled in, so the count has to come from those two columns and the
// mesh's buffer list, without any index data.
TEST_F(MeshInstanceUiTest, TriangleCountFromIndexBufferSizes)
{
  const Ref mesh = Resources::Mesh::createResource(Name("crate_mesh"));
  struct Buffer
  {
    uint8_t type;
    uint32_t size;
  };
  // 600 / 2 + 1200 / 2 = 900 indices of 16 bits, 1200 / 4 = 300 of 32 bits: 400 triangles.
  for (const Buffer b : {Buffer{Resources::BufferType::kIndex16, 600u}, Buffer{Resources::BufferType::kIndex16, 1200u},
                         Buffer{Resources::BufferType::kIndex32, 1200u}})
  {
    const Ref buffer = Resources::Buffer::createResource(Name("index"));
    SOA_RES(Resources::Buffer, descBufferType, buffer) = b.type;
    SOA_RES(Resources::Buffer, descSizeInBytes, buffer) = b.size;
    SOA_RES(Resources::Mesh, indexBufferPerSubMesh, mesh).push_back(buffer);
  }
  EXPECT_EQ(MeshInstanceUi::triangleCount(mesh), 400u);
}

// Pointing both windows at the same pools, the test varies only the selection. The list must exist
// in every case, while the inspector appears only when a mesh instance is among the selected refs.
TEST_F(MeshInstanceUiTest, WindowsDrawHeadlessWithAndWithoutSelection)
{
  HeadlessImGui imgui;
  const Ref mesh = Resources::Mesh::createResource(Name("crate_mesh"));
  SOA_RES(Resources::Mesh, descMaterialNamesPerSubMesh, mesh) = {Name("wood").m_Hash};
  const Ref selected = makeVisible("crate", {10, 0, 0});
  SOA_RES(MeshInstance, descMeshName, selected) = Name("crate_mesh").m_Hash;
  SOA_RES(MeshInstance, skinningBufferIndices, selected) = {0xFFFFu, 3u};
  makeVisible("barrel", {20, 0, 0});

  struct Case
  {
    const char* label;
    std::vector<Ref> selection;
    bool inspectorShown;
  };
  // The order matters: ImGui keeps a window once it was created, so the two cases without an
  // inspector come before the one that opens it.
  const Case cases[] = {
      {"nothing selected", {}, false},
      {"other types only", {Ref(0u, 0u, ResourceType::kMesh)}, false},
      {"a mesh instance after another type", {Ref(0u, 0u, ResourceType::kMesh), selected}, true},
  };
  for (const Case& c : cases)
  {
    Resources::g_SelectedResources.assign(c.selection.begin(), c.selection.end());
    bool listOpen = true;
    bool inspectorOpen = true;
    for (int frame = 0; frame < 2; ++frame)
    {
      ImGui::NewFrame();
      MeshInstance::drawResourcesUi(&listOpen);
      MeshInstance::drawInspectorUi(&inspectorOpen);
      // The null check covers the cases before the inspector was first created. Active is reset by
      // NewFrame and set again by Begin, so it tells whether this very frame drew the window.
      EXPECT_EQ(ImGui::FindWindowByName("[TSL] Mesh Instance Inspector") != nullptr &&
                    ImGui::FindWindowByName("[TSL] Mesh Instance Inspector")->Active,
                c.inspectorShown)
          << c.label;
      ImGui::EndFrame();
    }
    EXPECT_NE(ImGui::FindWindowByName("[TSL] Visible Mesh Instance Resources"), nullptr) << c.label;
    // The selection is left as it was: drawing alone never changes it.
    EXPECT_EQ(Resources::g_SelectedResources.size(), c.selection.size()) << c.label;
  }

  // A closed inspector flag draws nothing.
  bool inspectorOpen = false;
  // The last case left a mesh instance selected and its inspector window created. So the pointer
  // below is not null, and only the false flag can keep the window inactive.
  ImGui::NewFrame();
  MeshInstance::drawInspectorUi(&inspectorOpen);
  EXPECT_FALSE(ImGui::FindWindowByName("[TSL] Mesh Instance Inspector")->Active);
  ImGui::EndFrame();
}
