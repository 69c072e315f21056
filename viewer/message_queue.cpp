/*
 * Passes requests from caller threads to the viewer thread. Send and Post append a message under
 * the mutex and add to an eventfd counter, so the viewer thread's poll wakes up. Take empties the
 * counter, pops one message and sets the counter again while messages remain. Done records a sent
 * message's ticket and wakes the senders, and Shutdown empties the queue and releases every
 * waiter.
 */
#include "viewer/message_queue.h"

#include <sys/eventfd.h>
#include <unistd.h>

// Non-blocking, so Take's read loop stops at an empty counter.
MessageQueue::MessageQueue() : wake_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

MessageQueue::~MessageQueue() {
    if (wake_ >= 0) close(wake_);
}

bool MessageQueue::Send(ViewerMessage m) {
    std::unique_lock<std::mutex> guard(lock_);
    if (shutdown_) return false;
    m.ticket = nextTicket_++;
    queue_.push_back(m);
    const uint64_t one = 1;
    if (write(wake_, &one, sizeof one) < 0) { /* the counter is already set */
    }
    // Relies on tickets being handled in order. After a shutdown, false means the message was not
    // handled.
    handled_.wait(guard, [&] { return shutdown_ || lastDone_ >= m.ticket; });
    return lastDone_ >= m.ticket;
}

bool MessageQueue::Post(ViewerMessage m) {
    std::lock_guard<std::mutex> guard(lock_);
    if (shutdown_) return false;
    m.ticket = 0;
    queue_.push_back(m);
    const uint64_t one = 1;
    if (write(wake_, &one, sizeof one) < 0) { /* the counter is already set */
    }
    return true;
}

bool MessageQueue::Take(ViewerMessage& m) {
    std::lock_guard<std::mutex> guard(lock_);
    uint64_t drain;
    while (read(wake_, &drain, sizeof drain) > 0) {
    }
    if (queue_.empty()) return false;
    m = queue_.front();
    queue_.pop_front();
    if (!queue_.empty()) {
        const uint64_t one = 1;                   // more to take: stay readable
        if (write(wake_, &one, sizeof one) < 0) { /* already readable */
        }
    }
    return true;
}

void MessageQueue::Done(const ViewerMessage& m) {
    // Posted messages carry ticket 0, and no sender waits for them.
    if (m.ticket == 0) return;
    std::lock_guard<std::mutex> guard(lock_);
    lastDone_ = m.ticket;
    handled_.notify_all();
}

void MessageQueue::Shutdown() {
    std::lock_guard<std::mutex> guard(lock_);
    shutdown_ = true;
    queue_.clear();
    handled_.notify_all();
}
