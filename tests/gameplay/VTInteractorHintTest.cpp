// The interactor hint panels over a small level with the UI data's hint sheet: interactors the
// player tracks in the middle distance take the ten panels in list order, panels sit on the
// hotspots turned with their objects, fade in and out, are dressed from the hint settings and
// show the drone marker, which spins and grows for the drone's target.

#include "VTInteractorHintWorld.h"

#include "TesselCoreLevelContent.h"
#include "TesselFoundationGlobals.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace interactor_hint_test
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::UI3D::ImageComponent;
using Tessel::UI3D::Shape;
using VantrelTest::InteractorHintWorld;

// Steps of 0.05 s, so a 0.25 s fade-in takes five frames and a 0.35 s fade-out seven. The expected
// alphas below are worked out from this step.
constexpr float kFrame = 1.0f / 20.0f;

// The other tests reach the parts by position: child 0 of a panel is the icon group and child 1
// the drone group. This one fails first if the sheet's layout changes.
TEST(InteractorHint, TheHintSheetHoldsTenPanelsWithTheirIconAndDroneGroups)
{
  InteractorHintWorld w;
  ASSERT_NE(w.sheet, nullptr);
  for (uint32_t slot = 0u; slot < 10u; ++slot)
  {
    Shape* panel = w.panel(slot);
    ASSERT_NE(panel, nullptr) << slot;
    EXPECT_FALSE(panel->getVisible()) << slot;
    for (const Name32 logical : {Name32(0x7a33c4fcu), Name32(0x887b9c5cu), Name32(0x00621885u), Name32("icon"), Name32(0xf991cd0au),
                                 Name32(0xb969b78eu), Name32(0xd036a1b2u)})
    {
      Shape* image = w.iconImage(slot, logical);
      ASSERT_NE(image, nullptr) << slot << " " << logical.toHexString().c_str();
      EXPECT_NE(image->getComponentByName<ImageComponent>(), nullptr) << slot;
    }
    Shape* drone = panel->getChildShapeByIndex(1u);
    // Part 0 is the rotor and part 1 the marker. Each is a group whose own first child carries the
    // image, which is why alpha is read one level deeper than rotation and visibility.
    for (uint32_t part = 0u; part < 2u; ++part)
      EXPECT_NE(drone->getChildShapeByIndex(part)->getChildShapeByIndex(0u)->getComponentByName<ImageComponent>(), nullptr) << slot;
    EXPECT_NE(drone->getChildShapeByLogicalName(Name32("focus")), nullptr) << slot;
  }
}

TEST(InteractorHint, OnlyInteractorsStrictlyInsideTheBandAndHintedTakeAPanel)
{
  struct Case
  {
    // Distance along +z, in world units. Both ends of the band are excluded: 250 and 2000 get no
    // panel, 250.01 and 1999.9 do.
    float distance;
    uint8_t kind;
    bool excluded;
    bool active;
    bool shown;
  };
  // At a distance of 800, kind 2 alone is refused, whereas kinds 0 and 3 pass unless the
  // interactor is excluded or its object is inactive.
  const Case cases[] = {
      {100.0f, 0u, false, true, false},  {250.0f, 0u, false, true, false}, {250.01f, 0u, false, true, true},
      {1999.9f, 1u, false, true, true},  {2000.0f, 0u, false, true, false}, {2400.0f, 0u, false, true, false},
      {800.0f, 2u, false, true, false},  {800.0f, 3u, false, true, true},  {800.0f, 0u, true, true, false},
      {800.0f, 0u, false, false, false},
  };
  for (const Case& c : cases)
  {
    InteractorHintWorld w;
    InteractionComponent* interactor = w.addInteractor("hinted", glm::vec3(0.0f, 0.0f, c.distance), c.kind);
    interactor->hintExcluded = c.excluded;
    interactor->getGameObject()->setActive(c.active);
    w.frame(kFrame);
    const std::string what = std::to_string(c.distance) + " kind " + std::to_string(c.kind) + (c.excluded ? " excluded" : "") +
                             (c.active ? "" : " inactive");
    EXPECT_EQ(w.slotOf(interactor), c.shown ? 0 : -1) << what;
    EXPECT_EQ(w.panel(0)->getVisible(), c.shown) << what;
    // The panel is attached by its object's name, so a panel without an interactor has to carry a
    // blank name.
    EXPECT_EQ(w.panel(0)->getParentGameObjectName(), c.shown ? Name32("hinted") : Name32::Blank) << what;
  }
}

