/*
 * Fastens game objects to named bones of the owner and restores those attachments on load.
 * Attaching goes through the object's node component, then enters the object and its bone name in
 * two lists that share an index. updateInternalDescription() turns the lists into names and local
 * placements, and load() resolves these back to objects.
 */
#include "TesselCoreAttachToBoneComponent.h"

#include "TesselCoreCallTranscript.h"
#include "TesselCoreCombatReport.h"
#include "TesselCoreLevel.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCoreSkeletalAnimationComponent.h"

#include <glm/geometric.hpp>

namespace Tessel::Core
{
void AttachToBoneComponent::attachToBone(GameObject* p_Object, Foundation::Name32 p_Bone, const glm::vec3& p_Position,
                                         const glm::quat& p_Orientation, bool p_Flag)
{
  GameObject* owner = getGameObject();
  NodeComponent* ownerNode = owner != nullptr ? owner->findComponent<NodeComponent>() : nullptr;
  NodeComponent* node = p_Object != nullptr ? p_Object->findComponent<NodeComponent>() : nullptr;
  // Both sides need a node component; without one nothing is changed, not even an earlier
  // attachment of the object.
  if (ownerNode == nullptr || node == nullptr)
    return;
  SkeletalAnimationComponent* skeleton = owner->findComponent<SkeletalAnimationComponent>();
  // An owner without a skeletal animation still takes the object, with kNoBone as the bone index.
  const uint16_t bone = skeleton != nullptr ? skeleton->getSkeleton().getBoneIndex(p_Bone) : Skeleton::kNoBone;
  node->attachToBone(ownerNode, bone, p_Position, p_Orientation, p_Flag);
  // Taking the object out first keeps it from being listed twice when it moves from one bone to
  // another.
  detachObject(p_Object);
  m_Attached.push_back(p_Object);
  // Brings the bone list level with the objects before the new one, so the name lands at the same
  // index: with four objects now listed it is cut or padded to three, and the bone becomes entry
  // 3.
  m_AttachedBones.resize(m_Attached.size() - 1u);
  m_AttachedBones.push_back(p_Bone);
  CombatReport::objectAttached(owner, *p_Object, p_Bone, glm::length(p_Object->getWorldPosition() - owner->getWorldPosition()));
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
  m_Described.clear();
  for (size_t i = 0u; i < m_Attached.size(); ++i)
  {
    const GameObject* object = m_Attached[i];
    if (object == nullptr)
      continue;
    DescribedAttachment described;
    // The bone list may be shorter than the object list, so a missing entry reads as Blank.
    described.bone = i < m_AttachedBones.size() ? m_AttachedBones[i] : Foundation::Name32::Blank;
    if (const NodeComponent* node = object->findComponent<NodeComponent>(); node != nullptr && node->isAttachedToBone())
    {
      described.onBone = true;
      described.position = node->getLocalPosition();
      described.orientation = node->getLocalOrientation();
    }
    m_DescribedNames.push_back(object->getName());
    m_Described.push_back(described);
  }
  const GameObject* owner = getGameObject();
  CallTranscript::record("AttachToBoneComponent::updateInternalDescription " +
                         (owner != nullptr ? owner->getName().toString() : Foundation::String("-")) + " " +
                         Foundation::String(std::to_string(m_DescribedNames.size()).c_str()));
}

void AttachToBoneComponent::load()
{
  GameObjectComponent::load();
  const Level* level = LevelManager::getInstance()->getMainLevel();
  // Attaching changes the list the description was taken from, not the description.
  const std::vector<Foundation::Name32> names = m_DescribedNames;
  const std::vector<DescribedAttachment> described = m_Described;
  for (size_t i = 0u; i < names.size() && i < described.size(); ++i)
  {
    // Objects already attached are looked up first; the main level is asked only for names not
    // found there.
    GameObject* object = getAttachedObjectByName(names[i]);
    if (object == nullptr && level != nullptr)
      object = level->getByName(names[i]);
    if (object == nullptr)
      continue;
    // An object on a bone is attached again even if already listed, since attachToBone() removes
    // the old entry. The plain branch has to check for itself.
    if (described[i].onBone)
      attachToBone(object, described[i].bone, described[i].position, described[i].orientation, false);
    else if (getAttachedObjectByName(names[i]) == nullptr)
      attachObject(object);
  }
}
} // namespace Tessel::Core
