/*
 * Exercises the in-memory shader node graph: creating, cloning, linking, grouping and removing
 * nodes, reading typed node data, and walking a node's inputs. Nodes, links and groups are
 * addressed by handles that move between a list of available and a list of active ones, and the
 * tests check those lists as well as the returned handles. The graph is static, so the tests rely
 * on the fixture to start each of them with an empty one. Refused operations are recognised by an
 * invalid handle or a logged message.
 */
#include "TesselRendererNodeGraphFixture.h"

#include <vector>

using namespace Tessel::Renderer;
using namespace Tessel::Renderer::ShaderNodeGraph;

namespace
{
class NodeGraphModelTest : public Testing::NodeGraphFixture
{
protected:
  static std::vector<uint16_t> activeNodes()
  {
    std::vector<uint16_t> handles;
    for (NodeHandle node : ms_Graph.activeNodes)
      handles.push_back(node.index);
    return handles;
  }
  static NodeHandle make(NodeType p_Type = NodeType::kMathAdd) { return createNode(p_Type, glm::vec2(0.0f)); }
  // Counts links by their input end over all slots, so zero means that nothing feeds the node any
  // more.
  static uint32_t linksInto(NodeHandle p_Node)
  {
    uint32_t count = 0u;
    for (LinkHandle link : ms_Graph.activeLinks)
      count += getLink(link).right == p_Node ? 1u : 0u;
    return count;
  }
};
} // namespace

TEST_F(NodeGraphModelTest, HandlesAreHandedOutInOrderAndReleasedOnesFirst)
{
  EXPECT_EQ(make().index, 0u);
  EXPECT_EQ(make().index, 1u);
  EXPECT_EQ(make().index, 2u);
  destroyNode(NodeHandle(1u));
  EXPECT_EQ(activeNodes(), (std::vector<uint16_t>{0u, 2u}));
  EXPECT_EQ(make().index, 1u);
  EXPECT_EQ(activeNodes(), (std::vector<uint16_t>{0u, 2u, 1u}));

  // The last active handle takes the place of the removed one: [0,2,1] without 0 becomes [1,2].
  destroyNode(NodeHandle(0u));
  EXPECT_EQ(activeNodes(), (std::vector<uint16_t>{1u, 2u}));
}

TEST_F(NodeGraphModelTest, ExhaustedPoolAndUnknownReleaseAreReportedWithoutHandingOutHandles)
{
  for (uint32_t i = 0u; i < kMaxNodes; ++i)
    ASSERT_TRUE(make().isValid());
  // With the pool used up, the call must return an invalid handle and log the failed check, not
  // reuse a node.
  EXPECT_FALSE(make().isValid());
  EXPECT_EQ(m_Log.count("false == p_AvailableHandlesArray.empty()", Logging::kError), 1u);

  destroyNode(NodeHandle(7u));
  m_Log.clear();
  // Handle 7 was released by destroyNode() already. A second release must not add it to the
  // available list again, or two later nodes would share one handle.
  releaseHandle(NodeHandle(7u), ms_Graph.availableNodes, ms_Graph.activeNodes);
  EXPECT_EQ(m_Log.count("true == found", Logging::kError), 1u);
  EXPECT_EQ(ms_Graph.availableNodes.size(), 1u);
}

TEST_F(NodeGraphModelTest, DestroyingANodeRemovesItsLinksAndItsEmptiedGroup)
{
  const NodeHandle a = make(), b = make(), c = make();
  ASSERT_TRUE(connectNodes(a, 0u, b, 0u).isValid());
  ASSERT_TRUE(connectNodes(b, 0u, c, 1u).isValid());
  ASSERT_TRUE(connectNodes(a, 0u, c, 0u).isValid());
  // Node b is the only member here, so this group has to go when b is destroyed, while the group
  // of a and c stays.
  const GroupHandle lone = groupNodes(&b, 1u);
  const NodeHandle pair[] = {a, c};
  const GroupHandle kept = groupNodes(pair, 2u);
  ASSERT_TRUE(lone.isValid() && kept.isValid());

  destroyNode(b);
  // Destroying b takes a -> b and b -> c with it, which leaves a -> c.
  EXPECT_EQ(ms_Graph.activeLinks.size(), 1u);
  EXPECT_EQ(getLink(ms_Graph.activeLinks[0]).left, a);
  EXPECT_EQ(ms_Graph.activeGroups.size(), 1u);
  EXPECT_EQ(ms_Graph.activeGroups[0], kept);
  // The released group's handle is the next one handed out.
  const NodeHandle d = make();
  EXPECT_EQ(groupNodes(&d, 1u), lone);
}

