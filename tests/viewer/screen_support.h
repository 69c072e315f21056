// Shared by the viewer's screen tests and benchmarks: one private Xvfb for the process, instances
// with a viewer on it, screenshots written beside the build and counted by colour.
#pragma once

#include "engine/fraxion.h"
#include "viewer/window_capture.h"

#include <string>

class Viewer;

// The process's Xvfb, started on first use and ended at exit; null without Xvfb.
const char* SharedDisplay();

// The viewer of an instance opened on the shared display (null when it is headless).
Viewer* ViewerOf(SimInstance* in);

// Reads the viewer's drawing area from the server; false when it cannot.
bool CaptureViewer(SimInstance* in, CapturedImage& image);
// Captures and also writes <build>/viewer-screens/<name>.png for people to look at.
bool Screenshot(SimInstance* in, const std::string& name, CapturedImage& image);

// Pixels whose channel (0 red, 1 green, 2 blue) is at least `low` while both others are at most
// `high`: pure-hue pixels drawn with the flat materials of the colour tests.
int CountDominant(const CapturedImage& image, int channel, int low = 40, int high = 12);
// Share of pixels that differ by more than `tolerance` in some channel.
double DifferingShare(const CapturedImage& a, const CapturedImage& b, int tolerance = 8);

// A milling machine 500 x 400 x 300 with a spindle of 50 x 100, all views on, paths shown.
void SetUpMill(SimInstance* in);
// A lathe Z 0..300, X 0..200, chuck 60 x 80.
void SetUpLathe(SimInstance* in);
// Flat end mill of diameter D (free length 40, cutting length 25).
ToolShape EndMill(double D);
