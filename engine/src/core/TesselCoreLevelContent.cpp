#include "TesselCoreLevelContent.h"
#include "TesselCoreSoundData.h"

#include "TesselCoreCharacterBodyDesc.h"

#include "TesselCoreAIBehavior.h"
#include "TesselCoreAIBehaviorLibrary.h"
#include "TesselCoreAIComponent.h"
#include "TesselCoreAttachToBoneComponent.h"
#include "TesselCoreAINavigation.h"
#include "TesselCoreCameraComponent.h"
#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreApplication.h"
#include "TesselCoreCameraGridNodeComponent.h"
#include "TesselCoreCatenaryComponent.h"
#include "TesselCoreCharacterStatsBlueprintManager.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreDataManagers.h"
#include "TesselCoreDropLootAction.h"
#include "TesselCoreGenericDataComponent.h"
#include "TesselCoreInfluenceNodeComponent.h"
#include "TesselCoreInteractionComponent.h"
#include "TesselCoreInteractionSettings.h"
#include "TesselCoreInventoryComponent.h"
#include "TesselCoreItem.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLevelGeometry.h"
#include "TesselCoreLightComponent.h"
#include "TesselCoreLog.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreParticleGpuEffectComponent.h"
#include "TesselCorePerceptionComponent.h"
#include "TesselCoreScriptingEnvironment.h"
#include "TesselCoreSkillLibrary.h"
#include "TesselCoreSpawnPointComponent.h"
#include "TesselCoreSpecialGameplayObjectsManager.h"
#include "TesselCoreTriggerVolume.h"
#include "TesselFoundationGlobals.h"
#include "TesselFoundationJsonUtil.h"
#include "TesselMath2.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace Tessel::Core
{
namespace
{

void reportContent(int p_Line, const Foundation::String& p_Text)
{
  LogManager::getDefaultLog()->logMessage("TesselCoreLevelContent", "Tessel::Core::LevelContent::load", p_Line, 3, p_Text);
}

// The sound event groups the level's objects play their sounds from ("soundEventGroups": a list
// of group names of the sound data), loaded before the objects come.
void loadSoundEventGroups(const rapidjson::Value& p_Document, const Foundation::String& p_Path)
{
  if (!p_Document.HasMember("soundEventGroups"))
    return;
  const rapidjson::Value& names = p_Document["soundEventGroups"];
  std::vector<Foundation::Name32> groups;
  for (rapidjson::SizeType i = 0u; names.IsArray() && i < names.Size(); ++i)
  {
    if (names[i].IsString() && names[i].GetStringLength() > 0u)
      groups.push_back(nameFromDataText(names[i].GetString()));
  }
  if (!names.IsArray() || groups.size() != names.Size())
    reportContent(__LINE__, "The sound event groups of '" + p_Path + "' are not a list of names; the names among them are loaded");
  SoundData::loadGroups(groups, "the level content file '" + p_Path + "'");
}

// The components a level entry lists, by type name: the engine's own or the game's factories'.
void addComponents(GameObject& p_Object, const rapidjson::Value& p_Entry, const Foundation::String& p_Path)
{
  if (!p_Entry.HasMember("components"))
    return;
  if (!p_Entry["components"].IsArray())
  {
    reportContent(__LINE__, "The components of the level object '" + p_Object.getName().getString() + "' in '" + p_Path +
                                "' are not a list; none is added");
    return;
  }
  for (const rapidjson::Value& type : p_Entry["components"].GetArray())
  {
    Ptr<GameObjectComponent> component;
    if (type.IsString())
    {
      const Foundation::Name32 typeName(type.GetString());
      // The engine's types, else the game's own from the factories it registered.
      component = SpecialGameplayObjectsManager::createComponent(typeName, &p_Object);
    }
    if (!component)
    {
      reportContent(__LINE__, "An unknown component type on the level object '" + p_Object.getName().getString() + "' in '" +
                                  p_Path + "' is skipped");
      continue;
    }
    p_Object.addComponent(component);
  }
}

// Settings of the listed components ("settings": {"<component type>": {"<property>": "<text>"}}),
// written through the components' own reflected properties, as the game's data files address
// them. A type the object lacks, or a property its component does not publish, is reported
// and left out.
void applyComponentSettings(GameObject& p_Object, const rapidjson::Value& p_Entry, const Foundation::String& p_Path)
{
  if (!p_Entry.HasMember("settings"))
    return;
  const Foundation::String object = "the level object '" + p_Object.getName().getString() + "' in '" + p_Path + "'";
  const rapidjson::Value& settings = p_Entry["settings"];
  if (!settings.IsObject())
  {
    reportContent(__LINE__, "The component settings of " + object + " are not a table; none is applied");
    return;
  }
  for (auto type = settings.MemberBegin(); type != settings.MemberEnd(); ++type)
  {
    const Foundation::Name32 typeName(type->name.GetString());
    GameObjectComponent* component = nullptr;
    for (uint32_t index = 0u; index < p_Object.getComponentCount() && component == nullptr; ++index)
    {
      GameObjectComponent* candidate = p_Object.getComponentByIndex(index);
      if (candidate != nullptr && candidate->getTypeName() == typeName)
        component = candidate;
    }
    if (component == nullptr || !type->value.IsObject())
    {
      reportContent(__LINE__, "The settings of the component '" + Foundation::String(type->name.GetString()) + "' of " + object +
                                  (component == nullptr ? " name no component of the object" : " are not a table") +
                                  "; they are left out");
      continue;
    }
    for (auto property = type->value.MemberBegin(); property != type->value.MemberEnd(); ++property)
    {
      const Foundation::Name32 propertyName(property->name.GetString());
      if (!property->value.IsString() || !component->hasProperty(propertyName) ||
          !component->setPropertyValue(propertyName, property->value.GetString()))
        reportContent(__LINE__, "The setting '" + Foundation::String(property->name.GetString()) + "' of " + object +
                                    " is no text or no property of its component; it is left out");
    }
  }
}

// The mesh the object is drawn with ("model"); the model joins the components when the list had
// none.
void addModel(GameObject& p_Object, const rapidjson::Value& p_Entry, const Foundation::String& p_Path)
{
  if (!p_Entry.HasMember("model"))
    return;
  if (!p_Entry["model"].IsString())
  {
    reportContent(__LINE__, "The model of the level object '" + p_Object.getName().getString() + "' in '" + p_Path +
                                "' is not a name; it is drawn without one");
    return;
  }
  ModelComponent* model = p_Object.findComponent<ModelComponent>();
  if (model == nullptr)
  {
    model = new ModelComponent();
    p_Object.addComponent(Ptr<GameObjectComponent>(model));
  }
  model->setModelName(Foundation::Name32(p_Entry["model"].GetString()));
}

// The light the object carries ("light": a level light entry without a position, the object's,
// of the type point or spot, and "on" to switch it off). A bad entry leaves the object unlit.
void addLight(GameObject& p_Object, const rapidjson::Value& p_Entry, const Foundation::String& p_Path)
{
  if (!p_Entry.HasMember("light"))
    return;
  const rapidjson::Value& entry = p_Entry["light"];
  LevelGeometry::LightEntry light;
  std::string reason = LevelGeometry::readLight(entry, light);
  if (reason.empty() && light.type == LevelGeometry::LightType::kSun)
    reason = "is a sun (an object carries a point or a spot)";
  if (reason.empty() && entry.HasMember("on") && !entry["on"].IsBool())
    reason = "has an \"on\" that is not true or false";
  if (!reason.empty())
  {
    reportContent(__LINE__, "The light of the level object '" + p_Object.getName().getString() + "' in '" + p_Path + "' " +
                                reason.c_str() + "; the object is placed without it");
    return;
  }
  auto* component = new LightComponent();
  component->setLightType(light.type == LevelGeometry::LightType::kSpot ? LightComponent::Type::kSpot : LightComponent::Type::kPoint);
  component->setColor(light.color);
  component->setIntensity(light.intensity);
  component->setRadius(light.radius);
  component->setDirection(light.direction);
  component->setEnabled(!entry.HasMember("on") || entry["on"].GetBool());
  p_Object.addComponent(Ptr<GameObjectComponent>(component));
}

// The character's body: its capsule and its physics skeleton in the physics scene, and its model's
// bones.
void addBody(GameObject& p_Object, const rapidjson::Value& p_Entry, const Foundation::String& p_Path)
{
  CharacterBodyDesc body;
  if (!body.read(p_Entry))
    reportContent(__LINE__, "The capsule, physics skeleton or bones of the level object '" + p_Object.getName().getString() +
                                "' in '" + p_Path +
                                "' lack a name, a positive size or a position, or its faction or animation set is no name or "
                                "its stack counter no whole number from 0; the malformed parts are left out");
  body.apply(p_Object);
}

// The character's stats blueprint ("blueprint": a name of the blueprint data), as an object
// description gives it: a boss placed in its arena is known as one by its blueprint's flags.
void setBlueprint(GameObject& p_Object, const rapidjson::Value& p_Entry, const Foundation::String& p_Path)
{
  if (!p_Entry.HasMember("blueprint"))
    return;
  CharacterStatsComponent* stats = p_Object.findComponent<CharacterStatsComponent>();
  CharacterStatsBlueprint* blueprint =
      p_Entry["blueprint"].IsString() ? CharacterStatsBlueprintManager::getInstance()->getByName(nameFromDataText(p_Entry["blueprint"].GetString()))
                                      : nullptr;
  if (stats == nullptr || blueprint == nullptr)
  {
    reportContent(__LINE__, "The blueprint of the level object '" + p_Object.getName().getString() + "' in '" + p_Path +
                                "' is no blueprint of the data or the object has no character stats; it is left out");
    return;
  }
  stats->setCharacterStatsBlueprint(blueprint);
}

// Generic data of the object ("variables": {"<name>": true | false | whole number | number}),
// as the level's data sets a line closed or a spawn point's choices; the object must list
// "GenericData". A value of another kind is reported and left out.
void setDataVariables(GameObject& p_Object, const rapidjson::Value& p_Entry, const Foundation::String& p_Path)
{
  if (!p_Entry.HasMember("variables"))
    return;
  const Foundation::String object = "the level object '" + p_Object.getName().getString() + "' in '" + p_Path + "'";
  GenericDataComponent* data = p_Object.findComponent<GenericDataComponent>();
  const rapidjson::Value& variables = p_Entry["variables"];
  if (data == nullptr || !variables.IsObject())
  {
    reportContent(__LINE__, "The variables of " + object + (data == nullptr ? " have no generic data to go to" : " are not a table") +
                                "; none is set");
    return;
  }
  for (auto variable = variables.MemberBegin(); variable != variables.MemberEnd(); ++variable)
  {
    const Foundation::Name32 name = nameFromDataText(variable->name.GetString());
    if (variable->value.IsBool())
      data->setBoolVariable(name, variable->value.GetBool());
    else if (variable->value.IsInt())
      data->setIntVariable(name, variable->value.GetInt());
    else if (variable->value.IsNumber())
      data->setFloatVariable(name, variable->value.GetFloat());
    else
      reportContent(__LINE__, "The variable '" + Foundation::String(variable->name.GetString()) + "' of " + object +
                                  " is no truth value or number; it is left out");
  }
}

// The cable an object carries ("cable": [[x, y, z], ...], its points in world space from the
// first to the last), as an exo line's cable hangs below its holder. A cable without points or
// with a bad point would leave the riders nowhere to go: it is reported and left out.
void addCable(GameObject& p_Object, const rapidjson::Value& p_Entry, const Foundation::String& p_Path)
{
  if (!p_Entry.HasMember("cable"))
    return;
  const rapidjson::Value& entry = p_Entry["cable"];
  std::vector<glm::vec3> points;
  bool read = entry.IsArray() && !entry.Empty();
  for (rapidjson::SizeType index = 0u; read && index < entry.Size(); ++index)
  {
    glm::vec3 point(0.0f);
    read = vectorFromData(entry[index], point);
    points.push_back(point);
  }
  if (!read)
  {
    reportContent(__LINE__, "The cable of the level object '" + p_Object.getName().getString() + "' in '" + p_Path +
                                "' needs a list of points; it is left out");
    return;
  }
  auto* cable = new CatenaryComponent();
  cable->setPoints(std::move(points));
  p_Object.addComponent(Ptr<GameObjectComponent>(cable));
}

// Child objects ("children": entries with a name, optional "position" (world space), components
// with their "settings", variables and children of their own) hang below the object; one with
// "levelObject" true is also one of the level's objects, which the level finds by its name (a
// line's entry, which the characters that pass it name as their last trigger), as the buy-back stock hangs below a trader and a line's trigger
// below its holder. A child with a "bone" is attached to that bone of the object through the
// object's AttachToBone component, as a boss's legs are.
void addChildren(GameObject& p_Object, const rapidjson::Value& p_Entry, const Foundation::String& p_Path,
                 std::vector<Ptr<GameObject>>& p_LevelParts, uint32_t p_Depth = 0u)
{
  constexpr uint32_t kDeepestChild = 8u;
  if (!p_Entry.HasMember("children"))
    return;
  if (!p_Entry["children"].IsArray() || p_Depth >= kDeepestChild)
  {
    reportContent(__LINE__, "The children of the level object '" + p_Object.getName().getString() + "' in '" + p_Path +
                                (p_Depth >= kDeepestChild ? "' hang too deep" : "' are not a list") + "; none is added");
    return;
  }
  for (const rapidjson::Value& childEntry : p_Entry["children"].GetArray())
  {
    if (!childEntry.IsObject() || !childEntry.HasMember("name") || !childEntry["name"].IsString())
    {
      reportContent(__LINE__, "A child of the level object '" + p_Object.getName().getString() + "' without a name in '" +
                                  p_Path + "' is skipped");
      continue;
    }
    Ptr<GameObject> child(new GameObject(nameFromDataText(childEntry["name"].GetString())));
    // Placed in world space, as a cable is; it keeps that place relative to its parent.
    if (childEntry.HasMember("position"))
    {
      glm::vec3 position(0.0f);
      if (vectorFromData(childEntry["position"], position))
        child->setWorldPosition(position);
      else
        reportContent(__LINE__, "The child '" + child->getName().getString() + "' of the level object '" +
                                    p_Object.getName().getString() + "' in '" + p_Path + "' has a bad position; it stands at the origin");
    }
    addComponents(*child, childEntry, p_Path);
    applyComponentSettings(*child, childEntry, p_Path);
    // A part with bones of its own (a boss's limb) has its model's skeleton as a character has.
    if (childEntry.HasMember("skeleton"))
      addBody(*child, childEntry, p_Path);
    setDataVariables(*child, childEntry, p_Path);
    addCable(*child, childEntry, p_Path);
    addChildren(*child, childEntry, p_Path, p_LevelParts, p_Depth + 1u);
    p_Object.addChild(child);
    if (childEntry.HasMember("levelObject") && childEntry["levelObject"].IsBool() && childEntry["levelObject"].GetBool())
      p_LevelParts.push_back(child);
    if (!childEntry.HasMember("bone"))
      continue;
    AttachToBoneComponent* attach = p_Object.findComponent<AttachToBoneComponent>();
    if (attach == nullptr || !childEntry["bone"].IsString())
    {
      reportContent(__LINE__, "The child '" + child->getName().getString() + "' of the level object '" +
                                  p_Object.getName().getString() + "' in '" + p_Path +
                                  "' names no bone or its parent has no AttachToBone component; it is not attached");
      continue;
    }
    const uint32_t before = attach->getAttachEntryCount();
    attach->attachToBone(child.get(), nameFromDataText(childEntry["bone"].GetString()), glm::vec3(0.0f),
                         glm::quat(1.0f, 0.0f, 0.0f, 0.0f), false);
    // Without nodes to hang it by, the child is listed among the attached objects only.
    if (attach->getAttachEntryCount() == before)
      attach->attachObject(child.get());
  }
}

// The stock of an object with an inventory: "inventory": [{"item": type name, "quantity": n}];
// the types must be known (ItemTypeManager) and the quantity at least 1.
void addInventoryItems(GameObject& p_Object, const rapidjson::Value& p_Entry, const Foundation::String& p_Path)
{
  if (!p_Entry.HasMember("inventory"))
    return;
  InventoryComponent* inventory = p_Object.findComponent<InventoryComponent>();
  const rapidjson::Value& items = p_Entry["inventory"];
  if (inventory == nullptr || !items.IsArray())
  {
    reportContent(__LINE__, "The inventory of the level object '" + p_Object.getName().getString() + "' in '" + p_Path +
                                "' needs an Inventory component and a list of items; nothing is added");
    return;
  }
  for (const rapidjson::Value& item : items.GetArray())
  {
    const bool named = item.IsObject() && item.HasMember("item") && item["item"].IsString();
    const Foundation::Name32 type = named ? Foundation::Name32(item["item"].GetString()) : Foundation::Name32();
    const uint32_t quantity =
        named && item.HasMember("quantity") && item["quantity"].IsUint() ? item["quantity"].GetUint() : (named ? 1u : 0u);
    if (!named || quantity == 0u || ItemTypeManager::getInstance()->getByName(type) == nullptr)
    {
      reportContent(__LINE__, "An inventory item of the level object '" + p_Object.getName().getString() + "' in '" +
                                  p_Path + "' names no known item type or no quantity; it is skipped");
      continue;
    }
    inventory->addItem(type, quantity, false, false, false, false, 1.0f, -1, -1, 0);
  }
}

// What a character wears: "combatGear": {"weapon": item type name}; the weapon goes on the
// main hand's slot as the type alone (no instance), and the gear's combat values come from it
// once the level is the main level. The type must be known and the object needs its CombatGear.
void addCombatGear(GameObject& p_Object, const rapidjson::Value& p_Entry, const Foundation::String& p_Path)
{
  if (!p_Entry.HasMember("combatGear"))
    return;
  const rapidjson::Value& entry = p_Entry["combatGear"];
  auto* gear = p_Object.findComponent<CombatGearComponent>();
  const bool named = entry.IsObject() && entry.HasMember("weapon") && entry["weapon"].IsString();
  const Foundation::Name32 weapon = named ? Foundation::Name32(entry["weapon"].GetString()) : Foundation::Name32();
  if (gear == nullptr || !named || ItemTypeManager::getInstance()->getByName(weapon) == nullptr)
  {
    reportContent(__LINE__, "The combat gear of the level object '" + p_Object.getName().getString() + "' in '" + p_Path +
                                "' needs a CombatGear component and a known weapon item type; nothing is worn");
    return;
  }
  gear->setCombatGearSlotItemTypeName(0u, weapon);
}

// The place that takes the camera over: "influenceNode": {"mask", "radius", optional "object"
// (the one reference object it serves), optional "active" (false: switched off until an event
// switches it on), "camera": {"position", "target"}}.
void addInfluenceNode(GameObject& p_Object, const rapidjson::Value& p_Entry, const Foundation::String& p_Path)
{
  if (!p_Entry.HasMember("influenceNode"))
    return;
  const rapidjson::Value& entry = p_Entry["influenceNode"];
  glm::vec3 cameraPosition(0.0f);
  glm::vec3 cameraTarget(0.0f);
  const bool read = entry.IsObject() && entry.HasMember("mask") && entry["mask"].IsUint() && entry.HasMember("radius") &&
                    entry["radius"].IsNumber() && entry["radius"].GetFloat() >= 0.0f && entry.HasMember("camera") &&
                    entry["camera"].IsObject() && entry["camera"].HasMember("position") &&
                    entry["camera"].HasMember("target") && vectorFromData(entry["camera"]["position"], cameraPosition) &&
                    vectorFromData(entry["camera"]["target"], cameraTarget) &&
                    (!entry.HasMember("object") || entry["object"].IsString()) &&
                    (!entry.HasMember("active") || entry["active"].IsBool());
  if (!read)
  {
    reportContent(__LINE__, "The influence node of the level object '" + p_Object.getName().getString() + "' in '" + p_Path +
                                "' needs a mask, a radius of 0 or more and a camera position and target; it is left out");
    return;
  }
  auto* node = new InfluenceNodeComponent();
  node->m_CameraPosition = cameraPosition;
  node->m_CameraTarget = cameraTarget;
  node->m_NodeMask = entry["mask"].GetUint();
  node->m_Radius = entry["radius"].GetFloat();
  if (entry.HasMember("object"))
    node->m_ReferenceObjectName = nameFromDataText(entry["object"].GetString());
  if (entry.HasMember("active"))
    node->setInfluenceNodeActive(entry["active"].GetBool());
  p_Object.addComponent(Ptr<GameObjectComponent>(node));
}

// The object as a camera node of the grid: "cameraGridNode": {"centre", "halfExtents"} (the
// cell, in world space, where the followed object stands for this camera to take over).
void addCameraGridNode(GameObject& p_Object, const rapidjson::Value& p_Entry, const Foundation::String& p_Path)
{
  if (!p_Entry.HasMember("cameraGridNode"))
    return;
  const rapidjson::Value& entry = p_Entry["cameraGridNode"];
  glm::vec3 centre(0.0f);
  glm::vec3 halfExtents(0.0f);
  const bool read = entry.IsObject() && entry.HasMember("centre") && entry.HasMember("halfExtents") &&
                    vectorFromData(entry["centre"], centre) && vectorFromData(entry["halfExtents"], halfExtents) &&
                    halfExtents.x >= 0.0f && halfExtents.y >= 0.0f && halfExtents.z >= 0.0f;
  if (!read)
  {
    reportContent(__LINE__, "The camera grid node of the level object '" + p_Object.getName().getString() + "' in '" + p_Path +
                                "' needs a centre and half extents of 0 or more; it is left out");
    return;
  }
  auto* node = new CameraGridNodeComponent();
  node->m_CellCentre = centre;
  node->m_CellHalfExtents = halfExtents;
  p_Object.addComponent(Ptr<GameObjectComponent>(node));
}

// The senses of the object's perception component: "perception": {"flags": f (bit 0 sight,
// bit 1 hearing, bit 2 touch), "sightRadius": r, "sightAngle": degrees, "hearingRadius": r}
// (radii above 0, the angle between 0 and 180). A bad block leaves the component as it was.
void setPerception(GameObject& p_Object, const rapidjson::Value& p_Entry, const Foundation::String& p_Path)
{
  if (!p_Entry.HasMember("perception"))
    return;
  const rapidjson::Value& entry = p_Entry["perception"];
  auto* perception = p_Object.findComponent<PerceptionComponent>();
  auto positive = [&entry](const char* p_Member) {
    return !entry.HasMember(p_Member) || (entry[p_Member].IsNumber() && entry[p_Member].GetDouble() > 0.0);
  };
  const bool read = perception != nullptr && entry.IsObject() && (!entry.HasMember("flags") || entry["flags"].IsUint()) &&
                    positive("sightRadius") && positive("hearingRadius") &&
                    (!entry.HasMember("sightAngle") || (entry["sightAngle"].IsNumber() && entry["sightAngle"].GetDouble() >= 0.0 &&
                                                        entry["sightAngle"].GetDouble() <= 180.0));
  if (!read)
  {
    reportContent(__LINE__, "The perception of the level object '" + p_Object.getName().getString() + "' in '" + p_Path +
                                "' needs a Perception component, whole flags, radii above 0 and a sight angle of 0 to 180; it is left out");
    return;
  }
  if (entry.HasMember("flags"))
    perception->setPerceptionFlags(entry["flags"].GetUint());
  if (entry.HasMember("sightRadius"))
    perception->setVisualPerceptionRadius(entry["sightRadius"].GetFloat());
  if (entry.HasMember("sightAngle"))
    perception->setVisualPerceptionDirRange(Math2::Degree(entry["sightAngle"].GetFloat()));
  if (entry.HasMember("hearingRadius"))
    perception->setAudioPerceptionRadius(entry["hearingRadius"].GetFloat());
}

// The settings of the object's interaction component, its "interaction" block
// (TesselCoreInteractionSettings.h). A bad block leaves the component as it was.
void setInteractionHints(GameObject& p_Object, const rapidjson::Value& p_Entry, const Foundation::String& p_Path)
{
  if (!p_Entry.HasMember("interaction"))
    return;
  InteractionComponent* interaction = p_Object.findComponent<InteractionComponent>();
  InteractionSettings settings;
  if (interaction == nullptr || !settings.read(p_Entry["interaction"]))
  {
    reportContent(__LINE__, "The interaction settings of the level object '" + p_Object.getName().getString() + "' in '" +
                                p_Path + "' need an interaction component, a hotspot vector and kind, set and flags of 0 to 255, "
                                "a hold duration of 0 or more, a fill rate above 0, a resource name, a true or false attach move, a game action name, an event name "
                                "and a flag word of 0 or more; "
                                "they are left out");
    return;
  }
  settings.apply(*interaction);
}

// The object's AI ("ai": {"behavior": n, "skillSelector": n, "data": {"<property>": "<text>"},
// "dataArrays": {"<property array>": [{"<property>": "<text>"}, ...]}}):
// its AI component runs the data's behaviour of that name (AIBehaviorLibrary), its actor
// controller picks skills through the data's selector of that name (SkillLibrary), and the
// actor's data, once made from the behaviour's data description, takes the listed properties and
// the listed elements of its property arrays.
void startAI(GameObject& p_Object, const rapidjson::Value& p_Entry, const Foundation::String& p_Path)
{
  const Foundation::String object = "the level object '" + p_Object.getName().getString() + "'";
  AIComponent* ai = p_Object.findComponent<AIComponent>();
  const bool named = p_Entry.IsObject() && p_Entry.HasMember("behavior") && p_Entry["behavior"].IsString();
  AIBehavior* behavior = named ? AIBehaviorLibrary::get(nameFromDataText(p_Entry["behavior"].GetString())) : nullptr;
  if (ai == nullptr || behavior == nullptr)
  {
    reportContent(__LINE__, "The AI of " + object + " in '" + p_Path +
                                (ai == nullptr ? "' has no AI component to run it" : "' names no behaviour of the data") +
                                "; it does not start");
    return;
  }
  if (p_Entry.HasMember("skillSelector"))
  {
    const rapidjson::Value& name = p_Entry["skillSelector"];
    SkillSelector* selector = name.IsString() ? SkillLibrary::getSkillSelector(nameFromDataText(name.GetString())) : nullptr;
    ActorControllerComponent* controller = p_Object.findComponent<ActorControllerComponent>();
    if (selector == nullptr || controller == nullptr)
      reportContent(__LINE__, "The skill selector of " + object + " in '" + p_Path +
                                  "' is none of the data's or the object has no actor controller; it is left out");
    else
    {
      controller->m_SkillSelector = selector;
      controller->setSkillSelectorName(nameFromDataText(name.GetString()));
    }
  }
  const Ptr<AIBehaviorDataDesc> desc = behavior->createAIBehaviorDataDesc();
  if (!ai->startBehavior(behavior, desc.get()))
  {
    reportContent(__LINE__, "The behaviour of " + object + " in '" + p_Path + "' made no data for it; it does not run");
    return;
  }
  AIBehaviorData* data = ai->getAIBehaviorData();
  if (p_Entry.HasMember("data"))
    AIBehaviorLibrary::setProperties(*data, p_Entry["data"], "the AI data of " + object, p_Path);
  if (p_Entry.HasMember("dataArrays"))
    AIBehaviorLibrary::addArrayElements(*data, p_Entry["dataArrays"], "the AI data of " + object, p_Path);
}

// The level's navigation graph ("navigation": {"nodes": [{"position": [x, y, z], "radius": r, "ground": t}, ...],
// "links": [[a, b], {"nodes": [a, b], "line": name}, ...]}, links by node position in the list, a
// table for two nodes a line joins: a lift or an exo line, which walks do not cross) replaces the path finder's; a
// level without one leaves the graph empty, which constrains nothing. The ground type t (1 to 8)
// is optional, 1 without it. A malformed node or link is reported and left out.
void placeNavigation(const rapidjson::Document& p_Document, const Foundation::String& p_Path)
{
  PathFinder* finder = PathFinder::getInstance();
  finder->clearGraph();
  if (!p_Document.HasMember("navigation"))
    return;
  const rapidjson::Value& navigation = p_Document["navigation"];
  if (!navigation.IsObject() || !navigation.HasMember("nodes") || !navigation["nodes"].IsArray())
  {
    reportContent(__LINE__, "The navigation of '" + p_Path + "' has no list of nodes; the level has no graph");
    return;
  }
  // Node positions in the file to the path finder's indices (a node left out has none).
  std::vector<int64_t> indices;
  for (const rapidjson::Value& node : navigation["nodes"].GetArray())
  {
    glm::vec3 position(0.0f);
    const bool sound = node.IsObject() && node.HasMember("position") && vectorFromData(node["position"], position) &&
                       node.HasMember("radius") && node["radius"].IsNumber() && node["radius"].GetFloat() > 0.0f &&
                       std::isfinite(node["radius"].GetFloat());
    if (!sound)
    {
      reportContent(__LINE__, "A navigation node of '" + p_Path + "' needs a position and a radius above 0; it is left out");
      indices.push_back(-1);
      continue;
    }
    uint8_t ground = PathFinder::kDefaultGroundType;
    if (node.HasMember("ground"))
    {
      const rapidjson::Value& type = node["ground"];
      if (type.IsUint() && type.GetUint() >= 1u && type.GetUint() <= PathFinder::kGroundTypeCount)
        ground = static_cast<uint8_t>(type.GetUint());
      else
        reportContent(__LINE__, "A navigation node of '" + p_Path + "' names a ground type outside 1 to 8; it is ground of type 1");
    }
    indices.push_back(finder->addNode(position, node["radius"].GetFloat(), ground));
  }
  if (!navigation.HasMember("links"))
    return;
  if (!navigation["links"].IsArray())
  {
    reportContent(__LINE__, "The navigation links of '" + p_Path + "' are not a list; none is made");
    return;
  }
  for (const rapidjson::Value& link : navigation["links"].GetArray())
  {
    // A link is a pair of nodes, or a table of the pair and the line that joins them.
    const bool byLine = link.IsObject();
    const rapidjson::Value* nodes = byLine ? (link.HasMember("nodes") ? &link["nodes"] : nullptr) : &link;
    const bool pair = nodes != nullptr && nodes->IsArray() && nodes->Size() == 2u && (*nodes)[0].IsUint() &&
                      (*nodes)[1].IsUint() && (*nodes)[0].GetUint() < indices.size() &&
                      (*nodes)[1].GetUint() < indices.size() && indices[(*nodes)[0].GetUint()] >= 0 &&
                      indices[(*nodes)[1].GetUint()] >= 0;
    if (!pair)
    {
      reportContent(__LINE__, "A navigation link of '" + p_Path + "' names no two nodes of the level; it is left out");
      continue;
    }
    const auto a = static_cast<uint32_t>(indices[(*nodes)[0].GetUint()]);
    const auto b = static_cast<uint32_t>(indices[(*nodes)[1].GetUint()]);
    if (!byLine)
    {
      finder->link(a, b);
      continue;
    }
    if (!link.HasMember("line") || !link["line"].IsString() || !nameFromDataText(link["line"].GetString()).valid())
    {
      reportContent(__LINE__, "A navigation link of '" + p_Path + "' given as a table names no line; it is left out");
      continue;
    }
    finder->linkByLine(a, b, nameFromDataText(link["line"].GetString()));
  }
}

// The level's routes ("routes": [{"name": n, "idleBehavior": 0 or 1, "onNavMesh": b, "waypoints":
// [{"position": [x, y, z], "moveType": 1 to 3, "stay": [min, max], "yaw": degrees, "flags": f,
// "action": a}, ...]}, ...]) go to the route manager under their names, where an actor's AI data
// finds them by its "RouteName"; they are laid before the level's objects, whose data names them.
// The move type is 1 (walk) without one, the stay none, the yaw 0 (facing +z). A malformed route
// or waypoint is reported and left out.
void placeRoutes(const rapidjson::Document& p_Document, const Foundation::String& p_Path)
{
  if (!p_Document.HasMember("routes"))
    return;
  const rapidjson::Value& routes = p_Document["routes"];
  if (!routes.IsArray())
  {
    reportContent(__LINE__, "The routes of '" + p_Path + "' are not a list; the level has none");
    return;
  }
  for (const rapidjson::Value& entry : routes.GetArray())
  {
    const bool sound = entry.IsObject() && entry.HasMember("name") && entry["name"].IsString() &&
                       entry.HasMember("waypoints") && entry["waypoints"].IsArray() &&
                       (!entry.HasMember("idleBehavior") || (entry["idleBehavior"].IsUint() && entry["idleBehavior"].GetUint() <= 1u)) &&
                       (!entry.HasMember("onNavMesh") || entry["onNavMesh"].IsBool());
    if (!sound)
    {
      reportContent(__LINE__, "A route of '" + p_Path + "' needs a name, a list of waypoints, an idle behaviour of 0 or 1 "
                                                        "and a true or false \"onNavMesh\"; it is left out");
      continue;
    }
    Route* route = RouteManager::getInstance()->createRoute(nameFromDataText(entry["name"].GetString()));
    route->clearWaypoints();
    route->m_IdleBehavior = entry.HasMember("idleBehavior") ? entry["idleBehavior"].GetUint() : 0u;
    route->m_OnNavMesh = entry.HasMember("onNavMesh") && entry["onNavMesh"].GetBool();
    for (const rapidjson::Value& point : entry["waypoints"].GetArray())
    {
      RouteWaypoint waypoint;
      const auto number = [&point](const char* p_Member) { return !point.HasMember(p_Member) || point[p_Member].IsNumber(); };
      bool read = point.IsObject() && point.HasMember("position") && vectorFromData(point["position"], waypoint.position) &&
                  number("yaw") && (!point.HasMember("flags") || point["flags"].IsUint()) &&
                  (!point.HasMember("action") || point["action"].IsString()) &&
                  (!point.HasMember("moveType") ||
                   (point["moveType"].IsUint() && point["moveType"].GetUint() >= 1u && point["moveType"].GetUint() <= 3u));
      if (read && point.HasMember("stay"))
      {
        const rapidjson::Value& stay = point["stay"];
        read = stay.IsArray() && stay.Size() == 2u && stay[0].IsNumber() && stay[1].IsNumber() && stay[0].GetFloat() >= 0.0f &&
               stay[1].GetFloat() >= stay[0].GetFloat() && std::isfinite(stay[1].GetFloat());
        if (read)
          waypoint.stayInterval = glm::vec2(stay[0].GetFloat(), stay[1].GetFloat());
      }
      if (!read)
      {
        reportContent(__LINE__, "A waypoint of the route '" + Foundation::String(entry["name"].GetString()) + "' in '" + p_Path +
                                    "' needs a position, a move type of 1 to 3 and a stay from a shortest to a longest time of "
                                    "0 or more; it is left out");
        continue;
      }
      if (point.HasMember("moveType"))
        waypoint.moveType = point["moveType"].GetUint();
      if (point.HasMember("yaw"))
        waypoint.rotation = glm::angleAxis(glm::radians(point["yaw"].GetFloat()), glm::vec3(0.0f, 1.0f, 0.0f));
      if (point.HasMember("flags"))
        waypoint.flags = point["flags"].GetUint();
      if (point.HasMember("action"))
        waypoint.action = nameFromDataText(point["action"].GetString());
      route->addWaypoint(waypoint);
    }
  }
}

// The level action "ChangeMainLevel" ({"object", "action", "level", "event"}): a level exit. When
// the event fires on the object, the main level changes to "level" through the loading level, as
// the game's level transitions do.
bool runChangeMainLevelAction(GameObject& p_Object, const rapidjson::Value& p_Entry, Foundation::String& p_Reason)
{
  if (!p_Entry.HasMember("level") || !p_Entry["level"].IsString())
  {
    p_Reason = "no \"level\" name";
    return false;
  }
  if (!p_Entry.HasMember("event") || !p_Entry["event"].IsString())
  {
    p_Reason = "no \"event\" name";
    return false;
  }
  const Foundation::Name32 level = nameFromDataText(p_Entry["level"].GetString());
  if (LevelManager::getInstance()->getLevelByName(level) == nullptr)
  {
    p_Reason = "no level '" + level.getString() + "'";
    return false;
  }
  // The handler's object slot carries the level's hash: the exit needs nothing else.
  void* target = reinterpret_cast<void*>(static_cast<uintptr_t>(level.getHash()));
  p_Object.connect(nameFromDataText(p_Entry["event"].GetString()), EventHandler(target, [](void* p_Level, EventArgs&) {
                     const Foundation::Name32 name(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p_Level)));
                     LevelManager::getInstance()->setMainLevelName(name, true);
                     return false;
                   }));
  return true;
}

