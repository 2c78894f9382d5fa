/*
 * Checks the text that compileNodeGraph produces for small shader graphs, and how it reports
 * failure. A test sets up the output type and template, builds a graph by creating nodes and
 * linking them, compiles it, then compares the returned source, the error text and node, the log
 * or the files on disk. Graph, node registry and error state are shared and not held by the test
 * class, so cases that build several graphs reset the graph in between. Handles are given out in
 * creation order from 0, and the generated names _node1, _node2 and so on follow them, so the
 * order of the make calls is part of each expected text. The last test also swaps the clock behind
 * automatic compilation and puts it back at its end.
 */
#include "TesselRendererNodeGraphFixture.h"
#include "TesselRendererResourcesImage.h"

#include <cstring>
#include <functional>
#include <vector>

using namespace Tessel::Renderer;
using namespace Tessel::Renderer::ShaderNodeGraph;

namespace
{
constexpr const char* kProbeOutputType = "Volumetric Clouds Output";
constexpr const char* kProbeOutputFile = "assets/shaders/general/volumetric_clouds.inc.hlsl";

// Compiles small graphs into a template that is nothing but the marker of one output slot, so
// the generated source is exactly the code of that slot.
class NodeGraphCompilerTest : public Testing::NodeGraphFixture
{
protected:
  void SetUp() override
  {
    NodeGraphFixture::SetUp();
    // The marker must match the shaderTemplateString of slot 0 in setProbeSlot. With nothing
    // around it in the template, a test can compare the full source for equality instead of
    // searching in it.
    writeFile("assets/shader_node_graphs/templates/volumetric_clouds.inc.template.hlsl", "//%OUT%");
    setProbeSlot("Vec4");
  }

  // Registers the probe output type with p_SlotCount slots that share one type and one define. The
  // component count of the type decides the swizzle of the final assignment: Float reads .r, Vec2
  // .rg, Vec3 .rgb and Vec4 .rgba. Nodes refer to the type by name, so a later call also changes
  // what existing output nodes compile to.
  static void setProbeSlot(const char* p_Type, uint32_t p_SlotCount = 1u, const char* p_Define = "")
  {
    GenericOutputNodeType type;
    type.name = Foundation::Name(kProbeOutputType);
    type.category = Foundation::Name("Outputs");
    for (uint32_t i = 0u; i < p_SlotCount; ++i)
    {
      GenericOutputSlot slot;
      slot.name = Foundation::Name("Out");
      // Only two distinct slots are possible: the first is out with marker OUT, and any later one
      // is other with marker OTHER. A count above two would repeat the second variable and marker.
      slot.shaderVariableName = i == 0u ? "out" : "other";
      slot.shaderVariableType = findShaderVariableType(p_Type);
      slot.compilerInfo.shaderVariableOperator = "=";
      slot.compilerInfo.shaderTemplateString = i == 0u ? "OUT" : "OTHER";
      slot.compilerInfo.shaderTemplateDefine = p_Define;
      type.inputSlots.push_back(slot);
    }
    // Assigning by key replaces the earlier definition, so a test can call this again for each
    // case without slots piling up.
    ms_NodeTypeRegistry.genericOutputTypes[type.name] = type;
  }

  // A generic output node gets its slots and template through its name, so the name has to be set
  // before compiling. Tests call this first in a fresh graph, which gives the output handle 0 and
  // leaves _node1 for the next node.
  static NodeHandle makeOutput()
  {
    const NodeHandle output = createNode(NodeType::kGenericOutput, glm::vec2(0.0f));
    getNode(output).setName(Foundation::Name(kProbeOutputType));
    return output;
  }
  static NodeHandle make(NodeType p_Type) { return createNode(p_Type, glm::vec2(0.0f)); }
  // The name selects which generic input the node stands for, and with it the shader variable that
  // is read: "Time" yields time.xxxx, "Texture Coordinates" yields uv.xyxy.
  static NodeHandle makeInput(const char* p_GenericType)
  {
    const NodeHandle node = make(NodeType::kGenericInput);
    getNode(node).setName(Foundation::Name(p_GenericType));
    return node;
  }
  // ASSERT_TRUE leaves only this function, which is also why it returns void. After a refused link
  // the test is marked as failed, but the caller still goes on to compile the incomplete graph.
  static void link(NodeHandle p_From, uint32_t p_FromSlot, NodeHandle p_To, uint32_t p_ToSlot)
  {
    ASSERT_TRUE(connectNodes(p_From, p_FromSlot, p_To, p_ToSlot).isValid());
  }

  // The one generated text, or a note when there is not exactly one.
  std::string compileOne()
  {
    // The vector is local, so the text is copied into the returned std::string before the vector
    // goes away. The two notes in angle brackets make a wrong outcome readable in the failed
    // comparison.
    Foundation::Vector<Foundation::String> sources;
    if (!compileNodeGraph(sources))
      return "<failed>";
    if (sources.size() != 1u)
      return "<" + std::to_string(sources.size()) + " sources>";
    return sources[0].c_str();
  }
};

// One row of the golden table: a graph, the type of the slot it feeds and the full text expected.
// The build function runs after the output node exists, so the first node it creates is _node1.
struct GoldenCase
{
  const char* name;
  const char* slotType;
  // Builds the graph behind the output node (handle 0); returns the node feeding its slot 0
  // and that node's output slot.
  std::function<std::pair<NodeHandle, uint32_t>()> build;
  const char* expected;
};
} // namespace

