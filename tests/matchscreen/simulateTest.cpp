// `fortlink simulate` as a user runs it: options, the summary, and an event log that a replay
// of its own checks against the rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "match/BoardGenerator.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Gives each test a directory of its own and runs the real binary through the shell, handing back
// its exit code and both output streams.
class SimulateTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("fortlink-simulate-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run may have left, so that a stale log can't be read as a fresh
        // one.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    struct Run {
        int code = 0;
        std::string out, err;
    };
    // The arguments go into the shell command as they are, so one string can carry several
    // options, and a caller must quote any path it puts in them. Each call overwrites out.txt and
    // err.txt; the returned strings are what remains of a run.
    Run simulate(const std::string& args) {
        const fs::path out = dir / "out.txt", err = dir / "err.txt";
        const std::string command = std::string("'") + FORTLINK_BINARY + "' simulate --resources '" +
                                    FORTLINK_DEFAULT_RESOURCES + "' " + args + " >'" + out.string() +
                                    "' 2>'" + err.string() + "'";
        const int status = std::system(command.c_str());
        Run run;
        // A run ended by a signal has no exit status; -1 lies outside 0..255 and so can't be
        // mistaken for one.
        run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.out = read(out);
        run.err = read(err);
        return run;
    }
    // Binary mode keeps the bytes as written, which the log comparisons rely on. A file that can't
    // be opened reads as "".
    static std::string read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir;
};

// The exact chance that n dice beat m dice (ties to the defender), by the test's own
// convolution of the faces as counted: plain 1..6, or the easy handicap's 1 2 2 3 3 4.
double chanceByHand(int n, bool nHandicapped, int m, bool mHandicapped) {
    // Returns the chance of each total of k dice, indexed by the total. Two plain dice give 6/36
    // at index 7. Handicapped dice use the same array size, and the totals they can't reach stay
    // 0.
    auto sums = [](int k, bool handicapped) {
        const int plain[] = {1, 2, 3, 4, 5, 6}, scaled[] = {1, 2, 2, 3, 3, 4};
        // No dice at all make the total 0 with certainty; each die then spreads every total over
        // its six faces.
        std::vector<double> ways{1};
        for (int d = 0; d < k; ++d) {
            std::vector<double> next(ways.size() + 6, 0);
            for (std::size_t t = 0; t < ways.size(); ++t)
                for (int f : handicapped ? scaled : plain)
                    next[t + static_cast<std::size_t>(f)] += ways[t] / 6;
            ways = next;
        }
        return ways;
    };
    const std::vector<double> a = sums(n, nHandicapped), d = sums(m, mHandicapped);
    double p = 0;
    // Only totals with j below i count, which leaves ties to the defender: one plain die against
    // one gives 15/36. The bound on d.size() matters when the attacker has more dice than the
    // defender.
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < i && j < d.size(); ++j) p += a[i] * d[j];
    return p;
}

// An independent replay of the log: a board of owners and troops moved only by the logged
// events, with every event checked against the rules before it is applied.
class LogReplay {
public:
    // Only difficulty 0 changes the checks: every colour but 1 then rolls the handicapped dice.
    explicit LogReplay(int difficulty) : difficulty(difficulty) {}

    struct Totals {
        int wins = 0, losses = 0, stalemates = 0;
        long long turns = 0, attacks = 0;
    };
    // The luck ledger summed by hand from the logged attacks, per colour.
    struct Luck {
        long long attacks = 0, captures = 0;
        double expected = 0;
    };
    // Indexed by colour, 1 to 6, with entry 0 unused. Like the totals, it runs on over all matches
    // of a log and is not cleared by a start event.
    Luck luck[7];
    Totals totals;
    std::set<int> matchesSeen;

