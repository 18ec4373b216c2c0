#pragma once
// The shared objects mapped into this process now, from /proc/self/maps:
// what the benchmarks and tests of the program's footprint look at.

#include <set>
#include <string>

namespace platform {

// The paths of the mapped shared objects whose path holds `part` (empty:
// all of them).
std::set<std::string> MappedSharedObjects(const std::string& part = {});
// Those of the movie library (FFmpeg's and what it alone brings are not
// told apart; its own four are).
std::set<std::string> MappedMovieLibraries();

}  // namespace platform
