// The button prompts of the texts: on keyboard and mouse the pad images of the listed texts
// become the bracketed names of the keys the player's bindings give their actions; on a pad the
// inline images follow the stick settings and the control scheme's button maps.

#include "VTApplicationModule.h"
#include "VTHardCodedGameplay.h"
#include "VTMainGameState.h"

#include "TesselCoreApplication.h"
#include "TesselCoreInputSystem.h"
#include "TesselUI3DShape.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace input_prompt_test
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::Foundation::String;
using Tessel::UI3D::Shape;
using Tessel::UI3D::TextComponent;

constexpr uint32_t kKeyboard = 1u;
constexpr uint32_t kPad = 2u;

// The game module with its rules, the key-driven state with keyboard bindings for the default
// and the second scheme, and an input system whose active set binds one action.
struct PromptWorld
{
  // Globals::inputSystem is pointed at the member before the bindings are parsed and the
  // key-driven state is made. The module is handed to the application, and the destructor deletes
  // the application only.
  PromptWorld()
  {
    application = new Application();
    module = new Vantrel::VantrelAppModule(Name32("Ostrakon 2"));
    application->setApplicationModule(module);
    Globals::inputSystem = &input;
    rapidjson::Document bindings;
    // The only action the input system knows, on key_f. The standard binding set below has no
    // KC_F, so the "F" expected for text 0x3cf7817d under the Default scheme can come only from
    // here, while that text's second image has no binding and stays an image.
    bindings.Parse(R"({"actions": [{"action": "0x165219E6", "category": "hud", "inputs": ["key_f"]}]})");
    EXPECT_TRUE(input.setActiveInputActionBindingSet(bindings, Name32("prompt_bindings"), true, true));
    keys = std::make_unique<Vantrel::MainGameState>(nullptr);
    Vantrel::MainGameState::BindingSet standard = {
        {"KC_E", "VK_INTERACT"},        {"KC_W", "VK_MOVE_FORWARD"},      {"KC_A", "VK_MOVE_LEFT"},
        {"KC_S", "VK_MOVE_BACKWARD"},   {"KC_D", "VK_MOVE_RIGHT"},        {"KC_1", "VK_LOCK_NEXT_LIMB_WEST"},
        {"KC_3", "VK_LOCK_NEXT_LIMB_EAST"}, {"KC_TAB", "VK_LOCK_NEXT_ENEMY_WEST"}, {"KC_MOUSE2", "VK_ATTACK_BLOCK"},
        {"KC_SPACE", "VK_JUMP"}};
    keys->getBindingSet(0u, kKeyboard) = standard;
    // The second set differs from the standard one in the interact key alone. The sets are keyed
    // by key name, so KC_E has to be erased first; otherwise two keys would carry VK_INTERACT and
    // the expected "[F]" would not be the only candidate.
    Vantrel::MainGameState::BindingSet second = standard;
    second.erase("KC_E");
    second["KC_F"] = "VK_INTERACT";
    // Index 2 serves the scheme "Option2". Index 1 is left unfilled on purpose of the cases: with
    // "Option1" the interact prompt then comes out as empty brackets, "Open [] now".
    keys->getBindingSet(2u, kKeyboard) = second;
    texts();
  }
  // The global pointer is cleared because it refers to a member that dies with this object. The
  // localized strings are set through static calls and outlive the world, so they are cleared too:
  // a leftover "ID_KC_SPACE" would change the key names in the next world, as texts() does not
  // overwrite it.
  ~PromptWorld()
  {
    keys.reset();
    Globals::inputSystem = nullptr;
    delete application;
    TextComponent::clearLocalizedStrings();
  }
  // A copy would delete the same application twice, and the global input system would still point
  // at the first object's member.
  PromptWorld(const PromptWorld&) = delete;
  PromptWorld& operator=(const PromptWorld&) = delete;

