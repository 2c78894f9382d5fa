#include "VTGameStates.h"

#include "TesselCoreInputSystem.h"
#include "TesselCoreQuest.h"
#include "VTCombatHelper.h"

namespace Vantrel
{
using namespace Tessel::Core;

VTGameState::VTGameState(const TaskDesc* p_Desc) : GameState(p_Desc)
{
  setUpdateJob([this](float p_Seconds) {
    ++m_UpdateCount;
    onUpdate(p_Seconds);
  });
}

void MainGameState::onUpdate(float p_Seconds)
{
  CombatHelper::updateDelayedPlayerReaction(p_Seconds);
}

void NextMainGameState::onUpdate(float p_Seconds)
{
  CombatHelper::updateDelayedPlayerReaction(p_Seconds);
}

void NextMainGameState::onActivate()
{
  GameObject* player = Application::hasInstance() ? Application::getInstance()->getPlayer(0u) : nullptr;
  m_PlayerStats = player != nullptr ? player->getComponent<CharacterStatsComponent>() : WeakPtr<CharacterStatsComponent>();
}

const Name32 NextMainGameState::kSelectionWheelActions[2] = {Name32("selection_wheel_drone"),
                                                             Name32("selection_wheel_injectable")};

void NextMainGameState::setSelectionWheelTimeout(float p_Seconds)
{
  if (!isActive() || Globals::inputSystem == nullptr)
    return;
  for (const Name32& action : kSelectionWheelActions)
    Globals::inputSystem->setUserInputActionEventBindingTimeout(action, p_Seconds);
}

Name32 NextMainGameState::slotName(const Slots& p_Slots, uint32_t p_Index)
{
  if (p_Index >= kQuickSlotCount)
    return Name32::Blank;
  ItemInstance* item = p_Slots[p_Index].getLive();
  return item != nullptr ? item->getItemTypeName() : Name32::Blank;
}

void NextMainGameState::setSlot(Slots& p_Slots, uint32_t p_Index, Name32 p_TypeName)
{
  if (p_Index >= kQuickSlotCount)
    return;
  GameObject* player = Application::hasInstance() ? Application::getInstance()->getPlayer(0u) : nullptr;
  auto* inventory = player != nullptr ? player->findComponent<InventoryComponent>() : nullptr;
  Ptr<ItemInstance> item = inventory != nullptr && p_TypeName.valid() ? inventory->getItem(p_TypeName) : Ptr<ItemInstance>();
  p_Slots[p_Index] = WeakPtr<ItemInstance>(item);
}

EquipmentSets::EquipmentSets()
{
  for (auto& set : itemIds)
    for (int32_t& id : set)
      id = -1;
}

EquipmentSets& VTHelper::getEquipmentSets()
{
  static EquipmentSets s_Sets;
  return s_Sets;
}

void NextUIGameState::syncEquipmentSets(EventArgs& p_Args)
{
  Quest* det = QuestManager::getInstance()->getByName(Name32("DET"));
  if (p_Args.getFlags() != 0u || det == nullptr || !det->hasChecklistItem(Name32(0x1145B6E3u)))
    return;
  ++m_Syncs;
}

void NextUIGameState::applyEquipmentSet(uint32_t p_Index)
{
  VTHelper::getEquipmentSets().activeSetIndex = static_cast<uint8_t>(p_Index);
  ++m_AppliedSets;
}
} // namespace Vantrel
