/*
 * Turns the command line into a running server: one io_context, run from serverMain's own thread,
 * carries the hub, the HTTP server, the timers and the stop signals until SIGINT or SIGTERM ends
 * it. serverMain checks the options, the boards, the store and the site in that order, restores
 * the unfinished matches and only then opens the port. AsioTimers gives the hub its delays and its
 * end-of-pass call, while StoreWatch carries a shared store's changes to the hub and keeps its
 * leases alive. Their callbacks hold plain pointers and references to serverMain's locals, so the
 * loop may run only while those locals live.
 */
#include "server/ServerMain.h"

#include <algorithm>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "server/Boards.h"
#include "server/HttpServer.h"
#include "server/MatchHub.h"
#include "server/PostgresMatchStore.h"
#include "server/SqliteMatchStore.h"

namespace server {

namespace fs = std::filesystem;
namespace asio = boost::asio;

namespace {

// Goes to standard output for --help and to standard error after a refused command line. The
// defaults are written out by hand: they repeat Options, the doubled burst in serverMain and
// ServerMatch::timeoutsBeforeComputer, so a change there needs one here.
const char* usage =
    "fortlink-server " FORTLINK_VERSION
    " - the match server of Fortlink's online matches\n"
    "\n"
    "Usage: fortlink-server [options]\n"
    "           keeps the online matches, rolls their dice, runs their computer seats and turn\n"
    "           timers, and serves the web game on the same port (HTTP, and the match protocol's\n"
    "           WebSocket at /ws)\n"
    "\n"
    "Options:\n"
    "  --host ADDRESS     the address to listen on (default 127.0.0.1: this machine only;\n"
    "                     0.0.0.0 for every address, so phones on the network can play)\n"
    "  --port N           the port (default 8080; 0 picks a free one)\n"
    "  --data DIR         the folder of the server's own files (matches.db); default\n"
    "                     $XDG_DATA_HOME/fortlink-server, else ~/.local/share/fortlink-server\n"
    "  --site DIR         the web game's site folder to serve (build-web/site); without it only\n"
    "                     the match protocol is served\n"
    "  --resources DIR    the game's resource folder holding dat/maps.json (default: the\n"
    "                     installed game's, else the build's)\n"
    "  --turn-seconds N   a human's turn before it is ended for them (default 90; 0 = no timer);\n"
    "                     after three such turns in a row the computer plays the seat until its\n"
    "                     player is back\n"
    "  --rate-limit N     messages a second one connection may send on average (default 20,\n"
    "                     bursts of twice that); a client past it is warned, then closed\n"
    "  --database URL     keep the matches in PostgreSQL (postgresql://USER@HOST:PORT/DB; the\n"
    "                     password from PGPASSFILE or PGPASSWORD) instead of --data's SQLite file,\n"
    "                     so that several servers (nodes) share them behind one address\n"
    "  --node NAME        this server's name in the store's match leases (default node-1)\n"
    "  --lease-seconds N  how long a node runs a match's turn timer without renewing its lease;\n"
    "                     another node takes it over after that (default 10)\n"
    "  --version          print the version and exit\n"
    "  -h, --help         print this help and exit\n"
    "\n"
    "Running:\n"
    "  start-up           prints one line, \"fortlink-server listening on http://ADDRESS:PORT/\"\n"
    "  SIGINT, SIGTERM    stop the server; every accepted move is on disk before anyone hears\n"
    "                     of it, so a server stopped or killed at any moment goes on with every\n"
    "                     match where its clients left it\n";

struct Options {
    std::string host = "127.0.0.1";
    int port = 8080;
    fs::path data, site, resources;
    int turnSeconds = 90;
    int rateLimit = 20;
    std::string node = "node-1";
    std::string database;
    int leaseSeconds = 10;
};

// The options, or nothing with `error` set ("help"/"version" for those two).
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    // Arguments are taken left to right, so a repeated option keeps its last value, and the first
    // bad argument or --help ends the parse before later ones are looked at.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            error = "help";
            return std::nullopt;
        }
        if (a == "--version") {
            error = "version";
            return std::nullopt;
        }
        // An option with a value must stand both here and in the chain below. Missing here, it is
        // refused as unknown; missing there, it is accepted and its value dropped without a word.
        static const std::vector<std::string> valued = {
            "--host",         "--port", "--data",     "--site",          "--resources",
            "--turn-seconds", "--node", "--database", "--lease-seconds", "--rate-limit"};
        if (std::find(valued.begin(), valued.end(), a) == valued.end()) {
            error = "unknown option \"" + a + "\"";
            return std::nullopt;
        }
        if (i + 1 >= args.size()) {
            error = a + " needs a value";
            return std::nullopt;
        }
        // Whatever follows the option is its value, even if it looks like an option: "--host
        // --port" makes "--port" the host.
        const std::string& v = args[++i];
        // Accepts v only if strtol used all of it: "80x" stops at the x and is refused. The empty
        // text needs its own test, since strtol would give 0 with end already at the terminator. A
        // number too big for a long comes back as the long's limit and fails the range test. `out`
        // keeps its default on a refusal.
        auto whole = [&](int lo, int hi, int& out) {
            char* end = nullptr;
            const long n = std::strtol(v.c_str(), &end, 10);
            if (v.empty() || *end != '\0' || n < lo || n > hi) {
                error = a + " takes a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
                return false;
            }
            out = static_cast<int>(n);
            return true;
        };
        // A numeric branch is entered only when whole() refuses. On success the value is already
        // stored, the condition is false, and the remaining comparisons fall through without a
        // match.
        if (a == "--host")
            o.host = v;
        else if (a == "--port" && !whole(0, 65535, o.port))
            return std::nullopt;
        else if (a == "--data")
            o.data = v;
        else if (a == "--site")
            o.site = v;
        else if (a == "--resources")
            o.resources = v;
        else if (a == "--turn-seconds" && !whole(0, 86400, o.turnSeconds))
            return std::nullopt;
        else if (a == "--node")
            o.node = v;
        else if (a == "--rate-limit" && !whole(1, 100000, o.rateLimit))
            return std::nullopt;
        else if (a == "--database")
            o.database = v;
        else if (a == "--lease-seconds" && !whole(1, 3600, o.leaseSeconds))
            return std::nullopt;
    }
    // rfind with position 0 can match only at the very start, so this is a prefix test. Just the
    // scheme is looked at here; the rest of the address is left to the store.
    if (!o.database.empty() && o.database.rfind("postgresql://", 0) != 0 &&
        o.database.rfind("postgres://", 0) != 0) {
        error = "--database takes a postgresql:// address";
        return std::nullopt;
    }
    return o;
}

