#pragma once

#include <QString>

namespace kalvenor::printqueue {

// What the printing system says of a queue before a job is sent to it; Qt
// sends a job without reporting what becomes of it.
enum class State {
    Ready,     // accepts jobs and prints them (also: no printing system to ask)
    Stopped,   // accepts jobs and holds them until it is started again
    Rejecting, // refuses new jobs
    Missing,   // no such queue
};
State state(const QString& printer);

// Shown for a refusing queue (nothing is sent) and after a job sent to a
// stopped one.
QString rejectingMessage(const QString& printer);
QString stoppedMessage(const QString& printer);

} // namespace kalvenor::printqueue
