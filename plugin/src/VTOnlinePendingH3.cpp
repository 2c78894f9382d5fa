// pending: bodies of calls whose owners build them elsewhere; removed when those land.
#include "VTOnlineEngineCalls.h"

namespace Vantrel
{
namespace OnlineEngineCalls
{
// pending: defined by H5 (RendererInterface::drawDebugLine)
void drawDebugLine(const glm::vec3&, const glm::vec3&, const glm::vec4&) {}
} // namespace OnlineEngineCalls

} // namespace Vantrel
