/*
 * Reads DDS, KMG and KTX 1 texture containers from memory or from a file into a Texture, and
 * writes a Texture back as DDS. load picks the reader by the leading magic bytes; the reader
 * copies the header out, turns it into a Shape and has checkShape approve it before storage is
 * allocated. DDS and KMG hold texels in the texture's own order and share loadPackedTexels, while
 * KTX is rearranged level by level. A refused input yields a default-constructed Texture, with the
 * cause in the caller's string when one is given.
 */
#include "TesselRendererTextureFile.h"

#include "TesselFoundationWholeFile.h"
#include <vulkan/vulkan.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Tessel::Renderer::Textures
{
namespace
{
constexpr uint32_t makeFourCC(char p_A, char p_B, char p_C, char p_D)
{
  // The first character lands in the lowest byte, so on a little-endian machine the result equals
  // the four file bytes copied into a uint32_t: 'D', 'D', 'S', ' ' gives 0x20534444. The uint8_t
  // casts stop a negative char from spreading its sign over the upper bytes.
  return uint32_t(uint8_t(p_A)) | (uint32_t(uint8_t(p_B)) << 8u) | (uint32_t(uint8_t(p_C)) << 16u) | (uint32_t(uint8_t(p_D)) << 24u);
}

// ---- DDS ------------------------------------------------------------------------------------
constexpr uint32_t kDdsMagic = makeFourCC('D', 'D', 'S', ' ');
// Header sizes leave out the four magic bytes, so texels start at byte 128, or at 148 when the
// DX10 header follows.
constexpr uint32_t kDdsHeaderSize = 124u;
constexpr uint32_t kDdsDx10HeaderSize = 20u;
constexpr uint32_t kDdsFourCCFlag = 0x4u;
constexpr uint32_t kDdsAlphaPixelsFlag = 0x1u;
constexpr uint32_t kDdsCaps2Cubemap = 0x200u;
// The six face bits 0x400 to 0x8000 together; loadDds wants all of them set.
constexpr uint32_t kDdsCaps2AllFaces = 0xFC00u;
constexpr uint32_t kDdsCaps2Volume = 0x200000u;
constexpr uint32_t kDx10MiscTextureCube = 0x4u;

struct DdsPixelFormat
{
  uint32_t size, flags, fourCC, rgbBitCount, rMask, gMask, bMask, aMask;
};
struct DdsHeader
{
  uint32_t size, flags, height, width, pitchOrLinearSize, depth, mipMapCount;
  uint32_t reserved1[11];
  DdsPixelFormat pixelFormat;
  uint32_t caps, caps2, caps3, caps4, reserved2;
};
struct DdsHeaderDx10
{
  uint32_t dxgiFormat, resourceDimension, miscFlag, arraySize, miscFlags2;
};
// The headers are copied to and from file bytes as whole structs, so an added field or padding
// would shift everything after it.
static_assert(sizeof(DdsHeader) == kDdsHeaderSize);
static_assert(sizeof(DdsHeaderDx10) == kDdsDx10HeaderSize);

struct DxgiEntry
{
  uint32_t dxgi;
  uint32_t format;
};
// Searched in both directions, first match winning. Keep both columns free of duplicates: a second
// row for a format would not be reached when saving.
const DxgiEntry kDxgiFormats[] = {
    {2u, VK_FORMAT_R32G32B32A32_SFLOAT},   {6u, VK_FORMAT_R32G32B32_SFLOAT},        {10u, VK_FORMAT_R16G16B16A16_SFLOAT},
    {11u, VK_FORMAT_R16G16B16A16_UNORM},   {12u, VK_FORMAT_R16G16B16A16_UINT},      {13u, VK_FORMAT_R16G16B16A16_SNORM},
    {16u, VK_FORMAT_R32G32_SFLOAT},        {24u, VK_FORMAT_A2B10G10R10_UNORM_PACK32}, {25u, VK_FORMAT_A2B10G10R10_UINT_PACK32},
    {26u, VK_FORMAT_B10G11R11_UFLOAT_PACK32}, {28u, VK_FORMAT_R8G8B8A8_UNORM},      {29u, VK_FORMAT_R8G8B8A8_SRGB},
    {30u, VK_FORMAT_R8G8B8A8_UINT},        {31u, VK_FORMAT_R8G8B8A8_SNORM},         {32u, VK_FORMAT_R8G8B8A8_SINT},
    {34u, VK_FORMAT_R16G16_SFLOAT},        {40u, VK_FORMAT_D32_SFLOAT},             {41u, VK_FORMAT_R32_SFLOAT},
    {42u, VK_FORMAT_R32_UINT},             {49u, VK_FORMAT_R8G8_UNORM},             {54u, VK_FORMAT_R16_SFLOAT},
    {55u, VK_FORMAT_D16_UNORM},            {61u, VK_FORMAT_R8_UNORM},               {71u, VK_FORMAT_BC1_RGBA_UNORM_BLOCK},
    {72u, VK_FORMAT_BC1_RGBA_SRGB_BLOCK},  {74u, VK_FORMAT_BC2_UNORM_BLOCK},        {75u, VK_FORMAT_BC2_SRGB_BLOCK},
    {77u, VK_FORMAT_BC3_UNORM_BLOCK},      {78u, VK_FORMAT_BC3_SRGB_BLOCK},         {80u, VK_FORMAT_BC4_UNORM_BLOCK},
    {81u, VK_FORMAT_BC4_SNORM_BLOCK},      {83u, VK_FORMAT_BC5_UNORM_BLOCK},        {84u, VK_FORMAT_BC5_SNORM_BLOCK},
    {87u, VK_FORMAT_B8G8R8A8_UNORM},       {88u, kFormatB8G8R8UNormPack32},         {91u, VK_FORMAT_B8G8R8A8_SRGB},
    {93u, kFormatB8G8R8SrgbPack32},        {95u, VK_FORMAT_BC6H_UFLOAT_BLOCK},      {96u, VK_FORMAT_BC6H_SFLOAT_BLOCK},
    {98u, VK_FORMAT_BC7_UNORM_BLOCK},      {99u, VK_FORMAT_BC7_SRGB_BLOCK},
};

// Gives 0, VK_FORMAT_UNDEFINED, for a number outside the table. Nothing is refused here; the
// result goes into the Shape, whose format checkShape looks up.
uint32_t formatFromDxgi(uint32_t p_Dxgi)
{
  for (const DxgiEntry& entry : kDxgiFormats)
    if (entry.dxgi == p_Dxgi)
      return entry.format;
  return 0u;
}

// 0 means the format has no row, which makes saveDds give up.
uint32_t dxgiFromFormat(uint32_t p_Format)
{
  for (const DxgiEntry& entry : kDxgiFormats)
    if (entry.format == p_Format)
      return entry.dxgi;
  return 0u;
}

// Used for DDS data without a DX10 header. With the FourCC flag set the code alone decides;
// otherwise the bit count and colour masks must match a known layout exactly. 0 means no match.
uint32_t formatFromLegacyPixelFormat(const DdsPixelFormat& p_Format)
{
  if ((p_Format.flags & kDdsFourCCFlag) != 0u)
  {
    switch (p_Format.fourCC)
    {
    case makeFourCC('D', 'X', 'T', '1'):
      return VK_FORMAT_BC1_RGBA_UNORM_BLOCK;
    // DXT2 and DXT4 differ from DXT3 and DXT5 in having premultiplied alpha. They share block
    // formats here, so that distinction is not kept.
    case makeFourCC('D', 'X', 'T', '2'):
    case makeFourCC('D', 'X', 'T', '3'):
      return VK_FORMAT_BC2_UNORM_BLOCK;
    case makeFourCC('D', 'X', 'T', '4'):
    case makeFourCC('D', 'X', 'T', '5'):
      return VK_FORMAT_BC3_UNORM_BLOCK;
    case makeFourCC('A', 'T', 'I', '1'):
    case makeFourCC('B', 'C', '4', 'U'):
      return VK_FORMAT_BC4_UNORM_BLOCK;
    case makeFourCC('A', 'T', 'I', '2'):
    case makeFourCC('B', 'C', '5', 'U'):
      return VK_FORMAT_BC5_UNORM_BLOCK;
    // Floating-point formats carry a plain number in the fourCC field instead of four letters.
    case 111u:
      return VK_FORMAT_R16_SFLOAT;
    case 112u:
      return VK_FORMAT_R16G16_SFLOAT;
    case 113u:
      return VK_FORMAT_R16G16B16A16_SFLOAT;
    case 114u:
      return VK_FORMAT_R32_SFLOAT;
    case 115u:
      return VK_FORMAT_R32G32_SFLOAT;
    case 116u:
      return VK_FORMAT_R32G32B32A32_SFLOAT;
    default:
      return 0u;
    }
  }
  // A header that sets the flag without a mask, or the reverse, counts as having no alpha. The
  // blue-first layout below is the one that depends on this.
  const bool alpha = (p_Format.flags & kDdsAlphaPixelsFlag) != 0u && p_Format.aMask != 0u;
  if (p_Format.rgbBitCount == 32u && p_Format.rMask == 0x000000FFu && p_Format.gMask == 0x0000FF00u && p_Format.bMask == 0x00FF0000u)
    return VK_FORMAT_R8G8B8A8_UNORM;
  // Masks apply to the little-endian 32-bit value: red at 0x00FF0000 is the third byte, so memory
  // holds blue, green, red, then alpha or a filler byte.
  if (p_Format.rgbBitCount == 32u && p_Format.rMask == 0x00FF0000u && p_Format.gMask == 0x0000FF00u && p_Format.bMask == 0x000000FFu)
    return alpha ? uint32_t(VK_FORMAT_B8G8R8A8_UNORM) : kFormatB8G8R8UNormPack32;
  if (p_Format.rgbBitCount == 8u && p_Format.rMask == 0xFFu)
    return VK_FORMAT_R8_UNORM;
  return 0u;
}

bool fail(std::string* p_Reason, const char* p_Text)
{
  if (p_Reason != nullptr)
    *p_Reason = p_Text;
  return false;
}

// The counterpart of fail for functions that return a Texture. After a failed checkShape the
// loaders return Texture() directly, because the reason is already written and would be replaced
// here.
Texture refuse(std::string* p_Reason, const char* p_Text)
{
  fail(p_Reason, p_Text);
  return Texture();
}

// True when p_Count bytes stand at p_Offset of data p_Size bytes long.
bool hasBytes(size_t p_Size, size_t p_Offset, size_t p_Count)
{
  // Subtracting after the first test avoids forming p_Offset + p_Count, which could wrap for a
  // huge count. With 100 bytes, offset 96 and count 8, 100 - 96 = 4 is less than 8 and the answer
  // is false.
  return p_Offset <= p_Size && p_Size - p_Offset >= p_Count;
}

// Copies a header out of the data; false when the data ends before it.
template <typename Header>
bool readHeader(const uint8_t* p_Data, size_t p_Size, size_t p_Offset, Header& p_Header)
{
  if (!hasBytes(p_Size, p_Offset, sizeof(Header)))
    return false;
  // Copying avoids a misaligned access: the KMG header, for one, starts at byte 13.
  memcpy(&p_Header, p_Data + p_Offset, sizeof(Header));
  return true;
}

bool isFaceCount(uint32_t p_Faces)
{
  return p_Faces == 1u || p_Faces == 6u;
}

uint32_t fullMipCount(glm::uvec3 p_Extent)
{
  // Halves the largest side, rounding down, until it reaches 1: 300 goes 150, 75, 37, 18, 9, 4, 2,
  // 1, which makes 9 levels with the first.
  uint32_t largest = std::max({p_Extent.x, p_Extent.y, p_Extent.z});
  uint32_t count = 1u;
  while (largest > 1u)
  {
    largest >>= 1u;
    ++count;
  }
  return count;
}

// What a container header declares, once read.
struct Shape
{
  // The default matters: loadDds without a DX10 header and loadKtx leave it untouched for a plain
  // 2D image.
  Target target = Target::k2D;
  uint32_t format = 0u;
  glm::uvec3 extent = glm::uvec3(1u);
  // For cube arrays this counts whole cubes, with the six faces kept apart in faces.
  uint32_t layers = 1u;
  uint32_t faces = 1u;
  uint32_t levels = 1u;
};

// Shape checks shared by every container, before anything is allocated.
bool checkShape(const Shape& p_Shape, std::string* p_Reason)
{
  const glm::uvec3 extent = p_Shape.extent;
  // KMG counts arrive here as stored, while the other readers raise zero level and layer counts to
  // 1 first.
  if (extent.x == 0u || extent.y == 0u || extent.z == 0u || p_Shape.layers == 0u || p_Shape.levels == 0u)
    return fail(p_Reason, "texture has an empty extent, layer or level count");
  // Comes before computeSize works with these values, so that they are within known limits there.
  if (extent.x > kMaxExtent || extent.y > kMaxExtent || extent.z > kMaxDepthOrLayers || p_Shape.layers > kMaxDepthOrLayers)
    return fail(p_Reason, "texture extent too large");
  // A 4x4 image has levels of 4, 2 and 1, so declaring four is refused.
  if (p_Shape.levels > fullMipCount(extent))
    return fail(p_Reason, "texture declares more levels than its extent has");
  FormatInfo info;
  if (!getFormatInfo(p_Shape.format, info))
    return fail(p_Reason, "texture format not supported");
  return true;
}

Texture makeTexture(const Shape& p_Shape)
{
  return Texture(p_Shape.target, p_Shape.format, p_Shape.extent, p_Shape.layers, p_Shape.faces, p_Shape.levels);
}

// Checks the shape, then takes its texels from p_Offset on, stored in the texture's own layer, face,
// level order; p_ShortText is the refusal when the data ends before them.
Texture loadPackedTexels(const Shape& p_Shape, const uint8_t* p_Data, size_t p_Size, size_t p_Offset, const char* p_ShortText,
                         std::string* p_Reason)
{
  if (!checkShape(p_Shape, p_Reason))
    return Texture();
  // The size follows from the header alone. Surplus bytes after the texels are tolerated.
  const size_t needed = Texture::computeSize(p_Shape.format, p_Shape.extent, p_Shape.layers, p_Shape.faces, p_Shape.levels);
  if (!hasBytes(p_Size, p_Offset, needed))
    return refuse(p_Reason, p_ShortText);
  // Allocation waits until the data is known to hold all the texels, so a short file that declares
  // a huge image is turned away without reserving memory for it.
  Texture texture = makeTexture(p_Shape);
  memcpy(texture.data(), p_Data + p_Offset, needed);
  return texture;
}

// Offsets run from the start of the data, magic included. A DX10 header states dimension, array
// size and format outright; without one they are deduced from the capability bits, the height and
// the pixel format.
Texture loadDds(const uint8_t* p_Data, size_t p_Size, std::string* p_Reason)
{
  DdsHeader header;
  if (!readHeader(p_Data, p_Size, 4u, header))
    return refuse(p_Reason, "DDS data shorter than its header");
  size_t offset = 4u + kDdsHeaderSize;
  Shape shape;
  shape.extent = glm::uvec3(header.width, header.height, 1u);
  shape.levels = std::max(header.mipMapCount, 1u);

  if ((header.pixelFormat.flags & kDdsFourCCFlag) != 0u && header.pixelFormat.fourCC == makeFourCC('D', 'X', '1', '0'))
  {
    DdsHeaderDx10 dx10;
    if (!readHeader(p_Data, p_Size, offset, dx10))
      return refuse(p_Reason, "DDS data shorter than its DX10 header");
    offset += kDdsDx10HeaderSize;
    shape.format = formatFromDxgi(dx10.dxgiFormat);
    shape.layers = std::max(dx10.arraySize, 1u);
    // An array of one layer gets the plain target, so an arraySize of 1 does not mark an array.
    const bool array = shape.layers > 1u;
    switch (dx10.resourceDimension)
    {
    case 2u: // 1D
      shape.extent.y = 1u;
      shape.target = array ? Target::k1DArray : Target::k1D;
      break;
    case 3u: // 2D
      if ((dx10.miscFlag & kDx10MiscTextureCube) != 0u)
      {
        // arraySize counts cubes here: three cubes give layers 3 and faces 6, so 18 images per
        // level.
        shape.faces = 6u;
        shape.target = array ? Target::kCubeArray : Target::kCube;
      }
      else
      {
        shape.target = array ? Target::k2DArray : Target::k2D;
      }
      break;
    case 4u: // 3D
      shape.extent.z = std::max(header.depth, 1u);
      shape.target = Target::k3D;
      break;
    default:
      return refuse(p_Reason, "DDS resource dimension not supported");
    }
  }
  else
  {
    shape.format = formatFromLegacyPixelFormat(header.pixelFormat);
    if ((header.caps2 & kDdsCaps2Cubemap) != 0u)
    {
      // The older header can list a subset of faces, which would leave fewer texels than the six
      // faces expected below.
      if ((header.caps2 & kDdsCaps2AllFaces) != kDdsCaps2AllFaces)
        return refuse(p_Reason, "DDS cube map without all six faces");
      shape.faces = 6u;
      shape.target = Target::kCube;
    }
    else if ((header.caps2 & kDdsCaps2Volume) != 0u)
    {
      shape.extent.z = std::max(header.depth, 1u);
      shape.target = Target::k3D;
    }
    else if (header.height <= 1u)
    {
      // The older header has no dimension field, so a 256x1 image is taken as 1D.
      shape.target = Target::k1D;
    }
  }
  if (shape.faces == 6u && shape.extent.x != shape.extent.y)
    return refuse(p_Reason, "DDS cube map faces are not square");
  return loadPackedTexels(shape, p_Data, p_Size, offset, "DDS data shorter than its declared texels", p_Reason);
}

// ---- KMG ------------------------------------------------------------------------------------
const uint8_t kKmgMagic[] = {0xABu, 'K', 'M', 'G', ' ', '1', '0', '0', 0xBBu, '\r', '\n', 0x1Au, '\n'};
// Sixteen 32-bit words, 64 bytes, directly after the 13 magic bytes, so texels start at byte 77.
// The swizzle, mipmap generation, base level and maximum level fields are read but have no effect.
struct KmgHeader
{
  uint32_t endianness, format, target, swizzle[4], width, height, depth, layers, levels, faces, generateMipmaps, baseLevel,
      maxLevel;
};

Target targetFromKmg(uint32_t p_Target)
{
  switch (p_Target)
  {
  case 0u:
    return Target::k1D;
  case 1u:
    return Target::k1DArray;
  case 2u:
  case 5u: // rectangle
    return Target::k2D;
  case 3u:
  case 6u:
    return Target::k2DArray;
  case 4u:
    return Target::k3D;
  case 7u:
    return Target::kCube;
  case 8u:
    return Target::kCubeArray;
  default:
    return Target::kInvalid;
  }
}

Texture loadKmg(const uint8_t* p_Data, size_t p_Size, std::string* p_Reason)
{
  KmgHeader header;
  if (!readHeader(p_Data, p_Size, sizeof(kKmgMagic), header))
    return refuse(p_Reason, "KMG data shorter than its header");
  Shape shape;
  shape.target = targetFromKmg(header.target);
  // The marker reads 0x04030201 when the file has this machine's byte order. The opposite order
  // reads 0x01020304 and is refused, since the fields are not swapped.
  if (shape.target == Target::kInvalid || header.endianness != 0x04030201u || !isFaceCount(header.faces))
    return refuse(p_Reason, "KMG header not supported");
  // Unlike DDS and KTX, the file stores the texture's own format number, so no table is involved
  // and checkShape decides whether it is known.
  shape.format = header.format;
  shape.extent = glm::uvec3(header.width, header.height, header.depth);
  shape.layers = header.layers;
  shape.faces = header.faces;
  shape.levels = header.levels;
  return loadPackedTexels(shape, p_Data, p_Size, sizeof(kKmgMagic) + sizeof(KmgHeader), "KMG data shorter than its declared texels",
                          p_Reason);
}

// ---- KTX 1 ----------------------------------------------------------------------------------
const uint8_t kKtxMagic[] = {0xABu, 'K', 'T', 'X', ' ', '1', '1', 0xBBu, '\r', '\n', 0x1Au, '\n'};
// Thirteen 32-bit words, 52 bytes, after 12 magic bytes, which puts the key/value data at byte 64.
struct KtxHeader
{
  uint32_t endianness, glType, glTypeSize, glFormat, glInternalFormat, glBaseInternalFormat, width, height, depth, arrayElements,
      faces, levels, keyValueBytes;
};

// Maps the sized internal format alone; loadKtx does not look at glType or glFormat. 0 again means
// no match.
uint32_t formatFromGl(uint32_t p_InternalFormat)
{
  switch (p_InternalFormat)
  {
  case 0x8229u: // GL_R8
    return VK_FORMAT_R8_UNORM;
  case 0x8058u: // GL_RGBA8
    return VK_FORMAT_R8G8B8A8_UNORM;
  case 0x8C43u: // GL_SRGB8_ALPHA8
    return VK_FORMAT_R8G8B8A8_SRGB;
  case 0x93A1u: // GL_BGRA8_EXT
    return VK_FORMAT_B8G8R8A8_UNORM;
  case 0x881Au: // GL_RGBA16F
    return VK_FORMAT_R16G16B16A16_SFLOAT;
  case 0x822Fu: // GL_RG16F
    return VK_FORMAT_R16G16_SFLOAT;
  case 0x8814u: // GL_RGBA32F
    return VK_FORMAT_R32G32B32A32_SFLOAT;
  case 0x822Eu: // GL_R32F
    return VK_FORMAT_R32_SFLOAT;
  case 0x83F1u: // GL_COMPRESSED_RGBA_S3TC_DXT1_EXT
    return VK_FORMAT_BC1_RGBA_UNORM_BLOCK;
  case 0x83F2u:
    return VK_FORMAT_BC2_UNORM_BLOCK;
  case 0x83F3u:
    return VK_FORMAT_BC3_UNORM_BLOCK;
  case 0x8DBDu: // GL_COMPRESSED_RG_RGTC2
    return VK_FORMAT_BC5_UNORM_BLOCK;
  case 0x8E8Cu: // GL_COMPRESSED_RGBA_BPTC_UNORM
    return VK_FORMAT_BC7_UNORM_BLOCK;
  case 0x8E8Du:
    return VK_FORMAT_BC7_SRGB_BLOCK;
  // OpenGL numbers the signed variant before the unsigned one, the reverse of the DXGI table
  // above, where 95 is unsigned and 96 signed.
  case 0x8E8Eu: // GL_COMPRESSED_RGB_BPTC_SIGNED_FLOAT
    return VK_FORMAT_BC6H_SFLOAT_BLOCK;
  case 0x8E8Fu:
    return VK_FORMAT_BC6H_UFLOAT_BLOCK;
  default:
    return 0u;
  }
}

Texture loadKtx(const uint8_t* p_Data, size_t p_Size, std::string* p_Reason)
{
  const size_t headerEnd = sizeof(kKtxMagic) + sizeof(KtxHeader);
  KtxHeader header;
  if (!readHeader(p_Data, p_Size, sizeof(kKtxMagic), header))
    return refuse(p_Reason, "KTX data shorter than its header");
  if (header.endianness != 0x04030201u || !isFaceCount(header.faces))
    return refuse(p_Reason, "KTX header not supported");
  Shape shape;
  shape.format = formatFromGl(header.glInternalFormat);
  // Unused dimensions are stored as 0 and raised to 1 here, but the target choice below looks at
  // the raw header values, where 0 still tells the difference.
  shape.extent = glm::uvec3(header.width, std::max(header.height, 1u), std::max(header.depth, 1u));
  shape.layers = std::max(header.arrayElements, 1u);
  shape.faces = header.faces;
  shape.levels = std::max(header.levels, 1u);
  // One array element already makes an array here, in contrast to loadDds.
  const bool array = header.arrayElements > 0u;
  // The order decides: six faces win over depth, and depth over height. Height 0 means 1D, while
  // height 1 stays 2D.
  if (header.faces == 6u)
    shape.target = array ? Target::kCubeArray : Target::kCube;
  else if (header.depth > 1u)
    shape.target = Target::k3D;
  else if (header.height == 0u)
    shape.target = array ? Target::k1DArray : Target::k1D;
  else if (array)
    shape.target = Target::k2DArray;
  if (!checkShape(shape, p_Reason))
    return Texture();
  // The key/value block is skipped unread, but must lie inside the data so that the first level's
  // offset is valid.
  if (!hasBytes(p_Size, headerEnd, header.keyValueBytes))
    return refuse(p_Reason, "KTX data shorter than its key/value data");
  // Created before the loop, which asks the texture for level sizes and destinations.
  Texture texture = makeTexture(shape);
  // KTX stores level by level; the texture keeps layer, face, level order.
  size_t offset = headerEnd + header.keyValueBytes;
  // In a cube that is not an array, each face is padded to four bytes, not just the level.
  const bool plainCube = shape.target == Target::kCube;
  for (uint32_t level = 0u; level < shape.levels; ++level)
  {
    if (!hasBytes(p_Size, offset, 4u))
      return refuse(p_Reason, "KTX data shorter than its declared levels");
    // The stored size is passed over in favour of the texture's own levelSize; the two are not
    // compared.
    offset += 4u; // imageSize
    const size_t levelSize = texture.levelSize(level);
    for (uint32_t layer = 0u; layer < shape.layers; ++layer)
      for (uint32_t face = 0u; face < shape.faces; ++face)
      {
        if (!hasBytes(p_Size, offset, levelSize))
          return refuse(p_Reason, "KTX data shorter than its declared levels");
        memcpy(texture.data(layer, face, level), p_Data + offset, levelSize);
        offset += levelSize;
        // Rounds up to a multiple of four, 13 to 16 and 16 to 16. The clamp to p_Size lets the
        // data end without its final padding; if more texels are due, the next hasBytes refuses.
        if (plainCube)
          offset = std::min(p_Size, (offset + 3u) & ~size_t(3u));
      }
    offset = std::min(p_Size, (offset + 3u) & ~size_t(3u));
  }
  return texture;
}
} // namespace

Texture load(const void* p_Data, size_t p_Size, std::string* p_Reason)
{
  const auto* bytes = static_cast<const uint8_t*>(p_Data);
  if (bytes == nullptr || p_Size < 4u)
    return refuse(p_Reason, "data too short for a texture container");
  uint32_t magic;
  memcpy(&magic, bytes, 4u);
  if (magic == kDdsMagic)
    return loadDds(bytes, p_Size, p_Reason);
  // The length test must come first, as memcmp would otherwise read past short data.
  if (p_Size >= sizeof(kKmgMagic) && memcmp(bytes, kKmgMagic, sizeof(kKmgMagic)) == 0)
    return loadKmg(bytes, p_Size, p_Reason);
  if (p_Size >= sizeof(kKtxMagic) && memcmp(bytes, kKtxMagic, sizeof(kKtxMagic)) == 0)
    return loadKtx(bytes, p_Size, p_Reason);
  return refuse(p_Reason, "data is no DDS, KMG or KTX container");
}

Texture loadFile(const char* p_Path, std::string* p_Reason)
{
  std::vector<uint8_t> bytes;
  // Container sizes are 32-bit.
  const ::Tessel::Foundation::WholeFile file = ::Tessel::Foundation::readWholeFile(p_Path, 0xFFFFFFFFu, bytes);
  if (!file.read())
    return refuse(p_Reason, file.missing() ? "file could not be opened" : file.reason.c_str());
  return load(bytes.data(), bytes.size(), p_Reason);
}

// Gives an empty vector when the texture is empty or its format has no DXGI number. The DX10
// header is written for every texture, so loadDds takes its DX10 branch when reading the result.
std::vector<uint8_t> saveDds(const Texture& p_Texture)
{
  const uint32_t dxgi = dxgiFromFormat(p_Texture.format());
  if (p_Texture.empty() || dxgi == 0u)
    return {};
  DdsHeader header = {};
  header.size = kDdsHeaderSize;
  header.flags = 0x1u | 0x2u | 0x4u | 0x1000u | 0x20000u; // caps, height, width, pixel format, mip count
  const glm::uvec3 extent = p_Texture.extent();
  header.width = extent.x;
  header.height = extent.y;
  header.depth = p_Texture.target() == Target::k3D ? extent.z : 0u;
  if (header.depth > 0u)
    header.flags |= 0x800000u;
  header.mipMapCount = p_Texture.levels();
  header.pixelFormat.size = 32u;
  header.pixelFormat.flags = kDdsFourCCFlag;
  header.pixelFormat.fourCC = makeFourCC('D', 'X', '1', '0');
  header.caps = 0x1000u | (p_Texture.levels() > 1u ? 0x400008u : 0u);
  DdsHeaderDx10 dx10 = {};
  dx10.dxgiFormat = dxgi;
  switch (p_Texture.target())
  {
  case Target::k1D:
  case Target::k1DArray:
    dx10.resourceDimension = 2u;
    break;
  case Target::k3D:
    dx10.resourceDimension = 4u;
    header.caps2 = kDdsCaps2Volume;
    break;
  case Target::kCube:
  case Target::kCubeArray:
    dx10.resourceDimension = 3u;
    dx10.miscFlag = kDx10MiscTextureCube;
    header.caps2 = kDdsCaps2Cubemap | kDdsCaps2AllFaces;
    // A cube counts as a complex surface even with a single level; with several levels the bit is
    // already set and stays so.
    header.caps |= 0x8u;
    break;
  default:
    dx10.resourceDimension = 3u;
    break;
  }
  // Cubes are counted, not faces, as loadDds expects.
  dx10.arraySize = p_Texture.layers();
  std::vector<uint8_t> bytes(4u + kDdsHeaderSize + kDdsDx10HeaderSize + p_Texture.size());
  memcpy(bytes.data(), &kDdsMagic, 4u);
  memcpy(bytes.data() + 4u, &header, sizeof(header));
  memcpy(bytes.data() + 4u + kDdsHeaderSize, &dx10, sizeof(dx10));
  // One block copy is enough because the texture's layer, face, level order is also the file's.
  memcpy(bytes.data() + 4u + kDdsHeaderSize + kDdsDx10HeaderSize, p_Texture.data(), p_Texture.size());
  return bytes;
}

bool saveDdsFile(const Texture& p_Texture, const char* p_Path)
{
  const std::vector<uint8_t> bytes = saveDds(p_Texture);
  // Leaving before fopen keeps an existing file from being truncated when there is nothing to
  // write.
  if (bytes.empty())
    return false;
  FILE* file = fopen(p_Path, "wb");
  if (file == nullptr)
    return false;
  const bool written = fwrite(bytes.data(), 1u, bytes.size(), file) == bytes.size();
  // The file is closed whether or not the write succeeded, and a failed close counts as well,
  // since buffered bytes may be written out only then.
  const bool closed = fclose(file) == 0;
  if (!written || !closed)
  {
    remove(p_Path);
    return false;
  }
  return true;
}
} // namespace Tessel::Renderer::Textures
