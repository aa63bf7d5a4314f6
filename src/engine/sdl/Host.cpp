#include "engine/sdl/Host.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <memory>
#include <unordered_map>

#include "engine/Redact.h"
#include "engine/ScriptRunner.h"
#include "engine/sdl/SdlAssets.h"
#include "engine/sdl/SdlMixer.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/SurfaceTarget.h"
#include "engine/sdl/WindowLook.h"
#ifdef __EMSCRIPTEN__
#include <sstream>

#include "engine/web/MainLoop.h"
#endif

namespace engine::sdl {

namespace {

#ifdef __EMSCRIPTEN__
constexpr bool inPage = true;
#else
constexpr bool inPage = false;
#endif

constexpr int stepMs = 16;
constexpr int maxStepsPerFrame = 4;

uint64_t seedFor(const LaunchOptions& o) {
    // The one read of the wall clock: the default seed is the time in whole seconds.
    return o.seed ? *o.seed : static_cast<uint64_t>(std::time(nullptr));
}

// Maps SDL finger ids to small touch ids 1, 2, ... (0 is the mouse) for as long as they are down.
class Fingers {
public:
    int idFor(SDL_FingerID f) {
        auto it = ids.find(f);
        if (it != ids.end()) return it->second;
        int id = 1;
        for (bool taken = true; taken;) {
            taken = false;
            for (auto& [_, v] : ids)
                if (v == id) {
                    taken = true;
                    ++id;
                    break;
                }
        }
        ids[f] = id;
        return id;
    }
    void release(SDL_FingerID f) { ids.erase(f); }

private:
    std::unordered_map<SDL_FingerID, int> ids;
};

struct WindowParts {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    ~WindowParts() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
    }
};

bool openWindow(const HostConfig& cfg, const ContentArea& content, Log& log, WindowParts& out) {
    int w = content.width, h = content.height;
    SDL_DisplayMode mode;
    if (cfg.options.windowWidth > 0) {
        w = cfg.options.windowWidth;
        h = cfg.options.windowHeight;
    } else if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        // Fit a window of the content's shape into 90% of the desktop.
        double k = std::min({1.0, mode.w * 0.9 / w, mode.h * 0.9 / h});
        w = static_cast<int>(w * k);
        h = static_cast<int>(h * k);
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (cfg.options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    out.window = SDL_CreateWindow(cfg.windowTitle.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w,
                                  h, flags);
    if (!out.window) {
        log.prt(std::string("[host] cannot open a window: ") + SDL_GetError());
        return false;
    }
    if (!cfg.windowIcon.empty()) setWindowIcon(out.window, cfg.windowIcon, log);
    out.renderer = SDL_CreateRenderer(out.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!out.renderer) {
        log.prt(std::string("[host] no hardware renderer (") + SDL_GetError() + "); using the software one");
        if (inPage && (flags & SDL_WINDOW_ALLOW_HIGHDPI)) {
            // A page without WebGL paints the window's surface at its size in CSS pixels into a
            // canvas sized for the screen's density, which leaves the game in its top left corner:
            // the window is made again at one canvas pixel per CSS pixel, stretched by the page.
            SDL_DestroyWindow(out.window);
            out.window = SDL_CreateWindow(cfg.windowTitle.c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, w, h, flags & ~SDL_WINDOW_ALLOW_HIGHDPI);
            if (!out.window) {
                log.prt(std::string("[host] cannot open a window: ") + SDL_GetError());
                return false;
            }
        }
        out.renderer = SDL_CreateRenderer(out.window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!out.renderer) {
        log.prt(std::string("[host] cannot create a renderer: ") + SDL_GetError());
        return false;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(out.renderer, &info) == 0) log.prt(std::string("[host] renderer: ") + info.name);
    return true;
}

// Window point -> content units, through the same fit the renderer draws with (window points,
// not output pixels: the two differ on a high-density screen).
Point toContent(SDL_Window* window, const ContentArea& c, double x, double y) {
    int w = 1, h = 1;
    SDL_GetWindowSize(window, &w, &h);
    ContentArea::Viewport v = c.viewport(w, h);
    return {v.toContentX(x), v.toContentY(y)};
}

// Content units per output pixel, which the game's texts are sized by.
void setContentScale(Runtime& rt, SDL_Renderer* renderer) {
    int pw = rt.content.width, ph = rt.content.height;
    if (renderer) SDL_GetRendererOutputSize(renderer, &pw, &ph);
    ContentArea::Viewport v = rt.content.viewport(pw, ph);
    rt.contentScaleX = 1 / v.scaleX;
    rt.contentScaleY = 1 / v.scaleY;
}

void handleEvent(const SDL_Event& e, Runtime& rt, SDL_Window* window, Fingers& fingers, bool& mouseDown) {
    const ContentArea& c = rt.content;
    switch (e.type) {
        case SDL_QUIT:
            rt.exit();
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            mouseDown = true;
            {
                Point p = toContent(window, c, e.button.x, e.button.y);
                rt.input.touch(TouchPhase::Began, 0, p.x, p.y);
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown) break;
            {
                Point p = toContent(window, c, e.motion.x, e.motion.y);
                rt.input.touch(TouchPhase::Moved, 0, p.x, p.y);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown)
                break;
            mouseDown = false;
            {
                Point p = toContent(window, c, e.button.x, e.button.y);
                rt.input.touch(TouchPhase::Ended, 0, p.x, p.y);
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int id = fingers.idFor(e.tfinger.fingerId);
            int w = 1, h = 1;
            SDL_GetWindowSize(window, &w, &h);
            Point p = toContent(window, c, e.tfinger.x * w, e.tfinger.y * h);
            double x = p.x, y = p.y;
            TouchPhase ph = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                            : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                     : TouchPhase::Moved;
            rt.input.touch(ph, id, x, y);
            if (e.type == SDL_FINGERUP) fingers.release(e.tfinger.fingerId);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (windowKey(window, e.key) || e.key.repeat) break;
            SDL_Keycode k = e.key.keysym.sym;
            std::string name = (k == SDLK_ESCAPE || k == SDLK_AC_BACK) ? "back" : SDL_GetKeyName(k);
            rt.deviceKey({name, e.type == SDL_KEYDOWN ? KeyEvent::Phase::Down : KeyEvent::Phase::Up});
            break;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) rt.suspend();
            // A window that was maximized comes back from the task bar as "maximized" on some
            // desktops, never "restored"; resume() ignores a window that was not suspended.
            else if (e.window.event == SDL_WINDOWEVENT_RESTORED ||
                     e.window.event == SDL_WINDOWEVENT_MAXIMIZED || e.window.event == SDL_WINDOWEVENT_SHOWN)
                rt.resume();
            else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                setContentScale(rt, SDL_GetRenderer(window));
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            rt.suspend();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            rt.resume();
            break;
        case SDL_APP_LOWMEMORY:
            rt.appEvents.emit(AppEvents::Kind::LowMemory);
            break;
        case SDL_APP_TERMINATING:
            rt.exit();
            break;
        default:
            break;
    }
}

// What the window loop carries from one pass to the next.
struct LoopState {
    Fingers fingers;
    bool mouseDown = false;
    Uint64 last = 0;
    Uint64 carried = 0;
    bool idleTimer = true;
    bool wasSuspended = false;
};

// Everything one run in a window stands on, owned in one place on the heap: in the page the
// browser calls each pass after runHost has handed control back to it, so nothing a pass uses
// may live on runHost's stack. Members are destroyed in reverse order: the drawer and runtime
// before the assets, mixer and window they use.
struct Session {
    Session(const HostConfig& cfg, Log& log, StopFn stop) : cfg(cfg), log(log), stop(std::move(stop)) {}
    HostConfig cfg;
    Log& log;
    StopFn stop;
    std::unique_ptr<Files> files;
    WindowParts win;
    std::unique_ptr<SdlAssets> assets;
    std::unique_ptr<SdlMixer> mixer;
    SilentAudioDevice silent;
    std::unique_ptr<Runtime> rt;
    std::unique_ptr<SdlRenderer> drawer;
    LoopState loop;
    double lastPassMs = 0;  // the time the last pass took (updates and drawing), for the page
};

// One pass of the window loop: events, the fixed steps due, one drawing. False once the game
// asked to exit.
bool windowPass(Session& s) {
    Runtime& rt = *s.rt;
    LoopState& l = s.loop;
    if (rt.system.exitRequested()) return false;
    // The game turns the idle timer off so the screen never dims during play.
    if (rt.system.idleTimerOn() != l.idleTimer) {
        l.idleTimer = rt.system.idleTimerOn();
        if (l.idleTimer)
            SDL_EnableScreenSaver();
        else
            SDL_DisableScreenSaver();
    }
    SDL_Event e;
    if (rt.isSuspended()) {
        l.wasSuspended = true;
        return !rt.system.exitRequested();
    }
    if (l.wasSuspended) {
        // Back from suspension: the time away is not game time.
        l.wasSuspended = false;
        l.last = SDL_GetTicks64();
        l.carried = 0;
    }
    const Uint64 started = SDL_GetPerformanceCounter();
    while (SDL_PollEvent(&e)) handleEvent(e, rt, s.win.window, l.fingers, l.mouseDown);
    Uint64 now = SDL_GetTicks64();
    l.carried += now - l.last;
    l.last = now;
    int steps = 0;
    while (l.carried >= stepMs && steps < maxStepsPerFrame) {
        rt.frame(stepMs);
        l.carried -= stepMs;
        ++steps;
    }
    if (steps == maxStepsPerFrame)
        l.carried = std::min<Uint64>(l.carried, stepMs);  // drop time after a stall
    s.drawer->draw(rt.display.stage());
    SDL_RenderPresent(s.drawer->sdl());
    s.lastPassMs =
        double(SDL_GetPerformanceCounter() - started) * 1000 / double(SDL_GetPerformanceFrequency());
    return !rt.system.exitRequested();
}

// The desktop's loop: passes back to back, sleeping out the rest of each step, and waiting for
// events instead of spinning while minimized.
int windowLoop(Session& s) {
    s.loop.last = SDL_GetTicks64();
    while (windowPass(s)) {
        if (s.rt->isSuspended()) {
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, 250))
                handleEvent(e, *s.rt, s.win.window, s.loop.fingers, s.loop.mouseDown);
            continue;
        }
        Uint64 spent = SDL_GetTicks64() - s.loop.last;
        if (s.loop.carried + spent < stepMs) SDL_Delay(static_cast<Uint32>(stepMs - s.loop.carried - spent));
    }
    return 0;
}

// The offscreen and dummy video drivers draw nowhere; they are only wanted when asked for by name.
bool windowCanBeSeen() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    const std::string name = driver;
    if (name != "offscreen" && name != "dummy") return true;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return asked && name == asked;
}

