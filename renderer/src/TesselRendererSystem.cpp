#include "TesselRendererSystem.h"

namespace Tessel::Renderer::System
{
bool ms_DevelopmentFeaturesEnabled = true;
Foundation::String ms_ContextLabel = "Unknown";
Foundation::Vector<ResourcePoolEntry> resourcePoolList;
} // namespace Tessel::Renderer::System
