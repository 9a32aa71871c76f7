// The map page as the window asks it things: a document whose functions can
// be called (page_document.hpp) and whose expressions can be read back.
#pragma once

#include <string>

#include "page_document.hpp"

namespace ostrel {

class MapPageDocument : public PageDocument, public PageScript {
public:
    // Evaluates a script and gives its value as text: strings as they are,
    // objects as JSON. False when the evaluation failed, threw or timed out.
    virtual bool Evaluate(const std::string& expression, std::string* value) const = 0;
};

}  // namespace ostrel
