/*
 * Refreshes the level's list of emission model names when a reader is installed, then passes each
 * name and its model, null if not found, to the entry creator.
 */
#include "TesselCoreLevel.h"
#include "TesselCoreModel.h"

namespace Tessel::Core
{
void Level::loadMeshEmissionEntries()
{
  if (ms_MeshEmissionEntryCreator == nullptr)
    return;
  if (ms_MeshEmissionListReader != nullptr)
    m_MeshEmissionModels = ms_MeshEmissionListReader();
  ModelManager* models = ModelManager::getInstancePtr();
  for (Foundation::Name32 name : m_MeshEmissionModels)
  {
    Model* model = models != nullptr ? models->findByName(name) : nullptr;
    ms_MeshEmissionEntryCreator(name, model, model != nullptr);
  }
}
} // namespace Tessel::Core
