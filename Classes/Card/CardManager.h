#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace Tovin {

// The player's magic cards.
class CardManager {
public:
    // One owned card. An empty id marks an empty deck slot.
    struct CardData {
        CardData() = default;
        CardData(std::string cardId, int16_t cardTypeId, int16_t cardXp, int16_t cardLevel)
            : id(std::move(cardId)), typeId(cardTypeId), xp(cardXp), level(cardLevel) {}

        std::string id;
        int16_t typeId = 0;
        int16_t xp = 0;
        int16_t level = 0;
    };
};

}  // namespace Tovin