// After the game's teardown every record is saved and every database closed, and all that is
// left is memory, textures, the window and the audio device, whose thread SDL waits for while it
// plays out its last buffers (most of a quit). The process ends here instead, with its output
// flushed. A leak-checking build runs the whole teardown, so leaks stay visible.
#if defined(__SANITIZE_ADDRESS__)
#define FORTLINK_FULL_TEARDOWN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FORTLINK_FULL_TEARDOWN 1
#endif
#endif
void endProcess(int code) {
#if defined(FORTLINK_FULL_TEARDOWN) || defined(__EMSCRIPTEN__)
    (void)code;
#else
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(code);
#endif
}

void shutDownSdl() {
    Mix_Quit();
    IMG_Quit();
    if (TTF_WasInit()) TTF_Quit();
    SDL_Quit();
}

// Builds what the run stands on (files, window, assets, audio, runtime) and starts the game;
// false when there is no window to play in.
bool openSession(Session& s, const StartFn& start) {
    const LaunchOptions& o = s.cfg.options;
    s.files = std::make_unique<Files>(
        o.resources.empty() ? s.cfg.defaultResources : std::filesystem::path(o.resources),
        o.documents.empty() ? Files::defaultDocumentsDir() : std::filesystem::path(o.documents));
    if (!s.files->ensureDocumentsDir())
        s.log.prt("[host] cannot create the documents folder " + s.files->documentsDir().string());
    DeviceInfo device = o.deviceFacts(s.cfg.appVersion, s.cfg.targetStore);
    const ContentArea::Fit fit = o.fit.value_or(ContentArea::defaultFit(device));
    ContentArea content = ContentArea::forDevice(device);

    // The area is chosen once, for the screen as it opens (a full-screen window has the
    // desktop's shape); later resizes keep it and fit it with the same rule.
    double scaleFactor = 1;
    int screenW = o.windowWidth > 0 ? o.windowWidth : content.width;
    int screenH = o.windowWidth > 0 ? o.windowHeight : content.height;
    if (!o.headless) {
        if (!openWindow(s.cfg, content, s.log, s.win)) return false;
        SDL_GetRendererOutputSize(s.win.renderer, &screenW, &screenH);
        // A phone held upright shows the page's rotate card; the game is laid out for the
        // landscape screen it will be played on.
        if (inPage && screenH > screenW) std::swap(screenW, screenH);
    }
    content = ContentArea::forWindow(device, screenW, screenH, fit);
    if (!o.headless)
        scaleFactor = std::min(double(screenW) / content.width, double(screenH) / content.height);
    s.assets = std::make_unique<SdlAssets>(*s.files, s.log, content, scaleFactor);
    for (const auto& [name, file] : s.cfg.fonts) s.assets->mapFont(name, file);
    s.mixer = std::make_unique<SdlMixer>(s.log);
    AudioDevice& audioDevice = s.mixer->open() ? static_cast<AudioDevice&>(*s.mixer) : s.silent;

    s.rt = std::make_unique<Runtime>(s.log, *s.files, *s.assets, audioDevice,
                                     Runtime::Config{device, seedFor(o)}, content);
    Runtime& rt = *s.rt;
    if (!o.headless) {
        setContentScale(rt, s.win.renderer);
        // The addresses opened are settings (store pages, the game's pages) and are never logged whole.
        rt.system.setOpener([&log = s.log](const std::string& url) {
            if (SDL_OpenURL(url.c_str()) != 0)
                log.prt("[host] cannot open " + redacted(url) + ": " + SDL_GetError());
        });
        s.drawer = std::make_unique<SdlRenderer>(s.win.renderer, *s.assets, content);
    }
#ifdef __EMSCRIPTEN__
    rt.system.setDownloader([](const std::string& name, const std::string& content) {
        return web::offerDownload(name, content);
    });
#endif
    start(rt);
    rt.appEvents.emit(AppEvents::Kind::Start);
    rt.settle();
    s.loop.last = SDL_GetTicks64();
    return true;
}

