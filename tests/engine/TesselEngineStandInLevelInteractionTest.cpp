// A level's data makes hold interactions: the amount to fill, the fill rate, the resource the
// hold consumes and the walk to the attach point reach the interaction component that the
// key-driven state's hold reads, and the game action the interaction runs is named by its type
// name; a bad value leaves the whole block out.

#include "TesselCoreInteractionComponent.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLevelContent.h"
#include "TesselCoreLightComponent.h"
#include "TesselCoreLog.h"
#include "TesselCoreSpecialGameplayObjectsManager.h"
#include "TesselEngineDataRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;

TEST(StandInLevelInteraction, HoldSettingsComeFromTheLevelData)
{
  Tessel::Testing::TemporaryDataRoot root;
  root.writeLevel("hold_settings", R"({"objects": [
    {"name": "generator", "components": ["Node", "Interaction"],
     "interaction": {"hintFlags": 2, "holdDuration": 40, "fillRate": 20.5, "resourceName": "Energy", "moveToAttachPoint": true,
                     "gameAction": "ShowPlayerProfile"}},
    {"name": "plain", "components": ["Node", "Interaction"], "interaction": {"hintFlags": 2}},
    {"name": "negative_amount", "components": ["Node", "Interaction"], "interaction": {"hintFlags": 2, "holdDuration": -1}},
    {"name": "zero_rate", "components": ["Node", "Interaction"], "interaction": {"hintFlags": 2, "holdDuration": 5, "fillRate": 0}},
    {"name": "numeric_resource", "components": ["Node", "Interaction"], "interaction": {"hintFlags": 2, "resourceName": 7}},
    {"name": "text_move", "components": ["Node", "Interaction"], "interaction": {"hintFlags": 2, "moveToAttachPoint": "yes"}},
    {"name": "numeric_action", "components": ["Node", "Interaction"], "interaction": {"hintFlags": 2, "gameAction": 7}}]})");
  Ptr<Level> level(new Level(Name32("hold_settings")));
  ASSERT_EQ(LevelContent::load(*level), 7u);

  const InteractionComponent* generator = level->getByName(Name32("generator"))->findComponent<InteractionComponent>();
  ASSERT_NE(generator, nullptr);
  EXPECT_FLOAT_EQ(generator->holdDuration, 40.0f);
  EXPECT_FLOAT_EQ(generator->fillRate, 20.5f);
  EXPECT_EQ(generator->resourceName, Name32("Energy"));
  EXPECT_TRUE(generator->moveToAttachPoint);
  EXPECT_FLOAT_EQ(generator->holdProgress, 0.0f);
  EXPECT_EQ(generator->hintFlags, 2u);
  ASSERT_NE(generator->getDefaultGameActionData(), nullptr);
  EXPECT_EQ(generator->getDefaultGameActionData()->getTypeName(), Name32("ShowPlayerProfile"));

  // Without hold keys an interaction stays instant, as before.
  const InteractionComponent* plain = level->getByName(Name32("plain"))->findComponent<InteractionComponent>();
  EXPECT_FLOAT_EQ(plain->holdDuration, 0.0f);
  EXPECT_FLOAT_EQ(plain->fillRate, 1.0f);
  EXPECT_FALSE(plain->resourceName.valid());
  EXPECT_FALSE(plain->moveToAttachPoint);
  EXPECT_EQ(plain->hintFlags, 2u);
  EXPECT_EQ(plain->getDefaultGameActionData(), nullptr);

  for (const char* name : {"negative_amount", "zero_rate", "numeric_resource", "text_move", "numeric_action"})
  {
    const InteractionComponent* bad = level->getByName(Name32(name))->findComponent<InteractionComponent>();
    ASSERT_NE(bad, nullptr) << name;
    EXPECT_EQ(bad->hintFlags, 0u) << name;
    EXPECT_FLOAT_EQ(bad->holdDuration, 0.0f) << name;
    EXPECT_FLOAT_EQ(bad->fillRate, 1.0f) << name;
    EXPECT_FALSE(bad->resourceName.valid()) << name;
  }
}

