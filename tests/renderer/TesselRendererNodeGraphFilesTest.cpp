/*
 * Checks the JSON side of the shader node graph: graph, metadata and node type files are saved,
 * replaced or broken on disk, then loaded and compared with the static graph, editor state and
 * type registry. Graph cases go through saveNodeGraph() and loadNodeGraph(), which handle the
 * graph file and its metadata file together, while node type cases rewrite a file and call its
 * loader. Loading hands out new handles in file order, so expected handles can differ from the
 * saved ids. Problems show up in the captured log, which is cleared before a step whose messages
 * would otherwise mix with earlier ones.
 */
#include "TesselRendererNodeGraphFixture.h"

#include <rapidjson/document.h>

#include <vector>

using namespace Tessel::Renderer;
using namespace Tessel::Renderer::ShaderNodeGraph;

namespace
{
class NodeGraphFilesTest : public Testing::NodeGraphFixture
{
protected:
  // This and writeGraph() use the path that saveNodeGraph() writes and loadNodeGraph() reads,
  // inside the fixture's temporary copy.
  std::string graphFile() const { return readFile("assets/shader_node_graphs/default_lava.node_graph.json"); }
  void writeGraph(const std::string& p_Json) const
  {
    writeFile("assets/shader_node_graphs/default_lava.node_graph.json", p_Json);
  }
  // Parse errors are not reported here. A caller has to catch a failed document itself, for
  // example with IsObject(), before it reads a member.
  static rapidjson::Document parse(const std::string& p_Json)
  {
    rapidjson::Document document;
    document.Parse(p_Json.c_str());
    return document;
  }
  // Returns raw indices in array order, because the tests compare the order as well as the
  // content.
  static std::vector<uint16_t> handles(const Foundation::Vector<NodeHandle>& p_Nodes)
  {
    std::vector<uint16_t> result;
    for (NodeHandle node : p_Nodes)
      result.push_back(node.index);
    return result;
  }
};

// Builds one entry of the "nodes" array. nodeJson("MathAdd", 3) gives {"type": "MathAdd", "id": 3,
// "data_type": 0}; p_Data is pasted in unescaped and must be valid JSON members.
std::string nodeJson(const char* p_Type, uint32_t p_Id, const std::string& p_Data = "\"data_type\": 0")
{
  return "{\"type\": \"" + std::string(p_Type) + "\", \"id\": " + std::to_string(p_Id) + ", " + p_Data + "}";
}
} // namespace

