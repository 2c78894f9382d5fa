/*
 * Reads and writes JSON files and LZ4-packed binary files. JSON text passes through one
 * depth-bounded parser, whichever entry point is used, and a failure comes back as a Refusal with
 * reason and offset. Packed files carry a header of marker, checksum and two sizes; the reader
 * checks all of them before it decompresses, and the writer hands the finished bytes to
 * replaceFile, which writes a temporary file and renames it over the target.
 */
#include "TesselRendererFoundationJSONHelper.h"

#include "TesselRendererFoundationFileReplace.h"
#include "TesselRendererFoundationJsonParse.h"
#include "TesselRendererFoundationName.h"
#include "TesselFoundationWholeFile.h"

#include <cstdio>
#include <new>
#include <string>

#include <lz4.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>
#include <rapidjson/filereadstream.h>
#include <rapidjson/filewritestream.h>
#include <rapidjson/prettywriter.h>

namespace Tessel::Renderer::Foundation
{
namespace
{
// LZ4 never expands a block's bytes more than about 255 times.
constexpr uint64_t kPackedMaxExpansion = 255u;

// Lowest byte first whatever the machine's own order: 0x0102 is stored as 02 01 00 00. Going byte
// by byte also allows the header's odd offsets 1, 5 and 9.
void writePackedU32(uint8_t* p_Destination, uint32_t p_Value)
{
  for (uint32_t i = 0u; i < 4u; ++i)
    p_Destination[i] = static_cast<uint8_t>(p_Value >> (8u * i));
}

// The inverse of writePackedU32. Each byte is widened to 32 unsigned bits first, since shifting a
// promoted int by 24 could reach its sign bit.
uint32_t readPackedU32(const uint8_t* p_Source)
{
  uint32_t value = 0u;
  for (uint32_t i = 0u; i < 4u; ++i)
    value |= uint32_t(p_Source[i]) << (8u * i);
  return value;
}

// Closes the file and returns the stream buffer on every way out.
struct JsonFileScope
{
  FILE* file = nullptr;
  void* buffer = nullptr;
  ~JsonFileScope()
  {
    if (file != nullptr)
      fclose(file);
    Memory::free<Memory::RapidJsonAllocator>(buffer);
  }
};

// Returns false so that a failing check can return it directly, with the output emptied and the
// reason logged.
bool rejectPackedFile(const char* p_Path, const char* p_Reason, Vector<uint8_t>& p_Output)
{
  p_Output.clear();
  Logging::logMessage(Logging::kWarning, "Failed reading packed file '%s': %s", p_Path, p_Reason);
  return false;
}

// The whole file, or false when it is missing (silently) or refused (with one warning naming it,
// its reason in p_Reason when given).
bool readWholeFile(const char* p_Path, uint64_t p_MaxSize, Vector<uint8_t>& p_Bytes, String* p_Reason = nullptr)
{
  const ::Tessel::Foundation::WholeFile file = ::Tessel::Foundation::readWholeFile(p_Path, p_MaxSize, p_Bytes);
  if (file.refused())
  {
    Logging::logMessage(Logging::kWarning, "Failed reading '%s': %s", p_Path, file.reason.c_str());
    if (p_Reason != nullptr)
      *p_Reason = file.reason.c_str();
  }
  return file.read();
}
} // namespace

namespace JSONHelper
{
bool parseFile(const char* p_Path, JsonDocument& p_Document, JsonParse::Refusal* p_Refusal)
{
  Vector<uint8_t> bytes;
  String reason;
  if (!readWholeFile(p_Path, kJsonFileMaxSize, bytes, &reason))
  {
    // The reason stays empty for a missing file, which tells it apart from one that was refused.
    // On success p_Refusal isn't touched.
    if (p_Refusal != nullptr)
      *p_Refusal = JsonParse::Refusal{reason, 0u};
    return false;
  }
  // Parsed aside: a refused text leaves the document as it was.
  JsonDocument parsed;
  if (!JsonParse::parseFileText(p_Path, reinterpret_cast<const char*>(bytes.data()), bytes.size(), parsed,
                                JsonParse::Comments::kAllowed, p_Refusal))
    return false;
  p_Document.Swap(parsed);
  return true;
}

void writePrettyFile(const char* p_Path, const JsonDocument& p_Document)
{
  // Declared before the stream and the writer, so it is destroyed after them and the buffer
  // outlives both.
  JsonFileScope scope;
  scope.file = fopen(p_Path, "wb");
  if (scope.file == nullptr)
    return;
  scope.buffer = allocateFileBuffer();
  if (scope.buffer == nullptr)
    return;

  rapidjson::FileWriteStream stream(scope.file, static_cast<char*>(scope.buffer), kJsonFileBufferSize);
  rapidjson::PrettyWriter<rapidjson::FileWriteStream, rapidjson::UTF8<>, rapidjson::UTF8<>, rapidjson::CrtAllocator> writer(
      stream);
  p_Document.Accept(writer);
  // The stream keeps bytes in its buffer until flushed, so this has to come before the scope
  // closes the file.
  stream.Flush();
}
} // namespace JSONHelper

bool writeCompressedFile(const char* p_Path, const void* p_Data, int32_t p_SizeInBytes)
{
  Memory::FrameScope frameScope;

  // Negative sizes and those above LZ4's input limit give 0 and are refused. Size 0 has a positive
  // bound, so empty data can be packed.
  const int bound = p_SizeInBytes >= 0 ? LZ4_compressBound(p_SizeInBytes) : 0;
  if (bound <= 0)
  {
    Logging::logMessage(Logging::kWarning, "Failed packing '%s': %d bytes cannot be compressed", p_Path, p_SizeInBytes);
    return false;
  }
  Memory::FrameVector compressed;
  if (!compressed.resize(static_cast<uint32_t>(bound)))
    return false;

  // The target has the full bound, so even incompressible data, which grows a little, fits.
  const int compressedSize = LZ4_compress_default(static_cast<const char*>(p_Data), reinterpret_cast<char*>(compressed.data()),
                                                  p_SizeInBytes, bound);
  // A failed compression must not leave a file whose header claims a wrong size.
  if (compressedSize <= 0)
  {
    Logging::logMessage(Logging::kWarning, "Failed packing '%s': LZ4 compression failed", p_Path);
    return false;
  }

  // Header and data are joined in one buffer because replaceFile takes a single block.
  Memory::FrameVector packed;
  if (!packed.resize(static_cast<uint32_t>(compressedSize) + kPackedFileHeaderSize))
    return false;
  uint8_t* header = packed.data();
  header[0] = static_cast<uint8_t>(kPackedFileMarker);
  // The header is the marker at 0, the checksum at 1, the uncompressed size at 5 and the
  // compressed size at 9. The checksum covers the compressed bytes only, not the sizes.
  writePackedU32(header + 1, hashBytes(compressed.data(), static_cast<size_t>(compressedSize)));
  writePackedU32(header + 5, static_cast<uint32_t>(p_SizeInBytes));
  writePackedU32(header + 9, static_cast<uint32_t>(compressedSize));
  memcpy(header + kPackedFileHeaderSize, compressed.data(), static_cast<size_t>(compressedSize));

  // The bytes go to a file beside the target first: a failed write (full disk, lost device)
  // leaves the previous file as it was and is reported instead of leaving half a file.
  switch (replaceFile(p_Path, packed.data(), packed.size()))
  {
  case FileReplaceResult::kReplaced:
    return true;
  // The one failure that returns without a warning from here.
  case FileReplaceResult::kNotOpened:
    return false;
  case FileReplaceResult::kNotWritten:
    Logging::logMessage(Logging::kWarning, "Failed writing packed file '%s'", p_Path);
    return false;
  case FileReplaceResult::kNotReplaced:
    Logging::logMessage(Logging::kWarning, "Failed replacing packed file '%s'", p_Path);
    return false;
  }
  return false;
}

// On every false return p_Output is empty, whatever it held before.
bool readCompressedFile(const char* p_Path, Vector<uint8_t>& p_Output, uint32_t p_MaxUncompressedSize)
{
  p_Output.clear();
  Vector<uint8_t> file;
  if (!readWholeFile(p_Path, kPackedFileMaxFileSize, file))
    return false;

  // Must come first: the reads below go up to byte 12 of the file.
  if (file.size() < kPackedFileHeaderSize)
    return rejectPackedFile(p_Path, "file is shorter than its header", p_Output);
  if (file[0] != static_cast<uint8_t>(kPackedFileMarker))
    return rejectPackedFile(p_Path, "missing marker", p_Output);

  const uint32_t checksum = readPackedU32(file.data() + 1);
  const uint32_t uncompressedSize = readPackedU32(file.data() + 5);
  const uint32_t compressedSize = readPackedU32(file.data() + 9);
  // The size must match exactly, so both a cut-off file and one with extra bytes at the end are
  // refused. The upper limit also keeps the later cast to int in range.
  if (uint64_t(compressedSize) != file.size() - kPackedFileHeaderSize || compressedSize == 0u ||
      compressedSize > LZ4_MAX_INPUT_SIZE)
    return rejectPackedFile(p_Path, "compressed size does not match the file size", p_Output);

  const uint8_t* compressed = file.data() + kPackedFileHeaderSize;
  if (hashBytes(compressed, compressedSize) != checksum)
    return rejectPackedFile(p_Path, "checksum mismatch", p_Output);
  // The checksum doesn't cover this size, so it is held against what the data could yield: 10
  // compressed bytes may claim at most 2550. This and the caller's limit come before the resize,
  // so a false size can't cause a huge allocation.
  if (uncompressedSize > LZ4_MAX_INPUT_SIZE || uint64_t(uncompressedSize) > uint64_t(compressedSize) * kPackedMaxExpansion)
    return rejectPackedFile(p_Path, "uncompressed size is impossible for the compressed data", p_Output);
  if (uncompressedSize > p_MaxUncompressedSize)
    return rejectPackedFile(p_Path, "uncompressed size is above the reader's limit", p_Output);

  try
  {
    p_Output.resize(uncompressedSize);
  }
  catch (const std::bad_alloc&)
  {
    return rejectPackedFile(p_Path, "no memory for the uncompressed data", p_Output);
  }
  // An empty vector may have no storage, so a block that unpacks to nothing gets a real address
  // with a capacity of 0.
  char emptyTarget = 0;
  char* target = uncompressedSize > 0u ? reinterpret_cast<char*>(p_Output.data()) : &emptyTarget;
  const int decompressedSize = LZ4_decompress_safe(reinterpret_cast<const char*>(compressed), target,
                                                   static_cast<int>(compressedSize), static_cast<int>(uncompressedSize));
  // LZ4 returns a negative value for malformed data. A smaller count than promised is refused too,
  // as the rest of the output would hold no file data.
  if (decompressedSize < 0 || static_cast<uint32_t>(decompressedSize) != uncompressedSize)
    return rejectPackedFile(p_Path, "compressed data is corrupt or its size does not match", p_Output);
  return true;
}
} // namespace Tessel::Renderer::Foundation

