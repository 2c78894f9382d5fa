/*
 * Turns JSON descriptions of objects into GameObjects with their components, values, children and
 * AI. load() parses each entry through readDesc() into a list shared by the whole class, and
 * getObjectDesc() finds one there by name. createObject() makes a new object from such a
 * description and passes it to initFromDescription(), which can also be applied to an object that
 * already exists. Both the parsing and the building recurse through the children. Malformed parts
 * are mostly dropped one by one while the rest of the description stands.
 */
#include "TesselCoreSpecialGameplayObjectsManager.h"

#include "TesselCoreAIBehavior.h"
#include "TesselCoreAIBehaviorLibrary.h"
#include "TesselCoreAIComponent.h"
#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreApexClothComponent.h"
#include "TesselCoreAttachToBoneComponent.h"
#include "TesselCoreCameraComponent.h"
#include "TesselCoreCameraControllerComponent.h"
#include "TesselCoreCharacterStatsBlueprintManager.h"
#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreCombatGearPieceComponent.h"
#include "TesselCoreDataManagers.h"
#include "TesselCoreGenericDataComponent.h"
#include "TesselCoreInfluenceNodeComponent.h"
#include "TesselCoreInfluenceNodeControllerComponent.h"
#include "TesselCoreInteractionComponent.h"
#include "TesselCoreInventoryComponent.h"
#include "TesselCoreItem.h"
#include "TesselCoreLightComponent.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreMorphMeshComponent.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCorePerceptionComponent.h"
#include "TesselCoreRangedCombatComponent.h"
#include "TesselCorePhysicsSimulationComponent.h"
#include "TesselCorePlayerActionComponent.h"
#include "TesselCoreLog.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselCoreSkillLibrary.h"
#include "TesselCoreSoundComponent.h"
#include "TesselCoreSpawnPointComponent.h"
#include "TesselCoreTalkComponent.h"
#include "TesselCoreTriggerComponent.h"

#include <cstdlib>
#include <glm/geometric.hpp>
#include <string>

