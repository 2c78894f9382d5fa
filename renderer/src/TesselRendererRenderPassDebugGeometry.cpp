// The DebugGeometry pass: set-up, teardown and the queueing of shapes and triangles.

#include "TesselRendererRenderPassDebugGeometry.h"

#include "TesselRendererFoundationName.h"
#include "TesselRendererLogging.h"
#include "TesselRendererRenderPassBase.h"
#include "TesselRendererRenderPassFullscreenDraw.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesDrawCommand.h"
#include "TesselRendererResourcesGpuProgram.h"
#include "TesselRendererResourcesMaterial.h"
#include "TesselRendererResourcesMesh.h"
#include "TesselRendererResourcesParticleData.h"
#include "TesselRendererSettings.h"
#include "TesselRendererStatesVulkan.h"
#include "TesselRendererSystem.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererVulkanState.h"
#include "TesselParticleSystemEmitter.h"
#include "renderpasses/TesselRendererRenderPassModules.h"

#include <cmath>
#include <cstring>

namespace Tessel::Renderer::RenderPasses::DebugGeometry
{
// Shared by the DebugGeometry passes and their batch slots, so one full batch also silences the
// others for the interval. Starting at 0, it lets the first warning through only once the frame
// counter has passed kBatchWarningInterval.
uint32_t lastBatchWarningFrame = 0u;

namespace
{
using DebugGeometryPool = PassPool<DebugGeometryData>;
using namespace Resources;

// The alpha of 0.2 keeps nested shapes visible through each other. The outer and inner shades tell
// two nested shapes of one resource apart, such as the full radius and the radius reduced by the
// fade range.
const glm::vec4 kGreyOuter(0.5f, 0.5f, 0.5f, 0.2f);
const glm::vec4 kGreyInner(0.75f, 0.75f, 0.75f, 0.2f);
const glm::vec4 kWhite(1.0f, 1.0f, 1.0f, 0.2f);
const glm::vec4 kBlueOuter(0.5f, 0.5f, 1.0f, 0.2f);
const glm::vec4 kBlueInner(0.75f, 0.75f, 1.0f, 0.2f);
const glm::vec4 kEmitterColor(1.0f, 0.42745098f, 0.42745098f, 0.2f);
// The same red as the fill but opaque, so that the wires of a mesh emitter stand out against its
// translucent body.
const glm::vec4 kEmitterOutlineColor(1.0f, 0.42745098f, 0.42745098f, 1.0f);

struct BatchSlotStates
{
  DepthStencilState depthStencil;
  RasterizationState rasterization;
};
// The order is the slot number that drawTriangle computes: wireframe counts 2 and no depth test
// counts 1. A triangle with both flags lands in slot 3, the last row. Reordering rows without
// changing that formula would draw triangles with the wrong states.
const BatchSlotStates kBatchSlotStates[kDebugBatchSlotCount] = {
    {DepthStencilState::kDefaultNoWrite, RasterizationState::kDoubleSided},
    {DepthStencilState::kDefaultNoDepthTestAndWrite, RasterizationState::kDoubleSided},
    {DepthStencilState::kDefaultNoWrite, RasterizationState::kWireframe},
    {DepthStencilState::kDefaultNoDepthTestAndWrite, RasterizationState::kWireframe},
};

// The pass checks every queueing operation starts with; false when the pass takes nothing.
bool passTakesShapes(Ref p_RenderPassRef)
{
  // This has to come first, because the id of a Ref that fails the check must not be used as an
  // index into the columns.
  if (!DebugGeometryPool::checkRef(p_RenderPassRef))
    return false;
  const DebugGeometryData& data = DebugGeometryPool::ms_Data;
  const uint32_t id = p_RenderPassRef.d.id;
  // The name is copied out of the table only while validation is on, so ordinary queueing calls do
  // not pay for the string.
  if (Settings::getFlags().validationEnabled != 0u)
    System::setValidationContext(Foundation::NameTable::copyString(data.descName[id]).c_str());
  // A swapchain name of 0 means that the pass is not tied to a window, so such a pass still takes
  // shapes while rendering to windows is off.
  if (!System::ms_RenderToWindows && data.swapchainName[id] != 0u)
    return false;
  return (data.passFlags[id] & kPassInactive) == 0u;
}

// Common end of the mesh-based shapes: it picks the mesh and material and appends one instance to
// the pass's queue. The default mesh name is looked up only when no valid mesh is given, so it may
// be null when p_MeshRef is valid. A name that is not found yields an invalid Ref, which is queued
// as it is.
void queueShape(Ref p_RenderPassRef, const char* p_DefaultMesh, Ref p_MaterialRef, Ref p_MeshRef, const glm::vec4& p_Color,
                const glm::mat4& p_Transform)
{
  const Ref mesh = p_MeshRef.isValid() ? p_MeshRef : findNamedResource(Mesh::ms_NameResourceMap, p_DefaultMesh);
  // An unset pass Ref leaves quietly here, before passTakesShapes runs its own check on it.
  if (!p_RenderPassRef.isValid())
    return;
  const Ref material = p_MaterialRef.isValid() ? p_MaterialRef
                                               : findNamedResource(Material::ms_NameResourceMap, "renderer_debug_geometry");
  if (!passTakesShapes(p_RenderPassRef))
    return;
  DebugGeometryPool::ms_Data.queuedInstances[p_RenderPassRef.d.id].push_back({mesh, material, p_Color, p_Transform});
}

// Returns the name for log messages, or "<unnamed>" when the description is null, is not an object
// or has no string under "name". The returned pointer belongs to p_Storage, so that string must
// outlive it and stay unchanged.
const char* passNameText(const Foundation::JsonValue* p_Description, Foundation::String& p_Storage)
{
  p_Storage = "<unnamed>";
  if (p_Description != nullptr && p_Description->IsObject())
  {
    const auto name = p_Description->FindMember("name");
    if (name != p_Description->MemberEnd() && name->value.IsString())
      p_Storage = name->value.GetString();
  }
  return p_Storage.c_str();
}

// Only writes the message. The caller still has to remove the render function, which is what makes
// the step actually be skipped.
void logNotCreated(const char* p_PassName, const char* p_Reason)
{
  Logging::logMessage(Logging::kError, "Render pass '%s' is not created (%s), its step is skipped...", p_PassName, p_Reason);
}

// The four batch buffers, pipelines and draw commands of a pass; false after the message when a
// pool is exhausted (what was made stays in the columns for the deinit).
bool createBatchResources(Ref p_PassRef, const char* p_PassName)
{
  DebugGeometryData& data = DebugGeometryPool::ms_Data;
  const uint32_t id = p_PassRef.d.id;

  const Ref vertexProgram = GpuProgram::findByName(Foundation::Name("debug_line.vert"));
  const Ref fragmentProgram = GpuProgram::findByName(Foundation::Name("debug_line.frag"));

  // The order of creation follows the references: pipelines need the layout, and draw commands
  // need the pipelines and the buffers.
  const Ref layout = PipelineLayout::createResource(Foundation::Name("DebugGeometry"));
  // Each Ref goes into its column before it is tested, here and in the loops below. After a
  // failure halfway, deinit then finds what was made, and the slots not reached still hold the
  // invalid Refs from init.
  data.pipelineLayoutRef[id] = layout;
  if (!layout.isValid())
  {
    logNotCreated(p_PassName, "no PipelineLayout resource is left");
    return false;
  }
  // Reflection fills the binding list from the two programs, so it has to start without entries.
  SOA_RES(PipelineLayout, descResourceBindings, layout).clear();
  GpuProgram::reflectResourceBindings(layout, RefList{vertexProgram, fragmentProgram}, 8u);
  RefList layouts(1u, layout);
  PipelineLayout::createInternalResources(layouts);

  RefList buffers;
  for (uint32_t slot = 0u; slot < kDebugBatchSlotCount; ++slot)
  {
    const Ref buffer = Buffer::createResource(Foundation::Name("BatchVertexBuffer"));
    data.batchVertexBufferRefs[id][slot] = buffer;
    if (!buffer.isValid())
    {
      logNotCreated(p_PassName, "no Buffer resource is left");
      return false;
    }
    SOA_RES(Buffer, descBufferType, buffer) = BufferType::kVertex;
    SOA_RES(Buffer, descMemoryPoolType, buffer) = uint8_t(Memory::GpuMemoryUsage::kStagingBuffers);
    SOA_RES(Buffer, descMemoryPoolTag, buffer) = uint8_t(Memory::GpuMemoryLifetime::kResolutionDependent);
    // One region per frame in flight: the CPU never writes what the previous frame still draws.
    SOA_RES(Buffer, descSizeInBytes, buffer) = kBatchRegionSize * System::ms_MultiBufferingBufferCount;
    buffers.push_back(buffer);
  }
  // Memory can be mapped only after this call has created the buffers. The pointers fetched next
  // are kept for the life of the pass, and drawTriangle writes through them directly.
  Buffer::createInternalResources(buffers);
  for (uint32_t slot = 0u; slot < kDebugBatchSlotCount; ++slot)
  {
    void* mapped = Buffer::getMappedMemory(buffers[slot]);
    TESSELR_ASSERT(mapped != nullptr && "Memory is not mappable");
    data.batchMappedMemory[id][slot] = static_cast<uint8_t*>(mapped);
  }

  // The layout has to match what drawTriangle writes for a vertex: three floats of position
  // followed by one packed 32-bit colour.
  const Ref lineLayout = findNamedResource(VertexLayout::ms_NameResourceMap, "Line");
  RefList pipelines;
  for (uint32_t slot = 0u; slot < kDebugBatchSlotCount; ++slot)
  {
    const Ref pipeline = Pipeline::createResource(Foundation::Name("DebugGeometry"));
    data.batchPipelineRefs[id][slot] = pipeline;
    if (!pipeline.isValid())
    {
      logNotCreated(p_PassName, "no Pipeline resource is left");
      return false;
    }
    SOA_RES(Pipeline, descVertexGpuProgramRef, pipeline) = vertexProgram;
    SOA_RES(Pipeline, descFragmentGpuProgramRef, pipeline) = fragmentProgram;
    // A Vulkan pipeline is built against a render pass, which is why init refuses a pass without
    // outputs before it gets here.
    SOA_RES(Pipeline, descRenderPassRef, pipeline) = data.renderPassResourceRef[id];
    SOA_RES(Pipeline, descPipelineLayoutRef, pipeline) = layout;
    SOA_RES(Pipeline, descDepthStencilState, pipeline) = kBatchSlotStates[slot].depthStencil;
    SOA_RES(Pipeline, descBlendStates, pipeline).assign(1u, BlendState::kAlphaBlend);
    SOA_RES(Pipeline, descRasterizationState, pipeline) = kBatchSlotStates[slot].rasterization;
    SOA_RES(Pipeline, descVertexLayoutRef, pipeline) = lineLayout;
    // Although the programs and the layout are named after lines, the vertices are read in threes
    // as triangles. The wireframe look of slots 2 and 3 comes from the rasterization state alone.
    SOA_RES(Pipeline, descInputAssemblyState, pipeline) = InputAssemblyState::kTriangleList;
    pipelines.push_back(pipeline);
  }
  Pipeline::createInternalResources(pipelines);

  RefList drawCommands;
  for (uint32_t slot = 0u; slot < kDebugBatchSlotCount; ++slot)
  {
    const Ref drawCommand = DrawCommand::create(Foundation::Name(data.descName[id]));
    data.batchDrawCommandRefs[id][slot] = drawCommand;
    if (!drawCommand.isValid())
    {
      logNotCreated(p_PassName, "no DrawCommand resource is left");
      return false;
    }
    SOA_RES(DrawCommand, pipelineRef, drawCommand) = pipelines[slot];
    // No triangle is queued yet, so the command starts out drawing nothing.
    SOA_RES(DrawCommand, descVertexCount, drawCommand) = 0u;
    SOA_RES(DrawCommand, descVertexBufferRefs, drawCommand).push_back(buffers[slot]);
    for (const FullscreenUniformBinding& binding : kFullscreenUniformBindings)
    {
      // A name of 0 means that the pass asks for no uniform data in this slot, so nothing is bound
      // for it.
      if (passUniformDataName(data, id, binding.slot) == 0u)
        continue;
      // A buffer the uniform manager lacks is the binding's own report.
      DrawCommand::bindBuffer(drawCommand, Foundation::Name(binding.bindingName), uint8_t(binding.programType),
                              passUniformBuffer(binding.slot), binding.dynamicOffsetSlot, 2048u, 0u);
    }
    drawCommands.push_back(drawCommand);
  }
  DrawCommand::createInternalResources(drawCommands);
  return true;
}
} // namespace

// Builds translation * rotation * scale column by column, so the scale acts along the shape's
// local axes. The quaternion must have unit length, since it is not normalised here. A quarter
// turn about Y (w = y = 0.7071) with unit scale gives a first column of about (0, 0, -1): local X
// then points along -Z.
glm::mat4 modelMatrix(const glm::vec3& p_Position, const glm::quat& p_Orientation, const glm::vec3& p_Scale)
{
  const float x = p_Orientation.x;
  const float y = p_Orientation.y;
  const float z = p_Orientation.z;
  const float w = p_Orientation.w;
  glm::mat4 m(1.0f);
  m[0] = glm::vec4(1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + w * z), 2.0f * (x * z - w * y), 0.0f) * p_Scale.x;
  m[1] = glm::vec4(2.0f * (x * y - w * z), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + w * x), 0.0f) * p_Scale.y;
  m[2] = glm::vec4(2.0f * (x * z + w * y), 2.0f * (y * z - w * x), 1.0f - 2.0f * (x * x + y * y), 0.0f) * p_Scale.z;
  m[3] = glm::vec4(p_Position, 1.0f);
  return m;
}

