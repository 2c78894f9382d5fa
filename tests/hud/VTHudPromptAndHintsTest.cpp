// The HUD's interaction prompt and charge meter, the clock its one-shot effects run on, the hint
// markers with the focused-hint panel, and the two icon rows of buffs and cool-downs (with real
// Lua scripts).
#include "TesselCoreEventArgs.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreLog.h"
#include "TesselCorePerk.h"
#include "TesselCorePhysics.h"
#include "TesselCorePlatformContext.h"
#include "TesselCoreScriptingEnvironment.h"
#include "TesselCoreSkillManager.h"
#include "TesselCoreThreadPool.h"
#include "TesselCoreTimer.h"
#include "TesselUI3DShape.h"
#include "VTHintComponents.h"
#include "VTHudWorld.h"
#include "VTMainGameState.h"
#include "VTOnlinePlayerNames.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace HudTest;
using Tessel::UI3D::ClockworkComponent;
using Tessel::UI3D::ImageComponent;
using Tessel::UI3D::TextComponent;
using Vantrel::HintComponent;
using Vantrel::HintFlags;
using Vantrel::HUD3D;

// Two pi: the meter's angle is in radians, so the expected values are written as parts of a full
// turn.
constexpr float kFullTurn = 6.2831855f;
// The sheet's shapes are named by hash; the same hash serves as the number under which the world's
// shape lookup finds them.
const Name32 kMainText(0xb9c8dfbbu);
const Name32 kSecondText(0xea6ab685u);
const Name32 kSecondKey(0x5ca25799u);
const Name32 kChargeMeter(0xba1e9024u);

// Adds an object with an interaction to the HUD's world and gives both label names a text, so that
// the tests can compare the words on the prompt.
struct PromptWorld : World
{
  PromptWorld()
  {
    // Set by hand, since these tests call single HUD methods without running the game state around
    // them.
    hud->playerStats = player->getComponent<CharacterStatsComponent>();
    object = Ptr<GameObject>(new GameObject(Name32("door")));
    object->addComponent(Ptr<GameObjectComponent>(new InteractionComponent()));
    interaction = object->getComponent<InteractionComponent>();
    interaction->setDefaultInteractionName(Name32("hud_test_open"));
    TextComponent::setLocalizedString(Name32("hud_test_open"), "Open");
    TextComponent::setLocalizedString(Name32("hud_test_hack"), "Hack");
  }
  // Follows both pointers unchecked: the shape must be on a loaded sheet and must carry a text
  // component.
  const TextComponent& text(Name32 p_Shape) { return *shape(p_Shape.getHash())->getComponentByName<TextComponent>(); }
  float meterAngle() { return shape(kChargeMeter.getHash())->getComponentByName<ClockworkComponent>()->getClockworkAngle(); }

  Ptr<GameObject> object;
  // Weak, so that releasing the object leaves a dead interaction behind; the meter test relies on
  // this to reach the default text.
  WeakPtr<InteractionComponent> interaction;
};

// Each case checks the three text lines, the colour and the meter together. With 3 of 10 reached
// and nothing in stock the text takes the shortage colour; with 10 of 10 an empty stock no longer
// matters. The meter follows the counter: 3 / 10 is 0.3 of a turn.
TEST(HudPrompt, CounterLinesColourAndMeter)
{
  const glm::vec4 normal(1.0f), shortage(0.6f, 0.3f, 0.3f, 1.0f);
  struct Case
  {
    float value, target, stock;
    const char* text;
    glm::vec4 color;
    float angle;
  };
  const Case cases[] = {{3.0f, 10.0f, 25.0f, "Open\n3 / 10\n(25)", normal, 0.3f * kFullTurn},
                        {3.0f, 10.0f, 0.0f, "Open\n3 / 10\n(0)", shortage, 0.3f * kFullTurn},
                        {10.0f, 10.0f, 0.0f, "Open\n10 / 10\n(0)", normal, kFullTurn}};
  for (const Case& c : cases)
  {
    PromptWorld world;
    // The stock is no field of the interaction: the HUD reads it from the player's dynamic value
    // that counterPropertyName names. Both names must match or the third line has no number to
    // show.
    world.player->addDynamicValue(Name32("hud_test_scrap"), Tessel::Foundation::NonRTTIAny(c.stock, Name32::Blank));
    world.interaction->counterPropertyName = Name32("hud_test_scrap");
    world.interaction->counterValue = c.value;
    world.interaction->counterTarget = c.target;
    world.hud->updateInteractionDisplay(world.interaction, 0.0f, 1.0f, false);
    EXPECT_EQ(std::string(world.text(kMainText).getText().c_str()), c.text);
    EXPECT_EQ(world.text(kMainText).getColorText(), c.color) << c.text;
    EXPECT_NEAR(world.meterAngle(), c.angle, 1e-4f) << c.text;
  }
}

TEST(HudPrompt, CounterTextStaysWithinItsBuffer)
{
  const std::string name(300, 'x');
  // The name alone is longer than the 127 characters kept, so both number lines are cut off whole.
  // The huge numbers would add dozens of digits each if they were written out.
  const std::string text = HUD3D::formatCounterPrompt(name.c_str(), 3.0f, 1e30f, 1e30f);
  EXPECT_EQ(text.size(), 127u);
  EXPECT_EQ(text, name.substr(0, 127));
  // Numbers are rounded to whole ones: 3.4 shows as 3 and 25.6 as 26.
  EXPECT_EQ(HUD3D::formatCounterPrompt("Scrap", 3.4f, 10.0f, 25.6f), "Scrap\n3 / 10\n(26)");
}