// The one link of an object and an event that a handler of the level's data carries, made on its
// first use. The link outlives no connection of its object (the object's connections go with it),
// and a link already made for the same object and event is taken again.
template <typename Link>
Link& linkOf(GameObject& p_Object, Foundation::Name32 p_Event)
{
  static std::mutex s_Lock;
  static std::deque<Link> s_Links;
  std::lock_guard<std::mutex> guard(s_Lock);
  for (Link& known : s_Links)
  {
    if (known.object == &p_Object && known.event == p_Event)
      return known;
  }
  Link& made = s_Links.emplace_back();
  made.object = &p_Object;
  made.event = p_Event;
  return made;
}

// The level action "FireEvent" ({"object", "action", "event", "on"}): the object fires the
// named event, with itself as the sender, when the "on" event fires on it, each time, or once as
// the level's actions run when there is no "on". The game data so gives an object's own events a
// meaning for the game (a boss announcing itself to the HUD as the fight starts).
bool runFireEventAction(GameObject& p_Object, const rapidjson::Value& p_Entry, Foundation::String& p_Reason)
{
  if (!p_Entry.HasMember("event") || !p_Entry["event"].IsString())
  {
    p_Reason = "no \"event\" name";
    return false;
  }
  if (p_Entry.HasMember("on") && !p_Entry["on"].IsString())
  {
    p_Reason = "\"on\" is no event name";
    return false;
  }
  const Foundation::Name32 event = nameFromDataText(p_Entry["event"].GetString());
  if (!p_Entry.HasMember("on"))
  {
    p_Object.fireEvent(event, nullptr);
    return true;
  }
  struct Link
  {
    GameObject* object = nullptr;
    Foundation::Name32 event;
  };
  Link* link = &linkOf<Link>(p_Object, event);
  p_Object.connect(nameFromDataText(p_Entry["on"].GetString()), EventHandler(link, [](void* p_Link, EventArgs&) {
                     const Link& fired = *static_cast<const Link*>(p_Link);
                     fired.object->fireEvent(fired.event, nullptr);
                     return false;
                   }));
  return true;
}