// Packs alpha, red, green and blue from the highest byte to the lowest, cutting off fractions
// instead of rounding. Grey 0.5 with alpha 0.2 gives 127 and 51, so 0x337F7F7F. Values outside 0
// to 1 wrap instead of clamping: 1.5 becomes 382, and its low byte is 126. The step through
// int64_t keeps negative values defined, as a direct cast to unsigned would not.
uint32_t packBatchColor(const glm::vec4& p_Color)
{
  const auto channel = [](float p_Value) { return uint32_t(int64_t(p_Value * 255.0f)) & 0xFFu; };
  return channel(p_Color.a) << 24u | channel(p_Color.r) << 16u | channel(p_Color.g) << 8u | channel(p_Color.b);
}

// Masks can only take bits away, and their order does not matter. Flags 0x7 with masks 0x5 and 0x3
// leave 0x1; without masks the description's flags come back unchanged.
uint16_t effectiveFlags(uint16_t p_DescFlags, const Foundation::HashMap<uint32_t, uint16_t>& p_Masks)
{
  uint16_t flags = p_DescFlags;
  for (const auto& mask : p_Masks)
    flags = uint16_t(flags & mask.second);
  return flags;
}

// Hashes the bytes of the Ref, so an instance keeps its colour from frame to frame without storing
// it. The lowest three bytes of the hash become red, green and blue, scaled by 1/255. Bytes are
// added as signed values, so 0xFF counts as -1; changing that would change the colours.
glm::vec4 meshInstanceColor(Ref p_MeshInstanceRef)
{
  uint8_t bytes[sizeof(Ref)];
  memcpy(bytes, &p_MeshInstanceRef, sizeof(bytes));
  uint32_t h = 5381u;
  for (const uint8_t byte : bytes)
    h = h * 33u + uint32_t(int32_t(int8_t(byte)));
  return glm::vec4(float(h & 0xFFu) * 0.003921569f, float((h >> 8u) & 0xFFu) * 0.003921569f,
                   float((h >> 16u) & 0xFFu) * 0.003921569f, 0.2f);
}

