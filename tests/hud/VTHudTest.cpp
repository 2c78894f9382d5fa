/*
 * Drives the HUD through small scripted situations and checks the state left in its shapes. A test
 * that needs the real sheets builds a World, changes the player's stats, inventory, cool-downs or
 * the HUD's own fields, calls a HUD method and then looks the shapes up by name or ObjectID.
 * Layout, bar widths and level colours come from static functions and are tested from tables
 * without a World. The HUD, its sheets and the application are single instances, so a World must
 * be gone before the next is built. Sound counts, item types and data factories live outside
 * World, which is why tests compare differences, look before adding, or clean up.
 */
#include "TesselCoreEventArgs.h"
#include "TesselCoreItem.h"
#include "TesselCoreSkillManager.h"
#include "TesselCoreSoundSystem.h"
#include "TesselUI3DShape.h"
#include "VTDroneModuleItemData.h"
#include "VTHintComponents.h"
#include "VTHudWorld.h"

#include <cmath>

namespace
{
using namespace HudTest;
using Tessel::UI3D::ClockworkComponent;
using Tessel::UI3D::PanelComponent;
using Tessel::UI3D::SheetComponent;
using Tessel::UI3D::TextComponent;
using Vantrel::HUD3D;

// Property name used to ask whether a bar layer is being animated. A jump and an animation can aim
// at the same scale, so reading the scale alone would not tell them apart.
const Name32 kScale("Scale");

// The expected sizes show two rules. Auto divides the window by m and by the scale: 1280x720 with
// m = 2/3 gives 1920x1080. A fixed aspect takes the height from the window and the width from the
// ratio: 1200 at scale 2 is 600 high, and 600 * 32 / 15 is 1280 wide.
TEST(HudLayout, NativeResolutionForEveryAspectRowScaleAndWindow)
{
  struct Case
  {
    uint32_t width, height;
    float scale;
    uint32_t aspect;
    bool laidOut;
    float x, y;
    uint8_t mode;
  };
  const Case cases[] = {
      {2560u, 1080u, 1.0f, 0u, true, 2560.0f, 1080.0f, 1u},    // Auto: m = 1
      {2560u, 1080u, 2.0f, 0u, true, 1280.0f, 540.0f, 1u},     // Auto at scale 2
      {1280u, 720u, 1.0f, 0u, true, 1920.0f, 1080.0f, 1u},     // Auto: m = 2/3
      {2560u, 1080u, 1.0f, 1u, true, 1920.0f, 1080.0f, 2u},    // 16:9
      {1920u, 1200u, 1.0f, 2u, true, 1920.0f, 1200.0f, 2u},    // 16:10
      {2560u, 1440u, 1.0f, 3u, true, 3413.3333f, 1440.0f, 2u}, // 21:9 is 64:27 wide
      {2560u, 1200u, 2.0f, 4u, true, 1280.0f, 600.0f, 2u},     // 21:10 is 32:15 wide
      {2560u, 1080u, 3.0f, 7u, true, 1920.0f, 1080.0f, 1u},    // any other value: no scale
      {2560u, 1080u, 0.0f, 7u, true, 1920.0f, 1080.0f, 1u},
      {2560u, 1080u, 0.0f, 0u, false, 0.0f, 0.0f, 0u}, // scale 0 keeps the last layout
      {0u, 1080u, 1.0f, 3u, false, 0.0f, 0.0f, 0u},    // so does a window without area
      {1920u, 0u, 1.0f, 0u, false, 0.0f, 0.0f, 0u},
  };
  for (const Case& c : cases)
  {
    // Start values that no valid layout produces. If a call reports no layout, an unchanged -1
    // proves that it left the caller's resolution alone, which is how the previous layout
    // survives.
    glm::vec2 resolution(-1.0f);
    uint8_t mode = 9u;
    const bool laidOut = HUD3D::computeHudLayout(c.width, c.height, c.scale, c.aspect, resolution, mode);
    const std::string label = std::to_string(c.width) + "x" + std::to_string(c.height) + " scale " +
                              std::to_string(c.scale) + " aspect " + std::to_string(c.aspect);
    EXPECT_EQ(laidOut, c.laidOut) << label;
    // Rows without a layout carry zeros only as fillers. They must be skipped here, since the
    // resolution still holds the -1 markers and would fail the comparisons below.
    if (!c.laidOut)
    {
      EXPECT_EQ(resolution, glm::vec2(-1.0f)) << label;
      continue;
    }
    EXPECT_NEAR(resolution.x, c.x, 0.01f) << label;
    EXPECT_NEAR(resolution.y, c.y, 0.01f) << label;
    EXPECT_EQ(mode, c.mode) << label;
    EXPECT_TRUE(std::isfinite(resolution.x) && std::isfinite(resolution.y)) << label;
  }
}

// The layout comes from the application's window size at the moment of the call, so the size has
// to be set first. World also loads sheet_blood_vignette, which is not among the sheets checked
// here.
TEST(HudLayout, AppliesToTheSevenSheetsAndKeepsTheLastOnAZeroWindow)
{
  World world;
  world.application->setWindowSize(Rect2D{2560u, 1080u, 0, 0});
  world.hud->applyHudLayout();
  for (const char* name : {"sheet_hud", "sheet_conversation", "sheet_popup", "sheet_trc_xr", "sheet_skip_hint",
                           "sheet_enemy_marker", "sheet_notifications"})
  {
    const auto* sheet = world.shape(name)->getComponentByName<SheetComponent>();
    ASSERT_NE(sheet, nullptr) << name;
    EXPECT_EQ(sheet->getNativeResolution(), glm::vec2(2560.0f, 1080.0f)) << name;
    EXPECT_EQ(sheet->getScaleMode(), 1u) << name;
    EXPECT_EQ(sheet->getScaleType(), 1u) << name;
  }
  // A minimised window can report no area. The second call must then leave the earlier 2560x1080
  // in place, because a size of zero would make the sheet unusable until the next layout.
  world.application->setWindowSize(Rect2D{0u, 0u, 0, 0});
  world.hud->applyHudLayout();
  EXPECT_EQ(world.shape("sheet_hud")->getComponentByName<SheetComponent>()->getNativeResolution(),
            glm::vec2(2560.0f, 1080.0f));
}

TEST(HudSheets, NamesAndSlotGroupsResolve)
{
  World world;
  // Shapes are addressed both by text and by bare hash, as with 0x512d5908 further down. This pins
  // the hash of one known name, so a change in the hash function shows up here and not as a row of
  // missing shapes.
  EXPECT_EQ(Name32("sheet_hud").getHash(), 0x9100f3b7u);
  const HUD3D& hud = *world.hud;
  // A slot is spread over fourteen separate shapes, each found by its own ObjectID. Renaming one
  // in a sheet breaks only that lookup, so the message names both the slot and the shape.
  for (uint32_t i = 0u; i < HUD3D::kSlotCount; ++i)
  {
    for (const Tessel::Core::ObjectID* id :
         {&hud.actionSlotShapes[i], &hud.actionSlotImageShapes[i], &hud.actionSlotCooldownShapes[i],
          &hud.actionSlotInnerShapes[i], &hud.actionSlotFrameShapes[i], &hud.actionSlotBurstShapes[i],
          &hud.quickSlotShapes[i], &hud.quickSlotKeyShapes[i], &hud.quickSlotIconShapes[i], &hud.quickSlotFlashShapes[i],
          &hud.quickSlotClockShapes[i], &hud.quickSlotCountTextShapes[i], &hud.quickSlotContentShapes[i],
          &hud.quickSlotCountShapes[i]})
      EXPECT_NE(world.shape(*id), nullptr) << "slot " << i << " " << id->getName().getString();
  }
  for (const Tessel::Core::ObjectID* id : {&hud.hudSheet, &hud.bloodVignetteSheet, &hud.statusFrameShape,
                                           &hud.healthBarShape, &hud.staminaBarShape, &hud.energyBarShape,
                                           &hud.energySegmentsFillShape, &hud.energyPartialSegmentShape})
    EXPECT_NE(world.shape(*id), nullptr) << id->getName().getString();
  for (uint32_t i = 0u; i < 3u; ++i)
  {
    EXPECT_NE(world.shape(hud.barFrontShapes[i]), nullptr) << i;
    EXPECT_NE(world.shape(hud.barBackShapes[i]), nullptr) << i;
  }
  EXPECT_EQ(world.hud->getHudAlpha(), 1.0f);
  world.hud->setHudAlpha(0.25f);
  EXPECT_EQ(world.hud->getHudAlpha(), 0.25f);
}

// The frame is as wide as the widest of the three bars. With maxima 301, 200 and 1000 the bars are
// 301, 300 and 600, so the frame is 600. Growth stops at 600 in these rows, as health 1000 shows,
// and maxima of zero give the same widths as the smallest ones.
TEST(HudStatusBars, WidthsFromTheMaxima)
{
  struct Case
  {
    int32_t health, stamina, energy;
    float wh, ws, we, w;
  };
  const Case cases[] = {
      {300, 200, 300, 300.0f, 300.0f, 200.0f, 300.0f},
      {1000, 250, 300, 600.0f, 450.0f, 200.0f, 600.0f},
      {301, 200, 1000, 301.0f, 300.0f, 600.0f, 600.0f}, // 300.5 rounds up
      {0, 0, 0, 300.0f, 300.0f, 200.0f, 300.0f},        // no maxima: the smallest bars, no division
  };
  for (const Case& c : cases)
  {
    const HUD3D::StatusBarWidths widths = HUD3D::computeStatusBarWidths(c.health, c.stamina, c.energy);
    EXPECT_EQ(widths.health, c.wh) << c.health;
    EXPECT_EQ(widths.stamina, c.ws) << c.stamina;
    EXPECT_EQ(widths.energy, c.we) << c.energy;
    EXPECT_EQ(widths.frame, c.w) << c.health;
  }
}

TEST(HudStatusBars, SizingSetsFrameBarsAndEnergyBackground)
{
  World world;
  // An energy maximum below the usual 300 leaves the frame at 300, since health and stamina alone
  // already ask for that width. The position of -150 is half of it, which keeps the frame centred
  // as its width changes.
  world.stats().setMaxMana(250);
  world.hud->refreshHud(true, false, false, nullptr, nullptr);
  EXPECT_EQ(world.shape(world.hud->statusFrameShape)->getSize().offsetX, 300.0f);
  EXPECT_EQ(world.shape(world.hud->statusFrameShape)->getPosition().offsetX, -150.0f);
  EXPECT_EQ(world.shape(world.hud->healthBarShape)->getSize().scaleX, 1.0f);
  EXPECT_EQ(world.shape(world.hud->energyBarShape)->getSize().offsetX, 138.0f);
  EXPECT_EQ(world.shape(0x512d5908u)->getSize().offsetX, 418.0f);
}

// Each bar has a front and a back layer. On a large loss the front shows the new value and the
// back trails, on a large gain it is the other way round, and barDelayTimers holds the wait before
// the trailing layer moves. Index 0 is health and index 2 is energy.
TEST(HudStatusBars, TrailingLayersFollowLossesAndGains)
{
  World world;
  HUD3D& hud = *world.hud;
  // This first update takes in full health and empty energy. Later changes are measured from the
  // last update: 1.0 to 0.97 is a loss of 0.03 and moves at once, while 0.97 to 0.87 is 0.10 and
  // leaves the back layer waiting.
  hud.updatePlayerStatus(false, nullptr, true);
  Shape* front = world.shape(hud.barFrontShapes[0]);
  Shape* back = world.shape(hud.barBackShapes[0]);

  // A small loss moves both layers at once.
  world.stats().setHealth(0.97f);
  hud.updatePlayerStatus(false, nullptr, false);
  EXPECT_FLOAT_EQ(front->getScale().x, 0.97f);
  EXPECT_FLOAT_EQ(back->getScale().x, 0.97f);
  EXPECT_EQ(hud.barDelayTimers[0], -1.0f);

  // A large loss: the front jumps, the back stays in the loss colour and shrinks after 0.85 s.
  world.stats().setHealth(0.87f);
  hud.updatePlayerStatus(false, nullptr, false);
  EXPECT_FLOAT_EQ(front->getScale().x, 0.87f);
  EXPECT_FLOAT_EQ(back->getScale().x, 0.97f);
  EXPECT_EQ(back->getComponentByName<PanelComponent>()->getPanelColor(), hud.barLossColors[0]);
  EXPECT_FLOAT_EQ(hud.barDelayTimers[0], 0.85f);
  // The 0.85 s are counted down over several frames. After 0.5 s there are 0.35 s left and nothing
  // may move yet; another 0.4 s passes zero and starts the animation, on the back layer only.
  hud.updateDelayedBars(0.5f);
  EXPECT_FALSE(back->isPropertyAnimated(kScale));
  hud.updateDelayedBars(0.4f);
  EXPECT_TRUE(back->isPropertyAnimated(kScale));
  EXPECT_FALSE(front->isPropertyAnimated(kScale));

  // A large energy gain: the back jumps, the front follows after 0.1 s.
  Shape* energyFront = world.shape(hud.barFrontShapes[2]);
  Shape* energyBack = world.shape(hud.barBackShapes[2]);
  world.stats().setMana(0.2f);
  hud.updatePlayerStatus(false, nullptr, false);
  EXPECT_FLOAT_EQ(energyBack->getScale().x, 0.2f);
  EXPECT_FLOAT_EQ(energyFront->getScale().x, 0.0f);
  EXPECT_FLOAT_EQ(hud.barDelayTimers[2], 0.1f);
  hud.updateDelayedBars(0.1f);
  EXPECT_TRUE(energyFront->isPropertyAnimated(kScale));
}

TEST(HudStatusBars, VignetteFollowsLowHealth)
{
  struct Case
  {
    float health;
    float alpha;
  };
  for (const Case& c : {Case{1.0f, 0.0f}, Case{0.5f, 0.0f}, Case{0.18f, 0.8f}, Case{0.0f, 1.0f}})
  {
    // A fresh World for each row keeps the vignette alpha and bar targets of one health value from
    // leaking into the next. It is destroyed at the end of the pass, before the next one is built.
    World world;
    world.stats().setHealth(c.health);
    world.hud->barTargetScales[0] = c.health; // no fall: the alpha is set, not animated
    world.hud->updatePlayerStatus(false, nullptr, false);
    EXPECT_NEAR(world.shape(world.hud->bloodVignetteSheet)->getAlphaValue(), c.alpha, 1e-5f) << c.health;
  }
}

// A segment stands for 100 energy. At 250 of 300 two segments are full, so the fill is 200 / 300
// and the partial segment is scaled to (250 - 200) / 100 = 0.5.
TEST(HudStatusBars, EnergySegmentsPartialFillAndSound)
{
  World world;
  world.stats().setMaxMana(300);
  world.stats().setManaAbsolute(199);
  world.hud->updatePlayerStatus(false, nullptr, false);
  // The counter is shared by the whole process, so only the difference means anything. It is read
  // after the update at 199, which leaves the step to 250 as the sole cause of the one expected
  // sound: it completes the second segment.
  const uint32_t sounds = Tessel::Core::SoundSystem::getUISoundCount();
  world.stats().setManaAbsolute(250);
  world.hud->updatePlayerStatus(false, nullptr, false);
  EXPECT_EQ(Tessel::Core::SoundSystem::getUISoundCount(), sounds + 1u);
  EXPECT_EQ(Tessel::Core::SoundSystem::getLastUISound(), Name32(0x505984DCu));
  const Shape* partial = world.shape(world.hud->energyPartialSegmentShape);
  EXPECT_FLOAT_EQ(partial->getScale().x, 0.5f);
  EXPECT_EQ(partial->getPosition().offsetX, 133.0f);
  EXPECT_NEAR(world.shape(world.hud->energySegmentsFillShape)->getScale().x, 200.0f / 300.0f, 1e-5f);
}

// With a maximum of zero a plain division would yield NaN or infinity, and such a scale would
// reach the shape. Both the segment fill and the gain preview must come out as a finite zero, even
// when three segments are previewed.
TEST(HudStatusBars, NoEnergyMaximumShowsEmptySegmentsAndPreview)
{
  World world;
  world.stats().setMaxMana(0);
  world.stats().setMana(0.5f);
  world.hud->updatePlayerStatus(false, nullptr, false);
  world.hud->showEnergyGainPreview(3);
  for (const Tessel::Core::ObjectID* id : {&world.hud->energySegmentsFillShape, &world.hud->energyGainPreviewShape})
  {
    const float fill = world.shape(*id)->getScale().x;
    EXPECT_TRUE(std::isfinite(fill)) << id->getName().getString();
    EXPECT_EQ(fill, 0.0f) << id->getName().getString();
  }
}

// The decay marker sits after the last full segment; it turns from its calm blue to red as
// the decay timer runs down and blinks in its last three seconds, while no partial energy
// is left above the full segments.
TEST(HudStatusBars, EnergyDecayMarkerColourAndBlink)
{
  World world;
  // The marker is added by hand only if the loaded sheets do not contain it. The manager receives
  // it through a Ptr, and the test then fetches it by ObjectID as it would a shape from a sheet.
  if (world.shape(world.hud->energyDecayMarkerShape) == nullptr)
  {
    auto* marker = new Shape(world.hud->energyDecayMarkerShape.getName());
    marker->addComponent(Name32("Image"));
    world.shapes.addShape(Ptr<Shape>(marker));
  }
  Shape* marker = world.shape(world.hud->energyDecayMarkerShape);
  const glm::vec4 calm(0.65882355f, 0.93333334f, 1.0f, 1.0f);
  const glm::vec4 red(1.0f, 0.0f, 0.0f, 1.0f);
  // The share of the calm colour is the timer divided by 7.5, held at 1 above that. At 3.75 the
  // mix is half and half; at 0.2 it is 0.2 / 7.5 = 0.0267 calm and the rest red.
  const struct
  {
    int32_t energy;
    float timer;
    glm::vec4 colour;
    bool shown;
  } cases[] = {{200, 7.5f, calm, true},
               {200, 9.0f, calm, true}, // before the warning starts
               {200, 0.0f, red, true},
               {200, 3.75f, 0.5f * red + 0.5f * calm, true},
               {200, 0.2f, red * 0.97333336f + calm * 0.02666664f, false}, // the dark half of a blink
               {250, 0.0f, calm, true}};                                     // partial energy: no warning
  for (const auto& c : cases)
  {
    world.stats().setManaAbsolute(c.energy);
    world.gameplay.m_BatteryDecayCooldown = c.timer;
    // Both 200 and 250 contain two full segments, so the return value and the marker's offset stay
    // the same in each row. Only the colour and the blink depend on the timer and on the 50 left
    // over.
    EXPECT_EQ(world.hud->updateEnergySegments(), 2) << c.energy << " " << c.timer;
    EXPECT_TRUE(marker->isVisible());
    EXPECT_EQ(marker->getPosition().offsetX, 133.0f);
    const auto* image = marker->getComponentByName<Tessel::UI3D::ImageComponent>();
    for (int i = 0; i < 4; ++i)
      EXPECT_NEAR(image->getImageColor()[i], c.colour[i], 1e-5f) << c.energy << " " << c.timer << " " << i;
    // Blinking switches the image component and leaves the shape visible. That is why isVisible
    // holds in each row, even in the one where the marker is dark.
    EXPECT_EQ(image->isImageEnabled(), c.shown) << c.energy << " " << c.timer;
  }
  // Below one full segment the marker is hidden.
  world.stats().setManaAbsolute(50);
  world.hud->updateEnergySegments();
  EXPECT_FALSE(marker->isVisible());
}

// Damage sets the fade timer to one second and an idle status lets it run out. After healing, the
// first update still sees a change and only the second finds nothing new. Then 0.5 s is too short
// and a further 0.6 s starts the fade.
TEST(HudStatusBars, IdleStatusFadesUnlessAlwaysShown)
{
  {
    World world;
    HUD3D& hud = *world.hud;
    world.stats().setHealth(0.9f);
    hud.alwaysShowPlayerStatus = false;
    hud.updatePlayerStatus(false, nullptr, false);
    EXPECT_EQ(hud.statusFadeTimers[0], 1.0f);
    world.stats().setHealth(1.0f);
    hud.updatePlayerStatus(false, nullptr, false);
    hud.updatePlayerStatus(false, nullptr, false); // idle now
    hud.updateStatusFade(0.5f);
    EXPECT_FALSE(world.shape(hud.statusFrameShape)->isPropertyAnimated(Name32("AlphaValue")));
    hud.updateStatusFade(0.6f);
    EXPECT_TRUE(world.shape(hud.statusFrameShape)->isPropertyAnimated(Name32("AlphaValue")));
  }
  // One world at a time: the HUD, its sheets and the application are single instances.
  World always;
  always.hud->alwaysShowPlayerStatus = true;
  always.hud->statusFadeTimers[0] = 1.0f;
  always.hud->updateStatusFade(5.0f);
  // With the status always shown the timer is not even counted down, so five seconds leave it at
  // exactly 1.0.
  EXPECT_EQ(always.hud->statusFadeTimers[0], 1.0f);
}

// The expected indices repeat every ten levels and are capped at 4. For level 12, (12 - 1) % 10 =
// 1 picks the second colour; for level 8 the result 7 is capped to 4. Level 0 has to be treated
// like level 1, or the index would be negative.
TEST(HudSlots, LevelColoursStayInTheTable)
{
  const glm::vec4 colours[5] = {{0.47f, 0.45f, 0.44f, 1.0f},
                                {0.39f, 0.45f, 0.42f, 1.0f},
                                {0.25f, 0.32f, 0.36f, 1.0f},
                                {0.39f, 0.21f, 0.25f, 1.0f},
                                {0.33f, 0.25f, 0.41f, 1.0f}};
  // Levels 0 and 1 take the first colour, 2 to 5 the next ones, 6 to 10 the last, 11 starts over.
  const int expected[13] = {0, 0, 1, 2, 3, 4, 4, 4, 4, 4, 4, 0, 1};
  for (int32_t level = 0; level <= 12; ++level)
    EXPECT_EQ(HUD3D::getSlotLevelColor(level), colours[expected[level]]) << level;
}

TEST(HudSlots, ClocksAndGroupPlacement)
{
  World world;
  HUD3D& hud = *world.hud;
  auto angle = [&](int32_t p_Slot) {
    return world.shape(hud.quickSlotClockShapes[p_Slot])->getComponentByName<ClockworkComponent>()->getClockworkAngle();
  };
  // The arguments are the full time and the time left, so 1 of 4 seconds gives a quarter turn. A
  // full time of zero must give angle 0 and not a division by zero.
  hud.setQuickSlotClock(2, 4.0f, 1.0f);
  EXPECT_NEAR(angle(2), 6.2831855f * 0.25f, 1e-5f);
  hud.setQuickSlotClock(2, 0.0f, 1.0f);
  EXPECT_EQ(angle(2), 0.0f);

  // Without the drone slots switched on every slot is hidden: the group sits at 108.
  for (int32_t i = 0; i < 5; ++i)
    hud.setQuickSlotItem(i, nullptr, false);
  EXPECT_EQ(world.shape(hud.quickSlotGroupShape)->getPosition().offsetX, 108.0f);
  // Changing visibility directly does not move the group; the next setQuickSlotItem call places it
  // from the slots visible then. Four visible slots shift it by 4 * 80 = 320 to the left of 108.
  for (int32_t i = 1; i < 5; ++i)
    world.shape(hud.quickSlotShapes[i])->setVisible(true);
  hud.setQuickSlotItem(0, nullptr, false);
  EXPECT_EQ(world.shape(hud.quickSlotGroupShape)->getPosition().offsetX, 108.0f - 320.0f);
}

// The number of uses is the stock divided by the cost, rounded down: 10 / 3 gives 3 and, after one
// use, 7 / 3 gives 2. A consumable module is counted by its own stack, and a module without a cost
// shows no count.
TEST(HudSlots, DroneSlotUsesAndStockFollowTheInventory)
{
  World world;
  HUD3D& hud = *world.hud;
  Vantrel::NextMainGameState& state = world.startActionState();
  // The HUD reaches the inventory through this controller. It has to be set before the slots are
  // filled, because without it no count is made, as the end of the test shows.
  hud.playerActorController = world.player->getComponent<ActorControllerComponent>();
  InventoryComponent& inventory = *world.player->findComponent<InventoryComponent>();
  // The factory must be registered before a module type asks for its additional data. The provider
  // is static and outlives this test, so the factory is removed again at the end.
  ItemType::ms_ItemTypeAdditionalDataProvider.registerFactory(
      new ItemTypeAdditionalDataFactory<Vantrel::ItemDataDroneModule>(Vantrel::ItemDataDroneModule::getStaticTypeName()));
  const Name32 shared(0x754F089Au);
  if (ItemTypeManager::getInstance()->getByName(shared) == nullptr)
    ItemTypeManager::getInstance()->addItemType(shared);
  const Ptr<ItemInstance> ammunition = inventory.addItem(shared, 10u);
  // Returns the existing type if the name is already known and creates it otherwise. Cost and
  // flags therefore take effect only on the call that creates the type; a later call with other
  // values would not change them.
  auto moduleType = [](const char* p_Name, uint32_t p_Cost, uint32_t p_Flags) {
    ItemType* type = ItemTypeManager::getInstance()->getByName(Name32(p_Name));
    if (type == nullptr)
    {
      type = ItemTypeManager::getInstance()->addItemType(Name32(p_Name), 0x4000000u);
      Vantrel::ItemDataDroneModuleDesc desc;
      desc.DroneSkillRequiredAmmo = p_Cost;
      desc.DroneModuleFlags = p_Flags;
      type->createAdditionalData(Vantrel::ItemDataDroneModule::getStaticTypeName(), &desc);
    }
    return type;
  };
  auto text = [&](const ObjectID& p_Id) {
    return std::string(world.shape(p_Id)->getComponentByName<TextComponent>()->getText().c_str());
  };
  struct Case
  {
    const char* module;
    uint32_t cost;
    uint32_t flags;
    uint32_t ownStock;
    bool counted;
    const char* uses;
    const char* stock; // null: the slot shows no stock
  };
  // Slots 0 to 3 in order; slot 1 always shows its stock line, the others only for the shared item.
  const Case cases[] = {{"hud_mod_costly", 3u, 0x1u, 1u, true, "3", "10"},
                        {"hud_mod_costly_two", 3u, 0x1u, 1u, true, "3", "10"},
                        {"hud_mod_consumable", 0u, 0x10u, 4u, true, "4", nullptr},
                        {"hud_mod_free", 0u, 0x1u, 1u, false, nullptr, nullptr}};
  for (int32_t slot = 0; slot < 4; ++slot)
  {
    const Case& c = cases[slot];
    ItemType* type = moduleType(c.module, c.cost, c.flags);
    const Ptr<ItemInstance> item = inventory.addItem(Name32(c.module), c.ownStock);
    // The item goes into the state's slot before the HUD is told about the type, so that
    // setQuickSlotItem finds slot and item in agreement when it works out the count.
    state.m_DroneSlots[slot].item = item;
    hud.setQuickSlotItem(slot, type, false);
    EXPECT_EQ(world.shape(hud.quickSlotCountShapes[slot])->isVisible(), c.counted) << c.module;
    if (c.uses != nullptr)
      EXPECT_EQ(text(hud.quickSlotCountTextShapes[slot]), c.uses) << c.module;
    if (c.stock != nullptr)
      EXPECT_EQ(text(hud.quickSlotContentShapes[slot]), c.stock) << c.module;
    if (slot == 2)
      EXPECT_FALSE(world.shape(hud.quickSlotContentShapes[slot])->getParentShape()->isVisible()) << c.module;
  }

  // A use takes three of the shared item: the slot used is counted anew, the other one later.
  ammunition->setQuantity(7u);
  hud.updateQuickSlotCount(0, Name32("hud_mod_costly")); // not the item this slot counts
  EXPECT_EQ(text(hud.quickSlotCountTextShapes[0]), "3");
  hud.updateQuickSlotCount(0, shared);
  EXPECT_EQ(text(hud.quickSlotCountTextShapes[0]), "2");
  EXPECT_EQ(text(hud.quickSlotContentShapes[0]), "7");
  EXPECT_EQ(text(hud.quickSlotContentShapes[1]), "10");
  hud.updateQuickSlotCountsForItem(shared);
  EXPECT_EQ(text(hud.quickSlotCountTextShapes[1]), "2");
  EXPECT_EQ(text(hud.quickSlotContentShapes[1]), "7");
  // The consumable module counts its own stack.
  inventory.getItem(Name32("hud_mod_consumable"))->setQuantity(1u);
  hud.updateQuickSlotCountsForItem(Name32("hud_mod_consumable"));
  EXPECT_EQ(text(hud.quickSlotCountTextShapes[2]), "1");
  // Without the player's controller nothing is counted.
  hud.playerActorController.reset();
  ammunition->setQuantity(1u);
  hud.updateQuickSlotCount(0, shared);
  EXPECT_EQ(text(hud.quickSlotCountTextShapes[0]), "2");

  for (int32_t slot = 0; slot < 4; ++slot)
    state.m_DroneSlots[slot].item = nullptr;
  inventory.removeAll(false);
  ItemType::ms_ItemTypeAdditionalDataProvider.removeFactory(Vantrel::ItemDataDroneModule::getStaticTypeName());
}

TEST(HudUpdate, RefreshShowsAndHidesTheSheets)
{
  World world;
  world.hud->refreshHud(true, false, false, nullptr, nullptr);
  EXPECT_TRUE(world.shape("sheet_hud")->isVisible());
  EXPECT_TRUE(world.shape("sheet_notifications")->isVisible());
  EXPECT_TRUE(world.hud->isHudVisible());
  // Leaving the game state has to clear more than the sheets: a burst clock left running or at an
  // angle would show up as soon as the HUD is opened again.
  world.hud->resetOnGameStateDeactivated();
  EXPECT_FALSE(world.hud->hudActive);
  EXPECT_FALSE(world.shape("sheet_hud")->isVisible());
  EXPECT_FALSE(world.shape("sheet_blood_vignette")->isVisible());
  const auto* clock = world.shape(world.hud->actionSlotBurstShapes[1])->getComponentByName<ClockworkComponent>();
  EXPECT_FALSE(clock->isClockworkEnabled());
  EXPECT_EQ(clock->getClockworkAngle(), 0.0f);
  EXPECT_FALSE(world.shape(world.hud->actionSlotBurstShapes[1])->isVisible());
}

TEST(HudUpdate, ZeroFrameTimeLeavesTimersAndReplaysTheRequestedBurst)
{
  World world;
  HUD3D& hud = *world.hud;
  hud.refreshTimer = 0.3f;
  hud.barDelayTimers[0] = 0.5f;
  hud.pendingBurst = true;
  // A frame time of zero freezes the timers, yet a burst already requested is still played. The
  // request is cleared as it is served, so the start count of 1 means that the effect began once.
  hud.updateHud(false, nullptr, nullptr, false, 0.0f);
  EXPECT_EQ(hud.refreshTimer, 0.3f);
  EXPECT_EQ(hud.barDelayTimers[0], 0.5f);
  EXPECT_FALSE(hud.pendingBurst);
  const Shape* burst = world.shape(hud.pendingBurstShape);
  EXPECT_TRUE(burst->isVisible());
  EXPECT_EQ(burst->getComponentByName<Tessel::UI3D::ParticleEffectComponent>()->getStartCount(), 1u);
  // This step uses up the 0.3 s exactly. The timer is set again to 0.5 on reaching zero, not left
  // at zero or below.
  hud.updateHud(false, nullptr, nullptr, false, 0.3f);
  EXPECT_EQ(hud.refreshTimer, 0.5f);
}

TEST(HudHints, AHintAnnouncedTwiceIsListedOnce)
{
  World world;
  Ptr<GameObject> hinted(new GameObject(Name32("hinted")));
  hinted->addComponent(Ptr<GameObjectComponent>(new Vantrel::HintComponent(hinted.get(), nullptr)));
  // The same event arrives twice from one component. The list must hold it once, so that a single
  // withdrawal is enough to empty it and no pointer to the component stays behind.
  for (int i = 0; i < 2; ++i)
    hinted->fireEvent(Name32(0xb17ecadfu), nullptr);
  EXPECT_EQ(world.hud->hintComponents.size(), 1u);
  hinted->fireEvent(Name32(0x456531ffu), nullptr);
  EXPECT_TRUE(world.hud->hintComponents.empty());
}

TEST(HudHints, MarkerPoolFillsOnceAndReleasesBack)
{
  World world;
  world.hud->updatePlayerStatus(false, nullptr, false);
  EXPECT_EQ(world.hud->freeHintMarkerShapes.size(), 8u);
  // Takes a marker out by hand, as a hint being shown would. Releasing it must return it to the
  // pool, hide it and set its alpha to 0.65, so that the next user does not inherit the old look.
  Shape* marker = world.hud->freeHintMarkerShapes.back();
  world.hud->freeHintMarkerShapes.pop_back();
  marker->setVisible(true);
  world.hud->releaseHintMarker(marker);
  EXPECT_EQ(world.hud->freeHintMarkerShapes.size(), 8u);
  EXPECT_FALSE(marker->isVisible());
  EXPECT_FLOAT_EQ(marker->getAlphaValue(), 0.65f);
}

TEST(HudCooldowns, PlayerCooldownsDriveSlotMarksAndTheBuffList)
{
  World world;
  HUD3D& hud = *world.hud;
  Tessel::Core::SkillManager* skills = Tessel::Core::SkillManager::getInstance();
  // Constructing the HUD registers it as the listener, and the calls below reach it only that way.
  // If this fails, the remaining checks mean nothing, hence the assertion that ends the test.
  ASSERT_EQ(skills->getCooldownListener(), &hud);
  const Name32 hero(0x35d6a643u);
  const Name32 stim("skill_stim");
  hud.actionSlotSkillNames[1] = stim;
  hud.actionSlotSkillNames[3] = stim; // two slots bound to one skill show the same cool-down
  Shape* marks[2] = {world.shape(hud.actionSlotCooldownShapes[1]), world.shape(hud.actionSlotCooldownShapes[3])};

  using Entry = Tessel::Core::SkillManager::CooldownEntry;
  skills->startCooldown(Entry{nullptr, stim, Name32("char_enemy"), 4.0f, 4.0f});
  EXPECT_FALSE(marks[0]->isVisible()); // another character's cool-down changes nothing

  skills->startCooldown(Entry{nullptr, stim, hero, 4.0f, 4.0f});
  for (Shape* mark : marks)
  {
    EXPECT_TRUE(mark->isVisible());
    EXPECT_EQ(mark->getScale().y, 0.0f); // a fill mark starts empty
  }
  // The last two values are the time left and the full time. The mark fills as time passes: 1 - 1
  // / 4 = 0.75. With a full time of zero it counts as full, which avoids the division.
  skills->updateCooldown(Entry{nullptr, stim, hero, 1.0f, 4.0f});
  EXPECT_FLOAT_EQ(marks[1]->getScale().y, 0.75f);
  skills->updateCooldown(Entry{nullptr, stim, hero, 1.0f, 0.0f});
  EXPECT_FLOAT_EQ(marks[1]->getScale().y, 1.0f);
  EXPECT_TRUE(hud.buffDebuffEntries.empty()); // no skill object: no buff entry
  skills->endCooldown(Entry{nullptr, stim, hero, 0.0f, 4.0f});
  EXPECT_FALSE(marks[0]->isVisible());
  EXPECT_FALSE(marks[1]->isVisible());

  // Five overlapping buffs with icons: four are listed, the fifth's end plays nothing.
  std::vector<std::unique_ptr<Tessel::Core::Skill>> buffs;
  for (int i = 0; i < 5; ++i)
  {
    // The HUD entries keep raw pointers to these skills. The vector holds unique_ptr, so its
    // growth moves the owners but not the skills, and the pointers stay valid.
    buffs.push_back(std::make_unique<Tessel::Core::Skill>(Name32(("buff" + std::to_string(i)).c_str())));
    buffs.back()->setIconName(Name32("icon_buff"));
    skills->startCooldown(Entry{buffs.back().get(), buffs.back()->getName(), hero, 2.0f, 2.0f});
  }
  EXPECT_EQ(hud.buffDebuffEntries.size(), 4u);
  const uint32_t sounds = Tessel::Core::SoundSystem::getUISoundCount();
  // The fifth buff was never listed, so its end must neither play the sound nor remove another
  // entry. Ending the second one does both, and the remaining entries close up in their old order:
  // 0, 2, 3.
  skills->endCooldown(Entry{buffs[4].get(), buffs[4]->getName(), hero, 0.0f, 2.0f});
  EXPECT_EQ(Tessel::Core::SoundSystem::getUISoundCount(), sounds);
  skills->endCooldown(Entry{buffs[1].get(), buffs[1]->getName(), hero, 0.0f, 2.0f});
  EXPECT_EQ(Tessel::Core::SoundSystem::getUISoundCount(), sounds + 1u);
  ASSERT_EQ(hud.buffDebuffEntries.size(), 3u);
  EXPECT_EQ(hud.buffDebuffEntries[0].skill, buffs[0].get());
  EXPECT_EQ(hud.buffDebuffEntries[1].skill, buffs[2].get());
  EXPECT_EQ(hud.buffDebuffEntries[2].skill, buffs[3].get());
  // The buffs vector is destroyed before the World, as it was declared later. Ending the remaining
  // cool-downs first keeps the HUD from holding pointers to deleted skills.
  for (int i : {0, 2, 3})
    skills->endCooldown(Entry{buffs[i].get(), buffs[i]->getName(), hero, 0.0f, 2.0f});
  // The skill manager outlives the HUD and holds a plain pointer to it. The destructor must
  // withdraw the listener, or the next cool-down would call into a deleted object.
  world.hud.reset();
  EXPECT_EQ(skills->getCooldownListener(), nullptr);
}
} // namespace
