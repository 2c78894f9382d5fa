#pragma once
// Loads a JSON text as the data's skills, as the skill data file would be, and gives back the
// lines the load logged.

#include "TesselCoreLog.h"
#include "TesselCoreSkillLibrary.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

namespace TesselEngineTest
{
inline std::vector<std::string> loadSkillText(const std::string& p_Json)
{
  rapidjson::Document document;
  document.Parse(p_Json.c_str());
  EXPECT_FALSE(document.HasParseError()) << p_Json;
  std::vector<std::string> reports;
  auto previous = Tessel::Core::LogManager::getDefaultLog()->setListener(
      [&reports](const Tessel::Core::LogEntry& p_Entry) { reports.emplace_back(p_Entry.text.c_str()); });
  Tessel::Core::SkillLibrary::load(document, "skills.bin");
  Tessel::Core::LogManager::getDefaultLog()->setListener(previous);
  return reports;
}
} // namespace TesselEngineTest
