#include "TesselCoreApplication.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreGameObject.h"
#include "VTArmorItemData.h"
#include "VTDroneModuleItemData.h"
#include "VTGameplay.h"
#include "VTNextUIEquipRules.h"

#include <algorithm>
#include <limits>

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
const Name32 kEventTwentyArmorSets(0x1a7270b8u);
const Name32 kEventMilestoneArmorSets(0x9b135532u);
const Name32 kSetNameAll("all");
constexpr uint32_t kFlagConstructionPlan = 0x1000000u;

GameObject* player()
{
  Application* application = Application::getInstancePtr();
  return application != nullptr ? application->getPlayer(0u) : nullptr;
}
} // namespace

bool HardCodedGameplay::recordArmorSet(ItemInstance* p_Item)
{
  if (p_Item == nullptr)
    return false;
  // Pieces that belong to no collectable set.
  const Name32 excluded[] = {Name32(0x38637229u), Name32(0xf366854eu), Name32(0xdccc10dau), Name32(0x2124352fu),
                             Name32(0x31d31842u), Name32(0xa05634d8u), Name32(0x892736f2u), Name32(0xa393c8edu),
                             Name32(0x6cc89a6du), Name32(0x79566280u)};
  if (std::find(std::begin(excluded), std::end(excluded), p_Item->getItemTypeName()) != std::end(excluded))
    return false;
  GameObject* hero = player();
  const InventoryComponent* inventory = hero != nullptr ? hero->findComponent<InventoryComponent>() : nullptr;
  const ItemInstance* piece = p_Item;
  Ptr<ItemInstance> product;
  const ItemType* type = p_Item->getItemType();
  if (type != nullptr && (type->getFlags() & kFlagConstructionPlan) != 0u && type->getAdditionalData().getLive())
  {
    // A plan stands for the item it builds: the player's instance of it.
    const ItemDataConstructionPlan* plan = ItemDataConstructionPlan::of(type);
    product = plan != nullptr && inventory != nullptr ? inventory->getItem(plan->getDesc().ItemTypeName) : Ptr<ItemInstance>();
    if (!product)
      return false;
    piece = product.get();
  }
  // A whole set owned (whatever the gear level allows to wear) counts as collected.
  const ItemType* pieceType = piece->getItemType();
  if (pieceType != nullptr && pieceType->isArmor() && inventory != nullptr)
  {
    const Name32 set = pieceType->getItemSetName();
    if (set.valid() && set != kSetNameAll && VTHelper::holdsWholeArmorSet(*inventory, set, std::numeric_limits<int32_t>::min()) &&
        std::find(ms_CollectedArmorSets.begin(), ms_CollectedArmorSets.end(), set) == ms_CollectedArmorSets.end())
      ms_CollectedArmorSets.push_back(set);
  }
  if (hero != nullptr && ms_CollectedArmorSets.size() >= 20u)
    hero->queueEvent(kEventTwentyArmorSets, nullptr, 0.0f);
  static const Name32 milestones[] = {Name32(0x16daf7c0u), Name32(0x43de97cbu), Name32(0x5617e069u), Name32(0x103924eeu),
                                      Name32(0x83d42dc9u), Name32(0x6b40bb7eu), Name32(0xab057860u), Name32(0x4907ba1bu)};
  const auto collected = [](Name32 p_Set) {
    return std::find(ms_CollectedArmorSets.begin(), ms_CollectedArmorSets.end(), p_Set) != ms_CollectedArmorSets.end();
  };
  if (hero != nullptr && std::all_of(std::begin(milestones), std::end(milestones), collected))
    hero->queueEvent(kEventMilestoneArmorSets, nullptr, 0.0f);
  return false;
}
} // namespace Vantrel
