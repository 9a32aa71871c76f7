/*
 * Joins a failure's subject and reason, leaving out whichever is empty.
 */
#include "outcome.hpp"

namespace ostrel {

std::string Failure::Line() const {
    if (what.empty()) return reason;
    if (reason.empty()) return what;
    return what + ": " + reason;
}

}  // namespace ostrel
