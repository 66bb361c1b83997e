// SDL2, loaded (dlopen) when a window, its sound or its controllers first need it: headless runs
// and the tests never map it or the libraries it brings.
#pragma once

#ifdef QR_HAVE_SDL
#include <SDL.h>

// clang-format off
#define QR_SDL_FUNCTIONS(X) \
    X(CloseAudioDevice) X(CreateRenderer) X(CreateTexture) X(CreateWindow) X(DestroyRenderer) X(DestroyTexture) \
    X(DestroyWindow) X(GameControllerClose) X(GameControllerGetAttached) X(GameControllerGetAxis) X(GameControllerGetButton) X(GameControllerGetJoystick) \
    X(GameControllerOpen) X(GameControllerRumble) X(GameControllerUpdate) X(GetCurrentVideoDriver) X(GetError) X(GetKeyboardState) \
    X(InitSubSystem) X(IsGameController) X(JoystickGetDeviceInstanceID) X(JoystickInstanceID) X(LockAudioDevice) X(NumJoysticks) \
    X(OpenAudioDevice) X(PauseAudioDevice) X(PeepEvents) X(PumpEvents) X(QuitSubSystem) X(RenderClear) \
    X(RenderCopy) X(RenderPresent) X(UnlockAudioDevice) X(UpdateTexture)
// clang-format on

struct SdlApi {
#define QR_SDL_MEMBER(name) decltype(&::SDL_##name) name = nullptr;
    QR_SDL_FUNCTIONS(QR_SDL_MEMBER)
#undef QR_SDL_MEMBER
};

// The library's functions, loaded on the first call; null when it cannot be loaded
// (sdlApiError says why).
const SdlApi* sdlApi();
const char* sdlApiError();
#endif

#ifdef QR_HAVE_SDL
// The loaded functions; only after sdlApi() answered them.
inline const SdlApi& sdl() {
    return *sdlApi();
}
#endif
