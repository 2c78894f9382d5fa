#include "VantrelModelInstances.h"


#include "VantrelBoneParts.h"
#include "VantrelMeshInstanceRecords.h"
#include "VantrelMorphHead.h"
#include "VantrelSkinnedMesh.h"
#include "VantrelWorldMaterials.h"

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreApplication.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreDrawingMeshInstance.h"
#include "TesselCoreInventoryComponent.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreMorphMeshComponent.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCoreTalkComponent.h"
#include "TesselCoreWeaponObjects.h"
#include "TesselRendererResourceTypeRegistry.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesMesh.h"
#include "TesselRendererResourcesMeshInstance.h"
#include "TesselRendererSettings.h"
#include "TesselRendererSystemDefaults.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <unordered_set>
#include <unordered_map>

namespace Vantrel::ModelInstances
{
namespace
{
using Tessel::Core::GameObject;
using Tessel::Core::GameObjectComponent;
using Tessel::Core::ModelComponent;
using Tessel::Core::MorphMeshComponent;
using Tessel::Foundation::Name32;
using Tessel::Renderer::Foundation::Name;
using Tessel::Renderer::Resources::Mesh;
using Tessel::Renderer::Resources::MeshInstance;
using Tessel::Renderer::Resources::Ref;

// The pass group every drawn instance belongs to; a hidden one belongs to none.
constexpr uint32_t kDrawnGroupMask = 1u;
// The stand-in's eight sub-models (TesselCoreVisibilityFlags.h) are the first eight sub-meshes
// of the model's mesh; further sub-meshes belong to no sub-model and stay shown. A model with
// none of them shown draws nothing.
constexpr uint32_t kSubModelBits = 0xFFu;

struct Placement
{
  glm::vec3 position{0.0f};
  glm::quat orientation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f};
  bool operator==(const Placement&) const = default;
};

// A child's model that the parent's parts draw: its limb highlight lights the parts it names.
struct Limb
{
  Name32 name;
  uint64_t interfaceRef = 0u;
};

struct Drawing
{
  const GameObject* object = nullptr;
  Name32 modelName;
  uint64_t interfaceRef = 0u;
  bool parts = false;
  BoneParts::Body body = BoneParts::Body::kPerson;
  std::vector<Ref> instances;
  std::vector<Placement> placements;
  // Per part of a drawing of parts, the bone it stands on.
  std::vector<Name32> bones;
  std::vector<uint32_t> masks;
  std::vector<glm::vec4> glows;
  // Per instance the colour it was last given.
  std::vector<glm::vec4> tints;
  std::vector<Limb> limbs;
  // A body of parts whose head shows a morph look: the look's pieces (VantrelMorphHead.h), apart
  // from the parts, one per piece, with what each was last given.
  std::vector<Ref> lookPieces;
  std::vector<Placement> lookPlacements;
  std::vector<glm::vec4> lookTints;
  std::vector<glm::vec4> lookGlows;
  std::vector<uint32_t> lookMasks;
  // The sub-mesh mask last given to a mesh drawing's instance.
  uint32_t subMeshMask = ~0u;
  // A drawing of a skinned mesh: per bone of the mesh the skeleton's bone of that name
  // (kNoBone: the bone keeps its bind pose), and the pose last written into its skinning slot.
  bool skinned = false;
  std::vector<uint16_t> skeletonBones;
  uint32_t writtenPose = 0u;
  bool poseWritten = false;
  uint32_t seenFrame = 0u;
};

bool g_Enabled = true;
// The names of the objects not drawn (--hide-object).
std::unordered_set<uint32_t> g_Hidden;
uint32_t g_Frame = 0u;
uint32_t g_LastMoved = 0u;
uint32_t g_InstanceSerial = 0u;
// Keyed by the drawing component, which is never read through the key: the entry's own object
// pointer is used only while the walk has just met it in the level.
std::unordered_map<const GameObjectComponent*, Drawing> g_Drawings;
std::unordered_map<uint64_t, const GameObject*> g_Owners;
// Meshes read from files for models, kept until the renderer shuts down; names that resolve to
// no mesh are remembered so that each is looked for once, and reported once.
std::vector<Ref> g_LoadedMeshes;
std::set<uint32_t> g_UnknownMeshes;
std::set<uint32_t> g_ReportedMeshes;
// The bone tables of the skinned meshes read, by mesh name.
std::unordered_map<uint32_t, std::vector<SkinnedMesh::Bone>> g_SkinnedMeshBones;
std::vector<glm::mat4> g_BoneMatrices;
std::vector<BoneParts::Part> g_PartScratch;

void report(int p_Line, const std::string& p_Text)
{
  Tessel::Core::LogManager::getDefaultLog()->logMessage("VantrelModelInstances", "Vantrel::ModelInstances::sync", p_Line, 3,
                                                        Tessel::Foundation::String(p_Text.c_str()));
}

// The renderer mesh of the model's name; the invalid Ref when it names none.
Ref resolveMesh(Name32 p_Name)
{
  if (!p_Name.valid() || g_UnknownMeshes.count(p_Name.getHash()) != 0u)
    return Ref();
  const auto known = Mesh::ms_NameResourceMap.find(p_Name.getHash());
  if (known != Mesh::ms_NameResourceMap.end())
    return known->second;
  const std::string text = p_Name.getString().c_str();
  if (!text.empty() && Name32(text.c_str()) == p_Name && text.find_first_of("/\\.") == std::string::npos)
  {
    const std::string skinnedPath =
        std::string(Tessel::Renderer::Settings::ms_WorkingDirectory.c_str()) + "assets/meshes/" + text + SkinnedMesh::kFileSuffix;
    std::error_code missing;
    if (std::filesystem::is_regular_file(skinnedPath, missing))
    {
      SkinnedMesh::Geometry geometry;
      std::string reason;
      const Ref mesh = SkinnedMesh::read(skinnedPath, geometry, reason)
                           ? SkinnedMesh::createMesh(text.c_str(), WorldMaterials::skinnedCharacterMaterial(), geometry)
                           : Ref();
      if (mesh.isValid())
      {
        g_LoadedMeshes.push_back(mesh);
        g_SkinnedMeshBones[Name(text.c_str()).m_Hash] = geometry.bones;
        return mesh;
      }
      if (!reason.empty())
        report(__LINE__, "The skinned mesh '" + skinnedPath + "' is refused: " + reason);
    }
    for (const char* extension : {".obj", ".obj_"})
    {
      const std::string path = std::string(Tessel::Renderer::Settings::ms_WorkingDirectory.c_str()) + "assets/meshes/" + text + extension;
      std::error_code error;
      if (!std::filesystem::is_regular_file(path, error))
        continue;
      const Ref mesh = Mesh::createFromObjFile(Name(text.c_str()), Name("renderer_default_no_normal_mapping"), path.c_str(),
                                               Tessel::Renderer::System::kDefaultMeshPositionScale);
      if (mesh.isValid())
      {
        g_LoadedMeshes.push_back(mesh);
        return mesh;
      }
    }
  }
  g_UnknownMeshes.insert(p_Name.getHash());
  return Ref();
}

// A model drawn on its own whose name gives no mesh: its object falls back to its skeleton's
// parts, which the log says once per name.
void reportMissingMesh(Name32 p_Name)
{
  if (!p_Name.valid() || !g_ReportedMeshes.insert(p_Name.getHash()).second)
    return;
  const std::string text = p_Name.getString().c_str();
  const std::string shown = text.empty() ? std::string(p_Name.toHexString().c_str()) : text;
  report(__LINE__, "The model '" + shown + "' names no mesh; its object is drawn from its skeleton");
}

bool nameHolds(const GameObject& p_Object, const char* p_Word)
{
  return std::string(p_Object.getName().getString().c_str()).find(p_Word) != std::string::npos;
}

bool isCharacter(const GameObject& p_Object)
{
  return p_Object.findComponent<Tessel::Core::CharacterStatsComponent>() != nullptr ||
         p_Object.findComponent<Tessel::Core::ActorControllerComponent>() != nullptr;
}

WorldMaterials::Kind kindOf(const GameObject& p_Object)
{
  using WorldMaterials::Kind;
  const Tessel::Core::Application* application = Tessel::Core::Application::getInstancePtr();
  if (p_Object.getPlayerIndex() == 0 || (application != nullptr && application->getPlayer(0u) == &p_Object))
    return Kind::kPlayer;
  if (nameHolds(p_Object, "drone"))
    return Kind::kDrone;
  if (nameHolds(p_Object, "boss"))
    return Kind::kBoss;
  if (p_Object.findComponent<Tessel::Core::TalkComponent>() != nullptr)
    return Kind::kCompanion;
  return isCharacter(p_Object) ? Kind::kEnemy : Kind::kProp;
}

BoneParts::Body bodyOf(const GameObject& p_Object)
{
  using BoneParts::Body;
  if (kindOf(p_Object) == WorldMaterials::Kind::kDrone)
    return Body::kDrone;
  if (nameHolds(p_Object, "corpse"))
    return Body::kCorpse;
  if (nameHolds(p_Object, "banner"))
    return Body::kBanner;
  // Dropped loot is a container of items that nobody is.
  if (nameHolds(p_Object, "loot") ||
      (p_Object.findComponent<Tessel::Core::InventoryComponent>() != nullptr && !isCharacter(p_Object)))
    return Body::kLoot;
  return Body::kPerson;
}

Ref makeInstance(uint32_t p_MeshName, uint32_t p_Material, const glm::vec4& p_Tint, const Placement& p_Placement,
                 bool p_Skinned = false)
{
  const std::string name = "vantrel_model_" + std::to_string(++g_InstanceSerial);
  const Ref instance = MeshInstance::create(Name(name.c_str()));
  if (!instance.isValid())
    return instance;
  SOA_RES(MeshInstance, descMeshName, instance) = p_MeshName;
  SOA_RES(MeshInstance, descPosition, instance) = p_Placement.position;
  SOA_RES(MeshInstance, descOrientation, instance) = p_Placement.orientation;
  SOA_RES(MeshInstance, descScale, instance) = p_Placement.scale;
  if (p_Material != 0u)
    SOA_RES(MeshInstance, descMaterialNamesPerSubMesh, instance).push_back(p_Material);
  SOA_RES(MeshInstance, descUserData0, instance) = p_Tint;
  // Until the first pose reaches its slot, a skinned mesh stands in its bind pose.
  if (p_Skinned)
    SOA_RES(MeshInstance, descFlags, instance) |= Tessel::Renderer::Resources::MeshInstanceDescFlags::kInitSkinningToIdentity;
  Tessel::Renderer::System::queueCreate(instance);
  return instance;
}

void releaseInstance(Ref p_Instance)
{
  g_Owners.erase(p_Instance._raw);
  if (MeshInstance::isAlive(p_Instance))
    Tessel::Renderer::System::queueDestruction(p_Instance);
}

void releaseDrawing(Drawing& p_Drawing)
{
  for (const Ref instance : p_Drawing.instances)
    releaseInstance(instance);
  p_Drawing.instances.clear();
  for (const Ref piece : p_Drawing.lookPieces)
    releaseInstance(piece);
  p_Drawing.lookPieces.clear();
  // The stand-in's record goes with the drawing; a model that comes back gets a new one.
  MeshInstanceRecords::destroy(p_Drawing.interfaceRef);
  for (const Limb& limb : p_Drawing.limbs)
    MeshInstanceRecords::destroy(limb.interfaceRef);
}

uint64_t ensureInterfaceInstance(uint64_t p_Bits)
{
  return MeshInstanceRecords::isAlive(p_Bits) ? p_Bits : MeshInstanceRecords::create();
}

constexpr float kProceduralMeshScale = 100.0f;

bool isProcedural(Name32 p_Name)
{
  return std::string(p_Name.getString().c_str()).rfind("renderer_procedural_", 0u) == 0u;
}

// Where a child's mesh hangs on its parent's drawing: a piece worn on a body drawn from parts sits
// on the first part its slot covers (the helmet on the head, the upper-body armour on the spine,
// a weapon arm's piece on that arm); any other child keeps its place relative to its parent, which
// carries it along. False for an object without a parent.
bool attachmentOf(const GameObject& p_Object, const Drawing* p_Parent, glm::vec3& p_Position, glm::quat& p_Orientation,
                  bool& p_OnBone)
{
  p_OnBone = false;
  if (p_Parent != nullptr && p_Parent->parts)
  {
    for (size_t i = 0u; i < p_Parent->bones.size() && i < p_Parent->placements.size(); ++i)
    {
      if (BoneParts::belongsToLimb(p_Parent->bones[i], p_Object.getName()))
      {
        p_Position = p_Parent->placements[i].position;
        p_Orientation = p_Parent->placements[i].orientation;
        p_OnBone = true;
        return true;
      }
    }
  }
  const GameObject* parent = p_Object.getParent();
  if (parent == nullptr)
    return false;
  p_Position = parent->getWorldPosition() + parent->getWorldOrientation() * p_Object.getLocalPosition();
  p_Orientation = parent->getWorldOrientation() * p_Object.getLocalOrientation();
  return true;
}

// A weapon hung on a hand bone that its owner's skeleton lacks is held by the hand of the body
// the owner is drawn with (its stand-in parts); false for any other object.
bool heldByDrawnHand(const GameObject& p_Object, glm::vec3& p_Position, glm::quat& p_Orientation)
{
  const int32_t hand = Tessel::Core::WeaponObjects::handOf(&p_Object);
  const auto* node = hand >= 0 ? p_Object.findComponent<Tessel::Core::NodeComponent>() : nullptr;
  const Tessel::Core::NodeComponent* boneNode = node != nullptr ? node->getAttachBoneNode() : nullptr;
  const GameObject* owner = boneNode != nullptr ? boneNode->getGameObject() : nullptr;
  if (owner == nullptr)
    return false;
  const Name32 bone = Tessel::Core::WeaponObjects::handBone(uint32_t(hand));
  const ModelComponent* ownerModel = owner->findComponent<ModelComponent>();
  const Tessel::Core::Skeleton* skeleton = ownerModel != nullptr ? &ownerModel->m_Skeleton : nullptr;
  if (skeleton != nullptr && skeleton->getBoneIndex(bone) != Tessel::Core::Skeleton::kNoBone)
    return false;
  static std::vector<BoneParts::Part> s_OwnerParts;
  BoneParts::place(*owner, skeleton, s_OwnerParts, bodyOf(*owner));
  for (const BoneParts::Part& part : s_OwnerParts)
  {
    if (part.bone == bone)
    {
      p_Position = part.position + part.orientation * node->getLocalPosition();
      p_Orientation = part.orientation * node->getLocalOrientation();
      return true;
    }
  }
  return false;
}

const Name32 kHeadLimb("head");

// The colour of a piece a body of parts wears: each model its own, as its materials would set
// one outfit apart from the next; a body that wears none keeps its kind's colour.
glm::vec4 wornTint(Name32 p_Model)
{
  const uint32_t hash = p_Model.getHash();
  const float hue = float(hash % 360u) / 60.0f;
  const float x = 1.0f - std::abs(std::fmod(hue, 2.0f) - 1.0f);
  const glm::vec3 wheel = hue < 1.0f   ? glm::vec3(1.0f, x, 0.0f)
                          : hue < 2.0f ? glm::vec3(x, 1.0f, 0.0f)
                          : hue < 3.0f ? glm::vec3(0.0f, 1.0f, x)
                          : hue < 4.0f ? glm::vec3(0.0f, x, 1.0f)
                          : hue < 5.0f ? glm::vec3(x, 0.0f, 1.0f)
                                       : glm::vec3(1.0f, 0.0f, x);
  // Muted and never dark, so a worn piece reads against the scene the way a material would.
  const float value = 0.6f + 0.3f * float((hash >> 9u) % 100u) / 100.0f;
  return glm::vec4(value * (0.45f + 0.55f * wheel), 1.0f);
}

// The colour of part p_Part of a drawing of parts: that of the piece worn on it (the last of the
// limbs that cover its bone and wear a model, so an arm's own piece wins over the upper body's),
// else its kind's.
glm::vec4 partTint(const Drawing& p_Drawing, const GameObject& p_Object, Name32 p_Bone, const glm::vec4& p_KindTint)
{
  glm::vec4 tint = p_KindTint;
  for (const Limb& limb : p_Drawing.limbs)
  {
    if (!BoneParts::belongsToLimb(p_Bone, limb.name))
      continue;
    const GameObject* piece = p_Object.getChildByName(limb.name);
    const ModelComponent* model = piece != nullptr && piece->isActive() ? piece->findComponent<ModelComponent>() : nullptr;
    if (model != nullptr && model->getModelName().valid() && model->getModelVisible())
      tint = wornTint(model->getModelName());
    else if (limb.name == kHeadLimb)
    {
      // A head built from a morph configuration shows its skin, not the body's colour.
      if (const MorphMeshComponent* look = MorphHead::lookOf(p_Object))
        tint = MorphHead::skinTint(*look);
    }
  }
  return tint;
}

// The placements of the drawing's instances at this moment.
void place(const GameObject& p_Object, const ModelComponent* p_Model, bool p_Parts, const Drawing* p_Parent,
           std::vector<Placement>& p_Placements)
{
  if (!p_Parts)
  {
    glm::vec3 position = p_Object.getWorldPosition();
    glm::quat orientation = p_Object.getWorldOrientation();
    bool onBone = false;
    attachmentOf(p_Object, p_Parent, position, orientation, onBone);
    if (!onBone)
      onBone = heldByDrawnHand(p_Object, position, orientation);
    // The procedural shapes are a metre wide at a scale of 100 and are centred on their origin:
    // a model drawn with one stands on its object's position, as the meshes from files do, and
    // is centred on the bone it is worn on.
    glm::vec3 scale = p_Object.getScale();
    glm::vec3 standing(0.0f);
    if (isProcedural(p_Model->getModelName()))
    {
      scale *= kProceduralMeshScale;
      if (!onBone)
        standing = glm::vec3(0.0f, 0.5f * scale.y, 0.0f);
    }
    // A struck or swinging body leans and one that fell lies as its skeleton's body pose turns it.
    if (!onBone && p_Model != nullptr)
    {
      const Tessel::Core::Skeleton& skeleton = p_Model->m_Skeleton;
      position += orientation * skeleton.toBodySpace(standing);
      orientation = orientation * skeleton.toBodySpace(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
    else
      position += orientation * standing;
    p_Placements.assign(1u, Placement{position, orientation, scale});
    return;
  }
  const Tessel::Core::Skeleton* skeleton = p_Model != nullptr ? &p_Model->m_Skeleton : nullptr;
  BoneParts::place(p_Object, skeleton, g_PartScratch, bodyOf(p_Object));
  p_Placements.resize(g_PartScratch.size());
  for (size_t i = 0u; i < g_PartScratch.size(); ++i)
    p_Placements[i] = Placement{g_PartScratch[i].position, g_PartScratch[i].orientation, g_PartScratch[i].scale};
}

void create(Drawing& p_Drawing, const GameObject& p_Object, const ModelComponent* p_Model, Ref p_Mesh, const Drawing* p_Parent)
{
  const WorldMaterials::Kind kind = kindOf(p_Object);
  const glm::vec4 tint = WorldMaterials::tint(kind);
  p_Drawing.parts = !p_Mesh.isValid();
  p_Drawing.body = bodyOf(p_Object);
  place(p_Object, p_Model, p_Drawing.parts, p_Parent, p_Drawing.placements);
  if (p_Drawing.parts)
  {
    for (size_t i = 0u; i < g_PartScratch.size(); ++i)
      p_Drawing.instances.push_back(makeInstance(Name(BoneParts::meshName(g_PartScratch[i].shape)).m_Hash,
                                                 WorldMaterials::characterMaterial(), tint, p_Drawing.placements[i]));
  }
  else
  {
    p_Drawing.skinned = g_SkinnedMeshBones.count(SOA_RES(Mesh, name, p_Mesh)) != 0u;
    const uint32_t material = p_Drawing.skinned                       ? WorldMaterials::skinnedCharacterMaterial()
                              : kind == WorldMaterials::Kind::kProp ? WorldMaterials::resolve("wood")
                                                                    : WorldMaterials::characterMaterial();
    p_Drawing.instances.push_back(
        makeInstance(p_Model->getModelName().getHash(), material, tint, p_Drawing.placements[0], p_Drawing.skinned));
    // The engine's record of the model names the renderer instance that draws it, whose surface
    // the model's particle effects emit from.
    Tessel::Core::DrawingMeshInstance::set(p_Drawing.interfaceRef, p_Drawing.instances.back()._raw);
  }
  p_Drawing.masks.assign(p_Drawing.instances.size(), ~0u);
  p_Drawing.glows.assign(p_Drawing.instances.size(), glm::vec4(-1.0f));
  p_Drawing.tints.assign(p_Drawing.instances.size(), tint);
  for (const Ref instance : p_Drawing.instances)
  {
    if (instance.isValid())
      g_Owners[instance._raw] = &p_Object;
  }
}

// The skeleton's pose into the skinning slot of a skinned mesh's instance, once its slot exists and
// whenever the pose changed: each bone of the mesh moves from its bind position to where the
// skeleton's bone of that name stands in the object's space; a bone the skeleton lacks stays.
void writePose(Drawing& p_Drawing, const ModelComponent* p_Model)
{
  if (!p_Drawing.skinned || p_Model == nullptr || p_Drawing.instances.empty())
    return;
  const Ref instance = p_Drawing.instances[0];
  if (!MeshInstance::isAlive(instance) || !MeshInstance::areInternalResourcesCreated(instance))
    return;
  const Tessel::Core::Skeleton& skeleton = p_Model->m_Skeleton;
  if (p_Drawing.poseWritten && p_Drawing.writtenPose == skeleton.getPoseVersion())
    return;
  const auto bones = g_SkinnedMeshBones.find(SOA_RES(MeshInstance, descMeshName, instance));
  const auto& slots = SOA_RES(MeshInstance, skinningBufferIndices, instance);
  if (bones == g_SkinnedMeshBones.end() || slots.empty() || slots[0] == MeshInstance::kNoSkinningIndex)
    return;
  g_BoneMatrices.assign(bones->second.size(), glm::mat4(1.0f));
  p_Drawing.skeletonBones.resize(bones->second.size());
  for (size_t i = 0u; i < bones->second.size(); ++i)
  {
    const uint16_t bone = skeleton.getBoneIndex(Name32(bones->second[i].name.c_str()));
    p_Drawing.skeletonBones[i] = bone;
    if (bone != Tessel::Core::Skeleton::kNoBone)
      g_BoneMatrices[i] = SkinnedMesh::boneMatrix(bones->second[i].bindPosition, skeleton.toBodySpace(skeleton.getBonePosition(bone)),
                                                  skeleton.toBodySpace(skeleton.getBoneOrientation(bone)));
  }
  p_Drawing.poseWritten = SkinnedMesh::writeBoneMatrices(slots[0], g_BoneMatrices);
  p_Drawing.writtenPose = skeleton.getPoseVersion();
}

// Hands the renderer an instance's placement for the frame. The renderer keeps the world matrix
// an instance had before each placement as its previous one, which the motion vectors run from:
// the placement goes over every frame, unchanged too, so that a model that stopped moving stops
// leaving a trail in the motion blur and the temporal history.
void placeInstance(Ref p_Instance, Placement& p_Held, const Placement& p_Placement)
{
  const bool moved = !(p_Placement == p_Held);
  if (moved)
  {
    p_Held = p_Placement;
    ++g_LastMoved;
  }
  if (MeshInstance::areInternalResourcesCreated(p_Instance))
    MeshInstance::setTransform(p_Instance, p_Placement.position, p_Placement.scale, p_Placement.orientation);
  else if (moved)
  {
    SOA_RES(MeshInstance, descPosition, p_Instance) = p_Placement.position;
    SOA_RES(MeshInstance, descOrientation, p_Instance) = p_Placement.orientation;
    SOA_RES(MeshInstance, descScale, p_Instance) = p_Placement.scale;
  }
}

// Gives a piece of the head's look what it was not given yet: its place, colour, glow and mask.
void refreshLookPiece(Drawing& p_Drawing, size_t p_Index, const Placement& p_Placement, const glm::vec4& p_Tint,
                      const glm::vec4& p_Glow, uint32_t p_Mask)
{
  const Ref instance = p_Drawing.lookPieces[p_Index];
  if (!instance.isValid() || !MeshInstance::isAlive(instance))
    return;
  if (p_Mask != 0u)
    placeInstance(instance, p_Drawing.lookPlacements[p_Index], p_Placement);
  if (p_Mask != 0u && p_Drawing.lookTints[p_Index] != p_Tint)
  {
    p_Drawing.lookTints[p_Index] = p_Tint;
    SOA_RES(MeshInstance, descUserData0, instance) = p_Tint;
  }
  if (p_Mask != 0u && p_Drawing.lookGlows[p_Index] != p_Glow)
  {
    p_Drawing.lookGlows[p_Index] = p_Glow;
    SOA_RES(MeshInstance, descUserData3, instance) = p_Glow;
  }
  if (p_Drawing.lookMasks[p_Index] != p_Mask)
  {
    p_Drawing.lookMasks[p_Index] = p_Mask;
    SOA_RES(MeshInstance, descRenderPassMask, instance) = p_Mask;
  }
}

// The pieces of the head's look on a body of parts: made when the look first shows, put on the
// head's part every frame and lit with it, hidden while the look does not show (a helmet over
// it, a head without a configuration) and for a hair or beard the look lacks.
void updateLook(Drawing& p_Drawing, const GameObject& p_Object, uint32_t p_Mask)
{
  const MorphMeshComponent* look = MorphHead::lookOf(p_Object);
  if (look == nullptr && p_Drawing.lookPieces.empty())
    return;
  size_t head = p_Drawing.bones.size();
  for (size_t i = 0u; look != nullptr && i < p_Drawing.bones.size() && i < p_Drawing.placements.size(); ++i)
  {
    if (BoneParts::shapeOf(p_Drawing.bones[i]) == BoneParts::Shape::kSphere && BoneParts::belongsToLimb(p_Drawing.bones[i], kHeadLimb))
    {
      head = i;
      break;
    }
  }
  const bool shown = look != nullptr && head < p_Drawing.bones.size();
  static MorphHead::PlacedPieces s_Pieces;
  if (shown)
  {
    const Placement& part = p_Drawing.placements[head];
    MorphHead::place(*look, part.position, part.orientation, part.scale.x, s_Pieces);
  }
  if (p_Drawing.lookPieces.empty())
  {
    if (!shown)
      return;
    for (const MorphHead::PlacedPiece& piece : s_Pieces)
    {
      const Placement placement{piece.position, piece.orientation, piece.scale};
      const Ref instance =
          makeInstance(Name(BoneParts::meshName(piece.shape)).m_Hash, WorldMaterials::characterMaterial(), piece.tint, placement);
      p_Drawing.lookPieces.push_back(instance);
      p_Drawing.lookPlacements.push_back(placement);
      p_Drawing.lookTints.push_back(piece.tint);
      if (instance.isValid())
        g_Owners[instance._raw] = &p_Object;
    }
    p_Drawing.lookGlows.assign(p_Drawing.lookPieces.size(), glm::vec4(-1.0f));
    p_Drawing.lookMasks.assign(p_Drawing.lookPieces.size(), ~0u);
  }
  const glm::vec4 glow = shown && head < p_Drawing.glows.size() ? p_Drawing.glows[head] : glm::vec4(-1.0f);
  for (size_t i = 0u; i < p_Drawing.lookPieces.size() && i < s_Pieces.size(); ++i)
  {
    const MorphHead::PlacedPiece& piece = s_Pieces[i];
    refreshLookPiece(p_Drawing, i, Placement{piece.position, piece.orientation, piece.scale}, piece.tint, glow,
                     shown && piece.shown ? p_Mask : 0u);
  }
}

// Moves what moved and passes on visibility, group bits and highlights.
void update(Drawing& p_Drawing, const GameObject& p_Object, const ModelComponent* p_Model, bool p_Visible,
            const Drawing* p_Parent)
{
  static std::vector<Placement> s_Placements;
  place(p_Object, p_Model, p_Drawing.parts, p_Parent, s_Placements);
  if (p_Drawing.parts)
  {
    p_Drawing.bones.resize(g_PartScratch.size());
    for (size_t i = 0u; i < g_PartScratch.size(); ++i)
      p_Drawing.bones[i] = g_PartScratch[i].bone;
  }
  if (!p_Drawing.parts && p_Model != nullptr && !p_Drawing.instances.empty() && MeshInstance::isAlive(p_Drawing.instances[0]))
  {
    const uint32_t subMeshes = (p_Model->getSubModelVisibilityFlags() & kSubModelBits) | ~kSubModelBits;
    if (subMeshes != p_Drawing.subMeshMask)
    {
      p_Drawing.subMeshMask = subMeshes;
      MeshInstance::setSubMeshVisibilityMask(p_Drawing.instances[0], subMeshes);
    }
  }
  writePose(p_Drawing, p_Model);
  const uint32_t groupBits = MeshInstanceRecords::getGroupMask(p_Drawing.interfaceRef);
  const uint32_t mask = p_Visible ? (kDrawnGroupMask | groupBits) : 0u;
  const glm::vec4 ownGlow = MeshInstanceRecords::getGlow(p_Drawing.interfaceRef);
  for (size_t i = 0u; i < p_Drawing.instances.size() && i < s_Placements.size(); ++i)
  {
    const Ref instance = p_Drawing.instances[i];
    if (!instance.isValid() || !MeshInstance::isAlive(instance))
      continue;
    placeInstance(instance, p_Drawing.placements[i], s_Placements[i]);
    if (p_Drawing.masks[i] != mask)
    {
      p_Drawing.masks[i] = mask;
      SOA_RES(MeshInstance, descRenderPassMask, instance) = mask;
    }
    glm::vec4 glow = ownGlow;
    if (p_Drawing.parts && i < g_PartScratch.size())
    {
      for (const Limb& limb : p_Drawing.limbs)
      {
        if (BoneParts::belongsToLimb(g_PartScratch[i].bone, limb.name))
        {
          const glm::vec4 limbGlow = MeshInstanceRecords::getGlow(limb.interfaceRef);
          if (limbGlow.a > glow.a)
            glow = limbGlow;
        }
      }
    }
    if (p_Drawing.glows[i] != glow)
    {
      p_Drawing.glows[i] = glow;
      SOA_RES(MeshInstance, descUserData3, instance) = glow;
    }
    if (p_Drawing.parts && i < g_PartScratch.size() && i < p_Drawing.tints.size())
    {
      const glm::vec4 tint = partTint(p_Drawing, p_Object, g_PartScratch[i].bone, WorldMaterials::tint(kindOf(p_Object)));
      if (p_Drawing.tints[i] != tint)
      {
        p_Drawing.tints[i] = tint;
        SOA_RES(MeshInstance, descUserData0, instance) = tint;
      }
    }
  }
  if (p_Drawing.parts)
    updateLook(p_Drawing, p_Object, mask);
}

void visit(GameObject& p_Object, Drawing* p_ParentDrawing, bool p_ParentVisible)
{
  ModelComponent* model = p_Object.findComponent<ModelComponent>();
  MorphMeshComponent* morph = model == nullptr ? p_Object.findComponent<MorphMeshComponent>() : nullptr;
  const bool visible = p_ParentVisible && p_Object.isActive() && g_Hidden.count(p_Object.getName().getHash()) == 0u &&
                       (model != nullptr ? model->getModelVisible() : morph == nullptr || morph->getMorphMeshVisible());
  // The sub-model flags hide the model's own drawing; its children keep theirs.
  const bool drawn = visible && (model == nullptr || (model->getSubModelVisibilityFlags() & kSubModelBits) != 0u);
  Drawing* drawing = nullptr;
  const Ref mesh = model != nullptr ? resolveMesh(model->getModelName()) : Ref();
  if (model != nullptr && p_ParentDrawing != nullptr && p_ParentDrawing->parts && !mesh.isValid())
  {
    // A limb of the parent's parts: the game's highlight calls reach the stand-in's record.
    const uint64_t bits = ensureInterfaceInstance(model->getMeshInstanceRef());
    if (bits != model->getMeshInstanceRef())
    {
      model->setMeshInstanceRef(bits);
      p_ParentDrawing->limbs.push_back(Limb{p_Object.getName(), bits});
    }
  }
  else if (model != nullptr || morph != nullptr)
  {
    // A body part's model (an outfit piece, a piece of armour) needs no mesh of its own: the
    // parent's parts draw it, so only a model drawn by itself is missing one.
    if (model != nullptr && !mesh.isValid())
      reportMissingMesh(model->getModelName());
    GameObjectComponent* component = model != nullptr ? static_cast<GameObjectComponent*>(model) : morph;
    Drawing& entry = g_Drawings[component];
    const Name32 modelName = model != nullptr ? model->getModelName() : Name32::Blank;
    const uint64_t stored = model != nullptr ? model->getMeshInstanceRef() : morph->getMeshInstanceRef();
    // A component at the address of one that went, one whose record was dropped, and a drawing
    // of parts whose skeleton gained or lost bones (an animation adds its bones once the model
    // is in the level) start anew.
    const Tessel::Core::Skeleton* skeleton = model != nullptr ? &model->m_Skeleton : nullptr;
    if (!entry.instances.empty() && (entry.object != &p_Object || entry.modelName != modelName || entry.interfaceRef != stored ||
                                     !MeshInstanceRecords::isAlive(stored) ||
                                     (entry.parts && BoneParts::countParts(skeleton, entry.body) != entry.instances.size())))
    {
      releaseDrawing(entry);
      entry = Drawing();
    }
    if (entry.instances.empty())
    {
      entry.object = &p_Object;
      entry.modelName = modelName;
      entry.interfaceRef = MeshInstanceRecords::create();
      if (model != nullptr)
        model->setMeshInstanceRef(entry.interfaceRef);
      else
        morph->setMeshInstanceRef(entry.interfaceRef);
      create(entry, p_Object, model, mesh, p_ParentDrawing);
    }
    entry.seenFrame = g_Frame;
    update(entry, p_Object, model, drawn, p_ParentDrawing);
    drawing = &entry;
  }
  for (uint32_t i = 0u; i < p_Object.getChildCount(); ++i)
    visit(*p_Object.getChildByIndex(i), drawing != nullptr ? drawing : p_ParentDrawing, visible);
}
} // namespace

void setHiddenObjects(const std::vector<std::string>& p_Names)
{
  g_Hidden.clear();
  for (const std::string& name : p_Names)
    g_Hidden.insert(Name32(name.c_str()).getHash());
}

void setEnabled(bool p_Enabled)
{
  g_Enabled = p_Enabled;
}

bool isEnabled()
{
  return g_Enabled;
}

void sync(Tessel::Core::Level* p_Level)
{
  ++g_Frame;
  g_LastMoved = 0u;
  if (g_Enabled && p_Level != nullptr)
  {
    for (const auto& object : p_Level->getObjects())
      visit(*object, nullptr, true);
  }
  for (auto it = g_Drawings.begin(); it != g_Drawings.end();)
  {
    if (it->second.seenFrame == g_Frame)
    {
      ++it;
      continue;
    }
    releaseDrawing(it->second);
    it = g_Drawings.erase(it);
  }
}

void releaseAll()
{
  for (auto& entry : g_Drawings)
    releaseDrawing(entry.second);
  g_Drawings.clear();
  g_Owners.clear();
  for (const Ref mesh : g_LoadedMeshes)
  {
    if (Mesh::isAlive(mesh))
      Tessel::Renderer::System::queueDestruction(mesh);
  }
  g_LoadedMeshes.clear();
  g_UnknownMeshes.clear();
  g_ReportedMeshes.clear();
  g_SkinnedMeshBones.clear();
}

void collectInstances(const GameObject& p_Object, std::vector<Ref>& p_Instances)
{
  for (const auto& entry : g_Drawings)
  {
    if (entry.second.object == &p_Object)
      p_Instances.insert(p_Instances.end(), entry.second.instances.begin(), entry.second.instances.end());
  }
}

void collectGlowingParts(const GameObject& p_Object, std::vector<GlowingPart>& p_Parts)
{
  for (const auto& entry : g_Drawings)
  {
    const Drawing& drawing = entry.second;
    if (drawing.object != &p_Object || !drawing.parts)
      continue;
    for (size_t i = 0u; i < drawing.glows.size() && i < drawing.bones.size(); ++i)
    {
      if (drawing.glows[i].a > 0.0f)
        p_Parts.push_back(GlowingPart{drawing.bones[i], drawing.glows[i]});
    }
  }
}

void collectDrawnObjects(std::vector<const GameObject*>& p_Objects)
{
  for (const auto& entry : g_Drawings)
  {
    if (std::find(p_Objects.begin(), p_Objects.end(), entry.second.object) == p_Objects.end())
      p_Objects.push_back(entry.second.object);
  }
}

const GameObject* findOwner(Ref p_Instance)
{
  const auto found = g_Owners.find(p_Instance._raw);
  return found != g_Owners.end() ? found->second : nullptr;
}

uint32_t getDrawingCount()
{
  return uint32_t(g_Drawings.size());
}

uint32_t getInstanceCount()
{
  uint32_t count = 0u;
  for (const auto& entry : g_Drawings)
    count += uint32_t(entry.second.instances.size());
  return count;
}

uint32_t getLastMovedCount()
{
  return g_LastMoved;
}
} // namespace Vantrel::ModelInstances
