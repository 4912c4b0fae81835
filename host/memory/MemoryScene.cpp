#include "MemoryScene.h"

namespace Orvex {

namespace {

// Ends the run however the streaming ends, as a host does.
class RunGuard {
public:
    explicit RunGuard(IConsumer& consumer) : consumer_(consumer) {}
    RunGuard(const RunGuard&) = delete;
    RunGuard& operator=(const RunGuard&) = delete;
    ~RunGuard() { consumer_.EndProcess(); }

private:
    IConsumer& consumer_;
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
}

} // namespace Orvex