    // Takes one log line, checks it and applies it to the board, so lines must come in the order
    // they were written. The trace is cut to 200 characters because a start event lists every
    // fort.
    void line(const std::string& text) {
        const json e = json::parse(text);
        const std::string t = e.at("t");
        const int match = e.at("match");
        SCOPED_TRACE("match " + std::to_string(match) + ": " + text.substr(0, 200));
        // Start is handled before the match check, as it is the event that sets the current match.
        if (t == "start") return start(e);
        ASSERT_EQ(match, current) << "event outside its match";
        if (t == "turn" || t == "skip") return turn(e, t == "skip");
        if (t == "reinforce") return reinforce(e);
        if (t == "attack") return attack(e);
        if (t == "end") return end(e);
        if (t == "stalemate") return stalemate(e);
        FAIL() << "unknown event " << t;
    }

    // Called at each new start for the match before it, and by the test after the last line, where
    // no further start would trigger the check.
    void finish() { EXPECT_TRUE(closed) << "match " << current << " has no end"; }

private:
    // The links hold fort numbers, which are also the indexes into the forts vector.
    struct Fort {
        int flag = 0, troops = 0, yield = 0;
        std::vector<int> links;
    };

    void start(const json& e) {
        // Zero means that no match has been read yet, so there is none to close.
        if (current) finish();
        current = e.at("match");
        matchesSeen.insert(current);
        closed = false;
        colours = e.at("colours");
        slots = e.at("slots").get<std::vector<std::string>>();
        // Entry 0 is a filler, so that fort numbers from 1 index the vector directly; the check in
        // the loop makes sure that the log lists them without gaps.
        forts.assign(1, Fort{});
        for (const json& f : e.at("forts")) {
            ASSERT_EQ(f.at("no").get<int>(), static_cast<int>(forts.size()));
            forts.push_back(
                Fort{f.at("flag"), f.at("troops"), f.at("yield"), f.at("links").get<std::vector<int>>()});
        }
        const int fortCount = static_cast<int>(forts.size()) - 1;
        // Every colour starts with at least this many troops, unless its forts can't hold them.
        // With 30 forts and 2 colours the quota is 45: a colour with 20 forts starts with 45, one
        // with only 4 forts with 40, at 10 a fort.
        const int quota = 3 * fortCount / colours;
        for (int c = 1; c <= colours; ++c) {
            int owned = 0, troops = 0;
            for (int no = 1; no <= fortCount; ++no)
                if (forts[no].flag == c) ++owned, troops += forts[no].troops;
            EXPECT_GE(owned, 2) << "colour " << c;
            EXPECT_EQ(troops, std::min(std::max(owned, quota), 10 * owned)) << "colour " << c;
        }
        // Colour 0 with reinforced set lets the first turn be colour 1's, with no reinforcement
        // before it.
        turnColour = 0;
        reinforced = true;
        turns = attacks = 0;
        for (int c = 0; c <= 6; ++c) reserve[c] = 0;
    }

    // Handles both turn and skip events: a colour without forts must be skipped, and no other may
    // be. A skip still takes its place in the order and needs its own reinforce event before the
    // next turn.
    void turn(const json& e, bool skip) {
        const int c = e.at("colour");
        // Wraps round after the last colour: with 4 colours, 3 is followed by 4 and 4 by 1.
        const int expected = turnColour == 0 ? 1 : turnColour % colours + 1;
        EXPECT_EQ(c, expected) << "turn order";
        EXPECT_TRUE(reinforced) << "a turn started without the previous colour's reinforcement";
        EXPECT_EQ(owned(c) == 0, skip);
        turnColour = c;
        reinforced = false;
        if (!skip) ++turns;
    }

