#include "engine/sdl/Host.h"

#include <SDL.h>
#include <SDL_image.h>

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

namespace engine::sdl {

namespace {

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
        for (bool taken = true; taken; ) {
            taken = false;
            for (auto& [_, v] : ids)
                if (v == id) { taken = true; ++id; break; }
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
    out.window = SDL_CreateWindow(cfg.windowTitle.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!out.window) {
        log.prt(std::string("[host] cannot open a window: ") + SDL_GetError());
        return false;
    }
    if (!cfg.windowIcon.empty()) setWindowIcon(out.window, cfg.windowIcon, log);
    out.renderer = SDL_CreateRenderer(out.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!out.renderer) {
        log.prt(std::string("[host] no hardware renderer (") + SDL_GetError() + "); using the software one");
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
        case SDL_QUIT: rt.exit(); break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            mouseDown = true;
            { Point p = toContent(window, c, e.button.x, e.button.y); rt.input.touch(TouchPhase::Began, 0, p.x, p.y); }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown) break;
            { Point p = toContent(window, c, e.motion.x, e.motion.y); rt.input.touch(TouchPhase::Moved, 0, p.x, p.y); }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown) break;
            mouseDown = false;
            { Point p = toContent(window, c, e.button.x, e.button.y); rt.input.touch(TouchPhase::Ended, 0, p.x, p.y); }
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
                            : e.type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved;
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
            else if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_MAXIMIZED ||
                     e.window.event == SDL_WINDOWEVENT_SHOWN)
                rt.resume();
            else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                setContentScale(rt, SDL_GetRenderer(window));
            break;
        case SDL_APP_WILLENTERBACKGROUND: rt.suspend(); break;
        case SDL_APP_DIDENTERFOREGROUND: rt.resume(); break;
        case SDL_APP_LOWMEMORY: rt.appEvents.emit(AppEvents::Kind::LowMemory); break;
        case SDL_APP_TERMINATING: rt.exit(); break;
        default: break;
    }
}

int windowLoop(Runtime& rt, SDL_Window* window, SdlRenderer& drawer) {
    Fingers fingers;
    bool mouseDown = false;
    Uint64 last = SDL_GetTicks64();
    Uint64 carried = 0;
    bool idleTimer = true;
    while (!rt.system.exitRequested()) {
        // The game turns the idle timer off so the screen never dims during play.
        if (rt.system.idleTimerOn() != idleTimer) {
            idleTimer = rt.system.idleTimerOn();
            if (idleTimer) SDL_EnableScreenSaver();
            else SDL_DisableScreenSaver();
        }
        SDL_Event e;
        if (rt.isSuspended()) {
            // Minimized: nothing runs, so wait for the window to come back instead of spinning.
            if (SDL_WaitEventTimeout(&e, 250)) handleEvent(e, rt, window, fingers, mouseDown);
            last = SDL_GetTicks64();
            carried = 0;
            continue;
        }
        while (SDL_PollEvent(&e)) handleEvent(e, rt, window, fingers, mouseDown);
        Uint64 now = SDL_GetTicks64();
        carried += now - last;
        last = now;
        int steps = 0;
        while (carried >= stepMs && steps < maxStepsPerFrame) {
            rt.frame(stepMs);
            carried -= stepMs;
            ++steps;
        }
        if (steps == maxStepsPerFrame) carried = std::min<Uint64>(carried, stepMs);  // drop time after a stall
        drawer.draw(rt.display.stage());
        SDL_RenderPresent(drawer.sdl());
        Uint64 spent = SDL_GetTicks64() - last;
        if (carried + spent < stepMs) SDL_Delay(static_cast<Uint32>(stepMs - carried - spent));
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
    int code = 0;
    {
        Files files(o.resources.empty() ? cfg.defaultResources : std::filesystem::path(o.resources),
                    o.documents.empty() ? Files::defaultDocumentsDir() : std::filesystem::path(o.documents));
        if (!files.ensureDocumentsDir()) log.prt("[host] cannot create the documents folder " + files.documentsDir().string());
        DeviceInfo device = o.deviceFacts(cfg.appVersion, cfg.targetStore);
        const ContentArea::Fit fit = o.fit.value_or(ContentArea::defaultFit(device));
        ContentArea content = ContentArea::forDevice(device);

        // The area is chosen once, for the screen as it opens (a full-screen window has the
        // desktop's shape); later resizes keep it and fit it with the same rule.
        WindowParts win;
        double scaleFactor = 1;
        int screenW = o.windowWidth > 0 ? o.windowWidth : content.width;
        int screenH = o.windowWidth > 0 ? o.windowHeight : content.height;
        if (!o.headless) {
            if (!openWindow(cfg, content, log, win)) {
                SDL_Quit();
                return 1;
            }
            SDL_GetRendererOutputSize(win.renderer, &screenW, &screenH);
        }
        content = ContentArea::forWindow(device, screenW, screenH, fit);
        if (!o.headless) scaleFactor = std::min(double(screenW) / content.width, double(screenH) / content.height);
        SdlAssets assets(files, log, content, scaleFactor);
        for (const auto& [name, file] : cfg.fonts) assets.mapFont(name, file);
        SdlMixer mixer(log);
        SilentAudioDevice silent;
        AudioDevice& audioDevice = mixer.open() ? static_cast<AudioDevice&>(mixer) : silent;

        Runtime rt(log, files, assets, audioDevice, {device, seedFor(o)}, content);
        if (!o.headless) setContentScale(rt, win.renderer);
        // The addresses opened are settings (store pages, the game's pages) and are never logged whole.
        if (!o.headless) rt.system.setOpener([&log](const std::string& url) {
            if (SDL_OpenURL(url.c_str()) != 0)
                log.prt("[host] cannot open " + redacted(url) + ": " + SDL_GetError());
        });
        start(rt);
        rt.appEvents.emit(AppEvents::Kind::Start);
        rt.settle();

        if (o.headless) {
            SurfaceTarget screen(assets, content, screenW, screenH);
            ScriptRunner runner(rt, [&](const std::string& file, std::string& error) {
                return screen.screenshot(rt.display.stage(), file, error);
            });
            if (o.script == "-") code = runner.runProtocol(std::cin, std::cout);
            else if (!o.script.empty()) code = runner.runFile(o.script, std::cout, std::cerr);
        } else {
            SdlRenderer drawer(win.renderer, assets, content);
            code = windowLoop(rt, win.window, drawer);
        }
        rt.exit();
        if (stop) stop(rt);
    }
    Mix_Quit();
    IMG_Quit();
    if (TTF_WasInit()) TTF_Quit();
    SDL_Quit();
    return code;
}

}  // namespace engine::sdl
