#include "TesselFoundationJsonUtil.h"

#include <cstdio>
#include <rapidjson/filereadstream.h>
#include <rapidjson/filewritestream.h>
#include <rapidjson/prettywriter.h>

namespace Tessel::Foundation
{
bool JsonUtil::loadFromFile(const char* p_Path, rapidjson::Document& p_Document)
{
  p_Document.SetNull();
  FILE* file = p_Path != nullptr ? std::fopen(p_Path, "rb") : nullptr;
  if (file == nullptr)
    return false;
  char buffer[65536];
  rapidjson::FileReadStream stream(file, buffer, sizeof(buffer));
  p_Document.ParseStream<rapidjson::kParseCommentsFlag>(stream);
  std::fclose(file);
  if (p_Document.HasParseError())
  {
    p_Document.SetNull();
    return false;
  }
  return true;
}

bool JsonUtil::writeToFile(const char* p_Path, const rapidjson::Value& p_Document)
{
  FILE* file = p_Path != nullptr ? std::fopen(p_Path, "wb") : nullptr;
  if (file == nullptr)
    return false;
  char buffer[65536];
  rapidjson::FileWriteStream stream(file, buffer, sizeof(buffer));
  rapidjson::PrettyWriter<rapidjson::FileWriteStream> writer(stream);
  bool written = p_Document.Accept(writer);
  stream.Flush();
  bool closed = std::fclose(file) == 0;
  return written && closed;
}
} // namespace Tessel::Foundation