// A spawned character that dies drops its loot where it falls: the drop-loot action on the dead
// character, made from the proxy description whose name the handler's object slot carries.
bool dropLootAtDeath(void* p_Proxy, EventArgs& p_Args)
{
  auto* dead = dynamic_cast<GameObject*>(p_Args.getSender());
  if (dead == nullptr)
    return false;
  DropLootActionData data;
  data.setProxyObject(Foundation::Name32(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p_Proxy))));
  data.m_Position = dead->getWorldPosition();
  CharacterStatsComponent::DropLoot::getInstance().run(dead, &data);
  return false;
}

// The loot of the spawned characters ("loot": {"lootType": name, "drop": special object
// description}): each one's inventory takes the loot type as its initial loot, and each drops it
// as an object of the "drop" description when it dies.
bool readSpawnedLoot(const rapidjson::Value& p_Entry, Foundation::Name32& p_LootType, Foundation::Name32& p_Drop,
                     Foundation::String& p_Reason)
{
  if (!p_Entry.HasMember("loot"))
    return true;
  const rapidjson::Value& loot = p_Entry["loot"];
  if (!loot.IsObject() || !loot.HasMember("lootType") || !loot["lootType"].IsString() || !loot.HasMember("drop") ||
      !loot["drop"].IsString())
  {
    p_Reason = "\"loot\" names no \"lootType\" and \"drop\"";
    return false;
  }
  p_LootType = nameFromDataText(loot["lootType"].GetString());
  p_Drop = nameFromDataText(loot["drop"].GetString());
  if (SpecialGameplayObjectsManager::getObjectDesc(p_Drop) == nullptr)
  {
    p_Reason = "no special object description '" + p_Drop.getString() + "' for the dropped loot";
    return false;
  }
  return true;
}

