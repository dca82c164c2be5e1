// The whole game headless in a benchmark, as the driver runs it: a fresh data folder, a session, and the
// bot's inputs fed into the next frame.
#pragma once
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "app/session.h"
#include "engine/audio/audio_device.h"
#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/ui/headless_input.h"

namespace bench {

struct HeadlessGame {
    std::filesystem::path dir;
    std::unique_ptr<app::Session> session;
    std::unique_ptr<engine::HeadlessInput> input;
    std::unique_ptr<app::Autoplay> bot;
    std::vector<app::LoggedInput> pending;

    // The folder is this process's own, so that two benchmarks running at once never share a database.
    explicit HeadlessGame(const std::string& folderName)
        : dir(std::filesystem::temp_directory_path() / (folderName + "-" + std::to_string(getpid()))) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        app::Options o;
        o.headless = true;
        o.seed = 5;
        o.dataDir = dir.string();
        std::string error;
        engine::Log::SetStderr(false);
        session = app::Session::Create(o, 540, 960, error);
        if (!session) {
            std::fprintf(stderr, "benchmark: the game did not start: %s\n", error.c_str());
            std::exit(1);
        }
        input = std::make_unique<engine::HeadlessInput>(session->scene());
        bot = std::make_unique<app::Autoplay>(*session, *input);
    }
    ~HeadlessGame() {
        session.reset();
        std::filesystem::remove_all(dir);
    }
    // One frame; with play, the bot then decides the next frame's inputs.
    void Frame(bool play) {
        engine::Input::BeginFrame();
        for (const auto& e : pending) {
            if (e.kind == "down") engine::Input::FeedPointerDown(e.id, {e.x, e.y});
            if (e.kind == "up") engine::Input::FeedPointerUp(e.id, {e.x, e.y});
        }
        pending.clear();
        session->Frame(1.0f / 45);
        engine::AudioDevice::Current().Update();  // the audio clock moves as the driver moves it
        if (play) bot->Decide(pending);
    }
};

}  // namespace bench
