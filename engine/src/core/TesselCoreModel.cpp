#include "TesselCoreModel.h"

#include <cstring>

namespace Tessel::Core
{
void Model::load()
{
  m_Loaded = true;
  ++m_LoadCount;
}

void Model::setMeshStream(EmissionStream p_Stream, const void* p_Data, uint32_t p_SizeInBytes, uint32_t p_StrideInBytes)
{
  if (p_Stream >= kEmissionStreamCount)
    return;
  std::vector<uint8_t>& bytes = m_StreamBytes[p_Stream];
  bytes.assign(p_SizeInBytes, 0u);
  if (p_Data != nullptr && p_SizeInBytes > 0u)
    std::memcpy(bytes.data(), p_Data, p_SizeInBytes);
  m_Streams[p_Stream].data = bytes.empty() ? nullptr : bytes.data();
  m_Streams[p_Stream].sizeInBytes = p_SizeInBytes;
  m_Streams[p_Stream].strideInBytes = p_StrideInBytes;
}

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
  if (ModelComponent* skinning = m_ExternalSkeletonModel.getLive(); skinning != nullptr && skinning != this)
    return skinning->getSkeleton();
  m_Skeleton.setOwner(getGameObject());
  return &m_Skeleton;
}

void ModelComponent::setExternalSkeletonObjectName(Foundation::Name32 p_Name)
{
  m_ExternalSkeletonObjectName = p_Name;
  ++m_ExternalSkeletonSets;
  m_ExternalSkeletonModel.reset();
  const GameObject* object = getGameObject();
  const GameObject* parent = object != nullptr ? object->getParent() : nullptr;
  if (p_Name == kParentSkeletonObjectName && parent != nullptr)
    m_ExternalSkeletonModel = parent->getComponent<ModelComponent>();
}

Model* ModelComponent::getModel() const
{
  ModelManager* manager = ModelManager::getInstancePtr();
  return manager != nullptr ? manager->findByName(m_ModelName) : nullptr;
}
} // namespace Tessel::Core
