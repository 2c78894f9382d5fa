#pragma once
// The ranged attacks of an object: up to 64 entries, each with its engine timing words.
// Entry word 19 holds a delay the entry waits before it fires again and word 20 its base
// value (both floats); game code pushes the delay out.
//
// The component also keeps the projectiles its skills launched. One listener hears of
// them; when a projectile hits something the listener decides whether the component
// handles the hit as usual (true) or leaves the projectile to it (false).
//
// Each frame the main level flies the projectiles (updateProjectiles): a projectile moves by
// its velocity until it reaches an actor other than its launcher, the ground (height 0) or the
// end of its range or life; that hit is reported once, then the projectile is gone, unless the
// listener keeps it: a kept projectile flies no further and is gone when its life runs out.

#include "TesselCoreCombat.h"
#include "TesselCoreComponentType.h"
#include "TesselCoreRigidBodyComponent.h"

#include <glm/gtc/quaternion.hpp>

#include <array>
#include <cstdint>
#include <list>
#include <vector>

namespace Tessel::Core
{
class SkillInstance;
class ActorControllerComponent;

class RangedCombatComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("RangedCombat")

  static constexpr uint32_t kMaxEntries = 64u;
  struct Entry
  {
    std::array<float, 32> words{};
  };
  // False once the component holds its maximum.
  bool addEntry(const Entry& p_Entry)
  {
    if (m_EntryCount >= kMaxEntries)
      return false;
    m_Entries[m_EntryCount++] = p_Entry;
    return true;
  }
  uint8_t getEntryCount() const { return m_EntryCount; }
  Entry& getEntry(uint32_t p_Index) { return m_Entries[p_Index < kMaxEntries ? p_Index : kMaxEntries - 1u]; }

  // One launched projectile: its object, the skill instance that launched it, its rigid
  // body, its times (seconds: the launch, the time it has flown, the time it expires at) and
  // whether it is armed (it deals its effect when it expires). Once its hit is reported its
  // start time is the moment of the hit and its end time as far from it as from the launch.
  struct Projectile
  {
    Ptr<GameObject> gameObject;
    SkillInstance* skillInstance = nullptr;
    WeakPtr<RigidBodyComponent> rigidBody;
    float startTime = 0.0f;
    float elapsedTime = 0.0f;
    float endTime = 0.0f;
    uint8_t armed = 0u;
    // Its flight: units per second, how far it may travel (0: no limit) and how far it has.
    glm::vec3 velocity{0.0f};
    float range = 0.0f;
    float travelled = 0.0f;
    // Its hit is reported: it flies no further.
    bool hitReported = false;
  };

  class Listener
  {
  public:
    virtual ~Listener() = default;
    virtual void onProjectileLaunched(Projectile* p_Projectile) {}
    virtual void onProjectileExpired(Projectile* p_Projectile) {}
    virtual void onProjectileRemoved(Projectile* p_Projectile) {}
    virtual bool onProjectileCollision(Projectile* p_Projectile, GameObject* p_Hit) { return true; }
  };
  void setListener(Listener* p_Listener) { m_Listener = p_Listener; }
  Listener* getListener() const { return m_Listener; }

  Projectile* launchProjectile(const Projectile& p_Projectile)
  {
    Projectile* projectile = &m_Projectiles.emplace_back(p_Projectile);
    if (m_Listener != nullptr)
      m_Listener->onProjectileLaunched(projectile);
    return projectile;
  }
  // A hit of the projectile: the listener's answer, true without a listener.
  bool onProjectileHit(Projectile* p_Projectile, GameObject* p_Hit)
  {
    return m_Listener == nullptr || m_Listener->onProjectileCollision(p_Projectile, p_Hit);
  }
  const std::list<Projectile>& getProjectiles() const { return m_Projectiles; }
  // One frame of flight of every projectile; the actors are those a projectile may strike.
  void updateProjectiles(float p_Seconds, const std::vector<ActorControllerComponent*>& p_Actors);

  // The turn the aim gives the object's arm bones (upper and lower arm) on top of the
  // animation; reset, the arms follow the animation alone.
  void setArmBoneAim(uint32_t p_Bone, const glm::quat& p_Turn)
  {
    if (p_Bone < m_ArmBoneAim.size())
      m_ArmBoneAim[p_Bone] = p_Turn;
  }
  const glm::quat& getArmBoneAim(uint32_t p_Bone) const { return m_ArmBoneAim[p_Bone < m_ArmBoneAim.size() ? p_Bone : 0u]; }
  void resetArmBones() { m_ArmBoneAim.fill(glm::quat(1.0f, 0.0f, 0.0f, 0.0f)); }

private:
  std::array<Entry, kMaxEntries> m_Entries{};
  uint8_t m_EntryCount = 0u;
  Listener* m_Listener = nullptr;
  // A list: the listener holds on to a projectile's record while others come and go.
  std::list<Projectile> m_Projectiles;
  std::array<glm::quat, 2> m_ArmBoneAim{glm::quat(1.0f, 0.0f, 0.0f, 0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f)};
};
} // namespace Tessel::Core
