#include "TesselUIImageSetManager.h"

#include "renderer/support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

using Tessel::Foundation::Name32;
using Tessel::UI::ImageSet;
using Tessel::UI::ImageSetManager;

TEST(EngineImageSets, UnknownNamesFallBackToTheDefaultSetOnlyWhenAsked)
{
  ImageSetManager::clearImageSets();
  Tessel::Renderer::Testing::TemporaryDirectory directory("tessel-image-sets");
  const std::string items = directory.writeFile(
      "items.json", R"({"name": "image_sets_items", "texture": "items.png", "images": {"medkit": [0, 0, 32, 32]}})");
  ASSERT_TRUE(ImageSet::loadFromFile(items.c_str()));

  const ImageSet* found = ImageSetManager::findObjectByName(Name32("image_sets_items"), false);
  ASSERT_NE(found, nullptr);
  EXPECT_NE(found->getImageByName(Name32("medkit")), nullptr);
  EXPECT_EQ(ImageSetManager::findObjectByName(Name32("image_sets_missing"), false), nullptr);

  // Until a file names the default set it is empty, but it is there for callers that ask for it.
  const ImageSet* fallback = ImageSetManager::findObjectByName(Name32("image_sets_missing"), true);
  ASSERT_NE(fallback, nullptr);
  EXPECT_EQ(fallback->getName(), ImageSetManager::kDefaultSetName);
  EXPECT_EQ(fallback->getImageCount(), 0u);

  const std::string defaults =
      directory.writeFile("default.json", R"({"name": "default", "images": {"blank": [0, 0, 4, 4]}})");
  ASSERT_TRUE(ImageSet::loadFromFile(defaults.c_str()));
  fallback = ImageSetManager::findObjectByName(Name32("image_sets_missing"), true);
  ASSERT_NE(fallback, nullptr);
  EXPECT_NE(fallback->getImageByName(Name32("blank")), nullptr) << "the loaded default set is the fallback";
  ImageSetManager::clearImageSets();
}
