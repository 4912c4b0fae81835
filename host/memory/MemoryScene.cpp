#include "MemoryScene.h"

namespace Orvex {

namespace {

// Ends the run however the streaming ends, as a host does: while an
// exception passes too, unless the streaming came to its end and the run is
// ended in the open, where what EndProcess throws reaches the caller.
class RunGuard {
public:
    explicit RunGuard(IConsumer& consumer) : consumer_(consumer) {}
    RunGuard(const RunGuard&) = delete;
    RunGuard& operator=(const RunGuard&) = delete;
    ~RunGuard() {
        if (!ended_) {
            consumer_.EndProcess();
        }
    }

    void End() {
        ended_ = true;
        consumer_.EndProcess();
    }

private:
    IConsumer& consumer_;
    bool ended_ = false;
};

} // namespace

void MemoryScene::Translate(IConsumer& consumer, const EventManager* eventManager) const {
    consumer.BeginProcess(eventManager, &universe);
    RunGuard guard(consumer);
    Store(consumer);
    for (const auto& part : parts) {
        consumer.Consume(part.get());
    }
    if (file) {
        consumer.Consume(file.get());
    }
    guard.End();
}

} // namespace Orvex
