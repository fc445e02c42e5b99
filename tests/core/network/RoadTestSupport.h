#pragma once

#include <string>
#include <vector>

#include "core/KXApi.h"
#include "core/KXNetwork.h"
#include "engine/base/Ref.h"

// The target of the road's callbacks in these tests: remembers every answer it was handed.
class AnswerRecorder : public engine::Ref {
public:
    struct Answer {
        int type;
        int status;
        int sequence;
        std::string body;
        int retryAfter;
    };

    void onAnswer(KXNetwork*, KXApi::ResponseData* response) {
        answers.push_back(
            {response->type, response->status, response->request.sequence, response->body, response->retryAfter});
    }

    // Sends through the ordinary send of the type and answers the sequence number the request took.
    int send(int type, const std::string& path, const std::string& body = "") {
        KXApi::sendAsynchronousRequest(type, path, body, this, api_response_selector(AnswerRecorder::onAnswer));
        return KXNetwork::sharedNetrork()->getCurrentSequence();
    }

    int countFor(int sequence) const {
        int count = 0;
        for (const Answer& answer : answers) count += answer.sequence == sequence;
        return count;
    }

    std::vector<Answer> answers;
};
