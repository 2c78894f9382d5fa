/*
 * Keeps box and sphere volumes for each level and fires an event on one of the level's objects
 * when a player enters a volume. place reads a level's list from JSON, has TriggerVolume::read
 * check each entry and stores the good ones under the level's name. update then tests the players
 * against those volumes, and fire finds the target and sender at that moment, records the firing
 * and sends the event. The volumes and the recent firings live in static containers shared by all
 * levels, so place has to run for a level before update can find anything there.
 */
#include "TesselCoreTriggerVolume.h"

#include "TesselCoreApplication.h"
#include "TesselCoreDataManagers.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <glm/vec2.hpp>

namespace Tessel::Core
{
namespace
{
void reportVolume(int p_Line, uint32_t p_Level, const Foundation::String& p_Text)
{
  LogManager::getDefaultLog()->logMessage("TesselCoreTriggerVolume", "Tessel::Core::TriggerVolume", p_Line, p_Level, p_Text);
}

// A text that starts with 0x or 0X must go on with exactly eight hexadecimal digits: 0x12AB34CD
// passes and 0x12AB fails. Any other text that is not empty counts as a plain name.
bool isEventName(const rapidjson::Value& p_Value)
{
  if (!p_Value.IsString() || p_Value.GetStringLength() == 0u)
    return false;
  const std::string text = p_Value.GetString();
  if (text.rfind("0x", 0u) != 0u && text.rfind("0X", 0u) != 0u)
    return true;
  return text.size() == 10u && std::all_of(text.begin() + 2, text.end(), [](char p_Digit) { return std::isxdigit(static_cast<unsigned char>(p_Digit)) != 0; });
}

// The list must have exactly p_Count numbers. On failure p_Numbers may already be partly written,
// so it is meant to be used on success alone.
bool readNumbers(const rapidjson::Value& p_Value, float* p_Numbers, rapidjson::SizeType p_Count)
{
  if (!p_Value.IsArray() || p_Value.Size() != p_Count)
    return false;
  for (rapidjson::SizeType index = 0u; index < p_Count; ++index)
  {
    if (!p_Value[index].IsNumber() || !std::isfinite(p_Value[index].GetDouble()))
      return false;
    p_Numbers[index] = p_Value[index].GetFloat();
  }
  return true;
}

// The value an event line gives after its object, from the entry's one-member table.
bool readValue(const rapidjson::Value& p_Value, Foundation::NonRTTIAny& p_Any)
{
  if (!p_Value.IsObject() || p_Value.MemberCount() != 1u)
    return false;
  const std::string kind = p_Value.MemberBegin()->name.GetString();
  const rapidjson::Value& value = p_Value.MemberBegin()->value;
  float numbers[3] = {0.0f, 0.0f, 0.0f};
  // The member's name picks the type: {"vec2": [1, 2]} gives a glm::vec2, while three numbers
  // under "vec2" match no branch and end in false with p_Any untouched.
  if (kind == "vec2" && readNumbers(value, numbers, 2u))
    p_Any = Foundation::NonRTTIAny(glm::vec2(numbers[0], numbers[1]), Foundation::Name32::Blank);
  else if (kind == "vec3" && readNumbers(value, numbers, 3u))
    p_Any = Foundation::NonRTTIAny(glm::vec3(numbers[0], numbers[1], numbers[2]), Foundation::Name32::Blank);
  else if (kind == "string" && value.IsString())
    p_Any = Foundation::NonRTTIAny(Foundation::String(value.GetString()), Foundation::Name32::Blank);
  else if (kind == "name" && isEventName(value))
    p_Any = Foundation::NonRTTIAny(nameFromDataText(value.GetString()), Foundation::Name32::Blank);
  else
    return false;
  return true;
}

// "<object>/<child>/...": the level's object, then each child below the one before.
GameObject* findByPath(const Level& p_Level, const std::string& p_Path)
{
  // For "Gate/Door/Lock" the first slash is at 4, so Gate is looked up in the level, then Door
  // below it, then Lock below Door. Without a slash, first is npos: substr takes the whole text
  // and the loop does not run. A step that is not found makes the whole result null.
  const size_t first = p_Path.find('/');
  GameObject* object = p_Level.getByName(nameFromDataText(p_Path.substr(0u, first).c_str()));
  for (size_t start = first; object != nullptr && start != std::string::npos;)
  {
    const size_t next = p_Path.find('/', start + 1u);
    const std::string child = p_Path.substr(start + 1u, next == std::string::npos ? std::string::npos : next - start - 1u);
    object = object->getChildByName(nameFromDataText(child.c_str()));
    start = next;
  }
  return object;
}

struct LevelVolumes
{
  std::vector<TriggerVolume> volumes;
  // Kept for the messages about this level's volumes.
  Foundation::String path;
};

std::map<Foundation::Name32, LevelVolumes>& volumesByLevel()
{
  static std::map<Foundation::Name32, LevelVolumes> s_Volumes;
  return s_Volumes;
}

std::vector<TriggerVolumes::Firing>& firings()
{
  static std::vector<TriggerVolumes::Firing> s_Firings;
  return s_Firings;
}
} // namespace

// Returns an empty text on success, otherwise the reason, worded to follow "The trigger volume N
// of '...'" in the message place writes. It stops at the first problem, so a volume that comes
// back with a reason is half filled and has to be thrown away.
std::string TriggerVolume::read(const rapidjson::Value& p_Entry)
{
  if (!p_Entry.IsObject() || !p_Entry.HasMember("name") || !p_Entry["name"].IsString() || p_Entry["name"].GetStringLength() == 0u)
    return "has no name";
  m_Name = nameFromDataText(p_Entry["name"].GetString());
  const bool box = p_Entry.HasMember("box");
  m_Sphere = p_Entry.HasMember("sphere");
  // The two flags are equal when both shapes are given or neither is, and both cases are refused.
  if (box == m_Sphere)
    return "needs either a \"box\" or a \"sphere\"";
  const rapidjson::Value& shape = p_Entry[box ? "box" : "sphere"];
  if (!shape.IsObject() || !shape.HasMember("centre") || !vectorFromData(shape["centre"], m_Centre))
    return "has a shape without a centre";
  // Written as a negated comparison so that a NaN fails too, which a test for <= 0 would let
  // through. The radius below is tested the same way.
  if (box && (!shape.HasMember("halfExtents") || !vectorFromData(shape["halfExtents"], m_HalfExtents) ||
              !(m_HalfExtents.x > 0.0f && m_HalfExtents.y > 0.0f && m_HalfExtents.z > 0.0f)))
    return "has a box without half extents above 0";
  if (m_Sphere && (!shape.HasMember("radius") || !shape["radius"].IsNumber() || !(shape["radius"].GetFloat() > 0.0f) ||
                   !std::isfinite(shape["radius"].GetFloat())))
    return "has a sphere without a radius above 0";
  if (m_Sphere)
    m_Radius = shape["radius"].GetFloat();
  if (!p_Entry.HasMember("event") || !isEventName(p_Entry["event"]))
    return "names no event (a text or 0x and eight hexadecimal digits)";
  m_Event = nameFromDataText(p_Entry["event"].GetString());
  if (!p_Entry.HasMember("object") || !p_Entry["object"].IsString() || p_Entry["object"].GetStringLength() == 0u)
    return "names no object to fire its event on";
  m_ObjectPath = p_Entry["object"].GetString();
  if (p_Entry.HasMember("sender") && (!p_Entry["sender"].IsString() || p_Entry["sender"].GetStringLength() == 0u))
    return "has a sender that is no object's name";
  // Without a sender of its own, the event names its target as the sender.
  m_SenderPath = p_Entry.HasMember("sender") ? p_Entry["sender"].GetString() : m_ObjectPath;
  m_HasValue = p_Entry.HasMember("value");
  if (m_HasValue && !readValue(p_Entry["value"], m_Value))
    return "has a value that is none of {\"vec2\": [x, y]}, {\"vec3\": [x, y, z]}, {\"string\": text} and {\"name\": name}";
  // Even a "valueOnly" of false is refused when there is no value beside it.
  if (p_Entry.HasMember("valueOnly") && (!p_Entry["valueOnly"].IsBool() || !m_HasValue))
    return "has a \"valueOnly\" that is not true or false or comes without a value";
  // Events whose handlers read only a value go out with the value alone, as the engine's
  // value events do; the object is then only where the event is fired.
  m_ValueOnly = p_Entry.HasMember("valueOnly") && p_Entry["valueOnly"].GetBool();
  if (p_Entry.HasMember("once") && !p_Entry["once"].IsBool())
    return "has a \"once\" that is not true or false";
  m_Once = p_Entry.HasMember("once") && p_Entry["once"].GetBool();
  return std::string();
}

// The border counts as inside for both shapes. The sphere compares squared lengths and so needs no
// root: with radius 5, an offset of (3, 4, 0) gives 25 <= 25 and is inside. The box follows the
// world's axes, and its extents count from the centre, so a half extent of 2 spans 4.
bool TriggerVolume::contains(const glm::vec3& p_Position) const
{
  const glm::vec3 offset = p_Position - m_Centre;
  if (m_Sphere)
    return offset.x * offset.x + offset.y * offset.y + offset.z * offset.z <= m_Radius * m_Radius;
  return std::fabs(offset.x) <= m_HalfExtents.x && std::fabs(offset.y) <= m_HalfExtents.y && std::fabs(offset.z) <= m_HalfExtents.z;
}

void TriggerVolume::update(Level& p_Level, const std::vector<GameObject*>& p_Players, const Foundation::String& p_Path)
{
  // A player enters when inside now but absent from the previous update's list, so standing still
  // inside does not fire again and leaving makes a new entry possible. The stored pointers are
  // only compared here, not followed.
  std::vector<const GameObject*> inside;
  for (const GameObject* player : p_Players)
  {
    if (player == nullptr || !contains(player->getWorldPosition()))
      continue;
    inside.push_back(player);
    const bool entered = std::find(m_Inside.begin(), m_Inside.end(), player) == m_Inside.end();
    // A failed firing does not use up "once", though the player must leave and come back to try
    // again, being listed as inside either way. The "|| m_Fired" keeps an earlier success when a
    // later firing fails.
    if (entered && !(m_Once && m_Fired))
      m_Fired = fire(p_Level, *player, p_Path) || m_Fired;
  }
  m_Inside = std::move(inside);
}

bool TriggerVolume::fire(Level& p_Level, const GameObject& p_Player, const Foundation::String& p_Path)
{
  // Both paths are resolved at each firing, so no object pointer is kept between updates and an
  // object added to the level after loading can be found.
  GameObject* object = findByPath(p_Level, m_ObjectPath);
  GameObject* sender = m_SenderPath == m_ObjectPath ? object : findByPath(p_Level, m_SenderPath);
  if (object == nullptr || sender == nullptr)
  {
    reportVolume(__LINE__, 2,
                 "The trigger volume '" + m_Name.getString() + "' of '" + p_Path + "' names no object '" +
                     Foundation::String((object == nullptr ? m_ObjectPath : m_SenderPath).c_str()) + "' of its level; its event '" +
                     m_Event.getString() + "' is not fired as '" + p_Player.getName().getString() + "' enters it");
    return false;
  }
  const Application* application = Application::getInstancePtr();
  // The frame being played: the application counts a frame once it is over.
  TriggerVolumes::Firing firing{m_Name, m_Event, application != nullptr ? application->getFrameCount() + 1u : 0u,
                                p_Player.getName(), p_Player.getWorldPosition()};
  std::vector<TriggerVolumes::Firing>& fired = firings();
  // Dropping the oldest entry first keeps the list at the 64 latest firings, oldest in front.
  if (fired.size() >= 64u)
    fired.erase(fired.begin());
  // Recorded before the event goes out, so a handler already finds this firing in the list.
  fired.push_back(firing);
  // The entry decides which arguments a handler receives: the value alone, the object with the
  // value, or the object alone. Testing m_ValueOnly first is enough, since read accepts it only
  // together with a value.
  if (m_ValueOnly)
    object->fireEvent(m_Event, new AnyEventArgs(sender, m_Event, m_Value));
  else if (m_HasValue)
    object->fireEvent(m_Event, new ObjectAnyEventArgs(sender, object, m_Value, 0u));
  else
    object->fireEvent(m_Event, new ObjectEventArgs(sender, object, 0u));
  return true;
}

namespace TriggerVolumes
{
void place(const Level& p_Level, const rapidjson::Value& p_Document, const Foundation::String& p_Path)
{
  LevelVolumes placed;
  placed.path = p_Path;
  if (p_Document.IsObject() && p_Document.HasMember("triggers"))
  {
    const rapidjson::Value& entries = p_Document["triggers"];
    if (!entries.IsArray())
      reportVolume(__LINE__, 3, "The trigger volumes of '" + p_Path + "' are not a list; the level has none");
    // With something other than a list the loop makes no pass, and the level is stored with no
    // volumes.
    for (rapidjson::SizeType index = 0u; entries.IsArray() && index < entries.Size(); ++index)
    {
      TriggerVolume volume;
      const std::string reason = volume.read(entries[index]);
      if (reason.empty())
        placed.volumes.push_back(std::move(volume));
      else
        reportVolume(__LINE__, 3,
                     "The trigger volume " + Foundation::String(std::to_string(index + 1u).c_str()) + " of '" + p_Path + "' " +
                         reason.c_str() + "; it is left out");
    }
  }
  // This replaces whatever the level had, even when the document has no triggers. The new volumes
  // know nothing of who was inside or what had fired, so a "once" volume can fire again.
  volumesByLevel()[p_Level.getName()] = std::move(placed);
}

void update(Level& p_Level)
{
  auto found = volumesByLevel().find(p_Level.getName());
  const Application* application = Application::getInstancePtr();
  if (found == volumesByLevel().end() || found->second.volumes.empty() || application == nullptr)
    return;
  std::vector<GameObject*> players;
  // A null player may end up in the list; TriggerVolume::update passes over it.
  for (uint32_t index = 0u; index < application->getPlayerCount(); ++index)
    players.push_back(application->getPlayer(index));
  // A firing may change the main level and so place another level's volumes: walk a copy of the
  // path, and the volumes by index.
  const Foundation::String path = found->second.path;
  for (size_t index = 0u; index < found->second.volumes.size(); ++index)
  {
    found->second.volumes[index].update(p_Level, players, path);
    // Looked up afresh because a firing may have changed the map, so the loop's condition then
    // reads the size of the list as it now stands.
    found = volumesByLevel().find(p_Level.getName());
    if (found == volumesByLevel().end())
      return;
  }
}

const std::vector<TriggerVolume>& get(const Level& p_Level)
{
  static const std::vector<TriggerVolume> s_None;
  const auto found = volumesByLevel().find(p_Level.getName());
  // A level without an entry gives a shared empty list, and find, unlike the map's [], adds no
  // entry for it.
  return found != volumesByLevel().end() ? found->second.volumes : s_None;
}

// This is the live list and not a copy: later firings add to it and, once it holds 64, shift its
// entries.
const std::vector<Firing>& getFirings() { return firings(); }
} // namespace TriggerVolumes
} // namespace Tessel::Core
