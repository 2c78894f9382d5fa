#pragma once
// The source the application module's log lines name.

namespace Vantrel
{
constexpr const char* kModuleSource = "plugin/src/VTApplicationModule";
} // namespace Vantrel