TEST_F(NodeGraphModelTest, LinksKeepTheirSlotsAndDisconnectingRemovesEveryLinkOfTheInput)
{
  const NodeHandle a = make(), b = make(), c = make();
  const LinkHandle first = connectNodes(a, 3u, c, 1u);
  // A second link into the same input is accepted. Lookup then returns the first one, and
  // disconnecting has to remove both.
  const LinkHandle second = connectNodes(b, 0u, c, 1u);
  ASSERT_TRUE(first.isValid() && second.isValid());
  EXPECT_EQ(getLink(first).getLeftSlot(), 3u);
  EXPECT_EQ(getLink(first).getRightSlot(), 1u);
  // The output slot sits in the low four bits and the input slot in the high four: 3 | (1 << 4) =
  // 0x13.
  EXPECT_EQ(getLink(first).slots, 0x13u);
  EXPECT_EQ(findInputLink(c, 1u), first);
  EXPECT_FALSE(findInputLink(c, 0u).isValid());

  EXPECT_TRUE(disconnectInput(c, 1u));
  EXPECT_EQ(linksInto(c), 0u);
  EXPECT_FALSE(disconnectInput(c, 1u));

  m_Log.clear();
  // Slot 17 does not fit into four bits. The check is logged, but the link is still made and keeps
  // 17 & 15 = 1.
  const LinkHandle wide = connectNodes(a, 0u, c, 17u);
  EXPECT_EQ(m_Log.count("p_Slot < 16u", Logging::kError), 1u);
  EXPECT_EQ(getLink(wide).getRightSlot(), 1u);
}

TEST_F(NodeGraphModelTest, ConnectNodesRefusesLinksThatCloseACycleOrMissANode)
{
  const NodeHandle a = make(), b = make(), c = make();
  ASSERT_TRUE(connectNodes(a, 0u, b, 0u).isValid());
  ASSERT_TRUE(connectNodes(b, 0u, c, 0u).isValid());

  struct Case
  {
    NodeHandle output;
    NodeHandle input;
    const char* message;
  };
  // With a -> b -> c in place, a link from c to a or b would lead back to its own start, as would
  // a link from a node to itself. The last two cases use a handle that is not active and a default
  // one.
  const Case cases[] = {
      {a, a, "would close a cycle"},
      {c, a, "would close a cycle"},
      {c, b, "would close a cycle"},
      {a, NodeHandle(200u), "both ends must be nodes of the graph"},
      {NodeHandle(), c, "both ends must be nodes of the graph"},
  };
  for (const Case& entry : cases)
  {
    m_Log.clear();
    EXPECT_FALSE(connectNodes(entry.output, 0u, entry.input, 1u).isValid()) << entry.output.index << "->" << entry.input.index;
    EXPECT_EQ(m_Log.count(entry.message, Logging::kWarning), 1u);
  }
  EXPECT_EQ(ms_Graph.activeLinks.size(), 2u);
  // A second path between the same nodes is no cycle.
  EXPECT_TRUE(connectNodes(a, 0u, c, 1u).isValid());
}

TEST_F(NodeGraphModelTest, CloneCopiesTheWholeRecord)
{
  const NodeHandle source = createNode(NodeType::kConstVec3, glm::vec2(12.0f, -4.0f));
  getNode(source).flags = NodeFlags::kCollapsed;
  getNode(source).setVec3(glm::vec3(1.0f, 2.0f, 3.0f));
  const NodeHandle clone = cloneNode(source);
  ASSERT_NE(clone, source);
  const Node& copy = getNode(clone);
  EXPECT_EQ(copy.getType(), NodeType::kConstVec3);
  EXPECT_EQ(copy.flags, NodeFlags::kCollapsed);
  EXPECT_EQ(copy.getVec3(), glm::vec3(1.0f, 2.0f, 3.0f));
  // The position is copied as well, so a clone lies exactly on its source until it is moved.
  EXPECT_EQ(copy.position, glm::vec2(12.0f, -4.0f));
}