TEST_F(NodeGraphFilesTest, SavedGraphLoadsBackRenumberedWithTheSameStructure)
{
  std::vector<NodeHandle> made;
  // Nodes 0 to 4 are MathAdd and node 5 is a ConstFloat. Each x position is ten times the index,
  // so a node can still be recognised after renumbering.
  for (uint32_t i = 0u; i < 6u; ++i)
    made.push_back(createNode(i == 5u ? NodeType::kConstFloat : NodeType::kMathAdd, glm::vec2(float(i) * 10.0f, -1.5f)));
  getNode(made[5]).setFloat(0.1f);
  getNode(made[2]).flags = NodeFlags::kCollapsed;
  // Each removal fills the gap with the last active handle: [0,1,2,3,4,5] becomes [0,5,2,3,4]
  // without 1, then [0,5,2,4] without 3, and [0,5,2] without 4, which is last by then.
  for (uint32_t i : {1u, 3u, 4u})
    destroyNode(made[i]);
  connectNodes(made[5], 0u, made[2], 1u);
  connectNodes(made[2], 0u, made[0], 0u);
  // Node 5 is listed before node 0, unlike in the active list, so the check after loading shows
  // that the member order survives.
  const NodeHandle members[] = {made[5], made[0]};
  const GroupHandle group = groupNodes(members, 2u);
  getGroup(group).name = "Lava";
  getGroup(group).description = "Hot";

  saveNodeGraph();
  EXPECT_EQ(m_Log.count("Saved node graph to file...", Logging::kNotice), 1u);
  const std::string text = graphFile();
  ASSERT_FALSE(text.empty());
  EXPECT_NE(text.back(), '\n');
  EXPECT_NE(text.find("\n    \"nodes\": ["), std::string::npos) << text;
  const rapidjson::Document document = parse(text);
  ASSERT_TRUE(document.IsObject());
  std::vector<uint32_t> ids;
  for (const auto& node : document["nodes"].GetArray())
    ids.push_back(node["id"].GetUint());
    // Releasing 1, 3 and 4 moved the last active handles into their places.
  EXPECT_EQ(ids, (std::vector<uint32_t>{0u, 5u, 2u}));
  const auto& constant = document["nodes"][1];
  EXPECT_STREQ(constant["type"].GetString(), "ConstFloat");
  // 1036831949 is 0x3DCCCCCD, the bit pattern of 0.1f. Storing raw words instead of decimal
  // fractions lets the float come back exactly, which the equality check after loading relies on.
  EXPECT_EQ(constant["data_0"].GetUint(), 1036831949u);
  EXPECT_EQ(constant["data_1"].GetUint(), 0u);

  // Emptying the graph first makes sure that everything checked below came from the file.
  resetGraph();
  loadNodeGraph();
  EXPECT_EQ(m_Log.count("Loaded node graph from file...", Logging::kNotice), 1u);
  // Saved ids 0, 5 and 2 become handles 0, 1 and 2, and links and group members must go through
  // the same mapping.
  EXPECT_EQ(handles(ms_Graph.activeNodes), (std::vector<uint16_t>{0u, 1u, 2u}));
  EXPECT_EQ(getNode(NodeHandle(1u)).getFloat(), 0.1f);
  EXPECT_EQ(getNode(NodeHandle(2u)).flags, NodeFlags::kCollapsed);
  // An x of 20 identifies the node that was created as index 2.
  EXPECT_EQ(getNode(NodeHandle(2u)).position, glm::vec2(20.0f, -1.5f));
  ASSERT_EQ(ms_Graph.activeLinks.size(), 2u);
  // The link saved as 5 -> 2 now runs from handle 1 to handle 2. The one saved as 2 -> 0 keeps its
  // numbers, because ids 0 and 2 map to themselves.
  EXPECT_EQ(getLink(findInputLink(NodeHandle(2u), 1u)).left, NodeHandle(1u));
  EXPECT_EQ(getLink(findInputLink(NodeHandle(0u), 0u)).left, NodeHandle(2u));
  ASSERT_EQ(ms_Graph.activeGroups.size(), 1u);
  const NodeGroup& loaded = getGroup(ms_Graph.activeGroups[0]);
  EXPECT_EQ(std::string(loaded.name.c_str()), "Lava");
  EXPECT_EQ(std::string(loaded.description.c_str()), "Hot");
  EXPECT_EQ(handles(loaded.nodes), (std::vector<uint16_t>{1u, 0u}));

  // Without groups the member is left out and nothing is lost on reading.
  destroyGroup(ms_Graph.activeGroups[0]);
  saveNodeGraph();
  EXPECT_FALSE(parse(graphFile()).HasMember("node_groups"));
  // Loading replaces the current graph instead of adding to it: three nodes are still in memory
  // here, and the count stays 3 rather than growing to 6.
  loadNodeGraph();
  EXPECT_TRUE(ms_Graph.activeGroups.empty());
  EXPECT_EQ(ms_Graph.activeNodes.size(), 3u);
}

