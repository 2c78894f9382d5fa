#include "VTUIMenu.h"

#include "TesselCoreFunctor.h"

namespace Vantrel
{
using Tessel::Core::ObjectID;

UIMenu::UIMenu(const TaskDesc* p_Desc) : GameState(p_Desc)
{
  for (uint32_t slot = 0u; slot < kSlotCount; ++slot)
    slotFileNames[slot] = Tessel::Foundation::String("autosave") + std::to_string(slot).c_str();
  setJobFunctor(new Tessel::Core::JobFunctor<UIMenu>(this, &UIMenu::updateMenu));
}

UIMenu::~UIMenu() = default;

void UIMenu::copyBindingSetsFromGameState(MainGameState& p_State)
{
  for (const uint32_t device : {1u, 2u})
  {
    for (uint32_t preset = 0u; preset < 4u; ++preset)
    {
      const MainGameState::BindingSet& source = p_State.getBindingSet(preset, device);
      MainGameState::BindingSet& target = getBindingSet(preset, device);
      if (&source != &target)
        target = source;
    }
  }
}
} // namespace Vantrel
