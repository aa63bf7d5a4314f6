#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {

// Requests the game makes of its host: exit, open an address, keep the screen awake. The
// backend's main loop reads exitRequested() after each frame.
class System {
public:
    virtual ~System() = default;
    void requestExit() { exitWanted = true; }
    bool exitRequested() const { return exitWanted; }
    // Every address is recorded (tests and dumps read them); the backend installs the opener
    // that really shows it (the desktop browser).
    virtual void openURL(const std::string& address) {
        opened.push_back(address);
        if (opener) opener(address);
    }
    void setOpener(std::function<void(const std::string&)> fn) { opener = std::move(fn); }
    // Hands a file to the player outside the game's own folder, as a browser offers a download:
    // false when this host has no such way (the desktop), and the caller keeps the file in the
    // documents folder and says where. Every name offered is recorded, for tests and dumps.
    bool offerDownload(const std::string& name, const std::string& content) {
        if (!downloader) return false;
        downloads.push_back(name);
        return downloader(name, content);
    }
    void setDownloader(std::function<bool(const std::string&, const std::string&)> fn) {
        downloader = std::move(fn);
    }
    const std::vector<std::string>& offeredDownloads() const { return downloads; }
    virtual void setIdleTimer(bool on) { idleTimer = on; }
    bool idleTimerOn() const { return idleTimer; }
    const std::vector<std::string>& openedAddresses() const { return opened; }

private:
    bool exitWanted = false;
    bool idleTimer = true;
    std::vector<std::string> opened;
    std::function<void(const std::string&)> opener;
    std::function<bool(const std::string&, const std::string&)> downloader;
    std::vector<std::string> downloads;
};

}  // namespace engine
