#pragma once
// Parsing JSON text that the renderer does not control (files on disk), without deep recursion:
// rapidjson's iterative parser keeps its state on the heap, and a nesting bound refuses a
// document deeper than any the renderer writes, before it costs more than a small heap stack.

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererFoundationJSONHelper.h"

#include <cstddef>
#include <cstdint>

namespace Tessel::Renderer::Foundation::JsonParse
{
// Objects and arrays inside each other; the renderer's own files nest a handful of levels.
constexpr uint32_t kMaxDepth = 256u;

// Hand-written configuration files may carry comments; some files (render steps) take none.
enum class Comments : uint8_t
{
  kAllowed,
  kRefused,
};

// Why a text was refused: rapidjson's English text for a syntax error, or that the text nests
// deeper than the bound; and the byte offset it was met at.
struct Refusal
{
  String reason;
  size_t offset = 0u;
};

// Parses p_Size bytes of p_Text. On success p_Document holds the value and the result is true.
// Otherwise p_Document is null and p_Refusal says why.
bool parse(const char* p_Text, size_t p_Size, JsonDocument& p_Document, Comments p_Comments, Refusal& p_Refusal,
           uint32_t p_MaxDepth = kMaxDepth);
// The same with comments allowed and only the reason kept.
bool parse(const char* p_Text, size_t p_Size, JsonDocument& p_Document, String& p_Error, uint32_t p_MaxDepth = kMaxDepth);

// Parses the text of the file p_Path as parse does; a refused text gets the one warning
// "Failed parsing JSON document '<path>'. Received error: '<reason>'", and p_Refusal, when
// given, the reason and offset for the reader's own message.
bool parseFileText(const char* p_Path, const char* p_Text, size_t p_Size, JsonDocument& p_Document, Comments p_Comments,
                   Refusal* p_Refusal = nullptr);
} // namespace Tessel::Renderer::Foundation::JsonParse
