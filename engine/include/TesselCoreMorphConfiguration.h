#pragma once
// The morph configurations of the game's data ("bin/MorphConfigurationManager.bin"):
//   {"configurations": [{"name": n, "template": n, "blueprints": [n, ...],
//                        "hairTint": [r, g, b, a], "skinTint": [...], "eyeTint": [...],
//                        "eyebrowTint": [...]}, ...]}
// A configuration is a head recipe: the template mesh it morphs, the configuration each of its
// shape features takes its weights from (its blueprints, by feature position) and the tints it
// dresses the head in. Names may be "0x" hashes; a missing tint is white. The manager keeps
// them by name for the rest of the run; a name declared twice keeps its first declaration, and
// a malformed entry is reported in the default log and skipped.

#include "TesselCoreSingleton.h"
#include "TesselFoundationName32.h"
#include "TesselFoundationStringUtil.h"

#include <glm/vec4.hpp>
#include <rapidjson/document.h>

#include <cstdint>
#include <map>
#include <vector>

namespace Tessel::Core
{
class MorphConfiguration
{
public:
  MorphConfiguration() = default;
  explicit MorphConfiguration(Foundation::Name32 p_Name) : m_Name(p_Name) {}

  Foundation::Name32 getName() const { return m_Name; }
  // The template mesh the configuration morphs (the female and male heads differ in it).
  Foundation::Name32 getTemplateName() const { return m_TemplateName; }
  // The configuration shape feature p_Index takes its weights from; blank past the list.
  Foundation::Name32 getBlueprintName(uint32_t p_Index) const
  {
    return p_Index < m_BlueprintNames.size() ? m_BlueprintNames[p_Index] : Foundation::Name32::Blank;
  }
  uint32_t getBlueprintCount() const { return static_cast<uint32_t>(m_BlueprintNames.size()); }
  const glm::vec4& getHairTint() const { return m_HairTint; }
  const glm::vec4& getSkinTint() const { return m_SkinTint; }
  const glm::vec4& getEyeTint() const { return m_EyeTint; }
  const glm::vec4& getEyebrowTint() const { return m_EyebrowTint; }

  // Reads one entry of the data file; false (and the configuration unchanged) when it has no
  // name or a member of the wrong type.
  bool initFromData(const rapidjson::Value& p_Entry);

private:
  Foundation::Name32 m_Name;
  Foundation::Name32 m_TemplateName;
  std::vector<Foundation::Name32> m_BlueprintNames;
  glm::vec4 m_HairTint{1.0f};
  glm::vec4 m_SkinTint{1.0f};
  glm::vec4 m_EyeTint{1.0f};
  glm::vec4 m_EyebrowTint{1.0f};
};

// Made by the application before the game module starts; the module loads the data file.
class MorphConfigurationManager : public Singleton<MorphConfigurationManager>
{
public:
  static constexpr const char* kDataFileName = "MorphConfigurationManager.bin";

  // Takes the document's configurations; p_Source names the file in reports. The count taken.
  uint32_t load(const rapidjson::Value& p_Document, const Foundation::String& p_Source);
  // Null for a name the data did not declare.
  const MorphConfiguration* getByName(Foundation::Name32 p_Name) const;
  uint32_t getCount() const { return static_cast<uint32_t>(m_Configurations.size()); }
  void clear() { m_Configurations.clear(); }

private:
  std::map<uint32_t, MorphConfiguration> m_Configurations;
};
} // namespace Tessel::Core