    // Recomputes the gain from the board, then places the troops one at a time. A colour without
    // forts passes with nothing gained and nothing placed, and its reserve stays as it was.
    void reinforce(const json& e) {
        const int c = e.at("colour");
        EXPECT_EQ(c, turnColour) << "the colour ending its turn is reinforced";
        const int gained = e.at("gained");
        EXPECT_EQ(gained, largestGroupYield(c));
        int room = 0;
        for (std::size_t no = 1; no < forts.size(); ++no)
            if (forts[no].flag == c) room += 10 - forts[no].troops;
        const std::vector<int> placed = e.at("placed");
        const int available = reserve[c] + gained;
        // What finds no room goes to the reserve: 3 in reserve and 6 gained with room for 7 means
        // 7 placed and 2 kept.
        EXPECT_EQ(static_cast<int>(placed.size()), std::min(available, room));
        // The list names a fort once for each troop it gets, so the same number may come up
        // several times.
        for (int no : placed) {
            EXPECT_EQ(forts[no].flag, c);
            ++forts[no].troops;
            EXPECT_LE(forts[no].troops, 10);
        }
        reserve[c] = available - static_cast<int>(placed.size());
        EXPECT_EQ(e.at("reserve").get<int>(), reserve[c]);
        reinforced = true;
    }

    // Checks the attack against the board as it stood before the roll, then applies the outcome.
    // The references a and d point into the forts vector, so the changes at the end are made to
    // the board itself.
    void attack(const json& e) {
        const int c = e.at("colour"), from = e.at("from"), to = e.at("to");
        EXPECT_EQ(c, turnColour) << "only the current colour attacks";
        Fort& a = forts.at(from);
        Fort& d = forts.at(to);
        EXPECT_EQ(a.flag, c);
        // One troop stays behind after an attack, so a fort with a single troop has none to send.
        EXPECT_GE(a.troops, 2);
        EXPECT_NE(std::find(a.links.begin(), a.links.end(), to), a.links.end()) << "defender not linked";
        EXPECT_NE(d.flag, c);
        EXPECT_EQ(e.at("attackerTroops").get<int>(), a.troops);
        EXPECT_EQ(e.at("defenderTroops").get<int>(), d.troops);
        const std::vector<int> ad = e.at("attackerDice"), dd = e.at("defenderDice");
        // Each side rolls one die for each of its troops.
        EXPECT_EQ(static_cast<int>(ad.size()), a.troops);
        EXPECT_EQ(static_cast<int>(dd.size()), d.troops);
        checkFaces(ad, a.flag);
        checkFaces(dd, d.flag);
        const int at = sum(ad), dt = sum(dd);
        EXPECT_EQ(e.at("captured").get<bool>(), at > dt) << "ties go to the defender";
        Luck& l = luck[c];
        ++l.attacks;
        l.captures += at > dt;
        // This must come before the board changes below, since the chance depends on the troops
        // and the owner at the time of the roll.
        l.expected +=
            chanceByHand(a.troops, difficulty == 0 && a.flag != 1, d.troops, difficulty == 0 && d.flag != 1);
        // On a capture all but one of the attackers move in: 6 troops leave 1 behind and put 5 on
        // the new fort. On a failed attack the attacker drops to 1 and the defender loses nothing.
        if (at > dt) {
            d.flag = c;
            d.troops = a.troops - 1;
        }
        a.troops = 1;
        ++attacks;
        lastAttacker = c;
    }

    // Works out from the board alone who holds every fort, and checks that the logged result
    // follows from it.
    void end(const json& e) {
        const std::string result = e.at("result");
        const int fortCount = static_cast<int>(forts.size()) - 1;
        // Colours 2.. go to the slots that are not "none", in slot order.
        bool humanOwnsAll = owned(1) == fortCount, computerOwnsAll = false, multiplayer = false;
        int colour = 1;
        for (const std::string& kind : slots) {
            if (kind == "none") continue;
            // For the slots computer, none, player, none, computer, colour 2 is a computer, 3 a
            // player and 4 a computer. An expert counts as a computer here, since only "player" is
            // human.
            ++colour;
            (kind == "player" ? humanOwnsAll : computerOwnsAll) |= owned(colour) == fortCount;
            multiplayer = multiplayer || kind == "player";
        }
        if (result == "win") {
            EXPECT_TRUE(humanOwnsAll);
            ++totals.wins;
        } else {
            EXPECT_EQ(result, "lose");
            // With no second human, the match is lost as soon as colour 1 has no forts, even if
            // several computers still share the board.
            EXPECT_TRUE(computerOwnsAll || (!multiplayer && owned(1) == 0));
            ++totals.losses;
        }
        EXPECT_EQ(e.at("nowturn").get<int>(), lastAttacker) << "nowturn is the deciding attack's colour";
        EXPECT_EQ(e.at("turns").get<int>(), turns);
        EXPECT_EQ(e.at("attacks").get<int>(), attacks);
        close();
    }