  static void texts()
  {
    TextComponent::setLocalizedString(Name32("ID_HINT_TUTORIAL_20"), "Open <img image=gui_buttons:btn_x_64 scale=0.7> now");
    // Same image as in the text before but at scale 0.9. The keyboard case expects it untouched,
    // so an image is replaced only if its whole tag matches, scale included.
    TextComponent::setLocalizedString(Name32("ID_HINT_TUTORIAL_22"), "Wrong scale <img image=gui_buttons:btn_x_64 scale=0.9>");
    TextComponent::setLocalizedString(Name32("ID_HINT_TUTORIAL_40"), "Drone <img image=gui_buttons:btn_y_64 scale=0.7>");
    TextComponent::setLocalizedString(Name32("ID_HINT_TUTORIAL_41"), "Hop <img image=gui_buttons:thumb_r_64 scale=0.7>");
    TextComponent::setLocalizedString(Name32("ID_HINT_TUTORIAL_34"),
                                      "<img image=gui_buttons:btn_lb_64 scale=0.7> and <img image=gui_buttons:thumb_r_64 scale=0.7>");
    // The keyboard has a text of its own here: asked for ID_HINT_TUTORIAL_13, it gets the words of
    // ID_HINT_TUTORIAL_13_2 with the key filled in, while a pad keeps this one.
    TextComponent::setLocalizedString(Name32("ID_HINT_TUTORIAL_13"), "Pad lock <img image=gui_buttons:btn_lt_64 scale=0.7>");
    TextComponent::setLocalizedString(Name32("ID_HINT_TUTORIAL_13_2"), "Key lock <img image=gui_buttons:btn_lt_64 scale=0.7>");
    // There is no image in this text. The literal "[SPACE]" is what gets replaced, by "[Space]" or
    // by the localized key name.
    TextComponent::setLocalizedString(Name32(0xb65f5388u), "Jump [SPACE]");
    TextComponent::setLocalizedString(Name32(0xc6cd58d4u), "Mouse");
    TextComponent::setLocalizedString(Name32(0x3a82f56du), "Look <img image=gui_buttons:thumb_r_64 scale=1.2>");
    TextComponent::setLocalizedString(Name32(0x3cf7817du),
                                      "<img image=gui_buttons:btn_rb_64 scale=1.35> or <img image=gui_buttons:btn_rt_64 scale=1.35>");
    // Nine images in one text, each expected to become a different key name. Q, X, C, H, G and ESC
    // are in neither binding set of this fixture, so the result does not depend on those sets for
    // them.
    TextComponent::setLocalizedString(Name32(0x6cd71c88u),
                                      "<img image=gui_buttons:thumb_l_64 scale=0.7> <img image=gui_buttons:thumb_r_64 scale=0.7> "
                                      "<img image=gui_buttons:btn_lb_64 scale=0.7> <img image=gui_buttons:btn_rb_64 scale=0.7> "
                                      "<img image=gui_buttons:btn_lt_64 scale=0.7> <img image=gui_buttons:btn_rt_64 scale=0.7> "
                                      "<img image=gui_buttons:btn_x_64 scale=0.7> <img image=gui_buttons:btn_y_64 scale=0.7> "
                                      "<img image=gui_buttons:btn_b_64 scale=0.7>");
  }

  Application* application = nullptr;
  Vantrel::VantrelAppModule* module = nullptr;
  Next::InputSystem input;
  std::unique_ptr<Vantrel::MainGameState> keys;
};

