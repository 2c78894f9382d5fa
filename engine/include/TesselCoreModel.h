#pragma once
// Models and the model manager: a model named by its file carries the vertex streams of its
// mesh, is loaded on demand (a level loads the models its objects draw), and can hand its streams
// to a mesh emission entry of the renderer's particle system (initEmissionMeshResource).

#include "TesselCoreSingleton.h"
#include "TesselFoundationName32.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Tessel::Core
{
// One vertex stream of the model's mesh; the model owns the bytes.
struct ModelMeshStream
{
  const void* data = nullptr;
  uint32_t sizeInBytes = 0u;
  uint32_t strideInBytes = 0u;
};

class Model
{
public:
  // The six streams a mesh emission entry takes, in this order.
  enum EmissionStream : uint32_t
  {
    kIndices = 0u,
    kPositions,
    kUV0,
    kNormals,
    kBlendIndices,
    kBlendWeights,
    kEmissionStreamCount
  };
  // Writes the six streams into the renderer's entry (a renderer Ref as 64 bits); false when the
  // entry cannot take them. The particle system installs it when it starts.
  using EmissionMeshWriter = bool (*)(uint64_t p_EntryRef, const ModelMeshStream* p_Streams);
  static inline EmissionMeshWriter ms_EmissionMeshWriter = nullptr;

  explicit Model(Foundation::Name32 p_Name) : m_Name(p_Name) {}

  Foundation::Name32 getName() const { return m_Name; }
  bool isLoaded() const { return m_Loaded; }
  // Loads the model: marks it loaded, counts the loads and, for a model named after one of the
  // renderer's built-in meshes or a mesh file (TesselCoreMeshShapes.h) whose streams are not set,
  // reads that mesh's shape into its streams: 32-bit indices of a triangle list, three floats per
  // position and per normal (each corner its face's), two per texture coordinate (0, 0).
  void load();
  uint32_t getLoadCount() const { return m_LoadCount; }

  // Copies the bytes of one stream into the model.
  void setMeshStream(EmissionStream p_Stream, const void* p_Data, uint32_t p_SizeInBytes, uint32_t p_StrideInBytes);
  const ModelMeshStream& getMeshStream(EmissionStream p_Stream) const { return m_Streams[p_Stream]; }

  // Fills the entry's six stream descriptors from the model's mesh. false when the model has no
  // indices or positions, or no writer is installed, or the writer refuses the entry.
  bool initEmissionMeshResource(uint64_t p_EntryRef) const;

private:
  void readMeshShape();

  Foundation::Name32 m_Name;
  bool m_Loaded = false;
  uint32_t m_LoadCount = 0u;
  ModelMeshStream m_Streams[kEmissionStreamCount];
  std::vector<uint8_t> m_StreamBytes[kEmissionStreamCount];
};

class ModelManager : public Singleton<ModelManager>
{
public:
  // Null when no model of that name exists.
  Model* findByName(Foundation::Name32 p_Name) const;
  // The model of that name, made (not loaded) when it does not exist yet.
  Model* create(Foundation::Name32 p_Name);
  void destroyAll() { m_Models.clear(); }
  uint32_t getModelCount() const { return static_cast<uint32_t>(m_Models.size()); }

private:
  std::vector<std::unique_ptr<Model>> m_Models;
};
} // namespace Tessel::Core