    // A stalemate is accepted only when every fort is full at 10 troops.
    void stalemate(const json& e) {
        for (std::size_t no = 1; no < forts.size(); ++no) EXPECT_EQ(forts[no].troops, 10) << "fort " << no;
        EXPECT_EQ(e.at("turns").get<int>(), turns);
        ++totals.stalemates;
        close();
    }

    // Each match may end once only. Its counts join the totals here, so a match left open adds
    // nothing to them.
    void close() {
        EXPECT_FALSE(closed);
        closed = true;
        totals.turns += turns;
        totals.attacks += attacks;
    }

    void checkFaces(const std::vector<int>& faces, int colour) {
        // The handicapped die has no 5 or 6. Colour 1 is never handicapped.
        const int top = (difficulty == 0 && colour != 1) ? 4 : 6;
        for (int f : faces) {
            EXPECT_GE(f, 1);
            EXPECT_LE(f, top) << "colour " << colour;
        }
    }
    static int sum(const std::vector<int>& v) {
        int s = 0;
        for (int x : v) s += x;
        return s;
    }
    int owned(int c) const {
        int n = 0;
        for (std::size_t no = 1; no < forts.size(); ++no) n += forts[no].flag == c;
        return n;
    }
    // Sweeps until nothing joins, as the rule is written: a fort joins when its own list names
    // a member.
    int largestGroupYield(int c) const {
        // Stays 0 for a colour without forts, which is then expected to gain nothing.
        int best = 0;
        for (std::size_t start = 1; start < forts.size(); ++start) {
            if (forts[start].flag != c) continue;
            std::vector<char> in(forts.size(), 0);
            in[start] = 1;
            int total = forts[start].yield;
            // One sweep isn't enough, as a fort may be reached only through one with a higher
            // number: starting from 1 with links 1-3 and 3-2, the first sweep adds 3 and the
            // second adds 2.
            for (bool grew = true; grew;) {
                grew = false;
                for (std::size_t no = 1; no < forts.size(); ++no) {
                    if (in[no] || forts[no].flag != c) continue;
                    for (int l : forts[no].links)
                        if (in[static_cast<std::size_t>(l)]) {
                            in[no] = 1;
                            total += forts[no].yield;
                            grew = true;
                            break;
                        }
                }
            }
            // Groups are compared by yield and not by number of forts, so a small rich group can
            // beat a larger one.
            best = std::max(best, total);
        }
        return best;
    }

    int difficulty;
    int current = 0;
    // True between matches, so the first start finds nothing left open.
    bool closed = true;
    int colours = 0;
    std::vector<std::string> slots;
    std::vector<Fort> forts;
    int turnColour = 0;
    bool reinforced = true;
    // Troops that found no room, by colour; they carry over from turn to turn within a match and
    // are cleared at each start.
    int reserve[7] = {};
    // The first two are the current match's counts, which the ending event must repeat.
    int turns = 0, attacks = 0, lastAttacker = 0;
};

}  // namespace

