/*
 * Turns the host's finger reports into retained Touch objects and delivers them to the registered
 * handlers. The raw overloads create or look up touches by id, then call the vector overloads,
 * which all lead to dispatch; it offers each touch to the targeted handlers and hands the
 * unswallowed ones as one set to the standard handlers. Callbacks may add, remove or reorder
 * handlers: m_dispatchDepth holds changes to the lists back until the outermost dispatch ends,
 * while a removal mark counts at once.
 */
#include "engine/touch/TouchDispatcher.h"

#include <algorithm>

#include "engine/base/Values.h"
#include "engine/core/Director.h"
#include "engine/touch/Touch.h"

namespace engine {

namespace {
TouchDispatcher* s_instance = nullptr;

// Keeps a delegate alive through its own callback, which may remove it or its last owner.
class CallbackGuard {
public:
    explicit CallbackGuard(Ref* object) : m_object(object) { safeRetain(m_object); }
    ~CallbackGuard() { safeRelease(m_object); }
    // A copy would release the object a second time.
    CallbackGuard(const CallbackGuard&) = delete;
    CallbackGuard& operator=(const CallbackGuard&) = delete;

private:
    Ref* m_object;
};
}  // namespace

TouchDispatcher::Handler::~Handler() {
    safeRelease(object);
}

TouchDispatcher* TouchDispatcher::getInstance() {
    if (!s_instance) {
        s_instance = new TouchDispatcher();
        TouchDelegateRegistry::install(s_instance);
        GLView::setTouchInputSink(s_instance);
    }
    return s_instance;
}

void TouchDispatcher::destroyInstance() {
    TouchDispatcher* old = s_instance;
    if (!old) return;
    // A fresh dispatcher is installed before the old one goes: layers call the registry without asking
    // whether one exists, also while the old handlers are being released.
    s_instance = nullptr;
    // With s_instance already null, this builds and installs a new dispatcher instead of returning
    // the old one.
    getInstance();
    delete old;
}

// Layers register from their first enter on, so the dispatcher is there as soon as the engine is loaded.
namespace {
// The comma expression calls getInstance for its effect; the value true only gives the constant
// something to hold.
const bool s_installedAtLoad = (TouchDispatcher::getInstance(), true);
}

TouchDispatcher::~TouchDispatcher() {
    // These are fingers still down, whose end was not reported.
    for (auto& [id, touch] : m_touchesById) touch->release();
}

void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches) {
    if (!delegate) return;
    auto handler = std::make_shared<Handler>();
    handler->delegate = delegate;
    // Null when the delegate is not a Ref. The dispatcher cannot keep such a delegate alive, so
    // its owner must remove it before destroying it.
    handler->object = dynamic_cast<Ref*>(delegate);
    handler->targeted = true;
    handler->priority = priority;
    handler->swallows = swallowsTouches;
    add(std::move(handler));
}

void TouchDispatcher::addStandardDelegate(TouchDelegate* delegate, int priority) {
    if (!delegate) return;
    auto handler = std::make_shared<Handler>();
    handler->delegate = delegate;
    handler->object = dynamic_cast<Ref*>(delegate);
    handler->priority = priority;
    add(std::move(handler));
}

void TouchDispatcher::add(HandlerPtr handler) {
    if (find(handler->delegate)) return;  // one registration per object; a second add changes nothing
    safeRetain(handler->object);
    // A rising number that decides between handlers of equal priority.
    handler->order = m_nextOrder++;
    // A waiting handler is already visible to find, so isRegistered and priorityOf answer for it
    // before it receives any touch.
    if (m_dispatchDepth > 0) {
        m_pendingAdds.push_back(std::move(handler));
        return;
    }
    // The list is chosen before the move, which leaves `handler` empty.
    auto& list = handler->targeted ? m_targeted : m_standard;
    list.push_back(std::move(handler));
    sortByPriority(list);
}

const TouchDispatcher::Handler* TouchDispatcher::find(const TouchDelegate* delegate) const {
    for (const auto* list : {&m_targeted, &m_standard, &m_pendingAdds}) {
        for (const auto& handler : *list) {
            // Removed records are skipped, so a delegate removed during a dispatch can register
            // again within the same dispatch.
            if (handler->delegate == delegate && !handler->removed) return handler.get();
        }
    }
    return nullptr;
}

int TouchDispatcher::priorityOf(const TouchDelegate* delegate) const {
    const Handler* handler = find(delegate);
    // Zero is also a valid priority; isRegistered tells the two cases apart.
    return handler ? handler->priority : 0;
}

