#pragma once
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace online {

// The messages of an online match, shared by the game and fortlink-server. Every message is one
// WebSocket text frame holding one JSON object with a "type" and the protocol version "v"; a
// peer of another version is told so ("version") and the connection is closed, so an old
// client never half-understands a new server.
//
// Client to server:
//   create  {setup: {map, slots[5] ("none"|"computer"|"online"), difficulty}}  a host makes a match
//   join    {code: "123456"}                      takes the first free online seat
//   rejoin  {token}                               comes back to the seat the token opens
//   seat    {colour, kind: "computer"}            the host gives a waiting seat to the computer
//   start   {}                                    the host starts once every seat is taken
//   move    {seq, move: {...}}                    a move, made on the state after event `seq`
//   ping    {}
// Server to client:
//   seated  {match, code, colour, token}          your seat (the token only here, only to you)
//   state   {match, code, colour, setup, seedHash, seats, events: [...], turnMs, ...}
//   event   {seq, event: {...}}                   one committed event of the match
//   seats   {seats: [{colour, kind, state}]}      who is here (waiting/joined/away/computer)
//   ended   {result, seed}                        the match is over; the seed reveals the dice
//   error   {code, message}                       why the last message was refused
//   pong    {}
inline constexpr int protocolVersion = 1;
// Frames above this are refused before they are read whole.
inline constexpr std::size_t maxFrameBytes = 16 * 1024;

// The refusals a client can be told. The text is for people; `code` is for programs.
struct ProtocolError {
    std::string code;
    std::string message;
};

// A message as it arrived: its type and its whole object.
struct Message {
    std::string type;
    nlohmann::json body;
};

// Reads one frame: a JSON object with a text "type" and "v" equal to protocolVersion. Otherwise
// the refusal to send back ("malformed", "version", "oversized").
struct Parsed {
    std::optional<Message> message;
    ProtocolError error;
};
Parsed parseMessage(std::string_view frame);

// A message of `type` with the version filled in, written out.
nlohmann::json makeMessage(const std::string& type);
std::string errorMessage(const std::string& code, const std::string& text);

// A six-digit match code, as typed on the digit pad or found in "#join=CODE".
bool isMatchCode(std::string_view text);

}  // namespace online
