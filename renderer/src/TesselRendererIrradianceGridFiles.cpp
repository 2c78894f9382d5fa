/*
 * Moves the irradiance grid between its globals and a JSON file. Loading goes through read, parse,
 * structure check, resolution check and cell index check before the first global changes, so a
 * refused file leaves the current grid as it was. After that the old probes are destroyed, the
 * cell layout is derived from the new resolution and one probe is created per entry. Saving builds
 * the whole text in memory and then replaces the file through a temporary one. Both directions
 * rely on the per-probe arrays being parallel: index k means the same probe in each of them.
 */
#include "TesselRendererIrradianceGridManager.h"

#include "TesselFoundationWholeFile.h"
#include "TesselRendererFoundationJsonParse.h"
#include "TesselRendererLogging.h"
#include "TesselRendererResourceTypes.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace Tessel::Renderer::IrradianceGridManager
{
using namespace Internal;

namespace
{
constexpr const char* kLoadFailedFormat = "Failed to load irradiance grid from file '%s'!";

// Grid files hold a few thousand probes.
constexpr uint64_t kMaxGridFileSize = 0x4000000u;

// Reports the reason for a refused file here, while the plain result goes back to load, which adds
// its own general message.
bool readWholeFile(const char* p_Path, std::string& p_Bytes)
{
  // The leading :: selects the outer Tessel::Foundation, whatever a nearer namespace named
  // Foundation holds.
  const ::Tessel::Foundation::WholeFile file = ::Tessel::Foundation::readWholeFile(p_Path, kMaxGridFileSize, p_Bytes);
  if (file.refused())
    Logging::logMessage(Logging::kWarning, "Failed reading '%s': %s", p_Path, file.reason.c_str());
  return file.read();
}

// Writes the bytes next to the destination and renames them over it, so that a failed write
// never leaves a damaged grid file behind.
bool writeFileReplacing(const char* p_Path, const char* p_Text, size_t p_Size)
{
  const std::string temporary = std::string(p_Path) + ".tmp";
  FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr)
    return false;
  // Zero bytes count as written without calling fwrite.
  bool written = p_Size == 0u || std::fwrite(p_Text, 1u, p_Size, file) == p_Size;
  // The call stands to the left of && so that it runs even after a failed write. Buffered data may
  // fail to reach the file only at this point, so a full fwrite count is not enough.
  written = std::fflush(file) == 0 && written;
  // Evaluated first for the same reason: the file has to be closed on the failure path too, before
  // it is renamed or removed.
  written = std::fclose(file) == 0 && written;
  if (written && std::rename(temporary.c_str(), p_Path) == 0)
    return true;
  // Reached after a failed write or a failed rename; the destination has not been written to in
  // either case.
  std::remove(temporary.c_str());
  return false;
}

// Accepts arrays longer than p_Count and looks at the first p_Count values only. p_Object must
// already be known to be an object.
bool isNumberArray(const Foundation::JsonValue& p_Object, const char* p_Key, uint32_t p_Count)
{
  const auto member = p_Object.FindMember(p_Key);
  if (member == p_Object.MemberEnd() || !member->value.IsArray() || member->value.Size() < p_Count)
    return false;
  // The grid keeps floats: a number past their range would be stored as infinity, and a
  // saved grid that holds one could not be written back.
  for (uint32_t i = 0u; i < p_Count; ++i)
  {
    if (!member->value[i].IsNumber() || !std::isfinite(float(member->value[i].GetDouble())))
      return false;
  }
  return true;
}

// Does no checking of its own: the array must have passed isNumberArray with a count of at least
// 3.
glm::vec3 readVec3(const Foundation::JsonValue& p_Array)
{
  return glm::vec3(float(p_Array[0].GetDouble()), float(p_Array[1].GetDouble()), float(p_Array[2].GetDouble()));
}

// Integers are read as 32-bit unsigned values; a negative one wraps to a large value, which the
// bound checks then refuse.
bool readUint(const Foundation::JsonValue& p_Value, uint32_t& p_Result)
{
  // As an example, -1 arrives as 4294967295. A number written with a fraction, such as 2.0, is
  // neither kind of integer and is refused, leaving p_Result unchanged.
  if (p_Value.IsUint())
    p_Result = p_Value.GetUint();
  else if (p_Value.IsInt())
    p_Result = uint32_t(p_Value.GetInt());
  else
    return false;
  return true;
}

// Everything load relies on, checked before the grid changes. Empty when the file is sound.
const char* findFileFault(const Foundation::JsonDocument& p_Document, glm::uvec3& p_Resolution)
{
  // The messages are string literals, so the returned pointer outlives the document. p_Resolution
  // is filled on the way and may be partly written when a fault is returned.
  if (!p_Document.IsObject())
    return "the document is not an object";
  const auto resolution = p_Document.FindMember("grid_resolution");
  if (resolution == p_Document.MemberEnd() || !resolution->value.IsArray() || resolution->value.Size() < 3u)
    return "\"grid_resolution\" is missing or shorter than 3 values";
  for (uint32_t axis = 0u; axis < 3u; ++axis)
  {
    if (!readUint(resolution->value[axis], p_Resolution[axis]))
      return "\"grid_resolution\" holds a value that is not an integer";
  }
  if (!isNumberArray(p_Document, "grid_half_extents", 3u))
    return "\"grid_half_extents\" is missing or not 3 numbers";
  if (!isNumberArray(p_Document, "grid_world_position", 3u))
    return "\"grid_world_position\" is missing or not 3 numbers";
  const auto probes = p_Document.FindMember("probes");
  // A file without probes is valid and describes an empty grid.
  if (probes == p_Document.MemberEnd())
    return "";
  if (!probes->value.IsArray())
    return "\"probes\" is not an array";
  for (const Foundation::JsonValue& probe : probes->value.GetArray())
  {
    if (!probe.IsObject())
      return "a probe is not an object";
    const auto cell = probe.FindMember("cell_index");
    uint32_t cellIndex = 0u;
    // A missing index is accepted and stands for cell 0, the same default that hasCellOutsideGrid
    // and load use.
    if (cell != probe.MemberEnd() && !readUint(cell->value, cellIndex))
      return "a probe's \"cell_index\" is not an integer";
    if (probe.HasMember("offset") && !isNumberArray(probe, "offset", 3u))
      return "a probe's \"offset\" is not 3 numbers";
    // Unlike the index and the offset, the coefficients have no default, which lets load read
    // entry["sh9"] without looking for it first.
    if (!isNumberArray(probe, "sh9", kIrradianceSHFloatCount))
      return "a probe's \"sh9\" is missing or not 27 numbers";
  }
  return "";
}

// Cell indices must lie inside the grid the file describes; checked once the resolution is known.
bool hasCellOutsideGrid(const Foundation::JsonDocument& p_Document, uint32_t p_CellCount, uint32_t& p_CellIndex)
{
  // Must run after findFileFault, which has established that the probes form an array of objects
  // with integer indices. That is why the result of readUint can be ignored below.
  const auto probes = p_Document.FindMember("probes");
  if (probes == p_Document.MemberEnd())
    return false;
  for (const Foundation::JsonValue& probe : probes->value.GetArray())
  {
    const auto cell = probe.FindMember("cell_index");
    uint32_t cellIndex = 0u;
    if (cell != probe.MemberEnd())
      readUint(cell->value, cellIndex);
    if (cellIndex >= p_CellCount)
    {
      // Written only when a cell is refused, so the caller can name it in the message. In a grid
      // of 4096 cells, 4095 passes and 4096 is the first index refused.
      p_CellIndex = cellIndex;
      return true;
    }
  }
  return false;
}
} // namespace