TEST_F(NodeGraphModelTest, TypedGettersReportAnotherKindAndReturnTheRawWords)
{
  const NodeHandle node = createNode(NodeType::kConstFloat, glm::vec2(0.0f));
  EXPECT_EQ(getNode(node).getFloat(), 1.0f);
  EXPECT_EQ(m_Log.count("ASSERT HIT", Logging::kError), 0u);
  // The stored 1.0f comes back as its bit pattern 0x3F800000: a getter of the wrong kind logs a
  // failed check but does not convert.
  EXPECT_EQ(getNode(node).getUInt32(), 0x3F800000u);
  EXPECT_EQ(m_Log.count("NodeDataType::kUInt32 == _dataType", Logging::kError), 1u);
  // A setter changes the node's kind along with its data, so the matching getter then reads
  // without a report.
  getNode(node).setVec2(glm::vec2(2.0f, 3.0f));
  EXPECT_EQ(getNode(node)._dataType, uint8_t(NodeDataType::kVec2));
  EXPECT_EQ(getNode(node).getVec2(), glm::vec2(2.0f, 3.0f));
}

TEST_F(NodeGraphModelTest, GroupingKeepsOnlyUngroupedNodesAndUngroupingTouchesTheFirstGroup)
{
  const NodeHandle a = make(), b = make(), c = make();
  const GroupHandle first = groupNodes(&a, 1u);
  const NodeHandle three[] = {a, b, c};
  // Node a belongs to the first group already, so b and c alone join this one. Repeating the call
  // finds no ungrouped node and makes no group.
  const GroupHandle second = groupNodes(three, 3u);
  ASSERT_TRUE(second.isValid());
  EXPECT_EQ(getGroup(second).nodes, (Foundation::Vector<NodeHandle>{b, c}));
  EXPECT_EQ(std::string(getGroup(second).name.c_str()), "New Group");
  EXPECT_FALSE(groupNodes(three, 3u).isValid());

  // A file may put a node into two groups; ungrouping leaves the later one alone.
  getGroup(second).nodes.push_back(a);
  // Node a leaves the first group, which is then empty and disappears; the second keeps b, c and
  // a.
  ungroupNodes(&a, 1u);
  EXPECT_EQ(ms_Graph.activeGroups.size(), 1u);
  EXPECT_EQ(ms_Graph.activeGroups[0], second);
  EXPECT_EQ(getGroup(second).nodes.size(), 3u);
  EXPECT_NE(first, second);

  destroyGroup(second);
  EXPECT_TRUE(ms_Graph.activeGroups.empty());
  EXPECT_EQ(ms_Graph.activeNodes.size(), 3u);
}

TEST_F(NodeGraphModelTest, DependencyWalkListsSourcesOnceBeforeTheirUsers)
{
  const NodeHandle a = make(NodeType::kMathSine);
  const NodeHandle b = make(NodeType::kMathSine);
  const NodeHandle c = make(NodeType::kMathAdd);
  const NodeHandle d = make(NodeType::kMathLerp);
  connectNodes(a, 0u, b, 0u);
  connectNodes(b, 0u, c, 0u);
  connectNodes(a, 0u, c, 1u);
  connectNodes(c, 0u, d, 0u);
  connectNodes(b, 0u, d, 1u);

  Memory::FrameScope scope;
  FrameHandleArray<NodeHandle> list(64u);
  VisitedNodes visited;
  // The walk goes from d through slot 0 to c, b and a, and lists a node after its own inputs: a,
  // b, c. Node a feeds both b and c but appears once, and the starting node d is not listed.
  ASSERT_TRUE(collectInputNodes(d, 0u, 0xFFFFFFFFu, list, visited, true));
  std::vector<uint16_t> order;
  for (uint32_t i = 0u; i < list.size(); ++i)
    order.push_back(list[i].index);
  EXPECT_EQ(order, (std::vector<uint16_t>{a.index, b.index, c.index}));

  // One slot at a time with a shared bit set lists nothing twice.
  FrameHandleArray<NodeHandle> slotOnly(64u);
  VisitedNodes slotVisited;
  // Slot 1 of d brings in b and its source a. Slot 0 then adds only c, since the shared set has
  // already marked the other two.
  ASSERT_TRUE(collectInputNodes(d, 1u, 2u, slotOnly, slotVisited, true));
  EXPECT_EQ(slotOnly.size(), 2u);
  ASSERT_TRUE(collectInputNodes(d, 0u, 1u, slotOnly, slotVisited, true));
  EXPECT_EQ(slotOnly.size(), 3u);
  EXPECT_EQ(slotOnly[2], c);
}
