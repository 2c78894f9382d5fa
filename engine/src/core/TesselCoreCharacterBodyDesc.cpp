/*
 * Reads a character's body description from JSON and applies it to a game object. read() takes
 * each section on its own and reports whether all that were present were well formed. apply() then
 * writes only the values that were given, each to the component it concerns, and skips components
 * the object lacks. Physics bones go to a skeleton obtained by name from a manager, not to the
 * object itself.
 */
#include "TesselCoreCharacterBodyDesc.h"

#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreDataManagers.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreLog.h"
#include "TesselCoreModelComponent.h"
#include "TesselCorePhysicsSimulationComponent.h"
#include "TesselCorePhysicsSkeleton.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselCoreSkeleton.h"

namespace Tessel::Core
{
namespace
{
// The state byte of a physics bone whose body is simulated.
constexpr uint8_t kSimulatedBoneState = 2u;

// Leaves p_Value alone unless the member is a number above zero, so the caller's default survives
// a failure.
bool positiveNumber(const rapidjson::Value& p_Object, const char* p_Member, float& p_Value)
{
  if (!p_Object.HasMember(p_Member) || !p_Object[p_Member].IsNumber() || !(p_Object[p_Member].GetFloat() > 0.0f))
    return false;
  p_Value = p_Object[p_Member].GetFloat();
  return true;
}

// Both numbers are read into locals first, so a capsule with only one good value changes neither
// field.
bool readCapsule(const rapidjson::Value& p_Capsule, CharacterBodyDesc& p_Desc)
{
  float radius = 0.0f;
  float height = 0.0f;
  if (!p_Capsule.IsObject() || !positiveNumber(p_Capsule, "radius", radius) || !positiveNumber(p_Capsule, "height", height))
    return false;
  p_Desc.capsuleRadius = radius;
  p_Desc.capsuleHeight = height;
  return true;
}

bool readSkeleton(const rapidjson::Value& p_Skeleton, CharacterBodyDesc& p_Desc)
{
  if (!p_Skeleton.IsObject() || !p_Skeleton.HasMember("name") || !p_Skeleton["name"].IsString())
    return false;
  // Bones are gathered in a local list, so one bad bone rejects the whole section and the
  // description keeps its former skeleton.
  std::vector<CharacterBodyDesc::Bone> bones;
  if (p_Skeleton.HasMember("bones"))
  {
    if (!p_Skeleton["bones"].IsArray())
      return false;
    for (const rapidjson::Value& bone : p_Skeleton["bones"].GetArray())
    {
      CharacterBodyDesc::Bone entry;
      // Name and radius are required; an offset may be left out, but a malformed one is an error.
      if (!bone.IsObject() || !bone.HasMember("name") || !bone["name"].IsString() ||
          !positiveNumber(bone, "radius", entry.radius) || (bone.HasMember("offset") && !vectorFromData(bone["offset"], entry.offset)))
        return false;
      // An absent flag keeps the entry's default, while a value that is not a boolean fails the
      // section.
      if (bone.HasMember("simulated"))
      {
        if (!bone["simulated"].IsBool())
          return false;
        entry.simulated = bone["simulated"].GetBool();
      }
      // A bone known only by its hash is named "0x...", as a model's bones are.
      entry.name = nameFromDataText(bone["name"].GetString());
      bones.push_back(entry);
    }
  }
  p_Desc.physicsSkeleton = Foundation::Name32(p_Skeleton["name"].GetString());
  p_Desc.physicsBones = std::move(bones);
  return true;
}
// All or nothing like readSkeleton(): the list replaces the old one only after every bone has been
// read.
bool readModelBones(const rapidjson::Value& p_Bones, CharacterBodyDesc& p_Desc)
{
  if (!p_Bones.IsArray())
    return false;
  std::vector<CharacterBodyDesc::ModelBone> bones;
  for (const rapidjson::Value& bone : p_Bones.GetArray())
  {
    CharacterBodyDesc::ModelBone entry;
    if (!bone.IsObject() || !bone.HasMember("name") || !bone["name"].IsString() || !bone.HasMember("position") ||
        !vectorFromData(bone["position"], entry.position))
      return false;
    // A bone known only by its hash is named "0x...".
    entry.name = nameFromDataText(bone["name"].GetString());
    // A bone without a parent member keeps the default parent name; apply() makes it a root if
    // that name is not valid.
    if (bone.HasMember("parent"))
    {
      if (!bone["parent"].IsString())
        return false;
      entry.parent = nameFromDataText(bone["parent"].GetString());
    }
    bones.push_back(entry);
  }
  p_Desc.modelBones = std::move(bones);
  return true;
}
} // namespace

// A bad section makes the result false but does not stop the sections after it, so good values are
// stored even when this returns false.
bool CharacterBodyDesc::read(const rapidjson::Value& p_Entry)
{
  if (!p_Entry.IsObject())
    return false;
  bool sound = true;
  // The reader stands to the left of &&, here and below; the other way round, an earlier failure
  // would skip the call and lose a good section.
  if (p_Entry.HasMember("capsule"))
    sound = readCapsule(p_Entry["capsule"], *this) && sound;
  if (p_Entry.HasMember("physicsSkeleton"))
    sound = readSkeleton(p_Entry["physicsSkeleton"], *this) && sound;
  if (p_Entry.HasMember("skeleton"))
    sound = readModelBones(p_Entry["skeleton"], *this) && sound;
  if (p_Entry.HasMember("faction"))
  {
    // An empty string is refused like a wrong type and leaves the earlier value in place, as it
    // does for the model and animation set below.
    const bool named = p_Entry["faction"].IsString() && p_Entry["faction"].GetStringLength() > 0u;
    if (named)
      faction = Foundation::Name32(p_Entry["faction"].GetString());
    sound = named && sound;
  }
  if (p_Entry.HasMember("stackCounter"))
  {
    // A count: a fraction would be read whole by one combat rule and as it stands by another.
    const bool whole = p_Entry["stackCounter"].IsUint();
    // IsUint() turns away negative numbers and fractions: 3 is taken, while -1 and 2.5 make the
    // entry unsound.
    if (whole)
      stackCounter = static_cast<float>(p_Entry["stackCounter"].GetUint());
    sound = whole && sound;
  }
  if (p_Entry.HasMember("model"))
  {
    const bool named = p_Entry["model"].IsString() && p_Entry["model"].GetStringLength() > 0u;
    if (named)
      modelName = Foundation::Name32(p_Entry["model"].GetString());
    sound = named && sound;
  }
  if (p_Entry.HasMember("animationSet"))
  {
    const bool named = p_Entry["animationSet"].IsString() && p_Entry["animationSet"].GetStringLength() > 0u;
    if (named)
      animationSet = nameFromDataText(p_Entry["animationSet"].GetString());
    sound = named && sound;
  }
  return sound;
}

void CharacterBodyDesc::applyAnimationSet(const GameObject& p_Object, SkeletalAnimationComponent& p_Animation) const
{
  const SkeletalAnimationSelectorManager::AnimationSet* set = SkeletalAnimationSelectorManager::getAnimationSet(animationSet);
  // An undeclared set is logged and leaves the component's animations as they were.
  if (set == nullptr)
  {
    LogManager::getDefaultLog()->logMessage("TesselCoreCharacterBodyDesc", "Tessel::Core::CharacterBodyDesc::apply", __LINE__, 2,
                                            Foundation::String(p_Object.getName().getString()) + ": no animation set " +
                                                animationSet.getString() + " is declared");
    return;
  }
  // Names from the set replace those already held for the same hint.
  for (const auto& [hint, name] : set->animations)
    p_Animation.m_AnimationNames[hint.getHash()] = name;
  for (const auto& [name, animations] : set->groups)
  {
    // Groups behave the other way: one the component already has under that name is kept, and only
    // missing ones are added.
    if (p_Animation.getAnimationGroupByName(name) == nullptr)
      p_Animation.m_AnimationGroups.push_back(SkeletalAnimationComponent::AnimationGroup{name, animations});
  }
}

// Can be repeated on the same object: values are overwritten, and bones are looked up by name
// before any are added.
void CharacterBodyDesc::apply(GameObject& p_Object) const
{
  // A positive radius marks the capsule as given, since readCapsule() stores radius and height
  // only together.
  if (CharacterControllerComponent* controller = p_Object.findComponent<CharacterControllerComponent>();
      controller != nullptr && capsuleRadius > 0.0f)
  {
    controller->m_CapsuleRadius = capsuleRadius;
    controller->m_CapsuleHeight = capsuleHeight;
  }
  if (ModelComponent* model = p_Object.findComponent<ModelComponent>())
  {
    if (modelName.valid())
      model->setModelName(modelName);
    Skeleton& skeleton = *model->getSkeleton();
    // Bones the skeleton already has keep their position and parent. New ones are added in list
    // order with no rotation, so a parent must come before its children to be found.
    for (const ModelBone& entry : modelBones)
    {
      // A parent the skeleton does not hold yet (listed later, or unknown) leaves the bone a root.
      if (skeleton.getBoneIndex(entry.name) == Skeleton::kNoBone)
        skeleton.addBone(entry.name, entry.position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f),
                         entry.parent.valid() ? skeleton.getBoneIndex(entry.parent) : Skeleton::kNoBone);
    }
  }
  if (CharacterStatsComponent* stats = p_Object.findComponent<CharacterStatsComponent>())
  {
    // The hostility test compares the factions' names.
    if (faction.valid())
      stats->setFaction(faction.getHash());
    // Zero is a real count and is applied; a negative value means none was given.
    if (stackCounter >= 0.0f)
      stats->setStackCounter(stackCounter);
  }
  if (SkeletalAnimationComponent* animation = p_Object.findComponent<SkeletalAnimationComponent>();
      animation != nullptr && animationSet.valid())
    applyAnimationSet(p_Object, *animation);
  PhysicsSimulationComponent* simulation = p_Object.findComponent<PhysicsSimulationComponent>();
  // Without a valid physics skeleton name the physics bones are ignored as well.
  if (simulation == nullptr || !physicsSkeleton.valid())
    return;
  simulation->m_PhysicsSkeletonName = physicsSkeleton;
  PhysicsSkeleton* skeleton = PhysicsSkeletonManager::getInstance()->create(physicsSkeleton);
  for (const Bone& entry : physicsBones)
  {
    // An existing bone is reused, and its radius and offset are overwritten.
    PhysicsBone* bone = skeleton->getPhysicsBone(entry.name);
    if (bone == nullptr)
      bone = skeleton->addPhysicsBone(entry.name);
    bone->setRadius(entry.radius);
    bone->setOffset(entry.offset);
    // The state lives in a static table indexed by bone, so the index is checked against its size
    // first. A bone not marked simulated keeps the state it has and is not reset.
    if (entry.simulated && bone->getIndex() < PhysicsBone::ms_Datas.size())
      PhysicsBone::ms_Datas[bone->getIndex()].state = kSimulatedBoneState;
  }
}
} // namespace Tessel::Core
