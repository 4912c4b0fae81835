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
    for (const auto& texture : textures) {
        consumer.Consume(texture.get());
    }
    for (const auto& style : styles) {
        consumer.Consume(style.get());
    }
    for (const auto& mesh : meshes) {
        consumer.Consume(mesh.get());
    }
    for (const auto& geometricSet : geometricSets) {
        consumer.Consume(geometricSet.get());
    }
    for (const auto& part : parts) {
        consumer.Consume(part.get());
    }
    if (file) {
        consumer.Consume(file.get());
    }
}

} // namespace Orvex