TEST_F(NodeGraphCompilerTest, SmallGraphsOfEveryCategoryCompileToTheirGoldenCode)
{
  using Fixture = NodeGraphCompilerTest;
  // The lambdas capture nothing and reach the helpers through the Fixture alias, which works
  // because those helpers are static. Nodes are created in the order in which their code is
  // expected, inputs before users, so the numbers in the texts rise from top to bottom.
  const GoldenCase cases[] = {
      {"const float into a scalar", "Float",
       []
       {
         const NodeHandle node = Fixture::make(NodeType::kConstFloat);
         return std::make_pair(node, 0u);
       },
       "  // Node Type: 'Float'\n  const tslVec4 _node1 = 1.00000000.xxxx;\n  out = _node1.r;\n"},
      {"const vec2", "Vec2",
       []
       {
         const NodeHandle node = Fixture::make(NodeType::kConstVec2);
         getNode(node).setVec2(glm::vec2(0.5f, -2.0f));
         return std::make_pair(node, 0u);
       },
       "  // Node Type: 'Vec2'\n  const tslVec4 _node1 = tslVec4(0.50000000, -2.00000000, 0.0, 0.0);\n  out = _node1.rg;\n"},
      {"const vec3", "Vec3",
       []
       {
         const NodeHandle node = Fixture::make(NodeType::kConstVec3);
         getNode(node).setVec3(glm::vec3(0.25f, 0.5f, 0.75f));
         return std::make_pair(node, 0u);
       },
       "  // Node Type: 'Vec3'\n  const tslVec4 _node1 = tslVec4(0.25000000, 0.50000000, 0.75000000, 0.0);\n  out = _node1.rgb;\n"},
      {"const vec4", "Vec4",
       []
       {
         const NodeHandle node = Fixture::make(NodeType::kConstVec4);
         // No value is set here, so the row also pins the default of a new vector constant, which
         // is 1 in all four components. The float constant rows rely on the same default.
         return std::make_pair(node, 0u);
       },
       "  // Node Type: 'Vec4'\n  tslVec4 _node1 = tslVec4(1.00000000, 1.00000000, 1.00000000, 1.00000000);\n  out = _node1.rgba;\n"},
      {"colour is squared", "Vec4",
       []
       {
         const NodeHandle node = Fixture::make(NodeType::kConstColor);
         // Each component is multiplied by itself, alpha included: 0.5 * 0.5 gives the 0.25000000
         // printed four times.
         getNode(node).setVec4(glm::vec4(0.5f));
         return std::make_pair(node, 0u);
       },
       "  // Node Type: 'Color'\n  tslVec4 _node1 = tslVec4(0.25000000, 0.25000000, 0.25000000, 0.25000000);\n  out = _node1.rgba;\n"},
      {"shader variable widened by its type", "Vec4",
       []
       {
         const NodeHandle node = Fixture::make(NodeType::kConstShaderVariable);
         NameAndAdditionalValue value;
         value.name = Foundation::Name("inUv");
         // The first additional value holds the variable's type, and the type decides how the name
         // is widened to four components. Two components are repeated, hence inUv.xyxy; a wrong
         // type here would yield a swizzle that does not fit the variable.
         value.values[0] = uint32_t(ShaderVariableType::kVec2);
         getNode(node).setNameAndAdditionalValue(value);
         return std::make_pair(node, 0u);
       },
       "  // Node Type: 'Shader Variable'\n  tslVec4 _node1 = inUv.xyxy;\n  out = _node1.rgba;\n"},
      {"generic input of a three-component variable", "Vec3",
       []
       {
         // Three components are filled up to four by repeating the first, giving .xyzx. The Vec3
         // slot then reads only .rgb, so the filler does not reach the output.
         const NodeHandle node = Fixture::makeInput("World Position");
         return std::make_pair(node, 0u);
       },
       "  // Node Type: 'World Position'\n  tslVec4 _node1 = worldPosition.xyzx;\n  out = _node1.rgb;\n"},
      {"material texture channel into a unary function", "Vec4",
       []
       {
         const NodeHandle uv = Fixture::makeInput("Texture Coordinates");
         const NodeHandle texture = Fixture::make(NodeType::kInputMaterialTextureRef);
         // Index 1 picks normalTex among the material textures. The valid range ends at 2; a later
         // test checks that 3 is refused.
         getNode(texture).setUInt32(1u);
         const NodeHandle sine = Fixture::make(NodeType::kMathSine);
         Fixture::link(uv, 0u, texture, 0u);
         // The output slot of the source picks a channel: slot 2 is green. Sine works on four
         // components, so the channel is repeated as .gggg and not passed as a scalar.
         Fixture::link(texture, 2u, sine, 0u);
         return std::make_pair(sine, 0u);
       },
       "  // Node Type: 'Texture Coordinates'\n  tslVec4 _node1 = uv.xyxy;\n"
       "  // Node Type: 'Material Texture'\n  const tslVec4 _node2 = tslSample(normalTex, linearRepeatSampler, _node1.xy);\n"
       "  // Node Type: 'Sine'\n  const tslVec4 _node3 = sin(_node2.gggg);\n  out = _node3.rgba;\n"},
      {"split channel into a scalar slot", "Float",
       []
       {
         const NodeHandle value = Fixture::make(NodeType::kConstVec4);
         const NodeHandle split = Fixture::make(NodeType::kUtilitySplit);
         Fixture::link(value, 0u, split, 0u);
         // Slot 4 of the split is alpha, and a scalar target takes it once as .a.
         return std::make_pair(split, 4u);
       },
       "  // Node Type: 'Vec4'\n  tslVec4 _node1 = tslVec4(1.00000000, 1.00000000, 1.00000000, 1.00000000);\n"
       "  // Node Type: 'Split'\n  const tslVec4 _node2 = _node1.xyzw;\n  out = _node2.a;\n"},
      {"split channel into a three-component slot", "Vec3",
       []
       {
         const NodeHandle value = Fixture::make(NodeType::kConstFloat);
         const NodeHandle split = Fixture::make(NodeType::kUtilitySplit);
         Fixture::link(value, 0u, split, 0u);
         // Slot 2 is green again, but the target has three components, so the single channel is
         // repeated to .ggg.
         return std::make_pair(split, 2u);
       },
       "  // Node Type: 'Float'\n  const tslVec4 _node1 = 1.00000000.xxxx;\n"
       "  // Node Type: 'Split'\n  const tslVec4 _node2 = _node1.xyzw;\n  out = _node2.ggg;\n"},
      {"merge without links", "Vec4",
       [] { return std::make_pair(Fixture::make(NodeType::kUtilityMerge), 0u); },
       "  // Node Type: 'Merge'\n  tslVec4 _node1 = tslVec4(0.0, 0.0, 0.0, 0.0);\n  out = _node1.rgba;\n"},
      {"merge of channels", "Vec4",
       []
       {
         const NodeHandle value = Fixture::make(NodeType::kConstFloat);
         const NodeHandle split = Fixture::make(NodeType::kUtilitySplit);
         const NodeHandle merge = Fixture::make(NodeType::kUtilityMerge);
         Fixture::link(value, 0u, split, 0u);
         // The input slot of the merge picks the channel written and the output slot of the source
         // picks the channel read: split slot 3 into merge slot 1 becomes _node3.g = _node2.b. The
         // constant in slot 3 is cut to .r and lands in alpha. Inputs 0 and 2 have no link and
         // keep the 0.0 of the initial value.
         Fixture::link(split, 3u, merge, 1u);
         Fixture::link(value, 0u, merge, 3u);
         return std::make_pair(merge, 0u);
       },
       "  // Node Type: 'Float'\n  const tslVec4 _node1 = 1.00000000.xxxx;\n"
       "  // Node Type: 'Split'\n  const tslVec4 _node2 = _node1.xyzw;\n"
       "  // Node Type: 'Merge'\n  tslVec4 _node3 = tslVec4(0.0, 0.0, 0.0, 0.0);\n  _node3.g = _node2.b;\n"
       "  _node3.a = _node1.r;\n  out = _node3.rgba;\n"},
      {"if with only its operands", "Vec4",
       []
       {
         const NodeHandle value = Fixture::make(NodeType::kConstFloat);
         const NodeHandle choice = Fixture::make(NodeType::kUtilityIf);
         // Slots 0 and 1 are the operands to compare. Without a branch linked no comparison is
         // emitted and the result stays at zero, yet the compilation succeeds.
         Fixture::link(value, 0u, choice, 0u);
         Fixture::link(value, 0u, choice, 1u);
         return std::make_pair(choice, 0u);
       },
       "  // Node Type: 'Float'\n  const tslVec4 _node1 = 1.00000000.xxxx;\n"
       "  // Node Type: 'If'\n  tslVec4 _node2 = tslVec4(0.0, 0.0, 0.0, 0.0);\n  out = _node2.rgba;\n"},
      {"if with the equal branch", "Vec4",
       []
       {
         const NodeHandle value = Fixture::make(NodeType::kConstFloat);
         const NodeHandle choice = Fixture::make(NodeType::kUtilityIf);
         Fixture::link(value, 0u, choice, 0u);
         Fixture::link(value, 0u, choice, 1u);
         // Slot 3 is the branch for equal operands. Only the .r of each operand is compared, while
         // the branch value is taken with all four components. The else side names _node2 itself,
         // so an unequal comparison keeps the value it had before.
         Fixture::link(value, 0u, choice, 3u);
         return std::make_pair(choice, 0u);
       },
       "  // Node Type: 'Float'\n  const tslVec4 _node1 = 1.00000000.xxxx;\n"
       "  // Node Type: 'If'\n  tslVec4 _node2 = tslVec4(0.0, 0.0, 0.0, 0.0);\n"
       "  _node2 = (_node1.r == _node1.r) ? _node1.rgba : _node2;\n  out = _node2.rgba;\n"},
      {"panner", "Vec2",
       []
       {
         const NodeHandle uv = Fixture::makeInput("Texture Coordinates");
         const NodeHandle time = Fixture::makeInput("Time");
         // Slot 0 takes the coordinates and slot 1 the time, of which only .x is used. The speed
         // is not set, so 0.1 per axis is the default. The two-component sum is widened with
         // .xyxy, as node results are held in a tslVec4.
         const NodeHandle panner = Fixture::make(NodeType::kUtilityPanner);
         Fixture::link(uv, 0u, panner, 0u);
         Fixture::link(time, 0u, panner, 1u);
         return std::make_pair(panner, 0u);
       },
       "  // Node Type: 'Texture Coordinates'\n  tslVec4 _node1 = uv.xyxy;\n"
       "  // Node Type: 'Time'\n  tslVec4 _node2 = time.xxxx;\n"
       "  // Node Type: 'Panner'\n  const tslVec4 _node3 = (_node1.xy + _node2.x * tslVec2(0.10000000, 0.10000000)).xyxy;\n"
       "  out = _node3.rg;\n"},
      {"rotator", "Vec2",
       []
       {
         const NodeHandle uv = Fixture::makeInput("Texture Coordinates");
         const NodeHandle rotator = Fixture::make(NodeType::kUtilityRotator);
         Fixture::link(uv, 0u, rotator, 0u);
         // The coordinates also serve as the time input, so the angle reads _node1.x * 0.1. The
         // helper variables carry the node's own name as a prefix, _node2UVOffset for example,
         // which keeps them distinct when one scope holds several rotators. The default centre 0.5
         // is subtracted before the rotation and added back after it.
         Fixture::link(uv, 0u, rotator, 1u);
         return std::make_pair(rotator, 0u);
       },
       "  // Node Type: 'Texture Coordinates'\n  tslVec4 _node1 = uv.xyxy;\n"
       "  // Node Type: 'Rotator'\n"
       "  const tslVec2 _node2UVOffset = _node1.xy - tslVec2(0.50000000, 0.50000000);\n"
       "  const float _node2SinTime = sin(_node1.x * 0.10000000);\n"
       "  const float _node2CosTime = cos(_node1.x * 0.10000000);\n"
       "  const tslVec4 _node2 = (tslVec2(_node2UVOffset.x * _node2CosTime - _node2UVOffset.y * _node2SinTime, "
       "_node2UVOffset.y * _node2CosTime + _node2UVOffset.x * _node2SinTime) + tslVec2(0.50000000, 0.50000000)).xyxy;\n"
       "  out = _node2.rg;\n"},
      {"desaturate", "Vec4",
       []
       {
         const NodeHandle colour = Fixture::make(NodeType::kConstVec4);
         const NodeHandle amount = Fixture::make(NodeType::kConstFloat);
         // The weights show how floats are printed with eight decimals: 0.3 as a float is slightly
         // above 0.3 and prints 0.30000001, while 0.59 prints 0.58999997. Alpha comes unchanged
         // from the colour, and the amount uses only the .r of its input.
         const NodeHandle desaturate = Fixture::make(NodeType::kUtilityDesaturate);
         Fixture::link(colour, 0u, desaturate, 0u);
         Fixture::link(amount, 0u, desaturate, 1u);
         return std::make_pair(desaturate, 0u);
       },
       "  // Node Type: 'Vec4'\n  tslVec4 _node1 = tslVec4(1.00000000, 1.00000000, 1.00000000, 1.00000000);\n"
       "  // Node Type: 'Float'\n  const tslVec4 _node2 = 1.00000000.xxxx;\n"
       "  // Node Type: 'Desaturate'\n  const tslVec4 _node3 = tslLerp(_node1.rgba, tslVec4(dot(tslVec3(0.30000001, "
       "0.58999997, 0.11000000), _node1.rgb).rrr, _node1.a), _node2.r);\n  out = _node3.rgba;\n"},
      {"gradient with its default colours", "Vec4",
       []
       {
         const NodeHandle position = Fixture::make(NodeType::kConstFloat);
         // No colours are set, so the text pins the defaults. 1.00000012 is the next float above
         // 1, and since the comparison is on text, printing 1.00000000 instead would fail the row.
         const NodeHandle gradient = Fixture::make(NodeType::kGradientLinear);
         Fixture::link(position, 0u, gradient, 0u);
         return std::make_pair(gradient, 0u);
       },
       "  // Node Type: 'Float'\n  const tslVec4 _node1 = 1.00000000.xxxx;\n"
       "  // Node Type: 'Linear Gradient'\n  const tslVec4 _node2 = tslLerp(tslVec4(0.00000000, 0.00000000, 0.00000000, "
       "1.00000012), tslVec4(1.00000012, 1.00000012, 1.00000012, 1.00000012), _node1.r);\n  out = _node2.rgba;\n"},
      {"step, smoothstep and lerp", "Vec4",
       []
       {
         const NodeHandle a = Fixture::make(NodeType::kConstFloat);
         const NodeHandle step = Fixture::make(NodeType::kMathStep);
         const NodeHandle smooth = Fixture::make(NodeType::kMathSmoothstep);
         // The constant feeds five links and the step two, yet each is declared once, before its
         // first user. The blend factor in slot 2 of the lerp is cut to .r, whereas the third
         // input of the smoothstep keeps all four components.
         const NodeHandle lerp = Fixture::make(NodeType::kMathLerp);
         Fixture::link(a, 0u, step, 0u);
         Fixture::link(a, 0u, step, 1u);
         Fixture::link(a, 0u, smooth, 0u);
         Fixture::link(step, 0u, smooth, 1u);
         Fixture::link(a, 0u, smooth, 2u);
         Fixture::link(step, 0u, lerp, 0u);
         Fixture::link(smooth, 0u, lerp, 1u);
         Fixture::link(a, 0u, lerp, 2u);
         return std::make_pair(lerp, 0u);
       },
       "  // Node Type: 'Float'\n  const tslVec4 _node1 = 1.00000000.xxxx;\n"
       "  // Node Type: 'Step'\n  const tslVec4 _node2 = step(_node1.rgba, _node1.rgba);\n"
       "  // Node Type: 'Smoothstep'\n  const tslVec4 _node3 = smoothstep(_node1.rgba, _node2.rgba, _node1.rgba);\n"
       "  // Node Type: 'Lerp'\n  const tslVec4 _node4 = tslLerp(_node2.rgba, _node3.rgba, _node1.r);\n  out = _node4.rgba;\n"},
      {"length, distance and square", "Float",
       []
       {
         const NodeHandle a = Fixture::make(NodeType::kConstFloat);
         // Length and distance return a scalar, which is widened with .xxxx so that the next node
         // can read it as .rgba like any other result. Square repeats its single operand on both
         // sides of the multiplication.
         const NodeHandle length = Fixture::make(NodeType::kMathLength);
         const NodeHandle distance = Fixture::make(NodeType::kMathDistance);
         const NodeHandle square = Fixture::make(NodeType::kMathSquare);
         Fixture::link(a, 0u, length, 0u);
         Fixture::link(length, 0u, distance, 0u);
         Fixture::link(a, 0u, distance, 1u);
         Fixture::link(distance, 0u, square, 0u);
         return std::make_pair(square, 0u);
       },
       "  // Node Type: 'Float'\n  const tslVec4 _node1 = 1.00000000.xxxx;\n"
       "  // Node Type: 'Length'\n  const tslVec4 _node2 = length(_node1.rgba).xxxx;\n"
       "  // Node Type: 'Distance'\n  const tslVec4 _node3 = distance(_node2.rgba, _node1.rgba).xxxx;\n"
       "  // Node Type: 'Square'\n  const tslVec4 _node4 = _node3.rgba * _node3.rgba;\n  out = _node4.r;\n"},
      {"unknown node emits its comment only", "Vec4",
       []
       {
         const NodeHandle unknown = Fixture::make(NodeType::kUnknown);
         return std::make_pair(unknown, 0u);
       },
       "  // Node Type: 'Unknown'\n  out = _node1.rgba;\n"},
  };
  for (const GoldenCase& entry : cases)
  {
    SCOPED_TRACE(entry.name);
    // The handles have to start at 0 again, or the node numbers would carry on from the previous
    // row and no text would match.
    resetGraph();
    setProbeSlot(entry.slotType);
    // This has to come before build, which relies on handle 0 being taken.
    const NodeHandle output = makeOutput();
    const auto [source, slot] = entry.build();
    link(source, slot, output, 0u);
    EXPECT_EQ(compileOne(), entry.expected);
    // The texts alone would not show an error message left behind by a compilation that succeeded.
    EXPECT_TRUE(compileErrorText.empty());
  }
}

