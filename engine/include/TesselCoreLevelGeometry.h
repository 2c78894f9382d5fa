#pragma once
// The stand-in's level geometry: the static meshes and lights of a level's content file
// (TesselCoreLevelContent.h), read apart from its objects so that the game's renderer backend
// can place them when the level becomes the main level and release them with it:
//   {"meshes": [{"mesh": "<mesh>", "material": "<material>", "position": [x, y, z],
//                "orientation": [pitch, yaw, roll] (degrees) or [x, y, z, w], "scale": s or [x, y, z]}],
//    "lights": [{"type": "point" | "spot" | "sun", "position": [x, y, z], "color": [r, g, b],
//                "intensity": i, "radius": r, "direction": [x, y, z]}],
//    "camera": {"position": [x, y, z], "target": [x, y, z]},
//    "collision": [{"center": [x, y, z], "size": [w, h, d],
//                   "orientation": [pitch, yaw, roll] (degrees) or [x, y, z, w], "material": "<material>"}]}
// "mesh" is required, every other member has a default (no material: the backend's default; no
// orientation; scale 1; white light of intensity 1 and radius 500; a spot and the sun shine
// down). An entry that is not an object, lacks its mesh, names an unknown light type or holds a
// malformed value is reported once in the default log (level 3) and skipped; the other entries
// are kept. "camera" is where the level's view starts (its game camera is placed there, looking
// at the target) until a chase camera takes it over; a malformed one is reported and left out.
// "collision" lists the level's solid things, apart from what draws them (the walls, pillars and
// props its meshes draw, a crate placed as an object): boxes about their centres, each of a size (every side above 0, required) and turned
// as its orientation says; characters do not walk into them and rays strike them
// (TesselCoreLevelCollision.h). A malformed entry is reported and skipped like a mesh's.

#include "TesselFoundationJsonUtil.h"
#include "TesselFoundationName32.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

namespace Tessel::Core::LevelGeometry
{
struct MeshEntry
{
  std::string mesh;
  std::string material;
  glm::vec3 position{0.0f};
  glm::quat orientation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f};
};

enum class LightType : uint8_t
{
  kPoint,
  kSpot,
  kSun
};

struct LightEntry
{
  LightType type = LightType::kPoint;
  glm::vec3 position{0.0f};
  glm::vec3 color{1.0f};
  float intensity = 1.0f;
  float radius = 500.0f;
  glm::vec3 direction{0.0f, -1.0f, 0.0f};
};

struct CameraEntry
{
  glm::vec3 position{0.0f};
  glm::vec3 target{0.0f, 0.0f, 1.0f};
};

struct SolidEntry
{
  glm::vec3 center{0.0f};
  glm::vec3 size{0.0f};
  glm::quat orientation{1.0f, 0.0f, 0.0f, 0.0f};
  std::string material;
  // The level object the box stands for ("object"): a ray that strikes the box names it.
  std::string object;
};

struct Content
{
  std::vector<MeshEntry> meshes;
  std::vector<SolidEntry> solids;
  std::vector<LightEntry> lights;
  bool hasCamera = false;
  CameraEntry camera;
};

// One light entry (as in "lights"); the reason it is refused, empty when it was read.
std::string readLight(const rapidjson::Value& p_Entry, LightEntry& p_Light);
// The geometry of a parsed content file; p_Source names the file in the reports.
Content read(const rapidjson::Value& p_Document, const std::string& p_Source);
// The same from text; a text that does not parse is reported and gives nothing.
Content readText(const char* p_Text, size_t p_Size, const std::string& p_Source);
// The geometry of the level's content file; nothing (and no report) without a file. Without
// p_Report nothing is reported: for a second reader of the same file (the physics scene beside
// the renderer), so that each refused entry is reported once.
Content load(Foundation::Name32 p_LevelName, bool p_Report = true);
} // namespace Tessel::Core::LevelGeometry
