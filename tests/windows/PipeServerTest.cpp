// The Windows pipe server against real named pipes, reached through the Windows pipe
// client as a later start of Quorvane reaches the running one.
#include <gtest/gtest.h>

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <future>
#include <set>
#include <string>
#include <thread>

#include "Platform/PipeName.hpp"
#include "Platform/Windows/Handle.hpp"
#include "Platform/Windows/PipeClient.hpp"
#include "Platform/Windows/PipeServer.hpp"
#include "Platform/Windows/ProcessLauncher.hpp"
#include "Platform/Windows/ProcessTable.hpp"
#include "Platform/Windows/WideText.hpp"
#include "WindowsTesting.hpp"
#include "support/PipeKnocks.hpp"

namespace quorvane::windows {
namespace {

using namespace std::chrono_literals;

std::int32_t ownPid() { return static_cast<std::int32_t>(GetCurrentProcessId()); }

std::string uniqueName(const char* what) {
    return std::string("quorvane-test-server-") + what + "-" + std::to_string(GetCurrentProcessId());
}

using Knocks = quorvane::testing::PipeKnocks;

class PipeServerTest : public ::testing::Test {
protected:
    WindowsPipeServer server;
    Knocks knocks;
    Result<std::unique_ptr<ServedPipe>> serve(const std::string& name,
                                              LeftoverSocket leftover = LeftoverSocket::Refuse) {
        return server.serve(name, leftover, knocks.callback());
    }
};

TEST_F(PipeServerTest, EachClientIsReportedOnTheServersOwnThreadAndTheNameIsServedAgain) {
    const std::string name = uniqueName("knock");
    auto served = serve(name);
    ASSERT_TRUE(served.ok()) << *served.error;
    WindowsPipeClient client;
    for (int expected = 1; expected <= 3; ++expected) {
        // The one instance takes the next client once it has hung up on the last.
        Error last;
        const bool reached = testing::waitUntil([&] {
            auto opened = client.open(name, ownPid());
            last = opened.error;
            return opened.ok();
        });
        ASSERT_TRUE(reached) << last.value_or("");
        EXPECT_TRUE(testing::waitUntil([&] { return knocks.count == expected; })) << knocks.count;
    }
    EXPECT_NE(knocks.lastThread(), std::this_thread::get_id());
}

// The account entries of the pipe's access list, as SID strings.
std::set<std::string> allowedAccounts(const std::string& name, bool& protectedList) {
    Handle pipe(
        CreateFileW(toWide(windowsPipePath(name)).c_str(), READ_CONTROL, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!pipe) return {"cannot open: " + lastErrorText("open")};
    PACL list = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(pipe.get(), SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &list, nullptr,
                        &descriptor) != ERROR_SUCCESS)
        return {"cannot read the access list"};
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    GetSecurityDescriptorControl(descriptor, &control, &revision);
    protectedList = (control & SE_DACL_PROTECTED) != 0;
    std::set<std::string> accounts;
    for (DWORD index = 0; list != nullptr && index < list->AceCount; ++index) {
        void* entry = nullptr;
        if (!GetAce(list, index, &entry)) continue;
        auto* header = static_cast<ACE_HEADER*>(entry);
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE) {
            accounts.insert("entry of type " + std::to_string(header->AceType));
            continue;
        }
        wchar_t* text = nullptr;
        if (ConvertSidToStringSidW(&static_cast<ACCESS_ALLOWED_ACE*>(entry)->SidStart, &text)) {
            accounts.insert(toUtf8(text));
            LocalFree(text);
        }
    }
    LocalFree(descriptor);
    return accounts;
}

TEST_F(PipeServerTest, OnlyThisUserAndTheSystemMayOpenThePipe) {
    const std::string name = uniqueName("owner");
    // The server hangs up once its callback returns, and a handle it hung up on has no
    // access list to read: the callback waits until the test has read it.
    std::promise<void> read;
    std::shared_future<void> readDone = read.get_future().share();
    auto served = server.serve(name, LeftoverSocket::Refuse, [readDone] { readDone.wait(); });
    ASSERT_TRUE(served.ok()) << *served.error;
    auto user = ownerSid(GetCurrentProcess());
    ASSERT_TRUE(user.ok()) << *user.error;
    bool protectedList = false;
    const std::set<std::string> accounts = allowedAccounts(name, protectedList);
    read.set_value();
    EXPECT_EQ(accounts, (std::set<std::string>{user.value, "S-1-5-18"}));
    EXPECT_TRUE(protectedList) << "inherited entries could widen the list";
}

// The squatter serves the name first, with room for more instances, as any program of
// any user could; it ends once a client came.
class Squatter {
public:
    explicit Squatter(const std::string& name) : path_(windowsPipePath(name)) {
        started_ = !WindowsProcessLauncher().startDetached(testing::childHelper().string(), {"serve-pipe", name});
    }
    ~Squatter() { leave(); }
    bool serving() const {
        return started_ && testing::waitUntil([&] { return pipeServerAnswers(path_); });
    }
    // A client of its: it stops serving and ends.
    void leave() {
        if (!started_) return;
        HANDLE visit = CreateFileW(toWide(path_).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (visit != INVALID_HANDLE_VALUE) CloseHandle(visit);
        testing::waitUntil([&] { return !pipeServerAnswers(path_); });
        started_ = false;
    }

private:
    std::string path_;
    bool started_ = false;
};

TEST_F(PipeServerTest, ANameAnotherProcessServesIsRefusedNotShared) {
    const std::string name = uniqueName("squatted");
    Squatter squatter(name);
    ASSERT_TRUE(squatter.serving()) << "the squatter does not serve";
    auto served = serve(name, LeftoverSocket::Remove);
    ASSERT_FALSE(served.ok());
    EXPECT_EQ(*served.error, servedAlreadyText(windowsPipePath(name)));
    squatter.leave();
    EXPECT_EQ(knocks.count, 0);
}

TEST_F(PipeServerTest, ANameThisProcessServesAlreadyIsRefused) {
    const std::string name = uniqueName("twice");
    auto first = serve(name);
    ASSERT_TRUE(first.ok()) << *first.error;
    auto second = serve(name);
    ASSERT_FALSE(second.ok());
    EXPECT_EQ(*second.error, servedAlreadyText(windowsPipePath(name)));
}

// Nobody ever connects: the serving thread waits on its pending connect until the stop.
TEST_F(PipeServerTest, StoppingWhileAConnectIsPendingReturnsAndTheNameIsFreed) {
    const std::string name = uniqueName("stop");
    auto served = serve(name);
    ASSERT_TRUE(served.ok()) << *served.error;
    ASSERT_TRUE(pipeServerAnswers(windowsPipePath(name)));
    EXPECT_TRUE(quorvane::testing::stopsWithin(std::move(served.value), 30s)) << "stopping still waited after 30 s";
    EXPECT_FALSE(pipeServerAnswers(windowsPipePath(name)));
    EXPECT_EQ(knocks.count, 0);
    auto again = serve(name);
    EXPECT_TRUE(again.ok()) << again.error.value_or("");
}

TEST_F(PipeServerTest, NamesThatWouldLeaveThePipeFolderAreRefused) {
    for (const char* name : {"", "..\\C:\\x", "a/b", "sub\\pipe"}) {
        auto served = serve(name);
        EXPECT_FALSE(served.ok()) << name;
        EXPECT_NE(served.error.value_or("").find("invalid pipe name"), std::string::npos) << name;
    }
}

}  // namespace
}  // namespace quorvane::windows
