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

// Passes an input stream through, counting the brackets outside strings and comments; past the
// bound it ends the input, which leaves the parser with an unclosed array or object: an error.
template <typename Inner>
class DepthBoundedStream
{
public:
  using Ch = typename Inner::Ch;

  explicit DepthBoundedStream(Inner& p_Inner) : m_Inner(p_Inner) {}

  Ch Peek() const { return m_TooDeep ? Ch('\0') : m_Inner.Peek(); }
  Ch Take()
  {
    if (m_TooDeep)
      return Ch('\0');
    const Ch c = m_Inner.Take();
    observe(c);
    return c;
  }
  size_t Tell() const { return m_Inner.Tell(); }
  bool tooDeep() const { return m_TooDeep; }

  // Input only.
  void Put(Ch) {}
  void Flush() {}
  Ch* PutBegin() { return nullptr; }
  size_t PutEnd(Ch*) { return 0u; }

private:
  enum class State : uint8_t
  {
    Value,
    String,
    StringEscape,
    Slash,
    LineComment,
    BlockComment,
    BlockCommentStar
  };

  void observe(Ch p_Char)
  {
    switch (m_State)
    {
    case State::String:
      m_State = p_Char == '\\' ? State::StringEscape : (p_Char == '"' ? State::Value : State::String);
      return;
    case State::StringEscape: m_State = State::String; return;
    case State::Slash:
      if (p_Char == '/' || p_Char == '*')
      {
        m_State = p_Char == '/' ? State::LineComment : State::BlockComment;
        return;
      }
      m_State = State::Value;
      break;
    case State::LineComment:
      if (p_Char == '\n')
        m_State = State::Value;
      return;
    case State::BlockComment:
      if (p_Char == '*')
        m_State = State::BlockCommentStar;
      return;
    case State::BlockCommentStar:
      m_State = p_Char == '/' ? State::Value : (p_Char == '*' ? State::BlockCommentStar : State::BlockComment);
      return;
    case State::Value: break;
    }
    if (p_Char == '"')
      m_State = State::String;
    else if (p_Char == '/')
      m_State = State::Slash;
    else if (p_Char == '[' || p_Char == '{')
      m_TooDeep = ++m_Depth > kMaxDepth;
    else if ((p_Char == ']' || p_Char == '}') && m_Depth > 0u)
      --m_Depth;
  }

  Inner& m_Inner;
  uint32_t m_Depth = 0u;
  State m_State = State::Value;
  bool m_TooDeep = false;
};

// Parses the stream into the document (p_Flags add to iterative parsing, e.g. comments).
template <unsigned p_Flags = 0u, typename Document, typename Stream>
Result parseStream(Document& p_Document, Stream& p_Stream)
{
  DepthBoundedStream<Stream> bounded(p_Stream);
  p_Document.template ParseStream<p_Flags | rapidjson::kParseIterativeFlag>(bounded);
  Result result;
  result.code = p_Document.GetParseError();
  result.offset = p_Document.GetErrorOffset();
  result.tooDeep = bounded.tooDeep();
  return result;
}

// Parses p_Size bytes of UTF-8 text (a leading byte-order mark is skipped).
template <unsigned p_Flags = 0u, typename Document>
Result parse(Document& p_Document, const char* p_Text, size_t p_Size)
{
  rapidjson::MemoryStream memory(p_Text != nullptr ? p_Text : "", p_Text != nullptr ? p_Size : 0u);
  rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> text(memory);
  return parseStream<p_Flags>(p_Document, text);
}

template <unsigned p_Flags = 0u, typename Document>
Result parse(Document& p_Document, const std::string& p_Text)
{
  return parse<p_Flags>(p_Document, p_Text.data(), p_Text.size());
}
} // namespace Tessel::Foundation::JsonParse
