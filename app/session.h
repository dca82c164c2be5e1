// A game session: the settings, the local platform services over the saved database, the engine scene
// with its systems, and the booted "Loading" scene. The windowed loop and the headless driver both run
// the game through one of these, so both play exactly the same game.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/options.h"
#include "engine/core/scene.h"

namespace platform {
struct LocalPlatform;
struct Settings;
class Haptics;
}  // namespace platform
struct PlatformServices;
class ScopedPlatformServices;

namespace app {

class Session {
public:
    // Builds everything; on failure returns null and sets error (a bad settings file, for example).
    // extraSystems adds what only a window has (the renderer) before the first scene is built.
    static std::unique_ptr<Session> Create(const Options& options, int windowWidth, int windowHeight,
                                           std::string& error,
                                           const std::function<void(engine::Scene&)>& extraSystems = {});
    // Create in two steps, so that a window can open while the game is made. Open builds all but the
    // first scene: the settings, the services over the database, the installed service set and the
    // engine scene with the game's systems. Boot adds extraSystems, then loads the "Loading" scene (once
    // only). Neither touches the window or the GPU, so both may run on a worker while the frame thread
    // opens the window (nothing else may use the engine meanwhile); the window's systems are then added
    // on the frame thread, after the first scene.
    static std::unique_ptr<Session> Open(const Options& options, int windowWidth, int windowHeight,
                                         std::string& error);
    void Boot(const std::function<void(engine::Scene&)>& extraSystems = {});
    ~Session();

    engine::Scene& scene() { return *scene_; }
    platform::LocalPlatform& platform() { return *platform_; }
    const platform::Settings& settings() const { return *settings_; }

    // One frame: outside services advance in real time, then the scene runs its frame.
    void Frame(float unscaledDeltaTime);
    // Saves the record and waits until it and every write before it is on the disk. Safe to call at any
    // point between frames (a signal's handler loop calls it before exiting). False when that save, or any
    // write since the previous save, failed.
    bool SaveNow();
    // What quitting does, once: SaveNow, then a line on stderr if anything failed to save this session.
    // False when something was lost; the headless driver then exits non-zero.
    bool SaveOnQuit();
    // Empty while every write succeeded; else what the exit line says.
    const std::string& SaveProblem() const { return saveProblem_; }
    // Replaces the haptics the game plays through (the window brings gamepad rumble).
    void UseHaptics(std::unique_ptr<platform::Haptics> haptics);

private:
    Session() = default;
    std::unique_ptr<platform::Settings> settings_;
    std::unique_ptr<platform::LocalPlatform> platform_;
    std::unique_ptr<PlatformServices> services_;
    std::unique_ptr<ScopedPlatformServices> installed_;
    std::unique_ptr<engine::Scene> scene_;
    bool booted_ = false;
    bool saved_ = false;
    bool savedOk_ = true;
    std::string saveProblem_;
};

}  // namespace app