TEST(HudPrompt, AlternativeInteractionLines)
{
  // Shared by the cases and declared outside the loop, since the interaction is handed its address
  // and it has to outlive each world.
  Tessel::Core::GameActionData action(nullptr);
  struct Case
  {
    bool hasAlternative;
    bool prefer;
    const char* main;
    bool shown;
    bool secondVisible;
    const char* second;
    float keyAlpha;
  };
  // Preferring an alternative that does not exist shows the default name and no second line. When
  // there is one, the preferred name takes the main line and the other the second. The second
  // key's alpha follows the preference alone: 0.75 when preferred, even while the key is hidden,
  // and 1 otherwise.
  const Case cases[] = {{false, true, "Open", false, false, "", 0.75f},
                        {true, true, "Hack", true, true, "Open", 0.75f},
                        {true, false, "Open", false, true, "Hack", 1.0f}};
  for (const Case& c : cases)
  {
    PromptWorld world;
    // Starts at the opposite of the expected value, so the check passes only if the call really
    // writes the flag.
    world.hud->alternativePromptShown = !c.shown;
    if (c.hasAlternative)
    {
      world.interaction->setAlternativeInteractionName(Name32("hud_test_hack"));
      world.interaction->setAlternativeGameActionData(&action);
    }
    world.hud->showInteractionPrompt(world.interaction, c.prefer);
    const std::string label = std::string(c.main) + (c.prefer ? " preferred" : "");
    EXPECT_EQ(std::string(world.text(kMainText).getText().c_str()), c.main) << label;
    EXPECT_EQ(world.hud->alternativePromptShown, c.shown) << label;
    EXPECT_EQ(world.shape(kSecondText.getHash())->isVisible(), c.secondVisible) << label;
    EXPECT_EQ(world.shape(kSecondKey.getHash())->isVisible(), c.secondVisible) << label;
    EXPECT_FLOAT_EQ(world.shape(kSecondKey.getHash())->getAlphaValue(), c.keyAlpha) << label;
    if (c.secondVisible)
      EXPECT_EQ(std::string(world.text(kSecondText).getText().c_str()), c.second) << label;
  }
}

TEST(HudPrompt, MeterFollowsTimeAndOnlyThePromptedInteraction)
{
  PromptWorld world;
  HUD3D& hud = *world.hud;
  hud.updateInteractionDisplay(world.interaction, 2.0f, 2.0f, false);
  EXPECT_FLOAT_EQ(world.meterAngle(), 0.0f); // no counter: the display resets the meter
  // The meter shows the time left, (total - elapsed) / total: 0 of 1 is a full turn, 1 of 4 is
  // 0.75, and 5 of 4 would be -0.25.
  hud.updateChargeMeter(world.interaction, 0.0f, 1.0f, false);
  EXPECT_NEAR(world.meterAngle(), kFullTurn, 1e-4f);
  // With the last argument true the call must leave the meter alone; 1 of 4 would otherwise have
  // turned it to 0.75.
  hud.updateChargeMeter(world.interaction, 1.0f, 4.0f, true); // not the interaction the prompt names
  EXPECT_NEAR(world.meterAngle(), kFullTurn, 1e-4f);
  hud.updateChargeMeter(world.interaction, 1.0f, 4.0f, false);
  EXPECT_NEAR(world.meterAngle(), 0.75f * kFullTurn, 1e-4f);
  hud.updateChargeMeter(world.interaction, 5.0f, 4.0f, false); // negative fractions count as 0
  EXPECT_FLOAT_EQ(world.meterAngle(), 0.0f);

  hud.updateChargeMeter(world.interaction, 0.0f, 1.0f, false);
  // Passing true makes the return an animation, which is why the meter is filled first and the
  // animated property is checked before the angle.
  hud.resetChargeMeter(world.interaction, true);
  Shape* meter = world.shape(kChargeMeter.getHash());
  EXPECT_TRUE(meter->isPropertyAnimated(Name32(0xa5a92834u)));
  // Stopping with true also puts the meter at its end, angle 0, instead of leaving it part of the
  // way back.
  hud.stopChargeMeterAnimation(true);
  EXPECT_FALSE(meter->isPropertyAnimated(Name32(0xa5a92834u)));
  EXPECT_FLOAT_EQ(world.meterAngle(), 0.0f);

  world.object.reset(); // a dead interaction counts as none: the default text shows
  hud.showInteractionPrompt(world.interaction, false);
  EXPECT_EQ(world.text(kMainText).getText(), TextComponent::getLocalizedStringFromName(Name32(0x88546d4du)));
}

TEST(HudPrompt, ButtonEffectPicksEmittersAndClearsTheMeter)
{
  PromptWorld world;
  // Filled first, so that the zero angle at the end can only come from the prompt effect.
  world.hud->updateChargeMeter(world.interaction, 0.0f, 1.0f, false);
  // The effect's first prompt gives it its emitters without a word of a missing property; the
  // second sets them again.
  Tessel::Core::Object::forgetReportedMissingProperties();
  std::vector<std::string> errors;
  // The listener writes into the local vector, so the previous one has to be put back before the
  // vector goes. Entries of level 3 and above count as errors here.
  auto previous = Tessel::Core::LogManager::getDefaultLog()->setListener([&errors](const Tessel::Core::LogEntry& p_Entry) {
    if (p_Entry.level >= 3)
      errors.push_back(p_Entry.text.c_str());
  });
  world.hud->playButtonPromptEffect();
  world.hud->playButtonPromptEffect();
  Tessel::Core::LogManager::getDefaultLog()->setListener(previous);
  // The message is evaluated only when the check fails, so front() is never called on an empty
  // vector.
  EXPECT_TRUE(errors.empty()) << errors.front();
  Shape* effect = world.shape(0x7ca040f3u);
  EXPECT_TRUE(effect->isVisible());
  // Each call starts the effect again, so two calls count two starts even though the first may
  // still be running.
  EXPECT_EQ(effect->getComponentByName<Tessel::UI3D::ParticleEffectComponent>()->getStartCount(), 2u);
  const Tessel::Foundation::NonRTTIAny emitters = effect->getAny(Name32(0x6d4275f3u));
  ASSERT_NE(emitters.getPointer<Tessel::Foundation::String>(), nullptr);
  EXPECT_EQ(std::string(emitters.getPointer<Tessel::Foundation::String>()->c_str()), "Emitter1");
  EXPECT_FLOAT_EQ(world.meterAngle(), 0.0f);
}

// The game's clock stopped for the life of the guard, as a paused game has it.
class StoppedGameClock
{
public:
  // The destructor starts the clock whatever state it was in before, so guards must not be nested:
  // the inner one would set the clock going while the outer one still lives.
  StoppedGameClock() : m_Clock(ClockManager::getInstance()->getClock(Name32("DefaultClock"))) { m_Clock->stop(); }
  ~StoppedGameClock() { m_Clock->start(); }
  // A copy would start the clock when it goes, while the first guard is still meant to hold it.
  StoppedGameClock(const StoppedGameClock&) = delete;
  StoppedGameClock& operator=(const StoppedGameClock&) = delete;

private:
  // Belongs to the clock manager; the guard only borrows it.
  Tessel::Core::Clock* m_Clock;
};

