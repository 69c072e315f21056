/*
 * Throttles asynchronous refresh requests. Admit and Refreshed share the pending flag and the
 * interval under one mutex.
 */
#include "viewer/redraw_throttle.h"

RedrawThrottle::Decision RedrawThrottle::Admit(uint32_t now) {
    std::lock_guard<std::mutex> guard(lock_);
    // Unsigned subtraction survives the tick counter wrapping. Example: a refresh taking 40 ms
    // makes the interval 60 ms.
    if (uint32_t(now - lastRefreshTick_) < refreshInterval_) return Decision::Skip;
    lastRefreshTick_ = now;
    if (refreshPending_) return Decision::Outstanding;
    refreshPending_ = true;
    return Decision::Post;
}

void RedrawThrottle::Refreshed(uint32_t t0, uint32_t t1) {
    std::lock_guard<std::mutex> guard(lock_);
    refreshPending_ = false;
    refreshInterval_ = (3u * uint32_t(t1 - t0)) / 2u;
}

uint32_t RedrawThrottle::Interval() const {
    std::lock_guard<std::mutex> guard(lock_);
    return refreshInterval_;
}

bool RedrawThrottle::Pending() const {
    std::lock_guard<std::mutex> guard(lock_);
    return refreshPending_;
}
