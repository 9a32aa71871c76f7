#include "field_edit_history.hpp"

#include <utility>

namespace ostrel {

FieldEditHistory::FieldEditHistory(FieldEdit opened) { m_states.push_back(std::move(opened)); }

bool FieldEditHistory::Record(FieldEdit next) {
    if (next == Current()) return false;
    m_states.resize(m_current + 1);
    m_states.push_back(std::move(next));
    ++m_current;
    return true;
}

bool FieldEditHistory::Undo() {
    if (!CanUndo()) return false;
    --m_current;
    return true;
}

bool FieldEditHistory::Redo() {
    if (!CanRedo()) return false;
    ++m_current;
    return true;
}

}  // namespace ostrel
