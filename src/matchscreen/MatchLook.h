#pragma once
#include <string>

namespace match {

// What a map looks and sounds like around the board: its weather over the board and its music.
enum class Weather { None, Snow, Clouds };

Weather weatherForMap(int map);
// The music cue of a map: "bg_2", "bg_3", "bg_4" or "bg_6".
std::string musicForMap(int map);

}  // namespace match
