// The viewer thread's own queue: the caller's thread sends (waits until handled) or posts (does not
// wait) requests; a wake-up descriptor lets the viewer thread poll it together with its X
// connection.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

enum class ViewerMessageKind { Refresh, ZoomAll, Resize, Close };

struct ViewerMessage {
    ViewerMessageKind kind;
    int rebuild = 0;     // Refresh
    int running = 0;     // Refresh
    uint64_t ticket = 0; // non-zero for a sent message: the sender waits for it
};

class MessageQueue {
  public:
    MessageQueue();
    ~MessageQueue();
    MessageQueue(const MessageQueue&) = delete;
    MessageQueue& operator=(const MessageQueue&) = delete;

    // Waits until the viewer thread has handled the message; returns at once (false) once the
    // queue is shut down.
    bool Send(ViewerMessage m);
    // Queues without waiting; false once the queue is shut down.
    bool Post(ViewerMessage m);

    // Viewer thread: descriptor that becomes readable when messages are queued.
    int WakeDescriptor() const { return wake_; }
    // Viewer thread: takes the next message; false when none is queued.
    bool Take(ViewerMessage& m);
    // Viewer thread: the message taken last has been handled.
    void Done(const ViewerMessage& m);
    // Viewer thread, when it ends: releases every waiting sender and refuses further messages.
    void Shutdown();

  private:
    std::mutex lock_;
    std::condition_variable handled_;
    std::deque<ViewerMessage> queue_;
    uint64_t nextTicket_ = 1;
    uint64_t lastDone_ = 0; // sent messages are handled in ticket order
    bool shutdown_ = false;
    int wake_ = -1;
};
