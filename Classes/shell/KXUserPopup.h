#pragma once

#include <string>

#include "engine/node/Layer.h"

namespace engine {
class LabelTTF;
class MenuItem;
}  // namespace engine

class KXUserPopup;

// Whoever opened the popup on another player acts on its buttons.
class KXUserPopupDelegate {
public:
    virtual ~KXUserPopupDelegate() = default;
    virtual void touchPopupMenuAtIndex(int index) = 0;
    virtual void popupTouchEnded(KXUserPopup* /*popup*/) {}
};

// The small popup of up to four actions on another player in the guild, forum, ranking and social lists. Any
// finished touch closes it; touches on its empty parts stop there, touches outside it still reach the list.
class KXUserPopup : public engine::Layer {
public:
    static constexpr int kItemCount = 4;
    static constexpr int kMenuTag = 10;
    static constexpr int kItemLabelTag = 10;
    static constexpr int kMenuPriority = -138;
    static constexpr int kTouchPriority = -137;
    static constexpr int kBlockPriority = -136;

    static KXUserPopup* create();

    bool init() override;

    void setDelegate(KXUserPopupDelegate* delegate) { m_delegate = delegate; }
    void setUser(const std::string& userId, const std::string& name, int number);
    const std::string& getUserId() const { return m_userId; }
    int getNumber() const { return m_number; }

    // Indexes outside 0 to 3 are ignored.
    void setItemLabel(const std::string& text, int index);
    void setEnableItem(bool enabled, int index);
    engine::MenuItem* itemAt(int index) const;

    void pushMenu(engine::Ref* item);

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;

private:
    void addItems(const engine::Size& size);

    KXUserPopupDelegate* m_delegate = nullptr;
    std::string m_userId;
    int m_number = 0;
    engine::LabelTTF* m_nameLabel = nullptr;
};