// A missing name is an ordinary result, an invalid Ref without any message, so callers that need
// the resource must test for it.
Ref findNamedResource(const Foundation::HashMap<uint32_t, Ref>& p_NameMap, const char* p_Name)
{
  const auto it = p_NameMap.find(Foundation::Name(p_Name).m_Hash);
  return it != p_NameMap.end() ? it->second : Ref();
}

// Grants one warning per interval and records the frame only when it does. A difference of exactly
// kBatchWarningInterval is still refused. The unsigned subtraction survives a wrap of the counter:
// from 0xFFFFFFF0 to 0x10 it gives 32.
bool takeBatchWarningFrame(uint32_t p_FrameCounter, uint32_t& p_LastWarningFrame)
{
  if (p_FrameCounter - p_LastWarningFrame <= kBatchWarningInterval)
    return false;
  p_LastWarningFrame = p_FrameCounter;
  return true;
}

// ---- Shapes -------------------------------------------------------------------------------------
void drawCube(Ref p_RenderPassRef, const float (&p_Box)[6], const glm::vec3& p_Offset, const glm::quat& p_Orientation,
              const glm::vec4& p_Color, Ref p_MaterialRef, Ref p_MeshRef)
{
  // The six floats are the centre followed by the half extents, not two corners.
  const glm::vec3 position(p_Box[0], p_Box[1], p_Box[2]);
  const glm::vec3 halfExtents(p_Box[3], p_Box[4], p_Box[5]);
  const glm::mat4 rotation = modelMatrix(glm::vec3(0.0f), p_Orientation, kUnitScale);
  // The offset is given in the cube's own axes, so it is rotated before being added to the world
  // position.
  const glm::vec3 centre = position + glm::vec3(rotation * glm::vec4(p_Offset, 0.0f));
  // Half extents are doubled because the scale covers the full edge: (1, 2, 3) becomes a scale of
  // (2, 4, 6), which suits a cube mesh one unit wide.
  queueShape(p_RenderPassRef, "renderer_procedural_cube", p_MaterialRef, p_MeshRef, p_Color,
             modelMatrix(centre, p_Orientation, halfExtents * 2.0f));
}

