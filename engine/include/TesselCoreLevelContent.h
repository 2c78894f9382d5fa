#pragma once
// The stand-in's placed level content: the main level takes the objects of its content file at
// the first frame the game's renderer backend draws with it as the main level, "levels/" + the level's name (its text, or "0x" and eight hexadecimal
// digits) + ".level.json" below the data root, when there is one:
//   {"objects": [{"name": "...", "position": [x, y, z], "effect": "<particle effect>",
//                 "orbit": {"radius": r, "period": seconds}, "components": ["<type>", ...],
//                 "model": "<mesh>", "light": {<a level light entry>, "on": true | false},
//                 "children": [{"name": "...", "components": [...], "variables": {...}, "children": [...]}],
//                 "variables": {"<name>": true | false | n},
//                 "inventory": [{"item": "<item type>", "quantity": n}],
//                 "capsule": {...}, "physicsSkeleton": {...},
//                 "ai": {"behavior": "<behaviour>", "skillSelector": "<selector>",
//                        "data": {"<property>": "<text>", ...}}}],
//    "actions": [{"object": "<name>", "action": "<game action>", ...}],
//    "scripts": ["<game script file below the data root>", ...],
//    "sheets": ["<2D UI sheet file below the data root>", ...]}
// "scripts" run first, in list order, in the application's scripting environment (their global
// functions become the game namespace's);
// "sheets" are the level's screen shapes: the UI brings them up (shown or hidden as their files
// say) as the level's content is placed, and takes down those of the level placed before, so a
// level without sheets, or without a content file, leaves none of another level's behind;
// "effect" gives the object a "ParticleGpuEffect" component showing that effect; "orbit" moves
// the object every frame on a horizontal circle of that radius around its position;
// "model" names the mesh the object's model component draws (adding one when "components" has
// none); "light" gives the object a light component (TesselCoreLightComponent.h: a point or a spot
// shining from the object, the entry's values as in a level file's "lights", TesselCoreLevelGeometry.h;
// "on" false places it switched off); "components" adds fresh components of those types (the engine's, else those of the game's
// registered component factories); "children" hangs child objects below it (names may be
// hashes; children may have children, eight deep); "variables" sets its generic data (the
// object lists "GenericData"; true and false as truth values, whole numbers as integers, other
// numbers as floats); "inventory" fills its Inventory component with items of known types; "capsule" and
// "physicsSkeleton" give its character controller and physics simulation their bodies in the
// physics scene (CharacterBodyDesc); once the
// object is in the level each of its components is
// loaded (`GameObjectComponent::load`). Once every object is placed, each "ai" starts: the
// object's AI component (it must list "AI") runs the behaviour of that name that the game's data
// declared (TesselCoreAIBehaviorLibrary.h), its actor controller takes the data's skill selector
// of that name (TesselCoreSkillLibrary.h), and the actor's data, made from the behaviour's data
// description, takes the listed properties from their text form (an object's name, an enemy
// state's name). Every placed object logs the events fired on it
// (`Object::setLogFiredEvents`: "event <name> on <object>", default log, level 1). Once all objects are placed, the actions run in file order, each on the placed
// object it names, through the runner the game installed for the action's name; the entry's
// other members are the runner's. A missing file places nothing; a malformed one, a malformed
// object or action, an unknown component type, an AI without its component or behaviour, an
// unknown selector or data property, an unknown object, an action without a runner
// and one its runner refuses are reported in the default log and skipped.
// While a main level has placed content, the application's players whose actor controller has
// no potential target set by anyone else find the main level's nearest other object with
// lockable, living character stats (refreshed every frame).

#include "TesselCoreComponentType.h"
#include "TesselFoundationJsonUtil.h"
#include "TesselFoundationName32.h"

#include <functional>
#include <vector>
#include <glm/vec3.hpp>

namespace Tessel::Core
{
class Level;

// Moves its object on a horizontal circle around a centre, one turn per period.
class OrbitMotionComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("OrbitMotion")

  void setOrbit(const glm::vec3& p_Centre, float p_Radius, float p_Period);
  // Advances the angle and places the object.
  void advance(float p_Seconds);
  float getAngle() const { return m_Angle; }

private:
  glm::vec3 m_Centre{0.0f};
  float m_Radius = 0.0f;
  float m_Period = 1.0f;
  float m_Angle = 0.0f;
};

namespace LevelContent
{
// The path of the level's content file below the data root, and whether it exists.
Foundation::String path(Foundation::Name32 p_LevelName);
bool exists(Foundation::Name32 p_LevelName);
// Runs one level action on its object; false, with the reason, refuses the entry.
using ActionRunner = std::function<bool(GameObject& p_Object, const rapidjson::Value& p_Entry, Foundation::String& p_Reason)>;
// Installs the runner of the action of that name (an empty one removes it).
void setActionRunner(Foundation::Name32 p_Action, ActionRunner p_Runner);
bool hasActionRunner(Foundation::Name32 p_Action);
// Brings up the sheets of a level whose content is placed (the files as listed, possibly none)
// and takes down the previous level's; the UI installs it (an empty one removes it).
using SheetHook = std::function<void(const std::vector<Foundation::String>& p_Files, const Foundation::String& p_Path)>;
void setSheetHook(SheetHook p_Hook);
// Places the objects of the level's content file into the level and runs its actions; the
// number placed.
uint32_t load(Level& p_Level);
// Places the objects of the level's content file without starting their AI or running the
// actions, once (0 when the content is placed already); the level's next update starts the
// AI and runs the actions. A level that becomes the main level so has its objects for those
// who hear of the change, while its actions still find the player the game brings in.
uint32_t placeObjects(Level& p_Level);
// Places the level's content on its first call (or starts what placeObjects left waiting), then
// moves the level's orbiting objects by the frame's time.
void update(Level& p_Level, float p_Seconds);
} // namespace LevelContent
} // namespace Tessel::Core
