#pragma once

namespace app {

struct AppContext;

// Makes the game's online match (app.online): the match server from the setting "server" (in
// the page, the server the page came from), the record "Online" that keeps this device's seat,
// the boards; polls it once a frame; and, when a seat is kept from an earlier run, goes back to
// it (lobby or match). Adds the script commands of online play:
//   online host MAP K1,K2,K3,K4,K5   make a match (kinds none/computer/online) and open its lobby
//   online join CODE                 join a match by its code and open the lobby
//   online computer COLOUR           the host gives a waiting seat to the computer
//   online start                     the host starts the match
//   online wait WHAT SECONDS         run frames until WHAT holds, at most SECONDS of real time:
//                                    code, full (no seat waits), match (the match screen is up),
//                                    turn (this device may move), over (the result is up)
//   online play                      one move of a plain player through the match screen's
//                                    controls: an attack where it has at least as many troops,
//                                    else End Turn
//   online play-to-end SECONDS       plays so whenever it is this device's turn, until the result
//   online play-to-event N SECONDS   the same until the screen has shown N events of the match
//                                    (or the result is up), so another device can catch up
//   online rejoin                    back to the kept seat
//   online drop                      the connection is lost (the seat stays kept)
void connectOnline(AppContext& app);

}  // namespace app
