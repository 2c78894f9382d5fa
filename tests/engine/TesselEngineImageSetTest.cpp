/*
 * Loads image set JSON files into the static ImageSetManager and checks what can be looked up from
 * them: sets by name, images by name or hash, texture coordinates, and the picture for an input
 * action. Most tests write small files into a temporary directory, pass them to
 * ImageSet::loadFromFile and then ask the manager. The manager is state shared by these tests, so
 * a test that loads sets clears it at its start and again after its last load. The prompt test
 * adds an InputSystem, which joins an action's bound inputs to the pictures that the loaded sets
 * name for them.
 */
#include "TesselCoreInputSystem.h"
#include "TesselCoreLog.h"
#include "TesselUIImageSetManager.h"

#include "renderer/support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <string>
#include <vector>

using Tessel::Foundation::Name32;
using Tessel::UI::ImageSet;
using Tessel::UI::ImageSetManager;

TEST(EngineImageSets, UnknownNamesFallBackToTheDefaultSetOnlyWhenAsked)
{
  // A default set left by an earlier test would spoil the check below that the fallback starts
  // empty.
  ImageSetManager::clearImageSets();
  Tessel::Renderer::Testing::TemporaryDirectory directory("tessel-image-sets");
  // The set is registered under the "name" inside the file, image_sets_items, and not under the
  // file's own name.
  const std::string items = directory.writeFile(
      "items.json", R"({"name": "image_sets_items", "texture": "items.png", "images": {"medkit": [0, 0, 32, 32]}})");
  ASSERT_TRUE(ImageSet::loadFromFile(items.c_str()));

  const ImageSet* found = ImageSetManager::findObjectByName(Name32("image_sets_items"), false);
  ASSERT_NE(found, nullptr);
  EXPECT_NE(found->getImageByName(Name32("medkit")), nullptr);
  // With false as the second argument an unknown name gives null, so a caller can tell a missing
  // set from the default one.
  EXPECT_EQ(ImageSetManager::findObjectByName(Name32("image_sets_missing"), false), nullptr);

  // Until a file names the default set it is empty, but it is there for callers that ask for it.
  const ImageSet* fallback = ImageSetManager::findObjectByName(Name32("image_sets_missing"), true);
  ASSERT_NE(fallback, nullptr);
  EXPECT_EQ(fallback->getName(), ImageSetManager::kDefaultSetName);
  EXPECT_EQ(fallback->getImageCount(), 0u);

  // The name in this file has to equal kDefaultSetName, or the load would add an ordinary set and
  // leave the fallback empty. The file also gives no texture, which does not stop it from loading.
  const std::string defaults =
      directory.writeFile("default.json", R"({"name": "default", "images": {"blank": [0, 0, 4, 4]}})");
  ASSERT_TRUE(ImageSet::loadFromFile(defaults.c_str()));
  // Looked up again instead of reusing the earlier pointer, so the test does not depend on the
  // default set keeping its address across a load.
  fallback = ImageSetManager::findObjectByName(Name32("image_sets_missing"), true);
  ASSERT_NE(fallback, nullptr);
  EXPECT_NE(fallback->getImageByName(Name32("blank")), nullptr) << "the loaded default set is the fallback";
  ImageSetManager::clearImageSets();
}

TEST(EngineImageSets, AnImageCoversItsRectangleOfTheSetsTexture)
{
  // The rectangle is x, y, width and height in texels. On a 128 by 64 texture the minimum is
  // 32/128 and 16/64, both 0.25, and the maximum is (32+32)/128 and (16+16)/64, both 0.5. These
  // fractions are exact in floating point, so plain equality works.
  ImageSet::Image image{Name32("icon"), glm::vec4(32.0f, 16.0f, 32.0f, 16.0f)};
  glm::vec2 min(0.0f);
  glm::vec2 max(0.0f);
  ImageSet::getTextureCoordinates(image, glm::vec2(128.0f, 64.0f), min, max);
  EXPECT_EQ(min, glm::vec2(0.25f, 0.25f));
  EXPECT_EQ(max, glm::vec2(0.5f, 0.5f));
  // A texture whose size is not known yet is taken whole.
  ImageSet::getTextureCoordinates(image, glm::vec2(0.0f), min, max);
  // Both outputs still hold 0.25 and 0.5 from the call before, so this also shows that a zero size
  // writes them and does not just return early.
  EXPECT_EQ(min, glm::vec2(0.0f));
  EXPECT_EQ(max, glm::vec2(1.0f));
}

