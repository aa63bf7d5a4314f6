/*
 * Exercises RecordStore through real files in a temporary folder and judges it by the fields read
 * back, the bytes on disk, the pending alerts and the captured log. The fixture owns the services
 * that the store is built with, and tests act on those same objects: they answer alerts, emit
 * application events or edit files, then look at how the record reacted. Most cases follow the
 * path of create, change, save, restart and create again, so that values have to survive the trip
 * through JSON. A record's content sits in a .json file with an integrity file named .hash beside
 * it, and many tests damage one of the two before loading.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>

#include "persistence/RecordIntegrity.h"
#include "persistence/RecordStore.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using engine::Files;
using persistence::Record;
using persistence::RecordKey;
using persistence::RecordMap;
using persistence::RecordStore;
using persistence::RecordStoreError;
using persistence::RecordValue;

// A file that cannot be read yields the text "<missing>", so a failed comparison shows that
// instead of stopping on an empty optional.
std::string readText(const fs::path& p) { return Files::readAll(p).value_or("<missing>"); }
// Parent folders are made first because tests place files before a record has created the
// documents folder. A failed ASSERT here leaves only this helper; the calling test goes on.
void writeText(const fs::path& p, const std::string& s) {
    fs::create_directories(p.parent_path());
    ASSERT_TRUE(Files::writeAtomically(p, s));
}

// A fresh application around a temporary resource and documents folder. restart() is a new run
// of the game over the same files.
class RecordStoreTest : public ::testing::Test {
protected:
    // Order matters: the files need the temporary path, and the store comes last so that it is
    // destroyed before the services it was built with.
    support::TempDir tmp{"fortlink-records"};
    Files files{tmp.path / "res", tmp.path / "docs" / "fortlink"};
    engine::Log log{false};
    engine::Alerts alerts;
    engine::System system;
    engine::AppEvents events;
    std::unique_ptr<RecordStore> store;

    void SetUp() override {
        // Capturing is what lets tests look up lines through captured() and contains().
        log.setCapture(true);
        restart();
    }
    // Only the store is replaced. Files, pending alerts, captured lines and the exit request carry
    // over, so a test that needs them fresh resets them itself.
    void restart() {
        // The old store goes first; otherwise it would still be alive, next to the new one, while
        // that is being built.
        store.reset();
        store = std::make_unique<RecordStore>(files, log, alerts, system, events);
    }
    fs::path doc(const std::string& name) const { return files.documentsDir() / name; }
    fs::path res(const std::string& name) const { return files.resourceDir() / name; }
};

TEST_F(RecordStoreTest, KeysKeepTheirKindThroughSaveAndLoad) {
    Record& r = store->create("Keys").record;
    // The text "12" and the number 12 are different keys and must still be so after loading.
    r["text12"]["12"] = "string key";
    r["num12"][12] = "numeric key";
    // Index 4 is left out on purpose: loading must neither fill the gap nor move 5 down to 4.
    RecordMap holes{{1, "a"}, {2, "b"}, {3, "c"}, {5, "e"}};
    r["holes"] = holes;
    r["list"] = RecordMap{{1, 10}, {2, 20}};
    // One map mixes a text key with the fractional number key 1.5.
    r["mixed"] = RecordMap{{"name", "x"}, {1.5, true}};
    // The size_t keys and unsigned values must become ordinary numbers: 1 holds 2, 2 holds 4, 3
    // holds 6.
    for (size_t i = 1; i <= 3; ++i) r["sized"][i] = static_cast<unsigned>(i * 2);
    r.save();
    const std::string text = readText(doc("Keys.json"));
    // A text key that looks like a number is written with a leading "#", which leaves the bare
    // "12" in the file free to mean the number 12.
    EXPECT_NE(text.find("\"#12\""), std::string::npos) << text;
    // A copy, because the restart destroys the store before the comparison is made.
    const RecordMap saved = r.fields();

    restart();
    Record& back = store->create("Keys").record;
    EXPECT_EQ(back.fields(), saved);
    EXPECT_TRUE(back.find("text12")->find("12"));
    EXPECT_FALSE(back.find("text12")->find(12));
    EXPECT_TRUE(back.find("num12")->find(12));
    EXPECT_EQ(back.find("holes")->map()->size(), 4u);
    EXPECT_FALSE(back.find("holes")->find(4));
}

TEST_F(RecordStoreTest, ArraysReadAsMapsFromOneAndNullIsAbsent) {
    // Written by hand to show the reading rules: array positions count from 1, a null leaves its
    // position empty, "#7" is the text key and "7" the number key.
    writeText(doc("Arr.json"), R"({"a":[10,null,30],"#7":"seven","7":"number","gone":null})");
    // No integrity file lies beside Arr.json, so without developer mode the load would fail and
    // blank the values.
    store->DeveloperMode();
    Record& r = store->create("Arr").record;
    // The null was second, so 30 stays at index 3 instead of moving up to 2.
    RecordMap expected{{1, 10}, {3, 30}};
    EXPECT_EQ(*r.find("a")->map(), expected);
    EXPECT_EQ(*r.find(RecordKey("7"))->text(), "seven");
    EXPECT_EQ(*r.find(RecordKey(7))->text(), "number");
    EXPECT_FALSE(r.find("gone"));
}

TEST(RecordIntegrity, HmacSha512MatchesRfc4231TestCase2) {
    // SHA-512 gives 64 bytes, hence 128 hex digits, split here over two joined literals. The
    // comparison is exact, so the digits must be lower case.
    EXPECT_EQ(persistence::hmacSha512Hex("Jefe", "what do ya want for nothing?"),
              "164b7a7bfcf819e2e395fbe73b56e0a387bd64222e831fd610270cd7ea250554"
              "9758bf75c05a994a6d034f65f8f0e6fdcaeab1a34d4a6b4b636e070a38bce737");
}

TEST_F(RecordStoreTest, IntegrityFailuresRaiseTheirCodeAndBlankTheRecord) {
    // Holds a text, a number, a boolean, a nested map and an array, so that blanking can be
    // checked for each kind.
    const std::string content = R"({"s":"secret","n":5,"b":true,"m":{"t":"x","k":[1,false]}})";
    // The damage function gets both paths and runs after the content is written; the code is the
    // number expected in the alert's title.
    struct Case {
        const char* name;
        std::function<void(const fs::path& json, const fs::path& hash)> damage;
        int code;
    };
    const Case cases[] = {
        {"missing integrity file", [](auto&, auto&) {}, 1},
        {"integrity without value",
         [](auto&, auto& hash) {
             // This file is proper JSON and its encrypt entry is made for id R, but there is no
             // value beside it, which gives code 2 just as unparsable text does.
             writeText(hash,
                       R"({"encrypt":")" + persistence::hmacSha512Hex("R", persistence::kOffMarker) + "\"}");
         },
         2},
        {"integrity not JSON", [](auto&, auto& hash) { writeText(hash, "garbage"); }, 2},
        {"integrity for another id",
         [&](auto&, auto& hash) { writeText(hash, persistence::integrityText("Other", false, content)); }, 3},
        {"verified content edited",
         [&](auto& json, auto& hash) {
             // Verification is switched on here, over the original content. The edit that follows
             // keeps the same shape and changes one text, so only the content check can notice it.
             writeText(hash, persistence::integrityText("R", true, content));
             writeText(json, R"({"s":"edited","n":5,"b":true,"m":{"t":"x","k":[1,false]}})");
         },
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the integrity file of the case before would remain and the "missing"
        // condition could not be relied on. The same store is used throughout, so create has to
        // read the files anew each time.
        fs::remove_all(files.documentsDir());
        writeText(doc("R.json"), content);
        c.damage(doc("R.json"), doc("R.hash"));
        while (!alerts.pending().empty()) alerts.cancel(alerts.pending().front().id);

        auto [r, ok] = store->create("R");
        EXPECT_FALSE(ok);
        // Blanking keeps the shape but not the data: texts become "", numbers become 0 and
        // booleans vanish. The array [1,false] therefore ends as {1: 0}, and "b" is gone.
        RecordMap blank{{"s", ""}, {"n", 0}, {"m", RecordMap{{"t", ""}, {"k", RecordMap{{1, 0}}}}}};
        EXPECT_EQ(r.fields(), blank);
        ASSERT_EQ(alerts.pending().size(), 1u);
        const auto& a = alerts.pending().front();
        EXPECT_EQ(a.title, "ERROR:" + std::to_string(c.code));
        EXPECT_EQ(a.message, "File: \"" + doc("R.json").string() + "\" is corrupted!");
        EXPECT_EQ(a.buttons, (std::vector<std::string>{"OK", "Fix it! ( Will loss all data! )"}));
    }
}

TEST_F(RecordStoreTest, UnverifiedRecordLoadsEditedContentAndMissingContentIsEmpty) {
    Record& r = store->create("G").record;
    r["v"] = 1;
    r.save();
    // The record was saved without encrypt(), so a changed value is accepted as it stands and no
    // alert is raised.
    writeText(doc("G.json"), R"({"v":2})");
    restart();
    auto [edited, ok] = store->create("G");
    EXPECT_TRUE(ok);
    EXPECT_EQ(*edited.find("v")->number(), 2);

    // An integrity file with no content beside it is not a failure, even when it is unreadable:
    // there is nothing to verify, and the record starts empty.
    writeText(doc("None.hash"), "whatever");
    auto [none, noneOk] = store->create("None");
    EXPECT_TRUE(noneOk);
    EXPECT_TRUE(none.fields().empty());
    EXPECT_TRUE(alerts.pending().empty());
}

TEST_F(RecordStoreTest, ResourceRecordAlertOffersOnlyOk) {
    writeText(res("dat/maps.json"), R"({"map_1":{}})");
    // The empty third argument selects the resource folder. The file has no integrity file, so the
    // load fails as it would for a saved record.
    auto [r, ok] = store->create("maps", "dat", "");
    EXPECT_FALSE(ok);
    ASSERT_EQ(alerts.pending().size(), 1u);
    // The second button deletes the content, which the alert does not offer for a resource file.
    EXPECT_EQ(alerts.pending().front().buttons, std::vector<std::string>{"OK"});
    EXPECT_EQ(r.getFilename().second, "dat/maps.json");
}

TEST_F(RecordStoreTest, DeveloperModeSkipsEveryLaterCheckOfThatStoreOnly) {
    writeText(doc("D.json"), R"({"s":"kept"})");
    writeText(doc("D.hash"), "not an integrity file");
    // Shares the files and services with the fixture's store but is never put in developer mode,
    // so it shows whether the switch leaks between stores.
    RecordStore other(files, log, alerts, system, events);
    // The call returns the store itself, which allows chaining.
    EXPECT_EQ(&store->DeveloperMode(), store.get());
    EXPECT_TRUE(store->developerMode());

    auto [r, ok] = store->create("D");
    EXPECT_TRUE(ok);
    EXPECT_EQ(*r.find("s")->text(), "kept");
    EXPECT_TRUE(alerts.pending().empty());

    EXPECT_FALSE(other.developerMode());
    // The same pair of files that loaded a moment ago is refused here, and this is the one alert
    // raised in the test.
    EXPECT_FALSE(other.create("D").ok);
    EXPECT_EQ(alerts.pending().size(), 1u);
}

TEST_F(RecordStoreTest, CorruptedAlertAnswersStopTheRecordAndExit) {
    struct Case {
        int button;
        bool contentKept;
    };
    // Buttons count from 1: the first keeps the damaged content, the second deletes it. Both ask
    // the application to exit.
    for (Case c : {Case{1, true}, Case{2, false}}) {
        SCOPED_TRACE(c.button);
        restart();
        // Clears the exit request of the previous round, which would otherwise satisfy the check
        // below. Assigning in place keeps the object that the store was given.
        system = engine::System();
        writeText(doc("F.json"), R"({"a":"b"})");
        fs::remove(doc("F.hash"));
        Record& r = store->create("F").record;
        // Being one again in the second round shows that answering took the first alert off the
        // list.
        ASSERT_EQ(alerts.pending().size(), 1u);
        ASSERT_TRUE(alerts.answer(c.button));
        EXPECT_TRUE(system.exitRequested());
        EXPECT_EQ(fs::exists(doc("F.json")), c.contentKept);
        EXPECT_FALSE(r.autoSaves());
        events.emit(engine::AppEvents::Kind::Exit);  // the blanked record must not overwrite anything
        EXPECT_EQ(fs::exists(doc("F.json")), c.contentKept);
        // No integrity file appears either, so no save ran at exit.
        EXPECT_FALSE(fs::exists(doc("F.hash")));
    }
}

TEST_F(RecordStoreTest, FilesStayAsTheyWereWhileTheCorruptedAlertWaits) {
    const std::string content = R"({"a":"b","n":3})";
    writeText(doc("W.json"), content);
    Record& r = store->create("W").record;
    ASSERT_EQ(alerts.pending().size(), 1u);
    // Both events normally save a record. Here that would put the blanked {"a":"","n":0} over
    // content the player has not yet decided about.
    for (auto kind : {engine::AppEvents::Kind::Suspend, engine::AppEvents::Kind::LowMemory})
        events.emit(kind);
    EXPECT_EQ(readText(doc("W.json")), content);
    EXPECT_FALSE(fs::exists(doc("W.hash")));
    EXPECT_FALSE(r.autoSaves());
    // The first button keeps the file, and automatic saving stays off for the exit that follows.
    ASSERT_TRUE(alerts.answer(1));
    events.emit(engine::AppEvents::Kind::Exit);
    EXPECT_EQ(readText(doc("W.json")), content);
}

TEST_F(RecordStoreTest, IncrementAndDecrement) {
    Record& r = store->create("I").record;
    // An absent value counts from 0 with a default step of 1. A stored false also counts as 0, so
    // "off" reaches 3, while a text and a stored true are left alone.
    r.increment("missing");
    r.set("off", false);
    r.increment("off", 3);
    r.set("word", "ten");
    r.increment("word");
    r.set("on", true);
    r.increment("on");
    r.set("n", 5);
    r.decrement("n", 2);
    // Decrementing an absent value starts from 0 as well and gives -1.
    r.decrement("down");
    RecordMap expected{{"missing", 1}, {"off", 3}, {"word", "ten"}, {"on", true}, {"n", 3}, {"down", -1}};
    EXPECT_EQ(r.fields(), expected);
}

TEST_F(RecordStoreTest, ComparisonsAndConditionalSets) {
    Record& r = store->create("C").record;
    // The value of "a" goes 5, stays 5 because it exists, rises to 7, and stays 7 because 6 is not
    // higher. An absent key is set by all three calls, which is how "b" becomes 4.
    r.setIfNew("a", 5);
    r.setIfNew("a", 9);
    r.setIfHigher("a", 7);
    r.setIfHigher("a", 6);
    r.setIfLower("b", 4);
    r.setIfLower("b", 8);
    r.setIfHigher("t", "abc");
    r.setIfHigher("t", 100);  // a number never compares with a text
    EXPECT_EQ(r.fields(), (RecordMap{{"a", 7}, {"b", 4}, {"t", "abc"}}));
    EXPECT_TRUE(r.isValueHigher("a", "b"));
    EXPECT_TRUE(r.isValueLower("b", "a"));
    // A comparison with an absent value is false, and two absent values do not count as equal.
    EXPECT_FALSE(r.isValueHigher("a", "nothing"));
    EXPECT_FALSE(r.isValueEqual("nothing", "else"));
    r.set("c", 7);
    EXPECT_TRUE(r.isValueEqual("a", "c"));
    EXPECT_TRUE(r.hasValue("a"));
    EXPECT_EQ(r.get("zzz"), std::nullopt);
}

TEST_F(RecordStoreTest, SaveSkipsKeysAndValuesThatCannotBeWrittenWithALogLine) {
    Record& r = store->create("S").record;
    r["keep"] = 1;
    r[""] = "empty";
    r[0] = "zero";
    // Indexing a key that does not exist yet makes the nested map, so "m" needs no setup.
    r["m"][-2] = 5;
    r["m"][RecordKey::boolean(true)] = "flag";
    r["m"]["ok"] = "yes";
    r["h"] = RecordValue::Native{std::make_shared<int>(3)};
    r.save();
    // Unwritable entries are left out one by one; the map "m" survives with the entry that can be
    // written.
    EXPECT_EQ(readText(doc("S.json")), R"({"keep":1,"m":{"ok":"yes"}})");
    const std::vector<std::string> lines{
        R"(Ingore: The key can not be a non-positive number! [key: [0]] [value: zero])",
        R"(Ingore: The key can not be an empty string! [key: [""]] [value: empty])",
        R"(Ingore: The value can not be a function or userdata! [key: ["h"]] [value: userdata])",
        R"(Ingore: The key can not be a non-positive number! [key: ["m"][-2]] [value: 5])",
        R"(Ingore: The key must be a string(non-empty&non-numerical) or a number(positive)! [key: ["m"][true]] [value: flag])",
    };
    // Lines come in key order, not in the order of assignment: 0 was set after "" but is reported
    // first, and "h", set last, comes before the entries of "m". Nested keys are printed with
    // their whole path.
    EXPECT_EQ(log.captured(), lines);
}

TEST_F(RecordStoreTest, BadArgumentsRaiseTheirFixedMessages) {
    Record& r = store->create("A").record;
    struct Case {
        std::function<void()> call;
        std::string message;
    };
    // Keys and ids are checked with separate messages, and the accessors share the wording for
    // keys. Ids or folders that climb out with "..", and an unknown base, end in the same path
    // error.
    const Case cases[] = {
        {[&] { r.set("", 1); }, R"(ERROR: The name can not be an empty string! [name: [""]])"},
        {[&] { r.get(0); }, "ERROR: The name can not be a non-positive number! [name: [0]]"},
        {[&] { r.increment(-1.5); }, "ERROR: The name can not be a non-positive number! [name: [-1.5]]"},
        {[&] { r.hasValue(RecordKey::boolean(false)); },
         "ERROR: The name must be a string(non-empty&non-numerical) or a number(positive)! [name: [false]]"},
        {[&] { r.isValueEqual("a", ""); }, R"(ERROR: The name can not be an empty string! [name: [""]])"},
        {[&] { store->create(""); }, "The param id must be a string(non-empty)!"},
        {[&] { r.load(""); }, "The param id must be a string(non-empty)!"},
        {[&] { store->load(std::nullopt); }, "Error: Can not load a non-existent file."},
        {[&] { store->create("x", "", Files::Base::Resource); },
         "Error: The resource directory is not asked for by its platform name; use the empty base \"\" "
         "instead."},
        {[&] { store->create("../escape"); }, "Error: Can not path for file."},
        {[&] { store->create("x", "a/../../up"); }, "Error: Can not path for file."},
        {[&] { store->create("x", "", "elsewhere"); }, "Error: Can not path for file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            c.call();
            // Reached only when nothing was thrown. It records the failure without ending the
            // test, so the remaining cases still run.
            ADD_FAILURE() << "no error raised";
        } catch (const RecordStoreError& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
}

TEST_F(RecordStoreTest, AutomaticSaveOnSuspendExitAndLowMemory) {
    using K = engine::AppEvents::Kind;
    writeText(res("dat/battle.json"), R"({"battle_1":{"text":"x"}})");
    // The shipped file has no integrity file, so developer mode is needed for it to load
    // unblanked.
    store->DeveloperMode();
    Record& shipped = store->create("battle", "dat", "").record;
    // Changed in memory so that a save of the resource record by mistake would show in the file.
    shipped["text"] = "changed";
    Record& r = store->create("Auto", "sub").record;  // also creates the missing documents folder
    int n = 0;
    for (K kind : {K::Suspend, K::Exit, K::LowMemory}) {
        // The number rises before each event, so each of the three has to write by itself; an
        // event that did nothing would leave the previous number.
        r["n"] = ++n;
        events.emit(kind);
        EXPECT_EQ(readText(doc("sub/Auto.json")), "{\"n\":" + std::to_string(n) + "}");
    }
    events.emit(K::Resume);
    // Left unsaved on purpose: Start must not write it, so the file still ends with 3.
    r["n"] = 99;
    events.emit(K::Start);
    EXPECT_EQ(readText(doc("sub/Auto.json")), "{\"n\":3}");
    // Shipped data is never written, nor given an integrity file.
    EXPECT_EQ(readText(res("dat/battle.json")), R"({"battle_1":{"text":"x"}})");
    EXPECT_FALSE(fs::exists(res("dat/battle.hash")));
}

TEST_F(RecordStoreTest, CutSaveFallsBackToThePairSavedWhole) {
    // encrypt() turns verification on and returns the record. Without it the content of turn 3
    // would simply be accepted.
    Record& r = store->create("V").record.encrypt();
    r["turn"] = 1;
    r.save();
    r["turn"] = 2;
    r.save();
    // A save of turn 3 cut between its two files: the new content is in place, the old
    // integrity file is still beside it.
    writeText(doc("V.json"), R"({"turn":3})");
    restart();
    auto [back, ok] = store->create("V");
    EXPECT_TRUE(ok);
    // The result is 2, not 1: the pair to fall back on is the latest one that was saved whole.
    EXPECT_EQ(*back.find("turn")->number(), 2);
    EXPECT_TRUE(alerts.pending().empty());
    EXPECT_TRUE(log.contains("a save was cut short"));

    // The next save writes a whole pair again.
    back["turn"] = 4;
    back.save();
    restart();
    EXPECT_EQ(*store->create("V").record.find("turn")->number(), 4);
}

TEST_F(RecordStoreTest, CutSaveOfAnUnverifiedRecordKeepsItsNewestContent) {
    // Without verification a cut save cannot be told from an edit, so turn 3 wins over the whole
    // pair of turn 2, in developer mode too.
    for (bool developer : {false, true}) {
        SCOPED_TRACE(developer);
        restart();
        if (developer) store->DeveloperMode();
        Record& r = store->create("U").record;
        r["turn"] = 1;
        r.save();
        r["turn"] = 2;
        r.save();
        writeText(doc("U.json"), R"({"turn":3})");
        restart();
        // The mode belongs to a store, so it has to be set again after a restart.
        if (developer) store->DeveloperMode();
        auto [back, ok] = store->create("U");
        EXPECT_TRUE(ok);
        EXPECT_EQ(*back.find("turn")->number(), 3);
    }
}

TEST_F(RecordStoreTest, ContentThatIsNotAJsonObjectLoadsEmpty) {
    // An array, a cut object, a bare text, nothing at all, a number, and bytes that are not valid
    // UTF-8.
    for (const char* text : {"[1,2,3]", "{\"a\":", "\"text\"", "", "42", "\xff\xfe"}) {
        SCOPED_TRACE(text);
        // Cleared so that the line found below belongs to this text and not to the one before.
        log.clearCaptured();
        writeText(doc("N.json"), text);
        // The integrity file fits the content, which leaves the parsing as the one thing that can
        // go wrong.
        writeText(doc("N.hash"), persistence::integrityText("N", false, text));
        auto [r, ok] = store->create("N");
        EXPECT_TRUE(ok);
        EXPECT_TRUE(r.fields().empty());
        EXPECT_TRUE(log.contains("loaded as an empty record"));
    }
}

TEST_F(RecordStoreTest, LoadWithAnotherIdMergesItsFilesButKeepsOwnBookkeeping) {
    Record& src = store->create("Src").record;
    src["a"] = "from src";
    src.save();
    Record& dst = store->create("Dst").record;
    dst["b"] = "own";
    // Fields of the other file are added to those in memory: "a" arrives and "b" stays. The record
    // still belongs to Dst, so a later save goes to its own file.
    EXPECT_TRUE(dst.load("Src"));
    EXPECT_EQ(dst.fields(), (RecordMap{{"a", "from src"}, {"b", "own"}}));
    EXPECT_EQ(dst.getFilename().second, "/Dst.json");
    EXPECT_EQ(dst.getFilename().first, doc("Dst.json"));
    EXPECT_EQ(store->load("Src").record.fields(), src.fields());
}

TEST_F(RecordStoreTest, DeleteRemovesContentOnlyAndDestroyEndsTheRecord) {
    Record& r = store->create("X").record;
    r["a"] = 1;
    r.save();
    // Removes the content file alone. The integrity file and the fields in memory stay, which the
    // lines below confirm.
    r.deleteFile();
    EXPECT_FALSE(fs::exists(doc("X.json")));
    EXPECT_TRUE(fs::exists(doc("X.hash")));
    EXPECT_TRUE(log.contains("RecordStore:delete true"));
    EXPECT_EQ(r.fields().size(), 1u);

    r.clear();
    EXPECT_TRUE(r.fields().empty());
    r.destroy();
    EXPECT_EQ(r.reserved(), nullptr);
    // The object can still be called after destroy(), but loading raises an error.
    EXPECT_THROW(r.load(), RecordStoreError);
    // A destroyed record no longer takes part in automatic saving, so its file must not come back.
    events.emit(engine::AppEvents::Kind::Exit);
    EXPECT_FALSE(fs::exists(doc("X.json")));
}

}  // namespace
