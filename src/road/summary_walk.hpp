// The files a summary reads, found under the paths the user named, one at a
// time and in path order, without holding the whole list: an archive of a
// million files is walked in the memory its largest folder needs.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "batch_summary.hpp"

namespace ostrel {

// The files named by the operands: a file stands for itself, a folder for
// every file below it, at any depth. The user's edits of fields
// (IsFieldEditFileName: FILE.ostrel.json, and one put aside) are no entries,
// named or found: each is part of its measurement and read with it. Links to folders found inside a folder
// are not followed (they could make a loop) and come back with a problem, as
// do operands that do not exist and folders that cannot be listed. The
// entries come sorted by path (byte order), each path once, so that the same
// folder always gives the same summary; a folder that cannot be listed comes
// where its files would.
class SummaryWalk {
public:
    // `ignored`: paths that are no part of the archive although they may lie
    // in it (the run's own output files and their temporary files, its
    // cache); a folder among them is not walked into.
    explicit SummaryWalk(const std::vector<std::string>& operands, const std::vector<std::string>& ignored = {});
    ~SummaryWalk();
    SummaryWalk(const SummaryWalk&) = delete;
    SummaryWalk& operator=(const SummaryWalk&) = delete;

    // The next entry; false when there is none left.
    bool Next(SummaryEntry& entry);

    // The operands that do not exist, each also given as an entry.
    const std::vector<std::string>& Missing() const { return m_missing; }

    // The entries of one operand, in path order, and the paths a walk leaves
    // out (summary_walk.cpp).
    class Source;
    class IgnoredPaths;

private:
    std::unique_ptr<IgnoredPaths> m_ignored;
    std::vector<std::unique_ptr<Source>> m_sources;
    std::vector<Source*> m_heap;  // the sources with an entry at hand, smallest path first
    std::vector<std::string> m_missing;
    std::string m_last;  // the path given last, so that a path met twice is given once
    bool m_started = false;
    bool m_given = false;
};

}  // namespace ostrel