void drawCone(Ref p_RenderPassRef, const glm::vec3& p_Position, const glm::quat& p_Orientation, float p_Angle,
              float p_Length, const glm::vec4& p_Color, Ref p_MaterialRef, Ref p_MeshRef)
{
  // The angle is in radians and runs from the axis to the side, so it is half the opening. At 45
  // degrees and length 2 the radius is 2; towards 90 degrees it grows without limit.
  const float radius = p_Length * std::tan(p_Angle);
  queueShape(p_RenderPassRef, "renderer_procedural_cone", p_MaterialRef, p_MeshRef, p_Color,
             modelMatrix(p_Position, p_Orientation, glm::vec3(radius, p_Length, radius)));
}

// The half height goes into the Y scale undoubled, unlike the extents of drawCube, so a caller
// with a full height has to halve it first.
void drawCylinder(Ref p_RenderPassRef, const glm::vec3& p_Position, const glm::quat& p_Orientation, float p_HalfHeight,
                  float p_Radius, const glm::vec4& p_Color, Ref p_MaterialRef, Ref p_MeshRef)
{
  queueShape(p_RenderPassRef, "renderer_procedural_cylinder", p_MaterialRef, p_MeshRef, p_Color,
             modelMatrix(p_Position, p_Orientation, glm::vec3(p_Radius, p_HalfHeight, p_Radius)));
}

// The sphere's xyz is the centre and w the radius, which multiplies the scale per axis. With a
// radius of 1 the scale alone gives the three radii, as the fog volumes use it.
void drawHemisphere(Ref p_RenderPassRef, const glm::vec4& p_Sphere, const glm::vec4& p_Color, const glm::vec3& p_Scale,
                    const glm::quat& p_Orientation, Ref p_MaterialRef, Ref p_MeshRef)
{
  queueShape(p_RenderPassRef, "renderer_procedural_hemisphere", p_MaterialRef, p_MeshRef, p_Color,
             modelMatrix(glm::vec3(p_Sphere), p_Orientation, p_Sphere.w * p_Scale));
}