// An object the game spawns from its description (another player's banner) takes the same
// interaction block as a level's object: the game action its use runs among it. A malformed block
// is reported and left out whole.
TEST(StandInLevelInteraction, AnObjectDescriptionGivesItsInteractionItsAction)
{
  std::vector<std::string> reports;
  auto previous = LogManager::getDefaultLog()->setListener(
      [&reports](const LogEntry& p_Entry) { reports.emplace_back(p_Entry.text.c_str()); });
  rapidjson::Document descriptions;
  descriptions.Parse(R"({"objects": [
    {"name": "touchable", "components": ["Node", "Interaction"],
     "interaction": {"hotspot": [0.0, 120.0, 0.0], "hintFlags": 2, "gameAction": "ShowPlayerProfile"}},
    {"name": "garbled", "components": ["Node", "Interaction"], "interaction": {"hintFlags": 2, "gameAction": 7}}]})");
  ASSERT_TRUE(SpecialGameplayObjectsManager::load(descriptions));
  LogManager::getDefaultLog()->setListener(previous);

  const Ptr<GameObject> touchable = SpecialGameplayObjectsManager::createObject(
      *SpecialGameplayObjectsManager::getObjectDesc(Name32("touchable")));
  const InteractionComponent* interaction = touchable->findComponent<InteractionComponent>();
  ASSERT_NE(interaction, nullptr);
  ASSERT_NE(interaction->getDefaultGameActionData(), nullptr);
  EXPECT_EQ(interaction->getDefaultGameActionData()->getTypeName(), Name32("ShowPlayerProfile"));
  EXPECT_EQ(interaction->getInteractorHotspotOffset(), glm::vec3(0.0f, 120.0f, 0.0f));
  EXPECT_EQ(interaction->hintFlags, 2u);

  const Ptr<GameObject> garbled =
      SpecialGameplayObjectsManager::createObject(*SpecialGameplayObjectsManager::getObjectDesc(Name32("garbled")));
  EXPECT_EQ(garbled->findComponent<InteractionComponent>()->getDefaultGameActionData(), nullptr);
  EXPECT_EQ(garbled->findComponent<InteractionComponent>()->hintFlags, 0u);
  EXPECT_EQ(std::count(reports.begin(), reports.end(), "The interaction settings of 'garbled' are malformed; they are left out"), 1);
  SpecialGameplayObjectsManager::clear();
}

// "settings" write a listed component's reflected properties from text; a type the object does
// not carry, a property the component does not publish and a value that is no text are left out,
// and the other settings of the same component still apply.
TEST(StandInLevelInteraction, ComponentSettingsReachTheComponentsProperties)
{
  Tessel::Testing::TemporaryDataRoot root;
  root.writeLevel("component_settings", R"({"objects": [
    {"name": "lamp", "components": ["Node", "Light"], "settings": {"Light": {"LightIntensity": "250"}}},
    {"name": "no_light", "components": ["Node"], "settings": {"Light": {"LightIntensity": "250"}}},
    {"name": "unknown_property", "components": ["Node", "Light"], "settings": {"Light": {"NoSuchSetting": "1", "LightIntensity": "30"}}},
    {"name": "number_value", "components": ["Node", "Light"], "settings": {"Light": {"LightIntensity": 5}}},
    {"name": "not_a_table", "components": ["Node", "Light"], "settings": ["Light"]}]})");
  Ptr<Level> level(new Level(Name32("component_settings")));
  ASSERT_EQ(LevelContent::load(*level), 5u);
  const float unset = LightComponent().getIntensity();
  const struct
  {
    const char* object;
    float intensity;
  } cases[] = {{"lamp", 250.0f}, {"unknown_property", 30.0f}, {"number_value", unset}, {"not_a_table", unset}};
  for (const auto& c : cases)
  {
    const LightComponent* light = level->getByName(Name32(c.object))->findComponent<LightComponent>();
    ASSERT_NE(light, nullptr) << c.object;
    EXPECT_FLOAT_EQ(light->getIntensity(), c.intensity) << c.object;
  }
  const GameObject* bare = level->getByName(Name32("no_light"));
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->findComponent<LightComponent>(), nullptr);
}
} // namespace
