/*
 * Gives the running application's module as a VantrelAppModule, or null when there is no
 * application or its module has another type.
 */
#include "VTAppModuleAccess.h"

#include "VTApplicationModule.h"

#include "TesselCoreApplication.h"

namespace Vantrel
{
VantrelAppModule* appModule()
{
  Tessel::Core::Application* application = Tessel::Core::Application::getInstancePtr();
  return application != nullptr ? dynamic_cast<VantrelAppModule*>(application->getApplicationModule()) : nullptr;
}
} // namespace Vantrel