void drawSphere(Ref p_RenderPassRef, const glm::vec4& p_Sphere, const glm::vec4& p_Color, const glm::vec3& p_Scale,
                const glm::quat& p_Orientation, Ref p_MaterialRef, Ref p_MeshRef)
{
  queueShape(p_RenderPassRef, "renderer_procedural_sphere", p_MaterialRef, p_MeshRef, p_Color,
             modelMatrix(glm::vec3(p_Sphere), p_Orientation, p_Sphere.w * p_Scale));
}

void drawPlane(Ref p_RenderPassRef, const glm::vec3& p_Position, const glm::quat& p_Orientation, const glm::vec3& p_Scale,
               const glm::vec4& p_Color, Ref p_MaterialRef, Ref p_MeshRef)
{
  queueShape(p_RenderPassRef, "renderer_procedural_plane", p_MaterialRef, p_MeshRef, p_Color,
             modelMatrix(p_Position, p_Orientation, p_Scale));
}

// Queues three separate shapes. The half height covers only the cylinder, and each cap adds the
// radius: half height 1 and radius 0.5 make a capsule 3 units long.
void drawCapsule(Ref p_RenderPassRef, const glm::vec3& p_Position, const glm::quat& p_Orientation, float p_HalfHeight,
                 float p_Radius, const glm::vec4& p_Color)
{
  // The second column of the rotation is the local Y axis in world space, along which the caps are
  // moved to the cylinder's ends.
  const glm::vec3 axis(modelMatrix(glm::vec3(0.0f), p_Orientation, kUnitScale)[1]);
  drawCylinder(p_RenderPassRef, p_Position, p_Orientation, p_HalfHeight, p_Radius, p_Color, Ref(), Ref());
  drawHemisphere(p_RenderPassRef, glm::vec4(p_Position + axis * p_HalfHeight, p_Radius), p_Color, kUnitScale, p_Orientation,
                 Ref(), Ref());
  // The lower cap is the upper one turned half about local X, so that it faces along -Y.
  const glm::quat halfTurnX(std::cos(float(M_PI) * 0.5f), 1.0f, 0.0f, 0.0f);
  // The half turn stands on the right of the product, so it acts in the capsule's local space
  // before the orientation does.
  drawHemisphere(p_RenderPassRef, glm::vec4(p_Position - axis * p_HalfHeight, p_Radius), p_Color, kUnitScale,
                 p_Orientation * halfTurnX, Ref(), Ref());
}

// Bypasses the instance queue and writes three vertices into the batch of the slot its flags
// select. A full batch drops the whole triangle, so the vertex count stays a multiple of three.
void drawTriangle(Ref p_RenderPassRef, const glm::vec3& p_Vertex0, const glm::vec3& p_Vertex1, const glm::vec3& p_Vertex2,
                  const glm::vec4& p_Color, uint32_t p_Flags)
{
  if (!passTakesShapes(p_RenderPassRef))
    return;
  DebugGeometryData& data = DebugGeometryPool::ms_Data;
  const uint32_t id = p_RenderPassRef.d.id;
  // This relies on the wireframe flag being bit 0 and the no-depth-test flag bit 1: the first is
  // doubled to 2, the second shifted down to 1.
  const uint32_t slot = 2u * (p_Flags & kTriangleWireframe) + ((p_Flags & kTriangleNoDepthTest) >> 1u);
  uint32_t& count = data.batchVertexCounts[id][slot];
  uint8_t* const mapped = data.batchMappedMemory[id][slot];
  // A null pointer, as left by deinit, takes the same path as a full batch, so nothing is written
  // through it.
  if (count + 3u > kBatchVertexCapacity || mapped == nullptr)
  {
    if (takeBatchWarningFrame(System::ms_FrameCounter, lastBatchWarningFrame))
      Logging::logMessage(Logging::kWarning, "%s", "Batch memory exhausted!");
    return;
  }
  // Between frames both regions may still be read: the triangle then waits in CPU memory.
  FrameRegionState& state = data.batchRegionStates[id][slot];
  // The count includes triangles still held in CPU memory, so their bytes are taken off to get
  // what is already in the mapped region. With 16-byte vertices, 6 vertices and 48 held bytes
  // leave 96 - 48 = 48.
  size_t written = size_t(count) * kBatchVertexSize - state.heldBytes.size();
  const uint32_t color = packBatchColor(p_Color);
  uint8_t* vertex = regionAppendTarget(state, data.batchRegions[id][slot], written, mapped, kBatchRegionSize, 3u * kBatchVertexSize);
  for (const glm::vec3* position : {&p_Vertex0, &p_Vertex1, &p_Vertex2})
  {
    memcpy(vertex, position, sizeof(glm::vec3));
    memcpy(vertex + sizeof(glm::vec3), &color, sizeof(color));
    vertex += kBatchVertexSize;
  }
  // Raised only after the vertices are in place, because the append position above was computed
  // from the old count.
  count += 3u;
}

