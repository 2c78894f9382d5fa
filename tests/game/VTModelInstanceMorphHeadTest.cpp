// The stand-in's drawing of a morph head's look: which characters show one (a head built from a
// configuration, bare), in which colours, and where its pieces sit on the head so that they are
// seen from the face's side.

#include "VantrelMorphHead.h"

#include "TesselCoreGameObject.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreMorphMeshComponent.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

namespace
{
using Tessel::Core::GameObject;
using Tessel::Core::ModelComponent;
using Tessel::Core::MorphMeshComponent;
using Tessel::Foundation::Name32;
namespace MorphHead = Vantrel::MorphHead;

// A character with the hero's "head" child: a model for what is worn over it and the morph.
struct Character
{
  Tessel::Core::Ptr<GameObject> body{new GameObject(Name32("hero"))};
  GameObject* head = nullptr;
  ModelComponent* worn = nullptr;
  MorphMeshComponent* morph = nullptr;

  Character()
  {
    Tessel::Core::Ptr<GameObject> child(new GameObject(Name32("head")));
    worn = new ModelComponent();
    child->addComponent(Tessel::Core::Ptr<Tessel::Core::GameObjectComponent>(worn));
    morph = new MorphMeshComponent();
    child->addComponent(Tessel::Core::Ptr<Tessel::Core::GameObjectComponent>(morph));
    body->addChild(child);
    head = body->getChildByName(Name32("head"));
  }
  // What the character editor's preset gives a head: its configuration, hair and colours.
  void applyPreset(bool p_Hair, Name32 p_Beard)
  {
    morph->setBaseMorphMeshConfigurationNameNoGenerate(Name32(0xF1CFA223u));
    morph->setHairModelName(p_Hair ? Name32(0xC7563B52u) : Name32::Blank);
    morph->setHairTint(glm::vec4(1.0f, 0.66f, 0.4f, 0.011f));
    morph->setSkinTint(glm::vec4(0.77f, 0.72f, 0.65f, 1.0f));
    morph->setEyeTint(glm::vec4(0.36f, 0.56f, 0.78f, 1.0f));
    morph->setEyebrowTint(glm::vec4(0.9f, 0.6f, 0.3f, 0.011f));
    morph->clearAttachmentMorphMeshList();
    morph->addAttachmentMorphMesh(p_Beard, MorphMeshComponent::kInvalidRendererHandle);
    if (!morph->getAttachmentMorphMeshNameArray().empty())
      morph->getAttachmentMorphMeshNameArray().front().setAttachmentTint(glm::vec4(0.3f, 0.2f, 0.1f, 1.0f));
  }
};

void expectColour(const glm::vec4& p_Seen, const glm::vec4& p_Given)
{
  EXPECT_NEAR(p_Seen.r, p_Given.r, 1e-5f);
  EXPECT_NEAR(p_Seen.g, p_Given.g, 1e-5f);
  EXPECT_NEAR(p_Seen.b, p_Given.b, 1e-5f);
  // Drawn opaque, whatever the hair colour's albedo intensity.
  EXPECT_FLOAT_EQ(p_Seen.a, 1.0f);
}
} // namespace

TEST(ModelInstanceMorphHead, OnlyABareHeadBuiltFromAConfigurationShowsALook)
{
  const struct
  {
    const char* label;
    bool preset;
    bool helmet;
    bool helmetVisible;
    bool headActive;
    bool morphVisible;
    bool shows;
  } cases[] = {
      {"no configuration yet", false, false, false, true, true, false},
      {"a preset applied", true, false, false, true, true, true},
      {"a helmet over it", true, true, true, true, true, false},
      {"a hidden helmet", true, true, false, true, true, true},
      {"the head switched off", true, false, false, false, true, false},
      {"the morph hidden", true, false, false, true, false, false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.label);
    Character character;
    if (c.preset)
      character.applyPreset(true, Name32::Blank);
    if (c.helmet)
      character.worn->setModelName(Name32("item_armor_head_01"));
    character.worn->setModelVisible(c.helmetVisible || !c.helmet);
    character.head->setActive(c.headActive);
    character.morph->setMorphMeshVisible(c.morphVisible);
    EXPECT_EQ(MorphHead::lookOf(*character.body) != nullptr, c.shows);
  }
  // A character without a head child shows none.
  GameObject bare(Name32("crate"));
  EXPECT_EQ(MorphHead::lookOf(bare), nullptr);
}

