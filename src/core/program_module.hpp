// The program's own modules: shared objects built with it and laid beside its
// executable (the GDAL reader, the web view), loaded when first needed so
// that the libraries they bring are not loaded at every start.
//
// A module is built in the same build as the program, by the same compiler:
// the two share the C++ types of the entries' arguments. It is loaded once
// and never unloaded: the libraries it brings keep threads and state for the
// life of the process.
#pragma once

#include <initializer_list>
#include <vector>

#include "outcome.hpp"

namespace ostrel {

// Loads the module called `fileName` from the program's folder
// (ExecutableFolder) and looks up each of `entries`: their addresses, in
// that order. A failure names `description` ("the map's web view") and says
// why: the loader's reason for a module that cannot be loaded, or that the
// file is not Ostrel's when an entry is missing. Nothing is printed.
Result<std::vector<void*>> LoadProgramModule(const char* fileName, const char* description,
                                             std::initializer_list<const char*> entries);

}  // namespace ostrel
