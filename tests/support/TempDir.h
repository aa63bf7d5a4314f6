#pragma once
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace support {

// A fresh folder under the system's temporary folder, removed with everything in it when the
// fixture goes. Every suite that needs a documents or resource folder of its own makes it here,
// so no two tests (nor two suites run at once by CTest) ever share one.
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "fortlink-test") {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder " + pattern);
        root = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return root; }
    std::filesystem::path operator/(const std::string& name) const { return root / name; }

private:
    std::filesystem::path root;
};

}  // namespace support
