#include "stream/TDSEvent.h"

#include <algorithm>
#include <mutex>
#include <system_error>

#include "stream/EDSError.h"

namespace ondrix::stream {

namespace {

// One lock guards the state of every event, so that a wait can test all its
// events and register on them in one step, and the lowest-placed signalled
// event is found without a race. It is held only for a few words at a time.
std::mutex& EventLock()
{
    static std::mutex lock;
    return lock;
}

} // namespace

// Registers one wait on its events, and removes it however the wait ends.
// Used under the event lock.
class TDSEvent::Registration {
public:
    Registration(std::span<TDSEvent* const> Events, std::condition_variable& Wake)
        : fEvents(Events), fWake(Wake)
    {
    }
    ~Registration()
    {
        if (!fActive)
            return;
        for (TDSEvent* event : fEvents) {
            auto found = std::find(event->fWaiters.begin(), event->fWaiters.end(), &fWake);
            if (found != event->fWaiters.end())
                event->fWaiters.erase(found);
        }
    }
    void Register()
    {
        if (fActive)
            return;
        fActive = true;
        for (TDSEvent* event : fEvents)
            event->fWaiters.push_back(&fWake);
    }

private:
    std::span<TDSEvent* const> fEvents;
    std::condition_variable& fWake;
    bool fActive = false;
};

TDSEvent::TDSEvent(TDSEventMode Mode) : fManualReset(Mode == TDSEventMode::ManualReset) {}

TDSEvent::~TDSEvent() = default;

std::unique_ptr<TDSEvent> TDSEvent::Create()
{
    return std::make_unique<TDSEvent>(TDSEventMode::AutoReset);
}

std::unique_ptr<TDSEvent> TDSEvent::CreateManual()
{
    return std::make_unique<TDSEvent>(TDSEventMode::ManualReset);
}

void TDSEvent::Signal()
{
    try {
        std::lock_guard<std::mutex> hold(EventLock());
        fSignalled = true;
        for (std::condition_variable* wake : fWaiters)
            wake->notify_one();
    } catch (const std::system_error&) {
        RaiseDSError();
    }
}

void TDSEvent::Reset()
{
    try {
        std::lock_guard<std::mutex> hold(EventLock());
        fSignalled = false;
    } catch (const std::system_error&) {
        RaiseDSError();
    }
}

TDSEvent& TDSEvent::WaitForAny(std::initializer_list<TDSEvent*> Events)
{
    return WaitForAny(std::span<TDSEvent* const>(Events.begin(), Events.size()));
}

TDSEvent& TDSEvent::WaitForAny(std::span<TDSEvent* const> Events)
{
    DSCheck(!Events.empty() && Events.size() <= MaxWaitEvents);
    DSCheck(std::none_of(Events.begin(), Events.end(), [](TDSEvent* e) { return e == nullptr; }));
    try {
        std::unique_lock<std::mutex> hold(EventLock());
        std::condition_variable wake;
        Registration registration(Events, wake);
        for (;;) {
            for (TDSEvent* event : Events) {
                if (event->fSignalled) {
                    if (!event->fManualReset)
                        event->fSignalled = false;
                    return *event;
                }
            }
            registration.Register();
            wake.wait(hold);
        }
    } catch (const std::system_error&) {
        RaiseDSError();
    }
}

}  // namespace ondrix::stream
