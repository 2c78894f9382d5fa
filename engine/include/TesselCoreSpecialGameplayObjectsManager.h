#pragma once
// Descriptions of the game's permanent objects (the hero, its companions, the drone), which
// the game builds and owns itself. The stand-in reads them from JSON ("bin/
// SpecialGameObjectDescsManager.bin", engine/README.md): an object description names the
// object, the type names of its components in order, and its child objects.

#include "TesselCoreCharacterBodyDesc.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreInteractionSettings.h"
#include "TesselCorePtr.h"
#include "TesselFoundationName32.h"

#include <glm/vec3.hpp>
#include <rapidjson/document.h>

#include <utility>
#include <vector>

namespace Tessel::Core
{
struct SpecialObjectDesc
{
  Foundation::Name32 name;
  std::vector<Foundation::Name32> componentTypes;
  std::vector<SpecialObjectDesc> children;
  // Float values of the object's data component ("variables": name to number), such as the
  // hero's run and sprint speeds.
  std::vector<std::pair<Foundation::Name32, float>> floatVariables;
  // Integer values of the data component ("intVariables": name to whole number), such as the
  // outfit the menus keep.
  std::vector<std::pair<Foundation::Name32, int32_t>> intVariables;
  // Object names the object itself keeps ("nameValues": name to object name, "" for none yet),
  // read and written by name as its values (Object::getAny, setAny) of type "ObjectName".
  std::vector<std::pair<Foundation::Name32, Foundation::Name32>> nameValues;
  // Numbers the object itself keeps ("floatValues": name to number), read and written by name
  // as its values of type "Float" (Object::getPropertyValue, setPropertyValue), such as the
  // hero's jump gravities.
  std::vector<std::pair<Foundation::Name32, float>> floatValues;
  // The character's capsule and physics skeleton.
  CharacterBodyDesc body;
  // What the object wears ("itemType": its gear piece's item type) and holds ("gearSlots":
  // the item types of its combat gear's slots from slot 0); blank entries leave a slot empty.
  Foundation::Name32 itemType;
  std::vector<Foundation::Name32> gearSlots;
  // How readily its gear piece comes off its body ("dismembermentThreshold", 0 to 1: a cutting
  // blow severs it when a draw exceeds it); absent: the piece's own (1, never by chance alone).
  bool hasDismembermentThreshold = false;
  float dismembermentThreshold = 1.0f;
  // The loot type its inventory starts with ("lootType", LootTypeManager): what the object
  // yields as loot (a body part cut off, a character that dies); blank: none.
  Foundation::Name32 lootType;
  // The skill selector of the data ("skillSelector", SkillLibrary) its actor controller turns
  // skill requests into its own skills with; blank: none. One the data lacks is reported.
  Foundation::Name32 skillSelector;
  // The sound event group its sound component plays its events from ("soundEventGroup", a
  // group of the loaded sound data, TesselCoreSoundData.h).
  Foundation::Name32 soundEventGroup;
  // The object whose skeleton the object's model is skinned by ("externalSkeleton", such as
  // "parent"); blank: the model's own. It is set on the model as the object is made, before the
  // object hangs under its parent.
  Foundation::Name32 externalSkeletonObjectName;
  // The character stats blueprint its stats name ("blueprint", CharacterStatsBlueprintManager);
  // blank: none. One the data lacks is reported.
  Foundation::Name32 blueprint;
  // Actor flags its actor controller starts with ("actorFlags", the engine's bits such as
  // 0x10000: limbs can be aimed and the character can be finished); 0: none.
  uint32_t actorFlags = 0u;
  // The AI behaviour of the data its AI component runs from the object's making on ("ai":
  // {"behavior": n}, AIBehaviorLibrary); blank: none. One the data lacks is reported.
  Foundation::Name32 aiBehavior;
  // Properties the actor's behaviour data takes once made from the behaviour's data description
  // ("ai": {"data": {"<property>": "<text>"}}), as a level object's AI data takes them; one the
  // data lacks, or that refuses its text, is reported.
  std::vector<std::pair<Foundation::String, Foundation::String>> aiData;
  // Children its bone attachments hold ("attachments": [{"object": child name, "bone": bone
  // name, "position": [x, y, z]}]): the object's AttachToBone component hangs each named child
  // on the bone of its skeleton with that offset. A child it lacks is reported.
  struct Attachment
  {
    Foundation::Name32 object;
    Foundation::Name32 bone;
    glm::vec3 position{0.0f};
  };
  std::vector<Attachment> attachments;
  // Where the object stands ("position": [x, y, z]) and the point it faces along its +z
  // ("lookAt": [x, y, z]), both in its parent's space (the world's for an object without one),
  // such as the camera a rig of the menu character carries; absent: where it is made or left.
  bool hasPosition = false;
  glm::vec3 position{0.0f};
  bool hasLookAt = false;
  glm::vec3 lookAt{0.0f};
  // What its interaction component is given ("interaction", as a level object's block): the
  // game action its use runs among it, as another player's banner runs "TouchPlayerBanner".
  bool hasInteraction = false;
  InteractionSettings interaction;
};

class SpecialGameplayObjectsManager
{
public:
  // Replaces the descriptions with the file's; false (nothing kept) when the document is not
  // an object with an "objects" array.
  static bool load(const rapidjson::Value& p_Document);
  static void clear();
  // Null when no description has that name.
  static const SpecialObjectDesc* getObjectDesc(Foundation::Name32 p_Name);

  // A new object with the described components and children.
  static Ptr<GameObject> createObject(const SpecialObjectDesc& p_Desc);
  // Gives an existing object fresh components of the described types (state from before is
  // gone; a type the engine lacks is made by the game's registered component factory, when
  // there is one) and adds described children it lacks.
  static void initFromDescription(GameObject& p_Object, const SpecialObjectDesc& p_Desc);
  // A fresh component of an engine component type, else of a type the game registered a
  // factory for (made for the owner); empty for a type neither knows.
  static Ptr<GameObjectComponent> createComponent(Foundation::Name32 p_TypeName, GameObject* p_Owner = nullptr);
};
} // namespace Tessel::Core