TEST_F(NodeGraphCompilerTest, UnaryAndBinaryMathNodesCallTheirFunctionOrOperator)
{
  // One row per math node. Exactly one of unary and binary is set and the other is null; a
  // non-null binary also tells the loop to create and link a second operand.
  struct MathCase
  {
    NodeType type;
    const char* displayName;
    // A format of the call over the operands' names.
    const char* unary;
    const char* binary;
  };
  const MathCase cases[] = {
      {NodeType::kMathSine, "Sine", "sin(_node1.rgba)", nullptr},
      {NodeType::kMathCosine, "Cosine", "cos(_node1.rgba)", nullptr},
      {NodeType::kMathNormalize, "Normalize", "normalize(_node1.rgba)", nullptr},
      {NodeType::kMathSaturate, "Saturate", "tslSaturate(_node1.rgba)", nullptr},
      {NodeType::kMathSqrt, "Sqrt", "sqrt(_node1.rgba)", nullptr},
      {NodeType::kMathSign, "Sign", "sign(_node1.rgba)", nullptr},
      {NodeType::kMathRound, "Round", "round(_node1.rgba)", nullptr},
      {NodeType::kMathFloor, "Floor", "floor(_node1.rgba)", nullptr},
      {NodeType::kMathCeil, "Ceil", "ceil(_node1.rgba)", nullptr},
      {NodeType::kMathAbs, "Abs", "abs(_node1.rgba)", nullptr},
      {NodeType::kMathMultiply, "Multiply", nullptr, "_node1.rgba * _node2.rgba"},
      {NodeType::kMathAdd, "Add", nullptr, "_node1.rgba + _node2.rgba"},
      {NodeType::kMathSubtract, "Subtract", nullptr, "_node1.rgba - _node2.rgba"},
      {NodeType::kMathPow, "Pow", nullptr, "pow(_node1.rgba, _node2.rgba)"},
      {NodeType::kMathMin, "Min", nullptr, "min(_node1.rgba, _node2.rgba)"},
      {NodeType::kMathMax, "Max", nullptr, "max(_node1.rgba, _node2.rgba)"},
  };
  const std::string first = "  // Node Type: 'Float'\n  const tslVec4 _node1 = 1.00000000.xxxx;\n";
  // The second operand is a Vec2 on purpose of contrast with the scalar first one: both are held
  // as tslVec4, with 0.0 in the unused components, so the operator reads .rgba from either.
  const std::string second = "  // Node Type: 'Vec2'\n  const tslVec4 _node2 = tslVec4(1.00000000, 1.00000000, 0.0, 0.0);\n";
  for (const MathCase& entry : cases)
  {
    SCOPED_TRACE(entry.displayName);
    resetGraph();
    const NodeHandle output = makeOutput();
    const NodeHandle a = make(NodeType::kConstFloat);
    // The second operand is created before the math node, so it is _node2 as the table expects.
    // The math node is therefore _node3 in a binary row and _node2 in a unary one. In unary rows
    // the empty handle is never linked.
    const NodeHandle b = entry.binary ? make(NodeType::kConstVec2) : NodeHandle();
    const NodeHandle math = make(entry.type);
    link(a, 0u, math, 0u);
    if (entry.binary)
      link(b, 0u, math, 1u);
    link(math, 0u, output, 0u);
    const unsigned mathHandle = math.index;
    const std::string expected = first + (entry.binary ? second : std::string()) + "  // Node Type: '" + entry.displayName +
                                 "'\n  const tslVec4 _node" + std::to_string(mathHandle) + " = " +
                                 (entry.binary ? entry.binary : entry.unary) + ";\n  out = _node" +
                                 std::to_string(mathHandle) + ".rgba;\n";
    EXPECT_EQ(compileOne(), expected);
  }
}

