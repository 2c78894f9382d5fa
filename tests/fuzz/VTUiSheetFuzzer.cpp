// libFuzzer target: UI sheets (the JSON shape trees of the 2D and 3D UI). A sheet is either
// refused with the file name and the JSON path of its fault, or read into a shape tree that
// the writer gives back in the same form: reading what was written yields the same text.

#include "TesselFoundationAssert.h"
#include "TesselUI3DSheetReader.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

namespace
{
using namespace Tessel::UI3D;

void onFatalAssertion(const Tessel::Foundation::Assert::FatalAssertionReport& p_Report)
{
  std::fprintf(stderr, "fatal assertion while reading a sheet: %s (%s:%d, %s)\n", p_Report.message.c_str(), p_Report.file,
               p_Report.line, p_Report.function.c_str());
  std::abort();
}

void check(bool p_Condition, const char* p_What)
{
  if (!p_Condition)
  {
    std::fprintf(stderr, "sheet: %s\n", p_What);
    std::abort();
  }
}

std::string written(const Shape& p_Shape)
{
  rapidjson::Document document;
  SheetReader::write(p_Shape, document, document.GetAllocator());
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  document.Accept(writer);
  return buffer.GetString();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_Data, size_t p_Size)
{
  // The engine's log writes each refused input's lines to the standard error stream: under
  // fuzzing the stream is quiet (a failed check still reports through its own writes).
  static std::ostream* const s_Quiet = (std::cerr.rdbuf(nullptr), &std::cerr);
  (void)s_Quiet;
  static const bool s_Installed = (Tessel::Foundation::Assert::setFatalAssertionHandler(&onFatalAssertion), true);
  (void)s_Installed;

  const Tessel::Foundation::String name("fuzz.sheet.json");
  Tessel::Foundation::String error;
  std::unique_ptr<Shape> shape(SheetReader::readText(reinterpret_cast<const char*>(p_Data), p_Size, name, error));
  if (shape == nullptr)
  {
    check(error.rfind("fuzz.sheet.json: /", 0u) == 0u, "a refusal names the file and a JSON path");
    return 0;
  }
  check(error.empty(), "an accepted sheet has an error");
  const std::string first = written(*shape);
  std::unique_ptr<Shape> again(SheetReader::readText(first.data(), first.size(), name, error));
  check(again != nullptr, "a written sheet is refused");
  check(written(*again) == first, "a written sheet reads back differently");
  return 0;
}