TEST_F(SimulateTest, BadOptionsAreRefusedWithAMessage) {
    struct Case {
        const char* args;
        const char* says;
    } cases[] = {
        {"--slots computer,none,none,none,none", "--map or --board is required"},
        {"--map 7 --board M-5", "--map and --board name two boards"},
        {"--board M-0", "--board: \"M-0\" is not a board code"},
        {"--map seven", "--map needs a board number"},
        {"--map 7 --slots computer,robot,none,none,none", "slot 2 is \"robot\""},
        {"--map 7 --slots computer,none", "five opponent slots"},
        {"--map 7 --slots none,none,none,none,none", "at least one opponent"},
        {"--map 7 --difficulty 4", "--difficulty is 0 (easy), 1 (normal), 2 (hard) or 3 (expert"},
        {"--map 7 --first human", "--first is computer or expert"},
        {"--map 7 --slots expert,nobody,none,none,none", "each slot is none, computer, player or expert"},
        {"--map 7 --planner-budget 0", "--planner-budget needs a whole number of positions from 1"},
        {"--map 7 --matches 0", "--matches needs a whole number from 1"},
        {"--map 7 --seed -4", "--seed needs a whole number"},
        {"--map 7 --turbo", "unknown option \"--turbo\""},
        {"--map 7 --matches", "--matches needs a value"},
        {"--map 99", "no map 99"},
        {"--map 6 --slots computer,computer,computer,computer,computer --log /nonexistent-dir/m.jsonl",
         "cannot write the log file"},
    };
    for (const Case& c : cases) {
        const Run run = simulate(c.args);
        EXPECT_NE(run.code, 0) << c.args;
        // Looks for a part of the message only, so that the wording around it may change.
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.args << "\n" << run.err;
        // A refused run must leave stdout empty, so that a reader of the summary never gets half
        // of one.
        EXPECT_TRUE(run.out.empty()) << c.args;
    }
}

// A generated board plays like a shipped map: named in the summary, the same match for a seed,
// its forts those of its code.
TEST_F(SimulateTest, AGeneratedBoardIsPlayedByItsCode) {
    const std::string common = "--board L-321 --slots computer,computer,computer,none,none --matches 20 ";
    const Run a = simulate(common + "--seed 3 --log '" + (dir / "a.jsonl").string() + "'");
    ASSERT_EQ(a.code, 0) << a.err;
    ASSERT_EQ(simulate(common + "--seed 3 --log '" + (dir / "b.jsonl").string() + "'").code, 0);
    const nlohmann::json summary = nlohmann::json::parse(a.out);
    EXPECT_EQ(summary["board"], "L-321");
    EXPECT_EQ(summary["matches"], 20);
    EXPECT_EQ(summary["unfinished"], 0);
    EXPECT_EQ(read(dir / "a.jsonl"), read(dir / "b.jsonl"));
    // The log opens with the start event of match 1, which carries the board's forts and links.
    std::istringstream lines(read(dir / "a.jsonl"));
    std::string first;
    std::getline(lines, first);
    const nlohmann::json start = nlohmann::json::parse(first);
    std::string error;
    const auto board = match::generateBoard(*match::parseBoardCode("L-321", error)).board;
    // The sizes must agree before the loop below indexes the logged forts by number.
    ASSERT_EQ(start["forts"].size(), static_cast<std::size_t>(board.fortCount()));
    for (const auto& fort : board.forts)
        EXPECT_EQ(start["forts"][fort.no - 1]["links"].get<std::vector<int>>(), fort.linkTable) << fort.no;
}

