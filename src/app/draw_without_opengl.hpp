// How the window and its web engine draw: the environment they read.
#pragma once

namespace ostrel {

// Nothing of the window or its page is drawn with OpenGL: no accelerated
// compositing in the web engine (the page draws a few hundred tiles and a
// line; drawing them without it takes far less memory), and neither GTK nor
// the engine opens an OpenGL display in the program's own process to find
// out what the graphics card could do, which loads Mesa and LLVM (some 25 MB
// and tens of milliseconds at start). Read from the environment, so called
// before the toolkit starts; a value the user set is kept.
void DrawWithoutOpenGl();

}  // namespace ostrel
