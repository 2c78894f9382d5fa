// The DebugLine pass's line memory and line generation without a GPU: the segment counts and
// colours of every kind's outline, sampled vertex positions of each shape, the 1,000,000-vertex
// budget with its throttled warning, the flag bits and the view and selection modes, the colour
// packing, and the faults it must survive (a dead emitter definition, a light without frustum, a
// pass without line memory, an append from another thread). The line memory is host memory the
// test hands the pass.

#include "TesselRendererDebugLineMemory.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererLightClustering.h"
#include "TesselRendererRenderPassData.h"
#include "TesselRendererRenderPassDebugLine.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesDrawCommand.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererResourcesMeshInstance.h"
#include "TesselRendererResourcesParticleData.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererVulkanState.h"
#include "TesselParticleSystemDefinitions.h"
#include "TesselParticleSystemEmitter.h"
#include "renderpasses/TesselRendererRenderPassDebugLineColor.h"
#include "support/TesselRendererLogCapture.h"
#include "support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace Tessel::Renderer;
using Resources::Ref;
namespace DebugLine = RenderPasses::DebugLine;
using DebugLinePool = RenderPasses::PassPool<RenderPasses::DebugLineData>;
namespace PS = Tessel::ParticleSystem;

namespace
{
// glm's quaternion constructor takes w first, although the members are stored x, y, z, w; the
// leading 1 therefore means no rotation.
const glm::quat kIdentity(1.0f, 0.0f, 0.0f, 0.0f);
// Quarter turns, stored x, y, z, w = (0, 0.7071068, 0, 0.7071068) and (0, 0, 0.7071068, 0.7071068).
const glm::quat kQuarterY(0.7071068f, 0.0f, 0.7071068f, 0.0f);
// A quarter turn about +Z carries local +X to world +Y and local +Y to world -X. That is why a
// decal box hanging along local -Y is expected along world +X.
const glm::quat kQuarterZ(0.7071068f, 0.0f, 0.0f, 0.7071068f);
// Three different, non-zero coordinates: a shape that forgets to add its position, or adds it with
// two axes swapped, cannot land on the expected vertices by chance.
const glm::vec3 kP(10.0f, 20.0f, 30.0f);

// Sets up a DebugLine pass with plain host memory as its vertex buffer, together with the resource
// pools the line generators read. The static helpers create one resource each with fixed sizes,
// and the expected segment counts and positions in the tests are derived from those numbers, so
// changing a helper's value means recomputing the tables below.
class LineShapesTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    using namespace Resources;
    // Comes before the first Foundation::Name is built a few lines down and in every helper.
    Foundation::NameTable::init();
    DebugLinePool::initializeResourceType(2u, ResourceType::kRenderPasses);
    m_Pass = DebugLinePool::createResource(Foundation::Name("DebugLine"));
    ASSERT_TRUE(m_Pass.isValid());
    // One region of kMaxLineVertices for each buffered frame, all value-initialised so that an
    // untouched vertex reads as position zero. The vector must not be resized after this: the pass
    // keeps the raw pointer taken on the next line.
    m_Memory.assign(size_t(DebugLine::kMaxLineVertices) * System::ms_MultiBufferingBufferCount, DebugLine::LineVertex{});
    DebugLinePool::ms_Data.lineVertexBufferMemory[m_Pass.d.id] = m_Memory.data();
    // The helpers never destroy what they create, so these 64 slots have to hold all the resources
    // of a kind that a single test makes, one or more per table row.
    Light::initializeResourceType(64u, ResourceType::kLight);
    Frustum::initializeResourceType(64u, ResourceType::kFrustum);
    FogVolume::initializeResourceType(64u, ResourceType::kFogVolume);
    SpecularProbe::initializeResourceType(64u, ResourceType::kSpecularProbe);
    IrradianceProbe::initializeResourceType(64u, ResourceType::kIrradianceProbe);
    Decal::initializeResourceType(64u, ResourceType::kDecal);
    MeshInstance::initializeResourceType(64u, ResourceType::kMeshInstance);
    DrawCommand::initializeResourceType(64u, ResourceType::kDrawCommand);
    PS::EmitterInstance::initializeResourceType(64u, ResourceType::kParticleEmitterInstance);
    PS::ForceFieldInstance::initializeResourceType(64u, ResourceType::kForceFieldInstance);
    PS::VectorFieldInstance::initializeResourceType(64u, ResourceType::kVectorFieldInstance);
    // The emitters look their textures up: no image, and no default image another test named.
    Image::initializeResourceType(8u, ResourceType::kImage);
    Image::ms_DefaultResourceName = 0u;
    // Every emitterInstance() call creates an emitter definition of its own, hence 64 emitters; no
    // test here creates an effect, force field or vector field definition.
    PS::DefinitionCapacities capacities;
    capacities.emitters = 64u;
    capacities.effects = 2u;
    capacities.forceFields = 2u;
    capacities.vectorFields = 2u;
    PS::initDefinitions(capacities, (m_Directory.path().string() + "/").c_str());
    // Frame counter and buffering index are process-wide and the tests write to them, so the
    // values found here are kept and put back in TearDown.
    m_SavedFrame = System::ms_FrameCounter;
    m_SavedBufferingIndex = System::ms_CurrentBufferingIndex;
    System::ms_FrameCounter = 0u;
    System::ms_CurrentBufferingIndex = 0u;
    // With the counter and the last warning both at frame 0, the throttle starts out quiet: a
    // dropped segment is not reported until more than 120 frames have passed.
    DebugLine::ms_LastLineMemoryWarningFrame = 0u;
    // _generateLines reads the selection and the visible lists from these globals. An entry left
    // over from another test would add segments and break the exact counts.
    Resources::ms_SelectedResources.clear();
    LightClustering::ms_VisibleLights.clear();
    LightClustering::ms_VisibleFogVolumes.clear();
    LightClustering::ms_VisibleSpecularProbes.clear();
    LightClustering::ms_VisibleDecals.clear();
    // Last step of the setup, so that the message counts in the tests cover only what the test
    // body itself logs.
    m_Log.clear();
  }

  void TearDown() override
  {
    PS::shutdownDefinitions(true);
    Resources::ms_SelectedResources.clear();
    LightClustering::ms_VisibleLights.clear();
    System::ms_FrameCounter = m_SavedFrame;
    System::ms_CurrentBufferingIndex = m_SavedBufferingIndex;
    DebugLine::ms_LastLineMemoryWarningFrame = 0u;
    // m_Memory dies with the fixture right after this, while the pool is static. Emptying the pool
    // leaves no pass slot in use that still points into the freed vector.
    DebugLinePool::initializeResourceType(0u, Resources::ResourceType::kRenderPasses);
  }

  // Counts vertices, not segments. Each segment is a start and an end vertex, which is why the
  // expectations multiply segments by two.
  uint32_t count() const { return DebugLine::lineVertexCount(m_Pass); }
  // There is no bounds check: the index has to be below count() to belong to the current batch,
  // and the pass must have line memory, since lineVertexBufferMemory() returns null without it.
  const DebugLine::LineVertex& vertex(uint32_t p_Index) const { return DebugLine::lineVertexBufferMemory(m_Pass)[p_Index]; }
  // Called before each table row. Without it the next shape would be appended after the previous
  // one and the sampled vertex indices would no longer start at 0.
  void reset() { DebugLine::resetLineVertexCount(m_Pass); }

  // Creates a light at kP whose numbers give each of its shapes a different size. The fade spheres
  // have radius 100 and 100 x (1 - 0.25) = 75, the range sphere 50 and the source sphere 5. A
  // source length above 0 turns a point light's source into a tube, which is one sphere-sized set
  // of segments plus 48 more.
  static Ref light(uint8_t p_Type, uint8_t p_Flags = 0u, float p_SourceLength = 0.0f)
  {
    using Resources::Light;
    const Ref ref = Light::createResource(Foundation::Name("Light"));
    SOA_RES(Light, descLightType, ref) = p_Type;
    SOA_RES(Light, descFlags, ref) = p_Flags;
    SOA_RES(Light, descPosition, ref) = kP;
    SOA_RES(Light, descRotation, ref) = kIdentity;
    // Packs to 0xFFFF3F00, and to 0xFF3F0F00 in the quarter packing. The three channels differ, so
    // a swapped channel order shows up in the colour samples.
    SOA_RES(Light, descColor, ref) = glm::vec3(1.0f, 0.5f, 0.0f);
    SOA_RES(Light, descMaxDistance, ref) = 100.0f;
    SOA_RES(Light, descFadeRange, ref) = 0.25f;
    SOA_RES(Light, descRange, ref) = 50.0f;
    SOA_RES(Light, descLightScalarA, ref) = 5.0f;
    SOA_RES(Light, descLightScalarB, ref) = p_SourceLength;
    // The extents differ per axis, so a box with two axes exchanged or turned the wrong way misses
    // its expected corners.
    SOA_RES(Light, descHalfExtents, ref) = glm::vec3(1.0f, 2.0f, 3.0f);
    SOA_RES(Light, descNearPlane, ref) = 1.0f;
    SOA_RES(Light, descInnerConeAngle, ref) = 0.5f;
    // A quarter of pi, whose tangent is 1: the outer cone's ring is as wide as it is far away,
    // radius 50 at distance 50 and radius 1 at the near plane.
    SOA_RES(Light, descOuterConeAngle, ref) = 0.78539819f;
    // A pool slot keeps the frustum of the light that held it last.
    SOA_RES(Light, frustumRef, ref) = Ref();
    // Bit 0x02 is the shadow case and 0x04 the projector case of the tables; either one makes the
    // pass outline the light's frustum, so either one needs a live frustum here.
    if ((p_Flags & 0x06u) != 0u)
    {
      const Ref frustum = Resources::Frustum::createResource(Foundation::Name("LightFrustum"));
      Resources::FrustumFloats24& corners = SOA_RES(Resources::Frustum, worldSpaceCorners, frustum);
      // Corner k becomes (3k, 3k + 1, 3k + 2), so a position tells which corner it came from: (6,
      // 7, 8) is corner 2 and (12, 13, 14) is corner 4. The corners are world-space values and kP
      // is not added to them.
      for (uint32_t i = 0u; i < 24u; ++i)
        corners.values[i] = float(i);
      SOA_RES(Light, frustumRef, ref) = frustum;
    }
    return ref;
  }

  // Shapes 0, 1 and 2 give a box, an ellipsoid and a hemisphere; with another value only the fade
  // spheres of radius 10 and 7.5 remain.
  static Ref fogVolume(uint8_t p_Shape, const glm::quat& p_Orientation = kIdentity)
  {
    using Resources::FogVolume;
    const Ref ref = FogVolume::createResource(Foundation::Name("Fog"));
    SOA_RES(FogVolume, descShape, ref) = p_Shape;
    SOA_RES(FogVolume, descPosition, ref) = kP;
    SOA_RES(FogVolume, descRotation, ref) = p_Orientation;
    SOA_RES(FogVolume, descHalfExtents, ref) = glm::vec3(1.0f, 2.0f, 3.0f);
    SOA_RES(FogVolume, descColor, ref) = glm::vec3(1.0f, 0.5f, 0.0f);
    SOA_RES(FogVolume, descMaxDistance, ref) = 10.0f;
    SOA_RES(FogVolume, descFadeRange, ref) = 0.25f;
    return ref;
  }

  // The outline has an outer and an inner shape, the inner one scaled by 1 - 0.5. A sphere takes
  // its radius from the bounding sphere, giving 5 and 2.5. A box takes the half extents, giving
  // corners at (-3, -4, 0) and (-1.5, -2, 0); its zero depth makes it flat but does not reduce its
  // 20 segments.
  static Ref specularProbe(uint8_t p_Shape)
  {
    using Resources::SpecularProbe;
    const Ref ref = SpecularProbe::createResource(Foundation::Name("Specular"));
    SOA_RES(SpecularProbe, descShape, ref) = p_Shape;
    SOA_RES(SpecularProbe, descPosition, ref) = kP;
    SOA_RES(SpecularProbe, descRotation, ref) = kIdentity;
    SOA_RES(SpecularProbe, descHalfExtents, ref) = glm::vec3(3.0f, 4.0f, 0.0f);
    SOA_RES(SpecularProbe, descMaxDistance, ref) = 10.0f;
    SOA_RES(SpecularProbe, descFadeRange, ref) = 0.5f;
    SOA_RES(SpecularProbe, descProbeScalarB, ref) = 0.5f;
    SOA_RES(SpecularProbe, boundingSphere, ref) = glm::vec4(kP, 5.0f);
    return ref;
  }

  // The box hangs below the decal's position along its local Y instead of being centred on it:
  // with a half extent of 2 it spans y from -4 to 0.
  static Ref decal(const glm::quat& p_Orientation = kIdentity)
  {
    using Resources::Decal;
    const Ref ref = Decal::createResource(Foundation::Name("Decal"));
    SOA_RES(Decal, descPosition, ref) = kP;
    SOA_RES(Decal, descRotation, ref) = p_Orientation;
    SOA_RES(Decal, descHalfExtents, ref) = glm::vec3(1.0f, 2.0f, 3.0f);
    SOA_RES(Decal, descMaxDistance, ref) = 10.0f;
    SOA_RES(Decal, descFadeRange, ref) = 0.25f;
    return ref;
  }

  // No fade distance is set, because these probes are outlined without fade spheres: a box is 20
  // segments in all and a sphere 288.
  static Ref irradianceProbe(uint8_t p_Shape, const glm::quat& p_Orientation = kIdentity)
  {
    using Resources::IrradianceProbe;
    const Ref ref = IrradianceProbe::createResource(Foundation::Name("Irradiance"));
    SOA_RES(IrradianceProbe, descKind, ref) = p_Shape;
    SOA_RES(IrradianceProbe, descPosition, ref) = kP;
    SOA_RES(IrradianceProbe, descRotation, ref) = p_Orientation;
    SOA_RES(IrradianceProbe, descHalfExtents, ref) = glm::vec3(1.0f, 2.0f, 3.0f);
    // Lies away from kP on purpose of the lookup: the sphere shape is drawn from this bounding
    // sphere, so its first vertex is (4 - 2, 5, 6) = (2, 5, 6), while the box shape uses position
    // and half extents.
    SOA_RES(IrradianceProbe, boundingSphere, ref) = glm::vec4(4.0f, 5.0f, 6.0f, 2.0f);
    return ref;
  }

  // Creates an emitter definition and an instance that refers to it. The shape's size comes from
  // the definition, while position, rotation and bounding sphere come from the instance, so the
  // pass needs both to be alive.
  static Ref emitterInstance(uint8_t p_Type, const glm::quat& p_Orientation = kIdentity, const glm::vec3& p_Position = kP)
  {
    using PS::EmitterInstance;
    // Static, so the numbering runs on through all tests of the process and no two definitions
    // share a name.
    static uint32_t s_Count = 0u;
    const std::string name = "debug_line_emitter_" + std::to_string(s_Count++);
    const Tessel::Foundation::Ref emitter = PS::Emitter::create(PS::Name32(name.c_str()));
    PS::Emitter::setEmitterType(emitter, p_Type);
    // Types 4 and up, the cylinders among them, get radius 1, the sphere types 0 and 1 radius 2.
    // With a height of 4, a cylinder's side lines run from y = -2 to y = 2.
    PS::Emitter::setRadius(emitter, p_Type >= 4u ? 1.0f : 2.0f);
    PS::Emitter::setCylinderHeight(emitter, 4.0f);
    // An off-centre box: from (-1, -1, -1) to (1, 3, 1) the centre is (0, 1, 0) and the half
    // extents are (1, 2, 1). Only with such an offset can a test tell whether the centre is turned
    // along with the corners.
    PS::Emitter::setBoxMin(emitter, glm::vec3(-1.0f));
    PS::Emitter::setBoxMax(emitter, glm::vec3(1.0f, 3.0f, 1.0f));
    const Ref ref = EmitterInstance::createResource(Foundation::Name("EmitterInstance"));
    SOA_RES(EmitterInstance, emitterRef, ref) = emitter;
    SOA_RES(EmitterInstance, worldPosition, ref) = p_Position;
    SOA_RES(EmitterInstance, worldRotation, ref) = p_Orientation;
    // Larger than the shapes' own radii, so the bounding sphere drawn for a selected instance,
    // starting at x - 3, cannot be mistaken for the emitter's shape.
    SOA_RES(EmitterInstance, boundingSphere, ref) = glm::vec4(p_Position, 3.0f);
    return ref;
  }

  // The scale is the full size, so half of it is the extent: (2, 4, 6) makes an ellipsoid of radii
  // 1, 2 and 3. The rotation only takes effect for the box type; the spherical and plane outlines
  // stay aligned to the world axes.
  static Ref forceField(uint32_t p_Type, const glm::vec3& p_Scale, const glm::quat& p_Orientation = kIdentity,
                        const glm::vec3& p_Position = kP)
  {
    using PS::ForceFieldInstance;
    const Ref ref = ForceFieldInstance::createResource(Foundation::Name("ForceField"));
    SOA_RES(ForceFieldInstance, forceFieldType, ref) = p_Type;
    SOA_RES(ForceFieldInstance, worldPosition, ref) = p_Position;
    SOA_RES(ForceFieldInstance, worldRotation, ref) = p_Orientation;
    SOA_RES(ForceFieldInstance, worldScale, ref) = p_Scale;
    return ref;
  }

  // A mesh instance with draw commands hidden (true) or shown (false).
  static Ref meshInstance(std::initializer_list<bool> p_Hidden)
  {
    using Resources::MeshInstance;
    // Whether such an instance gets its bounding sphere in view mode depends on its draw commands:
    // one without the hidden flag is enough, whereas an instance with hidden ones only, or with
    // none, gets nothing.
    const Ref ref = MeshInstance::createResource(Foundation::Name("Mesh"));
    SOA_RES(MeshInstance, worldBoundingSphere, ref) = glm::vec4(kP, 4.0f);
    for (const bool hidden : p_Hidden)
    {
      const Ref command = Resources::DrawCommand::createResource(Foundation::Name("MeshCommand"));
      SOA_RES(Resources::DrawCommand, descFlags, command) = hidden ? Resources::kDrawHiddenFlag : 0u;
      SOA_RES(MeshInstance, drawCommandRefs, ref).push_back(command);
    }
    return ref;
  }

  // Compares by distance instead of equality because the quarter-turn constants and the ring
  // points are rounded. A NaN position fails as well, since a comparison with NaN is false.
  static void expectNear(const glm::vec3& p_Actual, const glm::vec3& p_Expected, const std::string& p_What)
  {
    EXPECT_LT(glm::length(p_Actual - p_Expected), 1e-3f)
        << p_What << ": (" << p_Actual.x << ", " << p_Actual.y << ", " << p_Actual.z << ") instead of (" << p_Expected.x << ", "
        << p_Expected.y << ", " << p_Expected.z << ")";
  }

  Testing::LogCapture m_Log;
  Testing::TemporaryDirectory m_Directory{"tessel-debug-line"};
  Ref m_Pass;
  // Stands in for the mapped vertex buffer; the pass's pool slot holds a raw pointer to its data
  // from SetUp until TearDown.
  std::vector<DebugLine::LineVertex> m_Memory;
  uint32_t m_SavedFrame = 0u;
  uint32_t m_SavedBufferingIndex = 0u;
};