TEST_F(NodeGraphCompilerTest, MissingRequiredInputFailsTheCompilationAndNamesTheNode)
{
  // The second output needs its own template, since an output without one is skipped with a
  // warning. Without this file the repaired graph at the end would yield one source instead of
  // two.
  writeFile("assets/shader_node_graphs/templates/mesh.vert.template.hlsl", "//%POSITION_OFFSET%");
  const NodeHandle output = makeOutput();
  const NodeHandle value = make(NodeType::kConstFloat);
  const NodeHandle add = make(NodeType::kMathAdd);
  // Only the first operand is linked, which is what makes the Add node fail.
  link(value, 0u, add, 0u);
  link(add, 0u, output, 0u);
  // A later output node is not compiled once an earlier one failed.
  const NodeHandle vertex = createNode(NodeType::kGenericOutput, glm::vec2(0.0f));
  getNode(vertex).setName(Foundation::Name("Vertex Output"));
  link(value, 0u, vertex, 0u);

  Foundation::Vector<Foundation::String> sources;
  EXPECT_FALSE(compileNodeGraph(sources));
  EXPECT_TRUE(sources.empty());
  EXPECT_EQ(std::string(compileErrorText.c_str()), "'Add' type node is missing one or all of its input slots!");
  // The error points at the node that lacks the input, not at the output node whose slot was being
  // compiled.
  EXPECT_EQ(compileErrorNode, add);
  EXPECT_EQ(m_Log.count("'Add' type node is missing one or all of its input slots!", Logging::kWarning), 1u);
  EXPECT_EQ(m_Log.count("Failed to compile node graph. Aborting!", Logging::kWarning), 1u);
  // A failed slot must not leave a partly generated shader behind, neither for the failing output
  // nor for the one after it.
  EXPECT_FALSE(std::filesystem::exists(path(kProbeOutputFile)));
  EXPECT_FALSE(std::filesystem::exists(path("assets/shaders/general/mesh_node_graph_example.vert.hlsl")));

  // Mending the graph clears the error state.
  link(value, 0u, add, 1u);
  EXPECT_TRUE(compileNodeGraph(sources));
  EXPECT_TRUE(compileErrorText.empty());
  EXPECT_FALSE(compileErrorNode.isValid());
  // One source for each of the two output nodes, which shows that the vertex output was valid all
  // along and was held back only by the earlier failure.
  EXPECT_EQ(sources.size(), 2u);
}

