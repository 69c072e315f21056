// Scene rendering on the viewer thread: GL state, lights, materials, the display lists compiled
// from the engine's models under LibraryLock, and the paint that only calls lists.
#pragma once

#include "viewer/render_state.h"

#include <vector>

// Generates the lists and compiles everything (viewer start).
void BuildScene(RenderState& rs);
// Cells per surface side up to which the coarse level keeps every cell.
constexpr int kCoarseCells = 256;
// The paint: clears and calls the lists in their fixed order; `moving` asks for the coarse level of
// a milled part where its full detail paints too slowly. Returns whether the coarse level was drawn.
bool DrawScene(RenderState& rs, bool moving = false);
// Releases the lists (before the context goes).
void DeleteScene(RenderState& rs);
// Switches between the tile buffers and the reference drawing (a display list of single vertices per
// tile, as the part was drawn before the buffers): everything is built afresh.
void UseReferenceDrawing(RenderState& rs, bool reference);
// Paths are thinned to this many pixels while the camera moves over a scene that paints slowly.
constexpr double kMovingPathPixels = 1.5;
// Model units a pixel covers at the scene centre (0 when the camera gives no finite size).
double PixelSize(const RenderState& rs);

// The full-refresh part of a refresh: GL state, camera, table, axes and tool lists, projection.
void RebuildFixedLists(RenderState& rs);
// The part lists (turned part or dirty milling tiles) and the outline, when ShowPart is on.
void UpdatePartLists(RenderState& rs);
// The path list, when ShowPath is on and the engine's list has changed.
void UpdatePathList(RenderState& rs);

void ResetGlState(const RenderState& rs);
void CompileCameraList(RenderState& rs);
void SetProjection(const RenderState& rs);

// Light set-up: the headlight in eye space or the two scene lights.
enum class LightVariant { Headlight, Scene };
void SetupLights(LightVariant v);
// Front-face material from the library's material table.
void SetMaterial(int index, float alpha);

// Scene extents (E1, E2, E3) as the camera list uses them; caller holds LibraryLock.
void SceneExtents(const SimInstance& in, double e[3]);
// Corners of the boxes round what is shown (the part or, without one, the travel range; the tool and
// spindle where shown), in the coordinates the lists draw in; caller holds LibraryLock.
void SceneFitPoints(const SimInstance& in, std::vector<ScenePoint>& out);
// Zoom all: the camera's turn stays, zoom and pan fit everything shown into the drawing area.
void ZoomAllScene(RenderState& rs);