TEST(EngineImageSets, TheShippedSetsLoadAndNameTheirTextures)
{
  ImageSetManager::clearImageSets();
  // The paths are relative, so the test has to run from the directory that holds media-next. Each
  // file's name must also equal the set name inside it, because the lookup below uses the same
  // string.
  for (const char* name : {"vt_ui_next", "vt_ui_items", "vt_ui_hud", "gui_buttons", "gui_keyboard"})
  {
    ASSERT_TRUE(ImageSet::loadFromFile((std::string("media-next/ui/imagesets/") + name + ".json").c_str())) << name;
    const ImageSet* set = ImageSetManager::findObjectByName(Name32(name), false);
    ASSERT_NE(set, nullptr) << name;
    EXPECT_GT(set->getImageCount(), 0u);
    // The texture name is itself a path from the working directory. Only the file's existence is
    // checked, not that it holds a readable image.
    EXPECT_TRUE(std::filesystem::is_regular_file(set->getTextureName().c_str())) << set->getTextureName().c_str();
  }
  // The menu's fallback item icon and a tier background are among them.
  EXPECT_NE(ImageSetManager::findObjectByName(Name32("vt_ui_items"), false)->getImageByName(Name32(0x7DA830D6u)), nullptr);
  // The lookup result is used without a null check because the loop above has already asserted
  // that both sets are there.
  EXPECT_NE(ImageSetManager::findObjectByName(Name32("vt_ui_next"), false)->getImageByName(Name32("tier3_background_32")), nullptr);
  ImageSetManager::clearImageSets();
}

TEST(EngineImageSets, ABrokenSetFileIsRefusedWholeNamingTheFile)
{
  using Tessel::Core::LogEntry;
  using Tessel::Core::LogManager;
  ImageSetManager::clearImageSets();
  Tessel::Renderer::Testing::TemporaryDirectory directory("tessel-image-sets-bad");
  const std::string good = directory.writeFile(
      "next.json", R"({"name": "image_sets_next", "texture": "next.dds", "images": {"arrow": [0, 0, 8, 8]}})");
  ASSERT_TRUE(ImageSet::loadFromFile(good.c_str()));
  std::vector<std::string> reports;
  // The listener keeps a reference to reports and collects entries of level 3 and up. The listener
  // it replaces is kept so that it can be put back.
  auto previous = LogManager::getDefaultLog()->setListener([&reports](const LogEntry& p_Entry) {
    if (p_Entry.level >= 3)
      reports.push_back(p_Entry.text.c_str());
  });
  // Three ways to fail: valid JSON with a negative width, JSON cut off in the middle, and a path
  // with no file. The first reuses the name of the set already loaded, so a half-applied load
  // would show as a changed arrow rectangle at the end.
  const std::string cases[] = {
      directory.writeFile("bad_rect.json",
                          R"({"name": "image_sets_next", "texture": "next.dds", "images": {"arrow": [0, 0, -8, 8]}})"),
      directory.writeFile("not_json.json", "{\"name\": "),
      (directory.path() / "missing.json").string(),
  };
  for (const std::string& file : cases)
  {
    // Emptied for each file, so the count of 1 below means exactly one report per refused load.
    reports.clear();
    EXPECT_FALSE(ImageSet::loadFromFile(file.c_str())) << file;
    ASSERT_EQ(reports.size(), 1u) << file;
    // The report has to contain the path just as it was passed to loadFromFile.
    EXPECT_NE(reports[0].find(file), std::string::npos) << reports[0];
  }
  // Has to happen before reports goes out of scope, since the listener in place until here writes
  // into it.
  LogManager::getDefaultLog()->setListener(previous);
  // The set loaded before is kept as it was.
  const ImageSet* kept = ImageSetManager::findObjectByName(Name32("image_sets_next"), false);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->getImageByName(Name32("arrow"))->rect, glm::vec4(0.0f, 0.0f, 8.0f, 8.0f));
  ImageSetManager::clearImageSets();
}