// A stored value is taken only if the file's data_type equals the kind of the node type's default;
// otherwise the default stays. The node is created in both cases, even when its type name is
// unknown.
TEST_F(NodeGraphFilesTest, StoredDataIsKeptOnlyWhenItsKindIsTheTypesDefault)
{
  struct DataCase
  {
    const char* name;
    std::string node;
    NodeType type;
    uint32_t word0;
  };
  // 0x3F000000 is 0.5f and equals the decimal 1056964608 in the JSON below. 0x3F800000 is 1.0f,
  // the default that remains when the stored value is refused.
  const uint32_t half = 0x3F000000u;
  // ConstVec2 accepts kind 4 and refuses 6; ConstFloat accepts 2 and refuses 0. For a named
  // output, word 0 becomes the hash of data_string. A data_0 of -1 keeps its bits and reads back
  // as 0xFFFFFFFF.
  const DataCase cases[] = {
      {"matching kind", nodeJson("ConstVec2", 0u, "\"data_type\": 4, \"data_0\": 1056964608, \"data_1\": 0"),
       NodeType::kConstVec2, half},
      {"other kind", nodeJson("ConstVec2", 0u, "\"data_type\": 6, \"data_0\": 1056964608"), NodeType::kConstVec2,
       0x3F800000u},
      {"kind 0", nodeJson("ConstFloat", 0u, "\"data_type\": 0, \"data_0\": 1056964608"), NodeType::kConstFloat, 0x3F800000u},
      {"named output", nodeJson("GenericOutput", 0u, "\"data_type\": 8, \"data_string\": \"Fragment Output\""),
       NodeType::kGenericOutput, Foundation::Name("Fragment Output").m_Hash},
      {"output of another kind", nodeJson("GenericOutput", 0u, "\"data_type\": 3, \"data_0\": 7"), NodeType::kGenericOutput,
       kUnknownName.m_Hash},
      {"misspelt type name of the files", nodeJson("InpputMaterialTextureRef", 0u, "\"data_type\": 3, \"data_0\": 2"),
       NodeType::kInputMaterialTextureRef, 2u},
      {"unknown type", nodeJson("MathTeleport", 0u), NodeType::kUnknown, 0u},
      {"integer of another type", nodeJson("ConstFloat", 0u, "\"data_type\": 2, \"data_0\": -1"), NodeType::kConstFloat,
       0xFFFFFFFFu},
  };
  for (const DataCase& entry : cases)
  {
    SCOPED_TRACE(entry.name);
    // The file is replaced for each case and loading replaces the graph, so the single active node
    // belongs to the current case.
    writeGraph("{\"nodes\": [" + entry.node + "]}");
    loadNodeGraph();
    ASSERT_EQ(ms_Graph.activeNodes.size(), 1u);
    const Node& node = getNode(ms_Graph.activeNodes[0]);
    EXPECT_EQ(node.getType(), entry.type);
    EXPECT_EQ(node.data[0], entry.word0);
  }

  // A shader variable constant comes back with its name text and its type word.
  resetGraph();
  const NodeHandle variable = createNode(NodeType::kConstShaderVariable, glm::vec2(0.0f));
  NameAndAdditionalValue value;
  value.name = Foundation::Name("inColor");
  // The variable type is kept as a number beside the name, and both must return for the constant
  // to mean the same variable.
  value.values[0] = uint32_t(ShaderVariableType::kVec3);
  getNode(variable).setNameAndAdditionalValue(value);
  saveNodeGraph();
  EXPECT_NE(graphFile().find("\"data_string\": \"inColor\""), std::string::npos);
  loadNodeGraph();
  const NameAndAdditionalValue loaded = getNode(NodeHandle(0u)).getNameAndAdditionalValue();
  EXPECT_EQ(loaded.name, Foundation::Name("inColor"));
  EXPECT_EQ(loaded.values[0], uint32_t(ShaderVariableType::kVec3));
}

