/*
 * Runs every case from facadeCallCases() in four situations: the host answers, the method is not
 * registered, the host throws, and there is no host. The first must give the expected result, the
 * other three the case's default. While a host exists, the tests also check that the call leaves
 * no local reference and no pending exception behind.
 */
#include "FacadeCallCases.h"
#include "HostTestSupport.h"

namespace {

using facadecases::FacadeCallCase;

class FacadeCalls : public hosttest::HostTest, public testing::WithParamInterface<FacadeCallCase> {};

TEST_P(FacadeCalls, PassTheirArgumentsTakeTheAnswerAndReleaseEveryReference) {
    const FacadeCallCase& c = GetParam();
    answer(c.classPath, c.method, c.signature, c.answer);

    EXPECT_EQ(c.call(), c.expectedResult);
    EXPECT_EQ(lastCall(), c.expectedCall);
    EXPECT_EQ(vm().liveLocalReferences(), 0);
    EXPECT_EQ(vm().heldStringChars(), 0);
    EXPECT_FALSE(vm().exceptionPending());
}

TEST_P(FacadeCalls, AnswerTheirDefaultWhenTheHostLacksTheMethod) {
    const FacadeCallCase& c = GetParam();

    EXPECT_EQ(c.call(), c.defaultResult);
    EXPECT_TRUE(registry().callsTo(c.method).empty());
    EXPECT_EQ(vm().liveLocalReferences(), 0);
    EXPECT_FALSE(vm().exceptionPending());
}

TEST_P(FacadeCalls, AnswerTheirDefaultWhenTheHostThrows) {
    const FacadeCallCase& c = GetParam();
    // A throwing method still counts as called, so one recorded call is expected below, where a
    // missing method leaves none.
    registry().answerThrowing({c.classPath, c.method, c.signature}, "host failure");

    EXPECT_EQ(c.call(), c.defaultResult);
    EXPECT_EQ(registry().callsTo(c.method).size(), 1u);
    EXPECT_EQ(vm().liveLocalReferences(), 0);
    EXPECT_FALSE(vm().exceptionPending());
}

TEST_P(FacadeCalls, AnswerTheirDefaultWithoutAnyHost) {
    withoutHost();
    EXPECT_EQ(GetParam().call(), GetParam().defaultResult);
}

INSTANTIATE_TEST_SUITE_P(EveryHostMethod, FacadeCalls, testing::ValuesIn(facadecases::facadeCallCases()),
                         facadecases::caseName);

}  // namespace
