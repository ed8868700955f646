#pragma once
// Lets an event loop notice a polite request to end (SIGTERM, SIGINT) and shut down
// normally instead of being cut off inside the signal handler.
namespace quorvane {

// Installs the handlers once and returns a descriptor that becomes readable when such a
// request arrives; -1 where the OS has no such requests (Windows ends a process outright)
// or the handlers could not be installed.
int terminationRequestDescriptor();

}  // namespace quorvane
