#pragma once
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <pqxx/pqxx>
#include <string>

// A PostgreSQL cluster of scripts/pg-cluster.sh for the cluster suite: the one CTest starts for
// every test of the suite (FORTLINK_TEST_PG_DIR), or one a test starts for itself when it stops
// and restarts PostgreSQL. Each test works in a database of its own, made fresh and dropped after.
class PgTestCluster {
public:
    // Whether the PostgreSQL server's programs are here at all (Debian package postgresql-15).
    static bool installed() {
        std::error_code ec;
        for (const auto& d : std::filesystem::directory_iterator("/usr/lib/postgresql", ec))
            if (std::filesystem::exists(d.path() / "bin" / "initdb")) return true;
        return false;
    }
    // The cluster CTest started, or nullopt (the test then says why it skips).
    static std::optional<PgTestCluster> shared() {
        const char* dir = std::getenv("FORTLINK_TEST_PG_DIR");
        if (!dir || !std::filesystem::exists(std::filesystem::path(dir) / "url")) return std::nullopt;
        return PgTestCluster(dir, false);
    }
    // A cluster of the test's own, in a new folder; started() says whether it runs.
    // `durable`: commits flushed to the disk, as a real installation has them (the bench); the
    // tests go without, which a crash of PostgreSQL alone does not notice.
    static PgTestCluster own(const std::string& name, bool durable = false) {
        std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("fortlink-pg-" + name + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        PgTestCluster c(dir, true);
        c.durable = durable;
        c.running = c.script("start") == 0;
        return c;
    }
    PgTestCluster(PgTestCluster&& o) noexcept
        : dir(std::move(o.dir)), owned(o.owned), running(o.running), durable(o.durable) {
        o.owned = false;
    }
    ~PgTestCluster() {
        if (!owned) return;
        script("stop");
        std::filesystem::remove_all(dir);
    }

    bool started() const { return running; }
    // Runs scripts/pg-cluster.sh COMMAND on this cluster's folder, with OPTIONS after it.
    int script(const std::string& command, const std::string& options = "") {
        const std::string line = "bash '" FORTLINK_SOURCE_DIR "/scripts/pg-cluster.sh' " + command + " '" +
                                 dir.string() + "' " + (command == "start" && !durable ? "--no-fsync " : "") +
                                 options + " >/dev/null";
        return std::system(line.c_str());
    }
    std::string url() const {
        std::ifstream in(dir / "url");
        std::string u;
        std::getline(in, u);
        return u;
    }
    // A new, empty database; the address of it. The password comes from the cluster's pgpass.
    std::string freshDatabase(const std::string& name) {
        ::setenv("PGPASSFILE", (dir / "pgpass").c_str(), 1);
        const std::string db = name + "_" + std::to_string(::getpid());
        pqxx::connection admin(url());
        pqxx::nontransaction t(admin);
        t.exec("DROP DATABASE IF EXISTS " + t.quote_name(db) + " WITH (FORCE)");
        t.exec("CREATE DATABASE " + t.quote_name(db));
        made = db;
        return url().substr(0, url().rfind('/') + 1) + db;
    }
    void dropDatabase() {
        if (made.empty()) return;
        pqxx::connection admin(url());
        pqxx::nontransaction t(admin);
        t.exec("DROP DATABASE IF EXISTS " + t.quote_name(made) + " WITH (FORCE)");
        made.clear();
    }

private:
    PgTestCluster(std::filesystem::path dir, bool owned) : dir(std::move(dir)), owned(owned) {}
    std::filesystem::path dir;
    bool owned;
    bool running = true;
    bool durable = false;
    std::string made;
};
