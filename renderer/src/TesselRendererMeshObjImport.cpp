/*
 * Builds a Mesh resource from an obj file, with one sub-mesh for each shape that has triangles.
 * Mesh::createFromObjFile has ObjFile load the text, measures all shapes, allocates and fills
 * their streams, and only then creates the Mesh and describes the streams to it. Vertices are not
 * shared: each face corner becomes its own vertex, so a single corner count sizes every stream,
 * the indices included. The streams live in scratch memory owned by the import call, so the
 * pointers put into the Mesh descriptors are good only until that call returns.
 */
#include "TesselRendererMeshObjImport.h"

#include "TesselRendererFoundationAllocators.h"
#include "TesselRendererMemoryGpuMemoryManagerVulkan.h"
#include "TesselRendererResourcesMesh.h"

namespace Tessel::Renderer::Resources
{
// Named rather than anonymous: the library is built in unity batches.
namespace ObjMeshBuild
{
// Scratch blocks for the converted streams: the Frame Allocator's scope where it has room, the
// STL heap for shapes too large for it. Everything is given back when the import returns.
class ScratchBlocks
{
public:
  // Releases the heap blocks only. Blocks from the Frame Allocator are given back by the
  // FrameScope in createFromObjFile.
  ~ScratchBlocks()
  {
    for (void* block : m_HeapBlocks)
      Memory::free<Memory::STLAllocator>(block);
  }

