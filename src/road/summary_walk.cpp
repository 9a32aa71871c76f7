#include "summary_walk.hpp"

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "field_edit_file.hpp"
#include "load_status.hpp"

namespace ostrel {

namespace fs = std::filesystem;

// Entries of one operand, in path order.
class SummaryWalk::Source {
public:
    virtual ~Source() = default;
    // The entry at hand; none when the source is spent.
    const SummaryEntry* Peek() const { return m_current ? &*m_current : nullptr; }
    virtual void Pop() = 0;

protected:
    std::optional<SummaryEntry> m_current;
};

// Paths left out of a walk, found by name first so that only a name that
// matches costs a look at the file.
class SummaryWalk::IgnoredPaths {
public:
    explicit IgnoredPaths(const std::vector<std::string>& paths) : m_paths(paths) {}
    bool Holds(const std::string& name, const std::string& path) const {
        for (const std::string& ignored : m_paths) {
            std::error_code error;
            if (fs::path(ignored).filename() == name && fs::equivalent(ignored, path, error)) return true;
        }
        return false;
    }

private:
    std::vector<std::string> m_paths;
};

namespace {

using IgnoredPaths = SummaryWalk::IgnoredPaths;

// An operand that stands for itself: a file, or a path that does not exist.
class SingleEntry : public SummaryWalk::Source {
public:
    explicit SingleEntry(SummaryEntry entry) { m_current = std::move(entry); }
    void Pop() override { m_current.reset(); }
};

std::string JoinPath(const std::string& folder, const std::string& name) {
    return !folder.empty() && folder.back() == '/' ? folder + name : folder + "/" + name;
}

// A folder walked depth first, each folder's listing sorted so that the walk
// gives its paths in byte order: a folder "a" sorts as "a/", the first
// characters of all its paths, so that "a-b" comes before and "a0" after
// everything in it, as in a sort of the whole paths. Only the listings of the
// folders on the way down to the entry at hand are held.
class FolderWalk : public SummaryWalk::Source {
public:
    FolderWalk(const std::string& root, const IgnoredPaths& ignored) : m_ignored(ignored) {
        Enter(root);
        if (!m_current) Pop();
    }

    void Pop() override {
        m_current.reset();
        while (!m_current && !m_stack.empty()) {
            Frame& top = m_stack.back();
            if (top.next == top.children.size()) {
                m_stack.pop_back();
                continue;
            }
            const Child child = std::move(top.children[top.next++]);
            const std::string path = JoinPath(top.path, child.name);
            if (m_ignored.Holds(child.name, path)) continue;
            if (child.kind != Kind::Folder && IsFieldEditFileName(child.name)) continue;
            switch (child.kind) {
                case Kind::Folder: Enter(path); break;  // sets m_current when it cannot be listed
                case Kind::LinkToFolder: m_current = SummaryEntry{path, "a link to a folder (not followed)"}; break;
                case Kind::File: m_current = SummaryEntry{path, ""}; break;
            }
        }
    }

private:
    enum class Kind { File, Folder, LinkToFolder };
    struct Child {
        std::string name;
        Kind kind;
        std::string SortKey() const { return kind == Kind::Folder ? name + '/' : name; }
    };
    struct Frame {
        std::string path;
        std::vector<Child> children;
        std::size_t next = 0;
    };

    // Lists a folder onto the stack; a folder that cannot be listed (or not
    // to its end) becomes the entry at hand, with the reason.
    void Enter(const std::string& path) {
        Frame frame{path, {}, 0};
        std::error_code error;
        fs::directory_iterator it(path, error);
        for (; !error && it != fs::directory_iterator(); it.increment(error)) {
            const fs::directory_entry& entry = *it;
            std::error_code ignored;  // a broken link is neither: it is listed as a file and fails to open
            Kind kind = Kind::File;
            if (entry.is_directory(ignored)) kind = entry.is_symlink(ignored) ? Kind::LinkToFolder : Kind::Folder;
            frame.children.push_back(Child{entry.path().filename().string(), kind});
        }
        std::sort(frame.children.begin(), frame.children.end(),
                  [](const Child& a, const Child& b) { return a.SortKey() < b.SortKey(); });
        if (error) m_current = SummaryEntry{path, "cannot list the folder: " + error.message()};
        m_stack.push_back(std::move(frame));
    }

    const IgnoredPaths& m_ignored;
    std::vector<Frame> m_stack;
};

}  // namespace

SummaryWalk::SummaryWalk(const std::vector<std::string>& operands, const std::vector<std::string>& ignored)
    : m_ignored(std::make_unique<IgnoredPaths>(ignored)) {
    for (const std::string& operand : operands) {
        std::error_code error;
        if (fs::is_directory(fs::status(operand, error))) {
            m_sources.push_back(std::make_unique<FolderWalk>(operand, *m_ignored));
        } else if (fs::exists(fs::symlink_status(operand, error))) {
            // A shell's `summary *` names the edits beside the files too.
            if (IsFieldEditFileName(fs::path(operand).filename().string())) continue;
            m_sources.push_back(std::make_unique<SingleEntry>(SummaryEntry{operand, ""}));
        } else {
            const LoadState gone{LoadStatus::CannotOpen, ENOENT, {}};
            m_sources.push_back(std::make_unique<SingleEntry>(SummaryEntry{operand, DescribeLoadFailure(gone)}));
            m_missing.push_back(operand);
        }
    }
}

SummaryWalk::~SummaryWalk() = default;

bool SummaryWalk::Next(SummaryEntry& entry) {
    // A heap of the sources by the path each has at hand: a shell's
    // `summary *.nmea` may name thousands of files.
    const auto later = [](const Source* a, const Source* b) { return a->Peek()->path > b->Peek()->path; };
    if (!m_started) {
        m_started = true;
        for (const auto& source : m_sources) {
            if (source->Peek() != nullptr) m_heap.push_back(source.get());
        }
        std::make_heap(m_heap.begin(), m_heap.end(), later);
    }
    while (!m_heap.empty()) {
        std::pop_heap(m_heap.begin(), m_heap.end(), later);
        Source* source = m_heap.back();
        entry = *source->Peek();
        source->Pop();
        if (source->Peek() != nullptr) {
            std::push_heap(m_heap.begin(), m_heap.end(), later);
        } else {
            m_heap.pop_back();
        }
        if (m_given && entry.path == m_last) continue;  // named twice, or a file inside a folder also named
        m_given = true;
        m_last = entry.path;
        return true;
    }
    return false;
}

}  // namespace ostrel
