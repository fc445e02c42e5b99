#pragma once

namespace engine {
class Node;
}

namespace Tovin {

// The event screens' controller; the home layer owns one and is its owner, the screen its tab views open on.
class EventController {
public:
    void setOwner(engine::Node* owner) { m_owner = owner; }
    engine::Node* getOwner() const { return m_owner; }
    // The event screens open on their owner; they come with the event screens.
    void showEventView() {}

private:
    engine::Node* m_owner = nullptr;  // not retained
};

}  // namespace Tovin