using Emit = std::function<void(Ref)>;
// The Ref is captured by value because the returned function runs after this call has ended. The
// parentheses in RefList(1u, p_Ref) select the count-and-value constructor, giving a list of
// exactly one light.
Emit lights(Ref p_Ref)
{
  return [p_Ref](Ref p) { DebugLine::_generateLightLines(p, Resources::RefList(1u, p_Ref)); };
}
} // namespace

// Reads each shape's place in the vertex stream from its segment count. A sphere is 288 segments
// or 576 vertices, so two fade spheres fill vertices 0 to 1151 and the kind's own shape starts at
// 1152. A box adds 20 segments, a cone or tube body 48 and a frustum 12: the shadowed tube light
// has 576 + 624 + 288 + 12 = 1500 segments, and its frustum starts at vertex 1488 x 2 = 2976.
TEST_F(LineShapesTest, LineShapesSegmentCountsAndColoursOfEveryKind)
{
  using namespace DebugLine;
  const uint32_t packed = 0xFFFF3F00u;
  const uint32_t quarter = 0xFF3F0F00u;
  const struct
  {
    const char* kind;
    // Works in two stages: calling make() creates the resource, and the function it returns
    // appends the lines to the pass it is given. Building the table therefore creates nothing yet.
    std::function<Emit()> make;
    // Includes the fade spheres. The decal row passes the same Ref twice and expects 2 x 596:
    // duplicates in the list are drawn again, so vertex 1192 is the first vertex of the second
    // copy.
    uint32_t segments;
    // (vertex index, colour) samples.
    std::vector<std::pair<uint32_t, uint32_t>> colors;
  } cases[] = {
      {"point light, source sphere", [] { return lights(light(0u)); }, 4u * 288u,
       {{0u, kOuterFadeColor}, {576u, kInnerFadeColor}, {1152u, packed}, {1728u, quarter}}},
      {"point light, tube source", [] { return lights(light(0u, 0u, 4.0f)); }, 576u + 624u + 288u, {{1152u, packed}, {2400u, quarter}}},
      {"point light, tube and shadows", [] { return lights(light(0u, 0x02u, 4.0f)); }, 1500u, {{2976u, kFrustumColor}}},
      {"spot light", [] { return lights(light(1u)); }, 576u + 96u, {{1152u, quarter}, {1248u, packed}}},
      {"spot light, shadows", [] { return lights(light(1u, 0x02u)); }, 576u + 96u + 12u, {{1344u, kFrustumColor}}},
      {"box light", [] { return lights(light(2u)); }, 596u, {{1152u, packed}}},
      {"box light, projector", [] { return lights(light(2u, 0x04u)); }, 608u, {{1192u, kFrustumColor}}},
      {"modulative light", [] { return lights(light(4u)); }, 864u, {{1152u, quarter}}},
      {"light of type 6", [] { return lights(light(6u)); }, 576u, {}},
      {"fog box", [] { Ref r = fogVolume(0u); return Emit([r](Ref p) { _generateFogVolumeLines(p, {r}); }); }, 596u,
       {{0u, kOuterFadeColor}, {576u, kInnerFadeColor}, {1152u, packed}}},
      {"fog ellipsoid", [] { Ref r = fogVolume(1u); return Emit([r](Ref p) { _generateFogVolumeLines(p, {r}); }); }, 864u, {{1727u, packed}}},
      {"fog hemisphere", [] { Ref r = fogVolume(2u); return Emit([r](Ref p) { _generateFogVolumeLines(p, {r}); }); }, 864u, {}},
      {"fog of shape 3", [] { Ref r = fogVolume(3u); return Emit([r](Ref p) { _generateFogVolumeLines(p, {r}); }); }, 576u, {}},
      {"specular box", [] { Ref r = specularProbe(0u); return Emit([r](Ref p) { _generateSpecularProbeLines(p, {r}); }); }, 616u,
       {{1152u, kProbeColor}, {1192u, kInnerProbeColor}}},
      {"specular sphere", [] { Ref r = specularProbe(1u); return Emit([r](Ref p) { _generateSpecularProbeLines(p, {r}); }); }, 1152u,
       {{1152u, kProbeColor}, {1728u, kInnerProbeColor}}},
      {"specular of shape 2", [] { Ref r = specularProbe(2u); return Emit([r](Ref p) { _generateSpecularProbeLines(p, {r}); }); }, 576u, {}},
      {"decal", [] { Ref r = decal(); return Emit([r](Ref p) { _generateDecalLines(p, {r, r}); }); }, 2u * 596u,
       {{1152u, kDecalBoxColor}, {1192u, kOuterFadeColor}}},
      {"irradiance box", [] { Ref r = irradianceProbe(0u); return Emit([r](Ref p) { _generateIrradianceProbeLines(p, {r}); }); }, 20u,
       {{0u, kProbeColor}}},
      {"irradiance sphere", [] { Ref r = irradianceProbe(1u); return Emit([r](Ref p) { _generateIrradianceProbeLines(p, {r}); }); }, 288u, {}},
      {"irradiance of shape 2", [] { Ref r = irradianceProbe(2u); return Emit([r](Ref p) { _generateIrradianceProbeLines(p, {r}); }); }, 0u, {}},
  };
  for (const auto& c : cases)
  {
    reset();
    // Creates this row's resource now, after the pools are set up and one row at a time.
    const Emit emit = c.make();
    emit(m_Pass);
    EXPECT_EQ(count(), c.segments * 2u) << c.kind;
    for (const auto& sample : c.colors)
      EXPECT_EQ(vertex(sample.first).color, sample.second) << c.kind << " vertex " << sample.first;
  }
  // No row may raise an assert, not even those with an unknown type or shape; these just draw
  // less.
  EXPECT_EQ(m_Log.count("ASSERT HIT"), 0u);
}

