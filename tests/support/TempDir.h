#pragma once
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace support {

// A fresh folder under the system's temporary folder, removed with everything in it when the
// fixture goes. Every suite that needs a documents or resource folder of its own makes it here,
// so no two tests (nor two suites run at once by CTest) ever share one.
struct TempDir {
    explicit TempDir(const std::string& prefix = "fortlink-test") : path(make(prefix)) {}
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path path;

private:
    static std::filesystem::path make(const std::string& prefix) {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder " + pattern);
        return pattern;
    }
};

}  // namespace support
