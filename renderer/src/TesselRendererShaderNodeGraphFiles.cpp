/*
 * Moves node graphs, editor settings and node type descriptions between JSON files and the shared
 * ms_Graph, ms_State and ms_NodeTypeRegistry. A graph is stored as two files, one for nodes, links
 * and groups and one for the view settings, both named after ms_State.graphName. Loading parses a
 * file completely before it replaces anything, then reads nodes first, because links and groups
 * refer to them by id. Small find helpers turn missing or mistyped members into null, zero or a
 * default, so the readers can drop single bad elements and go on. Saving builds the whole text in
 * memory and then writes it out.
 */
#include "TesselRendererShaderNodeGraphFiles.h"

#include "TesselRendererFoundationJsonParse.h"
#include "TesselRendererFoundationJSONHelper.h"
#include "TesselRendererLogging.h"
#include "TesselRendererSettings.h"
#include "platform/TesselRendererPlatformFileSearch.h"
#include "TesselRendererShaderFiles.h"
#include "TesselRendererShaderNodeGraphCommon.h"
#include "TesselRendererShaderNodeGraphEditor.h"

#include <cstring>
#include <cstdio>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

namespace Tessel::Renderer::ShaderNodeGraph
{
// Adds the bare names of the matching files to p_Names, which is not cleared first.
void listDataFileNames(const char* p_Subdirectory, const char* p_Suffix, Foundation::Vector<Foundation::String>& p_Names)
{
  Foundation::String directory = Settings::ms_WorkingDirectory + p_Subdirectory + "/";
  // The subdirectory may or may not end in a slash, so one is always added and doubles are then
  // removed. Each pass drops one slash of the first pair: "a//b" splits into "a" and "/b" and
  // becomes "a/b".
  for (size_t position = directory.find("//"); position != Foundation::String::npos; position = directory.find("//"))
    directory = Foundation::String(directory.c_str(), position) + (directory.c_str() + position + 1u);
  Foundation::Vector<Foundation::String> files;
  Platform::findFiles(directory.c_str(), p_Suffix, files);
  for (const Foundation::String& file : files)
  {
    // Cuts after the last slash of either kind, so paths with both separators work.
    const char* name = file.c_str();
    if (const char* slash = strrchr(name, '/'))
      name = slash + 1;
    if (const char* backslash = strrchr(name, '\\'))
      name = backslash + 1;
    // Searched in the bare name only, so dots in directory names do not matter:
    // "wood.node_graph.json" gives "wood".
    const char* dot = strchr(name, '.');
    p_Names.emplace_back(name, dot != nullptr ? size_t(dot - name) : strlen(name));
  }
}

namespace
{
using Foundation::JsonDocument;
using Foundation::JsonValue;
using JsonWriter = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

constexpr const char* kNodeGraphDirectory = "assets/shader_node_graphs/";
constexpr const char* kStaticNodeTypesFile = "assets/shader_node_graphs/metadata/static.node_types.json";
constexpr const char* kGenericInputNodeTypesFile = "assets/shader_node_graphs/metadata/generic_input.node_types.json";
constexpr const char* kGenericOutputNodeTypesFile = "assets/shader_node_graphs/metadata/generic_output.node_types.json";

// The whole file parsed as standard JSON; false when it cannot be opened, read or parsed.
bool readJsonFile(const char* p_Path, JsonDocument& p_Document)
{
  Foundation::Vector<char> text;
  if (!ShaderFiles::readText(p_Path, text))
    return false;
  // The last byte of the buffer is kept from the parser, so a successful readText has to leave at
  // least one byte in it.
  return Foundation::JsonParse::parseFileText(p_Path, text.data(), text.size() - 1u, p_Document,
                                              Foundation::JsonParse::Comments::kRefused);
}

bool writeTextFile(const char* p_Path, const rapidjson::StringBuffer& p_Text)
{
  // Binary mode keeps line ends as they are on every platform; an existing file is emptied on
  // opening.
  FILE* file = fopen(p_Path, "wb");
  if (file == nullptr)
    return false;
  fwrite(p_Text.GetString(), 1u, p_Text.GetSize(), file);
  fclose(file);
  return true;
}

// The check for an object comes first because rapidjson does not allow FindMember on other values.
// The result points into the document and is valid only as long as that stays alive and unchanged.
const JsonValue* findMember(const JsonValue& p_Object, const char* p_Name)
{
  if (!p_Object.IsObject())
    return nullptr;
  const auto it = p_Object.FindMember(p_Name);
  return it != p_Object.MemberEnd() ? &it->value : nullptr;
}

// The member when it is an array; null when it is missing or of another type.
const JsonValue* findArray(const JsonValue& p_Object, const char* p_Name)
{
  const JsonValue* value = findMember(p_Object, p_Name);
  return value != nullptr && value->IsArray() ? value : nullptr;
}

// The text belongs to the document, so callers that keep it must copy it.
const char* findString(const JsonValue& p_Object, const char* p_Name)
{
  const JsonValue* value = findMember(p_Object, p_Name);
  return value != nullptr && value->IsString() ? value->GetString() : nullptr;
}

// The low 32 bits of an integer member; 0 when it is missing or not an integer.
uint32_t findLowBits(const JsonValue& p_Object, const char* p_Name)
{
  const JsonValue* value = findMember(p_Object, p_Name);
  if (value == nullptr)
    return 0u;
  // Takes every integer from zero up, so the signed branch below sees negative ones only. There -1
  // becomes 0xFFFFFFFF, while 4294967301 is cut to 5 here.
  if (value->IsUint64())
    return uint32_t(value->GetUint64());
  if (value->IsInt64())
    return uint32_t(uint64_t(value->GetInt64()));
  return 0u;
}

float findFloat(const JsonValue& p_Object, const char* p_Name, float p_Default)
{
  // Whole numbers count as well: a position written as 12 reads as 12.0.
  const JsonValue* value = findMember(p_Object, p_Name);
  return value != nullptr && value->IsNumber() ? float(value->GetDouble()) : p_Default;
}

void writeString(JsonWriter& p_Writer, const char* p_Text)
{
  p_Writer.String(p_Text, rapidjson::SizeType(strlen(p_Text)));
}

// Files hold the text of a name instead of its hash; readNodes hashes it again on loading.
void writeNameText(JsonWriter& p_Writer, uint32_t p_Name)
{
  const Foundation::String text = Foundation::NameTable::copyString(p_Name);
  p_Writer.String(text.c_str(), rapidjson::SizeType(text.size()));
}

// Fills p_Ids with the handle given to each id of the file. Handles are allocated anew on loading
// and need not match the stored ids, so links and groups have to go through this map.
void readNodes(const char* p_Path, const JsonValue& p_Root, Foundation::HashMap<uint32_t, NodeHandle>& p_Ids)
{
  const JsonValue* nodes = findArray(p_Root, "nodes");
  if (nodes == nullptr)
    return;
  uint32_t skipped = 0u;
  for (rapidjson::SizeType i = 0u; i < nodes->Size(); ++i)
  {
    const JsonValue& element = (*nodes)[i];
    const char* typeName = findString(element, "type");
    if (typeName == nullptr)
    {
      // Such an element takes no node and no id, so links that name it are dropped later as
      // dangling.
      ++skipped;
      continue;
    }
    // Tested before allocateHandle, which needs a free entry. Ids after this point stay unmapped,
    // so their links count as dangling too.
    if (ms_Graph.availableNodes.empty())
    {
      Logging::logMessage(Logging::kWarning, "Node graph file '%s' holds more than %u nodes; the rest are dropped!", p_Path,
                          kMaxNodes);
      break;
    }
    const NodeHandle handle = allocateHandle(ms_Graph.availableNodes, ms_Graph.activeNodes);
    Node& node = getNode(handle);
    // Clears whatever an earlier node left in this entry.
    node = Node();
    const NodeType type = findNodeType(typeName);
    node.type = uint8_t(type);
    node.position = glm::vec2(findFloat(element, "pos_x", 0.0f), findFloat(element, "pos_y", 0.0f));
    // A file without flags keeps the default of Node, where findLowBits alone would give 0.
    if (findMember(element, "flags") != nullptr)
      node.flags = uint8_t(findLowBits(element, "flags"));
    const uint32_t storedKind = findLowBits(element, "data_type");
    // Has to run before the comparison below, which checks the stored kind against the _dataType
    // the node has after this call.
    initNodeData(node, type);
    // Stored data is used only when its kind still fits the node type. With a missing data_type,
    // read as 0, or another kind, the node keeps what initNodeData left in it.
    if (storedKind != 0u && storedKind == node._dataType)
    {
      if (storedKind == uint32_t(NodeDataType::kName) || storedKind == uint32_t(NodeDataType::kNameAndAdditionalValue))
      {
        const char* text = findString(element, "data_string");
        // Only the hash is kept in the node; a missing text gives 0.
        node.data[0] = text != nullptr ? Foundation::Name(text).m_Hash : 0u;
        if (storedKind == uint32_t(NodeDataType::kNameAndAdditionalValue))
        {
          node.data[1] = findLowBits(element, "data_1");
          node.data[2] = findLowBits(element, "data_2");
          node.data[3] = findLowBits(element, "data_3");
        }
      }
      else
      {
        static const char* const kDataMembers[] = {"data_0", "data_1", "data_2", "data_3"};
        // The words are taken as plain 32-bit patterns, and a missing one becomes 0.
        for (uint32_t word = 0u; word < 4u; ++word)
          node.data[word] = findLowBits(element, kDataMembers[word]);
      }
    }
    // When an id occurs twice, both nodes stay but links reach the later one. Nodes without an id
    // share id 0.
    p_Ids[findLowBits(element, "id")] = handle;
  }
  if (skipped > 0u)
    Logging::logMessage(Logging::kWarning, "Node graph file '%s': %u node elements without a type text were skipped!", p_Path,
                        skipped);
}

// Link ends and group members must be nodes of the file; others are counted and dropped.
bool lookUpId(const Foundation::HashMap<uint32_t, NodeHandle>& p_Ids, const JsonValue& p_Value, NodeHandle& p_Node)
{
  if (!p_Value.IsUint64() && !p_Value.IsInt64())
    return false;
  // The same cut to 32 bits that findLowBits applied to the node ids, so 4294967301 means id 5 on
  // both sides.
  const uint32_t id = p_Value.IsUint64() ? uint32_t(p_Value.GetUint64()) : uint32_t(uint64_t(p_Value.GetInt64()));
  const auto it = p_Ids.find(id);
  if (it == p_Ids.end())
    return false;
  p_Node = it->second;
  return true;
}

// Needs the ids collected by readNodes and returns how many links were dropped because an end was
// missing or unknown.
uint32_t readLinks(const char* p_Path, const JsonValue& p_Root, const Foundation::HashMap<uint32_t, NodeHandle>& p_Ids)
{
  const JsonValue* links = findArray(p_Root, "node_links");
  if (links == nullptr)
    return 0u;
  uint32_t dangling = 0u;
  for (rapidjson::SizeType i = 0u; i < links->Size(); ++i)
  {
    const JsonValue& element = (*links)[i];
    const JsonValue* leftId = findMember(element, "left_id");
    const JsonValue* rightId = findMember(element, "right_id");
    NodeHandle left, right;
    // Both lookups must succeed before a link is allocated, so left and right are set whenever the
    // code gets past this test.
    if (leftId == nullptr || rightId == nullptr || !lookUpId(p_Ids, *leftId, left) || !lookUpId(p_Ids, *rightId, right))
    {
      ++dangling;
      continue;
    }
    // Comes after the lookup, so dangling links use up no entry.
    if (ms_Graph.availableLinks.empty())
    {
      Logging::logMessage(Logging::kWarning, "Node graph file '%s' holds more than %u links; the rest are dropped!", p_Path,
                          kMaxLinks);
      break;
    }
    const LinkHandle handle = allocateHandle(ms_Graph.availableLinks, ms_Graph.activeLinks);
    NodeLink& link = getLink(handle);
    link = NodeLink();
    link.slots = uint8_t(findLowBits(element, "slots"));
    link.left = left;
    link.right = right;
  }
  return dangling;
}

// Returns the number of group members that could not be found; the group itself survives while at
// least one member is left.
uint32_t readGroups(const char* p_Path, const JsonValue& p_Root, const Foundation::HashMap<uint32_t, NodeHandle>& p_Ids)
{
  const JsonValue* groups = findArray(p_Root, "node_groups");
  if (groups == nullptr)
    return 0u;
  uint32_t dangling = 0u;
  for (rapidjson::SizeType i = 0u; i < groups->Size(); ++i)
  {
    const JsonValue& element = (*groups)[i];
    // Collected before a group is allocated, so a group that turns out empty takes no entry.
    Foundation::Vector<NodeHandle> members;
    if (const JsonValue* nodes = findArray(element, "nodes"))
    {
      members.reserve(nodes->Size());
      for (rapidjson::SizeType m = 0u; m < nodes->Size(); ++m)
      {
        NodeHandle member;
        if (lookUpId(p_Ids, (*nodes)[m], member))
          members.push_back(member);
        else
          ++dangling;
      }
    }
    // A group without members cannot be drawn or selected; the editor never keeps one.
    if (members.empty())
      continue;
    if (ms_Graph.availableGroups.empty())
    {
      Logging::logMessage(Logging::kWarning, "Node graph file '%s' holds more than %u groups; the rest are dropped!", p_Path,
                          kMaxGroups);
      break;
    }
    const GroupHandle handle = allocateHandle(ms_Graph.availableGroups, ms_Graph.activeGroups);
    NodeGroup& group = getGroup(handle);
    // The entry may have been used before, so name, description and nodes are all set anew, with
    // defaults where the file has no text.
    group.name = "New Group";
    if (const char* name = findString(element, "name"))
      group.name = name;
    const char* description = findString(element, "description");
    group.description = description != nullptr ? description : "";
    group.nodes = std::move(members);
  }
  return dangling;
}

// Counterpart of readNodes: the member names and the choice of data members per kind must match in
// both, or data is lost on loading.
void writeNode(JsonWriter& p_Writer, NodeHandle p_Handle)
{
  const Node& node = getNode(p_Handle);
  p_Writer.StartObject();
  p_Writer.Key("type");
  // A type value outside the table is written under the first name instead of reading past the end
  // of the array.
  writeString(p_Writer, node.type < uint32_t(NodeType::kCount) ? kNodeTypeNames[node.type] : kNodeTypeNames[0]);
  p_Writer.Key("id");
  // The index is unique among the active nodes, and links and groups write the same number to
  // refer to this node.
  p_Writer.Uint(p_Handle.index);
  p_Writer.Key("flags");
  p_Writer.Uint(node.flags);
  p_Writer.Key("pos_x");
  p_Writer.Double(double(node.position.x));
  p_Writer.Key("pos_y");
  p_Writer.Double(double(node.position.y));
  p_Writer.Key("data_type");
  // Lets readNodes tell whether the data below still fits the node type.
  p_Writer.Uint(node._dataType);
  if (node._dataType == uint8_t(NodeDataType::kName) || node._dataType == uint8_t(NodeDataType::kNameAndAdditionalValue))
  {
    p_Writer.Key("data_string");
    writeNameText(p_Writer, node.data[0]);
    if (node._dataType == uint8_t(NodeDataType::kNameAndAdditionalValue))
    {
      p_Writer.Key("data_1");
      p_Writer.Uint(node.data[1]);
      p_Writer.Key("data_2");
      p_Writer.Uint(node.data[2]);
      p_Writer.Key("data_3");
      p_Writer.Uint(node.data[3]);
    }
  }
  else if (node._dataType != uint8_t(NodeDataType::kNone))
  {
    // Kinds without a name write all four words as unsigned integers; a kNone node gets no data
    // members.
    static const char* const kDataMembers[] = {"data_0", "data_1", "data_2", "data_3"};
    for (uint32_t word = 0u; word < 4u; ++word)
    {
      p_Writer.Key(kDataMembers[word]);
      p_Writer.Uint(node.data[word]);
    }
  }
  p_Writer.EndObject();
}

// Each entry's display name, category and description; false when one of them is not a text.
bool readTypeTexts(const JsonValue& p_Element, Foundation::Name& p_Name, Foundation::Name& p_Category,
                   Foundation::String& p_Description)
{
  // All three texts are checked before an output is written, so the caller's values stay untouched
  // on false.
  const char* name = findString(p_Element, "name");
  const char* category = findString(p_Element, "category");
  const char* description = findString(p_Element, "description");
  if (name == nullptr || category == nullptr || description == nullptr)
    return false;
  p_Name = Foundation::Name(name);
  p_Category = Foundation::Name(category);
  p_Description = description;
  return true;
}

// A slot without a name still gets an entry, so the positions of the slots after it do not shift.
Foundation::Name readSlotName(const JsonValue& p_Slot)
{
  const char* name = findString(p_Slot, "name");
  return name != nullptr ? Foundation::Name(name) : kUnknownName;
}

void readSlotNames(const JsonValue& p_Element, const char* p_Member, Foundation::Vector<Foundation::Name>& p_Names)
{
  if (const JsonValue* slots = findArray(p_Element, p_Member))
    for (rapidjson::SizeType i = 0u; i < slots->Size(); ++i)
      p_Names.push_back(readSlotName((*slots)[i]));
}

// Serves input and output slots alike, as both have these three members. A missing variable name
// or type leaves the default of the slot.
template <typename Slot>
void readShaderVariable(const JsonValue& p_Slot, Slot& p_Target)
{
  p_Target.name = readSlotName(p_Slot);
  if (const char* variable = findString(p_Slot, "shader_variable_name"))
    p_Target.shaderVariableName = variable;
  if (const char* type = findString(p_Slot, "shader_variable_type"))
    p_Target.shaderVariableType = findShaderVariableType(type);
}

bool readNodeTypeFile(const char* p_Path, JsonDocument& p_Document)
{
  // The callers use Size and index the document right away, which rapidjson allows only on arrays.
  if (readJsonFile(p_Path, p_Document) && p_Document.IsArray())
    return true;
  Logging::logMessage(Logging::kWarning, "Failed to load node type file '%s'", p_Path);
  return false;
}

void logSkippedTypes(const char* p_Path, uint32_t p_Skipped)
{
  if (p_Skipped > 0u)
    Logging::logMessage(Logging::kWarning, "Node type file '%s': %u entries without a name, category or description text were skipped!",
                        p_Path, p_Skipped);
}
} // namespace

Foundation::String getNodeGraphPath()
{
  // No separator is put in after the working directory, so it must bring its own: "root/" and the
  // graph name "wood" give "root/assets/shader_node_graphs/wood.node_graph.json".
  return Settings::ms_WorkingDirectory + kNodeGraphDirectory + ShaderNodeGraphEditor::ms_State.graphName + ".node_graph.json";
}

Foundation::String getNodeGraphMetadataPath()
{
  // Lies beside the graph file, but its ending differs from the suffix the load dialog searches
  // for, so it is not listed there.
  return Settings::ms_WorkingDirectory + kNodeGraphDirectory + ShaderNodeGraphEditor::ms_State.graphName +
         ".node_graph_metadata.json";
}

void loadNodeGraph()
{
  // The selection refers to nodes of the old graph, so it goes before they are replaced. It is
  // cleared even when the file then fails to load.
  ShaderNodeGraphEditor::selectedNodes.clear();
  _readNodeGraphJson(getNodeGraphPath().c_str());
  // Read on its own, whether or not the graph file could be loaded.
  _readNodeGraphMetadataJson(getNodeGraphMetadataPath().c_str());
}

void saveNodeGraph()
{
  _writeNodeGraphJson(getNodeGraphPath().c_str());
  _writeNodeGraphMetadataJson(getNodeGraphMetadataPath().c_str());
}

void _readNodeGraphJson(const char* p_Path)
{
  JsonDocument document;
  // On failure the current graph stays as it was, because resetGraph is called only after this
  // check.
  if (!readJsonFile(p_Path, document) || !document.IsObject())
  {
    // A file that cannot be opened leaves the document null and gets just the notice below. The
    // warning is for text that parsed well but holds something else, such as an array.
    if (!document.HasParseError() && !document.IsNull())
      Logging::logMessage(Logging::kWarning, "Node graph file '%s' does not hold a JSON object!", p_Path);
    Logging::logMessage(Logging::kNotice, "Failed to load node graph from file!");
    return;
  }

  resetGraph();
  Foundation::HashMap<uint32_t, NodeHandle> ids;
  // Must come before links and groups, which look up their nodes in ids.
  readNodes(p_Path, document, ids);
  const uint32_t danglingLinks = readLinks(p_Path, document, ids);
  const uint32_t danglingMembers = readGroups(p_Path, document, ids);
  if (danglingLinks > 0u || danglingMembers > 0u)
    Logging::logMessage(Logging::kWarning,
                        "Node graph file '%s': %u links and %u group members name node ids the file does not hold; they "
                        "were dropped!",
                        p_Path, danglingLinks, danglingMembers);
  Logging::logMessage(Logging::kNotice, "Loaded node graph from file...");
}

void _writeNodeGraphJson(const char* p_Path)
{
  rapidjson::StringBuffer buffer;
  JsonWriter writer(buffer);
  writer.StartObject();
  writer.Key("nodes");
  writer.StartArray();
  for (NodeHandle node : ms_Graph.activeNodes)
    writeNode(writer, node);
  writer.EndArray();
  writer.Key("node_links");
  writer.StartArray();
  for (LinkHandle handle : ms_Graph.activeLinks)
  {
    const NodeLink& link = getLink(handle);
    writer.StartObject();
    writer.Key("left_id");
    // The same index writeNode stored as id, which is how readLinks finds the node again.
    writer.Uint(link.left.index);
    writer.Key("right_id");
    writer.Uint(link.right.index);
    writer.Key("slots");
    writer.Uint(link.slots);
    writer.EndObject();
  }
  writer.EndArray();
  // Left out when there are no groups; readGroups takes a missing array as none.
  if (!ms_Graph.activeGroups.empty())
  {
    writer.Key("node_groups");
    writer.StartArray();
    for (GroupHandle handle : ms_Graph.activeGroups)
    {
      const NodeGroup& group = getGroup(handle);
      writer.StartObject();
      writer.Key("name");
      writer.String(group.name.c_str(), rapidjson::SizeType(group.name.size()));
      writer.Key("description");
      writer.String(group.description.c_str(), rapidjson::SizeType(group.description.size()));
      writer.Key("nodes");
      writer.StartArray();
      for (NodeHandle member : group.nodes)
        writer.Uint(member.index);
      writer.EndArray();
      writer.EndObject();
    }
    writer.EndArray();
  }
  writer.EndObject();

  // The file is opened only now that the text is complete, so the old one stays intact until then.
  if (writeTextFile(p_Path, buffer))
    Logging::logMessage(Logging::kNotice, "Saved node graph to file...");
  else
    Logging::logMessage(Logging::kNotice, "Failed to save node graph to file!");
}

// A missing file is no error and logs nothing here. Numbers and texts that are missing or of the
// wrong type keep their current value.
void _readNodeGraphMetadataJson(const char* p_Path)
{
  JsonDocument document;
  if (!readJsonFile(p_Path, document) || !document.IsObject())
    return;
  ShaderNodeGraphEditorState& state = ShaderNodeGraphEditor::ms_State;
  state.canvasScale = findFloat(document, "editor_canvas_scale", state.canvasScale);
  state.canvasPosition.x = findFloat(document, "editor_canvas_pos_x", state.canvasPosition.x);
  state.canvasPosition.y = findFloat(document, "editor_canvas_pos_y", state.canvasPosition.y);
  const auto readFlag = [&document](const char* p_Name, bool& p_Flag)
  {
    // A missing flag keeps its value, but one that is present counts as true only for a JSON true:
    // the number 1 switches it off.
    if (const JsonValue* value = findMember(document, p_Name))
      p_Flag = value->IsTrue();
  };
  readFlag("editor_help_text_visible", state.helpTextVisible);
  readFlag("editor_stats_visible", state.statsVisible);
  readFlag("editor_grid_visible", state.gridVisible);
  readFlag("editor_snap_to_grid", state.snapToGrid);
  // findLowBits gives 0 for anything but an integer, which would silently select the first link
  // style, so the type is tested beforehand.
  if (const JsonValue* style = findMember(document, "link_rendering_style"); style != nullptr && (style->IsUint64() || style->IsInt64()))
    state.linkRenderingStyle = findLowBits(document, "link_rendering_style");
  readFlag("auto_compilation", state.autoCompilation);
  // Only the name is stored here; ShaderNodeGraphEditor::init passes it on to _loadStyle.
  if (const char* styleName = findString(document, "style_name"))
    state.styleName = styleName;
}

// The names must match those in _readNodeGraphMetadataJson. Which windows are open is not saved.
void _writeNodeGraphMetadataJson(const char* p_Path)
{
  const ShaderNodeGraphEditorState& state = ShaderNodeGraphEditor::ms_State;
  rapidjson::StringBuffer buffer;
  JsonWriter writer(buffer);
  writer.StartObject();
  writer.Key("editor_canvas_scale");
  writer.Double(double(state.canvasScale));
  writer.Key("editor_canvas_pos_x");
  writer.Double(double(state.canvasPosition.x));
  writer.Key("editor_canvas_pos_y");
  writer.Double(double(state.canvasPosition.y));
  writer.Key("editor_help_text_visible");
  writer.Bool(state.helpTextVisible);
  writer.Key("editor_stats_visible");
  writer.Bool(state.statsVisible);
  writer.Key("editor_grid_visible");
  writer.Bool(state.gridVisible);
  writer.Key("editor_snap_to_grid");
  writer.Bool(state.snapToGrid);
  writer.Key("link_rendering_style");
  writer.Uint(state.linkRenderingStyle);
  writer.Key("auto_compilation");
  writer.Bool(state.autoCompilation);
  writer.Key("style_name");
  writer.String(state.styleName.c_str(), rapidjson::SizeType(state.styleName.size()));
  writer.EndObject();
  if (!writeTextFile(p_Path, buffer))
    Logging::logMessage(Logging::kWarning, "Failed to save node graph metadata file!");
}

void _loadStaticNodeTypes()
{
  Internal::loadStaticNodeTypes((Settings::ms_WorkingDirectory + kStaticNodeTypesFile).c_str());
}

void _loadGenericInputNodeTypes()
{
  Internal::loadGenericInputNodeTypes((Settings::ms_WorkingDirectory + kGenericInputNodeTypesFile).c_str());
}

void _loadGenericOutputNodeTypes()
{
  Internal::loadGenericOutputNodeTypes((Settings::ms_WorkingDirectory + kGenericOutputNodeTypesFile).c_str());
}

namespace Internal
{
// The position in the array is the NodeType value, so the entries must stand in the order of the
// enum and none may be left out.
void loadStaticNodeTypes(const char* p_Path)
{
  JsonDocument doc;
  if (!readNodeTypeFile(p_Path, doc))
    return;
  Foundation::Vector<NodeTypeInfo>& types = ms_NodeTypeRegistry.staticTypes;
  // Cleared only once the file has been read, so a failed reload keeps the types loaded before.
  types.clear();
  // A file with more or fewer entries than the enum would no longer line up with the type values.
  TESSELR_ASSERT(doc.Size() == (uint32_t)NodeType::kCount);
  uint32_t unreadable = 0u;
  for (rapidjson::SizeType i = 0u; i < doc.Size(); ++i)
  {
    const JsonValue& element = doc[i];
    NodeTypeInfo info;
    // An unreadable entry still takes its place: entry i describes type value i.
    if (!readTypeTexts(element, info.name, info.category, info.description))
    {
      info.name = kUnknownName;
      info.category = kUnknownName;
      info.description = "UNKNOWN";
      ++unreadable;
    }
    // Slots are read even when the texts were unreadable, so the placeholder keeps its slots.
    readSlotNames(element, "input_slots", info.inputSlots);
    readSlotNames(element, "output_slots", info.outputSlots);
    types.push_back(std::move(info));
  }
  logSkippedTypes(p_Path, unreadable);
}

// These types are looked up by name instead of by position, so a bad entry can simply be left out.
void loadGenericInputNodeTypes(const char* p_Path)
{
  JsonDocument doc;
  if (!readNodeTypeFile(p_Path, doc))
    return;
  auto& types = ms_NodeTypeRegistry.genericInputTypes;
  types.clear();
  uint32_t skipped = 0u;
  for (rapidjson::SizeType i = 0u; i < doc.Size(); ++i)
  {
    const JsonValue& element = doc[i];
    GenericInputNodeType type;
    if (!readTypeTexts(element, type.name, type.category, type.description))
    {
      ++skipped;
      continue;
    }
    if (const JsonValue* slots = findArray(element, "output_slots"))
      for (rapidjson::SizeType s = 0u; s < slots->Size(); ++s)
      {
        GenericInputSlot slot;
        readShaderVariable((*slots)[s], slot);
        type.outputSlots.push_back(std::move(slot));
      }
    // Taken before type is moved from, so the key does not depend on the moved object. When a name
    // occurs twice, the later entry replaces the earlier one.
    const Foundation::Name name = type.name;
    types[name] = std::move(type);
  }
  logSkippedTypes(p_Path, skipped);
}

// Works like loadGenericInputNodeTypes, but its slots also carry the compilerInfo fields.
void loadGenericOutputNodeTypes(const char* p_Path)
{
  JsonDocument doc;
  if (!readNodeTypeFile(p_Path, doc))
    return;
  auto& types = ms_NodeTypeRegistry.genericOutputTypes;
  types.clear();
  uint32_t skipped = 0u;
  for (rapidjson::SizeType i = 0u; i < doc.Size(); ++i)
  {
    const JsonValue& element = doc[i];
    GenericOutputNodeType type;
    if (!readTypeTexts(element, type.name, type.category, type.description))
    {
      ++skipped;
      continue;
    }
    if (const JsonValue* slots = findArray(element, "input_slots"))
      for (rapidjson::SizeType s = 0u; s < slots->Size(); ++s)
      {
        const JsonValue& slotElement = (*slots)[s];
        GenericOutputSlot slot;
        readShaderVariable(slotElement, slot);
        // The three texts are optional: without one, the slot keeps its default.
        if (const char* text = findString(slotElement, "shader_variable_operator"))
          slot.compilerInfo.shaderVariableOperator = text;
        if (const char* text = findString(slotElement, "shader_template_define"))
          slot.compilerInfo.shaderTemplateDefine = text;
        if (const char* text = findString(slotElement, "shader_template_string"))
          slot.compilerInfo.shaderTemplateString = text;
        // Assigned without a check, so a missing scope id becomes 0.
        slot.compilerInfo.shaderTemplateScopeId = findLowBits(slotElement, "shader_template_scope_id");
        type.inputSlots.push_back(std::move(slot));
      }
    // As with the input types, a repeated name ends up with the last entry.
    const Foundation::Name name = type.name;
    types[name] = std::move(type);
  }
  logSkippedTypes(p_Path, skipped);
}
} // namespace Internal
} // namespace Tessel::Renderer::ShaderNodeGraph