// What a "SpawnObjects" entry spawns: objects of a special objects' description, how many, the AI
// each starts and the loot each carries.
struct SpawnOrder
{
  Foundation::Name32 description;
  uint32_t count = 1u;
  Foundation::Name32 lootType;
  Foundation::Name32 drop;
  // Null without "ai"; a copy, since a spawn on an event comes after the level's file is gone.
  std::shared_ptr<rapidjson::Document> ai;
};

// The point spawns the order's objects; false when it holds its most objects before the last.
bool spawnOrdered(GameObject& p_Point, SpawnPointComponent& p_Spawner, const SpawnOrder& p_Order)
{
  p_Spawner.setSpawnedObjectDescriptionName(p_Order.description);
  for (uint32_t spawned = 0u; spawned < p_Order.count; ++spawned)
  {
    GameObject* object =
        p_Spawner.spawnObject(nullptr, Foundation::Name32::Blank, 0u, glm::vec3(0.0f), glm::vec3(0.0f), Foundation::Name32::Blank, 0u);
    if (object == nullptr)
      return false;
    object->setLogFiredEvents(true);
    if (p_Order.lootType.valid())
    {
      if (InventoryComponent* inventory = object->findComponent<InventoryComponent>())
        inventory->setInitialLootTypeName(p_Order.lootType);
      void* proxy = reinterpret_cast<void*>(static_cast<uintptr_t>(p_Order.drop.getHash()));
      object->connect(ActorControllerComponent::EventDied, EventHandler(proxy, &dropLootAtDeath));
    }
    if (p_Order.ai)
      startAI(*object, *p_Order.ai, "the spawn point '" + p_Point.getName().getString() + "'");
  }
  return true;
}