TEST(InteractorHint, TheFirstTenQualifyingInteractorsInListOrderTakeThePanels)
{
  InteractorHintWorld w;
  std::vector<InteractionComponent*> interactors;
  // A near one the band leaves out comes first and takes no slot.
  w.addInteractor("too_near", glm::vec3(0.0f, 0.0f, 100.0f));
  // Eleven crates for ten panels. The last stands at x = 500, z = 600, about 781 units away, so
  // all of them are inside the band and only their order in the list can leave one out.
  for (int i = 0; i < 11; ++i)
    interactors.push_back(w.addInteractor(("crate_" + std::to_string(i)).c_str(), glm::vec3(50.0f * float(i), 0.0f, 600.0f)));
  w.frame(kFrame);
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(w.slotOf(interactors[i]), i) << i;
  EXPECT_EQ(w.slotOf(interactors[10]), -1) << "the eleventh gets no panel";

  // Once one goes for good, the eleventh takes its freed slot.
  w.level->removeObject(interactors[3]->getGameObject());
  // Half a second covers the 0.35 s fade-out of the removed crate's panel. Slot 3 is not free
  // before that fade has ended.
  w.frames(0.5f, kFrame);
  EXPECT_EQ(w.slotOf(interactors[10]), 3);
}

TEST(InteractorHint, APanelSitsOnTheHotspotTurnedWithItsObjectAndTheHint)
{
  InteractorHintWorld w;
  InteractionComponent* interactor = w.addInteractor("door", glm::vec3(100.0f, 0.0f, 700.0f));
  // A quarter turn about +y carries +z onto +x, so the hotspot offset (0, 120, 30) becomes (30,
  // 120, 0) and the panel is expected at (130, 120, 700). An offset added without the turn would
  // give (100, 120, 730).
  const glm::quat turned = glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f));
  interactor->getGameObject()->setWorldOrientation(turned);
  interactor->setInteractorHotspotOffset(glm::vec3(0.0f, 120.0f, 30.0f));
  interactor->hintRotation = glm::angleAxis(glm::radians(20.0f), glm::vec3(1.0f, 0.0f, 0.0f));
  // The icon offset, rotation and depth go to the icon group, child 0, and leave the panel's own
  // position and orientation alone.
  interactor->hintIconOffset = glm::vec2(4.0f, -6.0f);
  interactor->hintIconRotation = glm::vec3(0.0f, 0.0f, 0.5f);
  interactor->hintIconDepthOffset = 3.0f;

  w.frame(kFrame);
  Shape* panel = w.panel(0);
  const glm::vec3 expected = glm::vec3(100.0f, 0.0f, 700.0f) + turned * glm::vec3(0.0f, 120.0f, 30.0f);
  EXPECT_LT(glm::length(panel->getPosition3D() - expected), 1e-3f);
  // The object's turn is applied on the left, so the hint's rotation is meant in the object's own
  // space. Swapping the factors gives another orientation.
  const glm::quat orientation = turned * interactor->hintRotation;
  // A quaternion and its negative are the same rotation, hence the absolute value of the dot
  // product.
  EXPECT_GT(std::fabs(glm::dot(panel->getOrientation(), orientation)), 0.9999f);
  Shape* icons = panel->getChildShapeByIndex(0u);
  EXPECT_TRUE(icons->getVisible());
  EXPECT_FALSE(panel->getChildShapeByIndex(1u)->getVisible()) << "an icon panel hides the drone group";
  EXPECT_FLOAT_EQ(icons->getPosition().offsetX, 4.0f);
  EXPECT_FLOAT_EQ(icons->getPosition().offsetY, -6.0f);
  EXPECT_FLOAT_EQ(icons->getDepthOffset(), 3.0f);
  EXPECT_NEAR(icons->getRotationAngles().z, 0.5f, 1e-4f);

  // The object moves: the shown panel follows it.
  interactor->getGameObject()->setWorldPosition(glm::vec3(-200.0f, 0.0f, 900.0f));
  // With the turn unchanged the offset is still (30, 120, 0), which puts the panel at (-170, 120,
  // 900).
  w.frames(0.3f, kFrame);
  EXPECT_LT(glm::length(panel->getPosition3D() - (glm::vec3(-200.0f, 0.0f, 900.0f) + turned * glm::vec3(0.0f, 120.0f, 30.0f))), 1e-3f);
}

