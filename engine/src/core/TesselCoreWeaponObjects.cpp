/*
 * Keeps a weapon object in each hand of every object with an actor controller, matching the weapon
 * type that owner wants now. update walks a level, drops and makes weapons where the wanted type
 * differs from the held one, then clears up after owners that went; updateOwner does the hand step
 * for one owner at once. g_Holders leads from owner to hands and g_Weapons from weapon to hand.
 * Both use raw addresses as keys, so the lookups also check a weak pointer, which tells an object
 * from a later one at the same address. The maps have no lock, so calls must not overlap between
 * threads.
 */
#include "TesselCoreWeaponObjects.h"

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreItem.h"
#include "TesselCoreLevel.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCoreSkeleton.h"
#include "TesselCoreWeapon.h"

#include <iterator>
#include <unordered_map>
#include <vector>

namespace Tessel::Core
{
namespace WeaponObjects
{
namespace
{
struct Hand
{
  // The type last acted on. It stays set when no object could be made for it, which is how
  // updateHands knows to try again.
  Foundation::Name32 type;
  WeakPtr<GameObject> weapon;
};

struct Holder
{
  // Weak, so that the record doesn't keep its owner alive.
  WeakPtr<GameObject> owner;
  // The level that updated the hands last; update uses it to leave the live owners of other levels
  // alone.
  Level* level = nullptr;
  // The pass that last visited this owner. If it lags behind g_Pass after the walk, the owner is
  // no longer in the level's list.
  uint64_t seen = 0u;
  Hand hands[2];
};

std::unordered_map<const GameObject*, Holder> g_Holders;
// The hand of each weapon made, by its object (an entry whose weapon went is stale).
struct Held
{
  WeakPtr<GameObject> weapon;
  uint32_t hand = 0u;
};
std::unordered_map<const GameObject*, Held> g_Weapons;
// Counts update calls over all levels together.
uint64_t g_Pass = 0u;

// A name set on the controller wins over the equipped gear, and gear counts only while its
// management flag is on. Blank means an empty hand.
Foundation::Name32 wantedType(const GameObject& p_Owner, const ActorControllerComponent& p_Actor, uint32_t p_Hand)
{
  if (p_Actor.m_WeaponNames[p_Hand].valid())
    return p_Actor.m_WeaponNames[p_Hand];
  const auto* gear = p_Owner.findComponent<CombatGearComponent>();
  const ItemType* type = gear != nullptr && gear->m_GameObjectManagementEnabled ? gear->getEquippedWeaponItemType(p_Hand) : nullptr;
  return type != nullptr ? type->getName() : Foundation::Name32::Blank;
}

// Points the owner's controller and gear at the hand's object (null: at none, when they still
// point at the one that goes).
void point(GameObject& p_Owner, uint32_t p_Hand, GameObject* p_Old, GameObject* p_New)
{
  if (auto* actor = p_Owner.findComponent<ActorControllerComponent>())
  {
    // With p_New null, a pointer that was meanwhile set to some other object is kept; a real p_New
    // overwrites whatever is there.
    if (actor->m_WeaponObjects[p_Hand] == p_Old || p_New != nullptr)
      actor->m_WeaponObjects[p_Hand] = p_New;
  }
  if (auto* gear = p_Owner.findComponent<CombatGearComponent>())
  {
    GameObject*& held = p_Hand == 0u ? gear->m_MainWeaponObject : gear->m_OffHandWeaponObject;
    if (held == p_Old || p_New != nullptr)
      held = p_New;
  }
}

// Empties one hand. With p_Level null the weapon is forgotten but not removed from a level;
// p_Owner is null when the owner is already gone.
void drop(Level* p_Level, GameObject* p_Owner, uint32_t p_Hand, Hand& p_Held)
{
  GameObject* weapon = p_Held.weapon.getLive();
  if (weapon != nullptr)
    g_Weapons.erase(weapon);
  if (weapon != nullptr && p_Level != nullptr)
    p_Level->removeObject(weapon);
  // The level may have held the last reference, so from here the weapon's address is only
  // compared, not followed.
  if (p_Owner != nullptr && weapon != nullptr)
    point(*p_Owner, p_Hand, weapon, nullptr);
  p_Held = Hand();
}

// Reads the type from p_Held, so the caller must set it first. An unknown type or one without a
// model leaves the hand without an object, and the next pass tries again.
void make(Level& p_Level, GameObject& p_Owner, ActorControllerComponent& p_Actor, uint32_t p_Hand, Hand& p_Held)
{
  const ItemType* type = ItemTypeManager::getInstance()->getByName(p_Held.type);
  if (type == nullptr)
    return;
  // The off hand prefers the left model and falls back to the common one.
  const Foundation::Name32 model =
      p_Hand == 1u && type->getItemModelNameLeft().valid() ? type->getItemModelNameLeft() : type->getItemModelName();
  if (!model.valid())
    return;
  const Foundation::String owner = p_Owner.getName().getString();
  Ptr<GameObject> weapon(new GameObject(Foundation::Name32(owner + (p_Hand == 0u ? "_weapon_r" : "_weapon_l"))));
  auto* node = new NodeComponent();
  weapon->addComponent(Ptr<GameObjectComponent>(node));
  auto* item = new WeaponComponent();
  item->setWeaponItemTypeName(p_Held.type);
  weapon->addComponent(Ptr<GameObjectComponent>(item));
  auto* drawing = new ModelComponent();
  drawing->setModelName(model);
  weapon->addComponent(Ptr<GameObjectComponent>(drawing));
  // For an owner without a node component nothing is attached below, so this pose is the only
  // placement the weapon gets.
  weapon->setWorldPosition(p_Owner.getWorldPosition());
  weapon->setWorldOrientation(p_Owner.getWorldOrientation());
  if (auto* ownerNode = p_Owner.findComponent<NodeComponent>())
  {
    const auto* ownerModel = p_Owner.findComponent<ModelComponent>();
    const uint16_t bone = ownerModel != nullptr ? ownerModel->m_Skeleton.getBoneIndex(handBone(p_Hand)) : Skeleton::kNoBone;
    node->attachToBone(ownerNode, bone, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), false);
  }
  p_Level.addObject(weapon);
  // The count is read anew each round, so a component appended by another's load is loaded as
  // well.
  for (uint32_t index = 0u; index < weapon->getComponentCount(); ++index)
  {
    if (GameObjectComponent* component = weapon->getComponentByIndex(index))
      component->load();
  }
  p_Held.weapon = WeakPtr<GameObject>(weapon);
  g_Weapons[weapon.get()] = Held{WeakPtr<GameObject>(weapon), p_Hand};
  point(p_Owner, p_Hand, nullptr, weapon.get());
  // Told last, so a listener can already reach the weapon through find, handOf and the owner's own
  // pointers.
  if (ActorControllerComponent::WeaponAttachToBoneListener* listener = p_Actor.getWeaponAttachToBoneListener())
    listener->onWeaponAttachedToBone(&p_Actor, weapon.get());
}
// Brings the owner's two hands in line with the names they want now.
void updateHands(Level& p_Level, const Ptr<GameObject>& p_Object)
{
  // Callers check that the controller exists; it is used below without a test.
  auto* actor = p_Object->findComponent<ActorControllerComponent>();
  // A new owner gets an empty record here. Its weak pointer fails the next test just as a record
  // left by an earlier object at this address does, and both are replaced.
  Holder& holder = g_Holders[p_Object.get()];
  if (holder.owner.getLive() != p_Object.get())
    holder = Holder{WeakPtr<GameObject>(p_Object), nullptr, 0u, {}};
  holder.level = &p_Level;
  holder.seen = g_Pass;
  for (uint32_t hand = 0u; hand < 2u; ++hand)
  {
    Hand& held = holder.hands[hand];
    const Foundation::Name32 wanted = wantedType(*p_Object, *actor, hand);
    GameObject* weapon = held.weapon.getLive();
    // Nothing to do when the type is unchanged and the weapon lives, or when none is wanted. If
    // the type is unchanged but the weapon has gone, it is made again.
    if (wanted == held.type && (weapon != nullptr || !wanted.valid()))
      continue;
    drop(&p_Level, p_Object.get(), hand, held);
    // Must follow drop, which resets the whole hand, and precede make, which reads the type.
    held.type = wanted;
    if (wanted.valid())
      make(p_Level, *p_Object, *actor, hand, held);
  }
}
} // namespace

// Hand 0 is the right and 1 the left; a number above 1 falls back to the right.
Foundation::Name32 handBone(uint32_t p_Hand)
{
  static const Foundation::Name32 s_Bones[2] = {Foundation::Name32("hand_r"), Foundation::Name32("hand_l")};
  return s_Bones[p_Hand < 2u ? p_Hand : 0u];
}

void update(Level& p_Level)
{
  ++g_Pass;
  // Weapons join and leave the level below: walk the actors apart from its object list.
  static std::vector<Ptr<GameObject>> s_Actors;
  s_Actors.clear();
  for (const Ptr<GameObject>& object : p_Level.getObjects())
  {
    if (object->findComponent<ActorControllerComponent>() != nullptr)
      s_Actors.push_back(object);
  }
  for (const Ptr<GameObject>& object : s_Actors)
    updateHands(p_Level, object);
  // Owners that went, or left this level: their weapons leave it too.
  for (auto it = g_Holders.begin(); it != g_Holders.end();)
  {
    Holder& holder = it->second;
    GameObject* owner = holder.owner.getLive();
    const bool here = holder.level == &p_Level;
    // Kept are live owners of other levels and live owners seen in this pass. A record of this
    // level with seen 7 in pass 8 belongs to an owner that left.
    if (owner != nullptr && (!here || holder.seen == g_Pass))
    {
      ++it;
      continue;
    }
    // A level other than this one is only compared, not followed: drop gets null and just forgets
    // the weapons.
    for (uint32_t hand = 0u; hand < 2u; ++hand)
      drop(here ? &p_Level : nullptr, owner, hand, holder.hands[hand]);
    it = g_Holders.erase(it);
  }
  // Gives up the references, so the static list doesn't keep owners alive until the next pass.
  s_Actors.clear();
  // Weapons their levels let go of leave their entries behind; those go now and then.
  if (g_Weapons.size() > 2u * g_Holders.size() + 16u)
  {
    // With 3 holders the limit is 2 * 3 + 16 = 22, so the sweep starts at 23 entries.
    for (auto it = g_Weapons.begin(); it != g_Weapons.end();)
      it = it->second.weapon.getLive() == nullptr ? g_Weapons.erase(it) : std::next(it);
  }
}

// Uses the level from the owner's record, or the main level when there is no valid record. False
// means that there is no controller or level, or that the owner isn't in that level's list.
bool updateOwner(GameObject& p_Owner)
{
  if (p_Owner.findComponent<ActorControllerComponent>() == nullptr)
    return false;
  const auto found = g_Holders.find(&p_Owner);
  Level* level = found != g_Holders.end() && found->second.owner.getLive() == &p_Owner ? found->second.level : nullptr;
  if (level == nullptr)
    level = LevelManager::getInstance()->getMainLevel();
  if (level == nullptr)
    return false;
  for (const Ptr<GameObject>& object : level->getObjects())
  {
    if (object.get() == &p_Owner)
    {
      // The object list may change as weapons join: hold the owner apart from it.
      const Ptr<GameObject> owner = object;
      updateHands(*level, owner);
      return true;
    }
  }
  return false;
}

// The owner's address serves only as a key and is not followed, so null or the address of a
// destroyed object gives null.
GameObject* find(const GameObject* p_Owner, uint32_t p_Hand)
{
  const auto found = g_Holders.find(p_Owner);
  if (found == g_Holders.end() || p_Hand > 1u || found->second.owner.getLive() != p_Owner)
    return nullptr;
  return found->second.hands[p_Hand].weapon.getLive();
}

// Returns 0 or 1 for the hand, and -1 for null or an object that is not a live weapon made here.
int32_t handOf(const GameObject* p_Weapon)
{
  const auto found = p_Weapon != nullptr ? g_Weapons.find(p_Weapon) : g_Weapons.end();
  return found != g_Weapons.end() && found->second.weapon.getLive() == p_Weapon ? int32_t(found->second.hand) : -1;
}

// Counts live weapons, not records: an owner with one filled hand adds 1.
uint32_t getCount()
{
  uint32_t count = 0u;
  for (const auto& [owner, holder] : g_Holders)
  {
    for (const Hand& hand : holder.hands)
      count += hand.weapon.getLive() != nullptr ? 1u : 0u;
  }
  return count;
}

// Forgets the records only; weapons stay in their levels and the owners' pointers stay as they
// are.
void clear()
{
  g_Holders.clear();
  g_Weapons.clear();
}
} // namespace WeaponObjects
} // namespace Tessel::Core
