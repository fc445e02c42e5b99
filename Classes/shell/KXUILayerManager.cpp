#include "shell/KXUILayerManager.h"

#include <algorithm>

#include "core/KXAudioEngine.h"
#include "shell/KXUILayer.h"

KXUILayerManager::~KXUILayerManager() {
    m_target = nullptr;
    while (!m_stack.empty()) clearUI(false);
}

void KXUILayerManager::setTarget(KXUILayer* target) {
    clearUI(false);
    m_target = target;
}

void KXUILayerManager::pushUILayer(KXUILayer* panel, bool withSound) {
    if (!panel) return;
    if (m_stack.empty()) {
        if (m_target) m_target->disableLayer();
    } else if (m_target) {
        m_target->removeChild(m_stack.back(), false);
    }
    pushUILayerRemainParent(panel, withSound);
}

void KXUILayerManager::pushUILayerRemainParent(KXUILayer* panel, bool withSound) {
    if (!panel) return;
    if (withSound) KXAudioEngine::sharedEngine()->okSE();
    panel->retain();
    m_stack.push_back(panel);
    panel->setManager(this);
    if (m_target) m_target->addChild(panel, kZOrderStep * static_cast<int>(m_stack.size()));
}

void KXUILayerManager::popTop() {
    KXUILayer* top = m_stack.back();
    m_stack.pop_back();
    dropPanel(top);
}

void KXUILayerManager::dropPanel(KXUILayer* panel) {
    panel->setManager(nullptr);
    // Leaving the target runs the panel's finish callback, which may already push the next panel.
    if (panel->getParent()) panel->removeFromParentAndCleanup(true);
    // Released at the end of the frame, so a panel popping itself from its own button survives the call.
    panel->autorelease();
}

void KXUILayerManager::popUILayer(bool withSound) {
    if (m_stack.empty()) return;
    if (withSound) KXAudioEngine::sharedEngine()->cancelSE();
    popTop();
    if (!m_stack.empty()) {
        KXUILayer* top = m_stack.back();
        if (m_target && !top->getParent()) {
            m_target->addChild(top, kZOrderStep * static_cast<int>(m_stack.size()));
        }
    } else if (m_target) {
        m_target->enableLayer();
    }
}

void KXUILayerManager::clearUI(bool withSound) {
    if (m_stack.empty()) return;
    if (withSound) KXAudioEngine::sharedEngine()->cancelSE();
    // Panels that finish callbacks push meanwhile land on the emptied stack and stay.
    std::deque<KXUILayer*> cleared;
    cleared.swap(m_stack);
    while (!cleared.empty()) {
        KXUILayer* top = cleared.back();
        cleared.pop_back();
        dropPanel(top);
    }
    if (m_target && m_stack.empty()) m_target->enableLayer();
}

KXUILayer* KXUILayerManager::getTopUILayer() const {
    return m_stack.empty() ? nullptr : m_stack.back();
}

bool KXUILayerManager::contains(const KXUILayer* panel) const {
    return std::find(m_stack.begin(), m_stack.end(), panel) != m_stack.end();
}
