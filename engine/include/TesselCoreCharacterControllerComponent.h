#pragma once

#include "TesselCoreComponentType.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreNodeComponent.h"

#include <vector>

namespace Tessel::Core
{
class CharacterControllerComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("CharacterController")
  // The capsule leaves the physics scene with the controller.
  ~CharacterControllerComponent() override;
  // "CharacterControllerPosition": the object's position; set, it places the controller.
  void addPropertiesToList(PropertyList& p_List) const override;

  // Set while the controller slides down a slope too steep to stand on.
  bool m_Sliding = false;

  // The radius the capsule is made with is m_CapsuleRadius; a skill may give the capsule
  // another one for a while (negative: the made one). The physics scene takes the one it has.
  float getCapsuleRadius() const { return m_CurrentCapsuleRadius >= 0.0f ? m_CurrentCapsuleRadius : m_CapsuleRadius; }
  void setCapsuleRadius(float p_Radius) { m_CurrentCapsuleRadius = p_Radius; }
  float m_CapsuleRadius = 0.0f;
  float m_CurrentCapsuleRadius = -1.0f;
  // The capsule's height from its bottom to its top, the object's position at its bottom; the
  // main level's physics scene holds the capsule where the object stands (Level).
  float m_CapsuleHeight = 0.0f;
  // Set while a solid box of the level holds the character back (Level::keepCharactersOutOfSolids).
  bool m_AgainstSolid = false;
  // The controller's flag byte that holds its character from evading (engine byte).
  uint8_t m_EvadeHoldFlag = 0u;
  // The collision group the character's capsule belongs to (a bit index).
  uint32_t getCollisionGroup() const { return m_CollisionGroup; }
  void setCollisionGroup(uint32_t p_Group) { m_CollisionGroup = p_Group; }
  // The groups the capsule collides with (one bit per group; all of them by default).
  uint32_t getCollisionMask() const { return m_CollisionMask; }
  void setCollisionMask(uint32_t p_Mask) { m_CollisionMask = p_Mask; }
  uint32_t m_CollisionMask = 0xFFFFFFFFu;
  // Places the character (and so its object) at the point; the latest placements are kept,
  // at most kKeptPlacements of them (the oldest go first), since a glide places it every frame.
  void setCharacterControllerPosition(const glm::vec3& p_Position);
  // Where the character stands: its object's position (the origin without an object).
  glm::vec3 getCharacterControllerPosition() const;
  static constexpr size_t kKeptPlacements = 16u;
  std::vector<glm::vec3> m_Placements;
  // How strongly the character pushes vegetation aside as it moves (1 normal).
  void setVegetationForceFactor(float p_Factor) { m_VegetationForceFactor = p_Factor; }
  float getVegetationForceFactor() const { return m_VegetationForceFactor; }
  float m_VegetationForceFactor = 1.0f;
  uint32_t m_CollisionGroup = 0u;
  // Moves the character (and so its object) by the offset, without collision; the spaces are
  // the engine's and all move in world space here. The frame's moves add up to its velocity
  // (endFrame).
  void move(const glm::vec3& p_Offset, int p_Space);
  // The offset of the last move.
  const glm::vec3& getLastDisplacement() const { return m_LastDisplacement; }
  glm::vec3 m_LastDisplacement{0.0f};
  // The highest step the character climbs (metres; behaviours use it x 100 as an eye height).
  float getStepOffset() const { return m_StepOffset; }
  float m_StepOffset = 0.5f;
  // The character's path-finding agent: whether it has one, and the agent's integer
  // position (x, and the world's -z) as the path engine keeps it.
  struct PathEngineAgent
  {
    int32_t x = 0;
    int32_t y = 0;
  };
  bool hasPathFindingAgent() const { return m_HasPathFindingAgent; }
  // The agent at the object's position; null without an agent. The flag is the engine's.
  const PathEngineAgent* getPathEngineAgent(bool p_Flag);
  bool m_HasPathFindingAgent = false;
  PathEngineAgent m_PathEngineAgent;

  bool isAffectedByGravity() const { return m_AffectedByGravity; }
  bool getAffectedByGravity() const { return m_AffectedByGravity; }
  float getVerticalSpeed() const { return m_VerticalSpeed; }
  glm::vec3 m_Velocity{0.0f};
  void setVerticalSpeed(float p_Speed) { m_VerticalSpeed = p_Speed; }
  float m_VerticalSpeed = 0.0f;
  void setAffectedByGravity(bool p_Affected) { m_AffectedByGravity = p_Affected; }
  // The stand-in keeps one ground state whatever the probe mode.
  bool isOnGround(int p_Mode) const { return m_OnGround; }
  // The engine's movement state the game does not drive (a forced move, a ledge): non-zero
  // while such a move holds the character.
  uint8_t m_MovementStateByte = 0u;

  void setOnGround(bool p_OnGround) { m_OnGround = p_OnGround; }
  void setStickToGround(bool p_Stick) { m_StickToGround = p_Stick; }
  bool isStickToGround() const { return m_StickToGround; }
  // Set while the character fights (engine byte).
  uint8_t m_InCombat = 0u;

  // The velocity of the last finished frame, in units per second.
  const glm::vec3& getCurrentVelocity() const { return m_Velocity; }
  // The frame is over: its moves become the velocity. Once a frame, by the main level's frame
  // (Level::endCharacterFrames).
  void endFrame(float p_Seconds)
  {
    m_Velocity = p_Seconds > 1e-6f ? m_FrameStep / p_Seconds : glm::vec3(0.0f);
    m_FrameStep = glm::vec3(0.0f);
  }
  glm::vec3 m_FrameStep{0.0f};
  // The character was put somewhere else than its moves took it: the character (its object,
  // and with it the capsule the physics scene holds where the object stands) is at the
  // position, and the frame's moves start again from there, so the jump is no velocity.
  void onPositionSet(NodeComponent* p_Node, const glm::vec3& p_Position);
  // Whether the character turns with its direction of travel (0 off).
  void setSyncDirection(uint32_t p_Sync) { m_SyncDirection = p_Sync; }
  uint32_t m_SyncDirection = 1u;
  // The engine's byte that keeps the character's shape active while its AI runs.
  uint8_t m_AIActiveFlag = 1u;

  // The controller's state flags word (0x4: the engine's held state) and the word kept after
  // it (the engine's value that goes with that state).
  uint32_t m_StateFlags = 0u;
  uint32_t m_StateFlagsValue = 0u;

private:
  bool m_AffectedByGravity = true;
  bool m_OnGround = true;
  bool m_StickToGround = true;
};
} // namespace Tessel::Core
