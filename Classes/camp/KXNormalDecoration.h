#pragma once

#include "camp/KXStaticObject.h"

class KXNetwork;

// A decoration: nothing but its picture. It can go into the player's store and come back out of it.
class KXNormalDecoration : public KXStaticObject {
public:
    static KXNormalDecoration* create(const KXTileData& tile) { return createKind<KXNormalDecoration>(tile); }
    explicit KXNormalDecoration(const KXTileData& tile) : KXStaticObject(tile) {}

    int getMenuFlag() override { return kMenuOwnFirst; }
    void menuEventHandler(int menuType) override;

    void beginPushToDecoList();
    void beginPushToDecoList(engine::Ref*) { beginPushToDecoList(); }
    void receiveResponseForPushToDecoList(KXNetwork* client, KXApi::ResponseData* response);
    void receiveResponseForPopFromDecoList(KXNetwork* client, KXApi::ResponseData* response);
};
