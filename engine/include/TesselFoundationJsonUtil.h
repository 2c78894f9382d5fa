#pragma once
// JSON files through rapidjson.

#include <rapidjson/document.h>

namespace Tessel::Foundation
{
class JsonUtil
{
public:
  // Parses the file (comments allowed) into the document; false when the file cannot be
  // read or does not parse, the document then holds null.
  static bool loadFromFile(const char* p_Path, rapidjson::Document& p_Document);
  // Writes the document pretty-printed; false when the file cannot be written.
  static bool writeToFile(const char* p_Path, const rapidjson::Value& p_Document);
};
} // namespace Tessel::Foundation