  // Returns null for a size of zero, for a size beyond 32 bits and when the heap has no room; the
  // caller has to test for it.
  void* allocate(uint64_t p_SizeInBytes)
  {
    // The allocators take 32-bit sizes. Without this test a request of 4,800,000,000 bytes would
    // become 505,032,704 in the cast below, and the conversion would write past the block.
    if (p_SizeInBytes == 0u || p_SizeInBytes > 0xFFFFFFFFu)
      return nullptr;
    const uint32_t size = static_cast<uint32_t>(p_SizeInBytes);
    // Without frame memory, or when it is too full for this request, control falls through to the
    // heap.
    if (Memory::Internal::g_FrameAllocatorMemory != nullptr)
    {
      const uint32_t offset = Memory::Internal::g_FrameAllocator.tryAllocate(size, 16u);
      if (offset != Memory::LinearAllocator::kInvalidOffset)
        return Memory::Internal::g_FrameAllocatorMemory + offset;
    }
    void* block = Memory::allocate<Memory::STLAllocator>(size);
    // Only heap blocks are recorded, as passing a frame block to free in the destructor would be
    // wrong.
    if (block != nullptr)
      m_HeapBlocks.push_back(block);
    return block;
  }

private:
  Foundation::Vector<void*> m_HeapBlocks;
};

// A shape that is to become a sub-mesh. shape is its index in the file, which can differ from its
// position in the vector: if shape 1 of three is empty, shape 2 sits at position 1. The stream
// pointers do not own their memory.
struct PreparedShape
{
  uint32_t shape;
  ObjImport::ShapeLayout layout;
  ObjImport::ShapeStreams streams;
};

void logLoaderText(const std::string& p_Text)
{
  if (!p_Text.empty())
    Logging::logMessage(Logging::kWarning, "Error/warning occured while loading obj file: '%s'",
                        ObjImport::joinLines(p_Text).c_str());
}

// Measures every shape; false, after the reason has been logged, when the file must be refused.
bool measureShapes(const ObjImport::ObjFile& p_File, const char* p_FilePath, Foundation::Vector<PreparedShape>& p_Shapes)
{
  for (uint32_t shape = 0u; shape < p_File.shapeCount(); ++shape)
  {
    ObjImport::ShapeLayout layout = p_File.measureShape(shape);
    // A bad index or too many corners refuses the whole file, whereas an empty shape further down
    // is merely left out.
    if (layout.status == ObjImport::ShapeStatus::kBadIndex || layout.status == ObjImport::ShapeStatus::kTooManyCorners)
    {
      Logging::logMessage(Logging::kWarning, "Refusing obj file '%s': shape %u: %s.", p_FilePath, shape,
                          layout.problem.c_str());
      return false;
    }
    // Reported before the test for an empty shape, so a shape made up solely of other faces logs
    // both that they were dropped and that nothing remained.
    if (layout.skippedFaces > 0u)
      Logging::logMessage(Logging::kWarning, "Obj file '%s': shape %u: %u faces that are not triangles were left out.",
                          p_FilePath, shape, layout.skippedFaces);
    if (layout.status == ObjImport::ShapeStatus::kEmpty)
    {
      Logging::logMessage(Logging::kWarning, "Obj file '%s': shape %u has no triangles and is left out.", p_FilePath,
                          shape);
      continue;
    }
    if (layout.hasNormals() && layout.cornersWithNormal < layout.cornerCount)
      Logging::logMessage(Logging::kWarning,
                          "Obj file '%s': shape %u has normals on %u of its %u face corners; the others take their "
                          "face's normal.",
                          p_FilePath, shape, layout.cornersWithNormal, layout.cornerCount);
    if (layout.hasUV0() && layout.cornersWithUV0 < layout.cornerCount)
      Logging::logMessage(Logging::kWarning,
                          "Obj file '%s': shape %u has texture coordinates on %u of its %u face corners; the others "
                          "take (0, 0).",
                          p_FilePath, shape, layout.cornersWithUV0, layout.cornerCount);
    // layout is moved from here and must not be read afterwards. The streams start out empty and
    // are set by allocateStreams.
    p_Shapes.push_back({shape, std::move(layout), {}});
  }
  if (p_Shapes.empty())
  {
    Logging::logMessage(Logging::kWarning, "Refusing obj file '%s': it holds no triangles.", p_FilePath);
    return false;
  }
  return true;
}

// On failure the blocks already obtained stay with p_Scratch, which releases them when the import
// ends.
bool allocateStreams(ScratchBlocks& p_Scratch, PreparedShape& p_Shape, const char* p_FilePath)
{
  const ObjImport::ShapeLayout& layout = p_Shape.layout;
  // Widened to 64 bits so that the products below cannot wrap before ScratchBlocks::allocate tests
  // them. For 36 corners with 2-byte indices the sizes are 72 bytes of indices, 288 each for
  // positions and normals, and 144 for texture coordinates.
  const uint64_t corners = layout.cornerCount;
  ObjImport::ShapeStreams& streams = p_Shape.streams;
  streams.indices = p_Scratch.allocate(corners * layout.indexSize);
  streams.positions = static_cast<uint64_t*>(p_Scratch.allocate(corners * 8u));
  streams.normals = layout.hasNormals() ? static_cast<uint64_t*>(p_Scratch.allocate(corners * 8u)) : nullptr;
  streams.uv0 = layout.hasUV0() ? static_cast<uint32_t*>(p_Scratch.allocate(corners * 4u)) : nullptr;
  // A null normal or texture coordinate stream is an error only if the layout asks for one;
  // otherwise null means that the shape has none.
  if (streams.indices != nullptr && streams.positions != nullptr && (streams.normals != nullptr || !layout.hasNormals()) &&
      (streams.uv0 != nullptr || !layout.hasUV0()))
    return true;
  Logging::logMessage(Logging::kError, "Refusing obj file '%s': no memory for the %u corners of shape %u.", p_FilePath,
                      layout.cornerCount, p_Shape.shape);
  return false;
}

// Appends one entry to every list for each sub-mesh, with a null pointer and a count of 0 for
// absent data. This keeps the lists equally long, so the same position in each of them belongs to
// the same sub-mesh. All sub-meshes get the same material name.
void describeSubMesh(Ref p_MeshRef, Foundation::Name p_MaterialName, const PreparedShape& p_Shape)
{
  const uint32_t corners = p_Shape.layout.cornerCount;
  const ObjImport::ShapeStreams& streams = p_Shape.streams;
  const uint32_t normalCount = p_Shape.layout.hasNormals() ? corners : 0u;
  const uint32_t uvCount = p_Shape.layout.hasUV0() ? corners : 0u;
  const uint32_t indexSize = p_Shape.layout.indexSize;
  SOA_RES(Mesh, descMaterialNamesPerSubMesh, p_MeshRef).push_back(p_MaterialName.m_Hash);
  SOA_RES(Mesh, descPositionStreams, p_MeshRef).push_back({streams.positions, corners, 8u, 8u});
  SOA_RES(Mesh, descUv0Streams, p_MeshRef).push_back({streams.uv0, uvCount, 4u, 4u});
  SOA_RES(Mesh, descNormalStreams, p_MeshRef).push_back({streams.normals, normalCount, 8u, 8u});
  SOA_RES(Mesh, descTangentStreams, p_MeshRef).push_back({nullptr, 0u, 8u, 8u});
  SOA_RES(Mesh, descBlendIndexStreams, p_MeshRef).push_back({nullptr, 0u, 4u, 4u});
  SOA_RES(Mesh, descBlendWeightStreams, p_MeshRef).push_back({nullptr, 0u, 8u, 8u});
  SOA_RES(Mesh, descColorStreams, p_MeshRef).push_back({nullptr, 0u, 4u, 4u});
  SOA_RES(Mesh, descMorphWeightStreams, p_MeshRef).push_back({nullptr, 0u, 0u, 0u});
  SOA_RES(Mesh, descIndexStreams, p_MeshRef).push_back({streams.indices, corners, indexSize, indexSize});
}
} // namespace ObjMeshBuild

Ref Mesh::createFromObjFile(Foundation::Name p_Name, Foundation::Name p_MaterialName, const char* p_FilePath,
                            float p_Scale)
{
  using namespace ObjMeshBuild;
  // The Mesh descriptors will point into memory that these two objects release, so they are
  // declared at function level and last until after createInternalResources.
  Memory::FrameScope scratchScope;
  ScratchBlocks scratch;
  const char* filePath = p_FilePath != nullptr ? p_FilePath : "";

  ObjImport::ObjFile file;
  std::string warnings;
  std::string errors;
  const bool loaded = file.loadFile(filePath, warnings, errors);
  // Both texts are logged before the result is tested, so warnings from a successful load are seen
  // too.
  logLoaderText(warnings);
  logLoaderText(errors);
  if (!loaded)
    return Ref();

  // Everything that can refuse the file runs before the Mesh exists, so a refusal leaves none.
  Foundation::Vector<PreparedShape> shapes;
  if (!measureShapes(file, filePath, shapes))
    return Ref();
  // Each shape is allocated and converted before the next. If memory runs out at a later shape,
  // the work on the earlier ones is dropped along with the scratch blocks.
  for (PreparedShape& shape : shapes)
  {
    if (!allocateStreams(scratch, shape, filePath))
      return Ref();
    file.convertShape(shape.shape, p_Scale, shape.layout, shape.streams);
  }

  const Ref meshRef = createResource(p_Name);
  if (!meshRef.isValid())
    return meshRef;
  SOA(descMemoryCategory, meshRef) = uint8_t(Memory::GpuMemoryLifetime::kDynamic);
  for (const PreparedShape& shape : shapes)
    describeSubMesh(meshRef, p_MaterialName, shape);
  RefList single = {meshRef};
  // Runs after every sub-mesh has been described, while the scratch memory behind the descriptors
  // is still alive.
  createInternalResources(single);
  return meshRef;
}
} // namespace Tessel::Renderer::Resources
