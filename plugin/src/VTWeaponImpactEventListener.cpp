/*
 * Turns a weapon's impact into a collision event that suits both the weapon and what it hit.
 * onWeaponImpact finds the weapon and skill in use, takes the event's name from the weapon's item
 * data and the material from the struck object or, for a hit on the world, from a ray against
 * static geometry. It then keeps a record in m_Records and plays the event. An impact without a
 * material leaves neither record nor event.
 */
#include "VTWeaponImpactEventListener.h"

#include "VTWeaponItemData.h"

#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreCombatGearPieceComponent.h"
#include "TesselCoreLevel.h"
#include "TesselCorePhysics.h"
#include "TesselFoundationAssert.h"
#include "TesselFoundationGlobals.h"

#include <glm/gtc/quaternion.hpp>

namespace Vantrel
{
using namespace Tessel::Core;

// A null p_Struck means that the world was hit, not an object.
void VantrelWeaponImpactEventListener::onWeaponImpact(GameObject* p_Attacker, Object* p_Struck, uint32_t p_Bits)
{
  SkillInstance* skill = nullptr;
  GameObject* weapon = nullptr;
  Name32 weaponName;
  // Without an attacker an empty pointer is passed, and the three results keep the empty values
  // set above.
  resolveImpactWeapon(p_Attacker != nullptr ? p_Attacker->getComponent<ActorControllerComponent>() : WeakPtr<ActorControllerComponent>(),
                      skill, weapon, weaponName);

  // For a hit on the world the attacker also takes the place of the struck object.
  ObjectEventArgs args(p_Attacker, p_Struck != nullptr ? p_Struck : p_Attacker, p_Bits);
  args.setName(getWeaponImpactEventName(weaponName));
  const Name32 eventName = args.getName();

  Name32 material;
  // The object lookup returns true in all cases, so an impact can be dropped here only when the
  // world was hit.
  const bool found = p_Struck != nullptr ? getImpactMaterialFromObject(p_Struck, material)
                                         : getWeaponImpactMaterialFromWorld(p_Attacker, weapon, skill, p_Bits, material);
  if (!found)
    return;

  WeaponImpactData record;
  record.time = static_cast<float>(Tessel::Foundation::Timer::getSeconds());
  record.impactEventName = eventName;
  record.weaponItemName = weaponName;
  record.material = material;
  if (skill != nullptr)
    record.skillName = skill->getSkillName();
  if (p_Attacker != nullptr)
    record.attackerName = p_Attacker->getName();
  if (p_Struck != nullptr)
    record.hitObjectName = p_Struck->getName();
  // One slot stays free so the newest seven impacts are kept.
  if (m_Records.size() == static_cast<int32_t>(kRecordSlots) - 1)
    m_Records.pop_front();
  m_Records.push_back(record);

  CollisionEventManager::getInstance()->playCollisionEvent(args, p_Bits, eventName, material);
}

// The off hand is chosen when it is the active one or when bit 0 of the running skill's flags is
// set, even if m_ActiveHand is 0. For a hand other than 0 or 1 without that flag, p_Weapon stays
// null and p_WeaponName is left as the caller passed it, but the skill is still returned.
void VantrelWeaponImpactEventListener::resolveImpactWeapon(WeakPtr<ActorControllerComponent> p_Actor, SkillInstance*& p_Skill,
                                                           GameObject*& p_Weapon, Name32& p_WeaponName)
{
  p_Skill = nullptr;
  p_Weapon = nullptr;
  ActorControllerComponent* actor = p_Actor.getLive();
  if (actor == nullptr)
    return;
  const uint32_t hand = actor->m_ActiveHand;
  p_Skill = actor->getCurrentSkillInstance();
  if (hand == 1u || (p_Skill != nullptr && (p_Skill->m_Flags & 0x1u) != 0u))
  {
    p_Weapon = actor->m_WeaponObjects[1];
    p_WeaponName = actor->getWeaponNameOffHand();
  }
  else if (hand == 0u)
  {
    p_Weapon = actor->m_WeaponObjects[0];
    p_WeaponName = actor->getWeaponName();
  }
}

Name32 VantrelWeaponImpactEventListener::getWeaponImpactEventName(Name32 p_WeaponName)
{
  ItemType* type = p_WeaponName.valid() ? ItemTypeManager::getInstance()->getByName(p_WeaponName) : nullptr;
  ItemTypeAdditionalData* data = type != nullptr ? type->getAdditionalData().getLive() : nullptr;
  // The type name must match before the static_cast below, which checks nothing itself. Unknown
  // items and items that are not weapons get the default event.
  if (data == nullptr || data->getTypeName() != ItemDataWeapon::getStaticTypeName())
    return kDefaultImpactEvent;
  return static_cast<const ItemDataWeapon*>(data)->getDesc().WeaponImpactEventName;
}

// Plain unless the object carries combat gear or a gear piece. An object that is not a GameObject
// stays plain as well, since the cast gives null.
bool VantrelWeaponImpactEventListener::getImpactMaterialFromObject(Object* p_Struck, Name32& p_Material)
{
  p_Material = kPlainMaterial;
  auto* object = dynamic_cast<GameObject*>(p_Struck);
  if (object != nullptr && (object->getComponent<CombatGearComponent>().isValid() ||
                            object->getComponent<CombatGearPieceComponent>().isValid()))
    p_Material = kArmoredMaterial;
  return true;
}

// Finds the material with one ray. On each path that returns false, p_Material is left unchanged.
bool VantrelWeaponImpactEventListener::getWeaponImpactMaterialFromWorld(GameObject* p_Attacker, GameObject* p_Weapon,
                                                                        SkillInstance* p_Skill, uint32_t p_Bits, Name32& p_Material)
{
  if (!TESSEL_FATAL_ASSERT(p_Attacker != nullptr, "No attacker game object pointer in VantrelWeaponImpactEventListener"))
    return false;
  const bool downwards = (p_Bits & kImpactDownwards) != 0u;
  glm::vec3 origin = p_Attacker->getWorldPosition();
  // A level ray starts on the attacker's own axis at the weapon's height, so a blade already
  // inside a wall does not start the ray behind its surface. A downward ray starts at the weapon.
  // Without a weapon both start at the attacker's position.
  if (p_Weapon != nullptr)
    origin = downwards ? p_Weapon->getWorldPosition()
                       : glm::vec3(p_Attacker->getWorldPosition().x, p_Weapon->getWorldPosition().y, p_Attacker->getWorldPosition().z);
  const glm::quat& q = p_Attacker->getWorldOrientation();
  // The level direction is the attacker's local z axis turned by q: no rotation gives (0, 0, 1),
  // and a quarter turn about y, with w and y near 0.707, gives (1, 0, 0).
  const glm::vec3 direction = downwards ? glm::vec3(0.0f, -1.0f, 0.0f)
                                        : glm::vec3(2.0f * (q.x * q.z + q.w * q.y), 2.0f * (q.y * q.z - q.w * q.x),
                                                    1.0f - 2.0f * (q.x * q.x + q.y * q.y));
  Level* level = LevelManager::getInstance()->getMainLevel();
  PhysicsScene* scene = level != nullptr ? level->getPxScene(0u) : nullptr;
  if (scene == nullptr)
    return false;
  float length = kDefaultRayLength;
  if (p_Skill != nullptr && p_Skill->getSkill() != nullptr)
  {
    const Skill* skill = p_Skill->getSkill();
    // The ray reaches as far as the skill does: a maximum distance of 0 counts as not set, and the
    // target range is used instead.
    length = skill->getTargetDistanceMax() > 0.0f ? skill->getTargetDistanceMax() : skill->getTargetRange();
  }
  RaycastHit hit;
  bool blocked = false;
  {
    // The lock is held for the query alone, not for the material's lookup.
    PhysicsAutoLock lock(0u, true);
    // Origin and length are converted to the physics scene's scale; the direction has no length to
    // convert.
    blocked = scene->raycastStatic(origin * kPhysicsScale, direction, length * kPhysicsScale, &hit);
  }
  if (!blocked)
    return false;
  // A surface without a material counts as no hit, so the caller drops the impact.
  if (!hit.material.valid())
    return false;
  p_Material = hit.material;
  return true;
}
} // namespace Vantrel
