#include "VantrelBoneParts.h"

#include "VantrelLimpLimbs.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Vantrel::BoneParts
{
namespace
{
using Tessel::Foundation::Name32;

struct BodyPart
{
  const char* bone;
  glm::vec3 position;
};

// A person of 1.75 m standing on the object's origin, facing +z (its left side is +x).
const BodyPart kStandInBody[] = {
    {"pelvis", glm::vec3(0.0f, 95.0f, 0.0f)},      {"spine", glm::vec3(0.0f, 127.0f, 0.0f)},
    {"head", glm::vec3(0.0f, 164.0f, 0.0f)},       {"upperarm_l", glm::vec3(25.0f, 133.0f, 0.0f)},
    {"upperarm_r", glm::vec3(-25.0f, 133.0f, 0.0f)}, {"forearm_l", glm::vec3(27.0f, 104.0f, 0.0f)},
    {"forearm_r", glm::vec3(-27.0f, 104.0f, 0.0f)},  {"hand_l", glm::vec3(27.0f, 84.0f, 0.0f)},
    {"hand_r", glm::vec3(-27.0f, 84.0f, 0.0f)},      {"thigh_l", glm::vec3(10.0f, 66.0f, 0.0f)},
    {"thigh_r", glm::vec3(-10.0f, 66.0f, 0.0f)},     {"calf_l", glm::vec3(10.0f, 28.0f, 0.0f)},
    {"calf_r", glm::vec3(-10.0f, 28.0f, 0.0f)},      {"foot_l", glm::vec3(10.0f, 4.0f, 6.0f)},
    {"foot_r", glm::vec3(-10.0f, 4.0f, 6.0f)},
};

const BodyPart kDroneBody[] = {{"drone_core", glm::vec3(55.0f, 185.0f, -30.0f)},
                               {"drone_fin_l", glm::vec3(37.0f, 185.0f, -30.0f)},
                               {"drone_fin_r", glm::vec3(73.0f, 185.0f, -30.0f)}};

const BodyPart kLootBody[] = {{"loot_crate", glm::vec3(0.0f, 14.0f, 0.0f)}};

const BodyPart kBannerBody[] = {{"banner_pole", glm::vec3(0.0f, 110.0f, 0.0f)},
                                {"banner_cloth", glm::vec3(33.0f, 170.0f, 0.0f)}};

struct BodyTable
{
  const BodyPart* parts;
  size_t count;
  // The parts' names, made once: a name made from its text is registered every time.
  const std::vector<Name32>* names;
  // A body that lies: the standing places turned about the object's x axis and raised off the
  // ground by the lift.
  bool lying = false;
};

// A quarter turn forward about x: the standing person's up (+y) becomes -z, head away from +z.
const glm::quat kLyingTurn = glm::angleAxis(-1.5707964f, glm::vec3(1.0f, 0.0f, 0.0f));
constexpr float kLyingLift = 12.0f;

// One list per table (bodies of the same part count must not share one).
template <const auto& Parts>
const std::vector<Name32>* namesOf()
{
  static const std::vector<Name32> s_Names = [] {
    std::vector<Name32> names;
    for (const BodyPart& part : Parts)
      names.push_back(Name32(part.bone));
    return names;
  }();
  return &s_Names;
}

BodyTable bodyOf(Body p_Body)
{
  switch (p_Body)
  {
  case Body::kDrone:
    return {kDroneBody, std::size(kDroneBody), namesOf<kDroneBody>()};
  case Body::kCorpse:
    return {kStandInBody, std::size(kStandInBody), namesOf<kStandInBody>(), true};
  case Body::kLoot:
    return {kLootBody, std::size(kLootBody), namesOf<kLootBody>()};
  case Body::kBanner:
    return {kBannerBody, std::size(kBannerBody), namesOf<kBannerBody>()};
  case Body::kPerson:
    break;
  }
  return {kStandInBody, std::size(kStandInBody), namesOf<kStandInBody>()};
}

bool has(const std::string& p_Text, const char* p_Word)
{
  return p_Text.find(p_Word) != std::string::npos;
}

// The extent of each procedural mesh at scale 1: the capsule (half length 0.5, radius 1) stands
// along y, the cube has a half size of 0.5, the sphere a radius of 1.
glm::vec3 meshSize(Shape p_Shape)
{
  switch (p_Shape)
  {
  case Shape::kCapsule:
    return glm::vec3(2.0f, 3.0f, 2.0f);
  case Shape::kBox:
    return glm::vec3(1.0f);
  case Shape::kSphere:
    break;
  }
  return glm::vec3(2.0f);
}

std::string lowerText(Name32 p_Bone)
{
  std::string text = p_Bone.getString().c_str();
  for (char& c : text)
    c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return text;
}
} // namespace

const char* meshName(Shape p_Shape)
{
  switch (p_Shape)
  {
  case Shape::kCapsule:
    return "renderer_procedural_capsule";
  case Shape::kBox:
    return "renderer_procedural_cube";
  case Shape::kSphere:
    break;
  }
  return "renderer_procedural_sphere";
}

Shape shapeOf(Name32 p_Bone)
{
  const std::string text = lowerText(p_Bone);
  if (has(text, "head") || has(text, "core"))
    return Shape::kSphere;
  if (has(text, "fin") || has(text, "hand") || has(text, "palm") || has(text, "foot") || has(text, "pelvis") || has(text, "hip") ||
      has(text, "crate") || has(text, "cloth"))
    return Shape::kBox;
  return Shape::kCapsule;
}

glm::vec3 sizeOf(Name32 p_Bone)
{
  const std::string text = lowerText(p_Bone);
  if (has(text, "head"))
    return glm::vec3(24.0f);
  if (has(text, "core"))
    return glm::vec3(26.0f);
  if (has(text, "fin"))
    return glm::vec3(10.0f, 4.0f, 22.0f);
  if (has(text, "crate"))
    return glm::vec3(36.0f, 28.0f, 28.0f);
  if (has(text, "pole"))
    return glm::vec3(6.0f, 220.0f, 6.0f);
  if (has(text, "cloth"))
    return glm::vec3(60.0f, 90.0f, 3.0f);
  if (has(text, "pelvis") || has(text, "hip"))
    return glm::vec3(34.0f, 18.0f, 20.0f);
  if (has(text, "spine") || has(text, "chest") || has(text, "torso"))
    return glm::vec3(38.0f, 48.0f, 22.0f);
  if (has(text, "hand") || has(text, "palm"))
    return glm::vec3(8.0f, 12.0f, 6.0f);
  if (has(text, "foot"))
    return glm::vec3(10.0f, 8.0f, 24.0f);
  if (has(text, "thigh"))
    return glm::vec3(15.0f, 40.0f, 15.0f);
  if (has(text, "calf") || has(text, "shin") || has(text, "leg"))
    return glm::vec3(12.0f, 38.0f, 12.0f);
  if (has(text, "arm"))
    return glm::vec3(10.0f, 30.0f, 10.0f);
  // A bone the body does not name: a small limb, so that it still shows where it is.
  return glm::vec3(10.0f, 20.0f, 10.0f);
}

bool belongsToLimb(Name32 p_Bone, Name32 p_Limb)
{
  // The arms and legs the game's limb highlighting names by hash.
  constexpr Name32 kWeaponArm(0xAAA4A62Fu);
  constexpr Name32 kOtherArm(0xAAA4A629u);
  constexpr Name32 kRightLeg(0x35FFC481u);
  constexpr Name32 kLeftLeg(0x35FFC47Bu);
  const std::string bone = lowerText(p_Bone);
  const bool arm = has(bone, "arm") || has(bone, "hand") || has(bone, "palm");
  const bool leg = has(bone, "thigh") || has(bone, "calf") || has(bone, "shin") || has(bone, "leg") || has(bone, "foot");
  // The side is a "_r" or "_l" in the name, or the letter after a rig's "Rig" ("RigRArm13").
  const bool right = has(bone, "_r") || bone.rfind("rigr", 0u) == 0u;
  const bool left = has(bone, "_l") || bone.rfind("rigl", 0u) == 0u;
  if (p_Limb == kWeaponArm)
    return arm && (right || has(bone, "palmr"));
  if (p_Limb == kOtherArm)
    return arm && (left || has(bone, "palml"));
  if (p_Limb == kRightLeg)
    return leg && right;
  if (p_Limb == kLeftLeg)
    return leg && left;
  const std::string limb = lowerText(p_Limb);
  if (limb.empty() || bone.empty())
    return false;
  if (limb == "upperbody")
    return arm || has(bone, "spine") || has(bone, "chest") || has(bone, "torso");
  if (limb == "lowerbody" || limb == "legs")
    return leg || has(bone, "pelvis") || has(bone, "hip");
  return has(bone, limb.c_str());
}

namespace
{
// A skeleton that names none of its body's bones only marks points on it (a bone the game aims
// at, the root a rig hangs from): the body is drawn as it stands, not as those few points.
bool drawsItsBones(const Tessel::Core::Skeleton* p_Skeleton, Body p_Body)
{
  if (p_Skeleton == nullptr || p_Skeleton->getBoneCount() == 0u)
    return false;
  const BodyTable body = bodyOf(p_Body);
  for (uint16_t bone = 0u; bone < p_Skeleton->getBoneCount(); ++bone)
    if (std::find(body.names->begin(), body.names->end(), p_Skeleton->getBoneName(bone)) != body.names->end())
      return true;
  return false;
}
} // namespace

size_t countParts(const Tessel::Core::Skeleton* p_Skeleton, Body p_Body)
{
  return drawsItsBones(p_Skeleton, p_Body) ? p_Skeleton->getBoneCount() : bodyOf(p_Body).count;
}

void place(const Tessel::Core::GameObject& p_Object, const Tessel::Core::Skeleton* p_Skeleton, std::vector<Part>& p_Parts,
           Body p_Body)
{
  const size_t count = countParts(p_Skeleton, p_Body);
  // Parts the vector held before keep their shapes when their bones match; new ones get theirs.
  const size_t shapedBefore = std::min(p_Parts.size(), count);
  const BodyTable body = bodyOf(p_Body);
  p_Parts.resize(count);
  const glm::vec3& origin = p_Object.getWorldPosition();
  const glm::quat& turn = p_Object.getWorldOrientation();
  const bool bones = drawsItsBones(p_Skeleton, p_Body);
  // A fallen body's limbs lie spread about its shoulders and hips.
  const float slack = p_Skeleton != nullptr && !body.lying ? p_Skeleton->getLimbSlack() : 0.0f;
  const LimpLimbs::Joints joints = !(slack > 0.0f) ? LimpLimbs::Joints{}
                                   : bones        ? LimpLimbs::jointsOf(*p_Skeleton)
                                                  : LimpLimbs::standInJoints();
  for (size_t i = 0u; i < count; ++i)
  {
    Part& part = p_Parts[i];
    const bool shaped = i < shapedBefore;
    Name32 name;
    glm::vec3 local(0.0f);
    glm::quat localTurn(1.0f, 0.0f, 0.0f, 0.0f);
    if (bones)
    {
      const uint16_t bone = uint16_t(i);
      name = p_Skeleton->getBoneName(bone);
      // The pose is in the object's space, as the skeleton's world queries read it.
      local = p_Skeleton->getBonePosition(bone);
      localTurn = p_Skeleton->getBoneOrientation(bone);
    }
    else
    {
      name = (*body.names)[i];
      local = body.parts[i].position;
      if (body.lying)
      {
        local = kLyingTurn * local + glm::vec3(0.0f, kLyingLift, 0.0f);
        localTurn = kLyingTurn;
      }
    }
    if (slack > 0.0f)
      LimpLimbs::spread(LimpLimbs::limbOf(name), joints, slack, local, localTurn);
    // A struck or swinging body leans and one that fell lies as its skeleton's body pose turns
    // it, the stand-in body as much as the bones.
    if (p_Skeleton != nullptr)
    {
      local = p_Skeleton->toBodySpace(local);
      localTurn = p_Skeleton->toBodySpace(localTurn);
    }
    // Shape and size follow from the bone's name alone: a part that keeps its bone keeps them,
    // so a frame of the same skeletons reads no names.
    if (part.bone != name || !shaped)
    {
      part.bone = name;
      part.shape = shapeOf(name);
      part.scale = sizeOf(name) / meshSize(part.shape);
    }
    // Where Skeleton::getBoneWorldPosition puts the bone.
    part.position = origin + turn * local;
    part.orientation = turn * localTurn;
  }
}
} // namespace Vantrel::BoneParts