// Particle instances have no fade spheres, so the count is the shape alone and vertex 0 already
// carries the kind's colour. Types without an outline, such as meshes, trails and values outside
// the handled ones, give no segments.
TEST_F(LineShapesTest, LineShapesSegmentCountsOfParticleInstances)
{
  using namespace DebugLine;
  const struct
  {
    const char* kind;
    bool forceField;
    // Wide enough for a force field's 32-bit type; emitter types are narrowed to 8 bits at the
    // call.
    uint32_t type;
    uint32_t segments;
  } cases[] = {
      {"SphereDirectional", false, 0u, 288u}, {"SphereRadial", false, 1u, 288u},    {"BoxDirectional", false, 2u, 20u},
      {"BoxRadial", false, 3u, 20u},          {"CylinderDirectional", false, 4u, 48u}, {"CylinderRadial", false, 5u, 48u},
      {"Mesh", false, 6u, 0u},                {"Trail", false, 7u, 0u},             {"SphereHullRadial", false, 9u, 288u},
      {"BoxHullDirectional", false, 10u, 20u}, {"CylinderHullRadial", false, 13u, 48u}, {"emitter type 14", false, 14u, 0u},
      {"Spherical", true, 0u, 288u},          {"SphericalCollider", true, 1u, 288u}, {"PlaneCollider", true, 2u, 6u},
      {"BoxCollider", true, 3u, 20u},         {"force field type 4", true, 4u, 0u},
  };
  for (const auto& c : cases)
  {
    reset();
    if (c.forceField)
      _generateForceFieldInstanceLines(m_Pass, {forceField(c.type, glm::vec3(2.0f))});
    else
      _generateParticleEmitterInstanceLines(m_Pass, {emitterInstance(uint8_t(c.type))});
    EXPECT_EQ(count(), c.segments * 2u) << c.kind;
    // A row without segments has no vertex of its own, and vertex 0 would be whatever an earlier
    // row left in the memory.
    if (c.segments != 0u)
    {
      EXPECT_EQ(vertex(0u).color, c.forceField ? kForceFieldInstanceColor : kEmitterInstanceColor) << c.kind;
    }
  }
}