TEST(InteractorHint, APanelFadesInAndOutAndIsReleasedAfterTheFade)
{
  InteractorHintWorld w;
  InteractionComponent* interactor = w.addInteractor("lever", glm::vec3(0.0f, 0.0f, 600.0f));
  w.frame(kFrame);
  Shape* panel = w.panel(0);
  // The frame that assigns the panel already advances the fade: 0.02 + 0.98 * 0.05 / 0.25 = 0.216.
  EXPECT_NEAR(panel->getAlphaValue(), 0.02f + 0.98f * kFrame / 0.25f, 1e-3f) << "fades in from 0.02 over 0.25 s";
  w.frames(0.25f, kFrame);
  EXPECT_FLOAT_EQ(panel->getAlphaValue(), 1.0f);

  // The object turns inactive: the panel fades out from 0.99 over 0.35 s and is let go.
  interactor->getGameObject()->setActive(false);
  w.frame(kFrame);
  // The fade-out also moves in its first frame: 0.99 * (1 - 0.05 / 0.35) is about 0.849.
  EXPECT_NEAR(panel->getAlphaValue(), 0.99f * (1.0f - kFrame / 0.35f), 1e-3f);
  EXPECT_EQ(w.slotOf(interactor), 0) << "kept while it fades";
  // This makes 0.30 s of fading, still short of 0.35 s, so the panel must be visible. The further
  // 0.15 s takes it past the end, where it is hidden and loses its object's name and its slot
  // together.
  w.frames(0.25f, kFrame);
  EXPECT_TRUE(panel->getVisible());
  w.frames(0.15f, kFrame);
  EXPECT_FALSE(panel->getVisible());
  EXPECT_EQ(panel->getParentGameObjectName(), Name32::Blank);
  EXPECT_EQ(w.slotOf(interactor), -1);
}

TEST(InteractorHint, AnObjectLeavingWhileFadingInKeepsItsPanelUntilFullyShown)
{
  InteractorHintWorld w;
  InteractionComponent* interactor = w.addInteractor("hatch", glm::vec3(0.0f, 0.0f, 600.0f));
  w.frame(kFrame);
  // 3000 lies beyond the band's far end of 2000, and the panel has had a single frame of its
  // fade-in.
  interactor->getGameObject()->setWorldPosition(glm::vec3(0.0f, 0.0f, 3000.0f));
  w.frames(0.1f, kFrame);
  Shape* panel = w.panel(0);
  EXPECT_TRUE(panel->getVisible());
  // After 0.15 s the fade-in stands at 0.02 + 0.98 * 0.6 = 0.608. A fade-out started at once from
  // the first frame's 0.216 would be below the limit of 0.3.
  EXPECT_GT(panel->getAlphaValue(), 0.3f) << "the fade-in goes on";
  // 0.35 s have now passed since the start. The fade-in used up 0.25 s of them, so the fade-out
  // has begun but is far from done, and the slot is still held.
  w.frames(0.2f, kFrame);
  EXPECT_LT(panel->getAlphaValue(), 1.0f) << "the fade-out starts once it is fully shown";
  EXPECT_EQ(w.slotOf(interactor), 0);
}

