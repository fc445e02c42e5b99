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
    // The hero screens open on the tab of the view number (1 to 3); they come with the hero collection.
    void showHeroView(int view);
    // The back key while a hero screen is shown.
    void pushBackButton() {}
    void setIsHeroTutorial(bool on) { m_heroTutorial = on; }
    bool isHeroTutorial() const { return m_heroTutorial; }
    // The hero tutorial's next step once the hero shop stands.
    void stepTutorial() {}
    // The camp hero the next placement replaces (null: the next placement fills an empty camp).
    void setReplaceTargetData(const HeroData* hero) { m_replaceTarget = hero; }
    const HeroData* getReplaceTargetData() const { return m_replaceTarget; }

private:
    bool m_heroTutorial = false;
    const HeroData* m_replaceTarget = nullptr;  // owned by the hero data manager
};

}  // namespace Tovin
