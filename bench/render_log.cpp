/*
 * Captures the SDL renderer calls a program makes between start() and stop(), and can issue them
 * again later without the code that produced them. The linker sends each wrapped SDL call to a
 * forwarding function here, which appends a Call to one shared log while the recording flag is set
 * and then passes the call on to SDL. stop() hands that log to the caller, and replay() walks it
 * in order. The flag and the log are plain globals without a lock, so recording and drawing belong
 * on one thread.
 */
#include "bench/render_log.h"

#include <utility>

// The real functions, reached through the linker's --wrap names.
extern "C" {
// C linkage carries no parameter types, so the linker cannot notice a mismatch: each declaration
// here has to agree with SDL's own signature by hand.
int __real_SDL_SetRenderDrawColor(SDL_Renderer* renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a);
int __real_SDL_RenderClear(SDL_Renderer* renderer);
int __real_SDL_RenderCopy(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source,
                          const SDL_Rect* dest);
int __real_SDL_RenderCopyEx(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source,
                            const SDL_Rect* dest, double angle, const SDL_Point* center,
                            SDL_RendererFlip flip);
int __real_SDL_RenderFillRect(SDL_Renderer* renderer, const SDL_Rect* rect);
int __real_SDL_RenderDrawRect(SDL_Renderer* renderer, const SDL_Rect* rect);
int __real_SDL_RenderDrawPoint(SDL_Renderer* renderer, int x, int y);
int __real_SDL_RenderDrawPoints(SDL_Renderer* renderer, const SDL_Point* points, int count);
int __real_SDL_RenderDrawLine(SDL_Renderer* renderer, int x1, int y1, int x2, int y2);
void __real_SDL_RenderPresent(SDL_Renderer* renderer);
int __real_SDL_SetRenderTarget(SDL_Renderer* renderer, SDL_Texture* texture);
}

namespace {

// Tested by every forwarding function; only start() and stop() change it.
bool recording = false;
RenderLog::Log current;

// The returned reference points into a vector and is valid only until the next add(), which may
// move the calls to new storage.
RenderLog::Call& add(RenderLog::Call::Kind kind) {
    current.calls.emplace_back();
    current.calls.back().kind = kind;
    return current.calls.back();
}

// Angle, centre, flip and point lists live in a second vector, and the call keeps only an index
// into it. The index is taken before the vector grows, so it names the new entry: the first extra
// gets 0, the next 1. An index, unlike a pointer, survives reallocation and the move out of
// stop().
RenderLog::Extra& add_extra(RenderLog::Call& call) {
    call.extra = static_cast<Uint32>(current.extras.size());
    current.extras.emplace_back();
    return current.extras.back();
}

// Copies the rectangle, since the caller's may be gone by the time of the replay. The flag keeps a
// null pointer, which SDL takes as the whole texture or target, apart from a rectangle of zeros.
void keep_rect(const SDL_Rect* rect, bool& has, SDL_Rect& kept) {
    has = rect != nullptr;
    if (rect) {
        kept = *rect;
    }
}

}  // namespace