// ---- Lists of resources -------------------------------------------------------------------------
void _drawDecals(Ref p_RenderPassRef, const RefList& p_Refs)
{
  for (const Ref ref : p_Refs)
  {
    if (!Decal::checkRef(ref))
      continue;
    const glm::vec3 p = SOA_RES(Decal, descPosition, ref);
    const float r = SOA_RES(Decal, descMaxDistance, ref);
    const float f = SOA_RES(Decal, descFadeRange, ref);
    const glm::vec3 e = SOA_RES(Decal, descHalfExtents, ref);
    const glm::quat q = SOA_RES(Decal, descRotation, ref);
    drawSphere(p_RenderPassRef, glm::vec4(p, r), kGreyOuter, kUnitScale, kIdentityOrientation, Ref(), Ref());
    // The fade range is a fraction of the radius: radius 10 and range 0.25 put the inner sphere at
    // 7.5. A range of 0 makes both spheres coincide.
    drawSphere(p_RenderPassRef, glm::vec4(p, r - r * f), kGreyInner, kUnitScale, kIdentityOrientation, Ref(), Ref());
    // The box is drawn shifted down by its half height along its own Y axis, so the decal's
    // position is the middle of its top face, not its centre.
    const float box[6] = {p.x, p.y, p.z, e.x, e.y, e.z};
    // Twice: the box reads twice as opaque as the spheres around it.
    for (int i = 0; i < 2; ++i)
      drawCube(p_RenderPassRef, box, glm::vec3(0.0f, -e.y, 0.0f), q, kWhite, Ref(), Ref());
  }
}

void _drawFogVolumes(Ref p_RenderPassRef, const RefList& p_Refs)
{
  for (const Ref ref : p_Refs)
  {
    if (!FogVolume::checkRef(ref))
      continue;
    const glm::vec3 p = SOA_RES(FogVolume, descPosition, ref);
    const float r = SOA_RES(FogVolume, descMaxDistance, ref);
    const float f = SOA_RES(FogVolume, descFadeRange, ref);
    const glm::vec3 e = SOA_RES(FogVolume, descHalfExtents, ref);
    const glm::quat q = SOA_RES(FogVolume, descRotation, ref);
    // Takes the volume's own colour but the fixed alpha of the other debug shapes, so that it
    // stays translucent.
    const glm::vec4 color(SOA_RES(FogVolume, descColor, ref), 0.2f);
    drawSphere(p_RenderPassRef, glm::vec4(p, r), kGreyOuter, kUnitScale, kIdentityOrientation, Ref(), Ref());
    drawSphere(p_RenderPassRef, glm::vec4(p, r - r * f), kGreyInner, kUnitScale, kIdentityOrientation, Ref(), Ref());
    // The two distance spheres are already queued at this point, so a volume with another shape
    // value still shows those.
    switch (SOA_RES(FogVolume, descShape, ref))
    {
    case 0u:
    {
      const float box[6] = {p.x, p.y, p.z, e.x, e.y, e.z};
      drawCube(p_RenderPassRef, box, glm::vec3(0.0f), q, color, Ref(), Ref());
      break;
    }
    case 1u:
      // With radius 1 the half extents act as the radii, which turns the sphere into an ellipsoid
      // rotated with the volume.
      drawSphere(p_RenderPassRef, glm::vec4(p, 1.0f), color, e, q, Ref(), Ref());
      break;
    case 2u:
      drawHemisphere(p_RenderPassRef, glm::vec4(p, 1.0f), color, e, q, Ref(), Ref());
      break;
    default:
      break;
    }
  }
}

// Draws only the probe's own volume, a box or its bounding sphere, without distance spheres.
// Probes of another kind leave no mark.
void _drawIrradianceProbes(Ref p_RenderPassRef, const RefList& p_Refs)
{
  for (const Ref ref : p_Refs)
  {
    if (!IrradianceProbe::checkRef(ref))
      continue;
    const uint8_t shape = SOA_RES(IrradianceProbe, descKind, ref);
    if (shape == 0u)
    {
      const glm::vec3 p = SOA_RES(IrradianceProbe, descPosition, ref);
      const glm::vec3 e = SOA_RES(IrradianceProbe, descHalfExtents, ref);
      const float box[6] = {p.x, p.y, p.z, e.x, e.y, e.z};
      drawCube(p_RenderPassRef, box, glm::vec3(0.0f), SOA_RES(IrradianceProbe, descRotation, ref), kBlueOuter, Ref(), Ref());
    }
    else if (shape == 1u)
      drawSphere(p_RenderPassRef, SOA_RES(IrradianceProbe, boundingSphere, ref), kBlueOuter, kUnitScale, kIdentityOrientation, Ref(),
                 Ref());
  }
}