TEST_F(NodeGraphFilesTest, UnreadableFilesLeaveTheGraphAndOverfullOrDanglingContentIsDropped)
{
  // This node lets the test tell a load that leaves the graph alone from one that clears it before
  // failing.
  createNode(NodeType::kMathAdd, glm::vec2(0.0f));
  struct BadCase
  {
    const char* name;
    const char* content;
  };
  // The first text is cut off and does not parse. The second is valid JSON with an array where an
  // object is needed. Both give the same notice.
  const BadCase bad[] = {{"not JSON", "{\"nodes\": ["}, {"array root", "[1, 2]"}};
  for (const BadCase& entry : bad)
  {
    SCOPED_TRACE(entry.name);
    writeGraph(entry.content);
    m_Log.clear();
    loadNodeGraph();
    EXPECT_EQ(m_Log.count("Failed to load node graph from file!", Logging::kNotice), 1u);
    EXPECT_EQ(ms_Graph.activeNodes.size(), 1u);
  }
  // A file that is not there must leave the graph as it is, too.
  std::filesystem::remove(path("assets/shader_node_graphs/default_lava.node_graph.json"));
  loadNodeGraph();
  EXPECT_EQ(ms_Graph.activeNodes.size(), 1u);

  std::string nodes;
  // Ids go up in steps of 3, so id 3 is the second node and ids 1 and 2 name none of these. With
  // room for 256 nodes, 266 entries are written and the last ten find no place.
  for (uint32_t id = 0u; id < kMaxNodes + 10u; ++id)
    nodes += (id ? "," : "") + nodeJson("MathAdd", id * 3u);
  // Dangling links come first: the pool fills up later and the rest is not looked at.
  std::string links = "{\"left_id\": 0, \"right_id\": 1}, {\"left_id\": \"3\", \"right_id\": 0}, {\"right_id\": 0}";
  // The three links above have an unknown id, an id given as a string and a missing id. Here slots
  // 16 is 0x10: output slot 0 in the low four bits, input slot 1 in the high four. Equal links are
  // not merged, so 1029 copies are enough to overrun the 1024 places.
  for (uint32_t i = 0u; i < kMaxLinks + 5u; ++i)
    links += ",{\"left_id\": 0, \"right_id\": 3, \"slots\": 16}";
  // The first group names only unknown ids and disappears. The second has a number as its name and
  // gets the default one; it loses id 1 and keeps ids 0 and 3, which are handles 0 and 1. The
  // third is not an object.
  const std::string groups = "[{\"name\": \"ghosts\", \"description\": \"\", \"nodes\": [1, 2]},"
                             " {\"name\": 7, \"nodes\": [0, 1, 3]}, \"not a group\"]";
  // The leading entry has an id but no type, so it is skipped and id 1 stays unknown to the links
  // and groups.
  writeGraph("{\"nodes\": [{\"id\": 1}, " + nodes + "], \"node_links\": [" + links + "], \"node_groups\": " + groups + "}");
  m_Log.clear();
  loadNodeGraph();
  EXPECT_EQ(ms_Graph.activeNodes.size(), kMaxNodes);
  // The surplus is reported once per load, not once per dropped entry.
  EXPECT_EQ(m_Log.count("holds more than 256 nodes", Logging::kWarning), 1u);
  EXPECT_EQ(ms_Graph.activeLinks.size(), kMaxLinks);
  EXPECT_EQ(m_Log.count("holds more than 1024 links", Logging::kWarning), 1u);
  ASSERT_EQ(ms_Graph.activeGroups.size(), 1u);
  const NodeGroup& group = getGroup(ms_Graph.activeGroups[0]);
  EXPECT_EQ(std::string(group.name.c_str()), "New Group");
  EXPECT_EQ(handles(group.nodes), (std::vector<uint16_t>{0u, 1u}));
  EXPECT_EQ(m_Log.count("name node ids the file does not hold", Logging::kWarning), 1u);
  EXPECT_EQ(m_Log.count("without a type text were skipped", Logging::kWarning), 1u);
  EXPECT_EQ(m_Log.count("ASSERT HIT", Logging::kError), 0u);
  // A link to a dropped node would point at a pool entry that is not in use, or that belongs to
  // another node.
  for (LinkHandle link : ms_Graph.activeLinks)
    EXPECT_TRUE(isActiveNode(getLink(link).left) && isActiveNode(getLink(link).right));
}

TEST_F(NodeGraphFilesTest, MetadataRoundTripsAndAppliesOnlyThePresentMembers)
{
  // This refers to the live static state, so the assignments change what saveNodeGraph() writes,
  // and loadNodeGraph() changes what is checked.
  ShaderNodeGraphEditorState& state = ShaderNodeGraphEditor::ms_State;
  state.canvasScale = 0.75f;
  state.canvasPosition.x = -12.5f;
  state.canvasPosition.y = 40.0f;
  state.helpTextVisible = false;
  state.statsVisible = false;
  state.gridVisible = true;
  state.snapToGrid = false;
  state.linkRenderingStyle = 2u;
  state.autoCompilation = false;
  state.styleName = "night";
  saveNodeGraph();
  const std::string text = readFile("assets/shader_node_graphs/default_lava.node_graph_metadata.json");
  EXPECT_LT(text.find("editor_canvas_scale"), text.find("style_name"));

  // The copy is needed because the state is reset to defaults next; only the load can then bring
  // the values back.
  const ShaderNodeGraphEditorState saved = state;
  state = ShaderNodeGraphEditorState();
  loadNodeGraph();
  EXPECT_EQ(state.canvasScale, saved.canvasScale);
  EXPECT_EQ(state.canvasPosition.x, saved.canvasPosition.x);
  EXPECT_EQ(state.canvasPosition.y, saved.canvasPosition.y);
  EXPECT_FALSE(state.helpTextVisible);
  EXPECT_FALSE(state.statsVisible);
  EXPECT_TRUE(state.gridVisible);
  EXPECT_FALSE(state.snapToGrid);
  EXPECT_EQ(state.linkRenderingStyle, 2u);
  EXPECT_FALSE(state.autoCompilation);
  EXPECT_EQ(std::string(state.styleName.c_str()), "night");

  // true only for the literal true; missing members and a missing file change nothing.
  writeFile("assets/shader_node_graphs/default_lava.node_graph_metadata.json",
            "{\"auto_compilation\": 1, \"editor_grid_visible\": \"yes\", \"style_name\": 3}");
  state = ShaderNodeGraphEditorState();
  loadNodeGraph();
  // The number 1 and the string "yes" both read as false. The snap setting is absent from the file
  // and the style name is a number, so these two keep their defaults.
  EXPECT_FALSE(state.autoCompilation);
  EXPECT_FALSE(state.gridVisible);
  EXPECT_TRUE(state.snapToGrid);
  EXPECT_EQ(std::string(state.styleName.c_str()), "default");
  std::filesystem::remove(path("assets/shader_node_graphs/default_lava.node_graph_metadata.json"));
  m_Log.clear();
  // The state is not reset before this load, so autoCompilation must still be false from the
  // previous one. A missing metadata file is not logged.
  loadNodeGraph();
  EXPECT_FALSE(state.autoCompilation);
  EXPECT_EQ(m_Log.count("metadata"), 0u);
}

