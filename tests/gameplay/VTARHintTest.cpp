// The AR hint panels over a small level: hints near the camera take a free panel of their
// look, panels follow their objects, fade out when their hint goes and come back when it
// returns.

#include "VTARHintWorld.h"

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace ar_hint_test
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using VantrelTest::ARHintWorld;

// The 0.35 s fades these tests time span seven of these 0.05 s frames.
constexpr float kFrame = 1.0f / 20.0f;

TEST(ARHint, OnlyHintsStrictlyBetween250And2000UnitsTakeAPanel)
{
  struct Case
  {
    float distance;
    bool shown;
  };
  // Both ends of the band are exclusive: 250 and 2000 get no panel, 251 and 1999 do.
  const Case cases[] = {{100.0f, false}, {250.0f, false}, {251.0f, true}, {999.0f, true}, {1999.0f, true}, {2000.0f, false}, {2500.0f, false}};
  for (const Case& c : cases)
  {
    // A world of its own for each case, so no panel shown for the previous distance can be kept
    // into this one.
    ARHintWorld w;
    Vantrel::ARHintComponent* hint = w.addHint("hinted", glm::vec3(0.0f, 0.0f, c.distance), ARHintWorld::kLookA);
    // Lifts the hint's own range above the farthest case, 2500, so that only the band decides.
    hint->setDistanceDisplayMax(5000.0f);
    w.activateMainState();
    w.frame(kFrame);
    EXPECT_EQ(w.slotOf(hint), c.shown ? 0 : -1) << c.distance;
    EXPECT_EQ(w.panel(0)->getVisible(), c.shown) << c.distance;
  }
}

TEST(ARHint, HintsTakeTheFirstFreePanelsOfTheirLookAndArePlacedOnTheirObjects)
{
  ARHintWorld w;
  Vantrel::ARHintComponent* first = w.addHint("first", glm::vec3(0.0f, 0.0f, 500.0f), ARHintWorld::kLookB);
  Vantrel::ARHintComponent* second = w.addHint("second", glm::vec3(100.0f, 0.0f, 600.0f), ARHintWorld::kLookB);
  Vantrel::ARHintComponent* unknown = w.addHint("unknown", glm::vec3(0.0f, 50.0f, 700.0f), Name32("no_such_look"));
  const glm::quat turned = glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f));
  first->getGameObject()->setWorldOrientation(turned);
  // The offset is in the object's own space, so the quarter turn set above has to carry it along.
  first->setARHintOffsetPosition(glm::vec3(10.0f, 20.0f, 0.0f));
  const glm::quat contentTurn = glm::angleAxis(glm::radians(30.0f), glm::vec3(0.0f, 0.0f, 1.0f));
  first->setARHintOffsetRotation(contentTurn);
  w.activateMainState();

  w.frame(kFrame);
  EXPECT_EQ(w.slotOf(first), 5);
  EXPECT_EQ(w.slotOf(second), 6);
  EXPECT_EQ(w.slotOf(unknown), -1) << "no panel has its look";
  Tessel::UI3D::Shape* panel = w.panel(5);
  EXPECT_TRUE(panel->getVisible());
  EXPECT_EQ(panel->getParentGameObjectName(), Name32("first"));
  // The quarter turn about Y takes the offset (10, 20, 0) to (0, 20, -10), so the panel belongs at
  // (0, 20, 490); an offset added without the turn would give (10, 20, 500).
  const glm::vec3 expected = glm::vec3(0.0f, 0.0f, 500.0f) + turned * glm::vec3(10.0f, 20.0f, 0.0f);
  EXPECT_NEAR(glm::distance(panel->getPosition3D(), expected), 0.0f, 1e-3f);
  EXPECT_NEAR(glm::dot(panel->getOrientation(), turned), 1.0f, 1e-5f);
  // glm's quaternion constructor takes w first, so this compares with no turn at all.
  EXPECT_NEAR(glm::dot(panel->getChildShapeByIndex(0u)->getOrientation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f)), 1.0f, 1e-5f)
      << "the content turns from the next frame on";
  EXPECT_TRUE(InterpolatorManager::getInstance()->isAnimated(panel, Name32("AlphaValue")));

  w.frame(kFrame);
  // The absolute value is needed because a quaternion and its negative describe the same turn, and
  // their dot product is then -1.
  EXPECT_NEAR(std::abs(glm::dot(panel->getChildShapeByIndex(0u)->getOrientation(), contentTurn)), 1.0f, 1e-5f);
  // The fade-in takes 0.35 s from the alpha the panel had: not done after 0.25 s.
  w.frames(3.0f * kFrame, kFrame);
  EXPECT_LT(panel->getAlphaValue(), 1.0f);
  // Brings the run to eight frames, 0.40 s, which is past the end of the fade-in.
  w.frames(3.0f * kFrame, kFrame);
  EXPECT_FLOAT_EQ(panel->getAlphaValue(), 1.0f);
  EXPECT_FALSE(w.panel(7)->getVisible()) << "the free panels of the look stay hidden";
}

