#pragma once
// The renderer's built-in resources, created once by render-process initialisation in four
// phases: images, the default buffer and the vertex layouts, materials, meshes. Each phase
// appends the Refs that renderer shutdown destroys to System::ms_StaticResources.
//
// Every phase is split into a description step that only takes pool slots and writes columns
// (no GPU work, so it can run without a device) and the creation of the GPU objects.

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererResourcesManager.h"

#include <cstdint>

namespace Tessel::Renderer::System
{
// The built-in texture directory below the working directory, "/"-terminated.
constexpr const char* kDefaultTextureDirectory = "assets/textures/pc/";
// The OBJ meshes are authored in metres; the renderer works in centimetres.
constexpr float kDefaultMeshPositionScale = 100.0f;

constexpr uint32_t kDefaultImageCount = 14u;
constexpr uint32_t kStaticDefaultImageCount = 6u;
constexpr uint32_t kDefaultVertexLayoutCount = 6u;
constexpr uint32_t kDefaultMaterialCount = 7u;
constexpr uint32_t kDefaultObjMeshCount = 3u;
constexpr uint32_t kDefaultProceduralMeshCount = 7u;
constexpr uint32_t kDefaultBufferSizeInBytes = 1024u;

// Creates the fourteen built-in images as file images read from p_TextureDirectory (relative to
// the working directory), loads them all in one pass and raises each one's internal resource
// version. The first six are appended to ms_StaticResources.
void createDefaultImages(const Foundation::String& p_TextureDirectory);
// The 1024-byte storage buffer "renderer_default" (not listed as static) and the six vertex
// layouts "Line", "Mesh", "PositionOnly", "ImGui", "ApexCloth", "ApexDestructible" (listed).
void createDefaultBuffersAndVertexLayouts();
// The two mesh materials and the five debug materials, described, listed and created; needs
// the material pass configuration loaded.
void createDefaultMaterials();
// The three OBJ meshes below the working directory, the static-mesh-instance GPU culling
// commands, then the seven procedural meshes; every mesh Ref (also an invalid one) is listed.
void createDefaultMeshes();

namespace Defaults
{
// The description steps. p_Created receives every Ref the step made, in creation order (the
// list handed to the type's internal-resource creation); p_StaticResources the ones renderer
// shutdown destroys. A slot the pool cannot give is reported by the pool and passed over.
void describeDefaultImages(const Foundation::String& p_TextureDirectory, Resources::RefList& p_Created,
                           Resources::RefList& p_StaticResources);
Resources::Ref describeDefaultBuffer();
void describeDefaultVertexLayouts(Resources::RefList& p_Created, Resources::RefList& p_StaticResources);
void describeDefaultMaterials(Resources::RefList& p_Created, Resources::RefList& p_StaticResources);
// The meshes are built by their loaders with their GPU buffers at once, so there is no separate
// description step; p_StaticResources gets one Ref per mesh, invalid where the creation failed.
void createDefaultObjMeshes(Resources::RefList& p_StaticResources);
void createDefaultProceduralMeshes(Resources::RefList& p_StaticResources);
} // namespace Defaults
} // namespace Tessel::Renderer::System
