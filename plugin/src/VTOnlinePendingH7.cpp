// Bodies of calls other units declare, kept here until those units land.
#include "VTMasterserverConnection.h"
#include "VTOnlinePlayerState.h"
#include "VTOnlineStatistics.h"

#include "TesselFoundationMemory.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace Vantrel
{
// pending: defined by H1
void VTMasterserverConnection::addPlayerNameRequest(uint64_t p_PlayerId) { (void)p_PlayerId; }
// pending: defined by H1
bool VTMasterserverConnection::isNameFallbackAllowed() { return true; }
// pending: defined by H1
void VTMasterserverConnection::reportHiddenContent() {}
// pending: defined by H1 (Tessel::Core::PlatformContext::getPlayerNameFromLUT)
Tessel::Foundation::String playerNameFromLUT(uint64_t p_PlayerId)
{
  (void)p_PlayerId;
  return Tessel::Foundation::String();
}
// pending: defined by H5 (Tessel::Core::RendererInterface::drawDebugLine)
void rendererDebugLine(const glm::vec3& p_From, const glm::vec3& p_To, const glm::vec4& p_Colour)
{
  (void)p_From;
  (void)p_To;
  (void)p_Colour;
}
// pending: defined by H3
bool isPlayerCorpseHidden() { return false; }
// pending: defined by H4
void OnlineStatistics::addDroppedExperience(int p_Experience) { (void)p_Experience; }
// pending: defined by H4
void OnlineStatistics::addReclaimedExperience(int p_Experience) { (void)p_Experience; }
} // namespace Vantrel