// The blood vignette's flash, the fade of the drone slots' flashes and the animated return of the
// charge meter run on the game's clock: a stopped game holds them where they start, a running
// one takes them to their end.
TEST(LetterReadHudEffects, FlashesAndTheMetersReturnRunOnTheGamesClock)
{
  // Each row gives a way to start an effect, a way to read its value, and the value expected with
  // the clock stopped and with it running. The lambdas capture nothing, so they convert to plain
  // function pointers.
  const struct
  {
    const char* label;
    void (*start)(PromptWorld&);
    float (*value)(PromptWorld&);
    float held;
    float ended;
  } cases[] = {
      {"blood vignette flash", [](PromptWorld& p_World) { p_World.hud->flashBloodVignette(); },
       [](PromptWorld& p_World) { return p_World.shape(p_World.hud->bloodVignetteSheet)->getChildShapeByIndex(0u)->getAlphaValue(); },
       1.0f, 0.875f},
      {"drone slot flash",
       [](PromptWorld& p_World) {
         // The flash has to be fully up before its fade is tested. The guard is already in place
         // when this runs, so reaching alpha 1 with the game stopped shows that the fade-in,
         // unlike the fade, does not wait for the game's clock.
         p_World.hud->fadeInQuickSlotFlashes();
         InterpolatorManager::getInstance()->update(0.5f);
         ASSERT_FLOAT_EQ(p_World.shape(p_World.hud->quickSlotFlashShapes[0])->getAlphaValue(), 1.0f);
         p_World.hud->fadeQuickSlotFlashes();
       },
       [](PromptWorld& p_World) { return p_World.shape(p_World.hud->quickSlotFlashShapes[0])->getAlphaValue(); }, 1.0f,
       0.0f},
      {"charge meter return",
       [](PromptWorld& p_World) {
         // A full meter gives the return somewhere to start from: held at a full turn when
         // stopped, back at 0 when running.
         p_World.hud->updateChargeMeter(p_World.interaction, 0.0f, 1.0f, false);
         p_World.hud->resetChargeMeter(p_World.interaction, true);
       },
       [](PromptWorld& p_World) { return p_World.meterAngle(); }, kFullTurn, 0.0f},
  };
  for (const auto& c : cases)
  {
    for (const bool stopped : {true, false})
    {
      PromptWorld world;
      // Made before the effect starts, so a stopped case never sees the clock run. It is declared
      // after the world and therefore goes first, which sets the clock going again before the
      // world is taken down.
      std::unique_ptr<StoppedGameClock> pause = stopped ? std::make_unique<StoppedGameClock>() : nullptr;
      c.start(world);
      // Thirty steps of 0.05 give 1.5 seconds, enough for each of the three effects to reach its
      // end.
      for (int frame = 0; frame < 30; ++frame)
        InterpolatorManager::getInstance()->update(0.05f);
      EXPECT_NEAR(c.value(world), stopped ? c.held : c.ended, 1e-4f) << c.label << (stopped ? ", game stopped" : ", game running");
    }
  }
}

// A main level with a camera at the origin looking along +z and hinted objects in front of it.
struct HintWorld : World
{
  HintWorld()
  {
    LevelManager::getInstance()->setMainLevel(Ptr<Level>(new Level(Name32("hud_hint_level"))));
    camera = Ptr<GameObject>(new GameObject(Name32("hud_camera")));
    camera->addComponent(Ptr<GameObjectComponent>(new CameraComponent()));
    LevelManager::getInstance()->getMainLevel()->setActiveCamera(camera.get());
    // The physics scene and the line-of-sight test are shared by the whole process, so they are
    // reset here and again in the destructor; a wall or a blocking test left behind would hide the
    // next test's hints.
    PhysicsScene::getInstance()->clear();
    GameObject::ms_LineOfSightTest = nullptr;
    // Markers are taken from this pool, so without it no hint could be given one.
    hud->fillHintMarkerPool();
  }
  ~HintWorld()
  {
    PhysicsScene::getInstance()->clear();
    GameObject::ms_LineOfSightTest = nullptr;
  }
  // Component and flags have to be in place before the event is fired, because the HUD learns of
  // the hint from that event and its sender. The reference stays good as long as the object's
  // entry in hinted holds it.
  HintComponent& addHint(const glm::vec3& p_Position, uint8_t p_Flags = HintFlags::Visible)
  {
    Ptr<GameObject> object(new GameObject(Name32(("hud_hinted_" + std::to_string(hinted.size())).c_str())));
    object->setWorldPosition(p_Position);
    object->addComponent(Ptr<GameObjectComponent>(new HintComponent(object.get(), nullptr)));
    HintComponent* hint = object->getComponent<HintComponent>().getLive();
    hint->setHintFlags(p_Flags);
    object->fireEvent(Name32(0xb17ecadfu), nullptr);
    hinted.push_back(object);
    return *hint;
  }
  // By default the player stands at the origin with the camera, so both distances to a hint are
  // equal unless a test moves one of them.
  void update(float p_Seconds, const glm::vec3& p_Player = glm::vec3(0.0f), const GameObject* p_Locked = nullptr)
  {
    hud->updateHintMarkers(p_Seconds, p_Player, p_Locked, false);
  }

  Ptr<GameObject> camera;
  std::vector<Ptr<GameObject>> hinted;
};

TEST(HudHintMarkers, EightMarkersAtMostAndANinthAfterARelease)
{
  HintWorld world;
  // The hints stand side by side from x = -200 to 200, all 600 ahead, so distance and view rule
  // none of them out; only the pool of eight does.
  for (int i = 0; i < 9; ++i)
    world.addHint(glm::vec3(-200.0f + 50.0f * static_cast<float>(i), 0.0f, 600.0f));
  world.update(0.0f);
  EXPECT_EQ(world.hud->hintMarkers.size(), 8u);
  EXPECT_TRUE(world.hud->freeHintMarkerShapes.empty());
  for (const HUD3D::HintMarkerEntry& entry : world.hud->hintMarkers)
  {
    EXPECT_TRUE(entry.markerShape->isVisible());
    // Marker positions are parts of the screen measured from its centre, so half either way is the
    // edge.
    EXPECT_GE(entry.markerShape->getPosition().scaleX, -0.5f);
    EXPECT_LE(entry.markerShape->getPosition().scaleX, 0.5f);
  }
  // The removal event gives the marker back at once, without waiting for an update. The next
  // update hands it to the hint left over, which joins at the end of the list, at index 7.
  world.hinted[2]->fireEvent(Name32(0x456531ffu), nullptr);
  EXPECT_EQ(world.hud->hintMarkers.size(), 7u);
  world.update(0.0f);
  ASSERT_EQ(world.hud->hintMarkers.size(), 8u);
  EXPECT_EQ(world.hud->hintMarkers[7].hint.getLive(), world.hinted[8]->getComponent<HintComponent>().getLive());
  world.hinted[0].reset(); // a hint that dies is dropped in the next pass
  world.update(0.0f);
  EXPECT_EQ(world.hud->hintMarkers.size(), 7u);
  EXPECT_EQ(world.hud->freeHintMarkerShapes.size(), 1u);
}

