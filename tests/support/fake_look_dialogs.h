#pragma once
// A scripted "Customize..." dialog: records each question and answers what
// the test queued; an unscripted one fails the test and cancels.
#include "app/look_dialog.h"

#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace qv::test {

class FakeLookDialogs : public LookDialogs {
public:
    std::optional<LookChanges> customize(const LookQuestion& question) override {
        questions.push_back(question);
        if (onQuestion) onQuestion(question);
        if (answers.empty()) {
            ADD_FAILURE() << "unscripted look dialog";
            return std::nullopt;
        }
        std::optional<LookChanges> answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::vector<LookQuestion> questions;
    std::deque<std::optional<LookChanges>> answers;  // nothing: cancelled
    std::function<void(const LookQuestion&)> onQuestion;  // runs while the dialog is "open"
};

}  // namespace qv::test
