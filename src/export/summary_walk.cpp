#include "summary_walk.hpp"

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "load_status.hpp"

namespace ostrel {

namespace fs = std::filesystem;

// Entries of one operand, in path order.
class SummaryWalk::Source {
public:
    virtual ~Source() = default;
    // The entry at hand; none when the source is spent.
    const SummaryEntry* Peek() const { return current_ ? &*current_ : nullptr; }
    virtual void Pop() = 0;

protected:
    std::optional<SummaryEntry> current_;
};

// Paths left out of a walk, found by name first so that only a name that
// matches costs a look at the file.
class SummaryWalk::IgnoredPaths {
public:
    explicit IgnoredPaths(const std::vector<std::string>& paths) : paths_(paths) {}
    bool Holds(const std::string& name, const std::string& path) const {
        for (const std::string& ignored : paths_) {
            std::error_code error;
            if (fs::path(ignored).filename() == name && fs::equivalent(ignored, path, error)) return true;
        }
        return false;
    }

private:
    std::vector<std::string> paths_;
};

namespace {

using IgnoredPaths = SummaryWalk::IgnoredPaths;

// An operand that stands for itself: a file, or a path that does not exist.
class SingleEntry : public SummaryWalk::Source {
public:
    explicit SingleEntry(SummaryEntry entry) { current_ = std::move(entry); }
    void Pop() override { current_.reset(); }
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
    FolderWalk(const std::string& root, const IgnoredPaths& ignored) : ignored_(ignored) {
        Enter(root);
        if (!current_) Pop();
    }

    void Pop() override {
        current_.reset();
        while (!current_ && !stack_.empty()) {
            Frame& top = stack_.back();
            if (top.next == top.children.size()) {
                stack_.pop_back();
                continue;
            }
            const Child child = std::move(top.children[top.next++]);
            const std::string path = JoinPath(top.path, child.name);
            if (ignored_.Holds(child.name, path)) continue;
            switch (child.kind) {
                case Kind::Folder: Enter(path); break;  // sets current_ when it cannot be listed
                case Kind::LinkToFolder: current_ = SummaryEntry{path, "a link to a folder (not followed)"}; break;
                case Kind::File: current_ = SummaryEntry{path, ""}; break;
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
        if (error) current_ = SummaryEntry{path, "cannot list the folder: " + error.message()};
        stack_.push_back(std::move(frame));
    }

    const IgnoredPaths& ignored_;
    std::vector<Frame> stack_;
};

}  // namespace

SummaryWalk::SummaryWalk(const std::vector<std::string>& operands, const std::vector<std::string>& ignored)
    : ignored_(std::make_unique<IgnoredPaths>(ignored)) {
    for (const std::string& operand : operands) {
        std::error_code error;
        if (fs::is_directory(fs::status(operand, error))) {
            sources_.push_back(std::make_unique<FolderWalk>(operand, *ignored_));
        } else if (fs::exists(fs::symlink_status(operand, error))) {
            sources_.push_back(std::make_unique<SingleEntry>(SummaryEntry{operand, ""}));
        } else {
            const LoadState gone{LoadStatus::CannotOpen, ENOENT, {}};
            sources_.push_back(std::make_unique<SingleEntry>(SummaryEntry{operand, DescribeLoadFailure(gone)}));
            missing_.push_back(operand);
        }
    }
}

SummaryWalk::~SummaryWalk() = default;

bool SummaryWalk::Next(SummaryEntry& entry) {
    // A heap of the sources by the path each has at hand: a shell's
    // `summary *.nmea` may name thousands of files.
    const auto later = [](const Source* a, const Source* b) { return a->Peek()->path > b->Peek()->path; };
    if (!started_) {
        started_ = true;
        for (const auto& source : sources_) {
            if (source->Peek() != nullptr) heap_.push_back(source.get());
        }
        std::make_heap(heap_.begin(), heap_.end(), later);
    }
    while (!heap_.empty()) {
        std::pop_heap(heap_.begin(), heap_.end(), later);
        Source* source = heap_.back();
        entry = *source->Peek();
        source->Pop();
        if (source->Peek() != nullptr) {
            std::push_heap(heap_.begin(), heap_.end(), later);
        } else {
            heap_.pop_back();
        }
        if (given_ && entry.path == last_) continue;  // named twice, or a file inside a folder also named
        given_ = true;
        last_ = entry.path;
        return true;
    }
    return false;
}

}  // namespace ostrel
