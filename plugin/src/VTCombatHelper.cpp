/*
 * Registers a combat helper with the gear and stats components and one global event for as long as
 * it lives, and defines the static combat state. The listener pointers hold a single helper, so a
 * second instance would replace the first, and the end of either clears them. Scoped blocks list
 * an object for their lifetime, and isGearEventBlocked searches that list.
 */
#include "VTCombatHelper.h"

#include "VTCombatHelperInternal.h"

#include <algorithm>

namespace Vantrel
{
using namespace Tessel::Core;
using namespace CombatDetail;

namespace
{
constexpr Name32 kEventPlayerStatsChanged{0x0CD06688u};
} // namespace

float CombatHelper::ms_DamagePerType[DamageTypeCount] = {};
float CombatHelper::ms_ModifiedDamagePerType[DamageTypeCount] = {};
float CombatHelper::ms_HitLocationStability = 0.0f;
float CombatHelper::ms_PlayerParryImmunityTime = 0.0f;
float CombatHelper::ms_DelayedPlayerReactionTime = 0.0f;
glm::vec3 CombatHelper::ms_LastStaggerDirection{0.0f};
Name32 CombatHelper::ms_LastStaggerDirectionName;
FixedArray<GameObject*, uint32_t, CombatHelper::kMaxGearEventBlocks> CombatHelper::ms_GearEventBlockedObjects;
Object* CombatHelper::ms_LastClothedCharacter = nullptr;
Object* CombatHelper::ms_LastClothingItemType = nullptr;

CombatHelper::CombatantComponents CombatHelper::CombatantComponents::of(GameObject* p_Object)
{
  CombatantComponents record;
  // A null object gives a record without looked-up components instead of failing.
  if (p_Object != nullptr)
  {
    record.characterStats = p_Object->getComponent<CharacterStatsComponent>();
    record.combatGear = p_Object->getComponent<CombatGearComponent>();
    record.actorController = p_Object->getComponent<ActorControllerComponent>();
  }
  return record;
}

CombatHelper::CombatHelper()
{
  CombatGearComponent::ms_Listener = this;
  CharacterStatsComponent::ms_Listener = this;
  Object::Connect(kEventPlayerStatsChanged, EventHandler::bind<&CombatHelper::onGlobalEvent>(this), 0u, false, false,
                  nullptr);
}

CombatHelper::~CombatHelper()
{
  CombatGearComponent::ms_Listener = nullptr;
  CharacterStatsComponent::ms_Listener = nullptr;
  // Must name the same event and the same bound method as the Connect call in the constructor to
  // match it.
  Object::Disconnect(kEventPlayerStatsChanged, EventHandler::bind<&CombatHelper::onGlobalEvent>(this));
  m_PlayerStats.reset();
}

CombatHelper::ScopedGearEventBlock::ScopedGearEventBlock(GameObject* p_Object) : m_Object(p_Object)
{
  // A full list is reported by the array, which then keeps its entries; a refused block
  // removes nothing when it ends.
  const uint32_t before = ms_GearEventBlockedObjects.size();
  ms_GearEventBlockedObjects.push_back(p_Object);
  m_Listed = ms_GearEventBlockedObjects.size() != before;
}

CombatHelper::ScopedGearEventBlock::~ScopedGearEventBlock()
{
  if (!m_Listed)
    return;
  GameObject** begin = ms_GearEventBlockedObjects.begin();
  GameObject** end = ms_GearEventBlockedObjects.end();
  GameObject** found = std::find(begin, end, m_Object);
  if (found == end)
    return;
  // Closes the gap and drops the last slot, removing one entry only. With two nested blocks on one
  // object, the end of the inner one leaves the other entry, so the object stays blocked until the
  // outer one ends.
  std::copy(found + 1, end, found);
  ms_GearEventBlockedObjects.pop_back();
}

bool CombatHelper::isGearEventBlocked(const GameObject* p_Object)
{
  for (GameObject* blocked : ms_GearEventBlockedObjects)
  {
    if (blocked == p_Object)
      return true;
  }
  return false;
}

} // namespace Vantrel
