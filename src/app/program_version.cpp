/*
 * Returns the version text that the build supplies as the OSTREL_VERSION macro.
 */
#include "program_version.hpp"

namespace ostrel {

const char* ProgramVersion() {
    return OSTREL_VERSION;
}

}  // namespace ostrel
