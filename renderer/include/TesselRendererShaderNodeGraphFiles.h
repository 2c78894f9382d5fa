#pragma once
// The shader node graph's JSON files below the working directory: the graph file and its
// metadata file (the editor's settings for that graph), and the three node type files that
// fill the node type registry.

#include "TesselRendererFoundationContainers.h"

namespace Tessel::Renderer::ShaderNodeGraph
{
// Appends the names, up to their first dot, of the files in p_Subdirectory of the working
// directory whose names end in p_Suffix: the graphs the load dialog offers, the styles the menu
// offers.
void listDataFileNames(const char* p_Subdirectory, const char* p_Suffix, Foundation::Vector<Foundation::String>& p_Names);

// "assets/shader_node_graphs/" + the editor's graph name + ".node_graph.json" and
// ".node_graph_metadata.json".
Foundation::String getNodeGraphPath();
Foundation::String getNodeGraphMetadataPath();

// Empties the editor's selection, reads the graph file, then the metadata file.
void loadNodeGraph();
// Writes the graph file, then the metadata file.
void saveNodeGraph();
// Replaces the graph with the file's, or leaves it as it was when the file cannot be read.
// Elements beyond the pools' capacities and link ends or group members naming ids the file
// does not hold are dropped with a warning.
void _readNodeGraphJson(const char* p_Path);
void _writeNodeGraphJson(const char* p_Path);
void _readNodeGraphMetadataJson(const char* p_Path);
void _writeNodeGraphMetadataJson(const char* p_Path);

// Each replaces its part of the registry when its file reads and parses.
void _loadStaticNodeTypes();
void _loadGenericInputNodeTypes();
void _loadGenericOutputNodeTypes();

namespace Internal
{
void loadStaticNodeTypes(const char* p_Path);
void loadGenericInputNodeTypes(const char* p_Path);
void loadGenericOutputNodeTypes(const char* p_Path);
} // namespace Internal
} // namespace Tessel::Renderer::ShaderNodeGraph
