#pragma once

namespace Tovin {

class HeroData;

// The hero screens' controller. The home layer owns one and asks it for the hero lottery's campaign once the
// castle allows a hero shop.
class HeroController {
public:
    static constexpr int kLotteryCampaignRequest = 249;

    void sendApiRequest(int type);
    bool existHeroView() const { return false; }
    // The camp hero the next placement replaces (null: the next placement fills an empty camp).
    void setReplaceTargetData(const HeroData* hero) { m_replaceTarget = hero; }
    const HeroData* getReplaceTargetData() const { return m_replaceTarget; }

private:
    const HeroData* m_replaceTarget = nullptr;  // owned by the hero data manager
};

}  // namespace Tovin