TEST(ARHint, APanelFadesOutWhenItsHintGoesAndIsReleasedAfterTheFade)
{
  struct Case
  {
    const char* what;
    // A plain function pointer is enough because the lambdas in the table capture nothing; they
    // get the world and the hint as arguments.
    void (*leave)(ARHintWorld&, Vantrel::ARHintComponent*);
  };
  const Case cases[] = {
      {"out of the band", [](ARHintWorld&, Vantrel::ARHintComponent* p_Hint) { p_Hint->getGameObject()->setWorldPosition(glm::vec3(0.0f, 0.0f, 3000.0f)); }},
      {"object gone", [](ARHintWorld& p_World, Vantrel::ARHintComponent* p_Hint) { p_World.removeObject(p_Hint->getGameObject()); }},
  };
  for (const Case& c : cases)
  {
    ARHintWorld w;
    Vantrel::ARHintComponent* hint = w.addHint("leaving", glm::vec3(0.0f, 0.0f, 800.0f), ARHintWorld::kLookA);
    w.activateMainState();
    // Longer than the fade-in, so the panel is fully opaque before its hint leaves and any drop in
    // alpha comes from the fade-out.
    w.frames(0.5f, kFrame);
    Tessel::UI3D::Shape* panel = w.panel(0);
    ASSERT_FLOAT_EQ(panel->getAlphaValue(), 1.0f) << c.what;

    // One case removes the hint's object, so from here on the checks go through the panel and its
    // slot and no longer touch the hint.
    c.leave(w, hint);
    w.frame(kFrame);
    EXPECT_TRUE(panel->getVisible()) << c.what;
    // The frame that notices the loss sets the timer to its full 0.35 s without counting down yet,
    // while the alpha already falls in that same frame.
    EXPECT_FLOAT_EQ(w.gameplay->m_ARHintSlots[0].fadeOutTimer, 0.35f) << c.what;
    EXPECT_LT(panel->getAlphaValue(), 0.99f) << c.what;
    // Asks for 0.325 s, half a frame short of the timer, so the panel must still be shown.
    w.frames(0.35f - 0.5f * kFrame, kFrame);
    EXPECT_TRUE(panel->getVisible()) << c.what;
    // Another 0.10 s makes 0.425 s since the fade began. The release then hides the panel, blanks
    // its parent name and empties the slot's component and timer.
    w.frames(2.0f * kFrame, kFrame);
    EXPECT_FALSE(panel->getVisible()) << c.what;
    EXPECT_EQ(panel->getParentGameObjectName(), Name32::Blank) << c.what;
    EXPECT_FALSE(w.gameplay->m_ARHintSlots[0].component.isValid()) << c.what;
    EXPECT_FLOAT_EQ(w.gameplay->m_ARHintSlots[0].fadeOutTimer, 0.0f) << c.what;
  }
}

TEST(ARHint, AHintThatReturnsDuringItsFadeOutFadesBackQuicker)
{
  ARHintWorld w;
  Vantrel::ARHintComponent* hint = w.addHint("returning", glm::vec3(0.0f, 0.0f, 800.0f), ARHintWorld::kLookA);
  w.activateMainState();
  w.frames(0.5f, kFrame);
  hint->getGameObject()->setWorldPosition(glm::vec3(0.0f, 0.0f, 2500.0f));
  w.frame(kFrame);
  // Two frames are 0.10 s of the 0.35 s fade-out, so the slot still holds the hint when it
  // returns.
  w.frame(kFrame);
  const float faded = w.panel(0)->getAlphaValue();
  EXPECT_LT(faded, 0.99f);
  hint->getGameObject()->setWorldPosition(glm::vec3(0.0f, 0.0f, 700.0f));
  w.frame(kFrame);
  EXPECT_EQ(w.slotOf(hint), 0) << "the same panel";
  // A timer left running would release the panel while its hint is back in view.
  EXPECT_FLOAT_EQ(w.gameplay->m_ARHintSlots[0].fadeOutTimer, 0.0f);
  // 0.3 s after the return a new panel's fade-in would still run.
  w.frames(5.0f * kFrame, kFrame);
  EXPECT_FLOAT_EQ(w.panel(0)->getAlphaValue(), 1.0f) << "back within 0.25 s";
  EXPECT_NEAR(w.panel(0)->getPosition3D().z, 700.0f, 1e-3f);
}

// The keep test has no lower bound: a hint that comes nearer than 250 units keeps its panel,
// which is no longer placed since only hints in the band are.
TEST(ARHint, AHintNearerThanTheBandKeepsItsPanelWhereItWas)
{
  ARHintWorld w;
  Vantrel::ARHintComponent* hint = w.addHint("close", glm::vec3(0.0f, 0.0f, 600.0f), ARHintWorld::kLookA);
  w.activateMainState();
  w.frames(0.5f, kFrame);
  hint->getGameObject()->setWorldPosition(glm::vec3(0.0f, 0.0f, 100.0f));
  // A full second outlasts a 0.35 s fade-out, so a panel that had been given up would be hidden by
  // now.
  w.frames(1.0f, kFrame);
  EXPECT_TRUE(w.panel(0)->getVisible());
  EXPECT_FLOAT_EQ(w.panel(0)->getAlphaValue(), 1.0f);
  // The object stands at 100, but the panel stays at 600, the last place it was given inside the
  // band.
  EXPECT_NEAR(w.panel(0)->getPosition3D().z, 600.0f, 1e-3f);
  EXPECT_EQ(w.panel(0)->getParentGameObjectName(), Name32("close"));
  EXPECT_EQ(w.slotOf(hint), 0);
}