TEST(InteractorHint, AnObjectComingBackWhileItsPanelFadesOutFadesInAgainInTheSameSlot)
{
  InteractorHintWorld w;
  // This one fills slot 0, so the second interactor's slot 1 can be told from a slot handed out
  // anew.
  w.addInteractor("first", glm::vec3(0.0f, 0.0f, 500.0f));
  InteractionComponent* second = w.addInteractor("second", glm::vec3(100.0f, 0.0f, 500.0f));
  w.frames(0.3f, kFrame);
  ASSERT_EQ(w.slotOf(second), 1);
  second->hintExcluded = true;
  // Two frames into the fade-out, alpha is about 0.99 * (1 - 0.1 / 0.35) = 0.707.
  w.frames(0.1f, kFrame);
  Shape* panel = w.panel(1);
  ASSERT_LT(panel->getAlphaValue(), 0.99f);
  second->hintExcluded = false;
  w.frame(kFrame);
  EXPECT_EQ(w.slotOf(second), 1);
  // The new fade-in starts over from 0.02 and does not go on from the alpha the fade-out had
  // reached, so alpha drops to 0.216 before it rises.
  EXPECT_NEAR(panel->getAlphaValue(), 0.02f + 0.98f * kFrame / 0.25f, 1e-3f) << "back from 0.02";
  w.frames(0.5f, kFrame);
  EXPECT_FLOAT_EQ(panel->getAlphaValue(), 1.0f);
  EXPECT_TRUE(panel->getVisible());
}

TEST(InteractorHint, WithoutThePlayersActionNoPanelIsOfferedAndShownOnesFadeOut)
{
  InteractorHintWorld w;
  InteractionComponent* interactor = w.addInteractor("chest", glm::vec3(0.0f, 0.0f, 700.0f));
  w.frames(0.3f, kFrame);
  ASSERT_EQ(w.slotOf(interactor), 0);
  // The candidates come from the tracked interactions of the player's action. Without it there are
  // none, and the shown panel takes the same 0.35 s way out as one whose object has left.
  w.gameplay->m_Player.playerAction.reset();
  w.frames(0.5f, kFrame);
  EXPECT_FALSE(w.panel(0)->getVisible());
  EXPECT_EQ(w.slotOf(interactor), -1);
}