TEST_F(SimulateTest, TheSameSeedWritesTheSameLogByteForByte) {
    const std::string common = "--map 7 --slots computer,computer,computer,none,none --matches 40 ";
    ASSERT_EQ(simulate(common + "--seed 9 --log '" + (dir / "a.jsonl").string() + "'").code, 0);
    ASSERT_EQ(simulate(common + "--seed 9 --log '" + (dir / "b.jsonl").string() + "'").code, 0);
    ASSERT_EQ(simulate(common + "--seed 10 --log '" + (dir / "c.jsonl").string() + "'").code, 0);
    const std::string a = read(dir / "a.jsonl");
    // A missing log reads as "", and two of those would compare equal; the size rules that out.
    EXPECT_GT(a.size(), 10000u);
    EXPECT_EQ(a, read(dir / "b.jsonl"));
    EXPECT_NE(a, read(dir / "c.jsonl"));

    // Match i plays on seed S + i - 1, so one match of a run can be played again alone.
    ASSERT_EQ(simulate("--map 7 --slots computer,computer,computer,none,none --matches 1 --seed 11 --log '" +
                       (dir / "d.jsonl").string() + "'")
                  .code,
              0);
    // Match 3 of the run on seed 9 plays on 9 + 3 - 1 = 11, the seed of the single match above.
    // The comma in the search text keeps matches 30 to 39 out.
    std::string third;
    std::istringstream lines(a);
    for (std::string line; std::getline(lines, line);)
        if (line.find("\"match\":3,") != std::string::npos) third += line + "\n";
    std::string alone = read(dir / "d.jsonl");
    const std::string from = "\"match\":1,", to = "\"match\":3,";
    // The lone match calls itself 1, so it is renumbered before the comparison. The loop ends
    // because the new text doesn't contain the old one.
    for (std::size_t at; (at = alone.find(from)) != std::string::npos;) alone.replace(at, from.size(), to);
    EXPECT_EQ(third, alone);
}

TEST_F(SimulateTest, ExpertSeatsAreReportedPlayTheSameForASeedAndEveryPlayedOutMatchHasAWinner) {
    const std::string common =
        "--map 14 --slots computer,expert,computer,none,none --difficulty 2 --matches 30 --play-out ";
    const Run a = simulate(common + "--seed 4 --winners --log '" + (dir / "a.jsonl").string() + "'");
    ASSERT_EQ(a.code, 0) << a.err;
    ASSERT_EQ(simulate(common + "--seed 4 --log '" + (dir / "b.jsonl").string() + "'").code, 0);
    EXPECT_EQ(read(dir / "a.jsonl"), read(dir / "b.jsonl"));
    const json summary = json::parse(a.out);
    const json& colours = summary.at("colours");
    // Colour 1 and the three filled slots. The expert sits in the second slot, which makes it
    // colour 3.
    ASSERT_EQ(colours.size(), 4u);
    int wins = 0;
    for (const auto& [colour, c] : colours.items()) {
        SCOPED_TRACE(colour);
        wins += c.at("wins").get<int>();
        EXPECT_EQ(c.at("seat"), colour == "3" ? "expert" : "computer");
        EXPECT_EQ(c.contains("decisions"), colour == "3");
    }
    // With every match played out, each one is either won by some colour or a stalemate, and
    // nothing is left over.
    EXPECT_EQ(wins + summary.at("stalemates").get<int>(), 30);
    // --winners lists them match by match.
    const json& winners = summary.at("winners");
    ASSERT_EQ(winners.size(), 30u);
    // The list holds one entry for each match, and the entries naming a colour must add up to its
    // wins.
    for (const auto& [colour, c] : colours.items())
        EXPECT_EQ(std::count(winners.begin(), winners.end(), std::stoi(colour)), c.at("wins").get<int>())
            << colour;
    const json& expert = colours.at("3");
    EXPECT_GT(expert.at("decisions").get<int>(), 30);
    EXPECT_LE(expert.at("p95Work").get<double>(), 6000);
    // The small allowance covers rounding when the two figures are equal.
    EXPECT_LE(expert.at("meanWork").get<double>(), expert.at("p95Work").get<double>() + 1e-9);
    // The planner draws nothing from the match's dice: with no expert seat the log is that of
    // the plain computers, and an expert seat changes it.
    ASSERT_EQ(simulate("--map 14 --slots computer,computer,computer,none,none --difficulty 2 --matches 30 "
                       "--play-out --seed 4 --log '" +
                       (dir / "c.jsonl").string() + "'")
                  .code,
              0);
    EXPECT_NE(read(dir / "a.jsonl"), read(dir / "c.jsonl"));
}

