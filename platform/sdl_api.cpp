/*
 * Resolves a listed set of SDL2 functions from the shared library at run time; the first sdlApi
 * call does the work, and later calls repeat its outcome, success or failure, from file-level
 * state.
 */
#include "platform/sdl_api.hpp"

#ifdef QR_HAVE_SDL
#include <dlfcn.h>

#include <string>

namespace {

SdlApi g_sdl;
bool g_tried = false, g_ok = false;
std::string g_why;

} // namespace

const SdlApi* sdlApi() {
    if (g_tried) return g_ok ? &g_sdl : nullptr;
    // Set before the attempt, so a failure is final and dlopen is not retried.
    g_tried = true;
    void* lib = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        const char* e = dlerror();
        g_why = std::string("cannot load SDL2: ") + (e ? e : "unknown error");
        return nullptr;
    }
    bool ok = true;
// A missing symbol does not stop the rest from loading; g_why ends up naming the last one absent.
#define QR_SDL_LOAD(name)                                                                                    \
    g_sdl.name = reinterpret_cast<decltype(g_sdl.name)>(dlsym(lib, "SDL_" #name));                           \
    if (!g_sdl.name) {                                                                                       \
        ok = false;                                                                                          \
        g_why = "SDL2 lacks SDL_" #name;                                                                     \
    }
    QR_SDL_FUNCTIONS(QR_SDL_LOAD)
#undef QR_SDL_LOAD
    g_ok = ok;
    return ok ? &g_sdl : nullptr;
}

const char* sdlApiError() {
    return g_why.c_str();
}
#endif
