/*
 * Loads JSON from files and memory into rapidjson documents, writes it back, and converts Variants
 * to and from JSON values. One loadFromFile overload parses on each call; the other, which can
 * report a reason, first asks a process-wide cache for a document made from the same text. One
 * writeToFile overload writes straight to the path, and the other uses it to fill a temporary file
 * that then replaces the target. In the conversions the type held by the Variant chooses the JSON
 * form, and floats that JSON cannot express as numbers travel as strings.
 */
#include "TesselFoundationJsonUtil.h"

#include "TesselFoundationWholeFile.h"
#include "TesselFoundationJsonParse.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <rapidjson/filewritestream.h>
#include <rapidjson/prettywriter.h>

namespace Tessel::Foundation
{
namespace
{
constexpr unsigned kParseFlags = rapidjson::kParseCommentsFlag;

// Reasons are optional throughout: a null p_Reason simply drops the text.
void setReason(std::string* p_Reason, const std::string& p_Text)
{
  if (p_Reason != nullptr)
    *p_Reason = p_Text;
}

// The engine's JSON files (levels, sheets, data managers) are far smaller.
constexpr uint64_t kMaxJsonFileSize = 0x10000000u;

// The file's bytes; false when it is missing, not a regular file, larger than the limit or
// unreadable, p_Reason saying which.
bool readFile(const char* p_Path, std::string& p_Text, std::string* p_Reason = nullptr)
{
  const WholeFile file = readWholeFile(p_Path, kMaxJsonFileSize, p_Text);
  if (!file.read() && p_Reason != nullptr)
    *p_Reason = file.missing() ? "it cannot be read" : file.reason;
  return file.read();
}

// Files are parsed from their first byte: a leading byte-order mark is not skipped.
JsonParse::Result parseFileText(rapidjson::Document& p_Document, const std::string& p_Text)
{
  return JsonParse::Detail::parseBounded<kParseFlags, false>(p_Document, p_Text.data(), p_Text.size());
}

// The documents of the files parsed so far, by path, with the text each was parsed from. A
// game makes its states, and reads their UI sheets, again and again within one process; a file
// that holds the same text again is given a copy of its document instead of a new parse. The
// whole text is compared, not the file's size and time, so a file rewritten within one tick of
// the file system's clock is parsed anew. A file that does not parse is not kept: it is parsed,
// and refused, on every load.
class ParsedFiles
{
public:
  // Copies the document kept for the path into p_Document when the file held p_Text then.
  bool copy(const char* p_Path, const std::string& p_Text, rapidjson::Document& p_Document, std::string& p_Reason)
  {
    // The shared pointer keeps the entry alive once the lock is released, so the deep copy below
    // does not hold up other loads, even when keep or forget drops the entry from the map
    // meanwhile.
    std::shared_ptr<const Entry> entry;
    {
      std::lock_guard<std::mutex> guard(m_Lock);
      auto found = m_Files.find(p_Path);
      if (found == m_Files.end() || found->second->text != p_Text)
        return false;
      entry = found->second;
    }
    // A fresh document takes the copy and is swapped in, so p_Document's parser state is the
    // one a successful parse leaves.
    rapidjson::Document copy;
    // The copy has its nodes in its own allocator, so the caller may change the loaded document
    // without touching the kept one.
    copy.CopyFrom(entry->document, copy.GetAllocator());
    p_Document.Swap(copy);
    p_Reason = entry->reason;
    return true;
  }
  // Builds the whole entry, deep copy included, before taking the lock. Storing it replaces the
  // path's earlier entry; a copy already under way finishes from the old one through its shared
  // pointer.
  void keep(const char* p_Path, std::string p_Text, const rapidjson::Document& p_Document, const std::string& p_Reason)
  {
    auto entry = std::make_shared<Entry>();
    entry->text = std::move(p_Text);
    entry->document.CopyFrom(p_Document, entry->document.GetAllocator());
    entry->reason = p_Reason;
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Files[p_Path] = std::move(entry);
  }
  // Drops the document of a path whose present text no longer parses. A path that was never kept
  // is no error.
  void forget(const char* p_Path)
  {
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Files.erase(p_Path);
  }

private:
  // An entry is not changed once it is in the map, which holds it as const; this is what lets copy
  // read it outside the lock.
  struct Entry
  {
    std::string text;
    rapidjson::Document document;
    std::string reason;
  };
  std::mutex m_Lock;
  // The key is the path as the caller spells it, so two spellings of one file have an entry each.
  // Entries stay until forget removes them or keep replaces them.
  std::unordered_map<std::string, std::shared_ptr<const Entry>> m_Files;
};

ParsedFiles& parsedFiles()
{
  static ParsedFiles s_Files;
  return s_Files;
}
} // namespace

// Parses on each call, without looking in the cache or adding to it. On any failure p_Document is
// left null, so no half-parsed content reaches the caller.
bool JsonUtil::loadFromFile(const char* p_Path, rapidjson::Document& p_Document)
{
  p_Document.SetNull();
  std::string text;
  if (!readFile(p_Path, text))
    return false;
  const JsonParse::Result result = parseFileText(p_Document, text);
  if (!result)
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
  // With rapidjson's default write flags, Accept stops and returns false at a NaN or infinite
  // double; values made by floatToJson do not run into this, as it stores those as strings.
  bool written = p_Document.Accept(writer);
  // The stream gathers output in the local 64 KiB buffer, which must reach the FILE before it is
  // closed. fclose then writes out what the C library still holds, so its failure counts as a
  // failed write too. The file is closed even when Accept failed.
  stream.Flush();
  bool closed = std::fclose(file) == 0;
  return written && closed;
}
} // namespace Tessel::Foundation

