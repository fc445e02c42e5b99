#pragma once

namespace Tovin {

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

private:
    bool m_heroTutorial = false;
};

}  // namespace Tovin
