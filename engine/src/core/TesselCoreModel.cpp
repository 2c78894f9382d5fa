/*
 * Keeps models with their mesh streams and lets model components reach them by name. Setting a
 * component's model name creates the model in the manager on first use and loads it, which fills
 * the streams from a mesh shape unless positions are already there. A component hands out either
 * its own skeleton or that of the external model it is linked to.
 */
#include "TesselCoreModel.h"

#include "TesselCoreMeshShapes.h"

#include <glm/geometric.hpp>

#include <cstring>

namespace Tessel::Core
{
void Model::load()
{
  // Set even if no shape is found for the name, so setModelName does not search the files again
  // for a model that has none.
  m_Loaded = true;
  ++m_LoadCount;
  // Positions supplied earlier through setMeshStream take precedence over the shape the name
  // stands for.
  if (m_Streams[kPositions].sizeInBytes == 0u)
    readMeshShape();
}

void Model::readMeshShape()
{
  std::vector<glm::vec3> corners;
  if (!MeshShapes::buildModelTriangles(m_Name.getString().c_str(), corners))
    return;
  // A triangle list with a corner of its own per vertex: each corner carries its face's normal.
  std::vector<uint32_t> indices(corners.size());
  std::vector<glm::vec3> normals(corners.size());
  for (size_t corner = 0u; corner + 2u < corners.size(); corner += 3u)
  {
    const glm::vec3 cross = glm::cross(corners[corner + 1u] - corners[corner], corners[corner + 2u] - corners[corner]);
    // A triangle without area, as at the poles of the procedural sphere, has a zero cross product
    // that cannot be normalised; it gets the up vector instead.
    const glm::vec3 normal = glm::length(cross) > 0.0f ? glm::normalize(cross) : glm::vec3(0.0f, 1.0f, 0.0f);
    for (size_t i = 0u; i < 3u; ++i)
    {
      indices[corner + i] = uint32_t(corner + i);
      normals[corner + i] = normal;
    }
  }
  // The shapes bring no texture coordinates, so each vertex gets (0, 0) to keep this stream as
  // long as the others.
  const std::vector<float> uv0(corners.size() * 2u, 0.0f);
  const auto bytes = [](const auto& p_Values) { return uint32_t(p_Values.size() * sizeof(p_Values[0])); };
  // setMeshStream copies the bytes, which is why these local vectors may end with the method.
  setMeshStream(kIndices, indices.data(), bytes(indices), uint32_t(sizeof(uint32_t)));
  setMeshStream(kPositions, corners.data(), bytes(corners), uint32_t(sizeof(glm::vec3)));
  setMeshStream(kUV0, uv0.data(), bytes(uv0), uint32_t(2u * sizeof(float)));
  setMeshStream(kNormals, normals.data(), bytes(normals), uint32_t(sizeof(glm::vec3)));
}

void Model::setMeshStream(EmissionStream p_Stream, const void* p_Data, uint32_t p_SizeInBytes, uint32_t p_StrideInBytes)
{
  if (p_Stream >= kEmissionStreamCount)
    return;
  std::vector<uint8_t>& bytes = m_StreamBytes[p_Stream];
  // Null data with a size leaves a zeroed stream of that size. Setting a stream again can move its
  // bytes, so a data pointer taken before must not be kept.
  bytes.assign(p_SizeInBytes, 0u);
  if (p_Data != nullptr && p_SizeInBytes > 0u)
    std::memcpy(bytes.data(), p_Data, p_SizeInBytes);
  m_Streams[p_Stream].data = bytes.empty() ? nullptr : bytes.data();
  m_Streams[p_Stream].sizeInBytes = p_SizeInBytes;
  m_Streams[p_Stream].strideInBytes = p_StrideInBytes;
}

// Indices and positions are required; the other streams may be empty. Without an installed writer
// the result is false.
bool Model::initEmissionMeshResource(uint64_t p_EntryRef) const
{
  if (m_Streams[kIndices].sizeInBytes == 0u || m_Streams[kPositions].sizeInBytes == 0u)
    return false;
  return ms_EmissionMeshWriter != nullptr && ms_EmissionMeshWriter(p_EntryRef, m_Streams);
}

Model* ModelManager::findByName(Foundation::Name32 p_Name) const
{
  for (const std::unique_ptr<Model>& model : m_Models)
    if (model->getName() == p_Name)
      return model.get();
  return nullptr;
}

Model* ModelManager::create(Foundation::Name32 p_Name)
{
  if (Model* existing = findByName(p_Name))
    return existing;
  // The list owns models through pointers, so those handed out earlier stay valid when it grows.
  m_Models.push_back(std::make_unique<Model>(p_Name));
  return m_Models.back().get();
}
} // namespace Tessel::Core

#include "TesselCoreModelComponent.h"

namespace Tessel::Core
{
const Foundation::Name32 ModelComponent::kParentSkeletonObjectName("parent");

Skeleton* ModelComponent::getSkeleton()
{
  // The call is passed along the links, so a chain of components shares the skeleton of the last
  // one. A link to itself counts as no link.
  if (ModelComponent* skinning = m_ExternalSkeletonModel.getLive(); skinning != nullptr && skinning != this)
    return skinning->getSkeleton();
  m_Skeleton.setOwner(getGameObject());
  return &m_Skeleton;
}

void ModelComponent::setExternalSkeletonObjectName(Foundation::Name32 p_Name)
{
  m_ExternalSkeletonObjectName = p_Name;
  ++m_ExternalSkeletonSets;
  // Dropped first, so a name other than the parent's, or an object without a parent, leaves the
  // component with its own skeleton.
  m_ExternalSkeletonModel.reset();
  const GameObject* object = getGameObject();
  const GameObject* parent = object != nullptr ? object->getParent() : nullptr;
  if (p_Name == kParentSkeletonObjectName && parent != nullptr)
    m_ExternalSkeletonModel = parent->getComponent<ModelComponent>();
}

void ModelComponent::setModelName(Foundation::Name32 p_Name)
{
  m_ModelName = p_Name;
  ModelManager* manager = ModelManager::getInstancePtr();
  // The name is stored even when no model can be made for it; getModel then looks it up afresh at
  // each call.
  if (manager == nullptr || !p_Name.valid())
    return;
  Model* model = manager->create(p_Name);
  if (!model->isLoaded())
    model->load();
}

Model* ModelComponent::getModel() const
{
  ModelManager* manager = ModelManager::getInstancePtr();
  return manager != nullptr ? manager->findByName(m_ModelName) : nullptr;
}
} // namespace Tessel::Core
