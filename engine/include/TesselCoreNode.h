#pragma once
// Scene nodes and bones as the renderer-side systems read them: per node index the node's
// derived (world) orientation, position and scale with its world matrix and the game object it
// carries; per bone index the bone's position and orientation in the model space of its node.
// Game objects take a node when something placed on them needs one; every frame the nodes
// take their objects' world transforms (updateFromObjects).

#include "TesselCoreGameObject.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstdint>

namespace Tessel::Core
{
struct NodeDataEntry
{
  glm::quat derivedOrientation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 derivedPosition{0.0f};
  glm::vec3 derivedScale{1.0f};
  // Translation x rotation x scale, column-major.
  glm::mat4 worldMatrix{1.0f};
  // The object on the node; null for a free node or one placed by hand.
  GameObject* gameObject = nullptr;
  // A node whose events belong to another node's object (an attachment); kNone otherwise.
  uint16_t owningNode = 0xFFFFu;
  bool used = false;
};

class Node
{
public:
  static constexpr uint16_t kNone = 0xFFFFu;
  static constexpr uint32_t kCapacity = 4096u;
  static inline NodeDataEntry nodeData[kCapacity];

  // The object's node, taken from the free ones (lowest index first) when it has none yet;
  // kNone when every node is in use. The node starts at the object's world transform.
  static uint16_t acquire(GameObject* p_Object);
  // kNone when the object has no node.
  static uint16_t find(const GameObject* p_Object);
  // Frees the node; its entry returns to the identity.
  static void release(uint16_t p_Index);
  // Places a node by hand: derived values and the world matrix built from them.
  static void setTransform(uint16_t p_Index, const glm::vec3& p_Position, const glm::quat& p_Orientation,
                           const glm::vec3& p_Scale);
  // Every node that carries an object takes the object's world position and orientation.
  static void updateFromObjects();
  // Frees every node (tests and teardown).
  static void releaseAll();
};

struct BoneDataEntry
{
  glm::vec3 position{0.0f};
  glm::quat orientation{1.0f, 0.0f, 0.0f, 0.0f};
};

class BoneData
{
public:
  static constexpr uint32_t kCapacity = 8192u;
  static inline BoneDataEntry boneData[kCapacity];
};
} // namespace Tessel::Core
