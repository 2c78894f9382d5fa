#pragma once
// The one way every JSON file of the game, the engine and the renderer is parsed: iteratively
// (the parser keeps its nesting on the heap, not the call stack) and no deeper than kMaxDepth
// levels of arrays and objects. Code that walks a document recurses (writers, copies,
// comparisons, the readers' own descent), so a document deeper than the bound is refused while
// it is read, before anything is built for the levels beyond it.
//
// A refused text leaves the document as rapidjson leaves it after any parse error: its earlier
// value kept, HasParseError() true. Result::reason() says why, for the reader's one message.

#include <cstddef>
#include <cstdint>
#include <string>

#include <rapidjson/document.h>
#include <rapidjson/encodedstream.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>

namespace Tessel::Foundation::JsonParse
{
// Deeper than any file the programs read or write needs (a UI sheet's 64 levels of shapes take
// about 130), and shallow enough for every recursive walk on any thread's stack.
constexpr uint32_t kMaxDepth = 256u;

struct Result
{
  rapidjson::ParseErrorCode code = rapidjson::kParseErrorNone;
  size_t offset = 0u;
  bool tooDeep = false;

  bool ok() const { return code == rapidjson::kParseErrorNone && !tooDeep; }
  explicit operator bool() const { return ok(); }
  // rapidjson's text for the error, or the depth bound, with the byte offset it was met at.
  std::string reason() const
  {
    if (ok())
      return {};
    const std::string what = tooDeep ? "nested deeper than " + std::to_string(kMaxDepth) + " levels"
                                     : std::string(rapidjson::GetParseError_En(code));
    return what + " (at byte " + std::to_string(offset) + ")";
  }
};

// How much of the text the parser is given: all of it, or (p_Cut set) the part up to and with
// the bracket, outside strings and comments, that opens the level past the bound. Ending the
// input there leaves the parser with an unclosed array or object: an error. One pass over the
// bytes, before the parser reads them one at a time.
size_t depthBoundedLength(const char* p_Text, size_t p_Size, bool& p_Cut);

namespace Detail
{
// Parses the text's bounded part into the document (p_Flags add to iterative parsing). The text
// was refused for its depth when the parser took the bracket that ends its part, the last byte.
template <unsigned p_Flags, bool p_SkipByteOrderMark, typename Document>
Result parseBounded(Document& p_Document, const char* p_Text, size_t p_Size)
{
  bool cut = false;
  const size_t bounded = depthBoundedLength(p_Text, p_Size, cut);
  rapidjson::MemoryStream memory(p_Text, bounded);
  if constexpr (p_SkipByteOrderMark)
  {
    rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> text(memory);
    p_Document.template ParseStream<p_Flags | rapidjson::kParseIterativeFlag>(text);
  }
  else
    p_Document.template ParseStream<p_Flags | rapidjson::kParseIterativeFlag>(memory);
  Result result;
  result.code = p_Document.GetParseError();
  result.offset = p_Document.GetErrorOffset();
  result.tooDeep = cut && memory.Tell() == bounded;
  return result;
}
} // namespace Detail

// Parses p_Size bytes of UTF-8 text (a leading byte-order mark is skipped).
template <unsigned p_Flags = 0u, typename Document>
Result parse(Document& p_Document, const char* p_Text, size_t p_Size)
{
  return Detail::parseBounded<p_Flags, true>(p_Document, p_Text != nullptr ? p_Text : "",
                                             p_Text != nullptr ? p_Size : 0u);
}

template <unsigned p_Flags = 0u, typename Document>
Result parse(Document& p_Document, const std::string& p_Text)
{
  return parse<p_Flags>(p_Document, p_Text.data(), p_Text.size());
}

// The parses of the engine's documents are compiled once, in the foundation: the programs call
// that copy instead of compiling the parser again.
extern template Result parse<0u, rapidjson::Document>(rapidjson::Document&, const char*, size_t);
extern template Result parse<rapidjson::kParseCommentsFlag, rapidjson::Document>(rapidjson::Document&, const char*,
                                                                                 size_t);
} // namespace Tessel::Foundation::JsonParse
