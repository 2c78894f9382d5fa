#include "VTItemDataCommon.h"

namespace Vantrel
{
namespace
{
float noWeight(const Tessel::Core::ItemType&)
{
  return 0.0f;
}
Tessel::Foundation::Name32 noSkillName(const Tessel::Core::ItemType&)
{
  return Tessel::Foundation::Name32::Blank;
}
void noDefaultBuffs(const Tessel::Core::ItemType&, BuffList&)
{
}
bool notPlayer(const Tessel::Core::GameObject&)
{
  return false;
}
float noProficiency(const Tessel::Core::CharacterStatsComponent&, uint8_t)
{
  return 0.0f;
}
float noProficiencyBonus(uint8_t)
{
  return 0.0f;
}
void noPlayerInventory(Tessel::Core::ItemType&)
{
}

ItemEngineLinks makeDefaultLinks()
{
  ItemEngineLinks links;
  links.getItemTypeWeight = &noWeight;
  links.getItemTypeSkillName = &noSkillName;
  links.addItemTypeDefaultBuffs = &noDefaultBuffs;
  links.isPlayer = &notPlayer;
  links.getWeaponProficiency = &noProficiency;
  links.getPlayerWeaponProficiencyBonus = &noProficiencyBonus;
  links.givePlayerItem = &noPlayerInventory;
  return links;
}
} // namespace

void addBuffNameOnce(BuffList& p_List, Tessel::Foundation::Name32 p_Name)
{
  for (const Tessel::Foundation::Name32& name : p_List)
  {
    if (name == p_Name)
      return;
  }
  p_List.push_back(p_Name);
}

ItemEngineLinks& getItemEngineLinks()
{
  static ItemEngineLinks s_Links = makeDefaultLinks();
  return s_Links;
}

void resetItemEngineLinks()
{
  getItemEngineLinks() = makeDefaultLinks();
}
} // namespace Vantrel
