#include "TesselCoreAttachToBoneComponent.h"

#include "TesselCoreCallTranscript.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCoreSkeletalAnimationComponent.h"

namespace Tessel::Core
{
void AttachToBoneComponent::attachToBone(GameObject* p_Object, Foundation::Name32 p_Bone, const glm::vec3& p_Position,
                                         const glm::quat& p_Orientation, bool p_Flag)
{
  GameObject* owner = getGameObject();
  NodeComponent* ownerNode = owner != nullptr ? owner->findComponent<NodeComponent>() : nullptr;
  NodeComponent* node = p_Object != nullptr ? p_Object->findComponent<NodeComponent>() : nullptr;
  if (ownerNode == nullptr || node == nullptr)
    return;
  SkeletalAnimationComponent* skeleton = owner->findComponent<SkeletalAnimationComponent>();
  const uint16_t bone = skeleton != nullptr ? skeleton->getSkeleton().getBoneIndex(p_Bone) : Skeleton::kNoBone;
  node->attachToBone(ownerNode, bone, p_Position, p_Orientation, p_Flag);
  detachObject(p_Object);
  m_Attached.push_back(p_Object);
  m_AttachedBones.resize(m_Attached.size() - 1u);
  m_AttachedBones.push_back(p_Bone);
}

void AttachToBoneComponent::detachFromBone(GameObject* p_Object, bool p_KeepWorldTransform, bool p_Flag)
{
  if (NodeComponent* node = p_Object != nullptr ? p_Object->findComponent<NodeComponent>() : nullptr)
    node->detachFromBone(p_KeepWorldTransform);
  detachObject(p_Object);
}

void AttachToBoneComponent::updateInternalDescription()
{
  m_DescribedNames.clear();
  for (const GameObject* object : m_Attached)
  {
    if (object != nullptr)
      m_DescribedNames.push_back(object->getName());
  }
  const GameObject* owner = getGameObject();
  CallTranscript::record("AttachToBoneComponent::updateInternalDescription " +
                         (owner != nullptr ? owner->getName().toString() : Foundation::String("-")) + " " +
                         Foundation::String(std::to_string(m_DescribedNames.size()).c_str()));
}
} // namespace Tessel::Core