// A variable that is set but empty counts as unset. With neither variable the folder is relative,
// so it lies under the directory the server was started from.
fs::path defaultData() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return fs::path(x) / "fortlink-server";
    if (const char* h = std::getenv("HOME"); h && *h) return fs::path(h) / ".local/share/fortlink-server";
    return "fortlink-server-data";
}

// The installed game's resources beside this program (the plain and the Debian layout), else
// the build's.
fs::path defaultResources() {
    std::error_code ec;
    // The link names the running program itself, however it was started. If it cannot be read, the
    // build's folder is the answer.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (const char* rel : {"../share/fortlink", "../share/games/fortlink", "resources"}) {
            // A program at /usr/bin/fortlink-server looks in /usr/bin/../share/fortlink first. The
            // map file is tested rather than the folder, so a folder without it is passed over.
            const fs::path p = exe.parent_path() / rel;
            if (fs::exists(p / "dat/maps.json", ec)) return p;
        }
    }
    return FORTLINK_SERVER_RESOURCES;
}

// The hub's timers on the io_context's steady clock.
class AsioTimers : public ServerTimers {
public:
    // `start` is the zero of nowMs(): its values count from this object's construction on a clock
    // that never goes back, so they mean something only against each other.
    explicit AsioTimers(asio::io_context& io) : io(io), start(std::chrono::steady_clock::now()) {}
    Handle after(std::int64_t ms, std::function<void()> fn) override {
        // Counting up before use makes the first handle 1, which leaves 0 free to name no timer.
        const Handle id = ++last;
        auto timer = std::make_unique<asio::steady_timer>(io, std::chrono::milliseconds(ms));
        timer->async_wait([this, id, fn = std::move(fn)](const boost::system::error_code& ec) {
            // A timer cancelled after it ran out but before this ran is cancelled all the same.
            if (ec || pending.erase(id) == 0) return;
            // The entry is already gone from `pending` here, so fn may set a new timer, or cancel
            // its own old handle, which then finds nothing.
            fn();
        });
        // async_wait never runs its handler from inside the call, so the entry is in place before
        // the handler looks for it, even with a delay of 0.
        pending[id] = std::move(timer);
        return id;
    }
    // A handle that has run, was cancelled or is 0 is ignored. Erasing the entry matters as much
    // as cancelling the wait: a handler already queued arrives without an error and is stopped
    // only by the missing entry.
    void cancel(Handle handle) override {
        auto it = pending.find(handle);
        if (it == pending.end()) return;
        it->second->cancel();
        pending.erase(it);
    }
    // Posted behind every handler the loop already has: the reads this pass brought in.
    void endOfPass(std::function<void()> fn) override { asio::post(io, std::move(fn)); }
    std::int64_t nowMs() const override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count();
    }

