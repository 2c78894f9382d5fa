#pragma once
// The renderer's settings as a test found them, put back when the test ends: the process's
// current directory, the settings' working directory, the general and quality settings and the
// parsed settings document. A test that loads settings files from its own directory would
// otherwise leave the next test reading them.

#include "TesselRendererSettings.h"

#include <filesystem>
#include <string>

namespace Tessel::Renderer::Testing
{
class ScopedSettings
{
public:
  ScopedSettings()
      : m_CurrentDirectory(std::filesystem::current_path()),
        m_WorkingDirectory(Settings::ms_WorkingDirectory.c_str()),
        m_General(Settings::ms_GeneralSettings),
        m_Quality(Settings::ms_QualitySettings)
  {
    m_Document.CopyFrom(Settings::ms_SettingsDocument, m_Document.GetAllocator());
  }
  ~ScopedSettings()
  {
    std::error_code ignored;
    std::filesystem::current_path(m_CurrentDirectory, ignored);
    Settings::setWorkingDirectory(m_WorkingDirectory.c_str());
    Settings::ms_GeneralSettings = m_General;
    Settings::ms_QualitySettings = m_Quality;
    Settings::ms_SettingsDocument.CopyFrom(m_Document, Settings::ms_SettingsDocument.GetAllocator());
  }
  ScopedSettings(const ScopedSettings&) = delete;
  ScopedSettings& operator=(const ScopedSettings&) = delete;

  // The current directory the test started in.
  const std::filesystem::path& startDirectory() const { return m_CurrentDirectory; }

private:
  std::filesystem::path m_CurrentDirectory;
  std::string m_WorkingDirectory;
  Settings::GeneralSettings m_General;
  Settings::QualitySettings m_Quality;
  Settings::SettingsDocument m_Document;
};
} // namespace Tessel::Renderer::Testing
