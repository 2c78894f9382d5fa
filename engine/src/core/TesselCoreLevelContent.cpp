#include "TesselCoreLevelContent.h"

#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreParticleGpuEffectComponent.h"
#include "TesselFoundationGlobals.h"
#include "TesselFoundationJsonUtil.h"

#include <cmath>
#include <filesystem>

namespace Tessel::Core
{
namespace
{
constexpr float kTwoPi = 6.28318530718f;

void reportContent(int p_Line, const Foundation::String& p_Text)
{
  LogManager::getDefaultLog()->logMessage("TesselCoreLevelContent", "Tessel::Core::LevelContent::load", p_Line, 3, p_Text);
}

bool readVector(const rapidjson::Value& p_Value, glm::vec3& p_Vector)
{
  if (!p_Value.IsArray() || p_Value.Size() != 3u)
    return false;
  for (rapidjson::SizeType index = 0u; index < 3u; ++index)
  {
    if (!p_Value[index].IsNumber())
      return false;
    p_Vector[int(index)] = p_Value[index].GetFloat();
  }
  return true;
}
} // namespace

void OrbitMotionComponent::setOrbit(const glm::vec3& p_Centre, float p_Radius, float p_Period)
{
  m_Centre = p_Centre;
  m_Radius = p_Radius;
  m_Period = p_Period;
  m_Angle = 0.0f;
}

void OrbitMotionComponent::advance(float p_Seconds)
{
  GameObject* object = getGameObject();
  if (object == nullptr)
    return;
  m_Angle = std::fmod(m_Angle + kTwoPi * p_Seconds / m_Period, kTwoPi);
  object->setWorldPosition(m_Centre + glm::vec3(m_Radius * std::cos(m_Angle), 0.0f, m_Radius * std::sin(m_Angle)));
}

namespace LevelContent
{
Foundation::String path(Foundation::Name32 p_LevelName)
{
  return Foundation::Globals::getGlobalStringID(Foundation::Globals::kGlobalStringDataRoot) + "levels/" +
         p_LevelName.getString() + ".level.json";
}

bool exists(Foundation::Name32 p_LevelName)
{
  std::error_code error;
  return std::filesystem::is_regular_file(path(p_LevelName).c_str(), error);
}

uint32_t load(Level& p_Level)
{
  if (!exists(p_Level.getName()))
    return 0u;
  const Foundation::String path = LevelContent::path(p_Level.getName());
  rapidjson::Document document;
  if (!Foundation::JsonUtil::loadFromFile(path.c_str(), document) || !document.IsObject() ||
      !document.HasMember("objects") || !document["objects"].IsArray())
  {
    reportContent(__LINE__, "Cannot read the level content file '" + path + "'");
    return 0u;
  }
  uint32_t placed = 0u;
  for (const rapidjson::Value& entry : document["objects"].GetArray())
  {
    glm::vec3 position(0.0f);
    if (!entry.IsObject() || !entry.HasMember("name") || !entry["name"].IsString() ||
        (entry.HasMember("position") && !readVector(entry["position"], position)))
    {
      reportContent(__LINE__, "A level object without a name or with a bad position in '" + path + "' is skipped");
      continue;
    }
    Ptr<GameObject> object(new GameObject(Foundation::Name32(entry["name"].GetString())));
    object->setWorldPosition(position);
    if (entry.HasMember("effect") && entry["effect"].IsString())
    {
      auto* effect = new ParticleGpuEffectComponent();
      effect->setGpuEffectName(Foundation::Name32(entry["effect"].GetString()));
      object->addComponent(Ptr<GameObjectComponent>(effect));
    }
    if (entry.HasMember("orbit") && entry["orbit"].IsObject())
    {
      const rapidjson::Value& orbit = entry["orbit"];
      const float radius = orbit.HasMember("radius") && orbit["radius"].IsNumber() ? orbit["radius"].GetFloat() : 0.0f;
      const float period = orbit.HasMember("period") && orbit["period"].IsNumber() ? orbit["period"].GetFloat() : 0.0f;
      // A period of 0 or less (or not a number) would move the object nowhere sensible.
      if (!(period > 0.0f) || !std::isfinite(radius))
      {
        reportContent(__LINE__, "The orbit of a level object in '" + path + "' needs a finite radius and a period above 0");
      }
      else
      {
        auto* motion = new OrbitMotionComponent();
        motion->setOrbit(position, radius, period);
        object->addComponent(Ptr<GameObjectComponent>(motion));
        motion->advance(0.0f);
      }
    }
    p_Level.addObject(object);
    ++placed;
  }
  return placed;
}

void update(Level& p_Level, float p_Seconds)
{
  if (!p_Level.isContentPlaced())
  {
    p_Level.setContentPlaced();
    load(p_Level);
  }
  for (GameObjectComponent* component :
       p_Level.getGameObjectManager().getComponentArray(OrbitMotionComponent::getComponentTypeName()))
    static_cast<OrbitMotionComponent*>(component)->advance(p_Seconds);
}
} // namespace LevelContent
} // namespace Tessel::Core