namespace RenderLog {

std::size_t Log::count(Call::Kind kind) const {
    std::size_t n = 0;
    for (const Call& c : calls) {
        n += c.kind == kind ? 1 : 0;
    }
    return n;
}

// Counts calls, not pixels or points: one Points call with 50 points adds 1. Clear is left out
// along with the state changes and the present.
std::size_t Log::drawing_operations() const {
    std::size_t n = 0;
    for (const Call& c : calls) {
        switch (c.kind) {
            case Call::Kind::Copy:
            case Call::Kind::CopyEx:
            case Call::Kind::FillRect:
            case Call::Kind::DrawRect:
            case Call::Kind::Point:
            case Call::Kind::Points:
            case Call::Kind::Line:
                ++n;
                break;
            case Call::Kind::Color:
            case Call::Kind::Clear:
            case Call::Kind::Present:
            case Call::Kind::Target:
                break;
        }
    }
    return n;
}

// Starts from an empty log, so a recording that was never stopped is dropped.
void start() {
    current = Log{};
    recording = true;
}

// Moves the log out and leaves an empty one behind; without a start() before it, the result is an
// empty log.
Log stop() {
    recording = false;
    return std::exchange(current, Log{});
}

// The SDL calls below pass through the forwarding functions too, so a replay during a recording
// would itself be recorded. Textures are kept as bare pointers: they must still exist and belong
// to this renderer. State set by calls that are not logged, such as a blend mode, is whatever it
// is at replay time.
void replay(SDL_Renderer* renderer, const Log& recorded) {
    for (const Call& c : recorded.calls) {
        const SDL_Rect* source = c.has_source ? &c.source : nullptr;
        const SDL_Rect* dest = c.has_dest ? &c.dest : nullptr;
        switch (c.kind) {
            case Call::Kind::Color:
                SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
                break;
            case Call::Kind::Clear:
                SDL_RenderClear(renderer);
                break;
            case Call::Kind::Copy:
                SDL_RenderCopy(renderer, c.texture, source, dest);
                break;
            case Call::Kind::CopyEx: {
                const Extra& e = recorded.extras[c.extra];
                SDL_RenderCopyEx(renderer, c.texture, source, dest, e.angle,
                                 e.has_center ? &e.center : nullptr, e.flip);
                break;
            }
            case Call::Kind::FillRect:
                SDL_RenderFillRect(renderer, dest);
                break;
            case Call::Kind::DrawRect:
                SDL_RenderDrawRect(renderer, dest);
                break;
            case Call::Kind::Point:
                // Points and lines carry their coordinates in dest and are read from it directly,
                // without has_dest.
                SDL_RenderDrawPoint(renderer, c.dest.x, c.dest.y);
                break;
            case Call::Kind::Points: {
                const Extra& e = recorded.extras[c.extra];
                SDL_RenderDrawPoints(renderer, e.points.data(), static_cast<int>(e.points.size()));
                break;
            }
            case Call::Kind::Line:
                SDL_RenderDrawLine(renderer, c.dest.x, c.dest.y, c.dest.w, c.dest.h);
                break;
            case Call::Kind::Present:
                SDL_RenderPresent(renderer);
                break;
            case Call::Kind::Target:
                // A null texture goes back to the default target, just as in the recorded call.
                SDL_SetRenderTarget(renderer, c.texture);
                break;
        }
    }
}

}  // namespace RenderLog

// The recording itself, kept out of line so that the forwarding functions stay a test and a
// jump when nothing is recorded.
namespace {

__attribute__((noinline, cold)) void record_color(Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
    RenderLog::Call& c = add(RenderLog::Call::Kind::Color);
    c.r = r;
    c.g = g;
    c.b = b;
    c.a = a;
}

__attribute__((noinline, cold)) void record_copy(RenderLog::Call::Kind kind, SDL_Texture* texture,
                                                 const SDL_Rect* source, const SDL_Rect* dest) {
    RenderLog::Call& c = add(kind);
    c.texture = texture;
    keep_rect(source, c.has_source, c.source);
    keep_rect(dest, c.has_dest, c.dest);
}

__attribute__((noinline, cold)) void record_copy_ex(SDL_Texture* texture, const SDL_Rect* source,
                                                    const SDL_Rect* dest, double angle,
                                                    const SDL_Point* center,
                                                    SDL_RendererFlip flip) {
    // The copy has to be added first, so that calls.back() is this call and not the one before it.
    record_copy(RenderLog::Call::Kind::CopyEx, texture, source, dest);
    RenderLog::Extra& e = add_extra(current.calls.back());
    e.angle = angle;
    e.has_center = center != nullptr;
    if (center) {
        e.center = *center;
    }
    e.flip = flip;
}

__attribute__((noinline, cold)) void record_rect(RenderLog::Call::Kind kind, const SDL_Rect* rect) {
    RenderLog::Call& c = add(kind);
    keep_rect(rect, c.has_dest, c.dest);
}

__attribute__((noinline, cold)) void record_line(RenderLog::Call::Kind kind, int x1, int y1, int x2,
                                                 int y2) {
    // The rectangle serves as four plain integers: a line from (2, 3) to (10, 7) is stored as x 2,
    // y 3, w 10, h 7, so w and h are an end point, not a size. A point leaves them 0.
    add(kind).dest = {x1, y1, x2, y2};
}

__attribute__((noinline, cold)) void record_points(const SDL_Point* points, int count) {
    RenderLog::Call& c = add(RenderLog::Call::Kind::Points);
    // A zero or negative count stores an empty list; -3, for instance, gives the range from points
    // to points + 0.
    add_extra(c).points.assign(points, points + (count > 0 ? count : 0));
}

__attribute__((noinline, cold)) void record_plain(RenderLog::Call::Kind kind) {
    add(kind);
}

__attribute__((noinline, cold)) void record_target(SDL_Texture* texture) {
    add(RenderLog::Call::Kind::Target).texture = texture;
}

}  // namespace

