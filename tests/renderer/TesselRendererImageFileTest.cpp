/*
 * Writes small RGBA8 images through writeImageFile and reads them back from disk through
 * loadImageFileRGBA8, to pin down channel order, alpha handling and refusals. Each test works in a
 * TemporaryDirectory of its own, and the successful reads go through load(), which turns the
 * loader's C allocation into a vector. With the swap flag, writeImageFile reorders the caller's
 * buffer in place, so the tests look at the source pixels as well as at the file.
 */
#include "TesselRendererImageFile.h"
#include "support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace Tessel::Renderer;
using Foundation::ImageFileType;

namespace
{
// A failed load gives an empty vector, so it shows up as a mismatch against the expected pixels
// and not as a null dereference.
std::vector<uint8_t> load(const std::string& p_Path, int32_t& p_Width, int32_t& p_Height)
{
  uint8_t* pixels = Foundation::loadImageFileRGBA8(p_Path.c_str(), p_Width, p_Height);
  if (pixels == nullptr)
    return {};
  // The factor is 4 whatever the file stores, since the loader expands to RGBA. The casts come
  // first so that the product is computed in size_t.
  std::vector<uint8_t> result(pixels, pixels + size_t(p_Width) * size_t(p_Height) * 4u);
  // The block belongs to the caller and comes from the C heap, so it is freed here, after the
  // copy.
  free(pixels);
  return result;
}
} // namespace

TEST(ImageFileTest, PngStoresSwappedOrUnswappedPixelsExactly)
{
  Testing::TemporaryDirectory directory("render13-imagefile");
  struct Case
  {
    bool swap;
    std::vector<uint8_t> expected;
  };
  // The swap exchanges bytes 0 and 2 of a texel and leaves green and alpha: 10, 20, 30, 40 becomes
  // 30, 20, 10, 40.
  const Case cases[] = {
      {true, {30u, 20u, 10u, 40u, 3u, 2u, 1u, 4u}},
      {false, {10u, 20u, 30u, 40u, 1u, 2u, 3u, 4u}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.swap);
    // Rebuilt for each case, because a swapping write changes it.
    std::vector<uint8_t> pixels = {10u, 20u, 30u, 40u, 1u, 2u, 3u, 4u};
    const std::string path = directory.path(c.swap ? "swapped.png" : "plain.png");
    ASSERT_TRUE(Foundation::writeImageFile(path.c_str(), pixels.data(), 2u, 1u, Foundation::kPng, c.swap));
    // The caller's buffer keeps the order that was written.
    EXPECT_EQ(pixels, c.expected);
    int32_t width = 0;
    int32_t height = 0;
    EXPECT_EQ(load(path, width, height), c.expected);
    EXPECT_EQ(width, 2);
    EXPECT_EQ(height, 1);
  }
}