TEST(ModelInstanceMorphHead, PiecesShowTheLooksColoursOnTheFaceSide)
{
  const struct
  {
    const char* label;
    bool hair;
    Name32 beard;
    bool hairShown;
    bool beardShown;
  } cases[] = {
      {"hair, no beard", true, Name32::Blank, true, false},
      {"bald, bearded", false, Name32(0x9B7E66FCu), false, true},
  };
  // A head of radius 12 turned half round: its face looks along -z of the world.
  const glm::vec3 centre(100.0f, 164.0f, 50.0f);
  const glm::quat halfTurn = glm::angleAxis(glm::pi<float>(), glm::vec3(0.0f, 1.0f, 0.0f));
  const float radius = 12.0f;
  const glm::vec3 face = halfTurn * glm::vec3(0.0f, 0.0f, 1.0f);
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.label);
    Character character;
    character.applyPreset(c.hair, c.beard);
    const MorphMeshComponent& morph = *character.morph;
    expectColour(MorphHead::skinTint(morph), morph.getSkinTint());
    MorphHead::PlacedPieces pieces;
    MorphHead::place(morph, centre, halfTurn, radius, pieces);
    const auto& hair = pieces[size_t(MorphHead::Piece::kHair)];
    const auto& beard = pieces[size_t(MorphHead::Piece::kBeard)];
    EXPECT_EQ(hair.shown, c.hairShown);
    EXPECT_EQ(beard.shown, c.beardShown);
    for (MorphHead::Piece eye : {MorphHead::Piece::kLeftEye, MorphHead::Piece::kRightEye})
    {
      const auto& piece = pieces[size_t(eye)];
      EXPECT_TRUE(piece.shown);
      expectColour(piece.tint, morph.getEyeTint());
      // On the face's side, and standing out of the head's sphere, so the face shows it.
      const glm::vec3 offset = piece.position - centre;
      EXPECT_GT(glm::dot(offset, face), 0.5f * radius);
      EXPECT_GT(glm::length(offset) + piece.scale.x, radius);
      EXPECT_EQ(piece.orientation, halfTurn);
    }
    // The two eyes apart, the left one on the head's left (+x turned).
    const glm::vec3 across = pieces[size_t(MorphHead::Piece::kLeftEye)].position - pieces[size_t(MorphHead::Piece::kRightEye)].position;
    EXPECT_GT(glm::dot(across, halfTurn * glm::vec3(1.0f, 0.0f, 0.0f)), 0.4f * radius);
    for (MorphHead::Piece brow : {MorphHead::Piece::kLeftEyebrow, MorphHead::Piece::kRightEyebrow})
    {
      const auto& piece = pieces[size_t(brow)];
      expectColour(piece.tint, morph.getEyebrowTint());
      EXPECT_GT(glm::dot(piece.position - centre, face), 0.5f * radius);
      // Above its eye.
      EXPECT_GT(piece.position.y, pieces[size_t(MorphHead::Piece::kLeftEye)].position.y);
    }
    expectColour(hair.tint, morph.getHairTint());
    // The hair covers the top of the head; the beard hangs below the eyes on the face's side.
    EXPECT_GT(hair.position.y + hair.scale.y, centre.y + radius);
    expectColour(beard.tint, morph.getAttachmentMorphMeshNameArray().front().getAttachmentTint());
    EXPECT_LT(beard.position.y, pieces[size_t(MorphHead::Piece::kLeftEye)].position.y);
    EXPECT_GT(glm::dot(beard.position - centre, face), 0.0f);
  }
}
