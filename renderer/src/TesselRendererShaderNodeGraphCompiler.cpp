/*
 * Turns the node graph in ms_Graph into shader source by filling the markers of a text template
 * for each output node. compileNodeGraph finds the output nodes and loads their templates;
 * _compileNode then goes through the linked slots of an output node, and each slot gathers its
 * source nodes in dependency order and has one emit function per node family write their code into
 * a CodeWriter. Generated code refers to nodes by index, as _node0, _node1 and so on, so a node
 * has to be declared before another reads it. Failures record a message and a node in
 * compileErrorText and compileErrorNode and travel up as false. compileNodeGraphIfChanged wraps
 * this with a timer and a graph hash, so that it can be called repeatedly at little cost.
 */
#include "TesselRendererShaderNodeGraphCompiler.h"

#include "TesselRendererLogging.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererSettings.h"
#include "TesselRendererShaderFiles.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <stb_sprintf.h>

namespace Tessel::Renderer::ShaderNodeGraph
{
namespace
{
// Indexed by the number stored in a material texture node, so the order is part of the graph data:
// 0 gives albedoTex, 1 normalTex, 2 parameterTex. Reordering entries would change what existing
// graphs sample.
constexpr const char* indexTextureNameMapping[] = {"albedoTex", "normalTex", "parameterTex"};
// Used as an open end for a slot range; walkInputs stops at the node's own slot count first.
constexpr uint32_t kAllSlots = 0xFFFFFFFFu;
constexpr uint32_t kNodeListCapacity = 64u;
constexpr uint32_t kOutputNodeListCapacity = 8u;

// The text of a name for generated code and messages.
Foundation::String nameText(Foundation::Name p_Name)
{
  return Foundation::NameTable::copyString(p_Name.m_Hash);
}

// Nodes of these types offer the whole vector on output slot 0 and one channel on each of slots 1
// to 4. selectSource relies on this, and a type added here must follow the same slot layout.
bool isChannelSplitType(NodeType p_Type)
{
  return p_Type == NodeType::kInputStaticTexture || p_Type == NodeType::kInputMaterialTextureRef ||
         p_Type == NodeType::kUtilitySplit;
}

// How a node reads one of its inputs: the source node and the selection its output slot makes.
struct Input
{
  // While this is false, node is still 0, which is also a usable index, so callers have to test
  // linked before they write the node number into code.
  bool linked = false;
  unsigned node = 0u;
  const char* sourceSwizzle = "rgba";
  char sourceChannel = 'r';
};

// The channel is chosen where a value is read, not where it is declared. For a split type, slot 3
// gives "bbbb" and 'b'; slot 0, or any slot of another type, keeps "rgba" and 'r'.
Input selectSource(const NodeLink& p_Link)
{
  static const char* const kChannelSwizzles[] = {"rrrr", "gggg", "bbbb", "aaaa"};
  static const char kChannels[] = {'r', 'g', 'b', 'a'};
  Input input;
  input.linked = true;
  input.node = p_Link.left.index;
  const uint32_t slot = p_Link.getLeftSlot();
  // The index is compared with the node array before getNode uses it, and the slot range keeps
  // slot - 1 within the four table entries.
  if (p_Link.left.index < ms_Graph.nodes.size() && isChannelSplitType(getNode(p_Link.left).getType()) && slot >= 1u &&
      slot <= 4u)
  {
    input.sourceSwizzle = kChannelSwizzles[slot - 1u];
    input.sourceChannel = kChannels[slot - 1u];
  }
  return input;
}

// An empty slot yields a default Input with linked unset, which lets optional slots pass through
// without an error.
Input readInput(NodeHandle p_Node, uint32_t p_Slot)
{
  const LinkHandle link = findInputLink(p_Node, p_Slot);
  return link.isValid() ? selectSource(getLink(link)) : Input();
}

// Sets the error state and logs the message, cut to the message buffer.
bool failNode(NodeHandle p_Node, const char* p_Format, ...) __attribute__((format(printf, 2, 3)));
bool failNode(NodeHandle p_Node, const char* p_Format, ...)
{
  char message[kCompileErrorMessageBytes];
  va_list arguments;
  va_start(arguments, p_Format);
  stbsp_vsnprintf(message, int(sizeof(message)), p_Format, arguments);
  va_end(arguments);
  Logging::logMessage(Logging::kWarning, "%s", message);
  compileErrorText = message;
  compileErrorNode = p_Node;
  // The result is constant so that callers can report and leave in one statement, as in "return
  // failNode(...)".
  return false;
}

bool failMissingInputs(NodeHandle p_Node)
{
  return failNode(p_Node, "'%s' type node is missing one or all of its input slots!",
                  nameText(getNodeTypeName(getNode(p_Node))).c_str());
}

// Reads the listed slots; false when one of the required ones has no link.
template <uint32_t Count>
bool readInputs(NodeHandle p_Node, Input (&p_Inputs)[Count], uint32_t p_RequiredCount)
{
  // All Count slots are filled before the required ones are checked, so a caller can ask for fewer
  // required slots than it reads and test the rest through linked. The If node, for example,
  // requires slots 0 and 1 and treats 2 to 4 as optional.
  for (uint32_t slot = 0u; slot < Count; ++slot)
    p_Inputs[slot] = readInput(p_Node, slot);
  for (uint32_t slot = 0u; slot < p_RequiredCount; ++slot)
    if (!p_Inputs[slot].linked)
      return false;
  return true;
}

// Builds the result in a separate string and searches only the old text, so a marker that happens
// to occur inside the replacement is not expanded again. With marker "M" and replacement "R",
// "aMbM" becomes "aRbR".
void replaceAll(Foundation::String& p_Text, const Foundation::String& p_Marker, const Foundation::String& p_Replacement)
{
  // An empty marker matches everywhere without moving the search forward, so the loop below would
  // never end.
  if (p_Marker.empty())
    return;
  size_t position = p_Text.find(p_Marker.c_str());
  if (position == Foundation::String::npos)
    return;
  Foundation::String result;
  size_t copied = 0u;
  while (position != Foundation::String::npos)
  {
    result.append(p_Text.c_str() + copied, position - copied);
    result.append(p_Replacement);
    copied = position + p_Marker.size();
    position = p_Text.find(p_Marker.c_str(), copied);
  }
  result.append(p_Text.c_str() + copied, p_Text.size() - copied);
  p_Text = std::move(result);
}

// Lists sources depth first, each one after its own sources: if node 3 feeds node 5 and node 5
// feeds the start node, the output is 3, 5. Slots run from p_FirstSlot up to but not including
// p_EndSlot. When this returns false, p_Output and p_Visited are only partly filled.
bool walkInputs(NodeHandle p_Node, uint32_t p_FirstSlot, uint32_t p_EndSlot, FrameHandleArray<NodeHandle>& p_Output,
                VisitedNodes& p_Visited, bool p_Recursive, VisitedNodes& p_OnPath)
{
  const uint32_t slotCount = getInputSlotCount(getNode(p_Node));
  for (uint32_t slot = p_FirstSlot; slot < slotCount && slot < p_EndSlot; ++slot)
  {
    const LinkHandle linkHandle = findInputLink(p_Node, slot);
    if (!linkHandle.isValid())
      continue;
    const NodeLink& link = getLink(linkHandle);
    TESSELR_ASSERT(link.left.isValid());
    TESSELR_ASSERT(link.right.isValid());
    // Both bit sets are indexed by the node number, so it must be below kMaxNodes before any test
    // or set.
    if (!link.left.isValid() || link.left.index >= kMaxNodes)
      continue;
    const uint16_t left = link.left.index;
    // A node whose bit is set has all its sources listed already: walking it again would
    // only repeat the work (exponentially so in graphs that share sources).
    if (p_Recursive && !p_Visited.test(left))
    {
      // A node gets its visited bit only after its sources are done. Meeting it again while it is
      // still on the path therefore means that it depends on itself, and without this stop the
      // recursion would not end.
      if (p_OnPath.test(left))
        return failNode(link.left, "Node graph links form a cycle through node %u, compilation refused!", unsigned(left));
      p_OnPath.set(left);
      // The range given by the caller applies to the start node alone; from its sources on, all
      // slots are followed.
      if (!walkInputs(link.left, 0u, kAllSlots, p_Output, p_Visited, p_Recursive, p_OnPath))
        return false;
      // Cleared on the way back, so that a node shared by two branches is not mistaken for a
      // cycle.
      p_OnPath.reset(left);
    }
    // Tested again for the non-recursive case, which skips the block above: a node linked to two
    // slots is still listed once.
    if (!p_Visited.test(left))
    {
      if (!p_Output.push_back(link.left))
        return failNode(link.left, "Node graph compilation ran out of scratch memory!");
      p_Visited.set(left);
    }
  }
  return true;
}

// The whole file up to its first zero byte; false when it cannot be opened or read.
bool readTemplate(const char* p_Path, Foundation::String& p_Text)
{
  Foundation::Vector<char> bytes;
  if (!ShaderFiles::readText(p_Path, bytes))
    return false;
  p_Text = bytes.data();
  return true;
}

bool emitInputStaticTexture(NodeHandle p_Node, CodeWriter& p_Writer)
{
  Input inputs[1];
  if (!readInputs(p_Node, inputs, 1u))
    return failMissingInputs(p_Node);
  // The node's stored name selects the image, and the id of that image is written into the code as
  // a literal. The generated shader is thus tied to the image id found at compile time.
  const Foundation::Name imageName = getNode(p_Node).getName();
  const Resources::Ref imageRef = Resources::Image::findByName(imageName);
  TESSELR_ASSERT(imageRef.isValid());
  if (!imageRef.isValid())
    return failNode(p_Node, "'%s' type node found no image to sample!", nameText(getNodeTypeName(getNode(p_Node))).c_str());
  const Resources::ImageType imageType = Resources::ImageType(SOA_RES(Resources::Image, imageType, imageRef));
  // Starts with the 2D form; 3D and cube images need another sampling function and a
  // three-component coordinate.
  const char* function = "tslSampleBindless";
  const char* coordinates = "xy";
  if (imageType == Resources::ImageType::k3D)
  {
    function = "tslSampleBindless3D";
    coordinates = "xyz";
  }
  else if (imageType == Resources::ImageType::kCube)
  {
    function = "tslSampleBindlessCube";
    coordinates = "xyz";
  }
  p_Writer.write("  const tslVec4 _node%u = %s(linearRepeatSampler, _node%u.%s, %u);\n", unsigned(p_Node.index), function,
                 inputs[0].node, coordinates, unsigned(imageRef.d.id));
  return true;
}

bool emitInputMaterialTextureRef(NodeHandle p_Node, CodeWriter& p_Writer)
{
  Input inputs[1];
  if (!readInputs(p_Node, inputs, 1u))
    return failMissingInputs(p_Node);
  const uint32_t data = getNode(p_Node).getUInt32();
  TESSELR_ASSERT(data < sizeof(indexTextureNameMapping) / sizeof(const char*));
  // Repeats the asserted condition as a reported error wherever execution goes on past the
  // assertion, because data indexes the name table below.
  if (data >= sizeof(indexTextureNameMapping) / sizeof(const char*))
    return failNode(p_Node, "'%s' type node names material texture %u, which does not exist!",
                    nameText(getNodeTypeName(getNode(p_Node))).c_str(), data);
  p_Writer.write("  const tslVec4 _node%u = tslSample(%s, linearRepeatSampler, _node%u.xy);\n", unsigned(p_Node.index),
                 indexTextureNameMapping[data], inputs[0].node);
  return true;
}

bool emitGenericInput(NodeHandle p_Node, CodeWriter& p_Writer)
{
  const GenericInputNodeType* type = findGenericInputType(getNode(p_Node));
  if (type == nullptr)
    return false;
  const GenericInputNodeType& nodeTypeDesc = *type;
  TESSELR_ASSERT(nodeTypeDesc.outputSlots.size() == 1u);
  if (nodeTypeDesc.outputSlots.empty())
    return failNode(p_Node, "'%s' type node has no output slot to read!", nameText(nodeTypeDesc.name).c_str());
  const GenericInputSlot& slot = nodeTypeDesc.outputSlots[0];
  // The variable may have fewer than four components, but readers expect a tslVec4, so
  // _completeSwizzle widens it.
  p_Writer.write("  tslVec4 _node%u = %s;\n", unsigned(p_Node.index),
                 _completeSwizzle(slot.shaderVariableType, slot.shaderVariableName.c_str()).c_str());
  return true;
}

bool emitUtility(NodeHandle p_Node, CodeWriter& p_Writer)
{
  const Node& node = getNode(p_Node);
  const unsigned n = p_Node.index;
  Input in[5];
  switch (node.getType())
  {
  case NodeType::kUtilitySplit:
    if (!readInputs(p_Node, in, 1u))
      return failMissingInputs(p_Node);
    // Copies the whole vector. The split itself happens in the reading node, through the swizzle
    // that selectSource picks from the output slot.
    p_Writer.write("  const tslVec4 _node%u = _node%u.xyzw;\n", n, in[0].node);
    return true;
  case NodeType::kUtilityMerge:
  {
    // With no required slots this call cannot fail. Channels without a link keep the zero from the
    // initial declaration, which is why the variable is not const.
    readInputs(p_Node, in, 0u);
    p_Writer.write("  tslVec4 _node%u = tslVec4(0.0, 0.0, 0.0, 0.0);\n", n);
    static const char kChannels[] = {'r', 'g', 'b', 'a'};
    for (uint32_t slot = 0u; slot < 4u; ++slot)
      if (in[slot].linked)
        p_Writer.write("  _node%u.%c = _node%u.%c;\n", n, kChannels[slot], in[slot].node, in[slot].sourceChannel);
    return true;
  }
  case NodeType::kUtilityIf:
  {
    if (!readInputs(p_Node, in, 2u))
      return failMissingInputs(p_Node);
    p_Writer.write("  tslVec4 _node%u = tslVec4(0.0, 0.0, 0.0, 0.0);\n", n);
    static const char* const kComparisons[] = {">", "==", "<"};
    // Slots 2, 3 and 4 hold the results for greater, equal and less. Each linked slot adds a line
    // that either takes its value or keeps what was there, so a comparison without a link leaves
    // zero. With 0.2 in slot 0 and 0.5 in slot 1, only the "<" line takes effect and slot 4 is
    // chosen.
    for (uint32_t slot = 2u; slot < 5u; ++slot)
      if (in[slot].linked)
        p_Writer.write("  _node%u = (_node%u.%c %s _node%u.%c) ? _node%u.%s : _node%u;\n", n, in[0].node, in[0].sourceChannel,
                       kComparisons[slot - 2u], in[1].node, in[1].sourceChannel, in[slot].node, in[slot].sourceSwizzle, n);
    return true;
  }
  case NodeType::kUtilityPanner:
  {
    if (!readInputs(p_Node, in, 2u))
      return failMissingInputs(p_Node);
    const glm::vec4 speed = node.getVec4();
    // Adds the speed scaled by the second input to the coordinates. The pair is repeated as xyxy
    // to fill the four components that readers expect.
    p_Writer.write("  const tslVec4 _node%u = (_node%u.xy + _node%u.x * tslVec2(%.8f, %.8f)).xyxy;\n", n, in[0].node,
                   in[1].node, double(speed.x), double(speed.y));
    return true;
  }
  case NodeType::kUtilityRotator:
  {
    if (!readInputs(p_Node, in, 2u))
      return failMissingInputs(p_Node);
    // x and y are the pivot and z scales the second input into an angle in radians. The code moves
    // the pivot to the origin, rotates and moves back: with pivot (0.5, 0.5) and a quarter turn,
    // (1.0, 0.5) becomes offset (0.5, 0.0), then (0.0, 0.5), and ends as (0.5, 1.0).
    const glm::vec4 value = node.getVec4();
    const double x = value.x, y = value.y, z = value.z;
    const unsigned a = in[0].node, b = in[1].node;
    // The helper variables carry the node number so that two rotators in one shader scope do not
    // declare the same name. The arguments have to match the format from left to right, so
    // changing a placeholder means changing the list as well.
    p_Writer.write("  const tslVec2 _node%uUVOffset = _node%u.xy - tslVec2(%.8f, %.8f);\n"
                   "  const float _node%uSinTime = sin(_node%u.x * %.8f);\n"
                   "  const float _node%uCosTime = cos(_node%u.x * %.8f);\n"
                   "  const tslVec4 _node%u = (tslVec2(_node%uUVOffset.x * _node%uCosTime - _node%uUVOffset.y * _node%uSinTime, "
                   "_node%uUVOffset.y * _node%uCosTime + _node%uUVOffset.x * _node%uSinTime) + tslVec2(%.8f, %.8f)).xyxy;\n",
                   n, a, x, y, n, b, z, n, b, z, n, n, n, n, n, n, n, n, n, x, y);
    return true;
  }
  case NodeType::kUtilityDesaturate:
  {
    if (!readInputs(p_Node, in, 2u))
      return failMissingInputs(p_Node);
    const glm::vec4 weights = node.getVec4();
    const unsigned a = in[0].node;
    // The dot product of the weights and rgb gives the grey value. The second input blends towards
    // it, with 0 keeping the colour and 1 giving full grey, and alpha comes through unchanged.
    p_Writer.write("  const tslVec4 _node%u = tslLerp(_node%u.rgba, tslVec4(dot(tslVec3(%.8f, %.8f, %.8f), _node%u.rgb).rrr, "
                   "_node%u.a), _node%u.%c);\n",
                   n, a, double(weights.x), double(weights.y), double(weights.z), a, a, in[1].node, in[1].sourceChannel);
    return true;
  }
  case NodeType::kGradientLinear:
  {
    if (!readInputs(p_Node, in, 1u))
      return failMissingInputs(p_Node);
    const glm::uvec4 colours = node.getUVec4();
    // Channels are stored in gamma space; squaring brings them close to linear.
    const float k = (1.0f / 255.0f) * (1.0f / 255.0f);
    double values[8];
    for (uint32_t i = 0u; i < 8u; ++i)
    {
      // Two colours are packed in the first two words, with eight bits per channel and the lowest
      // byte first. For i = 5 this reads word 1 shifted right by 8, which is the second channel of
      // the second colour.
      const uint32_t channel = (colours[int(i / 4u)] >> (8u * (i % 4u))) & 0xFFu;
      // Squaring before scaling needs a factor of 1/255 twice: a channel of 255 gives 1.0, and 128
      // gives 16384 / 65025, or about 0.252.
      values[i] = double(float(channel * channel) * k);
    }
    p_Writer.write("  const tslVec4 _node%u = tslLerp(tslVec4(%.8f, %.8f, %.8f, %.8f), tslVec4(%.8f, %.8f, %.8f, %.8f), "
                   "_node%u.%c);\n",
                   n, values[0], values[1], values[2], values[3], values[4], values[5], values[6], values[7], in[0].node,
                   in[0].sourceChannel);
    return true;
  }
  default:
    return true;
  }
}

bool emitConstant(NodeHandle p_Node, CodeWriter& p_Writer)
{
  const Node& node = getNode(p_Node);
  const unsigned n = p_Node.index;
  switch (node.getType())
  {
  case NodeType::kConstFloat:
    // Fixed notation always prints a decimal point, so 2 becomes 2.00000000.xxxx, a floating-point
    // literal spread over four components.
    p_Writer.write("  const tslVec4 _node%u = %.8f.xxxx;\n", n, double(node.getFloat()));
    return true;
  case NodeType::kConstVec2:
  {
    const glm::vec2 v = node.getVec2();
    p_Writer.write("  const tslVec4 _node%u = tslVec4(%.8f, %.8f, 0.0, 0.0);\n", n, double(v.x), double(v.y));
    return true;
  }
  case NodeType::kConstVec3:
  {
    const glm::vec3 v = node.getVec3();
    p_Writer.write("  const tslVec4 _node%u = tslVec4(%.8f, %.8f, %.8f, 0.0);\n", n, double(v.x), double(v.y), double(v.z));
    return true;
  }
  case NodeType::kConstVec4:
  case NodeType::kConstColor:
  {
    glm::vec4 v = node.getVec4();
    // Colours are picked in gamma space; squaring brings them close to linear.
    if (node.getType() == NodeType::kConstColor)
      v = v * v;
    p_Writer.write("  tslVec4 _node%u = tslVec4(%.8f, %.8f, %.8f, %.8f);\n", n, double(v.x), double(v.y), double(v.z),
                   double(v.w));
    return true;
  }
  case NodeType::kConstShaderVariable:
  {
    const NameAndAdditionalValue value = node.getNameAndAdditionalValue();
    // Only the low eight bits of the first extra value hold the variable type, so the rest is
    // masked off before the cast.
    const ShaderVariableType type = ShaderVariableType(value.values[0] & 0xFFu);
    p_Writer.write("  tslVec4 _node%u = %s;\n", n, _completeSwizzle(type, nameText(value.name).c_str()).c_str());
    return true;
  }
  default:
    return true;
  }
}

bool emitMath(NodeHandle p_Node, CodeWriter& p_Writer)
{
  const unsigned n = p_Node.index;
  Input in[3];
  switch (getNode(p_Node).getType())
  {
  case NodeType::kMathSine:
    return _emitUnaryFunction("sin", p_Node, p_Writer);
  case NodeType::kMathCosine:
    return _emitUnaryFunction("cos", p_Node, p_Writer);
  case NodeType::kMathMultiply:
    return _emitBinaryOperator('*', p_Node, p_Writer);
  case NodeType::kMathAdd:
    return _emitBinaryOperator('+', p_Node, p_Writer);
  case NodeType::kMathSubtract:
    return _emitBinaryOperator('-', p_Node, p_Writer);
  case NodeType::kMathNormalize:
    return _emitUnaryFunction("normalize", p_Node, p_Writer);
  case NodeType::kMathSaturate:
    return _emitUnaryFunction("tslSaturate", p_Node, p_Writer);
  case NodeType::kMathStep:
    if (!readInputs(p_Node, in, 2u))
      return failMissingInputs(p_Node);
    // Slot 0 is the threshold and slot 1 the tested value; the result is 1 in components where
    // slot 1 is at least slot 0.
    p_Writer.write("  const tslVec4 _node%u = step(_node%u.%s, _node%u.%s);\n", n, in[0].node, in[0].sourceSwizzle, in[1].node,
                   in[1].sourceSwizzle);
    return true;
  case NodeType::kMathSmoothstep:
    if (!readInputs(p_Node, in, 3u))
      return failMissingInputs(p_Node);
    // Slots 0 and 1 are the lower and upper edge, and slot 2 is the value placed between them.
    p_Writer.write("  const tslVec4 _node%u = smoothstep(_node%u.%s, _node%u.%s, _node%u.%s);\n", n, in[0].node,
                   in[0].sourceSwizzle, in[1].node, in[1].sourceSwizzle, in[2].node, in[2].sourceSwizzle);
    return true;
  case NodeType::kMathLerp:
    if (!readInputs(p_Node, in, 3u))
      return failMissingInputs(p_Node);
    // The blend factor is a single channel, so all four components are mixed by the same amount.
    p_Writer.write("  const tslVec4 _node%u = tslLerp(_node%u.%s, _node%u.%s, _node%u.%c);\n", n, in[0].node, in[0].sourceSwizzle,
                   in[1].node, in[1].sourceSwizzle, in[2].node, in[2].sourceChannel);
    return true;
  case NodeType::kMathLength:
    if (!readInputs(p_Node, in, 1u))
      return failMissingInputs(p_Node);
    // The intrinsic returns one scalar, which is copied to all components to keep the variable a
    // tslVec4.
    p_Writer.write("  const tslVec4 _node%u = length(_node%u.%s).xxxx;\n", n, in[0].node, in[0].sourceSwizzle);
    return true;
  case NodeType::kMathDistance:
    if (!readInputs(p_Node, in, 2u))
      return failMissingInputs(p_Node);
    p_Writer.write("  const tslVec4 _node%u = distance(_node%u.%s, _node%u.%s).xxxx;\n", n, in[0].node, in[0].sourceSwizzle,
                   in[1].node, in[1].sourceSwizzle);
    return true;
  case NodeType::kMathSqrt:
    return _emitUnaryFunction("sqrt", p_Node, p_Writer);
  case NodeType::kMathSquare:
    if (!readInputs(p_Node, in, 1u))
      return failMissingInputs(p_Node);
    p_Writer.write("  const tslVec4 _node%u = _node%u.%s * _node%u.%s;\n", n, in[0].node, in[0].sourceSwizzle, in[0].node,
                   in[0].sourceSwizzle);
    return true;
  case NodeType::kMathSign:
    return _emitUnaryFunction("sign", p_Node, p_Writer);
  case NodeType::kMathRound:
    return _emitUnaryFunction("round", p_Node, p_Writer);
  case NodeType::kMathFloor:
    return _emitUnaryFunction("floor", p_Node, p_Writer);
  case NodeType::kMathCeil:
    return _emitUnaryFunction("ceil", p_Node, p_Writer);
  case NodeType::kMathPow:
    return _emitBinaryFunction("pow", p_Node, p_Writer);
  case NodeType::kMathAbs:
    return _emitUnaryFunction("abs", p_Node, p_Writer);
  case NodeType::kMathMin:
    return _emitBinaryFunction("min", p_Node, p_Writer);
  case NodeType::kMathMax:
    return _emitBinaryFunction("max", p_Node, p_Writer);
  default:
    return true;
  }
}

// Fills the markers of the output node's linked slots with their code.
bool fillTemplate(NodeHandle p_OutputNode, Foundation::String& p_TemplateText)
{
  const GenericOutputNodeType* type = findGenericOutputType(getNode(p_OutputNode));
  if (type == nullptr)
    return false;
  // One set per template scope. A node already declared in a scope is not declared again for a
  // later slot of that scope, so the template must place the marker of the earlier slot first. A
  // slot in another scope starts from its own set and gets its own declaration.
  VisitedNodes visited[maxSupportedScopeId + 1u];
  for (uint32_t slot = 0u; slot < type->inputSlots.size(); ++slot)
  {
    const LinkHandle linkHandle = findInputLink(p_OutputNode, slot);
    // The marker of an unlinked slot stays in the text. It begins with "//", so the shader
    // compiler sees a comment and the template's own code around it applies.
    if (!linkHandle.isValid())
      continue;
    Memory::FrameScope scope;
    const GenericOutputSlot& inputSlotDesc = type->inputSlots[slot];
    TESSELR_ASSERT(inputSlotDesc.compilerInfo.shaderTemplateScopeId <= maxSupportedScopeId);
    // The scope id indexes the visited array, so it has to be checked before that use.
    if (inputSlotDesc.compilerInfo.shaderTemplateScopeId > maxSupportedScopeId)
      return failNode(p_OutputNode, "Output slot '%s' names template scope %u; scopes run from 0 to %u!",
                      nameText(inputSlotDesc.name).c_str(), inputSlotDesc.compilerInfo.shaderTemplateScopeId,
                      maxSupportedScopeId);
    CodeWriter writer;
    writer.data = static_cast<char*>(Memory::frameAllocate(kMaxGeneratedCodeBytes, 16u));
    if (writer.data == nullptr)
      return failNode(p_OutputNode, "Node graph compilation ran out of scratch memory!");
    writer.capacity = kMaxGeneratedCodeBytes;
    writer.data[0] = '\0';
    // Declares the sources first; the assignment written below reads the last of them.
    if (!_compileInputSlot(p_OutputNode, slot, writer, p_TemplateText,
                           visited[inputSlotDesc.compilerInfo.shaderTemplateScopeId]))
      return false;

    const Input source = selectSource(getLink(linkHandle));
    // The precision cuts the swizzle to the size of the target variable: three components turn
    // "rgba" into "rgb", and one component turns "gggg" into "g".
    writer.write("  %s %s _node%u.%.*s;\n", inputSlotDesc.shaderVariableName.c_str(),
                 inputSlotDesc.compilerInfo.shaderVariableOperator.c_str(), source.node,
                 int(getComponentCount(inputSlotDesc.shaderVariableType)), source.sourceSwizzle);
    if (!inputSlotDesc.compilerInfo.shaderTemplateDefine.empty())
      writer.write("%s\n", inputSlotDesc.compilerInfo.shaderTemplateDefine.c_str());
    // One check is enough for the whole slot, because the overflow flag stays set once a write has
    // failed. Without it, cut-off code could reach the template.
    if (writer.overflowed)
      return failNode(p_OutputNode, "The code generated for output slot '%s' exceeds %u bytes!",
                      nameText(inputSlotDesc.name).c_str(), kMaxGeneratedCodeBytes);

    // A template string of ALBEDO, for example, gives the marker //%ALBEDO%, and each place where
    // it occurs receives the code.
    const Foundation::String marker = "//%" + inputSlotDesc.compilerInfo.shaderTemplateString + "%";
    replaceAll(p_TemplateText, marker, Foundation::String(writer.data, writer.size));
  }
  return true;
}
} // namespace

// Appends formatted text completely or not at all. After the first failure, or with no buffer,
// later writes are refused too, which lets the emit functions ignore the result and leave the
// check to fillTemplate.
bool CodeWriter::write(const char* p_Format, ...)
{
  if (overflowed || data == nullptr)
  {
    overflowed = true;
    return false;
  }
  va_list arguments;
  va_start(arguments, p_Format);
  const uint32_t remaining = capacity - size;
  const int length = stbsp_vsnprintf(data + size, int(remaining), p_Format, arguments);
  va_end(arguments);
  // Room for the text and its terminator, or nothing of it stays.
  if (length < 0 || uint32_t(length) >= remaining)
  {
    // Puts the terminator back at the old end, which drops whatever part of the text was written.
    data[size] = '\0';
    overflowed = true;
    return false;
  }
  size += uint32_t(length);
  return true;
}

bool collectInputNodes(NodeHandle p_Node, uint32_t p_FirstSlot, uint32_t p_EndSlot, FrameHandleArray<NodeHandle>& p_Output,
                       VisitedNodes& p_Visited, bool p_Recursive)
{
  // An invalid or out-of-range start node counts as having no inputs: the list is left as it is
  // and the call succeeds.
  if (!p_Node.isValid() || p_Node.index >= ms_Graph.nodes.size())
    return true;
  VisitedNodes onPath;
  // The start node is on the path from the beginning, so a recursive walk also detects a link that
  // leads back to it.
  onPath.set(p_Node.index);
  return walkInputs(p_Node, p_FirstSlot, p_EndSlot, p_Output, p_Visited, p_Recursive, onPath);
}

// Widens an expression to four components by repeating some of its own: with two components "uv"
// becomes "uv.xyxy", with three the last one repeats x, and a scalar is copied to all four.
Foundation::String _completeSwizzle(ShaderVariableType p_Type, const char* p_Expression)
{
  Foundation::String result(p_Expression);
  switch (getComponentCount(p_Type))
  {
  case 2u:
    result.append(".xyxy");
    break;
  case 3u:
    result.append(".xyzx");
    break;
  case 4u:
    result.append(".xyzw");
    break;
  default:
    result.append(".xxxx");
    break;
  }
  return result;
}

bool _emitUnaryFunction(const char* p_Function, NodeHandle p_Node, CodeWriter& p_Writer)
{
  Input in[1];
  if (!readInputs(p_Node, in, 1u))
    return failMissingInputs(p_Node);
  p_Writer.write("  const tslVec4 _node%u = %s(_node%u.%s);\n", unsigned(p_Node.index), p_Function, in[0].node, in[0].sourceSwizzle);
  return true;
}

bool _emitBinaryFunction(const char* p_Function, NodeHandle p_Node, CodeWriter& p_Writer)
{
  Input in[2];
  if (!readInputs(p_Node, in, 2u))
    return failMissingInputs(p_Node);
  p_Writer.write("  const tslVec4 _node%u = %s(_node%u.%s, _node%u.%s);\n", unsigned(p_Node.index), p_Function, in[0].node,
                 in[0].sourceSwizzle, in[1].node, in[1].sourceSwizzle);
  return true;
}

bool _emitBinaryOperator(char p_Operator, NodeHandle p_Node, CodeWriter& p_Writer)
{
  Input in[2];
  if (!readInputs(p_Node, in, 2u))
    return failMissingInputs(p_Node);
  p_Writer.write("  const tslVec4 _node%u = _node%u.%s %c _node%u.%s;\n", unsigned(p_Node.index), in[0].node, in[0].sourceSwizzle,
                 p_Operator, in[1].node, in[1].sourceSwizzle);
  return true;
}

bool _compileInputSlot(NodeHandle p_OutputNode, uint32_t p_InputSlot, CodeWriter& p_Writer, Foundation::String& p_TemplateText,
                       VisitedNodes& p_Visited)
{
  Memory::FrameScope scope;
  FrameHandleArray<NodeHandle> nodes(kNodeListCapacity);
  // The range covers just this slot. Nodes that p_Visited already holds are left out, and the
  // others arrive with sources before their readers, so compiling them in list order declares each
  // one in time.
  if (!collectInputNodes(p_OutputNode, p_InputSlot, p_InputSlot + 1u, nodes, p_Visited, true))
    return false;
  for (uint32_t i = 0u; i < nodes.size(); ++i)
    if (!_compileNode(nodes[i], &p_Writer, p_TemplateText))
      return false;
  return true;
}

// An output node ignores p_Writer, since fillTemplate makes a buffer for each slot, and this is
// why compileNodeGraph can pass null. The two functions call each other: the sources of each slot
// come back here with that slot's writer.
bool _compileNode(NodeHandle p_NodeHandle, CodeWriter* p_Writer, Foundation::String& p_TemplateText)
{
  TESSELR_ASSERT(p_NodeHandle.isValid());
  if (!p_NodeHandle.isValid() || p_NodeHandle.index >= ms_Graph.nodes.size())
    return false;
  // Each node starts with a clean error state. Compilation stops at the first failure, so no later
  // call clears the message before the caller can read it.
  compileErrorText.clear();
  compileErrorNode = NodeHandle();

  const Node& node = getNode(p_NodeHandle);
  if (node.getType() == NodeType::kGenericOutput)
    return fillTemplate(p_NodeHandle, p_TemplateText);
  if (p_Writer == nullptr)
    return true;

  p_Writer->write("  // Node Type: '%s'\n", nameText(getNodeTypeName(node)).c_str());
  const NodeType type = node.getType();
  switch (type)
  {
  case NodeType::kInputStaticTexture:
    return emitInputStaticTexture(p_NodeHandle, *p_Writer);
  case NodeType::kInputMaterialTextureRef:
    return emitInputMaterialTextureRef(p_NodeHandle, *p_Writer);
  case NodeType::kConstFloat:
  case NodeType::kConstVec2:
  case NodeType::kConstVec3:
  case NodeType::kConstVec4:
  case NodeType::kConstColor:
  case NodeType::kConstShaderVariable:
    return emitConstant(p_NodeHandle, *p_Writer);
  case NodeType::kGenericInput:
    return emitGenericInput(p_NodeHandle, *p_Writer);
  default:
    break;
  }
  // These range tests depend on the order of the NodeType values. A type inserted between the
  // first and last of a range is sent to that emit function, which then needs a case for it.
  if (type >= NodeType::kUtilitySplit && type <= NodeType::kGradientLinear)
    return emitUtility(p_NodeHandle, *p_Writer);
  if (type >= NodeType::kMathSine && type <= NodeType::kMathMax)
    return emitMath(p_NodeHandle, *p_Writer);
  return true;
}

bool compileNodeGraph(Foundation::Vector<Foundation::String>& p_GeneratedShaderSources)
{
  p_GeneratedShaderSources.clear();
  Memory::FrameScope scope;

  FrameHandleArray<NodeHandle> outputNodes(kOutputNodeListCapacity);
  // Only active nodes are considered, and the output nodes are gathered completely before the
  // first one is compiled.
  for (NodeHandle node : ms_Graph.activeNodes)
    if (getNode(node).getType() == NodeType::kGenericOutput && !outputNodes.push_back(node))
      return false;

  for (uint32_t i = 0u; i < outputNodes.size(); ++i)
  {
    const NodeHandle outputNode = outputNodes[i];
    const OutputTemplate* outputTemplate = findOutputTemplate(getNodeTypeName(getNode(outputNode)));
    if (outputTemplate == nullptr)
    {
      TESSELR_ASSERT(false && "Unsupported output node");
      return false;
    }

    const Foundation::String templatePath = Settings::ms_WorkingDirectory + "assets/shader_node_graphs/templates/" +
                                            outputTemplate->templateName + ".template.hlsl";
    Foundation::String templateText;
    if (!readTemplate(templatePath.c_str(), templateText))
    {
      Logging::logMessage(Logging::kWarning, "Failed to find shader template '%s', skipping output node compilation...",
                          templatePath.c_str());
      // A template that cannot be read costs only this output, and the others still compile. The
      // result list can therefore be shorter than the number of output nodes, so its positions do
      // not identify them.
      continue;
    }

    if (!_compileNode(outputNode, nullptr, templateText))
    {
      Logging::logMessage(Logging::kWarning, "Failed to compile node graph. Aborting!");
      // Sources and files of output nodes handled before this one remain in place.
      return false;
    }

    const Foundation::String outputPath =
        Settings::ms_WorkingDirectory + "assets/shaders/general/" + outputTemplate->outputName + ".hlsl";
    // Binary mode keeps the line endings exactly as they are in templateText.
    if (FILE* file = fopen(outputPath.c_str(), "wb"))
    {
      fwrite(templateText.c_str(), 1u, templateText.size(), file);
      fclose(file);
      Logging::logMessage(Logging::kInfo, "Shader source file '%s' successfuly written...", outputPath.c_str());
    }
    // Moving the text out has to come last, because the file write above still reads it.
    p_GeneratedShaderSources.push_back(std::move(templateText));
  }
  return true;
}

namespace
{
// Multiplies by 33 and adds each byte, then mixes the bits. Bytes are sign-extended, so 0xFF
// counts as -1: from 5381 the first step gives 177573 - 1 = 177572. Dropping the signed cast would
// change the hash of data with bytes above 127.
uint32_t hashRun(const uint8_t* p_Bytes, uint32_t p_Count)
{
  uint32_t v = 5381u;
  for (uint32_t i = 0u; i < p_Count; ++i)
    v = v * 33u + uint32_t(int32_t(int8_t(p_Bytes[i])));
  v = v ^ (v >> 4u);
  v = (v ^ 0xDEADBEEFu) + (v << 5u);
  v = v ^ (v >> 11u);
  return v;
}

// The old seed is shifted into the sum, so the result depends on the order in which values are
// added as well as on the values.
void combine(uint64_t& p_Seed, uint32_t p_Value)
{
  p_Seed ^= uint64_t(p_Value) + 0xC6A4A7935BD1E995ull + (p_Seed << 6u) + (p_Seed >> 2u);
}
} // namespace

// Covers the first 16 data bytes of each active node and both ends and slots of each active link,
// in list order. The same content in another order gives another hash, and an empty graph gives
// the low 32 bits of the starting seed.
uint32_t computeGraphHash()
{
  uint64_t seed = kCompileHashSeed;
  for (NodeHandle handle : ms_Graph.activeNodes)
  {
    uint8_t bytes[16];
    memcpy(bytes, getNode(handle).data, sizeof(bytes));
    combine(seed, hashRun(bytes, sizeof(bytes)));
  }
  for (LinkHandle handle : ms_Graph.activeLinks)
  {
    const NodeLink& link = getLink(handle);
    // The indices are split into bytes by hand, so padding in NodeLink and the byte order of the
    // machine do not affect the hash.
    const uint8_t bytes[5] = {uint8_t(link.left.index), uint8_t(link.left.index >> 8u), uint8_t(link.right.index),
                              uint8_t(link.right.index >> 8u), link.slots};
    combine(seed, hashRun(bytes, sizeof(bytes)));
  }
  return uint32_t(seed);
}

namespace Internal
{
// A steady clock never runs backwards, so the unsigned subtraction in compileNodeGraphIfChanged
// cannot wrap when it uses this source.
uint64_t steadyClockMs()
{
  return uint64_t(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}
} // namespace Internal

// Returns true only when a compile ran and succeeded; false can mean too early, unchanged or
// failed. p_GeneratedShaderSources is left alone unless a compile starts.
bool compileNodeGraphIfChanged(Foundation::Vector<Foundation::String>& p_GeneratedShaderSources)
{
  const uint64_t now = Internal::g_CompileClock();
  // The first call only starts the timer. The elapsed time is then 0, so no compile happens before
  // the interval has passed.
  if (!Internal::g_LastCompileTimeSet)
  {
    Internal::g_LastCompileTimeMs = now;
    Internal::g_LastCompileTimeSet = true;
  }
  // Starting from the last hash makes a call within the interval look unchanged, which skips the
  // work of hashing the graph.
  uint32_t hash = Internal::g_LastCompileHash;
  if (now - Internal::g_LastCompileTimeMs > kAutoCompileIntervalMs)
    hash = computeGraphHash();
  if (hash == Internal::g_LastCompileHash)
    return false;
  const bool result = compileNodeGraph(p_GeneratedShaderSources);
  // Stored whether or not the compile succeeded, so a graph that fails is not tried again at each
  // call but only once its hash changes.
  Internal::g_LastCompileHash = hash;
  // The clock is read again so that the time spent compiling does not count towards the next
  // interval.
  Internal::g_LastCompileTimeMs = Internal::g_CompileClock();
  return result;
}
} // namespace Tessel::Renderer::ShaderNodeGraph
