// The window's program makes its map view through a module of its own,
// ostrel-web.so beside the program. WebKitGTK and the libraries it brings
// (some eighty) take longer to load than the rest of the program together:
// loaded with the program, they would hold its window back by 100 to 180 ms.
// The window is shown without them, and the module is loaded once the window
// has drawn itself, when the view is made in any case. The tests and the
// benchmarks link the same view in, and no part of this file is theirs.
//
// (Loading the libraries on a second thread while the window is built gains
// nothing: the two threads wait on the dynamic loader's lock and on the
// process's memory map in turn.)
//
// The module is loaded as every module of the program is (program_module.hpp).
#pragma once

namespace ostrel {

// The file name of the module, in the program's folder.
inline constexpr char kWebViewModuleName[] = "ostrel-web.so";

// The module's entries:
//   CExplorer1* ostrel_create_explorer(wxWindow* parent, int id,
//       const wxRect* templateRect, wxWindow* previousSibling)
// a view created as WebKitExplorer::CreateAfter would, or null when no web
// engine is available; the caller owns it.
inline constexpr char kWebViewCreateEntry[] = "ostrel_create_explorer";
//   void ostrel_serve_app_scheme(SchemeContent* content)
// ServeAppScheme, the content moved from.
inline constexpr char kWebViewServeEntry[] = "ostrel_serve_app_scheme";

}  // namespace ostrel
