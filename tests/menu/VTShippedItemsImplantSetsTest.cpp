// The implants page's own set keys in the shipped bindings: the next-set key and the
// previous-set key switch the active equipment set forth and back around the three sets, as the
// page's set actions do.

#include "VTEquipmentSets.h"
#include "VTMenuGameWorld.h"
#include "VTNextUIPageImplants.h"

#include <gtest/gtest.h>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;

class ShippedItemsImplantSets : public VTMenuTest::MenuGame
{
protected:
  void press(const char* p_Key)
  {
    input().reportInput(p_Key, true);
    VTMenuTest::runMenuFrames(1, true);
    input().reportInput(p_Key, false);
    // The views slide out and back in before the switch is done (0.3 s each way).
    VTMenuTest::runMenuFrames(60, true);
  }
};

TEST_F(ShippedItemsImplantSets, TheImplantsPagesSetKeysSwitchTheEquipmentSetForthAndBack)
{
  ASSERT_NE(menu, nullptr);
  input().setInputDeviceTypeUsedLast(Next::InputSystem::kKeyboardAndMouseDevice);
  player->fireEvent(Vantrel::NextUIGameState::kEventOpenCharacterMenu, new IntEventArgs(player, 0));
  ASSERT_EQ(states().getTopGameState(), menu);
  frames(3);
  press("key_e");
  ASSERT_EQ(menu->getCurrentPage(), menu->getImplantsPage());
  Vantrel::EquipmentSets& sets = *Vantrel::VTHelper::getEquipmentSets();
  struct Step
  {
    const char* key;
    int step;
  };
  // Around the three sets both ways, past each end.
  const Step steps[] = {{"key_x", 1}, {"key_x", 1}, {"key_x", 1}, {"key_z", -1}, {"key_z", -1}};
  for (const Step& step : steps)
  {
    SCOPED_TRACE(step.key);
    const uint8_t before = sets.activeSet;
    press(step.key);
    EXPECT_EQ(sets.activeSet, (before + 3 + step.step) % 3);
    EXPECT_EQ(menu->getCurrentPage(), menu->getImplantsPage());
  }
}
} // namespace
