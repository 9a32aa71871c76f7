// The application icon (resource 128): PNG renderings of res/icons/ostrel.svg
// shipped beside the executable in res/icons/.
#pragma once

#include <wx/bitmap.h>
#include <wx/iconbndl.h>

namespace ostrel {

// Every size found; empty when the files are missing.
wxIconBundle AppIconBundle();

// The icon at `size` pixels square, from the nearest larger rendering;
// an invalid bitmap when none is found.
wxBitmap AppIconBitmap(int size);

}  // namespace ostrel
