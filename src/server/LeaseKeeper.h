#pragma once
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "server/MatchStore.h"

namespace server {

// Which matches this node runs the clock of: the turn timer (and so the computer taking over a
// seat that timed out) must fire on exactly one node, and that is the holder of the match's lease.
// The keeper takes leases, renews them before they lapse and tells the hub what it gained and
// lost, so the hub arms a match's timer only while the lease is this node's.
//
// A lease counts as held only until the moment its last renewal started plus the lease time,
// less a margin, measured on this node's own steady clock: a node that cannot reach the store
// stops running the timers before any other node may take them, whatever the clocks say. Even
// so the lease is not what keeps a match whole: every event goes through the store's version
// check, so a timer that fired on two nodes at once is applied once.
//
// A lease that is not held and has no expiry (a zero time) means the store could not be asked.
// On one node (SqliteMatchStore) every lease is granted, so the keeper holds every match.
class LeaseKeeper {
public:
    using Clock = std::chrono::steady_clock;
    struct Changes {
        std::vector<std::int64_t> gained;
        std::vector<std::int64_t> lost;
    };

    LeaseKeeper(MatchStore& store, std::string node, std::chrono::milliseconds ttl);

    // Renews every lease held, and tries to take those of `candidates` (the matches this node
    // holds, and those the store says nobody leases). Call it every interval(); `now` is the
    // caller's steady clock, so a test can drive it.
    Changes renew(const std::vector<std::int64_t>& candidates, Clock::time_point now);
    bool holds(std::int64_t match, Clock::time_point now) const;
    // Tries to take (or renew) one match's lease now; whether it is this node's.
    bool take(std::int64_t match, Clock::time_point now);
    // Lets a match go (it ended, or this node drops it), so another node takes it at once.
    void release(std::int64_t match);
    // At a clean shutdown: every lease goes back at once instead of lapsing.
    void releaseAll();

    std::chrono::milliseconds interval() const { return ttl / 3; }
    std::chrono::milliseconds leaseTime() const { return ttl; }
    const std::string& node() const { return nodeName; }

private:
    MatchStore& store;
    std::string nodeName;
    std::chrono::milliseconds ttl;
    // Until when each held lease is this node's, on its own clock.
    std::map<std::int64_t, Clock::time_point> held;
};

}  // namespace server