// A spawn point's order that waits for an event on the point ("on"): each time it fires, the
// point spawns the order again, as far as its most objects allow.
struct SpawnOnEvent
{
  // The spawn point's object.
  GameObject* object = nullptr;
  Foundation::Name32 event;
  SpawnOrder order;
};

bool spawnOnEvent(void* p_Link, EventArgs&)
{
  const SpawnOnEvent& link = *static_cast<const SpawnOnEvent*>(p_Link);
  SpawnPointComponent* spawner = link.object->findComponent<SpawnPointComponent>();
  if (spawner != nullptr && !spawnOrdered(*link.object, *spawner, link.order))
    LogManager::getDefaultLog()->logMessage("TesselCoreLevelContent", "Tessel::Core::LevelContent::spawnOnEvent", __LINE__, 2,
                                            "The spawn point '" + link.object->getName().getString() + "' holds its most objects; its event '" +
                                                link.event.getString() + "' spawns no more");
  return false;
}

// Keeps the order waiting for the event on the point; an order made before for the same point
// and event gives way to it.
void waitForSpawnEvent(GameObject& p_Point, Foundation::Name32 p_Event, SpawnOrder p_Order)
{
  SpawnOnEvent* link = &linkOf<SpawnOnEvent>(p_Point, p_Event);
  link->order = std::move(p_Order);
  p_Point.disconnect(p_Event, EventHandler(link, &spawnOnEvent));
  p_Point.connect(p_Event, EventHandler(link, &spawnOnEvent));
}

