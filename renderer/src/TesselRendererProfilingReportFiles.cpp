#include "TesselRendererProfilingReportManager.h"

#include "TesselRendererFoundationJsonParse.h"
#include "TesselRendererFoundationJSONHelper.h"
#include "TesselRendererImageFile.h"
#include "TesselRendererLogging.h"
#include "TesselRendererScreenshotManager.h"
#include "TesselRendererSettings.h"
#include "TesselRendererSettingsJson.h"
#include "platform/TesselRendererPlatformPath.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <system_error>

namespace Tessel::Renderer::ProfilingReportManager
{
namespace Internal
{
uint8_t g_ReportsLocation = 0u;
int32_t g_ReportDaysToLoad = 14;
Foundation::Vector<ProfilingReport> g_Reports;
Foundation::Vector<ProfilingReportGroup> g_ReportGroups;
} // namespace Internal

using namespace Internal;

namespace
{
constexpr const char* kReportExtension = ".profiling_report.json";
constexpr uint32_t kDefaultTargetFrameTimeBits = 0x41855555u;

bool readString(const Foundation::JsonValue& p_Object, const char* p_Key, const char*& p_Text)
{
  const auto member = p_Object.FindMember(p_Key);
  if (member == p_Object.MemberEnd() || !member->value.IsString())
    return false;
  p_Text = member->value.GetString();
  return true;
}

// "timings_cpu" / "timings_gpu": absent is empty; otherwise an array of {"name": string,
// "ms": number (absent reads 0)}.
bool readTimings(const Foundation::JsonValue& p_Object, const char* p_Key, ProfilingTimingMap& p_Map)
{
  const auto member = p_Object.FindMember(p_Key);
  if (member == p_Object.MemberEnd())
    return true;
  if (!member->value.IsArray())
    return false;
  for (const Foundation::JsonValue& timing : member->value.GetArray())
  {
    const char* name = nullptr;
    if (!timing.IsObject() || !readString(timing, "name", name))
      return false;
    float value = 0.0f;
    const auto ms = timing.FindMember("ms");
    if (ms != timing.MemberEnd())
    {
      if (!ms->value.IsNumber())
        return false;
      value = float(ms->value.GetDouble());
    }
    p_Map[Foundation::Name(name).m_Hash] = value;
  }
  return true;
}

void writeTimings(rapidjson::PrettyWriter<rapidjson::StringBuffer>& p_Writer, const char* p_Key, const ProfilingTimingMap& p_Map)
{
  p_Writer.Key(p_Key);
  p_Writer.StartArray();
  for (const auto& entry : p_Map)
  {
    p_Writer.StartObject();
    p_Writer.Key("name");
    p_Writer.String(Foundation::Name(entry.first).c_str());
    p_Writer.Key("ms");
    p_Writer.Double(double(entry.second));
    p_Writer.EndObject();
  }
  p_Writer.EndArray();
}

uint32_t combineHash(uint32_t p_Seed, uint32_t p_Value)
{
  return p_Seed ^ (p_Value + 0x9E3779B9u + (p_Seed << 6u) + (p_Seed >> 2u));
}

uint32_t getGroupKey(const ProfilingReport& p_Report)
{
  uint32_t key = combineHash(0u, p_Report.reportName.m_Hash);
  key = combineHash(key, p_Report.contextName.m_Hash);
  key = combineHash(key, p_Report.hostName.m_Hash);
  return combineHash(key, p_Report.platform.m_Hash);
}
} // namespace

Foundation::String getReportsDirectory()
{
  const Foundation::String directory =
      g_ReportsLocation == 1u ? Settings::profilingReportsRemoteDirectory : Settings::ms_WorkingDirectory + "profiling_reports/";
  return Foundation::String(Platform::getFullPathName(directory.c_str()).c_str());
}

Foundation::String getReportFileStem(const ProfilingReport& p_Report)
{
  char timestamp[32];
  snprintf(timestamp, sizeof(timestamp), "%llu", (unsigned long long)p_Report.timestamp);
  return Foundation::String(p_Report.reportName.c_str()) + "-" + p_Report.contextName.c_str() + "-" + timestamp;
}

bool writeReportFile(const char* p_Path, const ProfilingReport& p_Report)
{
  rapidjson::StringBuffer text;
  rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(text);
  writer.SetIndent(' ', 4u);
  writer.StartObject();
  writer.Key("host_name");
  writer.String(p_Report.hostName.c_str());
  writer.Key("platform");
  writer.String(p_Report.platform.c_str());
  writer.Key("report_name");
  writer.String(p_Report.reportName.c_str());
  writer.Key("context_name");
  writer.String(p_Report.contextName.c_str());
  writer.Key("timestamp");
  writer.Uint64(p_Report.timestamp);
  writer.Key("platform_target_frame_time_in_ms");
  writer.Double(double(p_Report.targetFrameTimeInMs));
  writer.Key("annotation");
  writer.String(p_Report.annotation.c_str());
  writeTimings(writer, "timings_cpu", p_Report.timingsCpu);
  writeTimings(writer, "timings_gpu", p_Report.timingsGpu);
  writer.EndObject();

  FILE* file = fopen(p_Path, "wb");
  if (file == nullptr)
    return false;
  bool written = fwrite(text.GetString(), 1u, text.GetSize(), file) == text.GetSize();
  written = fclose(file) == 0 && written;
  return written;
}

bool writeReport(const ProfilingReport& p_Report)
{
  const Foundation::String directory = getReportsDirectory();
  std::error_code ignored;
  std::filesystem::create_directories(directory.c_str(), ignored);
  const Foundation::String stem = directory + getReportFileStem(p_Report);
  ScreenshotManager::takeScreenshot(stem.c_str(), Foundation::ImageFileType::kJpg, false);
  const bool written = writeReportFile((stem + kReportExtension).c_str(), p_Report);
  if (!written)
    Logging::logMessage(Logging::kWarning, "Failed to write profiling report file '%s%s'!", stem.c_str(), kReportExtension);
  return written;
}

bool parseReport(const char* p_Text, size_t p_Size, const char* p_PathForMessages, ProfilingReport& p_Report)
{
  Foundation::JsonDocument document;
  if (!Foundation::JsonParse::parseFileText(p_PathForMessages, p_Text, p_Size, document,
                                            Foundation::JsonParse::Comments::kRefused))
    return false;

  p_Report.timingsCpu.clear();
  p_Report.timingsGpu.clear();
  p_Report.hostName = p_Report.platform = p_Report.reportName = p_Report.contextName = Foundation::Name();
  p_Report.timestamp = 0u;
  memcpy(&p_Report.targetFrameTimeInMs, &kDefaultTargetFrameTimeBits, sizeof(float));

  // A report from a shared directory is outside input: any member of the wrong type refuses it.
  const char* reportName = nullptr;
  const char* hostName = nullptr;
  const char* platform = nullptr;
  const char* contextName = nullptr;
  const char* annotation = nullptr;
  bool valid = document.IsObject() && readString(document, "report_name", reportName) &&
               readString(document, "host_name", hostName) && readString(document, "platform", platform) &&
               readString(document, "context_name", contextName) && readString(document, "annotation", annotation);
  if (valid)
  {
    const auto timestamp = document.FindMember("timestamp");
    if (timestamp != document.MemberEnd())
    {
      valid = timestamp->value.IsUint64();
      p_Report.timestamp = valid ? timestamp->value.GetUint64() : 0u;
    }
    const auto target = document.FindMember("platform_target_frame_time_in_ms");
    p_Report.targetFrameTimeInMs = 0.0f;
    if (valid && target != document.MemberEnd())
    {
      valid = target->value.IsNumber();
      p_Report.targetFrameTimeInMs = valid ? float(target->value.GetDouble()) : 0.0f;
    }
  }
  valid = valid && readTimings(document, "timings_cpu", p_Report.timingsCpu) &&
          readTimings(document, "timings_gpu", p_Report.timingsGpu);
  if (!valid)
  {
    Logging::logMessage(Logging::kWarning, "Skipping profiling report '%s': a member is missing or of the wrong type!",
                        p_PathForMessages);
    return false;
  }
  p_Report.reportName = Foundation::Name(reportName);
  p_Report.hostName = Foundation::Name(hostName);
  p_Report.platform = Foundation::Name(platform);
  p_Report.contextName = Foundation::Name(contextName);
  p_Report.annotation = annotation;
  return true;
}

bool loadReport(const char* p_Path, ProfilingReport& p_Report)
{
  Foundation::Vector<char> text;
  if (!Settings::Internal::readWholeFile(p_Path, text))
    return false;
  return parseReport(text.data(), text.size() - 1u, p_Path, p_Report);
}

uint64_t getTimestampFromFileName(const std::string& p_FileName)
{
  const size_t separator = p_FileName.find_last_of("\\/");
  const std::string name = separator == std::string::npos ? p_FileName : p_FileName.substr(separator + 1u);
  const size_t dash = name.rfind('-');
  const size_t start = dash == std::string::npos ? 0u : dash + 1u;
  const size_t dot = name.find('.');
  const size_t end = dot != std::string::npos && dot >= start ? dot : name.size();
  std::istringstream stream(name.substr(start, end - start));
  uint64_t timestamp = 0u;
  if (!(stream >> timestamp))
    return 0u;
  return timestamp;
}

void groupReports()
{
  g_ReportGroups.clear();
  Foundation::HashMap<uint32_t, uint32_t> groupByKey;
  Foundation::Vector<ProfilingReportGroup> groups;
  for (size_t i = 0u; i < g_Reports.size() && i <= 0xFFFFu; ++i)
  {
    const ProfilingReport& report = g_Reports[i];
    const auto found = groupByKey.emplace(getGroupKey(report), uint32_t(groups.size()));
    if (found.second)
      groups.emplace_back();
    ProfilingReportGroup& group = groups[found.first->second];
    group.reportName = report.reportName;
    group.contextName = report.contextName;
    group.hostName = report.hostName;
    group.platform = report.platform;
    group.targetFrameTimeInMs = report.targetFrameTimeInMs;
    group.showDetails = false;
    group.comparedReport = -1;
    group.reportIndices.push_back(uint16_t(i));
  }
  for (ProfilingReportGroup& group : groups)
  {
    std::stable_sort(group.reportIndices.begin(), group.reportIndices.end(),
                     [](uint16_t a, uint16_t b) { return g_Reports[a].timestamp > g_Reports[b].timestamp; });
    group.performanceIndexInMs = getPerformanceIndex(g_Reports[group.reportIndices[0]]);
    group.performanceIndexDifferenceInMs =
        group.reportIndices.size() >= 2u
            ? group.performanceIndexInMs - getPerformanceIndex(g_Reports[group.reportIndices[1]])
            : 0.0f;
    g_ReportGroups.push_back(std::move(group));
  }
  std::stable_sort(g_ReportGroups.begin(), g_ReportGroups.end(),
                   [](const ProfilingReportGroup& a, const ProfilingReportGroup& b) {
                     return a.performanceIndexInMs > b.performanceIndexInMs;
                   });
}

void loadReports(const Foundation::String& p_Directory)
{
  std::string directory = std::string(p_Directory.c_str()) + "/";
  for (size_t doubled = directory.find("//"); doubled != std::string::npos; doubled = directory.find("//"))
    directory.erase(doubled, 1u);

  Foundation::Vector<std::string> paths;
  std::error_code error;
  for (std::filesystem::directory_iterator it(directory, error), end; !error && it != end; it.increment(error))
  {
    const std::string fileName = it->path().filename().string();
    if (fileName.size() > strlen(kReportExtension) &&
        fileName.compare(fileName.size() - strlen(kReportExtension), std::string::npos, kReportExtension) == 0)
      paths.push_back(directory + fileName);
  }
  // The system's listing order is arbitrary; a name order makes equal timestamps load alike.
  std::sort(paths.begin(), paths.end());

  const uint64_t now = uint64_t(std::time(nullptr));
  const uint64_t window = uint64_t(int64_t(g_ReportDaysToLoad) * 86400);
  g_Reports.clear();
  g_ReportGroups.clear();
  for (const std::string& path : paths)
  {
    if (now - getTimestampFromFileName(path) >= window)
      continue;
    ProfilingReport report;
    if (loadReport(path.c_str(), report))
      g_Reports.push_back(std::move(report));
    else
      Logging::logMessage(Logging::kWarning, "Skipped unreadable profiling report '%s'!", path.c_str());
  }
  groupReports();
}
} // namespace Tessel::Renderer::ProfilingReportManager
