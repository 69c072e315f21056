// The refresh bookkeeping between the engine's thread and the viewer thread: asynchronous refresh
// requests are let through at most once per interval (1.5 times the cost of the last refresh, 50 ms
// until one was measured), with at most one refresh outstanding.
#pragma once

#include <cstdint>
#include <mutex>

class RedrawThrottle {
  public:
    static constexpr uint32_t kInitialInterval = 50; // ms

    enum class Decision {
        Skip,       // too soon: nothing queued, no idle callback
        Post,       // queue a refresh
        Outstanding // let through, but a refresh is already queued
    };

    // An asynchronous request at tick `now` (ms, wrapping 32-bit arithmetic).
    Decision Admit(uint32_t now);
    // A refresh that started at t0 has ended at t1.
    void Refreshed(uint32_t t0, uint32_t t1);

    uint32_t Interval() const;
    bool Pending() const;

  private:
    mutable std::mutex lock_;
    bool refreshPending_ = false;
    uint32_t lastRefreshTick_ = 0;
    uint32_t refreshInterval_ = kInitialInterval;
};
