// A guild board answer of 500 entries taken in as a 15 s poll takes it: parsed, counted for the unread badges, read
// into its entries and filtered by the choice shown. Goal: at most 2 ms a poll.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "UILayer/Guild/KXUIGuildForumLayer.h"
#include "core/KXJson.h"
#include "core/KXNetworkCache.h"
#include "engine/base/Ref.h"

namespace {

constexpr int kEntries = 500;

// Newest first: chat lines, unit requests, notices and now and then a raid help call.
std::string boardAnswer() {
    static const int kCodes[] = {1, 1, 2, 3, 1, 5, 1, 2000, 6, 1};
    std::string board = "[";
    for (int i = 0; i < kEntries; ++i) {
        const int code = kCodes[i % 10];
        if (i > 0) board += ",";
        board += R"({"guildId": "guild-7", "userId": "m)" + std::to_string(i % 40) + R"(", "userName": "Member )" +
                 std::to_string(i % 40) + R"(", "role": 1, "userLevel": 20, "createdAt": )" +
                 std::to_string(1700100000 - i * 30) + R"(, "text": "line )" + std::to_string(i) +
                 R"( of the board", "typeId": )" + std::to_string(code) + R"(, "receivedUnits": 3, "maxUnits": 20)";
        if (code == 2000)
            board += R"(, "eventData": {"bossId": "b)" + std::to_string(i) +
                     R"(", "bossLevel": 4, "remainTime": 600, "bossTypeId": 2, "score": 100, "bossHp": 5000,
                     "destroyRate": "0.25", "coin": 100, "pan": 100})";
        board += "}";
    }
    return board + "]";
}

void BM_BoardPollOf500Entries(benchmark::State& state) {
    const std::string answer = boardAnswer();
    KXNetworkCache cache;
    for (auto _ : state) {
        engine::AutoreleasePool pool;
        engine::Array* board = KXJson::parseJsonToArray(answer);
        cache.calcUnreadChatCount(board);
        const std::vector<KXUIGuildForumLayer::ChatItem> entries = KXUIGuildForumLayer::readBoard(board);
        std::vector<KXUIGuildForumLayer::ChatItem> shown = KXUIGuildForumLayer::filterEntries(entries, 0, "m3");
        benchmark::DoNotOptimize(shown.data());
    }
}
BENCHMARK(BM_BoardPollOf500Entries)->Unit(benchmark::kMillisecond);

}  // namespace