// Some checks measure from the player and some from the camera. In the fourth case the hint is 300
// from the camera but 1300 from the player, so it gets no marker; the finder's limit of 3500 is
// measured from the camera. A hint can also keep its marker while the marker is hidden, hence
// separate marked and shown columns.
TEST(HudHintMarkers, RangesFlagsAndCover)
{
  struct Case
  {
    const char* label;
    glm::vec3 position;
    uint8_t flags;
    float range;
    glm::vec3 player;
    bool flavorOff;
    bool sightBlocked;
    bool covered;
    bool marked;
    bool shown;
  };
  const uint8_t visible = HintFlags::Visible;
  const uint8_t sight = HintFlags::Visible | HintFlags::LineOfSightCheckEnabled;
  const uint8_t finder = HintFlags::Visible | HintFlags::MarkedByFinder | HintFlags::LineOfSightCheckEnabled;
  const glm::vec3 origin(0.0f);
  const Case cases[] = {
      {"no range: within 1200 of the player", {0, 0, 1100}, visible, 0.0f, origin, false, false, false, true, true},
      {"no range: 1200 away", {0, 0, 1300}, visible, 0.0f, origin, false, false, false, false, false},
      {"range 500 reaches 1500", {0, 0, 1300}, visible, 500.0f, origin, false, false, false, true, true},
      {"player far from the hint", {0, 0, 300}, visible, 0.0f, {0, 0, 1600}, false, false, false, false, false},
      {"finder: 3400 from the camera", {0, 0, 3400}, finder, 0.0f, origin, false, false, false, true, true},
      {"finder: beyond 3500 from the camera", {0, 0, 3600}, finder, 0.0f, origin, false, false, false, false, false},
      {"not visible", {0, 0, 300}, 0u, 0.0f, origin, false, false, false, false, false},
      {"behind the camera", {0, 0, -300}, visible, 0.0f, origin, false, false, false, false, false},
      {"flavour hints off", {0, 0, 300}, visible | HintFlags::FlavorHint, 0.0f, origin, true, false, false, false, false},
      {"flavour hints on", {0, 0, 300}, visible | HintFlags::FlavorHint, 0.0f, origin, false, false, false, true, true},
      {"line of sight blocked", {0, 0, 300}, sight, 0.0f, origin, false, true, false, false, false},
      {"finder sees through", {0, 0, 300}, finder, 0.0f, origin, false, true, true, true, true},
      {"covered: marked but hidden", {0, 0, 300}, visible, 0.0f, origin, false, false, true, true, false},
  };
  for (const Case& c : cases)
  {
    HintWorld world;
    if (c.flavorOff)
      ASSERT_TRUE(world.module->setPropertyValue(Name32("FlavorHintsEnabled"), "false")) << c.label;
    // Says that nothing can be seen, whatever the two points. It is static, so the world's
    // destructor takes it out before the next case.
    if (c.sightBlocked)
      GameObject::ms_LineOfSightTest = [](const glm::vec3&, const glm::vec3&, GameObject**) { return false; };
    HintComponent& hint = world.addHint(c.position, c.flags);
    // A range of 0 means that the default reach applies. With 500 the hint 1300 away is marked,
    // which the default 1200 would not allow.
    hint.setDisplayDistanceOverride(c.range);
    if (c.covered)
    {
      // The wall stands across the line from the camera to the hint, at z 100 to 120 with the hint
      // at 300. Unlike a blocked line of sight, this cover hides the marker but leaves its entry
      // in the list.
      PhysicsScene::getInstance()->addBox(glm::vec3(-50.0f, -50.0f, 100.0f), glm::vec3(50.0f, 50.0f, 120.0f), Name32("wall"),
                                          1u);
      world.hinted.back()->addComponent(Ptr<GameObjectComponent>(new NodeComponent()));
      world.hinted.back()->findComponent<NodeComponent>()->setBoundingBox(c.position - glm::vec3(10.0f),
                                                                           c.position + glm::vec3(10.0f));
    }
    world.update(0.0f, c.player);
    // Has to stop the test on a mismatch, since the next check reads entry 0.
    ASSERT_EQ(world.hud->hintMarkers.size(), c.marked ? 1u : 0u) << c.label;
    if (c.marked)
      EXPECT_EQ(world.hud->hintMarkers[0].markerShape->isVisible(), c.shown) << c.label;
  }
}

TEST(HudHintMarkers, CoverCountsOnlyInTheRaysGroups)
{
  struct Case
  {
    uint32_t group;
    bool shown;
  };
  // The wall stands in the same place each time and only its group changes: groups 0x1 and
  // 0x100000 stop the ray, 0x2 and 0x80000 let it pass. The marker stays in the list in all four
  // cases.
  const Case cases[] = {{0x1u, false}, {0x100000u, false}, {0x2u, true}, {0x80000u, true}};
  for (const Case& c : cases)
  {
    HintWorld world;
    const glm::vec3 position(0.0f, 0.0f, 300.0f);
    world.addHint(position);
    PhysicsScene::getInstance()->addBox(glm::vec3(-50.0f, -50.0f, 100.0f), glm::vec3(50.0f, 50.0f, 120.0f), Name32("wall"),
                                        c.group);
    world.hinted.back()->addComponent(Ptr<GameObjectComponent>(new NodeComponent()));
    world.hinted.back()->findComponent<NodeComponent>()->setBoundingBox(position - glm::vec3(10.0f), position + glm::vec3(10.0f));
    world.update(0.0f);
    ASSERT_EQ(world.hud->hintMarkers.size(), 1u) << c.group;
    EXPECT_EQ(world.hud->hintMarkers[0].markerShape->isVisible(), c.shown) << c.group;
  }
}

