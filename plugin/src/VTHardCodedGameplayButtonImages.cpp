// The button images each control scheme shows in the texts' inline prompts.
#include "VTHardCodedGameplay.h"

#include "VTAppModuleAccess.h"
#include "VTApplicationModule.h"
#include "VTMainGameState.h"

#include "TesselCoreApplication.h"

#include <string>

namespace Vantrel
{
namespace
{
struct PadButton
{
  const char* small;
  const char* large;
  // The action the custom scheme shows on the button.
  const char* customAction;
};

enum ButtonIndex : uint32_t
{
  kA,
  kB,
  kX,
  kY,
  kRightBumper,
  kLeftBumper,
  kRightTrigger,
  kLeftTrigger,
  kLeftStick,
  kRightStick,
  kDpadLeft,
  kDpadRight,
  kDpadUp,
  kDpadDown,
  kButtonCount,
};

const PadButton kButtons[kButtonCount] = {
    {"btn_a_39", "btn_a_64", "VK_SPRINT"},
    {"btn_b_39", "btn_b_64", "VK_USE_ITEM"},
    {"btn_x_39", "btn_x_64", "VK_INTERACT"},
    {"btn_y_39", "btn_y_64", "VK_ACTION_DRONE"},
    {"btn_rb_39", "btn_rb_64", "VK_ATTACK_HORIZONTAL"},
    {"btn_lb_39", "btn_lb_64", "VK_ATTACK_BLOCK"},
    {"btn_rt_39", "btn_rt_64", "VK_ATTACK_VERTICAL"},
    {"btn_lt_39", "btn_lt_64", "VK_SHIFT_RIGHT_STICK"},
    {"thumb_l_press_39", "thumb_l_press_64", "VK_JUMP"},
    {"thumb_r_press_39", "thumb_r_press_64", "VK_TOGGLE_TARGET_LOCK"},
    {"dpad_left_39", "dpad_left_64", "VK_SWAP_WEAPONS"},
    {"dpad_right_39", "dpad_right_64", "VK_SWAP_INJECTABLES"},
    {"dpad_up_39", "dpad_up_64", "VK_SWAP_DRONE_SKILLS"},
    {"dpad_down_39", "dpad_down_64", "VK_TOGGLE_ARMOR_LIGHTS"},
};

constexpr uint32_t kUnbound = kButtonCount;
const Name32 kUnboundImage[2] = {Name32(0x37dbeb6au), Name32(0x37deec22u)};

struct Swap
{
  uint32_t from;
  uint32_t to;
};

const Swap kOption1[] = {{kDpadLeft, kDpadRight}, {kDpadRight, kUnbound}, {kDpadUp, kUnbound}};
const Swap kOption2[] = {{kA, kB},
                         {kB, kX},
                         {kX, kA},
                         {kDpadLeft, kDpadRight},
                         {kDpadRight, kDpadDown},
                         {kDpadDown, kDpadLeft}};

Name32 image(uint32_t p_Button, bool p_Large)
{
  if (p_Button == kUnbound)
    return kUnboundImage[p_Large ? 1 : 0];
  return Name32(p_Large ? kButtons[p_Button].large : kButtons[p_Button].small);
}

// Every button of both sizes, small images first: a button the scheme swaps shows its
// swap, the others themselves.
template <size_t N>
void fill(std::map<Name32, Name32>& p_Map, const Swap (&p_Swaps)[N])
{
  for (const bool large : {false, true})
  {
    for (uint32_t button = 0u; button < kButtonCount; ++button)
    {
      uint32_t to = button;
      for (const Swap& swap : p_Swaps)
      {
        if (swap.from == button)
          to = swap.to;
      }
      p_Map[image(button, large)] = image(to, large);
    }
  }
}
} // namespace

void HardCodedGameplay::buildButtonImageMaps()
{
  // The custom scheme reads the key-driven state's bindings; without the state nothing is
  // built and the next remapping tries again.
  if (MainGameState::getInstancePtr() == nullptr)
    return;
  m_InputNameMaps[2].clear();
  if (m_InputNameMaps[0].empty())
    fill(m_InputNameMaps[0], kOption1);
  if (m_InputNameMaps[1].empty())
    fill(m_InputNameMaps[1], kOption2);
  for (const bool large : {false, true})
  {
    for (uint32_t button = 0u; button < kButtonCount; ++button)
    {
      const Name32 bound = MainGameState::getPadButtonIconName(kButtons[button].customAction, large);
      // Without bindings to read the button keeps its own image.
      m_InputNameMaps[2][image(button, large)] = bound.valid() ? bound : image(button, large);
    }
  }
}

Name32 HardCodedGameplay::remapButtonImage(Name32 p_Image)
{
  if (m_InputNameMaps[0].empty())
    buildButtonImageMaps();
  const VantrelAppModule* module = appModule();
  const uint32_t scheme = module != nullptr ? module->getControlScheme() : 0u;
  if (scheme < 1u || scheme > 3u)
    return p_Image;
  const std::map<Name32, Name32>& map = m_InputNameMaps[scheme - 1u];
  const auto found = map.find(p_Image);
  return found != map.end() ? found->second : p_Image;
}
} // namespace Vantrel
