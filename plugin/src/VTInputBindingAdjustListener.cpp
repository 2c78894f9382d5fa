// The button prompts of the 3D UI's texts. On keyboard and mouse the pad-button images of a
// fixed set of texts become the bracketed names of the keys the player's bindings give their
// actions; on a pad the inline images follow the stick settings and the control scheme.
#include "VTInputBindingAdjustListener.h"

#include "VTAppModuleAccess.h"
#include "VTApplicationModule.h"
#include "VTHardCodedGameplay.h"
#include "VTInputDeviceKinds.h"
#include "VTMainGameState.h"

#include "TesselCoreApplication.h"
#include "TesselCoreInputSystem.h"
#include "TesselFoundationStringUtil.h"
#include "TesselUI3DShape.h"

#include <iterator>

namespace Vantrel
{
using Tessel::Foundation::String;
using Tessel::Foundation::StringUtil;

namespace
{
const Name32 kRightStickText(0xc6cd58d4u);
const Name32 kRightStickPrompt(0x3a82f56du);
const Name32 kLeftStickPrompt(0x3a82f56eu);
const Name32 kThumbLeft("thumb_l_64");
const Name32 kThumbRight("thumb_r_64");

// What takes a markup's place.
enum class Replace : uint8_t
{
  kBoundKey,         // [key of the action]
  kFixedKey,         // [name of a key-map key]
  kKeyCode,          // [name of a key code]
  kLimbPair,         // [west]/[east]
  kMoveKeys,         // [the four move keys]
  kRightStickPlain,  // the right-stick text
  kRightStickQuoted, // [the right-stick text]
  kLiteral,          // the text as it stands
  kBindingString,    // the action's binding string, when it can be made
};

struct Rule
{
  Name32 text;
  // The markup's image and scale, or (without an image) the literal in the scale's place.
  const char* image;
  const char* scale;
  Replace replace;
  const char* argument;
  uint32_t number;
};

#define VT_BOUND(p_Text, p_Image, p_Scale, p_Action) {Name32(p_Text), p_Image, p_Scale, Replace::kBoundKey, p_Action, 0u}
#define VT_LIMBS(p_Text, p_Image, p_Scale) {Name32(p_Text), p_Image, p_Scale, Replace::kLimbPair, nullptr, 0u}
#define VT_FIXED(p_Text, p_Image, p_Scale, p_Key) {Name32(p_Text), p_Image, p_Scale, Replace::kFixedKey, p_Key, 0u}

// The rules in the order their replacements are made; each text id belongs to one rule.
const Rule kRules[] = {
    {Name32(0x6cd71c88u), "thumb_l_64", "0.7", Replace::kMoveKeys, nullptr, 0u},
    {Name32(0x6cd71c88u), "thumb_r_64", "0.7", Replace::kRightStickPlain, nullptr, 0u},
    VT_FIXED(0x6cd71c88u, "btn_lb_64", "0.7", "KC_Q"),
    VT_FIXED(0x6cd71c88u, "btn_rb_64", "0.7", "KC_E"),
    VT_FIXED(0x6cd71c88u, "btn_lt_64", "0.7", "KC_X"),
    VT_FIXED(0x6cd71c88u, "btn_rt_64", "0.7", "KC_C"),
    VT_FIXED(0x6cd71c88u, "btn_x_64", "0.7", "KC_H"),
    VT_FIXED(0x6cd71c88u, "btn_y_64", "0.7", "KC_G"),
    {Name32(0x6cd71c88u), "btn_b_64", "0.7", Replace::kLiteral, "[ESC]", 0u},
    {Name32(0xb65f5388u), nullptr, "[SPACE]", Replace::kKeyCode, nullptr, 57u},
    {kRightStickPrompt, "thumb_r_64", "1.2", Replace::kRightStickQuoted, nullptr, 0u},
    {kLeftStickPrompt, "thumb_l_64", "1.2", Replace::kMoveKeys, nullptr, 0u},
    VT_FIXED(0xa8311ab1u, "dpad_down_64", "1.2", "KC_C"),
    VT_FIXED(0xa8311ab2u, "dpad_down_64", "1.2", "KC_C"),
    {Name32(0x3cf7817du), "btn_rb_64", "1.35", Replace::kBindingString, nullptr, 0x165219e6u},
    {Name32(0x3cf7817du), "btn_rt_64", "1.35", Replace::kBindingString, nullptr, 0x9cc4e948u},
    VT_BOUND("ID_HINT_TUTORIAL_34", "btn_lb_64", "0.7", "VK_ATTACK_BLOCK"),
    VT_LIMBS("ID_HINT_TUTORIAL_34", "thumb_r_64", "0.7"),
    VT_BOUND(0xcba70a0eu, "btn_lb_64", "0.6", "VK_ATTACK_BLOCK"),
    VT_LIMBS(0xcba70a0eu, "thumb_r_64", "0.6"),
    VT_BOUND("ID_HINT_TUTORIAL_01", "thumb_r_press_64", "0.7", "VK_TOGGLE_TARGET_LOCK"),
    VT_BOUND("ID_HINT_TUTORIAL_02", "btn_rb_64", "0.7", "VK_ATTACK_HORIZONTAL"),
    VT_BOUND("ID_HINT_TUTORIAL_03", "btn_rt_64", "0.7", "VK_ATTACK_VERTICAL"),
    VT_BOUND("ID_HINT_TUTORIAL_04", "btn_a_64", "0.7", "VK_JUMP"),
    VT_BOUND("ID_HINT_TUTORIAL_06", "btn_lb_64", "0.7", "VK_ATTACK_BLOCK"),
    VT_LIMBS("ID_HINT_TUTORIAL_08", "thumb_r_64", "0.7"),
    VT_BOUND("ID_HINT_TUTORIAL_20", "btn_x_64", "0.7", "VK_INTERACT"),
    VT_BOUND("ID_HINT_TUTORIAL_22", "btn_x_64", "0.7", "VK_INTERACT"),
    VT_BOUND("ID_HINT_TUTORIAL_32", "btn_b_64", "0.9", "VK_USE_ITEM"),
    VT_BOUND(0x474ec8bfu, "dpad_right_64", "0.9", "VK_SWAP_INJECTABLES"),
    VT_BOUND("ID_HINT_TUTORIAL_33", "thumb_l_press_64", "0.6", "VK_JUMP"),
    VT_BOUND("ID_HINT_TUTORIAL_35", "btn_rb_64", "0.7", "VK_ATTACK_HORIZONTAL"),
    VT_BOUND("ID_HINT_TUTORIAL_36", "btn_rb_64", "0.7", "VK_ATTACK_HORIZONTAL"),
    VT_BOUND("ID_HINT_TUTORIAL_37", "btn_rb_64", "0.7", "VK_ATTACK_HORIZONTAL"),
    VT_BOUND("ID_HINT_TUTORIAL_37", "btn_rt_64", "0.7", "VK_ATTACK_VERTICAL"),
    VT_BOUND("ID_HINT_TUTORIAL_40", "btn_y_64", "0.7", "VK_ACTION_DRONE"),
    VT_BOUND("ID_HINT_TUTORIAL_43", "dpad_down_64", "0.7", "VK_TOGGLE_ARMOR_LIGHTS"),
    VT_BOUND("ID_HINT_TUTORIAL_44", "btn_back_64", "0.7", "VK_TOGGLE_INVENTORY"),
    VT_BOUND(0xef1f2df7u, "btn_y_64", "0.7", "VK_ACTION_DRONE"),
    VT_BOUND(0xcba4094fu, "thumb_r_press_64", "0.6", "VK_TOGGLE_TARGET_LOCK"),
    VT_BOUND(0xcba40950u, "btn_rb_64", "0.6", "VK_ATTACK_HORIZONTAL"),
    VT_BOUND(0xcba40950u, "btn_rt_64", "0.6", "VK_ATTACK_VERTICAL"),
    VT_BOUND(0xcba40952u, "btn_a_64", "0.6", "VK_JUMP"),
    VT_BOUND(0xcba40953u, "btn_lb_64", "0.6", "VK_ATTACK_BLOCK"),
    VT_LIMBS(0xcba40955u, "thumb_r_64", "0.6"),
    VT_BOUND(0xcba5098eu, "btn_lt_64", "0.6", "VK_LOCK_NEXT_ENEMY_WEST"),
    VT_BOUND(0xcba50992u, "btn_x_64", "0.6", "VK_INTERACT"),
    VT_BOUND(0xcba50995u, "btn_x_64", "0.6", "VK_INTERACT"),
    VT_BOUND(0xcba70a0fu, "btn_rb_64", "0.6", "VK_ATTACK_HORIZONTAL"),
    VT_BOUND(0xcba70a12u, "btn_rb_64", "0.6", "VK_ATTACK_HORIZONTAL"),
    VT_BOUND(0xcba80a4au, "btn_rb_64", "0.6", "VK_ATTACK_HORIZONTAL"),
    VT_BOUND(0xcba80a4au, "btn_rt_64", "0.6", "VK_ATTACK_VERTICAL"),
    VT_LIMBS(0xb1ed2c9fu, "thumb_r_64", "0.9"),
    VT_BOUND(0xde45ef1du, "thumb_r_press_64", "0.9", "VK_TOGGLE_TARGET_LOCK"),
    VT_BOUND(0xf472505cu, "btn_rb_64", "0.9", "VK_ATTACK_HORIZONTAL"),
    VT_BOUND(0xf472505cu, "btn_rt_64", "0.9", "VK_ATTACK_VERTICAL"),
    VT_BOUND(0x0a9eb19bu, "btn_x_64", "0.9", "VK_INTERACT"),
    VT_BOUND(0x36f77419u, "btn_b_64", "0.9", "VK_USE_ITEM"),
    VT_BOUND(0x4d23d558u, "btn_a_64", "0.7", "VK_JUMP"),
    VT_BOUND(0x63503697u, "btn_y_64", "0.7", "VK_ACTION_DRONE"),
};
#undef VT_BOUND
#undef VT_LIMBS
#undef VT_FIXED

// The tutorial hint whose keyboard form is a text of its own.
const Name32 kLockHintText("ID_HINT_TUTORIAL_13");
const Name32 kLockHintKeyboardText("ID_HINT_TUTORIAL_13_2");

// The hint texts of the loading screen: the only texts whose images it adjusts.
const Name32 kLoadingScreenHints[] = {Name32(0xcba4094fu), Name32(0xcba40950u), Name32(0xcba40952u), Name32(0xcba40953u),
                                      Name32(0xcba40955u), Name32(0xcba5098eu), Name32(0xcba50992u), Name32(0xcba50995u),
                                      Name32(0xcba70a0eu), Name32(0xcba70a0fu), Name32(0xcba70a12u), Name32(0xcba80a4au)};

uint32_t lastInputDevice()
{
  return Tessel::Core::Globals::inputSystem != nullptr ? Tessel::Core::Globals::inputSystem->getInputDeviceTypeUsedLast() : 0u;
}

String markup(const char* p_Image, const char* p_Scale)
{
  return String("<img image=gui_buttons:") + p_Image + " scale=" + p_Scale + ">";
}

// The localised name of the key the current scheme binds to the action (empty when none); the
// key-driven state is asked anew for each look-up.
String keyName(const char* p_Action) { return MainGameState::getLocalizedKeyName(p_Action); }

String fixedKeyName(const char* p_KeyMapName)
{
  return Tessel::Core::InputSystem::getKeyboardLocalizedName(Tessel::Core::InputSystem::getKeyMapKeyCode(String(p_KeyMapName)));
}

String moveKeys()
{
  return "[" + keyName("VK_MOVE_FORWARD") + keyName("VK_MOVE_LEFT") + keyName("VK_MOVE_BACKWARD") + keyName("VK_MOVE_RIGHT") + "]";
}

String limbPair() { return "[" + keyName("VK_LOCK_NEXT_LIMB_WEST") + "]/[" + keyName("VK_LOCK_NEXT_LIMB_EAST") + "]"; }

// False when the replacement cannot be made (the markup then stays).
bool replacementOf(const Rule& p_Rule, String& p_Out)
{
  switch (p_Rule.replace)
  {
  case Replace::kBoundKey:
    p_Out = "[" + keyName(p_Rule.argument) + "]";
    return true;
  case Replace::kFixedKey:
    p_Out = "[" + fixedKeyName(p_Rule.argument) + "]";
    return true;
  case Replace::kKeyCode:
    p_Out = "[" + Tessel::Core::InputSystem::getKeyboardLocalizedName(p_Rule.number) + "]";
    return true;
  case Replace::kLimbPair:
    p_Out = limbPair();
    return true;
  case Replace::kMoveKeys:
    p_Out = moveKeys();
    return true;
  case Replace::kRightStickPlain:
    p_Out = Tessel::UI3D::TextComponent::getLocalizedStringFromName(kRightStickText);
    return true;
  case Replace::kRightStickQuoted:
    p_Out = "[" + Tessel::UI3D::TextComponent::getLocalizedStringFromName(kRightStickText) + "]";
    return true;
  case Replace::kLiteral:
    p_Out = p_Rule.argument;
    return true;
  case Replace::kBindingString:
    return Tessel::Core::Globals::inputSystem != nullptr &&
           Tessel::Core::Globals::inputSystem->generateBindingString(Name32(p_Rule.number), p_Out, 0u, 1.35f, false, 1);
  }
  return false;
}

// One buffer per thread: a hint resolved on a pool worker and the menu's refresh on the game
// thread never write the same text.
String& adjustedTextBuffer()
{
  thread_local String s_Buffer;
  return s_Buffer;
}

bool isLoadingScreenHint(Name32 p_Text)
{
  return std::find(std::begin(kLoadingScreenHints), std::end(kLoadingScreenHints), p_Text) != std::end(kLoadingScreenHints);
}

void rename(Tessel::UI3D::TextInlineImage& p_Image, Name32 p_From, Name32 p_To)
{
  if (p_Image.image.getName() == p_From)
    p_Image.image.setName(p_To);
}
} // namespace

const char* VantrelInputBindingAdjustListener::adjustText(const Tessel::Core::ObjectID& p_TextId)
{
  if (lastInputDevice() == kGamepadDevice)
    return nullptr;
  Tessel::Core::ObjectID id = p_TextId;
  if (id.getIndex() == Tessel::Core::ObjectID::kInvalidIndex)
    id.setIndex(0u);
  String text;
  if (!Tessel::UI3D::TextComponent::getLocalizedStringFromID(id, text))
    return nullptr;
  String& buffer = adjustedTextBuffer();
  buffer = text;
  const Name32 textName = id.getName();
  if (textName == kLockHintText)
  {
    // Without its keyboard text the hint keeps its own.
    bool found = false;
    const String keyboard = Tessel::UI3D::TextComponent::getLocalizedStringFromName(kLockHintKeyboardText, found);
    if (found)
      buffer = keyboard;
    StringUtil::replace(buffer, markup("btn_lt_64", "0.7"), "[" + keyName("VK_LOCK_NEXT_ENEMY_WEST") + "]");
    return buffer.c_str();
  }
  for (const Rule& rule : kRules)
  {
    if (rule.text != textName)
      continue;
    String replacement;
    if (!replacementOf(rule, replacement))
      continue;
    StringUtil::replace(buffer, rule.image != nullptr ? markup(rule.image, rule.scale) : String(rule.scale), replacement);
  }
  return buffer.c_str();
}

void VantrelInputBindingAdjustListener::adjustInlineImage(Tessel::UI3D::ShapeComponent* p_Component,
                                                          const Tessel::Foundation::Name32& p_TextId,
                                                          Tessel::UI3D::TextInlineImage& p_Image)
{
  const Tessel::UI3D::Shape* shape = p_Component != nullptr ? p_Component->getShape() : nullptr;
  const Tessel::UI3D::Shape* sheet = shape != nullptr ? shape->getSheet() : nullptr;
  if (sheet == nullptr)
    return;
  // The menu and the skip hint always show the images they name.
  const Name32 sheetName = sheet->getName();
  if (sheetName == Name32("sheet_game_menu") || sheetName == Name32("sheet_skip_hint"))
    return;
  const uint32_t device = lastInputDevice();
  const MainGameState* keyState = MainGameState::getInstancePtr();
  if (device == kGamepadDevice && keyState != nullptr && keyState->m_DuckHopBoundToMoveKeys &&
      (p_TextId == Name32("ID_HINT_TUTORIAL_34") || p_TextId == Name32("ID_HINT_TUTORIAL_41")))
    rename(p_Image, kThumbRight, kThumbLeft);
  if (sheetName == Name32("sheet_loading_screen") && !isLoadingScreenHint(p_TextId))
    return;
  const VantrelAppModule* module = appModule();
  const bool southpaw = module != nullptr && module->isSouthpawEnabled();
  if (p_TextId == kRightStickPrompt)
    southpaw ? rename(p_Image, kThumbRight, kThumbLeft) : rename(p_Image, kThumbLeft, kThumbRight);
  else if (p_TextId == kLeftStickPrompt)
    southpaw ? rename(p_Image, kThumbLeft, kThumbRight) : rename(p_Image, kThumbRight, kThumbLeft);
  const uint32_t scheme = module != nullptr ? module->getControlScheme() : 0u;
  HardCodedGameplay* gameplay = HardCodedGameplay::getInstancePtr();
  if ((device != kGamepadDevice || scheme != 0u) && gameplay != nullptr)
  {
    const Name32 remapped = gameplay->remapButtonImage(p_Image.image.getName());
    if (remapped.valid())
      p_Image.image.setName(remapped);
  }
}
} // namespace Vantrel