TEST(HudHintMarkers, WithoutACameraTheMarkersGoAndTheFocusedPanelFades)
{
  HintWorld world;
  HUD3D& hud = *world.hud;
  world.addHint(glm::vec3(0.0f, 0.0f, 300.0f));
  // Two quarter seconds make the half second after which a hint is focused.
  world.update(0.25f);
  world.update(0.25f);
  ASSERT_NE(hud.focusedHintMarker, nullptr);
  Shape* panel = world.shape(hud.hintPanelShape);
  // Raising the panel has started an animation of the same property. It is stopped and the alpha
  // set to 1, so that an animation found later can only be the fade out.
  panel->stopAnimatingProperty(Name32("AlphaValue"));
  panel->setAlphaValue(1.0f);

  LevelManager::getInstance()->getMainLevel()->setActiveCamera(nullptr);
  world.update(0.016f);
  EXPECT_TRUE(hud.hintMarkers.empty());
  // The whole pool is free again: markers are given back, not destroyed.
  EXPECT_EQ(hud.freeHintMarkerShapes.size(), 8u);
  EXPECT_EQ(hud.focusedHintMarker, nullptr);
  EXPECT_TRUE(hud.hintPanelHidden);
  EXPECT_TRUE(panel->isPropertyAnimated(Name32("AlphaValue")));

  // With the camera back the hint is marked again.
  LevelManager::getInstance()->getMainLevel()->setActiveCamera(world.camera.get());
  // No new announcement is needed, since losing the camera took the markers away but left the hint
  // itself in the HUD's list.
  world.update(0.016f);
  EXPECT_EQ(hud.hintMarkers.size(), 1u);
}

TEST(HudHintMarkers, FocusFillsThePanelAfterHalfASecondAndSwitchesWithADelay)
{
  {
    HintWorld world;
    HUD3D& hud = *world.hud;
    HintComponent& near = world.addHint(glm::vec3(0.0f, 0.0f, 300.0f));
    near.setHintTitle(Name32("hud_test_title"));
    near.setHintDescription(Name32("hud_test_description"));
    // After the first quarter second the marker is highlighted but not yet focused; the second one
    // completes the half second and raises the panel.
    world.update(0.25f);
    ASSERT_EQ(hud.hintMarkers.size(), 1u);
    EXPECT_EQ(hud.hintMarkers[0].highlighted, 1u);
    EXPECT_EQ(hud.focusedHintMarker, nullptr);
    world.update(0.25f);
    // The focus is a pointer to an entry of the marker list, so it is compared by address, and it
    // has to be dropped when that entry goes.
    ASSERT_EQ(hud.focusedHintMarker, &hud.hintMarkers[0]);
    EXPECT_FALSE(hud.hintPanelHidden);
    EXPECT_EQ(world.shape(hud.hintPanelShapes[4])->getComponentByName<TextComponent>()->getTextID(), Name32("hud_test_title"));
    EXPECT_TRUE(world.shape(hud.hintPanelShape)->isPropertyAnimated(Name32("AlphaValue")));
    EXPECT_EQ(hud.findTutorialHintMarker(), nullptr);

    // A nearer hint takes over: the panel hides at once and nothing is focused for a second.
    world.shape(hud.hintPanelShape)->setAlphaValue(1.0f);
    // Both hints lie straight ahead of the camera, so distance alone decides: 200 beats 300.
    world.addHint(glm::vec3(0.0f, 0.0f, 200.0f));
    world.update(0.1f);
    EXPECT_EQ(hud.focusedHintMarker, nullptr);
    // The update that switches sets the full second and does not take its own 0.1 off; the next
    // one counts down, 1.0 - 0.5 = 0.5.
    EXPECT_FLOAT_EQ(hud.hintPanelDelay, 1.0f);
    EXPECT_FLOAT_EQ(world.shape(hud.hintPanelShape)->getAlphaValue(), 0.0f);
    world.update(0.5f);
    EXPECT_FLOAT_EQ(hud.hintPanelDelay, 0.5f);
  }
  // One world at a time: the HUD, its sheets and the application are single instances.
  // While locked on, only hints that hang on a bone can be focused.
  HintWorld locked;
  locked.addHint(glm::vec3(0.0f, 0.0f, 300.0f));
  // One second in all, twice what a hint needs when nothing is locked. The camera's object serves
  // as the locked one; what matters is that it is not null.
  for (int i = 0; i < 4; ++i)
    locked.update(0.25f, glm::vec3(0.0f), locked.camera.get());
  EXPECT_EQ(locked.hud->focusedHintMarker, nullptr);
  EXPECT_EQ(locked.hud->hintMarkers[0].highlighted, 0u);
}

// The markers' looks are asked for from the marker update, which may run on a pool worker: they
// are queued and start with the next frame; they and the focused panel's fade run on the game's
// clock, so a stopped game holds them where they start.
TEST(ShippedScreensHintMarkers, LooksAreQueuedAndLooksAndPanelFadeRunOnTheGamesClock)
{
  for (const bool stopped : {true, false})
  {
    SCOPED_TRACE(stopped ? "game stopped" : "game running");
    HintWorld world;
    HUD3D& hud = *world.hud;
    world.addHint(glm::vec3(0.0f, 0.0f, 300.0f));
    InterpolatorManager& interpolators = *InterpolatorManager::getInstance();
    // Taken as a base, because building the world may have queued interpolations of its own.
    const uint32_t queuedBefore = interpolators.getQueuedCount();
    world.update(0.25f);
    ASSERT_EQ(hud.hintMarkers.size(), 1u);
    ASSERT_EQ(hud.hintMarkers[0].highlighted, 1u);
    Shape* marker = hud.hintMarkers[0].markerShape;
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(interpolators.getQueuedCount(), queuedBefore + 3u) << "orientation, scale and alpha wait for the next frame";
    // Queued is not started: the property counts as animated only once the interpolators have been
    // updated.
    EXPECT_FALSE(marker->isPropertyAnimated(Name32("Scale")));
    // Read before the frames run, since this is the scale a stopped game has to hold.
    const float startScale = marker->getScale().x;
    Shape* panel = world.shape(hud.hintPanelShape);
    ASSERT_NE(panel, nullptr);
    panel->setAlphaValue(1.0f);
    // The looks were queued before the clock stops and still must not move, so they follow the
    // clock as it is when they run, not when they were asked for.
    std::unique_ptr<StoppedGameClock> pause = stopped ? std::make_unique<StoppedGameClock>() : nullptr;
    hud.fadeOutHintPanel();
    for (int frame = 0; frame < 30; ++frame)
      interpolators.update(0.05f);
    EXPECT_NEAR(marker->getScale().x, stopped ? startScale : 1.5f, 1e-4f);
    EXPECT_NEAR(panel->getAlphaValue(), stopped ? 1.0f : 0.0f, 1e-4f);
  }
}