TEST(InputPrompt, AdjustTextFollowsTheDeviceTheBindingsAndTheControlScheme)
{
  struct Case
  {
    // When this is null the text is identified by textHash instead, for ids known only by their
    // hash.
    const char* text;
    uint32_t textHash;
    uint32_t device;
    const char* scheme;
    bool southpaw;
    // Null: the text is shown unchanged.
    const char* out;
  };
  // Traced for ID_HINT_TUTORIAL_34: the left shoulder image becomes the key of VK_ATTACK_BLOCK,
  // KC_MOUSE2, shown as "[RMB]", and the right stick image becomes both limb keys, "[1]/[3]". The
  // same stick image stays in ID_HINT_TUTORIAL_41, so the replacement is listed per text and not
  // per image. ID_HINT_TUTORIAL_40 has no key bound for its action and ends in "[]".
  const Case cases[] = {
      {"ID_HINT_TUTORIAL_20", 0u, kPad, "Default", false, nullptr},
      {"ID_HINT_TUTORIAL_13", 0u, kPad, "Default", false, nullptr},
      {"ID_HINT_TUTORIAL_20", 0u, kKeyboard, "Default", false, "Open [E] now"},
      {"ID_HINT_TUTORIAL_20", 0u, kKeyboard, "Default", true, "Open [E] now"},
      {"ID_HINT_TUTORIAL_20", 0u, kKeyboard, "Option2", false, "Open [F] now"},
      {"ID_HINT_TUTORIAL_20", 0u, kKeyboard, "Option1", false, "Open [] now"},
      {"ID_HINT_TUTORIAL_22", 0u, kKeyboard, "Default", false, "Wrong scale <img image=gui_buttons:btn_x_64 scale=0.9>"},
      {"ID_HINT_TUTORIAL_40", 0u, kKeyboard, "Default", false, "Drone []"},
      {"ID_HINT_TUTORIAL_41", 0u, kKeyboard, "Default", false, "Hop <img image=gui_buttons:thumb_r_64 scale=0.7>"},
      {"ID_HINT_TUTORIAL_34", 0u, kKeyboard, "Default", false, "[RMB] and [1]/[3]"},
      {"ID_HINT_TUTORIAL_13", 0u, kKeyboard, "Default", false, "Key lock [Tab]"},
      {nullptr, 0xb65f5388u, kKeyboard, "Default", false, "Jump [Space]"},
      {nullptr, 0x3a82f56du, kKeyboard, "Default", false, "Look [Mouse]"},
      {nullptr, 0x3cf7817du, kKeyboard, "Default", false, "F or <img image=gui_buttons:btn_rt_64 scale=1.35>"},
      {nullptr, 0x6cd71c88u, kKeyboard, "Default", false, "[WASD] Mouse [Q] [E] [X] [C] [H] [G] [ESC]"},
      {"ID_NO_SUCH_HINT", 0u, kKeyboard, "Default", false, nullptr},
  };
  for (const Case& c : cases)
  {
    // A new world for each case keeps the scheme, the stick setting and the device of one case out
    // of the next.
    PromptWorld w;
    w.input.setInputDeviceTypeUsedLast(c.device);
    ASSERT_TRUE(w.module->setPropertyValue(Name32("ControlScheme"), c.scheme));
    ASSERT_TRUE(w.module->setPropertyValue(Name32("SouthpawEnabled"), c.southpaw ? "true" : "false"));
    const Name32 id = c.text != nullptr ? Name32(c.text) : Name32(c.textHash);
    const std::string what = (c.text != nullptr ? std::string(c.text) : id.toHexString().c_str()) + " device " +
                             std::to_string(c.device) + " " + c.scheme + (c.southpaw ? " southpaw" : "");
    const char* out = TextComponent::ms_InputBindingAdjustListener->adjustText(ObjectID(id));
    // Null and an equal text are different results. A pad or an unknown id gives null, while
    // ID_HINT_TUTORIAL_22 on the keyboard gives a text that merely has nothing replaced in it.
    if (c.out == nullptr)
      EXPECT_EQ(out, nullptr) << what;
    else
      EXPECT_STREQ(out, c.out) << what;
  }
}

TEST(InputPrompt, KeyNamesAreTakenInTheGameLanguageAndTextsShowTheAdjustedPrompt)
{
  PromptWorld w;
  w.input.setInputDeviceTypeUsedLast(kKeyboard);
  // A key's name is looked up under "ID_" plus its binding name, so KC_SPACE becomes ID_KC_SPACE.
  // The test above leaves these strings out and gets "Space" and "E" instead.
  TextComponent::setLocalizedString(Name32("ID_KC_SPACE"), "Leertaste");
  TextComponent::setLocalizedString(Name32("ID_KC_E"), "E-Taste");
  EXPECT_STREQ(TextComponent::ms_InputBindingAdjustListener->adjustText(ObjectID(Name32(0xb65f5388u))), "Jump [Leertaste]");
  // A text component shows the adjusted text.
  TextComponent text;
  text.setTextID(Name32("ID_HINT_TUTORIAL_20"));
  EXPECT_EQ(text.getDisplayedText(), String("Open [E-Taste] now"));
  // The text id is not set again after the device changes. The next getDisplayedText call alone
  // must bring the pad image back, so the adjusted text may not be kept from the first call.
  w.input.setInputDeviceTypeUsedLast(kPad);
  EXPECT_EQ(text.getDisplayedText(), String("Open <img image=gui_buttons:btn_x_64 scale=0.7> now"));
}