// Sampled vertices of one shape of each kind, lights of each type among them.
TEST_F(LineShapesTest, LineShapesVertexPositions)
{
  using namespace DebugLine;
  // The samples rest on the order in which a shape emits its segments. A sphere ring has 16
  // segments, so vertex 8 starts the fifth segment, a quarter of the way round, and the next ring
  // begins at vertex 32. Cones and tubes emit three segments per step, one on each ring and then
  // the side line, so vertex 4 of such a shape starts its first side line and vertex 5 ends it.
  const struct
  {
    const char* shape;
    std::function<void(Ref)> emit;
    // Pairs of vertex index and expected position. Indices count from the start of the batch, so
    // shapes behind two fade spheres begin at 1152.
    std::vector<std::pair<uint32_t, glm::vec3>> vertices;
  } cases[] = {
      // Fade spheres of radius 100 and 75, source sphere 5, range sphere 50, all starting at -x.
      {"point light", [](Ref p) { _generateLightLines(p, {light(0u)}); },
       {{0u, kP + glm::vec3(-100.0f, 0.0f, 0.0f)}, {8u, kP + glm::vec3(0.0f, 100.0f, 0.0f)}, {576u, kP + glm::vec3(-75.0f, 0.0f, 0.0f)},
        {1152u, kP + glm::vec3(-5.0f, 0.0f, 0.0f)}, {1728u, kP + glm::vec3(-50.0f, 0.0f, 0.0f)},
        // Ring two lies in the XZ plane: its quarter point is on +z.
        {1152u + 32u + 8u, kP + glm::vec3(0.0f, 0.0f, 5.0f)}}},
      // The tube (radius 5, length 4) runs along the light's local X: its first side line from
      // (2, -5, 0) to (-2, -5, 0).
      {"point light, tube", [](Ref p) { _generateLightLines(p, {light(0u, 0u, 4.0f)}); },
       {{1152u + 576u, kP + glm::vec3(2.0f, -5.0f, 0.0f)}, {1152u + 576u + 4u, kP + glm::vec3(2.0f, -5.0f, 0.0f)},
        {1152u + 576u + 5u, kP + glm::vec3(-2.0f, -5.0f, 0.0f)}}},
      // Inner cone (angle 0.5) then outer (pi/4): far ring at y - 50, radius 50 tan(a); near ring at y - 1.
      {"spot light", [](Ref p) { _generateLightLines(p, {light(1u)}); },
       {{1152u, kP + glm::vec3(-50.0f * std::tan(0.5f), -50.0f, 0.0f)}, {1154u, kP + glm::vec3(-std::tan(0.5f), -1.0f, 0.0f)},
        {1248u, kP + glm::vec3(-50.0f, -50.0f, 0.0f)}, {1252u, kP + glm::vec3(-50.0f, -50.0f, 0.0f)},
        {1253u, kP + glm::vec3(-1.0f, -1.0f, 0.0f)}}},
      // The box hangs from the light: y from -4 to 0.
      {"box light", [](Ref p) { _generateLightLines(p, {light(2u)}); },
       {{1152u, kP + glm::vec3(-1.0f, -4.0f, -3.0f)}, {1153u, kP + glm::vec3(1.0f, -4.0f, -3.0f)}, {1156u, kP + glm::vec3(1.0f, 0.0f, -3.0f)}}},
      {"modulative light", [](Ref p) { _generateLightLines(p, {light(3u)}); }, {{1152u, kP + glm::vec3(-50.0f, 0.0f, 0.0f)}}},
      // The frustum's first segment joins corner 2 to corner 1, its last corner 0 to corner 4.
      {"light frustum", [](Ref p) { _generateLightLines(p, {light(6u, 0x02u)}); },
       {{1152u, glm::vec3(6.0f, 7.0f, 8.0f)}, {1153u, glm::vec3(3.0f, 4.0f, 5.0f)}, {1175u, glm::vec3(12.0f, 13.0f, 14.0f)}}},
      {"fog box turned about Y", [](Ref p) { _generateFogVolumeLines(p, {fogVolume(0u, kQuarterY)}); },
       // C1 (1, -2, -3) turned: local +X goes to world -Z.
       {{1153u, kP + glm::vec3(-3.0f, -2.0f, -1.0f)}}},
      {"fog hemisphere", [](Ref p) { _generateFogVolumeLines(p, {fogVolume(2u)}); },
       {{1152u, kP + glm::vec3(-1.0f, 0.0f, 0.0f)}, {1152u + 16u, kP + glm::vec3(0.0f, 2.0f, 0.0f)}, {1152u + 31u, kP + glm::vec3(1.0f, 0.0f, 0.0f)}}},
      {"fog ellipsoid", [](Ref p) { _generateFogVolumeLines(p, {fogVolume(1u)}); },
       {{1152u + 8u, kP + glm::vec3(0.0f, 2.0f, 0.0f)}, {1152u + 32u + 16u, kP + glm::vec3(1.0f, 0.0f, 0.0f)}}},
      // The inner sphere of a sphere probe: radius 5 x (1 - 0.5).
      {"specular sphere", [](Ref p) { _generateSpecularProbeLines(p, {specularProbe(1u)}); },
       {{1152u, kP + glm::vec3(-5.0f, 0.0f, 0.0f)}, {1728u, kP + glm::vec3(-2.5f, 0.0f, 0.0f)}}},
      {"specular box", [](Ref p) { _generateSpecularProbeLines(p, {specularProbe(0u)}); },
       {{1152u, kP + glm::vec3(-3.0f, -4.0f, 0.0f)}, {1192u, kP + glm::vec3(-1.5f, -2.0f, 0.0f)}}},
      {"decal", [](Ref p) { _generateDecalLines(p, {decal()}); },
       {{0u, kP + glm::vec3(-10.0f, 0.0f, 0.0f)}, {576u, kP + glm::vec3(-7.5f, 0.0f, 0.0f)}, {1152u, kP + glm::vec3(-1.0f, -4.0f, -3.0f)},
        {1153u, kP + glm::vec3(1.0f, -4.0f, -3.0f)}}},
      // Turned a quarter about +Z the box hangs along world +X.
      {"decal turned about Z", [](Ref p) { _generateDecalLines(p, {decal(kQuarterZ)}); }, {{1152u, kP + glm::vec3(4.0f, -1.0f, -3.0f)}}},
      {"irradiance box", [](Ref p) { _generateIrradianceProbeLines(p, {irradianceProbe(0u)}); },
       {{0u, kP + glm::vec3(-1.0f, -2.0f, -3.0f)}, {1u, kP + glm::vec3(1.0f, -2.0f, -3.0f)}, {22u, kP + glm::vec3(-1.0f, 2.0f, 3.0f)},
        {23u, kP + glm::vec3(-1.0f, -2.0f, 3.0f)}}},
      {"irradiance box turned about Y", [](Ref p) { _generateIrradianceProbeLines(p, {irradianceProbe(0u, kQuarterY)}); },
       {{1u, kP + glm::vec3(-3.0f, -2.0f, -1.0f)}}},
      {"irradiance sphere", [](Ref p) { _generateIrradianceProbeLines(p, {irradianceProbe(1u)}); }, {{0u, glm::vec3(2.0f, 5.0f, 6.0f)}}},
      // Turning a sphere emitter changes nothing.
      {"sphere emitter", [](Ref p) { _generateParticleEmitterInstanceLines(p, {emitterInstance(1u, kQuarterZ)}); },
       {{0u, kP + glm::vec3(-2.0f, 0.0f, 0.0f)}, {8u, kP + glm::vec3(0.0f, 2.0f, 0.0f)}}},
      {"box emitter", [](Ref p) { _generateParticleEmitterInstanceLines(p, {emitterInstance(2u)}); },
       {{0u, kP + glm::vec3(-1.0f, -1.0f, -1.0f)}, {1u, kP + glm::vec3(1.0f, -1.0f, -1.0f)}}},
      // The centre's offset is not turned: C0 (-1, -2, -1) lands at T + (2, -1, -1), T = p + (0, 1, 0).
      {"box emitter turned about Z", [](Ref p) { _generateParticleEmitterInstanceLines(p, {emitterInstance(2u, kQuarterZ)}); },
       {{0u, kP + glm::vec3(2.0f, 0.0f, -1.0f)}}},
      {"cylinder emitter", [](Ref p) { _generateParticleEmitterInstanceLines(p, {emitterInstance(5u, kIdentity, glm::vec3(0.0f))}); },
       {{0u, glm::vec3(-1.0f, -2.0f, 0.0f)}, {4u, glm::vec3(-1.0f, -2.0f, 0.0f)}, {5u, glm::vec3(-1.0f, 2.0f, 0.0f)}}},
      {"spherical force field", [](Ref p) { _generateForceFieldInstanceLines(p, {forceField(0u, glm::vec3(2.0f, 4.0f, 6.0f), kQuarterZ, glm::vec3(0.0f))}); },
       {{0u, glm::vec3(-1.0f, 0.0f, 0.0f)}, {8u, glm::vec3(0.0f, 2.0f, 0.0f)}, {32u + 8u, glm::vec3(0.0f, 0.0f, 3.0f)}}},
      {"plane force field", [](Ref p) { _generateForceFieldInstanceLines(p, {forceField(2u, glm::vec3(2.0f, 5.0f, 4.0f), kQuarterZ)}); },
       {{0u, kP + glm::vec3(-1.0f, 0.0f, -2.0f)}, {1u, kP + glm::vec3(1.0f, 0.0f, -2.0f)}, {8u, kP + glm::vec3(-1.0f, 0.0f, -2.0f)},
        {9u, kP + glm::vec3(1.0f, 0.0f, 2.0f)}}},
      {"box force field turned about Y", [](Ref p) { _generateForceFieldInstanceLines(p, {forceField(3u, glm::vec3(2.0f), kQuarterY)}); },
       {{1u, kP + glm::vec3(-1.0f, -1.0f, -1.0f)}}},
  };
  for (const auto& c : cases)
  {
    reset();
    c.emit(m_Pass);
    for (const auto& sample : c.vertices)
    {
      // Stops the test instead of reading on: a vertex past the count could still hold a fitting
      // position from an earlier row.
      ASSERT_LT(sample.first, count()) << c.shape;
      expectNear(vertex(sample.first).position, sample.second, std::string(c.shape) + " vertex " + std::to_string(sample.first));
    }
  }
  // A non-unit orientation is used as stored: (2, 0, 0, 0) carries (0, 1, 0) to (0, -7, 0).
  expectNear(turn(glm::quat(0.0f, 2.0f, 0.0f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f)), glm::vec3(0.0f, -7.0f, 0.0f), "unnormalised turn");
}

