#pragma once
// The shader node graph: nodes, links and groups in three fixed-capacity pools addressed by
// 16-bit handles, and the vocabulary of node types that gives each node its texts and slots.
// One graph exists at a time; everything here runs on the render thread.

#include "TesselRendererFoundationAllocators.h"
#include "TesselRendererFoundationContainers.h"
#include "TesselRendererFoundationName.h"

#include <cstdint>

#include <glm/glm.hpp>

namespace Tessel::Renderer::ShaderNodeGraph
{
constexpr uint16_t kInvalidHandle = 0xFFFFu;

template <typename Tag>
struct Handle
{
  constexpr Handle() = default;
  constexpr explicit Handle(uint16_t p_Index) : index(p_Index) {}
  constexpr bool isValid() const { return index != kInvalidHandle; }
  constexpr bool operator==(const Handle& p_Other) const { return index == p_Other.index; }
  constexpr bool operator!=(const Handle& p_Other) const { return index != p_Other.index; }

  uint16_t index = kInvalidHandle;
};
using NodeHandle = Handle<struct NodeHandleTag>;
using LinkHandle = Handle<struct LinkHandleTag>;
using GroupHandle = Handle<struct GroupHandleTag>;

constexpr uint32_t kMaxNodes = 256u;
constexpr uint32_t kMaxLinks = 1024u;
constexpr uint32_t kMaxGroups = 64u;
constexpr uint32_t kMaxSlotsPerNode = 16u;

// ---- Node types ----------------------------------------------------------------------------
enum class NodeType : uint8_t
{
  kUnknown = 0u,
  kInputStaticTexture,
  kInputMaterialTextureRef,
  kConstFloat,
  kConstVec2,
  kConstVec3,
  kConstVec4,
  kConstColor,
  kConstShaderVariable,
  kUtilitySplit,
  kUtilityMerge,
  kUtilityIf,
  kUtilityPanner,
  kUtilityRotator,
  kUtilityDesaturate,
  kGradientLinear,
  kMathSine,
  kMathCosine,
  kMathMultiply,
  kMathAdd,
  kMathSubtract,
  kMathNormalize,
  kMathSaturate,
  kMathStep,
  kMathSmoothstep,
  kMathLerp,
  kMathLength,
  kMathDistance,
  kMathSqrt,
  kMathSquare,
  kMathSign,
  kMathRound,
  kMathFloor,
  kMathCeil,
  kMathPow,
  kMathAbs,
  kMathMin,
  kMathMax,
  kGenericInput,
  kGenericOutput,
  kCount
};

// The "type" texts of graph files, by NodeType value (value 2 keeps the files' spelling).
extern const char* const kNodeTypeNames[uint32_t(NodeType::kCount)];
// NodeType value of a graph file's type text; kUnknown when no type has it.
NodeType findNodeType(const char* p_TypeName);

enum class NodeDataType : uint8_t
{
  kNone = 0u,
  kFloat = 2u,
  kUInt32 = 3u,
  kVec2 = 4u,
  kVec3 = 5u,
  kVec4 = 6u,
  kUVec4 = 7u,
  kName = 8u,
  kNameAndAdditionalValue = 9u,
};
// A node's kind is kept as its byte.
constexpr bool operator==(NodeDataType p_Kind, uint8_t p_Byte) { return uint8_t(p_Kind) == p_Byte; }
constexpr bool operator!=(NodeDataType p_Kind, uint8_t p_Byte) { return uint8_t(p_Kind) != p_Byte; }

enum class ShaderVariableType : uint8_t
{
  kUnknown = 0u,
  kFloat,
  kInt,
  kUInt,
  kVec2,
  kUVec2,
  kIVec2,
  kVec3,
  kUVec3,
  kIVec3,
  kVec4,
  kUVec4,
  kIVec4,
  kCount
};

extern const char* const kShaderVariableTypeNames[uint32_t(ShaderVariableType::kCount)];
// Case-sensitive match against the names of values 1 to 12; kUnknown without a match.
ShaderVariableType findShaderVariableType(const char* p_Name);
// 1 to 4 components.
uint32_t getComponentCount(ShaderVariableType p_Type);

// ---- Records --------------------------------------------------------------------------------
namespace NodeFlags
{
constexpr uint8_t kCollapsed = 0x1u;
}

struct NameAndAdditionalValue
{
  Foundation::Name name;
  uint32_t values[3] = {0u, 0u, 0u};
};

struct Node
{
  // Each setter writes the words of its kind and makes it the node's kind; each getter reports
  // a node of another kind and returns the words as they are.
  float getFloat() const;
  void setFloat(float p_Value);
  uint32_t getUInt32() const;
  void setUInt32(uint32_t p_Value);
  glm::vec2 getVec2() const;
  void setVec2(const glm::vec2& p_Value);
  glm::vec3 getVec3() const;
  void setVec3(const glm::vec3& p_Value);
  glm::vec4 getVec4() const;
  void setVec4(const glm::vec4& p_Value);
  glm::uvec4 getUVec4() const;
  void setUVec4(const glm::uvec4& p_Value);
  Foundation::Name getName() const;
  void setName(Foundation::Name p_Name);
  NameAndAdditionalValue getNameAndAdditionalValue() const;
  void setNameAndAdditionalValue(const NameAndAdditionalValue& p_Value);

