/*
 * Compares the running version with the one in a lookup answer and turns the difference into a
 * repeated alert, a reminder or just a log line. check() sends the request; onLookupAnswer runs
 * later and picks startForcedUpgrade or waitForBackground. Both put the chosen page in storePage
 * before their callbacks need it. The listener and alert ids are 0 while nothing is registered,
 * which keeps repeated calls from adding duplicates. PlistReader serves the fallback source of the
 * running version.
 */
#include "services/VersionControl.h"

#include <cctype>
#include <charconv>
#include <nlohmann/json.hpp>

namespace services {

namespace {

const char* prefix = "[VersionControl]: ";

// Text from the network goes into a log line: keep it on one line and short.
std::string printable(const std::string& text) {
    // The cut is made at 40 bytes, then each unprintable byte becomes '?'. The loop uses unsigned
    // char because std::isprint is undefined for negative values.
    std::string out;
    for (unsigned char c : text.substr(0, 40)) out += std::isprint(c) ? static_cast<char>(c) : '?';
    return out;
}

// Reads one piece of a version. Outer spaces are ignored, so " 12 " gives 12; "", "3b", "-1" and a
// number too large for int give nothing.
std::optional<int> wholeNumber(const std::string& piece) {
    size_t b = 0, e = piece.size();
    while (b < e && std::isspace(static_cast<unsigned char>(piece[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(piece[e - 1]))) --e;
    if (b == e) return std::nullopt;
    int value = 0;
    auto [end, ec] = std::from_chars(piece.data() + b, piece.data() + e, value);
    // from_chars stops quietly at the first character it cannot use, so the end test is what
    // refuses "3b"; ec covers missing digits and overflow.
    if (ec != std::errc() || end != piece.data() + e || value < 0) return std::nullopt;
    return value;
}

// A small forward reader over the tags of a property list: enough of XML for the one rule we
// need (declarations, comments and doctype are stepped over; attributes are not looked at).
class PlistReader {
public:
    struct Tag {
        std::string name;
        bool closing = false;
        bool selfClosing = false;
        size_t textStart = 0;  // first character after the tag
        size_t begin = 0;      // position of its '<'
    };
    // Keeps a reference, so the document must outlive the reader.
    explicit PlistReader(const std::string& xml) : xml(xml) {}

    // Moves forward only, so callers take tags in document order. Gives nothing at the end of the
    // text or when a construct is left unterminated.
    std::optional<Tag> next() {
        while (true) {
            size_t lt = xml.find('<', pos);
            if (lt == std::string::npos) return std::nullopt;
            // Must be tested before "<!": a comment starts with the same two characters and may
            // hold a '>' that would end the skip too soon.
            if (xml.compare(lt, 4, "<!--") == 0) {
                if (!skipPast(lt, "-->")) return std::nullopt;
            } else if (xml.compare(lt, 2, "<?") == 0) {
                if (!skipPast(lt, "?>")) return std::nullopt;
            } else if (xml.compare(lt, 2, "<!") == 0) {
                if (!skipPast(lt, ">")) return std::nullopt;
            } else {
                return readTag(lt);
            }
        }
    }
    // Cuts out the raw characters, entities undecoded. Both tags must come from this reader, the
    // closing one later, or the length would wrap around.
    std::string text(const Tag& open, const Tag& close) const {
        return xml.substr(open.textStart, close.begin - open.textStart);
    }

private:
    bool skipPast(size_t from, const char* end) {
        size_t at = xml.find(end, from);
        if (at == std::string::npos) return false;
        pos = at + std::char_traits<char>::length(end);
        return true;
    }
    std::optional<Tag> readTag(size_t lt) {
        size_t gt = lt + 1;
        char quote = 0;
        // A '>' inside a quoted attribute value does not end the tag, and a quote is closed only
        // by the character that opened it.
        for (; gt < xml.size(); ++gt) {
            char c = xml[gt];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                break;
            }
        }
        if (gt >= xml.size()) return std::nullopt;
        Tag t;
        t.begin = lt;
        t.textStart = gt + 1;
        size_t i = lt + 1;
        if (xml[i] == '/') {
            t.closing = true;
            ++i;
        }
        t.selfClosing = !t.closing && xml[gt - 1] == '/';
        while (i < gt && !std::isspace(static_cast<unsigned char>(xml[i])) && xml[i] != '/')
            t.name += xml[i++];
        pos = gt + 1;
        return t;
    }

    const std::string& xml;
    size_t pos = 0;
};

bool isContainer(const std::string& name) { return name == "dict" || name == "array"; }

// Steps over a dictionary or array value whole, nested ones included.
bool skipContainer(PlistReader& r) {
    // The caller has already read the opening tag, hence 1. Dictionaries and arrays share the
    // counter: an array holding one dictionary goes 1, 2, 1, 0.
    int depth = 1;
    while (depth > 0) {
        auto t = r.next();
        if (!t) return false;
        if (!isContainer(t->name) || t->selfClosing) continue;
        depth += t->closing ? -1 : 1;
    }
    return true;
}

}  // namespace

VersionControl::VersionControl(Platform platform, Config config) : p(platform), config(std::move(config)) {}

void VersionControl::check(const std::string& storeAppId,
                           const std::optional<engine::Notification>& launchNotification) {
    if (!config.isIOS) {
        p.log.prt(std::string(prefix) + "Just for iOS.");
        return;
    }
    // A reminder that started the game opens its page and ends the check, so no lookup is sent. A
    // notification without a "url" lets the check go on.
    if (launchNotification && onNotification(*launchNotification)) return;
    auto running = runningVersion();
    if (!running) return;
    if (config.lookupUrl.empty()) {
        p.log.prt(std::string(prefix) + "No lookup service configured; the update check is skipped.");
        return;
    }
    if (!engine::HttpRequest::isAllowedAddress(config.lookupUrl)) {
        p.log.prt(std::string(prefix) +
                  "The lookup address is refused: https only (plain http to this machine).");
        return;
    }
    // The answer comes after this call has returned, so the callback carries its own copy of the
    // text.
    std::string version = *running;
    // The lookup service reads the app id from the address's query, whatever the method.
    const char* joiner = config.lookupUrl.find('?') == std::string::npos ? "?" : "&";
    std::string address = config.lookupUrl + joiner + "id=" + engine::HttpRequest::formEncode(storeAppId);
    p.http.send("POST", address, "", "",
                lifetime.guard(
                    [this, version](const engine::HttpRequest::Response& r) { onLookupAnswer(version, r); }));
}

std::optional<std::string> VersionControl::runningVersion() const {
    if (!config.appVersion.empty()) return config.appVersion;
    if (!config.isIOS) return std::nullopt;
    auto plist = engine::Files::readAll(p.files.resourcePath("Info.plist"));
    if (!plist) return std::nullopt;
    return bundleVersionFromPlist(*plist);
}

void VersionControl::onLookupAnswer(const std::string& running, const engine::HttpRequest::Response& r) {
    if (r.isError) return;
    // With exceptions switched off, malformed JSON gives a discarded value instead of throwing.
    // Any unusable answer ends this method silently and the game carries on.
    auto doc = nlohmann::json::parse(r.body, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return;
    auto results = doc.find("results");
    if (results == doc.end() || !results->is_array() || results->empty()) return;
    const auto& first = (*results)[0];
    if (!first.is_object()) return;
    std::string storeText;
    if (auto v = first.find("version"); v != first.end() && v->is_string()) storeText = v->get<std::string>();

    Version mine = parseVersion(running);
    Version store = parseVersion(storeText);
    if (mine.empty() || store.empty()) return;

    // An answer may name any address; only an https page of the store is opened, anything else
    // falls back to the page the build configured.
    std::string page = config.makerStorePage;
    if (auto u = first.find("trackViewUrl");
        u != first.end() && u->is_string() && engine::HttpRequest::isHttpsAddress(u->get<std::string>()))
        page = u->get<std::string>();

    static const char* parts[] = {"Major", "Minor", "Revision"};
    // The first differing part decides: 1.9.3 against 2.0.0 forces the upgrade, 1.4.2 against
    // 1.4.5 leaves a reminder, and 2.0.0 against 1.9.9 only logs a downgrade. Equal versions log
    // nothing. Indexing relies on parseVersion padding to three parts.
    for (int i = 0; i < 3; ++i) {
        if (mine[i] == store[i]) continue;
        bool upgrade = store[i] > mine[i];
        if (upgrade && i == 0)
            startForcedUpgrade(page);
        else if (upgrade)
            waitForBackground(page);
        p.log.prt(std::string(prefix) + "[" + printable(running) + "][" + printable(storeText) + "] " +
                  parts[i] + (upgrade ? " Upgrade!" : " Downgrade?"));
        return;
    }
}

// The resume listener is added once and stays, so pressing OK removes the alert only until the
// next return to the foreground.
void VersionControl::startForcedUpgrade(const std::string& page) {
    storePage = page;
    showUpgradeAlert();
    if (!resumeListener)
        resumeListener = p.events.add(lifetime.guard([this](engine::AppEvents::Kind k) {
            if (k == engine::AppEvents::Kind::Resume) showUpgradeAlert();
        }));
}

// One upgrade alert at a time: a return to the foreground while it is still up adds no second
// copy behind it.
void VersionControl::showUpgradeAlert() {
    if (upgradeAlert) return;
    upgradeAlert = p.alerts.show("Upgrade", "There's a major upgrade, you must upgrade now!", {"OK"},
                                 lifetime.guard([this](int) {
                                     // Cleared before the page opens; otherwise the next resume
                                     // would take the alert as still up and show none.
                                     upgradeAlert = 0;
                                     openStorePage(storePage);
                                 }));
}

// A further call only replaces the page, since the waiting listener leads to scheduleReminder,
// which reads storePage when it runs.
void VersionControl::waitForBackground(const std::string& page) {
    storePage = page;
    if (suspendListener) return;
    // On a phone the game always passes through the background before it ends; a desktop window
    // can be closed without ever being minimised, and that, too, is leaving the game.
    suspendListener = p.events.add(lifetime.guard([this](engine::AppEvents::Kind k) {
        if (k == engine::AppEvents::Kind::Suspend || k == engine::AppEvents::Kind::Exit) scheduleReminder();
    }));
}

void VersionControl::scheduleReminder() {
    // Removing the listener first makes this a one-time step: Suspend followed by Exit schedules
    // one reminder, not two.
    p.events.remove(suspendListener);
    suspendListener = 0;
    if (!notificationListener)
        notificationListener = p.notifications.addListener(
            lifetime.guard([this](const engine::Notification& n) { return onNotification(n); }));
    p.notifications.cancelAll();
    engine::Notification n;
    n.alert = "There's a minor upgrade, you can upgrade now!";
    n.badge = 1;
    // This entry is how onNotification recognises a reminder, whether it arrives through the
    // listener or through check() at launch.
    n.custom["url"] = storePage;
    p.notifications.schedule(1, n);
}

// When called from check() there may be no listener to remove. Resetting the id lets a later
// scheduleReminder register again, and the badge it set to 1 is cleared.
bool VersionControl::onNotification(const engine::Notification& n) {
    auto url = n.custom.find("url");
    if (url == n.custom.end()) return false;
    if (notificationListener) p.notifications.removeListener(notificationListener);
    notificationListener = 0;
    p.notifications.cancelAll();
    p.notifications.setBadge(0);
    openStorePage(url->second);
    return true;
}

// The stored notification file and the lookup answer are both outside input: only https pages
// are opened, through the platform's opener (never a shell).
void VersionControl::openStorePage(const std::string& page) {
    // Tested here as well because a notification's url arrives without passing onLookupAnswer. If
    // neither address is https, nothing opens.
    if (engine::HttpRequest::isHttpsAddress(page))
        p.system.openURL(page);
    else if (engine::HttpRequest::isHttpsAddress(config.makerStorePage))
        p.system.openURL(config.makerStorePage);
}

// Splits at the dots and pads with zeros: "1.4" gives 1, 4, 0. Pieces that wholeNumber refuses are
// left out; text with no number at all gives an empty result, which callers must check before
// indexing.
VersionControl::Version VersionControl::parseVersion(const std::string& text) {
    Version v;
    size_t start = 0;
    while (start <= text.size()) {
        size_t dot = text.find('.', start);
        if (dot == std::string::npos) dot = text.size();
        if (auto n = wholeNumber(text.substr(start, dot - start))) v.push_back(*n);
        start = dot + 1;
    }
    if (v.empty()) return v;
    while (v.size() < 3) v.push_back(0);
    return v;
}

// Looks at the top-level dictionary only, taking keys and values in pairs; the first
// "CFBundleVersion" with a plain value wins. Unexpected nesting gives nothing rather than a guess.
std::optional<std::string> VersionControl::bundleVersionFromPlist(const std::string& xml) {
    PlistReader r(xml);
    std::optional<PlistReader::Tag> t;
    while ((t = r.next()) && !(t->name == "plist" && !t->closing && !t->selfClosing)) {
    }
    if (!t) return std::nullopt;
    auto root = r.next();
    if (!root || root->name != "dict" || root->closing || root->selfClosing) return std::nullopt;
    while (auto key = r.next()) {
        if (key->closing) return std::nullopt;  // end of the dictionary (or broken nesting)
        if (key->name != "key" || key->selfClosing) continue;
        auto keyEnd = r.next();
        if (!keyEnd || !keyEnd->closing) return std::nullopt;
        std::string name = r.text(*key, *keyEnd);
        auto value = r.next();
        if (!value || value->closing) return std::nullopt;
        // A value such as an empty true element has no end tag; reading one here would swallow the
        // next key.
        if (value->selfClosing) continue;
        // Skipped whole, so a "CFBundleVersion" nested inside another value is not mistaken for
        // the bundle's own.
        if (isContainer(value->name)) {
            if (!skipContainer(r)) return std::nullopt;
            continue;
        }
        auto valueEnd = r.next();
        if (!valueEnd || !valueEnd->closing) return std::nullopt;
        if (name == "CFBundleVersion") return r.text(*value, *valueEnd);
    }
    return std::nullopt;
}

}  // namespace services
