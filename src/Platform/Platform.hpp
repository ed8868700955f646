#pragma once
// The OS ports handed to every feature. The composition root builds the real ones;
// tests hand fakes.
#include "Platform/BatteryReader.hpp"
#include "Platform/Clock.hpp"
#include "Platform/Console.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/PipeClient.hpp"
#include "Platform/PipeServer.hpp"
#include "Platform/ProcessExit.hpp"
#include "Platform/ProcessKiller.hpp"
#include "Platform/ProcessLauncher.hpp"
#include "Platform/ProcessReader.hpp"

namespace quorvane {

struct Platform {
    const BatteryReader& battery;
    const ProcessReader& processes;
    ProcessLauncher& launcher;
    ProcessKiller& killer;
    PipeClient& pipe;
    PipeServer& pipeServer;
    FileSystem& files;
    Console& console;
    const Clock& clock;
    ProcessExit& processExit;
};

}  // namespace quorvane
