/*
 * Keeps a fixed table of transform slots and hands out their indices, with kNone for no slot.
 * acquire() returns a game object's existing slot or claims the first free one,
 * updateFromObjects() copies the objects' current transforms into the slots, and the release
 * methods reset them for reuse.
 */
#include "TesselCoreNode.h"

#include <glm/gtc/matrix_transform.hpp>

namespace Tessel::Core
{
// find() never matches null, so each call with a null object claims a fresh slot that
// updateFromObjects() leaves alone.
uint16_t Node::acquire(GameObject* p_Object)
{
  const uint16_t existing = find(p_Object);
  if (existing != kNone)
    return existing;
  for (uint32_t index = 0u; index < kCapacity; ++index)
  {
    if (nodeData[index].used)
      continue;
    nodeData[index] = NodeDataEntry();
    nodeData[index].used = true;
    nodeData[index].gameObject = p_Object;
    if (p_Object != nullptr)
      setTransform(uint16_t(index), p_Object->getWorldPosition(), p_Object->getWorldOrientation(), glm::vec3(1.0f));
    return uint16_t(index);
  }
  return kNone;
}

uint16_t Node::find(const GameObject* p_Object)
{
  if (p_Object == nullptr)
    return kNone;
  for (uint32_t index = 0u; index < kCapacity; ++index)
    if (nodeData[index].used && nodeData[index].gameObject == p_Object)
      return uint16_t(index);
  return kNone;
}

void Node::release(uint16_t p_Index)
{
  if (p_Index < kCapacity)
    nodeData[p_Index] = NodeDataEntry();
}

void Node::setTransform(uint16_t p_Index, const glm::vec3& p_Position, const glm::quat& p_Orientation,
                        const glm::vec3& p_Scale)
{
  if (p_Index >= kCapacity)
    return;
  NodeDataEntry& entry = nodeData[p_Index];
  entry.derivedPosition = p_Position;
  entry.derivedOrientation = p_Orientation;
  entry.derivedScale = p_Scale;
  // Read right to left: scale, then rotate, then move. With scale 2, no rotation and position (10,
  // 0, 0), the local point (1, 0, 0) lands at (12, 0, 0).
  entry.worldMatrix = glm::translate(glm::mat4(1.0f), p_Position) * glm::mat4_cast(p_Orientation) *
                      glm::scale(glm::mat4(1.0f), p_Scale);
}

void Node::updateFromObjects()
{
  for (uint32_t index = 0u; index < kCapacity; ++index)
  {
    const NodeDataEntry& entry = nodeData[index];
    if (entry.used && entry.gameObject != nullptr)
      setTransform(uint16_t(index), entry.gameObject->getWorldPosition(), entry.gameObject->getWorldOrientation(),
                   entry.derivedScale);
  }
}

void Node::releaseAll()
{
  for (NodeDataEntry& entry : nodeData)
    entry = NodeDataEntry();
}
} // namespace Tessel::Core
