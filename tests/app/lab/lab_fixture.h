// Runs the real `trundlo lab` in a temporary folder and reads back what it wrote.
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/lab/lab_json.h"
#include "tests/app/game_process.h"
#include "tests/platform/temp_dir.h"

namespace labtest {

class LabFixture : public testing::Test {
protected:
    struct Outcome {
        int code = -1;
        std::string log;  // stdout and stderr together
    };

    // `trundlo ARGS...`, files named relative to the temporary folder.
    Outcome Run(const std::vector<std::string>& args) {
        const std::string log = Path("run.log");
        std::remove(log.c_str());
        Outcome out;
        const pid_t pid = game_test::StartGame(args, log);
        if (pid < 0) return out;
        out.code = game_test::WaitGame(pid);
        out.log = Read("run.log");
        return out;
    }
    Outcome Lab(std::vector<std::string> args) {
        args.insert(args.begin(), "lab");
        return Run(args);
    }
    std::string Path(const std::string& name) const { return (dir_.Path() / name).string(); }
    std::string Read(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(Path(name), std::ios::binary) << text;
    }
    // The --json file read back, summarised again from its runs.
    lab::LabSummary Summary(const std::string& name) const {
        std::string error;
        const std::optional<lab::LabFile> file = lab::ReadLabFile(Path(name), error);
        EXPECT_TRUE(file) << error;
        if (!file) return {};
        return lab::Summarise(file->info, file->runs);
    }
    std::vector<lab::RunResult> Runs(const std::string& name) const {
        std::string error;
        const std::optional<lab::LabFile> file = lab::ReadLabFile(Path(name), error);
        EXPECT_TRUE(file) << error;
        return file ? file->runs : std::vector<lab::RunResult>{};
    }

private:
    platform_test::TempDir dir_;
};

}  // namespace labtest
