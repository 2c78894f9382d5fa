/*
 * Installs a static handler while a recorder lives and puts the earlier one back on destruction.
 * The handler has no object to write to, so reports go into one list that all recorders share.
 */
#pragma once
// Collects the engine's fatal assertion reports for the length of a test.

#include "TesselFoundationAssert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TesselEngineTest
{
class AssertionRecorder
{
public:
  // Clearing drops what an earlier test left, but also what an outer recorder still alive has
  // gathered.
  AssertionRecorder() { m_Previous = Tessel::Foundation::Assert::setFatalAssertionHandler(&record); reports().clear(); }
  ~AssertionRecorder() { Tessel::Foundation::Assert::setFatalAssertionHandler(m_Previous); }

  static std::vector<Tessel::Foundation::Assert::FatalAssertionReport>& reports()
  {
    static std::vector<Tessel::Foundation::Assert::FatalAssertionReport> s_Reports;
    return s_Reports;
  }
  size_t count() const { return reports().size(); }
  std::vector<std::string> messages() const
  {
    std::vector<std::string> result;
    for (const auto& report : reports())
      result.push_back(report.message);
    return result;
  }
  // Needs at least one report, as back on an empty vector is undefined; assert the count first.
  const Tessel::Foundation::Assert::FatalAssertionReport& last() const { return reports().back(); }

private:
  static void record(const Tessel::Foundation::Assert::FatalAssertionReport& p_Report) { reports().push_back(p_Report); }

  Tessel::Foundation::Assert::FatalAssertionHandler m_Previous = nullptr;
};
} // namespace TesselEngineTest