void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
    for (auto* list : {&m_targeted, &m_standard, &m_pendingAdds}) {
        for (auto& handler : *list) {
            if (handler->delegate == delegate) {
                // Running dispatches hold the same Handler records through shared pointers, so
                // they see this mark before their next callback. The claims go too, since those
                // touch pointers are not retained.
                handler->removed = true;
                handler->claimed.clear();
            }
        }
    }
    if (m_dispatchDepth == 0) applyPendingChanges();
}

void TouchDispatcher::removeAllDelegates() {
    for (auto* list : {&m_targeted, &m_standard, &m_pendingAdds}) {
        for (auto& handler : *list) handler->removed = true;
    }
    if (m_dispatchDepth == 0) applyPendingChanges();
}

void TouchDispatcher::setPriority(int priority, TouchDelegate* delegate) {
    for (auto* list : {&m_targeted, &m_standard, &m_pendingAdds}) {
        for (auto& handler : *list) {
            if (handler->delegate != delegate || handler->removed || handler->priority == priority) continue;
            handler->priority = priority;
            // With A and C at priorities 0 and 5 and orders 0 and 1, moving A to 5 gives it order
            // 2, so C is now asked first. A running dispatch keeps the order it began with.
            handler->order = m_nextOrder++;
            m_pendingSort = true;
        }
    }
    if (m_dispatchDepth == 0) applyPendingChanges();
}

void TouchDispatcher::sortByPriority(std::vector<HandlerPtr>& handlers) {
    std::stable_sort(handlers.begin(), handlers.end(), [](const HandlerPtr& a, const HandlerPtr& b) {
        // Lower priorities are asked first: -1 comes before 0.
        return a->priority != b->priority ? a->priority < b->priority : a->order < b->order;
    });
}

// Must run only at dispatch depth zero. Removed handlers leave first, then waiting ones join, and
// the lists are sorted only when something joined or changed priority.
void TouchDispatcher::applyPendingChanges() {
    for (auto* list : {&m_targeted, &m_standard}) {
        list->erase(std::remove_if(list->begin(), list->end(), [](const HandlerPtr& h) { return h->removed; }),
                    list->end());
    }
    std::vector<HandlerPtr> adds;
    adds.swap(m_pendingAdds);
    for (auto& handler : adds) {
        // Added and removed again within one dispatch: it never joins a list.
        if (handler->removed) continue;
        (handler->targeted ? m_targeted : m_standard).push_back(std::move(handler));
        m_pendingSort = true;
    }
    if (m_pendingSort) {
        sortByPriority(m_targeted);
        sortByPriority(m_standard);
        m_pendingSort = false;
    }
}

void TouchDispatcher::touchesBegan(const std::vector<Touch*>& touches) {
    dispatch(Phase::Began, touches);
}
void TouchDispatcher::touchesMoved(const std::vector<Touch*>& touches) {
    dispatch(Phase::Moved, touches);
}
void TouchDispatcher::touchesEnded(const std::vector<Touch*>& touches) {
    dispatch(Phase::Ended, touches);
}
void TouchDispatcher::touchesCancelled(const std::vector<Touch*>& touches) {
    dispatch(Phase::Cancelled, touches);
}

void TouchDispatcher::dispatch(Phase phase, const std::vector<Touch*>& touches) {
    // Switching events off stops only the delivery; the raw overloads go on creating, moving and
    // dropping touches.
    if (!m_dispatchEvents || touches.empty()) return;
    ++m_dispatchDepth;
    // The copies fix who is asked, and in what order, for this whole dispatch, and keep the
    // handler records alive until it returns.
    const std::vector<HandlerPtr> targeted = m_targeted;
    const std::vector<HandlerPtr> standard = m_standard;
    Set* passed = new Set();
    for (Touch* touch : touches) {
        if (!dispatchTargeted(phase, touch, targeted)) passed->addObject(touch);
    }
    if (passed->count() > 0) dispatchStandard(phase, passed, standard);
    passed->release();
    // A dispatch started from a callback brings the depth back to 1, not 0, so the lists change
    // only when the outermost one is done.
    if (--m_dispatchDepth == 0) applyPendingChanges();
}