TEST_F(NodeGraphFilesTest, ShippedNodeTypesDescribeEveryTypeTheCompilerReads)
{
  ASSERT_EQ(ms_NodeTypeRegistry.staticTypes.size(), uint32_t(NodeType::kCount));
  const std::vector<std::string> categories(std::begin(kCategoryNames), std::end(kCategoryNames));
  // Holds the number of inputs the compiler reads, indexed by the numeric type value. The loop
  // runs up to kCount, so a new node type needs an entry at its position here, or the loop reads
  // past the end.
  const uint32_t inputsRead[] = {0, 1, 1, 0, 0, 0, 0, 0, 0, 1, 4, 5, 2, 2, 2, 1, 1, 1, 2, 2,
                                 2, 1, 1, 2, 3, 3, 1, 2, 1, 1, 1, 1, 1, 1, 2, 1, 2, 2, 0, 0};
  for (uint32_t value = 0u; value < uint32_t(NodeType::kCount); ++value)
  {
    SCOPED_TRACE(kNodeTypeNames[value]);
    Node node;
    node.type = uint8_t(value);
    initNodeData(node, NodeType(value));
    // Generic nodes are described by the name they carry rather than by their type value, so they
    // are covered through the two maps below.
    if (value == uint32_t(NodeType::kGenericInput) || value == uint32_t(NodeType::kGenericOutput))
      continue;
    // A type may describe more inputs than the compiler reads, but with fewer the compiler would
    // read a slot that the type does not have.
    EXPECT_GE(getInputSlotCount(node), inputsRead[value]);
    // Type 0 has no output, types 1, 2 and 9 have five, and the other types that reach this line
    // have one.
    const bool channels = value == 1u || value == 2u || value == 9u;
    EXPECT_EQ(getOutputSlotCount(node), value == 0u ? 0u : channels ? 5u : 1u);
    EXPECT_NE(std::find(categories.begin(), categories.end(), Foundation::NameTable::getString(getNodeTypeCategory(node).m_Hash)),
              categories.end());
  }
  for (const auto& [name, type] : ms_NodeTypeRegistry.genericInputTypes)
    EXPECT_EQ(type.outputSlots.size(), 1u) << name.c_str();
  for (const char* output : {"Fragment Output", "Vertex Output", "Volumetric Clouds Output"})
    EXPECT_EQ(ms_NodeTypeRegistry.genericOutputTypes.count(Foundation::Name(output)), 1u) << output;
}

