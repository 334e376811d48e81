// The name a parameterised case is listed by (Suite.Test/Name in ctest): the case's own Name
// field, as values printed into names would change with every build.
//   INSTANTIATE_TEST_SUITE_P(Cases, Suite, ::testing::ValuesIn(kCases), VellumTest::CaseName);
#pragma once

#include <string>

namespace VellumTest {

inline constexpr auto CaseName = [](const auto& info) { return std::string(info.param.Name); };

}  // namespace VellumTest
