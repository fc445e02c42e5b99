#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/ui/TableView.h"

namespace engine {
class LabelTTF;
class MenuItem;
class Sprite;
}  // namespace engine

// Places a node on a parent in one step, as the cells lay out their many children.
class KXCellUtil {
public:
    static void setNodeConfig(engine::Node* parent, engine::Node* node, const engine::Point& anchor, float x, float y);
};

// The item cell of the shop lists: picture, name, price with its currency icon and a bonus line, built in code
// on a 380 x 440 background.
class KXCustomCell : public engine::TableViewCell {
public:
    static constexpr float kWidth = 380.0f;
    static constexpr float kHeight = 440.0f;
    static constexpr int kBackgroundTag = 1;
    static constexpr int kPictureTag = 10;
    // Real-money purchases, priced in the store's currency rather than a resource.
    static constexpr int kPurchaseType = 100;

    static KXCustomCell* create() { return engine::createWithInit<KXCustomCell>(); }
    bool init() override;

    using engine::Node::update;
    // A null name keeps the current one.
    void update(const char* name, int value, int type);
    void addSprite(engine::Sprite* sprite);
    void setOmakeString(const char* text);
    virtual void setEnable(bool enable);

    bool isEnabled() const { return m_enabled; }
    engine::Sprite* getBackground() const { return m_background; }
    engine::LabelTTF* getPriceLabel() const { return m_priceLabel; }
    engine::LabelTTF* getNameLabel() const { return m_nameLabel; }
    engine::Sprite* getCurrencyIcon() const { return m_currencyIcon; }
    engine::LabelTTF* getBonusLabel() const { return m_bonusLabel; }

private:
    engine::Sprite* currencyIconFor(int type, int value, char* priceText, engine::Color3B& priceColour) const;

    engine::Sprite* m_background = nullptr;
    engine::LabelTTF* m_priceLabel = nullptr;
    engine::LabelTTF* m_nameLabel = nullptr;
    engine::Sprite* m_currencyIcon = nullptr;
    engine::LabelTTF* m_bonusLabel = nullptr;
    bool m_enabled = true;
};

// The market's cell: the item cell with a duration or stock line and a description that slides down over the
// cell from its information button.
class KXMarketCell : public KXCustomCell {
public:
    static constexpr int kDescriptionTag = 2;
    static constexpr int kCloseMenuTag = 5;
    // Above the market list's table (-115), so the cell's buttons take touches before the table scrolls.
    static constexpr int kMenuPriority = -120;
    static constexpr float kSlideDistance = 200.0f;

    static KXMarketCell* create() { return engine::createWithInit<KXMarketCell>(); }
    bool init() override;

    // A null time text keeps the time line as it is; a limit of 0 hides the stock line.
    void setStrings(const char* name, int value, int type, const char* timeText, int amount, int limit,
                    const char* description);
    void setDecoStrings(const char* name, const char* description, int value);
    void showDescription();
    void hideDescription();
    void setEnable(bool enable) override;

    bool isDescriptionShown() const { return m_descriptionShown; }
    engine::LabelTTF* getTimeLabel() const { return m_timeLabel; }
    engine::LabelTTF* getAmountLabel() const { return m_amountLabel; }
    engine::Sprite* getDescriptionPanel() const { return m_descriptionPanel; }
    engine::LabelTTF* getDescriptionLabel() const { return m_descriptionLabel; }
    engine::Sprite* getTimeIcon() const { return m_timeIcon; }
    engine::MenuItem* getInfoButton() const { return m_infoButton; }
    engine::MenuItem* getCloseButton() const { return m_closeButton; }

private:
    void buildDescriptionPanel();
    void resetDescription(const char* description);
    void onInfo(engine::Ref* sender);
    void onClose(engine::Ref* sender);

    engine::LabelTTF* m_timeLabel = nullptr;
    engine::LabelTTF* m_amountLabel = nullptr;
    engine::Sprite* m_descriptionPanel = nullptr;
    engine::LabelTTF* m_descriptionLabel = nullptr;
    engine::Sprite* m_timeIcon = nullptr;
    bool m_descriptionShown = false;
    engine::MenuItem* m_infoButton = nullptr;
    engine::MenuItem* m_closeButton = nullptr;
};
