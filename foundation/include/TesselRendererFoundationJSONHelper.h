#pragma once
// Reading and writing the renderer's JSON files, and its packed (LZ4) files.
//
// Packed file, little-endian: '*', u32 checksum of the compressed bytes (the name hash
// over them), u32 uncompressed size, u32 compressed size, then one LZ4 block.

#include "TesselRendererFoundationAllocators.h"
#include "TesselRendererFoundationContainers.h"
#include "TesselRendererLogging.h"
#include "TesselRendererMemory.h"

#include <cstdint>

#include <rapidjson/document.h>

namespace Tessel::Renderer::Foundation
{
// Documents keep their values in 64 KiB chunks on the "RapidJson" heap.
using JsonAllocator = rapidjson::MemoryPoolAllocator<RapidJsonBaseAllocator>;
using JsonDocument = rapidjson::GenericDocument<rapidjson::UTF8<>, JsonAllocator, RapidJsonBaseAllocator>;
using JsonValue = rapidjson::GenericValue<rapidjson::UTF8<>, JsonAllocator>;

constexpr uint32_t kJsonFileBufferSize = 0x10000u;
// The largest JSON file a reader takes (its document may outgrow the JSON heap, which then
// borrows from the system heap).
constexpr uint64_t kJsonFileMaxSize = 0x10000000u;
constexpr uint32_t kPackedFileHeaderSize = 13u;
constexpr char kPackedFileMarker = '*';

namespace JsonParse
{
struct Refusal;
} // namespace JsonParse

namespace JSONHelper
{
// The buffer that file streams read through or write through, from the "RapidJson" heap.
inline void* allocateFileBuffer()
{
  void* buffer = Memory::allocate<Memory::RapidJsonAllocator>(kJsonFileBufferSize);
  TESSELR_ASSERT(nullptr != buffer && "Failed to allocate buffer memory");
  return buffer;
}

// Fills p_Document from the file (comments allowed, nesting bounded as JsonParse::parse bounds
// it); true when it did. A missing file leaves the document as it was, silently; a file that is
// not a regular one or is larger than kJsonFileMaxSize, and a refused text, leave it as it was
// after one warning naming the file.
// p_Refusal, when given, gets the reason of a refused file or text (an empty one for a missing
// file).
bool parseFile(const char* p_Path, JsonDocument& p_Document, JsonParse::Refusal* p_Refusal = nullptr);
// Writes p_Document as indented text (four spaces per level), replacing the file.
// Nothing is written when the file cannot be opened.
void writePrettyFile(const char* p_Path, const JsonDocument& p_Document);
} // namespace JSONHelper

// The largest block LZ4 takes.
constexpr uint32_t kPackedFileMaxSize = 0x7E000000u;
// The largest packed file: the header and the largest block LZ4 may make of kPackedFileMaxSize bytes.
constexpr uint64_t kPackedFileMaxFileSize = uint64_t(kPackedFileMaxSize) + kPackedFileMaxSize / 255u + 16u + kPackedFileHeaderSize;

// Writes p_SizeInBytes bytes as a packed file, through a temporary file beside it that replaces
// the target once written whole. true when the file is in place; false when packing, writing or
// replacing failed (the previous file, if any, is left as it was).
bool writeCompressedFile(const char* p_Path, const void* p_Data, int32_t p_SizeInBytes);

// Reads a packed file back. Rejects, with a warning and an empty p_Output, files whose
// marker, checksum or sizes do not match the data, and files that state an uncompressed size
// above p_MaxUncompressedSize (checked before anything is allocated for it).
bool readCompressedFile(const char* p_Path, Vector<uint8_t>& p_Output, uint32_t p_MaxUncompressedSize = kPackedFileMaxSize);
} // namespace Tessel::Renderer::Foundation
