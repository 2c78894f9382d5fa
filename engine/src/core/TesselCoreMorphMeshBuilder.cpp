/*
 * Records by name hash which models and materials were requested for preloading and answers
 * whether a name was. No texture is loaded here. Both sets live in one process-wide object, and
 * its mutex guards each access to their contents.
 */
#include "TesselCoreMorphMeshBuilder.h"

#include "TesselCoreCallTranscript.h"

#include <mutex>
#include <set>

namespace Tessel::Core
{
namespace
{
struct Preloads
{
  std::mutex lock;
  std::set<uint32_t> models;
  std::set<uint32_t> materials;
};

// The local static is built on the first call, and the language makes that first call thread-safe.
Preloads& preloads()
{
  static Preloads s_Preloads;
  return s_Preloads;
}

bool preload(const char* p_Operation, std::set<uint32_t>& p_Names, Foundation::Name32 p_Name,
             MorphMeshBuilder::PreloadOption p_Option)
{
  // Recorded before the name is checked, so refused requests show up too. The option goes nowhere
  // but into this record.
  if (CallTranscript::isEnabled())
  {
    CallTranscript::record(Foundation::String("MorphMeshBuilder::") + p_Operation + " " + p_Name.getString() + " " +
                           Foundation::StringUtil::toString(static_cast<unsigned int>(p_Option)));
  }
  if (!p_Name.valid())
    return false;
  std::lock_guard<std::mutex> guard(preloads().lock);
  p_Names.insert(p_Name.getHash());
  return true;
}
} // namespace

bool MorphMeshBuilder::preloadTexturesFromModelName(Foundation::Name32 p_Model, PreloadOption p_Option)
{
  // Only a reference to the set is taken here, without the lock; preload locks before it touches
  // the contents.
  return preload("preloadTexturesFromModelName", preloads().models, p_Model, p_Option);
}

bool MorphMeshBuilder::preloadTexturesFromMaterialName(Foundation::Name32 p_Material, PreloadOption p_Option)
{
  return preload("preloadTexturesFromMaterialName", preloads().materials, p_Material, p_Option);
}

bool MorphMeshBuilder::isModelPreloaded(Foundation::Name32 p_Model)
{
  std::lock_guard<std::mutex> guard(preloads().lock);
  return preloads().models.count(p_Model.getHash()) != 0u;
}

bool MorphMeshBuilder::isMaterialPreloaded(Foundation::Name32 p_Material)
{
  std::lock_guard<std::mutex> guard(preloads().lock);
  return preloads().materials.count(p_Material.getHash()) != 0u;
}

void MorphMeshBuilder::clearPreloads()
{
  std::lock_guard<std::mutex> guard(preloads().lock);
  preloads().models.clear();
  preloads().materials.clear();
}
} // namespace Tessel::Core