// Returns false with the current grid untouched on any refusal, and true once the new grid is in
// place, even if some probes could not be created.
bool load(const char* p_Path)
{
  std::string bytes;
  if (p_Path == nullptr || !readWholeFile(p_Path, bytes))
  {
    Logging::logMessage(Logging::kWarning, kLoadFailedFormat, p_Path != nullptr ? p_Path : "");
    return false;
  }
  Foundation::JsonDocument document;
  if (!Foundation::JsonParse::parseFileText(p_Path, bytes.data(), bytes.size(), document, Foundation::JsonParse::Comments::kRefused))
  {
    Logging::logMessage(Logging::kWarning, kLoadFailedFormat, p_Path);
    return false;
  }
  glm::uvec3 resolution(0u);
  const char* fault = findFileFault(document, resolution);
  if (fault[0] != '\0')
  {
    Logging::logMessage(Logging::kWarning, "Irradiance grid file '%s' is not usable: %s.", p_Path, fault);
    Logging::logMessage(Logging::kWarning, kLoadFailedFormat, p_Path);
    return false;
  }
  // A zero axis has no cells: such a grid could hold no probe and would divide by zero.
  if (resolution.x > kMaxResolution || resolution.y > kMaxResolution || resolution.z > kMaxResolution ||
      resolution.x == 0u || resolution.y == 0u || resolution.z == 0u)
  {
    Logging::logMessage(Logging::kWarning, "Failed to load irradiance grid. Grid resolution is out of bounds (%u, %u, %u)!",
                        resolution.x, resolution.y, resolution.z);
    return false;
  }
  // The cell count is multiplied only after each axis has passed its bounds.
  uint32_t outsideCell = 0u;
  if (hasCellOutsideGrid(document, resolution.x * resolution.y * resolution.z, outsideCell))
  {
    Logging::logMessage(Logging::kWarning, "Irradiance grid file '%s' lists cell %u outside its %u cells.", p_Path,
                        outsideCell, resolution.x * resolution.y * resolution.z);
    Logging::logMessage(Logging::kWarning, kLoadFailedFormat, p_Path);
    return false;
  }

  // From here on nothing can refuse the file any more. The layout must be complete before the
  // probe loop, because computeCellCenter reads the resolution, the world position and the cell
  // half size.
  g_GridResolution = resolution;
  g_GridHalfExtents = readVec3(document["grid_half_extents"]);
  g_GridWorldPosition = readVec3(document["grid_world_position"]);
  clearGrid();
  g_CellCount = g_GridResolution.x * g_GridResolution.y * g_GridResolution.z;
  // The extents are half sizes, so the quotient is half a cell: 15000 over 32 cells gives 468.75,
  // a cell 937.5 wide.
  g_CellHalfSize = g_GridHalfExtents / glm::vec3(g_GridResolution);

  const auto probes = document.FindMember("probes");
  if (probes != document.MemberEnd())
  {
    static const Foundation::Name kProbeName("GridProbe");
    for (const Foundation::JsonValue& entry : probes->value.GetArray())
    {
      uint32_t cellIndex = 0u;
      const auto cell = entry.FindMember("cell_index");
      if (cell != entry.MemberEnd())
        readUint(cell->value, cellIndex);
      const auto offsetMember = entry.FindMember("offset");
      const glm::vec3 offset = offsetMember != entry.MemberEnd() ? readVec3(offsetMember->value) : glm::vec3(0.0f);
      // The centre is not stored in the file but derived from the index; the offset stays separate
      // so that the base position is still known after a probe has been shifted.
      const glm::vec3 center = computeCellCenter(cellIndex);
      // An exhausted pool yields no probe; the entry is left out as a whole so the arrays stay
      // parallel.
      const Resources::Ref probe = Resources::IrradianceProbe::createResource(kProbeName);
      if (!probe.isValid())
        continue;
      SOA_RES(Resources::IrradianceProbe, descFlags, probe) |= Resources::kIrradianceProbeFlagGridProbe;
      SOA_RES(Resources::IrradianceProbe, descPosition, probe) = center + offset;
      SOA_RES(Resources::IrradianceProbe, descHalfExtents, probe) = g_CellHalfSize;
      const Foundation::JsonValue& sh9 = entry["sh9"];
      Resources::IrradianceSH& irradiance = SOA_RES(Resources::IrradianceProbe, descIrradianceSH, probe);
      for (uint32_t i = 0u; i < kIrradianceSHFloatCount; ++i)
        irradiance.values[i] = float(sh9[i].GetDouble());
      // The five arrays grow together, after the last point at which the entry can be dropped.
      g_ProbeCellIndices.push_back(cellIndex);
      g_ProbeOffsets.push_back(offset);
      g_PopulatedCells.push_back({center, g_CellHalfSize});
      g_ProbeRefs.push_back(probe);
      g_ProbeBasePositions.push_back(center);
    }
  }
  g_BufferUpdateRequested = true;
  return true;
}