// A set file may name an image by its hash alone, written as the engine writes one ("0x" and eight
// hexadecimal digits): the HUD's weapon category icons have no text. Anything else is a text.
TEST(EngineImageSets, AnImageWrittenAsAHashIsThatHash)
{
  ImageSetManager::clearImageSets();
  Tessel::Renderer::Testing::TemporaryDirectory directory("tessel-image-sets");
  // The first two keys have eight hexadecimal digits, one in upper and one in lower case, and are
  // read as hashes. "0x1234567" has seven digits and "0xZZZZZZZZ" has no hexadecimal ones, so both
  // are hashed as text.
  const std::string file = directory.writeFile(
      "hashes.json", R"({"name": "image_sets_hashes", "texture": "hud.png", "images": {"0x2F1BA199": [0, 0, 32, 32],
      "0x1faca41e": [32, 0, 32, 32], "0x1234567": [64, 0, 32, 32], "0xZZZZZZZZ": [96, 0, 32, 32]}})");
  ASSERT_TRUE(ImageSet::loadFromFile(file.c_str()));
  const ImageSet* set = ImageSetManager::findObjectByName(Name32("image_sets_hashes"), false);
  ASSERT_NE(set, nullptr);
  // Every image has its own x, so a match on x proves that the name led to the right image and not
  // merely to some image.
  const struct
  {
    Name32 name;
    float x;
  } cases[] = {{Name32(0x2F1BA199u), 0.0f}, {Name32(0x1FACA41Eu), 32.0f}, {Name32("0x1234567"), 64.0f}, {Name32("0xZZZZZZZZ"), 96.0f}};
  for (const auto& c : cases)
  {
    const ImageSet::Image* image = set->getImageByName(c.name);
    // Labelled by hash, because a name built from a bare number has no text to print.
    ASSERT_NE(image, nullptr) << c.name.toHexString().c_str();
    EXPECT_EQ(image->rect.x, c.x) << c.name.toHexString().c_str();
  }
  ImageSetManager::clearImageSets();
}