TEST_F(NodeGraphCompilerTest, StaticTextureNodesSampleTheirImageAsItsTypeAsks)
{
  using Resources::Image;
  using Resources::ImageType;
  Image::initializeResourceType(8u, Resources::ResourceType::kImage);
  Image::initializeImageType();
  // The default image has to exist under its well-known name, because the lookup of an unknown
  // name falls back to it further down.
  const Resources::Ref fallback = Image::createResource(Foundation::Name(Image::kDefaultImageName));
  struct TextureCase
  {
    const char* image;
    ImageType type;
    const char* call;
  };
  const TextureCase cases[] = {
      {"lava_2d", ImageType::k2D, "tslSampleBindless(linearRepeatSampler, _node1.xy, "},
      {"lava_volume", ImageType::k3D, "tslSampleBindless3D(linearRepeatSampler, _node1.xyz, "},
      {"lava_sky", ImageType::kCube, "tslSampleBindlessCube(linearRepeatSampler, _node1.xyz, "},
      {"lava_layers", ImageType::k2DArray, "tslSampleBindless(linearRepeatSampler, _node1.xy, "},
  };
  for (const TextureCase& entry : cases)
  {
    SCOPED_TRACE(entry.image);
    const Resources::Ref image = Image::createResource(Foundation::Name(entry.image));
    // The type stored on the image, not the node, selects the call: 3D and cube images use their
    // own function with .xyz, while 2D images and 2D arrays share one function with .xy.
    SOA_RES(Image, imageType, image) = uint8_t(entry.type);
    resetGraph();
    const NodeHandle output = makeOutput();
    const NodeHandle uv = makeInput("Texture Coordinates");
    const NodeHandle texture = make(NodeType::kInputStaticTexture);
    getNode(texture).setName(Foundation::Name(entry.image));
    link(uv, 0u, texture, 0u);
    link(texture, 4u, output, 0u);
    // Only the declaration and the assignment are searched for, since the image id is known only
    // at run time. Slot 4 reads alpha, repeated to .aaaa for the Vec4 slot.
    EXPECT_NE(compileOne().find(std::string("const tslVec4 _node2 = ") + entry.call + std::to_string(image.d.id) +
                                ");\n  out = _node2.aaaa;\n"),
              std::string::npos);
  }

  // An unknown image samples the default one; without a default the node fails.
  getNode(NodeHandle(2u)).setName(Foundation::Name("no_such_image"));
  // The graph of the last loop round is still in place: the output is 0, the coordinates 1 and the
  // texture 2, so renaming node 2 is enough to test the fallback.
  EXPECT_NE(compileOne().find(", " + std::to_string(fallback.d.id) + ");"), std::string::npos);
  // Setting up the image storage again and clearing the default name leaves neither the unknown
  // name nor the default to be found. The check on the image reference then logs an error and node
  // 2 is named as the cause.
  Image::initializeResourceType(8u, Resources::ResourceType::kImage);
  Image::ms_DefaultResourceName = 0u;
  m_Log.clear();
  EXPECT_EQ(compileOne(), "<failed>");
  EXPECT_EQ(m_Log.count("imageRef.isValid()", Logging::kError), 1u);
  EXPECT_EQ(compileErrorNode, NodeHandle(2u));

  // A material texture index past the three textures is reported and fails the node.
  resetGraph();
  const NodeHandle output = makeOutput();
  const NodeHandle uv = makeInput("Texture Coordinates");
  const NodeHandle material = make(NodeType::kInputMaterialTextureRef);
  // 3 is the first index out of range, as the valid ones are 0 to 2. The coordinates are linked,
  // so the index is the only reason left for the node to fail.
  getNode(material).setUInt32(3u);
  link(uv, 0u, material, 0u);
  link(material, 0u, output, 0u);
  EXPECT_EQ(compileOne(), "<failed>");
  EXPECT_EQ(m_Log.count("data < sizeof(indexTextureNameMapping) / sizeof(const char*)", Logging::kError), 1u);
}

