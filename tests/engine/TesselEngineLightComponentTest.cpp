// Light components: what a light takes of bad values, when it shines, its intensity as an
// animatable property, and lights given to level objects by their content file.

#include "TesselCoreApplication.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLevelContent.h"
#include "TesselCoreLightComponent.h"
#include "TesselCoreLog.h"

#include "TesselEngineDataRoot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;

// The object owns the component and the light pointer only borrows it, so the pointer is good for
// as long as the lamp keeps its object and the component stays on it.
struct Lamp
{
  Lamp()
  {
    object->addComponent(Ptr<GameObjectComponent>(new LightComponent()));
    light = object->findComponent<LightComponent>();
  }
  // Initialised before the constructor's body runs, which needs the object to add the light to.
  Ptr<GameObject> object{new GameObject(Name32("lamp"))};
  LightComponent* light = nullptr;
};

// Values a light refuses or bounds, each against the light's defaults (white, 1, 500, down).
TEST(WorldOnScreenLightComponent, BadValuesAreBoundedOrKeepTheOneBefore)
{
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case
  {
    const char* what;
    glm::vec3 color;
    float intensity;
    float radius;
    glm::vec3 direction;
    // Each channel is bounded by itself: one that is negative or not a number becomes 0 while the
    // others stay, so (-1, 0.2, -0.1) gives (0, 0.2, 0). There is no upper bound at 1; the first
    // row keeps 2.
    glm::vec3 expectedColor;
    // A negative intensity and one that is not a number both end at 0, unlike the radius, which
    // falls back to its earlier value.
    float expectedIntensity;
    // The radius has to be above 0; 0, -10 and not a number all leave the 500 in place.
    float expectedRadius;
    // A direction is stored with length 1, so (0, 0, 3) becomes (0, 0, 1). One of length 0, or
    // with a part that is not a number, can't be normalised and leaves the light pointing down.
    glm::vec3 expectedDirection;
  };
  const Case cases[] = {
    {"good values are taken", {0.5f, 2.0f, 0.0f}, 40.0f, 900.0f, {0.0f, 0.0f, 3.0f}, {0.5f, 2.0f, 0.0f}, 40.0f, 900.0f, {0.0f, 0.0f, 1.0f}},
    {"negative values", {-1.0f, 0.2f, -0.1f}, -5.0f, -10.0f, {0.0f, 0.0f, 0.0f}, {0.0f, 0.2f, 0.0f}, 0.0f, 500.0f, {0.0f, -1.0f, 0.0f}},
    {"not numbers", {nan, 1.0f, 1.0f}, nan, nan, {nan, 0.0f, 1.0f}, {0.0f, 1.0f, 1.0f}, 0.0f, 500.0f, {0.0f, -1.0f, 0.0f}},
    {"a radius of 0", {1.0f, 1.0f, 1.0f}, 1.0f, 0.0f, {1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, 1.0f, 500.0f, {1.0f, 0.0f, 0.0f}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    // A new lamp for each row, so that the value before is the default and not what the last row
    // set.
    Lamp lamp;
    lamp.light->setColor(c.color);
    lamp.light->setIntensity(c.intensity);
    lamp.light->setRadius(c.radius);
    lamp.light->setDirection(c.direction);
    EXPECT_EQ(lamp.light->getColor(), c.expectedColor);
    EXPECT_EQ(lamp.light->getIntensity(), c.expectedIntensity);
    EXPECT_EQ(lamp.light->getRadius(), c.expectedRadius);
    // The length of the difference leaves room for rounding in the normalisation, and a result
    // that is not a number fails the check too.
    EXPECT_NEAR(glm::length(lamp.light->getDirection() - c.expectedDirection), 0.0f, 1e-6f);
  }
}

// A light shines while it is on, gives some light and its object is active; a spot's direction
// turns with its object.
TEST(WorldOnScreenLightComponent, ShinesWhileOnLitAndActiveAndTurnsWithItsObject)
{
  Lamp lamp;
  EXPECT_TRUE(lamp.light->isShining());
  lamp.light->setEnabled(false);
  EXPECT_FALSE(lamp.light->isShining());
  // Each condition is restored before the next one is broken, so every dark result has a single
  // cause.
  lamp.light->setEnabled(true);
  lamp.light->setIntensity(0.0f);
  EXPECT_FALSE(lamp.light->isShining());
  lamp.light->setIntensity(3.0f);
  lamp.object->setActive(false);
  EXPECT_FALSE(lamp.light->isShining());
  lamp.object->setActive(true);
  EXPECT_TRUE(lamp.light->isShining());

  lamp.light->setDirection(glm::vec3(0.0f, 0.0f, 1.0f));
  lamp.object->setWorldPosition(glm::vec3(5.0f, 6.0f, 7.0f));
  // The light's own direction stays +z; the quarter turn about y that the object makes carries it
  // onto +x in the world.
  lamp.object->setWorldOrientation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
  EXPECT_EQ(lamp.light->getWorldPosition(), glm::vec3(5.0f, 6.0f, 7.0f));
  EXPECT_NEAR(glm::length(lamp.light->getWorldDirection() - glm::vec3(1.0f, 0.0f, 0.0f)), 0.0f, 1e-5f);
}

// "LightIntensity" fades the light as a property animation does.
TEST(WorldOnScreenLightComponent, TheIntensityFadesAsAnAnimatedProperty)
{
  Lamp lamp;
  lamp.light->setIntensity(8.0f);
  Interpolator* fade = lamp.light->animate(Name32("LightIntensity"), 0.0f, 0.5f, 0u);
  ASSERT_NE(fade, nullptr) << "the light has no animatable intensity";
  fade->setClock(nullptr);
  // Halfway through the half second. Any value strictly between 8 and 0 will do, so the shape of
  // the fade is left open.
  InterpolatorManager::getInstance()->update(0.25f);
  EXPECT_GT(lamp.light->getIntensity(), 0.0f);
  EXPECT_LT(lamp.light->getIntensity(), 8.0f);
  // The time now adds up to 0.75 s, past the end at 0.5 s: the fade has to stop at exactly 0 and
  // not run on below it.
  InterpolatorManager::getInstance()->update(0.5f);
  EXPECT_EQ(lamp.light->getIntensity(), 0.0f);
  EXPECT_FALSE(lamp.light->isShining());
}

// Keeps the level-3 reports of the default log for the length of a test. The listener writes into
// this fixture, so TearDown has to put the earlier one back before the fixture is destroyed.
class WorldOnScreenLevelLights : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_PreviousListener = LogManager::getDefaultLog()->setListener([this](const LogEntry& p_Entry) {
      if (p_Entry.level == 3)
        m_Lines.push_back(std::string(p_Entry.text.c_str()));
    });
  }
  void TearDown() override { LogManager::getDefaultLog()->setListener(m_PreviousListener); }
  // Null stands both for an object the level lacks and for one without a light, so a test that
  // needs to tell them apart looks up the object as well.
  const LightComponent* lightOf(const Level& p_Level, const char* p_Object) const
  {
    const GameObject* object = p_Level.getByName(Name32(p_Object));
    return object != nullptr ? object->findComponent<LightComponent>() : nullptr;
  }

  Tessel::Testing::TemporaryDataRoot m_Data;
  Log::Listener m_PreviousListener;
  std::vector<std::string> m_Lines;
};

