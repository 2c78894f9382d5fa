// The AR hints with the game's own data: the demo level's beacon, placed from the level's content
// file with its component settings, is collected when a main game state activates and takes the
// first panel of its look on the shipped AR hint sheet in the next hint update.

#include "VTHardCodedGameplayDisplayWorld.h"

#include "TesselCoreInterpolator.h"
#include "TesselCoreLevelContent.h"
#include "VTApplicationModule.h"
#include "VTHintComponents.h"

#include <gtest/gtest.h>

#include <string>

namespace gameplay_letter_ar_hints_test
{
using namespace GameplayDisplayTest;

TEST(GameplayLetterARHints, TheDemoLevelsBeaconTakesAShippedPanelOnceAMainStateActivates)
{
  DisplayWorld world;
  HardCodedGameplay& gameplay = *world.gameplay;
  // The application's start registers the game's component types, the AR hint's among them.
  auto* module = dynamic_cast<Vantrel::VantrelAppModule*>(Application::getInstance()->getApplicationModule());
  ASSERT_NE(module, nullptr);
  module->registerFactories();
  Shape* sheet = ShapeManager::getInstance()->createShapeFromFile(Name32("sheet_ar_hints"));
  ASSERT_NE(sheet, nullptr);
  world.setMainLevel(Name32("ui_demo"));
  Level& level = world.level();
  Ptr<GameObject> camera(new GameObject(Name32("ar_hint_test_camera")));
  level.addObject(camera);
  level.setActiveCamera(camera.get());
  ASSERT_GT(LevelContent::load(level), 0u);
  GameObject* beacon = level.getByName(Name32("demo_ar_hint_beacon"));
  ASSERT_NE(beacon, nullptr);

  gameplay.updateARHints(1.0f / 30.0f);
  for (uint32_t i = 0u; i < HardCodedGameplay::kARHintSlotCount; ++i)
    EXPECT_FALSE(ShapeManager::getInstance()->getShapeByName(Name32(("panel_ar_hint_parent" + std::to_string(i)).c_str()))->isVisible())
        << "before the activation collects the hints: panel " << i;

  gameplay.onMainGameStateActivated();
  level.cacheCameraDistances();
  gameplay.updateARHints(1.0f / 30.0f);
  for (uint32_t i = 0u; i < HardCodedGameplay::kARHintSlotCount; ++i)
  {
    const Shape* panel = ShapeManager::getInstance()->getShapeByName(Name32(("panel_ar_hint_parent" + std::to_string(i)).c_str()));
    ASSERT_NE(panel, nullptr) << i;
    EXPECT_EQ(panel->isVisible(), i == 0u) << "only the first panel of the beacon's look: panel " << i;
  }
  const Shape* panel = ShapeManager::getInstance()->getShapeByName(Name32("panel_ar_hint_parent0"));
  EXPECT_EQ(panel->getParentGameObjectName(), beacon->getName());
  const glm::vec3 expected = beacon->getWorldPosition() + beacon->getWorldOrientation() * glm::vec3(0.0f, 160.0f, 0.0f);
  EXPECT_NEAR(panel->getPosition3D().x, expected.x, 1e-3f);
  EXPECT_NEAR(panel->getPosition3D().y, expected.y, 1e-3f);
  EXPECT_NEAR(panel->getPosition3D().z, expected.z, 1e-3f);

  std::vector<Shape*> all;
  sheet->collectDescendants(all);
  for (Shape* shape : all)
    InterpolatorManager::getInstance()->stopAll(shape);
  for (Vantrel::ARHintSlot& slot : gameplay.m_ARHintSlots)
    slot.component.reset();
  ShapeManager::getInstance()->removeShape(sheet);
  // The item data types go with the module, as at the game's end; the component types stay.
  for (const char* key : {"ItemDataWeapon", "ItemDataShield", "ItemDataArmorPiece", "ItemDataImplant", "ItemDataConstructionPlan",
                          "ItemDataDroneModule"})
    ItemType::ms_ItemTypeAdditionalDataProvider.removeFactory(Name32(key));
  for (const char* key : {"ItemDataWeapon", "ItemDataImplant"})
    ItemInstance::ms_ItemInstanceAdditionalDataProvider.removeFactory(Name32(key));
}
} // namespace gameplay_letter_ar_hints_test