void _drawSpecularProbes(Ref p_RenderPassRef, const RefList& p_Refs)
{
  for (const Ref ref : p_Refs)
  {
    if (!SpecularProbe::checkRef(ref))
      continue;
    const glm::vec3 p = SOA_RES(SpecularProbe, descPosition, ref);
    const float r = SOA_RES(SpecularProbe, descMaxDistance, ref);
    const float f = SOA_RES(SpecularProbe, descFadeRange, ref);
    // Factor from the outer volume to the inner one: a scalar of 0.25 gives 0.75, so a half extent
    // of 4 shrinks to 3. The box and the sphere below both use it.
    const float k = 1.0f - SOA_RES(SpecularProbe, descProbeScalarB, ref);
    drawSphere(p_RenderPassRef, glm::vec4(p, r), kGreyOuter, kUnitScale, kIdentityOrientation, Ref(), Ref());
    drawSphere(p_RenderPassRef, glm::vec4(p, r - r * f), kGreyInner, kUnitScale, kIdentityOrientation, Ref(), Ref());
    const uint8_t shape = SOA_RES(SpecularProbe, descShape, ref);
    if (shape == 0u)
    {
      const glm::vec3 e = SOA_RES(SpecularProbe, descHalfExtents, ref);
      const glm::quat q = SOA_RES(SpecularProbe, descRotation, ref);
      const float outer[6] = {p.x, p.y, p.z, e.x, e.y, e.z};
      const float inner[6] = {p.x, p.y, p.z, k * e.x, k * e.y, k * e.z};
      drawCube(p_RenderPassRef, outer, glm::vec3(0.0f), q, kBlueOuter, Ref(), Ref());
      drawCube(p_RenderPassRef, inner, glm::vec3(0.0f), q, kBlueInner, Ref(), Ref());
    }
    else if (shape == 1u)
    {
      const glm::vec4 s = SOA_RES(SpecularProbe, boundingSphere, ref);
      drawSphere(p_RenderPassRef, s, kBlueOuter, kUnitScale, kIdentityOrientation, Ref(), Ref());
      drawSphere(p_RenderPassRef, glm::vec4(glm::vec3(s), k * s.w), kBlueInner, kUnitScale, kIdentityOrientation, Ref(), Ref());
    }
  }
}

void _drawEmitterInstances(Ref p_RenderPassRef, const RefList& p_Refs)
{
  using ParticleSystem::Emitter;
  using ParticleSystem::EmitterInstance;
  for (const Ref ref : p_Refs)
  {
    // A destroyed instance is passed over without a report.
    if (!EmitterInstance::isAlive(ref) || !EmitterInstance::isCompatible(ref))
      continue;
    // The emitter supplies the type and dimensions, while the instance supplies the place and
    // rotation.
    const Tessel::Foundation::Ref emitter = SOA_RES(EmitterInstance, emitterRef, ref);
    const glm::vec3 p = SOA_RES(EmitterInstance, worldPosition, ref);
    const glm::quat q = SOA_RES(EmitterInstance, worldRotation, ref);
    // Types 8 to 13 are drawn like types 0 to 5. A type that is not listed draws nothing.
    switch (Emitter::getEmitterType(emitter))
    {
    case 0u:
    case 1u:
    case 8u:
    case 9u:
      drawSphere(p_RenderPassRef, glm::vec4(p, Emitter::getRadius(emitter)), kEmitterColor, kUnitScale, kIdentityOrientation, Ref(),
                 Ref());
      break;
    case 2u:
    case 3u:
    case 10u:
    case 11u:
    {
      const glm::vec3 lo = Emitter::getBoxMin(emitter);
      // Corners (-1, 0, -1) and (1, 4, 1) give half extents (1, 2, 1) and a centre 2 above the
      // instance. The rotation then turns the box about that centre, not about the instance's
      // position.
      const glm::vec3 h = (Emitter::getBoxMax(emitter) - lo) * 0.5f;
      // The box's offset runs along the world axes, not the instance's.
      const glm::vec3 c = p + lo + h;
      const float box[6] = {c.x, c.y, c.z, h.x, h.y, h.z};
      drawCube(p_RenderPassRef, box, glm::vec3(0.0f), q, kEmitterColor, Ref(), Ref());
      break;
    }
    case 4u:
    case 5u:
    case 12u:
    case 13u:
      drawCylinder(p_RenderPassRef, p, q, Emitter::getCylinderHeight(emitter) * 0.5f, Emitter::getRadius(emitter),
                   kEmitterColor, Ref(), Ref());
      break;
    case 6u:
    {
      const uint32_t meshName = SOA_RES(EmitterInstance, meshModelName, ref);
      if (meshName == 0u)
        break;
      // The instance stores the name's hash, so the map is searched directly; findNamedResource
      // would hash a text first.
      const auto found = Mesh::ms_NameResourceMap.find(meshName);
      if (found == Mesh::ms_NameResourceMap.end() || !found->second.isValid())
        break;
      const Ref filled = findNamedResource(Material::ms_NameResourceMap, "renderer_debug_geometry");
      const Ref wired = findNamedResource(Material::ms_NameResourceMap, "renderer_debug_geometry_wired");
      const glm::mat4& world = SOA_RES(EmitterInstance, worldMatrix, ref);
      // The null default mesh is allowed because the mesh Ref was tested just above. Both calls
      // use the instance's full world matrix, so the fill and the wires coincide.
      queueShape(p_RenderPassRef, nullptr, filled, found->second, kEmitterColor, world);
      queueShape(p_RenderPassRef, nullptr, wired, found->second, kEmitterOutlineColor, world);
      break;
    }
    default:
      break;
    }
  }
}

