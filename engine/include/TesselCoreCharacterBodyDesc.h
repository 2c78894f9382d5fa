#pragma once
// What a character's body is, as object descriptions and level entries give it: its capsule
// ("capsule": {"radius": r, "height": h}, for its character controller), its physics skeleton
// ("physicsSkeleton": {"name": n, "bones": [{"name": bone, "radius": r, "offset": [x, y, z]},
// ...]}, for its physics simulation; a bone's body is a sphere around the model's bone of that
// name, or around the offset in the character's space when the model lacks the bone; the offset
// is optional) and the bones of its model's skeleton ("skeleton": [{"name": bone, "position":
// [x, y, z]}, ...], each at its place in the character's space as the skeleton is built), and
// the side it fights on ("faction": a name of the faction-hostility data, for its character
// stats: characters of different factions are hostile to each other) and its stack counter
// ("stackCounter": a whole number from 0, for its character stats: each parry or counter blow
// fills its stun build-up by 100 / (counter + 1), so 0 is stunned at once and more than 4 never),
// and the mesh its model draws ("model": a name, as a level object's) and the animation set its
// skeletal animation takes ("animationSet": a set of "SkeletalAnimationSelectorManager.bin").

#include "TesselFoundationName32.h"

#include <glm/vec3.hpp>
#include <rapidjson/document.h>

#include <vector>

namespace Tessel::Core
{
class GameObject;
class SkeletalAnimationComponent;

struct CharacterBodyDesc
{
  float capsuleRadius = 0.0f;
  float capsuleHeight = 0.0f;
  Foundation::Name32 physicsSkeleton;
  struct Bone
  {
    Foundation::Name32 name;
    float radius = 0.0f;
    glm::vec3 offset{0.0f};
    // The bone's body is simulated from the start ("simulated": true), as a guard's parts are.
    bool simulated = false;
  };
  std::vector<Bone> physicsBones;
  struct ModelBone
  {
    Foundation::Name32 name;
    glm::vec3 position{0.0f};
    // The bone it hangs under (blank: a root).
    Foundation::Name32 parent;
  };
  std::vector<ModelBone> modelBones;
  // Blank: the character keeps the faction it has.
  Foundation::Name32 faction;
  // Below 0: the character keeps the stack counter it has.
  float stackCounter = -1.0f;
  // Blank: the model keeps the mesh it has.
  Foundation::Name32 modelName;
  // The animation set of "SkeletalAnimationSelectorManager.bin" its skeletal animation takes
  // (blank: none).
  Foundation::Name32 animationSet;

  // Reads the entry's "capsule", "physicsSkeleton", "skeleton", "faction", "stackCounter",
  // "model" and "animationSet" (a model or set name that is no name is malformed too); a
  // member that is absent leaves its part out. False when one is there but malformed (a missing
  // or non-positive size, a skeleton without a name, a bone without a name or a positive radius,
  // an offset or a position that is not three numbers, a faction that is no name, a stack counter
  // that is no whole number from 0); that part is then left out.
  bool read(const rapidjson::Value& p_Entry);
  // Gives the object's character controller the capsule, its physics simulation the skeleton
  // (made in the PhysicsSkeletonManager when it is new; an existing one keeps its bones and
  // takes the radii given here), its model's skeleton the bones it lacks and its character
  // stats the faction and the stack counter, and its skeletal animation the set's animations by
  // hint and its groups (a set no load declared is reported and left out). Parts the object
  // has no component for are skipped.
  void apply(GameObject& p_Object) const;

private:
  void applyAnimationSet(const GameObject& p_Object, SkeletalAnimationComponent& p_Animation) const;
};
} // namespace Tessel::Core
