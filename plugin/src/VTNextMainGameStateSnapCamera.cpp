// The camera's jump to its target, asked for by the loading screen while the level settles.

#include "VTNextMainGameState.h"

#include "VTApplicationModule.h"

#include "TesselCoreApplication.h"
#include "TesselCoreInfluenceNodeControllerComponent.h"

namespace Vantrel
{
void NextMainGameState::snapCamera()
{
  if (!Tessel::Core::Application::hasInstance())
    return;
  auto* module = dynamic_cast<VantrelAppModule*>(Tessel::Core::Application::getInstance()->getApplicationModule());
  Tessel::Core::InfluenceNodeControllerComponent* controller =
      module != nullptr ? module->getInfluenceNodeCameraController().getLive() : nullptr;
  if (controller == nullptr)
    return;
  // Long enough since the last update that the camera takes its target without blending.
  controller->setTimeSinceLastUpdate(99999.0f);
  controller->syncCameraConfiguration();
  controller->update(nullptr);
}
} // namespace Vantrel