TEST(InputPrompt, InlineImagesFollowTheSheetTheSticksAndTheControlScheme)
{
  struct Case
  {
    // Null builds a parent without a Sheet component, for which no image is changed.
    const char* sheet;
    uint32_t device;
    const char* scheme;
    bool southpaw;
    bool duckHop;
    uint32_t text;
    const char* textName;
    const char* image;
    // The image shown; 0 with outHash for an image known by its hash.
    const char* out;
    uint32_t outHash;
  };
  // With "Option2" on sheet_hud btn_a becomes btn_b and btn_x becomes btn_a, with the size ending
  // _64 or _39 kept. For text 0x3a82f56d the stick setting alone decides: southpaw shows the left
  // stick and otherwise the right, whichever image came in; 0x3a82f56e is the reverse. On
  // sheet_loading_screen only text 0xcba40952 is remapped. The button maps also apply on the
  // keyboard, but the duck-hop swap needs a pad and a listed text.
  const Case cases[] = {
      {"sheet_hud", kPad, "Option2", false, false, 0x11111111u, nullptr, "btn_a_64", "btn_b_64", 0u},
      {"sheet_hud", kPad, "Option2", false, false, 0x11111111u, nullptr, "btn_x_39", "btn_a_39", 0u},
      {"sheet_hud", kPad, "Option2", false, false, 0x11111111u, nullptr, "dpad_down_64", "dpad_left_64", 0u},
      {"sheet_hud", kPad, "Option2", false, false, 0x11111111u, nullptr, "btn_y_64", "btn_y_64", 0u},
      {"sheet_hud", kPad, "Option1", false, false, 0x11111111u, nullptr, "dpad_up_39", nullptr, 0x37dbeb6au},
      {"sheet_hud", kPad, "Option1", false, false, 0x11111111u, nullptr, "dpad_left_64", "dpad_right_64", 0u},
      {"sheet_hud", kPad, "Default", false, false, 0x11111111u, nullptr, "btn_a_64", "btn_a_64", 0u},
      {"sheet_hud", kKeyboard, "Option2", false, false, 0x11111111u, nullptr, "btn_a_64", "btn_b_64", 0u},
      {"sheet_game_menu", kPad, "Option2", false, false, 0x11111111u, nullptr, "btn_a_64", "btn_a_64", 0u},
      {"sheet_skip_hint", kPad, "Option2", true, false, 0x3a82f56du, nullptr, "thumb_r_64", "thumb_r_64", 0u},
      {"sheet_loading_screen", kPad, "Option2", false, false, 0x11111111u, nullptr, "btn_a_64", "btn_a_64", 0u},
      {"sheet_loading_screen", kPad, "Option2", false, false, 0xcba40952u, nullptr, "btn_a_64", "btn_b_64", 0u},
      {"sheet_hud", kPad, "Default", true, false, 0x3a82f56du, nullptr, "thumb_r_64", "thumb_l_64", 0u},
      {"sheet_hud", kPad, "Default", true, false, 0x3a82f56du, nullptr, "thumb_l_64", "thumb_l_64", 0u},
      {"sheet_hud", kPad, "Default", false, false, 0x3a82f56du, nullptr, "thumb_l_64", "thumb_r_64", 0u},
      {"sheet_hud", kPad, "Default", true, false, 0x3a82f56eu, nullptr, "thumb_l_64", "thumb_r_64", 0u},
      {"sheet_hud", kPad, "Default", false, false, 0x3a82f56eu, nullptr, "thumb_r_64", "thumb_l_64", 0u},
      {"sheet_hud", kPad, "Default", false, true, 0u, "ID_HINT_TUTORIAL_41", "thumb_r_64", "thumb_l_64", 0u},
      {"sheet_hud", kPad, "Default", false, false, 0u, "ID_HINT_TUTORIAL_41", "thumb_r_64", "thumb_r_64", 0u},
      {"sheet_hud", kKeyboard, "Default", false, true, 0u, "ID_HINT_TUTORIAL_34", "thumb_r_64", "thumb_r_64", 0u},
      {"sheet_hud", kPad, "Default", false, true, 0u, "ID_HINT_TUTORIAL_20", "thumb_r_64", "thumb_r_64", 0u},
      {nullptr, kPad, "Option2", false, false, 0x11111111u, nullptr, "btn_a_64", "btn_a_64", 0u},
  };
  for (const Case& c : cases)
  {
    PromptWorld w;
    w.input.setInputDeviceTypeUsedLast(c.device);
    w.keys->m_DuckHopBoundToMoveKeys = c.duckHop;
    ASSERT_TRUE(w.module->setPropertyValue(Name32("ControlScheme"), c.scheme));
    ASSERT_TRUE(w.module->setPropertyValue(Name32("SouthpawEnabled"), c.southpaw ? "true" : "false"));
    Shape root(Name32(c.sheet != nullptr ? c.sheet : "loose_panel"));
    // The Sheet component sits on the root and the text on its child, so the text has to find its
    // sheet through its parent.
    if (c.sheet != nullptr)
      root.addComponent(Name32("Sheet"));
    auto* line = new Shape(Name32("prompt_line"));
    root.addChild(line);
    auto* text = static_cast<TextComponent*>(line->addComponent(Name32("Text")));
    text->setTextID(c.textName != nullptr ? Name32(c.textName) : Name32(c.text));
    const Name32 expected = c.out != nullptr ? Name32(c.out) : Name32(c.outHash);
    EXPECT_EQ(text->adjustInlineImage(Name32(c.image), 1.0f), expected)
        << (c.sheet != nullptr ? c.sheet : "no sheet") << " device " << c.device << " " << c.scheme << (c.southpaw ? " southpaw" : "")
        << (c.duckHop ? " duck-hop" : "") << " " << c.image;
  }
}

