/*
 * Loads named image sets from JSON, keeps them in one map shared by the whole program, and
 * converts an image's pixel rectangle to texture coordinates. loadFromFile() builds and checks a
 * set in a local object, then copies it into the map and last of all tells the input system which
 * images stand for which inputs, so a refused file changes neither. Clearing the sets clears that
 * input imagery as well.
 */
#include "TesselUIImageSet.h"

#include "TesselCoreApplication.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreLog.h"
#include "TesselFoundationJsonUtil.h"
#include "TesselUIImageSetManager.h"

#include <rapidjson/document.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace Tessel::UI
{
namespace
{
// Built on first use, so it is ready even for a caller that runs during static initialization.
// Each set has its own allocation, and its address holds until the map is cleared.
std::map<Foundation::Name32, std::unique_ptr<ImageSet>>& sets()
{
  static std::map<Foundation::Name32, std::unique_ptr<ImageSet>> s_Sets;
  return s_Sets;
}

void reportBadFile(const Foundation::String& p_Path, const char* p_Reason)
{
  // The logged line is the one here whichever check failed, so p_Reason has to tell the cases
  // apart.
  Core::LogManager::getDefaultLog()->logMessage(__FILE__, "Tessel::UI::ImageSet::loadFromFile", __LINE__, 3,
                                                "Image set '" + p_Path + "' refused: " + p_Reason);
}

bool readRect(const rapidjson::Value& p_Value, glm::vec4& p_Rect)
{
  if (!p_Value.IsArray() || p_Value.Size() != 4u)
    return false;
  for (rapidjson::SizeType i = 0u; i < 4u; ++i)
  {
    // The type is tested first because GetDouble() may only be called on a number. Elements are
    // stored as they pass: [10, 20, -1, 5] returns false with 10 and 20 already in p_Rect.
    if (!p_Value[i].IsNumber() || !std::isfinite(p_Value[i].GetDouble()) || p_Value[i].GetDouble() < 0.0)
      return false;
    p_Rect[static_cast<int>(i)] = static_cast<float>(p_Value[i].GetDouble());
  }
  return true;
}
} // namespace

const ImageSet::Image* ImageSet::getImageByName(Foundation::Name32 p_Image) const
{
  const auto found = m_Images.find(p_Image);
  return found != m_Images.end() ? &found->second : nullptr;
}

// The rectangle is x, y, width, height in pixels. For (64, 32, 128, 64) on a 256 x 128 texture,
// p_Min is (0.25, 0.25) and p_Max is (0.75, 0.75).
void ImageSet::getTextureCoordinates(const Image& p_Image, const glm::vec2& p_TextureSize, glm::vec2& p_Min, glm::vec2& p_Max)
{
  // Written as negated comparisons so that NaN is caught along with zero and negative sizes. The
  // result is then the whole texture instead of a division by zero.
  if (!(p_TextureSize.x > 0.0f) || !(p_TextureSize.y > 0.0f))
  {
    p_Min = glm::vec2(0.0f);
    p_Max = glm::vec2(1.0f);
    return;
  }
  p_Min = glm::vec2(p_Image.rect.x, p_Image.rect.y) / p_TextureSize;
  p_Max = glm::vec2(p_Image.rect.x + p_Image.rect.z, p_Image.rect.y + p_Image.rect.w) / p_TextureSize;
}

bool ImageSet::loadFromFile(const Foundation::String& p_Path)
{
  rapidjson::Document document;
  if (!Foundation::JsonUtil::loadFromFile(p_Path.c_str(), document))
  {
    reportBadFile(p_Path, "the file cannot be read or parsed");
    return false;
  }
  // The order counts: HasMember() needs an object and GetStringLength() a string, so each test
  // protects the next.
  if (!document.IsObject() || !document.HasMember("name") || !document["name"].IsString() ||
      document["name"].GetStringLength() == 0u)
  {
    reportBadFile(p_Path, "no \"name\" text");
    return false;
  }
  if (!document.HasMember("images") || !document["images"].IsObject())
  {
    reportBadFile(p_Path, "no \"images\" object");
    return false;
  }
  // Checked whole before anything is kept.
  // A set known only by its hash is named by it ("0x" and eight hexadecimal digits).
  ImageSet loaded(Foundation::Name32::fromText(document["name"].GetString()));
  // Optional: without the member the set keeps the texture name it was constructed with.
  if (document.HasMember("texture"))
  {
    if (!document["texture"].IsString())
    {
      reportBadFile(p_Path, "\"texture\" is not a text");
      return false;
    }
    loaded.setTextureName(document["texture"].GetString());
  }
  for (auto it = document["images"].MemberBegin(); it != document["images"].MemberEnd(); ++it)
  {
    glm::vec4 rect(0.0f);
    if (!readRect(it->value, rect))
    {
      reportBadFile(p_Path, "an image is not [x, y, width, height] of non-negative numbers");
      return false;
    }
    loaded.addImage(Foundation::Name32::fromText(it->name.GetString()), rect);
  }
  // The inputs the set's images show in prompts: {"pad_a": "btn_a_64", ...}, each naming an
  // image of the set.
  std::vector<std::pair<Foundation::String, Foundation::Name32>> inputs;
  if (document.HasMember("inputs"))
  {
    const rapidjson::Value& shown = document["inputs"];
    if (!shown.IsObject())
    {
      reportBadFile(p_Path, "\"inputs\" is not an object");
      return false;
    }
    for (auto it = shown.MemberBegin(); it != shown.MemberEnd(); ++it)
    {
      // The lookup goes to the local set, so the images must be read before the inputs. Accepted
      // pairs wait in the vector; registering them at once would leave the first two in place when
      // a third is refused.
      if (!it->value.IsString() || loaded.getImageByName(Foundation::Name32::fromText(it->value.GetString())) == nullptr)
      {
        reportBadFile(p_Path, "an input does not name an image of the set");
        return false;
      }
      inputs.emplace_back(it->name.GetString(), Foundation::Name32::fromText(it->value.GetString()));
    }
  }
  // Assigns into the existing set when the name is already known, so a second file of that name
  // replaces the content while pointers to the set stay valid.
  ImageSetManager::addImageSet(loaded.getName()) = loaded;
  for (const auto& [input, image] : inputs)
    Core::Next::InputSystem::setInputImagery(input, loaded.getName(), image);
  return true;
}

ImageSet* ImageSetManager::findObjectByName(Foundation::Name32 p_Name, bool p_FallBackToDefault)
{
  const auto found = sets().find(p_Name);
  if (found != sets().end())
    return found->second.get();
  // With the fallback the result is never null: a default set that does not exist yet is created
  // empty. Without it, a miss adds nothing to the map.
  return p_FallBackToDefault ? &addImageSet(kDefaultSetName) : nullptr;
}

ImageSet& ImageSetManager::addImageSet(Foundation::Name32 p_Name)
{
  // A reference to the map's slot: operator[] adds a null pointer for a new name, and the
  // assignment below fills it in place.
  std::unique_ptr<ImageSet>& set = sets()[p_Name];
  if (!set)
    set = std::make_unique<ImageSet>(p_Name);
  return *set;
}

void ImageSetManager::clearImageSets()
{
  // Destroys the sets, so pointers from findObjectByName() and references from addImageSet() must
  // not be used afterwards.
  sets().clear();
  Core::Next::InputSystem::clearInputImagery();
}
} // namespace Tessel::UI

namespace Tessel::GUI
{
Foundation::Name32 ImageSetManager::getImageSelectorHint() const
{
  const Core::Application* application = Core::Application::getInstancePtr();
  // Without an application the hint is a default-constructed name.
  return application != nullptr ? application->getImageSetSelectorHint() : Foundation::Name32();
}
} // namespace Tessel::GUI