namespace Tessel::Renderer::Foundation
{
// The target's path is touched only by the rename, after the new bytes are written and the file is
// closed. Each failure past the open removes the temporary file.
FileReplaceResult replaceFile(const char* p_Path, const void* p_Data, size_t p_SizeInBytes)
{
  const std::string temporaryPath = std::string(p_Path) + ".tmp";
  FILE* file = fopen(temporaryPath.c_str(), "wb");
  if (file == nullptr)
    return FileReplaceResult::kNotOpened;
  // Zero bytes skip fwrite, so p_Data may be null then, and the result is an empty file.
  const bool written = p_SizeInBytes == 0u || fwrite(p_Data, 1u, p_SizeInBytes, file) == p_SizeInBytes;
  // The close flushes the last buffered bytes: a full disk may show only here.
  const bool closed = fclose(file) == 0;
  if (!written || !closed)
  {
    std::remove(temporaryPath.c_str());
    return FileReplaceResult::kNotWritten;
  }
  if (std::rename(temporaryPath.c_str(), p_Path) != 0)
  {
    std::remove(temporaryPath.c_str());
    return FileReplaceResult::kNotReplaced;
  }
  return FileReplaceResult::kReplaced;
}
} // namespace Tessel::Renderer::Foundation

namespace Tessel::Renderer::Foundation::JsonParse
{
namespace
{
// The iterative parser keeps nesting on a heap stack, so deep input can't exhaust the call stack.
constexpr unsigned kBoundedParseFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseCommentsFlag;

// Hands every event on to the document and stops the parse once a container opens deeper than
// the bound.
class DepthBoundHandler
{
public:
  DepthBoundHandler(JsonDocument& p_Document, uint32_t p_MaxDepth)
      : m_Document(p_Document)
      , m_MaxDepth(p_MaxDepth)
  {
  }

