#include "track_reference.hpp"

#include <sys/stat.h>

#include <charconv>

namespace ostrel {
namespace {

// More tracks than any log of 64 MiB could hold a point of each.
constexpr int kLargestTrackNumber = 1000000;

}  // namespace

TrackReference ParseTrackReference(const std::string& operand) {
    TrackReference reference{operand, 0};
    const std::size_t mark = operand.rfind('#');
    if (mark == std::string::npos || mark == 0 || mark + 1 == operand.size()) return reference;
    struct stat info {};
    if (stat(operand.c_str(), &info) == 0) return reference;  // the file of that name
    int track = 0;
    const char* digits = operand.data() + mark + 1;
    const char* end = operand.data() + operand.size();
    const auto [stop, error] = std::from_chars(digits, end, track);
    if (error != std::errc() || stop != end || track < 1 || track > kLargestTrackNumber || *digits == '+') {
        return reference;
    }
    return TrackReference{operand.substr(0, mark), track};
}

}  // namespace ostrel