TEST(InteractorHint, IconPanelsAreDressedFromTheirSetAndFlagsWhenAssigned)
{
  const Name32 kBase(0x7a33c4fcu), kFrameImage(0x887b9c5cu), kTint(0x00621885u), kIcon("icon"), kMark(0xf991cd0au),
      kSymbol(0xb969b78eu), kAlternate(0xd036a1b2u);
  const glm::vec4 yellow(255.0f / 255.0f, 231.0f / 255.0f, 115.0f / 255.0f, 1.0f);
  const glm::vec4 red(224.0f / 255.0f, 20.0f / 255.0f, 68.0f / 255.0f, 1.0f);
  const glm::vec4 green(83.0f / 255.0f, 252.0f / 255.0f, 123.0f / 255.0f, 1.0f);
  const glm::vec4 cyan(61.0f / 255.0f, 225.0f / 255.0f, 246.0f / 255.0f, 1.0f);
  const glm::vec4 darkRed(109.0f / 255.0f, 8.0f / 255.0f, 27.0f / 255.0f, 1.0f);
  struct Case
  {
    uint8_t set;
    uint8_t flags;
    uint32_t base;
    glm::vec4 tint;
    bool frameShown;
    // Compared only when frameShown is true; in the other rows the value is a filler.
    glm::vec4 frame;
    // The icon's image (0: hidden), the symbol's image (0: hidden), mark and alternate mark.
    uint32_t icon;
    uint32_t symbol;
    bool mark;
    bool alternate;
  };
  // Flags combine: 0x48 takes its cyan tint and icon from 0x08 and its dark red frame from 0x40.
  // Set 0 shows its picture in the icon image, sets 1 and 7 in the symbol image and without either
  // mark. The set also decides the colour without flags, green for set 0 and yellow for set 1.
  const Case cases[] = {
      {0u, 0x00u, 0x62839570u, green, false, yellow, 0xd734a351u, 0u, true, false},
      {0u, 0x02u, 0x62839570u, yellow, true, yellow, 0u, 0u, false, true},
      {0u, 0x04u, 0x62839570u, red, false, yellow, 0xa1cbfa33u, 0u, true, false},
      {0u, 0x08u, 0x62839570u, cyan, false, yellow, 0x0515c465u, 0u, true, false},
      {0u, 0x20u, 0x62839570u, red, true, darkRed, 0xbfdd1433u, 0u, true, false},
      {0u, 0x48u, 0x62839570u, cyan, true, darkRed, 0x0515c465u, 0u, true, false},
      {1u, 0x00u, 0xb987cd6cu, yellow, false, glm::vec4(1.0f), 0u, 0x5eb63d79u, false, false},
      {1u, 0x40u, 0xb987cd6cu, red, true, darkRed, 0u, 0xbfdd1433u, false, false},
      {7u, 0x20u, 0x611539c4u, red, true, darkRed, 0u, 0xbfdd1433u, false, false},
  };
  for (const Case& c : cases)
  {
    InteractorHintWorld w;
    InteractionComponent* interactor = w.addInteractor("terminal", glm::vec3(0.0f, 0.0f, 900.0f));
    interactor->hintIconSet = c.set;
    interactor->hintFlags = c.flags;
    w.frame(kFrame);
    const std::string what = "set " + std::to_string(c.set) + " flags " + std::to_string(c.flags);
    // The world holds a single interactor, so its panel is slot 0 in each case.
    auto image = [&](Name32 p_Logical) { return w.iconImage(0u, p_Logical)->getComponentByName<ImageComponent>(); };
    auto shown = [&](Name32 p_Logical) { return w.iconImage(0u, p_Logical)->getVisible(); };
    EXPECT_EQ(image(kBase)->getImageName(), Name32(c.base)) << what;
    EXPECT_EQ(image(kTint)->getImageColor(), c.tint) << what;
    EXPECT_EQ(shown(kFrameImage), c.frameShown) << what;
    if (c.frameShown)
      EXPECT_EQ(image(kFrameImage)->getImageColor(), c.frame) << what;
    EXPECT_EQ(shown(kIcon), c.icon != 0u) << what;
    if (c.icon != 0u)
      EXPECT_EQ(image(kIcon)->getImageName(), Name32(c.icon)) << what;
    EXPECT_EQ(shown(kSymbol), c.symbol != 0u) << what;
    if (c.symbol != 0u)
      EXPECT_EQ(image(kSymbol)->getImageName(), Name32(c.symbol)) << what;
    EXPECT_EQ(shown(kMark), c.mark) << what;
    EXPECT_EQ(shown(kAlternate), c.alternate) << what;
  }

  // Flags changed while the panel shows take effect only once it is assigned again.
  InteractorHintWorld w;
  InteractionComponent* interactor = w.addInteractor("terminal", glm::vec3(0.0f, 0.0f, 900.0f));
  w.frame(kFrame);
  // 0x08 would give the cyan tint if the panel were dressed again. The interactor keeps its slot
  // throughout, so the green of the first assignment has to stay.
  interactor->hintFlags = 0x08u;
  w.frames(0.3f, kFrame);
  EXPECT_EQ(w.iconImage(0u, kTint)->getComponentByName<ImageComponent>()->getImageColor(), green);
}