// A level object's "light" gives it a light component with the entry's values; a bad entry is
// reported once and the object is placed without a light.
TEST_F(WorldOnScreenLevelLights, LevelObjectsCarryTheLightsTheirEntriesGive)
{
  m_Data.writeLevel("lit_level", R"({"objects": [
    {"name": "lamp_point", "position": [0, 200, 0], "light": {"color": [1, 0.5, 0.25], "intensity": 30, "radius": 700}},
    {"name": "lamp_spot", "light": {"type": "spot", "direction": [0, 0, 2], "on": false}},
    {"name": "lamp_sun", "light": {"type": "sun"}},
    {"name": "lamp_bad_color", "light": {"color": [1, "red", 0]}},
    {"name": "lamp_bad_switch", "light": {"on": "yes"}},
    {"name": "lamp_not_an_object", "light": 5}]})");
  // The level bears the name the file was written under, as load is given nothing but the level to
  // find its content by.
  Ptr<Level> owned(new Level(Name32("lit_level")));
  Level& level = *owned;
  EXPECT_EQ(LevelContent::load(level), 6u) << "an object with a bad light was not placed";
  const LightComponent* point = lightOf(level, "lamp_point");
  ASSERT_NE(point, nullptr);
  // The entry names no type, so point is the default.
  EXPECT_EQ(point->getLightType(), LightComponent::Type::kPoint);
  EXPECT_EQ(point->getColor(), glm::vec3(1.0f, 0.5f, 0.25f));
  EXPECT_EQ(point->getIntensity(), 30.0f);
  EXPECT_EQ(point->getRadius(), 700.0f);
  EXPECT_TRUE(point->isShining());
  EXPECT_EQ(point->getWorldPosition(), glm::vec3(0.0f, 200.0f, 0.0f));
  const LightComponent* spot = lightOf(level, "lamp_spot");
  ASSERT_NE(spot, nullptr);
  EXPECT_EQ(spot->getLightType(), LightComponent::Type::kSpot);
  EXPECT_EQ(spot->getDirection(), glm::vec3(0.0f, 0.0f, 1.0f));
  // Switched off is not the same as refused: the component is there with its values and merely
  // disabled.
  EXPECT_FALSE(spot->isEnabled());
  // Four ways to be refused: a sun, which an object can't carry, a colour with a word among its
  // numbers, a switch that is not true or false, and a light that is no JSON object.
  for (const char* bad : {"lamp_sun", "lamp_bad_color", "lamp_bad_switch", "lamp_not_an_object"})
  {
    EXPECT_NE(level.getByName(Name32(bad)), nullptr) << bad;
    EXPECT_EQ(lightOf(level, bad), nullptr) << bad;
  }
  size_t reports = 0u;
  // Counts only the reports about object lights, so other level-3 lines don't disturb the total of
  // one for each of the four bad entries.
  for (const std::string& line : m_Lines)
    reports += line.find("light of the level object") != std::string::npos ? 1u : 0u;
  EXPECT_EQ(reports, 4u);
}
} // namespace
