#pragma once
// The physics queries the game makes, over a small ray-cast world of its own: the level's
// static geometry (infinite planes, axis-aligned boxes and spheres, each with a surface material
// and collision group bits, and the main level's meshes as triangles, TesselCoreLevelCollision.h)
// and the dynamic shapes, the characters' upright capsules and their
// physics bones' bodies, which the main level puts where its character controllers stand and
// its skeletons hold the bones once a frame (Level::syncPhysicsCharacters).
// A query hits a shape when the shape's group bits and the query's mask share a bit and the
// query's flags take the shape's kind (static, dynamic). There is no simulation: shapes stay
// where they are put. Queries may come from worker threads (the AI thread pool): they read the
// world under PhysicsAutoLock, and adding or clearing shapes waits for every reader to let go.

#include "TesselCorePhysicsSkeleton.h"
#include "TesselFoundationName32.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <shared_mutex>
#include <vector>

namespace Tessel::Core
{
class CharacterControllerComponent;
class GameObject;
class Level;

struct RaycastHit
{
  float distance = 0.0f;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  Foundation::Name32 material;
  // What the struck shape stands for: the type tag of its record ("GameObject" for a shape
  // added for a game object, the record being the object; "CharacterController" for a
  // character's capsule, the record being its CharacterControllerComponent;
  // "PhysicsBoneInstance" for a physics bone's body, the record being its PhysicsBoneInstance,
  // valid until the bodies are next put in place; "Level" for a level's mesh, the record being
  // its Level) and the record; blank and null for shapes added for nothing.
  Foundation::Name32 objectType;
  void* object = nullptr;
  // A level's solid box that stands for one of the level's objects (its file's "collision" entry
  // names it): that object's name, blank for any other shape.
  Foundation::Name32 levelObject;
};

class PhysicsScene
{
public:
  static PhysicsScene* getInstance();

  // Points p with dot(normal, p) = offset; the normal is normalised here. A shape may stand
  // for a game object (its collision: a hit then names the object as its record, type tag
  // "GameObject"); the object takes its shapes out before it goes (removeShapesOf).
  void addPlane(const glm::vec3& p_Normal, float p_Offset, Foundation::Name32 p_Material, uint32_t p_Group = 1u,
                GameObject* p_Owner = nullptr);
  void addBox(const glm::vec3& p_Min, const glm::vec3& p_Max, Foundation::Name32 p_Material, uint32_t p_Group = 1u,
              GameObject* p_Owner = nullptr);
  void addSphere(const glm::vec3& p_Center, float p_Radius, Foundation::Name32 p_Material, uint32_t p_Group = 1u,
                 GameObject* p_Owner = nullptr);
  void removeShapesOf(const GameObject* p_Owner);
  // A level's static mesh: its triangles' corners in world space, three by three (a remainder is
  // left out), struck from either side. A hit names the level (type tag "Level"). The level
  // takes its meshes out when it stops being the main level (removeLevelMeshes).
  void addLevelMesh(std::vector<glm::vec3> p_Corners, Foundation::Name32 p_Material, uint32_t p_Group, const Level* p_Level,
                    Foundation::Name32 p_LevelObject = Foundation::Name32::Blank);
  void removeLevelMeshes(const Level* p_Level);
  uint32_t getLevelMeshCount(const Level* p_Level) const;
  // A level's solid box (its content file's "collision"): characters are kept out of it
  // (pushOutOfSolids). Its faces go in as a level mesh of the group too, so rays strike it; both
  // leave with the level's meshes (removeLevelMeshes). A box that stands for a level object
  // (p_LevelObject) names it in the hits of its faces.
  void addSolidBox(const glm::vec3& p_Center, const glm::vec3& p_Size, const glm::quat& p_Orientation,
                   Foundation::Name32 p_Material, uint32_t p_Group, const Level* p_Level,
                   Foundation::Name32 p_LevelObject = Foundation::Name32::Blank);
  uint32_t getSolidBoxCount() const;
  // An upright body (its bottom point, radius and height) moved out of every solid box it
  // overlaps, sideways along the shortest way out: a body that walks into a box slides along
  // its side. One that stands on a box's top, or passes above or below it, is left alone. True
  // when it was moved.
  bool pushOutOfSolids(glm::vec3& p_Bottom, float p_Radius, float p_Height) const;
  void clear()
  {
    std::unique_lock<std::shared_mutex> lock(m_Lock);
    m_Shapes.clear();
    m_LevelMeshes.clear();
    m_SolidBoxes.clear();
    m_Characters.clear();
    m_BoneBodies.clear();
  }
  uint32_t getShapeCount() const { return static_cast<uint32_t>(m_Shapes.size()); }

  // A character's capsule: upright, from its bottom point up by its height (radius included),
  // in the groups of the bits.
  struct CharacterCapsule
  {
    CharacterControllerComponent* controller = nullptr;
    glm::vec3 bottom{0.0f};
    float radius = 0.0f;
    float height = 0.0f;
    uint32_t groups = 1u;
  };
  // The characters' capsules from now on, replacing the earlier ones.
  void setCharacters(std::vector<CharacterCapsule> p_Capsules);
  // Takes the controller's capsule out (a controller going away).
  void removeCharacter(const CharacterControllerComponent* p_Controller);
  uint32_t getCharacterCount() const;
  // A physics bone's body: a sphere around its centre, in the groups of the bits.
  struct BoneBody
  {
    PhysicsBoneInstance instance;
    glm::vec3 centre{0.0f};
    float radius = 0.0f;
    uint32_t groups = 1u;
  };
  // The physics bones' bodies from now on, replacing the earlier ones.
  void setBoneBodies(std::vector<BoneBody> p_Bodies);
  // Takes the simulation's bodies out (a simulation going away).
  void removeBoneBodies(const PhysicsSimulationComponent* p_Simulation);
  uint32_t getBoneBodyCount() const;

