/*
 * Checks that UniqueName never hands out the same name twice, whether the earlier one was
 * requested as it stands or made as a numbered variant. The parameterized test feeds a list of
 * requests to one object and compares all answers with the expected list. Since each answer
 * depends on the names given before it, the order of the requests is part of each case.
 */
#include "UniqueName.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace Orvex {
namespace {

// One case: results[i] is the answer expected for requests[i], given all requests before it. The
// name becomes part of the test's name, so it has to be unique and made of letters and digits.
struct NameSequence {
    const char* name;
    const wchar_t* delimiter;
    std::vector<std::wstring> requests;
    std::vector<std::wstring> results;
};

class UniqueNameSequence : public ::testing::TestWithParam<NameSequence> {};

TEST_P(UniqueNameSequence, NeverRepeatsANameAndKeepsItsForm) {
    const NameSequence& sequence = GetParam();
    // A fresh object for each sequence, so that names reserved by one case don't change the
    // numbering in another.
    UniqueName names;
    names.SetDelimiter(sequence.delimiter);
    std::vector<std::wstring> results;
    for (const std::wstring& request : sequence.requests) {
        results.push_back(names.MakeUniqueName(UTF16String(request)).Str());
    }
    EXPECT_EQ(results, sequence.results);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, UniqueNameSequence,
    ::testing::Values(
        NameSequence{"FirstRequestKeepsTheName", L"_", {L"A", L"B"}, {L"A", L"B"}},
        NameSequence{
            "RepeatsGetNumberedVariants", L"_", {L"A", L"A", L"A"}, {L"A", L"A_1", L"A_2"}},
        // A later request equal to a variant made before gets a variant of
        // its own instead of a second "A_1".
        NameSequence{
            "RequestEqualToAnEarlierVariant", L"_", {L"A", L"A", L"A_1"}, {L"A", L"A_1", L"A_1_1"}},
        // A variant already handed out as a plain name is skipped.
        NameSequence{"VariantTakenAsAPlainName",
                     L"_",
                     {L"A_1", L"A", L"A", L"A"},
                     {L"A_1", L"A", L"A_2", L"A_3"}},
        NameSequence{"GroupDelimiter",
                     L":",
                     {L"body", L"body", L"body:1"},
                     {L"body", L"body:1", L"body:1:1"}},
        NameSequence{"NonAsciiNames",
                     L"_",
                     {L"W\u00FCrfel", L"W\u00FCrfel"},
                     {L"W\u00FCrfel", L"W\u00FCrfel_1"}},
        // The empty name means "no name": it stays empty and reserves
        // nothing.
        NameSequence{"EmptyNameStaysEmpty", L"_", {L"", L"", L"_1"}, {L"", L"", L"_1"}}),
    [](const ::testing::TestParamInfo<NameSequence>& info) {
        return std::string(info.param.name);
    });

TEST(UniqueName, DefaultDelimiterIsUnderscore) {
    UniqueName names;
    // The answer is dropped on purpose: this call only reserves "part", so that the next one needs
    // a variant.
    names.MakeUniqueName(L"part");
    EXPECT_EQ(names.MakeUniqueName(L"part").Str(), L"part_1");
}

TEST(UniqueName, ManyCollidingRequestsStayDistinct) {
    UniqueName names;
    std::set<std::wstring> seen;
    // The list mixes a base name with texts that look like its variants. Already in the first
    // round, the second "A" has to pass over "A_1" and "A_2", which were handed out as plain
    // names.
    const wchar_t* const requests[] = {L"A", L"A_1", L"A_2", L"A_1_1", L"A"};
    for (int round = 0; round < 50; ++round) {
        for (const wchar_t* request : requests) {
            const std::wstring result = names.MakeUniqueName(request).Str();
            EXPECT_TRUE(seen.insert(result).second)
                << "handed out twice: " << ::testing::PrintToString(result);
        }
    }
    // 50 rounds of 5 requests, with no answer lost to a duplicate.
    EXPECT_EQ(seen.size(), 250u);
}

} // namespace
} // namespace Orvex
