#pragma once

#include <utility>

#include "engine/base/Ref.h"
#include "engine/ui/MenuItem.h"

// A sprite menu item that runs a callable instead of a target's selector, for buttons whose action is a small
// piece of code with no screen of its own to call (opening a page, for one).
template <typename Functor>
class KXMenuItemFunctor : public engine::MenuItemSprite {
public:
    static KXMenuItemFunctor* create(engine::Node* normal, engine::Node* selected, Functor functor) {
        auto* item = new KXMenuItemFunctor(std::move(functor));
        if (!item->initWithNormalSprite(normal, selected, nullptr, nullptr, nullptr)) {
            delete item;
            return nullptr;
        }
        item->autorelease();
        return item;
    }

    void activate() override {
        if (isEnabled()) m_functor();
    }

private:
    explicit KXMenuItemFunctor(Functor functor) : m_functor(std::move(functor)) {}

    Functor m_functor;
};

// Lets the item's type follow from the callable given.
template <typename Functor>
KXMenuItemFunctor<Functor>* makeMenuItemFunctor(engine::Node* normal, engine::Node* selected, Functor functor) {
    return KXMenuItemFunctor<Functor>::create(normal, selected, std::move(functor));
}
