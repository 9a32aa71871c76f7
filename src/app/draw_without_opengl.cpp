#include "draw_without_opengl.hpp"

#include <glib.h>

namespace ostrel {

void DrawWithoutOpenGl() {
    // Drawing without accelerated compositing saves the web process about a
    // third of its memory. The setting's own switch
    // (webkit_settings_set_hardware_acceleration_policy) comes too late for
    // wx's view, which has started its engine before it can be set, and then
    // keeps the view from loading anything; the engine's variable, read when
    // its processes start, does not.
    g_setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", FALSE);
    // Without compositing, the engine's DMA-BUF renderer and the render
    // device it would hand the web process are never used; asking for either
    // makes the program open an EGL display of its own. A device named here
    // is taken as it is, without asking EGL which one to use.
    g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
    g_setenv("WEBKIT_WEB_RENDER_DEVICE_FILE", "/dev/null", FALSE);
    // GTK opens a GLX display when it opens the X display, to pick visuals
    // for GL areas; the window has none.
    g_setenv("GDK_GL", "disable", FALSE);
}

}  // namespace ostrel