TEST(InputPrompt, TheButtonMapsWaitForTheKeyDrivenStateAndKeepTheirFirstContents)
{
  PromptWorld w;
  ASSERT_TRUE(w.module->setPropertyValue(Name32("ControlScheme"), "Option2"));
  Vantrel::HardCodedGameplay& gameplay = w.module->getGameplay();
  // Taking the state out of the world and destroying it leaves the game without its key-driven
  // state while the rest of the world lives on. The scheme is already "Option2", so an unchanged
  // image at this point means there are no maps yet.
  std::unique_ptr<Vantrel::MainGameState> keys = std::move(w.keys);
  keys.reset();
  EXPECT_EQ(gameplay.remapButtonImage(Name32("btn_a_64")), Name32("btn_a_64")) << "no maps without the key-driven state";
  w.keys = std::make_unique<Vantrel::MainGameState>(nullptr);
  // No explicit build call comes before this: the lookup itself fills the maps as soon as the
  // state exists.
  EXPECT_EQ(gameplay.remapButtonImage(Name32("btn_a_64")), Name32("btn_b_64"));
  EXPECT_EQ(gameplay.m_InputNameMaps[0].size(), 28u);
  EXPECT_EQ(gameplay.m_InputNameMaps[1].size(), 28u);
  EXPECT_EQ(gameplay.m_InputNameMaps[2].size(), 28u);
  // The maps are numbered differently from the binding sets: "Option2" reads map 1 here but
  // binding set 2 in the fixture. The altered entry marks the map, since a rebuild would put
  // btn_b_64 back.
  gameplay.m_InputNameMaps[1][Name32("btn_a_64")] = Name32("btn_y_64");
  gameplay.buildButtonImageMaps();
  EXPECT_EQ(gameplay.remapButtonImage(Name32("btn_a_64")), Name32("btn_y_64")) << "the second scheme's map is built once";
}
} // namespace input_prompt_test