#include "TesselFoundationStringUtil.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <unistd.h>

namespace Tessel::Foundation
{
namespace
{
// JSON has no number for NaN or the infinities, so these become the strings "nan", "inf" and
// "-inf", which floatFromJson accepts. A NaN's sign and payload are lost: it comes back as a plain
// quiet NaN. Finite values widen to double exactly.
void floatToJson(float p_Value, rapidjson::Value::AllocatorType& p_Allocator, rapidjson::Value& p_Out)
{
  if (std::isfinite(p_Value))
  {
    p_Out.SetDouble(static_cast<double>(p_Value));
    return;
  }
  const char* text = std::isnan(p_Value) ? "nan" : (p_Value > 0.0f ? "inf" : "-inf");
  p_Out.SetString(text, p_Allocator);
}

// Accepts any JSON number or one of the three strings of floatToJson, matched exactly: "Inf" or
// "+inf" is refused. p_Out is written only on success.
bool floatFromJson(const rapidjson::Value& p_Value, float& p_Out)
{
  if (p_Value.IsNumber())
  {
    const double value = p_Value.GetDouble();
    const double limit = static_cast<double>(std::numeric_limits<float>::max());
    // Casting a double beyond float's range is undefined behaviour, so such values are turned into
    // infinities first: 1e39 is above the largest float, about 3.4e38, and loads as infinity,
    // -1e39 as minus infinity.
    if (value > limit)
      p_Out = std::numeric_limits<float>::infinity();
    else if (value < -limit)
      p_Out = -std::numeric_limits<float>::infinity();
    else
      p_Out = static_cast<float>(value);
    return true;
  }
  if (!p_Value.IsString())
    return false;
  const std::string text(p_Value.GetString(), p_Value.GetStringLength());
  if (text == "inf")
    p_Out = std::numeric_limits<float>::infinity();
  else if (text == "-inf")
    p_Out = -std::numeric_limits<float>::infinity();
  else if (text == "nan")
    p_Out = std::numeric_limits<float>::quiet_NaN();
  else
    return false;
  return true;
}

void floatsToJson(const float* p_Values, uint32_t p_Count, rapidjson::Value::AllocatorType& p_Allocator,
                  rapidjson::Value& p_Out)
{
  p_Out.SetArray();
  for (uint32_t i = 0u; i < p_Count; ++i)
  {
    rapidjson::Value element;
    floatToJson(p_Values[i], p_Allocator, element);
    // PushBack moves the element into the array and leaves the local value null, which is why each
    // turn starts with a fresh one.
    p_Out.PushBack(element, p_Allocator);
  }
}

bool floatsFromJson(const rapidjson::Value& p_Value, float* p_Values, uint32_t p_Count)
{
  // The length must match exactly: an array of three numbers is refused for a Vector2 as well as
  // for a Vector4.
  if (!p_Value.IsArray() || p_Value.Size() != p_Count)
    return false;
  // The elements are gathered here first, so p_Values stays untouched when a later one is refused.
  // The array's size limits p_Count to 4; a larger type needs it enlarged, here and in
  // readJsonFloats.
  float values[4] = {};
  for (uint32_t i = 0u; i < p_Count; ++i)
    if (!floatFromJson(p_Value[i], values[i]))
      return false;
  for (uint32_t i = 0u; i < p_Count; ++i)
    p_Values[i] = values[i];
  return true;
}

// An unsigned number within T's range into the variant.
template <typename T>
bool readUnsigned(const rapidjson::Value& p_Value, Variant& p_Variant)
{
  // The range is checked before the cast, which would otherwise wrap: for uint8_t, 255 is accepted
  // and 256 refused instead of becoming 0. IsUint64 already rules out negative numbers and numbers
  // parsed as doubles, such as 3.0.
  if (!p_Value.IsUint64() || p_Value.GetUint64() > static_cast<uint64_t>(std::numeric_limits<T>::max()))
    return false;
  p_Variant = Variant(static_cast<T>(p_Value.GetUint64()));
  return true;
}

// A vector of N floats into the variant, built by p_Make from the floats read.
template <uint32_t N, typename Make>
bool readJsonFloats(const rapidjson::Value& p_Value, Variant& p_Variant, Make p_Make)
{
  float values[4] = {};
  if (!floatsFromJson(p_Value, values, N))
    return false;
  p_Variant = Variant(p_Make(values));
  return true;
}
} // namespace

// The file is read from disk on every load, since the cache is matched by its text; a hit saves
// only the parse. A hit also returns the reason that was kept with the document, so the caller
// gets the same answer as from the first parse.
bool JsonUtil::loadFromFile(rapidjson::Document& p_Document, const char* p_Path, std::string* p_Reason)
{
  p_Document.SetNull();
  std::string text;
  std::string unread;
  if (!readFile(p_Path, text, &unread))
  {
    setReason(p_Reason, unread);
    return false;
  }
  std::string reason;
  if (parsedFiles().copy(p_Path, text, p_Document, reason))
  {
    setReason(p_Reason, reason);
    return true;
  }
  const JsonParse::Result result = parseFileText(p_Document, text);
  // The reason is passed on after a successful parse as well, so a caller has to judge success by
  // the return value and not by this text.
  setReason(p_Reason, result.reason());
  // The cache takes its own copy of the document, so later changes the caller makes to p_Document
  // do not show up in the next load. The text is moved, being of no further use here.
  if (result.ok())
    parsedFiles().keep(p_Path, std::move(text), p_Document, result.reason());
  else
    parsedFiles().forget(p_Path);
  return result.ok();
}

bool JsonUtil::loadFromMemory(const char* p_Text, size_t p_Size, rapidjson::Document& p_Document, std::string* p_Reason)
{
  p_Document.SetNull();
  if (p_Text == nullptr)
  {
    setReason(p_Reason, "there is no text");
    return false;
  }
  const JsonParse::Result result = JsonParse::parse<kParseFlags>(p_Document, p_Text, p_Size);
  setReason(p_Reason, result.reason());
  return result.ok();
}

bool JsonUtil::writeToFile(const rapidjson::Value& p_Document, const char* p_Path, uint32_t p_FileFormat,
                           uint32_t p_WriteFlags)
{
  (void)p_FileFormat;
  (void)p_WriteFlags;
  if (p_Path == nullptr)
    return false;
  // The temporary lies beside the target so that rename stays within one file system and replaces
  // the target in one step: a reader finds either the old content or the new, not a part. The
  // process id keeps two processes from sharing a temporary: process 812 writes "a.json" through
  // "a.json.tmp812".
  const std::string temporary = std::string(p_Path) + ".tmp" + std::to_string(static_cast<long>(getpid()));
  if (!writeToFile(temporary.c_str(), p_Document))
  {
    // A failed write leaves the target as it was, and the partial temporary is removed.
    std::remove(temporary.c_str());
    return false;
  }
  if (std::rename(temporary.c_str(), p_Path) != 0)
  {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

void JsonUtil::toJsonValue(rapidjson::Value::AllocatorType& p_Allocator, const Variant& p_Variant,
                           rapidjson::Value& p_Value)
{
  // The small unsigned types are widened to a plain JSON number, so the JSON does not tell UChar
  // from UInt; the reader needs the type from elsewhere.
  switch (p_Variant.getType())
  {
  case VariantType::Bool: p_Value.SetBool(p_Variant.get<bool>()); break;
  case VariantType::Int: p_Value.SetInt(p_Variant.get<int32_t>()); break;
  case VariantType::UInt: p_Value.SetUint(p_Variant.get<uint32_t>()); break;
  case VariantType::UChar: p_Value.SetUint(p_Variant.get<uint8_t>()); break;
  case VariantType::UShort: p_Value.SetUint(p_Variant.get<uint16_t>()); break;
  case VariantType::UInt64: p_Value.SetUint64(p_Variant.get<uint64_t>()); break;
  case VariantType::Float: floatToJson(p_Variant.get<float>(), p_Allocator, p_Value); break;
  case VariantType::Name:
  {
    StringStream stream;
    // The cast selects the writing side of the & operator; fromJsonValue reads a name back through
    // the istream side.
    static_cast<std::ostream&>(stream) & p_Variant.get<Name32>();
    const String text = stream.str();
    p_Value.SetString(text.c_str(), static_cast<rapidjson::SizeType>(text.size()), p_Allocator);
    break;
  }
  case VariantType::String:
  {
    const String text = p_Variant.get<String>();
    // Passing the allocator makes SetString copy the characters, which is needed because text ends
    // with this case.
    p_Value.SetString(text.c_str(), static_cast<rapidjson::SizeType>(text.size()), p_Allocator);
    break;
  }
  case VariantType::Vector2:
  {
    const glm::vec2 value = p_Variant.get<glm::vec2>();
    // Reads the vector as an array from x on, relying on its components lying one after another in
    // memory.
    floatsToJson(&value.x, 2u, p_Allocator, p_Value);
    break;
  }
  case VariantType::Vector3:
  {
    const glm::vec3 value = p_Variant.get<glm::vec3>();
    floatsToJson(&value.x, 3u, p_Allocator, p_Value);
    break;
  }
  case VariantType::Vector4:
  {
    const glm::vec4 value = p_Variant.get<glm::vec4>();
    floatsToJson(&value.x, 4u, p_Allocator, p_Value);
    break;
  }
  case VariantType::Quaternion:
  {
    const glm::quat value = p_Variant.get<glm::quat>();
    // The components are listed by hand, which fixes the JSON order as x, y, z, w whatever the
    // quaternion's layout in memory; the identity is [0, 0, 0, 1].
    const float values[4] = {value.x, value.y, value.z, value.w};
    floatsToJson(values, 4u, p_Allocator, p_Value);
    break;
  }
  case VariantType::Color:
  {
    const Math2::Color value = p_Variant.get<Math2::Color>();
    const float values[4] = {value.r, value.g, value.b, value.a};
    floatsToJson(values, 4u, p_Allocator, p_Value);
    break;
  }
  // A type without a case becomes null, and fromJsonValue refuses to read such a type.
  default: p_Value.SetNull(); break;
  }
}

// Wraps the value with its type's name, as in {"Type": "UInt", "Value": 7}, so the type can be
// told from the JSON alone; the bare form of toJsonValue does not carry it.
void JsonUtil::toJsonValue_Variant(rapidjson::Value::AllocatorType& p_Allocator, const Variant& p_Variant,
                                   rapidjson::Value& p_Value)
{
  // Indexed by the numeric value of VariantType, so the order must follow that enum. A new type
  // needs its name here and a higher limit in the check below; until then it is written as "None".
  static const char* const kTypeNames[] = {"None",   "Bool",    "Int",     "UInt",       "Float",
                                           "Name32", "String",  "Vector2", "Vector3",    "Vector4",
                                           "Quaternion", "UChar", "UShort", "UInt64", "Color"};
  const uint32_t type = static_cast<uint32_t>(p_Variant.getType());
  rapidjson::Value inner;
  toJsonValue(p_Allocator, p_Variant, inner);
  p_Value.SetObject();
  p_Value.AddMember("Type", rapidjson::Value(type < 15u ? kTypeNames[type] : "None", p_Allocator), p_Allocator);
  p_Value.AddMember("Value", inner, p_Allocator);
}

// The type p_Variant already holds decides which JSON is accepted, so the caller must give it a
// value of the wanted type beforehand. On false it keeps its old value, as each case assigns only
// after its checks.
bool JsonUtil::fromJsonValue(const rapidjson::Value& p_Value, Variant& p_Variant)
{
  switch (p_Variant.getType())
  {
  case VariantType::Bool:
    if (!p_Value.IsBool())
      return false;
    p_Variant = Variant(p_Value.GetBool());
    return true;
  case VariantType::Int:
    if (!p_Value.IsInt())
      return false;
    p_Variant = Variant(static_cast<int32_t>(p_Value.GetInt()));
    return true;
  case VariantType::UInt: return readUnsigned<uint32_t>(p_Value, p_Variant);
  case VariantType::UChar: return readUnsigned<uint8_t>(p_Value, p_Variant);
  case VariantType::UShort: return readUnsigned<uint16_t>(p_Value, p_Variant);
  case VariantType::UInt64:
    if (!p_Value.IsUint64())
      return false;
    p_Variant = Variant(static_cast<uint64_t>(p_Value.GetUint64()));
    return true;
  case VariantType::Float:
  {
    float value = 0.0f;
    if (!floatFromJson(p_Value, value))
      return false;
    p_Variant = Variant(value);
    return true;
  }
  case VariantType::Name:
  {
    if (!p_Value.IsString())
      return false;
    Name32 name;
    StringStream stream;
    static_cast<std::ostream&>(stream) & String(p_Value.GetString(), p_Value.GetStringLength());
    stream.seekg(0);
    static_cast<std::istream&>(stream) & name;
    // An empty string gives the default Name32, whatever the stream left in name.
    p_Variant = Variant(p_Value.GetStringLength() == 0u ? Name32() : name);
    return true;
  }
  case VariantType::String:
    if (!p_Value.IsString())
      return false;
    p_Variant = Variant(String(p_Value.GetString(), p_Value.GetStringLength()));
    return true;
  case VariantType::Vector2:
    return readJsonFloats<2u>(p_Value, p_Variant, [](const float* v) { return glm::vec2(v[0], v[1]); });
  case VariantType::Vector3:
    return readJsonFloats<3u>(p_Value, p_Variant, [](const float* v) { return glm::vec3(v[0], v[1], v[2]); });
  case VariantType::Vector4:
    return readJsonFloats<4u>(p_Value, p_Variant, [](const float* v) { return glm::vec4(v[0], v[1], v[2], v[3]); });
  case VariantType::Quaternion:
    // The constructor takes w first while the array has it last: [0, 0, 0, 1] becomes quat(1, 0,
    // 0, 0), the identity.
    return readJsonFloats<4u>(p_Value, p_Variant, [](const float* v) { return glm::quat(v[3], v[0], v[1], v[2]); });
  case VariantType::Color:
    return readJsonFloats<4u>(p_Value, p_Variant,
                                        [](const float* v) { return Math2::Color{v[0], v[1], v[2], v[3]}; });
  default: return false;
  }
}

// Has to agree with the cases that use floatsToJson in toJsonValue and readJsonFloats in
// fromJsonValue: a new type stored as an array belongs in all three.
bool JsonUtil::isVariantTypeStoredAsArray(VariantType p_Type)
{
  return p_Type == VariantType::Vector2 || p_Type == VariantType::Vector3 || p_Type == VariantType::Vector4 ||
         p_Type == VariantType::Quaternion || p_Type == VariantType::Color;
}
} // namespace Tessel::Foundation
