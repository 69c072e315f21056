#pragma once
// What assistive technology sees of toolbar buttons. Qt's own interface presses a
// tool button inside the accessibility call, so a button that starts a run answered the screen
// reader only when the run had ended (long after its call had timed out). Here a press is queued:
// the call returns at once and the command runs from the event loop, as after a mouse click.

namespace kavrion {

// Installs the factory once; it serves the tool buttons of every toolbar.
void InstallToolButtonAccess();

} // namespace kavrion