TEST_F(NodeGraphCompilerTest, ErrorMessageOfAnOverlongTypeNameIsCutToItsBuffer)
{
  // The name must be longer than the message buffer for the cut to show; a shorter one would leave
  // room for the rest of the message.
  const std::string longName(400u, 'x');
  ms_NodeTypeRegistry.staticTypes[uint32_t(NodeType::kMathAdd)].name = Foundation::Name(longName.c_str());
  const NodeHandle output = makeOutput();
  const NodeHandle add = make(NodeType::kMathAdd);
  link(add, 0u, output, 0u);
  Foundation::Vector<Foundation::String> sources;
  EXPECT_FALSE(compileNodeGraph(sources));
  EXPECT_EQ(compileErrorText.size(), kCompileErrorMessageBytes - 1u);
  // One byte of the buffer goes to the terminator and one to the opening quote, which leaves the
  // buffer size minus two for the name. A buffer of 256 bytes, for example, would hold the quote
  // and 254 letters.
  EXPECT_EQ(std::string(compileErrorText.c_str()), "'" + longName.substr(0u, kCompileErrorMessageBytes - 2u));
  EXPECT_EQ(compileErrorNode, add);
}

TEST_F(NodeGraphCompilerTest, OutputsWithoutLinksMissingTemplatesAndUnsupportedTypes)
{
  Foundation::Vector<Foundation::String> sources;
  // An empty graph counts as a success with nothing generated, not as an error.
  EXPECT_TRUE(compileNodeGraph(sources));
  EXPECT_TRUE(sources.empty());

  // An unlinked output writes its template as it is.
  makeOutput();
  EXPECT_EQ(compileOne(), "//%OUT%");
  EXPECT_EQ(readFile(kProbeOutputFile), "//%OUT%");
  EXPECT_EQ(m_Log.count("successfuly written...", Logging::kInfo), 1u);

  // Two outputs of one type write one file twice and list both texts.
  makeOutput();
  EXPECT_EQ(compileOne(), "<2 sources>");

  std::filesystem::remove(path("assets/shader_node_graphs/templates/volumetric_clouds.inc.template.hlsl"));
  m_Log.clear();
  // A template that cannot be found costs only a warning per output node, two here, and the
  // compilation as a whole still succeeds.
  EXPECT_TRUE(compileNodeGraph(sources));
  EXPECT_TRUE(sources.empty());
  EXPECT_EQ(m_Log.count("Failed to find shader template", Logging::kWarning), 2u);

  const NodeHandle unsupported = createNode(NodeType::kGenericOutput, glm::vec2(0.0f));
  getNode(unsupported).setName(Foundation::Name("Pixel Soup Output"));
  // An output whose type has no known target fails the compilation, unlike the outputs above that
  // merely lack their template.
  EXPECT_FALSE(compileNodeGraph(sources));
  EXPECT_EQ(m_Log.count("Unsupported output node", Logging::kError), 1u);
}