// The level action "SpawnObjects" ({"object", "action", "description", "count", "ai", "loot",
// "on"}): the object's spawn point spawns "count" objects (1 when absent) of the special
// objects' description named "description" as the level starts, or each time the event "on"
// fires on it (a trigger volume the player walks into), as a spawn point the game fires does;
// each starts the AI "ai" describes as a level object's does, carries the "loot"
// (readSpawnedLoot) and, being the level's content as its placed objects are, logs the events
// fired on it.
bool runSpawnObjectsAction(GameObject& p_Object, const rapidjson::Value& p_Entry, Foundation::String& p_Reason)
{
  SpawnPointComponent* point = p_Object.findComponent<SpawnPointComponent>();
  if (point == nullptr)
  {
    p_Reason = "the object has no spawn point";
    return false;
  }
  if (!p_Entry.HasMember("description") || !p_Entry["description"].IsString())
  {
    p_Reason = "no \"description\" name";
    return false;
  }
  SpawnOrder order;
  order.description = nameFromDataText(p_Entry["description"].GetString());
  if (SpecialGameplayObjectsManager::getObjectDesc(order.description) == nullptr)
  {
    p_Reason = "no special object description '" + order.description.getString() + "'";
    return false;
  }
  constexpr uint32_t kMostSpawned = 64u;
  if (p_Entry.HasMember("count"))
  {
    if (!p_Entry["count"].IsUint() || p_Entry["count"].GetUint() == 0u || p_Entry["count"].GetUint() > kMostSpawned)
    {
      p_Reason = "\"count\" is not a whole number from 1 to 64";
      return false;
    }
    order.count = p_Entry["count"].GetUint();
  }
  if (p_Entry.HasMember("on") && (!p_Entry["on"].IsString() || p_Entry["on"].GetStringLength() == 0u))
  {
    p_Reason = "\"on\" is no event name";
    return false;
  }
  if (!readSpawnedLoot(p_Entry, order.lootType, order.drop, p_Reason))
    return false;
  if (p_Entry.HasMember("ai"))
  {
    order.ai = std::make_shared<rapidjson::Document>();
    order.ai->CopyFrom(p_Entry["ai"], order.ai->GetAllocator());
  }
  if (p_Entry.HasMember("on"))
  {
    waitForSpawnEvent(p_Object, nameFromDataText(p_Entry["on"].GetString()), std::move(order));
    return true;
  }
  if (!spawnOrdered(p_Object, *point, order))
  {
    p_Reason = "the spawn point holds its most objects";
    return false;
  }
  return true;
}

