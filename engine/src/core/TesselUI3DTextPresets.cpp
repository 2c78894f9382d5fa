/*
 * Reads named text styles from JSON into one table shared by the process and applies them to text
 * components. A load builds a separate map and moves it into the table once the whole file has
 * passed, so a rejected file leaves the earlier presets in place. Entries are keyed by the Name32
 * hash of their name, which lookups use as well. The table has no lock, so loading or clearing
 * must not overlap a lookup on another thread.
 */
#include "TesselUI3DTextPresets.h"

#include "TesselCoreLog.h"
#include "TesselFoundationGlobals.h"
#include "TesselFoundationJsonUtil.h"
#include "TesselUI3DShape.h"

#include <filesystem>
#include <map>
#include <string>

namespace Tessel::UI3D::TextPresets
{
namespace
{
#define TESSEL_TEXT_PRESETS_LOG(p_Level, p_Text) \
  Core::LogManager::getDefaultLog()->logMessage(__FILE__, __func__, __LINE__, p_Level, p_Text)

std::map<uint32_t, Preset>& presets()
{
  static std::map<uint32_t, Preset> s_Presets;
  return s_Presets;
}

// One preset's members; false with the reason for a malformed one.
bool readPreset(const rapidjson::Value& p_Value, Preset& p_Preset, std::string& p_Reason)
{
  if (!p_Value.IsObject())
  {
    // Reasons are worded as predicates because load appends them to the preset's name, as in "The
    // text preset 'title' of 'a.json' is not an object".
    p_Reason = "is not an object";
    return false;
  }
  for (auto member = p_Value.MemberBegin(); member != p_Value.MemberEnd(); ++member)
  {
    const std::string key = member->name.GetString();
    const rapidjson::Value& value = member->value;
    if (key == "fontSize")
    {
      // The negated comparison turns away NaN too, which a plain <= 0.0 test would let through;
      // 512 itself is accepted.
      if (!value.IsNumber() || !(value.GetDouble() > 0.0) || value.GetDouble() > 512.0)
      {
        p_Reason = "has a fontSize outside (0, 512] pixels";
        return false;
      }
      p_Preset.fontSize = static_cast<float>(value.GetDouble());
    }
    else if (key == "color")
    {
      if (!value.IsArray() || value.Size() != 4u)
      {
        p_Reason = "has a color that is not four numbers";
        return false;
      }
      glm::vec4 color(0.0f);
      for (rapidjson::SizeType i = 0u; i < 4u; ++i)
      {
        if (!value[i].IsNumber() || value[i].GetDouble() < 0.0 || value[i].GetDouble() > 1.0)
        {
          p_Reason = "has a color component outside 0 to 1";
          return false;
        }
        color[static_cast<glm::length_t>(i)] = static_cast<float>(value[i].GetDouble());
      }
      p_Preset.color = color;
    }
    else
    {
      // An unknown member fails the preset, so a misspelt key is reported instead of being
      // silently ignored.
      p_Reason = "has the unknown member '" + key + "'";
      return false;
    }
  }
  return true;
}
} // namespace

int32_t load(const Foundation::String& p_Path)
{
  rapidjson::Document document;
  std::string reason;
  if (!Foundation::JsonUtil::loadFromFile(document, p_Path.c_str(), &reason))
  {
    TESSEL_TEXT_PRESETS_LOG(2, "Could not read the text presets '" + p_Path + "': " + reason.c_str());
    return -1;
  }
  // The order matters: HasMember needs an object, and operator[] needs the member to exist.
  if (!document.IsObject() || !document.HasMember("presets") || !document["presets"].IsObject())
  {
    TESSEL_TEXT_PRESETS_LOG(2, "The text presets '" + p_Path + "' hold no object \"presets\"");
    return -1;
  }
  // Checked whole before any is taken, as a string table is.
  std::map<uint32_t, Preset> read;
  const rapidjson::Value& list = document["presets"];
  for (auto member = list.MemberBegin(); member != list.MemberEnd(); ++member)
  {
    Preset preset;
    if (!readPreset(member->value, preset, reason))
    {
      TESSEL_TEXT_PRESETS_LOG(2, "The text preset '" + Foundation::String(member->name.GetString()) + "' of '" + p_Path +
                                     "' " + reason.c_str());
      return -1;
    }
    // A name listed twice keeps its last entry and counts once in the returned total.
    read[Foundation::Name32(member->name.GetString()).getHash()] = preset;
  }
  // The old entries are destroyed here, so pointers obtained from find before a load must not be
  // used after it.
  presets() = std::move(read);
  return static_cast<int32_t>(presets().size());
}

int32_t loadDefault()
{
  const Foundation::String path =
      Foundation::Globals::getGlobalStringID(Foundation::Globals::kGlobalStringDataRoot) + "ui/text_presets.json";
  // With the error_code overload a failed lookup gives false instead of throwing. A missing file
  // empties the table and returns 0, whereas load would return -1 and keep the old presets.
  std::error_code error;
  if (!std::filesystem::is_regular_file(path.c_str(), error))
  {
    clear();
    return 0;
  }
  return load(path);
}

void clear() { presets().clear(); }

const Preset* find(Foundation::Name32 p_Name)
{
  const auto found = presets().find(p_Name.getHash());
  return found != presets().end() ? &found->second : nullptr;
}

void apply(TextComponent& p_Text, Foundation::Name32 p_Name)
{
  const Preset* preset = find(p_Name);
  if (preset == nullptr)
    return;
  // Both members are optional: a preset with just a color leaves the text's font size alone.
  if (preset->fontSize)
    p_Text.setFontSize(*preset->fontSize);
  if (preset->color)
    p_Text.setColorTextPass0(*preset->color);
}
} // namespace Tessel::UI3D::TextPresets