// A prompt shows the picture of the input bound to its action for the device in use: the sets
// name the inputs their images show, the active binding set the inputs of the action, and an
// action given its own picture keeps it.
TEST(EngineImageSets, IngameMenuLetterAPromptShowsThePictureOfTheInputBoundForTheDeviceInUse)
{
  ImageSetManager::clearImageSets();
  Tessel::Renderer::Testing::TemporaryDirectory directory("tessel-image-sets");
  // "inputs" maps an input to an image of the same set. key_return maps to key_enter, so the two
  // names need not match.
  const std::string keys = directory.writeFile(
      "keys.json", R"({"name": "prompt_keys", "images": {"key_x": [0, 0, 32, 32], "key_enter": [32, 0, 32, 32]},
      "inputs": {"key_x": "key_x", "key_return": "key_enter"}})");
  const std::string buttons = directory.writeFile(
      "buttons.json", R"({"name": "prompt_buttons", "images": {"btn_y_64": [0, 0, 32, 32]}, "inputs": {"pad_y": "btn_y_64"}})");
  ASSERT_TRUE(ImageSet::loadFromFile(keys.c_str()));
  ASSERT_TRUE(ImageSet::loadFromFile(buttons.c_str()));

  Tessel::Core::Next::InputSystem input;
  rapidjson::Document set;
  set.Parse(R"({"actions": [{"action": "switch", "category": "menu", "inputs": ["key_x", "pad_y"]},
                            {"action": "confirm", "category": "menu", "inputs": ["key_return"]},
                            {"action": "back", "category": "menu", "inputs": ["key_backspace", "pad_b"]},
                            {"action": "own", "category": "menu", "inputs": ["key_x"]}]})");
  ASSERT_TRUE(input.setActiveInputActionBindingSet(set, Name32("Prompts"), true, true));
  // "own" is also bound to key_x, which has a picture in prompt_keys. The picture given here must
  // win over that one, even with the keyboard in use.
  input.setBindingImagery(Name32("own"), Name32("prompt_buttons"), Name32("btn_y_64"));
  const struct
  {
    const char* label;
    const char* action;
    // 0 stands for the keyboard and 2 for the pad, as the labels of the cases show.
    uint32_t device;
    const char* set; // nullptr: no picture
    const char* image;
  } cases[] = {
      {"keyboard: the key of the action", "switch", 0u, "prompt_keys", "key_x"},
      {"pad: the pad's button of the same action", "switch", 2u, "prompt_buttons", "btn_y_64"},
      {"an input shown by an image of another name", "confirm", 0u, "prompt_keys", "key_enter"},
      {"the pad in use, the action bound to a key alone", "confirm", 2u, nullptr, nullptr},
      {"inputs without pictures", "back", 0u, nullptr, nullptr},
      {"inputs without pictures, pad", "back", 2u, nullptr, nullptr},
      {"an unknown action", "nothing", 0u, nullptr, nullptr},
      {"the action's own picture before its key's", "own", 0u, "prompt_buttons", "btn_y_64"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.label);
    // The device changes while the binding set stays active, so the picture is chosen at each
    // query and not fixed when the bindings are set.
    input.setInputDeviceTypeUsedLast(c.device);
    // Filled with a marker so that a result has to be written by the call. For the tag the marker
    // also shows that a failed call leaves the output alone.
    Name32 imageSet("untouched");
    Name32 image("untouched");
    Tessel::Foundation::String tag("untouched");
    const bool found = input.queryBindingImagery(Name32(c.action), imageSet, image, 2u, false);
    EXPECT_EQ(found, c.set != nullptr);
    // The tag call must succeed and fail exactly where the query does.
    EXPECT_EQ(input.generateBindingImageryTag(Name32(c.action), tag, 2u, 1.5f), c.set != nullptr);
    if (c.set == nullptr)
    {
      EXPECT_EQ(std::string(tag.c_str()), "untouched");
      continue;
    }
    EXPECT_EQ(imageSet, Name32(c.set));
    EXPECT_EQ(image, Name32(c.image));
    // For "switch" on the keyboard this is an img tag with image=prompt_keys:key_x and scale=1.5,
    // so the scale is printed without trailing zeros.
    EXPECT_EQ(std::string(tag.c_str()), std::string("<img image=") + c.set + ":" + c.image + " scale=1.5>");
  }

  // A set naming an image it lacks for an input is refused whole; clearing the sets forgets
  // the inputs' pictures.
  const std::string broken = directory.writeFile(
      "broken.json", R"({"name": "prompt_broken", "images": {"key_q": [0, 0, 32, 32]}, "inputs": {"key_w": "key_w"}})");
  // The input key_w points to an image key_w, but the set only has key_q. The next line checks
  // that nothing of the set was registered.
  EXPECT_FALSE(ImageSet::loadFromFile(broken.c_str()));
  EXPECT_EQ(ImageSetManager::findObjectByName(Name32("prompt_broken"), false), nullptr);
  ImageSetManager::clearImageSets();
  // "switch" had a picture for this device in the cases above, so the failure below can only come
  // from clearing the sets.
  input.setInputDeviceTypeUsedLast(0u);
  Name32 imageSet;
  Name32 image;
  EXPECT_FALSE(input.queryBindingImagery(Name32("switch"), imageSet, image, 2u, false));
}
