#include "match/RandomSource.h"

#include <ctime>

namespace match {

std::uint64_t SeededRandom::clockSeed() { return static_cast<std::uint64_t>(std::time(nullptr)); }

}  // namespace match