// The expected bytes follow from squaring the channel, multiplying by 255 and keeping the low byte
// of the whole part. For 0.5 that is 0.25 x 255 = 63.75, so 0x3F; for 1.1 it is 1.21 x 255 =
// 308.55, and 308 - 256 = 52 = 0x34. Alpha is 0xFF in the top byte, followed by red, green and
// blue.
TEST_F(LineShapesTest, LineShapesColourPacking)
{
  using namespace DebugLine;
  const struct
  {
    glm::vec3 color;
    uint32_t packed;
    // The same with the square divided by four first: 1 gives 63 = 0x3F and 2 gives exactly 255 =
    // 0xFF, so a channel wraps only above 2. 2.1 gives 281, which leaves 25 = 0x19.
    uint32_t quarter;
  } cases[] = {
      {glm::vec3(1.0f), 0xFFFFFFFFu, 0xFF3F3F3Fu},
      {glm::vec3(1.0f, 0.5f, 0.0f), 0xFFFF3F00u, 0xFF3F0F00u},
      // Channels above 1 wrap within their byte.
      {glm::vec3(1.1f, 2.0f, 2.1f), 0xFF34FC64u, 0xFF4DFF19u},
  };
  for (const auto& c : cases)
  {
    EXPECT_EQ(packColor(c.color), c.packed);
    EXPECT_EQ(packQuarterColor(c.color), c.quarter);
  }
  // Fixed results for fixed Refs: the colour depends on the Ref alone, so a resource keeps it from
  // frame to frame, and any change to the derivation shows up here.
  EXPECT_EQ(packedColorFromRef(Ref(5u, 1u, 15u)), 0xFF8700FBu);
  EXPECT_EQ(packedColorFromRef(Ref(200u, 1u, 15u)), 0xFF031317u);
  // The packed colour is the float colour of the same key put through packColor; the two functions
  // must be changed together.
  EXPECT_EQ(packedColorFromRef(Ref(200u, 1u, 15u)), packColor(colorFromKey(Ref(200u, 1u, 15u))));
}

