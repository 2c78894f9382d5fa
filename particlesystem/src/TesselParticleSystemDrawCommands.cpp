// The draw commands of an emitter instance: one per particle material pass of the materials its
// render style and flags choose, drawn indirectly from the draw-indirect buffer with the
// arguments its prepare-rendering command computes; filed per base material pass for the
// particle render pass.
#include "TesselParticleSystem.h"

#include "TesselParticleSystemEmitter.h"
#include "TesselRendererBufferPoolManager.h"
#include "TesselRendererLogging.h"
#include "TesselRendererRenderPassData.h"
#include "TesselRendererRenderSteps.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesComputeCommand.h"
#include "TesselRendererResourcesDrawCommand.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererResourcesMaterial.h"
#include "TesselRendererResourcesMesh.h"
#include "TesselRendererResourcesParticleData.h"
#include "renderpasses/TesselRendererRenderPassParticle.h"

namespace Tessel::ParticleSystem
{
namespace RR = Tessel::Renderer::Resources;
using Tessel::Renderer::Foundation::Name;

// Prepare-rendering commands given up by destroyed emitter instances. They stay created while they
// wait here, and createEmitterInstanceDrawCommands takes from the back of this list before it
// creates a new one.
CommandRefList ms_PrepareRenderingCommandsToRelease;
// The outer index is the base material pass index; each entry pairs a prepare-rendering command
// with the draw command it belongs to. The order within a pass is not stable, because removal
// moves the last pair into the gap.
Tessel::Renderer::Foundation::Vector<Tessel::Renderer::Foundation::Vector<std::pair<CommandRef, CommandRef>>>
    ms_ParticleDrawCommandsPerMaterialPass;

namespace
{
constexpr uint8_t kRenderStyleMesh = 0u;
constexpr uint8_t kRenderStyleSprite = 1u;
constexpr uint8_t kRenderStyleDistort = 2u;
constexpr uint16_t kDoubleSided = 0x0001u;
constexpr uint16_t kTrail = 0x0200u;
constexpr uint16_t kCastShadows = 0x0400u;
constexpr uint16_t kFullResolution = 0x0800u;
// Shares its value with kCastShadows but is tested against the instance's state flags, while
// kCastShadows is tested against the emitter's rendering flags. The two must not be swapped.
constexpr uint16_t kFullResolutionRequested = 0x0400u;
constexpr uint8_t kIndirectDrawFlag = 0x02u;
constexpr uint8_t kVertex = uint8_t(RR::GpuProgramType::kVertex);
constexpr uint8_t kFragment = uint8_t(RR::GpuProgramType::kFragment);

// The properties that select a material name. The trail and doubleSided members matter to both
// sprite and distort; textured matters to sprites alone, and fullResolution just to textured
// sprites without a trail.
struct MaterialChoice
{
  bool textured;
  bool trail;
  bool doubleSided;
  bool fullResolution;
};

// The two material names of a sprite or distort emitter; none for another style.
uint32_t chooseMaterials(uint8_t p_RenderStyle, const MaterialChoice& p_Choice, const char* p_Names[2])
{
  // The complexity material depends on trail and sidedness alone, so sprite and distort share it.
  // It is stored before the style is checked, which means p_Names[1] is filled even when 0 is
  // returned: callers have to go by the returned count, not by the pointers.
  const char* complexity = p_Choice.trail ? (p_Choice.doubleSided ? "polygon_complexity_particle_sprite_trail_doublesided"
                                                                 : "polygon_complexity_particle_sprite_trail")
                                          : (p_Choice.doubleSided ? "polygon_complexity_particle_sprite_doublesided"
                                                                 : "polygon_complexity_particle_sprite");
  p_Names[1] = complexity;
  if (p_RenderStyle == kRenderStyleDistort)
  {
    p_Names[0] = p_Choice.trail ? (p_Choice.doubleSided ? "particle_distort_trail_doublesided" : "particle_distort_trail")
                                : (p_Choice.doubleSided ? "particle_distort_doublesided" : "particle_distort");
    return 2u;
  }
  if (p_RenderStyle != kRenderStyleSprite)
    return 0u;
  // The order of the tests decides which properties count. Untextured sprites and trails have no
  // half-resolution variant, so fullResolution is ignored for them. For example, a textured,
  // double-sided sprite without trail or full resolution reaches the last branch and gets
  // "particle_sprite_half_textured_doublesided".
  if (!p_Choice.textured)
    p_Names[0] = p_Choice.trail ? (p_Choice.doubleSided ? "particle_sprite_trail_doublesided" : "particle_sprite_trail")
                                : (p_Choice.doubleSided ? "particle_sprite_doublesided" : "particle_sprite");
  else if (p_Choice.trail)
    p_Names[0] = p_Choice.doubleSided ? "particle_sprite_trail_textured_doublesided" : "particle_sprite_trail_textured";
  else if (p_Choice.fullResolution)
    p_Names[0] = p_Choice.doubleSided ? "particle_sprite_textured_doublesided" : "particle_sprite_textured";
  else
    p_Names[0] = p_Choice.doubleSided ? "particle_sprite_half_textured_doublesided" : "particle_sprite_half_textured";
  return 2u;
}

// The "Volumetrics" pass's lighting and scatter images; invalid Refs without the pass.
struct VolumetricsImages
{
  CommandRef lighting[2];
  CommandRef scatter;
};

// Looks the pass up by name, then reads its images from the pass pool. Nothing is cached, so each
// call sees the pass as it is at that moment.
VolumetricsImages findVolumetricsImages()
{
  VolumetricsImages images;
  const Tessel::Renderer::RenderPassEntry* entry =
      Tessel::Renderer::System::findRenderPassInstance("Volumetrics", "Volumetrics");
  const CommandRef renderPassRef = entry != nullptr ? entry->ref : CommandRef();
  // A frame configured without volumetric lighting is a valid frame: its sprites go unlit by the
  // volumes. Said once per process, as every sprite draw command asks again.
  static bool s_MissingPassReported = false;
  if (!renderPassRef.isValid() && !s_MissingPassReported)
  {
    s_MissingPassReported = true;
    Tessel::Renderer::Logging::logMessage(Tessel::Renderer::Logging::kWarning,
                                          "No 'Volumetrics' pass in the frame: particle sprites sample no volumetric lighting.");
  }
  using VolumetricsPool = Tessel::Renderer::RenderPasses::PassPool<Tessel::Renderer::RenderPasses::VolumetricsData>;
  // A ref can be valid in form while its pass is no longer alive, so both are checked before the
  // pool's arrays are indexed with it.
  if (!renderPassRef.isValid() || !VolumetricsPool::isAlive(renderPassRef))
    return images;
  const auto& pair = VolumetricsPool::lookup(VolumetricsPool::ms_Data.lightingBufferRefs, renderPassRef);
  images.lighting[0] = pair.refs[0];
  images.lighting[1] = pair.refs[1];
  images.scatter = VolumetricsPool::lookup(VolumetricsPool::ms_Data.scatterBufferRef, renderPassRef);
  return images;
}

void bindDrawBuffer(CommandRef p_Command, const char* p_Name, uint8_t p_ProgramType, CommandRef p_Buffer)
{
  const Name name(p_Name);
  TESSELR_ASSERT(p_Buffer.isValid());
  // The assert reports a missing buffer; this check keeps the invalid ref out of the command,
  // leaving that binding unset while the rest of the setup carries on.
  if (p_Buffer.isValid())
    RR::DrawCommand::bindBuffer(p_Command, name, p_ProgramType, p_Buffer, RR::kNoUniformSlot, RR::kWholeBufferRange, 0u);
}

// Same contract as bindDrawBuffer, but for images, which are bound to the fragment program alone.
void bindDrawImage(CommandRef p_Command, const char* p_Name, CommandRef p_Image, uint8_t p_Sampler, uint8_t p_ViewFlags)
{
  const Name name(p_Name);
  TESSELR_ASSERT(p_Image.isValid());
  if (p_Image.isValid())
    RR::DrawCommand::bindImage(p_Command, name, kFragment, p_Image, p_Sampler, p_ViewFlags, 0u, 0u);
}

// Binds what the particle programs read, by binding name. The names have to match those in the
// programs. The volumes and the depth image depend on what the current frame offers, so the choice
// made here is fixed into the command until it is built again.
void bindParticleResources(CommandRef p_Command, uint8_t p_RenderStyle, bool p_FullResolution)
{
  bindDrawBuffer(p_Command, "ParticleIndexBuffer", kVertex, ms_ParticleIndexBufferRef);
  bindDrawBuffer(p_Command, "ParticleBuffer", kVertex, ms_ParticleBufferRef);
  bindDrawBuffer(p_Command, "ParticleExtensionBuffer", kVertex, ms_ParticleExtensionBufferRef);
  bindDrawBuffer(p_Command, "OverLifetimeBuffer", kVertex, ms_ParticleOverLifetimeBufferPool.buffer);
  // Mesh particles need just the four vertex buffers above; the sprite data, the volumes and the
  // scene depth are for the other styles.
  if (p_RenderStyle == kRenderStyleMesh)
    return;
  bindDrawBuffer(p_Command, "ParticleEmitterSpriteRenderingVertexDataBuffer", kVertex,
             ms_ParticleEmitterSpriteRenderingVertexDataBufferPool.buffer);
  bindDrawBuffer(p_Command, "ParticleEmitterSpriteRenderingFragmentDataBuffer", kFragment,
             ms_ParticleEmitterSpriteRenderingFragmentDataBufferPool.buffer);
  const VolumetricsImages volumetrics = findVolumetricsImages();
  // The first lighting image decides for all three. The other two come from the same pass, and
  // bindDrawImage asserts if one of them is invalid.
  if (volumetrics.lighting[0].isValid())
  {
    bindDrawImage(p_Command, "lightingTex0", volumetrics.lighting[0], kLinearClampSampler, 0u);
    bindDrawImage(p_Command, "lightingTex1", volumetrics.lighting[1], kLinearClampSampler, 0u);
    bindDrawImage(p_Command, "scatterTex", volumetrics.scatter, kLinearClampSampler, 0u);
  }
  else
  {
    // Without a volumetrics pass the sprite programs still read three volumes: the built-in
    // volume stands in, and the fragment block's volumetrics index tells them it holds no light.
    const CommandRef volume = RR::Image::findByName(Name("renderer_noise_3d"));
    // Checked here so that a missing built-in volume skips the three bindings without raising the
    // assert in bindDrawImage.
    if (volume.isValid())
      for (const char* binding : {"lightingTex0", "lightingTex1", "scatterTex"})
        bindDrawImage(p_Command, binding, volume, kLinearClampSampler, 0u);
  }
  // The particle pass samples the scene depth after the lighting, in the shader-read layout; a
  // frame without a half-resolution depth gives its half-resolution sprites the full one.
  if (p_FullResolution || !ms_GBufferDepthHalfImage.isValid())
    bindDrawImage(p_Command, "depthBufferTex", ms_GBufferDepthImage, kNearestClampSampler, 0u);
  else
    bindDrawImage(p_Command, "depthBufferTex", ms_GBufferDepthHalfImage, kNearestClampSampler, 0u);
}

// The trail geometry: zeros for every vertex buffer the "Mesh" layout takes, nothing indexed.
void setTrailGeometry(CommandRef p_Command)
{
  const CommandRef vtxLayoutMeshRef = RR::VertexLayout::findByName(Name("Mesh"));
  TESSELR_ASSERT(vtxLayoutMeshRef.isValid());
  // Both counts are set before the early return, so the command has defined counts even when the
  // layout is missing. The zero index count is also what the caller later copies into
  // drawCommandParameters.
  SOA_RES(RR::DrawCommand, descVertexCount, p_Command) = 0u;
  SOA_RES(RR::DrawCommand, descIndexCount, p_Command) = 0u;
  if (!vtxLayoutMeshRef.isValid())
    return;
  auto& vertexBuffers = SOA_RES(RR::DrawCommand, descVertexBufferRefs, p_Command);
  const size_t bindings = SOA_RES(RR::VertexLayout, descBindings, vtxLayoutMeshRef).size();
  // The same zero buffer is pushed once per binding, so the list is as long as the layout expects:
  // a layout with three bindings gets three refs to one buffer.
  for (size_t binding = 0u; binding < bindings; ++binding)
    vertexBuffers.push_back(Tessel::Renderer::BufferPoolManager::ms_DefaultDataBufferZero);
}

// Copies the buffers and counts of one sub-mesh into the command. Each per-sub-mesh array is
// range-checked on its own, so a shorter one gives an invalid index buffer ref or a count of 0
// instead of a read past its end. Vertex buffers are appended to what the command already holds.
void setSubMeshGeometry(CommandRef p_Command, CommandRef p_MeshRef, uint32_t p_SubMesh)
{
  const auto& vertexBuffers = SOA_RES(RR::Mesh, vertexBuffersPerSubMesh, p_MeshRef);
  const auto& indexBuffers = SOA_RES(RR::Mesh, indexBufferPerSubMesh, p_MeshRef);
  const auto& vertexCounts = SOA_RES(RR::Mesh, vertexCountPerSubMesh, p_MeshRef);
  const auto& indexCounts = SOA_RES(RR::Mesh, indexCountPerSubMesh, p_MeshRef);
  auto& commandBuffers = SOA_RES(RR::DrawCommand, descVertexBufferRefs, p_Command);
  if (p_SubMesh < vertexBuffers.size())
    commandBuffers.insert(commandBuffers.end(), vertexBuffers[p_SubMesh].begin(), vertexBuffers[p_SubMesh].end());
  SOA_RES(RR::DrawCommand, descIndexBufferRef, p_Command) = p_SubMesh < indexBuffers.size() ? indexBuffers[p_SubMesh] : CommandRef();
  const uint32_t indexCount = p_SubMesh < indexCounts.size() ? indexCounts[p_SubMesh] : 0u;
  const uint32_t vertexCount = p_SubMesh < vertexCounts.size() ? vertexCounts[p_SubMesh] : 0u;
  TESSELR_ASSERT(indexCount > 0 && "Invalid Mesh");
  TESSELR_ASSERT(vertexCount > 0 && "Invalid Mesh");
  SOA_RES(RR::DrawCommand, descIndexCount, p_Command) = indexCount;
  SOA_RES(RR::DrawCommand, descVertexCount, p_Command) = vertexCount;
}
} // namespace

namespace Internal
{
// Builds the draws in two stages: the loops create and fill the commands, then their internal
// resources are created in batches. Each draw gets a prepare-rendering command at the same
// position in the instance's other list, and later code relies on that pairing. False is returned
// only when a prepare-rendering command could not be created; the draws made up to then, and any
// made after, stay with the instance.
bool createEmitterInstanceDrawCommands(CommandRef p_EmitterInstanceRef, CommandRef p_MeshRef, uint32_t p_SubMeshCount,
                                       uint8_t p_RenderStyle)
{
  TESSELR_ASSERT(p_EmitterInstanceRef.isValid() && Tessel::ParticleSystem::EmitterInstance::isAlive(p_EmitterInstanceRef));
  if (!EmitterInstance::isAlive(p_EmitterInstanceRef))
    return true;
  bool refused = false;
  CommandRefList builtComputeCommands;
  CommandRefList builtDrawCommands;
  EmitterInstanceData& data = EmitterInstance::ms_Data;
  const uint32_t id = p_EmitterInstanceRef.d.id;
  // One entry per sub-mesh, indexed by sub-mesh and not by draw command. New entries start at 0
  // and keep that value if no draw is made for the sub-mesh.
  data.drawCommandParameters[id].resize(p_SubMeshCount, 0u);
  const EngineRef emitter = data.emitterRef[id];
  const uint16_t renderingFlags = Emitter::getRenderingFlags(emitter);
  MaterialChoice choice;
  choice.textured = Emitter::getSpriteTextureName(emitter) != Tessel::Foundation::Name32::Blank;
  choice.doubleSided = (renderingFlags & kDoubleSided) != 0u;
  choice.trail = (renderingFlags & kTrail) != 0u;
  // Either side can ask for full resolution: the emitter definition through its rendering flags,
  // or this single instance through its state flags.
  choice.fullResolution =
      (renderingFlags & kFullResolution) != 0u || (data.stateFlags[id] & kFullResolutionRequested) != 0u;
  const bool castShadows = (renderingFlags & kCastShadows) != 0u;
  // Pass groups are stored as name hashes, so the two names are hashed once here and compared as
  // integers in the loops.
  const uint32_t particleGroup = Name("Particle").m_Hash;
  const uint32_t shadowGroup = Name("ParticleShadows").m_Hash;

  for (uint32_t subMesh = 0u; subMesh < p_SubMeshCount; ++subMesh)
  {
    const char* names[2] = {nullptr, nullptr};
    uint32_t materialHashes[2] = {0u, 0u};
    uint32_t nameCount = chooseMaterials(p_RenderStyle, choice, names);
    for (uint32_t n = 0u; n < nameCount; ++n)
      materialHashes[n] = Name(names[n]).m_Hash;
    if (p_RenderStyle == kRenderStyleMesh)
    {
      // chooseMaterials returned 0 for this style, so no hash has been computed yet. The mesh
      // supplies a single material hash for each sub-mesh, and there is no complexity material.
      materialHashes[0] = SOA_RES(RR::Mesh, descMaterialNamesPerSubMesh, p_MeshRef)[subMesh];
      nameCount = 1u;
    }
    for (uint32_t n = 0u; n < nameCount; ++n)
    {
      const auto found = RR::Material::ms_NameResourceMap.find(materialHashes[n]);
      // An unknown material costs its own draws and nothing more: the loop goes on with the next
      // name and refused stays false. The warning recovers the text from the hash, since a mesh's
      // material is known here by hash alone.
      if (found == RR::Material::ms_NameResourceMap.end() || !found->second.isValid())
      {
        Tessel::Renderer::Logging::logMessage(Tessel::Renderer::Logging::kWarning, "Failed to find material '%s'!",
                                              RR::Internal::nameText(materialHashes[n]).c_str());
        continue;
      }
      const CommandRef material = found->second;
      const auto& passSlots = SOA_RES(RR::Material, materialPassInstanceIndices, material);
      // Three steps lead to the group: the slot gives an instance index, the instance gives a base
      // pass index, and the base pass holds the group. An index out of range at either lookup
      // skips the slot. It is the slot, not the instance index, that createFromMaterialPass takes
      // further down.
      for (uint32_t slot = 0u; slot < passSlots.size(); ++slot)
      {
        const uint32_t instanceIndex = passSlots[slot];
        if (instanceIndex >= RR::Material::ms_MaterialPassInstances.size())
          continue;
        const uint16_t base = RR::Material::ms_MaterialPassInstances[instanceIndex].baseMaterialPassIndex;
        if (base >= RR::Material::ms_BaseMaterialPasses.size())
          continue;
        const uint32_t group = RR::Material::ms_BaseMaterialPasses[base].group;
        // Passes in the "Particle" group are always drawn, those in "ParticleShadows" only for
        // emitters that cast shadows. A material with one pass in each group gives two draws with
        // the flag set and one without it.
        if (group != particleGroup && !(group == shadowGroup && castShadows))
          continue;
        const bool meshStyle = p_RenderStyle == kRenderStyleMesh;
        // The ranges of the per-instance blocks the particle pass writes for the draw.
        namespace Blocks = Tessel::Renderer::RenderPasses::GenericParticle;
        // These sizes must match the block types the particle pass writes for the style, so a
        // change of style handling there has to be mirrored here.
        const uint32_t vertexRange = meshStyle ? uint32_t(sizeof(Blocks::ParticleInstanceVertexBlockStyle0))
                                               : uint32_t(sizeof(Blocks::ParticleInstanceVertexBlock));
        const uint32_t fragmentRange = meshStyle ? uint32_t(sizeof(Blocks::ParticleInstanceFragmentBlockStyle0))
                                                 : uint32_t(sizeof(Blocks::ParticleInstanceFragmentBlock));
        const CommandRef drawCommand = RR::DrawCommand::createFromMaterialPass(Name("EmitterInstanceDrawCommand"), material,
                                                                               slot, vertexRange, fragmentRange);
        if (!drawCommand.isValid())
          continue;
        // Or-ed in, so the flags that createFromMaterialPass has already set are kept.
        SOA_RES(RR::DrawCommand, descFlags, drawCommand) |= kIndirectDrawFlag;
        SOA_RES(RR::DrawCommand, descIndirectBufferRef, drawCommand) = ms_ParticleDrawIndirectBufferRef;
        // The trail flag applies to sprite and distort styles only; a mesh emitter with the flag
        // set still draws its sub-mesh.
        if (!meshStyle && choice.trail)
          setTrailGeometry(drawCommand);
        else
          setSubMeshGeometry(drawCommand, p_MeshRef, subMesh);
        SOA_RES(RR::DrawCommand, subMeshIdx, drawCommand) = uint8_t(subMesh);
        // Several passes of one sub-mesh write the same entry, which is harmless because they take
        // their index count from the same geometry. For trails the value is 0.
        data.drawCommandParameters[id][subMesh] = SOA_RES(RR::DrawCommand, descIndexCount, drawCommand);
        bindParticleResources(drawCommand, p_RenderStyle, choice.fullResolution);
        data.drawCommandRefs[id].push_back(drawCommand);
        builtDrawCommands.push_back(drawCommand);
        CommandRef prepareRendering;
        // A recycled command is left out of builtComputeCommands, so the batch below creates
        // internal resources for new commands only.
        if (!ms_PrepareRenderingCommandsToRelease.empty())
        {
          prepareRendering = ms_PrepareRenderingCommandsToRelease.back();
          ms_PrepareRenderingCommandsToRelease.pop_back();
        }
        else if (createPrepareRenderingComputeCommand(prepareRendering).isValid())
          builtComputeCommands.push_back(prepareRendering);
        else
        {
          // The exhausted pool refused it: the draw goes with it, and the instance is not placed.
          refused = true;
          // Takes back both push_backs, so the draw list and the prepare list stay equally long.
          // If the third draw is refused, two draws and two prepare commands remain. Its internal
          // resources have not been created yet, so destroying the command itself is enough.
          data.drawCommandRefs[id].pop_back();
          builtDrawCommands.pop_back();
          RR::DrawCommand::destroyResource(drawCommand);
          continue;
        }
        data.prepareRenderingCommandRefs[id].push_back(prepareRendering);
      }
    }
  }
  // Runs after the loops, when flags, geometry and bindings have been set on each command. The
  // material data offsets are written last, once the batch has been through.
  RR::ComputeCommand::createInternalResources(builtComputeCommands);
  RR::DrawCommand::createInternalResources(builtDrawCommands);
  for (const CommandRef drawCommand : builtDrawCommands)
    RR::DrawCommand::writeMaterialDataOffsets(drawCommand);
  return !refused;
}

// Creates the instance's draws and files them for the particle render pass. The instance's lists
// should be empty beforehand, as everything found in them is filed. Having nothing to do counts as
// success. On false, the draws that were made are filed all the same, and
// destroyEmitterInstanceDrawCommands has to take them out again.
bool setupEmitterInstanceDrawCommands(CommandRef p_EmitterInstanceRef, CommandRef p_ParticleMeshRef)
{
  TESSELR_ASSERT(p_EmitterInstanceRef.isValid() && Tessel::ParticleSystem::EmitterInstance::isAlive(p_EmitterInstanceRef));
  // Before the particle system's start there are no materials or buffers to draw with.
  if (!ms_Initialized || !EmitterInstance::isAlive(p_EmitterInstanceRef) || !RR::Mesh::checkRef(p_ParticleMeshRef))
    return true;
  // The count comes from the array of material names, which keeps the unchecked per-sub-mesh
  // material lookup during creation within range.
  const uint32_t subMeshCount = uint32_t(SOA_RES(RR::Mesh, descMaterialNamesPerSubMesh, p_ParticleMeshRef).size());
  const uint32_t id = p_EmitterInstanceRef.d.id;
  const uint8_t renderStyle = Emitter::getRenderStyle(EmitterInstance::ms_Data.emitterRef[id]);
  const bool made = createEmitterInstanceDrawCommands(p_EmitterInstanceRef, p_ParticleMeshRef, subMeshCount, renderStyle);
  const CommandRefList& drawCommands = EmitterInstance::ms_Data.drawCommandRefs[id];
  const CommandRefList& prepareCommands = EmitterInstance::ms_Data.prepareRenderingCommandRefs[id];
  for (size_t i = 0u; i < drawCommands.size(); ++i)
  {
    const CommandRef drawCommand = drawCommands[i];
    // Links the draw back to its emitter instance, so that code holding just the draw command can
    // reach the instance's data.
    SOA_RES(RR::DrawCommand, emitterInstanceRef, drawCommand) = p_EmitterInstanceRef;
    const uint16_t baseMaterialPassIndex = SOA_RES(RR::DrawCommand, baseMaterialPassIndex, drawCommand);
    TESSELR_ASSERT(baseMaterialPassIndex != RR::MaterialPass::kInvalidBaseMaterialPassIndex &&
                   "Invalid base material pass index");
    if (baseMaterialPassIndex == RR::MaterialPass::kInvalidBaseMaterialPassIndex)
      continue;
    // Grows the table on demand and never shrinks it here. With 3 entries and a pass index of 5 it
    // becomes 6 long, and the entries between stay empty lists.
    if (ms_ParticleDrawCommandsPerMaterialPass.size() < size_t(baseMaterialPassIndex) + 1u)
      ms_ParticleDrawCommandsPerMaterialPass.resize(size_t(baseMaterialPassIndex) + 1u);
    // Pairing by index is correct because creation adds to both lists together and drops a refused
    // draw from its list.
    ms_ParticleDrawCommandsPerMaterialPass[baseMaterialPassIndex].emplace_back(prepareCommands[i], drawCommand);
  }
  return made;
}

// Reverses setup in three steps: hand back the prepare commands, take the draws out of the
// per-pass table, then destroy them. The table is cleaned before the destruction, so it does not
// keep refs to destroyed commands.
void destroyEmitterInstanceDrawCommands(CommandRef p_EmitterInstanceRef)
{
  TESSELR_ASSERT(p_EmitterInstanceRef.isValid() && Tessel::ParticleSystem::EmitterInstance::isAlive(p_EmitterInstanceRef));
  if (!EmitterInstance::isAlive(p_EmitterInstanceRef))
    return;
  const uint32_t id = p_EmitterInstanceRef.d.id;
  CommandRefList& prepareCommands = EmitterInstance::ms_Data.prepareRenderingCommandRefs[id];
  // These commands are not destroyed but parked for the next instance to reuse, which spares
  // creating them and their internal resources again.
  ms_PrepareRenderingCommandsToRelease.insert(ms_PrepareRenderingCommandsToRelease.end(), prepareCommands.begin(),
                                                prepareCommands.end());
  prepareCommands.clear();
  CommandRefList& drawCommands = EmitterInstance::ms_Data.drawCommandRefs[id];
  CommandRefList destroyed;
  for (const CommandRef drawCommand : drawCommands)
  {
    if (!RR::DrawCommand::isAlive(drawCommand))
      continue;
    const uint16_t baseMaterialPassIndex = SOA_RES(RR::DrawCommand, baseMaterialPassIndex, drawCommand);
    TESSELR_ASSERT(baseMaterialPassIndex != RR::MaterialPass::kInvalidBaseMaterialPassIndex &&
                   "Invalid base material pass index");
    if (baseMaterialPassIndex == RR::MaterialPass::kInvalidBaseMaterialPassIndex)
    {
      // Never listed under a pass: it is destroyed all the same.
      destroyed.push_back(drawCommand);
      continue;
    }
    bool found = false;
    if (baseMaterialPassIndex < ms_ParticleDrawCommandsPerMaterialPass.size())
    {
      auto& pairs = ms_ParticleDrawCommandsPerMaterialPass[baseMaterialPassIndex];
      for (size_t p = 0u; p < pairs.size(); ++p)
        if (pairs[p].second == drawCommand)
        {
          // Overwrites the pair with the last one and shortens the list, so nothing else has to
          // move: removing A from A, B, C leaves C, B. If the pair is itself the last, it is
          // simply dropped. The break is needed because the list has just changed.
          pairs[p] = pairs.back();
          pairs.pop_back();
          found = true;
          break;
        }
    }
    // A draw missing from the table trips the assert but is still destroyed below.
    TESSELR_ASSERT(found && "Couln't find particle draw commands in the per material pass array");
    destroyed.push_back(drawCommand);
  }
  // The local list now holds the refs, so the instance's own list can be emptied before the
  // commands go.
  drawCommands.clear();
  CommandRefList created;
  // Only commands whose internal resources were created may take part in the batch release. That
  // release comes before destroyResource, while the refs still name live commands; afterwards all
  // collected commands are destroyed, with or without internal resources.
  for (const CommandRef drawCommand : destroyed)
    if (RR::DrawCommand::areInternalResourcesCreated(drawCommand))
      created.push_back(drawCommand);
  RR::DrawCommand::destroyInternalResources(created);
  for (const CommandRef drawCommand : destroyed)
    RR::DrawCommand::destroyResource(drawCommand);
}
} // namespace Internal
} // namespace Tessel::ParticleSystem
