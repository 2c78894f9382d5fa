#pragma once
// How the stand-in draws the look of a head built from a morph configuration (the character
// editor's hero, and every character that took a look from it): the head's sphere in the skin's
// colour and, on it, the eyes in the eyes' colour, the eyebrows in theirs, the hair in its colour
// while a hair model is chosen and the beard in its own while one is attached. The engine's morph
// meshes and their materials are not here; these few shapes let the chosen colours and pieces be
// seen. Positions are in world units (centimetres).

#include "TesselCoreGameObject.h"
#include "TesselCoreMorphMeshComponent.h"
#include "VantrelBoneParts.h"

#include <array>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace Vantrel::MorphHead
{
// The pieces of a look, in the order place() writes them.
enum class Piece : uint8_t
{
  kLeftEye,
  kRightEye,
  kLeftEyebrow,
  kRightEyebrow,
  kHair,
  kBeard,
  kCount
};
constexpr size_t kPieceCount = size_t(Piece::kCount);

struct PlacedPiece
{
  BoneParts::Shape shape = BoneParts::Shape::kSphere;
  glm::vec3 position{0.0f};
  glm::quat orientation{1.0f, 0.0f, 0.0f, 0.0f};
  // The scale that gives the shape's mesh the piece's size.
  glm::vec3 scale{1.0f};
  glm::vec4 tint{1.0f};
  // A hair or a beard the look does not have is not shown.
  bool shown = false;
};
using PlacedPieces = std::array<PlacedPiece, kPieceCount>;

// The morph head of a character drawn from parts whose look shows: the "head" child's morph,
// while the child is active, its morph visible, the morph built from a configuration and no
// visible model (a helmet) worn over it; null otherwise.
const Tessel::Core::MorphMeshComponent* lookOf(const Tessel::Core::GameObject& p_Character);

// The colour of the head's own sphere: the skin's.
glm::vec4 skinTint(const Tessel::Core::MorphMeshComponent& p_Morph);

// The pieces of the look on a head sphere of radius p_Radius centred at p_Centre and turned by
// p_Orientation (its face towards its +z, its top towards +y), written over p_Pieces.
void place(const Tessel::Core::MorphMeshComponent& p_Morph, const glm::vec3& p_Centre, const glm::quat& p_Orientation,
           float p_Radius, PlacedPieces& p_Pieces);
} // namespace Vantrel::MorphHead