struct ActionRunners
{
  std::mutex lock;
  std::map<Foundation::Name32, LevelContent::ActionRunner> byName{
      {Foundation::Name32("ChangeMainLevel"), &runChangeMainLevelAction},
      {Foundation::Name32("FireEvent"), &runFireEventAction},
      {Foundation::Name32("SpawnObjects"), &runSpawnObjectsAction}};
};

ActionRunners& actionRunners()
{
  static ActionRunners s_Runners;
  return s_Runners;
}

struct SheetHookSlot
{
  std::mutex lock;
  LevelContent::SheetHook hook;
};

SheetHookSlot& sheetHook()
{
  static SheetHookSlot s_Slot;
  return s_Slot;
}

// Hands the level's sheet files (none for a level without a content file or without sheets)
// to the UI's hook.
void bringUpSheets(const rapidjson::Value* p_Document, const Foundation::String& p_Path)
{
  std::vector<Foundation::String> files;
  if (p_Document != nullptr && p_Document->HasMember("sheets"))
  {
    const rapidjson::Value& sheets = (*p_Document)["sheets"];
    if (!sheets.IsArray())
      reportContent(__LINE__, "The sheets of '" + p_Path + "' are not a list of files; none comes up");
    else
    {
      for (const rapidjson::Value& sheet : sheets.GetArray())
      {
        if (sheet.IsString())
          files.emplace_back(sheet.GetString());
        else
          reportContent(__LINE__, "A level sheet of '" + p_Path + "' is not a file name; it is skipped");
      }
    }
  }
  LevelContent::SheetHook hook;
  {
    SheetHookSlot& slot = sheetHook();
    std::lock_guard<std::mutex> guard(slot.lock);
    hook = slot.hook;
  }
  if (hook)
    hook(files, p_Path);
}

// Runs the level's game scripts in the application's scripting environment, in list order.
void runScripts(const rapidjson::Value& p_Scripts, const Foundation::String& p_Path)
{
  Application* application = Application::getInstancePtr();
  ScriptingEnvironment* environment = application != nullptr ? application->getScriptingEnvironment() : nullptr;
  if (!p_Scripts.IsArray() || environment == nullptr)
  {
    reportContent(__LINE__, "The scripts of '" + p_Path + "' are not a list of files or there is no scripting; none runs");
    return;
  }
  const Foundation::String root = Foundation::Globals::getGlobalStringID(Foundation::Globals::kGlobalStringDataRoot);
  for (const rapidjson::Value& script : p_Scripts.GetArray())
  {
    if (!script.IsString())
      reportContent(__LINE__, "A level script of '" + p_Path + "' is not a file name; it is skipped");
    else if (!environment->runScriptFile(root + script.GetString()))
      reportContent(__LINE__, "The level script '" + Foundation::String(script.GetString()) + "' of '" + p_Path + "' did not run");
  }
}

void runActions(Level& p_Level, const rapidjson::Value& p_Actions, const Foundation::String& p_Path)
{
  if (!p_Actions.IsArray())
  {
    reportContent(__LINE__, "The actions of '" + p_Path + "' are not a list; none runs");
    return;
  }
  for (const rapidjson::Value& entry : p_Actions.GetArray())
  {
    if (!entry.IsObject() || !entry.HasMember("object") || !entry["object"].IsString() || !entry.HasMember("action") ||
        !entry["action"].IsString())
    {
      reportContent(__LINE__, "A level action without an object or an action name in '" + p_Path + "' is skipped");
      continue;
    }
    const Foundation::String objectName(entry["object"].GetString());
    const Foundation::String actionName(entry["action"].GetString());
    GameObject* object = p_Level.getByName(Foundation::Name32(objectName));
    if (object == nullptr)
    {
      reportContent(__LINE__, "The level action '" + actionName + "' in '" + p_Path + "' names no placed object '" +
                                  objectName + "'; it is skipped");
      continue;
    }
    LevelContent::ActionRunner runner;
    {
      ActionRunners& runners = actionRunners();
      std::lock_guard<std::mutex> guard(runners.lock);
      const auto found = runners.byName.find(Foundation::Name32(actionName));
      if (found != runners.byName.end())
        runner = found->second;
    }
    if (!runner)
    {
      reportContent(__LINE__, "No game action '" + actionName + "' runs level actions; the one on '" + objectName +
                                  "' in '" + p_Path + "' is skipped");
      continue;
    }
    Foundation::String reason;
    if (!runner(*object, entry, reason))
      reportContent(__LINE__, "The level action '" + actionName + "' on '" + objectName + "' in '" + p_Path +
                                  "' is refused: " + reason);
  }
}
// The potential targets this file gave the players, so that a target someone else set stays.
std::vector<std::pair<const ActorControllerComponent*, GameObject*>>& assignedTargets()
{
  static std::vector<std::pair<const ActorControllerComponent*, GameObject*>> s_Assigned;
  return s_Assigned;
}

GameObject* nearestLockable(const Level& p_Level, const GameObject& p_Searcher)
{
  GameObject* nearest = nullptr;
  float nearestDistance = 0.0f;
  const CharacterStatsComponent* own = p_Searcher.findComponent<CharacterStatsComponent>();
  for (const Ptr<GameObject>& object : p_Level.getObjects())
  {
    const CharacterStatsComponent* stats = object->findComponent<CharacterStatsComponent>();
    // As in the actor's own searches, an object out of the scene (the player's inventory double)
    // is nobody's target, and neither is one on the searcher's side (the player's drone).
    if (object.get() == &p_Searcher || stats == nullptr || !object->getDerivedActive() || !stats->getLockable() ||
        !(stats->getHealth() > 0.0f) || (own != nullptr && !own->isHostileTowards(stats)))
      continue;
    const float distance = glm::length(object->getWorldPosition() - p_Searcher.getWorldPosition());
    if (nearest == nullptr || distance < nearestDistance)
    {
      nearest = object.get();
      nearestDistance = distance;
    }
  }
  return nearest;
}

void refreshPlayerTargets(const Level& p_Level)
{
  const Application* application = Application::getInstancePtr();
  if (application == nullptr || LevelManager::getInstance()->getMainLevel() != &p_Level)
    return;
  auto& assigned = assignedTargets();
  for (uint32_t index = 0u; index < application->getPlayerCount(); ++index)
  {
    GameObject* player = application->getPlayer(index);
    ActorControllerComponent* controller = player != nullptr ? player->findComponent<ActorControllerComponent>() : nullptr;
    if (controller == nullptr)
      continue;
    auto entry = std::find_if(assigned.begin(), assigned.end(), [controller](const auto& p_Entry) { return p_Entry.first == controller; });
    GameObject* ours = entry != assigned.end() ? entry->second : nullptr;
    if (controller->m_PotentialTarget != nullptr && controller->m_PotentialTarget != ours)
      continue;
    GameObject* target = nearestLockable(p_Level, *player);
    controller->m_PotentialTarget = target;
    if (entry != assigned.end())
      entry->second = target;
    else
      assigned.emplace_back(controller, target);
  }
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
  m_Angle = std::fmod(m_Angle + Math2::kTwoPi * p_Seconds / m_Period, Math2::kTwoPi);
  object->setWorldPosition(m_Centre + glm::vec3(m_Radius * std::cos(m_Angle), 0.0f, m_Radius * std::sin(m_Angle)));
}

