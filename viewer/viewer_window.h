// The viewer thread's body: X connection, window with its drawing area and scroll bars, GLX
// context, the loop over X events and queued requests, mouse navigation and the controller.
#pragma once

class Viewer;

// Runs on the viewer thread until the window is closed. Sets viewer.ready once window, context
// and scene exist, or viewer.failed when they cannot be made.
void RunViewerWindow(Viewer& viewer);