TEST_F(NodeGraphCompilerTest, SharedNodesAreEmittedOncePerScope)
{
  // Two slots of one scope share the code; the define follows the slot's assignment.
  setProbeSlot("Float", 2u, "#define PROBE 1");
  // B follows the first marker directly. It still starts a line of its own in the result, because
  // the code put in place of the marker ends with a line break.
  writeFile("assets/shader_node_graphs/templates/volumetric_clouds.inc.template.hlsl", "A\n//%OUT%B\n//%OTHER%");
  const NodeHandle output = makeOutput();
  const NodeHandle value = make(NodeType::kConstFloat);
  link(value, 0u, output, 0u);
  link(value, 0u, output, 1u);
  EXPECT_EQ(compileOne(), "A\n  // Node Type: 'Float'\n  const tslVec4 _node1 = 1.00000000.xxxx;\n  out = _node1.r;\n"
                          "#define PROBE 1\nB\n  other = _node1.r;\n#define PROBE 1\n");

  // Moving the second slot to another scope changes the registry only; the graph stays as it is.
  // Code in one scope cannot use variables of another, so the constant must now be declared in
  // both.
  ms_NodeTypeRegistry.genericOutputTypes[Foundation::Name(kProbeOutputType)].inputSlots[1].compilerInfo.shaderTemplateScopeId =
      1u;
  const std::string separate = compileOne();
  const size_t firstCopy = separate.find("const tslVec4 _node1");
  // This has to stop the test: npos plus one wraps to 0, and the search below would then start
  // from the beginning of the text.
  ASSERT_NE(firstCopy, std::string::npos);
  EXPECT_NE(separate.find("const tslVec4 _node1", firstCopy + 1u), std::string::npos) << separate;
}