TEST_F(LineShapesTest, LineMemoryBudgetEdgeAndThrottledWarning)
{
  using namespace DebugLine;
  // Sets the counter directly to two vertices short of the budget, so that the next segment fills
  // it exactly and the one after that is the first to be dropped.
  DebugLinePool::ms_Data.lineVertexCount[m_Pass.d.id] = 999998u;
  _appendLine(m_Pass, glm::vec3(1.0f), glm::vec3(2.0f), 0xFF00FF00u);
  EXPECT_EQ(count(), kMaxLineVertices);
  EXPECT_EQ(vertex(999998u).position, glm::vec3(1.0f));
  EXPECT_EQ(vertex(999999u).position, glm::vec3(2.0f));
  // The frames at which a dropped segment warns: none up to 120, then not again within 120 frames.
  const struct
  {
    // A drop warns when more than 120 frames lie between this frame and the last warning, which
    // starts at 0. Frame 121 warns and becomes the new reference, so 241 is 120 frames later and
    // stays quiet, while 242 warns again. The rows depend on each other and must stay in ascending
    // order.
    uint32_t frame;
    bool warns;
  } cases[] = {{0u, false}, {120u, false}, {121u, true}, {200u, false}, {241u, false}, {242u, true}};
  for (const auto& c : cases)
  {
    System::ms_FrameCounter = c.frame;
    // Cleared per row, so the count below is that of this frame alone.
    m_Log.clear();
    _appendLine(m_Pass, glm::vec3(3.0f), glm::vec3(4.0f), 0xFF00FF00u);
    // A segment that does not fit is dropped as a whole, and the counter never goes past the
    // budget.
    EXPECT_EQ(count(), kMaxLineVertices) << "frame " << c.frame;
    EXPECT_EQ(m_Log.count("Line memory exhausted!", Logging::kWarning), c.warns ? 1u : 0u) << "frame " << c.frame;
  }
  // The dropped segments have not overwritten the last vertex that did fit.
  EXPECT_EQ(vertex(999999u).position, glm::vec3(2.0f));
}

