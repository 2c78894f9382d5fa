#include "TesselRendererVegetationFiles.h"

#include "TesselFoundationWholeFile.h"
#include "TesselRendererFoundationJsonParse.h"
#include "TesselRendererFoundationJSONHelper.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererLogging.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <new>

namespace Tessel::Renderer::VegetationSystem
{
namespace
{
// Mesh sets list a handful of meshes; a file beyond this is not one.
constexpr long kMaxMeshSetFileSize = 16l * 1024l * 1024l;

const char* const kWordNames[4] = {"d0", "d1", "d2", "d3"};

// The whole file, or false when it is missing or refused (not a regular file, larger than
// p_MaxSize, unreadable: said in one warning naming it).
bool readWholeFile(const char* p_Path, long p_MaxSize, Foundation::Vector<char>& p_Bytes)
{
  const ::Tessel::Foundation::WholeFile file = ::Tessel::Foundation::readWholeFile(p_Path, uint64_t(p_MaxSize), p_Bytes);
  if (file.refused())
    Logging::logMessage(Logging::kWarning, "Failed reading '%s': %s", p_Path, file.reason.c_str());
  return file.read();
}

// The hash of a string member, registered in the name table; 0 when absent or not a string.
uint32_t readName(const Foundation::JsonValue& p_Object, const char* p_Key)
{
  const auto member = p_Object.FindMember(p_Key);
  if (member == p_Object.MemberEnd() || !member->value.IsString())
    return 0u;
  return Foundation::Name(member->value.GetString()).m_Hash;
}

// The low 8 bits of an integer member; 0 when absent or not an integer.
uint8_t readFlags(const Foundation::JsonValue& p_Object, const char* p_Key)
{
  const auto member = p_Object.FindMember(p_Key);
  if (member == p_Object.MemberEnd())
    return 0u;
  if (member->value.IsUint64())
    return static_cast<uint8_t>(member->value.GetUint64() & 0xFFu);
  if (member->value.IsInt64())
    return static_cast<uint8_t>(static_cast<uint64_t>(member->value.GetInt64()) & 0xFFu);
  return 0u;
}

bool readBool(const Foundation::JsonValue& p_Object, const char* p_Key)
{
  const auto member = p_Object.FindMember(p_Key);
  return member != p_Object.MemberEnd() && member->value.IsBool() && member->value.GetBool();
}

bool refuseGrid(const char* p_Path, const char* p_Reason)
{
  Logging::logMessage(Logging::kWarning, "Vegetation voxel grid '%s' is not a grid: %s", p_Path, p_Reason);
  return false;
}

// A cell index: absent reads as 0; anything but a 32-bit signed integer refuses the file.
bool readCellIndex(const Foundation::JsonValue& p_Cell, const char* p_Key, int32_t& p_Value)
{
  const auto member = p_Cell.FindMember(p_Key);
  p_Value = 0;
  if (member == p_Cell.MemberEnd())
    return true;
  if (!member->value.IsInt())
    return false;
  p_Value = member->value.GetInt();
  return true;
}

// A voxel word: absent reads as 0; signed and unsigned 32-bit integers give the same bits;
// anything else refuses the file.
bool readVoxelWord(const Foundation::JsonValue& p_Voxel, const char* p_Key, uint32_t& p_Value)
{
  const auto member = p_Voxel.FindMember(p_Key);
  p_Value = 0u;
  if (member == p_Voxel.MemberEnd())
    return true;
  if (member->value.IsUint())
    p_Value = member->value.GetUint();
  else if (member->value.IsInt())
    p_Value = static_cast<uint32_t>(member->value.GetInt());
  else
    return false;
  return true;
}
} // namespace

Foundation::String getDataPath(const char* p_Extension)
{
  return vegetationDataDirectory + vegetationDataName + p_Extension;
}

void rebuildVoxelIndex(VoxelCell& p_Cell)
{
  p_Cell.voxelIndex.clear();
  for (uint32_t n = 0u; n < static_cast<uint32_t>(p_Cell.voxels.size()); ++n)
    p_Cell.voxelIndex[computeVoxelKey(getVoxelLocalPosition(p_Cell.voxels[n]))] = n;
}

// ---- Mesh sets -------------------------------------------------------------------------------
Foundation::Vector<MeshSetEntry> parseMeshSet(const char* p_Text, size_t p_Size, const char* p_Path)
{
  Foundation::Vector<MeshSetEntry> entries;
  Foundation::JsonDocument document;
  if (!Foundation::JsonParse::parseFileText(p_Path, p_Text, p_Size, document, Foundation::JsonParse::Comments::kRefused))
  {
    return entries;
  }
  if (!document.IsObject())
    return entries;
  const auto meshesMember = document.FindMember("meshes");
  if (meshesMember == document.MemberEnd() || !meshesMember->value.IsArray())
    return entries;

  for (const Foundation::JsonValue& element : meshesMember->value.GetArray())
  {
    MeshSetEntry entry;
    // An element that is not an object has none of the keys.
    if (element.IsObject())
    {
      entry.meshName = readName(element, "mesh_name");
      entry.cutMeshName = readName(element, "cut_mesh_name");
      entry.skinningFlags = readBool(element, "simple_skinning") ? kMeshFlagSimpleSkinning : 0u;
      entry.simulated = readBool(element, "simulated") ? 1u : 0u;
      entry.forceEventName = readName(element, "force_event_name");
      entry.forceEventFlags = readFlags(element, "force_event_flags");
      entry.cutEventName = readName(element, "cut_event_name");
      entry.cutEventFlags = readFlags(element, "cut_event_flags");
    }
    entries.push_back(entry);
  }
  return entries;
}

Foundation::Vector<MeshSetEntry> loadMeshSet()
{
  loadVoxelGrid(getDataPath(".tslv").c_str());

  const Foundation::String path = getDataPath(".json");
  Foundation::Vector<char> text;
  if (!readWholeFile(path.c_str(), kMaxMeshSetFileSize, text))
    return {};
  return parseMeshSet(text.data(), text.size(), path.c_str());
}

// ---- Voxel files -----------------------------------------------------------------------------
bool parseVoxelGrid(const char* p_Text, size_t p_Size, const char* p_Path, VoxelGrid& p_Grid)
{
  Foundation::JsonDocument document;
  if (!Foundation::JsonParse::parseFileText(p_Path, p_Text, p_Size, document, Foundation::JsonParse::Comments::kRefused))
  {
    return false;
  }
  if (!document.IsArray())
    return refuseGrid(p_Path, "its root is not an array");

  VoxelGrid grid;
  for (const Foundation::JsonValue& element : document.GetArray())
  {
    if (!element.IsObject())
      return refuseGrid(p_Path, "a cell is not an object");
    glm::ivec3 coordinates(0);
    if (!readCellIndex(element, "x", coordinates.x) || !readCellIndex(element, "y", coordinates.y) ||
        !readCellIndex(element, "z", coordinates.z))
      return refuseGrid(p_Path, "a cell index is not a 32-bit integer");
    const auto voxelsMember = element.FindMember("voxels");
    const bool hasVoxels = voxelsMember != element.MemberEnd();
    if (hasVoxels && !voxelsMember->value.IsArray())
      return refuseGrid(p_Path, "a cell's voxels are not an array");

    // A cell listed twice: the later listing replaces the voxels of the earlier one.
    VoxelCell& cell = grid[computeCellKey(coordinates)];
    cell.coordinates = coordinates;
    const uint32_t voxelCount = hasVoxels ? voxelsMember->value.Size() : 0u;
    cell.voxels.assign(voxelCount, Voxel());
    for (uint32_t i = 0u; i < voxelCount; ++i)
    {
      const Foundation::JsonValue& voxelValue = voxelsMember->value[i];
      if (!voxelValue.IsObject())
        return refuseGrid(p_Path, "a voxel is not an object");
      for (uint32_t w = 0u; w < 4u; ++w)
      {
        uint32_t word = 0u;
        if (!readVoxelWord(voxelValue, kWordNames[w], word))
          return refuseGrid(p_Path, "a voxel word is not a 32-bit integer");
        setVoxelWord(cell.voxels[i], w, word);
      }
    }
    rebuildVoxelIndex(cell);
  }
  p_Grid.swap(grid);
  return true;
}

bool loadVoxelGrid(const char* p_Path)
{
  // The grid is replaced only by a file read whole: a refused file leaves it as it was, instead
  // of an emptied grid, so that a damaged or half-written file never wipes the plants being edited.
  Foundation::Vector<uint8_t> payload;
  VoxelGrid grid;
  if (!Foundation::readCompressedFile(p_Path, payload, kMaxVoxelPayloadSize) ||
      !parseVoxelGrid(reinterpret_cast<const char*>(payload.data()), payload.size(), p_Path, grid))
  {
    Logging::logMessage(Logging::kWarning, "Failed to load vegetation voxel grid '%s'!", p_Path);
    return false;
  }
  voxelGrid.swap(grid);
  markAllSlotsDirty();
  return true;
}

bool saveVoxelGrid(const char* p_Path)
{
  rapidjson::StringBuffer text;
  rapidjson::Writer<rapidjson::StringBuffer> writer(text);
  writer.StartArray();
  for (const auto& [key, cell] : voxelGrid)
  {
    (void)key;
    writer.StartObject();
    writer.Key("x");
    writer.Int(cell.coordinates.x);
    writer.Key("y");
    writer.Int(cell.coordinates.y);
    writer.Key("z");
    writer.Int(cell.coordinates.z);
    writer.Key("voxels");
    writer.StartArray();
    for (const Voxel& voxel : cell.voxels)
    {
      writer.StartObject();
      for (uint32_t w = 0u; w < 4u; ++w)
      {
        writer.Key(kWordNames[w]);
        writer.Uint(getVoxelWord(voxel, w));
      }
      writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
  }
  writer.EndArray();

  const size_t size = text.GetSize();
  if (size > size_t(std::numeric_limits<int32_t>::max()) ||
      !Foundation::writeCompressedFile(p_Path, text.GetString(), static_cast<int32_t>(size)))
  {
    Logging::logMessage(Logging::kWarning, "Failed to save vegetation voxel grid '%s'!", p_Path);
    return false;
  }
  return true;
}

void optimizeVoxelGrid()
{
  Logging::logMessage(Logging::kInfo, "%s", "(Vegetation System) Optimizing voxel data...");
  for (auto& [key, cell] : voxelGrid)
  {
    (void)key;
    std::sort(cell.voxels.begin(), cell.voxels.end(),
              [](const Voxel& p_A, const Voxel& p_B) { return p_A.meshIndex < p_B.meshIndex; });
    rebuildVoxelIndex(cell);
  }
  markAllSlotsDirty();
  Logging::logMessage(Logging::kInfo, "%s", "(Vegetation System) Done!");
}
} // namespace Tessel::Renderer::VegetationSystem
