// Files made by a library that creates them itself, by name (GDAL's
// GeoPackage driver refuses to create over a file that exists, so it cannot
// be handed an OutputFile's temporary file).
//
// The library writes into a private folder made beside the target, in the
// same file system, so that each finished file is renamed into place; side
// files the library makes while it works (a database's journal) stay in the
// folder. Whatever is not committed goes with the folder: a failure, or an
// interrupted run, never leaves a cut file under the target's name, and a
// file that was there stays as it was.
#pragma once

#include <string>
#include <string_view>

#include "outcome.hpp"

namespace ostrel {

class StagingFolder {
public:
    // `besideTarget`: a path in the folder where the files will end up.
    explicit StagingFolder(std::string besideTarget);
    // Removes the folder and everything still in it.
    ~StagingFolder();
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    // Makes the folder, "<besideTarget>.XXXXXX" (private to the user). A
    // failure names the target, with its errno ("TARGET: cannot write: ...").
    Outcome Open();

    // The folder itself, once made.
    const std::string& Path() const { return m_folder; }

    // Where the library is to make the file `name` (a plain name).
    std::string PathOf(std::string_view name) const;

    // Flushes the file `name` to the disk, gives it the mode a file at
    // `target` has (or the one a new file would get) and renames it over
    // `target`. A failure names `target`, with its errno.
    Outcome Commit(std::string_view name, const std::string& target);

private:
    std::string m_besideTarget;
    std::string m_folder;
};

}  // namespace ostrel
