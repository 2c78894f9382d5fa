/*
 * Stands in for the system's accessibility calls: each function names its call in the transcript,
 * and the reads also clear two bits in the caller's record.
 */
#include "VantrelPlatformAccessibility.h"

#include "TesselCoreCallTranscript.h"

namespace Vantrel::Platform
{
using Tessel::Core::CallTranscript;

void readStickyKeys(StickyKeys& p_Record)
{
  CallTranscript::record("SystemParametersInfo SPI_GETSTICKYKEYS 8");
  // Other bits and fields stay as the caller passed them: flags 0xD become 0x1.
  p_Record.flags &= ~(kHotKeyActive | kConfirmHotKey);
}

void readToggleKeys(ToggleKeys& p_Record)
{
  CallTranscript::record("SystemParametersInfo SPI_GETTOGGLEKEYS 8");
  p_Record.flags &= ~(kHotKeyActive | kConfirmHotKey);
}

void readFilterKeys(FilterKeys& p_Record)
{
  CallTranscript::record("SystemParametersInfo SPI_GETFILTERKEYS 24");
  p_Record.flags &= ~(kHotKeyActive | kConfirmHotKey);
}

void writeStickyKeys(const StickyKeys& p_Record)
{
  // Nothing is stored, so a later read does not return this record.
  CallTranscript::record("SystemParametersInfo SPI_SETSTICKYKEYS 8");
}

void writeToggleKeys(const ToggleKeys& p_Record)
{
  CallTranscript::record("SystemParametersInfo SPI_SETTOGGLEKEYS 8");
}

void writeFilterKeys(const FilterKeys& p_Record)
{
  CallTranscript::record("SystemParametersInfo SPI_SETFILTERKEYS 24");
}
} // namespace Vantrel::Platform