TEST(InteractorHint, TheDroneTargetsMarkerSpinsAtFullSizeAndTheTargetIsLookedUpEveryHalfSecond)
{
  InteractorHintWorld w;
  VantrelTest::TargetingDroneData& drone = w.addDrone();
  // Kinds 3 and 4 both get the drone marker in place of the icons; both ports stay inside the
  // band, so slots 0 and 1 do not change during the test.
  InteractionComponent* first = w.addInteractor("drone_port_a", glm::vec3(0.0f, 0.0f, 600.0f), 3u);
  InteractionComponent* second = w.addInteractor("drone_port_b", glm::vec3(300.0f, 0.0f, 600.0f), 4u);
  drone.skillTarget = first->getGameObject();

  w.frame(kFrame);
  Shape* panel = w.panel(0);
  Shape* droneGroup = panel->getChildShapeByIndex(1u);
  EXPECT_FALSE(panel->getChildShapeByIndex(0u)->getVisible()) << "a drone marker hides the icons";
  EXPECT_TRUE(droneGroup->getVisible());
  // The port is already the drone's target in this frame, but the marker still begins at half size
  // and has to grow to 1.
  EXPECT_EQ(droneGroup->getScale(), glm::vec3(0.5f)) << "a new marker starts small";
  EXPECT_EQ(Vantrel::HardCodedGameplay::getInteractorHintDroneTarget(), Name32("drone_port_a"));

  // One second later the target's rotor has turned one radian, at full size and alpha.
  w.frames(1.0f, kFrame);
  Shape* rotor = droneGroup->getChildShapeByIndex(0u);
  Shape* marker = droneGroup->getChildShapeByIndex(1u);
  EXPECT_EQ(droneGroup->getScale(), glm::vec3(1.0f));
  EXPECT_FLOAT_EQ(rotor->getChildShapeByIndex(0u)->getAlphaValue(), 1.0f);
  EXPECT_FLOAT_EQ(marker->getChildShapeByIndex(0u)->getAlphaValue(), 1.0f);
  EXPECT_TRUE(marker->getVisible());
  EXPECT_NEAR(rotor->getRotationAngles().z, w.gameplay->m_InteractorHintSlots[0].spinTime, 1e-3f);
  // The frame that assigned the panel adds nothing to spinTime, so after one frame and another
  // second it reads 1.0 and not 1.05. The rotor's angle in radians equals this time.
  EXPECT_NEAR(w.gameplay->m_InteractorHintSlots[0].spinTime, 1.0f, 1e-3f) << "twenty frames of turning";
  Shape* other = w.panel(1)->getChildShapeByIndex(1u);
  // The port that is not the target stays at half size and half alpha, however long it is shown.
  EXPECT_EQ(other->getScale(), glm::vec3(0.5f));
  EXPECT_FLOAT_EQ(other->getChildShapeByIndex(0u)->getChildShapeByIndex(0u)->getAlphaValue(), 0.5f);

  // The drone strikes its target: the marker hides while the rotor keeps turning.
  first->getGameObject()->addComponent(Ptr<GameObjectComponent>(new NodeComponent()));
  // The marker hides when the drone's state is 2 and its target node belongs to the targeted
  // object, so the port needs a node component first.
  drone.targetNode = first->getGameObject()->getComponent<NodeComponent>();
  drone.m_CurrentState = 2u;
  w.frame(kFrame);
  EXPECT_FALSE(marker->getVisible());

  // The drone picks the other port: within half a second the old marker drops to half size.
  drone.skillTarget = second->getGameObject();
  uint32_t frames = 0u;
  // The target is looked up at intervals, so the exact frame of the change is not fixed. The loop
  // waits for it, and the limit of 20 frames ends the test if it never comes.
  while (droneGroup->getScale() != glm::vec3(0.5f) && frames < 20u)
  {
    w.frame(kFrame);
    ++frames;
  }
  EXPECT_LE(float(frames) * kFrame, 0.5f + 1e-4f);
  EXPECT_FLOAT_EQ(rotor->getChildShapeByIndex(0u)->getAlphaValue(), 0.5f);
  // The drone's state is still 2 and its target node still the first port's, but that port is no
  // longer the target, so its marker shows again.
  EXPECT_TRUE(marker->getVisible());
  EXPECT_EQ(other->getScale(), glm::vec3(1.0f));

  // Without the drone the target goes blank at its next look-up.
  w.gameplay->m_Player.playerDrone = nullptr;
  // Longer than the half second between two look-ups, so one of them is sure to fall within it.
  w.frames(0.6f, kFrame);
  EXPECT_EQ(Vantrel::HardCodedGameplay::getInteractorHintDroneTarget(), Name32::Blank);
  EXPECT_EQ(other->getScale(), glm::vec3(0.5f));
}
TEST(InteractorHint, AnAttachedPanelIsDrawnWhereTheCameraSeesItsObject)
{
  InteractorHintWorld w;
  InteractionComponent* ahead = w.addInteractor("ahead", glm::vec3(0.0f, 0.0f, 800.0f));
  InteractionComponent* left = w.addInteractor("left", glm::vec3(400.0f, 0.0f, 800.0f));
  // Panels are given out by distance and not by view, so an interactor behind the camera takes
  // slot 2 like any other.
  InteractionComponent* behind = w.addInteractor("behind", glm::vec3(0.0f, 0.0f, -800.0f));
  w.frames(0.3f, kFrame);
  // Screen positions depend on the camera, so the shapes are updated with it before they are read.
  w.shapes->update(w.level->getActiveCamera());
  const glm::vec2 screen = w.shapes->getScreenSize();
  const glm::vec2 centre = w.panel(w.slotOf(ahead))->getScreenPosition(screen);
  EXPECT_NEAR(centre.x, 0.5f * screen.x, 0.5f);
  // The camera looks along +z with +x to its left.
  EXPECT_LT(w.panel(w.slotOf(left))->getScreenPosition(screen).x, centre.x - 10.0f);
  EXPECT_FALSE(w.panel(w.slotOf(ahead))->isOutOfView());
  EXPECT_TRUE(w.panel(w.slotOf(behind))->isOutOfView()) << "a panel behind the camera is neither drawn nor hit";
  // Released, the panel keeps no world placement.
  behind->hintExcluded = true;
  w.frames(0.6f, kFrame);
  // The slot is written out because slotOf no longer finds the interactor once its panel is
  // released.
  const int freed = 2;
  EXPECT_EQ(w.gameplay->m_InteractorHintSlots[freed].component.getLive(), nullptr);
  EXPECT_FALSE(w.panel(freed)->isOutOfView());
}

