#pragma once

namespace Tovin {

// The hero screens' controller. The home layer owns one and asks it for the hero lottery's campaign once the
// castle allows a hero shop.
class HeroController {
public:
    static constexpr int kLotteryCampaignRequest = 249;

    void sendApiRequest(int type);
    bool existHeroView() const { return false; }
};

}  // namespace Tovin