TEST_F(NodeGraphCompilerTest, CyclicGraphsAndOverlongCodeAreRefused)
{
  // A file can hold links that the editor refuses; the compiler stops with an error.
  const NodeHandle output = makeOutput();
  const NodeHandle a = make(NodeType::kMathSine);
  const NodeHandle b = make(NodeType::kMathSine);
  link(a, 0u, b, 0u);
  link(b, 0u, output, 0u);
  // The closing link from b back to a is written straight into the link storage, since going
  // through connectNodes would be refused. The compiler meets the loop when it walks back from the
  // output through b and a to b again.
  const LinkHandle back = allocateHandle(ms_Graph.availableLinks, ms_Graph.activeLinks);
  getLink(back).left = b;
  getLink(back).right = a;
  getLink(back).slots = 0u;
  Foundation::Vector<Foundation::String> sources;
  EXPECT_FALSE(compileNodeGraph(sources));
  EXPECT_EQ(m_Log.count("form a cycle", Logging::kWarning), 1u);
  EXPECT_TRUE(compileErrorNode.isValid());

  // A variable name longer than the code buffer fails the slot instead of overrunning it.
  resetGraph();
  const NodeHandle longOutput = makeOutput();
  const NodeHandle variable = make(NodeType::kConstShaderVariable);
  NameAndAdditionalValue value;
  // The name alone is ten characters longer than the limit, so the overflow does not depend on how
  // much text surrounds it.
  const std::string longName(kMaxGeneratedCodeBytes + 10u, 'v');
  value.name = Foundation::Name(longName.c_str());
  value.values[0] = uint32_t(ShaderVariableType::kVec4);
  getNode(variable).setNameAndAdditionalValue(value);
  link(variable, 0u, longOutput, 0u);
  m_Log.clear();
  EXPECT_FALSE(compileNodeGraph(sources));
  EXPECT_EQ(m_Log.count("exceeds 65536 bytes", Logging::kWarning), 1u);
  // The limit applies to the code of a whole slot, so the error names the output node and not the
  // variable with the long name.
  EXPECT_EQ(compileErrorNode, longOutput);
}

TEST_F(NodeGraphCompilerTest, AutoCompilationFollowsDataAndLinksAtMostOncePerInterval)
{
  uint64_t now = 5000u;
  // The clock function captures nothing and can reach the local time only through a variable with
  // static storage. The pointer is set anew on each run because now is a new local each time.
  static uint64_t* s_Now = nullptr;
  s_Now = &now;
  Internal::g_CompileClock = [] { return *s_Now; };
  // The time and hash of the last compilation are global and outlive a test. Both are reset here
  // so that earlier compilations cannot influence the first call.
  Internal::g_LastCompileTimeSet = false;
  Internal::g_LastCompileHash = kCompileHashSeed;

  Foundation::Vector<Foundation::String> sources;
  // An empty graph hashes to the seed and is never compiled.
  EXPECT_FALSE(compileNodeGraphIfChanged(sources));
  now += 2000u;
  EXPECT_FALSE(compileNodeGraphIfChanged(sources));

  const NodeHandle output = makeOutput();
  const NodeHandle value = make(NodeType::kConstFloat);
  link(value, 0u, output, 0u);
  // The clock reads 7000 here. This compilation is the starting point for the intervals that
  // follow.
  EXPECT_TRUE(compileNodeGraphIfChanged(sources));
  EXPECT_EQ(sources.size(), 1u);

  // Moving a node never compiles; a changed value waits for the interval.
  getNode(value).position = glm::vec2(100.0f);
  now += 2000u;
  // At 9000 the interval has long passed, so the refusal can only mean that the position does not
  // count as a change.
  EXPECT_FALSE(compileNodeGraphIfChanged(sources));
  getNode(value).setFloat(2.0f);
  // The new value is compiled at once, because the last compilation was 2000 ms ago. From here the
  // interval runs again from 9000.
  EXPECT_TRUE(compileNodeGraphIfChanged(sources));
  getNode(value).setFloat(3.0f);
  now += 500u;
  // At 9500 only 500 ms have passed, so the change to 3 is held back.
  EXPECT_FALSE(compileNodeGraphIfChanged(sources));
  now += 600u;
  // At 10100, 1100 ms after the last compilation, the change goes through without a further edit.
  // The refused call must therefore not record the new hash, or the change would be lost.
  EXPECT_TRUE(compileNodeGraphIfChanged(sources));
  EXPECT_NE(std::string(sources[0].c_str()).find("3.00000000"), std::string::npos);

  // The replaced clock reads a local variable of this test through s_Now, so it must not stay in
  // use after the test returns.
  Internal::g_CompileClock = Internal::steadyClockMs;
}
