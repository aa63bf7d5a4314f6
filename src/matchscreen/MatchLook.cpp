/*
 * Fixed tables from map number to weather and music cue. They are independent, and a number
 * missing from one gets its default: map 7 plays bg_2 under the default clouds, map 10 has snow
 * with the default bg_6.
 */
#include "matchscreen/MatchLook.h"

namespace match {

Weather weatherForMap(int map) {
    switch (map) {
        case 3:
        case 10:
            return Weather::Snow;
        case 9:
        case 24:
        case 30:
            return Weather::None;
        default:
            return Weather::Clouds;
    }
}

std::string musicForMap(int map) {
    switch (map) {
        case 7:
        case 9:
        case 15:
        case 24:
            return "bg_2";
        case 3:
        case 14:
        case 16:
        case 27:
            return "bg_3";
        case 6:
        case 13:
        case 17:
        case 30:
            return "bg_4";
        default:
            return "bg_6";
    }
}

}  // namespace match