private:
    asio::io_context& io;
    std::chrono::steady_clock::time_point start;
    Handle last = 0;
    // Owns the timers that have neither run nor been cancelled; an entry here is a handler's
    // permission to call its function.
    std::map<Handle, std::unique_ptr<asio::steady_timer>> pending;
};

// A shared store's "match changed" signal and the leases, on the event loop: the signal's socket
// is watched, and a round every second drains it anyway (which also brings a lost connection back,
// and with it every match that may have changed meanwhile) and renews the leases when due.
class StoreWatch {
public:
    StoreWatch(asio::io_context& io, MatchStore& store, MatchHub& hub)
        : signal(io), round(io), store(store), hub(hub) {
        watch();
        tick();
    }
    // The descriptor must be let go before `signal` is destroyed, since its destructor would close
    // a socket that belongs to the store.
    ~StoreWatch() { forgetSocket(); }

private:
    void drain() {
        // The pass's moves are committed before the signals are read (a query for each), not
        // after them: they would wait behind every read of the drain.
        hub.flush();
        store.drainChanges([this](std::int64_t id) { hub.changed(id); });
    }
    // The socket can change under the store (it reconnected), so it is taken afresh each time.
    void watch() {
        forgetSocket();
        const int fd = store.changeSignalFd();
        // Without a descriptor, or if it cannot be assigned below, changes are still picked up by
        // the rounds of tick().
        if (fd < 0) return;
        boost::system::error_code ec;
        signal.assign(fd, ec);
        if (ec) return;
        signal.async_wait(asio::posix::stream_descriptor::wait_read,
                          [this](const boost::system::error_code& e) {
                              // forgetSocket() cancels the wait, and watch() calls it each time. A
                              // cancelled handler must not watch again, or it would cancel the
                              // wait that replaced it. Other errors go on to drain(), where a lost
                              // connection can come back.
                              if (e == asio::error::operation_aborted) return;
                              drain();
                              // One async_wait reports once, so it is set again, and only after
                              // the drain: before it, the socket would still be readable and might
                              // be replaced by a reconnect.
                              watch();
                          });
    }
    void forgetSocket() {
        if (!signal.is_open()) return;
        boost::system::error_code ec;
        signal.cancel(ec);
        signal.release();  // the store's connection owns the socket
    }
    void tick() {
        // Every second, or every third of a lease when leases are shorter than three seconds.
        round.expires_after(
            std::min<std::chrono::milliseconds>(std::chrono::seconds(1), hub.leaseInterval()));
        round.async_wait([this](const boost::system::error_code& e) {
            if (e) return;
            drain();
            const auto now = std::chrono::steady_clock::now();
            // nextLeases starts at the clock's epoch, so the first round already renews. Renewals
            // happen only on a round: with an interval of 3.3 seconds and rounds of one second,
            // the next comes about four rounds later.
            if (now >= nextLeases) {
                hub.keepLeases();
                nextLeases = now + hub.leaseInterval();
            }
            // The drain may have reconnected the store, so the new socket is picked up here even
            // though the old one never reported anything.
            watch();
            tick();
        });
    }

    asio::posix::stream_descriptor signal;
    asio::steady_timer round;
    MatchStore& store;
    MatchHub& hub;
    std::chrono::steady_clock::time_point nextLeases{};
};

}  // namespace

