// Reading the kernel's process connector messages: which events of processes they
// tell, the answer to a subscription, and a break in the kernel's count of events.
#include <gtest/gtest.h>
#include <linux/cn_proc.h>
#include <linux/connector.h>
#include <linux/netlink.h>

#include <cstring>
#include <vector>

#include "Platform/Linux/ProcessConnector.hpp"

namespace quorvane {
namespace {

using Kind = ProcessEvent::Kind;

// One message as the kernel sends it: the netlink header, the connector's, the event.
std::vector<std::byte> message(std::uint32_t what, std::uint32_t processor, std::uint32_t sequence,
                               std::vector<std::int32_t> ids, std::uint32_t ack = 0) {
    // Zeroed first, so event data beyond the given ids reads as zero.
    proc_event event{};
    event.what = static_cast<decltype(event.what)>(what);
    event.cpu = processor;
    // The ids fill the start of the event data in the order of the kernel's struct for that event.
    // A fork takes the parent's pid and group, then the child's: {1, 1, 300, 300} is process 300
    // made by process 1.
    std::memcpy(&event.event_data, ids.data(), ids.size() * sizeof(std::int32_t));
    cn_msg connector{};
    connector.id.idx = CN_IDX_PROC;
    connector.id.val = CN_VAL_PROC;
    connector.seq = sequence;
    connector.ack = ack;
    connector.len = sizeof event;
    nlmsghdr header{};
    // NLMSG_LENGTH adds the netlink header to the payload size, so the buffer has exactly the room
    // the three copies below fill.
    header.nlmsg_len = static_cast<std::uint32_t>(NLMSG_LENGTH(sizeof connector + sizeof event));
    header.nlmsg_type = NLMSG_DONE;
    std::vector<std::byte> bytes(header.nlmsg_len);
    std::memcpy(bytes.data(), &header, sizeof header);
    std::memcpy(bytes.data() + NLMSG_HDRLEN, &connector, sizeof connector);
    // The event lies right behind the connector header, where its alignment is not assured, so it
    // is copied in as bytes and not written through a pointer.
    std::memcpy(bytes.data() + NLMSG_HDRLEN + sizeof connector, &event, sizeof event);
    return bytes;
}

TEST(ConnectorMessages, TellTheEventsOfProcessesNotOfThreads) {
    struct Case {
        const char* what;
        std::vector<std::byte> message;
        std::vector<ProcessEvent> told;
    };
    // An id that equals its group id is a process, one that differs is a thread. The fork {300,
    // 300, 301, 300} makes 301 inside group 300 and so tells nothing.
    const Case cases[] = {
        {"a process made", message(proc_event::PROC_EVENT_FORK, 0, 1, {1, 1, 300, 300}), {{Kind::Made, 300}}},
        {"a thread made", message(proc_event::PROC_EVENT_FORK, 0, 1, {300, 300, 301, 300}), {}},
        {"an exec", message(proc_event::PROC_EVENT_EXEC, 0, 1, {300, 300}), {{Kind::Changed, 300}}},
        {"a new name", message(proc_event::PROC_EVENT_COMM, 0, 1, {300, 300}), {{Kind::Changed, 300}}},
        {"a thread's new name", message(proc_event::PROC_EVENT_COMM, 0, 1, {301, 300}), {}},
        {"a new owner", message(proc_event::PROC_EVENT_UID, 0, 1, {300, 300, 1000, 1000}), {{Kind::Changed, 300}}},
        {"a process ended", message(proc_event::PROC_EVENT_EXIT, 0, 1, {300, 300, 0, 17}), {{Kind::Ended, 300}}},
        {"a thread ended", message(proc_event::PROC_EVENT_EXIT, 0, 1, {301, 300, 0, 0}), {}},
        {"a session", message(proc_event::PROC_EVENT_SID, 0, 1, {300, 300}), {}},
    };
    for (const auto& c : cases) {
        // A new reader for each case keeps the repeated sequence number 1 from counting against
        // the case after it.
        ConnectorMessages messages;
        std::vector<ProcessEvent> told;
        EXPECT_TRUE(messages.read(c.message.data(), c.message.size(), told)) << c.what;
        EXPECT_EQ(told, c.told) << c.what;
    }
    ConnectorMessages messages;
    std::vector<ProcessEvent> told;
    auto cut = message(proc_event::PROC_EVENT_FORK, 0, 1, {1, 1, 300, 300});
    // The length passed is 40 bytes short of what the header claims. That is not reported as a
    // loss, only as no event.
    EXPECT_TRUE(messages.read(cut.data(), cut.size() - 40, told));
    EXPECT_TRUE(told.empty()) << "a message cut short tells nothing";
}

TEST(ConnectorMessages, ABreakInAProcessorsCountShowsLostEvents) {
    ConnectorMessages messages;
    std::vector<ProcessEvent> told;
    // One reader is shared by the calls below, so each result depends on the numbers already seen
    // for that processor. False means that events were lost.
    const auto read = [&](std::uint32_t what, std::uint32_t processor, std::uint32_t sequence) {
        auto bytes = message(what, processor, sequence, {1, 1, 300, 300});
        return messages.read(bytes.data(), bytes.size(), told);
    };
    EXPECT_TRUE(read(proc_event::PROC_EVENT_FORK, 0, 41)) << "the first of a processor starts its count";
    EXPECT_TRUE(read(proc_event::PROC_EVENT_FORK, 3, 7));
    EXPECT_TRUE(read(proc_event::PROC_EVENT_EXIT, 0, 42));
    EXPECT_TRUE(read(proc_event::PROC_EVENT_NONE, 3, 8)) << "an answer counted as the kernel's events are";
    EXPECT_TRUE(read(proc_event::PROC_EVENT_NONE, 0xffffffffu, 5)) << "an answer outside the count";
    // Processor 0 stood at 42, so 43 was due and one event is missing.
    EXPECT_FALSE(read(proc_event::PROC_EVENT_FORK, 0, 44));
    EXPECT_TRUE(read(proc_event::PROC_EVENT_FORK, 0, 45)) << "counted on from what came";
    // Processor 3 stood at 8, counting the answer above, so 9 was due. The jump also puts its
    // count at the highest value for the wrap that follows.
    EXPECT_FALSE(read(proc_event::PROC_EVENT_FORK, 3, 0xffffffffu));
    EXPECT_TRUE(read(proc_event::PROC_EVENT_FORK, 3, 0)) << "the count wraps";
    // After a restart the old counts are forgotten; otherwise 90 following 45 would be a break.
    messages.restart();
    EXPECT_TRUE(read(proc_event::PROC_EVENT_FORK, 0, 90));
}

TEST(ConnectorMessages, TheAnswerToASubscriptionIsKnownByItsNumber) {
    ConnectorMessages messages;
    std::vector<ProcessEvent> told;
    for (const auto& [request, error] : {std::pair{70u, 0u}, std::pair{500u, 1u}}) {
        // An answer carries the request's number plus one as its ack and the error as its first
        // value: request 70 comes back with ack 71 and error 0.
        auto bytes = message(proc_event::PROC_EVENT_NONE, 2, request, {static_cast<std::int32_t>(error)}, request + 1);
        // The result is not checked, since 70 followed by 500 on one processor is no unbroken
        // count; the answers must be kept all the same.
        messages.read(bytes.data(), bytes.size(), told);
    }
    EXPECT_EQ(messages.answer(70), 0u);
    EXPECT_EQ(messages.answer(500), 1u) << "EPERM";
    // 71 is the ack sent for request 70, so looking it up shows that answers are stored under the
    // request's number and not under the raw ack.
    EXPECT_FALSE(messages.answer(71).has_value()) << "another listener's";
    EXPECT_TRUE(told.empty());
}

}  // namespace
}  // namespace quorvane