TEST_F(SimulateTest, EveryLoggedEventObeysTheRulesAndTheSummaryAddsUp) {
    // The difficulty repeats what the arguments select, because the replay needs it to know which
    // dice each colour rolls.
    struct Case {
        const char* args;
        int difficulty;
    } cases[] = {
        {"--map 7 --slots computer,computer,computer,none,none --matches 150 --seed 1", 1},
        {"--map 6 --slots computer,computer,computer,computer,computer --difficulty 0 --matches 150 --seed 5",
         0},
        {"--map 13 --slots computer,none,player,none,computer --difficulty 2 --matches 60 --seed 3", 2},
        {"--map 7 --slots expert,computer,none,none,none --first expert --difficulty 2 --matches 30 --seed 2",
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const fs::path log = dir / "log.jsonl";
        const Run run = simulate(std::string(c.args) + " --log '" + log.string() + "'");
        ASSERT_EQ(run.code, 0) << run.err;
        const json summary = json::parse(run.out);

        // Each case needs a new replay, as luck and totals would otherwise add up across cases.
        LogReplay replay(c.difficulty);
        std::ifstream in(log);
        int lines = 0;
        for (std::string line; std::getline(in, line); ++lines) {
            replay.line(line);
            // After a failed check the replayed board may no longer match the log, and every later
            // event could fail for that reason alone.
            if (::testing::Test::HasFatalFailure() || ::testing::Test::HasNonfatalFailure()) break;
        }
        replay.finish();
        const int matches = summary.at("matches");
        EXPECT_EQ(static_cast<int>(replay.matchesSeen.size()), matches);
        EXPECT_EQ(summary.at("results").at("win").get<int>(), replay.totals.wins);
        EXPECT_EQ(summary.at("results").at("lose").get<int>(), replay.totals.losses);
        EXPECT_EQ(summary.at("stalemates").get<int>(), replay.totals.stalemates);
        EXPECT_EQ(summary.at("unfinished").get<int>(), 0);
        // Enough matches must be decided for the checks on wins and losses to mean something.
        EXPECT_GT(replay.totals.wins + replay.totals.losses, matches / 2);
        EXPECT_DOUBLE_EQ(summary.at("meanAttacks").get<double>(),
                         static_cast<double>(replay.totals.attacks) / matches);
        // Each won or lost match has one deciding attack, and a stalemate has none.
        int deciding = 0;
        for (const auto& [colour, count] : summary.at("decidingAttack").items()) deciding += count.get<int>();
        EXPECT_EQ(deciding, replay.totals.wins + replay.totals.losses);
        const json& luck = summary.at("luck");
        EXPECT_EQ(static_cast<int>(luck.size()), summary.at("decidingAttack").size());
        long long attacks = 0;
        for (int colour = 1; colour <= static_cast<int>(luck.size()); ++colour) {
            SCOPED_TRACE("colour " + std::to_string(colour));
            const json& figures = luck.at(std::to_string(colour));
            const LogReplay::Luck& byHand = replay.luck[colour];
            EXPECT_EQ(figures.at("attacks").get<long long>(), byHand.attacks);
            EXPECT_EQ(figures.at("captures").get<long long>(), byHand.captures);
            // The tolerance grows with the sum, since rounding builds up over many additions; the
            // 1 keeps it above zero when a colour made no attacks.
            EXPECT_NEAR(figures.at("expected").get<double>(), byHand.expected, 1e-6 * (1 + byHand.expected));
            attacks += byHand.attacks;
        }
        // Catches attacks logged for a colour that the summary's luck figures leave out.
        EXPECT_EQ(attacks, replay.totals.attacks);
    }
}