// The event rules' level as the game loads it: its terminal is an interactor with the hint
// settings of its level data, which the player tracks from the level's middle.
TEST(InteractorHint, TheEventRulesLevelsTerminalIsAHintedInteractorThePlayerTracks)
{
  InteractorHintWorld w;
  // A level of its own, apart from the world's, filled from the level data by LevelContent::load.
  Ptr<Level> level(new Level(Name32("event_rules")));
  ASSERT_GT(LevelContent::load(*level), 0u);
  GameObject* terminal = level->getByName(Name32("rules_hinted_terminal"));
  ASSERT_NE(terminal, nullptr);
  const InteractionComponent* interaction = terminal->findComponent<InteractionComponent>();
  ASSERT_NE(interaction, nullptr);
  EXPECT_EQ(interaction->getInteractorHotspotOffset(), glm::vec3(0.0f, 120.0f, 0.0f));
  EXPECT_EQ(interaction->hintKind, 0u);
  EXPECT_EQ(interaction->hintFlags, 0x02u);
  EXPECT_FALSE(interaction->hintExcluded);
  Ptr<GameObject> player(new GameObject(Name32("event_rules_player")));
  player->addComponent(Ptr<GameObjectComponent>(new PlayerActionComponent()));
  level->addObject(player);
  level->trackPlayerInteractions();
  const auto& tracked = player->findComponent<PlayerActionComponent>()->getTrackedInteractions();
  ASSERT_EQ(tracked.size(), 1u);
  EXPECT_EQ(tracked[0].getLive(), interaction);
  // Out of the tracking range the terminal is no longer offered.
  player->setWorldPosition(glm::vec3(0.0f, 0.0f, 1000.0f - PlayerActionComponent::kTrackingRange - 1.0f));
  level->trackPlayerInteractions();
  EXPECT_TRUE(player->findComponent<PlayerActionComponent>()->getTrackedInteractions().empty());
}