TEST(HudHintMarkers, TutorialHintsAreFoundButNeverFocused)
{
  HintWorld world;
  world.addHint(glm::vec3(0.0f, 0.0f, 300.0f), HintFlags::Visible | HintFlags::TutorialHint);
  // A full second would be enough to focus an ordinary hint at this distance.
  for (int i = 0; i < 4; ++i)
    world.update(0.25f);
  ASSERT_NE(world.hud->findTutorialHintMarker(), nullptr);
  EXPECT_EQ(world.hud->focusedHintMarker, nullptr);
}

// The key-driven state hands the marker update to a pool worker with the player's position
// taken before it submits the jobs, and has every hint job finished when its update returns.
TEST(HudHintMarkers, KeyDrivenStatePlacesTheMarkersOnAPoolWorker)
{
  HintWorld world;
  for (int i = 0; i < 3; ++i)
    world.addHint(glm::vec3(-100.0f + 100.0f * static_cast<float>(i), 0.0f, 600.0f));
  world.addHint(glm::vec3(0.0f, 0.0f, 2000.0f)); // beyond the 1200 units of a hint without a range
  Vantrel::MainGameState state(nullptr);
  // Set directly, as the state is never entered here; its update takes the position for the hint
  // distances from this object.
  state.m_Player = world.player.get();
  // From here the hint at 2000 is 500 away and the three at 600 at most about 906, all within
  // 1200. From the origin the far one drops out and three remain.
  world.player->setWorldPosition(glm::vec3(0.0f, 0.0f, 1500.0f));
  for (uint32_t frame = 1u; frame <= 2u; ++frame)
  {
    state.update(1.0f / 30.0f, nullptr);
    // The count equals the frame number only if each job ran exactly once per update and was
    // finished by the time it returned.
    for (uint32_t job = 0u; job < Vantrel::MainGameState::kHintJobCount; ++job)
      EXPECT_EQ(state.getHintJobRuns(job), frame) << "job " << job;
    EXPECT_EQ(Application::getFastPathSkeletalAnimThreadPool()->getQueuedCount(), 0u);
  }
  EXPECT_EQ(world.hud->hintMarkers.size(), 4u) << "measured from the player far ahead, every hint is in reach";
  world.player->setWorldPosition(glm::vec3(0.0f));
  state.update(1.0f / 30.0f, nullptr);
  EXPECT_EQ(world.hud->hintMarkers.size(), 3u);
}

// Leaving the key-driven state resets the HUD as leaving the action-driven one does: the
// markers go back to the pool and the HUD is no longer active.
TEST(HudHintMarkers, KeyDrivenStateResetsTheHudWhenItLeaves)
{
  HintWorld world;
  world.addHint(glm::vec3(0.0f, 0.0f, 600.0f));
  world.update(0.25f);
  // Makes sure there is a marker to take away; otherwise the empty list below would prove nothing.
  ASSERT_EQ(world.hud->hintMarkers.size(), 1u);
  Vantrel::MainGameState state(nullptr);
  state.onDeactivate();
  EXPECT_TRUE(world.hud->hintMarkers.empty());
  EXPECT_FALSE(world.hud->hudActive);
}

TEST(HudHintMarkers, WorldPositionUsesTheBoxCentreAndTheRotatedOffset)
{
  HintWorld world;
  HintComponent& hint = world.addHint(glm::vec3(100.0f, 0.0f, 0.0f));
  GameObject& object = *world.hinted.back();
  // The object is turned a quarter about y, so the offset (0, 0, 10) becomes (10, 0, 0) and is
  // added to x = 100.
  object.setWorldOrientation(glm::angleAxis(1.5707964f, glm::vec3(0.0f, 1.0f, 0.0f)));
  hint.setHintOffset(glm::vec3(0.0f, 0.0f, 10.0f));
  const WeakPtr<HintComponent> weak = object.getComponent<HintComponent>();
  glm::vec3 p = world.hud->getHintWorldPosition(weak);
  EXPECT_NEAR(p.x, 110.0f, 1e-3f); // +z turned a quarter about y points along +x
  object.addComponent(Ptr<GameObjectComponent>(new NodeComponent()));
  // Once the object has a box, its centre replaces the object's own position: y runs from 40 to
  // 60, so the hint sits at 50.
  object.findComponent<NodeComponent>()->setBoundingBox(glm::vec3(0.0f, 40.0f, 0.0f), glm::vec3(20.0f, 60.0f, 20.0f));
  p = world.hud->getHintWorldPosition(weak);
  EXPECT_NEAR(p.y, 50.0f, 1e-3f);
  // The flag brings the object's own position back although the box is still there, hence y = 0.
  hint.setHintFlags(hint.getHintFlags() | HintFlags::AlwaysUseWorldPosition);
  p = world.hud->getHintWorldPosition(weak);
  EXPECT_NEAR(p.y, 0.0f, 1e-3f);
}

