// The UI particle effects that the menus' effect helpers make are drawn: a looping effect
// keeps its particles in the air, a one-shot shows one wave per trigger, a hidden one shows
// nothing, and an effect name the effect manager does not know plays its default effect.

#include "TesselEngineImGuiFrame.h"
#include "TesselUIRendering.h"
#include "TesselUISystem.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdint>

namespace
{
using Tessel::Foundation::Name32;
using Tessel::Foundation::Ref;
namespace UI = Tessel::UI;
using Effect = UI::Component::ParticleEffect;

const glm::vec2 kEffectScreen(320.0f, 180.0f);

uint32_t drawnParticles(TesselEngineTest::ImGuiFrame& p_Frame, uint32_t p_Frames = 1u)
{
  for (uint32_t i = 0u; i < p_Frames; ++i)
    UI::Rendering::drawFrame(p_Frame.list(), kEffectScreen);
  return UI::Rendering::getDrawnParticleCount();
}

// The renderer's image look-up: every image of the library's set is known.
bool resolveEffectImage(Name32, Name32, UI::Rendering::ResolvedImage& p_Out)
{
  p_Out.texture = reinterpret_cast<void*>(uintptr_t(0x5678u));
  p_Out.size = glm::vec2(16.0f, 16.0f);
  return true;
}

TEST(StandInUiEffects, EffectsAreDrawnAndAnUnknownNamePlaysTheDefault)
{
  TesselEngineTest::ImGuiFrame frame(ImVec2(kEffectScreen.x, kEffectScreen.y));
  UI::Rendering::setImageResolver(&resolveEffectImage);
  rapidjson::Document description;
  description.Parse(R"({"name": "standin_fx_host", "size": [0, 64, 0, 64]})");
  const Ref shape = UI::Shape::createRefsFromDescription(description, 0u).at(0);
  ASSERT_TRUE(shape.valid());
  const uint32_t before = drawnParticles(frame);

  // An effect the library has: its name is kept and it draws.
  const Ref library = UI::ParticleSystem::Effect::findObjectByName(Name32(0x95E4FD86u), false);
  ASSERT_TRUE(library.valid()) << "the shipped library has its effects";
  const Ref effect = Effect::createRef(shape);
  Effect::setParticleEffectRef(effect, Name32(0x95E4FD86u));
  EXPECT_EQ(Effect::getParticleEffectName(effect), Name32(0x95E4FD86u));
  const uint32_t looping = drawnParticles(frame, 10u);
  EXPECT_GT(looping, before);

  // A name no effect has plays the manager's default effect.
  const Ref fallback = UI::ParticleSystem::Effect::findDefaultObject();
  ASSERT_TRUE(fallback.valid());
  Effect::setParticleEffectRef(effect, Name32("standin_no_such_effect"));
  EXPECT_EQ(Effect::getParticleEffectName(effect), UI::ParticleSystem::Effect::getName(fallback));
  EXPECT_GT(drawnParticles(frame, 10u), before);

  // Hidden: nothing; shown again: it plays from its start.
  Effect::setParticleEffectVisible(effect, false);
  EXPECT_EQ(drawnParticles(frame), before);
  Effect::setParticleEffectVisible(effect, true);
  EXPECT_GT(drawnParticles(frame), before);

  // A one-shot (emitter off): one wave after each trigger, then nothing.
  Effect::setParticleEffectEmitterEnabled(effect, false);
  EXPECT_EQ(drawnParticles(frame, 60u), before);
  Effect::setParticleEffectEmitterEnabled(effect, true);
  Effect::setParticleEffectEmitterEnabled(effect, false);
  EXPECT_GT(drawnParticles(frame), before);
  EXPECT_EQ(drawnParticles(frame, 60u), before);

  // Taken off its shape, the effect is no longer drawn.
  Effect::setParticleEffectEmitterEnabled(effect, true);
  Effect::destroyRef(effect);
  EXPECT_EQ(drawnParticles(frame, 2u), before);

  // A sheet's effect component that was never started stays undrawn; without a known image an
  // emitter emits nothing.
  rapidjson::Document declared;
  declared.Parse(R"({"name": "standin_fx_declared", "size": [0, 64, 0, 64]})");
  const Ref sheetShape = UI::Shape::createRefsFromDescription(declared, 0u).at(0);
  auto* component = static_cast<Tessel::UI3D::ParticleEffectComponent*>(
      UI::System::getShape(sheetShape)->addComponent(Tessel::UI3D::ParticleEffectComponent::getComponentTypeName()));
  component->setEffectName(Name32(0x95E4FD86u));
  EXPECT_EQ(drawnParticles(frame, 2u), before);
  const Ref started = Effect::createRef(shape);
  Effect::setParticleEffectRef(started, Name32(0x95E4FD86u));
  UI::Rendering::setImageResolver(nullptr);
  EXPECT_EQ(drawnParticles(frame, 2u), before);
  UI::System::destroyShape(sheetShape);
  UI::System::destroyShape(shape);
}
// A shape names the emitters its effect plays ("Emitter1|Emitter2", by their place in the
// effect): the HUD's interaction prompt plays its pad button only while the pad is in use.
TEST(StandInUiEffects, AShapePlaysOnlyTheEmittersItNames)
{
  TesselEngineTest::ImGuiFrame frame(ImVec2(kEffectScreen.x, kEffectScreen.y));
  UI::Rendering::setImageResolver(&resolveEffectImage);
  rapidjson::Document description;
  description.Parse(R"({"name": "standin_fx_emitters", "size": [0, 64, 0, 64]})");
  const Ref shape = UI::Shape::createRefsFromDescription(description, 0u).at(0);
  ASSERT_TRUE(shape.valid());
  const uint32_t before = drawnParticles(frame);
  // The shipped prompt effect: two emitters.
  const Name32 prompt("hud_button_prompt");
  ASSERT_TRUE(UI::ParticleSystem::Effect::loadEffectsFromFile(UI::ParticleSystem::Effect::kEffectLibraryPath));
  ASSERT_EQ(UI::ParticleSystem::Effect::getEmitters(UI::ParticleSystem::Effect::findObjectByName(prompt, false)).size(), 2u);
  const Ref effect = Effect::createRef(shape);
  Effect::setParticleEffectRef(effect, prompt);
  const uint32_t both = drawnParticles(frame, 10u) - before;
  ASSERT_GT(both, 0u) << "a shape that names no emitter plays them all";
  ASSERT_EQ(both % 2u, 0u);

  const Name32 emittersToPlay(0x6d4275f3u);
  Tessel::UI3D::Shape* host = UI::System::getShape(shape);
  host->addDynamicValue(emittersToPlay, Tessel::Foundation::NonRTTIAny(Tessel::Foundation::String(""), Name32("String")));
  struct Case
  {
    const char* played;
    uint32_t particles;
  };
  for (const Case c : {Case{"Emitter1", both / 2u}, Case{"Emitter1|Emitter2", both}, Case{"Emitter2", both / 2u},
                       Case{"Emitter3", 0u}, Case{"Emitter10", 0u}, Case{"", both}})
  {
    host->setAny(emittersToPlay, Tessel::Foundation::NonRTTIAny(Tessel::Foundation::String(c.played), Name32("String")));
    EXPECT_EQ(drawnParticles(frame) - before, c.particles) << '"' << c.played << '"';
  }
  Effect::destroyRef(effect);
  UI::Rendering::setImageResolver(nullptr);
  UI::System::destroyShape(shape);
}
// The game replays the effect a sheet gives a shape by switching it off and on again (the HUD's
// interaction prompt, its slots' flashes): each replay sends one wave of particles, which then
// dies out; an effect the sheet only declares stays undrawn.
TEST(StandInUiEffects, ASheetsEffectSwitchedOffAndOnAgainSendsOneWave)
{
  TesselEngineTest::ImGuiFrame frame(ImVec2(kEffectScreen.x, kEffectScreen.y));
  UI::Rendering::setImageResolver(&resolveEffectImage);
  rapidjson::Document description;
  description.Parse(R"({"name": "standin_fx_replayed", "size": [0, 64, 0, 64],
                        "components": [{"type": "ParticleEffect", "effect": "0x95E4FD86"}]})");
  const Ref shape = UI::Shape::createRefsFromDescription(description, 0u).at(0);
  ASSERT_TRUE(shape.valid());
  Tessel::UI3D::Shape* host = UI::System::getShape(shape);
  ASSERT_NE(host->getComponentByName<Tessel::UI3D::ParticleEffectComponent>(), nullptr);
  ASSERT_TRUE(UI::ParticleSystem::Effect::findObjectByName(Name32(0x95E4FD86u), false).valid());
  const uint32_t declared = drawnParticles(frame);
  for (int replay = 0; replay < 2; ++replay)
  {
    host->setPropertyValue(Name32("ParticleEffectEnabled"), "false");
    host->setPropertyValue(Name32("ParticleEffectEnabled"), "true");
    EXPECT_GT(drawnParticles(frame), declared) << "replay " << replay;
    EXPECT_EQ(drawnParticles(frame, 60u), declared) << "replay " << replay << ": the wave has died out";
  }
  UI::Rendering::setImageResolver(nullptr);
  UI::System::destroyShape(shape);
}
} // namespace
