// Standard input and output may come non-blocking (a shell that shares one terminal with a
// program that set O_NONBLOCK on it): a read or write that would block waits in poll(2)
// until it can go on, instead of failing.
#pragma once

enum class Direction { readable, writable };

// errno of a read or write that found nothing to do on a non-blocking descriptor.
bool isWouldBlock(int errorNumber);

// Sleeps until the descriptor can be read or written; false (errno set) if poll(2) failed.
bool waitForDescriptor(int fileDescriptor, Direction direction);
