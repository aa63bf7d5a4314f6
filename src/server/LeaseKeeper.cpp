#include "server/LeaseKeeper.h"

#include <algorithm>
#include <set>
#include <utility>

namespace server {

LeaseKeeper::LeaseKeeper(MatchStore& store, std::string node, std::chrono::milliseconds ttl)
    : store(store), nodeName(std::move(node)), ttl(ttl) {}

LeaseKeeper::Changes LeaseKeeper::renew(const std::vector<std::int64_t>& candidates, Clock::time_point now) {
    // A fifth of the lease is kept back for the time a renewal takes and for timers already due.
    const auto trusted = ttl - ttl / 5;  // as in take()
    std::set<std::int64_t> wanted(candidates.begin(), candidates.end());
    for (const auto& [match, until] : held) wanted.insert(match);
    Changes changes;
    for (std::int64_t match : wanted) {
        const bool had = holds(match, now);
        const MatchStore::Lease lease = store.takeLease(match, nodeName, ttl);
        if (lease.held) {
            held[match] = now + trusted;
            if (!had) changes.gained.push_back(match);
        } else if (lease.expires != std::chrono::system_clock::time_point{}) {
            // Another node has it: this node's lapsed (it was away) and was taken over.
            if (held.erase(match) && had) changes.lost.push_back(match);
        }
        // Else the store could not be asked: what is held stands until it runs out here.
    }
    // Leases that ran out here while the store could not renew them.
    for (auto it = held.begin(); it != held.end();) {
        if (it->second <= now) {
            changes.lost.push_back(it->first);
            it = held.erase(it);
        } else {
            ++it;
        }
    }
    std::sort(changes.lost.begin(), changes.lost.end());
    changes.lost.erase(std::unique(changes.lost.begin(), changes.lost.end()), changes.lost.end());
    return changes;
}

bool LeaseKeeper::holds(std::int64_t match, Clock::time_point now) const {
    const auto it = held.find(match);
    return it != held.end() && it->second > now;
}

bool LeaseKeeper::take(std::int64_t match, Clock::time_point now) {
    if (!store.takeLease(match, nodeName, ttl).held) return holds(match, now);
    held[match] = now + (ttl - ttl / 5);
    return true;
}

void LeaseKeeper::release(std::int64_t match) {
    held.erase(match);
    store.releaseLease(match, nodeName);
}

void LeaseKeeper::releaseAll() {
    for (const auto& [match, until] : held) store.releaseLease(match, nodeName);
    held.clear();
}

}  // namespace server