  // What a query looks at: the level's static geometry, the dynamic characters or both.
  static constexpr uint32_t kQueryStatic = 1u;
  static constexpr uint32_t kQueryDynamic = 2u;
  // The nearest hit along the ray within the length (the direction is normalised here; a
  // zero direction hits nothing). A ray that starts inside a box or sphere hits it at 0; one
  // that starts inside a capsule (the querying character's own) passes out of it.
  bool raycast(const glm::vec3& p_Origin, const glm::vec3& p_Direction, float p_Length, uint32_t p_Mask,
               RaycastHit* p_Hit, uint32_t p_QueryFlags = kQueryStatic) const;
  // Raycasts made since the start, from every thread (for measurements).
  static uint64_t getRaycastCount() { return ms_RaycastCount.load(std::memory_order_relaxed); }
  // The same query in the physics scene's own units (world units x 0.01), against every
  // shape (all shapes here are static) whose groups meet the filter word; the hit distance
  // and point are in those units too.
  static constexpr float kPhysicsUnitsPerWorldUnit = 0.01f;
  bool raycastStatic(const glm::vec3& p_Origin, const glm::vec3& p_Direction, float p_Length, RaycastHit* p_Hit,
                     uint32_t p_FilterWord = 0xFFFFFFFFu) const
  {
    constexpr float kWorld = 1.0f / kPhysicsUnitsPerWorldUnit;
    if (!raycast(p_Origin * kWorld, p_Direction, p_Length * kWorld, p_FilterWord, p_Hit))
      return false;
    if (p_Hit != nullptr)
    {
      p_Hit->distance *= kPhysicsUnitsPerWorldUnit;
      p_Hit->point *= kPhysicsUnitsPerWorldUnit;
    }
    return true;
  }

private:
  enum class Kind : uint8_t
  {
    Plane,
    Box,
    Sphere
  };
  struct Shape
  {
    Kind kind;
    glm::vec3 a;
    glm::vec3 b;
    float value;
    Foundation::Name32 material;
    uint32_t group;
    GameObject* owner = nullptr;
  };
  static bool intersect(const Shape& p_Shape, const glm::vec3& p_Origin, const glm::vec3& p_Direction, float& p_Distance,
                        glm::vec3& p_Normal);
  struct LevelMesh
  {
    std::vector<glm::vec3> corners;
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    Foundation::Name32 material;
    uint32_t group = 1u;
    const Level* level = nullptr;
    Foundation::Name32 levelObject;
  };
  static bool intersect(const LevelMesh& p_Mesh, const glm::vec3& p_Origin, const glm::vec3& p_Direction, float p_Length,
                        float& p_Distance, glm::vec3& p_Normal);
  static bool intersect(const CharacterCapsule& p_Capsule, const glm::vec3& p_Origin, const glm::vec3& p_Direction,
                        float& p_Distance, glm::vec3& p_Normal);

  friend class PhysicsAutoLock;
  static inline std::atomic<uint64_t> ms_RaycastCount{0u};
  mutable std::shared_mutex m_Lock;
  std::vector<Shape> m_Shapes;
  std::vector<LevelMesh> m_LevelMeshes;
  struct SolidBox
  {
    glm::vec3 center{0.0f};
    glm::vec3 half{0.0f};
    glm::quat orientation{1.0f, 0.0f, 0.0f, 0.0f};
    const Level* level = nullptr;
  };
  std::vector<SolidBox> m_SolidBoxes;
  std::vector<CharacterCapsule> m_Characters;
  std::vector<BoneBody> m_BoneBodies;
};

// Holds the physics scene for the scope: read access (p_Write false), which any number of
// threads may hold at once, or write access. The scene index picks the scene (0, the one).
class PhysicsAutoLock
{
public:
  PhysicsAutoLock(uint32_t p_SceneIndex, bool p_Write) : m_Scene(PhysicsScene::getInstance()), m_Write(p_Write)
  {
    if (m_Write)
      m_Scene->m_Lock.lock();
    else
      m_Scene->m_Lock.lock_shared();
  }
  ~PhysicsAutoLock()
  {
    if (m_Write)
      m_Scene->m_Lock.unlock();
    else
      m_Scene->m_Lock.unlock_shared();
  }
  PhysicsAutoLock(const PhysicsAutoLock&) = delete;
  PhysicsAutoLock& operator=(const PhysicsAutoLock&) = delete;

private:
  PhysicsScene* m_Scene;
  bool m_Write;
};

class PhysXHelper
{
public:
  // The first floor straight below the probe within the distance: its height in p_Height.
  static bool findNearestFloorBelow(const glm::vec3& p_Probe, float& p_Height, float p_MaxDistance, uint32_t p_Mask,
                                    const GameObject* p_Ignore);
  // Distance to the first geometry along the direction within the length, or -1 when none.
  static float distanceToGeometry(const glm::vec3& p_Position, const glm::vec3& p_Direction, bool p_Flag, float p_Length,
                                  const GameObject* p_Ignore, uint32_t p_Mask, bool p_Flag2);
};
} // namespace Tessel::Core
