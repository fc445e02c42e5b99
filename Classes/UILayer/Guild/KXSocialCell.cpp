/*
 * Builds the row once with empty labels and placeholder pictures, then fills it from a user's
 * dictionary. init() must have succeeded before either update method runs, since both use the
 * child nodes it stores in the members. update() rewrites every text, so a cell used again for
 * another user keeps no text of the previous one. The flag node stays in place and only takes over
 * a new picture, while the user's picture is replaced by a new node.
 */
#include "UILayer/Guild/KXSocialCell.h"

#include "UILayer/Guild/KXGuildUtil.h"
#include "core/KXApiGuild.h"
#include "engine/base/Values.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "shell/KXUtil.h"

using engine::Color3B;
using engine::LabelTTF;
using engine::Point;
using engine::Sprite;

namespace {

const Color3B kBlack{0, 0, 0};
const Color3B kWhite{255, 255, 255};
const Point kLeftMiddle{0.0f, 0.5f};
constexpr float kInformationGap = 50.0f;

// Rows are split in sevenths: the upper line sits at five, the lower at two.
constexpr float kUnit = 105.0f / 7.0f;
// One unit is 15, which puts the upper line at 75 and the lower at 30. The 105 behind it repeats
// the height in cellSize(), so the two must be changed together.
constexpr float kUpperY = static_cast<int>(5 * kUnit);
constexpr float kLowerY = static_cast<int>(2 * kUnit);

// Starts empty, with the anchor at the left edge, so a text set later grows to the right from the
// given position.
LabelTTF* leftLabel(engine::Node* parent, float fontSize, const Point& position) {
    LabelTTF* label = LabelTTF::create("", KXUtil::kGameFont, fontSize);
    label->setColor(kBlack);
    label->setAnchorPoint(kLeftMiddle);
    label->setPosition(position);
    parent->addChild(label);
    return label;
}

// Reads through the pointer unchecked; update() rejects a null user before it calls this or
// intOf().
std::string textOf(const engine::Dictionary* user, const char* key) {
    const engine::String* value = user->valueForKey(key);
    return value ? value->text() : std::string();
}

int intOf(const engine::Dictionary* user, const char* key) {
    const engine::String* value = user->valueForKey(key);
    return value ? value->intValue() : 0;
}

// Copies the texture together with its rectangle, as the new picture may have another size or be
// part of a larger texture. Position, scale and parent of the target stay as they are.
void takePicture(Sprite* target, const Sprite* source) {
    target->setTexture(source->getTexture());
    target->setTextureRect(source->getTextureRect());
}

}  // namespace

bool KXSocialCell::init() {
    if (!engine::TableViewCell::init()) return false;
    const engine::Size size = cellSize();
    setContentSize(size);
    const Point centre(size.width / 2, size.height / 2);
    Sprite* background = KXUtil::sprite("cell.png");
    background->setPosition(centre);
    addChild(background);
    engine::Node* separator = KXUtil::createPlaneLine(700.0f, kWhite);
    separator->setAnchorPoint(Point(0.5f, 0.5f));
    separator->setPosition(centre);
    addChild(separator);

    Sprite* badge = KXUtil::sprite("gear_black.png");
    badge->setPosition(Point(size.width * 0.2f, kUpperY));
    badge->setScale(0.8f);
    addChild(badge);
    m_levelLabel = LabelTTF::create("", KXUtil::kGameFont, 28.0f);
    // Measured in the badge's own coordinates, since the label is its child and is scaled along
    // with it.
    m_levelLabel->setPosition(Point(badge->getContentSize().width / 2, badge->getContentSize().height / 2));
    badge->addChild(m_levelLabel);
    m_nameLabel = leftLabel(this, 32.0f, Point(badge->getPositionX() + 30.0f, kUpperY));
    m_informationIcon = KXUtil::sprite("info.png");
    m_informationIcon->setPosition(
        Point(m_nameLabel->getPositionX() + m_nameLabel->getContentSize().width + kInformationGap, kUpperY));
    addChild(m_informationIcon);

    Sprite* trophy = KXUtil::sprite("karma.png");
    trophy->setPosition(Point(size.width * 0.2f, kLowerY));
    trophy->setScale(0.62f);
    addChild(trophy);
    m_trophyLabel = leftLabel(this, 28.0f, Point(trophy->getPositionX() + 30.0f, kLowerY));

    // Flag 1 only holds the place until update() brings the user's own.
    m_flag = KXGuildUtil::getFlagSprite(1);
    m_flag->setPosition(Point(size.width * 0.67f, kUpperY));
    m_flag->setScale(0.4f);
    addChild(m_flag);
    m_guildNameLabel = leftLabel(this, 28.0f, Point(m_flag->getPositionX() + 40.0f, kUpperY));
    m_guildRoleLabel = leftLabel(this, 28.0f, Point(m_flag->getPositionX(), kLowerY));

    m_picture = KXUtil::sprite("icon_default_friends.png");
    const engine::Size picture = m_picture->getContentSize();
    m_picture->setPosition(Point(picture.width / 2 + 50.0f, size.height / 2));
    // Fits the picture to the row with 6 to spare: an image 198 high gets the scale 0.5. The test
    // avoids dividing by zero when the image has no height.
    if (picture.height > 0) m_picture->setScale((size.height - 6.0f) / picture.height);
    addChild(m_picture);
    return true;
}

void KXSocialCell::update(const engine::Dictionary* user, const std::string& image) {
    if (!user) return;
    m_levelLabel->setString(textOf(user, "level"));
    m_nameLabel->setString(textOf(user, "userName"));
    m_trophyLabel->setString(textOf(user, "cup"));
    m_guildNameLabel->setString(textOf(user, "guildName"));
    m_guildRoleLabel->setString(KXApiGuild::getRoleText(intOf(user, "guildRole")));
    // Must follow the new name, because the icon stands 50 behind the end of that text; a name 120
    // wide moves it 170 from the label's start.
    m_informationIcon->setPositionX(m_nameLabel->getPositionX() + m_nameLabel->getContentSize().width +
                                    kInformationGap);
    takePicture(m_flag, KXGuildUtil::getFlagSprite(intOf(user, "guildIconId")));

    Sprite* picture = KXUtil::sprite(image);
    // The position is read before the old node is removed, since removal may destroy it. A pointer
    // taken earlier from getPicture() must not be used after this.
    picture->setPosition(m_picture->getPosition());
    m_picture->removeFromParentAndCleanup(true);
    m_picture = picture;
    addChild(m_picture);
}

void KXSocialCell::updateImage(const std::string& name) {
    takePicture(m_picture, KXUtil::sprite(name));
}
