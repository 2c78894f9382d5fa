// The HUD's key and button labels written from the bindings after a device change.
#include "TesselCoreInputSystem.h"
#include "TesselUI3DShape.h"
#include "TesselUIImageSet.h"
#include "TesselUIImageSetManager.h"
#include "TesselUISystem.h"
#include "VTHudWorld.h"

#include <rapidjson/document.h>

#include <string>

namespace
{
using namespace HudTest;
using Tessel::UI3D::ClockworkComponent;
using Tessel::UI3D::ParticleEffectComponent;
using Tessel::UI3D::TextComponent;

// Same value as the "0xA941DC76" entry in the JSON below; hex case differs only in spelling. That
// entry is bound to key_e, which is why the label tests expect "E" on shape 0x22de14cf.
const Name32 kInteract(0xa941dc76u);

// The HUD world with an input system whose active set binds every labelled action but the
// second prompt line's.
struct LabelWorld : World
{
  LabelWorld()
  {
    // The HUD finds the input system through this global, so it has to be set before a test calls
    // updateInputPromptLabels.
    Globals::inputSystem = &input;
    rapidjson::Document bindings;
    bindings.Parse(R"({"actions": [
      {"action": "0x897947E1", "category": "hud", "inputs": ["key_1"]},
      {"action": "0x897947E2", "category": "hud", "inputs": ["key_2"]},
      {"action": "0x897947E3", "category": "hud", "inputs": ["key_3"]},
      {"action": "0x897947E4", "category": "hud", "inputs": ["key_4"]},
      {"action": "0x4FFB81CC", "category": "hud", "inputs": ["key_g"]},
      {"action": "0xED1E735E", "category": "hud", "inputs": ["key_f1"]},
      {"action": "0xED1E735F", "category": "hud", "inputs": ["key_f2"]},
      {"action": "0xED1E7360", "category": "hud", "inputs": ["key_f3"]},
      {"action": "0xED1E7361", "category": "hud", "inputs": ["key_f4"]},
      {"action": "0xA941DC76", "category": "hud", "inputs": ["key_e"]},
      {"action": "0x911ACD6E", "category": "hud", "inputs": ["key_tab"]}]})");
    // EXPECT is used because gtest's ASSERT macros return from the function, which a constructor
    // does not allow.
    EXPECT_TRUE(input.setActiveInputActionBindingSet(bindings, Name32("hud_labels"), true, true));
  }
  // The body runs before the input member is destroyed, so the global never points at a dead
  // object, and the World base is torn down with it already null.
  ~LabelWorld() { Globals::inputSystem = nullptr; }

  // Tests dereference the result directly, so the shape passed in must carry a text component.
  TextComponent* text(Shape* p_Shape) { return p_Shape->getComponentByName<TextComponent>(); }
  // Found by position: child 4 of the slot's shape must stay its key label, so reordering the
  // children breaks this lookup. The drone label below relies on child 5 in the same way.
  Shape* injectableLabel(uint32_t p_Slot) { return shape(hud->actionSlotShapes[p_Slot])->getChildShapeByIndex(4u); }
  Shape* droneLabel(uint32_t p_Slot) { return shape(hud->quickSlotShapes[p_Slot])->getChildShapeByIndex(5u); }
  Shape* buttonLabel() { return shape(0x636ed721u)->getChildShapeByLogicalName(Name32(0x30b60c5cu)); }

  Next::InputSystem input;
};

