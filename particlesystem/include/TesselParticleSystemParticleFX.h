#pragma once
// Particle effects: named data objects that group their emitters, force fields and vector
// fields in three ordered lists, each member pointing back at its effect. Every effect is
// stored in a file of its own, data root + "particle_effects/<name>.effect.json", holding the
// effect with the full descriptions of its members.

#include "TesselFoundationObjectDescription.h"

#include "TesselRendererResourcesManager.h"

#include <glm/vec3.hpp>

#include <vector>

namespace Tessel::Core
{
class ModelComponent;
}

namespace Tessel::ParticleSystem
{
using Tessel::Foundation::Name32;
using Tessel::Foundation::Ref;
using RefList = std::vector<Ref>;

struct ParticleFXData : public Tessel::Foundation::DataBase
{
  // Per slot 15 bytes of family columns and 3 x 24 bytes for the member lists, which live
  // in the lists below (they grow, so the block's share of them holds nothing).
  static constexpr uint32_t kRecordSize = 87u;
  static constexpr uint32_t kMemberListWidth = 24u;

  void resize(uint32_t p_Capacity) override;
  void release() override;

  Tessel::Foundation::DataColumn<uint8_t> m_ChangeFlags;
  std::vector<RefList> m_Emitters;
  std::vector<RefList> m_ForceFields;
  std::vector<RefList> m_VectorFields;
};

class ParticleFX
{
public:
  using Data = ParticleFXData;
  using Pool = Tessel::Foundation::ObjectManagerBase<ParticleFXData>;
  static constexpr const char* kTypeName = "ParticleFX";
  static constexpr bool kHasMemberLists = true;
  static constexpr uint32_t kSaveBackup = 1u;
  static constexpr uint32_t kSaveOnlyChanged = 2u;

  static void initManager(uint32_t p_Capacity);
  // Frees the pool, deregisters the manager and, unless kept, frees the property and function
  // containers.
  static void deinitManager(bool p_KeepContainers = false);
  static Tessel::Foundation::ManagerInterface& getManagerInterface();

  static Ref create(Name32 p_Name);
  static void destroy(Ref p_Ref);
  static void setName(Ref p_Ref, Name32 p_Name);
  static void setObjectName(Ref p_Ref, Name32 p_Name) { setName(p_Ref, p_Name); }

  static const RefList& getEmitters(Ref p_Ref);
  static const RefList& getForceFields(Ref p_Ref);
  static const RefList& getVectorFields(Ref p_Ref);
  static void setEmitters(Ref p_Ref, const RefList& p_Refs);
  static void setForceFields(Ref p_Ref, const RefList& p_Refs);
  static void setVectorFields(Ref p_Ref, const RefList& p_Refs);
  static void addEmitter(Ref p_Ref, Ref p_Member);
  static void addForceField(Ref p_Ref, Ref p_Member);
  static void addVectorField(Ref p_Ref, Ref p_Member);
  static void removeEmitter(Ref p_Ref, Ref p_Member);
  static void removeForceField(Ref p_Ref, Ref p_Member);
  static void removeVectorField(Ref p_Ref, Ref p_Member);
  static void replaceEmitter(Ref p_Ref, Ref p_Old, Ref p_New);
  static void replaceForceField(Ref p_Ref, Ref p_Old, Ref p_New);
  static void replaceVectorField(Ref p_Ref, Ref p_Old, Ref p_New);
  static uint8_t getChangeFlags(Ref p_Ref);

  // Spawning: one renderer instance per member of the effect, in member order; members whose
  // creator declined or failed are left out. The duration is an emitter instance's emission
  // duration and a field instance's lifetime end; 0xFFFF stands for no node or bone.
  static Tessel::Renderer::Resources::RefList createEmitterInstances(
      Ref p_Ref, Name32 p_Name, float p_Duration, uint16_t p_NodeIndex, uint16_t p_BoneIndex,
      Tessel::Core::ModelComponent* p_EmissionModelComponent, Tessel::Core::ModelComponent* p_MoveToMeshModelComponent,
      bool p_Flag);
  static Tessel::Renderer::Resources::RefList createForceFieldInstances(Ref p_Ref, Name32 p_Name, float p_Duration,
                                                                        uint16_t p_NodeIndex, uint16_t p_BoneIndex);
  static Tessel::Renderer::Resources::RefList createVectorFieldInstances(Ref p_Ref, Name32 p_Name, float p_Duration,
                                                                         uint16_t p_NodeIndex, uint16_t p_BoneIndex);
  // A spawn that follows no scene node (a tool's scene without an engine): the field instances
  // of both kinds, endless, each standing where its definition stands in the effect around
  // p_Origin. With no node's transform updates to ask for it, each asks to be paired again with
  // the emitters near it every frame, so that it acts from its first frame on.
  static void createFieldInstancesAt(Ref p_Ref, Name32 p_Name, const glm::vec3& p_Origin);

  // Effect files. `load` reads every "*.effect.json" of the effects directory (an effect of
  // a name already loaded is updated in place: its members are replaced by the file's) and
  // always answers true. `save` with kSaveBackup writes one dump of the pool in column form
  // under internal/backup; otherwise it writes the effect files (only the changed ones with
  // kSaveOnlyChanged) and removes the files of effects deleted in this session.
  static bool load();
  static bool save(uint32_t p_Flags);
  static void loadEffects();
  // False when the file does not parse (nothing is created then).
  static bool loadSingleEffectFromJson(const Tessel::Foundation::String& p_Directory,
                                       const Tessel::Foundation::String& p_FileName);
  static void loadMembersFromJson(Ref p_Ref, const rapidjson::Value& p_Document);
  // Files written.
  static uint32_t saveEffects(bool p_OnlyChanged);
  static bool saveSingleEffectToJson(Ref p_Ref, const Tessel::Foundation::String& p_Path);
  static Tessel::Foundation::String getEffectsDirectory();
  static Tessel::Foundation::String getEffectFilePath(Name32 p_Name);

  // The description hooks of the family for the member lists (flag 0x80).
  static void writeMemberColumns(const Tessel::Foundation::RefVector& p_Refs, rapidjson::Value& p_Type,
                                 rapidjson::Document::AllocatorType& p_Allocator);
  static void writeMemberObjects(Ref p_Ref, rapidjson::Value& p_Type, rapidjson::Document::AllocatorType& p_Allocator,
                                 uint32_t p_Flags);
};
} // namespace Tessel::ParticleSystem
