#pragma once
#include <memory>
#include <type_traits>
#include <utility>

namespace engine {

// Guards the callbacks an object leaves with the platform (event listeners, alert answers,
// network answers, timers). A guarded callback does nothing once its object is gone, so objects
// never have to reach back into the platform from their destructors -- which matters because
// the game's context and the engine runtime are not always torn down in the same order.
// A guarded callback that returns a value returns its default (false: "not handled") when late.
class Lifetime {
public:
    Lifetime() = default;
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;

    template <class F>
    auto guard(F fn) const {
        return [token = std::weak_ptr<const bool>(alive), fn = std::move(fn)](auto&&... args) {
            using R = decltype(fn(std::forward<decltype(args)>(args)...));
            if (token.expired()) {
                if constexpr (std::is_void_v<R>)
                    return;
                else
                    return R{};
            }
            return fn(std::forward<decltype(args)>(args)...);
        };
    }

    // For a callback that must go on working, differently, once the object is gone.
    std::weak_ptr<const bool> token() const { return alive; }

private:
    std::shared_ptr<const bool> alive = std::make_shared<const bool>(true);
};

}  // namespace engine