TEST(HudPromptLabelsDevice, KeyboardAndGamepadStyles)
{
  struct Case
  {
    bool gamepad;
    // Expected background alpha of both the injectable and the drone slot labels.
    float boxedAlpha;
    float buttonAlpha;
    uint8_t alignment;
  };
  // Each case builds its own world, so the gamepad pass cannot succeed on text or visibility left
  // by the keyboard pass.
  for (const Case c : {Case{false, 0.5f, 0.75f, 2u}, Case{true, 0.0f, 0.0f, 1u}})
  {
    LabelWorld world;
    world.hud->updateInputPromptLabels(c.gamepad);
    // Slots count from 1, and the label text follows from the slot: slot 3 is bound to key_3 and
    // key_f3, so it must read "3" and "F3".
    for (uint32_t slot = 1u; slot <= 4u; ++slot)
    {
      const TextComponent* injectable = world.text(world.injectableLabel(slot));
      EXPECT_STREQ(injectable->getText().c_str(), std::to_string(slot).c_str());
      EXPECT_TRUE(injectable->isTextEnabled());
      EXPECT_FLOAT_EQ(injectable->getTextBackgroundColor().a, c.boxedAlpha) << c.gamepad;
      const TextComponent* drone = world.text(world.droneLabel(slot));
      EXPECT_STREQ(drone->getText().c_str(), ("F" + std::to_string(slot)).c_str());
      EXPECT_FLOAT_EQ(drone->getTextBackgroundColor().a, c.boxedAlpha) << c.gamepad;
    }
    // The fixture binds keyboard inputs only, so the expected texts are the same in both cases;
    // what changes with the pad is visibility, background and alignment.
    EXPECT_STREQ(world.text(world.shape(0x8496a3fau))->getText().c_str(), std::string("G").c_str());
    EXPECT_EQ(world.shape(world.hud->actionSlotGroupShape)->isVisible(), !c.gamepad);
    EXPECT_EQ(world.shape(world.hud->quickSlotGroupShape)->isVisible(), !c.gamepad);
    const TextComponent* mainKey = world.text(world.shape(0x22de14cfu));
    EXPECT_STREQ(mainKey->getText().c_str(), std::string("E").c_str());
    EXPECT_EQ(mainKey->getHorzTextAlignment(), c.alignment);
    const TextComponent* button = world.text(world.buttonLabel());
    EXPECT_STREQ(button->getText().c_str(), std::string("Tab").c_str());
    EXPECT_FLOAT_EQ(button->getTextBackgroundColor().a, c.buttonAlpha);
    // The button label swaps styles: with a pad its background alpha is 0 and the particle effect
    // is on, with a keyboard the reverse.
    EXPECT_EQ(world.buttonLabel()->getComponentByName<ParticleEffectComponent>()->isParticleEffectEnabled(), c.gamepad);
  }
}

TEST(HudPromptLabelsDevice, UnboundActionKeepsItsOldTextSwitchedOff)
{
  LabelWorld world;
  TextComponent* second = world.text(world.shape(0x5ca25799u));
  // Text and alignment are seeded with values the update would not produce, so any write to this
  // unbound label shows up in the checks below.
  second->setText("[old]", true);
  second->setHorzTextAlignment(0u);
  world.hud->updateInputPromptLabels(false);
  EXPECT_FALSE(second->isTextEnabled());
  EXPECT_STREQ(second->getText().c_str(), std::string("[old]").c_str());
  EXPECT_EQ(second->getHorzTextAlignment(), 0u);
  // Without an input system nothing can be spelled out.
  Globals::inputSystem = nullptr;
  world.hud->updateInputPromptLabels(false);
  // The interact action is still bound in world.input, so it is the null global alone that
  // switches this label off.
  EXPECT_FALSE(world.text(world.shape(0x22de14cfu))->isTextEnabled());
}

