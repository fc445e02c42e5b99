// The community screens' server answers and the task file: the quest list (answer, or task file against a fixed
// answer, and the tutorial's list of the file alone), the SNS status, the invitation status and the code answer, as
// their handlers read them. The first byte picks the reader.
#include "FuzzSupport.h"
#include "UILayer/KXUIQuestLayer.h"
#include "UILayer/KXUISNSInviteView.h"
#include "UILayer/KXUISocialConnectLayer.h"
#include "story/TutorialQuest.h"

namespace {

// The quest panel without its own request.
class FuzzQuestLayer : public KXUIQuestLayer {
public:
    void setupDataSources() override {}
};

KXApi::ResponseData answerOf(const std::string& body) {
    KXApi::ResponseData response;
    response.status = 200;
    response.body = body;
    return response;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    fuzzsupport::scratchDirectory();
    engine::AutoreleasePool pool;
    const std::string bytes = fuzzsupport::text(data + 1, size - 1);
    switch (data[0] % 5) {
        case 0:
        case 1: {
            const bool taskFile = data[0] % 5 == 1;
            fuzzsupport::writeScratchFile(KXUIQuestLayer::kTaskFile,
                                          taskFile ? bytes : R"({"tasks": [{"Id": 1, "Count": 2, "RequiredMission": 2},
                                                               {"Id": 2, "TypeId": 22, "TargetId": 1}]})");
            FuzzQuestLayer* panel = engine::createWithInit<FuzzQuestLayer>();
            if (!panel) return 0;
            KXApi::ResponseData response =
                answerOf(taskFile ? R"({"tasks": {"1": {"complete": true, "count": 2}}, "missions": []})" : bytes);
            panel->receiveSResponseForGetQuestList(nullptr, &response);
            for (int tag = KXUIQuestLayer::kButtonTagBase; tag < KXUIQuestLayer::kButtonTagBase + 4; ++tag)
                panel->questForButton(tag);
            if (taskFile) TutorialQuest::create();
            break;
        }
        case 2: {
            KXUISocialConnectLayer* social = KXUISocialConnectLayer::create();
            if (!social) return 0;
            KXApi::ResponseData response = answerOf(bytes);
            social->receiveSResponseForCheck(nullptr, &response);
            social->onFacebookPicture("fuzz", "fuzz.png");
            break;
        }
        case 3: {
            KXUISNSInviteView* view = KXUISNSInviteView::create();
            if (!view) return 0;
            KXApi::ResponseData response = answerOf(bytes);
            view->receiveSResponseForStatus(nullptr, &response);
            break;
        }
        default: {
            KXUISNSInviteInputLayer* input = KXUISNSInviteInputLayer::create();
            if (!input) return 0;
            KXApi::ResponseData response = answerOf(bytes);
            response.status = bytes.size() % 2 == 0 ? 200 : 403;
            input->receiveSResponseForPublish(nullptr, &response);
            break;
        }
    }
    return 0;
}
