#include "VTGameStates.h"
#include "VTLimbHighlighting.h"

#include "TesselCoreInputSystem.h"
#include "TesselCoreQuest.h"
#include "VTCombatHelper.h"
#include "VTHUD3D.h"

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
