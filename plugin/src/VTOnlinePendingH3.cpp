// pending: bodies of calls whose owners build them elsewhere; removed when those land.
#include "VTOnlineEngineCalls.h"
#include "VTOnlinePlayerLook.h"

namespace Vantrel
{
namespace OnlineEngineCalls
{
// pending: defined by H5 (RendererInterface::drawDebugLine)
void drawDebugLine(const glm::vec3&, const glm::vec3&, const glm::vec4&) {}
} // namespace OnlineEngineCalls

// pending: defined by H7
void capturePlayerLook(Tessel::Core::GameObject*, OnlinePlayerLookRecord&) {}
// pending: defined by H7
void capturePlayerGear(Tessel::Core::GameObject*, Tessel::Core::GameObject*, OnlinePlayerGearRecord&) {}
// pending: defined by H7
void applyPlayerLook(Tessel::Core::GameObject*, const OnlinePlayerLookRecord&) {}
// pending: defined by H7
void applyPlayerGear(Tessel::Core::GameObject*, const OnlinePlayerGearRecord&) {}
} // namespace Vantrel
