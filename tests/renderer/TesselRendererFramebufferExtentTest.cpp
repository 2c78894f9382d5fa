/*
 * Checks which size getFramebufferExtent reports: the current dynamic resolution when the
 * framebuffer's flag is set, otherwise the dimensions of its attached image. The fixture sets up
 * both resource types, one full-size image and a reduced global resolution; the tests build
 * framebuffers from these and read both the returned extent and the captured error log. Bad
 * handles must give a zero extent and a logged assertion.
 */
#include "TesselRendererRenderingDynamicResolution.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesFramebuffer.h"
#include "TesselRendererResourcesImage.h"
#include "support/TesselRendererLogCapture.h"

#include <gtest/gtest.h>

using namespace Tessel::Renderer;
using Resources::Framebuffer;
using Resources::Image;
using Resources::Ref;

namespace
{
// Must match the text of the logged assertion exactly, since the test counts its occurrences in
// the log.
const char* const kNoAttachmentsAssertion = "false == SOA(descAttachments, p_FramebufferRef).empty()";

class FramebufferExtentTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Image::initializeResourceType(4u, Resources::ResourceType::kImage);
    Framebuffer::initializeResourceType(4u, Resources::ResourceType::kFramebuffer);
    m_SavedResolution = Rendering::DynamicResolution::g_CurrentResolution;
    // This is 70 percent of the image's 1920 x 1080, so the two possible sources of an extent
    // cannot be confused. The value is global and is put back in TearDown.
    Rendering::DynamicResolution::g_CurrentResolution = glm::uvec2(1344u, 756u);
    m_Image = Image::createResource(Foundation::Name("FullSizeTarget"));
    SOA_RES(Image, descDimensions, m_Image) = glm::uvec3(1920u, 1080u, 1u);
  }
  void TearDown() override { Rendering::DynamicResolution::g_CurrentResolution = m_SavedResolution; }

  Ref makeFramebuffer(bool p_Attached, bool p_DynamicResolution)
  {
    const Ref ref = Framebuffer::createResource(Foundation::Name("Pass"));
    // Starts from an empty list, so p_Attached alone decides whether there is an attachment.
    SOA_RES(Framebuffer, descAttachments, ref).clear();
    if (p_Attached)
      SOA_RES(Framebuffer, descAttachments, ref).push_back({m_Image, 0u});
    Framebuffer::ms_Data.descDynamicResolutionScalingActive.set(ref.d.id, p_DynamicResolution);
    return ref;
  }

  Testing::LogCapture m_Log;
  glm::uvec2 m_SavedResolution;
  Ref m_Image;
};
} // namespace

TEST_F(FramebufferExtentTest, DynamicResolutionFlagChoosesTheRenderSize)
{
  struct Case
  {
    bool attached;
    bool dynamicResolution;
    glm::uvec2 extent;
    size_t assertions;
  };
  const Case cases[] = {
      {true, false, {1920u, 1080u}, 0u},
      {true, true, {1344u, 756u}, 0u},
      // Reported, yet the render size needs no image.
      {false, true, {1344u, 756u}, 1u},
      // Reported, and no image can give a size.
      {false, false, {0u, 0u}, 1u},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.attached << c.dynamicResolution);
    const Ref framebuffer = makeFramebuffer(c.attached, c.dynamicResolution);
    // Drops the messages of the previous case and of creating this framebuffer, so the count
    // covers the one call.
    m_Log.clear();
    EXPECT_EQ(Resources::getFramebufferExtent(framebuffer), c.extent);
    EXPECT_EQ(m_Log.count(kNoAttachmentsAssertion, Logging::kError), c.assertions);
    Framebuffer::destroyResource(framebuffer);
  }
}

TEST_F(FramebufferExtentTest, BadHandlesAreReportedAndReadNothing)
{
  const Ref framebuffer = makeFramebuffer(true, false);
  // In turn: a default handle, id 99 with the right type, and a live handle of the wrong type.
  for (const Ref bad : {Ref(), Ref(99u, 0u, framebuffer.d.typeId), m_Image})
  {
    m_Log.clear();
    EXPECT_EQ(Resources::getFramebufferExtent(bad), glm::uvec2(0u));
    EXPECT_GE(m_Log.count("ASSERT HIT", Logging::kError), 1u);
  }

  // An attachment that is no image: the framebuffer is fine, its image handle is not.
  SOA_RES(Framebuffer, descAttachments, framebuffer)[0].imageRef = framebuffer;
  m_Log.clear();
  EXPECT_EQ(Resources::getFramebufferExtent(framebuffer), glm::uvec2(0u));
  EXPECT_EQ(m_Log.count("Ref resource type does not match", Logging::kError), 1u);
}