// Answers whether the touch was swallowed.
bool TouchDispatcher::dispatchTargeted(Phase phase, Touch* touch, const std::vector<HandlerPtr>& handlers) {
    for (const HandlerPtr& handler : handlers) {
        if (handler->removed) continue;
        CallbackGuard guard(handler->object);
        if (phase == Phase::Began) {
            // Declining means no claim: the handler hears nothing more of this touch and cannot
            // swallow it.
            if (!handler->delegate->onTouchBegan(touch)) continue;
            // A handler that removed itself in the callback gets no claim, but its swallowing
            // below still holds for this event.
            if (!handler->removed) handler->claimed.push_back(touch);
        } else {
            auto claim = std::find(handler->claimed.begin(), handler->claimed.end(), touch);
            if (claim == handler->claimed.end()) continue;
            if (phase == Phase::Moved) {
                handler->delegate->onTouchMoved(touch);
            } else {
                // The claim goes before the callback, because a removeDelegate call in there
                // clears the vector and would invalidate the iterator.
                handler->claimed.erase(claim);
                if (phase == Phase::Ended) {
                    handler->delegate->onTouchEnded(touch);
                } else {
                    handler->delegate->onTouchCancelled(touch);
                }
            }
        }
        // If a swallowing handler at priority 0 claims a touch, one at priority 1 and the standard
        // handlers do not see it. Later phases stop here again, as the claim is found each time.
        if (handler->swallows) return true;
    }
    return false;
}

// Standard handlers make no claims: each gets every set that reaches this point, whatever it did
// with earlier ones. The removed check is repeated per handler because an earlier callback may
// have removed a later one.
void TouchDispatcher::dispatchStandard(Phase phase, Set* touches, const std::vector<HandlerPtr>& handlers) {
    for (const HandlerPtr& handler : handlers) {
        if (handler->removed) continue;
        CallbackGuard guard(handler->object);
        switch (phase) {
            case Phase::Began:
                handler->delegate->onTouchesBegan(touches);
                break;
            case Phase::Moved:
                handler->delegate->onTouchesMoved(touches);
                break;
            case Phase::Ended:
                handler->delegate->onTouchesEnded(touches);
                break;
            case Phase::Cancelled:
                handler->delegate->onTouchesCancelled(touches);
                break;
        }
    }
}

// Updates the known touches and returns them in the host's order. With `ending` set, they leave
// the map before the dispatch, so their ids are free for new fingers, and the map's reference
// passes to the caller, who must release it.
std::vector<Touch*> TouchDispatcher::trackedTouches(int count, const int ids[], const float xs[], const float ys[],
                                                    bool ending) {
    std::vector<Touch*> touches;
    Director* director = Director::getInstance();
    for (int i = 0; i < count; ++i) {
        auto found = m_touchesById.find(ids[i]);
        if (found == m_touchesById.end()) continue;
        const Point view(xs[i], ys[i]);
        // Ending touches move as well, so handlers read the place of the lift as the current
        // location.
        found->second->moveTo(view, director->convertToGL(view));
        touches.push_back(found->second);
        if (ending) m_touchesById.erase(found);
    }
    return touches;
}

// Ended touches stay alive until their dispatch is over.
namespace {
void releaseAll(const std::vector<Touch*>& touches) {
    for (Touch* touch : touches) touch->release();
}
}  // namespace

void TouchDispatcher::touchesBegan(int count, const int ids[], const float xs[], const float ys[]) {
    std::vector<Touch*> touches;
    Director* director = Director::getInstance();
    for (int i = 0; i < count; ++i) {
        if (m_touchesById.count(ids[i])) continue;  // a finger already down: the host repeated itself
        auto* touch = new Touch();
        const Point view(xs[i], ys[i]);
        touch->start(ids[i], view, director->convertToGL(view));
        // The map owns the reference that came with new, until the finger ends or the dispatcher
        // is destroyed.
        m_touchesById[ids[i]] = touch;
        touches.push_back(touch);
    }
    touchesBegan(touches);
}

void TouchDispatcher::touchesMoved(int count, const int ids[], const float xs[], const float ys[]) {
    touchesMoved(trackedTouches(count, ids, xs, ys, false));
}

void TouchDispatcher::touchesEnded(int count, const int ids[], const float xs[], const float ys[]) {
    std::vector<Touch*> touches = trackedTouches(count, ids, xs, ys, true);
    touchesEnded(touches);
    // Gives up the references taken over from the map. A handler that wants a touch beyond its
    // callback must retain it.
    releaseAll(touches);
}

void TouchDispatcher::touchesCancelled(int count, const int ids[], const float xs[], const float ys[]) {
    std::vector<Touch*> touches = trackedTouches(count, ids, xs, ys, true);
    touchesCancelled(touches);
    releaseAll(touches);
}

}  // namespace engine