// Bad hint settings in a level's data are left out whole: the object is still placed with an
// interaction component of default settings.
TEST(InteractorHint, BadHintSettingsInTheLevelDataAreLeftOut)
{
  namespace fs = std::filesystem;
  // The process id in the name keeps test processes running at the same time out of each other's
  // directory.
  const fs::path root = fs::temp_directory_path() / ("vantrel_hint_levels_" + std::to_string(::getpid()));
  fs::create_directories(root / "levels");
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // the level is loaded. Each bad object also has a valid hintFlags of 2: if that shows up as 0
  // later, the whole block was dropped and not just the wrong value. A hintKind of 300 does not
  // fit in 8 bits, and the bad hotspot has two numbers instead of three.
  std::ofstream(root / "levels" / "hint_settings.level.json") << R"({"objects": [
    {"name": "good", "components": ["Node", "Interaction"], "interaction": {"hintKind": 3, "hintIconSet": 1, "hintFlags": 64, "hintExcluded": true}},
    {"name": "kind_too_large", "components": ["Node", "Interaction"], "interaction": {"hintKind": 300, "hintFlags": 2}},
    {"name": "bad_hotspot", "components": ["Node", "Interaction"], "interaction": {"hotspot": [1, 2], "hintFlags": 2}},
    {"name": "no_interaction", "components": ["Node"], "interaction": {"hintFlags": 2}}]})";
  const Tessel::Foundation::String dataRoot =
      Tessel::Foundation::Globals::getGlobalStringID(Tessel::Foundation::Globals::kGlobalStringDataRoot);
  Tessel::Foundation::Globals::setGlobalString(Tessel::Foundation::Globals::kGlobalStringDataRoot, (root.string() + "/").c_str());
  Ptr<Level> level(new Level(Name32("hint_settings")));
  const uint32_t placed = LevelContent::load(*level);
  // The data root is global to the process. It is put back before the first check, so a failed
  // ASSERT cannot leave later tests reading from the removed directory.
  Tessel::Foundation::Globals::setGlobalString(Tessel::Foundation::Globals::kGlobalStringDataRoot, dataRoot);
  fs::remove_all(root);
  // All four objects count as placed, including those whose settings were refused.
  EXPECT_EQ(placed, 4u);
  const InteractionComponent* good = level->getByName(Name32("good"))->findComponent<InteractionComponent>();
  EXPECT_EQ(good->hintKind, 3u);
  EXPECT_EQ(good->hintIconSet, 1u);
  EXPECT_EQ(good->hintFlags, 64u);
  EXPECT_TRUE(good->hintExcluded);
  for (const char* name : {"kind_too_large", "bad_hotspot"})
  {
    const InteractionComponent* bad = level->getByName(Name32(name))->findComponent<InteractionComponent>();
    ASSERT_NE(bad, nullptr) << name;
    EXPECT_EQ(bad->hintFlags, 0u) << name;
    EXPECT_EQ(bad->hintKind, 0u) << name;
  }
  // Interaction settings alone do not create the component; it has to be in the object's component
  // list.
  EXPECT_EQ(level->getByName(Name32("no_interaction"))->findComponent<InteractionComponent>(), nullptr);
}

} // namespace interactor_hint_test
