// The renderer host's default scene seen from the camera's start: its ground, walls and meshes
// are drawn with the game world's surface materials, so the magenta-and-grey checker, which
// marks an image file that is missing, shows nowhere on them.

#include "TesselRendererDefaultScene.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererSettings.h"
#include "TesselRendererSystem.h"
#include "support/TesselRendererDataDirectoryTest.h"
#include "support/TesselRendererLogCapture.h"
#include "support/TesselRendererSystemImageReadback.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace Tessel::Renderer;

namespace
{
class WorldOnScreenHostScene : public Testing::RendererDataDirectoryTest
{
protected:
  WorldOnScreenHostScene() : RendererDataDirectoryTest("tessel-host-scene", "simple") {}
};

// The checker's magenta squares: red and blue high, green low.
bool isCheckerMagenta(const uint8_t* p_Texel)
{
  return p_Texel[0] > 160u && p_Texel[2] > 160u && p_Texel[1] < 100u;
}

TEST_F(WorldOnScreenHostScene, TheSurfacesShowTheWorldMaterialsAndNoChecker)
{
  Testing::LogCapture log;
  if (!startRenderer())
    GTEST_SKIP() << "no Vulkan device";
  Tessel::RendererHost::DefaultScene scene;
  ASSERT_TRUE(Tessel::RendererHost::buildDefaultScene(scene));
  for (uint32_t frame = 0u; frame < 3u; ++frame)
  {
    Tessel::RendererHost::updateDefaultScene(scene, 1.0f / 60.0f);
    System::renderFrame(1.0f / 60.0f, 1.0f);
  }

  const auto it = Resources::Image::ms_NameResourceMap.find(Foundation::Name("GBufferAlbedo").m_Hash);
  ASSERT_NE(it, Resources::Image::ms_NameResourceMap.end());
  const glm::uvec3 size = SOA_RES(Resources::Image, descDimensions, it->second);
  const std::vector<uint8_t> albedo =
      Testing::readSystemImageLayer(it->second, VK_IMAGE_ASPECT_COLOR_BIT, 0u, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, 4u);
  ASSERT_EQ(albedo.size(), size_t(size.x) * size.y * 4u);

  size_t checker = 0u;
  size_t covered = 0u;
  for (size_t i = 0u; i < albedo.size(); i += 4u)
  {
    if (albedo[i] != 0u || albedo[i + 1u] != 0u || albedo[i + 2u] != 0u)
      ++covered;
    if (isCheckerMagenta(&albedo[i]))
      ++checker;
  }
  // Ground, wall and meshes fill more than a third of the picture, the sky the rest.
  EXPECT_GT(covered, albedo.size() / 4u / 3u);
  EXPECT_EQ(checker, 0u) << "of " << covered << " covered texels";
  // The ground's surface is a muted green, below the horizon in the middle of the picture.
  const size_t ground = (size_t(size.y) * 7u / 8u * size.x + size.x / 2u) * 4u;
  EXPECT_GT(albedo[ground + 1u], albedo[ground + 2u]) << "not the ground's green";
  EXPECT_EQ(log.count("world texture", Logging::kWarning), 0u) << "a world texture is missing";
  System::shutdown();
}
} // namespace
