#pragma once
// JSON files through rapidjson, and the JSON form of variants.
//
// JSON form of each variant type (read back exactly by fromJsonValue):
// - Bool: true/false. Int, UInt, UChar, UShort, UInt64: a number (a reader refuses values
//   outside the type's range and non-integral numbers).
// - Float: a number; a non-finite float is the text "inf", "-inf" or "nan".
// - Name: its text as the foundation's operator& writes it (a hash without text as "0x" and
//   eight hexadecimal digits). String: the text.
// - Vector2/3/4, Quaternion (x, y, z, w), Color (r, g, b, a): arrays of such floats; these
//   are the types stored as arrays.

#include "TesselFoundationVariant.h"

#include <cstddef>
#include <cstdint>
#include <rapidjson/document.h>
#include <string>

namespace Tessel::Foundation
{
class JsonUtil
{
public:
  // Parses the file (comments allowed, no deeper than JsonParse::kMaxDepth) into the document;
  // false when the file cannot be read or does not parse, the document then holds null.
  static bool loadFromFile(const char* p_Path, rapidjson::Document& p_Document);
  // The same, keeping the parser's state: after a file that does not parse the document
  // reports the parse error (HasParseError, GetParseError); a file that cannot be opened
  // leaves a null document without a parse error. p_Reason, when given, receives why the
  // file was refused (JsonParse::Result::reason, or "it cannot be read").
  static bool loadFromFile(rapidjson::Document& p_Document, const char* p_Path, std::string* p_Reason = nullptr);
  // Parses p_Size bytes of text read elsewhere (a package's file) the way the files are parsed;
  // false when they do not parse, the document then reports the parse error.
  static bool loadFromMemory(const char* p_Text, size_t p_Size, rapidjson::Document& p_Document,
                             std::string* p_Reason = nullptr);
  // Writes the document pretty-printed; false when the file cannot be written.
  static bool writeToFile(const char* p_Path, const rapidjson::Value& p_Document);
  // File format 1 is pretty-printed UTF-8 with four-space indentation; write flags 0 select
  // nothing further. Written to a temporary file next to the path and renamed over it, so
  // a failed write leaves the earlier file as it was.
  static bool writeToFile(const rapidjson::Value& p_Document, const char* p_Path, uint32_t p_FileFormat,
                          uint32_t p_WriteFlags);

  static void toJsonValue(rapidjson::Value::AllocatorType& p_Allocator, const Variant& p_Variant,
                          rapidjson::Value& p_Value);
  // An object with the type's text under "Type" and the value's JSON form under "Value".
  static void toJsonValue_Variant(rapidjson::Value::AllocatorType& p_Allocator, const Variant& p_Variant,
                                  rapidjson::Value& p_Value);
  // Reads the value into the variant's preset type; false (variant unchanged) when the JSON
  // value does not have that type's form.
  static bool fromJsonValue(const rapidjson::Value& p_Value, Variant& p_Variant);
  static bool isVariantTypeStoredAsArray(VariantType p_Type);
};
} // namespace Tessel::Foundation
