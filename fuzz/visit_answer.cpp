// Another player's camp, as a visit reads it into the visit screen. The first byte is the answer's status; the
// rest is the body.
#include "FuzzGame.h"
#include "camp/KXOthersMap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    fuzzgame::world();
    KXOthersMapLayer* visit = KXOthersMapLayer::create("u2");
    if (visit) {
        visit->retain();
        fuzzgame::deliver(visit,
                          static_cast<KXApi::SEL_ApiResponse>(&KXOthersMapLayer::receiveSResponseForGetOtherUserData),
                          KXApi::kUserData, fuzzsupport::text(data + 1, size - 1), fuzzgame::statusOf(data[0]));
        visit->release();
    }
    fuzzgame::settle();
    return 0;
}
