// Cost of the main-thread side of one request: building and signing it, and applying its answer.
#include <benchmark/benchmark.h>
#include <openssl/sha.h>

#include <string>

#include "BenchSupport.h"
#include "core/KXApi.h"
#include "core/KXNetwork.h"
#include "engine/base/Ref.h"
#include "engine/file/FileUtils.h"

namespace {

// A fixed body keeps the signed length the same in each pass, so timings can be compared.
const std::string kUpgradeBody = "{\"buildingId\":\"5f1c2a9e-0b7d-4c1e-9a63-2d4b8e7f1a30\"}";

class Target : public engine::Ref {
public:
    // Does no more than read the status, so that the time measured is that of the road to the
    // callback and not of the callback's work.
    void onAnswer(KXNetwork*, KXApi::ResponseData* response) { benchmark::DoNotOptimize(response->status); }
};

KXNetwork* network() {
    // The resource root is set before the shared network is asked for, so it is in place if this
    // call is what creates it.
    engine::FileUtils::getInstance()->setResourceRoot(EMBERFALL_RESOURCES_DIR);
    return KXNetwork::sharedNetrork();
}

// The floor of signing: one SHA-1 of the bytes the signature covers (the constant's length of filler, the
// request line's path and the body).
std::string signedBytes(const std::string& uri, const std::string& body) {
    // Only the length matters to the cost of a hash, so filler takes the constant's place. With
    // the URI /build/upgrade and the upgrade body this is 32 + 14 + 53 = 99 bytes, which SHA-1
    // pads to two 64-byte blocks.
    return std::string(32, 'k') + uri + body;
}

void sha1Of(const std::string& bytes) {
    unsigned char digest[SHA_DIGEST_LENGTH];
    benchmark::DoNotOptimize(SHA1(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest));
}

void compareBuildAndSign(benchmark::State& state, const std::string& method, int type, const std::string& path,
                         const std::string& body) {
    // One request is built up front just to learn its URI, so the reference hashes the path as the
    // request holds it. This and the joined bytes are made once, outside both timed functions.
    const std::string uri = KXApi::buildRequest(type, method, path, body, true).request->getURI();
    const std::string bytes = signedBytes(uri, body);
    bench::compareWithReference(
        state, 64,
        [&] {
            // The request dies at the end of each call, so the figure includes its release.
            KXApi::RequestData request = KXApi::buildRequest(type, method, path, body, true);
            benchmark::DoNotOptimize(request.request.get());
        },
        [&bytes] { sha1Of(bytes); });
}

void BM_BuildAndSignPost(benchmark::State& state) {
    compareBuildAndSign(state, "POST", KXApi::kBuildUpgrade, "/build/upgrade", kUpgradeBody);
}
BENCHMARK(BM_BuildAndSignPost)->UseManualTime();

void BM_BuildAndSignEncodedGet(benchmark::State& state) {
    // The value alone is encoded, not the whole path: a bare space or ampersand would break the
    // query, while the question mark and equals sign have to stay as they are. A GET has no body,
    // so its signed bytes end with the URI.
    compareBuildAndSign(state, "GET", KXApi::kGuildSearch,
                        "/guild/search?q=" + KXApi::encodePathValue("ember fall & friends"), "");
}
BENCHMARK(BM_BuildAndSignEncodedGet)->UseManualTime();

// Makes an answer as if it had come back for this request. The request is copied, so one can serve
// all iterations, but the target is held by address and must outlive the answer.
KXApi::ResponseData answerFor(const KXApi::RequestData& request, Target& target, int status, std::string body) {
    KXApi::ResponseData answer;
    answer.type = request.type;
    answer.status = status;
    answer.body = std::move(body);
    answer.target = &target;
    answer.callback = api_response_selector(Target::onAnswer);
    answer.request = request;
    return answer;
}

void BM_ApplyOkAnswerToCallback(benchmark::State& state) {
    KXNetwork* road = network();
    Target target;
    KXApi::RequestData request =
        KXApi::buildRequest(KXApi::kBuildUpgrade, "POST", "/build/upgrade", kUpgradeBody, true);
    for (auto _ : state) {
        // A new answer for each pass means that none is applied twice. Making it is part of the
        // measured time.
        KXApi::ResponseData answer = answerFor(request, target, 200, "{}");
        road->applyAnswer(answer);
    }
}
BENCHMARK(BM_ApplyOkAnswerToCallback);

void BM_ApplyLoginAnswer(benchmark::State& state) {
    KXNetwork* road = network();
    Target target;
    KXApi::RequestData request = KXApi::buildRequest(KXApi::kLogin, "POST", "/login", "{\"uuid\":\"device\"}", true);
    for (auto _ : state) {
        KXApi::ResponseData answer = answerFor(request, target, 200, "{\"id\":\"u42\",\"time\":1700000000}");
        // Adds a session cookie, so this path is measured with a cookie to handle as well as a
        // body to parse.
        answer.cookies.emplace_back("session", "s3cr3t");
        road->applyAnswer(answer);
        // Frees what the answer left in the autorelease pool; otherwise the objects would pile up
        // over the iterations.
        engine::AutoreleasePool::drainNow();
    }
}
BENCHMARK(BM_ApplyLoginAnswer);

void BM_ApplyRefusalWithStatusWord(benchmark::State& state) {
    KXNetwork* road = network();
    Target target;
    KXApi::RequestData request = KXApi::buildRequest(KXApi::kBattleMatch, "GET", "/battle/match", "", true);
    for (auto _ : state) {
        // A 403 whose JSON body names the reason, so the refusal is applied with a status word to
        // read and not from the code alone.
        KXApi::ResponseData answer = answerFor(request, target, 403, "{\"status\":\"ShieldIsActive\"}");
        road->applyAnswer(answer);
        engine::AutoreleasePool::drainNow();
    }
}
BENCHMARK(BM_ApplyRefusalWithStatusWord);

}  // namespace
