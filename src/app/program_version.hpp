// The program's version, as the build gives it (the project's version in
// CMakeLists.txt): "0.1.0".
#pragma once

namespace ostrel {

const char* ProgramVersion();

}  // namespace ostrel
