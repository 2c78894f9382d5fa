#pragma once
// How the stand-in draws a character that has no mesh of its own: one simple shape per bone of its
// skeleton (a capsule for a limb, a box for a hand, a foot or the pelvis, a sphere for the head),
// placed at the bone's world transform, so that limbs, hit zones and finishers can be seen. A
// skeleton without bones draws the stand-in body: the same shapes at the places of a standing
// person, in the object's space. Positions are in world units (centimetres).

#include "TesselCoreGameObject.h"
#include "TesselCoreSkeleton.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <vector>

namespace Vantrel::BoneParts
{
enum class Shape : uint8_t
{
  kCapsule,
  kBox,
  kSphere
};

// The procedural mesh that draws the shape.
const char* meshName(Shape p_Shape);

// The stand-in bodies of skeletons without bones: a standing person, a drone hovering by its
// owner's shoulder, a person lying on the ground (a corpse), a crate (dropped loot) and a flag on
// a pole (a banner).
enum class Body : uint8_t
{
  kPerson,
  kDrone,
  kCorpse,
  kLoot,
  kBanner
};

struct Part
{
  Tessel::Foundation::Name32 bone;
  Shape shape = Shape::kCapsule;
  glm::vec3 position{0.0f};
  glm::quat orientation{1.0f, 0.0f, 0.0f, 0.0f};
  // The scale that gives the shape's mesh the part's size.
  glm::vec3 scale{1.0f};
};

// The shape and size (width, height, depth) a bone of that name is drawn with.
Shape shapeOf(Tessel::Foundation::Name32 p_Bone);
glm::vec3 sizeOf(Tessel::Foundation::Name32 p_Bone);

// The parts of the object's skeleton (null or without bones: the stand-in body) at this moment,
// one per bone in bone order, written over p_Parts.
void place(const Tessel::Core::GameObject& p_Object, const Tessel::Core::Skeleton* p_Skeleton, std::vector<Part>& p_Parts,
           Body p_Body = Body::kPerson);
// Whether a limb of that name (the child object whose model the game highlights) covers the part
// of that bone: "head", "upperbody" (torso and arms), "lowerbody" (pelvis and legs), the weapon
// arm (right) and the other arm (left); any other limb covers the bones whose names hold its own.
bool belongsToLimb(Tessel::Foundation::Name32 p_Bone, Tessel::Foundation::Name32 p_Limb);
// How many parts place() writes for the skeleton.
size_t countParts(const Tessel::Core::Skeleton* p_Skeleton, Body p_Body = Body::kPerson);
} // namespace Vantrel::BoneParts
