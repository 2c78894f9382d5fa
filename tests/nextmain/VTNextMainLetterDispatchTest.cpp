// The action dispatcher against its steps: the implant that teaches the injectables, equipped
// from the item-received popup, asks for its tutorial hint only until that hint has played.

#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreInventoryComponent.h"
#include "TesselCoreItem.h"
#include "VTActionStateWorld.h"
#include "VTImplantItemData.h"
#include "VTNextUIImplantRules.h"
#include "VTNextUIMenuContext.h"
#include "VTTutorialHints.h"

#include <gtest/gtest.h>

namespace NextMainLetterDispatchTest
{
using namespace ActionStateTest;
namespace Hints = Vantrel::TutorialHints;

const Name32 kEquipOffered(0xD4B46F4Bu);
const Name32 kTeachingImplant(0xC62376B5u);
constexpr uint32_t kImplantHint = 0x20u;

TEST(NextMainLetterDispatch, TheTeachingImplantAsksForItsHintOnlyUntilItHasPlayed)
{
  World world;
  Vantrel::NextMainGameState& state = *world.state;
  ItemType::ms_ItemTypeAdditionalDataProvider.registerFactory(
      new ItemTypeAdditionalDataFactory<Vantrel::ItemDataImplant>(Name32("ItemDataImplant")));
  ItemType* type = ItemTypeManager::getInstance()->getByName(kTeachingImplant);
  if (type == nullptr)
  {
    type = ItemTypeManager::getInstance()->addItemType(kTeachingImplant, 0x200u);
    Vantrel::ItemDataImplantDesc desc;
    desc.PowerConsumption = 1;
    type->createAdditionalData(Name32("ItemDataImplant"), &desc);
  }
  const Ptr<ItemInstance> implant = world.player->findComponent<InventoryComponent>()->addItem(kTeachingImplant, 1u);
  // The in-game menu's context: two implant slots and the weight a level-5 character carries.
  Vantrel::UINext::MenuContext context;
  context.player = world.player.get();
  context.playerInventory = world.player->getComponent<InventoryComponent>();
  context.playerStats = world.player->getComponent<CharacterStatsComponent>();
  context.implantSlotCount = 2;
  world.stats().setCharacterLevel(5u);
  Vantrel::UINext::setMenuContext(&context);
  Hints::initHintState();

  // The first equip asks for the hint (with the bit that arms the dispatcher).
  state.setOfferedItemType(type);
  state.onInputAction(kEquipOffered, 0u, 1.0f);
  ASSERT_TRUE(implant->isEquipped());
  EXPECT_TRUE(Hints::areHintsRequested(kImplantHint | Hints::kArmBit));

  // The hint plays once its delay has passed.
  Hints::dispatchPendingHints(10.0f);
  ASSERT_EQ(Hints::getWord(Hints::shownHint20), 1);
  ASSERT_FALSE(Hints::areHintsRequested(kImplantHint));

  // Taken off and equipped again from the popup: the hint has played, nothing is asked for.
  implant->setEquipped(false);
  Vantrel::updateUsedImplantSlots(context);
  state.setOfferedItemType(type);
  state.onInputAction(kEquipOffered, 0u, 1.0f);
  ASSERT_TRUE(implant->isEquipped());
  EXPECT_FALSE(Hints::areHintsRequested(kImplantHint));
  EXPECT_FALSE(Hints::areHintsRequested(Hints::kArmBit));

  Vantrel::UINext::setMenuContext(nullptr);
  Hints::initHintState();
  world.player->findComponent<InventoryComponent>()->removeAll(false);
  ItemType::ms_ItemTypeAdditionalDataProvider.removeFactory(Name32("ItemDataImplant"));
}
} // namespace NextMainLetterDispatchTest
