/*
 * Runs the pipe client, the probe pipeServerAnswers and the starter serveFirst against real named
 * pipes served from the test process itself. In most client cases a PipeServer begins reading in
 * the background, with a predicate that tells when it has enough, before the client opens the pipe
 * and writes. The client is also told which process should be serving, normally this one. Every
 * test uses its own pipe name, so servers of different cases cannot meet. Several tests close the
 * server on purpose to see how the other side reports it.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Platform/PipeName.hpp"
#include "Platform/Windows/PipeClient.hpp"
#include "Platform/Windows/WideText.hpp"
#include "PipeServer.hpp"
#include "WindowsTesting.hpp"

namespace quorvane::windows {
namespace {

using testing::ownPid;
using testing::PipeServer;

// The word sets the cases apart and the process id sets apart test programs running at the same
// time.
std::string uniqueName(const char* what) {
    return std::string("quorvane-test-") + what + "-" + std::to_string(GetCurrentProcessId());
}

TEST(PipeClient, WritesLinesTheServerReadsAndFailsOnceTheServerHasGone) {
    const std::string name = uniqueName("feed");
    PipeServer server(name);
    ASSERT_TRUE(server.ok());
    const std::vector<std::string> lines = {"Discharging\n", "50.00%\n", "1 h 30 min\n", "\n", "3000.00 mA/h\n"};
    std::size_t total = 0;
    // The total of all lines is what tells the reader that everything has arrived, the line
    // holding only a line end included.
    for (const auto& line : lines) total += line.size();
    server.readInBackground([total](const std::string& got) { return got.size() >= total; });

    WindowsPipeClient client;
    auto opened = client.open(name, ownPid());
    ASSERT_TRUE(opened.ok()) << *opened.error;
    // A reference into opened, which therefore has to live as long as the connection is used.
    PipeConnection& connection = *opened.value;
    for (const auto& line : lines) EXPECT_EQ(connection.write(line), std::nullopt) << line;
    EXPECT_EQ(server.received(), "Discharging\n50.00%\n1 h 30 min\n\n3000.00 mA/h\n");

    server.close();
    Error failure = connection.write("Discharging\n");
    ASSERT_TRUE(failure);
    // Which of the three codes the write meets depends on the state the closed pipe is in. The
    // texts come from the system, so the check holds in any display language.
    const bool gone = failure->find(systemMessage(ERROR_NO_DATA)) != std::string::npos ||
                      failure->find(systemMessage(ERROR_PIPE_NOT_CONNECTED)) != std::string::npos ||
                      failure->find(systemMessage(ERROR_BROKEN_PIPE)) != std::string::npos;
    EXPECT_TRUE(gone) << *failure;
    EXPECT_EQ(failure->rfind("write \\\\.\\pipe\\" + name + ": ", 0), 0u) << *failure;
}

// Bytes that differ from their neighbours, so a lost or repeated piece shows.
std::string pattern(std::size_t size) {
    std::string bytes(size, '\0');
    // The letters step by 7, giving a, h, o, v, c, and repeat after 26 bytes. Adding i / 4096
    // moves the sequence on by one letter in each 4096-byte block: byte 4096 is v where it would
    // otherwise be u.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + (i * 7 + i / 4096) % 26);
    return bytes;
}

TEST(PipeClient, AWriteLongerThanASmallPipeBufferArrivesWhole) {
    const std::string name = uniqueName("long");
    PipeServer server(name, 64);
    ASSERT_TRUE(server.ok());
    // 262161 bytes, which is 4096 pieces of 64 and a rest of 17, so the last piece is a partial
    // one.
    const std::string sent = pattern(256 * 1024 + 17);
    server.readInBackground([&](const std::string& got) { return got.size() >= sent.size(); });
    // Thousands of 64-byte turns of the reader: on a busy machine one may wait longer than
    // the default stall limit, which this case is not about.
    WindowsPipeClient client(std::chrono::seconds(30));
    auto opened = client.open(name, ownPid());
    ASSERT_TRUE(opened.ok()) << *opened.error;
    EXPECT_EQ(opened.value->write(sent), std::nullopt);
    const std::string got = server.received();
    EXPECT_EQ(got.size(), sent.size());
    // Compared inside EXPECT_TRUE so that a failure does not print both long strings.
    EXPECT_TRUE(got == sent) << "the bytes read differ from the bytes written";
}

TEST(PipeClient, AWriteToAServerThatNeverReadsFailsOnceItTookNothingForTheStallLimit) {
    const std::string name = uniqueName("stalled");
    PipeServer server(name, 64);
    ASSERT_TRUE(server.ok());
    server.readInBackground([](const std::string&) { return true; });  // accepts, never reads
    WindowsPipeClient client;
    auto opened = client.open(name, ownPid());
    ASSERT_TRUE(opened.ok()) << *opened.error;
    std::atomic<bool> finished{false};
    // A plain variable is enough: the writer thread sets it, and it is read only after the join.
    Error failure;
    std::thread writer([&] {
        failure = opened.value->write(pattern(1 << 20));
        finished = true;
    });
    // The wait of 30 s is far above the 1000 ms limit, so a slow machine does not fail the test,
    // yet a write that hangs is still noticed.
    const bool bounded = testing::waitUntil([&] { return finished.load(); }, std::chrono::seconds(30));
    // Closing has to come before the join, which would otherwise wait for the stuck writer.
    if (!bounded) server.close();  // the broken pipe ends a write that would wait for ever
    writer.join();
    ASSERT_TRUE(bounded) << "the write still waited after 30 s";
    ASSERT_TRUE(failure);
    EXPECT_EQ(*failure, "write \\\\.\\pipe\\" + name + ": the overlay has read nothing for 1000 ms");
}

TEST(PipeClient, OpeningAPipeNobodyServesFailsWithFileNotFound) {
    const std::string name = uniqueName("absent");
    WindowsPipeClient client;
    auto opened = client.open(name, ownPid());
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.value, nullptr);
    EXPECT_EQ(*opened.error, "open \\\\.\\pipe\\" + name + ": " + systemMessage(ERROR_FILE_NOT_FOUND));
}

TEST(PipeClient, ABusyPipeFailsToOpenInsteadOfWaiting) {
    const std::string name = uniqueName("busy");
    PipeServer server(name);
    ASSERT_TRUE(server.ok());
    server.readInBackground([](const std::string& got) { return got.size() >= 2; });
    WindowsPipeClient client;
    auto first = client.open(name, ownPid());
    ASSERT_TRUE(first.ok()) << *first.error;
    // The first connection still occupies the pipe, so this open has to return with an error at
    // once.
    auto second = client.open(name, ownPid());
    EXPECT_FALSE(second.ok());
    // The refused second client must not have disturbed the first connection.
    EXPECT_EQ(first.value->write("ok"), std::nullopt);
    EXPECT_EQ(server.received(), "ok");
}

TEST(PipeClient, APipeServedByAnotherProcessThanTheExpectedOneIsRefused) {
    const std::string name = uniqueName("impostor");
    PipeServer server(name);
    ASSERT_TRUE(server.ok());
    server.readInBackground([](const std::string& got) { return !got.empty(); });
    WindowsPipeClient client;
    // The server runs in this process, so any id other than our own stands for the wrong owner.
    const std::int32_t overlayPid = ownPid() + 4;
    auto opened = client.open(name, overlayPid);
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.value, nullptr);
    EXPECT_EQ(*opened.error, "open \\\\.\\pipe\\" + name + ": served by process " + std::to_string(ownPid()) +
                                 ", not by process " + std::to_string(overlayPid));
    // The refusal comes before anything is written, so the server has received nothing.
    EXPECT_EQ(server.received(), "");
}

TEST(PipeProbe, FindsAServerWithAFreeOrABusyInstanceAndNoneWhereNothingServes) {
    const std::string name = uniqueName("probe");
    const std::string path = windowsPipePath(name);
    // Probed before the server exists, to show that the later answers come from the server and not
    // from the name.
    EXPECT_FALSE(pipeServerAnswers(path));
    PipeServer server(name);
    ASSERT_TRUE(server.ok());
    EXPECT_TRUE(pipeServerAnswers(path)) << "free instance";
    server.readInBackground([](const std::string& got) { return got.size() >= 2; });
    WindowsPipeClient client;
    auto writer = client.open(name, ownPid());
    ASSERT_TRUE(writer.ok()) << *writer.error;
    EXPECT_TRUE(pipeServerAnswers(path)) << "busy instance";
    // The probe took no instance: the connected writer is still the one the server reads.
    EXPECT_EQ(writer.value->write("ok"), std::nullopt);
    EXPECT_EQ(server.received(), "ok");
    server.close();
    EXPECT_FALSE(pipeServerAnswers(path));
}

// A server's start on a pipe name: only as its first server, the name held against
// every other server while it starts, and given up after.
TEST(PipeFirstServer, ListensOnlyWhereNobodyServesAndHoldsTheNameMeanwhile) {
    const std::string name = uniqueName("first");
    const std::string path = windowsPipePath(name);
    int listens = 0;
    // A text that neither a success nor a refusal gives, so an inner call that never ran cannot
    // pass for a result.
    Error inner = "not asked";
    const Error started = serveFirst(path, [&]() -> Error {
        ++listens;
        // The server has no instance yet; another one is refused all the same.
        inner = serveFirst(path, [] { return Error{}; });
        return std::nullopt;
    });
    EXPECT_EQ(started, std::nullopt);
    EXPECT_EQ(listens, 1);
    EXPECT_EQ(inner, "another program already serves " + path) << "a second server started meanwhile";
    // The callback created no pipe of its own, so once serveFirst has returned nothing is left
    // under the name.
    EXPECT_FALSE(pipeServerAnswers(path)) << "the name is held only while the server starts";

    // An error from the callback is passed on unchanged.
    EXPECT_EQ(serveFirst(path, [] { return Error{"listen: no room"}; }), "listen: no room");

    {
        // The block limits the life of this server; the last check relies on its name being free
        // after the closing brace.
        PipeServer other(name);
        ASSERT_TRUE(other.ok());
        bool listened = false;
        EXPECT_EQ(serveFirst(path,
                             [&] {
                                 listened = true;
                                 return Error{};
                             }),
                  "another program already serves " + path);
        // The refusal has to come before the callback runs, not after it has started to listen.
        EXPECT_FALSE(listened) << "listened beside another server";
    }
    EXPECT_EQ(serveFirst(path, [] { return Error{}; }), std::nullopt) << "the name is free again";
}

TEST(PipeClient, NamesThatWouldLeaveThePipeFolderAreRefused) {
    WindowsPipeClient client;
    // Covers an empty name and both kinds of separator, each of which could lead to a path other
    // than a plain pipe name.
    for (const char* name : {"", "..\\C:\\x", "a/b", "sub\\pipe"}) {
        auto opened = client.open(name, ownPid());
        EXPECT_FALSE(opened.ok()) << name;
        // value_or keeps this line valid even if the open wrongly succeeded and there is no error
        // to read.
        EXPECT_NE(opened.error.value_or("").find("invalid pipe name"), std::string::npos) << name;
    }
}

}  // namespace
}  // namespace quorvane::windows
