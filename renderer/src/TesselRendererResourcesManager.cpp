/*
 * Holds the bookkeeping that resource types share: a registry of their create and destroy
 * functions, queues of released handles, pool sizes read from JSON, and reports about pools and
 * live resources. initRegistry has to run first, because registration and release refuse type ids
 * beyond the tables it sizes. release only queues a handle under its type's mutex;
 * processPendingDestroys later takes each queue, drops repeats and runs the registered destroy
 * functions. The size getters answer from the maps that loadResourcePoolConfig fills.
 */
#include "TesselRendererResourcesManager.h"

#include "TesselFoundationWholeFile.h"
#include "TesselRendererFoundationJSONHelper.h"
#include "TesselRendererFoundationJsonParse.h"
#include "TesselRendererMemory.h"
#include "TesselRendererSettings.h"
#include "TesselRendererSystem.h"

#include <rapidjson/error/en.h>

#include <cstdio>
#include <mutex>
#include <vector>

namespace Tessel::Renderer::Resources
{
Foundation::Vector<Ref> g_SelectedResources;

namespace Internal
{
void runDestroyCallbacks(Ref p_Ref)
{
  for (DestroyResourceFunction callback : ResourceManager::ms_DestroyCallbacks)
    callback(p_Ref);
}

void runCreatedCallbacks(Ref p_Ref)
{
  for (CreatedResourceFunction callback : ResourceManager::ms_CreatedCallbacks)
    callback(p_Ref);
}

Foundation::String nameText(uint32_t p_NameHash)
{
  return Foundation::NameTable::copyString(p_NameHash);
}

namespace
{
// Guards g_RefusingPools, which noteRefusingPool fills and reportPoolRefusals empties.
std::mutex g_RefusingPoolsMutex;
std::vector<void (*)()> g_RefusingPools;
} // namespace

void noteRefusingPool(void (*p_Report)())
{
  std::lock_guard<std::mutex> lock(g_RefusingPoolsMutex);
  // A pool set up anew may note itself again before the frame's end.
  for (void (*report)() : g_RefusingPools)
    if (report == p_Report)
      return;
  g_RefusingPools.push_back(p_Report);
}
} // namespace Internal

void reportPoolRefusals()
{
  std::vector<void (*)()> pools;
  {
    // The list is taken out under the lock and the reports run after it is released. A report that
    // calls noteRefusingPool would otherwise lock this non-recursive mutex twice; its entry now
    // waits for the next call.
    std::lock_guard<std::mutex> lock(Internal::g_RefusingPoolsMutex);
    pools.swap(Internal::g_RefusingPools);
  }
  for (void (*report)() : pools)
    report();
}

namespace
{
uint32_t stlAllocatedBytes()
{
  // Read without the heap's lock: figures include what other threads allocate meanwhile.
  Memory::TlsfAllocator* heap = Memory::ensureAllocator<Memory::STLAllocator>();
  return heap != nullptr ? heap->m_AllocatedBytes[0] : 0u;
}

// Keeps the first occurrence of each handle, in order.
void removeDuplicateRefs(RefList& p_Refs)
{
  if (p_Refs.size() < 2u)
    return;
  // Whole raw handles are compared, so two handles that differ in any bit both stay. Writing into
  // the list while walking it works because kept never passes the element being read: A, B, A, C
  // becomes A, B, C with kept at 3.
  Foundation::HashSet<uint64_t> seen;
  seen.reserve(p_Refs.size());
  size_t kept = 0u;
  for (const Ref ref : p_Refs)
  {
    if (seen.insert(ref._raw).second)
      p_Refs[kept++] = ref;
  }
  p_Refs.resize(kept);
}

// Same order as the maps array in loadResourcePoolConfig, which pairs the two by index.
const char* const kPoolConfigSections[] = {"resources", "render_passes", "others"};

// Stores the counts of one section and returns whether all of it was usable. Good members are kept
// even when others fail: with A at 4 and B at -1, A is stored, B is logged and the result is
// false. p_Problem keeps the first problem met across sections, while the log gets each of them.
bool readPoolConfigSection(const Foundation::JsonDocument& p_Document, const char* p_Section, PoolSizeMap& p_Map,
                           const char* p_Path, Foundation::String& p_Problem)
{
  const auto section = p_Document.FindMember(p_Section);
  // A section may be absent: its map stays as it is and this counts as success.
  if (section == p_Document.MemberEnd())
    return true;
  if (!section->value.IsObject())
  {
    Logging::logMessage(Logging::kError, "Resource pool config '%s': '%s' is not an object, ignored!", p_Path, p_Section);
    if (p_Problem.empty())
      p_Problem = Foundation::String("\"") + p_Section + "\" is not an object";
    return false;
  }
  bool valid = true;
  for (const auto& member : section->value.GetObject())
  {
    const char* key = member.name.GetString();
    // IsUint also turns down fractions and numbers above 4294967295, so the stored value fits
    // uint32_t unchanged.
    if (!member.value.IsUint())
    {
      Logging::logMessage(Logging::kError,
                          "Resource pool config '%s': value of '%s' in '%s' is not a non-negative integer, ignored!",
                          p_Path, key, p_Section);
      if (p_Problem.empty())
        p_Problem = Foundation::String("the value of \"") + key + "\" in \"" + p_Section + "\" is not a non-negative integer";
      valid = false;
      continue;
    }
    p_Map[Foundation::Name(key)] = member.value.GetUint();
  }
  return valid;
}

uint32_t lookupPoolSize(PoolSizeMap& p_Map, Foundation::Name p_Name)
{
  const auto it = p_Map.find(p_Name);
  if (it != p_Map.end())
    return it->second;
  // The miss is stored as 0, so a lookup can change the map, and the assertion in the getters
  // fires for the first request of an unknown name but not for later ones.
  p_Map[p_Name] = 0u;
  return 0u;
}
} // namespace

// Meant to live on the stack around a resize: the constructor reads the heap figure and the
// destructor logs the growth since then.
ResizeLog::ResizeLog(uint16_t p_TypeId, uint32_t p_Entries)
    : m_TypeId(p_TypeId), m_Entries(p_Entries), m_Before(stlAllocatedBytes())
{
}

ResizeLog::~ResizeLog()
{
  // Growth of 2097152 bytes over 1000 entries logs 2.00 MB and 2097 bytes per resource, the
  // division being an integer one. Zero entries log 0 instead of dividing by zero.
  const uint32_t delta = stlAllocatedBytes() - m_Before;
  Logging::logMessage(Logging::kInfo,
                      "Resource type '%s' resized (%u entries). Allocated %.2f MB of STL memory (%u bytes per resource).",
                      getResourceTypeName(m_TypeId), m_Entries, static_cast<double>(float(delta) * (1.0f / 1048576.0f)),
                      m_Entries != 0u ? delta / m_Entries : 0u);
}

void removeFromSelection(Ref p_Ref)
{
  for (Ref& selected : g_SelectedResources)
  {
    if (selected == p_Ref)
    {
      // The last entry fills the gap, so the order of the selection is not kept. The return must
      // follow at once, since pop_back invalidates the loop's end.
      selected = g_SelectedResources.back();
      g_SelectedResources.pop_back();
      return;
    }
  }
}

void ResourceManager::initRegistry()
{
  // assign resets earlier registrations, whereas resize keeps handles that are already queued.
  ms_ResourceTypeRegistry.assign(ResourceType::kCount, ResourceTypeRegistryEntry());
  ms_PendingDestroys.resize(ResourceType::kCount);
}

void ResourceManager::registerResourceType(uint16_t p_TypeId, InternalResourcesFunction p_CreateInternal,
                                           InternalResourcesFunction p_DestroyInternal,
                                           DestroyResourceFunction p_Destroy)
{
  TESSELR_ASSERT(p_TypeId < ms_ResourceTypeRegistry.size());
  if (p_TypeId >= ms_ResourceTypeRegistry.size())
    return;
  ms_ResourceTypeRegistry[p_TypeId] = {p_CreateInternal, p_DestroyInternal, p_Destroy, p_TypeId};
}

// Only queues the handle; the resource stays as it is until processPendingDestroys. Releasing it
// twice before then is allowed, as repeats are dropped there.
void ResourceManager::release(Ref p_Ref)
{
  if (!p_Ref.isValid())
    return;
  // A valid handle may still carry a type outside the table (the invalid type 0xFFFE).
  TESSELR_ASSERT(p_Ref.d.typeId < ms_PendingDestroys.size() && "Released ref has no resource type");
  if (p_Ref.d.typeId >= ms_PendingDestroys.size())
    return;
  std::lock_guard<std::recursive_mutex> lock(ms_TypeMutexes[p_Ref.d.typeId]);
  ms_PendingDestroys[p_Ref.d.typeId].push_back(p_Ref);
}

void ResourceManager::processPendingDestroys()
{
  // Swapped with each pending list in turn, so both storages are kept between frames.
  static RefList s_Batch;
  // Types run from the highest id down. A destroy function for type 7 that releases a handle of
  // type 3 therefore sees it handled in this same pass, while one of type 7 or above waits for the
  // next.
  for (size_t typeIdx = ms_PendingDestroys.size(); typeIdx > 0u; --typeIdx)
  {
    const size_t i = typeIdx - 1u;
    // Held while the destroy functions run. They may still release handles of the same type,
    // because the mutex is recursive and the batch being walked has been swapped out of the queue.
    std::lock_guard<std::recursive_mutex> lock(ms_TypeMutexes[i]);
    if (ms_PendingDestroys[i].empty())
      continue;
    // Releases made by the destroy functions themselves wait for the next processing.
    s_Batch.swap(ms_PendingDestroys[i]);
    removeDuplicateRefs(s_Batch);

    // The registry and the pending lists are sized together.
    const ResourceTypeRegistryEntry entry = i < ms_ResourceTypeRegistry.size() ? ms_ResourceTypeRegistry[i]
                                                                               : ResourceTypeRegistryEntry();
    // Types without internal resources have no destroy-internal function: nothing to undo.
    if (entry.destroyInternalResourcesFunction != nullptr)
      entry.destroyInternalResourcesFunction(s_Batch);
    if (i < ms_ResourceTypeRegistry.size())
      TESSELR_ASSERT(ms_ResourceTypeRegistry[i].destroyResourceFunction);
    // Slots go only after the internal resources of the whole batch, the order that
    // Image::destroyResource, for one, asserts.
    if (entry.destroyResourceFunction != nullptr)
    {
      for (const Ref ref : s_Batch)
        entry.destroyResourceFunction(ref);
    }
    // The batch has to be empty before the next swap puts it in place of another type's queue;
    // leftovers would be destroyed as that type.
    s_Batch.clear();
  }
}

// Returns true only when the file and all its sections were usable. After a bad section the valid
// counts are still in the maps. p_Failure may be null and is written on failure only.
bool ResourceManager::loadResourcePoolConfig(const char* p_ConfigName, Foundation::String* p_Failure)
{
  const Foundation::String path =
      Settings::ms_WorkingDirectory + "config/" + Foundation::String(p_ConfigName) + ".resource_pool_config.json";
  Foundation::Vector<char> text;
  const ::Tessel::Foundation::WholeFile file = ::Tessel::Foundation::readWholeFile(path.c_str(), Foundation::kJsonFileMaxSize, text);
  Foundation::JsonDocument document;
  Foundation::JsonParse::Refusal refusal;
  const bool parsed = file.read() && Foundation::JsonParse::parseFileText(path.c_str(), text.data(), text.size(), document,
                                                                         Foundation::JsonParse::Comments::kAllowed, &refusal);
  Foundation::String problem;
  if (!file.read())
    problem = file.missing() ? "the file is missing" : file.reason.c_str();
  else if (!parsed)
    problem = Foundation::String("it is not valid JSON (") + refusal.reason + ")";
  else if (!document.IsObject())
    problem = "it is not a JSON object";
  // Without the counts every pool would get no slot: initialisation cannot go on.
  if (!problem.empty())
  {
    Logging::logMessage(Logging::kWarning, "Failed to find/parse resource pool config file '%s'!", path.c_str());
  }
  else
  {
    PoolSizeMap* const maps[] = {&ms_ResourcePoolSizes, &ms_RenderPassPoolSizes, &ms_OtherPoolSizes};
    // The loop does not stop at a bad section, so one run logs the faults of all three.
    for (size_t i = 0u; i < 3u; ++i)
      readPoolConfigSection(document, kPoolConfigSections[i], *maps[i], path.c_str(), problem);
  }
  if (!problem.empty() && p_Failure != nullptr)
    *p_Failure = "cannot use the resource pool configuration '" + path + "': " + problem;
  return problem.empty();
}

uint32_t ResourceManager::getResourcePoolSize(Foundation::Name p_ResourceName)
{
  TESSELR_ASSERT(ms_ResourcePoolSizes.end() != ms_ResourcePoolSizes.find(p_ResourceName));
  return lookupPoolSize(ms_ResourcePoolSizes, p_ResourceName);
}

uint32_t ResourceManager::getRenderPassPoolSize(Foundation::Name p_RenderPassName)
{
  TESSELR_ASSERT(ms_RenderPassPoolSizes.end() != ms_RenderPassPoolSizes.find(p_RenderPassName));
  return lookupPoolSize(ms_RenderPassPoolSizes, p_RenderPassName);
}

uint32_t ResourceManager::getOtherPoolSize(Foundation::Name p_OtherName)
{
  TESSELR_ASSERT(ms_OtherPoolSizes.end() != ms_OtherPoolSizes.find(p_OtherName));
  return lookupPoolSize(ms_OtherPoolSizes, p_OtherName);
}

// p_Limit counts per type, not in total: ten live resources of a type with a limit of 4 give four
// names and "... and 6 more!".
Foundation::String ResourceManager::buildActiveResourcesText(uint32_t p_Limit)
{
  Foundation::String text;
  char number[16];
  for (const ResourceTypeEntry& entry : ms_ResourceTypeEntries)
  {
    if (entry.activeRefs == nullptr || entry.activeRefs->empty())
      continue;
    const Foundation::String typeText = Internal::nameText(entry.typeName);
    const uint32_t count = static_cast<uint32_t>(entry.activeRefs->size());
    for (uint32_t i = 0u; i < count; ++i)
    {
      // i reaches p_Limit only when count is larger, so the subtraction below cannot wrap.
      if (i >= p_Limit)
      {
        snprintf(number, sizeof(number), "%u", count - p_Limit);
        text += "\n... and ";
        text += number;
        text += " more!";
        break;
      }
      const uint32_t id = (*entry.activeRefs)[i].d.id;
      // A missing or shorter name column yields hash 0 rather than a read past its end.
      const uint32_t nameHash = entry.names != nullptr && id < entry.names->size() ? (*entry.names)[id] : 0u;
      text += "\n'";
      text += typeText;
      text += "': '";
      text += Internal::nameText(nameHash);
      text += "'";
    }
  }
  return text;
}

void ResourceManager::reportActiveResources(uint32_t p_Limit)
{
  // Tested first, so that the text is not built when nobody will see it.
  if (!System::ms_DeveloperReportsEnabled)
    return;
  const Foundation::String text = buildActiveResourcesText(p_Limit);
  if (!text.empty())
    Logging::logMessage(Logging::kWarning, "Active Resources:\n%s", text.c_str());
}
} // namespace Tessel::Renderer::Resources