TEST(HudPromptLabelsDevice, EffectImageAndMeterColour)
{
  LabelWorld world;
  Tessel::UI3D::ParticleEffectData& effect =
      Tessel::UI3D::ParticleEffectManager::getInstance()->addEffect(Name32("hud_prompt_effect"));
  // Two emitters are needed: index 1 should receive the button image, and index 0 is the control
  // that must keep its invalid name.
  effect.emitters.resize(2u);
  world.shape(0x7ca040f3u)->getComponentByName<ParticleEffectComponent>()->setEffectName(Name32("hud_prompt_effect"));
  // Imagery and colour are set after the fixture has activated the bindings, and before the update
  // that copies them to the emitter and the meter.
  world.input.setBindingImagery(kInteract, Name32("pad_images"), Name32("pad_button_a"));
  world.input.setBindingPlatformColor(kInteract, glm::vec4(0.2f, 0.8f, 0.3f, 1.0f));
  world.hud->updateInputPromptLabels(true);
  EXPECT_EQ(effect.emitters[1].imageName, Name32("pad_button_a"));
  EXPECT_FALSE(effect.emitters[0].imageName.valid());
  EXPECT_EQ(world.shape(world.hud->chargeMeterShape)->getComponentByName<ClockworkComponent>()->getColor(),
            glm::vec4(0.2f, 0.8f, 0.3f, 1.0f));
  // The manager is a singleton that outlives the test, so the effect is removed to keep it out of
  // later ones.
  Tessel::UI3D::ParticleEffectManager::getInstance()->clear();
}

// The interaction prompt's effect as the HUD ships it: its second emitter, the one a pad plays,
// shows the pad button that interacts (from the bindings and the pad's button images, as the
// UI library gives them when it reads the image sets), and follows a rebinding.
TEST(HudPromptLabelsDevice, ThePromptEffectShowsThePadButtonBoundToInteract)
{
  LabelWorld world;
  // The path is relative, so the test must run from the directory that holds media-next.
  ASSERT_TRUE(Tessel::UI::ImageSet::loadFromFile("media-next/ui/imagesets/gui_buttons.json"));
  ASSERT_TRUE(Tessel::UI::ParticleSystem::Effect::loadEffectsFromFile(Tessel::UI::ParticleSystem::Effect::kEffectLibraryPath));
  world.input.setInputDeviceTypeUsedLast(Next::InputSystem::kControllerDevice);
  // The name is read from the shape, so the test follows whichever effect the HUD layout names.
  const Name32 effectName = world.shape(0x7ca040f3u)->getComponentByName<ParticleEffectComponent>()->getEffectName();
  Tessel::UI3D::ParticleEffectData* effect = Tessel::UI3D::ParticleEffectManager::getInstance()->getByName(effectName);
  ASSERT_NE(effect, nullptr) << "the effect the prompt's shape names";
  ASSERT_GE(effect->emitters.size(), 2u);

  struct Case
  {
    const char* padInput;
    const char* image;
  };
  // Unlike the style test, both cases share one world and one effect, so the second pass must
  // replace btn_x_64 with btn_y_64.
  for (const Case c : {Case{"pad_x", "btn_x_64"}, Case{"pad_y", "btn_y_64"}})
  {
    rapidjson::Document bindings;
    // For pad_x the inputs list becomes ["key_e", "pad_x"], so the pad button has to be picked out
    // although a key comes first.
    const std::string json = std::string(R"({"actions": [{"action": "0xA941DC76", "category": "hud", "inputs": ["key_e", ")") +
                             c.padInput + R"("]}]})";
    bindings.Parse(json.c_str());
    ASSERT_TRUE(world.input.setActiveInputActionBindingSet(bindings, Name32("hud_labels_pad"), true, true));
    world.hud->updateInputPromptLabels(true);
    const Tessel::UI3D::ParticleEmitterData& button = effect->emitters[1];
    EXPECT_EQ(button.imageName, Name32(c.image)) << c.padInput;
    // An image name only resolves within its set, so the emitter's set name is checked too; a
    // correct image name beside a wrong set would pass the comparison above.
    const Tessel::UI::ImageSet* set = Tessel::UI::ImageSetManager::findObjectByName(button.imageSetName, false);
    ASSERT_NE(set, nullptr) << c.padInput;
    EXPECT_NE(set->getImageByName(button.imageName), nullptr) << c.padInput << ": an image of the emitter's own set";
  }
  Tessel::UI3D::ParticleEffectManager::getInstance()->clear();
}
} // namespace