  NodeType getType() const { return NodeType(type); }

  uint8_t type = 0u;
  uint8_t flags = 0u;
  uint8_t _dataType = 0u;
  uint32_t data[4] = {0u, 0u, 0u, 0u};
  glm::vec2 position = glm::vec2(0.0f);
  // Editor cache: as last drawn.
  glm::vec2 displayPosition = glm::vec2(0.0f);
  glm::vec2 size = glm::vec2(0.0f);
  float headerHeight = 0.0f;
};

struct NodeLink
{
  uint8_t getLeftSlot() const { return slots & 0x0Fu; }
  uint8_t getRightSlot() const { return slots >> 4u; }
  // Slots above 15 are reported; only the low four bits are kept.
  void setLeftSlot(uint32_t p_Slot);
  void setRightSlot(uint32_t p_Slot);

  NodeHandle left;
  NodeHandle right;
  uint8_t slots = 0u;
};

struct NodeGroup
{
  Foundation::String name;
  Foundation::String description;
  Foundation::Vector<NodeHandle> nodes;
};

struct NodeGraph
{
  Foundation::Vector<Node> nodes;
  Foundation::Vector<NodeHandle> availableNodes;
  Foundation::Vector<NodeHandle> activeNodes;
  Foundation::Vector<NodeLink> links;
  Foundation::Vector<LinkHandle> availableLinks;
  Foundation::Vector<LinkHandle> activeLinks;
  Foundation::Vector<NodeGroup> groups;
  Foundation::Vector<GroupHandle> availableGroups;
  Foundation::Vector<GroupHandle> activeGroups;
};

// The editor's current graph. Its pools have no storage before the first resetGraph.
inline NodeGraph ms_Graph;

// ---- Pool primitives --------------------------------------------------------------------------
// The last available handle, now active; an invalid handle (reported) when none is available.
template <typename HandleT>
HandleT allocateHandle(Foundation::Vector<HandleT>& p_AvailableHandlesArray, Foundation::Vector<HandleT>& p_ActiveHandlesArray);
// The last active handle takes the released one's place; a handle that is not active is
// reported and never made available twice.
template <typename HandleT>
void releaseHandle(HandleT p_Handle, Foundation::Vector<HandleT>& p_AvailableHandlesArray,
                   Foundation::Vector<HandleT>& p_ActiveHandlesArray);

// ---- Graph operations -----------------------------------------------------------------------
void resetGraph();
bool isActiveNode(NodeHandle p_Node);
inline Node& getNode(NodeHandle p_Node) { return ms_Graph.nodes[p_Node.index]; }
inline NodeLink& getLink(LinkHandle p_Link) { return ms_Graph.links[p_Link.index]; }
inline NodeGroup& getGroup(GroupHandle p_Group) { return ms_Graph.groups[p_Group.index]; }

// Invalid handles when the pool is exhausted.
NodeHandle createNode(NodeType p_Type, const glm::vec2& p_Position);
NodeHandle cloneNode(NodeHandle p_Node);
void destroyNode(NodeHandle p_Node);
// Refuses (invalid handle, warning) a link whose ends are not active nodes or that would
// close a cycle: the output node must not depend on the input node already.
LinkHandle connectNodes(NodeHandle p_OutputNode, uint32_t p_OutputSlot, NodeHandle p_InputNode, uint32_t p_InputSlot);
bool disconnectInput(NodeHandle p_Node, uint32_t p_InputSlot);
LinkHandle findInputLink(NodeHandle p_Node, uint32_t p_InputSlot);
// true when p_Target feeds p_From through links, or is p_From.
bool dependsOn(NodeHandle p_From, NodeHandle p_Target);
GroupHandle groupNodes(const NodeHandle* p_Nodes, uint32_t p_Count);
void ungroupNodes(const NodeHandle* p_Nodes, uint32_t p_Count);
void destroyGroup(GroupHandle p_Group);

// ---- Node type registry -------------------------------------------------------------------------
struct NodeTypeInfo
{
  Foundation::Name name;
  Foundation::Name category;
  Foundation::String description;
  Foundation::Vector<Foundation::Name> inputSlots;
  Foundation::Vector<Foundation::Name> outputSlots;
};

struct GenericInputSlot
{
  Foundation::Name name;
  Foundation::String shaderVariableName;
  ShaderVariableType shaderVariableType = ShaderVariableType::kUnknown;
};

struct GenericOutputSlotCompilerInfo
{
  Foundation::String shaderVariableOperator;
  Foundation::String shaderTemplateDefine;
  Foundation::String shaderTemplateString;
  uint32_t shaderTemplateScopeId = 0u;
};

struct GenericOutputSlot
{
  Foundation::Name name;
  Foundation::String shaderVariableName;
  ShaderVariableType shaderVariableType = ShaderVariableType::kUnknown;
  GenericOutputSlotCompilerInfo compilerInfo;
};

struct GenericInputNodeType
{
  Foundation::Name name;
  Foundation::Name category;
  Foundation::String description;
  Foundation::Vector<GenericInputSlot> outputSlots;
};

struct GenericOutputNodeType
{
  Foundation::Name name;
  Foundation::Name category;
  Foundation::String description;
  Foundation::Vector<GenericOutputSlot> inputSlots;
};

struct NodeTypeRegistry
{
  Foundation::Vector<NodeTypeInfo> staticTypes;
  Foundation::HashMap<Foundation::Name, GenericInputNodeType, Foundation::NameHasher> genericInputTypes;
  Foundation::HashMap<Foundation::Name, GenericOutputNodeType, Foundation::NameHasher> genericOutputTypes;
};

inline NodeTypeRegistry ms_NodeTypeRegistry;

// The name of "Unknown", registered when the process starts.
extern const Foundation::Name kUnknownName;

constexpr const char* kCategoryNames[] = {"Inputs", "Constants", "Utilities", "Math", "Outputs", "Gradients"};
constexpr uint32_t kCategoryCount = sizeof(kCategoryNames) / sizeof(kCategoryNames[0]);
// UTF-8 of each category's icon glyph, in kCategoryNames order.
extern const char* const kCategoryIcons[kCategoryCount];

// Null for static types, for types outside the registry and for unregistered generic types.
const GenericInputNodeType* findGenericInputType(const Node& p_Node);
const GenericOutputNodeType* findGenericOutputType(const Node& p_Node);

Foundation::Name getNodeTypeName(const Node& p_Node);
Foundation::Name getNodeTypeCategory(const Node& p_Node);
Foundation::String getNodeTypeDescription(const Node& p_Node);
uint32_t getInputSlotCount(const Node& p_Node);
Foundation::Name getInputSlotName(const Node& p_Node, uint32_t p_Index);
uint32_t getOutputSlotCount(const Node& p_Node);
Foundation::Name getOutputSlotName(const Node& p_Node, uint32_t p_Index);

// The type's default data block and kind; the rest of the node stays.
void initNodeData(Node& p_Node, NodeType p_Type);

struct OutputTemplate
{
  const char* outputTypeName;
  const char* outputName;
  const char* templateName;
};
// The template row of a generic output type; null when the type is not compilable.
const OutputTemplate* findOutputTemplate(Foundation::Name p_OutputTypeName);

// ---- Scratch arrays -----------------------------------------------------------------------------
// A growable handle array on the Frame Allocator: lives inside one FrameScope.
template <typename HandleT>
class FrameHandleArray
{
public:
  explicit FrameHandleArray(uint32_t p_InitialCapacity)
  {
    if (m_Storage.resize(p_InitialCapacity * uint32_t(sizeof(HandleT))))
      m_Capacity = p_InitialCapacity;
  }
  // false when the Frame Allocator could not grow the array (logged by the allocator).
  bool push_back(HandleT p_Handle)
  {
    if (m_Size == m_Capacity)
    {
      const uint32_t capacity = m_Capacity == 0u ? 16u : m_Capacity * 2u;
      if (!m_Storage.resize(capacity * uint32_t(sizeof(HandleT))))
        return false;
      m_Capacity = capacity;
    }
    data()[m_Size++] = p_Handle;
    return true;
  }
  HandleT* data() { return reinterpret_cast<HandleT*>(m_Storage.data()); }
  HandleT operator[](uint32_t p_Index) { return data()[p_Index]; }
  uint32_t size() const { return m_Size; }

private:
  Memory::FrameVector m_Storage;
  uint32_t m_Size = 0u;
  uint32_t m_Capacity = 0u;
};
} // namespace Tessel::Renderer::ShaderNodeGraph