// ---- Set-up and teardown -------------------------------------------------------------------------
void init(Ref p_PassRef, const Foundation::JsonValue* p_Description)
{
  static const uint32_t s_TypeName = Foundation::Name("DebugGeometry").m_Hash;
  // The storage is declared in this scope because passName points into it for the messages further
  // down.
  Foundation::String nameStorage;
  const char* passName = passNameText(p_Description, nameStorage);
  // The null test comes first, so the dereference of p_Description below cannot meet a null
  // pointer.
  if (p_Description == nullptr || !initRenderPassBase<DebugGeometryPool>(p_PassRef, p_Description))
  {
    removeRenderFunction(s_TypeName, p_PassRef);
    return;
  }
  DebugGeometryData& data = DebugGeometryPool::ms_Data;
  const uint32_t id = p_PassRef.d.id;
  data.descFlags[id] = kDefaultFlags;
  int64_t flags = 0;
  // Replaces the defaults only when the key can be read, and keeps the low 16 bits: 0x1FFFF and -1
  // both end up as 0xFFFF.
  if (readIntegerKey(*p_Description, passName, "flags", flags))
    data.descFlags[id] = uint16_t(uint64_t(flags) & 0xFFFFu);
  // These resets must come before the first early return below. Deinit releases whatever the
  // columns hold, and a leftover from an earlier holder of this id would be released as if it were
  // this pass's own.
  data.flagMasks[id].clear();
  data.batchPipelineRefs[id].fill(Ref());
  data.batchVertexBufferRefs[id].fill(Ref());
  data.batchMappedMemory[id].fill(nullptr);
  data.batchVertexCounts[id].fill(0u);
  data.batchRegions[id].fill(0u);
  data.batchRegionStates[id].fill(FrameRegionState());
  data.batchDrawCommandRefs[id].fill(Ref());

  // The pipelines are built against the pass's render pass: without outputs there is nothing to
  // build them on, and the description is wrong.
  if (!data.renderPassResourceRef[id].isValid() || data.framebufferRefs[id].empty())
  {
    logNotCreated(passName, "it has no outputs");
    removeRenderFunction(s_TypeName, p_PassRef);
    return;
  }
  if (!createBatchResources(p_PassRef, passName))
  {
    removeRenderFunction(s_TypeName, p_PassRef);
    return;
  }
  // Installed last, so that rendering is reached only by a pass whose batch resources were
  // created.
  installRenderFunction<DebugGeometryPool>(p_PassRef, &render);
}

void deinit(Ref p_PassRef)
{
  if (!DebugGeometryPool::checkRef(p_PassRef))
    return;
  deinitBase<DebugGeometryPool>(p_PassRef);
  DebugGeometryData& data = DebugGeometryPool::ms_Data;
  const uint32_t id = p_PassRef.d.id;
  // The Refs are gathered first and the columns emptied before anything is released, so no column
  // points at a released resource and a repeated call finds only invalid Refs.
  RefList drawCommands;
  RefList buffers;
  RefList pipelines;
  for (uint32_t slot = 0u; slot < kDebugBatchSlotCount; ++slot)
  {
    drawCommands.push_back(data.batchDrawCommandRefs[id][slot]);
    buffers.push_back(data.batchVertexBufferRefs[id][slot]);
    pipelines.push_back(data.batchPipelineRefs[id][slot]);
  }
  data.batchDrawCommandRefs[id].fill(Ref());
  data.batchVertexBufferRefs[id].fill(Ref());
  // The mapping ends with its buffer. Clearing the pointer makes drawTriangle turn triangles away
  // instead of writing into released memory.
  data.batchMappedMemory[id].fill(nullptr);
  data.batchVertexCounts[id].fill(0u);
  data.batchRegionStates[id].fill(FrameRegionState());
  data.batchPipelineRefs[id].fill(Ref());
  // Invalid Refs of a set-up that stopped early, and a second call, are passed over.
  releasePassResources<DrawCommand>(drawCommands);
  // Users go before what they use: the draw commands refer to the buffers and pipelines, and the
  // pipelines refer to the layout.
  releasePassResources<Buffer>(buffers);
  releasePassResources<Pipeline>(pipelines);
  releasePassResources<PipelineLayout>(RefList(1u, data.pipelineLayoutRef[id]));
  data.pipelineLayoutRef[id] = Ref();

  // The probe sphere commands are not made by init, so a pass may have neither, one or both; only
  // valid ones are collected.
  RefList probeSpheres;
  for (Ref* column : {&data.irradianceProbeSphereDrawCommandRef[id], &data.specularProbeSphereDrawCommandRef[id]})
  {
    if (column->isValid())
      probeSpheres.push_back(*column);
    *column = Ref();
  }
  releasePassResources<DrawCommand>(probeSpheres);
  // Reset along with the Refs, so that the flag does not claim commands that have just been
  // released.
  data.probeSphereDrawCommandsCreated.set(id, false);
}
} // namespace Tessel::Renderer::RenderPasses::DebugGeometry