TEST_F(LineShapesTest, LineMemoryRegionFollowsTheFrameInFlight)
{
  using namespace DebugLine;
  // Set before the first append, because that is when the batch takes its region: index 1 starts
  // at vertex kMaxLineVertices of the whole memory.
  System::ms_CurrentBufferingIndex = 1u;
  _appendLine(m_Pass, glm::vec3(1.0f), glm::vec3(2.0f), 0xFF00FF00u);
  // The frame's half: the previous frame's vertices in the other half stay as they were.
  EXPECT_EQ(m_Memory[kMaxLineVertices].position, glm::vec3(1.0f));
  EXPECT_EQ(m_Memory[0].position, glm::vec3(0.0f));
  // Further segments of the same batch stay in that half even when the frame moves on.
  System::ms_CurrentBufferingIndex = 2u;
  // Lands directly behind the first segment, two vertices on, and not in a region picked from the
  // new index. A batch split over two regions could not be drawn as one range.
  _appendLine(m_Pass, glm::vec3(3.0f), glm::vec3(4.0f), 0xFF00FF00u);
  EXPECT_EQ(m_Memory[kMaxLineVertices + 2u].position, glm::vec3(3.0f));
}

TEST_F(LineShapesTest, LineMemoryRefusesOtherThreadsAndPassesWithoutMemory)
{
  using namespace DebugLine;
  // Names this thread as the only one that may append; the check is done inside _appendLine.
  setLineProducerThread(std::this_thread::get_id());
  std::thread other([this] { _appendLine(m_Pass, glm::vec3(1.0f), glm::vec3(2.0f), 0xFF00FF00u); });
  // Joined before the counter is read, so the check sees the finished attempt and the two threads
  // never touch the pass at the same time.
  other.join();
  EXPECT_EQ(count(), 0u);
  // The refusal is reported once and leaves the counter at 0, while the append from the named
  // thread that follows goes through.
  EXPECT_EQ(m_Log.count("ASSERT HIT"), 1u);
  _appendLine(m_Pass, glm::vec3(1.0f), glm::vec3(2.0f), 0xFF00FF00u);
  EXPECT_EQ(count(), 2u);
  // The producer thread is process-wide. A default id stands for no thread, which puts the setting
  // back for tests that append without naming one.
  setLineProducerThread(std::thread::id());

  // Without mapped memory nothing is written, and it is said once.
  reset();
  m_Log.clear();
  DebugLinePool::ms_Data.lineVertexBufferMemory[m_Pass.d.id] = nullptr;
  // Three attempts against a single expected error: the message is not repeated for every segment,
  // which would flood the log in a frame with many lines.
  for (int i = 0; i < 3; ++i)
    _appendLine(m_Pass, glm::vec3(1.0f), glm::vec3(2.0f), 0xFF00FF00u);
  EXPECT_EQ(count(), 0u);
  EXPECT_EQ(DebugLine::lineVertexBufferMemory(m_Pass), nullptr);
  EXPECT_EQ(m_Log.count("has no line memory", Logging::kError), 1u);
}

TEST_F(LineShapesTest, LineShapesSkipWhatIsGone)
{
  using namespace DebugLine;
  // A shadow-casting light without a frustum: its other shapes, the report, and no frustum.
  const Ref noFrustum = light(0u);
  // Set after light() has returned. Passing 0x02 to the helper would have created a frustum, and
  // the missing one is the point here.
  SOA_RES(Resources::Light, descFlags, noFrustum) = 0x02u;
  _generateLightLines(m_Pass, {noFrustum, light(3u)});
  // The point light still gets its four spheres and the modulative light behind it its three, 2016
  // segments in total: the missing frustum costs only the frustum's 12 segments and does not end
  // the loop.
  EXPECT_EQ(count(), (4u * 288u + 3u * 288u) * 2u);
  EXPECT_EQ(m_Log.count("LightRef seems to be dead"), 1u);

  // Destroyed instances and an instance whose emitter definition is gone are passed over silently.
  reset();
  m_Log.clear();
  const Ref orphan = emitterInstance(1u);
  // Destroys the definition but not the instance, so the instance is alive and holds a dead
  // reference.
  PS::Emitter::destroy(SOA_RES(PS::EmitterInstance, emitterRef, orphan));
  const Ref destroyedEmitter = emitterInstance(1u);
  PS::EmitterInstance::ResourcePool::destroyResource(destroyedEmitter);
  const Ref destroyedField = forceField(0u, glm::vec3(1.0f));
  PS::ForceFieldInstance::ResourcePool::destroyResource(destroyedField);
  // The dead entries come first, so a loop that stopped at one of them, instead of skipping it,
  // would lose the live box emitter's 20 segments.
  _generateParticleEmitterInstanceLines(m_Pass, {orphan, destroyedEmitter, emitterInstance(2u)});
  // Same order here: the destroyed field precedes a live plane with its 6 segments.
  _generateForceFieldInstanceLines(m_Pass, {destroyedField, forceField(2u, glm::vec3(1.0f))});
  EXPECT_EQ(count(), (20u + 6u) * 2u);
  EXPECT_EQ(m_Log.count("ASSERT HIT"), 0u);
}