// A raised hint over a container lists its items; the plans it holds at level 0 are taken out of
// the container first, and a plan of a level stays.
TEST(HudHintPanel, ContainerListTakesOutTheLevelZeroPlans)
{
  HintWorld world;
  ItemTypeManager* types = ItemTypeManager::getInstance();
  types->addItemType(Name32("hud_test_cell"), 0x20000000u)->setDescriptiveName(Name32("hud_test_cell_name"));
  // Scrap shares its type flags with the plan below, while the cell has others. Cell and scrap are
  // added in the same way, yet only scrap is taken out: it takes both these flags and level 0.
  types->addItemType(Name32("hud_test_scrap"), 0x1000000u)->setDescriptiveName(Name32("hud_test_scrap_name"));
  TextComponent::setLocalizedString(Name32("hud_test_cell_name"), "Mk. $ItemLevel$ Cell");
  TextComponent::setLocalizedString(Name32("hud_test_scrap_name"), "Scrap");

  Ptr<GameObject> crate(new GameObject(Name32("hud_crate")));
  crate->addComponent(Ptr<GameObjectComponent>(new InventoryComponent()));
  InventoryComponent* inventory = crate->findComponent<InventoryComponent>();
  inventory->addItem(Name32("hud_test_cell"), 1u);
  inventory->addItem(Name32("hud_test_scrap"), 1u);
  types->addItemType(Name32("hud_test_plan"), 0x1000000u)->setDescriptiveName(Name32("hud_test_plan_name"));
  TextComponent::setLocalizedString(Name32("hud_test_plan_name"), "Plan");
  // The 2 is the item's level, as the check below confirms, and it is what keeps the plan in the
  // container.
  inventory->addItem(Name32("hud_test_plan"), 1u, false, false, false, false, 1.0f, 2, -1, 0);
  ASSERT_EQ(inventory->getItems().size(), 3u);
  ASSERT_EQ(inventory->getItems().back()->getItemLevel(), 2);
  Ptr<GameObject> lid(new GameObject(Name32(0xec2ac9f0u)));
  lid->addComponent(Ptr<GameObjectComponent>(new HintComponent(lid.get(), nullptr)));
  // The hint hangs on the lid and the inventory on the crate, so the panel can reach the items
  // only through the lid's parent.
  crate->addChild(lid);
  HintComponent* hint = lid->getComponent<HintComponent>().getLive();
  hint->setHintDescription(Name32(0xeb3effd6u));

  // Showing the panel changes more than the panel: it removes items from the container, sets the
  // hint's offset to 15 upwards and adds the flag for the object's own position.
  world.hud->showHintPanelContent(lid->getComponent<HintComponent>());
  const Shape* description = world.shape(world.hud->hintPanelShapes[2]);
  EXPECT_TRUE(description->isVisible());
  // The cell's line loses everything up to and including the level placeholder, which leaves its
  // leading blank. The removed scrap has no line.
  EXPECT_EQ(std::string(description->getComponentByName<TextComponent>()->getText().c_str()), " Cell\nPlan");
  ASSERT_EQ(inventory->getItems().size(), 2u);
  EXPECT_EQ(inventory->getItems().front()->getItemTypeName(), Name32("hud_test_cell"));
  EXPECT_EQ(inventory->getItems().back()->getItemTypeName(), Name32("hud_test_plan"));
  EXPECT_EQ(hint->getHintOffset(), glm::vec3(0.0f, 15.0f, 0.0f));
  EXPECT_NE(hint->getHintFlags() & HintFlags::AlwaysUseWorldPosition, 0u);
  const Shape* background = world.shape(world.hud->hintPanelShapes[1]);
  EXPECT_TRUE(background->isVisible());
  EXPECT_EQ(background->getComponentByName<ImageComponent>()->getImageName(), Name32("consumables_background"));
  EXPECT_FALSE(world.hud->hintPanelHidden);
}

TEST(HudHintPanel, PlayerNamesAreEscapedBeforeTheyJoinTexts)
{
  HintWorld world;
  TextComponent::setLocalizedString(Name32(0x43a144dau), "Message from $playername$");
  // The name holds both a bracketed tag and the very placeholder it is put in for, so unescaped it
  // could be read as markup or replaced a second time.
  Tessel::Core::PlatformContext::setPlatformPlayerName("[SPACE]$playername$");
  HintComponent& hint = world.addHint(glm::vec3(0.0f, 0.0f, 300.0f));
  hint.setHintDescription(Name32(0x17ec6386u));
  world.hud->showHintPanelContent(world.hinted.back()->getComponent<HintComponent>());
  const std::string text =
      world.shape(world.hud->hintPanelShapes[2])->getComponentByName<TextComponent>()->getText().c_str();
  // Square brackets become round ones, and each dollar sign becomes the full-width one, U+FF04,
  // written here as its three UTF-8 bytes.
  EXPECT_EQ(text, "Message from (SPACE)\xEF\xBC\x84playername\xEF\xBC\x84");
  // The name is static and would otherwise show up in later tests.
  Tessel::Core::PlatformContext::setPlatformPlayerName("");
  EXPECT_EQ(std::string(Vantrel::escapeMarkup("Ann").c_str()), "Ann");
}

// Buffs with real Lua: the stack update function sets the table's "GUIStackCount".
TEST(HudBuffRows, StackBadgesFromLuaScripts)
{
  World world;
  HUD3D& hud = *world.hud;
  hud.playerActorController = world.player->getComponent<ActorControllerComponent>();
  Tessel::Core::ScriptingEnvironment& scripting = *world.application->getScriptingEnvironment();
  lua_State* L = scripting.getLuaState();
  struct Case
  {
    const char* buff;
    const char* script; // null: the buff has no script table
    bool badge;
    const char* text;
  };
  // "updaaeGASPy" is a text whose name hash is the stack update function's.
  const Case cases[] = {{"hud_buff_one", "hud_buff_one = { updaaeGASPy = function() hud_buff_one.GUIStackCount = 1 end }", false, ""},
                        {"hud_buff_three", "hud_buff_three = { GUIStackCount = 3 }", true, "3"},
                        {"hud_buff_frac", "hud_buff_frac = { updaaeGASPy = function() hud_buff_frac.GUIStackCount = 2.6 end }", true, "3"},
                        {"hud_buff_error", "hud_buff_error = { GUIStackCount = 4, updaaeGASPy = function() error('broken') end }", false, ""},
                        {"hud_buff_none", nullptr, false, ""}};
  CombatGearComponent* gear = world.player->findComponent<CombatGearComponent>();
  for (const Case& c : cases)
  {
    if (c.script != nullptr)
      ASSERT_TRUE(scripting.getState().runString(c.script, c.buff)) << c.buff;
    // Registers the buff and fills in its data before the gear gets it, so that it already has a
    // duration and an icon when the row is drawn.
    BuffManager::ms_BuffNames.push_back(Name32(c.buff));
    BuffManager::Buff* buff = BuffManager::getBuffData(Name32(c.buff));
    buff->shownInHud = true;
    buff->duration = 10.0f;
    buff->imageName = Name32("icon_buff");
    gear->addBuff(Name32(c.buff));
    gear->setBuffRunningTime(Name32(c.buff), 2.5f);
  }
  // Reading a count pushes values on the Lua stack. Anything left there would pile up with each
  // HUD update, so the height is compared before and after.
  const int top = lua_gettop(L);
  hud.updateBuffStacks();
  EXPECT_EQ(lua_gettop(L), top); // the Lua stack is left as it was, the failing script too
  Shape* row = world.shape(hud.guiStackShape);
  // The row has four icons, so the fifth buff is left out of this loop and is read directly below.
  for (uint32_t i = 0u; i < 4u; ++i)
  {
    const Case& c = cases[i];
    Shape* icon = row->getChildShapeByIndex(i);
    EXPECT_TRUE(icon->isVisible()) << c.buff;
    Shape* badge = icon->getChildShapeByLogicalName(Name32(0xd71e4deau));
    EXPECT_EQ(badge->isVisible(), c.badge) << c.buff;
    if (c.badge)
      EXPECT_EQ(std::string(badge->getChildShapeByLogicalName(Name32(0xae80a924u))
                                ->getComponentByName<TextComponent>()
                                ->getText()
                                .c_str()),
                c.text);
    // The ring shows the time left: 2.5 of 10 seconds have run, so 1 - 0.25 = 0.75.
    EXPECT_FLOAT_EQ(icon->getChildShapeByLogicalName(Name32(0xafbeb530u))->getChildShapeByIndex(0u)->getScale().y, 0.75f);
  }
  // A fifth buff is not shown; without a script the stack is 0.
  EXPECT_EQ(HUD3D::readBuffStackCount(BuffManager::getBuffByName(Name32("hud_buff_none"))), 0);

  // A buff of no duration divides by nothing: its ring shows full.
  BuffManager::getBuffData(Name32("hud_buff_one"))->duration = 0.0f;
  hud.updateBuffStacks();
  EXPECT_FLOAT_EQ(row->getChildShapeByIndex(0u)->getChildShapeByLogicalName(Name32(0xafbeb530u))->getChildShapeByIndex(0u)->getScale().y,
                  1.0f);
  for (const Case& c : cases)
    gear->removeBuff(Name32(c.buff));
  hud.updateBuffStacks();
  EXPECT_FALSE(row->getChildShapeByIndex(0u)->isVisible());
}

