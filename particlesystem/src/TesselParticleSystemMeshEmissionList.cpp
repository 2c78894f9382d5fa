// The mesh emission lists of the particle mesh data directory: the meshes particles may be
// emitted from, one list shared by all levels and one for the level; and the watch's reaction
// when one of them is written.
#include "TesselParticleSystem.h"

#include "TesselFoundationWholeFile.h"
#include "TesselParticleSystemDefinitionCommon.h"
#include "TesselRendererFoundationJsonParse.h"
#include "TesselParticleSystemEmitterInstance.h"
#include "TesselParticleSystemEngineCalls.h"
#include "TesselParticleSystemInstanceUpdate.h"
#include "TesselParticleSystemMeshEmissionEntry.h"
#include "TesselRendererFoundationJSONHelper.h"
#include "TesselRendererLogging.h"


#include <fstream>
#include <iterator>
#include <string>

namespace Tessel::ParticleSystem
{
using Tessel::Renderer::Logging::kWarning;
using Tessel::Renderer::Logging::logMessage;

namespace
{
// The whole file; false when it is missing or refused (said in one warning naming it).
bool readWholeFile(const char* p_Path, std::string& p_Text)
{
  constexpr uint64_t kMaxListFileSize = 0x1000000u;
  const Tessel::Foundation::WholeFile file = Tessel::Foundation::readWholeFile(p_Path, kMaxListFileSize, p_Text);
  if (file.refused())
    Tessel::Renderer::Logging::logMessage(Tessel::Renderer::Logging::kWarning, "Failed reading '%s': %s", p_Path,
                                          file.reason.c_str());
  return file.read();
}

void loadList(const Tessel::Renderer::Foundation::String& p_Path, Internal::MeshEmissionList& p_Entries)
{
  std::string text;
  if (readWholeFile(p_Path.c_str(), text))
    Internal::parseMeshEmissionList(p_Path.c_str(), text.data(), text.size(), p_Entries);
}

// The main level makes its entries through the engine; false without a main level. The
// instances resolved next build their emission commands on the entries' buffers, so the new
// entries get them now rather than with a later frame's deferred creation.
bool makeMainLevelEntries(const EngineCalls& p_Engine)
{
  if (!p_Engine.loadMainLevelMeshEmissionEntries())
    return false;
  Tessel::Renderer::Resources::RefList created;
  for (const CommandRef entryRef : ms_MeshEmissionEntries)
    if (MeshEmissionEntry::isAlive(entryRef) && !MeshEmissionEntry::areInternalResourcesCreated(entryRef))
      created.push_back(entryRef);
  if (!created.empty())
    MeshEmissionEntry::createInternalResources(created);
  return true;
}
} // namespace

void loadMainLevelMeshEmissionEntries()
{
  const EngineCalls* engine = getEngineCalls();
  if (ms_Initialized && engine != nullptr)
    (void)makeMainLevelEntries(*engine);
}

namespace Internal
{
bool parseMeshEmissionList(const char* p_Path, const char* p_Text, size_t p_Size, MeshEmissionList& p_Entries)
{
  Tessel::Renderer::Foundation::JsonDocument document;
  // Comments are allowed on purpose: the list files carry notes for whoever edits them, and a
  // comment refused would drop every emission of the list.
  if (!Tessel::Renderer::Foundation::JsonParse::parseFileText(p_Path, p_Text, p_Size, document,
                                                               Tessel::Renderer::Foundation::JsonParse::Comments::kAllowed))
    return false;
  // Values of another shape are never read as what they are not: the list or entry is skipped.
  if (!document.IsObject())
  {
    logMessage(kWarning, "Mesh emission list '%s' is not a JSON object: skipped", p_Path);
    return true;
  }
  const auto meshes = document.FindMember("meshes");
  if (meshes == document.MemberEnd())
    return true;
  if (!meshes->value.IsArray())
  {
    logMessage(kWarning, "Mesh emission list '%s': \"meshes\" is not an array: skipped", p_Path);
    return true;
  }
  uint32_t index = 0u;
  for (const auto& element : meshes->value.GetArray())
  {
    const bool named = element.IsObject() && element.HasMember("mesh_name") && element["mesh_name"].IsString();
    if (!named)
    {
      logMessage(kWarning, "Mesh emission list '%s': entry %u has no \"mesh_name\" text: skipped", p_Path, index);
      ++index;
      continue;
    }
    const Tessel::Renderer::Foundation::Name meshName(element["mesh_name"].GetString());
    MeshEmissionListEntry entry;
    entry.meshName = meshName.m_Hash;
    p_Entries.push_back(entry);
    ++index;
  }
  return true;
}

MeshEmissionList loadMeshEmissionList()
{
  MeshEmissionList entries;
  loadList(ms_ParticleMeshDataPath + "level_shared" + ".json", entries);
  loadList(ms_ParticleMeshDataPath + ms_MeshEmissionListName + ".json", entries);
  return entries;
}

void onMeshEmissionEntrySourceChanged(const Tessel::Renderer::Foundation::String& p_Path)
{
  logMessage(Tessel::Renderer::Logging::kInfo,
             "Mesh Emission Entry source file '%s' changed, searching for affected Emitters programs...", p_Path.c_str());
  Internal::destroyAllMeshEmissionEntries();
  (void)loadMeshEmissionList();
  // Without an engine no level makes entries again: the instances that emitted from entries of
  // the renderer's own meshes lost them and are ended below.
  const EngineCalls* engine = getEngineCalls();
  if (engine != nullptr && !makeMainLevelEntries(*engine))
    return;
  for (const CommandRef emitterInstRef : EmitterInstance::ms_ActiveRefs)
  {
    if (EmitterInstance::_resolveMeshEmissionEntries(emitterInstRef))
      continue;
    // Its commands read an entry that is gone: the next update returns it to the pool, which
    // sees the flag and does not give its particles back a second time.
    const CommandRef p_EmitterInstanceRef = emitterInstRef;
    TESSELR_ASSERT(p_EmitterInstanceRef.isValid() && Tessel::ParticleSystem::EmitterInstance::isAlive(p_EmitterInstanceRef));
    if (!EmitterInstance::isAlive(emitterInstRef))
      continue;
    EmitterInstance::ms_Data.stateFlags[emitterInstRef.d.id] |= EmitterInstanceFlags::Killed;
    returnParticles(EmitterInstance::ms_Data.poolSize[emitterInstRef.d.id]);
  }
  Internal::refreshAllEffectComponents(EffectMemberKind::Emitters, true);
}
} // namespace Internal
} // namespace Tessel::ParticleSystem
