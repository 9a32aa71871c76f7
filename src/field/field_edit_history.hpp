// Every step of an edit since its file was opened, to be undone and done
// again: a list of the edit's states, the first the one the file was opened
// with, and the state shown.
#pragma once

#include <cstddef>
#include <vector>

#include "field_edit.hpp"

namespace ostrel {

class FieldEditHistory {
public:
    explicit FieldEditHistory(FieldEdit opened = {});

    const FieldEdit& Current() const { return m_states[m_current]; }

    // A new state after the current one; the states undone before it are
    // dropped. False, and nothing recorded, when it is the current one.
    bool Record(FieldEdit next);

    bool CanUndo() const { return m_current > 0; }
    bool CanRedo() const { return m_current + 1 < m_states.size(); }
    // False, and nothing changed, when there is nothing to undo or redo.
    bool Undo();
    bool Redo();

private:
    std::vector<FieldEdit> m_states;
    std::size_t m_current = 0;
};

}  // namespace ostrel