// Returns 0 after a stop, --help or --version, 2 for a command line it cannot use and 1 when
// start-up fails. The order of the locals matters: the hub refers to the store, boards and timers,
// which are therefore declared before it and destroyed after it.
int serverMain(int argc, char** argv) {
    std::string error;
    std::optional<Options> options = parseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        if (error == "help") {
            std::cout << usage;
            return 0;
        }
        if (error == "version") {
            std::cout << "fortlink-server " << FORTLINK_VERSION << "\n";
            return 0;
        }
        std::cerr << "fortlink-server: " << error << "\n" << usage;
        return 2;
    }
    engine::Log log;
    boost::system::error_code ec;
    // make_address reads numeric addresses only and looks up no names, so "localhost" is refused.
    const asio::ip::address address = asio::ip::make_address(options->host, ec);
    if (ec) {
        std::cerr << "fortlink-server: --host " << options->host << " is not an address\n";
        return 2;
    }
    const fs::path resources = options->resources.empty() ? defaultResources() : options->resources;
    Boards boards(resources, log);
    // Checked before the store is opened, so a wrong resource folder fails without creating a data
    // folder or a database.
    if (boards.empty()) {
        std::cerr << "fortlink-server: " << boards.error() << "\n";
        return 1;
    }
    std::error_code fsError;
    std::unique_ptr<MatchStore> store;
    if (!options->database.empty()) {
        auto shared = std::make_unique<PostgresMatchStore>(options->database, options->node, log);
        if (!shared->ok()) {
            std::cerr << "fortlink-server: " << shared->error() << "\n";
            return 1;
        }
        store = std::move(shared);
    } else {
        const fs::path data = options->data.empty() ? defaultData() : options->data;
        // The error-code form does not throw, and the code is not looked at: a folder that could
        // not be made shows up as a store that does not open.
        fs::create_directories(data, fsError);
        auto file = std::make_unique<SqliteMatchStore>(data / "matches.db", log);
        if (!file->ok()) {
            std::cerr << "fortlink-server: cannot open " << (data / "matches.db").string() << "\n";
            return 1;
        }
        store = std::move(file);
    }
    if (!options->site.empty() && !fs::is_regular_file(options->site / "index.html", fsError)) {
        std::cerr << "fortlink-server: " << options->site.string()
                  << " holds no index.html (build the web site first)\n";
        return 1;
    }

    // The 1 tells Asio to expect one thread. The timers and the watch rely on that: their handlers
    // run one after another and share state without locks.
    asio::io_context io(1);
    AsioTimers timers(io);
    MatchHub::Settings settings;
    // Seconds become milliseconds: 90 gives 90000, and 0 stays 0, the value that stands for no
    // timer.
    settings.turnMs = static_cast<std::int64_t>(options->turnSeconds) * 1000;
    settings.node = options->node;
    settings.leaseMs = static_cast<std::int64_t>(options->leaseSeconds) * 1000;
    MatchHub hub(*store, boards, timers, log, settings);
    // The matches are back before the port opens, so the first client to connect already finds its
    // own.
    const int restored = hub.restore();
    HttpServer::Limits limits;
    limits.messagesPerSecond = options->rateLimit;
    limits.burst = 2.0 * options->rateLimit;
    // parseOptions keeps the port within 0 to 65535, so the cast to unsigned short loses nothing.
    HttpServer http(io, {address, static_cast<unsigned short>(options->port)}, options->site, hub, log,
                    limits);
    if (!http.listening()) {
        std::cerr << "fortlink-server: cannot listen on " << options->host << ":" << options->port << ": "
                  << http.error() << "\n";
        return 1;
    }
    asio::signal_set signals(io, SIGINT, SIGTERM);
    StoreWatch watch(io, *store, hub);
    signals.async_wait([&](const boost::system::error_code&, int) {
        // The order counts: events still waiting are committed while the hub and its connections
        // stand, then the connections stop, and the leases go last, once this node has nothing
        // more to write for its matches.
        hub.flush();  // the pass's events are kept and told, not dropped
        http.stop();
        // Another node runs this one's turn timers from now on, without waiting for the leases
        // to lapse.
        hub.releaseLeases();
        // Makes run() return without running the handlers still queued, so whatever must happen at
        // a stop has to be done above.
        io.stop();
    });
    const std::string shown = address.is_v6() ? "[" + options->host + "]" : options->host;
    // Asks the listener for the port, since --port 0 leaves the choice to the system. endl
    // flushes, so a program reading the line through a pipe gets it at once.
    std::cout << "fortlink-server listening on http://" << shown << ":" << http.port() << "/" << std::endl;
    if (restored > 0) log.prt("match server: " + std::to_string(restored) + " unfinished matches go on");
    io.run();
    return 0;
}

}  // namespace server
