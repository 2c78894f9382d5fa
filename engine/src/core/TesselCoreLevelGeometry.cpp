/*
 * Turns a level's JSON into a Content of meshes, lights, collision boxes and an optional camera.
 * load starts from a level name and readText from text in memory; both parse and then hand the
 * document to read, which a caller with a parsed document can also use directly. read passes each
 * list through readList, which runs one reader per entry and takes back a reason string, so a bad
 * entry costs only itself and its neighbours are kept. Problems go to the log through report,
 * unless load has set the thread's quiet flag.
 */
#include "TesselCoreLevelGeometry.h"

#include "TesselCoreLevelContent.h"
#include "TesselCoreLog.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

namespace Tessel::Core::LevelGeometry
{
namespace
{
// Set while a reader that leaves the reports to another reads the file.
thread_local bool t_Quiet = false;

// The line comes in as a parameter because __LINE__ expands where it is written; taken in here, it
// would give the same number for every problem.
void report(int p_Line, const std::string& p_Text)
{
  if (t_Quiet)
    return;
  LogManager::getDefaultLog()->logMessage("TesselCoreLevelGeometry", "Tessel::Core::LevelGeometry::read", p_Line, 3,
                                          Foundation::String(p_Text.c_str()));
}

// A finite number; NaN and infinities would put a mesh or light nowhere the renderer can bound.
bool readNumber(const rapidjson::Value& p_Value, float& p_Number)
{
  if (!p_Value.IsNumber())
    return false;
  const double number = p_Value.GetDouble();
  // Accepts magnitudes up to and including 1e9. The bound also keeps later length computations
  // finite: three squares of 1e9 add up to 3e18, well within a float. On refusal p_Number keeps
  // its old value.
  if (!std::isfinite(number) || std::fabs(number) > 1.0e9)
    return false;
  p_Number = static_cast<float>(number);
  return true;
}

// N is deduced from the caller's array, and the JSON array must have exactly that many elements:
// for N = 3, both [1, 2] and [1, 2, 3, 4] are refused. A failure midway leaves the earlier
// elements written, so callers pass a local array.
template <int N>
bool readNumbers(const rapidjson::Value& p_Value, float (&p_Numbers)[N])
{
  if (!p_Value.IsArray() || p_Value.Size() != rapidjson::SizeType(N))
    return false;
  for (rapidjson::SizeType i = 0u; i < rapidjson::SizeType(N); ++i)
  {
    if (!readNumber(p_Value[i], p_Numbers[i]))
      return false;
  }
  return true;
}

bool readVector(const rapidjson::Value& p_Value, glm::vec3& p_Vector)
{
  float numbers[3];
  if (!readNumbers(p_Value, numbers))
    return false;
  p_Vector = glm::vec3(numbers[0], numbers[1], numbers[2]);
  return true;
}

// The element count picks the form: four numbers are a quaternion, three are Euler angles in
// degrees. A bad four-element array is refused without being tried as angles.
bool readOrientation(const rapidjson::Value& p_Value, glm::quat& p_Orientation)
{
  if (p_Value.IsArray() && p_Value.Size() == 4u)
  {
    float numbers[4];
    if (!readNumbers(p_Value, numbers))
      return false;
    // The file order is x, y, z, w while the constructor takes w first, hence index 3 in front.
    const glm::quat orientation(numbers[3], numbers[0], numbers[1], numbers[2]);
    const float length = glm::length(orientation);
    // Guards the division below. [0, 0, 0, 2] has length 2 and becomes the identity, but [0, 0, 0,
    // 0] has no direction to normalize to and is refused.
    if (!(length > 1.0e-6f))
      return false;
    p_Orientation = orientation / length;
    return true;
  }
  glm::vec3 degrees;
  if (!readVector(p_Value, degrees))
    return false;
  // glm builds from radians: [0, 90, 0] becomes about (0, 1.571, 0), a quarter turn around Y.
  p_Orientation = glm::quat(glm::radians(degrees));
  return true;
}

bool readScale(const rapidjson::Value& p_Value, glm::vec3& p_Scale)
{
  float uniform = 0.0f;
  // A single number applies to all axes, so 2 gives (2, 2, 2). p_Scale is written before the sign
  // check, so it may hold a refused value when this returns false.
  if (readNumber(p_Value, uniform))
    p_Scale = glm::vec3(uniform);
  else if (!readVector(p_Value, p_Scale))
    return false;
  // Every axis must be positive: the entry is refused (and reported by the reader) rather than
  // drawn flat at a zero scale or inside out at a negative one.
  return p_Scale.x > 0.0f && p_Scale.y > 0.0f && p_Scale.z > 0.0f;
}

// The reason an entry is refused; empty when it was read.
std::string readMesh(const rapidjson::Value& p_Entry, MeshEntry& p_Mesh)
{
  if (!p_Entry.IsObject())
    return "is not an object";
  if (!p_Entry.HasMember("mesh") || !p_Entry["mesh"].IsString() || p_Entry["mesh"].GetStringLength() == 0u)
    return "names no mesh";
  p_Mesh.mesh = p_Entry["mesh"].GetString();
  if (p_Entry.HasMember("material"))
  {
    if (!p_Entry["material"].IsString())
      return "has a material that is not a name";
    p_Mesh.material = p_Entry["material"].GetString();
  }
  if (p_Entry.HasMember("position") && !readVector(p_Entry["position"], p_Mesh.position))
    return "has a malformed position";
  if (p_Entry.HasMember("orientation") && !readOrientation(p_Entry["orientation"], p_Mesh.orientation))
    return "has a malformed orientation";
  if (p_Entry.HasMember("scale") && !readScale(p_Entry["scale"], p_Mesh.scale))
    return "has a malformed scale";
  return std::string();
}

// Unlike a mesh's placement, center and size are mandatory. The size goes through readScale, so a
// plain 2 means a cube with sides of 2.
std::string readSolid(const rapidjson::Value& p_Entry, SolidEntry& p_Solid)
{
  if (!p_Entry.IsObject())
    return "is not an object";
  if (!p_Entry.HasMember("center") || !readVector(p_Entry["center"], p_Solid.center))
    return "has no center or a malformed one";
  if (!p_Entry.HasMember("size") || !readScale(p_Entry["size"], p_Solid.size))
    return "has no size or one with a side not above 0";
  if (p_Entry.HasMember("orientation") && !readOrientation(p_Entry["orientation"], p_Solid.orientation))
    return "has a malformed orientation";
  if (p_Entry.HasMember("material"))
  {
    if (!p_Entry["material"].IsString())
      return "has a material that is not a name";
    p_Solid.material = p_Entry["material"].GetString();
  }
  if (p_Entry.HasMember("object"))
  {
    if (!p_Entry["object"].IsString())
      return "has an object that is not a name";
    p_Solid.object = p_Entry["object"].GetString();
  }
  return std::string();
}

// An absent list is normal and passes silently; a member of another type is reported once and
// yields nothing.
template <typename Entry, typename Reader>
void readList(const rapidjson::Value& p_Document, const char* p_Member, const char* p_What, const std::string& p_Source,
              Reader p_Reader, std::vector<Entry>& p_Entries)
{
  if (!p_Document.HasMember(p_Member))
    return;
  const rapidjson::Value& list = p_Document[p_Member];
  if (!list.IsArray())
  {
    report(__LINE__, std::string("The ") + p_Member + " of '" + p_Source + "' are not a list; none is placed");
    return;
  }
  for (rapidjson::SizeType index = 0u; index < list.Size(); ++index)
  {
    // A fresh entry each round, so optional members left out keep the type's defaults and nothing
    // leaks over from a refused neighbour.
    Entry entry;
    const std::string reason = p_Reader(list[index], entry);
    // The empty reason is the success signal, so a reader must return text for every refusal. The
    // reported index counts from 0 in the file's list, skipped entries included; it can differ
    // from the index in p_Entries.
    if (reason.empty())
      p_Entries.push_back(entry);
    else
      report(__LINE__, std::string("The ") + p_What + " " + std::to_string(index) + " of '" + p_Source + "' " + reason +
                           "; it is skipped");
  }
}
} // namespace

// Every member is optional, so an empty object is a valid light with the defaults of LightEntry.
// On refusal p_Light may already be partly overwritten; use it only when the returned reason is
// empty.
std::string readLight(const rapidjson::Value& p_Entry, LightEntry& p_Light)
{
  if (!p_Entry.IsObject())
    return "is not an object";
  if (p_Entry.HasMember("type"))
  {
    const rapidjson::Value& type = p_Entry["type"];
    // A type that is not a string becomes an empty name and falls through to the unknown type
    // refusal, since GetString may only be called on a string.
    const std::string name = type.IsString() ? type.GetString() : std::string();
    if (name == "point")
      p_Light.type = LightType::kPoint;
    else if (name == "spot")
      p_Light.type = LightType::kSpot;
    else if (name == "sun")
      p_Light.type = LightType::kSun;
    else
      return "has an unknown type (point, spot or sun)";
  }
  if (p_Entry.HasMember("position") && !readVector(p_Entry["position"], p_Light.position))
    return "has a malformed position";
  if (p_Entry.HasMember("color") &&
      (!readVector(p_Entry["color"], p_Light.color) || p_Light.color.r < 0.0f || p_Light.color.g < 0.0f || p_Light.color.b < 0.0f))
    return "has a malformed color";
  if (p_Entry.HasMember("intensity") && (!readNumber(p_Entry["intensity"], p_Light.intensity) || p_Light.intensity < 0.0f))
    return "has a malformed intensity";
  if (p_Entry.HasMember("radius") && (!readNumber(p_Entry["radius"], p_Light.radius) || !(p_Light.radius > 0.0f)))
    return "has a malformed radius";
  if (p_Entry.HasMember("direction"))
  {
    // The length test must come before normalize, which would divide by zero on [0, 0, 0]. A
    // usable direction such as [0, 0, -2] is stored as [0, 0, -1].
    if (!readVector(p_Entry["direction"], p_Light.direction) || !(glm::length(p_Light.direction) > 1.0e-6f))
      return "has a malformed direction";
    p_Light.direction = glm::normalize(p_Light.direction);
  }
  return std::string();
}

Content read(const rapidjson::Value& p_Document, const std::string& p_Source)
{
  Content content;
  // A root that is not an object gives empty content without a report; HasMember below requires an
  // object.
  if (!p_Document.IsObject())
    return content;
  readList(p_Document, "meshes", "level mesh", p_Source, &readMesh, content.meshes);
  readList(p_Document, "lights", "level light", p_Source, &readLight, content.lights);
  readList(p_Document, "collision", "level collision box", p_Source, &readSolid, content.solids);
  if (p_Document.HasMember("camera"))
  {
    const rapidjson::Value& camera = p_Document["camera"];
    // The HasMember tests must precede the indexing, as rapidjson asserts on a missing member. The
    // points must lie more than 0.001 apart to give a view direction. A refused camera may leave
    // its position or target filled in, so hasCamera alone tells whether they count.
    if (!camera.IsObject() || !camera.HasMember("position") || !camera.HasMember("target") ||
        !readVector(camera["position"], content.camera.position) || !readVector(camera["target"], content.camera.target) ||
        !(glm::length(content.camera.target - content.camera.position) > 1.0e-3f))
      report(__LINE__, "The camera of '" + p_Source + "' needs a position and a target apart from it; it is left out");
    else
      content.hasCamera = true;
  }
  return content;
}

Content readText(const char* p_Text, size_t p_Size, const std::string& p_Source)
{
  rapidjson::Document document;
  std::string reason;
  if (!Foundation::JsonUtil::loadFromMemory(p_Text, p_Size, document, &reason))
  {
    report(__LINE__, "The level file '" + p_Source + "' cannot be read: " + reason);
    return Content();
  }
  return read(document, p_Source);
}

Content load(Foundation::Name32 p_LevelName, bool p_Report)
{
  // A level without a file is not an error here: it gives empty content and no report.
  if (!LevelContent::exists(p_LevelName))
    return Content();
  // Mutes report on this thread until load returns by any path, covering both the parse and read.
  // The flag is only ever added to: a load asked to report inside a quiet one stays quiet, and the
  // destructor restores the previous value instead of clearing it.
  struct QuietScope
  {
    explicit QuietScope(bool p_Quiet) : previous(t_Quiet) { t_Quiet = t_Quiet || p_Quiet; }
    ~QuietScope() { t_Quiet = previous; }
    bool previous;
  } quiet(!p_Report);
  const Foundation::String path = LevelContent::path(p_LevelName);
  rapidjson::Document document;
  std::string reason;
  if (!Foundation::JsonUtil::loadFromFile(document, path.c_str(), &reason))
  {
    // The objects' reader reports the same file; one line names the geometry it leaves out.
    report(__LINE__, std::string("The level file '") + path.c_str() + "' cannot be read, it places no meshes or lights: " + reason);
    return Content();
  }
  return read(document, path.c_str());
}
} // namespace Tessel::Core::LevelGeometry
