/*
 * Reads the command line into a LaunchOptions and derives from it the device facts the game sees.
 * parse() goes through the arguments once, left to right, stops with a message at the first fault,
 * and checks at the end what depends on two options together. deviceFacts() lays the launch and
 * build values over a device profile. helpText() describes the options by hand, apart from the
 * device names.
 */
#include "engine/LaunchOptions.h"

#include <charconv>

#include "engine/Device.h"

namespace engine {

// On false, error holds the message and out may be half filled with what came before the fault. A
// repeated option overwrites its earlier value, except that settings pile up in the order given.
// --help does not end the parsing: an unknown option after it still fails.
bool LaunchOptions::parse(const std::vector<std::string>& args, LaunchOptions& out, std::string& error) {
    // Moves i on to the value, so the loop does not read it again as an option. The next argument
    // is taken as it stands, leading dash included, which lets "--script -" name standard input.
    auto value = [&](size_t& i, const std::string& opt, std::string& dst) {
        if (i + 1 >= args.size()) {
            error = opt + " needs a value";
            return false;
        }
        dst = args[++i];
        return true;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h")
            out.help = true;
        else if (a == "--version")
            out.version = true;
        else if (a == "--check-data")
            out.checkData = true;
        else if (a == "--headless")
            out.headless = true;
        else if (a == "--fullscreen")
            out.fullscreen = true;
        else if (a == "--notification")
            out.notification = true;
        else if (a == "--app-version") {
            if (!value(i, a, out.appVersion)) return false;
        } else if (a == "--script") {
            if (!value(i, a, out.script)) return false;
        } else if (a == "--documents") {
            if (!value(i, a, out.documents)) return false;
        } else if (a == "--resources") {
            if (!value(i, a, out.resources)) return false;
        } else if (a == "--setting") {
            std::string s;
            if (!value(i, a, s)) return false;
            out.settings.push_back(s);
        } else if (a == "--server") {
            // The match server of online matches: the setting "server" by another name.
            std::string s;
            if (!value(i, a, s)) return false;
            // Goes into the same list as --setting, so the two spellings keep their order on the
            // command line.
            out.settings.push_back("server=" + s);
        } else if (a == "--device") {
            if (!value(i, a, out.device)) return false;
            // Checked here so that a misspelt model stops the launch; deviceFacts() would fall
            // back to the desktop's profile without a word.
            if (!DeviceProfiles::find(out.device)) {
                error = "unknown device '" + out.device + "' (known: " + DeviceProfiles::names() + ")";
                return false;
            }
        } else if (a == "--window") {
            std::string s;
            if (!value(i, a, s)) return false;
            // In 1280x720 the x is at index 4: the first number must stop right there and the
            // second at the end of the text. 800x600x2 fails because its second number stops at
            // the other x, and x600 because its first number is empty.
            auto x = s.find('x');
            int w = 0, h = 0;
            bool ok = x != std::string::npos;
            if (ok) {
                auto [pw, ew] = std::from_chars(s.data(), s.data() + x, w);
                auto [ph, eh] = std::from_chars(s.data() + x + 1, s.data() + s.size(), h);
                ok =
                    ew == std::errc() && eh == std::errc() && pw == s.data() + x && ph == s.data() + s.size();
            }
            // A minus sign does parse as part of a number, so -800x600 is caught by the lower
            // bound here.
            if (!ok || w < 64 || h < 64 || w > 16384 || h > 16384) {
                error = "--window needs WIDTHxHEIGHT in pixels (64 to 16384), not '" + s + "'";
                return false;
            }
            out.windowWidth = w;
            out.windowHeight = h;
        } else if (a == "--fit") {
            std::string s;
            ContentArea::Fit f;
            if (!value(i, a, s)) return false;
            if (!ContentArea::parseFit(s, f)) {
                error = "--fit is 'stretch' or 'one-scale', not '" + s + "'";
                return false;
            }
            out.fit = f;
        } else if (a == "--seed") {
            std::string s;
            if (!value(i, a, s)) return false;
            uint64_t v = 0;
            // Reading into an unsigned type takes no sign and reports overflow, so -1 and
            // 18446744073709551616 are refused. The end check below refuses 12a, where reading
            // stops at the letter.
            auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
            if (ec != std::errc() || p != s.data() + s.size()) {
                error = "--seed needs a whole number, not '" + s + "'";
                return false;
            }
            out.seed = v;
        } else {
            error = "unknown option '" + a + "'";
            return false;
        }
    }
    // Waits until the loop is done because the two options may come in either order.
    if (!out.script.empty() && !out.headless) {
        error = "--script needs --headless";
        return false;
    }
    return true;
}

// The facts a device reports come from its profile; the ones given at launch stand in for what
// the platform would report on that device. The target store is a fact of the build, not of the
// device: a profile's store only stands for the build usually made for that device.
DeviceInfo LaunchOptions::deviceFacts(const std::string& buildVersion,
                                      const std::string& buildTargetStore) const {
    // A model without a profile gets the desktop's.
    DeviceInfo d = DeviceProfiles::find(device).value_or(DeviceProfiles::desktopDefault());
    // With a build version of 1.4, --app-version 2.0 makes the device report 2.0. An empty text
    // counts as not given and leaves 1.4.
    d.appVersion = appVersion.empty() ? buildVersion : appVersion;
    // A build that names no store leaves the profile's in place.
    if (!buildTargetStore.empty()) d.targetStore = buildTargetStore;
    return d;
}

// An option added to parse() needs its own lines here. The device names come from DeviceProfiles,
// as they do in parse()'s error message, so a new profile shows up in both by itself.
std::string LaunchOptions::helpText() {
    return "  --headless            run without a window (virtual clock, software renderer)\n"
           "  --script FILE         with --headless: run the commands in FILE; '-' reads them\n"
           "                        from standard input and answers each with ok / error: ...\n"
           "  --documents DIR       folder for the player's data\n"
           "  --resources DIR       folder of the game's pictures, sounds and data\n"
           "  --seed S              seed of the random numbers (default: the clock's seconds)\n"
           "  --device MODEL        run as this device: " +
           DeviceProfiles::names() +
           "\n"
           "  --app-version TEXT    report TEXT as the app's version (default: the build's)\n"
           "  --notification        start as if from the pending reminder notification\n"
           "  --fullscreen          open the window full screen\n"
           "  --window WxH          open the window at W x H pixels (headless: the screen's size)\n"
           "  --fit MODE            'one-scale' keeps round things round (the desktop's default),\n"
           "                        'stretch' fills the window on each axis (the phones')\n"
           "  --setting KEY=VALUE   override a build setting\n"
           "  --server URL          the match server of online matches (the setting \"server\",\n"
           "                        default ws://127.0.0.1:8080/ws; fortlink-server serves it at /ws)\n"
           "  --version             print the version and exit\n"
           "  --check-data          read every data file of the resources as the game does (the\n"
           "                        boards with the board rules, the frame tables, the settings),\n"
           "                        print each fault as file: where: what; status 1 on any\n"
           "  --help                this text\n";
}

}  // namespace engine
