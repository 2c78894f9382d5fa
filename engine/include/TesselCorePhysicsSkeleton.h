#pragma once
// Physics skeletons: the ragdoll set-up of a model, by name. Each physics bone refers to a
// row of the process-wide physics-bone table, whose group word and state byte say which
// collision group the bone's body joins and whether it is simulated (2) or not (0) when
// the ragdoll is next built. A bone's body is a sphere of its radius around the model's bone
// of the same name, or around the bone's offset in its character's space when the model has no
// such bone; the main level puts the bodies of its physics simulations into the physics
// scene (Level::syncPhysicsCharacters), each standing for one PhysicsBoneInstance.

#include "TesselFoundationName32.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Tessel::Core
{
class PhysicsBone
{
public:
  // One row of the physics-bone table.
  struct Data
  {
    uint32_t group = 0u;
    uint8_t state = 0u;
  };
  // The table, indexed by a physics bone's index. Process-wide; tests clear it.
  static inline std::vector<Data> ms_Datas;

  PhysicsBone(Foundation::Name32 p_Name, uint16_t p_Index) : m_Name(p_Name), m_Index(p_Index) {}
  Foundation::Name32 getName() const { return m_Name; }
  uint16_t getIndex() const { return m_Index; }
  // The radius of the bone's body (world units; 0: the bone has no body).
  float getRadius() const { return m_Radius; }
  void setRadius(float p_Radius) { m_Radius = p_Radius; }
  // Where the body sits in its character's space when the model lacks the bone.
  const glm::vec3& getOffset() const { return m_Offset; }
  void setOffset(const glm::vec3& p_Offset) { m_Offset = p_Offset; }

private:
  Foundation::Name32 m_Name;
  uint16_t m_Index;
  float m_Radius = 0.0f;
  glm::vec3 m_Offset{0.0f};
};

class PhysicsSimulationComponent;

// One physics bone's body in the scene: the bone, and the physics simulation whose skeleton
// it belongs to (its game object is the character the body is part of).
struct PhysicsBoneInstance
{
  const PhysicsBone* bone = nullptr;
  PhysicsSimulationComponent* simulation = nullptr;
};

class PhysicsSkeleton
{
public:
  explicit PhysicsSkeleton(Foundation::Name32 p_Name) : m_Name(p_Name) {}
  Foundation::Name32 getName() const { return m_Name; }
  // Adds a bone with a new row of the table; the bone comes back.
  PhysicsBone* addPhysicsBone(Foundation::Name32 p_Name)
  {
    PhysicsBone::ms_Datas.emplace_back();
    m_Bones.push_back(std::make_unique<PhysicsBone>(p_Name, static_cast<uint16_t>(PhysicsBone::ms_Datas.size() - 1u)));
    return m_Bones.back().get();
  }
  std::vector<const PhysicsBone*> getPhysicsBones() const
  {
    std::vector<const PhysicsBone*> bones;
    for (const auto& bone : m_Bones)
      bones.push_back(bone.get());
    return bones;
  }
  // Null when the skeleton has no bone of that name.
  PhysicsBone* getPhysicsBone(Foundation::Name32 p_Name) const
  {
    for (const auto& bone : m_Bones)
      if (bone->getName() == p_Name)
        return bone.get();
    return nullptr;
  }

  // The share of the ragdoll's pose that a suspended simulation keeps (an engine value of the
  // skeleton, 1 as loaded); scripted moves set it to 0 for a while and give it back.
  float getSuspendedValue() const { return m_SuspendedValue; }
  void setSuspendedValue(float p_Value) { m_SuspendedValue = p_Value; }

private:
  Foundation::Name32 m_Name;
  float m_SuspendedValue = 1.0f;
  std::vector<std::unique_ptr<PhysicsBone>> m_Bones;
};

class PhysicsSkeletonManager
{
public:
  static PhysicsSkeletonManager* getInstance()
  {
    static PhysicsSkeletonManager s_Manager;
    return &s_Manager;
  }
  // The skeleton of that name, made when it does not exist yet.
  PhysicsSkeleton* create(Foundation::Name32 p_Name)
  {
    auto& slot = m_Skeletons[p_Name.getHash()];
    if (!slot)
      slot = std::make_unique<PhysicsSkeleton>(p_Name);
    return slot.get();
  }
  // Null when there is none of that name.
  PhysicsSkeleton* getByName(Foundation::Name32 p_Name) const
  {
    const auto found = m_Skeletons.find(p_Name.getHash());
    return found != m_Skeletons.end() ? found->second.get() : nullptr;
  }
  void clear()
  {
    m_Skeletons.clear();
    PhysicsBone::ms_Datas.clear();
  }

private:
  std::map<uint32_t, std::unique_ptr<PhysicsSkeleton>> m_Skeletons;
};
} // namespace Tessel::Core