// The forwarding functions the linker puts in place of the renderer calls.
extern "C" {

int __wrap_SDL_SetRenderDrawColor(SDL_Renderer* renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
    // The call is logged before it is forwarded, whatever SDL then returns, and the caller gets
    // SDL's own result. The same holds for the other wrappers that return a value.
    if (__builtin_expect(recording, 0)) {
        record_color(r, g, b, a);
    }
    return __real_SDL_SetRenderDrawColor(renderer, r, g, b, a);
}

int __wrap_SDL_RenderClear(SDL_Renderer* renderer) {
    if (__builtin_expect(recording, 0)) {
        record_plain(RenderLog::Call::Kind::Clear);
    }
    return __real_SDL_RenderClear(renderer);
}

int __wrap_SDL_RenderCopy(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source,
                          const SDL_Rect* dest) {
    if (__builtin_expect(recording, 0)) {
        record_copy(RenderLog::Call::Kind::Copy, texture, source, dest);
    }
    return __real_SDL_RenderCopy(renderer, texture, source, dest);
}

int __wrap_SDL_RenderCopyEx(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source,
                            const SDL_Rect* dest, double angle, const SDL_Point* center,
                            SDL_RendererFlip flip) {
    if (__builtin_expect(recording, 0)) {
        record_copy_ex(texture, source, dest, angle, center, flip);
    }
    return __real_SDL_RenderCopyEx(renderer, texture, source, dest, angle, center, flip);
}

int __wrap_SDL_RenderFillRect(SDL_Renderer* renderer, const SDL_Rect* rect) {
    if (__builtin_expect(recording, 0)) {
        record_rect(RenderLog::Call::Kind::FillRect, rect);
    }
    return __real_SDL_RenderFillRect(renderer, rect);
}

int __wrap_SDL_RenderDrawRect(SDL_Renderer* renderer, const SDL_Rect* rect) {
    if (__builtin_expect(recording, 0)) {
        record_rect(RenderLog::Call::Kind::DrawRect, rect);
    }
    return __real_SDL_RenderDrawRect(renderer, rect);
}

int __wrap_SDL_RenderDrawPoint(SDL_Renderer* renderer, int x, int y) {
    if (__builtin_expect(recording, 0)) {
        record_line(RenderLog::Call::Kind::Point, x, y, 0, 0);
    }
    return __real_SDL_RenderDrawPoint(renderer, x, y);
}

int __wrap_SDL_RenderDrawPoints(SDL_Renderer* renderer, const SDL_Point* points, int count) {
    if (__builtin_expect(recording, 0)) {
        record_points(points, count);
    }
    return __real_SDL_RenderDrawPoints(renderer, points, count);
}

int __wrap_SDL_RenderDrawLine(SDL_Renderer* renderer, int x1, int y1, int x2, int y2) {
    if (__builtin_expect(recording, 0)) {
        record_line(RenderLog::Call::Kind::Line, x1, y1, x2, y2);
    }
    return __real_SDL_RenderDrawLine(renderer, x1, y1, x2, y2);
}

void __wrap_SDL_RenderPresent(SDL_Renderer* renderer) {
    if (__builtin_expect(recording, 0)) {
        record_plain(RenderLog::Call::Kind::Present);
    }
    __real_SDL_RenderPresent(renderer);
}

int __wrap_SDL_SetRenderTarget(SDL_Renderer* renderer, SDL_Texture* texture) {
    if (__builtin_expect(recording, 0)) {
        record_target(texture);
    }
    return __real_SDL_SetRenderTarget(renderer, texture);
}

}  // extern "C"