// The runtime's exit (exit events, scenes shut down), then the game's own teardown while the
// runtime is still there.
void closeSession(Session& s) {
    s.rt->exit();
    if (s.stop) s.stop(*s.rt);
}

int runScript(Session& s) {
    const LaunchOptions& o = s.cfg.options;
    const ContentArea& content = s.rt->content;
    SurfaceTarget screen(*s.assets, content, o.windowWidth > 0 ? o.windowWidth : content.width,
                         o.windowWidth > 0 ? o.windowHeight : content.height);
    ScriptRunner runner(*s.rt, [&](const std::string& file, std::string& error) {
        return screen.screenshot(s.rt->display.stage(), file, error);
    });
    if (o.script == "-") return runner.runProtocol(std::cin, std::cout);
    if (!o.script.empty()) return runner.runFile(o.script, std::cout, std::cerr);
    return 0;
}

#ifdef __EMSCRIPTEN__
// The session as the page runs it (engine/web/MainLoop.h), and what the page's script may ask of
// it (engine/web/Page.h).
class SessionInPage : public web::PageGame, public web::PageHost {
public:
    SessionInPage(std::unique_ptr<Session> s, StartFn start) : s(std::move(s)), start(std::move(start)) {}

    bool open() override {
        if (!openSession(*s, start)) return false;
        runner = std::make_unique<ScriptRunner>(
            *s->rt, [this](const std::string& file, std::string& error) { return shot(file, error); });
        return true;
    }
    web::PageHost& host() override { return *this; }
    void holdScenesWhile(std::function<bool()> pending) override {
        s->rt->scenes.holdWhile(std::move(pending));
    }
    bool pass() override {
        if (!s->rt->isSuspended()) s->mixer->startArrivedMusic();
        return windowPass(*s);
    }
    void close() override {
        // The session (and SDL after it) ends in the desktop's order.
        runner.reset();
        if (s->rt) closeSession(*s);
        s.reset();
        shutDownSdl();
    }