TEST_F(NodeGraphFilesTest, NodeTypeFilesReplaceTheirRegistryPartOnlyWhenTheyParse)
{
  const std::string file = "assets/shader_node_graphs/metadata/static.node_types.json";
  // The array is never closed, so parsing fails. The complete set loaded by the fixture must stay,
  // with one warning about the document and one about the file.
  writeFile(file.c_str(), "[{\"name\": \"A\"");
  _loadStaticNodeTypes();
  EXPECT_EQ(ms_NodeTypeRegistry.staticTypes.size(), uint32_t(NodeType::kCount));
  EXPECT_EQ(m_Log.count("Failed parsing JSON document", Logging::kWarning), 1u);
  EXPECT_EQ(m_Log.count("Failed to load node type file", Logging::kWarning), 1u);

  std::string entries;
  // 41 entries do not match kCount: the size check is logged, yet all of them are taken over. The
  // second slot has a number as its name, to show what a slot without a usable name returns.
  for (uint32_t i = 0u; i < 41u; ++i)
    entries += std::string(i ? "," : "") + "{\"name\": \"T" + std::to_string(i) +
               "\", \"category\": \"Math\", \"description\": \"d\", \"input_slots\": [{\"name\": \"X\"}, {\"name\": 5}]}";
  writeFile(file.c_str(), "[" + entries + "]");
  m_Log.clear();
  _loadStaticNodeTypes();
  EXPECT_EQ(m_Log.count("doc.Size() == (uint32_t)NodeType::kCount", Logging::kError), 1u);
  EXPECT_EQ(ms_NodeTypeRegistry.staticTypes.size(), 41u);
  Node add;
  add.type = uint8_t(NodeType::kMathAdd);
  // Static types are looked up by type value, so kMathAdd, with value 19, answers with the entry
  // named T19.
  EXPECT_STREQ(Foundation::NameTable::getString(getNodeTypeName(add).m_Hash), "T19");
  EXPECT_EQ(getInputSlotName(add, 1u), kUnknownName);

  // Fewer entries than types: the missing ones answer like unregistered generic types.
  writeFile(file.c_str(), "[" + entries.substr(0u, entries.find(",{")) + "]");
  // Cutting at the first ",{" leaves T0 alone, because the brace inside a slot list follows a
  // space. Value 19 is now past the end and must give the unknown answers instead of an
  // out-of-range read.
  _loadStaticNodeTypes();
  EXPECT_EQ(getNodeTypeName(add), kUnknownName);
  EXPECT_EQ(std::string(getNodeTypeDescription(add).c_str()), "UNKNOWN");
  EXPECT_EQ(getInputSlotCount(add), 0u);

  // Two entries share the name "Uv" and a third has none. The later one replaces the earlier in
  // the map and the nameless one is skipped with a warning, so one type remains.
  writeFile("assets/shader_node_graphs/metadata/generic_input.node_types.json",
            "[{\"name\": \"Uv\", \"category\": \"Inputs\", \"description\": \"first\", \"output_slots\": [{\"name\": \"UV\", "
            "\"shader_variable_name\": \"uv\", \"shader_variable_type\": \"vec4\"}]},"
            " {\"name\": \"Uv\", \"category\": \"Inputs\", \"description\": \"second\", \"output_slots\": [{\"name\": \"UV\", "
            "\"shader_variable_type\": \"IVec4\"}]}, {\"category\": \"Inputs\"}]");
  m_Log.clear();
  _loadGenericInputNodeTypes();
  ASSERT_EQ(ms_NodeTypeRegistry.genericInputTypes.size(), 1u);
  const GenericInputNodeType& uv = ms_NodeTypeRegistry.genericInputTypes.begin()->second;
  EXPECT_EQ(std::string(uv.description.c_str()), "second");
  EXPECT_EQ(uv.outputSlots[0].shaderVariableType, ShaderVariableType::kIVec4);
  // Variable type names are matched with their case: "IVec4" is found, "vec4" is not.
  EXPECT_EQ(findShaderVariableType("vec4"), ShaderVariableType::kUnknown);
  EXPECT_EQ(m_Log.count("were skipped", Logging::kWarning), 1u);

  // The slot "Bare" gives nothing but a name, which shows the values left for absent members: an
  // unknown type and an empty template string.
  writeFile("assets/shader_node_graphs/metadata/generic_output.node_types.json",
            "[{\"name\": \"Fragment Output\", \"category\": \"Outputs\", \"description\": \"\", \"input_slots\": ["
            "{\"name\": \"Albedo\", \"shader_variable_name\": \"albedo\", \"shader_variable_type\": \"Vec3\", "
            "\"shader_variable_operator\": \"+=\", \"shader_template_define\": \"#define A\", \"shader_template_string\": "
            "\"ALBEDO\", \"shader_template_scope_id\": 3}, {\"name\": \"Bare\"}]}]");
  _loadGenericOutputNodeTypes();
  const GenericOutputNodeType& fragment = ms_NodeTypeRegistry.genericOutputTypes.at(Foundation::Name("Fragment Output"));
  ASSERT_EQ(fragment.inputSlots.size(), 2u);
  EXPECT_EQ(std::string(fragment.inputSlots[0].compilerInfo.shaderVariableOperator.c_str()), "+=");
  EXPECT_EQ(std::string(fragment.inputSlots[0].compilerInfo.shaderTemplateDefine.c_str()), "#define A");
  EXPECT_EQ(fragment.inputSlots[0].compilerInfo.shaderTemplateScopeId, 3u);
  EXPECT_EQ(fragment.inputSlots[1].shaderVariableType, ShaderVariableType::kUnknown);
  EXPECT_TRUE(fragment.inputSlots[1].compilerInfo.shaderTemplateString.empty());

  Node output;
  output.type = uint8_t(NodeType::kGenericOutput);
  // The stored name selects the entry in the generic output map. Renaming the same node further
  // down to something that is not a key leaves it without slots.
  output.setName(Foundation::Name("Fragment Output"));
  EXPECT_EQ(getInputSlotCount(output), 2u);
  EXPECT_EQ(getOutputSlotCount(output), 0u);
  m_Log.clear();
  // Asking an output node for an output slot is a caller error. It is logged, and the call still
  // returns a usable name.
  EXPECT_EQ(getOutputSlotName(output, 0u), kUnknownName);
  EXPECT_EQ(m_Log.count("Generic output nodes don't have output slots", Logging::kError), 1u);
  output.setName(Foundation::Name("Nowhere Output"));
  EXPECT_EQ(getInputSlotCount(output), 0u);
  EXPECT_EQ(std::string(getNodeTypeDescription(output).c_str()), "UNKNOWN");
}

