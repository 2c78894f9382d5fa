#pragma once
// The level's trigger volumes: places of the world that raise an event when a player walks into
// them, as the engine's trigger objects do. A level content file lists them in a block of its own:
//   "triggers": [{"name": "<volume>", "box": {"centre": [x, y, z], "halfExtents": [x, y, z]}
//                                    | "sphere": {"centre": [x, y, z], "radius": r},
//                 "event": "<event name or 0x and eight hexadecimal digits>",
//                 "object": "<object>[/<child>/...]", "sender": "<object>[/<child>/...]",
//                 "value": {"vec2": [x, y]} | {"vec3": [x, y, z]} | {"string": "<text>"} | {"name": "<name>"},
//                 "once": true | false}]
// The box is aligned with the world's axes. When a player of the application (one not inside
// the volume the frame before) stands inside it, the event is fired on the named object of the
// level (a child below it by its path) with that object as the event's object, the named
// sender (the object itself when none is named) as the sender and the value when one is given
// (ObjectAnyEventArgs; ObjectEventArgs without one). A player who stays inside fires nothing
// more; leaving and entering again fires again, unless "once" is true: then the volume fires
// only the first time. An object the level lacks when the volume fires is reported in the
// default log and nothing is fired. A malformed entry is reported and left out.

#include "TesselFoundationJsonUtil.h"
#include "TesselFoundationName32.h"
#include "TesselFoundationNonRTTIAny.h"
#include "TesselFoundationMemory.h"

#include <cstdint>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

namespace Tessel::Core
{
class GameObject;
class Level;

class TriggerVolume
{
public:
  // Reads one entry of "triggers"; the empty text when it is sound, else what is wrong with it.
  std::string read(const rapidjson::Value& p_Entry);
  bool contains(const glm::vec3& p_Position) const;

  Foundation::Name32 getName() const { return m_Name; }
  Foundation::Name32 getEventName() const { return m_Event; }

  // One look at the level's players: a player who entered since the last look fires the event.
  void update(Level& p_Level, const std::vector<GameObject*>& p_Players, const Foundation::String& p_Path);

private:
  bool fire(Level& p_Level, const GameObject& p_Player, const Foundation::String& p_Path);

  Foundation::Name32 m_Name;
  bool m_Sphere = false;
  glm::vec3 m_Centre{0.0f};
  glm::vec3 m_HalfExtents{0.0f};
  float m_Radius = 0.0f;
  Foundation::Name32 m_Event;
  std::string m_ObjectPath;
  std::string m_SenderPath;
  Foundation::NonRTTIAny m_Value;
  bool m_HasValue = false;
  bool m_ValueOnly = false;
  bool m_Once = false;
  bool m_Fired = false;
  std::vector<const GameObject*> m_Inside;
};

namespace TriggerVolumes
{
// Takes the volumes of a level's content file (its "triggers", none without them) for the level,
// replacing those it had.
void place(const Level& p_Level, const rapidjson::Value& p_Document, const Foundation::String& p_Path);
// Once a frame for the main level: every volume of the level looks at the application's players.
void update(Level& p_Level);
// The level's volumes (none for a level without any).
const std::vector<TriggerVolume>& get(const Level& p_Level);

// What each firing was: the volume, its event, the frame, and the player who entered and where
// that player stood then; the latest 64, oldest first.
struct Firing
{
  Foundation::Name32 volume;
  Foundation::Name32 event;
  uint64_t frame = 0u;
  Foundation::Name32 player;
  glm::vec3 position{0.0f};
};
const std::vector<Firing>& getFirings();
} // namespace TriggerVolumes
} // namespace Tessel::Core
