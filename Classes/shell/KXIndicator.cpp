/*
 * Builds an arrow from a picture of known heading, turns it, places it beside a target and makes
 * it nudge. The picture's heading is kept as a rotation offset, which setDirection adds and run
 * takes away again to find the real axis. Since placeBeside picks the side from the stored
 * direction, setDirection has to come first.
 */
#include "shell/KXIndicator.h"

#include <algorithm>
#include <cmath>

#include "engine/action/ActionEase.h"
#include "engine/action/ActionInterval.h"
#include "engine/resource/SpriteFrameCache.h"

using namespace engine;

namespace {

float rotationFor(int direction) {
    switch (direction) {
        case KXIndicator::kUp:
            return -90.0f;
        case KXIndicator::kLeft:
            return 180.0f;
        case KXIndicator::kDown:
            return 90.0f;
        default:
            return 0.0f;
    }
}

}  // namespace

KXIndicator* KXIndicator::createWithFileName(const std::string& image, int imageDirection) {
    auto* indicator = new KXIndicator();
    if (!indicator->initWithImage(image, imageDirection)) {
        delete indicator;
        return nullptr;
    }
    indicator->autorelease();
    return indicator;
}

KXIndicator* KXIndicator::create() {
    return createWithFileName("to_left.png", kLeft);
}

bool KXIndicator::initWithImage(const std::string& image, int imageDirection) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->spriteFrameByName(image);
    if (!(frame ? initWithSpriteFrame(frame) : initWithFile(image))) return false;
    // A picture that already points some way needs turning back before it can be turned anywhere.
    m_rotationOffset = -rotationFor(imageDirection);
    m_direction = imageDirection;
    // Unturned, the picture already points in imageDirection: rotationFor(imageDirection) plus the
    // offset is 0.
    setRotation(0.0f);
    return true;
}

void KXIndicator::setDirection(int direction) {
    m_direction = direction;
    // A left-pointing picture has offset -180, so kUp gives -90 - 180 = -270, the same as a
    // quarter turn clockwise from left to up.
    setRotation(rotationFor(direction) + m_rotationOffset);
}

void KXIndicator::run() {
    stopAllActions();
    // Toward where the arrow points as it stands, so an arrow its owner turned by hand nudges along its new axis
    // too. The picture's own heading is the offset turned back; rotations run clockwise, y runs up.
    const float heading = (getRotation() - m_rotationOffset) * static_cast<float>(M_PI) / 180.0f;
    // Pointing up, the heading is -90 degrees, so the delta is (0, +reach), a quarter of the
    // picture's width upward.
    const float reach = getContentSize().width / 4;
    const Point delta(reach * std::cos(heading), -reach * std::sin(heading));
    auto* move = EaseIn::create(MoveBy::create(0.5f, delta), 0.7f);
    runAction(RepeatForever::create(Sequence::create({move, DelayTime::create(0.1f), move->reverse()})));
}

Point KXIndicator::placeBeside(const Node* target) {
    if (!target || !getParent()) return Point::ZERO;
    const Size size = target->getContentSize();
    // The way through world space lets target and arrow have different parents.
    const Point middle = target->convertToWorldSpace(Point(size.width / 2.0f, size.height / 2.0f));
    const Point centre = getParent()->convertToNodeSpace(middle);
    // The content size ignores rotation, so half the longer side serves for every direction.
    const float reach = std::max(getContentSize().width, getContentSize().height) / 2.0f;
    switch (m_direction) {
        case kUp:
            // An arrow pointing up sits below its target: with a target height of 100 and a longer
            // side of 40 its centre lies 50 + 20 = 70 lower.
            setPosition(centre - Point(0.0f, size.height / 2.0f + reach));
            break;
        case kRight:
            setPosition(centre - Point(size.width / 2.0f + reach, 0.0f));
            break;
        case kLeft:
            setPosition(centre + Point(size.width / 2.0f + reach, 0.0f));
            break;
        default:
            setPosition(centre + Point(0.0f, size.height / 2.0f + reach));
            break;
    }
    return middle;
}