    std::string command(const std::string& line) override {
        std::ostringstream out;
        std::string error;
        const bool ok = runner->execute(line, out, error);
        return ok ? out.str() : "error: " + error;
    }
    Point pagePoint(double x, double y) const override {
        // The window's size is the canvas's in CSS pixels, which is what the page speaks in.
        int w = 1, h = 1;
        SDL_GetWindowSize(s->win.window, &w, &h);
        ContentArea::Viewport v = s->rt->content.viewport(w, h);
        return {v.offsetX + x * v.scaleX, v.offsetY + y * v.scaleY};
    }
    void setHidden(bool hidden) override {
        if (hidden)
            s->rt->suspend();
        else
            s->rt->resume();
    }
    void back() override {
        s->rt->deviceKey({"back", KeyEvent::Phase::Down});
        s->rt->deviceKey({"back", KeyEvent::Phase::Up});
    }
    double lastPassMs() const override { return s->lastPassMs; }

private:
    bool shot(const std::string& file, std::string& error) {
        int w = 1, h = 1;
        SDL_GetRendererOutputSize(s->win.renderer, &w, &h);
        SurfaceTarget screen(*s->assets, s->rt->content, w, h);
        return screen.screenshot(s->rt->display.stage(), file, error);
    }
    std::unique_ptr<Session> s;
    StartFn start;
    std::unique_ptr<ScriptRunner> runner;
};
#endif

}  // namespace

