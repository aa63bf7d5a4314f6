#pragma once
// A player at the real match screen (a MatchWorld): one who only ends turns, or one who attacks
// while a fort of its own outnumbers a linked enemy fort; and giving a match up as the pause
// overlay lets a player, during a human turn.
#include <gtest/gtest.h>

#include "support/MatchWorld.h"

namespace playedmatch {

using matchworld::MatchWorld;

enum class Player { Passive, Greedy };

inline bool resultUp(const MatchWorld& w) { return w.rt->scenes.overlayName() == "SceneResult"; }

// One human turn: a greedy player attacks while a fort of its own outnumbers a linked enemy
// fort, then ends the turn; a passive one only ends it.
inline void playHumanTurn(MatchWorld& w, Player player) {
    for (int moves = 0; player == Player::Greedy && moves < 40; ++moves) {
        if (resultUp(w) || !w.game() || w.state().matchOver) return;
        std::pair<int, int> best{0, 0};
        for (const match::Fort& f : w.state().allForts()) {
            if (f.getFlag() != w.state().currentColour || f.getNumber() < 2) continue;
            for (int to : f.linkTable)
                if (w.state().fort(to).getFlag() != f.getFlag() &&
                    f.getNumber() > w.state().fort(to).getNumber())
                    best = {f.no, to};
        }
        if (!best.first) break;
        w.game()->touchFort(best.first);
        w.game()->touchFort(best.second);
        w.run(700);
    }
    if (resultUp(w) || !w.game() || w.state().matchOver) return;
    w.game()->pressEndTurn();
    w.run(1300);
}

// Plays until the result overlay is up or `humanTurns` human turns have passed.
inline void play(MatchWorld& w, Player player, int humanTurns) {
    for (int waited = 0; waited < 4000000 && humanTurns > 0 && !resultUp(w); waited += 100) {
        const match::MatchState& s = w.state();
        const bool banner = w.game()->turnBanner() && w.game()->turnBanner()->blocking();
        if (s.humanTurn && !s.panelShowing && !s.matchOver && !banner) {
            playHumanTurn(w, player);
            --humanTurns;
        } else {
            w.run(100);
        }
    }
}

// From the pause overlay, as a player can: during a human turn.
inline void giveUp(MatchWorld& w) {
    for (int waited = 0; waited < 600000 && !resultUp(w); waited += 100) {
        const match::MatchState& s = w.state();
        const bool banner = w.game()->turnBanner() && w.game()->turnBanner()->blocking();
        if (s.humanTurn && !s.panelShowing && !banner) break;
        w.run(100);
    }
    if (resultUp(w)) return;
    w.game()->pressPause();
    w.run(700);
    ASSERT_TRUE(w.tapShown("btn_restart"));
    w.run(100);
    ASSERT_TRUE(w.rt->alerts.answer(1)) << "giving up asks first";
    w.run(200);
}

}  // namespace playedmatch