// Writes the same keys that load reads. The centres are left out because load can compute them
// again.
bool save(const char* p_Path)
{
  rapidjson::StringBuffer text;
  rapidjson::Writer<rapidjson::StringBuffer> writer(text);
  const auto writeVec3 = [&writer](const glm::vec3& p_Vector) {
    writer.StartArray();
    for (int axis = 0; axis < 3; ++axis)
      writer.Double(double(p_Vector[axis]));
    writer.EndArray();
  };
  writer.StartObject();
  writer.Key("grid_resolution");
  writer.StartArray();
  for (int axis = 0; axis < 3; ++axis)
    writer.Uint(g_GridResolution[axis]);
  writer.EndArray();
  writer.Key("grid_half_extents");
  writeVec3(g_GridHalfExtents);
  writer.Key("grid_world_position");
  writeVec3(g_GridWorldPosition);
  writer.Key("probes");
  writer.StartArray();
  // The size of g_ProbeRefs bounds the indices used in the other arrays as well.
  for (uint32_t k = 0u; k < uint32_t(g_ProbeRefs.size()); ++k)
  {
    writer.StartObject();
    writer.Key("cell_index");
    writer.Uint(g_ProbeCellIndices[k]);
    writer.Key("offset");
    writeVec3(g_ProbeOffsets[k]);
    writer.Key("sh9");
    writer.StartArray();
    const Resources::IrradianceSH& irradiance = SOA_RES(Resources::IrradianceProbe, descIrradianceSH, g_ProbeRefs[k]);
    for (uint32_t i = 0u; i < kIrradianceSHFloatCount; ++i)
      writer.Double(double(irradiance.values[i]));
    writer.EndArray();
    writer.EndObject();
  }
  writer.EndArray();
  writer.EndObject();

  // The text is complete before the disk is touched, so a null path or a failed write costs
  // nothing but the message.
  if (p_Path == nullptr || !writeFileReplacing(p_Path, text.GetString(), text.GetSize()))
  {
    Logging::logMessage(Logging::kError, "Failed to save irradiance grid to file '%s'!", p_Path != nullptr ? p_Path : "");
    return false;
  }
  // Cleared after success only; a failed save leaves the changes marked as unsaved.
  g_UnsavedChanges = false;
  return true;
}

bool loadByName()
{
  // The temporary string lives until the end of the full expression, so the pointer is valid for
  // the whole call.
  return load(getGridFilePath().c_str());
}

bool saveByName()
{
  return save(getGridFilePath().c_str());
}
} // namespace Tessel::Renderer::IrradianceGridManager
