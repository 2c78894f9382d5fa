/*
 * Implements the editable shader node graph: name tables, typed node payloads, pooled nodes, links
 * and groups, and lookups in the node type registry. Graph state lives in the shared ms_Graph,
 * whose fixed-size record arrays are addressed by handles. A handle moves between an available and
 * an active list, and resetGraph fills the available lists before anything can be created.
 * Creation takes a handle and overwrites its record; destruction removes references first and then
 * gives the handle back. Descriptor queries go from a node to ms_NodeTypeRegistry, trying static
 * types first and generic types by stored name after that.
 */
#include "TesselRendererShaderNodeGraphCommon.h"

#include "TesselRendererLogging.h"

#include <cstring>

namespace Tessel::Renderer::ShaderNodeGraph
{
// Indexed by the NodeType value. findNodeType turns the position of a matching entry back into the
// enum, so a new type needs its name at the same position here as in the enum. Leaving one out
// shifts the later names and leaves a null pointer at the end, which strcmp would then read.
const char* const kNodeTypeNames[uint32_t(NodeType::kCount)] = {
    "Unknown",        "InputStaticTexture", "InpputMaterialTextureRef", "ConstFloat",     "ConstVec2",
    "ConstVec3",      "ConstVec4",          "ConstColor",               "ConstShaderVariable", "UtilitySplit",
    "UtilityMerge",   "UtilityIf",          "UtilityPanner",            "UtilityRotator", "UtilityDesaturate",
    "GradientLinear", "MathSine",           "MathCosine",               "MathMultiply",   "MathAdd",
    "MathSubtract",   "MathNormalize",      "MathSaturate",             "MathStep",       "MathSmoothstep",
    "MathLerp",       "MathLength",         "MathDistance",             "MathSqrt",       "MathSquare",
    "MathSign",       "MathRound",          "MathFloor",                "MathCeil",       "MathPow",
    "MathAbs",        "MathMin",            "MathMax",                  "GenericInput",   "GenericOutput"};

// Follows the same index rule as the node type names, with ShaderVariableType as the index.
const char* const kShaderVariableTypeNames[uint32_t(ShaderVariableType::kCount)] = {
    "Unknown", "Float", "Int", "UInt", "Vec2", "UVec2", "IVec2", "Vec3", "UVec3", "IVec3", "Vec4", "UVec4", "IVec4"};

const char* const kCategoryIcons[kCategoryCount] = {"\xEF\x81\xA0", "\xEF\x8A\x95", "\xEF\x82\xAD",
                                                    "\xEF\x87\xAC", "\xEF\x81\xA1", "\xEF\x80\xBE"};

// Shared fallback of the registry queries, and also the name a generic node holds until it is
// given a real one.
const Foundation::Name kUnknownName{"Unknown"};

NodeType findNodeType(const char* p_TypeName)
{
  // Starts at 1 because entry 0 is the "Unknown" placeholder; passing that text falls through to
  // the kUnknown return like any unmatched name. The comparison is exact and case-sensitive.
  for (uint32_t value = 1u; value < uint32_t(NodeType::kCount); ++value)
    if (strcmp(p_TypeName, kNodeTypeNames[value]) == 0)
      return NodeType(value);
  return NodeType::kUnknown;
}

ShaderVariableType findShaderVariableType(const char* p_Name)
{
  for (uint32_t value = 1u; value < uint32_t(ShaderVariableType::kCount); ++value)
    if (strcmp(p_Name, kShaderVariableTypeNames[value]) == 0)
      return ShaderVariableType(value);
  return ShaderVariableType::kUnknown;
}

// Scalars and kUnknown both take the default branch and count as one component, so a result of 1
// doesn't prove that the type is known.
uint32_t getComponentCount(ShaderVariableType p_Type)
{
  switch (p_Type)
  {
  case ShaderVariableType::kVec2:
  case ShaderVariableType::kUVec2:
  case ShaderVariableType::kIVec2:
    return 2u;
  case ShaderVariableType::kVec3:
  case ShaderVariableType::kUVec3:
  case ShaderVariableType::kIVec3:
    return 3u;
  case ShaderVariableType::kVec4:
  case ShaderVariableType::kUVec4:
  case ShaderVariableType::kIVec4:
    return 4u;
  default:
    return 1u;
  }
}

// ---- Node data ----------------------------------------------------------------------------------
namespace
{
// Copies the bits rather than converting the number, so 0x3F800000 becomes 1.0f. Using memcpy
// avoids the undefined behaviour of reading an integer through a float pointer.
float wordToFloat(uint32_t p_Word)
{
  float value;
  memcpy(&value, &p_Word, sizeof(value));
  return value;
}

uint32_t floatToWord(float p_Value)
{
  uint32_t word;
  memcpy(&word, &p_Value, sizeof(word));
  return word;
}
} // namespace

// The payload is a few raw 32-bit words plus a _dataType tag. Each setter writes both, and each
// getter asserts that the tag matches its own type, because the words alone don't tell a float
// from an integer or a name hash.
float Node::getFloat() const
{
  TESSELR_ASSERT(NodeDataType::kFloat == _dataType);
  return wordToFloat(data[0]);
}
void Node::setFloat(float p_Value)
{
  data[0] = floatToWord(p_Value);
  _dataType = uint8_t(NodeDataType::kFloat);
}

uint32_t Node::getUInt32() const
{
  TESSELR_ASSERT(NodeDataType::kUInt32 == _dataType);
  return data[0];
}
void Node::setUInt32(uint32_t p_Value)
{
  data[0] = p_Value;
  _dataType = uint8_t(NodeDataType::kUInt32);
}

glm::vec2 Node::getVec2() const
{
  TESSELR_ASSERT(NodeDataType::kVec2 == _dataType);
  return glm::vec2(wordToFloat(data[0]), wordToFloat(data[1]));
}
// Writes two words and leaves the remaining ones as they were. That is harmless while reads go
// through the getter matching the tag, but code comparing or hashing the whole data array would
// see the leftovers.
void Node::setVec2(const glm::vec2& p_Value)
{
  data[0] = floatToWord(p_Value.x);
  data[1] = floatToWord(p_Value.y);
  _dataType = uint8_t(NodeDataType::kVec2);
}

glm::vec3 Node::getVec3() const
{
  TESSELR_ASSERT(NodeDataType::kVec3 == _dataType);
  return glm::vec3(wordToFloat(data[0]), wordToFloat(data[1]), wordToFloat(data[2]));
}
void Node::setVec3(const glm::vec3& p_Value)
{
  for (uint32_t i = 0u; i < 3u; ++i)
    data[i] = floatToWord(p_Value[int(i)]);
  _dataType = uint8_t(NodeDataType::kVec3);
}

glm::vec4 Node::getVec4() const
{
  TESSELR_ASSERT(NodeDataType::kVec4 == _dataType);
  return glm::vec4(wordToFloat(data[0]), wordToFloat(data[1]), wordToFloat(data[2]), wordToFloat(data[3]));
}
void Node::setVec4(const glm::vec4& p_Value)
{
  for (uint32_t i = 0u; i < 4u; ++i)
    data[i] = floatToWord(p_Value[int(i)]);
  _dataType = uint8_t(NodeDataType::kVec4);
}

glm::uvec4 Node::getUVec4() const
{
  TESSELR_ASSERT(NodeDataType::kUVec4 == _dataType);
  return glm::uvec4(data[0], data[1], data[2], data[3]);
}
void Node::setUVec4(const glm::uvec4& p_Value)
{
  for (uint32_t i = 0u; i < 4u; ++i)
    data[i] = p_Value[int(i)];
  _dataType = uint8_t(NodeDataType::kUVec4);
}

Foundation::Name Node::getName() const
{
  TESSELR_ASSERT(NodeDataType::kName == _dataType);
  // Just the hash is stored in the node, so the name is rebuilt from it and not from text.
  return Foundation::Name(data[0]);
}
void Node::setName(Foundation::Name p_Name)
{
  data[0] = p_Name.m_Hash;
  _dataType = uint8_t(NodeDataType::kName);
}

// Word 0 holds the name hash and words 1 to 3 hold the additional values, hence the i + 1 offset
// here and in the setter.
NameAndAdditionalValue Node::getNameAndAdditionalValue() const
{
  TESSELR_ASSERT(NodeDataType::kNameAndAdditionalValue == _dataType);
  NameAndAdditionalValue value;
  value.name = Foundation::Name(data[0]);
  for (uint32_t i = 0u; i < 3u; ++i)
    value.values[i] = data[i + 1u];
  return value;
}
void Node::setNameAndAdditionalValue(const NameAndAdditionalValue& p_Value)
{
  data[0] = p_Value.name.m_Hash;
  for (uint32_t i = 0u; i < 3u; ++i)
    data[i + 1u] = p_Value.values[i];
  _dataType = uint8_t(NodeDataType::kNameAndAdditionalValue);
}

// Both slot numbers share one byte: the left slot in the low four bits, the right slot in the high
// four. With slots at 0x35 (left 5, right 3), setLeftSlot(2) gives 0x32, and setRightSlot(4) then
// gives 0x42. Slots must be below 16; where the assert is compiled out, a larger number is cut to
// its low four bits.
void NodeLink::setLeftSlot(uint32_t p_Slot)
{
  TESSELR_ASSERT(p_Slot < 16u);
  slots = uint8_t((slots & 0xF0u) | (p_Slot & 0x0Fu));
}

void NodeLink::setRightSlot(uint32_t p_Slot)
{
  TESSELR_ASSERT(p_Slot < 16u);
  slots = uint8_t((slots & 0x0Fu) | ((p_Slot & 0x0Fu) << 4u));
}

// ---- Pools --------------------------------------------------------------------------------------
template <typename HandleT>
HandleT allocateHandle(Foundation::Vector<HandleT>& p_AvailableHandlesArray, Foundation::Vector<HandleT>& p_ActiveHandlesArray)
{
  TESSELR_ASSERT(false == p_AvailableHandlesArray.empty());
  // Keeps a full pool from popping an empty vector when asserts are compiled out. Callers detect
  // the default handle with isValid().
  if (p_AvailableHandlesArray.empty())
    return HandleT();
  const HandleT handle = p_AvailableHandlesArray.back();
  p_AvailableHandlesArray.pop_back();
  p_ActiveHandlesArray.push_back(handle);
  return handle;
}

// Finds the handle by linear search and fills its place with the last active one, so releasing 3
// from {3, 8, 5} leaves {5, 8}. Active order therefore isn't stable, and code that walks an active
// list must not carry on unchanged after a release.
template <typename HandleT>
void releaseHandle(HandleT p_Handle, Foundation::Vector<HandleT>& p_AvailableHandlesArray,
                   Foundation::Vector<HandleT>& p_ActiveHandlesArray)
{
  bool found = false;
  for (size_t i = 0u; i < p_ActiveHandlesArray.size(); ++i)
  {
    if (p_ActiveHandlesArray[i] == p_Handle)
    {
      p_ActiveHandlesArray[i] = p_ActiveHandlesArray.back();
      p_ActiveHandlesArray.pop_back();
      found = true;
      break;
    }
  }
  TESSELR_ASSERT(true == found);
  // A handle that wasn't active is not added to the available list. Otherwise a double release
  // would put it there twice, and two later allocations would share one record.
  if (found)
    p_AvailableHandlesArray.push_back(p_Handle);
}

// The template bodies are defined in this source file, so other translation units can link only to
// the handle types instantiated here. A new pooled type needs its own pair of lines.
template NodeHandle allocateHandle(Foundation::Vector<NodeHandle>&, Foundation::Vector<NodeHandle>&);
template LinkHandle allocateHandle(Foundation::Vector<LinkHandle>&, Foundation::Vector<LinkHandle>&);
template GroupHandle allocateHandle(Foundation::Vector<GroupHandle>&, Foundation::Vector<GroupHandle>&);
template void releaseHandle(NodeHandle, Foundation::Vector<NodeHandle>&, Foundation::Vector<NodeHandle>&);
template void releaseHandle(LinkHandle, Foundation::Vector<LinkHandle>&, Foundation::Vector<LinkHandle>&);
template void releaseHandle(GroupHandle, Foundation::Vector<GroupHandle>&, Foundation::Vector<GroupHandle>&);

namespace
{
template <typename HandleT>
void fillAvailable(Foundation::Vector<HandleT>& p_Available, Foundation::Vector<HandleT>& p_Active, uint32_t p_Capacity)
{
  p_Active.clear();
  p_Available.clear();
  p_Available.reserve(p_Capacity);
  // Pushes handles in descending order so that allocation from the back starts at 0: a capacity of
  // 4 stores {3, 2, 1, 0}. Testing before the decrement lets the unsigned counter stop at zero
  // without wrapping into the loop body. Capacities must fit the 16-bit index.
  for (uint32_t handle = p_Capacity; handle-- > 0u;)
    p_Available.push_back(HandleT(uint16_t(handle)));
}

// Removes every occurrence of the node; true when the group is left without members.
bool removeFromGroup(NodeGroup& p_Group, NodeHandle p_Node)
{
  for (size_t i = 0u; i < p_Group.nodes.size();)
  {
    // After a swap the index stays put, because the member moved in from the back hasn't been
    // checked yet. Removing 5 from {5, 7, 5} gives {5, 7}, then {7}, and returns false.
    if (p_Group.nodes[i] == p_Node)
    {
      p_Group.nodes[i] = p_Group.nodes.back();
      p_Group.nodes.pop_back();
    }
    else
      ++i;
  }
  return p_Group.nodes.empty();
}

bool isInGroup(NodeHandle p_Node)
{
  for (GroupHandle group : ms_Graph.activeGroups)
    for (NodeHandle member : getGroup(group).nodes)
      if (member == p_Node)
        return true;
  return false;
}

// Works in two passes: it collects the matching links first and releases them afterwards.
// Releasing during the first loop would reorder and shrink activeLinks while it is being iterated.
template <typename Predicate>
void releaseLinksWhere(Predicate p_Predicate)
{
  Memory::FrameScope scope;
  FrameHandleArray<LinkHandle> doomed(32u);
  for (LinkHandle link : ms_Graph.activeLinks)
    if (p_Predicate(getLink(link)))
      doomed.push_back(link);
  for (uint32_t i = 0u; i < doomed.size(); ++i)
    releaseHandle(doomed[i], ms_Graph.availableLinks, ms_Graph.activeLinks);
}
} // namespace

// Invalidates every handle given out earlier, since the same indices are handed out again from 0.
// The record arrays get their full size here, so later allocations don't move records and
// references from getNode, getLink or getGroup aren't disturbed by them.
void resetGraph()
{
  NodeGraph& graph = ms_Graph;
  graph.nodes.assign(kMaxNodes, Node());
  graph.links.assign(kMaxLinks, NodeLink());
  // Assigning fresh records frees the old names, descriptions and member arrays.
  graph.groups.clear();
  graph.groups.resize(kMaxGroups);
  fillAvailable(graph.availableNodes, graph.activeNodes, kMaxNodes);
  fillAvailable(graph.availableLinks, graph.activeLinks, kMaxLinks);
  fillAvailable(graph.availableGroups, graph.activeGroups, kMaxGroups);
}

// Being valid and in range isn't enough, since a released handle still passes both tests;
// membership in the active list decides. It can't detect that an index was released and then
// reused for another node.
bool isActiveNode(NodeHandle p_Node)
{
  if (!p_Node.isValid() || p_Node.index >= ms_Graph.nodes.size())
    return false;
  for (NodeHandle node : ms_Graph.activeNodes)
    if (node == p_Node)
      return true;
  return false;
}

NodeHandle createNode(NodeType p_Type, const glm::vec2& p_Position)
{
  const NodeHandle handle = allocateHandle(ms_Graph.availableNodes, ms_Graph.activeNodes);
  if (!handle.isValid())
    return handle;
  Node& node = getNode(handle);
  // Clears what the previous user of this record left behind, because releaseHandle doesn't touch
  // the record. It has to come before the type, payload and position are set.
  node = Node();
  node.type = uint8_t(p_Type);
  initNodeData(node, p_Type);
  node.position = p_Position;
  return handle;
}

// Copies the whole record, including payload and position, so the copy starts exactly on top of
// its source. Links and group membership are stored outside the node and aren't copied. The source
// must be an existing node, as it isn't checked here.
NodeHandle cloneNode(NodeHandle p_Node)
{
  const NodeHandle handle = allocateHandle(ms_Graph.availableNodes, ms_Graph.activeNodes);
  if (handle.isValid())
    getNode(handle) = getNode(p_Node);
  return handle;
}

// References to the node are removed from groups and links before its handle is released. If they
// stayed, the next node to receive the same index would inherit them. A group left empty by this
// is released too.
void destroyNode(NodeHandle p_Node)
{
  // Released groups move other groups within the active array, so the scan restarts.
  for (size_t i = 0u; i < ms_Graph.activeGroups.size();)
  {
    // When a group is released, the last active group takes position i, so i advances only if
    // nothing was released.
    const GroupHandle group = ms_Graph.activeGroups[i];
    if (removeFromGroup(getGroup(group), p_Node))
      releaseHandle(group, ms_Graph.availableGroups, ms_Graph.activeGroups);
    else
      ++i;
  }
  releaseLinksWhere([p_Node](const NodeLink& p_Link) { return p_Link.left == p_Node || p_Link.right == p_Node; });
  releaseHandle(p_Node, ms_Graph.availableNodes, ms_Graph.activeNodes);
}

// Tells whether p_From equals p_Target or reaches it by following links from input to output side.
// With links A to B and B to C, dependsOn(C, A) visits C, then B, and finds A.
bool dependsOn(NodeHandle p_From, NodeHandle p_Target)
{
  if (p_From == p_Target)
    return true;
  // Upstream search over the links; each node is expanded once, so it ends on any graph.
  bool seen[kMaxNodes] = {};
  // A node is marked as seen when it is pushed, so it enters the stack at most once and kMaxNodes
  // entries are enough.
  NodeHandle stack[kMaxNodes];
  uint32_t depth = 0u;
  stack[depth++] = p_From;
  // The modulo keeps the write inside the array even when the starting handle is out of range.
  seen[p_From.index % kMaxNodes] = true;
  while (depth > 0u)
  {
    const NodeHandle current = stack[--depth];
    for (LinkHandle linkHandle : ms_Graph.activeLinks)
    {
      const NodeLink& link = getLink(linkHandle);
      // Besides links that end at another node, this skips those with an unusable left handle,
      // whose index would otherwise reach past the seen array.
      if (link.right != current || !link.left.isValid() || link.left.index >= kMaxNodes)
        continue;
      if (link.left == p_Target)
        return true;
      if (!seen[link.left.index])
      {
        seen[link.left.index] = true;
        stack[depth++] = link.left;
      }
    }
  }
  return false;
}

// Returns an invalid handle if an end isn't active, a cycle would form or the link pool is full.
// Slot numbers aren't compared with the node types' slot counts. A link already feeding the same
// input slot stays in place; disconnectInput is what removes it.
LinkHandle connectNodes(NodeHandle p_OutputNode, uint32_t p_OutputSlot, NodeHandle p_InputNode, uint32_t p_InputSlot)
{
  if (!isActiveNode(p_OutputNode) || !isActiveNode(p_InputNode))
  {
    Logging::logMessage(Logging::kWarning, "Refused to link node %u to node %u: both ends must be nodes of the graph!",
                        unsigned(p_OutputNode.index), unsigned(p_InputNode.index));
    return LinkHandle();
  }
  // The new link makes the input node depend on the output node; a cycle would stall the
  // compiler's dependency walk.
  if (dependsOn(p_OutputNode, p_InputNode))
  {
    Logging::logMessage(Logging::kWarning, "Refused to link node %u to node %u: the link would close a cycle!",
                        unsigned(p_OutputNode.index), unsigned(p_InputNode.index));
    return LinkHandle();
  }
  const LinkHandle handle = allocateHandle(ms_Graph.availableLinks, ms_Graph.activeLinks);
  if (!handle.isValid())
    return handle;
  NodeLink& link = getLink(handle);
  link.left = p_OutputNode;
  link.right = p_InputNode;
  link.slots = 0u;
  link.setLeftSlot(p_OutputSlot);
  link.setRightSlot(p_InputSlot);
  return handle;
}

// Releases all links into the slot, not just the first. The predicate also records whether it
// matched, since releaseLinksWhere returns nothing.
bool disconnectInput(NodeHandle p_Node, uint32_t p_InputSlot)
{
  bool found = false;
  releaseLinksWhere(
      [&](const NodeLink& p_Link)
      {
        const bool hit = p_Link.right == p_Node && p_Link.getRightSlot() == p_InputSlot;
        found = found || hit;
        return hit;
      });
  return found;
}

LinkHandle findInputLink(NodeHandle p_Node, uint32_t p_InputSlot)
{
  for (LinkHandle link : ms_Graph.activeLinks)
  {
    const NodeLink& record = getLink(link);
    if (record.right == p_Node && record.getRightSlot() == p_InputSlot)
      return link;
  }
  return LinkHandle();
}

// Nodes already in a group are skipped, which keeps a node in at most one group. The result is an
// invalid handle when no node remains or the group pool is full.
GroupHandle groupNodes(const NodeHandle* p_Nodes, uint32_t p_Count)
{
  Foundation::Vector<NodeHandle> kept;
  // Filtering has to happen before the allocation. A reused group record still lists its old
  // members, and once its handle is active isInGroup would count them as grouped.
  for (uint32_t i = 0u; i < p_Count; ++i)
    if (!isInGroup(p_Nodes[i]))
      kept.push_back(p_Nodes[i]);
  if (kept.empty())
    return GroupHandle();
  const GroupHandle handle = allocateHandle(ms_Graph.availableGroups, ms_Graph.activeGroups);
  if (!handle.isValid())
    return handle;
  NodeGroup& group = getGroup(handle);
  group.name = "New Group";
  group.description.clear();
  group.nodes = std::move(kept);
  return handle;
}

void ungroupNodes(const NodeHandle* p_Nodes, uint32_t p_Count)
{
  for (uint32_t i = 0u; i < p_Count; ++i)
  {
    for (GroupHandle group : ms_Graph.activeGroups)
    {
      NodeGroup& record = getGroup(group);
      if (std::find(record.nodes.begin(), record.nodes.end(), p_Nodes[i]) == record.nodes.end())
        continue;
      if (removeFromGroup(record, p_Nodes[i]))
        releaseHandle(group, ms_Graph.availableGroups, ms_Graph.activeGroups);
      // A release has just changed activeGroups, so continuing this range loop would be invalid.
      // Stopping loses nothing, because a node belongs to one group at most.
      break;
    }
  }
}

// Releases the group alone; its nodes and links stay in the graph. The old member list remains in
// the record until groupNodes or resetGraph replaces it.
void destroyGroup(GroupHandle p_Group)
{
  releaseHandle(p_Group, ms_Graph.availableGroups, ms_Graph.activeGroups);
}

// ---- Registry queries ---------------------------------------------------------------------------
namespace
{
// The descriptor of a static type; null for generic types and types the file did not describe.
const NodeTypeInfo* findStaticType(const Node& p_Node)
{
  const NodeType type = p_Node.getType();
  if (type == NodeType::kGenericInput || type == NodeType::kGenericOutput)
    return nullptr;
  // Covers a registry with fewer entries than there are node types, such as an empty one; queries
  // then give their unknown or zero results.
  if (p_Node.type >= ms_NodeTypeRegistry.staticTypes.size())
    return nullptr;
  return &ms_NodeTypeRegistry.staticTypes[p_Node.type];
}
} // namespace

// The type check must come first: getName asserts a name payload, which other node types may not
// carry. The returned pointer refers into the registry, so it shouldn't be kept across changes to
// it.
const GenericInputNodeType* findGenericInputType(const Node& p_Node)
{
  if (p_Node.getType() != NodeType::kGenericInput)
    return nullptr;
  const auto it = ms_NodeTypeRegistry.genericInputTypes.find(p_Node.getName());
  return it != ms_NodeTypeRegistry.genericInputTypes.end() ? &it->second : nullptr;
}

const GenericOutputNodeType* findGenericOutputType(const Node& p_Node)
{
  if (p_Node.getType() != NodeType::kGenericOutput)
    return nullptr;
  const auto it = ms_NodeTypeRegistry.genericOutputTypes.find(p_Node.getName());
  return it != ms_NodeTypeRegistry.genericOutputTypes.end() ? &it->second : nullptr;
}

// The three lookups exclude each other by node type, so at most one gives a descriptor. A generic
// node whose stored name isn't registered ends at the fallback.
Foundation::Name getNodeTypeName(const Node& p_Node)
{
  if (const NodeTypeInfo* info = findStaticType(p_Node))
    return info->name;
  if (const GenericInputNodeType* input = findGenericInputType(p_Node))
    return input->name;
  if (const GenericOutputNodeType* output = findGenericOutputType(p_Node))
    return output->name;
  return kUnknownName;
}

Foundation::Name getNodeTypeCategory(const Node& p_Node)
{
  if (const NodeTypeInfo* info = findStaticType(p_Node))
    return info->category;
  if (const GenericInputNodeType* input = findGenericInputType(p_Node))
    return input->category;
  if (const GenericOutputNodeType* output = findGenericOutputType(p_Node))
    return output->category;
  return kUnknownName;
}

Foundation::String getNodeTypeDescription(const Node& p_Node)
{
  if (const NodeTypeInfo* info = findStaticType(p_Node))
    return info->description;
  if (const GenericInputNodeType* input = findGenericInputType(p_Node))
    return input->description;
  if (const GenericOutputNodeType* output = findGenericOutputType(p_Node))
    return output->description;
  return Foundation::String("UNKNOWN");
}

// Generic inputs have no input slots and end at 0, as does a generic output whose name isn't
// registered. A zero therefore doesn't tell the two cases apart.
uint32_t getInputSlotCount(const Node& p_Node)
{
  if (const NodeTypeInfo* info = findStaticType(p_Node))
    return uint32_t(info->inputSlots.size());
  if (const GenericOutputNodeType* output = findGenericOutputType(p_Node))
    return uint32_t(output->inputSlots.size());
  return 0u;
}

Foundation::Name getInputSlotName(const Node& p_Node, uint32_t p_Index)
{
  if (const NodeTypeInfo* info = findStaticType(p_Node))
    return p_Index < info->inputSlots.size() ? info->inputSlots[p_Index] : kUnknownName;
  // Asking a generic input for an input slot is a caller error and asserts, while an index past
  // the end or an unregistered output type quietly gives the unknown name.
  if (p_Node.getType() == NodeType::kGenericInput)
  {
    TESSELR_ASSERT(false && "Generic input nodes don't have input slots");
    return kUnknownName;
  }
  const GenericOutputNodeType* output = findGenericOutputType(p_Node);
  return output != nullptr && p_Index < output->inputSlots.size() ? output->inputSlots[p_Index].name : kUnknownName;
}

uint32_t getOutputSlotCount(const Node& p_Node)
{
  if (const NodeTypeInfo* info = findStaticType(p_Node))
    return uint32_t(info->outputSlots.size());
  if (const GenericInputNodeType* input = findGenericInputType(p_Node))
    return uint32_t(input->outputSlots.size());
  return 0u;
}

// Mirrors getInputSlotName with the generic roles swapped: here generic outputs assert and generic
// inputs are looked up in the registry.
Foundation::Name getOutputSlotName(const Node& p_Node, uint32_t p_Index)
{
  if (const NodeTypeInfo* info = findStaticType(p_Node))
    return p_Index < info->outputSlots.size() ? info->outputSlots[p_Index] : kUnknownName;
  if (p_Node.getType() == NodeType::kGenericOutput)
  {
    TESSELR_ASSERT(false && "Generic output nodes don't have output slots");
    return kUnknownName;
  }
  const GenericInputNodeType* input = findGenericInputType(p_Node);
  return input != nullptr && p_Index < input->outputSlots.size() ? input->outputSlots[p_Index].name : kUnknownName;
}

void initNodeData(Node& p_Node, NodeType p_Type)
{
  // Payload and tag are cleared first so that types reaching the default branch end with zeroed
  // words and kNone. For the others, the setter used below must match the getter their readers
  // call, since it also decides the tag.
  memset(p_Node.data, 0, sizeof(p_Node.data));
  p_Node._dataType = uint8_t(NodeDataType::kNone);
  switch (p_Type)
  {
  case NodeType::kInputStaticTexture:
    p_Node.setName(Foundation::Name("renderer_default"));
    break;
  case NodeType::kInputMaterialTextureRef:
    p_Node.setUInt32(0u);
    break;
  case NodeType::kConstFloat:
    p_Node.setFloat(1.0f);
    break;
  case NodeType::kConstVec2:
    p_Node.setVec2(glm::vec2(1.0f));
    break;
  case NodeType::kConstVec3:
    p_Node.setVec3(glm::vec3(1.0f));
    break;
  case NodeType::kConstVec4:
  case NodeType::kConstColor:
    p_Node.setVec4(glm::vec4(1.0f));
    break;
  case NodeType::kConstShaderVariable:
  {
    NameAndAdditionalValue value;
    value.name = Foundation::Name(0u);
    // The variable's type is kept as a plain integer in the first additional value, so the payload
    // says how to read the variable as well as which one it is.
    value.values[0] = uint32_t(ShaderVariableType::kVec4);
    p_Node.setNameAndAdditionalValue(value);
    break;
  }
  case NodeType::kUtilityPanner:
    p_Node.setVec4(glm::vec4(0.1f, 0.1f, 0.0f, 0.0f));
    break;
  case NodeType::kUtilityRotator:
    p_Node.setVec4(glm::vec4(0.5f, 0.5f, 0.1f, 0.0f));
    break;
  case NodeType::kUtilityDesaturate:
    p_Node.setVec4(glm::vec4(0.3f, 0.59f, 0.11f, 0.0f));
    break;
  case NodeType::kGradientLinear:
    p_Node.setUVec4(glm::uvec4(0xFF000000u, 0xFFFFFFFFu, 0u, 0u));
    break;
  case NodeType::kGenericInput:
  case NodeType::kGenericOutput:
    // Gives the node a name payload from the start, so the generic type lookups can call getName
    // without tripping its assert before a real type is chosen.
    p_Node.setName(kUnknownName);
    break;
  default:
    break;
  }
}

const OutputTemplate* findOutputTemplate(Foundation::Name p_OutputTypeName)
{
  // The table has static storage, so the returned pointer stays valid after the call. Output types
  // without an entry give null, which callers must check.
  static const OutputTemplate kTemplates[] = {
      {"Fragment Output", "mesh_node_graph_example.frag", "mesh.frag"},
      {"Vertex Output", "mesh_node_graph_example.vert", "mesh.vert"},
      {"Volumetric Clouds Output", "volumetric_clouds.inc", "volumetric_clouds.inc"}};
  for (const OutputTemplate& entry : kTemplates)
    if (Foundation::Name(entry.outputTypeName) == p_OutputTypeName)
      return &entry;
  return nullptr;
}
} // namespace Tessel::Renderer::ShaderNodeGraph