TEST_F(NodeGraphFilesTest, NewNodesCarryTheirTypesDefaults)
{
  struct DefaultCase
  {
    NodeType type;
    NodeDataType kind;
    uint32_t words[4];
  };
  // The words are raw bits: 0x3F000000 is 0.5f and 0x3DCCCCCD is 0.1f, so the rotator starts as
  // (0.5, 0.5, 0.1, 0). The gradient's words are plain integers, not floats.
  const DefaultCase cases[] = {
      {NodeType::kMathAdd, NodeDataType::kNone, {0u, 0u, 0u, 0u}},
      {NodeType::kInputMaterialTextureRef, NodeDataType::kUInt32, {0u, 0u, 0u, 0u}},
      {NodeType::kConstFloat, NodeDataType::kFloat, {0x3F800000u, 0u, 0u, 0u}},
      {NodeType::kConstColor, NodeDataType::kVec4, {0x3F800000u, 0x3F800000u, 0x3F800000u, 0x3F800000u}},
      {NodeType::kConstShaderVariable, NodeDataType::kNameAndAdditionalValue, {0u, 10u, 0u, 0u}},
      {NodeType::kUtilityRotator, NodeDataType::kVec4, {0x3F000000u, 0x3F000000u, 0x3DCCCCCDu, 0u}},
      {NodeType::kGradientLinear, NodeDataType::kUVec4, {0xFF000000u, 0xFFFFFFFFu, 0u, 0u}},
      {NodeType::kGenericInput, NodeDataType::kName, {kUnknownName.m_Hash, 0u, 0u, 0u}},
  };
  for (const DefaultCase& entry : cases)
  {
    SCOPED_TRACE(kNodeTypeNames[uint32_t(entry.type)]);
    const Node& node = getNode(createNode(entry.type, glm::vec2(1.0f, 2.0f)));
    EXPECT_EQ(node._dataType, uint8_t(entry.kind));
    // Comparing all four words also catches stale values in the words that a type does not use.
    EXPECT_EQ(std::vector<uint32_t>(node.data, node.data + 4), std::vector<uint32_t>(entry.words, entry.words + 4));
  }
  // Ties the 10 in the shader variable's default above to Vec4; reordering the variable types
  // would change what that default means.
  EXPECT_STREQ(kShaderVariableTypeNames[10], "Vec4");
  EXPECT_EQ(findNodeType("InpputMaterialTextureRef"), NodeType::kInputMaterialTextureRef);
}
