#include "VantrelMorphHead.h"

#include "TesselCoreModelComponent.h"

namespace Vantrel::MorphHead
{
namespace
{
using Tessel::Core::MorphMeshComponent;

// A piece on the unit head: its shape, centre and size in head radii (the face looks along +z).
struct PieceShape
{
  BoneParts::Shape shape;
  glm::vec3 centre;
  glm::vec3 size;
};

// The eyes stand out of the face a little, the eyebrows just above them; the hair is a cap over
// the top and the back that leaves the forehead free; the beard covers the chin. Sizes are whole
// extents (a sphere's diameter).
const PieceShape kPieces[kPieceCount] = {
    {BoneParts::Shape::kSphere, glm::vec3(0.35f, 0.15f, 0.86f), glm::vec3(0.28f)},
    {BoneParts::Shape::kSphere, glm::vec3(-0.35f, 0.15f, 0.86f), glm::vec3(0.28f)},
    {BoneParts::Shape::kBox, glm::vec3(0.35f, 0.38f, 0.86f), glm::vec3(0.4f, 0.09f, 0.1f)},
    {BoneParts::Shape::kBox, glm::vec3(-0.35f, 0.38f, 0.86f), glm::vec3(0.4f, 0.09f, 0.1f)},
    {BoneParts::Shape::kSphere, glm::vec3(0.0f, 0.42f, -0.22f), glm::vec3(2.12f, 1.56f, 2.04f)},
    {BoneParts::Shape::kBox, glm::vec3(0.0f, -0.55f, 0.62f), glm::vec3(0.8f, 0.5f, 0.5f)},
};

// The extent of a procedural mesh at scale 1: the sphere's radius is 1, the cube's side 1.
glm::vec3 meshExtent(BoneParts::Shape p_Shape)
{
  return p_Shape == BoneParts::Shape::kSphere ? glm::vec3(2.0f) : glm::vec3(1.0f);
}

// A tint drawn opaque: the hair colours carry the hair's albedo intensity in their alpha.
glm::vec4 opaque(const glm::vec4& p_Tint)
{
  return glm::vec4(glm::vec3(p_Tint), 1.0f);
}

bool hasBeard(const MorphMeshComponent& p_Morph)
{
  const auto& attachments = p_Morph.getAttachmentMorphMeshNameArray();
  return !attachments.empty() && attachments.front().getAttachmentName().valid();
}
} // namespace

const MorphMeshComponent* lookOf(const Tessel::Core::GameObject& p_Character)
{
  static const Tessel::Foundation::Name32 kHead("head");
  const Tessel::Core::GameObject* head = p_Character.getChildByName(kHead);
  if (head == nullptr || !head->isActive())
    return nullptr;
  const MorphMeshComponent* morph = head->findComponent<MorphMeshComponent>();
  if (morph == nullptr || !morph->getMorphMeshVisible() || !morph->getBaseMorphMeshConfigurationName().valid())
    return nullptr;
  const Tessel::Core::ModelComponent* worn = head->findComponent<Tessel::Core::ModelComponent>();
  if (worn != nullptr && worn->getModelName().valid() && worn->getModelVisible())
    return nullptr;
  return morph;
}

glm::vec4 skinTint(const MorphMeshComponent& p_Morph)
{
  return opaque(p_Morph.getSkinTint());
}

void place(const MorphMeshComponent& p_Morph, const glm::vec3& p_Centre, const glm::quat& p_Orientation, float p_Radius,
           PlacedPieces& p_Pieces)
{
  const glm::vec4 tints[kPieceCount] = {opaque(p_Morph.getEyeTint()),     opaque(p_Morph.getEyeTint()),
                                        opaque(p_Morph.getEyebrowTint()), opaque(p_Morph.getEyebrowTint()),
                                        opaque(p_Morph.getHairTint()),    opaque(p_Morph.getAttachmentMorphMeshNameArray().empty()
                                                                                     ? p_Morph.getHairTint()
                                                                                     : p_Morph.getAttachmentMorphMeshNameArray().front().getAttachmentTint())};
  for (size_t i = 0u; i < kPieceCount; ++i)
  {
    PlacedPiece& piece = p_Pieces[i];
    piece.shape = kPieces[i].shape;
    piece.position = p_Centre + p_Orientation * (kPieces[i].centre * p_Radius);
    piece.orientation = p_Orientation;
    piece.scale = kPieces[i].size * p_Radius / meshExtent(kPieces[i].shape);
    piece.tint = tints[i];
    piece.shown = true;
  }
  p_Pieces[size_t(Piece::kHair)].shown = p_Morph.getHairModelName().valid();
  p_Pieces[size_t(Piece::kBeard)].shown = hasBeard(p_Morph);
}
} // namespace Vantrel::MorphHead
