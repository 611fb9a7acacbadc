// The one-shot timer service seen by its clients.
#pragma once

namespace vexlo {

// A client of the timer service. OnScheduleTimer is called once per arming,
// on the service's worker thread (never on the thread that armed it); both
// arguments carry the timer id.
class IScheduleClient {
public:
    virtual ~IScheduleClient() = default;
    virtual void OnScheduleTimer(int id, int key) = 0;
};

// What a client may ask of a timer service: arm timer `id` to call `client`
// once, periodMs from now. Re-arming a pending id never makes it fire
// earlier: it fires at the later of its old due time and now + periodMs, and
// keeps the client it was created with. Safe from any thread, including from
// inside a callback. Returns false (and 0 in *outId) when it cannot be armed.
class ITimerService {
public:
    virtual ~ITimerService() = default;
    virtual bool AddTimer(int id, IScheduleClient* client, int periodMs, int* outId = nullptr) = 0;
};

}  // namespace vexlo