TEST(HudBuffRows, CooldownRowAndTheBlockedIcon)
{
  struct Case
  {
    const char* label;
    int entries;
    bool blocked;
    float blockedDuration;
    uint32_t shownIcons;
    bool rowVisible;
    float blockedFill;
    // Defaults for the cases that leave them out: 3 seconds left of 4 fill 0.75 of the ring.
    float cooldownDuration = 4.0f;
    float cooldownFill = 0.75f;
  };
  // The two rings count differently. A cool-down entry gives the time left, 3 / 4 = 0.75, while
  // the block gives the time already passed, 1 - 0.5 / 2 = 0.75. A duration of 0 fills either
  // ring.
  const Case cases[] = {{"nothing", 0, false, 1.0f, 0u, false, 0.0f},
                        {"blocked only", 0, true, 2.0f, 1u, true, 0.75f},
                        {"blocked for no time: the ring full", 0, true, 0.0f, 1u, true, 1.0f},
                        {"two cool-downs", 2, false, 1.0f, 2u, true, 0.0f},
                        {"a cool-down of no duration: the ring full", 1, false, 1.0f, 1u, true, 0.0f, 0.0f, 1.0f},
                        {"four cool-downs and blocked", 4, true, 2.0f, 4u, true, 0.0f}};
  for (const Case& c : cases)
  {
    World world;
    HUD3D& hud = *world.hud;
    hud.playerActorController = world.player->getComponent<ActorControllerComponent>();
    ActorControllerComponent* controller = hud.playerActorController.getLive();
    // The cool-down entries point at these skills, so the skills have to live until the entries
    // are ended at the bottom of the loop.
    std::vector<std::unique_ptr<Tessel::Core::Skill>> skills;
    for (int i = 0; i < c.entries; ++i)
    {
      skills.push_back(std::make_unique<Tessel::Core::Skill>(Name32(("hud_cd_" + std::to_string(i)).c_str())));
      skills.back()->setIconName(Name32("icon_cd"));
      // Each skill is reported for two owners, a fixed name and the player, yet the row is
      // expected to show one icon per skill, not two.
      SkillManager::getInstance()->startCooldown(
          SkillManager::CooldownEntry{skills.back().get(), skills.back()->getName(), Name32(0x35d6a643u), 3.0f, c.cooldownDuration});
      SkillManager::getInstance()->updateCooldown(SkillManager::CooldownEntry{skills.back().get(), skills.back()->getName(),
                                                                              world.player->getName(), 3.0f, c.cooldownDuration});
    }
    if (c.blocked)
    {
      controller->setActorState(13u, Name32::Blank, Name32::Blank);
      controller->_setAlreadyBlockedFromBeingHit(0.5f);
      controller->_setTargetBlockedDuration(c.blockedDuration);
    }
    hud.updateBuffDebuffIcons();
    Shape* row = world.shape(hud.buffDebuffListShape);
    EXPECT_EQ(row->isVisible(), c.rowVisible) << c.label;
    uint32_t shown = 0u;
    for (uint32_t i = 0u; i < 4u; ++i)
      shown += row->getChildShapeByIndex(i)->isVisible() ? 1u : 0u;
    EXPECT_EQ(shown, c.shownIcons) << c.label;
    if (c.entries > 0)
      EXPECT_FLOAT_EQ(row->getChildShapeByIndex(0u)->getChildShapeByLogicalName(Name32(0xafbeb530u))->getChildShapeByIndex(0u)->getScale().y,
                      c.cooldownFill)
          << c.label;
    // The blocked icon takes the first slot after the cool-downs. With four of them no slot is
    // left, and asking for a fifth icon would go past the row.
    if (c.blocked && c.entries < 4)
    {
      Shape* icon = row->getChildShapeByIndex(static_cast<uint32_t>(c.entries));
      EXPECT_EQ(icon->getChildShapeByLogicalName(Name32(0x467ab8f9u))->getComponentByName<ImageComponent>()->getImageName(),
                Name32(0x5eaa4bc9u))
          << c.label;
      EXPECT_FLOAT_EQ(icon->getChildShapeByLogicalName(Name32(0xafbeb530u))->getChildShapeByIndex(0u)->getScale().y,
                      c.blockedFill)
          << c.label;
    }
    for (const auto& skill : skills)
    {
      // Ended for both owners, because the skill manager is shared and would otherwise carry
      // entries with dead skill pointers into the next case.
      for (const Name32 owner : {Name32(0x35d6a643u), world.player->getName()})
        SkillManager::getInstance()->endCooldown(SkillManager::CooldownEntry{skill.get(), skill->getName(), owner, 0.0f, 4.0f});
    }
  }
}
} // namespace