TEST(ARHint, AnEmptyHintListLeavesEveryPanelAsItIs)
{
  ARHintWorld w;
  Vantrel::ARHintComponent* hint = w.addHint("fading", glm::vec3(0.0f, 0.0f, 800.0f), ARHintWorld::kLookA);
  w.activateMainState();
  w.frames(0.5f, kFrame);
  hint->getGameObject()->setWorldPosition(glm::vec3(0.0f, 0.0f, 2500.0f));
  w.frame(kFrame);
  // Makes sure a fade-out is really under way before the list is emptied; otherwise the checks
  // below would prove nothing.
  ASSERT_GT(w.gameplay->m_ARHintSlots[0].fadeOutTimer, 0.0f);
  w.gameplay->m_ARHintComponents.clear();
  w.frames(1.0f, kFrame);
  EXPECT_TRUE(w.panel(0)->getVisible()) << "no release pass runs without hints";
  // The timer has not moved in a second, since it is counted down only while there are hints to go
  // through.
  EXPECT_FLOAT_EQ(w.gameplay->m_ARHintSlots[0].fadeOutTimer, 0.35f);
  EXPECT_EQ(w.panel(0)->getParentGameObjectName(), Name32("fading"));
}

// Hidden hints, inactive objects and hints beyond their own range do not keep a shown panel:
// the release pass starts its fade-out (the placement of the same frame, which sees the hint in
// the band, fades it back in).
TEST(ARHint, APanelNeedsItsHintShownActiveAndInRange)
{
  struct Case
  {
    const char* what;
    void (*change)(Vantrel::ARHintComponent*);
    bool kept;
  };
  // The hint stands 500 units away, so a range of 400 loses the panel and one of 600 keeps it. In
  // the hidden case it is the value true that hides the hint.
  const Case cases[] = {
      {"unchanged", [](Vantrel::ARHintComponent*) {}, true},
      {"hidden", [](Vantrel::ARHintComponent* p_Hint) { p_Hint->setARHintEnabled(true); }, false},
      {"inactive", [](Vantrel::ARHintComponent* p_Hint) { p_Hint->getGameObject()->setActive(false); }, false},
      {"beyond its range", [](Vantrel::ARHintComponent* p_Hint) { p_Hint->setDistanceDisplayMax(400.0f); }, false},
      {"within a wider range", [](Vantrel::ARHintComponent* p_Hint) { p_Hint->setDistanceDisplayMax(600.0f); }, true},
  };
  for (const Case& c : cases)
  {
    ARHintWorld w;
    Vantrel::ARHintComponent* hint = w.addHint("kept", glm::vec3(0.0f, 0.0f, 500.0f), ARHintWorld::kLookA);
    w.activateMainState();
    w.frames(0.5f, kFrame);
    ASSERT_FLOAT_EQ(w.panel(0)->getAlphaValue(), 1.0f) << c.what;
    c.change(hint);
    w.frame(kFrame);
    // One frame is enough to tell: a fade-out that started leaves the alpha below 1, even though
    // the placement turns it round at once.
    EXPECT_EQ(w.panel(0)->getAlphaValue() >= 1.0f, c.kept) << c.what;
    // The slot stays with the hint in the losing cases too, because a fade-out does not empty it
    // until its timer has run out.
    EXPECT_EQ(w.slotOf(hint), 0) << c.what;
  }
}

TEST(ARHint, TenPanelsAtMostAndMissingPanelsShowNothing)
{
  ARHintWorld w;
  w.removePanel(1);
  std::vector<Vantrel::ARHintComponent*> hints;
  // Distance grows with the index, from 400 to about 522 units, so all twelve are in the band and
  // the order of adding is also the order of nearness.
  for (int i = 0; i < 12; ++i)
    hints.push_back(w.addHint(("crowd_" + std::to_string(i)).c_str(), glm::vec3(10.0f * static_cast<float>(i), 0.0f, 400.0f + 10.0f * static_cast<float>(i)),
                              i < 6 ? ARHintWorld::kLookA : ARHintWorld::kLookB));
  w.activateMainState();
  w.frame(kFrame);
  // Look A has panels 0 and 2 to 4 (1 is missing), look B 5 to 9; at most ten hints are offered.
  const int expected[] = {0, 2, 3, 4, -1, -1, 5, 6, 7, 8, -1, -1};
  // Hints 4 and 5 count among the ten offered although look A has no panel left for them, so hints
  // 10 and 11 go without even though panel 9 is free.
  for (size_t i = 0u; i < hints.size(); ++i)
    EXPECT_EQ(w.slotOf(hints[i]), expected[i]) << i;
  EXPECT_FALSE(w.panel(9)->getVisible()) << "the eleventh hint is not offered";
}
} // namespace ar_hint_test
