// The DebugGeometry pass's frame: the scene's resources turned into shapes, then the selected
// probes' spheres, the queued shapes and the triangle batches drawn through one secondary command
// buffer inside the pass's render pass.

#include "TesselRendererRenderPassDebugGeometry.h"

#include "TesselRendererCommandBufferManagerVulkan.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererLightClustering.h"
#include "TesselRendererLogging.h"
#include "TesselRendererProfiler.h"
#include "TesselRendererRenderPassBase.h"
#include "TesselRendererRenderPassFullscreenDraw.h"
#include "TesselRendererRenderingIBL.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesDrawCommand.h"
#include "TesselRendererResourcesMaterial.h"
#include "TesselRendererResourcesMesh.h"
#include "TesselRendererResourcesMeshInstance.h"
#include "TesselRendererResourcesParticleData.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererUniformManager.h"
#include "TesselRendererVulkanState.h"
#include "renderpasses/TesselRendererRenderPassModules.h"
#include "vulkan/TesselRendererDrawCommandDispatcherVulkan.h"

#include <cstring>
#include <map>
#include <mutex>
#include <utility>

namespace Tessel::Renderer::RenderPasses::DebugGeometry
{
namespace
{
using DebugGeometryPool = PassPool<DebugGeometryData>;
using namespace Resources;
namespace Slot = DrawUniformSlot;

// Every per-instance block takes this full stride, whatever its payload. writeInstanceBlock copies
// the payload without checking it against the stride, so no block handed to it may be larger than
// 256 bytes.
constexpr uint32_t kInstanceBlockSize = 256u;
constexpr uint32_t kInstanceVertexBlockSize = 144u;
// The size of the probe spheres' fragment block. The irradiance path copies this many bytes out of
// SHCoefficients::values, so the two must stay in step.
constexpr uint32_t kIrradianceBlockSize = 112u;
const glm::vec4 kLightFadeColor(0.5f, 0.5f, 0.5f, 0.2f);
const glm::vec4 kLightFadeStartColor(0.75f, 0.75f, 0.75f, 0.2f);
const glm::vec4 kForceFieldColor(0.42745098f, 1.0f, 0.42745098f, 0.2f);
const glm::vec4 kVectorFieldColor(0.42745098f, 0.42745098f, 1.0f, 0.2f);
// The light types that drawLights tells apart. The modulative ones form the closed range 3 to 5
// and are tested by its two ends, so a new type inside that range would be drawn like them.
constexpr uint8_t kPointLight = 0u;
constexpr uint8_t kSpotLight = 1u;
constexpr uint8_t kBoxLight = 2u;
constexpr uint8_t kFirstModulativeLight = 3u;
constexpr uint8_t kLastModulativeLight = 5u;
// The force field types that drawForceFields switches on. Both spherical kinds share one shape,
// and a type outside these four draws nothing.
constexpr uint32_t kSpherical = 0u;
constexpr uint32_t kSphericalCollider = 1u;
constexpr uint32_t kPlaneCollider = 2u;
constexpr uint32_t kBoxCollider = 3u;
// Bounds the selection buckets, which are indexed directly by a ref's type id. Every ResourceType
// used to index them must be below 31.
constexpr uint32_t kSelectionBucketCount = 31u;

// A camera index past the end yields a shared empty list, so callers can loop without a test of
// their own. The result refers into p_Lists and holds only while those lists stay unchanged.
const RefList& visibleList(const LightClustering::RefLists& p_Lists, uint8_t p_CameraIndex)
{
  static const RefList s_Empty;
  return p_CameraIndex < p_Lists.size() ? p_Lists[p_CameraIndex] : s_Empty;
}

// Queues at most one sphere for an instance, and only if at least one of its draw commands is
// alive and not hidden. An instance whose commands are all hidden shows nothing.
void drawMeshInstances(Ref p_PassRef, const RefList& p_Refs)
{
  for (const Ref ref : p_Refs)
  {
    if (!MeshInstance::checkRef(ref))
      continue;
    for (const Ref command : SOA_RES(MeshInstance, drawCommandRefs, ref))
    {
      if (!DrawCommand::isAlive(command) || (SOA_RES(DrawCommand, descFlags, command) & kDrawHiddenFlag) != 0u)
        continue;
      drawSphere(p_PassRef, SOA_RES(MeshInstance, worldBoundingSphere, ref), meshInstanceColor(ref), kUnitScale, kIdentityOrientation,
                 Ref(), Ref());
      // The first visible command is enough. Going on would queue the same bounding sphere once
      // for each further visible command.
      break;
    }
  }
}

// Two grey spheres show where the light fades with distance, then shapes in the light's own colour
// show its source or reach, chosen by type. A light of an unlisted type still gets the two grey
// spheres.
void drawLights(Ref p_PassRef, const RefList& p_Refs)
{
  for (const Ref ref : p_Refs)
  {
    if (!Light::checkRef(ref))
      continue;
    const glm::vec3 p = SOA_RES(Light, descPosition, ref);
    const glm::quat q = SOA_RES(Light, descRotation, ref);
    const float fadeDistance = SOA_RES(Light, descMaxDistance, ref);
    const float radius = SOA_RES(Light, descRange, ref);
    drawSphere(p_PassRef, glm::vec4(p, fadeDistance), kLightFadeColor, kUnitScale, kIdentityOrientation, Ref(), Ref());
    // The fade range is a fraction of the maximum distance, counted inwards: a distance of 100
    // with a range of 0.1 gives a start sphere of radius 90 inside the one of radius 100.
    drawSphere(p_PassRef, glm::vec4(p, fadeDistance - fadeDistance * SOA_RES(Light, descFadeRange, ref)),
               kLightFadeStartColor, kUnitScale, kIdentityOrientation, Ref(), Ref());
    const glm::vec4 color(SOA_RES(Light, descColor, ref), 0.2f);
    const uint8_t type = SOA_RES(Light, descLightType, ref);
    if (type == kPointLight)
    {
      const float sourceRadius = SOA_RES(Light, descLightScalarA, ref);
      const float sourceLength = SOA_RES(Light, descLightScalarB, ref);
      // A source length up to float epsilon counts as zero, so the source is drawn as a plain
      // sphere instead of a capsule without length.
      if (sourceLength <= 1.1920929e-7f)
        drawSphere(p_PassRef, glm::vec4(p, sourceRadius), color, kUnitScale, kIdentityOrientation, Ref(), Ref());
      else
      {
        // The capsule runs along its local Y; turned a quarter about Z it lies along the light's X.
        const float c = 0.70710677f;
        // This is q multiplied on the right by the quarter turn (c, 0, 0, c), written out in w, x,
        // y, z order. Being on the right, the turn happens in the light's local space before q
        // applies. For the identity q it gives (0.707, 0, 0, 0.707).
        const glm::quat along(c * (q.w - q.z), c * (q.x + q.y), c * (q.y - q.x), c * (q.z + q.w));
        // The capsule takes half the source length: a length of 4 passes 2.
        drawCapsule(p_PassRef, p, along, sourceLength * 0.5f, sourceRadius, color);
      }
      // The range sphere comes on top of the source shape, so a point light queues four shapes in
      // all with the two grey ones.
      drawSphere(p_PassRef, glm::vec4(p, radius), color, kUnitScale, kIdentityOrientation, Ref(), Ref());
    }
    else if (type >= kFirstModulativeLight && type <= kLastModulativeLight)
      drawSphere(p_PassRef, glm::vec4(p, radius), color, kUnitScale, kIdentityOrientation, Ref(), Ref());
    else if (type == kSpotLight)
    {
      // Both cones share apex, rotation and range and differ only in their angle, so the gap
      // between them shows the falloff from inner to outer cone.
      drawCone(p_PassRef, p, q, SOA_RES(Light, descInnerConeAngle, ref), radius, color, Ref(), Ref());
      drawCone(p_PassRef, p, q, SOA_RES(Light, descOuterConeAngle, ref), radius, color, Ref(), Ref());
    }
    else if (type == kBoxLight)
    {
      const glm::vec3 e = SOA_RES(Light, descHalfExtents, ref);
      // The box layout is the centre followed by the half extents. The light already stores half
      // extents, so unlike the field boxes nothing is halved here.
      const float box[6] = {p.x, p.y, p.z, e.x, e.y, e.z};
      // The offset is the negated half height along Y, (0, -3, 0) for e.y = 3, whereas force and
      // vector fields pass zero here.
      drawCube(p_PassRef, box, glm::vec3(0.0f, -e.y, 0.0f), q, color, Ref(), Ref());
    }
  }
}

// Turns each live, compatible force field into the shape of its type. Refs that fail either test
// are passed over silently, before any of their data is read.
void drawForceFields(Ref p_PassRef, const RefList& p_Refs)
{
  using ParticleSystem::ForceFieldInstance;
  for (const Ref ref : p_Refs)
  {
    if (!ForceFieldInstance::isAlive(ref) || !ForceFieldInstance::isCompatible(ref))
      continue;
    const glm::vec3 p = SOA_RES(ForceFieldInstance, worldPosition, ref);
    const glm::quat q = SOA_RES(ForceFieldInstance, worldRotation, ref);
    const glm::vec3 s = SOA_RES(ForceFieldInstance, worldScale, ref);
    switch (SOA_RES(ForceFieldInstance, forceFieldType, ref))
    {
    case kBoxCollider:
    {
      // The world scale is the full edge length while the box wants half extents, so a scale of
      // (4, 2, 6) becomes (2, 1, 3).
      const float box[6] = {p.x, p.y, p.z, s.x * 0.5f, s.y * 0.5f, s.z * 0.5f};
      drawCube(p_PassRef, box, glm::vec3(0.0f), q, kForceFieldColor, Ref(), Ref());
      break;
    }
    case kPlaneCollider:
      drawPlane(p_PassRef, p, q, s, kForceFieldColor, Ref(), Ref());
      break;
    // A radius of 0.5 makes the scale the diameter on each axis: a scale of (2, 4, 2) gives radii
    // of 1, 2 and 1.
    case kSpherical:
    case kSphericalCollider:
      // Stretched along the world axes, not turned.
      drawSphere(p_PassRef, glm::vec4(p, 0.5f), kForceFieldColor, s, kIdentityOrientation, Ref(), Ref());
      break;
    default:
      break;
    }
  }
}

// Every vector field is drawn as a box, with its full-size scale halved to half extents as for the
// box collider, and turned by its world rotation.
void drawVectorFields(Ref p_PassRef, const RefList& p_Refs)
{
  using ParticleSystem::VectorFieldInstance;
  for (const Ref ref : p_Refs)
  {
    if (!VectorFieldInstance::isAlive(ref) || !VectorFieldInstance::isCompatible(ref))
      continue;
    const glm::vec3 p = SOA_RES(VectorFieldInstance, worldPosition, ref);
    const glm::vec3 s = SOA_RES(VectorFieldInstance, worldScale, ref);
    const float box[6] = {p.x, p.y, p.z, s.x * 0.5f, s.y * 0.5f, s.z * 0.5f};
    drawCube(p_PassRef, box, glm::vec3(0.0f), SOA_RES(VectorFieldInstance, worldRotation, ref), kVectorFieldColor, Ref(),
             Ref());
  }
}

// The shapes of the camera's resources and of the selection, by the effective flags.
void collectSceneResources(Ref p_PassRef, uint8_t p_CameraIndex, uint16_t p_Flags)
{
  // The type flags are shared by both halves of this function, while the scene and selection flags
  // decide which half runs. With both set, a resource that is active or visible and also selected
  // is handed over twice. Lights, fog volumes, specular probes and decals come from the camera's
  // visible lists; mesh instances, emitters and fields come from all active refs.
  if ((p_Flags & kFlagSceneResources) != 0u)
  {
    if ((p_Flags & kFlagMeshInstances) != 0u)
      drawMeshInstances(p_PassRef, MeshInstance::ms_ActiveRefs);
    if ((p_Flags & kFlagLights) != 0u)
      drawLights(p_PassRef, visibleList(LightClustering::ms_VisibleLights, p_CameraIndex));
    if ((p_Flags & kFlagFogVolumes) != 0u)
      _drawFogVolumes(p_PassRef, visibleList(LightClustering::ms_VisibleFogVolumes, p_CameraIndex));
    if ((p_Flags & kFlagSpecularProbes) != 0u)
      _drawSpecularProbes(p_PassRef, visibleList(LightClustering::ms_VisibleSpecularProbes, p_CameraIndex));
    if ((p_Flags & kFlagDecals) != 0u)
      _drawDecals(p_PassRef, visibleList(LightClustering::ms_VisibleDecals, p_CameraIndex));
    if ((p_Flags & kFlagEmitterInstances) != 0u)
      _drawEmitterInstances(p_PassRef, ParticleSystem::EmitterInstance::ms_ActiveRefs);
    if ((p_Flags & kFlagForceFieldInstances) != 0u)
      drawForceFields(p_PassRef, ParticleSystem::ForceFieldInstance::ms_ActiveRefs);
    if ((p_Flags & kFlagVectorFieldInstances) != 0u)
      drawVectorFields(p_PassRef, ParticleSystem::VectorFieldInstance::ms_ActiveRefs);
  }
  if ((p_Flags & kFlagSelection) == 0u)
    return;
  // One set for every pass: render functions run one after the other.
  static RefList selectionBuckets[kSelectionBucketCount];
  // The buckets outlive the call, so they must be emptied before filling. Otherwise the selection
  // of an earlier call would be drawn again.
  for (RefList& bucket : selectionBuckets)
    bucket.clear();
  // Sorts the mixed selection by type so that each draw function sees only its own kind. The bound
  // keeps the type id a valid index; refs of a higher type are left out.
  for (const Ref ref : ms_SelectedResources)
    if (ref.d.typeId < kSelectionBucketCount)
      selectionBuckets[ref.d.typeId].push_back(ref);
  if ((p_Flags & kFlagFogVolumes) != 0u)
    _drawFogVolumes(p_PassRef, selectionBuckets[ResourceType::kFogVolume]);
  if ((p_Flags & kFlagLights) != 0u)
    drawLights(p_PassRef, selectionBuckets[ResourceType::kLight]);
  // Irradiance probes are drawn only from the selection; the scene half above has no branch for
  // them.
  if ((p_Flags & kFlagIrradianceProbes) != 0u)
    _drawIrradianceProbes(p_PassRef, selectionBuckets[ResourceType::kIrradianceProbe]);
  if ((p_Flags & kFlagSpecularProbes) != 0u)
    _drawSpecularProbes(p_PassRef, selectionBuckets[ResourceType::kSpecularProbe]);
  if ((p_Flags & kFlagMeshInstances) != 0u)
    drawMeshInstances(p_PassRef, selectionBuckets[ResourceType::kMeshInstance]);
  if ((p_Flags & kFlagDecals) != 0u)
    _drawDecals(p_PassRef, selectionBuckets[ResourceType::kDecal]);
  if ((p_Flags & kFlagEmitterInstances) != 0u)
    _drawEmitterInstances(p_PassRef, selectionBuckets[ResourceType::kParticleEmitterInstance]);
  if ((p_Flags & kFlagForceFieldInstances) != 0u)
    drawForceFields(p_PassRef, selectionBuckets[ResourceType::kForceFieldInstance]);
  if ((p_Flags & kFlagVectorFieldInstances) != 0u)
    drawVectorFields(p_PassRef, selectionBuckets[ResourceType::kVectorFieldInstance]);
}

// A draw command of a mesh and a material; the invalid Ref when either is missing (no assertion:
// the caller reports what it skips).
Ref createMeshDrawCommand(const char* p_Name, Ref p_MaterialRef, Ref p_MeshRef)
{
  // Being alive and compatible is tested ahead of the internal resources, so that state is asked
  // only of a live mesh and material.
  if (!Mesh::isAlive(p_MeshRef) || !Mesh::isCompatible(p_MeshRef) || !Material::isAlive(p_MaterialRef) ||
      !Material::isCompatible(p_MaterialRef) || !Mesh::areInternalResourcesCreated(p_MeshRef) ||
      !Material::areInternalResourcesCreated(p_MaterialRef))
    return Ref();
  return DrawCommand::createFromMesh(Foundation::Name(p_Name), p_MaterialRef, 0u, p_MeshRef, 0u);
}

// Makes the two sphere commands that recordProbeSpheres later looks up by the pass's id. Either
// may stay invalid without stopping the other, and the recording then counts its probes as
// skipped.
void createProbeSphereDrawCommands(uint32_t p_Id, const char* p_PassName)
{
  DebugGeometryData& data = DebugGeometryPool::ms_Data;
  if (data.probeSphereDrawCommandsCreated.test(p_Id))
    return;
  const Ref sphere = findNamedResource(Mesh::ms_NameResourceMap, "renderer_default_sphere");
  data.irradianceProbeSphereDrawCommandRef[p_Id] = createMeshDrawCommand(
      "IrradProbeDebugSphere", findNamedResource(Material::ms_NameResourceMap, "renderer_debug_probe_irrad"), sphere);
  data.specularProbeSphereDrawCommandRef[p_Id] = createMeshDrawCommand(
      "SpecularProbeDebugSphere", findNamedResource(Material::ms_NameResourceMap, "renderer_debug_probe_specular"), sphere);
  // Only valid refs may go on to createInternalResources, so with one material missing the list
  // holds just the other command.
  RefList made;
  for (const Ref ref : {data.irradianceProbeSphereDrawCommandRef[p_Id], data.specularProbeSphereDrawCommandRef[p_Id]})
    if (ref.isValid())
      made.push_back(ref);
  if (made.size() != 2u)
    Logging::logMessage(Logging::kWarning,
                        "Render pass '%s' draws no sphere for some selected probes: the mesh "
                        "'renderer_default_sphere' or a probe material is missing...",
                        p_PassName);
  if (!made.empty())
    DrawCommand::createInternalResources(made);
  // Tried once per pass instance, whatever came of it.
  data.probeSphereDrawCommandsCreated.set(p_Id, true);
}

// The draw's per-instance block of one slot, in its own 256 bytes of this frame's memory; false
// when the memory is exhausted (the draw is then skipped). A command without the slot needs none.
bool writeInstanceBlock(Ref p_DrawCommandRef, uint8_t p_Slot, const void* p_Block, uint32_t p_Size)
{
  // The slot reaches its offset in two steps: slots maps the slot number to a position in offsets.
  // If slots[3] is 1, slot 3's offset lives in offsets[1]. A slot beyond the table, marked as
  // unused or pointing past offsets counts as success, as there is nothing to write.
  const Foundation::Vector<uint8_t>& slots = SOA_RES(DrawCommand, dynamicOffsetIndices, p_DrawCommandRef);
  Foundation::Vector<uint32_t>& offsets = SOA_RES(DrawCommand, dynamicOffsets, p_DrawCommandRef);
  if (p_Slot >= slots.size() || slots[p_Slot] == kNoDynamicOffsetSlot || slots[p_Slot] >= offsets.size())
    return true;
  const uint32_t offset = UniformManager::allocatePerInstanceMemory(kInstanceBlockSize);
  if (offset == UniformManager::kInvalidOffset)
    return false;
  // The offset is set even when there is no mapped memory to copy into; only the copy depends on
  // that pointer.
  offsets[slots[p_Slot]] = offset;
  if (UniformManager::ms_GpuPerInstanceMemory != nullptr)
    memcpy(UniformManager::ms_GpuPerInstanceMemory + offset, p_Block, p_Size);
  return true;
}

// Same two-step lookup as writeInstanceBlock, but for memory that is already filled. An invalid
// offset or a missing slot leaves the command unchanged, so it keeps whatever offset it had
// before.
void setOffset(Ref p_DrawCommandRef, uint8_t p_Slot, uint32_t p_Offset)
{
  const Foundation::Vector<uint8_t>& slots = SOA_RES(DrawCommand, dynamicOffsetIndices, p_DrawCommandRef);
  Foundation::Vector<uint32_t>& offsets = SOA_RES(DrawCommand, dynamicOffsets, p_DrawCommandRef);
  if (p_Offset != UniformManager::kInvalidOffset && p_Slot < slots.size() && slots[p_Slot] != kNoDynamicOffsetSlot &&
      slots[p_Slot] < offsets.size())
    offsets[slots[p_Slot]] = p_Offset;
}

// State carried through a run of instance draws into one command buffer, shared by the probe
// spheres and the queued shapes.
struct InstanceRecording
{
  VkCommandBuffer commandBuffer;
  uint16_t viewIndex;
  // Passed from draw to draw so that the dispatcher knows which pipeline the previous one left. It
  // holds only for this command buffer and must start invalid.
  Ref lastPipeline;
  // Counts draws left out for any reason, so that render can report them in a single message.
  uint32_t skipped;
};

// The two per-instance blocks, the mesh blocks of the frame and the view, then the draw.
void recordInstanceDraw(InstanceRecording& p_Recording, Ref p_DrawCommandRef, const void* p_VertexBlock,
                        const void* p_FragmentBlock, uint32_t p_FragmentSize)
{
  // One command serves many draws, so its offsets are rewritten for each and must be in place
  // before the draw is recorded. If the vertex block fails, the fragment block is not attempted.
  // If only the fragment block fails, the vertex block's memory stays used, but nothing is drawn.
  if (!writeInstanceBlock(p_DrawCommandRef, Slot::kPerInstanceVertex, p_VertexBlock, kInstanceVertexBlockSize) ||
      !writeInstanceBlock(p_DrawCommandRef, Slot::kPerInstanceFragment, p_FragmentBlock, p_FragmentSize))
  {
    ++p_Recording.skipped;
    return;
  }
  // The hashes are computed on the first call and reused for every later draw.
  static const uint32_t s_MeshPerFrame = Foundation::Name("MeshPerFrame").m_Hash;
  static const uint32_t s_MeshPerView = Foundation::Name("MeshPerView").m_Hash;
  const uint32_t perFrame = UniformManager::getPerFrameOffset(s_MeshPerFrame);
  setOffset(p_DrawCommandRef, Slot::kPerFrameVertex, perFrame);
  setOffset(p_DrawCommandRef, Slot::kPerFrameFragment, perFrame);
  const uint32_t perView = UniformManager::getPerViewOffset(s_MeshPerView, p_Recording.viewIndex);
  setOffset(p_DrawCommandRef, Slot::kPerViewVertex, perView);
  setOffset(p_DrawCommandRef, Slot::kPerViewFragment, perView);
  DrawCommandDispatcher::recordDrawCommand(p_Recording.commandBuffer, p_DrawCommandRef, p_Recording.lastPipeline);
}

// Walks the selection itself instead of the shape queue, because each sphere needs a fragment
// block of probe data rather than a colour. Selected resources that are not valid probes are
// passed over and not counted as skipped.
void recordProbeSpheres(InstanceRecording& p_Recording, uint32_t p_Id)
{
  const DebugGeometryData& data = DebugGeometryPool::ms_Data;
  for (const Ref ref : ms_SelectedResources)
  {
    glm::mat4 world(1.0f);
    uint8_t vertexBlock[kInstanceVertexBlockSize] = {};
    uint8_t fragmentBlock[kIrradianceBlockSize] = {};
    Ref drawCommand;
    if (ref.d.typeId == ResourceType::kSpecularProbe && SpecularProbe::checkRef(ref))
    {
      drawCommand = data.specularProbeSphereDrawCommandRef[p_Id];
      // glm matrices are column-major, so column 3 holds the translation. The rest stays identity:
      // the sphere keeps its mesh size and is not turned.
      world[3] = glm::vec4(SOA_RES(SpecularProbe, descPosition, ref), 1.0f);
      // The image's id fills the first four bytes of the block; the other 108 stay zero.
      const uint32_t imageId = SOA_RES(SpecularProbe, descProbeImageRef, ref).d.id;
      memcpy(fragmentBlock, &imageId, sizeof(imageId));
    }
    else if (ref.d.typeId == ResourceType::kIrradianceProbe && IrradianceProbe::checkRef(ref))
    {
      drawCommand = data.irradianceProbeSphereDrawCommandRef[p_Id];
      world[3] = glm::vec4(SOA_RES(IrradianceProbe, descPosition, ref), 1.0f);
      // Zeroed first because the lookup's outcome is not tested: if it writes nothing, the block
      // is all zero instead of undefined.
      Rendering::IBL::SHCoefficients coefficients = {};
      Rendering::IBL::findIrradianceCoefficients(ref, coefficients);
      memcpy(fragmentBlock, coefficients.values, kIrradianceBlockSize);
    }
    else
      continue;
    if (!DrawCommand::isAlive(drawCommand))
    {
      // The command is missing when createProbeSphereDrawCommands could not make it, so the probe
      // goes into the warning's count.
      ++p_Recording.skipped;
      continue;
    }
    memcpy(vertexBlock, &world, sizeof(world));
    recordInstanceDraw(p_Recording, drawCommand, vertexBlock, fragmentBlock, kIrradianceBlockSize);
  }
}

// Commands are cached by the raw refs of mesh and material. A hundred shapes of one mesh in two
// materials create two commands and record a hundred draws.
void recordQueuedInstances(InstanceRecording& p_Recording, Foundation::Vector<DebugShapeInstance>& p_Queue)
{
  if (p_Queue.empty())
    return;
  // One transient command per mesh and material for this call; every draw has its own blocks.
  std::map<std::pair<uint64_t, uint64_t>, Ref> cache;
  RefList created;
  for (const DebugShapeInstance& shape : p_Queue)
  {
    const auto key = std::make_pair(shape.meshRef._raw, shape.materialRef._raw);
    auto it = cache.find(key);
    if (it == cache.end())
    {
      const Ref made = createMeshDrawCommand("DebugDC", shape.materialRef, shape.meshRef);
      if (made.isValid())
      {
        // Internal resources are created at once, since the command is recorded within this same
        // loop iteration.
        RefList one(1u, made);
        DrawCommand::createInternalResources(one);
        created.push_back(made);
      }
      // A failed creation is cached as well. Later shapes with the same pair find the invalid ref,
      // do not try again and are each counted as skipped.
      it = cache.emplace(key, made).first;
    }
    if (!it->second.isValid())
    {
      ++p_Recording.skipped;
      continue;
    }
    uint8_t vertexBlock[kInstanceVertexBlockSize] = {};
    // The transform leads the block and the remaining bytes stay zero. The fragment block of a
    // shape is just its colour.
    memcpy(vertexBlock, &shape.transform, sizeof(shape.transform));
    recordInstanceDraw(p_Recording, it->second, vertexBlock, &shape.color, sizeof(shape.color));
  }
  if (!created.empty())
  {
    // The commands go only after the last shape is recorded, because any of them may be reused
    // until then. Their internal resources are released first, while the refs are still alive.
    DrawCommand::destroyInternalResources(created);
    for (const Ref ref : created)
      DrawCommand::destroyResource(ref);
  }
}

// Draws each batch slot that has vertices with one draw and then empties the slot, whether or not
// it could be drawn.
void recordBatches(VkCommandBuffer p_CommandBuffer, Ref p_PassRef, uint8_t p_CameraIndex)
{
  DebugGeometryData& data = DebugGeometryPool::ms_Data;
  const uint32_t id = p_PassRef.d.id;
  for (uint32_t slot = 0u; slot < kDebugBatchSlotCount; ++slot)
  {
    uint32_t& count = data.batchVertexCounts[id][slot];
    if (count == 0u)
      continue;
    FrameRegionState& state = data.batchRegionStates[id][slot];
    // The count covers all vertices queued, including those whose bytes are still held on the CPU
    // side, so the difference is what the region already contains. With 480 bytes counted and 96
    // held, 384 are written.
    size_t written = size_t(count) * kBatchVertexSize - state.heldBytes.size();
    // A last attempt to place the held bytes. If some remain afterwards, the region lacks part of
    // the batch, and the test below drops the whole draw instead of reading incomplete vertices.
    if (!state.heldBytes.empty())
      regionAppendTarget(state, data.batchRegions[id][slot], written, data.batchMappedMemory[id][slot], kBatchRegionSize, 0u);
    const Ref drawCommand = data.batchDrawCommandRefs[id][slot];
    if (DrawCommand::isAlive(drawCommand) && state.heldBytes.empty())
    {
      noteRegionRead(state, data.batchRegions[id][slot]);
      updatePassUniformOffsets(data, id, drawCommand, p_CameraIndex);
      SOA_RES(DrawCommand, descVertexCount, drawCommand) = count;
      Foundation::Vector<uint64_t>& vertexOffsets = SOA_RES(DrawCommand, vkVertexBufferOffsets, drawCommand);
      // The offset is in bytes from the start of the buffer: region 2 begins at twice the region
      // size. It is set per draw because the region in use can differ between frames.
      if (!vertexOffsets.empty())
        vertexOffsets[0] = uint64_t(data.batchRegions[id][slot]) * kBatchRegionSize;
      // Bound every time: the instance draws before may have left another pipeline.
      Ref lastPipeline;
      DrawCommandDispatcher::recordDrawCommand(p_CommandBuffer, drawCommand, lastPipeline);
    }
    // The count and the held bytes are reset together; the subtraction above relies on the two
    // matching.
    count = 0u;
    state.heldBytes.clear();
  }
}

bool hasBatchVertices(uint32_t p_Id)
{
  for (const uint32_t count : DebugGeometryPool::ms_Data.batchVertexCounts[p_Id])
    if (count != 0u)
      return true;
  return false;
}
} // namespace

const RenderPassFrameType& frameType()
{
  static const RenderPassFrameType s_FrameType("Debug Geometry", "Render Pass Debug Geometry", "Render Debug Geometry Pass");
  return s_FrameType;
}

// Shapes are collected and probe commands made before the frame opens; all drawing then happens in
// one secondary buffer. The early returns differ: an inactive pass or a frame that does not record
// leaves the batches alone, while a missing command buffer or framebuffer discards everything
// queued.
void render(Ref p_PassRef, uint8_t p_CameraIndex, float /*p_DeltaTime*/)
{
  const RenderPassFrameType& s_FrameType = frameType();
  if (!DebugGeometryPool::checkRef(p_PassRef))
    return;
  DebugGeometryData& data = DebugGeometryPool::ms_Data;
  const uint32_t id = p_PassRef.d.id;
  // A skipped pass keeps what was queued for it.
  if ((!System::ms_RenderToWindows && data.swapchainName[id] != 0u) || (data.passFlags[id] & kPassInactive) != 0u)
    return;

  const uint16_t flags = effectiveFlags(data.descFlags[id], data.flagMasks[id]);
  Foundation::Vector<DebugShapeInstance>& queue = data.queuedInstances[id];
  // This must come before collectSceneResources, or the shapes it adds would be lost. Triangle
  // batches are not affected by the flag.
  if ((flags & kFlagKeepQueued) == 0u)
    queue.clear();
  collectSceneResources(p_PassRef, p_CameraIndex, flags);
  createProbeSphereDrawCommands(id, Foundation::NameTable::copyString(data.descName[id]).c_str());

  const RenderPassFrame frame = RenderPassFrame::open<DebugGeometryPool>(s_FrameType, p_PassRef);
  if (!frame.records())
    return;

  const bool clears = (data.passFlags[id] & kPassClearsOutputs) != 0u;
  // A pass that clears its outputs goes on even with nothing to draw, because the clear happens
  // when the render pass begins. The selection is tested on its own since probe spheres never
  // enter the queue.
  if (!clears && !hasBatchVertices(id) && ms_SelectedResources.empty() && queue.empty())
    return;

  const VkCommandBuffer commandBuffer = frame.commandBuffer();
  const Ref framebufferRef = passFramebuffer(data, id);
  if (commandBuffer == VK_NULL_HANDLE || !Framebuffer::isAlive(framebufferRef))
  {
    // Nothing can be recorded, so the shapes, counts and held bytes are dropped together instead
    // of piling up for the next frame.
    queue.clear();
    data.batchVertexCounts[id].fill(0u);
    for (FrameRegionState& state : data.batchRegionStates[id])
      state.heldBytes.clear();
    return;
  }

  publishPassUniformData(data, id);
  // With secondary contents the primary buffer may not record draws inside this subpass, only
  // execute secondary buffers. That is why everything below goes into the secondary one.
  beginPassRenderPass(commandBuffer, data, id, framebufferRef, VK_SUBPASS_CONTENTS_SECONDARY_COMMAND_BUFFERS);
  uint16_t secondary = CommandBufferManagerVulkan::kInvalidEntry;
  {
    // The lock covers the allocation alone; recording runs without it.
    std::lock_guard<std::mutex> lock(CommandBufferManagerVulkan::getAllocationMutex());
    secondary = CommandBufferManagerVulkan::allocateSecondaryCommandBuffer(0u, DeviceQueueHint::kGraphicsAndCompute);
  }
  // Without a secondary buffer the render pass is still begun and ended, so its clears take
  // effect, and the queued shapes are dropped below.
  if (secondary != CommandBufferManagerVulkan::kInvalidEntry)
  {
    {
      TESSELR_PROFILE_SCOPE("Renderer", "beginSecondaryCommandBuffer", 0x80ff00ffu);
      CommandBufferManagerVulkan::beginSecondaryCommandBuffer(secondary, data.renderPassResourceRef[id], framebufferRef);
    }
    const VkCommandBuffer secondaryBuffer = CommandBufferManagerVulkan::getCommandBuffer(secondary);
    // A secondary buffer does not inherit dynamic state from the primary, so it is set here before
    // the first draw.
    DrawCommandDispatcher::setDynamicState(secondaryBuffer, framebufferRef, data.descStencilRef[id]);

    const bool hasView = p_CameraIndex < System::ms_FrustumSets.size() && System::ms_FrustumSets[p_CameraIndex].frustumCount != 0u;
    // The camera's first frustum serves as the view index for the per-view offsets; a camera
    // without frustums falls back to view 0.
    InstanceRecording recording = {secondaryBuffer, hasView ? System::ms_FrustumSets[p_CameraIndex].frustumIndices[0] : uint16_t(0u),
                                   Ref(), 0u};
    // Probe spheres come first, then queued shapes, both through the same recording so that the
    // pipeline state carries over. Batches follow with their own.
    if ((flags & kFlagSelectedProbeSpheres) != 0u)
      recordProbeSpheres(recording, id);
    recordQueuedInstances(recording, queue);
    recordBatches(secondaryBuffer, p_PassRef, p_CameraIndex);
    if (recording.skipped != 0u)
      Logging::logMessage(Logging::kWarning,
                          "Render pass '%s' skipped %u debug shapes (mesh or material missing, or no per-instance "
                          "memory left)...",
                          frame.passNameText().c_str(), recording.skipped);
    {
      TESSELR_PROFILE_SCOPE("Renderer", "endSecondaryCommandBuffer", 0x80ff00ffu);
      // Recording must be ended before the buffer can be executed from the primary one.
      CommandBufferManagerVulkan::endSecondaryCommandBuffer(secondary);
    }
    TESSELR_PROFILE_SCOPE("Renderer", "chainCommandBuffers", 0x80ff00ffu);
    CommandBufferManagerVulkan::executeSecondaryCommandBuffers(frame.commandBufferIndex(), &secondary, 1u);
  }
  vkCmdEndRenderPass(commandBuffer);
  // The shapes are used up by this frame. Whatever the next one shows must be queued or collected
  // again.
  queue.clear();
  data.batchVertexCounts[id].fill(0u);
}
} // namespace Tessel::Renderer::RenderPasses::DebugGeometry