// Builds one scene in which the sources differ in segment count, then runs _generateLines under
// different flags, so the total tells which sources were used. From the rows, 0x1 keeps tool
// segments, 0x2 is view mode, 0x4 selection mode, and the higher bits choose kinds, with 0x8 for
// mesh instances, 0x10 for lights and 0x40 for irradiance probes. A kind bit draws nothing unless
// one of the two modes is on.
TEST_F(LineShapesTest, DebugLinePassFlagsChooseSourcesAndKinds)
{
  using namespace DebugLine;
  const Ref selectedLight = light(3u);
  const Ref visibleLight = light(0u);
  const Ref probe = irradianceProbe(0u);
  // Of the three mesh instances only this one has a shown draw command, so view mode with bit 0x8
  // adds one sphere of 288 segments.
  const Ref shownMesh = meshInstance({true, false});
  meshInstance({true, true});
  meshInstance({});
  // Accounts for the 20 segments in the view mode rows, since the probe with the same count is
  // drawn in selection mode only. It is not selected, so the 20 in the default row are the
  // probe's.
  const Ref vectorField = PS::VectorFieldInstance::createResource(Foundation::Name("VectorField"));
  SOA_RES(PS::VectorFieldInstance, worldScale, vectorField) = glm::vec3(2.0f);
  // The trailing invalid Ref stands for an empty selection entry and must add nothing.
  Resources::ms_SelectedResources = {selectedLight, probe, Ref()};
  // The outer index is the view. Only view 0 has a list, so the row with view index 5 asks past
  // the end and must get no lights instead of a bad read.
  LightClustering::ms_VisibleLights.resize(1u);
  LightClustering::ms_VisibleLights[0] = {visibleLight};
  // Two fade spheres and the range sphere, 3 x 288. The visible light has a source sphere as well,
  // 4 x 288 = 1152, so the totals tell the two lights apart.
  const uint32_t selectedLightSegments = 864u;
  const uint32_t visibleLightSegments = 1152u;
  const uint32_t toolSegments = 3u;
  const struct
  {
    const char* what;
    uint16_t flags;
    uint8_t viewIndex;
    uint32_t segments;
    // Colour of the first generated vertex, which also pins the order of kinds: with mesh
    // instances on, their sphere comes before the lights. 0 marks rows where nothing is generated.
    uint32_t firstColorAfterTools;
  } cases[] = {
      {"default flags", kDefaultFlags, 0u, toolSegments + selectedLightSegments + 20u, kOuterFadeColor},
      {"tool segments dropped", uint16_t(kDefaultFlags & ~kFlagKeepAppended), 0u, selectedLightSegments + 20u, kOuterFadeColor},
      {"kinds without a source", 0x0FF9u, 0u, toolSegments, 0u},
      // 0x0FF3 leaves mesh instances out; with 0x8 the one shown instance gets its sphere.
      {"view mode", 0x0FF3u, 0u, toolSegments + visibleLightSegments + 20u, kOuterFadeColor},
      {"view mode with mesh instances", 0x0FFBu, 0u, toolSegments + 288u + visibleLightSegments + 20u, packedColorFromRef(shownMesh)},
      // Irradiance probes are outlined in selection mode only.
      {"view mode, probes only", 0x0043u, 0u, toolSegments, 0u},
      {"view mode of a view without lists", 0x0013u, 5u, toolSegments, 0u},
      {"both modes", 0x0017u, 0u, toolSegments + visibleLightSegments + selectedLightSegments, kOuterFadeColor},
      {"selected mesh instances only", 0x000Du, 0u, toolSegments, 0u},
  };
  for (const auto& c : cases)
  {
    reset();
    // Appended before _generateLines, as a tool does during the frame; the keep bit then decides
    // whether generation continues behind them or starts over at vertex 0.
    for (uint32_t i = 0u; i < toolSegments; ++i)
      _appendLine(m_Pass, glm::vec3(0.0f), glm::vec3(1.0f), 0xFF123456u);
    _generateLines(m_Pass, c.viewIndex, c.flags);
    EXPECT_EQ(count(), c.segments * 2u) << c.what;
    const bool kept = (c.flags & kFlagKeepAppended) != 0u;
    if (kept)
    {
      EXPECT_EQ(vertex(0u).color, 0xFF123456u) << c.what;
    }
    // Three kept tool segments take vertices 0 to 5, so the generated ones begin at 6.
    const uint32_t first = kept ? toolSegments * 2u : 0u;
    if (c.firstColorAfterTools != 0u)
    {
      EXPECT_EQ(vertex(first).color, c.firstColorAfterTools) << c.what;
    }
  }
  // Both modes: the view's light comes first, at its fade distance around its own position.
  EXPECT_EQ(vertex(toolSegments * 2u + visibleLightSegments * 2u).color, kOuterFadeColor);

  // Selected emitter instances: the emitter's shape, then the bounding sphere of an enabled
  // instance in its Ref colour; an instance without a shown draw command gets its shape only.
  const Ref shown = emitterInstance(2u);
  const Ref command = Resources::DrawCommand::createResource(Foundation::Name("EmitterCommand"));
  // One draw command without the hidden flag makes the instance count as shown; the other instance
  // gets none.
  SOA_RES(PS::EmitterInstance, drawCommandRefs, shown).push_back(command);
  const Ref hidden = emitterInstance(2u);
  Resources::ms_SelectedResources = {hidden, shown};
  reset();
  _generateLines(m_Pass, 0u, 0x0204u);
  // Two box shapes of 20 segments and one bounding sphere of 288. The boxes take 2 x 20 x 2 = 80
  // vertices, so the sphere starts at vertex 80.
  EXPECT_EQ(count(), (20u + 20u + 288u) * 2u);
  EXPECT_EQ(vertex(80u).color, packedColorFromRef(shown));
  expectNear(vertex(80u).position, kP + glm::vec3(-3.0f, 0.0f, 0.0f), "bounding sphere of the shown instance");

  // A mask without the selection bit switches the selection off while it is registered.
  Foundation::HashMap<uint32_t, uint16_t> masks;
  // Without any registered mask the pass's flags come through unchanged.
  EXPECT_EQ(effectiveFlags(kDefaultFlags, masks), kDefaultFlags);
  masks[Foundation::Name("IrradianceGrid").m_Hash] = 0xFFBFu;
  masks[Foundation::Name("Tool").m_Hash] = uint16_t(~kFlagSelectionMode);
  // All masks are ANDed onto the flags, so their order in the map does not matter: 0x0FF5 loses
  // bit 0x40 to the first, giving 0x0FB5, and the selection bit 0x4 to the second, giving 0x0FB1.
  // A mask can only take bits away.
  EXPECT_EQ(effectiveFlags(kDefaultFlags, masks), 0x0FB1u);
}