namespace LevelContent
{
void setSheetHook(SheetHook p_Hook)
{
  SheetHookSlot& slot = sheetHook();
  std::lock_guard<std::mutex> guard(slot.lock);
  slot.hook = std::move(p_Hook);
}

void setActionRunner(Foundation::Name32 p_Action, ActionRunner p_Runner)
{
  ActionRunners& runners = actionRunners();
  std::lock_guard<std::mutex> guard(runners.lock);
  if (p_Runner)
    runners.byName[p_Action] = std::move(p_Runner);
  else
    runners.byName.erase(p_Action);
}

bool hasActionRunner(Foundation::Name32 p_Action)
{
  ActionRunners& runners = actionRunners();
  std::lock_guard<std::mutex> guard(runners.lock);
  return runners.byName.count(p_Action) != 0u;
}

Foundation::String path(Foundation::Name32 p_LevelName)
{
  // A level's file is named by its text or, for a level known by its hash, by the hash. Whether
  // the text is known depends on what the program has named so far, so both names are tried.
  const Foundation::String directory =
      Foundation::Globals::getGlobalStringID(Foundation::Globals::kGlobalStringDataRoot) + "levels/";
  const Foundation::String named = directory + p_LevelName.getString() + ".level.json";
  const Foundation::String hashed = directory + p_LevelName.toHexString() + ".level.json";
  std::error_code error;
  if (named != hashed && !std::filesystem::is_regular_file(named.c_str(), error) &&
      std::filesystem::is_regular_file(hashed.c_str(), error))
    return hashed;
  return named;
}

bool exists(Foundation::Name32 p_LevelName)
{
  std::error_code error;
  return std::filesystem::is_regular_file(path(p_LevelName).c_str(), error);
}

namespace
{
// The levels whose objects are placed and whose AI and actions wait for the level's first frame.
std::vector<Foundation::Name32>& levelsAwaitingStart()
{
  static std::vector<Foundation::Name32> s_Levels;
  return s_Levels;
}

// Places the objects of the content file (p_Place) and starts their AI and runs the actions
// (p_Start); a start without the placing finds the AI's objects among those placed before, and
// leaves a file it cannot read unsaid: the placing said it.
uint32_t loadContent(Level& p_Level, bool p_Place, bool p_Start)
{
  const Foundation::String path = LevelContent::path(p_Level.getName());
  rapidjson::Document document;
  if (!exists(p_Level.getName()))
  {
    // A level without a file has no content; something else in the file's place is no level's
    // content and is said, with what the reader found there.
    std::error_code error;
    std::string reason;
    if (p_Place && std::filesystem::exists(path.c_str(), error) &&
        !Foundation::JsonUtil::loadFromFile(document, path.c_str(), &reason))
      reportContent(__LINE__, "Cannot read the level content file '" + path + "': " + reason.c_str() + "; the level is empty");
    bringUpSheets(nullptr, path);
    return 0u;
  }
  if (!Foundation::JsonUtil::loadFromFile(path.c_str(), document) || !document.IsObject() ||
      !document.HasMember("objects") || !document["objects"].IsArray())
  {
    if (p_Place)
      reportContent(__LINE__, "Cannot read the level content file '" + path + "'");
    bringUpSheets(nullptr, path);
    return 0u;
  }
  uint32_t placed = 0u;
  // The AI starts once every object is placed: its data may name another object of the level.
  std::vector<std::pair<GameObject*, const rapidjson::Value*>> minds;
  if (!p_Place)
  {
    for (const rapidjson::Value& entry : document["objects"].GetArray())
    {
      GameObject* object = entry.IsObject() && entry.HasMember("ai") && entry.HasMember("name") && entry["name"].IsString()
                               ? p_Level.getByName(nameFromDataText(entry["name"].GetString()))
                               : nullptr;
      if (object != nullptr)
        minds.emplace_back(object, &entry["ai"]);
    }
  }
  if (p_Place)
  {
    bringUpSheets(&document, path);
    if (document.HasMember("scripts"))
      runScripts(document["scripts"], path);
    placeNavigation(document, path);
    placeRoutes(document, path);
    loadSoundEventGroups(document, path);
    TriggerVolumes::place(p_Level, document, path);
  }
  const rapidjson::Value noObjects(rapidjson::kArrayType);
  const rapidjson::Value& objects = p_Place ? document["objects"] : noObjects;
  for (const rapidjson::Value& entry : objects.GetArray())
  {
    glm::vec3 position(0.0f);
    glm::vec3 lookAt(0.0f);
    if (!entry.IsObject() || !entry.HasMember("name") || !entry["name"].IsString() ||
        (entry.HasMember("position") && !vectorFromData(entry["position"], position)) ||
        (entry.HasMember("lookAt") && !vectorFromData(entry["lookAt"], lookAt)))
    {
      reportContent(__LINE__, "A level object without a name or with a bad position or look-at point in '" + path + "' is skipped");
      continue;
    }
    Ptr<GameObject> object(new GameObject(nameFromDataText(entry["name"].GetString())));
    object->setWorldPosition(position);
    if (entry.HasMember("lookAt"))
      object->setWorldOrientation(CameraComponent::getLookAtOrientation(position, lookAt));
    object->setLogFiredEvents(true);
    addComponents(*object, entry, path);
    applyComponentSettings(*object, entry, path);
    addModel(*object, entry, path);
    addLight(*object, entry, path);
    addBody(*object, entry, path);
    setBlueprint(*object, entry, path);
    std::vector<Ptr<GameObject>> levelParts;
    addChildren(*object, entry, path, levelParts);
    setDataVariables(*object, entry, path);
    addCable(*object, entry, path);
    addInventoryItems(*object, entry, path);
    addCombatGear(*object, entry, path);
    addInfluenceNode(*object, entry, path);
    addCameraGridNode(*object, entry, path);
    setInteractionHints(*object, entry, path);
    setPerception(*object, entry, path);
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
    // A pooled object ("pooled": true) is one of the level's object pool's: it goes back to
    // the pool instead of away when the game is done with it.
    if (entry.HasMember("pooled") && entry["pooled"].IsBool() && entry["pooled"].GetBool())
      p_Level.getSpawnedObjectPool().adopt(object);
    p_Level.addObject(object);
    for (const Ptr<GameObject>& part : levelParts)
      p_Level.addObject(part);
    // In its level the object's components take their level-bound state; a hint announces
    // itself to whoever lists the level's hints.
    for (uint32_t index = 0u; index < object->getComponentCount(); ++index)
    {
      if (GameObjectComponent* component = object->getComponentByIndex(index))
        component->load();
    }
    // What it wears gives its combat values; a level that is not yet the main level puts the
    // gear on when it becomes it.
    if (auto* gear = object->findComponent<CombatGearComponent>(); gear != nullptr && gear->getEquippedWeaponItemType(0u) != nullptr &&
                                                                    LevelManager::getInstance()->getMainLevel() == &p_Level)
      gear->_forceGearCombatValueUpdate();
    if (entry.HasMember("ai"))
      minds.emplace_back(object.get(), &entry["ai"]);
    ++placed;
  }
  if (!p_Start)
    return placed;
  for (const auto& [object, mind] : minds)
    startAI(*object, *mind, path);
  if (document.HasMember("actions"))
    runActions(p_Level, document["actions"], path);
  return placed;
}
} // namespace

uint32_t load(Level& p_Level)
{
  return loadContent(p_Level, true, true);
}

uint32_t placeObjects(Level& p_Level)
{
  if (p_Level.isContentPlaced())
    return 0u;
  p_Level.setContentPlaced();
  levelsAwaitingStart().push_back(p_Level.getName());
  return loadContent(p_Level, true, false);
}

void update(Level& p_Level, float p_Seconds)
{
  auto& awaiting = levelsAwaitingStart();
  if (!p_Level.isContentPlaced())
  {
    p_Level.setContentPlaced();
    load(p_Level);
  }
  else if (const auto waiting = std::find(awaiting.begin(), awaiting.end(), p_Level.getName()); waiting != awaiting.end())
  {
    awaiting.erase(waiting);
    loadContent(p_Level, false, true);
  }
  if (exists(p_Level.getName()))
    refreshPlayerTargets(p_Level);
  TriggerVolumes::update(p_Level);
  for (GameObjectComponent* component :
       p_Level.getGameObjectManager().getComponentArray(OrbitMotionComponent::getComponentTypeName()))
    static_cast<OrbitMotionComponent*>(component)->advance(p_Seconds);
}
} // namespace LevelContent
} // namespace Tessel::Core
