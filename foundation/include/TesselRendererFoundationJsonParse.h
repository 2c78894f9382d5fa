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

// Parses p_Size bytes of p_Text (comments allowed). On success p_Document holds the value and
// the result is true. Otherwise p_Document is null and p_Error says why: rapidjson's English
// text for a syntax error, or that the text nests deeper than p_MaxDepth.
bool parse(const char* p_Text, size_t p_Size, JsonDocument& p_Document, String& p_Error, uint32_t p_MaxDepth = kMaxDepth);
} // namespace Tessel::Renderer::Foundation::JsonParse