  bool Null() { return m_Document.Null(); }
  bool Bool(bool p_Value) { return m_Document.Bool(p_Value); }
  bool Int(int p_Value) { return m_Document.Int(p_Value); }
  bool Uint(unsigned p_Value) { return m_Document.Uint(p_Value); }
  bool Int64(int64_t p_Value) { return m_Document.Int64(p_Value); }
  bool Uint64(uint64_t p_Value) { return m_Document.Uint64(p_Value); }
  bool Double(double p_Value) { return m_Document.Double(p_Value); }
  bool RawNumber(const char* p_Text, rapidjson::SizeType p_Length, bool p_Copy)
  {
    return m_Document.RawNumber(p_Text, p_Length, p_Copy);
  }
  bool String(const char* p_Text, rapidjson::SizeType p_Length, bool p_Copy)
  {
    return m_Document.String(p_Text, p_Length, p_Copy);
  }
  bool Key(const char* p_Text, rapidjson::SizeType p_Length, bool p_Copy) { return m_Document.Key(p_Text, p_Length, p_Copy); }
  // On refusal the && keeps the event from the document, and the false return makes the reader
  // stop.
  bool StartObject() { return open() && m_Document.StartObject(); }
  bool EndObject(rapidjson::SizeType p_Count)
  {
    // An end event comes only for a container that was opened, so the depth can't drop below 0.
    --m_Depth;
    return m_Document.EndObject(p_Count);
  }
  bool StartArray() { return open() && m_Document.StartArray(); }
  bool EndArray(rapidjson::SizeType p_Count)
  {
    --m_Depth;
    return m_Document.EndArray(p_Count);
  }

