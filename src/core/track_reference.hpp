// A path that names one track of a log: "FILE#N", the N-th track (from 1) of
// FILE, as ostrel-cli's commands take it. A path that exists as it is given
// is that file, whatever it ends in: '#' is a character of file names like
// any other.
#pragma once

#include <string>

namespace ostrel {

struct TrackReference {
    std::string path;
    int track = 0;  // 0 when no track is named: every track, or the first
};

// The file and track `operand` names. "FILE#N" names track N when no file
// "FILE#N" exists, N is decimal digits from 1 to a million, and FILE is not
// empty; anything else is a path as it stands.
TrackReference ParseTrackReference(const std::string& operand);

}  // namespace ostrel