int runHost(const HostConfig& cfg, Log& log, const StartFn& start, const StopFn& stop) {
    const LaunchOptions& o = cfg.options;
    if (o.headless) {
        // Measured: the default offscreen driver picks an EGL path that is slow to create and to
        // present; the dummy driver with the software renderer is what headless needs.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("SDL_RENDER_DRIVER", "software", 1);
    }
    Uint32 subsystems = o.headless ? SDL_INIT_EVENTS : (SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (SDL_Init(subsystems) != 0) {
        std::cerr << "fortlink: cannot start SDL: " << SDL_GetError() << "\n";
        return 1;
    }
    if (!o.headless && !windowCanBeSeen()) {
        // Without a display SDL quietly falls back to an invisible window, and the game would run
        // where nobody can see or stop it.
        std::cerr << "fortlink: no display to open a window on (is DISPLAY or WAYLAND_DISPLAY set?); "
                     "use --headless --script FILE to run without one\n";
        SDL_Quit();
        return 1;
    }
    auto session = std::make_unique<Session>(cfg, log, stop);
#ifdef __EMSCRIPTEN__
    if (!o.headless) {
        std::string documents = o.documents.empty() ? Files::defaultDocumentsDir().string() : o.documents;
        web::runInPage(std::make_unique<SessionInPage>(std::move(session), start), documents);
    }
#endif
    if (!openSession(*session, start)) {
        session.reset();
        SDL_Quit();
        return 1;
    }
    const int code = o.headless ? runScript(*session) : windowLoop(*session);
    closeSession(*session);
    endProcess(code);
    session.reset();
    shutDownSdl();
    return code;
}

}  // namespace engine::sdl