namespace Tessel::Core
{
using Foundation::Name32;

namespace
{
// The one list that load() fills and clear() empties. It is made on first use, so it does not
// depend on the order in which static objects are set up.
std::vector<SpecialObjectDesc>& descriptions()
{
  static std::vector<SpecialObjectDesc> s_Descriptions;
  return s_Descriptions;
}

// A name written as "0x" and eight hexadecimal digits is that hash.
Name32 nameFromText(const char* p_Text)
{
  const std::string text(p_Text);
  // The length has to be exactly 10: "0x0000001F" becomes the hash 31, while "0x1F" is taken as
  // ordinary text. The rfind() from position 0 tests whether the text starts with "0x". Eight
  // digits always fit into 32 bits, so the cast loses nothing.
  if (text.size() == 10u && text.rfind("0x", 0) == 0u && text.find_first_not_of("0123456789abcdefABCDEF", 2u) == std::string::npos)
    return Name32(static_cast<uint32_t>(std::strtoul(text.c_str() + 2, nullptr, 16)));
  return Name32(Foundation::String(p_Text));
}

// Deeper children than any object tree needs are left out, so a damaged file cannot exhaust the
// stack.
constexpr uint32_t kMaximumDescDepth = 64u;

// Fails only when the value is no object or has no name text. Other parts of the wrong type are
// passed over, and the fields they would have filled keep their defaults.
bool readDesc(const rapidjson::Value& p_Value, SpecialObjectDesc& p_Desc, uint32_t p_Depth = 0u)
{
  if (!p_Value.IsObject() || !p_Value.HasMember("name") || !p_Value["name"].IsString())
    return false;
  p_Desc.name = nameFromText(p_Value["name"].GetString());
  if (p_Value.HasMember("components") && p_Value["components"].IsArray())
  {
    for (const rapidjson::Value& type : p_Value["components"].GetArray())
    {
      // Component types are always read as plain text here; the "0x" form works for the names that
      // go through nameFromText().
      if (type.IsString())
        p_Desc.componentTypes.push_back(Name32(Foundation::String(type.GetString())));
    }
  }
  if (p_Value.HasMember("variables") && p_Value["variables"].IsObject())
  {
    for (const auto& variable : p_Value["variables"].GetObject())
    {
      if (variable.value.IsNumber())
        p_Desc.floatVariables.emplace_back(nameFromText(variable.name.GetString()), variable.value.GetFloat());
    }
  }
  if (p_Value.HasMember("intVariables") && p_Value["intVariables"].IsObject())
  {
    for (const auto& variable : p_Value["intVariables"].GetObject())
    {
      // Unlike the float variables, which take any number, a fraction such as 1.5 or a number
      // beyond 32 bits is left out here and not rounded.
      if (variable.value.IsInt())
        p_Desc.intVariables.emplace_back(nameFromText(variable.name.GetString()), variable.value.GetInt());
    }
  }
  if (p_Value.HasMember("nameValues") && p_Value["nameValues"].IsObject())
  {
    for (const auto& value : p_Value["nameValues"].GetObject())
    {
      // An empty text is kept as a Blank value, so the object still gets the dynamic value.
      if (value.value.IsString())
        p_Desc.nameValues.emplace_back(nameFromText(value.name.GetString()),
                                       value.value.GetStringLength() > 0u ? nameFromText(value.value.GetString()) : Name32::Blank);
    }
  }
  if (p_Value.HasMember("floatValues") && p_Value["floatValues"].IsObject())
  {
    for (const auto& value : p_Value["floatValues"].GetObject())
    {
      if (value.value.IsNumber())
        p_Desc.floatValues.emplace_back(nameFromText(value.name.GetString()), value.value.GetFloat());
    }
  }
  if (p_Value.HasMember("itemType") && p_Value["itemType"].IsString())
    p_Desc.itemType = nameFromText(p_Value["itemType"].GetString());
  // A threshold outside 0 to 1 is no chance and is left out, as a loot type that is no name.
  if (p_Value.HasMember("dismembermentThreshold") && p_Value["dismembermentThreshold"].IsNumber() &&
      p_Value["dismembermentThreshold"].GetFloat() >= 0.0f && p_Value["dismembermentThreshold"].GetFloat() <= 1.0f)
  {
    // The flag is needed because 0 is itself a threshold that can be given, so the number alone
    // could not show whether there was one.
    p_Desc.hasDismembermentThreshold = true;
    p_Desc.dismembermentThreshold = p_Value["dismembermentThreshold"].GetFloat();
  }
  if (p_Value.HasMember("lootType") && p_Value["lootType"].IsString() && p_Value["lootType"].GetStringLength() > 0u)
    p_Desc.lootType = nameFromText(p_Value["lootType"].GetString());
  if (p_Value.HasMember("externalSkeleton") && p_Value["externalSkeleton"].IsString())
    p_Desc.externalSkeletonObjectName = nameFromText(p_Value["externalSkeleton"].GetString());
  if (p_Value.HasMember("skillSelector") && p_Value["skillSelector"].IsString())
    p_Desc.skillSelector = nameFromText(p_Value["skillSelector"].GetString());
  if (p_Value.HasMember("blueprint") && p_Value["blueprint"].IsString())
    p_Desc.blueprint = nameFromText(p_Value["blueprint"].GetString());
  if (p_Value.HasMember("soundEventGroup") && p_Value["soundEventGroup"].IsString())
    p_Desc.soundEventGroup = nameFromText(p_Value["soundEventGroup"].GetString());
  // Negative numbers, fractions and numbers beyond 32 bits are ignored. The flags then keep their
  // default.
  if (p_Value.HasMember("actorFlags") && p_Value["actorFlags"].IsUint())
    p_Desc.actorFlags = p_Value["actorFlags"].GetUint();
  if (p_Value.HasMember("gearSlots") && p_Value["gearSlots"].IsArray())
  {
    // The position in the array is the slot number, so an entry that is no name is kept as Blank
    // and not skipped. With "A", 5, "B" the slots become A, Blank and B; dropping the 5 would move
    // B to slot 1.
    for (const rapidjson::Value& slot : p_Value["gearSlots"].GetArray())
      p_Desc.gearSlots.push_back(slot.IsString() && slot.GetStringLength() > 0u ? nameFromText(slot.GetString()) : Name32::Blank);
  }
  // The data block counts only together with a behaviour name, since its entries are properties of
  // that behaviour's data.
  if (p_Value.HasMember("ai") && p_Value["ai"].IsObject() && p_Value["ai"].HasMember("behavior") &&
      p_Value["ai"]["behavior"].IsString())
  {
    p_Desc.aiBehavior = nameFromText(p_Value["ai"]["behavior"].GetString());
    const rapidjson::Value& ai = p_Value["ai"];
    if (ai.HasMember("data") && ai["data"].IsObject())
    {
      // Values are kept as text and handed to the property when the object is built. A bare number
      // or boolean is passed over, so numbers have to be written in quotes.
      for (const auto& member : ai["data"].GetObject())
        if (member.value.IsString())
          p_Desc.aiData.emplace_back(Foundation::String(member.name.GetString()), Foundation::String(member.value.GetString()));
    }
  }
  if (p_Value.HasMember("attachments") && p_Value["attachments"].IsArray())
  {
    for (const rapidjson::Value& entry : p_Value["attachments"].GetArray())
    {
      // An attachment without a child or a bone name, or with a malformed offset, is left out.
      if (!entry.IsObject() || !entry.HasMember("object") || !entry["object"].IsString() || !entry.HasMember("bone") ||
          !entry["bone"].IsString())
        continue;
      SpecialObjectDesc::Attachment attachment;
      attachment.object = nameFromText(entry["object"].GetString());
      attachment.bone = nameFromText(entry["bone"].GetString());
      // Without a position the attachment keeps its default offset. A position that is given but
      // malformed drops the whole attachment: the continue below acts on the loop over the
      // entries.
      if (entry.HasMember("position"))
      {
        const rapidjson::Value& position = entry["position"];
        if (!position.IsArray() || position.Size() != 3u || !position[0].IsNumber() || !position[1].IsNumber() ||
            !position[2].IsNumber())
          continue;
        attachment.position = glm::vec3(position[0].GetFloat(), position[1].GetFloat(), position[2].GetFloat());
      }
      p_Desc.attachments.push_back(attachment);
    }
  }
  // A malformed place or facing is left out; the object keeps where it stands.
  // A malformed block is left out as a whole: a half-read interaction would run the wrong use.
  p_Desc.hasInteraction = p_Value.HasMember("interaction") && p_Desc.interaction.read(p_Value["interaction"]);
  if (p_Value.HasMember("interaction") && !p_Desc.hasInteraction)
  {
    // Puts the defaults back, so that nothing a refused read may have stored remains in the
    // description.
    p_Desc.interaction = InteractionSettings();
    LogManager::getDefaultLog()->logMessage("TesselCoreSpecialGameplayObjectsManager", "load", __LINE__, 2,
                                            "The interaction settings of '" + p_Desc.name.getString() + "' are malformed; they are left out");
  }
  // Has to be read before lookAt, whose check measures the distance from this position.
  p_Desc.hasPosition = p_Value.HasMember("position") && vectorFromData(p_Value["position"], p_Desc.position);
  // A target at the position itself gives no direction to face, so it is left out like a malformed
  // one.
  p_Desc.hasLookAt = p_Value.HasMember("lookAt") && vectorFromData(p_Value["lookAt"], p_Desc.lookAt) &&
                     glm::length(p_Desc.lookAt - p_Desc.position) > 0.0f;
  // A malformed body part is left out; the rest of the description stands.
  p_Desc.body.read(p_Value);
  // The outermost object has depth 0. One at depth 64 is still read, but its own children are not.
  if (p_Depth < kMaximumDescDepth && p_Value.HasMember("children") && p_Value["children"].IsArray())
  {
    for (const rapidjson::Value& child : p_Value["children"].GetArray())
    {
      SpecialObjectDesc childDesc;
      // A child without a name is dropped together with everything below it; its siblings are
      // still read.
      if (readDesc(child, childDesc, p_Depth + 1u))
        p_Desc.children.push_back(std::move(childDesc));
    }
  }
  return true;
}

// Puts the object where its description places it in its parent's current frame.
void placeFromDescription(GameObject& p_Object, const SpecialObjectDesc& p_Desc)
{
  // An object whose description gives neither keeps its place and orientation untouched.
  if (!p_Desc.hasPosition && !p_Desc.hasLookAt)
    return;
  // Without a parent the frame is the world itself: origin zero and the identity rotation, whose w
  // comes first in the glm constructor.
  const GameObject* parent = p_Object.getParent();
  const glm::vec3 origin = parent != nullptr ? parent->getWorldPosition() : glm::vec3(0.0f);
  const glm::quat frame = parent != nullptr ? parent->getWorldOrientation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  // With only a facing given, the object's present local position is used, so it turns where it
  // stands.
  const glm::vec3 local = p_Desc.hasPosition ? p_Desc.position : p_Object.getLocalPosition();
  // The offset is turned by the parent's orientation and added to the parent's position; no scale
  // is applied. An unturned parent at (10, 0, 0) and an offset of (1, 2, 3) give (11, 2, 3).
  p_Object.setWorldPosition(origin + frame * local);
  // Position and target are both in the parent's frame, so the facing is worked out there and then
  // turned into the world by the parent's orientation.
  if (p_Desc.hasLookAt)
    p_Object.setWorldOrientation(frame * CameraComponent::getLookAtOrientation(local, p_Desc.lookAt));
}

// Gives the creation of each component class the same function signature, so that one table can
// hold them all.
template <typename T>
Ptr<GameObjectComponent> make()
{
  return Ptr<GameObjectComponent>(new T());
}

// Pairs a component's type name with the function that creates it.
struct ComponentMaker
{
  Name32 type;
  Ptr<GameObjectComponent> (*make)();
};

// The engine's own component types. A class without a row here can still be created, but only if
// the registered provider knows its name. The first row with a matching type is used.
const ComponentMaker kMakers[] = {
  {AIComponent::getComponentTypeName(), &make<AIComponent>},
  {ApexClothComponent::getComponentTypeName(), &make<ApexClothComponent>},
  {AttachToBoneComponent::getComponentTypeName(), &make<AttachToBoneComponent>},
  {InfluenceNodeComponent::getComponentTypeName(), &make<InfluenceNodeComponent>},
  {InfluenceNodeControllerComponent::getComponentTypeName(), &make<InfluenceNodeControllerComponent>},
  {InteractionComponent::getComponentTypeName(), &make<InteractionComponent>},
  {PerceptionComponent::getComponentTypeName(), &make<PerceptionComponent>},
  {PhysicsSimulationComponent::getComponentTypeName(), &make<PhysicsSimulationComponent>},
  {SpawnPointComponent::getComponentTypeName(), &make<SpawnPointComponent>},
  {ActorControllerComponent::getComponentTypeName(), &make<ActorControllerComponent>},
  {CameraComponent::getComponentTypeName(), &make<CameraComponent>},
  {CameraControllerComponent::getComponentTypeName(), &make<CameraControllerComponent>},
  {CharacterControllerComponent::getComponentTypeName(), &make<CharacterControllerComponent>},
  {CharacterStatsComponent::getComponentTypeName(), &make<CharacterStatsComponent>},
  {CombatGearComponent::getComponentTypeName(), &make<CombatGearComponent>},
  {CombatGearPieceComponent::getComponentTypeName(), &make<CombatGearPieceComponent>},
  {GenericDataComponent::getComponentTypeName(), &make<GenericDataComponent>},
  {InventoryComponent::getComponentTypeName(), &make<InventoryComponent>},
  {LightComponent::getComponentTypeName(), &make<LightComponent>},
  {ModelComponent::getComponentTypeName(), &make<ModelComponent>},
  {MorphMeshComponent::getComponentTypeName(), &make<MorphMeshComponent>},
  {NodeComponent::getComponentTypeName(), &make<NodeComponent>},
  {PlayerActionComponent::getComponentTypeName(), &make<PlayerActionComponent>},
  {RangedCombatComponent::getComponentTypeName(), &make<RangedCombatComponent>},
  {SkeletalAnimationComponent::getComponentTypeName(), &make<SkeletalAnimationComponent>},
  {SoundComponent::getComponentTypeName(), &make<SoundComponent>},
  {TalkComponent::getComponentTypeName(), &make<TalkComponent>},
  {TriggerComponent::getComponentTypeName(), &make<TriggerComponent>},
};
} // namespace

// Replaces all descriptions. The old ones are gone even when the document is refused, and pointers
// from getObjectDesc() are no longer valid. True means that the list of objects was there; entries
// without a name are skipped and do not change the result.
bool SpecialGameplayObjectsManager::load(const rapidjson::Value& p_Document)
{
  descriptions().clear();
  if (!p_Document.IsObject() || !p_Document.HasMember("objects") || !p_Document["objects"].IsArray())
    return false;
  for (const rapidjson::Value& entry : p_Document["objects"].GetArray())
  {
    SpecialObjectDesc desc;
    if (readDesc(entry, desc))
      descriptions().push_back(std::move(desc));
  }
  return true;
}

void SpecialGameplayObjectsManager::clear()
{
  descriptions().clear();
}

// Returns null for an unknown name and the first entry when a name occurs twice. The pointer leads
// into the shared list and must not be used after the next load() or clear().
const SpecialObjectDesc* SpecialGameplayObjectsManager::getObjectDesc(Name32 p_Name)
{
  for (const SpecialObjectDesc& desc : descriptions())
  {
    if (desc.name == p_Name)
      return &desc;
  }
  return nullptr;
}

// Only creates the component; adding it to the owner is left to the caller. The engine's own types
// are tried first, so a provider cannot replace one of them. The result is null if neither source
// knows the type.
Ptr<GameObjectComponent> SpecialGameplayObjectsManager::createComponent(Name32 p_TypeName, GameObject* p_Owner)
{
  for (const ComponentMaker& maker : kMakers)
  {
    if (maker.type == p_TypeName)
      return maker.make();
  }
  // The game's own components (a hint, say) come from the factories it registered.
  if (const GameObjectComponentProvider* provider = GameObjectComponentProvider::getInstancePtr())
    return provider->createComponent(p_TypeName, p_Owner, nullptr);
  return Ptr<GameObjectComponent>();
}

// The new object has no parent yet, so a position in the description is taken as a world position.
// A caller that adds it to a parent has to place it again, as initFromDescription() does for
// children.
Ptr<GameObject> SpecialGameplayObjectsManager::createObject(const SpecialObjectDesc& p_Desc)
{
  Ptr<GameObject> object(new GameObject(p_Desc.name));
  initFromDescription(*object, p_Desc);
  return object;
}

// Applies a description to a new or an existing object. The order matters: components come first
// because the settings are stored in them, then the object's own place, then the children, then
// the bone attachments that name those children. A setting whose component the object lacks is
// passed over without a message.
void SpecialGameplayObjectsManager::initFromDescription(GameObject& p_Object, const SpecialObjectDesc& p_Desc)
{
  for (Name32 type : p_Desc.componentTypes)
  {
    // An old component of the same type goes first, so applying a description again starts with a
    // fresh one. If the type cannot be created, the object is left without it.
    p_Object.removeComponent(type);
    if (Ptr<GameObjectComponent> component = createComponent(type, &p_Object))
      p_Object.addComponent(component);
  }
  // Found by type, so this may be a component from the list above or one the object had before.
  if (GenericDataComponent* data = p_Object.findComponent<GenericDataComponent>())
  {
    for (const auto& [name, value] : p_Desc.floatVariables)
      data->setFloatVariable(name, value);
    for (const auto& [name, value] : p_Desc.intVariables)
      data->setIntVariable(name, value);
  }
  // These values belong to the object itself and need no component, unlike the variables above.
  // The second name labels the type of the value.
  for (const auto& [name, value] : p_Desc.nameValues)
    p_Object.addDynamicValue(name, Foundation::NonRTTIAny(value, Name32("ObjectName")));
  for (const auto& [name, value] : p_Desc.floatValues)
    p_Object.addDynamicValue(name, Foundation::NonRTTIAny(value, Name32("Float")));
  p_Desc.body.apply(p_Object);
  // Done before the children are handled, because their world positions are worked out from this
  // object's position and orientation.
  placeFromDescription(p_Object, p_Desc);
  if (SoundComponent* sound = p_Desc.soundEventGroup.valid() ? p_Object.findComponent<SoundComponent>() : nullptr)
    sound->setSoundEventGroupName(p_Desc.soundEventGroup);
  if (ModelComponent* model = p_Desc.externalSkeletonObjectName.valid() ? p_Object.findComponent<ModelComponent>() : nullptr)
    model->setExternalSkeletonObjectName(p_Desc.externalSkeletonObjectName);
  if (ActorControllerComponent* actor = p_Desc.skillSelector.valid() ? p_Object.findComponent<ActorControllerComponent>() : nullptr)
  {
    // The result is stored even when it is null, so a selector from an earlier description does
    // not stay behind. The name is kept in either case.
    actor->m_SkillSelector = SkillLibrary::getSkillSelector(p_Desc.skillSelector);
    actor->setSkillSelectorName(p_Desc.skillSelector);
    if (actor->m_SkillSelector == nullptr)
      LogManager::getDefaultLog()->logMessage("TesselCoreSpecialGameplayObjectsManager", "initFromDescription", __LINE__, 2,
                                              "The skill selector '" + p_Desc.skillSelector.getString() + "' of '" +
                                                  p_Desc.name.getString() + "' is not in the skill data");
  }
  // Here 0 means that no flags were given, so there is nothing to add.
  if (ActorControllerComponent* actor = p_Desc.actorFlags != 0u ? p_Object.findComponent<ActorControllerComponent>() : nullptr)
    actor->addActorFlags(p_Desc.actorFlags);
  if (CharacterStatsComponent* stats = p_Desc.blueprint.valid() ? p_Object.findComponent<CharacterStatsComponent>() : nullptr)
  {
    CharacterStatsBlueprint* blueprint = CharacterStatsBlueprintManager::getInstance()->getByName(p_Desc.blueprint);
    // Set even when the blueprint was not found, so the component does not go on with an earlier
    // one; the message below then tells which name is missing.
    stats->setCharacterStatsBlueprint(blueprint);
    if (blueprint == nullptr)
      LogManager::getDefaultLog()->logMessage("TesselCoreSpecialGameplayObjectsManager", "initFromDescription", __LINE__, 2,
                                              "The character stats blueprint '" + p_Desc.blueprint.getString() + "' of '" +
                                                  p_Desc.name.getString() + "' is not in the data");
  }
  if (InteractionComponent* interaction = p_Desc.hasInteraction ? p_Object.findComponent<InteractionComponent>() : nullptr)
    p_Desc.interaction.apply(*interaction);
  if (CombatGearPieceComponent* piece = p_Desc.itemType.valid() ? p_Object.findComponent<CombatGearPieceComponent>() : nullptr)
    piece->setItemTypeName(p_Desc.itemType);
  // Looked up apart from the item type, as a description may give either one without the other.
  if (CombatGearPieceComponent* piece = p_Desc.hasDismembermentThreshold ? p_Object.findComponent<CombatGearPieceComponent>() : nullptr)
    piece->setDismembermentThreshold(p_Desc.dismembermentThreshold);
  if (InventoryComponent* inventory = p_Desc.lootType.valid() ? p_Object.findComponent<InventoryComponent>() : nullptr)
    inventory->setInitialLootTypeName(p_Desc.lootType);
  if (CombatGearComponent* gear = !p_Desc.gearSlots.empty() ? p_Object.findComponent<CombatGearComponent>() : nullptr)
  {
    // Blank entries are passed on as well, so that each name reaches the slot of its place in the
    // array.
    for (uint32_t slot = 0u; slot < p_Desc.gearSlots.size(); ++slot)
      gear->setCombatGearSlotItemTypeName(slot, p_Desc.gearSlots[slot]);
  }
  // Children are matched by name. One that is already there, perhaps from an earlier call, is
  // initialised in place; otherwise a new one is made and added.
  for (const SpecialObjectDesc& child : p_Desc.children)
  {
    if (GameObject* existing = p_Object.getChildByName(child.name))
      initFromDescription(*existing, child);
    else
    {
      const Ptr<GameObject> made = createObject(child);
      p_Object.addChild(made);
      // createObject() placed the child while it had no parent, so its offset was taken from the
      // world origin. It is placed again in the parent's frame: with an unturned parent at (10, 0,
      // 0), an offset of (1, 0, 0) first gives (1, 0, 0) and now (11, 0, 0).
      placeFromDescription(*made, child);
    }
  }
  // Comes after the children, since an attachment names one of them. A name that matches none is
  // logged, and the remaining attachments are still made.
  if (AttachToBoneComponent* bones = !p_Desc.attachments.empty() ? p_Object.findComponent<AttachToBoneComponent>() : nullptr)
  {
    for (const SpecialObjectDesc::Attachment& attachment : p_Desc.attachments)
    {
      if (GameObject* child = p_Object.getChildByName(attachment.object))
        bones->attachToBone(child, attachment.bone, attachment.position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), false);
      else
        LogManager::getDefaultLog()->logMessage("TesselCoreSpecialGameplayObjectsManager", "initFromDescription", __LINE__, 2,
                                                "The bone attachment '" + attachment.object.getString() + "' of '" +
                                                    p_Desc.name.getString() + "' is none of its children");
    }
  }
  // The behaviour starts last: its start looks at the components and children made above. A
  // behaviour the library does not hold (its data not read, as in a tool that only builds the
  // objects) leaves the AI component without one.
  AIComponent* ai = p_Desc.aiBehavior.valid() ? p_Object.findComponent<AIComponent>() : nullptr;
  // An unknown behaviour is passed over without a message, while one that is found but does not
  // start is logged below.
  if (AIBehavior* behavior = ai != nullptr ? AIBehaviorLibrary::get(p_Desc.aiBehavior) : nullptr)
  {
    const Ptr<AIBehaviorDataDesc> desc = behavior->createAIBehaviorDataDesc();
    // The AI data is fetched only after the start succeeded, so the behaviour starts before the
    // texts of the description are written into its properties.
    if (!ai->startBehavior(behavior, desc.get()))
      LogManager::getDefaultLog()->logMessage("TesselCoreSpecialGameplayObjectsManager", "initFromDescription", __LINE__, 2,
                                              "The AI behaviour '" + p_Desc.aiBehavior.getString() + "' of '" +
                                                  p_Desc.name.getString() + "' made no data; it does not run");
    else if (AIBehaviorData* data = ai->getAIBehaviorData())
    {
      for (const auto& [name, text] : p_Desc.aiData)
      {
        // The member name goes through nameFromText(), so a property can also be given by its hash
        // in the "0x" form.
        Property* property = data->findProperty(nameFromText(name.c_str()));
        // The property reads its value from the text and may refuse it. A failure costs only that
        // one property; the loop goes on with the next.
        if (property == nullptr || !property->set(data, text))
          LogManager::getDefaultLog()->logMessage("TesselCoreSpecialGameplayObjectsManager", "initFromDescription", __LINE__, 2,
                                                  "The property '" + name + "' of the AI data of '" + p_Desc.name.getString() +
                                                      "' is unknown or refuses its text");
      }
    }
  }
}
} // namespace Tessel::Core