TEST(ImageFileTest, JpegIgnoresAlphaAndKeepsColoursClose)
{
  Testing::TemporaryDirectory directory("render13-imagefile");
  constexpr uint32_t kSize = 16u;
  std::vector<uint8_t> opaque(kSize * kSize * 4u);
  for (uint32_t i = 0u; i < kSize * kSize; ++i)
  {
    opaque[i * 4u] = 200u;
    opaque[i * 4u + 1u] = 100u;
    opaque[i * 4u + 2u] = 50u;
    opaque[i * 4u + 3u] = 255u;
  }
  std::vector<uint8_t> translucent = opaque;
  // 16 x 16 gives 256 texels, so i runs from 0 to 255 and each alpha value occurs once.
  for (uint32_t i = 0u; i < kSize * kSize; ++i)
    translucent[i * 4u + 3u] = uint8_t(i);
  const std::string first = directory.path("opaque.jpg");
  const std::string second = directory.path("translucent.jpg");
  ASSERT_TRUE(Foundation::writeImageFile(first.c_str(), opaque.data(), kSize, kSize, Foundation::kJpg, false));
  ASSERT_TRUE(Foundation::writeImageFile(second.c_str(), translucent.data(), kSize, kSize, Foundation::kJpg, false));
  // Comparing the encoded bytes is stricter than comparing decoded pixels, where alpha reads back
  // as 255 in either case.
  EXPECT_EQ(Testing::TemporaryDirectory::readBytes(first), Testing::TemporaryDirectory::readBytes(second));
  int32_t width = 0;
  int32_t height = 0;
  const std::vector<uint8_t> decoded = load(first, width, height);
  // Stops the test on a failed load too, where decoded is empty and the loop below would check
  // nothing.
  ASSERT_EQ(decoded.size(), opaque.size());
  for (size_t i = 0u; i < decoded.size(); i += 4u)
  {
    // JPEG is lossy even for a flat colour, hence the tolerance of 4 per channel.
    EXPECT_NEAR(decoded[i], 200, 4);
    EXPECT_NEAR(decoded[i + 1u], 100, 4);
    EXPECT_NEAR(decoded[i + 2u], 50, 4);
    EXPECT_EQ(decoded[i + 3u], 255);
  }
}

TEST(ImageFileTest, RefusedRequestsLeaveNoFile)
{
  Testing::TemporaryDirectory directory("render13-imagefile");
  struct Case
  {
    const char* name;
    const char* file;
    bool nullPixels;
    uint32_t width;
    uint32_t height;
    uint8_t type;
  };
  const Case cases[] = {
      {"JPEG without pixels", "a.jpg", true, 4u, 4u, Foundation::kJpg},
      {"JPEG of zero width", "b.jpg", false, 0u, 4u, Foundation::kJpg},
      {"PNG of zero height", "c.png", false, 4u, 0u, Foundation::kPng},
      {"unknown file type", "d.bin", false, 1u, 1u, 2u},
      {"missing directory", "no/such/e.png", false, 1u, 1u, Foundation::kPng},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // One texel is enough: the cases that pass pixels are 1 x 1 or have a zero side.
    std::vector<uint8_t> pixels = {1u, 2u, 3u, 4u};
    const std::string path = directory.path(c.file);
    EXPECT_FALSE(Foundation::writeImageFile(path.c_str(), c.nullPixels ? nullptr : pixels.data(), c.width, c.height,
                                            ImageFileType(c.type), true));
    EXPECT_FALSE(std::filesystem::exists(path));
  }
  // The swap still happens for an unknown file type.
  std::vector<uint8_t> pixels = {1u, 2u, 3u, 4u};
  // The result is not checked, as the loop has covered the refusal of type 2; here the buffer
  // matters.
  Foundation::writeImageFile(directory.path("f.bin").c_str(), pixels.data(), 1u, 1u, ImageFileType(2u), true);
  EXPECT_EQ(pixels, (std::vector<uint8_t>{3u, 2u, 1u, 4u}));
}

TEST(ImageFileTest, LoadingFillsChannelsAndReportsMissingFiles)
{
  Testing::TemporaryDirectory directory("render13-imagefile");
  // A 1 x 1 grey PNG written through stb's own single-channel path.
  std::vector<uint8_t> rgba = {77u, 77u, 77u, 255u};
  const std::string path = directory.path("grey.png");
  ASSERT_TRUE(Foundation::writeImageFile(path.c_str(), rgba.data(), 1u, 1u, Foundation::kPng, false));
  int32_t width = 0;
  int32_t height = 0;
  EXPECT_EQ(load(path, width, height), (std::vector<uint8_t>{77u, 77u, 77u, 255u}));

  EXPECT_EQ(Foundation::loadImageFileRGBA8(directory.path("missing.png").c_str(), width, height), nullptr);
  // The reason describes the latest failure, so this check has to follow the missing file
  // directly.
  EXPECT_STREQ(Foundation::getImageFileFailureReason(), "can't fopen");
}