  // Separates a stop at the bound from other errors, since the reader reports just a termination.
  bool tooDeep() const { return m_TooDeep; }

private:
  bool open()
  {
    // With a bound of 2, "[[" passes, and the third "[" raises the depth to 3 and is refused.
    m_TooDeep = ++m_Depth > m_MaxDepth;
    return !m_TooDeep;
  }

  JsonDocument& m_Document;
  uint32_t m_MaxDepth;
  uint32_t m_Depth = 0u;
  bool m_TooDeep = false;
};

// The flags are a template parameter because the reader takes them at compile time.
template <unsigned p_Flags>
rapidjson::ParseResult parseBounded(const char* p_Text, size_t p_Size, JsonDocument& p_Document, uint32_t p_MaxDepth,
                                    bool& p_TooDeep)
{
  rapidjson::ParseResult result;
  // The document collects the events on its own stack and takes the finished value only when
  // the whole text was read.
  auto generator = [&](JsonDocument& p_Target) {
    DepthBoundHandler handler(p_Target, p_MaxDepth);
    // The stream is bounded by size, so the text needs no terminating zero. Null text reads as an
    // empty document, which is a parse error.
    rapidjson::MemoryStream stream(p_Text != nullptr ? p_Text : "", p_Text != nullptr ? p_Size : 0u);
    rapidjson::Reader reader;
    result = reader.Parse<p_Flags>(stream, handler);
    p_TooDeep = handler.tooDeep();
    // False tells Populate to drop the collected events instead of taking a value from them.
    return !result.IsError();
  };
  p_Document.Populate(generator);
  return result;
}
} // namespace

// On success the refusal is reset; on failure the document becomes null, so no earlier content
// survives. Callers that need the old content parse into another document, as parseFile does.
bool parse(const char* p_Text, size_t p_Size, JsonDocument& p_Document, Comments p_Comments, Refusal& p_Refusal,
           uint32_t p_MaxDepth)
{
  bool tooDeep = false;
  const rapidjson::ParseResult result =
      p_Comments == Comments::kAllowed
          ? parseBounded<kBoundedParseFlags>(p_Text, p_Size, p_Document, p_MaxDepth, tooDeep)
          : parseBounded<rapidjson::kParseIterativeFlag>(p_Text, p_Size, p_Document, p_MaxDepth, tooDeep);
  if (!result.IsError())
  {
    p_Refusal = Refusal();
    return true;
  }
  p_Document.SetNull();
  p_Refusal.offset = result.Offset();
  if (tooDeep)
  {
    char text[96];
    snprintf(text, sizeof(text), "The document nests deeper than %u levels.", p_MaxDepth);
    p_Refusal.reason = text;
  }
  else
    p_Refusal.reason = rapidjson::GetParseError_En(result.Code());
  return false;
}

// Accepts comments and reduces the refusal to its reason, so p_Error is empty after a success.
bool parse(const char* p_Text, size_t p_Size, JsonDocument& p_Document, String& p_Error, uint32_t p_MaxDepth)
{
  Refusal refusal;
  const bool parsed = parse(p_Text, p_Size, p_Document, Comments::kAllowed, refusal, p_MaxDepth);
  p_Error = refusal.reason;
  return parsed;
}

// Adds the path to the warning and uses the default depth bound. p_Refusal may be null and is
// written on failure only.
bool parseFileText(const char* p_Path, const char* p_Text, size_t p_Size, JsonDocument& p_Document, Comments p_Comments,
                   Refusal* p_Refusal)
{
  Refusal refusal;
  if (parse(p_Text, p_Size, p_Document, p_Comments, refusal))
    return true;
  Logging::logMessage(Logging::kWarning, "Failed parsing JSON document '%s'. Received error: '%s'", p_Path,
                      refusal.reason.c_str());
  if (p_Refusal != nullptr)
    *p_Refusal = refusal;
  return false;
}
} // namespace Tessel::Renderer::Foundation::JsonParse
