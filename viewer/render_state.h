// What the viewer thread keeps for drawing: the camera, the display lists and the drag state.
// Lives on the viewer thread only.
#pragma once

#include "viewer/camera.h"

#include <GL/gl.h>

class Viewer;
struct SimInstance;

// Largest tile grid of a milled part: 21 x 21 tiles per surface.
constexpr int kMaxTileSide = 21;
constexpr int kMaxTiles = kMaxTileSide * kMaxTileSide;
// Display lists 1000..1255 hold the label font's characters.
constexpr GLuint kFontListBase = 1000;

// A tile surface's triangles in a vertex buffer: normal and position of every vertex (as
// GL_N3F_V3F), the stock material's triangles first, then the machined ones.
struct TileBuffer {
    GLuint buffer = 0;
    GLsizei stock = 0, machined = 0; // vertices
    GLuint list = 0;                 // drawn instead when set: the top coloured by deviation from the design
};

struct RenderState {
    Viewer* viewer = nullptr;
    SimInstance* instance = nullptr;

    CameraState camera;
    ScrollOffsets scroll;
    CameraHistory history;
    int width = 0, height = 0; // drawing area in pixels

    GLuint cameraList = 0, toolList = 0, tableList = 0, pathList = 0, axesList = 0, outlineList = 0,
           turnedList = 0, thinPathList = 0;
    // The milled part's tiles go into vertex buffers where the GL has them (1.5 and later): one
    // array per tile is compiled many times faster than a list of single vertices. `reference`
    // keeps the lists, the drawing the buffers are compared with.
    bool reference = false;
    bool buffers = false;
    TileBuffer topBuffers[kMaxTiles] = {}, bottomBuffers[kMaxTiles] = {};
    TileBuffer coarseTopBuffers[kMaxTiles] = {}, coarseBottomBuffers[kMaxTiles] = {};
    GLuint topTiles[kMaxTiles] = {}, bottomTiles[kMaxTiles] = {};
    int tileRows = 0, tileCols = 0;
    // The coarse level drawn while the camera moves: the same tiles sampled every `coarseStep`
    // cells, compiled when first needed after the full tile changed.
    GLuint coarseTop[kMaxTiles] = {}, coarseBottom[kMaxTiles] = {};
    bool coarseStale[kMaxTiles] = {};
    int coarseStep = 1;
    double lastFullPaintMs = 0; // the last paint at full detail, swap included
    // The thinned path list a moving camera draws holds the paths thinned to `thinPathTolerance`
    // model units, or is stale.
    bool thinPathStale = true;
    double thinPathTolerance = 0;
    bool fontLoaded = false;

    double sceneScale = 1;                   // 2 / largest scene extent
    double cameraDistance = kCameraDistance; // from the scene centre, tool and spindle included

    // Drag state.
    int lastX = 0, lastY = 0;
    PixelRect rect{};
    bool moved = false;
    bool dragging = false;
    bool hideWhileDragging = false;
    int dragMode = 0;

    bool simulationRunning = false; // running flag of the last refresh
    int currentMaterial = 1;
};
